// Addresses on paper: a list page whose lines fit prints them whole up to
// the printable edge and a longer line takes two lines or is cut with the
// mark, a label gives way in its city and street and never in its state
// and ZIP, label stock prints on its own Letter sheet whatever the
// printer's paper, a cut label shows red on the preview, and a sample
// squadron's list and labels read back whole from the PDF file.
#include "printing/tests/PrintRosterFixture.h"

#include "core/DBcommon.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

using namespace kb;
using namespace printtest;

namespace {

constexpr int Dpi = 100;

class AddressTest : public PrintRosterTest {
protected:
    void TearDown() override
    {
        programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        PrintRosterTest::TearDown();
    }

    std::unique_ptr<PrintRoster> openList()
    {
        auto form = open();
        choose(*form, KindRosterList);
        form->ListRow = QStringLiteral("\"0\",\"A\",\"S\",\"Phone\",\"Cert\",");
        form->chkSS->setChecked(true);
        return form;
    }

    // Prints every page to `name`.pdf; its text in its layout. With a
    // `warning` expected, printing goes on after it.
    QString printAll(PrintRoster& form, const QString& name, const QString& warning = {})
    {
        pdf_ = path(name + QStringLiteral(".pdf"));
        kbtest::DialogScript script;
        {
            PdfPrinter printer(pdf_);
            script.printer(QStringLiteral("Print"));
            if (!warning.isEmpty())
                script.msgBox(warning, vbYes);
            form.cmdP1_Click();
            form.PrintBut_Click(1);
        }
        return kbtest::pdfText(pdf_);
    }

    QImage printedPage(int page, const QString& shot)
    {
        const QImage image = pdfPage(pdf_, page, Dpi, path(shot));
        kbtest::keepShot(image, shot);
        return image;
    }

    // The sheet's size as pdfinfo tells it ("612 x 792 pts" for Letter).
    QString sheetSize() const { return kbtest::runTool(QStringLiteral("pdfinfo"), {pdf_}); }

    QString pdf_;
};

// The leftmost column of a page drawn at Dpi that holds ink right of
// `from` inches; -1 when there is none.
double inkRightOf(const QImage& page, double from)
{
    double right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = int(from * Dpi); x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                right = std::max(right, double(x + 1) / Dpi);
    return right;
}

// Whether a preview page holds text drawn red.
bool showsRed(const QImage& page)
{
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() - std::max(c.green(), c.blue()) > 80)
                return true;
        }
    return false;
}

// How many of `lines` the text holds whole: each as often as it is listed,
// and not followed by more of a ZIP code.
qsizetype wholeLines(const QString& text, const QStringList& lines)
{
    qsizetype whole = 0;
    QStringList distinct = lines;
    distinct.removeDuplicates();
    for (const QString& line : distinct) {
        const QRegularExpression once(QRegularExpression::escape(line) + QStringLiteral("(?![-\\d])"));
        whole += std::min(lines.count(line), qsizetype(text.count(once)));
    }
    return whole;
}

} // namespace

