#pragma once

// Internals shared by the files of the database object model. Callers
// include Dao.h only.

#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/JetSqlParser.h"

#include <QHash>
#include <chrono>
#include <deque>
#include <unordered_map>
#include <sqlite3.h>

namespace jet::detail {

// Error raising with the engine's numbers and words.
[[noreturn]] void raise(long number, const QString& description);
[[noreturn]] void raiseNoCurrentRecord();
// 3020: a row written or filled without AddNew or Edit.
[[noreturn]] void raiseNoEdit();
// 3167: the current row was deleted.
[[noreturn]] void raiseDeleted();
[[noreturn]] void raiseClosed();
// 3163: a text longer than its field's size.
[[noreturn]] void raiseTooLong();
// 3078: no table or query of that name.
[[noreturn]] void raiseNoInput(const QString& name);
// 3049: the file at the path is not a database, or is damaged.
[[noreturn]] void raiseNotDatabase(const QString& path);
// The folder of a path exists (else 3044).
void requireFolderOf(const QString& path);
// Maps an SQLite failure on a connection to the engine's error.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const QString& sql = {});
// A new database file may be made at this path: its folder exists (3044) and
// no file is there yet (3204).
void requireFreeDestination(const QString& destination);

// One prepared statement, finalized with its owner.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, const QString& sql);
    Stmt(Stmt&& other) noexcept;
    Stmt& operator=(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    ~Stmt();

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values);
    // Steps once: true while a row is there. Raises the mapped error.
    bool step();
    void reset();
    int columnCount() const { return sqlite3_column_count(stmt_); }
    // The stored value as it is kept (integer, double, text, blob or null).
    QVariant raw(int column) const;

private:
    int bindText(int index, const QString& text);
    // Binds the UTF-8 text from bytes to end, where a NUL may be written;
    // keeper is what SQLite does with the bytes when done.
    int bindUtf8(int index, char* bytes, char* end, void (*keeper)(void*));
    // Memory for the texts bound until the next reset, which SQLite reads
    // in place: a statement run row after row binds its texts without an
    // allocation each. A room never moves while it is bound; the last,
    // largest one is kept for the next round.
    char* room(size_t size);
    struct Room {
        std::unique_ptr<char[]> data;
        size_t size = 0;
    };

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<Room> rooms_;
    size_t used_ = 0; // of the last room
};

using sql::quoteName;
using sql::quoteText;

// Values: how they are kept and how they read for a field type.
QVariant storageValue(const QVariant& value);
QVariant typedValue(QVariant stored, int type);
// Converts a value written to a field to its type (3421, 3163, 3349).
QVariant convertForField(const QVariant& value, int type, long size);
// A value written to a field as the edit buffer keeps it: as the field
// reads it back (typedValue of convertForField), except a day written to a
// date field, kept as that day so that it is written as one.
QVariant fieldValue(const QVariant& value, int type, long size);
// A value of the edit buffer as the field reads it: a day kept as such
// reads as the moment it starts.
QVariant bufferedValue(const QVariant& kept);
QDateTime parseDate(const QString& text);
// A date kept in the file's own form, yyyy-MM-dd digit for digit, as
// parseDate reads it, made from the stored bytes; invalid for any other text.
QDateTime fileDay(const char* text, size_t size);

// The lock file beside a database (".ldb"), held with flock.
class LockFile {
public:
    LockFile() = default;
    LockFile(const LockFile&) = delete;
    ~LockFile() { release(); }
    // Raises "file already in use" when another open conflicts.
    void acquire(const QString& databasePath, bool exclusive);
    // The same on the lock file `lockPath`, which is the file of another
    // kind of hold on the database than its opens.
    void acquireAt(const QString& lockPath, const QString& databasePath, bool exclusive);
    void release();

private:
    int fd_ = -1;
    QString path_;
};

// The password mark kept in the layer's own system table.
bool passwordMatches(sqlite3* db, const QString& password);
void writePasswordMark(sqlite3* db, const QString& password);
QString connectPassword(const QString& connect);

struct RecordsetCore;
void closeRecordsetCore(RecordsetCore& recordset);

struct DatabaseCore : std::enable_shared_from_this<DatabaseCore> {
    ~DatabaseCore();

