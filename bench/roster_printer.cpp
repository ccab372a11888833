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
// - building the organization page table of 2,000 assignments, against one
//   pass over the same rows through the database layer.
// The straight drawings replay what a recording printer kept of the
// window's own job, so both draw the same texts at the same places.

#include "bench/BenchSample.h"
#include "bench/PlainReplay.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "core/TextHelpers.h"
#include "platform/jet/Dao.h"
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
// window's; what it drew checked against the job: the same pages and texts.
void replayStraight(benchmark::State& state, const Job& job)
{
    const QString pdf = sample().filePath(QStringLiteral("plain.pdf"));
    benchprogram::ReplayCount drawn;
    for ([[maybe_unused]] auto _ : state)
        drawn = benchprogram::replayWithQPainter(job.ops, int(job.dpiX), pdf);
    state.counters["pages"] = drawn.pages;
    state.counters["texts"] = double(drawn.texts);
    if (drawn.pages != job.pages || drawn.texts != benchprogram::recordedTexts(job.ops))
        state.SkipWithError(qPrintable(QStringLiteral("drew %1 pages and %2 texts of %3 and %4")
                .arg(drawn.pages)
                .arg(drawn.texts)
                .arg(job.pages)
                .arg(benchprogram::recordedTexts(job.ops))));
}

void RosterTablePrintToEnd(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = rosterTable();
    for ([[maybe_unused]] auto _ : state)
        printToEnd(*form);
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
    for ([[maybe_unused]] auto _ : state) {
        printToEnd(*form);
        QApplication::processEvents();
    }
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
    for ([[maybe_unused]] auto _ : state)
        form->CountPages();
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
    for ([[maybe_unused]] auto _ : state) {
        pages = rawTablePages(lastNames, columns);
        benchmark::DoNotOptimize(pages);
    }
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
    for ([[maybe_unused]] auto _ : state)
        printToEnd(*form);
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
    for ([[maybe_unused]] auto _ : state)
        form->MakeOrgArrays();
    state.counters["pages"] = double(form->OrgCount);
}

void OrgRowsOnePass(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    QString sql;
    {
        const auto form = organizationTable();
        sql = form->Set_Org_SQL(QStringLiteral("S"), 0);
    }
    long rows = 0;
    const jet::DatabasePtr db = jet::OpenDatabase(kb::gCurDBPath, false, false, kb::SystemConnect());
    for ([[maybe_unused]] auto _ : state) {
        const jet::RecordsetPtr rs = db->OpenRecordset(sql);
        rows = 0;
        QStringList lines;
        for (; !rs->EOF_(); rs->MoveNext(), ++rows)
            lines << kb::FieldText(rs, QStringLiteral("Department")) + kb::FieldText(rs, QStringLiteral("Committee"))
                    + kb::FieldText(rs, QStringLiteral("Position")) + kb::FieldText(rs, QStringLiteral("Last"))
                    + kb::FieldText(rs, QStringLiteral("First"));
        benchmark::DoNotOptimize(lines);
        rs->Close();
    }
    db->Close();
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(RosterTablePrintToEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(benchprogram::kPrintRepetitions);
BENCHMARK(RosterTablePrintToEndShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(benchprogram::kPrintRepetitions);
BENCHMARK(RosterTableDrawnStraight)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(benchprogram::kPrintRepetitions);
BENCHMARK(RosterTableCountPages)->Unit(benchmark::kMillisecond);
BENCHMARK(RosterRowsOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelsPrintToEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(benchprogram::kPrintRepetitions);
BENCHMARK(LabelsDrawnStraight)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(benchprogram::kPrintRepetitions);
BENCHMARK(OrgTableBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(OrgRowsOnePass)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::setDialogHandler({}); });
}
