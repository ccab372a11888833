// The user fields on the 10,000-member sample squadron, each against the raw
// work it stands on:
// - UserGrid.FillGrid with the sample's own user fields, against the same
//   dictionary rows, the Members columns the grid opens and the UserFields
//   rows stepped once through SQLite, made into the same texts and totals
//   in a plain table model and checked cell by cell against the grid's
//   (target at most 2x);
// - RefreshUserFields with one bound field of each refreshed kind, against
//   the same reads and, field by field in one transaction each, the same
//   keyed writes of the same values (at most 3x);
// - a 10,000-line one-field CSV import into an existing field (in the open,
//   filled window, ImportFile: the writes and the written cells shown),
//   against, on one open connection, the look-up of the members by
//   certificate, the same bound updates by key in one transaction and the
//   written texts put into the filled plain table model kept between passes,
//   its column sized to its widest text again (at most 2x).
// Each side works on its own copy of the sample and checks what its last run
// left there, so a run that failed cannot pass for a fast one: the import's
// sides each member's stored value and shown text against the value the file
// gives him. Makes its sample with the mkdb program of the same build tree
// (build everything first).
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "bench/RawMembers.h"
#include "core/TextHelpers.h"
#include "platform/Val.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "members/MemberFlags.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "userfields/UserFieldFills.h"
#include "userfields/UserGrid.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// One bound field of each kind the refresh recomputes: a name format, the
// member's and the spouse's course lists, the merit mark, the mailing-list
// name, the birthday and the four address lines.
struct Bound {
    const char* name;
    const char* sqlType;
    const char* code;
    int option;
};
const Bound kBound[] = {{"Badge", "TEXT(50)", "T50", 2}, {"Courses", "TEXT(50)", "T50", 14},
    {"Spouse Courses", "TEXT(50)", "T50", 17}, {"Merit", "YESNO", "B", 20}, {"Mail Name", "TEXT(50)", "T50", 21},
    {"Born", "TEXT(5)", "T5", 23}, {"Street", "TEXT(60)", "T60", 27}, {"Town", "TEXT(50)", "T50", 28},
    {"Other Street", "TEXT(60)", "T60", 24}, {"Other Town", "TEXT(50)", "T50", 25}};
constexpr int kImportLines = 10000;

// A raw connection with the layer's collation and functions (the files'
// indexes and triggers use them); every statement checked.
struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const QString& path, bool readOnly = false)
    {
        db = benchprogram::openRaw(path, !readOnly);
    }
    ~Raw() { sqlite3_close(db); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    sqlite3_stmt* prepare(const QString& sql) const
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
        return stmt;
    }
    void exec(const QString& sql) const
    {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
    }
    qint64 number(const QString& sql) const
    {
        sqlite3_stmt* stmt = prepare(sql);
        const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    }
    static void step(sqlite3_stmt* stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qFatal("%s: %s", sqlite3_sql(stmt), sqlite3_errmsg(sqlite3_db_handle(stmt)));
        sqlite3_reset(stmt);
    }
};

QString text(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
        sqlite3_column_bytes(stmt, column));
}

// The indexes of named columns of a statement.
std::vector<int> columnsOf(sqlite3_stmt* stmt, const QStringList& names)
{
    std::vector<int> index;
    for (const QString& name : names) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (name.compare(QString::fromUtf8(sqlite3_column_name(stmt, i)), Qt::CaseInsensitive) == 0)
                index.push_back(i);
        }
    }
    return index;
}

// Steps a SELECT, taking the named columns of every row (all when none are
// named) as text; the number of rows.
int readRows(const Raw& raw, const QString& sql, const QStringList& names = {})
{
    sqlite3_stmt* stmt = raw.prepare(sql);
    std::vector<int> index = columnsOf(stmt, names);
    if (names.isEmpty()) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            index.push_back(i);
    }
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i : index)
            benchmark::DoNotOptimize(text(stmt, i));
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// What a refresh writes: per bound field the values by Mem_ID, in the
// order the raw run writes them.
struct FieldWrites {
    QString name;
    std::vector<std::pair<qint64, QVariant>> values;
};

