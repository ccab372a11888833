// The label sheet preview and printing: a label's lines from its pieces,
// the labels' places on the sheet column by column, page ranges, the
// offset, bar-code labels on the recording and on paper, and the sheet of
// an empty recordset, a cancelled set-up and a refused print job.
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PageImageTarget.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/print/TextFit.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/labels/BarCode.h"
#include "tabulo/labels/CLabelOffsetDlg.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/BarReader.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace tabulo;

namespace {

enum Column { Name, Street, City, State, Zip };

// A table of addresses and a label report over it on Avery 5160, and the
// workspace's printer set up once, as File > Print Setup does, with the
// recording behind it.
class LabelSheet : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        script.printer(QStringLiteral("Print Setup"));
        workspace.OnPrintSetup();
        db = jet::CreateDatabase(path(QStringLiteral("DB0123.mdb")));
        auto table = db->CreateTableDef(QStringLiteral("Addresses"));
        for (const char* name : {"Name", "Street", "City", "State", "Zip"})
            table->Fields().Append(table->CreateField(QString::fromLatin1(name), jet::dbText, 30));
        db->TableDefs().Append(table);
        report.SetFlag(FF_LabelReport);
        setStock(DefaultLabelStock);
    }
    void TearDown() override
    {
        preview.reset();
        if (rs)
            rs->Close();
        db->Close();
        TempHomeTest::TearDown();
    }
    void setStock(int index)
    {
        report.Columns = index;
        report.LoadLabelTypes();
    }
    void field(int line, Column column, bool barCode = false)
    {
        static const char* names[] = {"Name", "Street", "City", "State", "Zip"};
        auto o = std::make_unique<CReportObject>(KindField, QString::fromLatin1(names[column]));
        o->FieldName = o->Text;
        o->FieldIndex = column;
        o->LabelLine = line;
        if (barCode)
            o->FontName = BarCodeFontName;
        report.AddObject(AreaDetail, std::move(o));
    }
    void text(int line, const QString& text)
    {
        auto o = std::make_unique<CReportObject>(KindConstantText, text);
        o->LabelLine = line;
        report.AddObject(AreaDetail, std::move(o));
    }
    // Name on line 1, street on 2, "City, State" on 3.
    void addressLines(int first = 1)
    {
        field(first, Name);
        field(first + 1, Street);
        field(first + 2, City);
        text(first + 2, QStringLiteral(","));
        text(first + 2, QStringLiteral(" "));
        field(first + 2, State);
    }
    void add(const QStringList& values)
    {
        auto add = db->OpenRecordset(QStringLiteral("Addresses"), jet::dbOpenTable);
        add->AddNew();
        for (int i = 0; i < values.size(); ++i)
            add->Fields(i) = values[i];
        add->Update();
        add->Close();
    }
    void fill(int members)
    {
        for (int i = 1; i <= members; ++i)
            add({QStringLiteral("Member %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("%1 Anchorage Lane").arg(i),
                QStringLiteral("Annapolis"), QStringLiteral("MD"), QStringLiteral("21401-1234")});
    }
    void openRecordset()
    {
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Addresses ORDER BY Name"), jet::dbOpenDynaset);
    }
    CLabelPreviewDlg& open(bool barCode = false, bool savedReport = false)
    {
        if (!rs)
            openRecordset();
        preview = std::make_unique<CLabelPreviewDlg>(&workspace, &report, rs.get(), savedReport, barCode);
        preview->resize(1000, 800);
        preview->show();
        preview->PicPage->grab();
        return *preview;
    }
    // The sheet of `members` address labels.
    CLabelPreviewDlg& sheetOf(int members)
    {
        addressLines();
        fill(members);
        return open();
    }
    // Prints the pages `from` to `to` (0 and 0: all of them).
    void print(CLabelPreviewDlg& sheet, int from = 0, int to = 0)
    {
        script.printer(QStringLiteral("Print"), 1, from, to);
        sheet.Print();
    }
    const kb::RecordedOp* find(const QString& text, int page = 1)
    {
        static std::vector<kb::RecordedOp> texts;
        texts = recorder->recording().texts(page);
        for (const auto& op : texts)
            if (op.Text == text)
                return &op;
        return nullptr;
    }
    // Inches from the printable area's corner of the recording.
    double inchesX(double dots) { return recorder->recording().inchesX(dots); }
    double inchesY(double dots) { return recorder->recording().inchesY(dots); }

    kbtest::DialogScript script;
    std::optional<kb::PrinterRecorder> recorder {std::in_place};
    CWorkspaceWnd workspace {theApp()};
    jet::DatabasePtr db;
    jet::RecordsetPtr rs;
    CReport report;
    std::unique_ptr<CLabelPreviewDlg> preview;
};

