// The automatic reports. Tabular: columns measured over the records,
// captions, alignment, totals, wrapped bands, pages on the recording and on
// paper, and the layouts it refuses (too many fields, a page too short for a
// record). Columnar: blocks down or across, a record longer than a page, and
// blocks wider than the page.
#include "platform/jet/Dao.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/CAutoColumnarDlg.h"
#include "tabulo/print/CAutoTabPropertiesDlg.h"
#include "tabulo/print/CAutoTabularDlg.h"
#include "tabulo/print/CPageOverflowDlg.h"
#include "tabulo/print/tests/PrintFixture.h"
#include "tabulo/report/CReport.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

using namespace tabulo;

namespace {

// Members with a name, a boat count and dues, over which the report's
// Detail area holds one field object per column.
class AutoTabular : public printtest::PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        report.Title = QStringLiteral("Dues");
    }
    // The name goes into both the object's text and its FieldName, while the data is picked by
    // index. Tests rely on this: they pass invented names with index 0 or 2 to get a long caption
    // or many fields without touching the roster table.
    void addField(const QString& name, int index, int type)
    {
        auto o = std::make_unique<CReportObject>(KindField, name);
        o->FieldName = name;
        o->FieldIndex = index;
        o->FieldType = type;
        report.AddObject(AreaDetail, std::move(o));
    }
    // Each member owes 12.5, so the dues come to 375 for 30 members and 1,500 for 120. The three
    // fields added here take indexes 0, 2 and 3 and come first in the Detail area, ahead of
    // whatever a test adds later.
    void fill(int members)
    {
        fillRoster(members, 1000, 12.5);
        addField(QStringLiteral("Name"), 0, jet::dbText);
        addField(QStringLiteral("Boats"), 2, jet::dbLong);
        addField(QStringLiteral("Dues"), 3, jet::dbDouble);
    }
    // The options are set before the preview is shown, because the columns are measured and the
    // pages counted by the time the grab returns. Callers must have a DialogScript in place first:
    // the properties dialog and Print Setup come up on the way.
    std::unique_ptr<CAutoTabularDlg> open()
    {
        auto preview = std::make_unique<CAutoTabularDlg>(&workspace, &report, rs.get());
        preview->TotalNumericColumns = true;
        preview->resize(1000, 800);
        preview->show();
        preview->PicPage->grab();
        return preview;
    }
    // Matches the whole text of an operation, so "Page 1" does not find "Page 10", and returns the
    // first match on the page or null. Pages count from 1.
    const kb::RecordedOp* find(const QString& text, int page)
    {
        // Static so that the returned pointer outlives the call. The next call refills the vector
        // and leaves earlier pointers dangling, so take what you need from one result, as the
        // tests do with box edges, before looking for another text.
        static std::vector<kb::RecordedOp> texts;
        texts = recorder->recording().texts(page);
        for (const auto& op : texts)
            if (op.Text == text)
                return &op;
        return nullptr;
    }
};