struct Sample : benchprogram::SampleUnit {
    QString lastMessage;
    QString grid = filePath(QStringLiteral("DBGWS.mdb"));
    QString refresh = filePath(QStringLiteral("refresh.mdb"));
    QString import = filePath(QStringLiteral("import.mdb"));
    QString importFile = filePath(QStringLiteral("Import Note.csv"));
    int members = 0;
    // The refresh: the writes of one program run, and the sum that a run
    // leaves over the bound fields (values held, their total length).
    std::vector<FieldWrites> refreshWrites;
    QString refreshLeft;
    // The import: the value the file gives each member with a row of user
    // fields; a member not in it keeps none.
    QHash<long, QString> importExpected;

    Sample()
        : SampleUnit(QStringLiteral("pristine.mdb"))
    {
        if (!error.isEmpty())
            return;
        for (const QString& copy : {grid, refresh, import})
            QFile::copy(path, copy);
        setGlobals();
        addBoundFields();
        writeImportFile();
        members = int(Raw(grid, true).number(QStringLiteral("SELECT Count(*) FROM Members")));
        captureRefresh();
    }

    void setGlobals()
    {
        kb::MemberAddressFlags.Resize(30000);
        // The import's question is answered yes; any other box is kept, to
        // tell why a run did not do its work.
        kb::setDialogHandler([this](const kb::DialogRequest& request) {
            if (!request.text.startsWith(QStringLiteral("Field ")))
                lastMessage = request.text;
            kb::DialogAnswer answer;
            answer.accepted = true;
            answer.button = kb::vbYes;
            return answer;
        });
    }

