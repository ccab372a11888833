// The merit-mark import and report on the 10,000-member sample with 2,000
// merit-mark rows, each beside the same work done straight on the layer
// below: importing a 2,000-record file with "Overwrite existing records"
// against reading the same file, finding each member and merit-mark row and
// writing the same values through the database layer in one transaction
// (target: at most 2x); "Print All" of the 2,000-record
// report to a PDF file against drawing the same texts and rules straight on
// the print surface into a PDF file (target: at most 2x). The report prints
// from a copy of the sample taken before any import, so that it prints the
// same records whichever benchmark ran before it; the straight drawing
// replays what the report drew from that copy. Runs mkdb of the same build
// tree (build everything first).
#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMimport.h"
#include "meritmarks/MMprint.h"
#include "meritmarks/MeritMarkFile.h"
#include "platform/Codepage.h"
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

struct Sample : benchprogram::SampleUnit {
    QString file = filePath(QStringLiteral("MMGWS_in.dat")); // the 2,000-record merit-mark file
    QString pdf = filePath(QStringLiteral("report.pdf"));
    QString reportPath = filePath(QStringLiteral("DBGWS_report.mdb")); // never imported into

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
        int i = 0;
        for (; i < kRecords && !members->EOF_(); members->MoveNext()) {
            // The import leaves out certificates of the W kind and numbers.
            const QString cert = FieldText(members, QStringLiteral("Cert"));
            if (cert.isEmpty() || cert.at(0) == u'W' || cert.at(0).isDigit())
                continue;
            const QString memo = QStringLiteral("Taught seamanship and piloting all season, ran the vessel "
                                                "examinations at the spring boat show, edited the newsletter "
                                                "and served on the nominating committee; record %1")
                                     .arg(i);
            marks->AddNew();
            marks->Fields(QStringLiteral("Mem_ID")) = members->Fields(QStringLiteral("Mem_ID")).Value();
            marks->Fields(QStringLiteral("MM_Prec")) = QStringLiteral("S");
            marks->Fields(QStringLiteral("MM_C1name")) = QStringLiteral("PC");
            marks->Fields(QStringLiteral("MM_C1taught")) = 2;
            marks->Fields(QStringLiteral("MM_Memo")) = QStringLiteral("Organized the raffle").leftJustified(kMMMemoWidth);
            marks->Fields(QStringLiteral("MM_Squadron")) = fit(gUnitName, kMMSquadronWidth);
            marks->Update();
            const auto count = [&](int n) { return fit(n ? QString::number(n) : QString(), 2); };
            const QString record = QStringLiteral("SN")
                + fit(FieldText(members, QStringLiteral("Last")) + QStringLiteral(", ") + FieldText(members, QStringLiteral("First")), 30)
                + fit(gUnitName, 40) + fit(cert, kMMCertWidth) + QStringLiteral("SE") + count(1 + i % 9)
                + count(i % 5) + QStringLiteral("PI") + count(i % 7) + count(0) + fit(memo, kMMMemoWidth);
            out.write(AnsiBytes(record));
            ++i;
        }
        jet::DBEngine::CommitTrans();
        db->Close();
        return i == kRecords && out.size() == qint64(kRecords) * kMMRecordLength;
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

// A certificate as the engine compares it: trimmed and in one case.
QString certKey(QStringView text)
{
    return text.trimmed().toString().toUpper();
}

// Mem_ID of the members by certificate, from one read of the certificate
// index (two columns, no member rows).
QHash<QString, long> membersByCert(jet::Database& db)
{
    QHash<QString, long> byCert;
    const jet::RecordsetPtr certs = db.OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Cert FROM Members WHERE Cert IS NOT NULL"), jet::dbOpenSnapshot);
    jet::Field& id = certs->Fields(QStringLiteral("Mem_ID"));
    jet::Field& cert = certs->Fields(QStringLiteral("Cert"));
    byCert.reserve(certs->RecordCount());
    for (; !certs->EOF_(); certs->MoveNext())
        byCert.insert(certKey(cert.Value().toString()), static_cast<long>(id.Value().toLongLong()));
    return byCert;
}

// The work the import stands on with no window: the chosen file read, each
// record's fields taken from its bytes, the member found by certificate,
// the merit-mark row found and written through the open recordset (as the
// worksheet keeps it open), all in one transaction.
void EngineImportOfTheFile(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const jet::DatabasePtr db = jet::OpenDatabase(sample().path, false, false, SystemConnect());
    const jet::RecordsetPtr marks = db->OpenRecordset(QStringLiteral("SELECT * FROM MeritMarks"));
    long written = 0;
    for ([[maybe_unused]] auto _ : state) {
        QFile in(sample().file);
        if (!in.open(QIODevice::ReadOnly))
            return state.SkipWithError("cannot read the merit-mark file");
        const QByteArray data = in.readAll();
        const QHash<QString, long> byCert = membersByCert(*db);
        written = 0;
        jet::DBEngine::BeginTrans();
        for (qsizetype at = 0; at + kMMRecordLength <= data.size(); at += kMMRecordLength) {
            const QString text
                = decodeWindows1252(QByteArray::fromRawData(data.constData() + at, kMMRecordLength));
            const QStringView record(text);
            if (record.mid(2, 30).trimmed().isEmpty())
                break;
            const long memId = byCert.value(certKey(record.mid(72, kMMCertWidth)));
            const auto count = [&](int from) { return qint16(record.mid(from, 2).trimmed().toInt()); };
            // Line breaks in the memo become blanks (a CR LF one blank).
            QString memo = record.mid(91).toString();
            if (memo.contains(u'\r') || memo.contains(u'\n'))
                memo.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
            marks->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(memId)});
            marks->Edit();
            marks->Fields(QStringLiteral("MM_Squadron"))
                = record.mid(32, kMMSquadronWidth).trimmed().toString().leftJustified(kMMSquadronWidth);
            marks->Fields(QStringLiteral("MM_C1name")) = record.mid(79, 2).toString();
            marks->Fields(QStringLiteral("MM_C2name")) = record.mid(85, 2).toString();
            marks->Fields(QStringLiteral("MM_C1taught")) = count(81);
            marks->Fields(QStringLiteral("MM_C2taught")) = count(87);
            marks->Fields(QStringLiteral("MM_C1proct")) = count(83);
            marks->Fields(QStringLiteral("MM_C2proct")) = count(89);
            marks->Fields(QStringLiteral("MM_Memo"))
                = QStringView(memo).trimmed().toString().leftJustified(kMMMemoWidth);
            marks->Fields(QStringLiteral("MM_Prec")) = record.left(1).toString();
            marks->Update();
            ++written;
        }
        jet::DBEngine::CommitTrans();
    }
    state.counters["rows"] = double(written);
    marks->Close();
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
    state.counters["texts"] = double(std::count_if(
        printed().begin(), printed().end(), [](const RecordedOp& op) { return op.What == Drawn::Text; }));
    state.counters["bytes"] = QFile(pdf).size();
}

} // namespace

BENCHMARK(ImportOverwrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EngineImportOfTheFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrintAllToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchprogram::kPrintRepetitions);
BENCHMARK(SurfaceDrawingOfTheSameTexts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchprogram::kPrintRepetitions);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] { setDialogHandler(answer); });
}
