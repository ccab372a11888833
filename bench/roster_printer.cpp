// The roster printer on the 10,000-member sample of `mkdb` (build everything
// first: the benchmark runs the build tree's mkdb), each beside the same work
// done without the window:
// - "<<Print to end" of a three-column roster table with separators to a PDF,
//   from the window hidden and from the window shown with its preview,
//   against drawing the same texts and rules with plain QPainter into a PDF;
// - counting that table's pages, against the same count over a walk of the
//   rows' last names read once through SQLite (the window walks the set it
//   holds open), the page counts checked equal;
// - "<<Print to end" of the label sheets with bar codes to a PDF, against
//   drawing the same texts and bars with plain QPainter into a PDF;
// - building the organization page table of 2,000 assignments, against the
//   same layout over the statement's rows read once through SQLite (the
//   window lays out the set it holds open), the tables checked equal.
// The straight drawings replay what a recording printer kept of the
// window's own job, so both draw the same texts at the same places.

#include "bench/BenchSample.h"
#include "bench/PlainReplay.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "core/TextHelpers.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "printing/PrintRoster.h"

#include <QApplication>
#include <QCheckBox>
#include <QPrinter>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Assignments = 2000;

// The sample database with 2,000 offices held, the reference database and
// the program's state.
struct Sample : benchprogram::SampleUnit {
    QString pdf = filePath(QStringLiteral("pages.pdf"));

    Sample()
    {
        if (!error.isEmpty())
            return;
        kb::gSquadNo = 412;
        kb::gQuerySQL = QStringLiteral(
            "SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID ORDER BY Last, First ");
        assignOffices();
        kb::programPrinter().setOutputFileName(pdf);
        // The printer dialog prints one copy; every box says yes.
        kb::setDialogHandler([](const kb::DialogRequest&) {
            kb::DialogAnswer answer;
            answer.accepted = true;
            answer.button = kb::vbYes;
            return answer;
        });
    }

