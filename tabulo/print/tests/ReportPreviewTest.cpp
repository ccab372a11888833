// The designed report preview: rows per page and body pages, booklet order,
// pages on the screen and printed on the recording and to a PDF, binding
// offsets, control totals on a single page, footers naming each page's last
// record, section pages with their breaks and totals shown in any order and
// their trailers wherever a group meets a page's end (read back from a PDF on
// Letter and A4), and the reports that can never be laid out.
#include "platform/jet/Dao.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/CPropertyPreviewDlg.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/print/tests/PrintFixture.h"
#include "tabulo/report/CReport.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QAbstractSlider>
#include <QFile>
#include <map>
#include <numeric>
#include <optional>
#include <set>

using namespace tabulo;

namespace {

TEST(PlainBodyPages, EveryRecordGetsARowAndTheLastPageItsBands)
{
    const struct {
        int records, first, middle, last, single, pages;
    } cases[] = {
        {23, 10, 12, 8, 8, 3},
        {22, 10, 12, 0, 8, 3}, // the last page holds only the footers
        {34, 10, 12, 8, 8, 4}, // whole middle pages leave the last page's rows
        {5, 10, 12, 8, 8, 1}, // one page with the last page's bands
        {9, 10, 12, 8, 8, 2}, // they do not fit beside the rows
        {0, 10, 12, 8, 8, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainBodyPages(c.records, c.first, c.middle, c.last, c.single), c.pages) << c.records;
}

TEST(BookletOrder, SheetSidesPairThePagesOfTheFoldedBooklet)
{
    EXPECT_EQ(MakeBooklet(5, 5, false).PageCount, 8);
    EXPECT_EQ(MakeBooklet(7, 6, true).PageCount, 8);
    EXPECT_EQ(MakeBooklet(8, 7, true).PageCount, 12);
    const BookletPages b = MakeBooklet(8, 8, false);
    std::vector<std::pair<int, int>> sides;
    // The window's paging: the partner on the left, the next on the right.
    for (int right = 1, guard = 0; guard < 8; ++guard) {
        const int left = b.Partner(right);
        sides.emplace_back(left, b.Next(left));
        const int next = b.Next(b.Next(left));
        if (next == b.TurnPage)
            break;
        right = b.Next(next);
    }
    EXPECT_EQ(sides, (std::vector<std::pair<int, int>> {{8, 1}, {2, 7}, {6, 3}, {4, 5}}));
    // Paging back: from each side's right page to the side before.
    for (size_t i = 1; i < sides.size(); ++i)
        EXPECT_EQ(b.Previous(b.Previous(sides[i].second)), sides[i - 1].second) << i;
}

// A roster of members over a small database, previewed with the recording
// in place of the printer.
class ReportPreview : public printtest::PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        area(AreaReportHeader, 0.5)->EveryPage = 0;
        area(AreaPageHeader, 0.25);
        area(AreaDetail, 0.25);
        area(AreaPageFooter, 0.25);
        text(AreaReportHeader, QStringLiteral("BAY SQUADRON ROSTER"), {10, 10, 400, 34});
        text(AreaPageHeader, QStringLiteral("Name"), {10, 2, 200, 22});
        field(AreaDetail, 0, {10, 2, 200, 22});
        field(AreaDetail, 1, {210, 2, 400, 22});
        auto page = std::make_unique<CReportObject>(KindPagination, QStringLiteral("Page 1 of nnnn"));
        page->FormatKey = 1092;
        page->Rect = {10, 2, 200, 22};
        report.AddObject(AreaPageFooter, std::move(page));
    }
    CReportArea* area(int type, double height)
    {
        CReportArea* a = report.GetArea(type) ? report.GetArea(type) : report.AddArea(type);
        a->Height = height;
        a->Width = 7.5;
        return a;
    }
    CReportObject* text(int type, const QString& caption, ObjRect rect)
    {
        auto o = std::make_unique<CReportObject>(KindConstantText, caption);
        o->Rect = rect;
        CReportObject* kept = o.get();
        report.AddObject(type, std::move(o));
        return kept;
    }
    CReportObject* field(int type, int index, ObjRect rect)
    {
        static const char* names[] = {"Name", "Squadron", "Dues"};
        auto o = std::make_unique<CReportObject>(KindField, QString::fromLatin1(names[index]));
        o->FieldIndex = index == 2 ? 3 : index;
        o->FieldType = index == 2 ? 7 : 10;
        o->Rect = rect;
        CReportObject* kept = o.get();
        report.AddObject(type, std::move(o));
        return kept;
    }
    void fill(int members, int perSquadron = 1000) { fillRoster(members, perSquadron); }
    // Shows the preview and paints it once (the first paint lays it out).
    std::unique_ptr<CReportPreviewDlg> open()
    {
        auto preview = std::make_unique<CReportPreviewDlg>(&workspace, &report, rs.get(), true);
        preview->resize(1000, 800);
        preview->show();
        paint(*preview);
        return preview;
    }
    static void paint(CReportPreviewDlg& preview) { preview.PicPage->grab(); }
    QStringList pageTexts(int page)
    {
        QStringList found;
        for (const auto& op : recorder->recording().texts(page))
            found << op.Text;
        return found;
    }
};