TEST_F(AddressTest, AListLineThatFitsThePrintableWidthIsPrintedWhole)
{
    addNumbered(6);
    exec(QStringLiteral("UPDATE Members SET City = 'Eelgrass Point', State = 'WA', Zip = '252554090', "
                        "Phone = '360-555-0142', Cert = 'E123456'"));
    auto form = openList();
    // A second street line that brings the line to 8.2 in, within the
    // printable edge at 8.25 in but past the 8.0 in that the footer rule
    // ends at.
    const QString first = QStringLiteral("12 Eelgrass Point Road");
    const auto lineEnd = [&](const QString& second) {
        PrintSurface& p = Printer();
        return 1.0 + p.TextWidth(QStringLiteral("Member001, Pat")) + p.TextWidth(first + u' ' + second)
            + p.TextWidth(QStringLiteral("Eelgrass Point, WA 25255-4090"))
            + p.TextWidth(QStringLiteral("360-555-0142")) + p.TextWidth(QStringLiteral("E123456")) + 4 * 0.2;
    };
    QString second = QStringLiteral("Building ");
    while (lineEnd(second + u'x') < 8.2 && second.size() < 30)
        second += u'x';
    ASSERT_GT(lineEnd(second), 8.1);
    const QString street = first + u' ' + second;
    exec(QStringLiteral("UPDATE Members SET Address = '%1', Address2 = '%2'").arg(first, second));
    form->ShowPage1();
    EXPECT_FALSE(showsRed(form->Picture1->PicPage->image()));

    const QString text = printAll(*form, QStringLiteral("list-fits"));
    EXPECT_EQ(text.count(QStringLiteral("Eelgrass Point, WA 25255-4090")), 6) << text.toStdString();
    EXPECT_EQ(text.count(street), 6);
    EXPECT_EQ(text.count(QStringLiteral("E123456")), 6);
    const QImage page = printedPage(1, QStringLiteral("printroster-list-fits"));
    ASSERT_FALSE(page.isNull());
    const double right = inkRightOf(page, 7.0);
    EXPECT_GT(right, 8.0);
    EXPECT_LE(right, 8.25);
}

// A list line far too long for the paper: where its lines are far enough
// apart the long cells take two lines and print whole; single-spaced, a
// street that does not fit at 6 points is cut with the mark, red on the
// preview, and the cells after it stay whole.
TEST_F(AddressTest, AListLineTooLongTakesTwoLinesOrIsCutWithTheMark)
{
    addNumbered(56);
    exec(QStringLiteral("UPDATE Members SET Address = '%1', Address2 = '%2', City = 'Rancho Santa Margarita Heights', "
                        "State = 'CA', Zip = '926881234', Phone = '949-555-0101', Cert = 'R123456'")
             .arg(QString(30, u'W'), QString(30, u'M')));
    const QString street = QString(30, u'W') + u' ' + QString(30, u'M');
    const struct {
        bool single;
        bool whole;
        const char* name;
    } cases[] = {{false, true, "list-long-double"}, {true, false, "list-long-single"}};
    for (const auto& c : cases) {
        auto form = openList();
        form->chkSS->setChecked(c.single);
        form->ShowPage1();
        const QImage preview = form->Picture1->PicPage->image();
        kbtest::keepShot(preview, QStringLiteral("printroster-%1-preview").arg(QLatin1String(c.name)));
        EXPECT_EQ(showsRed(preview), !c.whole) << c.name;

        printAll(*form, QLatin1String(c.name));
        const QString drawn = kbtest::readWords(pdf_).texts().join(u' ');
        EXPECT_EQ(drawn.count(street), c.whole ? 56 : 0) << c.name;
        const QRegularExpression marked(QStringLiteral("(?<!W)W+ ?M*") + CutMark);
        EXPECT_EQ(drawn.count(marked), c.whole ? 0 : 56) << c.name;
        EXPECT_EQ(drawn.count(QStringLiteral(", CA 92688-1234 949-555-0101 R123456")), 56) << drawn.toStdString();
        const QImage page = printedPage(1, QStringLiteral("printroster-%1").arg(QLatin1String(c.name)));
        ASSERT_FALSE(page.isNull());
        EXPECT_LE(inkRightOf(page, 7.0), 8.25) << c.name;
    }
}