    // The first 2,000 members each hold a place in a committee, spread
    // over every squadron committee, one chair in seven.
    void assignOffices() const
    {
        const jet::DatabasePtr db = jet::OpenDatabase(kb::gCurDBPath, false, false, kb::SystemConnect());
        db->Execute(QStringLiteral("DELETE FROM MemberCom"));
        QStringList committees;
        const jet::RecordsetPtr codes = db->OpenRecordset(QStringLiteral("SELECT Com_Code FROM CommDesc"));
        for (; !codes->EOF_(); codes->MoveNext())
            committees << kb::FieldText(codes, QStringLiteral("Com_Code"));
        const jet::RecordsetPtr members = db->OpenRecordset(QStringLiteral("SELECT Mem_ID FROM Members"));
        const jet::RecordsetPtr offices = db->OpenRecordset(QStringLiteral("MemberCom"), jet::dbOpenDynaset);
        jet::DBEngine::BeginTrans();
        for (int i = 0; i < Assignments && !members->EOF_(); ++i, members->MoveNext()) {
            const QString committee = committees[i % committees.size()];
            offices->AddNew();
            offices->Fields(QStringLiteral("Mem_ID")) = members->Fields(QStringLiteral("Mem_ID")).Value();
            offices->Fields(QStringLiteral("Sqd_No")) = 412;
            offices->Fields(QStringLiteral("Department")) = committee.left(1);
            offices->Fields(QStringLiteral("Committee")) = committee;
            offices->Fields(QStringLiteral("Position")) = i % 7 == 0 ? QStringLiteral("0") : QStringLiteral("3");
            offices->Fields(QStringLiteral("SDN")) = QStringLiteral("S");
            offices->Fields(QStringLiteral("HQ_OD")) = true;
            offices->Fields(QStringLiteral("NewOD")) = false;
            offices->Update();
        }
        jet::DBEngine::CommitTrans();
        db->Close();
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

// The printer window over the whole roster: a three-column roster table of
// name, address and city-state-zip with alphabetic separators.
std::unique_ptr<kb::PrintRoster> rosterTable()
{
    auto form = std::make_unique<kb::PrintRoster>();
    form->TableRows[1] = QStringLiteral("\"0\",");
    form->TableRows[2] = QStringLiteral("\"A\",");
    form->TableRows[3] = QStringLiteral("\"S\",");
    form->OPcols[2]->setChecked(true);
    form->CKalpha->setChecked(true);
    return form;
}

// The label sheets of every member with name, address, city-state-zip and
// the bar code.
std::unique_ptr<kb::PrintRoster> labelSheets()
{
    auto form = std::make_unique<kb::PrintRoster>();
    form->cmbReport->setCurrentIndex(form->cmbReport->findData(kb::KindLabel));
    form->LabelRows[1] = QStringLiteral("\"1\",");
    form->LabelRows[2] = QStringLiteral("\"A\",");
    form->LabelRows[3] = QStringLiteral("\"S\",");
    form->chkBarcode->setChecked(true);
    return form;
}

void printToEnd(kb::PrintRoster& form)
{
    form.cmdP1_Click();
    form.PrintBut_Click(1);
}

// What the window's job drew, page by page, in dots from the printable
// corner, for drawing it again.
struct Job {
    std::vector<kb::RecordedOp> ops;
    double dpiX = 600;
    double dpiY = 600;
    int pages = 0;
};

Job recordJob(kb::PrintRoster& form)
{
    kb::PrinterRecorder printer;
    printToEnd(form);
    const kb::SurfaceRecording& rec = printer.recording();
    Job job;
    job.ops.assign(rec.ops().begin(), rec.ops().end());
    job.dpiX = rec.geometry().DpiX;
    job.dpiY = rec.geometry().DpiY;
    job.pages = rec.pagesPrinted();
    return job;
}

// Draws the recorded job again with plain QPainter into a PDF beside the
// window's; what it drew checked against the job: the same pages, and each
// text on its page at its place.
void replayStraight(benchmark::State& state, const Job& job)
{
    const QString pdf = sample().filePath(QStringLiteral("plain.pdf"));
    benchprogram::ReplayCount drawn;
    const auto writer = benchprogram::letterWriter(pdf, int(job.dpiX));
    benchprogram::timePasses(state, [&] { drawn = benchprogram::replayWithQPainter(job.ops, *writer); });
    state.counters["pages"] = drawn.pages;
    state.counters["texts"] = double(drawn.texts.size());
    if (drawn.pages != job.pages)
        return state.SkipWithError(
            qPrintable(QStringLiteral("drew %1 pages of %2").arg(drawn.pages).arg(job.pages)));
    const QString difference = benchprogram::firstDifference(benchprogram::textOrigins(job.ops), drawn.texts);
    if (!difference.isEmpty())
        state.SkipWithError(qPrintable(difference));
}

void RosterTablePrintToEnd(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = rosterTable();
    benchprogram::timePasses(state, [&] { printToEnd(*form); });
    state.counters["pages"] = double(form->PageCount);
}

// The same print from the window as the user has it, shown on the screen
// with its preview.
void RosterTablePrintToEndShown(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = rosterTable();
    form->show();
    QApplication::processEvents();
    benchprogram::timePasses(state, [&] {
        printToEnd(*form);
        QApplication::processEvents();
    });
    state.counters["pages"] = double(form->PageCount);
    state.counters["pages/s"] = benchmark::Counter(double(form->PageCount), benchmark::Counter::kIsRate);
}

void RosterTableDrawnStraight(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    Job job;
    {
        const auto form = rosterTable();
        job = recordJob(*form);
    }
    replayStraight(state, job);
}

void RosterTableCountPages(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = rosterTable();
    benchprogram::timePasses(state, [&] { form->CountPages(); });
    state.counters["pages"] = double(form->PageCount);
}

// The rows' last names as the query gives them, read once through SQLite:
// the open set the raw page count walks, as the window walks its own.
std::vector<QString> rawLastNames()
{
    sqlite3* db = benchprogram::openRaw(kb::gCurDBPath);
    QString sql = kb::gQuerySQL;
    sql.replace(QStringLiteral("SELECT *"), QStringLiteral("SELECT Members.Last"));
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, sql);
    std::vector<QString> names;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return names;
}

// The roster table's pages over a walk of the open set: a slot for every
// row and for every initial's separator, which never takes a column's
// last slot, `columns` columns of nine slots a page.
long rawTablePages(const std::vector<QString>& lastNames, int columns)
{
    constexpr int perColumn = 9;
    long used = 0;
    int position = 0;
    QString previous;
    const auto advance = [&] {
        ++used;
        position = position % perColumn + 1;
    };
    for (const QString& last : lastNames) {
        const QString letter = kb::TrimBlanks(last).left(1).toUpper();
        if (letter != previous) {
            previous = letter;
            if (position == perColumn - 1)
                advance();
            advance();
        }
        advance();
    }
    const long capacity = long(columns) * perColumn;
    return (used + capacity - 1) / capacity;
}

void RosterRowsOnePass(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    long programPages = 0;
    int columns = 0;
    {
        const auto form = rosterTable();
        form->CountPages();
        programPages = form->PageCount;
        columns = form->ColumnCount;
    }
    const std::vector<QString> lastNames = rawLastNames();
    long pages = 0;
    benchprogram::timePasses(state, [&] {
        pages = rawTablePages(lastNames, columns);
        benchmark::DoNotOptimize(pages);
    });
    state.counters["rows"] = double(lastNames.size());
    state.counters["pages"] = double(pages);
    if (pages != programPages)
        state.SkipWithError(qPrintable(QStringLiteral("%1 pages, the window counts %2").arg(pages).arg(programPages)));
}

void LabelsPrintToEnd(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = labelSheets();
    benchprogram::timePasses(state, [&] { printToEnd(*form); });
    state.counters["sheets"] = double(form->PageCount);
}

void LabelsDrawnStraight(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    Job job;
    {
        const auto form = labelSheets();
        job = recordJob(*form);
    }
    replayStraight(state, job);
}

std::unique_ptr<kb::PrintRoster> organizationTable()
{
    auto form = std::make_unique<kb::PrintRoster>();
    form->cmbReport->setCurrentIndex(form->cmbReport->findData(kb::KindOrgTable));
    form->cmdOrgCheck_Click();
    return form;
}

void OrgTableBuild(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = organizationTable();
    benchprogram::timePasses(state, [&] { form->MakeOrgArrays(); });
    state.counters["pages"] = double(form->OrgCount);
}

// One office of the organization statement as the raw side holds it: the
// values as the statement gives them, as the window's open set holds them.
// What the layout makes of them (blanks trimmed, numbers read, titles in
// capitals) it works out as it goes, as the window does.
struct OrgRow {
    QString department, committee, position, departmentTitle, committeeTitle, last, first, grade, rank;
};

// What the table's layout takes from the window: its check boxes, its name
// format and its page size.
struct OrgOptions {
    std::array<bool, 8> org {};
    std::array<bool, 10> departments {}; // 1..8, and 9: the other members
    int nameFormat = 0;
    int columns = 3;
    int lines = 62;
};

// The rows of the statement, read once through SQLite: the set the window
// holds open.
std::vector<OrgRow> rawOrgRows(const QString& jetSql, const QString& rankField)
{
    sqlite3* db = benchprogram::openRaw(kb::gCurDBPath);
    QString sql = jet::translateSql(jetSql);
    const qsizetype from = sql.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive);
    sql = QStringLiteral("SELECT MemberCom.Department, MemberCom.Committee, MemberCom.Position, CommDept.Dep_Title, "
                         "CommDesc.Com_Title, Members.Last, Members.First, Members.Grade, Members.[%1]")
              .arg(rankField)
        + sql.mid(from);
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, sql);
    const auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
    };
    std::vector<OrgRow> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back({text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)});
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