TEST_F(ReportPreview, PlainPagesShowAndPrintEveryRowOnce)
{
    fill(100);
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup"));
    auto preview = open();
    // Letter at 96 dots: 38 rows below the report and page headers, 40 on
    // the pages after it.
    EXPECT_EQ(preview->FirstPageRows, 38);
    EXPECT_EQ(preview->MiddlePageRows, 40);
    EXPECT_EQ(preview->BodyPages, 3);
    EXPECT_EQ(preview->PageCount, 3);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-plain"));
    preview->NextPage();
    preview->NextPage();
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage, 3);
    paint(*preview);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-plain-last"));

    script.printer(QStringLiteral("Print"));
    preview->Print();
    const kb::SurfaceRecording& printed = recorder->recording();
    EXPECT_EQ(printed.pagesPrinted(), 3);
    QStringList names;
    for (int page = 1; page <= 3; ++page)
        for (const QString& t : pageTexts(page))
            if (t.startsWith(QLatin1String("Member")))
                names << t;
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names.front(), QStringLiteral("Member 001"));
    EXPECT_EQ(names.back(), QStringLiteral("Member 100"));
    EXPECT_TRUE(pageTexts(1).contains(QStringLiteral("BAY SQUADRON ROSTER")));
    EXPECT_FALSE(pageTexts(2).contains(QStringLiteral("BAY SQUADRON ROSTER")));
    EXPECT_TRUE(pageTexts(3).contains(QStringLiteral("Page 3 of 3")));
    // The first row sits below the headers, from the printable corner.
    for (const auto& op : printed.texts(1)) {
        if (op.Text == QLatin1String("Member 001")) {
            EXPECT_NEAR(printed.inchesY(op.Box.top()), 0.75 + 2 / 96.0, 0.02);
        }
    }
    EXPECT_FALSE(preview->isVisible());
}

// Legal paper chosen in File > Print Setup: the report takes it, and the
// preview's sheet, its rows and the printed pages are Legal's.
TEST_F(ReportPreview, APaperChosenInPrintSetupReachesThePreviewAndThePrint)
{
    fill(100);
    kbtest::DialogScript script;
    script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORPortrait, QPageSize(QPageSize::Legal));
    workspace.OnPrintSetup();
    auto preview = open();
    EXPECT_EQ(report.PaperSize, kb::DMPAPER_LEGAL);
    EXPECT_TRUE(report.IsModified());
    EXPECT_EQ(preview->SheetHeight, 14 * 96);
    // Three inches more than Letter: twelve more rows on each page.
    EXPECT_EQ(preview->FirstPageRows, 38 + 12);
    EXPECT_EQ(preview->MiddlePageRows, 40 + 12);
    EXPECT_EQ(preview->BodyPages, 2);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-legal"));
    script.printer(QStringLiteral("Print"));
    preview->Print();
    const kb::SurfaceRecording& printed = recorder->recording();
    EXPECT_EQ(printed.pagesPrinted(), 2);
    // The page footer at the foot of 13.5 printable inches.
    for (const auto& op : printed.texts(1)) {
        if (op.Text == QLatin1String("Page 1 of 2")) {
            EXPECT_NEAR(printed.inchesY(op.Box.top()), 13.25 + 2 / 96.0, 0.02);
        }
    }
    EXPECT_TRUE(pageTexts(2).contains(QStringLiteral("Member 100")));
}

TEST_F(ReportPreview, ControlTotalsFollowTheRowsOfASinglePage)
{
    fill(5);
    area(AreaControlTotal, 0.25);
    CReportObject* sum = field(AreaControlTotal, 2, {210, 2, 400, 22});
    sum->SetFlag(FF_TotalSum);
    sum->DecimalPlaces = 2;
    area(AreaReportFooter, 0.25)->EveryPage = 0;
    text(AreaReportFooter, QStringLiteral("END OF ROSTER"), {10, 2, 200, 22});
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
    auto preview = open();
    EXPECT_EQ(preview->BodyPages, 1);
    preview->Print();
    EXPECT_EQ(recorder->recording().pagesPrinted(), 1);
    const QStringList page = pageTexts(1);
    EXPECT_TRUE(page.contains(QStringLiteral("50.00"))) << page.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("END OF ROSTER")));
    // The total sits right below the fifth row.
    double lastRow = 0, total = 0;
    for (const auto& op : recorder->recording().texts(1)) {
        if (op.Text == QLatin1String("Member 005"))
            lastRow = op.Box.top();
        if (op.Text == QLatin1String("50.00"))
            total = op.Box.top();
    }
    EXPECT_NEAR(recorder->recording().inchesY(total - lastRow), 0.25, 0.02);
}

