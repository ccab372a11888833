#pragma once

// The figures the rank picker draws its flags and insignia from: four kinds
// of trident, a stepped pillar and two saltires, each drawn point by point
// in one colour from its origin (x, y) on a picture measured in pixels. No
// figure clears the picture or changes its fill settings; what lies outside
// the picture is clipped.

namespace kb {

class PrintSurface;

// The colour of a number of the classic 16-colour palette (0 black,
// 1 blue, 7 light grey, 12 red, 14 yellow, 15 white, ...).
long QBColor(int number);

void DrawTridentHead(int x, int y, long colour, PrintSurface& picture);
void DrawShortTrident(int x, int y, long colour, PrintSurface& picture);
void DrawLongTrident(int x, int y, long colour, PrintSurface& picture);
void DrawRingedTrident(int x, int y, long colour, PrintSurface& picture);
void DrawArchedTrident(int x, int y, long colour, PrintSurface& picture);
void DrawPillar(int x, int y, long colour, PrintSurface& picture);
// The saltires draw their element at the origin and again reflected in the
// vertical line x = n / 2 (n, the mirror sum, is positive).
void DrawKnobbedSaltire(int x, int y, long colour, PrintSurface& picture, int n);
void DrawDiamondSaltire(int x, int y, long colour, PrintSurface& picture, int n);

// One figure of a rank picture, as the flag and insignia tables list them.
struct RankFigure {
    enum Kind { LongTrident, ShortTrident, RingedTrident, ArchedTrident, Pillar, KnobbedSaltire, DiamondSaltire };
    Kind kind;
    int x;
    int y;
    int n = 0; // the saltires' mirror sum
};

void DrawRankFigure(const RankFigure& figure, long colour, PrintSurface& picture);

} // namespace kb