long orgNumber(const QString& value)
{
    return kb::TrimBlanks(value).trimmed().toLong();
}

// A member's line in the window's name format (0 to 9): the window's own
// format of the name's parts.
QString orgName(const OrgRow& row, int format)
{
    return kb::MemberName(format, kb::TrimBlanks(row.last), kb::TrimBlanks(row.first), kb::TrimBlanks(row.grade),
        kb::TrimBlanks(row.rank));
}

// The organization table laid out over the held rows as the window lays
// it out: departments and committees with their members in columns of
// `lines` lines, a committee kept in one column where it fits, the bridge
// committees in the bridge's order.
std::vector<kb::OrgPage> rawOrgTable(const std::vector<OrgRow>& rows, const OrgOptions& o)
{
    std::vector<kb::OrgPage> table;
    const auto at = [&](int page, int column, int line) -> kb::OrgLine& {
        while (int(table.size()) < page)
            table.emplace_back();
        return table[size_t(page - 1)][size_t(column)][size_t(std::clamp(line, 0, 64))];
    };
    const int L = o.lines;
    size_t i = 0;
    long d = 0, k = 0, p = 0;
    QString c;
    const auto committeeOf = [&](size_t row) { return kb::TrimBlanks(rows[row].committee).trimmed(); };
    const auto readRow = [&] {
        d = orgNumber(rows[i].department);
        c = committeeOf(i);
        k = c.toLong();
        p = orgNumber(rows[i].position);
    };
    const auto departmentTitle = [&] { return kb::TrimBlanks(rows[i].departmentTitle).trimmed().toUpper(); };
    const auto committeeTitle = [&] { return kb::TrimBlanks(rows[i].committeeTitle).trimmed(); };
    readRow();
    int page = 1, column = 1, line = 1;
    const auto memberLine = [&](bool chairMarks) {
        kb::OrgLine& l = at(page, column, line);
        l.OrgText = orgName(rows[i], o.nameFormat);
        if (p == 4)
            l.OrgText += QStringLiteral(", 2ndYr.");
        else if (p == 5)
            l.OrgText += QStringLiteral(", 3rdYr.");
        l.OrgMemberLine = true;
        if (chairMarks) {
            l.OrgBold = o.org[7];
            l.OrgUnderline = o.org[3];
        }
    };
    const auto department = [&](const QString& text) {
        kb::OrgLine& l = at(page, column, line);
        l.OrgText = text;
        l.OrgLarger = o.org[5];
        l.OrgBold = o.org[4];
        l.OrgUnderline = o.org[1];
    };
    const auto committeeLine = [&](const QString& text) {
        kb::OrgLine& l = at(page, column, line);
        l.OrgText = text;
        l.OrgBold = o.org[6];
        l.OrgUnderline = o.org[2];
    };
    bool continued = false;
    // Where a committee's further members would run past the column, it
    // starts the next column.
    const auto scanForward = [&] {
        int count = 0;
        for (size_t j = i + 1; j < rows.size() && committeeOf(j) == c; ++j)
            if (++count > L - 2)
                break;
        if (count <= L - 2 && line + count >= L) {
            if (column == o.columns) {
                continued = true;
                ++page;
                column = 1;
            } else {
                ++column;
            }
            line = 1;
        }
    };
    long previousDepartment = 0, previousCommittee = 0;
    bool first = true, found = true, finished = false;
    while (!finished) {
        if (!first)
            continued = true;
        column = 1;
        while (!finished && column <= o.columns) {
            line = 1;
            while (!finished && line <= L) {
                bool full = false;
                if (d != previousDepartment) {
                    continued = false;
                    if (first) {
                        first = false;
                    } else if (o.org[0]) {
                        ++page;
                        column = 1;
                        line = 1;
                    }
                    while (!(d >= 1 && d <= 8 && o.departments[size_t(d)]) || !found) {
                        ++d;
                        if (d > 8) {
                            finished = true;
                            break;
                        }
                        const auto next = std::find_if(rows.begin(), rows.end(),
                            [&](const OrgRow& row) { return orgNumber(row.department) == d; });
                        found = next != rows.end();
                        if (found) {
                            const long wanted = d;
                            i = size_t(next - rows.begin());
                            readRow();
                            d = wanted;
                        }
                    }
                    if (finished)
                        break;
                    if (line > 1) {
                        line += 2;
                        full = line > L - 3;
                    }
                    if (!full) {
                        scanForward();
                        department(departmentTitle());
                        line += 2;
                        committeeLine(committeeTitle());
                        line += 1;
                        memberLine(p == 0 || p == 1);
                    }
                } else if (k != previousCommittee) {
                    if (line > 1) {
                        line += 1;
                        full = line > L - 2;
                    }
                    if (!full) {
                        scanForward();
                        if (continued) {
                            department(departmentTitle() + QStringLiteral(" Cont."));
                            continued = false;
                            line += 2;
                        }
                        committeeLine(committeeTitle());
                        line += 1;
                        memberLine(p == 0 || p == 1);
                    }
                } else if (p == 1) {
                    memberLine(true);
                } else if (o.departments[9]) {
                    memberLine(false);
                } else {
                    --line;
                }
                if (full)
                    break;
                if (++i >= rows.size()) {
                    finished = true;
                    break;
                }
                previousDepartment = d;
                previousCommittee = k;
                readRow();
                ++line;
            }
            if (!finished)
                ++column;
        }
        if (!finished)
            ++page;
    }
    // The bridge committees of the first department in the bridge's order.
    static const QStringList bridgeOrder = {QStringLiteral("Comm"), QStringLiteral("Exec"), QStringLiteral("Educ"),
        QStringLiteral("Admi"), QStringLiteral("Secr"), QStringLiteral("Trea")};
    if (at(1, 1, 3).OrgText.isEmpty())
        return table;
    std::array<std::pair<QString, QString>, 6> bridge {};
    std::array<bool, 6> filled {};
    for (int l = 3; l <= 18; l += 3) {
        const int slot = int(bridgeOrder.indexOf(at(1, 1, l).OrgText.left(4)));
        if (slot < 0)
            continue;
        bridge[size_t(slot)] = {at(1, 1, l).OrgText, at(1, 1, l + 1).OrgText};
        filled[size_t(slot)] = true;
    }
    int l = 3;
    for (size_t s = 0; s < bridge.size(); ++s) {
        if (!filled[s])
            continue;
        at(1, 1, l).OrgText = bridge[s].first;
        at(1, 1, l + 1).OrgText = bridge[s].second;
        l += 3;
    }
    return table;
}