// Two columns, down then across, on a page footer printed on the last page
// only: a report that fits one page stops each column above the footer.
TEST_F(ReportPreview, OnePageOfColumnsDownThenAcrossStopsAboveTheFooter)
{
    report.Columns = 2;
    report.ColumnOrientation = 1;
    report.GetArea(AreaPageFooter)->EveryPage = 0;
    for (int type : {AreaReportHeader, AreaPageHeader, AreaDetail, AreaPageFooter})
        report.GetArea(type)->Width = 3.5;
    fill(76);
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
    auto preview = open();
    ASSERT_EQ(preview->BodyPages, 1);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-one-page-columns"));
    preview->Print();
    double footer = 0, lowest = 0;
    int rows = 0;
    for (const auto& op : recorder->recording().texts(1)) {
        if (op.Text == QLatin1String("Page 1 of 1"))
            footer = op.Box.top();
        if (op.Text.startsWith(QLatin1String("Member"))) {
            lowest = std::max(lowest, op.Box.bottom());
            ++rows;
        }
    }
    EXPECT_EQ(rows, 76);
    ASSERT_GT(footer, 0);
    EXPECT_LE(lowest, footer);
}

// The last page's columns all full: the control totals, whose room every
// column keeps, go under the last column.
TEST_F(ReportPreview, ControlTotalsGoUnderTheLastOfFullColumns)
{
    report.Columns = 2;
    report.ColumnOrientation = 1;
    for (int type : {AreaReportHeader, AreaPageHeader, AreaDetail, AreaPageFooter})
        report.GetArea(type)->Width = 3.5;
    area(AreaControlTotal, 0.25)->Width = 3.5;
    CReportObject* sum = field(AreaControlTotal, 2, {10, 2, 200, 22});
    sum->SetFlag(FF_TotalSum);
    sum->DecimalPlaces = 2;
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup"));
    fill(1);
    int first = 0, last = 0;
    {
        auto probe = open();
        first = probe->FirstPageRows;
        last = probe->LastPageRows;
    }
    rs->Close();
    fill(first + last - 1);
    script.printer(QStringLiteral("Print"));
    auto preview = open();
    ASSERT_EQ(preview->BodyPages, 2);
    preview->Print();
    double lowestRow = 0, totalTop = 0, totalLeft = 0, rightColumn = 0;
    for (const auto& op : recorder->recording().texts(2)) {
        if (op.Text.startsWith(QLatin1String("Member"))) {
            lowestRow = std::max(lowestRow, op.Box.bottom());
            rightColumn = std::max(rightColumn, op.Box.left());
        }
        if (op.Text.endsWith(QLatin1String(".00"))) {
            totalTop = op.Box.top();
            totalLeft = op.Box.left();
        }
    }
    ASSERT_GT(totalTop, 0) << "no control total on the last page";
    EXPECT_GE(totalTop, lowestRow);
    EXPECT_GE(totalLeft, rightColumn);
}

// A field in the page footer is drawn after the rows: on every page it
// shows that page's own last record, with rows of one height and with rows
// that shrink where their dues are empty. A print that fails part way ends
// its document unprinted.
TEST_F(ReportPreview, FooterFieldsShowTheLastRecordAndAFailedPrintEndsItsDocument)
{
    fill(100);
    db->Execute(QStringLiteral("UPDATE Roster SET Dues = Null WHERE Boats = 1001"));
    field(AreaPageFooter, 0, {210, 2, 400, 22});
    kbtest::DialogScript script;
    for (const bool compress : {false, true}) {
        if (compress) {
            area(AreaDetail, 0.5);
            field(AreaDetail, 2, {210, 26, 400, 46})->DesignFlags = DF_CompressIfEmpty;
        }
        rs->Close();
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Roster ORDER BY Name"), jet::dbOpenDynaset);
        recorder.emplace();
        workspace.FreePrintSetup();
        script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
        auto preview = open();
        ASSERT_EQ(preview->CompressMode, compress);
        ASSERT_GE(preview->BodyPages, 3);
        preview->Print();
        for (int page = 1; page <= preview->BodyPages; ++page) {
            // The lowest name is the footer's, the one above it the last row.
            std::vector<std::pair<double, QString>> names;
            for (const auto& op : recorder->recording().texts(page))
                if (op.Text.startsWith(QLatin1String("Member")))
                    names.emplace_back(op.Box.top(), op.Text);
            std::sort(names.begin(), names.end());
            ASSERT_GE(names.size(), 2u);
            EXPECT_EQ(names.back().second, names[names.size() - 2].second)
                << "page " << page << ", " << compress;
        }
        EXPECT_EQ(recorder->recording().documentsEnded(), 1);
    }

    // The recordset gone while printing.
    rs->MoveFirst();
    auto failing = open();
    script.printer(QStringLiteral("Print"))
        .msgBox(QStringLiteral("DAO exception"))
        .msgBox(QStringLiteral("Spool error"));
    rs->Close();
    failing->Print();
    EXPECT_FALSE(recorder->recording().inDocument());
    EXPECT_EQ(recorder->recording().documentsKilled(), 1);
    failing.reset();
    rs.reset();
}

