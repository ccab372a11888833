// Nested sections against their data, previewed (every page shown, last to
// first) and printed: each trailer's total counts its whole group whatever
// page its records are on, each header prints once, and a header that starts
// a new page takes the headers of the groups it opens with it; on Letter and
// A4 read back from a PDF. A section report over a source with no records
// shows its bands and trailers as a report without sections shows its bands.
#include "platform/jet/Dao.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/print/tests/PrintFixture.h"
#include "tabulo/report/CReport.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <set>

using namespace tabulo;

namespace {

// A fleet: for each squadron its flotillas, for each flotilla the sizes of
// its crews.
using Fleet = std::vector<std::vector<std::vector<int>>>;

// One member: the groups it sails in, squadron first, and its dues.
struct Member {
    QString name;
    QStringList groups;
    int dues = 0;
};

// The break values' prefixes and the trailers' labels, by section.
const char* const Prefix[] = {"SQ", "FL", "CR"};

std::vector<Member> membersOf(const Fleet& fleet)
{
    std::vector<Member> rows;
    for (size_t s = 0; s < fleet.size(); ++s)
        for (size_t f = 0; f < fleet[s].size(); ++f)
            for (size_t c = 0; c < fleet[s][f].size(); ++c)
                for (int i = 0; i < fleet[s][f][c]; ++i) {
                    Member m;
                    m.dues = int(rows.size()) + 1;
                    m.name = QStringLiteral("Member %1").arg(m.dues, 3, 10, QLatin1Char('0'));
                    const QString squadron = QString(QChar('A' + int(s)));
                    const QString flotilla = squadron + QString::number(f + 1);
                    m.groups
                        = QStringList {QStringLiteral("SQ-") + squadron, QStringLiteral("FL-") + flotilla,
                            QStringLiteral("CR-") + flotilla + QChar('a' + int(c))};
                    rows.push_back(m);
                }
    return rows;
}

// `members` in squadrons of `perSquadron`, each member a flotilla of its
// own: an inner section that breaks at every record.
Fleet singles(int members, int perSquadron)
{
    Fleet fleet;
    for (int n = 0; n < members; ++n) {
        if (n % perSquadron == 0)
            fleet.emplace_back();
        fleet.back().push_back({1});
    }
    return fleet;
}

// A trailer's total as the report prints it: thousands separated.
QString trailerEvent(int level, int total)
{
    return QStringLiteral("T%1 %2.00").arg(level).arg(QLocale(QLocale::English).toString(total));
}

// What a report with sections down to `levels` prints, in reading order: a
// header as "H<section> <break value>", a row as the member's name, a
// trailer as "T<section> <dues total>".
QStringList expectedEvents(const std::vector<Member>& rows, int levels)
{
    QStringList events;
    std::vector<int> totals(size_t(levels), 0);
    const auto close = [&](int from) {
        for (int level = levels; level >= from; --level) {
            events << trailerEvent(level, totals[size_t(level - 1)]);
            totals[size_t(level - 1)] = 0;
        }
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        int breaking = 0;
        for (int level = 1; level <= levels && breaking == 0; ++level)
            if (i == 0 || rows[i].groups[level - 1] != rows[i - 1].groups[level - 1])
                breaking = level;
        if (breaking != 0) {
            if (i > 0)
                close(breaking);
            for (int level = breaking; level <= levels; ++level)
                events << QStringLiteral("H%1 %2").arg(level).arg(rows[i].groups[level - 1]);
        }
        events << rows[i].name;
        for (int& total : totals)
            total += rows[i].dues;
    }
    if (!rows.empty())
        close(1);
    return events;
}

// A page's lines as events; the report header, page header and footer left
// out.
QStringList eventsOf(const QStringList& lines)
{
    QStringList events;
    for (QString line : lines) {
        line = line.simplified();
        if (line.startsWith(QLatin1String("Member ")))
            events << line;
        for (int level = 1; level <= 3; ++level) {
            const QString prefix = QString::fromLatin1(Prefix[level - 1]);
            if (line.startsWith(prefix + QLatin1Char('-')))
                events << QStringLiteral("H%1 %2").arg(level).arg(line);
            else if (line.startsWith(prefix + QStringLiteral(" total ")))
                events << QStringLiteral("T%1 %2").arg(level).arg(line.section(QLatin1Char(' '), -1));
        }
    }
    return events;
}

// The texts of a page as lines in reading order: column by column, top to
// bottom, left to right on a line. Columns are `columnWidth` wide from
// `originX` (0: one column).
QStringList linesOf(const std::vector<kb::RecordedOp>& texts, double originX, double columnWidth)
{
    std::map<std::pair<int, long>, std::multimap<double, QString>> lines;
    for (const auto& op : texts) {
        const int column = columnWidth > 0
            ? int(std::floor((op.Box.left() - originX + columnWidth / 8) / columnWidth))
            : 0;
        lines[{column, std::lround(op.Box.top())}].emplace(op.Box.left(), op.Text);
    }
    QStringList found;
    for (const auto& [at, words] : lines) {
        QStringList line;
        for (const auto& [left, text] : words)
            line << text;
        found << line.join(QLatin1Char(' '));
    }
    return found;
}

// Each header of a section in `forced` opens its page: only the headers of
// the sections outside it come before it there.
void expectForcedHeadersOpenTheirPages(
    const std::vector<QStringList>& pages, const std::set<int>& forced, const std::string& label)
{
    for (size_t page = 0; page < pages.size(); ++page)
        for (qsizetype i = 0; i < pages[page].size(); ++i) {
            const QString& event = pages[page][i];
            if (!event.startsWith(QLatin1Char('H')) || !forced.count(event.mid(1, 1).toInt()))
                continue;
            for (qsizetype before = 0; before < i; ++before) {
                const QString& earlier = pages[page][before];
                EXPECT_TRUE(earlier.startsWith(QLatin1Char('H'))
                    && earlier.mid(1, 1).toInt() < event.mid(1, 1).toInt())
                    << label << ", page " << page + 1 << ": " << event.toStdString() << " after "
                    << earlier.toStdString();
            }
        }
}

// Where the printed events part from the expected ones, with a few events
// of each around that place; empty when they agree.
std::string difference(const QStringList& printed, const QStringList& expected)
{
    qsizetype at = 0;
    while (at < printed.size() && at < expected.size() && printed[at] == expected[at])
        ++at;
    if (at == printed.size() && at == expected.size())
        return {};
    const auto around = [&](const QStringList& events) {
        return events.mid(std::max<qsizetype>(0, at - 4), 9).join(QLatin1Char('|')).toStdString();
    };
    return "event " + std::to_string(at) + " of " + std::to_string(expected.size()) + ": printed "
        + around(printed) + ", expected " + around(expected);
}

QStringList joined(const std::vector<QStringList>& pages)
{
    QStringList all;
    for (const QStringList& page : pages)
        all << page;
    return all;
}

// A fleet's roster: the member's name in the detail, sections on the
// squadron, the flotilla and the crew, each header showing its break value
// and each trailer "<prefix> total" and the sum of the dues.
class NestedSections : public printtest::PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        auto table = db->CreateTableDef(QStringLiteral("Fleet"));
        table->Fields().Append(table->CreateField(QStringLiteral("Name"), jet::dbText, 30));
        for (const char* group : {"Squadron", "Flotilla", "Crew"})
            table->Fields().Append(table->CreateField(QString::fromLatin1(group), jet::dbText, 10));
        table->Fields().Append(table->CreateField(QStringLiteral("Dues"), jet::dbDouble));
        db->TableDefs().Append(table);
    }
    void fillFleet(const std::vector<Member>& rows, const QString& selection = QString())
    {
        if (rs)
            rs->Close();
        db->Execute(QStringLiteral("DELETE FROM Fleet"));
        auto add = db->OpenRecordset(QStringLiteral("Fleet"), jet::dbOpenTable);
        for (const Member& m : rows) {
            add->AddNew();
            add->Fields(0) = m.name;
            for (int g = 0; g < 3; ++g)
                add->Fields(1 + g) = m.groups[g];
            add->Fields(4) = double(m.dues);
            add->Update();
        }
        add->Close();
        rs = db->OpenRecordset(
            selection.isEmpty() ? QStringLiteral("SELECT * FROM Fleet ORDER BY Name") : selection,
            jet::dbOpenDynaset);
    }
    // The report with sections down to `levels`; the headers of the sections
    // in `forced` start a new page.
    static std::unique_ptr<CReport> fleetReport(int levels, const std::set<int>& forced, int columns = 1)
    {
        auto r = std::make_unique<CReport>();
        r->Title = QStringLiteral("Fleet");
        r->Columns = columns;
        const double width = columns > 1 ? 3.5 : 7.5;
        const auto area = [&](int type, double height) {
            CReportArea* a = r->GetArea(type) ? r->GetArea(type) : r->AddArea(type);
            a->Height = height;
            a->Width = type == AreaReportHeader ? 7.5 : width;
            return a;
        };
        const auto add = [&](int type, std::unique_ptr<CReportObject> o, ObjRect rect) {
            o->Rect = rect;
            CReportObject* kept = o.get();
            r->AddObject(type, std::move(o));
            return kept;
        };
        const auto field = [&](int type, int index, const char* name, ObjRect rect) {
            auto o = std::make_unique<CReportObject>(KindField, QString::fromLatin1(name));
            o->FieldIndex = index;
            o->FieldType = index == 4 ? 7 : 10;
            return add(type, std::move(o), rect);
        };
        area(AreaReportHeader, 0.5)->EveryPage = 0;
        add(AreaReportHeader,
            std::make_unique<CReportObject>(KindConstantText, QStringLiteral("FLEET BY SQUADRON")),
            {10, 10, 400, 34});
        area(AreaDetail, 0.25);
        field(AreaDetail, 0, "Name", {10, 2, 200, 22});
        area(AreaPageFooter, 0.25);
        auto page = std::make_unique<CReportObject>(KindPagination, QStringLiteral("Page 1 of nnnn"));
        page->FormatKey = 1092;
        add(AreaPageFooter, std::move(page), {10, 2, 200, 22});
        static const char* const groupField[] = {"Squadron", "Flotilla", "Crew"};
        for (int level = 1; level <= levels; ++level) {
            const int header = AreaFirstSectionHeader + 4 * (level - 1);
            CReportArea* h = area(header, 0.25);
            h->SetFlag(FF_SectionHeader);
            h->ForceNewPage = forced.count(level) ? 1 : 0;
            CReportObject* by = field(header, level, groupField[level - 1], {10, 2, 200, 22});
            by->SetFlag(FF_BreakField);
            by->SetFlag(FF_ShowBreakField);
            area(header + 2, 0.25)->SetFlag(FF_SectionTrailer);
            add(header + 2,
                std::make_unique<CReportObject>(
                    KindConstantText, QString::fromLatin1(Prefix[level - 1]) + QStringLiteral(" total")),
                {10, 2, 120, 22});
            CReportObject* sum = field(header + 2, 4, "Dues", {130, 2, 300, 22});
            sum->SetFlag(FF_TotalSum);
            sum->DecimalPlaces = 2;
        }
        return r;
    }
    struct Shown {
        std::vector<QStringList> preview, paper; // lines of each page
        int pages = 0;
        QImage firstPaint;
    };
    // Previews the report, every page painted from the last to the first,
    // then prints it on the recording; the second page shown is kept as
    // `shot` to look at.
    Shown previewAndPrint(CReport& r, const QString& shot = QString())
    {
        r.DatabasePath = path(QStringLiteral("DB0123.mdb"));
        recorder.emplace();
        workspace.FreePrintSetup();
        kbtest::DialogScript script;
        script.printer(QStringLiteral("Print Setup")).printer(QStringLiteral("Print"));
        CReportPreviewDlg preview(&workspace, &r, rs.get(), false);
        preview.resize(1000, 800);
        preview.show();
        Shown shown;
        shown.firstPaint = preview.PicPage->grab().toImage();
        shown.pages = preview.PageCount;
        shown.preview.resize(size_t(shown.pages));
        kb::PageGeometry screen;
        screen.Page = QSize(1400, 1400);
        screen.Printable = QRect(QPoint(0, 0), screen.Page);
        std::unique_ptr<kb::SurfaceTarget> kept;
        for (int page = shown.pages; page >= 1; --page) {
            preview.CurrentPage = page;
            auto* recording = new kb::SurfaceRecording(screen, false);
            auto before
                = preview.PicPage->surface().replaceTarget(std::unique_ptr<kb::SurfaceTarget>(recording));
            if (!kept)
                kept = std::move(before);
            preview.OnPaint();
            shown.preview[size_t(page - 1)]
                = linesOf(recording->texts(0), preview.OriginX, r.Columns > 1 ? preview.ColumnWidth : 0);
        }
        preview.PicPage->surface().replaceTarget(std::move(kept));
        if (!shot.isEmpty() && shown.pages > 1) {
            preview.CurrentPage = 2;
            kbtest::grabShot(preview, shot);
        }
        preview.Print();
        const kb::SurfaceRecording& printed = recorder->recording();
        EXPECT_EQ(printed.pagesPrinted(), shown.pages);
        for (int page = 1; page <= printed.pagesPrinted(); ++page)
            shown.paper.push_back(
                linesOf(printed.texts(page), preview.OriginX, r.Columns > 1 ? preview.ColumnWidth : 0));
        return shown;
    }
    // Previews the report and prints it to `pdf` on `paper`; the pages the
    // preview counted.
    int printToPdf(CReport& r, QPageSize::PageSizeId paper, const QString& pdf)
    {
        r.DatabasePath = path(QStringLiteral("DB0123.mdb"));
        recorder.reset();
        kbtest::PdfPrinter printer(pdf);
        workspace.FreePrintSetup();
        kbtest::DialogScript script;
        script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORPortrait, QPageSize(paper))
            .printer(QStringLiteral("Print"));
        CReportPreviewDlg preview(&workspace, &r, rs.get(), false);
        preview.resize(1000, 800);
        preview.show();
        preview.PicPage->grab();
        const int pages = preview.PageCount;
        preview.Print();
        return pages;
    }
    void keepPdfPage(const QString& pdf, int page, const QString& name)
    {
        kbtest::keepShot(
            kbtest::pdfPage(pdf, page, 60, path(name)), QStringLiteral("tabulo-printed-") + name);
    }
};