bool sameTable(const std::vector<kb::OrgPage>& a, const std::vector<kb::OrgPage>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t page = 0; page < a.size(); ++page)
        for (size_t column = 0; column < a[page].size(); ++column)
            for (size_t line = 0; line < a[page][column].size(); ++line) {
                const kb::OrgLine& x = a[page][column][line];
                const kb::OrgLine& y = b[page][column][line];
                if (x.OrgText != y.OrgText || x.OrgMemberLine != y.OrgMemberLine || x.OrgBold != y.OrgBold
                    || x.OrgUnderline != y.OrgUnderline || x.OrgLarger != y.OrgLarger)
                    return false;
            }
    return true;
}

void OrgRowsOnePass(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    QString sql;
    QString rankField;
    OrgOptions options;
    std::vector<kb::OrgPage> expected;
    {
        const auto form = organizationTable();
        form->MakeOrgArrays();
        expected = form->OrgTable;
        sql = form->Set_Org_SQL(QStringLiteral("S"), 0);
        rankField = form->RankField;
        for (size_t b = 0; b < options.org.size(); ++b)
            options.org[b] = form->chkorg[b]->checkState() != Qt::Unchecked;
        for (size_t b = 1; b < options.departments.size(); ++b)
            options.departments[b] = form->chkT3[b]->checkState() != Qt::Unchecked;
        options.nameFormat = form->Combo3->currentIndex();
        options.columns = form->ColumnCount;
        options.lines = form->HalfLetter() ? 46 : 62;
    }
    const std::vector<OrgRow> rows = rawOrgRows(sql, rankField);
    std::vector<kb::OrgPage> table;
    benchprogram::timePasses(state, [&] {
        table = rawOrgTable(rows, options);
        benchmark::DoNotOptimize(table);
    });
    state.counters["rows"] = double(rows.size());
    state.counters["pages"] = double(table.size());
    if (!sameTable(table, expected))
        state.SkipWithError(qPrintable(QStringLiteral("the raw table's %1 pages differ from the window's %2")
                .arg(table.size())
                .arg(expected.size())));
}

} // namespace

TIMED_BENCHMARK(RosterTablePrintToEnd, 1)->Repetitions(benchprogram::kPrintRepetitions);
TIMED_BENCHMARK(RosterTablePrintToEndShown, 1)->Repetitions(benchprogram::kPrintRepetitions);
TIMED_BENCHMARK(RosterTableDrawnStraight, 1)->Repetitions(benchprogram::kPrintRepetitions);
TIMED_BENCHMARK(RosterTableCountPages, 500);
TIMED_BENCHMARK(RosterRowsOnePass, 500);
TIMED_BENCHMARK(LabelsPrintToEnd, 1)->Repetitions(benchprogram::kPrintRepetitions);
TIMED_BENCHMARK(LabelsDrawnStraight, 1)->Repetitions(benchprogram::kPrintRepetitions);
TIMED_BENCHMARK(OrgTableBuild, 300);
TIMED_BENCHMARK(OrgRowsOnePass, 300);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::setDialogHandler({}); });
}