TEST_F(ReportPreview, BindingOffsetsShiftPagesAsThePrinterPrints)
{
    fill(100);
    report.BindingOffset = 0.5;
    const auto nameLeft = [&](int page) {
        for (const auto& op : recorder->recording().texts(page))
            if (op.Text.startsWith(QLatin1String("Member")))
                return recorder->recording().inchesX(op.Box.left());
        return -1.0;
    };
    for (const bool duplex : {false, true}) {
        report.SetFlag(FF_Duplex, duplex);
        workspace.FreePrintSetup();
        rs->MoveFirst();
        kbtest::DialogScript script;
        script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
        auto preview = open();
        preview->Print();
        // Simplex: every page 0.5 - 0.25 inch further in; duplex: odd pages
        // by the whole offset, even pages not at all.
        const double base = 10 / 96.0;
        EXPECT_NEAR(nameLeft(1), base + (duplex ? 0.5 : 0.25), 0.02) << duplex;
        EXPECT_NEAR(nameLeft(2), base + (duplex ? 0 : 0.25), 0.02) << duplex;
    }
}

TEST_F(ReportPreview, ABookletPrintsTwoPagesPerSheetSideToPdf)
{
    fill(150);
    report.SetFlag(FF_Booklet);
    report.CenterLine = 1;
    for (int type : {AreaReportHeader, AreaPageHeader, AreaDetail, AreaPageFooter})
        report.GetArea(type)->Width = 3.5;
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup"));
    auto preview = open();
    EXPECT_EQ(preview->PageCount % 4, 0);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-booklet"));
    script.printer(QStringLiteral("Print"));
    preview->Print();
    EXPECT_EQ(recorder->recording().pagesPrinted(), preview->PageCount / 2);
    // The first sheet side: the last page on the left, page 1 on the right.
    const auto& side = recorder->recording().texts(1);
    double title = -1;
    for (const auto& op : side)
        if (op.Text == QLatin1String("BAY SQUADRON ROSTER"))
            title = recorder->recording().inchesX(op.Box.left());
    EXPECT_GT(title, 4.0);
}