// The fleets the cases print: squadrons whose flotillas and crews are of
// one row, of a few rows and longer than a page (a page holds about 38
// rows, a column as many).
const Fleet mixed = {
    {{3, 2}, {1}, {40, 5}},
    {{1}},
    {{2, 2, 2}, {90}},
    {{5}, {1, 1}, {12, 30}},
};

TEST_F(NestedSections, EveryTotalCountsItsWholeGroupAndEveryHeaderPrintsOnce)
{
    struct Case {
        QString name;
        Fleet fleet;
        int levels;
        std::set<int> forced;
        int columns;
        QString shot = {};
    };
    std::vector<Case> cases;
    // 40 members in squadrons of 2 to 12, a flotilla header that starts a
    // new page at every member.
    for (int size = 2; size <= 12; ++size)
        cases.push_back(
            {QStringLiteral("squadrons of %1, every flotilla a new page").arg(size), singles(40, size), 2,
                {2}, 1, size == 5 ? QStringLiteral("tabulo-preview-fleet-singles") : QString()});
    cases.push_back({QStringLiteral("two levels, flotillas start pages"), mixed, 2, {2}, 1});
    cases.push_back({QStringLiteral("two levels, squadrons and flotillas start pages"), mixed, 2, {1, 2}, 1});
    cases.push_back({QStringLiteral("three levels, no new pages"), mixed, 3, {}, 1});
    cases.push_back({QStringLiteral("three levels, flotillas start pages"), mixed, 3, {2}, 1});
    cases.push_back({QStringLiteral("three levels, crews start pages"), mixed, 3, {3}, 1});
    cases.push_back({QStringLiteral("three levels, flotillas and crews start pages"), mixed, 3, {2, 3}, 1});
    cases.push_back({QStringLiteral("two columns, flotillas start pages"), mixed, 2, {2}, 2});
    cases.push_back({QStringLiteral("two columns, three levels, crews start pages"), mixed, 3, {3}, 2});
    cases.push_back({QStringLiteral("two columns, three levels, no new pages"), mixed, 3, {}, 2,
        QStringLiteral("tabulo-preview-fleet-columns-three-levels")});
    for (const Case& c : cases) {
        const std::string label = c.name.toStdString();
        const std::vector<Member> rows = membersOf(c.fleet);
        fillFleet(rows);
        auto r = fleetReport(c.levels, c.forced, c.columns);
        const Shown shown = previewAndPrint(*r, c.shot);
        const QStringList expected = expectedEvents(rows, c.levels);
        std::vector<QStringList> previewEvents, paperEvents;
        for (const QStringList& page : shown.preview)
            previewEvents.push_back(eventsOf(page));
        for (const QStringList& page : shown.paper)
            paperEvents.push_back(eventsOf(page));
        EXPECT_EQ(difference(joined(paperEvents), expected), "") << label;
        EXPECT_EQ(difference(joined(previewEvents), expected), "") << label;
        expectForcedHeadersOpenTheirPages(paperEvents, c.forced, label);
        expectForcedHeadersOpenTheirPages(previewEvents, c.forced, label);
    }
}