TEST_F(LabelSheet, ALabelsLinesJoinFieldsWithOneBlankAndTextAsItStands)
{
    field(1, Name);
    field(1, Street);
    field(2, City);
    text(2, QStringLiteral(","));
    text(2, QStringLiteral(" "));
    field(2, State);
    const struct {
        QStringList values;
        QStringList lines;
    } cases[] = {
        {{"Jane", "Doe", "Annapolis", "MD"}, {"Jane Doe", "Annapolis, MD"}},
        {{"Jane", "", "Annapolis", ""}, {"Jane", "Annapolis"}},
        {{"", "Doe", "", "MD"}, {"Doe", ", MD"}},
        {{"", "", "Annapolis", "MD"}, {"Annapolis, MD"}},
    };
    for (const auto& c : cases)
        add(c.values);
    rs = db->OpenRecordset(QStringLiteral("Addresses"), jet::dbOpenTable);
    CLabelPreviewDlg dialog(&workspace, &report, rs.get(), false, false);
    kb::PrintSurface surface(std::make_unique<kb::PageImageTarget>(QSize(10, 10), 96, 96, Qt::white));
    kb::DeviceContext dc(surface);
    for (const auto& c : cases) {
        int widest = 0;
        ASSERT_EQ(dialog.ComposeLabel(dc, widest), c.lines.size()) << c.values.join('|').toStdString();
        QStringList lines;
        QString line;
        while (dialog.NextLabelLine(line))
            lines << line;
        EXPECT_EQ(lines, c.lines);
        // Measured before a trailing comma goes.
        int wanted = 0;
        for (const QString& l : c.lines)
            wanted = std::max(wanted, dc.GetTextExtent(l).width());
        EXPECT_GE(widest, wanted);
        EXPECT_LE(widest, wanted + dc.GetTextExtent(QStringLiteral(",")).width() + 1);
    }
    int widest = 0;
    EXPECT_EQ(dialog.ComposeLabel(dc, widest), -1);
}

TEST_F(LabelSheet, LabelsFillTheSheetColumnByColumnInsideTheirPlaces)
{
    CLabelPreviewDlg& sheet = sheetOf(35);
    EXPECT_EQ(sheet.PageCount, 2);
    kbtest::grabShot(sheet, QStringLiteral("tabulo-label-preview"));

    print(sheet);
    const kb::SurfaceRecording& rec = recorder->recording();
    EXPECT_EQ(rec.pagesPrinted(), 2);
    EXPECT_EQ(rec.ops().front().Text, LabelJobName);
    EXPECT_TRUE(sheet.isVisible()); // printing leaves the preview open
    // Label places of Avery 5160 from the printable corner a quarter inch
    // in: the top margin of half an inch starts a quarter inch down, the
    // left margin inside the border starts at the corner.
    const struct {
        int record, page;
        double left, top;
    } places[] = {
        {1, 1, 0, 0.25},
        {10, 1, 0, 0.25 + 9},
        {11, 1, 2.63 + 0.12, 0.25},
        {21, 1, 2 * (2.63 + 0.12), 0.25},
        {31, 2, 0, 0.25},
        {35, 2, 0, 0.25 + 4},
    };
    for (const auto& p : places) {
        const auto* name = find(QStringLiteral("Member %1").arg(p.record, 3, 10, QLatin1Char('0')), p.page);
        ASSERT_TRUE(name) << p.record;
        const auto* street = find(QStringLiteral("%1 Anchorage Lane").arg(p.record), p.page);
        ASSERT_TRUE(street);
        // The widest line centred across the place, the others starting
        // with it; the three lines centred down the place.
        const double left = inchesX(street->Box.left());
        const double right = inchesX(street->Box.right());
        EXPECT_NEAR((left + right) / 2, p.left + 2.63 / 2, 0.01) << p.record;
        EXPECT_DOUBLE_EQ(name->Box.left(), street->Box.left());
        const double lines = 3 * inchesY(name->Box.height());
        EXPECT_NEAR(inchesY(name->Box.top()), p.top + (1 - lines) / 2, 0.02) << p.record;
        EXPECT_GT(left, p.left);
        EXPECT_LT(right, p.left + 2.63);
    }
}