    void addBoundFields() const
    {
        Raw raw(refresh);
        int order = 10;
        for (const Bound& b : kBound) {
            raw.exec(QStringLiteral("ALTER TABLE UserFields ADD COLUMN [%1] %2").arg(b.name, b.sqlType));
            raw.exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, FieldTable, GridLocation, "
                                    "GridOrder, BDUType, StufferIndex) VALUES ('%1', '%1', 'UserFields', 'User', "
                                    "%2, '%3', %4)")
                         .arg(b.name)
                         .arg(++order)
                         .arg(b.code)
                         .arg(b.option));
        }
    }

    // The one-field file of 10,000 members' certificates with a note each,
    // and its field in the import copy.
    void writeImportFile()
    {
        Raw raw(import);
        raw.exec(QStringLiteral("ALTER TABLE UserFields ADD COLUMN [Import Note] TEXT(20)"));
        raw.exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, FieldTable, GridLocation, "
                                "GridOrder, BDUType) VALUES ('Import Note', 'Import Note', 'UserFields', 'User', 40, "
                                "'T20')"));
        QByteArray file = "\"Import Note\",10,20,\"T20\",\"\"\r\n";
        sqlite3_stmt* certs = raw.prepare(
            QStringLiteral("SELECT m.Cert, m.Mem_ID, u.Mem_ID FROM Members m LEFT JOIN UserFields u ON u.Mem_ID = "
                           "m.Mem_ID WHERE m.Cert IS NOT NULL AND m.Cert <> '' ORDER BY m.Mem_ID LIMIT %1")
                .arg(kImportLines));
        for (int i = 0; sqlite3_step(certs) == SQLITE_ROW; ++i) {
            const QByteArray note = "note " + QByteArray::number(i);
            file += "\"" + text(certs, 0).toLatin1() + "\",\"" + note + "\"\r\n";
            if (sqlite3_column_type(certs, 2) != SQLITE_NULL)
                importExpected.insert(long(sqlite3_column_int64(certs, 1)), QString::fromLatin1(note));
        }
        sqlite3_finalize(certs);
        QFile out(importFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            error = QStringLiteral("cannot write ") + importFile;
    }

    // One program refresh on emptied fields; what it wrote, as the raw run
    // writes it: every member's row of each field (the birthday only where
    // the member has one; the merit mark only while a mark is accepted).
    void captureRefresh()
    {
        use(refresh);
        clearBound();
        bool unprotected = false;
        kb::OpenCurrentDB(unprotected);
        kb::RefreshUserFields();
        kb::CloseDBObjects();
        Raw raw(refresh, true);
        const bool anyMerit
            = raw.number(QStringLiteral("SELECT Count(*) FROM MeritMarks WHERE MM_Prec = 'A'")) > 0;
        for (const Bound& b : kBound) {
            if (b.option == 20 && !anyMerit)
                continue;
            FieldWrites writes {QString::fromLatin1(b.name), {}};
            QString sql = QStringLiteral("SELECT u.Mem_ID, u.[%1] FROM UserFields u JOIN Members m ON m.Mem_ID = "
                                         "u.Mem_ID")
                              .arg(writes.name);
            if (b.option == 23)
                sql += QStringLiteral(" WHERE Trim(m.Birthday) <> ''");
            sqlite3_stmt* stmt = raw.prepare(sql);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QVariant value;
                if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER)
                    value = sqlite3_column_int64(stmt, 1);
                else if (sqlite3_column_type(stmt, 1) != SQLITE_NULL)
                    value = text(stmt, 1);
                writes.values.emplace_back(sqlite3_column_int64(stmt, 0), value);
            }
            sqlite3_finalize(stmt);
            refreshWrites.push_back(std::move(writes));
        }
        refreshLeft = boundLeft();
    }

    // Empties the bound fields, so a refresh computes every member's values.
    void clearBound() const
    {
        QStringList sets;
        for (const Bound& b : kBound)
            sets << QStringLiteral("[%1] = %2").arg(QString::fromLatin1(b.name),
                b.option == 20 ? QStringLiteral("0") : QStringLiteral("NULL"));
        Raw(refresh).exec(QStringLiteral("UPDATE UserFields SET ") + sets.join(QStringLiteral(", ")));
    }

    // The values the bound fields hold and their total length.
    QString boundLeft() const
    {
        QStringList parts;
        for (const Bound& b : kBound)
            parts << QStringLiteral("Count([%1]) || '/' || Total(Length([%1]))").arg(QString::fromLatin1(b.name));
        Raw raw(refresh, true);
        sqlite3_stmt* stmt = raw.prepare(QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || ' ' || "))
            + QStringLiteral(" FROM UserFields"));
        const QString left = sqlite3_step(stmt) == SQLITE_ROW ? text(stmt, 0) : QString();
        sqlite3_finalize(stmt);
        return left;
    }

    // The first member whose stored note is not the one the file gives him
    // (none there for a member it does not name); empty when none. The
    // number of notes stored.
    QString importDifference(qint64& notes) const
    {
        Raw raw(import, true);
        sqlite3_stmt* stmt = raw.prepare(QStringLiteral("SELECT Mem_ID, [Import Note] FROM UserFields"));
        QString differs;
        notes = 0;
        while (differs.isEmpty() && sqlite3_step(stmt) == SQLITE_ROW) {
            const long id = long(sqlite3_column_int64(stmt, 0));
            const bool none = sqlite3_column_type(stmt, 1) == SQLITE_NULL;
            const QString stored = text(stmt, 1);
            const auto expected = importExpected.constFind(id);
            notes += none ? 0 : 1;
            if (expected == importExpected.constEnd() ? !none : none || stored != *expected)
                differs = QStringLiteral("member %1 holds %2, not %3")
                              .arg(id)
                              .arg(none ? QStringLiteral("no note") : u'"' + stored + u'"',
                                  expected == importExpected.constEnd() ? QStringLiteral("none") : u'"' + *expected + u'"');
        }
        sqlite3_finalize(stmt);
        return differs;
    }

    // The text a grid row of a member must show in the imported column.
    QString importShown(long memId) const { return importExpected.value(memId); }

    // The program's globals on one copy, nothing of another left open.
    void use(const QString& path)
    {
        kb::CloseDBObjects();
        kb::gCurDBPath = path;
        kb::gPrimaryDBPath = path;
        lastMessage.clear();
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

void fail(benchmark::State& state, const QString& what)
{
    state.SkipWithError(qPrintable(what + QStringLiteral("; last message: ") + sample().lastMessage));
}

void UserGridFillGrid(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().use(sample().grid);
    kb::UserGrid form;
    form.resize(1200, 700);
    benchprogram::timePasses(state, [&] {
        form.FillGrid();
        benchmark::DoNotOptimize(form.Grid->TextMatrix(form.Grid->Rows() - 1, form.Grid->Cols() - 1));
    });
    state.counters["rows"] = form.Grid->Rows() - kb::UserGrid::rowFirstMember;
    state.counters["cols"] = form.Grid->Cols();
    if (form.Grid->Rows() - kb::UserGrid::rowFirstMember != sample().members)
        fail(state, QStringLiteral("the grid does not show every member"));
}
TIMED_BENCHMARK(UserGridFillGrid, 10);

// A stored user value as the grid shows it by its type code: text
// without its blanks, a "000" number's local part, a date as mm/dd/yyyy,
// "Yes" for a set yes/no, whole numbers with a sign blank and money with two
// decimals, neither shown when 0.
QString userCell(sqlite3_stmt* stmt, int i, const QString& code)
{
    if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
        return {};
    const QChar letter = code.isEmpty() ? QChar() : code.front();
    if (letter == u'B')
        return sqlite3_column_double(stmt, i) != 0 ? QStringLiteral("Yes") : QString();
    if (letter == u'L') {
        const long number = long(sqlite3_column_double(stmt, i));
        return number == 0 ? QString() : number > 0 ? u' ' + QString::number(number) : QString::number(number);
    }
    if (letter == u'C') {
        const double amount = sqlite3_column_double(stmt, i);
        return amount == 0 ? QString() : kb::FormatMoney(amount);
    }
    const QString stored = kb::TrimBlanks(text(stmt, i));
    if (letter == u'T' || letter == u'M')
        return stored;
    if (letter == u'N')
        return stored.startsWith(QStringLiteral("000")) ? stored.right(8) : stored;
    if (letter == u'D')
        return kb::FormatDBDate(stored);
    return {};
}

// The totals row's cell of a user column: money and whole numbers summed,
// yes/no counted; nothing for the others.
QString userTotal(const benchprogram::TextTable& table, int c, const QString& code, const std::vector<double>& stored)
{
    if (code == QLatin1String("C")) {
        double sum = 0;
        for (double value : stored)
            sum += value;
        return QStringLiteral("Tot = ") + kb::FormatMoney(sum);
    }
    if (code == QLatin1String("L")) {
        qint32 sum = 0;
        for (int r = kb::UserGrid::rowFirstMember; r < table.rowCount(); ++r)
            sum = qint32(qint64(sum) + qint64(kb::Val(table.text(r, c))));
        return QStringLiteral("Tot = ") + QString::number(sum);
    }
    if (code == QLatin1String("B")) {
        long count = 0;
        for (int r = kb::UserGrid::rowFirstMember; r < table.rowCount(); ++r)
            count += table.text(r, c) == QLatin1String("Yes") ? 1 : 0;
        return QStringLiteral("Yes =  ") + QString::number(count);
    }
    return {};
}

// The grid's raw work: the dictionary's user columns, then one statement
// of the fixed columns, the two further squadrons and the user columns of
// every member in name order (its user row joined by Mem_ID), made into the
// same texts and totals in a plain table model of the same size, its
// columns sized to their widest texts; the rows stepped once, each column
// found once.
void rawUserGrid(const Raw& raw, benchprogram::TextTable& table, const QStringList& fixedCaptions,
    const QHash<long, QString>& squadrons)
{
    using UG = kb::UserGrid;
    QStringList captions = fixedCaptions;
    QStringList codes = QStringList(fixedCaptions.size());
    sqlite3_stmt* dictionary = raw.prepare(
        QStringLiteral("SELECT UserFieldName, BDUType FROM FieldNames WHERE GridLocation = 'User' ORDER BY GridOrder"));
    while (sqlite3_step(dictionary) == SQLITE_ROW) {
        captions << kb::TrimBlanks(text(dictionary, 0));
        codes << kb::TrimBlanks(text(dictionary, 1));
    }
    sqlite3_finalize(dictionary);
    const int columns = int(captions.size());
    QStringList names = benchprogram::fixedMemberColumns() + QStringList {QStringLiteral("Squad1"), QStringLiteral("Squad2")};
    const int firstUser = int(names.size());
    for (int c = UG::colFirstUser; c < columns; ++c)
        names << QStringLiteral("u.[%1]").arg(captions[c]);
    benchprogram::RawMemberRows rows(raw.db, names,
        QStringLiteral("FROM Members m LEFT JOIN UserFields u ON u.Mem_ID = m.Mem_ID ORDER BY m.Last, m.First"),
        QStringLiteral("m"));
    const benchprogram::FixedMemberColumns fixed(rows);
    const int squad1 = rows.column(QStringLiteral("Squad1"));
    const int squad2 = rows.column(QStringLiteral("Squad2"));
    table.startFill(UG::rowFirstMember, columns);
    benchprogram::ColumnWidths widths(columns);
    for (int c = 0; c < columns; ++c)
        table.setText(UG::rowCaptions, c, captions[c]);
    table.setText(UG::rowTotals, UG::colName, QStringLiteral("Numeric Column Totals >>"));
    // The money columns' stored amounts (a member without a user row adds 0).
    std::vector<std::vector<double>> amounts(static_cast<size_t>(columns));
    while (rows.next()) {
        const int r = table.addRow();
        fixed.fill(rows, table, r, squadrons);
        widths.test(table.text(r, UG::colSquadron), UG::colSquadron);
        widths.test(table.text(r, UG::colName), UG::colName);
        for (int c : {int(UG::colSquad1), int(UG::colSquad2)}) {
            const QString cell = rows.text(c == UG::colSquad1 ? squad1 : squad2);
            table.setText(r, c, cell);
            widths.test(cell, c);
        }
        for (int c = UG::colFirstUser; c < columns; ++c) {
            const int at = firstUser + c - UG::colFirstUser;
            const QString cell = userCell(rows.stmt, at, codes[c]);
            table.setText(r, c, cell);
            if (codes[c] != QLatin1String("B"))
                widths.test(cell, c);
            amounts[size_t(c)].push_back(sqlite3_column_double(rows.stmt, at));
        }
    }
    for (int c = UG::colFirstUser; c < columns; ++c) {
        const QString total = userTotal(table, c, codes[c], amounts[size_t(c)]);
        if (!total.isEmpty())
            table.setText(UG::rowTotals, c, total);
        widths.test(total, c);
    }
    widths.test(table.text(UG::rowTotals, UG::colName), UG::colName);
    widths.apply(table);
    table.finishFill();
}

void RawUserSelectIntoTable(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().use(sample().grid);
    auto form = std::make_unique<kb::UserGrid>();
    form->FillGrid();
    QStringList fixedCaptions;
    for (int c = 0; c < kb::UserGrid::colSquad1; ++c)
        fixedCaptions << form->Grid->TextMatrix(kb::UserGrid::rowCaptions, c);
    const QHash<long, QString> squadrons = benchprogram::rawSquadronNames(sample().filePath(QStringLiteral("hqref.mdb")));
    Raw raw(sample().grid, true);
    benchprogram::TextTable table;
    benchprogram::timePasses(state, [&] {
        rawUserGrid(raw, table, fixedCaptions, squadrons);
        benchmark::DoNotOptimize(table.text(table.rowCount() - 1, table.columnCount() - 1));
    });
    state.counters["rows"] = table.rowCount() - kb::UserGrid::rowFirstMember;
    state.counters["cols"] = table.columnCount();
    const QString differs = benchprogram::firstDifference(*form->Grid, table);
    form->Form_Unload();
    form.reset();
    kb::CloseDBObjects();
    if (!differs.isEmpty())
        fail(state, QStringLiteral("the raw grid differs: ") + differs);
}
TIMED_BENCHMARK(RawUserSelectIntoTable, 10);

// Each refresh must leave what the first one did.
void checkRefresh(benchmark::State& state)
{
    qint64 writes = 0;
    for (const FieldWrites& field : sample().refreshWrites)
        writes += qint64(field.values.size());
    state.counters["writes"] = double(writes);
    if (sample().boundLeft() != sample().refreshLeft)
        fail(state, QStringLiteral("the bound fields hold %1, not %2").arg(sample().boundLeft(), sample().refreshLeft));
}

void RefreshUserFieldsAll(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().use(sample().refresh);
    benchprogram::timePasses(
        state,
        [] {
            kb::CloseDBObjects();
            sample().clearBound();
            bool unprotected = false;
            kb::OpenCurrentDB(unprotected);
        },
        [] { kb::RefreshUserFields(); });
    kb::CloseDBObjects();
    checkRefresh(state);
}
TIMED_BENCHMARK(RefreshUserFieldsAll, 3);

// The columns the fills read of each member.
const QStringList kFillColumns = {QStringLiteral("Mem_ID"), QStringLiteral("Cert"), QStringLiteral("Last"),
    QStringLiteral("First"), QStringLiteral("Nickname"), QStringLiteral("NickOK"), QStringLiteral("Grade"),
    QStringLiteral("SquadRank"), QStringLiteral("MemTypeStat"), QStringLiteral("OtherMember"),
    QStringLiteral("Spouse"), QStringLiteral("SpoCert"), QStringLiteral("Birthday"), QStringLiteral("CertDate"),
    QStringLiteral("Address"), QStringLiteral("Address2"), QStringLiteral("City"), QStringLiteral("State"),
    QStringLiteral("Zip"), QStringLiteral("SB_Address"), QStringLiteral("SB_Address2"), QStringLiteral("SB_City"),
    QStringLiteral("SB_State"), QStringLiteral("SB_Zip"), QStringLiteral("GH_S"), QStringLiteral("GH_P"),
    QStringLiteral("GH_AP"), QStringLiteral("GH_JN"), QStringLiteral("GH_N"), QStringLiteral("GH_CP"),
    QStringLiteral("GH_EM"), QStringLiteral("ID_001"), QStringLiteral("GH_IQ"), QStringLiteral("GH_IT"),
    QStringLiteral("GH_IA"), QStringLiteral("GH_ME"), QStringLiteral("GH_Sail"), QStringLiteral("GH_W"),
    QStringLiteral("GH_OT")};

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
    } else if (value.typeId() == QMetaType::LongLong) {
        sqlite3_bind_int64(stmt, index, value.toLongLong());
    } else {
        const QByteArray bytes = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
}