TEST_F(ReportPreview, APrintedPageOnPaper)
{
    fill(60);
    recorder.reset();
    const QString pdf = path(QStringLiteral("roster.pdf"));
    kbtest::PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
    auto preview = open();
    preview->Print();
    ASSERT_EQ(kbtest::pdfPages(pdf), 2);
    const QString text = kbtest::pdfText(pdf);
    for (const char* expected : {"BAY SQUADRON ROSTER", "Member 001", "Member 060", "Page 2 of 2"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    for (int page = 1; page <= 2; ++page) {
        const QImage printed = kbtest::pdfPage(pdf, page, 100, path(QStringLiteral("roster%1").arg(page)));
        ASSERT_FALSE(printed.isNull());
        kbtest::keepShot(printed, QStringLiteral("tabulo-preview-printed-%1").arg(page));
    }
}

TEST_F(ReportPreview, HeadersTallerThanThePageCloseThePreview)
{
    fill(3);
    area(AreaPageHeader, 11);
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup")).msgBox(QStringLiteral("exceeds the vertical print area"));
    auto preview = open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(ReportPreview, CancelledSetUpClosesThePreview)
{
    fill(3);
    kbtest::DialogScript script;
    script.cancel(QStringLiteral("Print Setup"));
    auto preview = open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview->isVisible());
}

// Squadrons as sections: a header breaking on the squadron, a trailer with
// the squadron's count and dues.
class SectionPreview : public ReportPreview {
protected:
    void sections(double headerHeight = 0.25)
    {
        CReportArea* header = area(AreaFirstSectionHeader, headerHeight);
        header->SetFlag(FF_SectionHeader);
        CReportObject* by = field(AreaFirstSectionHeader, 1, {10, 2, 300, 22});
        by->SetFlag(FF_BreakField);
        by->SetFlag(FF_ShowBreakField);
        CReportArea* trailer = area(AreaFirstSectionTrailer, 0.25);
        trailer->SetFlag(FF_SectionTrailer);
        text(AreaFirstSectionTrailer, QStringLiteral("Dues"), {10, 2, 100, 22});
        CReportObject* dues = field(AreaFirstSectionTrailer, 2, {210, 2, 400, 22});
        dues->SetFlag(FF_TotalSum);
        dues->DecimalPlaces = 2;
    }
};

// Squadrons of the given sizes, each member's dues its number: a
// squadron's dues total is the sum of its members' numbers.
class GroupEnds : public SectionPreview {
protected:
    void fillGroups(const std::vector<int>& sizes)
    {
        auto add = db->OpenRecordset(QStringLiteral("Roster"), jet::dbOpenTable);
        int n = 0;
        for (size_t g = 0; g < sizes.size(); ++g)
            for (int i = 0; i < sizes[g]; ++i) {
                add->AddNew();
                add->Fields(0) = QStringLiteral("Member %1").arg(++n, 3, 10, QLatin1Char('0'));
                add->Fields(1) = QStringLiteral("Squadron %1").arg(g + 1, 2, 10, QLatin1Char('0'));
                add->Fields(2) = 1000;
                add->Fields(3) = n;
                add->Update();
            }
        add->Close();
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Roster ORDER BY Name"), jet::dbOpenDynaset);
    }
    // The dues total of each squadron, as the trailer prints it.
    static QStringList expectedTotals(const std::vector<int>& sizes)
    {
        QStringList totals;
        int n = 0;
        for (int size : sizes) {
            int sum = 0;
            for (int i = 0; i < size; ++i)
                sum += ++n;
            totals << QStringLiteral("%1.00").arg(sum);
        }
        return totals;
    }
};

// Groups of many sizes after a first one that moves every page end on by a
// row: pages end where the next squadron's header no longer fits, where its
// header fits but its one row and trailer do not, and where a squadron's
// last row fits but not its trailer, with and without a page footer. Every
// squadron's total prints once, under its last member on the same page; the
// footer names the page's own last member and counts the pages printed.
TEST_F(GroupEnds, EveryTrailerPrintsOnceUnderItsGroupWhereverThePageEnds)
{
    field(AreaPageFooter, 0, {210, 2, 400, 22});
    const std::vector<int> pattern = {1, 3, 1, 2, 5, 1, 1, 4, 2, 6, 1, 3};
    std::set<QString> endings;
    for (const bool footer : {true, false}) {
        report.GetArea(AreaPageFooter)->Height = footer ? 0.25 : 0;
        for (int lead = 1; lead <= 5; ++lead) {
            const QString label = QStringLiteral("footer %1, first squadron of %2").arg(footer).arg(lead);
            std::vector<int> sizes {lead};
            while (std::accumulate(sizes.begin(), sizes.end(), 0) < 110)
                sizes.push_back(pattern[sizes.size() % pattern.size()]);
            if (rs)
                rs->Close();
            db->Execute(QStringLiteral("DELETE FROM Roster"));
            fillGroups(sizes);
            if (report.GetArea(AreaFirstSectionHeader) == nullptr)
                sections();
            recorder.emplace();
            workspace.FreePrintSetup();
            kbtest::DialogScript script;
            script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
            auto preview = open();
            ASSERT_TRUE(preview->SectionMode);
            std::set<int> groupLasts;
            for (int g = 0, last = -1; g < int(sizes.size()); ++g)
                groupLasts.insert(last += sizes[size_t(g)]);
            const std::vector<SectionPageRecord>& made = preview->SectionPages;
            for (size_t k = 0; k + 1 < made.size(); ++k) {
                if (made[k].EndReason == (SR_PageFull | SR_Section1Failed))
                    endings.insert(QStringLiteral("header %1").arg(footer));
                if (made[k].EndReason == (SR_PageFull | SR_AtSection1Break)
                    && endings.insert(QStringLiteral("row and trailer %1").arg(footer)).second) {
                    // The foot of that page: the next squadron's header
                    // under the trailer, its one row on the next page.
                    for (int step = 0; step < 4; ++step)
                        preview->OnVScroll(QAbstractSlider::SliderPageStepAdd);
                    preview->CurrentPage = int(k) + 1;
                    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-groups-header-at-foot-%1").arg(footer));
                    preview->CurrentPage = 1;
                }
                if (made[k].EndReason == (SR_PageFull | SR_InsideGroup)
                    && groupLasts.count(made[k + 1].FirstRecord))
                    endings.insert(QStringLiteral("trailer %1").arg(footer));
            }
            const int pages = preview->PageCount;
            preview->Print();
            const kb::SurfaceRecording& printed = recorder->recording();
            ASSERT_EQ(printed.pagesPrinted(), pages) << label.toStdString();
            QStringList members, headers, totals;
            std::vector<int> memberPage, totalPage;
            std::vector<double> memberTop, totalTop;
            for (int page = 1; page <= pages; ++page) {
                double footerTop = 1e9;
                for (const auto& op : printed.texts(page))
                    if (op.Text.startsWith(QLatin1String("Page ")))
                        footerTop = op.Box.top();
                QString footerName, lastRow;
                for (const auto& op : printed.texts(page)) {
                    if (op.Box.top() >= footerTop - 1) {
                        if (op.Text.startsWith(QLatin1String("Member"))) {
                            footerName = op.Text;
                        } else {
                            EXPECT_EQ(op.Text, QStringLiteral("Page %1 of %2").arg(page).arg(pages))
                                << label.toStdString();
                        }
                    } else if (op.Text.startsWith(QLatin1String("Member"))) {
                        members << op.Text;
                        memberPage.push_back(page);
                        memberTop.push_back(op.Box.top());
                        lastRow = op.Text;
                    } else if (op.Text.startsWith(QLatin1String("Squadron")) && op.Box.left() < 100) {
                        headers << op.Text;
                    } else if (op.Text.endsWith(QLatin1String(".00"))) {
                        totals << op.Text;
                        totalPage.push_back(page);
                        totalTop.push_back(op.Box.top());
                    }
                }
                if (footer) {
                    EXPECT_EQ(footerName, lastRow) << label.toStdString() << ", page " << page;
                }
            }
            ASSERT_EQ(members.size(), std::accumulate(sizes.begin(), sizes.end(), 0)) << label.toStdString();
            EXPECT_EQ(members.removeDuplicates(), 0);
            ASSERT_EQ(totals, expectedTotals(sizes)) << label.toStdString();
            EXPECT_EQ(headers.size(), qsizetype(sizes.size())) << label.toStdString();
            EXPECT_EQ(headers.removeDuplicates(), 0) << label.toStdString();
            // Each total on its squadron's last member's page, below it.
            int last = -1;
            for (size_t g = 0; g < sizes.size(); ++g) {
                last += sizes[g];
                EXPECT_EQ(totalPage[g], memberPage[size_t(last)])
                    << label.toStdString() << ", squadron " << g + 1;
                EXPECT_GT(totalTop[g], memberTop[size_t(last)])
                    << label.toStdString() << ", squadron " << g + 1;
            }
        }
    }
    // The page ends met, each with and without the footer: the next
    // squadron's header did not fit; its header fitted but not its one row
    // with its trailer; a squadron's last row did not fit with its trailer.
    EXPECT_EQ(endings,
        (std::set<QString> {
            "header 0", "header 1", "row and trailer 0", "row and trailer 1", "trailer 0", "trailer 1"}));
}

// A squadron header that starts a new page: each squadron on a page of its
// own, its total under its last member there.
TEST_F(GroupEnds, ATrailerEndsThePageThatItsGroupsNewPageHeaderEnds)
{
    const std::vector<int> sizes = {3, 1, 4, 2};
    fillGroups(sizes);
    sections();
    report.GetArea(AreaFirstSectionHeader)->ForceNewPage = 1;
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
    auto preview = open();
    ASSERT_EQ(preview->PageCount, 4);
    preview->Print();
    const QStringList totals = expectedTotals(sizes);
    for (int page = 1; page <= 4; ++page) {
        QStringList shown;
        for (const auto& op : recorder->recording().texts(page))
            if (op.Text.endsWith(QLatin1String(".00")))
                shown << op.Text;
        EXPECT_EQ(shown, QStringList {totals[page - 1]}) << "page " << page;
    }
}

// A user's report of members by city on Letter and A4 paper: a header on
// the city, a trailer with the city and its sum of years, a page footer
// with the page number and the last name. Cities end where a page ends (on
// Letter the fourth city fills its page to the foot, on A4 the first does);
// what the paper shows is read back with pdftotext.
TEST_F(GroupEnds, CityTotalsAndFootersOnPaperAgreeWithTheData)
{
    const QStringList cities = {"Anchor Bay", "Breakwater", "Cutter Cove", "Eelgrass Point", "Gannet Rock"};
    const std::vector<int> sizes = {37, 26, 9, 34, 14};
    std::map<QString, int> years;
    std::map<QString, QString> lastOf;
    {
        auto add = db->OpenRecordset(QStringLiteral("Roster"), jet::dbOpenTable);
        int n = 0;
        for (size_t c = 0; c < sizes.size(); ++c)
            for (int i = 0; i < sizes[c]; ++i) {
                ++n;
                add->AddNew();
                add->Fields(0) = QStringLiteral("Sailor %1").arg(n, 3, 10, QLatin1Char('0'));
                add->Fields(1) = cities[qsizetype(c)];
                add->Fields(2) = n * 7 % 40 + 1;
                add->Update();
                years[cities[qsizetype(c)]] += n * 7 % 40 + 1;
                lastOf[cities[qsizetype(c)]] = QStringLiteral("Sailor %1").arg(n, 3, 10, QLatin1Char('0'));
            }
        add->Close();
    }
    // Detail: last name, city, years; the page footer's name on the right.
    report.GetArea(AreaReportHeader)->Objects.front()->Text = QStringLiteral("MEMBERS BY CITY");
    const auto number = [&](int type, ObjRect rect) {
        auto o = std::make_unique<CReportObject>(KindField, QStringLiteral("Boats"));
        o->FieldIndex = 2;
        o->FieldType = 4;
        o->Rect = rect;
        CReportObject* kept = o.get();
        report.AddObject(type, std::move(o));
        return kept;
    };
    number(AreaDetail, {420, 2, 520, 22});
    field(AreaPageFooter, 0, {420, 2, 620, 22});
    CReportArea* header = area(AreaFirstSectionHeader, 0.25);
    header->SetFlag(FF_SectionHeader);
    CReportObject* by = field(AreaFirstSectionHeader, 1, {10, 2, 300, 22});
    by->SetFlag(FF_BreakField);
    by->SetFlag(FF_ShowBreakField);
    area(AreaFirstSectionTrailer, 0.25)->SetFlag(FF_SectionTrailer);
    // As the designer places them: the city prints the trailer's own value.
    field(AreaFirstSectionTrailer, 1, {10, 2, 200, 22})->SetFlag(FF_UseValueText);
    text(AreaFirstSectionTrailer, QStringLiteral("Total years"), {210, 2, 400, 22});
    number(AreaFirstSectionTrailer, {420, 2, 520, 22})->SetFlag(FF_TotalSum);
    recorder.reset();
    for (const QPageSize::PageSizeId paper : {QPageSize::Letter, QPageSize::A4}) {
        const QString name = paper == QPageSize::A4 ? QStringLiteral("a4") : QStringLiteral("letter");
        if (rs)
            rs->Close();
        rs = db->OpenRecordset(
            QStringLiteral("SELECT * FROM Roster ORDER BY Squadron, Name"), jet::dbOpenDynaset);
        const QString pdf = path(QStringLiteral("cities-%1.pdf").arg(name));
        kbtest::PdfPrinter printer(pdf);
        workspace.FreePrintSetup();
        kbtest::DialogScript script;
        script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORPortrait, QPageSize(paper));
        auto preview = open();
        kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-cities-%1").arg(name));
        // The foot of every page on the screen, where a city may end.
        for (int step = 0; step < 4; ++step)
            preview->OnVScroll(QAbstractSlider::SliderPageStepAdd);
        for (int page = 1; page <= preview->PageCount; ++page) {
            preview->CurrentPage = page;
            kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-cities-%1-foot-%2").arg(name).arg(page));
        }
        script.printer(QStringLiteral("Print"));
        preview->Print();
        const int pages = kbtest::pdfPages(pdf);
        ASSERT_EQ(pages, preview->PageCount) << name.toStdString();
        const QStringList sheets = kbtest::pdfText(pdf).split(QLatin1Char('\f'));
        ASSERT_GE(sheets.size(), pages);
        std::map<QString, int> printedTotal, totalPage;
        std::map<QString, int> lastPage;
        int rows = 0;
        for (int page = 1; page <= pages; ++page) {
            QString lastRow, footer;
            for (QString line : sheets[page - 1].split(QLatin1Char('\n'))) {
                line = line.simplified();
                if (line.startsWith(QLatin1String("Sailor "))) {
                    lastRow = line.left(10);
                    ++rows;
                    for (const auto& [city, last] : lastOf)
                        if (last == lastRow)
                            lastPage[city] = page;
                } else if (line.startsWith(QLatin1String("Page "))) {
                    footer = line;
                } else if (line.contains(QLatin1String(" Total years "))) {
                    const QString city = line.section(QStringLiteral(" Total years "), 0, 0);
                    EXPECT_FALSE(printedTotal.count(city))
                        << name.toStdString() << ": " << city.toStdString();
                    printedTotal[city] = line.section(QLatin1Char(' '), -1).toInt();
                    totalPage[city] = page;
                }
            }
            EXPECT_EQ(footer, QStringLiteral("Page %1 of %2 %3").arg(page).arg(pages).arg(lastRow))
                << name.toStdString();
            const QImage shown
                = kbtest::pdfPage(pdf, page, 60, path(QStringLiteral("cities-%1-%2").arg(name).arg(page)));
            kbtest::keepShot(shown, QStringLiteral("tabulo-printed-cities-%1-%2").arg(name).arg(page));
        }
        EXPECT_EQ(rows, std::accumulate(sizes.begin(), sizes.end(), 0)) << name.toStdString();
        EXPECT_EQ(printedTotal, years) << name.toStdString();
        EXPECT_EQ(totalPage, lastPage) << name.toStdString();
    }
}

TEST_F(SectionPreview, GroupsBreakWithTheirTotalsOnEveryPageShownInAnyOrder)
{
    fill(100, 30); // squadrons of 30, 30, 30 and 10
    sections();
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
    auto preview = open();
    ASSERT_TRUE(preview->SectionMode);
    ASSERT_GE(preview->BodyPages, 3);
    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-sections"));
    // Showing a later page first leaves the next page's totals as they are.
    preview->CurrentPage = 3;
    paint(*preview);
    preview->CurrentPage = 2;
    paint(*preview);
    preview->Print();
    QStringList all;
    for (int page = 1; page <= recorder->recording().pagesPrinted(); ++page)
        all << pageTexts(page);
    EXPECT_EQ(all.count(QStringLiteral("300.00")), 3) << all.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(all.count(QStringLiteral("100.00")), 1);
    QStringList members;
    for (const QString& t : all)
        if (t.startsWith(QLatin1String("Member")))
            members << t;
    EXPECT_EQ(members.size(), 100);
    EXPECT_EQ(members.removeDuplicates(), 0);
}

// Squadrons of 3, 1, 1 and 2 members, the last of the first without dues:
// each trailer totals its own section, and a section of one record that
// record alone, whatever the record before it held.
TEST_F(SectionPreview, ASectionOfOneRecordTotalsItsOwnRecord)
{
    auto add = db->OpenRecordset(QStringLiteral("Roster"), jet::dbOpenTable);
    const struct {
        const char* squadron;
        QVariant dues;
    } members[] = {{"Bay", 100}, {"Bay", 200}, {"Bay", QVariant()}, {"Cove", 7}, {"Delta", 11}, {"Ebb", 1},
        {"Ebb", 2}};
    int n = 0;
    for (const auto& m : members) {
        add->AddNew();
        add->Fields(0) = QStringLiteral("Member %1").arg(++n, 3, 10, QLatin1Char('0'));
        add->Fields(1) = QString::fromLatin1(m.squadron);
        add->Fields(2) = 1000;
        add->Fields(3) = m.dues;
        add->Update();
    }
    add->Close();
    rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Roster ORDER BY Squadron, Name"), jet::dbOpenDynaset);
    sections();
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
    auto preview = open();
    kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-one-record-sections"));
    preview->Print();
    QStringList totals;
    for (const auto& op : recorder->recording().texts(1))
        if (op.Text.endsWith(QLatin1String(".00")))
            totals << op.Text;
    EXPECT_EQ(totals, (QStringList {"300.00", "7.00", "11.00", "3.00"}));
}

TEST_F(SectionPreview, AGroupThatMustFitMovesWholeToTheNextPage)
{
    fill(80, 30); // a group of 30 cannot follow the first 30 and 30 on page 2
    sections();
    report.GetArea(AreaFirstSectionHeader)->SetFlag(FF_MustFit);
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup"));
    auto preview = open();
    ASSERT_GE(preview->SectionPages.size(), 2u);
    // Every page starts at a squadron's first member.
    for (const auto& page : preview->SectionPages)
        EXPECT_EQ(page.FirstRecord % 30, 0) << page.FirstRecord;
}

TEST_F(SectionPreview, ARecordThatCanNeverBePlacedEndsWithTheMessage)
{
    fill(10, 5);
    // The section header passes the check against every page (the report
    // header on each of them), but leaves no room for one row under it.
    report.GetArea(AreaReportHeader)->EveryPage = 1;
    sections(9.1);
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup"))
        .msgBox(QStringLiteral("The sum of the detail and trailer heights"));
    auto preview = open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(SectionPreview, ThePropertyPreviewStacksSectionsAroundTheRowsOnOneSheet)
{
    fill(6);
    sections();
    area(AreaControlTotal, 0.25);
    CReportObject* sum = field(AreaControlTotal, 2, {210, 2, 400, 22});
    sum->SetFlag(FF_TotalSum);
    sum->DecimalPlaces = 2;
    // Less than the sheet's eighth-inch margin: the content stays.
    report.BindingOffset = 0.1;
    CPropertyPreviewDlg preview(report, rs.get(), 162, nullptr);
    preview.show();
    kbtest::grabShot(preview, QStringLiteral("tabulo-property-preview"));
    kb::PageGeometry screen;
    screen.Page = QSize(1200, 900);
    screen.Printable = QRect(QPoint(0, 0), screen.Page);
    auto* recording = new kb::SurfaceRecording(screen, false);
    auto kept = preview.PicPage->surface().replaceTarget(std::unique_ptr<kb::SurfaceTarget>(recording));
    // Paints again and again show the same sums.
    for (int paint = 0; paint < 3; ++paint)
        preview.OnPaint();
    std::map<QString, std::vector<double>> tops;
    for (const auto& op : recording->texts(0)) {
        tops[op.Text].push_back(op.Box.top());
        if (op.Text == QLatin1String("Member 001")) {
            EXPECT_EQ(int(op.Box.left()), 12 + 12 + 10);
        }
    }
    int rows = 0;
    for (const auto& [text, at] : tops)
        rows += text.startsWith(QLatin1String("Member")) ? int(at.size()) : 0;
    EXPECT_EQ(rows, 3 * 6);
    const auto first = [&](const char* text) {
        const std::vector<double>& at = tops[QString::fromLatin1(text)];
        return *std::min_element(at.begin(), at.end());
    };
    EXPECT_LT(first("Squadron 1"), first("Member 001"));
    EXPECT_LT(first("Member 006"), first("Dues"));
    // The squadron's sum and the control total below it, every time.
    const std::vector<double>& sums = tops[QStringLiteral("60.00")];
    ASSERT_EQ(sums.size(), 6u);
    EXPECT_GT(*std::max_element(sums.begin(), sums.end()), first("Dues"));
    EXPECT_TRUE(recording->textStrings().contains(QStringLiteral("Page 1 of nnnn")));
}

} // namespace