// Three levels with the flotilla and crew headers starting pages, on Letter
// and on A4, read back from the PDF.
TEST_F(NestedSections, ThreeLevelsOnPaperAgreeWithTheData)
{
    const std::vector<Member> rows = membersOf(mixed);
    const QStringList expected = expectedEvents(rows, 3);
    for (const QPageSize::PageSizeId paper : {QPageSize::Letter, QPageSize::A4}) {
        const QString name = paper == QPageSize::A4 ? QStringLiteral("a4") : QStringLiteral("letter");
        fillFleet(rows);
        auto r = fleetReport(3, {2, 3});
        const QString pdf = path(QStringLiteral("fleet-%1.pdf").arg(name));
        const int pages = printToPdf(*r, paper, pdf);
        ASSERT_EQ(kbtest::pdfPages(pdf), pages) << name.toStdString();
        const QStringList sheets = kbtest::pdfText(pdf).split(QLatin1Char('\f'));
        std::vector<QStringList> printed;
        for (int page = 1; page <= pages; ++page) {
            const QStringList lines = sheets[page - 1].split(QLatin1Char('\n'));
            printed.push_back(eventsOf(lines));
            EXPECT_TRUE(lines.filter(QStringLiteral("Page %1 of %2").arg(page).arg(pages)).size() == 1)
                << name.toStdString() << ", page " << page;
        }
        EXPECT_EQ(difference(joined(printed), expected), "") << name.toStdString();
        expectForcedHeadersOpenTheirPages(printed, {2, 3}, name.toStdString());
        // The pages where a squadron opens or closes, to look at.
        for (int page = 1; page <= pages; ++page)
            if (!printed[size_t(page - 1)].filter(QRegularExpression(QStringLiteral("^[HT]1 "))).isEmpty())
                keepPdfPage(pdf, page, QStringLiteral("fleet-%1-%2").arg(name).arg(page));
    }
}

