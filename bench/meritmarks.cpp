// The merit-mark worksheet on the 10,000-member sample with 2,000 merit-mark
// rows, each beside the raw work it stands on: the worksheet's fill against
// raw SQLite reading the same rows in one ordered read and putting them in a
// plain table model in the same order; "Add All" on an empty list against the
// same rows added in one transaction, read back and put in the same way; the
// merit-mark file against the program's statement run in SQLite and the same
// bytes written as safely. Runs mkdb of the same build tree (build everything first).
#include "bench/BenchSample.h"
#include "bench/GridTexts.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MeritMarkFile.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/MeritMarkRecord.h"
#include "platform/Installation.h"
#include "platform/WholeFile.h"
#include "platform/jet/JetSql.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kb;

constexpr int kMeritMarks = 2000;
constexpr int kIneligibleMarks = 200;

const QString kEligibleOrder = QStringLiteral("ORDER BY Last, First ");

struct Sample : benchprogram::SampleUnit {
    Sample()
    {
        gMMFilePath = gDataFolder + QStringLiteral("MMGWS.dat");
        gMMBackupPath = gDataFolder + QStringLiteral("MMGWS.bak");
    }

    // The first 2,000 eligible members (by name) get a worksheet row, and
    // 200 members the worksheet leaves out (cadets, and former members of
    // the unit) a row as well: the file keeps them, the worksheet does not.
    void listMeritMarks()
    {
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, SystemConnect());
        db->Execute(QStringLiteral("DELETE * FROM MeritMarks"));
        const jet::RecordsetPtr marks = db->OpenRecordset(QStringLiteral("MeritMarks"));
        jet::DBEngine::BeginTrans();
        const auto addRows = [&](const jet::RecordsetPtr& members, int rows) {
            for (int i = 0; i < rows && !members->EOF_(); ++i, members->MoveNext()) {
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
        };
        addRows(db->OpenRecordset(eligibleSQL()), kMeritMarks);
        addRows(db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE MemTypeStat LIKE 'ST*' "
                                                 "OR (MemTypeStat LIKE 'W*' AND OtherMember IS NULL) ")
                    + kEligibleOrder),
            kIneligibleMarks);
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
    benchprogram::timePasses(state, [&] { grid.FillGrid(); });
    state.counters["rows"] = grid.Grid->Rows() - MMGrid::kHeaderRows;
}

void WorksheetAddAll(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    MMGrid grid;
    grid.Form_Activate();
    benchprogram::timePasses(
        state,
        [&] {
            gDB->Execute(QStringLiteral("DELETE * FROM MeritMarks"));
            grid.FillGrid();
        },
        [&] { grid.AddAll(false); });
    state.counters["rows"] = grid.Grid->Rows() - MMGrid::kHeaderRows;
}

// The worksheet's data rows, cell by cell, after `act` on a fresh worksheet.
template<typename Act> std::vector<QString> worksheetTexts(Act act)
{
    MMGrid grid;
    grid.Form_Activate();
    act(grid);
    int rows = 0;
    int cols = 0;
    std::vector<QString> all = benchprogram::cellTexts(*grid.Grid, rows, cols);
    grid.Form_Unload();
    CloseDBObjects();
    return std::vector<QString>(all.begin() + MMGrid::kHeaderRows * cols, all.end());
}

// The worksheet's data rows after "Add All" on an empty list.
const std::vector<QString>& addAllTexts()
{
    static const std::vector<QString> texts = worksheetTexts([](MMGrid& grid) {
        gDB->Execute(QStringLiteral("DELETE * FROM MeritMarks"));
        grid.AddAll(false);
    });
    return texts;
}

// A failed SQLite call ends the run: a raw side that stopped short would
// time less than the work.
void check(sqlite3* db, int rc, int expected = SQLITE_OK)
{
    if (rc != expected)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr));
    return stmt;
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return TrimBlanks(QString::fromUtf8(bytes, sqlite3_column_bytes(stmt, column)));
}

QString countText(sqlite3_stmt* stmt, int column)
{
    return sqlite3_column_type(stmt, column) == SQLITE_NULL
        ? QStringLiteral("0")
        : QString::number(sqlite3_column_int(stmt, column));
}

