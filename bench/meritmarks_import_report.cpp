// The merit-mark import and report on the 10,000-member sample with 2,000
// merit-mark rows, each beside the same work done straight on the layer
// below: importing a 2,000-record file with "Overwrite existing records"
// against writing the same rows, already parsed, through the database layer
// in one transaction (target: at most 3x); "Print All" of the 2,000-record
// report to a PDF file against drawing the same texts and rules straight on
// the print surface into a PDF file (target: at most 2x). The report prints
// from a copy of the sample taken before any import, so that it prints the
// same records whichever benchmark ran before it; the straight drawing
// replays what the report drew from that copy. Runs mkdb of the same build
// tree (build everything first).
#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMimport.h"
#include "meritmarks/MMprint.h"
#include "meritmarks/MeritMarkFile.h"
#include "meritmarks/MeritMarkGlobals.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"

#include <QFile>
#include <QPrinter>
#include <QRadioButton>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using namespace kb;

constexpr int kRecords = 2000;

// One record of the file as the import reads it.
struct Parsed {
    long memId = 0;
    QString status, squadron, c1name, c2name, memo;
    int c1taught = 0, c1proct = 0, c2taught = 0, c2proct = 0;
};

struct Sample : benchprogram::SampleUnit {
    QString file = filePath(QStringLiteral("MMGWS_in.dat")); // the 2,000-record merit-mark file
    QString pdf = filePath(QStringLiteral("report.pdf"));
    QString reportPath = filePath(QStringLiteral("DBGWS_report.mdb")); // never imported into
    std::vector<Parsed> parsed;

    Sample()
    {
        if (!error.isEmpty())
            return;
        gMMFilePath = gDataFolder + QStringLiteral("MMGWS.dat");
        gMMBackupPath = gDataFolder + QStringLiteral("MMGWS.bak");
        if (!listAndWriteFile() || !QFile::copy(path, reportPath))
            error = QStringLiteral("cannot list the worksheet or write the merit-mark file");
    }

    // The program's globals on one of the two databases.
    static void use(const QString& database)
    {
        CloseDBObjects();
        gCurDBPath = database;
        gPrimaryDBPath = database;
    }

    // The first 2,000 members with a certificate (by name) get a worksheet
    // row to be submitted, and the file a record for each with other
    // courses and another memo.
    bool listAndWriteFile()
    {
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, SystemConnect());
        db->Execute(QStringLiteral("DELETE * FROM MeritMarks"));
        const jet::RecordsetPtr members = db->OpenRecordset(
            QStringLiteral("SELECT * FROM Members WHERE Cert IS NOT NULL ORDER BY Last, First"));
        const jet::RecordsetPtr marks = db->OpenRecordset(QStringLiteral("MeritMarks"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        const auto fit = [](const QString& text, int width) { return text.leftJustified(width, u' ', true); };
        jet::DBEngine::BeginTrans();
        for (int i = 0; i < kRecords && !members->EOF_(); members->MoveNext()) {
            // The import leaves out certificates of the W kind and numbers.
            const QString cert = FieldText(members, QStringLiteral("Cert"));
            if (cert.isEmpty() || cert.at(0) == u'W' || cert.at(0).isDigit())
                continue;
            Parsed p;
            p.memId = static_cast<long>(members->Fields(QStringLiteral("Mem_ID")).Value().toLongLong());
            p.status = QStringLiteral("S");
            p.squadron = fit(gUnitName, kMMSquadronWidth);
            p.c1name = QStringLiteral("SE");
            p.c1taught = 1 + i % 9;
            p.c1proct = i % 5;
            p.c2name = QStringLiteral("PI");
            p.c2taught = i % 7;
            p.memo = QStringLiteral("Taught seamanship and piloting all season, ran the vessel examinations at the "
                                    "spring boat show, edited the newsletter and served on the nominating "
                                    "committee; record %1")
                         .arg(i);
            marks->AddNew();
            marks->Fields(QStringLiteral("Mem_ID")) = qlonglong(p.memId);
            marks->Fields(QStringLiteral("MM_Prec")) = QStringLiteral("S");
            marks->Fields(QStringLiteral("MM_C1name")) = QStringLiteral("PC");
            marks->Fields(QStringLiteral("MM_C1taught")) = 2;
            marks->Fields(QStringLiteral("MM_Memo")) = QStringLiteral("Organized the raffle").leftJustified(kMMMemoWidth);
            marks->Fields(QStringLiteral("MM_Squadron")) = p.squadron;
            marks->Update();
            const auto count = [&](int n) { return fit(n ? QString::number(n) : QString(), 2); };
            const QString record = p.status + u'N'
                + fit(FieldText(members, QStringLiteral("Last")) + QStringLiteral(", ") + FieldText(members, QStringLiteral("First")), 30)
                + fit(gUnitName, 40) + fit(cert, kMMCertWidth) + p.c1name
                + count(p.c1taught) + count(p.c1proct) + p.c2name + count(p.c2taught) + count(p.c2proct)
                + fit(p.memo, kMMMemoWidth);
            out.write(AnsiBytes(record));
            parsed.push_back(p);
            ++i;
        }
        jet::DBEngine::CommitTrans();
        db->Close();
        return parsed.size() == kRecords && out.size() == qint64(kRecords) * kMMRecordLength;
    }
};

Sample& sample()
{
    static Sample instance;
    return instance;
}

// The import's file dialog gets the sample's file and the report's printer
// dialog is accepted; no other box may wait for a person during a run.
DialogAnswer answer(const DialogRequest& request)
{
    DialogAnswer a;
    a.accepted = true;
    if (request.kind == DialogKind::OpenFile)
        a.files = {sample().file};
    else if (request.kind != DialogKind::Printer)
        qFatal("unexpected dialog: %s", qPrintable(describeDialog(request)));
    return a;
}

void ImportOverwrite(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    Sample::use(sample().path);
    MMGrid grid;
    grid.Form_Activate();
    for ([[maybe_unused]] auto _ : state) {
        MMimport window(&grid);
        window.OptOverwrite->setChecked(true);
        window.cmdOK_Click();
    }
    state.counters["rows"]
        = Opened(gDB).OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM MeritMarks WHERE MM_C2name = 'PI'"))
              ->Fields(QStringLiteral("n")).Value().toDouble();
}

void EngineWriteOfParsedRecords(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const jet::DatabasePtr db = jet::OpenDatabase(sample().path, false, false, SystemConnect());
    for ([[maybe_unused]] auto _ : state) {
        const jet::RecordsetPtr marks = db->OpenRecordset(QStringLiteral("SELECT * FROM MeritMarks"));
        jet::DBEngine::BeginTrans();
        for (const Parsed& p : sample().parsed) {
            marks->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(p.memId)});
            marks->Edit();
            marks->Fields(QStringLiteral("MM_Squadron")) = p.squadron;
            marks->Fields(QStringLiteral("MM_C1name")) = p.c1name;
            marks->Fields(QStringLiteral("MM_C2name")) = p.c2name;
            marks->Fields(QStringLiteral("MM_C1taught")) = qint16(p.c1taught);
            marks->Fields(QStringLiteral("MM_C2taught")) = qint16(p.c2taught);
            marks->Fields(QStringLiteral("MM_C1proct")) = qint16(p.c1proct);
            marks->Fields(QStringLiteral("MM_C2proct")) = qint16(p.c2proct);
            marks->Fields(QStringLiteral("MM_Memo")) = p.memo.leftJustified(kMMMemoWidth);
            marks->Fields(QStringLiteral("MM_Prec")) = p.status;
            marks->Update();
        }
        jet::DBEngine::CommitTrans();
    }
    db->Close();
}

