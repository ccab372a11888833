// The one fitting rule of printed texts: a text fits its room whole,
// smaller, or cut with the mark, and is never left out unseen; and a text
// fitted on the printer stays within its room on a preview page, whose
// fonts come in whole dots.
#include "platform/print/TextFit.h"
#include "platform/print/tests/TestSurfaces.h"

#include <QRandomGenerator>

#include <cmath>

using namespace kb;
using namespace kbtest;

namespace {

// The recorded printer in inches, Arial 9.
struct Measure : RecordedPrinter {
    Measure()
    {
        surface.setScaleMode(vbInches);
        surface.FontName = QStringLiteral("Arial");
        surface.FontSize = 9;
    }
    double width(const QString& text, double size)
    {
        const double own = surface.FontSize;
        surface.FontSize = size;
        const double w = surface.TextWidth(text);
        surface.FontSize = own;
        return w;
    }
};

// What FitToRoom must give for `text` in `room` (inches) at 9 points,
// `keep` characters staying whole: whole at the size it returns, or a
// beginning of it (its blanks at the end dropped), the mark and the kept
// end; never nothing, and within the room unless only the mark is left.
void expectFitted(Measure& m, const QString& text, double room, qsizetype keep, const std::string& what)
{
    QString fitted = text;
    double size = 0;
    const bool cut = FitToRoom(fitted, room, m.surface, size, keep);
    EXPECT_EQ(m.surface.FontSize, 9) << what;
    EXPECT_GE(size, SmallestPrintSize) << what;
    EXPECT_LE(size, 9) << what;
    EXPECT_EQ(std::fmod(size * 4, 1), 0) << what;
    EXPECT_FALSE(fitted.isEmpty()) << what;
    if (!cut) {
        QString trimmed = text;
        while (trimmed.endsWith(u' '))
            trimmed.chop(1);
        EXPECT_TRUE(fitted == text || fitted == trimmed) << what << ": " << fitted.toStdString();
        EXPECT_LE(m.width(fitted, size), room) << what;
        return;
    }
    EXPECT_EQ(size, SmallestPrintSize) << what;
    if (fitted == CutMark)
        return;
    const qsizetype mark = fitted.indexOf(CutMark);
    ASSERT_GE(mark, 0) << what << ": " << fitted.toStdString();
    const QString head = fitted.left(mark);
    const QString tail = fitted.mid(mark + 1);
    EXPECT_TRUE(tail.isEmpty() || tail == text.right(keep)) << what;
    EXPECT_FALSE(head.isEmpty() && tail.isEmpty()) << what;
    EXPECT_TRUE(text.startsWith(head)) << what;
    EXPECT_LE(m.width(fitted, size), room) << what;
}

} // namespace

// Named cases: each a room the rule once handled wrongly.
TEST(TextFit, EveryTextFitsWholeSmallerOrMarkedNeverLeftOut)
{
    Measure m;
    const QString street = QStringLiteral("12345 North Shoreline Boulevard Building 12");
    const double mark = m.width(CutMark, SmallestPrintSize);
    const struct {
        const char* name;
        QString text;
        double room; // inches
        qsizetype keep;
        QString expected; // empty: only the rule's invariants
    } cases[] = {
        {"whole", QStringLiteral("Port Keel"), 3, 0, QStringLiteral("Port Keel")},
        {"smaller", street, m.width(street, 9) * 0.8, 0, street},
        {"cut", street, m.width(street, 9) * 0.3, 0, {}},
        {"cut keeping the state and ZIP", QStringLiteral("Rancho Santa Margarita Heights, CA 92681"), 1.2, 10, {}},
        // A room narrower than the mark: the mark alone, where the text
        // became empty and nothing showed.
        {"room narrower than the mark", street, mark / 2, 0, CutMark},
        {"room narrower than the mark, a kept end", QStringLiteral("Eelgrass, WA 98101"), mark / 2, 9, CutMark},
        {"no room", street, 0, 0, CutMark},
        {"less than none", street, -0.3, 0, CutMark},
    };
    for (const auto& c : cases) {
        expectFitted(m, c.text, c.room, c.keep, c.name);
        if (!c.expected.isEmpty()) {
            QString fitted = c.text;
            double size = 0;
            FitToRoom(fitted, c.room, m.surface, size, c.keep);
            EXPECT_EQ(fitted, c.expected) << c.name;
        }
    }
}

// Texts of random words in random rooms, from none to wider than the text,
// kept and not: each fits by the rule.
TEST(TextFit, RandomTextsInRandomRoomsFitByTheRule)
{
    Measure m;
    QRandomGenerator random(90);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzWMIil.,-@0123456789");
    for (int n = 0; n < 400; ++n) {
        QString text;
        const int words = random.bounded(1, 8);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                text += QString(random.bounded(1, 3), u' ');
            for (int k = random.bounded(1, 12); k > 0; --k)
                text += letters[random.bounded(int(letters.size()))];
        }
        if (random.bounded(4) == 0)
            text += QStringLiteral("  ");
        const double room = m.width(text, 9) * random.bounded(1.3) - 0.05;
        const qsizetype keep = random.bounded(3) == 0 ? random.bounded(int(text.size()) + 1) : 0;
        expectFitted(m, text, room, keep,
            "case " + std::to_string(n) + " \"" + text.toStdString() + "\" in " + std::to_string(room));
    }
}

// A text fitted on the printer, drawn on a preview page: the page's fonts
// come in whole dots, so at some sizes the text is wider there than on
// paper; drawn within its room, it is printed smaller on the page, and on
// the printer as it was fitted.
TEST(TextFit, AFittedTextStaysWithinItsRoomOnAPreviewPage)
{
    Measure printer;
    auto* recording = new SurfaceRecording(PageGeometry {96, 96, QSize(816, 1056), QRect(0, 0, 816, 1056)}, false);
    PrintSurface preview {std::unique_ptr<SurfaceTarget>(recording)};
    preview.Scale(0, 0, 8.5, 11);
    preview.FontName = QStringLiteral("Arial");
    const QString text = QStringLiteral("Secretary:  P/R/C/Lt BARTHOLOMEW-JEAN WORTHINGTON-FAIRWEATHER05, SN");
    int wider = 0;
    for (double size = 6; size <= 10; size += 0.25) {
        const std::string what = std::to_string(size);
        const double room = printer.width(text, size);
        for (const double scale : {1.0, 0.5366}) {
            preview.FontSize = size * scale;
            wider += preview.TextWidth(text) > room;
            preview.FontSize = 9 * scale;
            preview.CurrentX = 0.5;
            preview.CurrentY = 1;
            PrintSized(preview, text, size * scale, room);
            const RecordedOp drawn = recording->texts().back();
            EXPECT_LE(drawn.Box.width() / 96, room + 1e-9) << what << " at " << scale;
            EXPECT_GE(drawn.Font.Size, 0.75 * size * scale) << what << " at " << scale;
            EXPECT_EQ(preview.FontSize, 9 * scale) << what;
        }
        EXPECT_EQ(SizeOnTarget(printer.surface, text, size, room / 2), size) << what;
    }
    // Drawn as measured, some of these sizes would run past the room.
    EXPECT_GT(wider, 0);
}
