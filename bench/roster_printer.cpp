// The roster printer on the 10,000-member sample of `mkdb` (build everything
// first: the benchmark runs the build tree's mkdb), each beside the same work
// done without the window:
// - "<<Print to end" of a three-column roster table with separators to a PDF,
//   from the window hidden and from the window shown with its preview,
//   against drawing the same texts and rules straight on the print surface;
// - counting that table's pages, against one pass over the same rows through
//   the database layer;
// - "<<Print to end" of the label sheets with bar codes to a PDF, against
//   drawing the same texts and bars straight on the print surface;
// - building the organization page table of 2,000 assignments, against one
//   pass over the same rows through the database layer.
// The straight drawings replay what a recording printer kept of the
// window's own job, so both draw the same texts at the same places.

#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/QuerySelection.h"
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

// What the window's job drew, page by page, in inches from the printable
// corner, for drawing it again.
struct Job {
    std::vector<kb::RecordedOp> ops;
    double dpiX = 600;
    double dpiY = 600;
    int pages = 0;
    double inchesX(double dots) const { return dots / dpiX; }
    double inchesY(double dots) const { return dots / dpiY; }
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

// Draws the recorded texts and boxes straight on the printer into the PDF.
long replay(const Job& job)
{
    kb::PrintSurface& p = kb::Printer();
    p.setScaleMode(kb::vbInches);
    long drawn = 0;
    int page = 1;
    for (const kb::RecordedOp& op : job.ops) {
        if (op.What != kb::Drawn::Text && op.What != kb::Drawn::Rect)
            continue;
        if (op.Page != page) {
            p.NewPage();
            page = op.Page;
        }
        if (op.What == kb::Drawn::Text) {
            p.FontName = op.Font.Name;
            p.FontSize = op.Font.Size;
            p.FontBold = op.Font.Bold();
            p.CurrentX = job.inchesX(op.Box.left());
            p.CurrentY = job.inchesY(op.Box.top());
            p.Print(op.Text);
        } else {
            p.Line(job.inchesX(op.Box.left()), job.inchesY(op.Box.top()), job.inchesX(op.Box.right()),
                job.inchesY(op.Box.bottom()), 0, kb::BoxFilled);
        }
        ++drawn;
    }
    p.EndDoc();
    return drawn;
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
    long drawn = 0;
    for ([[maybe_unused]] auto _ : state)
        drawn = replay(job);
    state.counters["pages"] = job.pages;
    state.counters["drawn"] = double(drawn);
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

void RosterRowsOnePass(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    long rows = 0;
    // Opened once: the printer reads through the database the program holds open.
    const jet::DatabasePtr db = jet::OpenDatabase(kb::gCurDBPath, false, false, kb::SystemConnect());
    for ([[maybe_unused]] auto _ : state) {
        const jet::RecordsetPtr rs = db->OpenRecordset(kb::gQuerySQL);
        rows = 0;
        QString letters;
        for (; !rs->EOF_(); rs->MoveNext(), ++rows)
            letters += kb::FieldText(rs, QStringLiteral("Last")).left(1);
        benchmark::DoNotOptimize(letters);
        rs->Close();
    }
    db->Close();
    state.counters["rows"] = double(rows);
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
    long drawn = 0;
    for ([[maybe_unused]] auto _ : state)
        drawn = replay(job);
    state.counters["sheets"] = job.pages;
    state.counters["drawn"] = double(drawn);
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
