// The rank figures point by point: each line, box and point is an offset
// from the figure's origin.
#include "education/RankFigures.h"

#include "platform/print/PrintSurface.h"
#include "platform/ui/Colors.h"

namespace kb {

namespace {

// Draws offsets from an origin; a mirrored pen reflects every x in the
// vertical line at n / 2.
class FigurePen {
public:
    // Only a mirrored pen uses n; a plain one ignores it.
    FigurePen(int x, int y, long colour, PrintSurface& picture, int n = 0, bool mirrored = false)
        : x_(x)
        , y_(y)
        , colour_(colour)
        , picture_(picture)
        , n_(n)
        , mirrored_(mirrored)
    {
    }
    void line(int dx1, int dy1, int dx2, int dy2) const
    {
        picture_.Line(px(dx1), y_ + dy1, px(dx2), y_ + dy2, colour_);
    }
    // Dot by dot, corners included, so that the mirrored box covers exactly
    // the reflection of the plain one.
    void box(int dx1, int dy1, int dx2, int dy2) const
    {
        // Both ends are included, so box(2, 2, 5, 5) sets sixteen dots. The smaller offsets must
        // come first: with reversed corners the loops do not run.
        for (int dy = dy1; dy <= dy2; ++dy)
            for (int dx = dx1; dx <= dx2; ++dx)
                point(dx, dy);
    }
    void point(int dx, int dy) const { picture_.PSet(px(dx), y_ + dy, colour_); }
    void circle(int dx, int dy, int radius) const { picture_.Circle(px(dx), y_ + dy, radius, colour_); }

private:
    // The reflection works on the surface's x, not on the offset. With x_ = 10 and n_ = 42, offset
    // 0 lies at 10 plain and at 32 mirrored, both 11 from the axis at 21. For the two strokes to
    // cross, n / 2 must therefore fall within the figure, and n has to change when x does.
    int px(int dx) const { return mirrored_ ? n_ - (x_ + dx) : x_ + dx; }
    int x_;
    int y_;
    long colour_;
    PrintSurface& picture_;
    int n_;
    bool mirrored_;
};

// One stroke of the saltire, falling from the knob at the upper left to the blade at the lower
// right. The mirrored pen draws the other stroke from the same offsets.
void knobbedElement(const FigurePen& pen)
{
    // The knob.
    pen.box(2, 2, 5, 5);
    pen.line(3, 0, 5, 0);
    pen.line(3, 1, 5, 1);
    pen.line(0, 3, 0, 5);
    pen.line(1, 3, 1, 5);
    // The shaft, five lines thick.
    pen.line(6, 4, 19, 17);
    pen.line(6, 5, 18, 17);
    pen.line(6, 6, 18, 18);
    pen.line(5, 6, 17, 18);
    pen.line(4, 6, 17, 19);
    // The triangular blade.
    pen.line(15, 23, 23, 15);
    // Each line lies one dot nearer to the corner (15, 15) than the one before: the sum of its
    // offsets falls from 38 to 33.
    pen.line(15, 22, 22, 15);
    pen.line(15, 21, 21, 15);
    pen.line(15, 20, 20, 15);
    pen.line(15, 19, 19, 15);
    pen.line(15, 18, 18, 15);
    // These two dots lie outside the origin, so the figure reaches one dot further left and up
    // than x and y.
    pen.point(-1, 4);
    pen.point(4, -1);
}

// Three sides of each diamond are drawn; the side towards the origin, where the rod begins, has no
// line. Like the knobbed element, it reaches one dot beyond the origin.
void diamondElement(const FigurePen& pen)
{
    // The outer and the inner diamond.
    pen.line(-1, 5, 4, 10);
    pen.line(4, 10, 10, 4);
    pen.line(10, 4, 5, -1);
    pen.line(0, 5, 4, 9);
    pen.line(4, 9, 9, 4);
    pen.line(9, 4, 5, 0);
    // The rod, three lines thick.
    pen.line(0, 0, 24, 24);
    pen.line(1, 0, 24, 23);
    pen.line(0, 1, 23, 24);
    // The cross-guard.
    pen.line(6, 11, 11, 6);
    pen.line(7, 11, 11, 7);
    pen.line(7, 12, 12, 7);
    pen.point(2, 0);
    pen.point(0, 2);
    pen.point(1, 5);
    pen.point(5, 1);
}

// The head's crossbar and the shaft down to `shaftEnd`, below the bar.
void crossbarAndShaft(const FigurePen& pen, int shaftEnd)
{
    // The bar's two rows lie below the head's double bar, which ends in row 8. The shaft starts in
    // that row, so head and shaft join without a gap.
    pen.line(2, 10, 8, 10);
    pen.line(2, 11, 8, 11);
    pen.line(4, 8, 4, shaftEnd);
    pen.line(5, 8, 5, shaftEnd);
}

} // namespace

long QBColor(int number)
{
    static const long palette[16] = {RGB(0, 0, 0), RGB(0, 0, 128), RGB(0, 128, 0), RGB(0, 128, 128),
        RGB(128, 0, 0), RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192), RGB(128, 128, 128),
        RGB(0, 0, 255), RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 0), RGB(255, 0, 255), RGB(255, 255, 0),
        RGB(255, 255, 255)};
    // Only the low four bits count, so the index stays within the table for any number: 17 gives
    // entry 1 and -1 gives entry 15.
    return palette[number & 15];
}

