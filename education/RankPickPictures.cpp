// The rank picker's pictures: the flag of the current cell's rank in Pix2
// (a field or a three-band burgee with the rank's figures, and the staff)
// and its insignia in pix1. Both go by the cell's column and row alone.
#include "education/RankPick.h"

#include "education/RankFigures.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/FlexGrid.h"

#include <vector>

namespace kb {

namespace {

using Figures = std::vector<RankFigure>;
constexpr RankFigure::Kind kLong = RankFigure::LongTrident;
constexpr RankFigure::Kind kShort = RankFigure::ShortTrident;
constexpr RankFigure::Kind kRinged = RankFigure::RingedTrident;
constexpr RankFigure::Kind kArched = RankFigure::ArchedTrident;
constexpr RankFigure::Kind kPillar = RankFigure::Pillar;
constexpr RankFigure::Kind kKnobbed = RankFigure::KnobbedSaltire;
constexpr RankFigure::Kind kDiamond = RankFigure::DiamondSaltire;

// Palette numbers of the rank pictures.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGrey = 7;
constexpr int kRed = 12;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

// A flag: a field of one colour (middle and fly unused) or a burgee of
// three bands, and its figures in one colour.
struct Flag {
    bool burgee;
    int hoist;
    int middle;
    int fly;
    int figureColour;
    Figures figures;
};

Flag field(int colour, int figureColour, Figures figures)
{
    return {false, colour, colour, colour, figureColour, std::move(figures)};
}

Flag burgee(int hoist, int middle, int fly, int figureColour, Figures figures)
{
    return {true, hoist, middle, fly, figureColour, std::move(figures)};
}

// Flags by column and row (index row - 1).
const std::vector<Flag>& flags(int column)
{
    static const std::vector<Flag> national = {
        field(kBlue, kWhite, {{kLong, 50, 20}, {kDiamond, 38, 27, 109}}),
        field(kRed, kWhite, {{kDiamond, 38, 25, 109}}),
        field(kWhite, kBlue, {{kLong, 50, 20}}),
        burgee(kWhite, kWhite, kWhite, kBlue, {{kKnobbed, 35, 25, 90}}),
        field(kWhite, kBlue, {{kRinged, 50, 20}}),
        burgee(kBlue, kWhite, kRed, kWhite, {{kLong, 29, 20}, {kDiamond, 18, 25, 68}}),
        burgee(kRed, kWhite, kBlue, kWhite, {{kDiamond, 18, 25, 68}}),
        burgee(kWhite, kBlue, kRed, kBlue, {{kLong, 29, 22}}),
        burgee(kWhite, kBlue, kRed, kBlue, {{kKnobbed, 27, 25, 75}}),
        burgee(kWhite, kBlue, kRed, kBlue, {{kRinged, 29, 22}}),
    };
    static const std::vector<Flag> district = {
        field(kBlue, kWhite, {{kArched, 30, 35}, {kArched, 50, 20}, {kArched, 70, 35}}),
        field(kRed, kWhite, {{kArched, 35, 27}, {kArched, 65, 27}}),
        field(kWhite, kBlue, {{kArched, 50, 27}}),
        burgee(kWhite, kWhite, kWhite, kRed, {{kKnobbed, 35, 25, 90}}),
        burgee(kWhite, kWhite, kWhite, kRed, {{kArched, 42, 27}}),
        burgee(kBlue, kWhite, kRed, kWhite, {{kArched, 19, 35}, {kArched, 29, 20}, {kArched, 39, 35}}),
        burgee(kRed, kWhite, kBlue, kWhite, {{kArched, 20, 27}, {kArched, 38, 27}}),
    };
    static const std::vector<Flag> squadron = {
        field(kBlue, kWhite, {{kShort, 30, 35}, {kShort, 50, 20}, {kShort, 70, 35}}),
        field(kRed, kWhite, {{kShort, 35, 27}, {kShort, 65, 27}}),
        field(kWhite, kBlue, {{kShort, 50, 27}}),
        burgee(kWhite, kWhite, kWhite, kRed, {{kPillar, 42, 27}}),
        burgee(kWhite, kWhite, kWhite, kRed, {{kShort, 42, 27}}),
        burgee(kBlue, kWhite, kRed, kWhite, {{kShort, 19, 33}, {kShort, 29, 20}, {kShort, 39, 33}}),
        burgee(kRed, kWhite, kBlue, kWhite, {{kShort, 20, 27}, {kShort, 38, 27}}),
    };
    return column == RankPick::colNational ? national : column == RankPick::colDistrict ? district : squadron;
}

// Insignia figures by column and row (index row - 1); the colour goes by
// the row. National rows 6 to 10 repeat rows 1 to 5 in white.
const std::vector<Figures>& insignia(int column)
{
    static const Figures national1 = {{kLong, 15, 15}, {kDiamond, 4, 22, 39}};
    static const Figures national2 = {{kDiamond, 3, 23, 39}};
    static const Figures national3 = {{kLong, 15, 18}};
    static const Figures national4 = {{kKnobbed, 10, 20, 39}};
    static const Figures national5 = {{kRinged, 15, 18}};
    static const std::vector<Figures> national
        = {national1, national2, national3, national4, national5, national1, national2, national3, national4,
            national5};
    static const Figures district1 = {{kArched, 15, 13}, {kArched, 5, 30}, {kArched, 25, 30}};
    static const Figures district2 = {{kArched, 5, 23}, {kArched, 25, 23}};
    static const Figures district3 = {{kArched, 15, 23}};
    static const std::vector<Figures> district
        = {district1, district2, district3, {{kKnobbed, 10, 20, 39}}, district3, district1, district2};
    static const Figures squadron1 = {{kShort, 15, 15}, {kShort, 5, 28}, {kShort, 25, 28}};
    static const Figures squadron2 = {{kShort, 5, 23}, {kShort, 25, 23}};
    static const Figures squadron3 = {{kShort, 15, 23}};
    static const std::vector<Figures> squadron
        = {squadron1, squadron2, squadron3, {{kPillar, 15, 20}}, squadron3, squadron1, squadron2};
    return column == RankPick::colNational ? national : column == RankPick::colDistrict ? district : squadron;
}

int insigniaColour(int column, int row)
{
    if (row <= 3)
        return kYellow;
    if (row <= 5)
        return column == RankPick::colNational ? kYellow : kRed;
    return kWhite;
}

// The flag's origin; the staff stands 8 pixels left of and 5 above it.
constexpr int kFlagX = 12;
constexpr int kFlagY = 7;

} // namespace

void RankPick::DrawFlagField(int x, int y, long colour, PrintSurface& picture)
{
    picture.Line(x, y, x + 83, y + 55, colour, BoxFilled);
}

void RankPick::DrawBurgee(int x, int y, long hoist, long middle, long fly, PrintSurface& picture)
{
    struct Band {
        long colour;
        std::vector<std::array<int, 4>> outline;
        int seedX;
        int seedY;
    };
    const Band bands[] = {
        {hoist, {{0, 0, 43, 5}, {43, 6, 43, 50}, {43, 50, 0, 55}, {0, 55, 0, 0}}, 3, 3},
        {middle, {{43, 6, 63, 8}, {63, 8, 63, 47}, {63, 47, 43, 50}, {43, 50, 43, 6}}, 44, 10},
        {fly, {{63, 8, 83, 11}, {83, 11, 66, 27}, {66, 27, 83, 44}, {83, 44, 63, 47}, {63, 47, 63, 8}}, 64, 15},
    };
    // Each band is outlined and filled in its own colour, so it stays
    // inside its outline whatever the colours around it.
    for (const Band& band : bands) {
        for (const auto& l : band.outline)
            picture.Line(x + l[0], y + l[1], x + l[2], y + l[3], band.colour);
        picture.FloodFill(x + band.seedX, y + band.seedY, band.colour, band.colour);
    }
}

void RankPick::DrawStaff(int x, int y, PrintSurface& picture)
{
    const long white = QBColor(kWhite);
    const long grey = QBColor(kGrey);
    picture.Line(x, y, x + 3, y + 73, white, BoxFilled);
    picture.Line(x + 2, y + 3, x + 2, y + 73, grey);
    // The ball on the pole's top, filled white.
    picture.FillStyle = vbFSSolid;
    picture.FillColor = white;
    picture.Circle(x + 1, y + 1, 3, grey);
    picture.FillStyle = vbFSTransparent;
    picture.Arc(x + 1, y + 1, 2, 3.0, 1.5, grey);
    // The rope along the hoist, and the halyard to the flag's corners.
    picture.Line(x + 8, y + 5, x + 9, y + 60, grey, BoxFilled);
    picture.Line(x + 3, y + 3, x + 9, y + 7, QBColor(kBlack));
    picture.Line(x + 9, y + 59, x + 8, y + 73, QBColor(kBlack));
}

void RankPick::DrawFlag()
{
    PrintSurface& picture = Pix2->surface();
    picture.Cls();
    const int column = Grid->Col();
    const int row = Grid->Row();
    const std::vector<Flag>& rankFlags = flags(column);
    if (row < 1 || row > static_cast<int>(rankFlags.size()))
        return;
    const Flag& flag = rankFlags[row - 1];
    if (flag.burgee)
        DrawBurgee(kFlagX, kFlagY, QBColor(flag.hoist), QBColor(flag.middle), QBColor(flag.fly), picture);
    else
        DrawFlagField(kFlagX, kFlagY, QBColor(flag.hoist), picture);
    for (const RankFigure& figure : flag.figures)
        DrawRankFigure(figure, QBColor(flag.figureColour), picture);
    DrawStaff(kFlagX - 8, kFlagY - 5, picture);
}

void RankPick::DrawInsignia()
{
    PrintSurface& picture = pix1->surface();
    picture.Cls();
    const int column = Grid->Col();
    const int row = Grid->Row();
    const std::vector<Figures>& rankFigures = insignia(column);
    if (row < 1 || row > static_cast<int>(rankFigures.size()))
        return;
    for (const RankFigure& figure : rankFigures[row - 1])
        DrawRankFigure(figure, QBColor(insigniaColour(column, row)), picture);
}

} // namespace kb