// Squadron names by number, first by district and name as the worksheet
// finds them; the worksheet keeps the names it has looked up.
QHash<long, QString> squadronNames()
{
    QHash<long, QString> names;
    sqlite3* ref = benchprogram::openRaw(sample().filePath(QStringLiteral("hqref.mdb")));
    sqlite3_stmt* stmt
        = prepare(ref, "SELECT Squad_No, Squad_Name FROM AllSquadrons ORDER BY Squad_District, Squad_Name");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const long number = sqlite3_column_int(stmt, 0);
        if (!names.contains(number))
            names.insert(number, columnText(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(ref);
    return names;
}

const char* const kEligibleWhere
    = "WHERE m.Mem_ID <> ?1 AND (m.MemTypeStat NOT LIKE 'W%' OR m.OtherMember IS NOT NULL) "
      "AND m.Cert IS NOT NULL AND (m.MemTypeStat NOT LIKE 'ST%' OR m.MemTypeStat IS NULL) "
      "AND m.Squadron IS NOT NULL ";

// Adds every eligible member in name order with status "E" and the
// squadron's name, in one transaction.
void rawAddEligible(sqlite3* db, const QHash<long, QString>& squadrons)
{
    const QByteArray select = QByteArray("SELECT m.Mem_ID, m.Squadron FROM Members m ") + kEligibleWhere
        + "ORDER BY m.Last, m.First";
    sqlite3_stmt* members = prepare(db, select.constData());
    sqlite3_bind_int(members, 1, int(gMMOfficerID));
    sqlite3_stmt* insert
        = prepare(db, "INSERT INTO MeritMarks (Mem_ID, MM_Prec, MM_Squadron) VALUES (?, 'E', ?)");
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    while (sqlite3_step(members) == SQLITE_ROW) {
        const long number = static_cast<long>(Val(columnText(members, 1)));
        const QByteArray squadron = squadrons.value(number, QStringLiteral("Unattached")).toUtf8();
        sqlite3_bind_int(insert, 1, sqlite3_column_int(members, 0));
        sqlite3_bind_text(insert, 2, squadron.constData(), int(squadron.size()), SQLITE_TRANSIENT);
        check(db, sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    check(db, sqlite3_finalize(members));
    sqlite3_finalize(insert);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
}

using RowTexts = std::array<QString, MMGrid::colCount>;

// A worksheet row's texts from the current row of the raw statement.
RowTexts rowTexts(sqlite3_stmt* stmt)
{
    RowTexts row;
    const QString cert = columnText(stmt, 4);
    row[MMGrid::colID] = QString::number(sqlite3_column_int(stmt, 0));
    row[MMGrid::colPrec] = columnText(stmt, 1);
    row[MMGrid::colName] = columnText(stmt, 2) + QStringLiteral(", ") + columnText(stmt, 3);
    row[MMGrid::colCert] = columnText(stmt, 5) == QLatin1String("ST10") ? cert.toLower() : cert;
    row[MMGrid::colTag] = sqlite3_column_int(stmt, 6) != 0 ? QStringLiteral("*") : QString();
    row[MMGrid::colC1name] = columnText(stmt, 7);
    row[MMGrid::colC1taught] = countText(stmt, 8);
    row[MMGrid::colC1proct] = countText(stmt, 9);
    row[MMGrid::colC2name] = columnText(stmt, 10);
    row[MMGrid::colC2taught] = countText(stmt, 11);
    row[MMGrid::colC2proct] = countText(stmt, 12);
    row[MMGrid::colMemo] = columnText(stmt, 13);
    row[MMGrid::colStatus] = StatusWords(row[MMGrid::colPrec]);
    row[MMGrid::colSquadron] = columnText(stmt, 14);
    return row;
}

// Reads the listed eligible members back in the worksheet's walk (by
// member number) and puts the worksheet's texts into `table` below its
// header rows, in name order as the worksheet sorts them once (without
// regard to case, equal names in the order read), the squadron column on
// the fixed cells' colour.
void rawFill(sqlite3* db, benchprogram::TextTable& table)
{
    const QByteArray select
        = QByteArray("SELECT mm.Mem_ID, mm.MM_Prec, m.Last, m.First, m.Cert, m.MemTypeStat, m.Tag, "
                     "mm.MM_C1name, mm.MM_C1taught, mm.MM_C1proct, mm.MM_C2name, mm.MM_C2taught, "
                     "mm.MM_C2proct, mm.MM_Memo, mm.MM_Squadron FROM MeritMarks mm "
                     "JOIN Members m ON m.Mem_ID = mm.Mem_ID ")
        + kEligibleWhere + "ORDER BY mm.Mem_ID";
    sqlite3_stmt* stmt = prepare(db, select.constData());
    sqlite3_bind_int(stmt, 1, int(gMMOfficerID));
    std::vector<RowTexts> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back(rowTexts(stmt));
    check(db, sqlite3_finalize(stmt));
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        return QString::compare(rows[a][MMGrid::colName], rows[b][MMGrid::colName], Qt::CaseInsensitive) < 0;
    });
    static const QColor fixedColor = colorFromNumber(vbButtonFace);
    table.startFill(MMGrid::kHeaderRows, MMGrid::colCount);
    for (const size_t i : order) {
        const int r = table.addRow();
        for (int c = 0; c < MMGrid::colCount; ++c)
            table.setText(r, c, rows[i][size_t(c)]);
        table.markCells(r, MMGrid::colSquadron, MMGrid::colSquadron, fixedColor);
    }
    table.finishFill();
}

// Ends the run as failed unless the table's rows below its header rows
// hold the worksheet's texts, cell by cell.
void checkShown(benchmark::State& state, const benchprogram::TextTable& table, const std::vector<QString>& expected)
{
    const int rows = table.rowCount() - MMGrid::kHeaderRows;
    const int cols = table.columnCount();
    state.counters["rows"] = rows;
    if (cols != MMGrid::colCount || size_t(rows) * size_t(cols) != expected.size())
        return state.SkipWithError(qPrintable(QStringLiteral("%1 raw rows of %2 cells, the worksheet %3 cells")
                                                  .arg(rows)
                                                  .arg(cols)
                                                  .arg(expected.size())));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (table.text(r + MMGrid::kHeaderRows, c) != expected[size_t(r) * size_t(cols) + size_t(c)])
                return state.SkipWithError(qPrintable(QStringLiteral("row %1, column %2: raw \"%3\", the worksheet \"%4\"")
                                                          .arg(r)
                                                          .arg(c)
                                                          .arg(table.text(r + MMGrid::kHeaderRows, c),
                                                              expected[size_t(r) * size_t(cols) + size_t(c)])));
}

// "Add All"'s raw work: the same rows added, read back and put in the same
// order, on a connection opened once, as the worksheet's database is, into
// a table kept between passes, as the worksheet's grid is.
void RawAddAndShow(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const std::vector<QString>& expected = addAllTexts();
    const QHash<long, QString> squadrons = squadronNames();
    sqlite3* db = benchprogram::openRaw(sample().path, true);
    benchprogram::TextTable table;
    try {
        benchprogram::timePasses(
            state, [&] { check(db, sqlite3_exec(db, "DELETE FROM MeritMarks", nullptr, nullptr, nullptr)); },
            [&] {
                rawAddEligible(db, squadrons);
                rawFill(db, table);
            });
    } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
    }
    sqlite3_close(db);
    checkShown(state, table, expected);
}

// The fill's raw work: the list's rows read in one ordered read joined to
// the eligible members and put in the same order, on a connection opened
// on every pass, as the fill reopens the database, into a table kept
// between passes, as the worksheet's grid is.
void RawReadAndShow(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().listMeritMarks();
    const std::vector<QString> expected = worksheetTexts([](MMGrid&) {});
    benchprogram::TextTable table;
    sqlite3* db = nullptr;
    try {
        benchprogram::timePasses(state, [&] {
            db = benchprogram::openRaw(sample().path);
            rawFill(db, table);
            sqlite3_close(db);
            db = nullptr;
        });
    } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
    }
    sqlite3_close(db);
    checkShown(state, table, expected);
}

