// The merit-mark worksheet on the 10,000-member sample with 2,000 merit-mark
// rows, each beside the same work done straight through the database layer:
// the worksheet's fill against opening its rows and reading the columns it
// shows; "Add All" on an empty list against adding the same rows in one
// transaction; the merit-mark file against writing the same bytes from the
// same query. Runs mkdb of the same build tree (build everything first).
#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MeritMarkFile.h"
#include "meritmarks/MeritMarkGlobals.h"
#include "platform/Installation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace kb;

constexpr int kMeritMarks = 2000;

const QString kEligibleOrder = QStringLiteral("ORDER BY Last, First ");

struct Sample : benchprogram::SampleUnit {
    Sample()
    {
        gMMFilePath = gDataFolder + QStringLiteral("MMGWS.dat");
        gMMBackupPath = gDataFolder + QStringLiteral("MMGWS.bak");
    }

    // The first 2,000 eligible members (by name) get a worksheet row.
    void listMeritMarks()
    {
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, SystemConnect());
        db->Execute(QStringLiteral("DELETE * FROM MeritMarks"));
        const jet::RecordsetPtr members = db->OpenRecordset(eligibleSQL());
        const jet::RecordsetPtr marks = db->OpenRecordset(QStringLiteral("MeritMarks"));
        jet::DBEngine::BeginTrans();
        for (int i = 0; i < kMeritMarks && !members->EOF_(); ++i, members->MoveNext()) {
            marks->AddNew();
            marks->Fields(QStringLiteral("Mem_ID")) = members->Fields(QStringLiteral("Mem_ID")).Value();
            marks->Fields(QStringLiteral("MM_Prec")) = QStringLiteral("N");
            marks->Fields(QStringLiteral("MM_C1name")) = QStringLiteral("PI");
            marks->Fields(QStringLiteral("MM_C1taught")) = i % 12;
            marks->Fields(QStringLiteral("MM_Memo"))
                = QStringLiteral("Organized the spring boat show and taught piloting").leftJustified(438);
            marks->Fields(QStringLiteral("MM_Squadron")) = QStringLiteral("Gullwing Sound");
            marks->Update();
        }
        jet::DBEngine::CommitTrans();
        db->Close();
    }

    QString eligibleSQL() const
    {
        return QStringLiteral("SELECT * FROM Members WHERE Mem_ID <> %1 "
                              "AND (MemTypeStat NOT LIKE 'W*' OR OtherMember IS NOT NULL) AND Cert IS NOT NULL "
                              "AND (MemTypeStat NOT LIKE 'ST*' OR MemTypeStat IS NULL) AND Squadron IS NOT NULL ")
                   .arg(gMMOfficerID)
            + kEligibleOrder;
    }
};

Sample& sample()
{
    static Sample instance;
    return instance;
}

// No box may wait for a person during a run.
DialogAnswer refuseDialogs(const DialogRequest& request)
{
    qFatal("unexpected dialog: %s", qPrintable(describeDialog(request)));
}

void WorksheetFill(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().listMeritMarks();
    MMGrid grid;
    grid.Form_Activate();
    for ([[maybe_unused]] auto _ : state)
        grid.FillGrid();
    state.counters["rows"] = grid.Grid->Rows() - MMGrid::kHeaderRows;
}

void EngineReadOfTheShownColumns(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().listMeritMarks();
    const char* const marksColumns[]
        = {"MM_Prec", "MM_C1name", "MM_C1taught", "MM_C1proct", "MM_C2name", "MM_C2taught", "MM_C2proct",
            "MM_Memo", "MM_Squadron"};
    for ([[maybe_unused]] auto _ : state) {
        const jet::DatabasePtr db = jet::OpenDatabase(sample().path, false, false, SystemConnect());
        const jet::RecordsetPtr members = db->OpenRecordset(sample().eligibleSQL());
        const jet::RecordsetPtr marks
            = db->OpenRecordset(QStringLiteral("SELECT * FROM MeritMarks ORDER BY Mem_ID"));
        QStringList cells;
        for (; !marks->EOF_(); marks->MoveNext()) {
            members->FindFirst(QStringLiteral("Mem_ID = ?"), {marks->Fields(QStringLiteral("Mem_ID")).Value()});
            if (members->NoMatch())
                continue;
            for (const char* column : {"Last", "First", "Cert", "MemTypeStat", "Tag"})
                cells << FieldText(members, QLatin1String(column));
            for (const char* column : marksColumns)
                cells << FieldText(marks, QLatin1String(column));
        }
        benchmark::DoNotOptimize(cells);
        db->Close();
    }
}