    sqlite3* db = nullptr;
    QString path;
    bool exclusive = false;
    bool readOnly = false;
    LockFile lock;
    Workspace* workspace = nullptr;
    int txDepth = 0;
    bool closed = false;
    long recordsAffected = 0;
    quint64 schemaGen = 1;
    qint64 rollbacks = 0;
    // Commits to the file by other connections, in this program or another,
    // seen in SQLite's data version of the file (which this connection's own
    // commits leave as it is).
    qint64 commitsSeen = 0;
    qint64 fileDataVersion = -1;
    quint64 processCommitsSeen = 0;
    // Rows this connection wrote, per table, as SQLite's update hook names
    // them; a recordset's rows go out of date with the tables they come from
    // only. A write the hook does not name (a DELETE of every row, which
    // SQLite does without visiting the rows) counts as a change of every
    // table: SQLite's total of rows written then moves on by more than the
    // rows the hook named.
    struct TableWrites {
        QByteArray table;
        qint64 rows = 0;
    };
    std::deque<TableWrites> tableWrites;
    qint64 hookedRows = 0;
    qint64 totalSeen = 0;
    qint64 hookedSeen = 0;
    qint64 unnamedWrites = 0;
    std::chrono::steady_clock::time_point lastLook;
    std::vector<std::weak_ptr<RecordsetCore>> recordsets;
    std::unordered_map<QString, Stmt> controls;

    void check() const;
    void close();
    // The count of rows written to a table through this connection, kept
    // for the connection's life (the table's stored name, any case).
    const qint64* writesTo(const QString& table);
    void rowWritten(const char* table);
    // Changes whenever rows of any table may have changed: a rollback, a
    // schema change, another connection's commit as far as noticeCommits
    // has seen, a write the hook did not name. (A sum of counters that only
    // grow changes whenever one of them does.)
    // (Read for every value a recordset gives, so kept inline.)
    qint64 sharedVersion()
    {
        const qint64 total = sqlite3_total_changes64(db);
        if (total != totalSeen || hookedRows != hookedSeen) [[unlikely]]
            countWrites(total);
        return rollbacks + commitsSeen + qint64(schemaGen) + unnamedWrites;
    }
    // Notes rows written since the last look: a write the hook did not name
    // when SQLite's total moved on by more than the rows it named.
    void countWrites(qint64 total);
    // Looks whether another connection committed to the file since the last
    // look: at once after a commit in this program, else at most every few
    // milliseconds (a look reads the file's header).
    void noticeCommits();
    void exec(const QString& sql, const QVariantList& values = {});
    // Runs a transaction statement (SAVEPOINT, RELEASE, ROLLBACK TO): a
    // few texts run around every write, so each is prepared once and kept.
    void control(const QString& sql);
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // The first column of every row a query gives, as text, in its order.
    QStringList firstColumn(const QString& sql, const QVariantList& values = {});
    // The stored name of a table or view, matched case-insensitively; empty
    // when there is none.
    QString objectName(const QString& name, const QString& kind = QStringLiteral("table"));
    // The layer's system tables, made on the first schema write.
    void ensureSystemTables();
    // Records that a table was created or changed now.
    void touchTable(const QString& table, bool created = false);
    // Records creation dates of tables created by SQL statements and drops
    // the records of tables that are gone.
    void syncTableRecords();
    void schemaChanged() { ++schemaGen; }
};

// Runs body inside a savepoint of that name: all of its changes or none.
template<class F> void atomically(DatabaseCore& core, const char* savepoint, F&& body)
{
    const QString name = QLatin1String(savepoint);
    core.control(QStringLiteral("SAVEPOINT ") + name);
    try {
        body();
    } catch (...) {
        core.control(QStringLiteral("ROLLBACK TO ") + name);
        core.control(QStringLiteral("RELEASE ") + name);
        throw;
    }
    core.control(QStringLiteral("RELEASE ") + name);
}

// The moment a system-table record is written, as it keeps it.
QString nowText();

// Lets SQLite roll back a commit that a stopped program left half-written,
// so that the file is judged as it was before that commit.
void recoverInterruptedCommit(const QString& path);

// Makes an empty file, readable and writable only as `like` is, for a
// database to be written into; 3043 when it cannot be made.
void createLike(const QString& path, const QString& like);

// `claimed`: the caller holds the file alone through a claim of its own,
// which stands in for the open's lock.
std::shared_ptr<DatabaseCore> openCore(const QString& path, bool exclusive, bool readOnly,
    const QString& connect, Workspace* workspace, bool claimed = false);