// The head alone, shared by the four tridents, which add their own shafts below row 8. The side
// prongs start lower than the middle one, their inner lines a dot lower still, which slants the
// tips.
void DrawTridentHead(int x, int y, long colour, PrintSurface& picture)
{
    const FigurePen pen(x, y, colour, picture);
    // Left, middle and right prong.
    pen.line(0, 1, 0, 8);
    pen.line(1, 2, 1, 8);
    pen.line(4, 0, 4, 8);
    pen.line(5, 0, 5, 8);
    pen.line(8, 2, 8, 8);
    pen.line(9, 1, 9, 8);
    // The double bar they stand on.
    pen.line(0, 8, 10, 8);
    pen.line(0, 7, 10, 7);
    // The dots at 3 and 6 widen the middle prong to four dots just below its tip.
    for (const auto& [dx, dy] : {std::pair {1, 2}, {8, 2}, {4, 1}, {3, 1}, {5, 1}, {6, 1}})
        pen.point(dx, dy);
}

void DrawShortTrident(int x, int y, long colour, PrintSurface& picture)
{
    DrawTridentHead(x, y, colour, picture);
    crossbarAndShaft(FigurePen(x, y, colour, picture), 15);
}

void DrawLongTrident(int x, int y, long colour, PrintSurface& picture)
{
    DrawTridentHead(x, y, colour, picture);
    crossbarAndShaft(FigurePen(x, y, colour, picture), 32);
}

void DrawRingedTrident(int x, int y, long colour, PrintSurface& picture)
{
    DrawTridentHead(x, y, colour, picture);
    const FigurePen pen(x, y, colour, picture);
    // Two circles around one centre make a thick ring. It spans rows 9 to 17, directly under the
    // head, and the shaft starts at row 16, on the inner circle's lower edge, so the ring stays
    // open.
    pen.circle(5, 13, 4);
    pen.circle(5, 13, 3);
    pen.line(4, 16, 4, 27);
    pen.line(5, 16, 5, 27);
}

void DrawArchedTrident(int x, int y, long colour, PrintSurface& picture)
{
    DrawTridentHead(x, y, colour, picture);
    const FigurePen pen(x, y, colour, picture);
    pen.line(1, 12, 8, 12);
    pen.line(1, 13, 8, 13);
    pen.line(4, 13, 4, 17);
    pen.line(5, 13, 5, 17);
    // The arch rises to the shaft and falls away from it.
    for (int i = 1; i <= 4; ++i)
        pen.line(i, 12 - i, i, 14 - i);
    // The left half climbs from rows 11 to 13 at offset 1 to rows 8 to 10 at offset 4. This half
    // mirrors it, from rows 8 to 10 at offset 5 down to rows 11 to 13 at offset 8.
    for (int i = 5; i <= 8; ++i)
        pen.line(i, i + 3, i, i + 5);
    for (const auto& [dx, dy] : {std::pair {0, 12}, {1, 12}, {1, 13}, {0, 13}, {8, 12}, {8, 13}, {9, 12}, {9, 13}})
        pen.point(dx, dy);
}

void DrawPillar(int x, int y, long colour, PrintSurface& picture)
{
    const FigurePen pen(x, y, colour, picture);
    for (int r = 0; r <= 13; ++r)
        pen.line(3, r, 6, r);
    // Rows 12 and 13 are drawn again one dot wider on each side as the foot. Row 14 stays empty
    // and separates it from the base in rows 15 and 16.
    for (int r : {12, 13})
        pen.line(2, r, 7, r);
    for (int r : {15, 16})
        pen.line(1, r, 8, r);
}

void DrawKnobbedSaltire(int x, int y, long colour, PrintSurface& picture, int n)
{
    knobbedElement(FigurePen(x, y, colour, picture));
    knobbedElement(FigurePen(x, y, colour, picture, n, true));
}

void DrawDiamondSaltire(int x, int y, long colour, PrintSurface& picture, int n)
{
    diamondElement(FigurePen(x, y, colour, picture));
    diamondElement(FigurePen(x, y, colour, picture, n, true));
}

void DrawRankFigure(const RankFigure& figure, long colour, PrintSurface& picture)
{
    // Only the two saltires use the figure's n. A kind without a case draws nothing.
    switch (figure.kind) {
    case RankFigure::LongTrident:
        DrawLongTrident(figure.x, figure.y, colour, picture);
        break;
    case RankFigure::ShortTrident:
        DrawShortTrident(figure.x, figure.y, colour, picture);
        break;
    case RankFigure::RingedTrident:
        DrawRingedTrident(figure.x, figure.y, colour, picture);
        break;
    case RankFigure::ArchedTrident:
        DrawArchedTrident(figure.x, figure.y, colour, picture);
        break;
    case RankFigure::Pillar:
        DrawPillar(figure.x, figure.y, colour, picture);
        break;
    case RankFigure::KnobbedSaltire:
        DrawKnobbedSaltire(figure.x, figure.y, colour, picture, figure.n);
        break;
    case RankFigure::DiamondSaltire:
        DrawDiamondSaltire(figure.x, figure.y, colour, picture, figure.n);
        break;
    }
}

} // namespace kb