TEST_F(AddressTest, FullLengthAddressesKeepStateAndZipOnLetterStockWhateverThePaper)
{
    // The printer on A4, as on a system whose paper is A4.
    programPrinter().setPageSize(QPageSize(QPageSize::A4));
    std::vector<QVariantMap> members;
    const struct {
        const char* city;
        const char* state;
        const char* zip;
    } towns[] = {{"Rancho Santa Margarita Heights", "CA", "926881234"}, {"Port Washington North Village", "NY", "110504321"},
        {"Eelgrass Point", "WA", "25255"}};
    for (int i = 0; i < 6; ++i) {
        const auto& town = towns[i % 3];
        members.push_back({{QStringLiteral("Last"), QStringLiteral("Worthington-Smythe%1").arg(i)},
            {QStringLiteral("First"), QStringLiteral("Alexandra")},
            {QStringLiteral("Address"), QStringLiteral("12345 North Shoreline Blvd Ext")},
            {QStringLiteral("Address2"), QStringLiteral("Building 12 Apartment 4567 B")},
            {QStringLiteral("City"), QString::fromLatin1(town.city)}, {QStringLiteral("State"), QString::fromLatin1(town.state)},
            {QStringLiteral("Zip"), QString::fromLatin1(town.zip)}});
    }
    addMembers(members);
    auto form = openLabels();
    kbtest::keepShot(form->Picture1->PicPage->image(), QStringLiteral("printroster-labels-long-preview"));
    // Each street takes a second line, the third column's too, which ends
    // at the printable edge: nothing is cut.
    EXPECT_FALSE(showsRed(form->Picture1->PicPage->image()));
    // The preview shows the Letter sheet.
    EXPECT_NEAR(form->PicPage().ScaleWidth(), 8.5, 0.01);

    const QString text = printAll(*form, QStringLiteral("labels-long"));
    EXPECT_TRUE(sheetSize().contains(QStringLiteral("612 x 792"))) << sheetSize().toStdString();
    EXPECT_EQ(text.count(QStringLiteral(", CA 92688-1234")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral(", NY 11050-4321")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Eelgrass Point, WA 25255")), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Alexandra Worthington-Smythe%1").arg(i))) << i;
    EXPECT_EQ(text.count(QStringLiteral("12345 North Shoreline Blvd Ext")), 6) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Building 12 Apartment 4567 B")), 6) << text.toStdString();
    const QImage page = printedPage(1, QStringLiteral("printroster-labels-long-pdf"));
    ASSERT_FALSE(page.isNull());
    // The third column ends within the printable edge, the first two short
    // of the gap before the next label.
    EXPECT_LE(inkRightOf(page, 6.0), 8.25);
    for (const double gap : {2.75, 5.5625}) {
        QImage strip = page.copy(int(gap * Dpi) + 1, int(0.5 * Dpi), int(0.18 * Dpi) - 2, 2 * Dpi);
        EXPECT_LT(inkRightOf(strip, 0), 0) << gap;
    }

    // Another kind prints on the printer's own paper again.
    choose(*form, KindRosterList);
    EXPECT_EQ(programPrinter().pageLayout().pageSize().id(), QPageSize::A4);
}

// A sample squadron of ordinary addresses: every line of its list and
// every label reads back whole.
TEST_F(AddressTest, ASampleSquadronsListAndLabelsReadBackWhole)
{
    CloseDBObjects();
    QFile::remove(dbPath);
    QProcess mkdb;
    mkdb.start(kbtest::binDir() + QStringLiteral("/mkdb"),
        {QStringLiteral("--sample"), QStringLiteral("160"), QStringLiteral("--unit"), QStringLiteral("GWS"), dbPath});
    ASSERT_TRUE(mkdb.waitForFinished(120000));
    ASSERT_EQ(mkdb.exitCode(), 0) << mkdb.readAllStandardError().toStdString();

    auto form = openList();
    form->ShowPage1();
    ASSERT_GT(form->PageCount, 2);
    QStringList lines;
    for (form->MemberSet->MoveFirst(); !form->MemberSet->EOF_(); form->MemberSet->MoveNext())
        lines << form->GetData(QStringLiteral("S"));
    const QString list = printAll(*form, QStringLiteral("sample-list"));
    printedPage(1, QStringLiteral("printroster-sample-list"));
    EXPECT_EQ(wholeLines(list, lines), lines.size());

    form.reset();
    form = openLabels();
    const QString labels = printAll(*form, QStringLiteral("sample-labels"));
    printedPage(1, QStringLiteral("printroster-sample-labels"));
    EXPECT_EQ(wholeLines(labels, lines), lines.size());
}