void RawRefreshReadsAndWrites(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().use(sample().refresh);
    benchprogram::timePasses(state, [] { sample().clearBound(); }, [] {
        Raw raw(sample().refresh);
        readRows(raw, QStringLiteral("SELECT * FROM Members ORDER BY Last, First"), kFillColumns);
        readRows(raw, QStringLiteral("SELECT Mem_ID FROM MeritMarks WHERE MM_Prec = 'A'"));
        readRows(raw, QStringLiteral("SELECT * FROM UserFields"));
        for (const FieldWrites& field : sample().refreshWrites) {
            raw.exec(QStringLiteral("BEGIN"));
            sqlite3_stmt* update
                = raw.prepare(QStringLiteral("UPDATE UserFields SET [%1] = ? WHERE Mem_ID = ?").arg(field.name));
            for (const auto& [id, value] : field.values) {
                bindValue(update, 1, value);
                sqlite3_bind_int64(update, 2, id);
                Raw::step(update);
            }
            sqlite3_finalize(update);
            raw.exec(QStringLiteral("COMMIT"));
        }
    });
    checkRefresh(state);
}
TIMED_BENCHMARK(RawRefreshReadsAndWrites, 3);

// Empties the imported field between runs; each side does it through its
// own connection, which thereby keeps what it has read.
const QString kClearImported = QStringLiteral("UPDATE UserFields SET [Import Note] = NULL");

