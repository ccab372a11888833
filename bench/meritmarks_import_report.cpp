// The merit-mark import and report on the 10,000-member sample with 2,000
// merit-mark rows, each beside the same work done straight on the layer
// below: importing a 2,000-record file with "Overwrite existing records"
// against reading the same file, finding each member by certificate and
// writing the same values into its merit-mark row by key through SQLite in
// one transaction, each on its own copy, the rows left checked equal
// (target: at most 2x); "Print All" of the 2,000-record
// report to a PDF file against drawing the same texts and rules with plain
// QPainter into a PDF file (target: at most 2x). The report prints
// from a copy of the sample taken before any import, so that it prints the
// same records whichever benchmark ran before it; the straight drawing
// replays what the report drew from that copy. Runs mkdb of the same build
// tree (build everything first).
#include "bench/BenchSample.h"
#include "bench/PlainReplay.h"
#include "bench/RawSqlite.h"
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
#include <sqlite3.h>

namespace {

using namespace kb;

constexpr int kRecords = 2000;

struct Sample : benchprogram::SampleUnit {
    QString file = filePath(QStringLiteral("MMGWS_in.dat")); // the 2,000-record merit-mark file
    QString pdf = filePath(QStringLiteral("report.pdf"));
    QString reportPath = filePath(QStringLiteral("DBGWS_report.mdb")); // never imported into
    QString rawImportPath = filePath(QStringLiteral("DBGWS_raw.mdb")); // the raw import's own copy