// Landscape Legal chosen in File > Print Setup: the labels still print
// upright on the stock's Letter sheet, in their places.
TEST_F(LabelSheet, LabelsPrintUprightOnTheStocksPaperWhateverPrintSetupChose)
{
    script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORLandscape, QPageSize(QPageSize::Legal));
    workspace.OnPrintSetup();
    CLabelPreviewDlg& sheet = sheetOf(3);
    EXPECT_EQ(workspace.PrinterDC->Geometry().Page, QSize(8.5 * 600, 11 * 600));
    print(sheet);
    const auto* name = find(QStringLiteral("Member 001"));
    ASSERT_TRUE(name);
    EXPECT_NEAR(inchesY(name->Box.top()), 0.25 + (1 - 3 * inchesY(name->Box.height())) / 2, 0.02);
}

TEST_F(LabelSheet, APageRangePrintsThoseSheetsRecords)
{
    CLabelPreviewDlg& sheet = sheetOf(70);
    EXPECT_EQ(sheet.PageCount, 3);
    print(sheet, 2, 2);
    const kb::SurfaceRecording& rec = recorder->recording();
    EXPECT_EQ(rec.pagesPrinted(), 1);
    EXPECT_FALSE(find(QStringLiteral("Member 030")));
    EXPECT_TRUE(find(QStringLiteral("Member 031")));
    EXPECT_TRUE(find(QStringLiteral("Member 060")));
    EXPECT_FALSE(find(QStringLiteral("Member 061")));
}

TEST_F(LabelSheet, TheOffsetMovesTheTextNotThePlaces)
{
    CLabelPreviewDlg& sheet = sheetOf(3);
    const QImage before = sheet.PicPage->image().copy();
    print(sheet);
    const double left = find(QStringLiteral("Member 001"))->Box.left();

    script.modal(QStringLiteral("Horizontal Label Offset"), [](QWidget* form) {
        auto* dialog = static_cast<CLabelOffsetDlg*>(form);
        EXPECT_EQ(dialog->txtOffset->text(), QStringLiteral("0.000"));
        dialog->txtOffset->setText(QStringLiteral("0.25"));
        dialog->OKButton->click();
    });
    sheet.SetOffset();
    EXPECT_DOUBLE_EQ(report.PageHorizontalOffset, 0.25);
    sheet.PicPage->grab();
    const QImage after = sheet.PicPage->image();
    kbtest::grabShot(sheet, QStringLiteral("tabulo-label-preview-offset"));
    // The outline of the first place stays; its text moves a quarter inch
    // (24 pixels) right.
    const int placeLeft = 48 + int(0.19 * 96);
    const int middle = 48 + 48 + 96 / 2;
    EXPECT_EQ(after.pixel(placeLeft, middle), before.pixel(placeLeft, middle));
    auto firstInk = [&](const QImage& image) {
        for (int x = placeLeft + 3; x < placeLeft + 250; ++x)
            for (int y = 48 + 48 + 10; y < 48 + 48 + 86; ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    return x;
        return -1;
    };
    EXPECT_EQ(firstInk(after) - firstInk(before), 24);

    print(sheet);
    EXPECT_NEAR(inchesX(find(QStringLiteral("Member 001"))->Box.left() - left), 0.25, 0.002);
}

// A label in a font too large for its place keeps its lines inside it, on
// the screen and on paper: a line too wide is cut with the mark, and the
// last line that fits ends in the mark where lines are left below it.
TEST_F(LabelSheet, ALabelKeepsItsLinesInsideItsPlaceTheLastShownMarked)
{
    field(1, Name);
    field(2, Street);
    field(3, City);
    field(4, State);
    field(5, Zip);
    report.SetFontSize(18);
    add({"Harbourmaster Jane Eelgrass Pt", "12 Anchorage Lane", "Annapolis", "MD", "21401-1234"});
    CLabelPreviewDlg& sheet = open();
    kbtest::grabShot(sheet, QStringLiteral("tabulo-label-too-tall"));
    // Below the first place, in the empty place under it, and right of it,
    // in the gap before the next column's: nothing.
    const QImage shown = sheet.PicPage->image();
    const int left = 48 + int(0.19 * 96);
    const int right = left + int(2.63 * 96);
    const int top = 48 + int(0.5 * 96);
    const auto dark = [&](int x0, int y0, int x1, int y1) {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                found += qGray(shown.pixel(x, y)) < 128;
        return found;
    };
    EXPECT_EQ(dark(left + 3, top + 96 + 2, right - 3, top + 96 + 60), 0);
    EXPECT_EQ(dark(right + 1, top + 3, right + int(0.12 * 96) - 1, top + 93), 0);

    // On paper the place starts 0.19 inch into the sheet, left of the
    // printable area's corner a quarter inch in, where its text starts.
    print(sheet);
    QStringList lines;
    for (const auto& op : recorder->recording().texts(1)) {
        lines << op.Text;
        EXPECT_GE(inchesX(op.Box.left()), -0.001) << op.Text.toStdString();
        EXPECT_LE(inchesX(op.Box.right()), 0.19 - 0.25 + 2.63 + 0.001) << op.Text.toStdString();
        EXPECT_LE(inchesY(op.Box.bottom()), 0.25 + 1 + 0.001) << op.Text.toStdString();
    }
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(kb::CutMark));
    EXPECT_TRUE(QStringLiteral("Harbourmaster Jane Eelgrass Pt").startsWith(lines[0].chopped(1)));
    EXPECT_EQ(lines[1], QStringLiteral("12 Anchorage Lane"));
    EXPECT_EQ(lines[2], QStringLiteral("Annapolis") + kb::CutMark);
}