void WorksheetAddAll(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    MMGrid grid;
    grid.Form_Activate();
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        gDB->Execute(QStringLiteral("DELETE * FROM MeritMarks"));
        grid.FillGrid();
        state.ResumeTiming();
        grid.AddAll(false);
    }
    state.counters["rows"] = grid.Grid->Rows() - MMGrid::kHeaderRows;
}

void EngineAddInOneTransaction(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const jet::DatabasePtr db = jet::OpenDatabase(sample().path, false, false, SystemConnect());
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        db->Execute(QStringLiteral("DELETE * FROM MeritMarks"));
        state.ResumeTiming();
        const jet::RecordsetPtr members = db->OpenRecordset(sample().eligibleSQL());
        const jet::RecordsetPtr marks = db->OpenRecordset(QStringLiteral("SELECT * FROM MeritMarks ORDER BY Mem_ID"));
        jet::DBEngine::BeginTrans();
        for (; !members->EOF_(); members->MoveNext()) {
            marks->AddNew();
            marks->Fields(QStringLiteral("Mem_ID")) = members->Fields(QStringLiteral("Mem_ID")).Value();
            marks->Fields(QStringLiteral("MM_Prec")) = QStringLiteral("E");
            marks->Fields(QStringLiteral("MM_Squadron")) = QStringLiteral("Gullwing Sound");
            marks->Update();
        }
        jet::DBEngine::CommitTrans();
    }
    db->Close();
}

void MakeMMfileRun(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().listMeritMarks();
    for ([[maybe_unused]] auto _ : state)
        MakeMMfile(false, {}, false);
    state.counters["bytes"] = QFile(gMMFilePath).size();
}

void EngineWriteOfTheSameBytes(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().listMeritMarks();
    const QString sql = QStringLiteral("SELECT Members.Last, Members.First, Members.Cert, Members.Squadron, "
                                       "MeritMarks.* FROM Members, MeritMarks WHERE Members.Mem_ID = "
                                       "MeritMarks.Mem_ID ORDER BY Last, First ");
    const QString out = sample().filePath(QStringLiteral("plain.dat"));
    const auto piece = [](const QString& text, int width) { return text.leftJustified(width, u' ', true); };
    const auto count = [](const QString& text) { return text == QStringLiteral("0") ? QString() : text; };
    for ([[maybe_unused]] auto _ : state) {
        const jet::DatabasePtr db = jet::OpenDatabase(sample().path, false, false, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(sql);
        QFile file(out);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const auto f = [&](const char* column) { return FieldText(rs, QLatin1String(column)); };
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString record = piece(f("MM_Prec").toUpper() + u'N' + f("Last") + QStringLiteral(", ") + f("First"), 32)
                + piece(f("MM_Squadron"), 40) + piece(f("Cert"), 7) + piece(f("MM_C1name"), 2)
                + piece(count(f("MM_C1taught")), 2) + piece(count(f("MM_C1proct")), 2) + piece(f("MM_C2name"), 2)
                + piece(count(f("MM_C2taught")), 2) + piece(count(f("MM_C2proct")), 2) + piece(f("MM_Memo"), 438);
            file.write(AnsiBytes(record));
        }
        file.close();
        db->Close();
    }
    state.counters["bytes"] = QFile(out).size();
}

} // namespace

BENCHMARK(WorksheetFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EngineReadOfTheShownColumns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WorksheetAddAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EngineAddInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MakeMMfileRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EngineWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] { setDialogHandler(refuseDialogs); });
}
