// The paper check over a page of known faults: what it finds whole, cut
// with the mark, cut without it or missing, and the words too small or past
// the printable area.
#include "testsupport/print/PaperCheck.h"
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

} // namespace