// The system tables of the layer.
inline constexpr const char* kObjectsTable = "MSysKbObjects";
inline constexpr const char* kColumnsTable = "MSysKbColumns";
inline constexpr const char* kIndexesTable = "MSysKbIndexes";
inline constexpr const char* kRelationsTable = "MSysKbRelations";
inline constexpr const char* kAccessTable = "MSysKbAccess";

bool isSystemTable(const QString& name);

// Column properties kept beside the table.
struct ColumnProps {
    bool required = false;
    bool allowZeroLength = true;
    QString defaultValue;
    QString validationRule;
    QString validationText;
};
// The kept properties of a table's columns, by lower-case column name.
QHash<QString, ColumnProps> tableColumnProps(DatabaseCore& core, const QString& table);
ColumnProps columnPropsOf(const Field& field);
void saveColumnProps(
    DatabaseCore& core, const QString& table, const QString& column, const ColumnProps& props);

// A column of a table as the file declares it.
struct ColumnInfo {
    QString name;
    FieldKind kind;
    bool notNull = false;
    bool primaryKey = false;
};
std::vector<ColumnInfo> tableColumns(DatabaseCore& core, const QString& table);
// The columns of the file's tables and views, for the SQL translator.
std::function<std::vector<jet::ColumnInfo>(const QString&)> schemaOf(DatabaseCore& core);

// Changes a column's type by rebuilding its table (SQLite cannot alter a
// column in place); indexes, triggers and the rows go to the new table.
void alterColumn(DatabaseCore& core, const ColumnChange& change);

// dbVariableField for text, memo and binary fields, else dbFixedField.
inline long sizeAttribute(int type)
{
    return isTextType(type) || type == dbLongBinary ? dbVariableField : dbFixedField;
}

// A field of a table with its kept properties.
FieldPtr tableField(DatabaseCore& core, const QString& table, const ColumnInfo& column, int ordinal);

// The triggers that keep a table's texts within their fields' sizes and its
// Currency values to four decimal places (DaoFieldChecks.cpp): made anew
// from its fields, or taken away (before a field is dropped).
void syncFieldChecks(DatabaseCore& core, const QString& table);
void dropFieldChecks(DatabaseCore& core, const QString& table);

// The layout of the files this layer writes, kept in the file's
// user_version: 2 sorts text in Jet's general order and keeps its field
// checks by trigger. An older file is brought up to it when opened for writing.
inline constexpr int kFileLayout = 2;
void upgradeLayout(DatabaseCore& core);

// The indexes of a table as Index objects.
std::vector<IndexPtr> tableIndexes(DatabaseCore& core, const QString& table);

struct TableCore : std::enable_shared_from_this<TableCore> {
    std::shared_ptr<DatabaseCore> db;
    QString name;
    bool appended = false;
    std::vector<FieldPtr> pendingFields;
    std::vector<IndexPtr> pendingIndexes;
    FieldCollection fields;
    IndexCollection indexes;
    quint64 fieldsLoaded = 0;
    bool wired = false;

    // Connects the collections to this table (once it is shared).
    void wire();

    DatabaseCore& live() const;
    void appendField(const FieldPtr& field);
    void deleteField(const QString& name);
    void renameField(const QString& from, const QString& to);
    void appendIndex(const IndexPtr& index);
    void deleteIndex(const QString& name);
    void create();
};

// The SQL of a column definition for a field made by CreateField.
QString columnDefinition(const Field& field);
void createIndex(DatabaseCore& core, const QString& table, const Index& index);

// Relations.
std::vector<RelationPtr> loadRelations(DatabaseCore& core);
void appendRelation(DatabaseCore& core, const Relation& relation);
void deleteRelation(DatabaseCore& core, const QString& name);
bool fieldInRelation(DatabaseCore& core, const QString& table, const QString& field);
void renameRelationField(DatabaseCore& core, const QString& table, const QString& from, const QString& to);

// Stored queries.
struct StoredQuery {
    QString name;
    QString sql;
};
std::vector<StoredQuery> storedQueries(DatabaseCore& core);
int queryType(const QString& jetSql);
void storeQuery(DatabaseCore& core, const QString& name, const QString& jetSql);
void dropQuery(DatabaseCore& core, const QString& name);

// Runs a Jet statement; returns the rows it changed.
long executeJet(DatabaseCore& core, const QString& jetSql);

// Opens a recordset on Jet SQL or on a table (table type); readWithRows as
// Database::OpenRecordset takes it.
RecordsetPtr openRecordset(const std::shared_ptr<DatabaseCore>& core, const QString& source, int type,
    int options, const QStringList& readWithRows = {});

} // namespace jet::detail
