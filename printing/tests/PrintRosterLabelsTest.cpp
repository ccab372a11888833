// The roster printer's label sheet: labels on the free positions of a
// sheet, the position boxes, and the POSTNET bar code read back from the
// drawn sheet and from the PDF.
#include "printing/tests/PrintRosterFixture.h"

#include "platform/print/PageImageTarget.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/print/BarReader.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace kb;
using namespace printtest;
using kbtest::readBars;

namespace {

class LabelTest : public PrintRosterTest {
protected:
    static bool usedBox(const PrintRoster& form, int i) { return !form.LabelAvailable(i); }
    // Prints every sheet to a PDF file and reads page 1 back at `dpi`;
    // with a `warning` expected, printing goes on after it.
    QImage printedSheet(PrintRoster& form, kbtest::DialogScript& script, int dpi, const QString& warning = {})
    {
        const QString pdf = path(QStringLiteral("labels.pdf"));
        {
            PdfPrinter printer(pdf);
            script.printer(QStringLiteral("Print"));
            if (!warning.isEmpty())
                script.msgBox(warning, vbYes);
            form.PrintBut_Click(1);
        }
        pdfText_ = kbtest::pdfText(pdf);
        return pdfPage(pdf, 1, dpi, path(QStringLiteral("labels")));
    }
    QString pdfText_;
};

} // namespace

TEST_F(LabelTest, ZipCodesAndTheirCheckDigits)
{
    addNumbered(1);
    kbtest::DialogScript script;
    auto form = open();
    struct Case {
        const char* cityStateZip;
        const char* zip;
        const char* mask; // its last five bars: the check digit
    };
    const Case cases[] = {
        {"Annapolis, MD 21408", "21408-0000", "01010"}, // sum 15: check 5
        {"Annapolis, MD 21403-1234", "21403-1234", "11000"}, // sum 20: check 0
        {"Pine Cove, MD 91000-0009", "91000-0009", "00011"}, // sum 19: check 1
        {"Annapolis, MD 99999", "", ""},
        {"Annapolis, MD 00000-1234", "", ""},
        {"Annapolis MD 21403", "", ""},
        {"St. Michaels, Talbot, MD 21663", "", ""},
        {"Annapolis, Maryland 21403", "", ""},
        {"Annapolis, MD 2140A", "2140A-0000", ""}, // not nine digits
    };
    for (const Case& c : cases) {
        form->BarcodeSource = QString::fromLatin1(c.cityStateZip);
        QString zip = form->ZipFromCSZ();
        EXPECT_EQ(zip, QString::fromLatin1(c.zip)) << c.cityStateZip;
        zip.remove(QLatin1Char('-')).remove(QLatin1Char('A'));
        form->FillZipMask(zip, 7);
        EXPECT_EQ(form->BarMask[7].size(), *c.mask ? 50 : 0) << c.cityStateZip;
        EXPECT_EQ(form->BarMask[7].right(5), QString::fromLatin1(c.mask)) << c.cityStateZip;
    }
}

TEST_F(LabelTest, SheetsFillFreePositionsWithTheirBarCodes)
{
    addMembers({{{"Last", "Abbot"}, {"First", "Jo"}, {"Address", "12 Dock St"}, {"City", "Annapolis"},
        {"State", "MD"}, {"Zip", "214031234"}}});
    addNumbered(30);
    kbtest::DialogScript script;
    auto form = openLabels();
    EXPECT_FALSE(form->optLine[4]->isEnabled());
    EXPECT_EQ(form->PageCount, 2);
    EXPECT_EQ(form->LabelText[0][1], QStringLiteral("Jo Abbot"));
    EXPECT_EQ(form->LabelText[0][3], QStringLiteral("Annapolis, MD 21403-1234"));
    EXPECT_EQ(form->LabelText[29][1], QStringLiteral("Pat Member029"));
    EXPECT_FALSE(form->BarMask[0].isEmpty());
    EXPECT_TRUE(form->BarMask[1].isEmpty()); // no ZIP code
    const std::vector<PageText> sheet = previewPage(*form);
    EXPECT_TRUE(texts(sheet).contains(QStringLiteral("Page  1 of  2")));

    // The sheet drawn at 300 dots per inch: the bars code 21403-1234 and
    // its check digit 0.
    PrintSurface picture(std::make_unique<PageImageTarget>(QSize(2550, 3300), 300, 300));
    picture.Scale(0, 0, 8.5, 11);
    form->Repainting = true;
    ASSERT_TRUE(form->RenderPage(picture));
    form->Repainting = false;
    const QImage& drawn = static_cast<const PageImageTarget&>(picture.target()).image();
    EXPECT_EQ(readBars(drawn, QRectF(0.3, 0.55, 2.5, 0.9), 300), QStringLiteral("2140312340"));
    kbtest::keepShot(drawn.scaled(850, 1100, Qt::KeepAspectRatio, Qt::SmoothTransformation),
        QStringLiteral("printroster-labels"));

    // On paper the bars stand 1.3 lines and 0.04 in below row 3.
    PrinterRecorder printer;
    script.printer(QStringLiteral("Print"));
    form->PrintBut_Click(0);
    const SurfaceRecording& rec = printer.recording();
    const std::vector<PageText> paper = printedPage(rec, 1);
    // The sheet's number is centred on what the printer reaches.
    EXPECT_EQ(std::vector<PageText>(paper.begin() + 1, paper.end()), std::vector<PageText>(sheet.begin() + 1, sheet.end()));
    EXPECT_EQ(paper.front().Text, sheet.front().Text);
    const double row1 = yOf(paper, QStringLiteral("Jo Abbot"));
    const double h = yOf(paper, QStringLiteral("12 Dock St ")) - row1;
    const auto bars = rec.of(Drawn::Rect);
    ASSERT_EQ(bars.size(), 52u);
    const double top = double(rec.geometry().Printable.top()) / rec.geometry().DpiY;
    EXPECT_NEAR(rec.inchesY(bars.front().Box.bottom()) + top, row1 + 4.3 * h + 0.04, 0.01);

    // The second sheet takes the last record in position 0.
    form->cmdNext_Click();
    EXPECT_EQ(form->LabelText[0][1], QStringLiteral("Pat Member030"));
    EXPECT_TRUE(form->LabelText[1][1].isEmpty());
}