TEST_F(AutoTabular, ColumnsCaptionsTotalsAndPagesPrinted)
{
    fill(120);
    kbtest::DialogScript script;
    // Cancelling the properties dialog does not close the preview; it carries on with the settings
    // it already has.
    script.cancel(QStringLiteral("Autotab Report Properties")).printer(QStringLiteral("Print Setup"));
    auto preview = open();
    EXPECT_EQ(preview->LinesPerRecord, 1);
    ASSERT_GT(preview->RecordsPerPage, 10);
    // Division rounded up, so a partly filled page counts. With 50 records to a page, (120 + 49) /
    // 50 gives 3.
    EXPECT_EQ(preview->PageCount, (120 + preview->RecordsPerPage - 1) / preview->RecordsPerPage);
    // The last column has no gap after it.
    EXPECT_EQ(preview->X[3], preview->X[2] + preview->Width[2]);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-autotabular"));

    // Scripted only now, since the Print dialog comes up in Print() and not while the preview
    // opens.
    script.printer(QStringLiteral("Print"));
    preview->Print();
    const kb::SurfaceRecording& rec = recorder->recording();
    EXPECT_EQ(rec.pagesPrinted(), preview->PageCount);
    const int last = rec.pagesPrinted();
    // These are assertions, not expectations, because the results of the same searches are
    // dereferenced below.
    ASSERT_TRUE(find(QStringLiteral("Name"), 1));
    ASSERT_TRUE(find(QStringLiteral("Member 001"), 1));
    ASSERT_TRUE(find(QStringLiteral("1,001"), 1));
    ASSERT_TRUE(find(QStringLiteral("Page 1"), 1));
    // Text left in its column, numbers right: their ends line up with the
    // totals below them.
    const double nameLeft = find(QStringLiteral("Member 001"), 1)->Box.left();
    // Copied out as a number, because the later searches invalidate the operation it came from.
    const double boatsRight = find(QStringLiteral("1,001"), 1)->Box.right();
    EXPECT_NEAR(find(QStringLiteral("Name"), 1)->Box.left(), nameLeft, 1);
    // The totals stand after the last record, hence on the last page. The boats come to 120 times
    // 1,000 plus 60, the dues to 120 times 12.5.
    ASSERT_TRUE(find(QStringLiteral("120,060"), last));
    ASSERT_TRUE(find(QStringLiteral("1,500.00"), last));
    EXPECT_NEAR(find(QStringLiteral("120,060"), last)->Box.right(), boatsRight, 1);
    EXPECT_TRUE(find(QStringLiteral("Member 120"), last));
    // Printing also closes the preview.
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(AutoTabular, WideColumnsWrapIntoBandsWithABlankLine)
{
    // With the fourteen fields added next, the report has seventeen columns.
    fill(40);
    for (int i = 0; i < 14; ++i)
        addField(QStringLiteral("A rather long caption %1").arg(i), 0, jet::dbText);
    kbtest::DialogScript script;
    script.cancel(QStringLiteral("Autotab Report Properties"))
        .printer(QStringLiteral("Print Setup"))
        .modal(QStringLiteral("CPageOverflowDlg"), [](QWidget* form) {
            auto& overflow = *static_cast<CPageOverflowDlg*>(form);
            // Even landscape is too narrow for fourteen long captions.
            EXPECT_FALSE(overflow.Landscape->isVisibleTo(&overflow));
            // The choice has to be made before OK is clicked, as the preview goes on as soon as
            // the dialog closes.
            overflow.WrapPortrait->click();
            overflow.OKButton->click();
        });
    auto preview = open();
    ASSERT_GT(preview->LinesPerRecord, 2);
    // The division drops a remainder of lines that cannot hold a whole record, and one record's
    // worth of lines is held back from the rest. With 50 lines and 4 per record, that is 12 - 1 =
    // 11.
    EXPECT_EQ(preview->RecordsPerPage, preview->LinesPerPage / preview->LinesPerRecord - 1);
    // Counting begins at one because the first band carries no start mark; each mark opens a
    // further band. Two marks make three bands, and with the blank line a record then takes four
    // lines.
    int bands = 1;
    for (bool start : preview->BandStart)
        bands += start;
    EXPECT_EQ(preview->LinesPerRecord, bands + 1);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-autotabular-wrapped"));
}

// Landscape chosen in File > Print Setup reaches the automatic report: its
// sheet on the screen lies across, and so does its page on paper.
TEST_F(AutoTabular, LandscapeChosenInPrintSetupReachesThePreviewAndThePaper)
{
    fill(30);
    // Without the recording, the output goes to the PDF printer set up below, which must stay
    // alive until Print() is done.
    recorder.reset();
    const QString pdf = path(QStringLiteral("across.pdf"));
    kbtest::PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORLandscape);
    // Run before the preview exists. No second Print Setup is scripted afterwards, so the preview
    // has to take the orientation from the workspace.
    workspace.OnPrintSetup();
    script.cancel(QStringLiteral("Autotab Report Properties"));
    // Built here rather than with open(), whose 1000 pixel window is too narrow: the sheet lying
    // across needs 11 * 96 = 1056 pixels.
    auto preview = std::make_unique<CAutoTabularDlg>(&workspace, &report, rs.get());
    preview->resize(1400, 1100);
    preview->show();
    const QImage shown = preview->PicPage->grab().toImage();
    kbtest::grabShot(*preview, QStringLiteral("tabulo-autotabular-landscape"));
    // Grows into the smallest rectangle around the white pixels. It starts out empty, and uniting
    // an empty rectangle with another gives the other one. The mask below ignores the alpha byte.
    QRect sheet;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                sheet |= QRect(x, y, 1, 1);
    // Inside its outline: 11 inches across, about 8.5 down.
    EXPECT_EQ(sheet.width(), 11 * 96 - 2);
    // 8.5 * 96 is 816, less one pixel of outline on either side makes 814; the height may be up to
    // 4 pixels off.
    EXPECT_NEAR(sheet.height(), 8.5 * 96 - 2, 4);
    script.printer(QStringLiteral("Print"));
    preview->Print();
    // PDF sizes are in points, 72 to the inch: 11 inches are 792 and 8.5 are 612.
    EXPECT_TRUE(kbtest::runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("792 x 612")));
    const QString text = kbtest::pdfText(pdf);
    for (const char* expected : {"Member 001", "Member 030", "Page 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    const QImage page = kbtest::pdfPage(pdf, 1, 100, path(QStringLiteral("across")));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    kbtest::keepShot(page, QStringLiteral("tabulo-autotabular-printed-landscape"));
}

TEST_F(AutoTabular, ColumnsThatFitLandscapePrintLandscapeOrCloseOnCancel)
{
    // Three roster fields and four long captions are too wide for portrait but fit across
    // landscape, which is the case where the overflow dialog offers to turn the page.
    fill(10);
    for (int i = 0; i < 4; ++i)
        addField(QStringLiteral("A rather long caption %1").arg(i), 0, jet::dbText);
    {
        kbtest::DialogScript script;
        script.cancel(QStringLiteral("Autotab Report Properties"))
            .printer(QStringLiteral("Print Setup"))
            .cancel(QStringLiteral("CPageOverflowDlg"));
        auto preview = open();
        // Lets pending events run, so that a close still waiting in the queue has taken effect
        // before the check.
        QCoreApplication::processEvents();
        EXPECT_FALSE(preview->isVisible());
    }
    // Forgets the setup accepted in the first half, so that the second preview asks for Print
    // Setup again as its script expects.
    workspace.FreePrintSetup();
    kbtest::DialogScript script;
    script.cancel(QStringLiteral("Autotab Report Properties"))
        .printer(QStringLiteral("Print Setup"))
        .modal(QStringLiteral("CPageOverflowDlg"), [](QWidget* form) {
            auto& overflow = *static_cast<CPageOverflowDlg*>(form);
            // Nothing needs wrapping once the page is turned, so that choice is hidden.
            EXPECT_FALSE(overflow.WrapLandscape->isVisibleTo(&overflow));
            overflow.Landscape->click();
            overflow.OKButton->click();
        });
    auto preview = open();
    EXPECT_EQ(preview->LinesPerRecord, 1);
    // 2 is landscape. The choice made in the overflow dialog has reached the workspace's own
    // printer, not just the preview.
    EXPECT_EQ(workspace.PrinterDC->target().orientation(), 2);
}

TEST_F(AutoTabular, ALayoutThatCannotBeMadeIsRefused)
{
    // With the hundred fields added next there are 103, over the limit of 99.
    fill(3);
    // More fields than the report has columns for.
    for (int i = 0; i < 100; ++i)
        addField(QStringLiteral("F%1").arg(i), 0, jet::dbText);
    {
        kbtest::DialogScript script;
        script.cancel(QStringLiteral("Autotab Report Properties"))
            .printer(QStringLiteral("Print Setup"))
            .msgBox(QStringLiteral("at most 99 fields"));
        auto preview = open();
        QCoreApplication::processEvents();
        EXPECT_FALSE(preview->isVisible());
    }
    // A font so large that not one record fits a page.
    while (report.GetObjectCount(AreaDetail) > 3)
        report.RemoveObject(AreaDetail, report.GetObject(AreaDetail, report.GetObjectCount(AreaDetail) - 1));
    // Print Setup is not scripted here because the workspace still holds the one accepted above.
    // The width is settled first, in the overflow dialog; the page height is refused after that.
    kbtest::DialogScript script;
    script
        .modal(QStringLiteral("CAutoTabPropertiesDlg"),
            [](QWidget* form) {
                auto& properties = *static_cast<CAutoTabPropertiesDlg*>(form);
                properties.FontSize = 400;
                properties.OnOK();
            })
        .modal(QStringLiteral("CPageOverflowDlg"),
            [](QWidget* form) {
                auto& overflow = *static_cast<CPageOverflowDlg*>(form);
                overflow.WrapPortrait->click();
                overflow.OKButton->click();
            })
        .msgBox(QStringLiteral("too short for one record"));
    auto preview = std::make_unique<CAutoTabularDlg>(&workspace, &report, rs.get());
    preview->show();
    preview->PicPage->grab();
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(AutoTabular, APrintedPageOnPaper)
{
    fill(30);
    recorder.reset();
    const QString pdf = path(QStringLiteral("dues.pdf"));
    kbtest::PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    script
        .modal(QStringLiteral("CAutoTabPropertiesDlg"),
            [](QWidget* form) {
                auto& properties = *static_cast<CAutoTabPropertiesDlg*>(form);
                properties.TitleEdit->setText(QStringLiteral("Dues Roster"));
                // The fourth entry of the size list is 12, which is checked once the preview is
                // open.
                properties.SizeList->setCurrentIndex(3);
                properties.OnOK();
            })
        .printer(QStringLiteral("Print Setup"))
        .printer(QStringLiteral("Print"));
    auto preview = open();
    EXPECT_EQ(preview->FontSize, 12);
    preview->Print();
    ASSERT_EQ(kbtest::pdfPages(pdf), 1);
    const QString text = kbtest::pdfText(pdf);
    for (const char* expected : {"Dues Roster", "Member 030", "375.00", "Page 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    const QImage page = kbtest::pdfPage(pdf, 1, 100, path(QStringLiteral("dues")));
    ASSERT_FALSE(page.isNull());
    kbtest::keepShot(page, QStringLiteral("tabulo-autotabular-printed"));
}

// Keeps the roster, the fields and the text search of the tabular tests and swaps in the columnar
// preview. The inherited open() still makes a tabular one.
class AutoColumnar : public AutoTabular {
protected:
    // The column count and direction are requests: the preview may change both while it lays out
    // the blocks, so tests read them back afterwards.
    std::unique_ptr<CAutoColumnarDlg> openColumnar(int columns, bool vertical)
    {
        auto preview = std::make_unique<CAutoColumnarDlg>(&workspace, &report, rs.get());
        preview->ColumnCount = columns;
        preview->VerticalColumnLayout = vertical;
        preview->resize(1000, 800);
        preview->show();
        preview->PicPage->grab();
        return preview;
    }
    // The left edge of a member's name on a printed page, inches.
    double leftOf(const QString& text, int page)
    {
        const kb::RecordedOp* op = find(text, page);
        // Converted to inches so that tolerances do not depend on the recording's resolution; -1
        // means the text is not on that page.
        return op ? recorder->recording().inchesX(op->Box.left()) : -1;
    }
};

TEST_F(AutoColumnar, BlocksFillDownOrAcrossTheBlockColumns)
{
    fill(30);
    for (const bool vertical : {true, false}) {
        // Each pass starts afresh, with Print Setup asked again and an empty recording, so page 1
        // is that pass's own first page.
        workspace.FreePrintSetup();
        recorder.emplace();
        kbtest::DialogScript script;
        script.cancel(QStringLiteral("Autotab Report Properties"))
            .printer(QStringLiteral("Print Setup"))
            .printer(QStringLiteral("Print"));
        auto preview = openColumnar(3, vertical);
        kbtest::grabShot(*preview, vertical ? QStringLiteral("tabulo-autocolumnar-down")
                                            : QStringLiteral("tabulo-autocolumnar-across"));
        ASSERT_GT(preview->LinesPerPage, 8);
        preview->Print();
        // Across: records 1, 2 and 3 side by side; down: 2 under 1.
        const double first = leftOf(QStringLiteral("Member 001"), 1);
        const double second = leftOf(QStringLiteral("Member 002"), 1);
        const double third = leftOf(QStringLiteral("Member 003"), 1);
        if (vertical) {
            EXPECT_NEAR(second, first, 0.01);
        } else {
            // Half an inch is well beyond rounding, so the names must stand in different block
            // columns.
            EXPECT_GT(second, first + 0.5);
            EXPECT_GT(third, second + 0.5);
        }
        EXPECT_TRUE(find(QStringLiteral("Boats"), 1));
        EXPECT_TRUE(find(QStringLiteral("Member 030"), recorder->recording().pagesPrinted()));
    }
}

TEST_F(AutoColumnar, ARecordLongerThanAPageIsPrintedWhole)
{
    // With the fields added below, each record has 3 + 80 + 1 = 84 of them, more than a page has
    // lines for.
    fill(2);
    for (int i = 0; i < 80; ++i)
        addField(QStringLiteral("Line %1").arg(i), 0, jet::dbText);
    addField(QStringLiteral("Last line"), 2, jet::dbDouble);
    kbtest::DialogScript script;
    script.cancel(QStringLiteral("Autotab Report Properties"))
        .printer(QStringLiteral("Print Setup"))
        .printer(QStringLiteral("Print"));
    auto preview = openColumnar(1, false);
    // Across was asked for, but the preview switches to filling downwards when a record does not
    // fit on a page.
    EXPECT_TRUE(preview->VerticalColumnLayout);
    EXPECT_GE(preview->PageCount, 3);
    preview->Print();
    const int pages = recorder->recording().pagesPrinted();
    EXPECT_EQ(pages, preview->PageCount);
    // Counts the pages that hold the caption. Two means that each record was carried through to
    // its last field, and that the two ends fall on different pages.
    int lastLines = 0;
    for (int page = 1; page <= pages; ++page)
        lastLines += find(QStringLiteral("Last line"), page) != nullptr;
    EXPECT_EQ(lastLines, 2);
}

TEST_F(AutoColumnar, BlocksWiderThanThePageAreReducedOrRefused)
{
    fill(3);
    addField(QStringLiteral("A field with a rather long caption indeed"), 0, jet::dbText);
    {
        // Four block columns reduced to those that fit.
        kbtest::DialogScript script;
        script.cancel(QStringLiteral("Autotab Report Properties"))
            .printer(QStringLiteral("Print Setup"))
            .msgBox(QStringLiteral("Reduce them"), kb::vbYes);
        auto preview = openColumnar(4, true);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_LT(preview->ColumnCount, 4);
        EXPECT_GE(preview->ColumnCount, 1);
    }
    // Not one block fits: said so, and the preview closes.
    auto wide = std::make_unique<CReportObject>(KindField, QStringLiteral("Name"));
    // The width comes from the 200 letters of the field name; the object's own text stays short.
    wide->FieldName = QString(200, QLatin1Char('W'));
    report.AddObject(AreaDetail, std::move(wide));
    kbtest::DialogScript script;
    // Print Setup is still held from the first preview. Agreeing to the reduction does not help
    // here, so the refusal follows it.
    script.cancel(QStringLiteral("Autotab Report Properties"))
        .msgBox(QStringLiteral("Reduce them"), kb::vbYes)
        .msgBox(QStringLiteral("Not even one column"));
    auto preview = openColumnar(2, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview->isVisible());
}

} // namespace
