/*
 * Draws the tridents, the pillar and the saltires on small black pictures in memory and reads
 * single dots back. A figure's position, colour and surface go in as arguments, so a test needs
 * nothing but a picture of its own. Dots are checked as offsets from the position given, as mirror
 * pairs, or as counts inside a rectangle that has to stay black.
 */
#include "education/tests/EducationFixture.h"

#include "education/RankFigures.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/Colors.h"

#include <gtest/gtest.h>

using namespace kb;

namespace educationtest {

namespace {

constexpr QRgb kBlack = 0x000000;

// A black picture of pixels to draw the figures on.
struct Picture {
    DrawingBox box;
    explicit Picture(QSize size = QSize(60, 80))
    {
        box.resize(size);
        // In pixel scale a coordinate passed to a figure is the same dot that ink() reads back.
        box.surface().setScaleMode(vbPixels);
        box.setBackColor(RGB(0, 0, 0));
    }
    PrintSurface& surface() { return box.surface(); }
    bool ink(int x, int y) const { return dot(box.image(), x, y) != kBlack; }
};

TEST(RankFigures, EachFigureHasItsCharacteristicDots)
{
    using Draw = void (*)(int, int, long, PrintSurface&);
    const long white = QBColor(15);
    // The points are offsets from the figure's position: drawn at 10,10, the head's {4, 0} is read
    // at 14,10.
    const struct {
        const char* name;
        Draw draw;
        std::vector<QPoint> ink;
        std::vector<QPoint> blank;
    } figures[] = {
        // Three prongs on a double bar; the gaps between the prongs stay.
        {"head", DrawTridentHead, {{0, 1}, {4, 0}, {9, 1}, {3, 1}, {6, 1}, {0, 7}, {9, 8}}, {{2, 3}, {7, 3}, {0, 0}}},
        {"short", DrawShortTrident, {{2, 10}, {7, 11}, {4, 14}, {5, 14}}, {{4, 16}, {1, 10}}},
        {"long", DrawLongTrident, {{4, 31}, {5, 20}}, {{4, 33}}},
        {"ringed", DrawRingedTrident, {{5, 9}, {1, 13}, {9, 13}, {4, 26}}, {{5, 13}}},
        {"arched", DrawArchedTrident, {{0, 12}, {9, 13}, {1, 11}, {8, 13}, {4, 16}}, {{4, 18}}},
        {"pillar", DrawPillar, {{3, 0}, {2, 12}, {1, 15}, {7, 16}}, {{4, 14}, {1, 13}}},
    };
    for (const auto& f : figures) {
        Picture pic;
        f.draw(10, 10, white, pic.surface());
        for (const QPoint& p : f.ink)
            EXPECT_TRUE(pic.ink(10 + p.x(), 10 + p.y())) << f.name << " " << p.x() << "," << p.y();
        for (const QPoint& p : f.blank)
            EXPECT_FALSE(pic.ink(10 + p.x(), 10 + p.y())) << f.name << " " << p.x() << "," << p.y();
    }
}

TEST(RankFigures, SaltiresAreMirroredAboutHalfTheirSumAndCrossUnderTheMiddleProng)
{
    const long white = QBColor(15);
    for (bool diamond : {true, false}) {
        Picture pic(QSize(43, 79));
        if (diamond)
            DrawDiamondSaltire(4, 22, white, pic.surface(), 39);
        else
            DrawKnobbedSaltire(10, 20, white, pic.surface(), 39);
        // Column x pairs with 39 - x, so 4 goes with 35 and 19 with 20. Columns 40 to 42 have no
        // partner and are left out.
        for (int y = 0; y < 79; ++y)
            for (int x = 0; x <= 39; ++x)
                ASSERT_EQ(pic.ink(x, y), pic.ink(39 - x, y)) << diamond << " " << x << "," << y;
    }
    // The diamond saltire of the national insignia crosses at x = 19.5,
    // under the long trident's middle prong (x 19 and 20).
    Picture pic(QSize(43, 79));
    DrawDiamondSaltire(4, 22, white, pic.surface(), 39);
    EXPECT_TRUE(pic.ink(19, 37));
    EXPECT_TRUE(pic.ink(20, 37));
    DrawLongTrident(15, 15, white, pic.surface());
    EXPECT_TRUE(pic.ink(19, 15));
}

TEST(RankFigures, FiguresDrawOverWhatIsThereAndAreClippedAtTheEdge)
{
    Picture pic(QSize(43, 79));
    DrawLongTrident(15, 15, QBColor(14), pic.surface());
    DrawShortTrident(17, 20, QBColor(12), pic.surface());
    const QImage both = pic.box.image();
    EXPECT_EQ(dot(both, 19, 16), 0xFFFF00u); // the first trident's middle prong
    EXPECT_EQ(dot(both, 21, 22), 0xFF0000u); // the second's
    // Near the edge: what falls outside is lost, nothing wraps round.
    Picture edge(QSize(43, 79));
    // Offset 6 lands on column 0 and offsets 0 to 5 fall outside; wrapped round, they would show
    // at x 37 to 42.
    DrawLongTrident(-6, 60, QBColor(15), edge.surface());
    EXPECT_TRUE(edge.ink(0, 70));
    EXPECT_EQ(inkIn(edge.box.image(), QRect(30, 0, 13, 79), kBlack), 0);
    // The trident's row 31 would be y 91, below the last row, 78. Wrapped round it would come out
    // at y 12, inside this rectangle.
    EXPECT_EQ(inkIn(edge.box.image(), QRect(0, 0, 43, 55), kBlack), 0);
}

} // namespace

} // namespace educationtest