// A section report over a table with no records and over a query that
// selects none: one page, previewed on a white sheet and printed, with the
// report header, the page footer and every trailer, innermost first, where
// the same report without sections shows its header and footer.
TEST_F(NestedSections, AnEmptySourceShowsItsBandsAndTrailersOnOnePage)
{
    const struct {
        const char* name;
        std::vector<Member> rows;
        QString selection;
    } sources[] = {
        {"an empty table", {}, QString()},
        {"a query that selects nothing", membersOf(mixed),
            QStringLiteral("SELECT * FROM Fleet WHERE Dues < 0 ORDER BY Name")},
    };
    const QStringList bands = {QStringLiteral("FLEET BY SQUADRON"), QStringLiteral("Page 1 of 1")};
    for (const auto& source : sources) {
        for (const int levels : {0, 2}) {
            const std::string label = std::string(source.name) + ", sections: " + std::to_string(levels);
            fillFleet(source.rows, source.selection);
            auto r = fleetReport(levels, {2});
            const Shown shown = previewAndPrint(*r);
            ASSERT_EQ(shown.pages, 1) << label;
            ASSERT_EQ(shown.paper.size(), 1u) << label;
            EXPECT_EQ(shown.preview.front(), shown.paper.front()) << label;
            QStringList trailers, rest;
            for (const QString& line : shown.paper.front())
                (line.contains(QLatin1String(" total")) ? trailers : rest) << line;
            EXPECT_EQ(rest, bands) << label;
            ASSERT_EQ(trailers.size(), levels) << label;
            for (int level = levels; level >= 1; --level)
                EXPECT_TRUE(trailers[levels - level].startsWith(QString::fromLatin1(Prefix[level - 1])))
                    << label << ": " << trailers.join(QLatin1Char('|')).toStdString();
            // Inside the sheet, beside the rows: white, not the grey around.
            const QImage& sheet = shown.firstPaint;
            EXPECT_EQ(sheet.pixelColor(sheet.width() / 2, sheet.height() - 20), QColor(Qt::white)) << label;
            kbtest::keepShot(sheet, QStringLiteral("tabulo-preview-empty-%1").arg(levels));
        }
    }
    auto r = fleetReport(2, {2});
    const QString pdf = path(QStringLiteral("empty.pdf"));
    ASSERT_EQ(printToPdf(*r, QPageSize::A4, pdf), 1);
    ASSERT_EQ(kbtest::pdfPages(pdf), 1);
    const QString text = kbtest::pdfText(pdf);
    for (const char* expected : {"FLEET BY SQUADRON", "FL total", "SQ total", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    keepPdfPage(pdf, 1, QStringLiteral("fleet-empty"));
}

} // namespace