// Each member's stored note against the file's, and each row's shown text
// (`shownAt(r)` of rows first..last, with the row's member) against it.
void checkImport(benchmark::State& state, int first, int last, const std::function<std::pair<long, QString>(int)>& shownAt)
{
    qint64 notes = 0;
    QString differs = sample().importDifference(notes);
    state.counters["updated"] = double(notes);
    for (int r = first; differs.isEmpty() && r <= last; ++r) {
        const auto [memId, shown] = shownAt(r);
        if (shown != sample().importShown(memId))
            differs = QStringLiteral("row %1 (member %2) shows \"%3\", not \"%4\"")
                          .arg(r)
                          .arg(memId)
                          .arg(shown, sample().importShown(memId));
    }
    if (!differs.isEmpty())
        fail(state, differs);
}

// The grid column of the imported field.
int importColumn(const std::function<QString(int)>& caption, int columns)
{
    for (int c = kb::UserGrid::colFirstUser; c < columns; ++c) {
        if (caption(c) == QLatin1String("Import Note"))
            return c;
    }
    return -1;
}

// The import as the user waits for it after choosing the file: in the open
// window, filled as the user has it, ImportFile on the grid's recordsets,
// which writes and shows the written cells. Between passes the field and its
// cells are emptied.
void UserGridImport(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().use(sample().import);
    auto form = std::make_unique<kb::UserGrid>();
    form->resize(1200, 700);
    form->FillGrid();
    kb::FlexGrid& grid = *form->Grid;
    const int column = importColumn([&](int c) { return grid.TextMatrix(kb::UserGrid::rowCaptions, c); }, grid.Cols());
    benchprogram::timePasses(
        state,
        [&] {
            kb::gDB->Execute(kClearImported, jet::dbFailOnError);
            for (int r = kb::UserGrid::rowFirstMember; r < grid.Rows(); ++r)
                grid.setTextMatrix(r, column, QString());
        },
        [&] { form->ImportFile(sample().importFile); });
    checkImport(state, kb::UserGrid::rowFirstMember, grid.Rows() - 1, [&](int r) {
        return std::make_pair(form->State.MemIDs[size_t(r)], grid.TextMatrix(r, column));
    });
    form.reset();
    kb::CloseDBObjects();
}
TIMED_BENCHMARK(UserGridImport, 10);