    Sample()
    {
        if (!error.isEmpty())
            return;
        gMMFilePath = gDataFolder + QStringLiteral("MMGWS.dat");
        gMMBackupPath = gDataFolder + QStringLiteral("MMGWS.bak");
        if (!listAndWriteFile() || !QFile::copy(path, reportPath) || !QFile::copy(path, rawImportPath))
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

void checkImported(benchmark::State& state, const QString& database);

void ImportOverwrite(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    Sample::use(sample().path);
    MMGrid grid;
    grid.Form_Activate();
    benchprogram::timePasses(state, [&] {
        MMimport window(&grid);
        window.OptOverwrite->setChecked(true);
        window.cmdOK_Click();
    });
    state.counters["rows"]
        = Opened(gDB).OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM MeritMarks WHERE MM_C2name = 'PI'"))
              ->Fields(QStringLiteral("n")).Value().toDouble();
    checkImported(state, sample().path);
}

// A certificate as the engine compares it: trimmed and in one case.
QString certKey(QStringView text)
{
    return text.trimmed().toString().toUpper();
}

// Mem_ID of the members by certificate, from one read of the certificate
// index (two columns, no member rows).
QHash<QString, qint64> membersByCert(sqlite3* db)
{
    QHash<QString, qint64> byCert;
    sqlite3_stmt* certs = benchprogram::prepareRaw(db, "SELECT Mem_ID, Cert FROM Members WHERE Cert IS NOT NULL");
    while (sqlite3_step(certs) == SQLITE_ROW)
        byCert.insert(certKey(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(certs, 1)))),
            sqlite3_column_int64(certs, 0));
    sqlite3_finalize(certs);
    return byCert;
}

void bindText(sqlite3_stmt* stmt, int at, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The import's raw work: the chosen file read, each record's fields taken
// from its bytes, the member found by certificate and its merit-mark row
// written by key, all in one transaction; the rows written.
long rawImport(sqlite3* db, sqlite3_stmt* update)
{
    QFile in(sample().file);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = in.readAll();
    const QHash<QString, qint64> byCert = membersByCert(db);
    long written = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (qsizetype at = 0; at + kMMRecordLength <= data.size(); at += kMMRecordLength) {
        const QString text = decodeWindows1252(QByteArray::fromRawData(data.constData() + at, kMMRecordLength));
        const QStringView record(text);
        if (record.mid(2, 30).trimmed().isEmpty())
            break;
        const auto count = [&](int from) { return record.mid(from, 2).trimmed().toInt(); };
        // Line breaks in the memo become blanks (a CR LF one blank).
        QString memo = record.mid(91).toString();
        if (memo.contains(u'\r') || memo.contains(u'\n'))
            memo.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        bindText(update, 1, record.mid(32, kMMSquadronWidth).trimmed().toString().leftJustified(kMMSquadronWidth));
        bindText(update, 2, record.mid(79, 2).toString());
        bindText(update, 3, record.mid(85, 2).toString());
        sqlite3_bind_int(update, 4, count(81));
        sqlite3_bind_int(update, 5, count(87));
        sqlite3_bind_int(update, 6, count(83));
        sqlite3_bind_int(update, 7, count(89));
        bindText(update, 8, QStringView(memo).trimmed().toString().leftJustified(kMMMemoWidth));
        bindText(update, 9, record.left(1).toString());
        sqlite3_bind_int64(update, 10, byCert.value(certKey(record.mid(72, kMMCertWidth))));
        sqlite3_step(update);
        sqlite3_reset(update);
        written += sqlite3_changes(db);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return written;
}

// Every merit-mark row's values in Mem_ID order, folded into one number.
size_t meritMarkState(const QString& database)
{
    sqlite3* db = benchprogram::openRaw(database);
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, "SELECT * FROM MeritMarks ORDER BY Mem_ID");
    size_t digest = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = sqlite3_column_text(stmt, c);
            digest = digest * 1000003u ^ (text ? qHash(QByteArray(reinterpret_cast<const char*>(text))) + 1u : 0u);
        }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return digest;
}

// The two imports start from the same rows, each on its own copy: whichever
// ran first left what the other must leave too.
void checkImported(benchmark::State& state, const QString& database)
{
    static size_t first = 0;
    const size_t imported = meritMarkState(database);
    if (first == 0)
        first = imported;
    else if (imported != first)
        state.SkipWithError("the raw import and the program's left other merit marks");
}

void RawImportOfTheFile(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sqlite3* db = benchprogram::openRaw(sample().rawImportPath, true);
    sqlite3_stmt* update = benchprogram::prepareRaw(db,
        "UPDATE MeritMarks SET MM_Squadron = ?, MM_C1name = ?, MM_C2name = ?, MM_C1taught = ?, MM_C2taught = ?, "
        "MM_C1proct = ?, MM_C2proct = ?, MM_Memo = ?, MM_Prec = ? WHERE Mem_ID = ?");
    long written = 0;
    benchprogram::timePasses(state, [&] { written = rawImport(db, update); });
    sqlite3_finalize(update);
    sqlite3_close(db);
    state.counters["rows"] = double(written);
    checkImported(state, sample().rawImportPath);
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
    benchprogram::timePasses(state, [&] { window.Button1_Click(6); });
    state.counters["pages"] = 1 + window.ListPages + window.DetailPages;
    state.counters["records"] = window.RecordTotal;
    state.counters["bytes"] = QFile(sample().pdf).size();
}

// The recorded texts, rules and bars drawn again at their places with
// plain QPainter into a PDF: no report rows, no layout; the same pages as
// the report's, and each text on its page at its place.
void PlainDrawingOfTheSameTexts(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    if (printed().empty())
        return state.SkipWithError("the report drew nothing");
    const QString pdf = sample().filePath(QStringLiteral("plain.pdf"));
    const int dpi = SurfaceRecording::letterPageForRecording().DpiX;
    benchprogram::ReplayCount drawn;
    const auto writer = benchprogram::letterWriter(pdf, dpi);
    benchprogram::timePasses(state, [&] { drawn = benchprogram::replayWithQPainter(printed(), *writer); });
    const auto pages = std::count_if(
        printed().begin(), printed().end(), [](const RecordedOp& op) { return op.What == Drawn::NewPage; });
    state.counters["texts"] = double(drawn.texts.size());
    state.counters["bytes"] = QFile(pdf).size();
    if (drawn.pages != pages + 1)
        return state.SkipWithError("the plain drawing drew other pages than the report");
    const QString difference = benchprogram::firstDifference(benchprogram::textOrigins(printed()), drawn.texts);
    if (!difference.isEmpty())
        state.SkipWithError(qPrintable(difference));
}
} // namespace

TIMED_BENCHMARK(ImportOverwrite, 10);
TIMED_BENCHMARK(RawImportOfTheFile, 10);
TIMED_BENCHMARK(PrintAllToPdf, 1)->Repetitions(benchprogram::kPrintRepetitions);
TIMED_BENCHMARK(PlainDrawingOfTheSameTexts, 1)->Repetitions(benchprogram::kPrintRepetitions);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] { setDialogHandler(answer); });
}
