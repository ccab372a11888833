// The paper check over pages of known faults: what it finds whole, cut
// with the mark, cut without it, run together or missing, in any order or in
// the order given, and the words too small or past the printable area.
#include "testsupport/print/PaperCheck.h"
#include "platform/print/DrawingBox.h"
#include "testsupport/print/PreviewCheck.h"
#include "platform/print/TextFit.h"
#include "testsupport/KbTest.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

class PaperCheckTest : public kbtest::TempHomeTest {
protected:
    // A Letter page of texts, each at (x, y) inches in Arial of its size.
    struct Placed {
        QString Text;
        double X, Y, Size;
    };
    kbtest::PdfWords page(const std::vector<Placed>& texts)
    {
        const QString pdf = path(QStringLiteral("page.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF());
            writer.setResolution(1200);
            QPainter painter(&writer);
            for (const Placed& t : texts) {
                QFont font(QStringLiteral("Arial"));
                font.setPointSizeF(t.Size);
                painter.setFont(font);
                painter.drawText(QPointF(t.X * 1200, t.Y * 1200), t.Text);
            }
        }
        return kbtest::readWords(pdf);
    }
};

TEST_F(PaperCheckTest, TextsWholeOrMarkedPassAndEveryOtherFaultIsTold)
{
    const QString mark = kb::CutMark;
    const kbtest::PdfWords read = page({
        {QStringLiteral("Worthington-Fairweather07, Alexandra"), 1, 1, 10},
        {QStringLiteral("Rancho Santa") + mark + QStringLiteral(", CA 92681"), 1, 1.5, 10},
        // An address put on two lines after its "@".
        {QStringLiteral("ann.lee@"), 1, 2, 10},
        {QStringLiteral("harbor.example.org"), 1, 2.2, 10},
        {QStringLiteral("Port Washington No"), 1, 3, 10},
        {QStringLiteral("Small print"), 1, 4, 5.75},
        {QStringLiteral("Six points"), 1, 4.5, 6},
        {QStringLiteral("Overhang"), 7.8, 5, 10},
        // Twice printed, twice sought.
        {QStringLiteral("None"), 1, 6, 10},
        {QStringLiteral("None"), 3, 6, 10},
    });
    ASSERT_EQ(read.Pages, 1);
    const QRectF printable(18, 18, 612 - 36, 792 - 36);
    const kbtest::PaperFaults faults = kbtest::checkPaper(read,
        {QStringLiteral("Worthington-Fairweather07,"), QStringLiteral("Alexandra"),
            QStringLiteral("Rancho Santa Margarita Heights, CA 92681"),
            QStringLiteral("ann.lee@harbor.example.org"), QStringLiteral("Port Washington North Village"),
            QStringLiteral("Eelgrass Point"), QStringLiteral("None"), QStringLiteral("None"),
            QStringLiteral("Six points")},
        printable);
    EXPECT_EQ(faults.Cut, 1);
    EXPECT_EQ(faults.CutUnmarked,
        QStringList {QStringLiteral("Port Washington North Village (printed: Port Washington No)")});
    EXPECT_EQ(faults.Missing, QStringList {QStringLiteral("Eelgrass Point")});
    ASSERT_EQ(faults.Small.size(), 2);
    EXPECT_TRUE(faults.Small[0].startsWith(QStringLiteral("Small (page 1, 5.6")))
        << faults.Small[0].toStdString();
    ASSERT_EQ(faults.PastEdge.size(), 1);
    EXPECT_TRUE(faults.PastEdge[0].startsWith(QStringLiteral("Overhang (page 1,")))
        << faults.PastEdge[0].toStdString();
    EXPECT_EQ(faults.count(), 5);
    // A text is not found twice: a third "None" is missing.
    EXPECT_EQ(kbtest::checkPaper(
                  read, {QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("None")}, printable)
                  .Missing,
        QStringList {QStringLiteral("None")});
    // Nor is one that stands only inside a longer word.
    EXPECT_EQ(
        kbtest::checkPaper(read, {QStringLiteral("Worthington"), QStringLiteral("Fairweather07,")}, printable)
            .Missing.size(),
        2);
}

// The lines a page prints: texts apart on one baseline are lines of their
// own. A text that must stand apart is found only as a whole line: not run
// into another text, nor parted over two lines.
TEST_F(PaperCheckTest, ALineOfItsOwnIsATextApartAndNothingElse)
{
    const kbtest::PdfWords read = page({
        {QStringLiteral("Gullwing Sound"), 1, 1, 10},
        {QStringLiteral("Tern Harbor"), 4, 1, 10},
        {QStringLiteral("51701 - Commander Ann Abbot, AP"), 1, 2, 10},
        {QStringLiteral("ann.lee@"), 1, 3, 10},
        {QStringLiteral("harbor.example.org"), 1, 3.2, 10},
    });
    QStringList lines;
    for (const kbtest::PdfLine& line : read.Lines)
        lines << line.Text;
    EXPECT_EQ(lines,
        (QStringList {QStringLiteral("Gullwing Sound"), QStringLiteral("Tern Harbor"),
            QStringLiteral("51701 - Commander Ann Abbot, AP"), QStringLiteral("ann.lee@"),
            QStringLiteral("harbor.example.org")}));
    const kbtest::PdfWords second = read.only({1});
    EXPECT_EQ(second.texts(), (QStringList {QStringLiteral("Tern"), QStringLiteral("Harbor")}));
    ASSERT_EQ(second.Lines.size(), 1u);
    EXPECT_EQ(second.Lines[0].Words, (std::vector<int> {0, 1}));

    const QRectF printable(18, 18, 612 - 36, 792 - 36);
    const QStringList texts = {QStringLiteral("Gullwing Sound"), QStringLiteral("Tern Harbor"),
        QStringLiteral("51701 - Commander"), QStringLiteral("ann.lee@harbor.example.org")};
    const kbtest::PaperFaults inWords = kbtest::checkPaper(read, texts, printable);
    EXPECT_EQ(inWords.notWholeNorMarked(), QStringList());
    EXPECT_EQ(inWords.Unsought,
        (QStringList {QStringLiteral("Ann"), QStringLiteral("Abbot,"), QStringLiteral("AP")}));
    const kbtest::PaperFaults apart = kbtest::checkPaper(read, texts, printable, kbtest::Standing::Apart);
    EXPECT_EQ(apart.RunTogether,
        (QStringList {QStringLiteral("ann.lee@harbor.example.org (in: ann.lee@ / harbor.example.org)"),
            QStringLiteral("51701 - Commander (in: 51701 - Commander Ann Abbot, AP)")}));
    EXPECT_EQ(apart.count(), 2);
    ASSERT_EQ(apart.Texts.size(), 4u);
    EXPECT_EQ(apart.Texts[0].Kind, kbtest::Found::Whole);
    EXPECT_NEAR(apart.Texts[0].Size, 10, 0.34);
}

// In the order given each text is sought after the one before it: a row
// printed before the row it follows is not found, and its words are left
// over; in any order both are found.
TEST_F(PaperCheckTest, InTheOrderGivenATextPrintedOnlyBeforeIsNotFound)
{
    const kbtest::PdfWords read = page({
        {QStringLiteral("Baker, Bob"), 1, 1, 10},
        {QStringLiteral("Abbot, Ann"), 1, 1.5, 10},
        {QStringLiteral("Rancho Santa") + kb::CutMark, 1, 2, 10},
        {QStringLiteral("Rancho Santa Margarita Heights"), 1, 2.5, 10},
    });
    const QRectF printable(18, 18, 612 - 36, 792 - 36);
    const QStringList texts = {QStringLiteral("Abbot, Ann"), QStringLiteral("Baker, Bob"),
        QStringLiteral("Rancho Santa Margarita Heights"), QStringLiteral("Rancho Santa Margarita Heights")};
    const kbtest::PaperFaults any = kbtest::checkPaper(read, texts, printable);
    EXPECT_EQ(any.notWholeNorMarked(), QStringList());
    EXPECT_EQ(any.Cut, 1);
    const kbtest::PaperFaults inOrder
        = kbtest::checkPaper(read, texts, printable, kbtest::Standing::InWords, kbtest::Order::AsGiven);
    EXPECT_EQ(inOrder.Missing, QStringList {QStringLiteral("Baker, Bob")});
    EXPECT_EQ(inOrder.Unsought, (QStringList {QStringLiteral("Baker,"), QStringLiteral("Bob")}));
    // The first after the text before, cut or whole.
    EXPECT_EQ(inOrder.Cut, 1);
    ASSERT_EQ(inOrder.Texts.size(), 4u);
    EXPECT_EQ(inOrder.Texts[2].Kind, kbtest::Found::Marked);
    EXPECT_EQ(inOrder.Texts[3].Kind, kbtest::Found::Whole);
}

// A text printed over another of its line is told, as is one whose line
// runs into the line below; lines printed close under one another and
// texts side by side are not.
TEST_F(PaperCheckTest, WordsPrintedOverOthersAreTold)
{
    const kbtest::PdfWords read = page({
        {QStringLiteral("Tuesday, September 30, 2014"), 0.5, 1, 10},
        {QStringLiteral("For members only"), 2, 1, 10},
        {QStringLiteral("Page 1"), 6, 1, 10},
        {QStringLiteral("First line"), 1, 2, 10},
        {QStringLiteral("Second line"), 1, 2.15, 10},
        {QStringLiteral("Low"), 4, 3, 10},
        {QStringLiteral("Half a line lower"), 4.1, 3.07, 10},
    });
    const kbtest::PaperFaults faults = kbtest::checkPaper(read, {}, QRectF(18, 18, 612 - 36, 792 - 36));
    EXPECT_EQ(faults.Overlapping,
        (QStringList {QStringLiteral("30, over For (page 1)"), QStringLiteral("2014 over For (page 1)"),
            QStringLiteral("2014 over members (page 1)"), QStringLiteral("Low over Half (page 1)")}));
    EXPECT_EQ(faults.count(), 4);
}

// A preview page read as it is drawn: a text over another of its page and
// one past the picture's edge are told, texts of two pages are not taken
// for one over the other, and the picture is drawn as ever.
TEST(PreviewCheck, TextsOverOthersAndPastTheEdgeAreTold)
{
    kb::DrawingBox box;
    box.resize(400, 300);
    kb::PrintSurface& page = box.surface();
    page.setScaleMode(kb::vbPixels);
    {
        kbtest::PreviewRecorder shown(box);
        page.Cls();
        for (const auto& [text, x, y] : {std::tuple {"Secretary: Bartholomew-Jean", 10, 10},
                 std::tuple {"Asst. Secretary", 100, 12}, std::tuple {"Treasurer", 10, 40},
                 std::tuple {"Worthington-Fairweather", 350, 70}}) {
            page.CurrentX = x;
            page.CurrentY = y;
            page.Print(QLatin1String(text));
        }
        page.Cls();
        page.CurrentX = 10;
        page.CurrentY = 40;
        page.Print(QStringLiteral("Commander"));
        EXPECT_EQ(kbtest::previewFaults(shown),
            (QStringList {QStringLiteral("Secretary: Bartholomew-Jean over Asst. Secretary (page 1)"),
                QStringLiteral("Worthington-Fairweather (page 1)")}));
        EXPECT_EQ(shown.texts().size(), 5u);
    }
    // Drawn on the picture, which is the page's again.
    EXPECT_NE(box.image().pixel(12, 45), QColor(Qt::white).rgb());
    page.Cls();
    EXPECT_EQ(box.image().pixel(12, 45), QColor(Qt::white).rgb());
}

} // namespace