void RawImportUpdates(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    sample().use(sample().import);
    QStringList fixedCaptions;
    {
        kb::UserGrid form;
        form.FillGrid();
        for (int c = 0; c < kb::UserGrid::colSquad1; ++c)
            fixedCaptions << form.Grid->TextMatrix(kb::UserGrid::rowCaptions, c);
    }
    kb::CloseDBObjects();
    Raw raw(sample().import);
    // The filled table, as the window the import runs in is filled, and its
    // rows by Mem_ID.
    benchprogram::TextTable table;
    rawUserGrid(raw, table, fixedCaptions,
        benchprogram::rawSquadronNames(sample().filePath(QStringLiteral("hqref.mdb"))));
    const int column
        = importColumn([&](int c) { return table.text(kb::UserGrid::rowCaptions, c); }, table.columnCount());
    QHash<qint64, int> rowOf;
    for (int r = kb::UserGrid::rowFirstMember; r < table.rowCount(); ++r)
        rowOf.insert(table.text(r, kb::UserGrid::colId).toLongLong(), r);
    const QFontMetrics metrics(QApplication::font());
    benchprogram::timePasses(
        state,
        [&] {
            raw.exec(kClearImported);
            for (int r = kb::UserGrid::rowFirstMember; r < table.rowCount(); ++r)
                table.setText(r, column, QString());
        },
        [&] {
            QHash<QString, qint64> byCert;
            sqlite3_stmt* members = raw.prepare(QStringLiteral("SELECT Cert, Mem_ID FROM Members"));
            while (sqlite3_step(members) == SQLITE_ROW)
                byCert.insert(text(members, 0).toLower(), sqlite3_column_int64(members, 1));
            sqlite3_finalize(members);
            QFile file(sample().importFile);
            file.open(QIODevice::ReadOnly);
            const QList<QByteArray> lines = file.readAll().split('\n');
            raw.exec(QStringLiteral("BEGIN"));
            sqlite3_stmt* update
                = raw.prepare(QStringLiteral("UPDATE UserFields SET [Import Note] = ? WHERE Mem_ID = ?"));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QList<QByteArray> parts = lines[i].trimmed().split(',');
                if (parts.size() < 2)
                    continue;
                const QByteArray value = parts[1].mid(1, parts[1].size() - 2);
                const auto id = byCert.constFind(QString::fromLatin1(parts[0].mid(1, parts[0].size() - 2)).toLower());
                if (id == byCert.constEnd())
                    continue;
                sqlite3_bind_text(update, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(update, 2, *id);
                Raw::step(update);
                const auto row = rowOf.constFind(*id);
                if (sqlite3_changes(raw.db) == 1 && row != rowOf.constEnd())
                    table.setText(*row, column, kb::TrimBlanks(QString::fromLatin1(value)));
            }
            sqlite3_finalize(update);
            raw.exec(QStringLiteral("COMMIT"));
            QString widest = table.text(kb::UserGrid::rowCaptions, column) + u'O';
            for (int r = kb::UserGrid::rowFirstMember; r < table.rowCount(); ++r) {
                if (table.text(r, column).size() > widest.size())
                    widest = table.text(r, column) + u'O';
            }
            table.setColumnWidth(column, metrics.horizontalAdvance(widest));
        });
    checkImport(state, kb::UserGrid::rowFirstMember, table.rowCount() - 1, [&](int r) {
        return std::make_pair(long(table.text(r, kb::UserGrid::colId).toLongLong()), table.text(r, column));
    });
}
TIMED_BENCHMARK(RawImportUpdates, 10);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] {
        kb::CloseDBObjects();
        kb::gRefDB.reset();
    });
}