void MakeMMfileRun(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().listMeritMarks();
    benchprogram::timePasses(state, [] { MakeMMfile(false, {}, false); });
    state.counters["bytes"] = QFile(gMMFilePath).size();
}

// Where the program's statement puts each column the record is made of.
struct RecordColumns {
    int last, first, cert, squadron, c1name, c1taught, c1proct, c2name, c2taught, c2proct, memo, status;

    explicit RecordColumns(sqlite3_stmt* stmt)
    {
        QHash<QString, int> at;
        for (int column = 0; column < sqlite3_column_count(stmt); ++column)
            at.insert(QString::fromUtf8(sqlite3_column_name(stmt, column)), column);
        const auto of = [&](const char* name) { return at.value(QLatin1String(name), -1); };
        last = of("Last");
        first = of("First");
        cert = of("Cert");
        squadron = of("MM_Squadron");
        c1name = of("MM_C1name");
        c1taught = of("MM_C1taught");
        c1proct = of("MM_C1proct");
        c2name = of("MM_C2name");
        c2taught = of("MM_C2taught");
        c2proct = of("MM_C2proct");
        memo = of("MM_Memo");
        status = of("MM_Prec");
    }
};

// The 529-character record of the current row of the program's statement.
QByteArray rawRecord(sqlite3_stmt* stmt, const RecordColumns& at)
{
    const auto piece = [](const QString& text, int width) { return text.leftJustified(width, u' ', true); };
    const auto text = [&](int column) { return columnText(stmt, column); };
    const auto count = [&](int column) {
        const int value = sqlite3_column_int(stmt, column);
        return value == 0 ? QString() : QString::number(value < 0 ? -value : value);
    };
    const QString status = text(at.status);
    const QString record
        = piece((status.isEmpty() ? QChar(u' ') : status.at(0).toUpper()) + u'N'
                  + TrimBlanks(piece(text(at.last) + QStringLiteral(", ") + text(at.first), kMMFullNameWidth)),
              kMMFullNameWidth)
        + piece(text(at.squadron), kMMSquadronWidth) + piece(text(at.cert), kMMCertWidth)
        + piece(text(at.c1name), 2) + piece(count(at.c1taught), 2) + piece(count(at.c1proct), 2)
        + piece(text(at.c2name), 2) + piece(count(at.c2taught), 2) + piece(count(at.c2proct), 2)
        + piece(text(at.memo), kMMMemoWidth);
    return AnsiBytes(record);
}

