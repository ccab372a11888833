// The grade grid's emblem picture Gpix: bars and stars of the member's
// grade, the frame of the senior grades, the ED_PRO underline and the merit
// arrow or wreath, drawn yellow on black in picture pixels.
#include "education/GradeGrid.h"

#include "core/MemberRecord.h"
#include "platform/Error.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/Colors.h"

namespace kb {

namespace {

const long kYellow = RGB(255, 255, 0);
const long kBlack = RGB(0, 0, 0);

// A figure of the emblem: a bar or a star at its reference point.
struct Figure {
    bool star;
    int x;
    int y;
};

// The leaves of the wreath's left branch, level by level: two lines each
// (x1, y1, x2, y2); the right branch mirrors them about x = 120.
constexpr int kLeaves[5][2][4] = {
    {{89, 85, 84, 81}, {91, 85, 96, 79}},
    {{90, 89, 85, 85}, {95, 89, 100, 83}},
    {{92, 93, 86, 89}, {97, 93, 102, 87}},
    {{94, 97, 88, 93}, {99, 97, 104, 91}},
    {{99, 102, 93, 101}, {104, 103, 109, 97}},
};

} // namespace

PrintSurface& GradeGrid::emblem()
{
    return Gpix->surface();
}

void GradeGrid::FindGrade()
{
    const QString grade = gMemOrig.Grade.trimmed();
    // Compared exactly: a code in small letters draws nothing.
    static const QStringList codes = {QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("AP"),
        QStringLiteral("JN"), QStringLiteral("N"), QStringLiteral("SN")};
    gEmblemIndex = grade == QLatin1String("FC") ? 6 : static_cast<int>(codes.indexOf(grade)) + 1;
    gEdProBar = !gMemOrig.ED_PRO.trimmed().isEmpty();
    MeritArrow = false;
    MeritWreath = false;
    if (gMemOrig.GH_Merit >= 25)
        MeritWreath = true;
    else if (gMemOrig.GH_Merit >= 5)
        MeritArrow = true;
}

void GradeGrid::DrawBar(int x, int y)
{
    emblem().Line(x - 15, y, x + 15, y + 6, kYellow, BoxFilled);
}

void GradeGrid::DrawStar(int x, int y)
{
    PrintSurface& pic = emblem();
    const int corners[][2] = {{x, y}, {x + 12, y + 36}, {x - 20, y + 14}, {x + 20, y + 14}, {x - 12, y + 36}, {x, y}};
    for (int i = 0; i < 5; ++i)
        pic.Line(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1], kYellow);
    // The centre, then each of the five points: the outline crosses itself,
    // so every part is a region of its own.
    const int seeds[][2]
        = {{x, y + 20}, {x, y + 5}, {x - 15, y + 15}, {x + 15, y + 15}, {x - 10, y + 34}, {x + 10, y + 34}};
    for (const auto& seed : seeds)
        pic.FloodFill(seed[0], seed[1], kYellow, kYellow);
}

void GradeGrid::DrawGradeEmblem()
{
    PrintSurface& pic = emblem();
    pic.Cls();
    if (gEmblemIndex < 1 || gEmblemIndex > 6)
        return;
    const std::vector<Figure> rows[] = {
        {},
        {{false, 120, 27}},
        {{false, 100, 27}, {false, 140, 27}},
        {{false, 75, 27}, {true, 120, 12}, {false, 165, 27}},
        {{true, 75, 12}, {false, 120, 27}, {true, 165, 12}},
        {{true, 30, 12}, {false, 75, 27}, {true, 120, 12}, {false, 165, 27}, {true, 210, 12}},
        {{true, 30, 12}, {false, 75, 27}, {true, 120, 12}, {false, 165, 27}, {true, 210, 12}},
    };
    if (gEmblemIndex == 6) {
        // A yellow frame five pixels wide around the senior grade's figures.
        pic.Line(2, 2, 238, 59, kYellow, BoxFilled);
        pic.Line(7, 7, 233, 54, kBlack, BoxFilled);
    }
    for (const Figure& f : rows[gEmblemIndex]) {
        if (f.star)
            DrawStar(f.x, f.y);
        else
            DrawBar(f.x, f.y);
    }
    // The ED_PRO underline spans the figures of the grades that have one.
    const int underline[][2] = {{60, 180}, {55, 185}, {10, 230}};
    if (gEdProBar && gEmblemIndex >= 3 && gEmblemIndex <= 5) {
        const auto& span = underline[gEmblemIndex - 3];
        pic.Line(span[0], 54, span[1], 59, kYellow, BoxFilled);
    }
}

namespace {

// The arrow's two heads and the V that breaks its shaft; the wreath has
// them too.
void drawArrowHeads(PrintSurface& pic)
{
    for (int i = 10; i <= 14; ++i) {
        pic.Line(i, 87, i + 12, 72, kYellow);
        pic.Line(i, 87, i + 12, 102, kYellow);
    }
    for (int i = 230; i >= 226; --i) {
        pic.Line(i, 87, i - 12, 72, kYellow);
        pic.Line(i, 87, i - 12, 102, kYellow);
    }
    for (int i = 118; i <= 122; ++i) {
        pic.Line(i, 102, i + 11, 72, kYellow);
        pic.Line(i, 102, i - 11, 72, kYellow);
    }
}

} // namespace

void GradeGrid::DrawMeritArrow()
{
    PrintSurface& pic = emblem();
    pic.Line(12, 85, 101, 90, kYellow, BoxFilled);
    pic.Line(139, 85, 226, 90, kYellow, BoxFilled);
    drawArrowHeads(pic);
}

void GradeGrid::DrawMeritWreath()
{
    PrintSurface& pic = emblem();
    pic.Line(12, 85, 81, 90, kYellow, BoxFilled);
    pic.Line(159, 85, 226, 90, kYellow, BoxFilled);
    drawArrowHeads(pic);
    for (int r = 43; r <= 45; ++r) {
        pic.Arc(112, 65, r, 4.6, 6.1, kYellow, 1.1);
        pic.Arc(128, 65, r, 3.4, 4.82, kYellow, 1.1);
    }
    for (int p = 0; p <= 2; ++p) {
        for (const auto& level : kLeaves) {
            for (const auto& l : level)
                pic.Line(l[0] + p, l[1], l[2] + p, l[3], kYellow);
            for (const auto& l : level)
                pic.Line(240 - l[0] - p, l[1], 240 - l[2] - p, l[3], kYellow);
        }
    }
}

void GradeGrid::Gpix_Paint()
{
    FindGrade();
    DrawGradeEmblem();
    if (MeritArrow)
        DrawMeritArrow();
    if (MeritWreath)
        DrawMeritWreath();
}

void GradeGrid::Gpix_Click()
{
    Gpix->setVisible(false);
}

void GradeGrid::cmdInsig_Click()
{
    // Whatever fails here only leaves the picture as it was.
    try {
        Gpix->setGeometry(207, 63, 245, 125);
        Gpix->raise();
        Gpix->setVisible(true);
        Gpix_Paint();
        Gpix->update();
    } catch (const Error&) {
    }
}

} // namespace kb