TEST_F(LabelSheet, TheOffsetBoxTakesDigitsAndOnePointUpToOneAndAHalf)
{
    CLabelOffsetDlg dialog;
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"1.5", true}, {"1.6", false}, {"0.25", true}, {".5", true}, {"1..2", false}, {"1.2.", false},
        {"a", false}, {"", false}, {".", false}, {"-1", false}};
    for (const auto& c : cases) {
        dialog.txtOffset->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.OKButton->isEnabled(), c.ok) << c.text;
    }
    dialog.txtOffset->setText(QStringLiteral("1.5"));
    dialog.OnOK();
    EXPECT_DOUBLE_EQ(dialog.Offset, 1.5);
}

TEST_F(LabelSheet, BarCodeLabelsPrintBarsThatReadBackAndKeepTheSlotWhenEmpty)
{
    field(1, Zip, true);
    addressLines(2);
    add({"Jane Harbourmaster", "12 Anchorage Lane", "Annapolis", "MD", "12345-6789"});
    add({"Al Oak", "7 Spar Street", "Eastport", "MD", ""});
    report.FontSizePoints = 10;
    ASSERT_TRUE(report.HasBarCodeFont());
    const QString pdf = path(QStringLiteral("labels.pdf"));
    kbtest::PdfPrinter printer(pdf);
    // The set-up's printer made anew prints to the file.
    workspace.FreePrintSetup();
    script.printer(QStringLiteral("Print Setup"));
    CLabelPreviewDlg& sheet = open(true);
    kbtest::grabShot(sheet, QStringLiteral("tabulo-label-preview-barcode"));
    print(sheet);
    ASSERT_EQ(kbtest::pdfPages(pdf), 1);
    const QString printed = kbtest::pdfText(pdf);
    for (const char* text : {"Jane Harbourmaster", "12 Anchorage Lane", "Annapolis, MD", "Al Oak", "Eastport, MD"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(printed.contains(QStringLiteral("12345")));
    const int dpi = 300;
    const QImage page = kbtest::pdfPage(pdf, 1, dpi, path(QStringLiteral("labels")));
    ASSERT_FALSE(page.isNull());
    kbtest::keepShot(page, QStringLiteral("tabulo-labels-printed"));
    kbtest::keepShot(page.copy(0, 0, 900, 800), QStringLiteral("tabulo-labels-printed-corner"));
    // Square caps reach half the pen beyond both ends of each bar.
    const kbtest::BarSizes sizes {0.042, 0.144, 0.066};
    // Al Oak's label first (0.19 to 2.82 inches across, 0.5 to 1.5 down)
    // without bars, Jane's below it with them.
    EXPECT_EQ(kbtest::readBars(page, QRectF(0.19, 0.5, 2.63, 0.35), dpi, sizes), QStringLiteral("no bars"));
    EXPECT_EQ(kbtest::readBars(page, QRectF(0.19, 1.5, 2.63, 0.35), dpi, sizes), QStringLiteral("1234567895"));
    // Every dark dot of the two labels lies inside their places.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                const double ix = double(x) / dpi, iy = double(y) / dpi;
                ASSERT_TRUE(ix > 0.19 && ix < 2.82 && iy > 0.5 && iy < 2.5) << ix << "," << iy;
            }
}

TEST_F(LabelSheet, AnEmptyBarCodeKeepsItsLineSlot)
{
    field(1, Zip, true);
    addressLines(2);
    add({"Jane Harbourmaster", "12 Anchorage Lane", "Annapolis", "MD", "12345-6789"});
    add({"Al Oak", "7 Spar Street", "Eastport", "MD", ""});
    print(open(true));
    const kb::SurfaceRecording& rec = recorder->recording();
    // Both labels hold four lines, so their names stand alike in their
    // places, one line below the block's top. Al Oak's label comes first.
    const double al = inchesY(find(QStringLiteral("Al Oak"))->Box.top());
    const double jane = inchesY(find(QStringLiteral("Jane Harbourmaster"))->Box.top());
    EXPECT_NEAR(jane - al, 1.0, 0.002);
    const double line = inchesY(find(QStringLiteral("Al Oak"))->Box.height());
    EXPECT_NEAR(al - 0.25, (1 - 4 * line) / 2 + line, 0.01);
    // 52 bars, all in the second place.
    const auto bars = rec.of(kb::Drawn::Line);
    EXPECT_EQ(bars.size(), 52u);
    for (const auto& bar : bars)
        ASSERT_TRUE(inchesY(bar.From.y()) > 1.25 && inchesY(bar.From.y()) < 2.25) << inchesY(bar.From.y());
}

TEST_F(LabelSheet, AnEmptyRecordsetShowsTheSheetWithoutLabels)
{
    CLabelPreviewDlg& sheet = sheetOf(0);
    EXPECT_EQ(sheet.PageCount, 0);
    sheet.NextPage();
    EXPECT_EQ(sheet.CurrentPage, 1);
    EXPECT_FALSE(sheet.PageChange);
    kbtest::grabShot(sheet, QStringLiteral("tabulo-label-preview-empty"));
}

TEST_F(LabelSheet, ACancelledSetUpClosesThePreviewAndARefusedJobPrintsNothing)
{
    workspace.FreePrintSetup();
    script.cancel(QStringLiteral("Print Setup"));
    CLabelPreviewDlg& cancelled = sheetOf(3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), 2);
    EXPECT_FALSE(workspace.PrintSetupDialog);

    script.printer(QStringLiteral("Print Setup"));
    CLabelPreviewDlg& sheet = open();
    recorder->recording().failOnCall(1);
    script.printer(QStringLiteral("Print")).msgBox(QStringLiteral("Spool Error - Nothing printed."));
    sheet.Print();
    EXPECT_EQ(recorder->recording().pagesPrinted(), 0);
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(LabelSheet, SavedReportModeGoesBackWithOkAndClosesWithCancel)
{
    addressLines();
    fill(1);
    CLabelPreviewDlg& saved = open(false, true);
    QTest::keyClick(&saved, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(saved.result(), 1);
    CLabelPreviewDlg& again = open(false, true);
    again.close();
    EXPECT_EQ(again.result(), 2);
    CLabelPreviewDlg& wizard = open();
    wizard.Back();
    EXPECT_EQ(wizard.result(), 2);
}

} // namespace