void checkPosix(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Writes `bytes` under a temporary name beside `path`, owner-only, and
// syncs it; the temporary name.
QByteArray writeSynced(const QByteArray& path, const QByteArray& bytes)
{
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    checkPosix(fd >= 0, "mkostemp");
    checkPosix(::fchmod(fd, S_IRUSR | S_IWUSR) == 0, "fchmod");
    checkPosix(::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size(), "write");
    checkPosix(::fsync(fd) == 0, "fsync");
    checkPosix(::close(fd) == 0, "close");
    return temporary;
}

// Puts the written file in place of `path` and the previous file in place
// of `backup`, the cheapest sound way: the previous file is linked under a
// temporary name (no copy), both names renamed in and the folder synced.
void replaceWithBackup(const QByteArray& temporary, const QByteArray& path, const QByteArray& backup)
{
    const QByteArray link = backup + ".link";
    ::unlink(link.constData());
    checkPosix(::link(path.constData(), link.constData()) == 0, "link");
    checkPosix(::rename(temporary.constData(), path.constData()) == 0, "rename");
    checkPosix(::rename(link.constData(), backup.constData()) == 0, "rename");
    const int folder = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    checkPosix(folder >= 0 && ::fsync(folder) == 0, "fsync of the folder");
    ::close(folder);
}

// The file's statement, every member with merit-mark rows by name, as the
// layer hands it to SQLite, on a raw connection opened for each file as
// MakeMMfile opens the database; the same records written whole beside a
// backup of the previous file, every merit-mark row a record.
void RawWriteOfTheSameBytes(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().listMeritMarks();
    const QString expected = sample().filePath(QStringLiteral("expected.dat"));
    MakeMMfile(true, expected, false);
    const QByteArray sql
        = jet::translateSql(QStringLiteral("SELECT Members.Last, Members.First, Members.Cert, Members.Squadron, "
                                           "MeritMarks.* FROM Members, MeritMarks "
                                           "WHERE Members.Mem_ID = MeritMarks.Mem_ID ORDER BY Last, First "))
              .toUtf8();
    const QByteArray out = QFile::encodeName(sample().filePath(QStringLiteral("raw.dat")));
    const QByteArray backup = QFile::encodeName(sample().filePath(QStringLiteral("raw.bak")));
    WriteWholeFile(QFile::decodeName(out), "the previous file");
    int records = 0;
    try {
        benchprogram::timePasses(state, [&] {
            sqlite3* db = benchprogram::openRaw(sample().path);
            sqlite3_stmt* stmt = prepare(db, sql.constData());
            const RecordColumns at(stmt);
            QByteArray bytes;
            records = 0;
            for (; sqlite3_step(stmt) == SQLITE_ROW; ++records)
                bytes += rawRecord(stmt, at);
            check(db, sqlite3_finalize(stmt));
            sqlite3_close(db);
            replaceWithBackup(writeSynced(out, bytes), out, backup);
        });
    } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
    }
    QFile written(QFile::decodeName(out));
    QFile made(expected);
    if (!written.open(QIODevice::ReadOnly) || !made.open(QIODevice::ReadOnly) || written.readAll() != made.readAll())
        state.SkipWithError("the raw file differs from MakeMMfile's");
    else if (records != kMeritMarks + kIneligibleMarks)
        state.SkipWithError("the file does not hold every merit-mark row");
    state.counters["bytes"] = double(written.size());
}

} // namespace

TIMED_BENCHMARK(WorksheetFill, 10);
TIMED_BENCHMARK(RawReadAndShow, 10);
TIMED_BENCHMARK(WorksheetAddAll, 5);
TIMED_BENCHMARK(RawAddAndShow, 5);
TIMED_BENCHMARK(MakeMMfileRun, 10);
TIMED_BENCHMARK(RawWriteOfTheSameBytes, 10);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] { setDialogHandler(refuseDialogs); });
}