TEST_F(LabelTest, UsedPositionsAreSkippedAndSwitchedByBoxRowOrAll)
{
    addNumbered(40);
    kbtest::DialogScript script;
    auto form = openLabels();
    for (int i = 0; i < 5; ++i)
        form->Label12_MouseUp(i, 1);
    EXPECT_FALSE(form->PrintBut[1]->isEnabled());
    form->cmdP1_Click();
    EXPECT_TRUE(form->LabelText[4][1].isEmpty());
    EXPECT_EQ(form->LabelText[5][1], QStringLiteral("Pat Member001"));
    EXPECT_EQ(form->LabelText[29][1], QStringLiteral("Pat Member025"));

    // A right click switches the row by the clicked box: 3 free, 4 used,
    // 5 free makes all three free.
    form->Label12_MouseUp(3, 1);
    form->Label12_MouseUp(4, 2);
    EXPECT_FALSE(usedBox(*form, 3) || usedBox(*form, 4) || usedBox(*form, 5));
    form->Label12_MouseUp(4, 2);
    EXPECT_TRUE(usedBox(*form, 3) && usedBox(*form, 4) && usedBox(*form, 5));
    form->Label12_MouseUp(4, 4); // the middle button changes nothing
    EXPECT_TRUE(usedBox(*form, 4));

    form->cmdRemnant_Click();
    EXPECT_EQ(form->cmdRemnant->text(), QStringLiteral("Set All"));
    EXPECT_TRUE(usedBox(*form, 29));
    form->cmdRemnant_Click();
    EXPECT_EQ(form->cmdRemnant->text(), QStringLiteral("Clear All"));
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(usedBox(*form, i)) << i;
    EXPECT_TRUE(form->PrintBut[1]->isEnabled());

    kbtest::grabShot(*form, QStringLiteral("printroster-labels-window"));
    // Unticking "Barcode" gives rows 4 to 6 back.
    form->chkBarcode->setChecked(false);
    EXPECT_TRUE(form->optLine[6]->isEnabled());
}

TEST_F(LabelTest, ALabelSheetPrintsItsBarCodesToAPdfFile)
{
    addMembers({{{"Last", "Abbot"}, {"First", "Jo"}, {"Address", "12 Dock St"}, {"City", "Pine Cove"},
        {"State", "MD"}, {"Zip", "910000009"}}});
    kbtest::DialogScript script;
    auto form = openLabels();
    const QImage page = printedSheet(*form, script, 300);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(readBars(page, QRectF(0.3, 0.55, 2.5, 0.9), 300), QStringLiteral("9100000091"));
    kbtest::keepShot(page.scaled(850, 1100, Qt::KeepAspectRatio, Qt::SmoothTransformation),
        QStringLiteral("printroster-labels-pdf"));
}

// Whether the strip of a sheet drawn at `dpi` between `left` and `right`
// inches, from `top` to `bottom`, holds no ink.
bool blank(const QImage& sheet, double left, double right, double top, double bottom, int dpi)
{
    for (int y = int(top * dpi); y < int(bottom * dpi); ++y)
        for (int x = int(left * dpi); x < int(right * dpi); ++x)
            if (qGray(sheet.pixel(x, y)) < 200)
                return false;
    return true;
}

TEST_F(LabelTest, TheLongestAddressStopsAtItsLabelsEdge)
{
    // The longest address the fields hold, in wide letters, beside a
    // member whose street must stay readable.
    addMembers({{{"Last", "Abbot"}, {"First", "Jo"}, {"Address", QString(30, u'W')}, {"Address2", QString(30, u'M')},
                    {"City", "Pine Cove"}, {"State", "MD"}, {"Zip", "910000009"}},
        {{"Last", "Baker"}, {"First", "Bo"}, {"Address", "12 Dock St"}, {"City", "Pine Cove"}, {"State", "MD"},
            {"Zip", "910000009"}}});
    kbtest::DialogScript script;
    auto form = openLabels();
    const QImage page = printedSheet(*form, script, 150, QStringLiteral("1 label holds an address too long"));
    ASSERT_FALSE(page.isNull());
    // The gap between the first label (to 2.75 in) and the second (from
    // 2.9375 in) stays clear, and the second label's street is whole.
    EXPECT_TRUE(blank(page, 2.76, 2.93, 0.5, 1.5, 150));
    EXPECT_TRUE(pdfText_.contains(QStringLiteral("12 Dock St")));
    EXPECT_TRUE(pdfText_.contains(QStringLiteral("WWWWWWWWWW")));
    EXPECT_FALSE(pdfText_.contains(QString(30, u'W') + u' ' + QString(30, u'M')));
    kbtest::keepShot(page.copy(0, 0, 1275, 300), QStringLiteral("printroster-labels-long-address"));
}