// What "Print All" draws from the report's copy, recorded once.
const std::deque<RecordedOp>& printed()
{
    static const std::deque<RecordedOp> ops = [] {
        Sample::use(sample().reportPath);
        MMprint window;
        window.show();
        QCoreApplication::processEvents();
        PrinterRecorder recorder;
        window.Button1_Click(6);
        return recorder.recording().ops();
    }();
    return ops;
}

void PrintAllToPdf(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    Sample::use(sample().reportPath);
    MMprint window;
    window.show();
    QCoreApplication::processEvents();
    programPrinter().setOutputFileName(sample().pdf);
    for ([[maybe_unused]] auto _ : state)
        window.Button1_Click(6);
    state.counters["pages"] = 1 + window.ListPages + window.DetailPages;
    state.counters["records"] = window.RecordTotal;
    state.counters["bytes"] = QFile(sample().pdf).size();
}

// The recorded texts, rules and bars drawn again at their places through
// the print surface's own calls: no report rows, no layout.
void drawRecorded(PrintSurface& target)
{
    const PageGeometry page = SurfaceRecording::letterPageForRecording();
    const auto x = [&](double dots) { return dots / page.DpiX; };
    const auto y = [&](double dots) { return dots / page.DpiY; };
    target.setScaleMode(vbInches);
    for (const RecordedOp& op : printed()) {
        switch (op.What) {
        case Drawn::NewPage:
            target.NewPage();
            break;
        case Drawn::Text:
            target.FontName = op.Font.Name;
            target.FontSize = op.Font.Size;
            target.FontBold = op.Font.Bold();
            target.CurrentX = x(op.Box.left());
            target.CurrentY = y(op.Box.top());
            target.Print(op.Text, Stay);
            break;
        case Drawn::Line:
            target.Line(x(op.From.x()), y(op.From.y()), x(op.To.x()), y(op.To.y()), 0);
            break;
        case Drawn::Rect:
            target.Line(x(op.Box.left()), y(op.Box.top()), x(op.Box.right()), y(op.Box.bottom()), 0,
                op.Brush.Style == BrushSpec::Solid ? BoxFilled : Box);
            break;
        default:
            break;
        }
    }
    target.EndDoc();
}

void SurfaceDrawingOfTheSameTexts(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    if (printed().empty())
        return state.SkipWithError("the report drew nothing");
    const QString pdf = sample().filePath(QStringLiteral("plain.pdf"));
    programPrinter().setOutputFileName(pdf);
    for ([[maybe_unused]] auto _ : state)
        drawRecorded(Printer());
    state.counters["texts"] = double(std::count_if(printed().begin(), printed().end(),
        [](const RecordedOp& op) { return op.What == Drawn::Text; }));
    state.counters["bytes"] = QFile(pdf).size();
}

} // namespace

BENCHMARK(ImportOverwrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EngineWriteOfParsedRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrintAllToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(benchprogram::kPrintRepetitions);
BENCHMARK(SurfaceDrawingOfTheSameTexts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(benchprogram::kPrintRepetitions);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] { setDialogHandler(answer); });
}
