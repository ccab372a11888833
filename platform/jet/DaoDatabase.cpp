#include "platform/jet/DaoCore.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/jet/JetSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <ctime>

namespace jet {

namespace detail {

namespace {

// Commits made by this program's connections, counted by their commit hook.
std::atomic<quint64> processCommits {0};

// The monotonic clock to the last tick (a few milliseconds): a dynaset asks
// for it at every move, and reading the exact clock costs as much as a move
// itself on a virtual machine.
std::chrono::steady_clock::time_point coarseNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

int countCommit(void*)
{
    ++processCommits;
    return 0;
}

void countRowWritten(void* core, int, const char*, const char* table, sqlite3_int64)
{
    static_cast<DatabaseCore*>(core)->rowWritten(table);
}

// File names match case-insensitively, as on the original platform.
QString resolvePath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.absoluteFilePath();
    const QDir dir = info.absoluteDir();
    if (dir.exists()) {
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString& entry : entries)
            if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
    }
    return info.absoluteFilePath();
}

quint32 bigEndian(const QByteArray& bytes, int offset, int length)
{
    quint32 v = 0;
    for (int i = 0; i < length; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return v;
}

// A database file starts with SQLite's header and is as long as the pages
// the header counts; anything else is foreign or truncated.
void checkHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raise(3051,
            QStringLiteral(
                "The Microsoft Jet database engine cannot open the file '%1'. It is already opened "
                "exclusively by another user, or you need permission to view its data.")
                .arg(path));
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        raiseNotDatabase(path);
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = bigEndian(header, 28, 4);
    const bool countValid = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (pageSize < 512 || (countValid && qint64(pages) * pageSize > file.size())
        || file.size() % pageSize != 0)
        raiseNotDatabase(path);
}

// Only a file this layer made is opened: it holds the layer's own tables,
// or, made and not yet given a table, carries the layer's layout number.
// Anything else (another program's SQLite file) is looked at and never
// written to, not even to add those tables.
bool isKeelbookFile(DatabaseCore& core)
{
    const qint64 ownTables = core.scalar(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'MSysKb%'")).toLongLong();
    if (ownTables > 0)
        return true;
    const qint64 tables = core.scalar(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"))
                              .toLongLong();
    return tables == 0 && core.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= 1;
}

} // namespace

void recoverInterruptedCommit(const QString& path)
{
    if (!QFileInfo(JournalPath(path)).isFile())
        return;
    // SQLite plays a journal back when it first reads a file whose journal
    // no live writer holds; a journal that is not of that kind stays as it is.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, 3000);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

std::shared_ptr<DatabaseCore> openCore(const QString& requested, bool exclusive, bool readOnly,
    const QString& connect, Workspace* workspace, bool claimed)
{
    const QString path = resolvePath(requested);
    requireFolderOf(path);
    const QFileInfo info(path);
    if (info.isDir())
        raise(3049, QStringLiteral("'%1' is a folder, not a database file.").arg(path));
    if (!info.exists())
        raise(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    recoverInterruptedCommit(path);
    checkHeader(path);

    auto core = std::make_shared<DatabaseCore>();
    core->path = path;
    core->exclusive = exclusive;
    core->readOnly = readOnly;
    if (!claimed)
        core->lock.acquire(path, exclusive);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &core->db, flags, nullptr);
    if (rc != SQLITE_OK)
        raiseNotDatabase(path);
    sqlite3_extended_result_codes(core->db, 1);
    // A name that is not a column is an error, never a string (for DML,
    // registerJetFunctions turns that reading off).
    sqlite3_db_config(core->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(core->db, 3000);
    // Room for a whole unit's file in the page cache (SQLite keeps 2 MB by
    // default): a member list read in name order reaches its rows in file
    // order only by chance, and a search scans whole tables, so a small
    // cache reads the same pages from the file again and again.
    sqlite3_exec(core->db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    try {
        core->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!isKeelbookFile(*core))
            raiseNotDatabase(path);
        if (!readOnly)
            core->scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (const kb::Error& e) {
        if (e.Number() == 3218 || e.Number() == 3045)
            throw;
        raiseNotDatabase(path);
    }
    registerJetFunctions(core->db);
    sqlite3_commit_hook(core->db, countCommit, nullptr);
    sqlite3_update_hook(core->db, countRowWritten, core.get());
    if (!passwordMatches(core->db, connectPassword(connect)))
        raise(3031, QStringLiteral("Not a valid password."));
    if (!readOnly) {
        upgradeLayout(*core);
        core->syncTableRecords();
    }
    core->noticeCommits();
    core->workspace = workspace;
    return core;
}

DatabaseCore::~DatabaseCore()
{
    close();
}

void DatabaseCore::check() const
{
    if (closed || !db)
        raiseClosed();
}

void DatabaseCore::close()
{
    if (closed)
        return;
    closed = true;
    for (const auto& weak : recordsets)
        if (auto rs = weak.lock())
            closeRecordsetCore(*rs);
    recordsets.clear();
    controls.clear();
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
    lock.release();
}

// SQLite's data version of the file moves when a read of it finds that
// another connection committed since; this connection's commits leave it.
void DatabaseCore::noticeCommits()
{
    const quint64 commits = processCommits.load();
    // Another program's commits are looked for at most once a clock tick.
    const auto now = coarseNow();
    if (commits == processCommitsSeen && now - lastLook < std::chrono::milliseconds(2))
        return;
    processCommitsSeen = commits;
    lastLook = now;
    const QString pragma = QStringLiteral("PRAGMA data_version");
    auto it = controls.find(pragma);
    if (it == controls.end())
        it = controls.emplace(pragma, Stmt(db, pragma)).first;
    sqlite3_stmt* stmt = it->second.get();
    // A file another program holds locked for its commit is taken as
    // committed to: its rows are read again, never kept out of date.
    const qint64 version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_reset(stmt);
    if (version == fileDataVersion && version >= 0)
        return;
    if (fileDataVersion >= 0 || version < 0)
        ++commitsSeen;
    fileDataVersion = version;
}

const qint64* DatabaseCore::writesTo(const QString& table)
{
    const QByteArray name = table.toUtf8();
    for (const TableWrites& entry : tableWrites)
        if (sqlite3_stricmp(entry.table.constData(), name.constData()) == 0)
            return &entry.rows;
    return &tableWrites.emplace_back(TableWrites {name, 0}).rows;
}

void DatabaseCore::rowWritten(const char* table)
{
    ++hookedRows;
    for (TableWrites& entry : tableWrites)
        if (sqlite3_stricmp(entry.table.constData(), table) == 0) {
            ++entry.rows;
            return;
        }
    tableWrites.push_back({QByteArray(table), 1});
}

void DatabaseCore::countWrites(qint64 total)
{
    if (total - totalSeen != hookedRows - hookedSeen)
        ++unnamedWrites;
    totalSeen = total;
    hookedSeen = hookedRows;
}

void DatabaseCore::exec(const QString& sql, const QVariantList& values)
{
    Stmt stmt(db, sql);
    stmt.bindAll(values);
    while (stmt.step()) { }
}

void DatabaseCore::control(const QString& sql)
{
    auto it = controls.find(sql);
    if (it == controls.end())
        it = controls.emplace(sql, Stmt(db, sql)).first;
    Stmt& stmt = it->second;
    stmt.step();
    stmt.reset();
    // Rows read since the savepoint may hold values now undone.
    if (sql.startsWith(QLatin1String("ROLLBACK")))
        ++rollbacks;
}

QVariant DatabaseCore::scalar(const QString& sql, const QVariantList& values)
{
    Stmt stmt(db, sql);
    stmt.bindAll(values);
    return stmt.step() ? stmt.raw(0) : QVariant();
}

QStringList DatabaseCore::firstColumn(const QString& sql, const QVariantList& values)
{
    Stmt stmt(db, sql);
    stmt.bindAll(values);
    QStringList texts;
    while (stmt.step())
        texts << stmt.raw(0).toString();
    return texts;
}

QString DatabaseCore::objectName(const QString& name, const QString& kind)
{
    return scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE"),
        {kind, name})
        .toString();
}

bool isSystemTable(const QString& name)
{
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

void DatabaseCore::ensureSystemTables()
{
    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1 (Name TEXT NOT NULL COLLATE NOCASE, Kind TEXT NOT NULL, "
        "Seq INTEGER, DateCreated TEXT, LastUpdated TEXT, SQL TEXT, PRIMARY KEY (Name, Kind))")
             .arg(QLatin1String(kObjectsTable)));
    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1 (TableName TEXT NOT NULL COLLATE NOCASE, ColumnName TEXT "
        "NOT NULL COLLATE NOCASE, Required INTEGER, AllowZeroLength INTEGER, DefaultValue TEXT, "
        "ValidationRule TEXT, ValidationText TEXT, PRIMARY KEY (TableName, ColumnName))")
             .arg(QLatin1String(kColumnsTable)));
    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1 (TableName TEXT NOT NULL COLLATE NOCASE, IndexName TEXT "
        "NOT NULL COLLATE NOCASE, SqlName TEXT, IsPrimary INTEGER, IgnoreNulls INTEGER, Required "
        "INTEGER, PRIMARY KEY (TableName, IndexName))")
             .arg(QLatin1String(kIndexesTable)));
    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1 (Name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, TableName "
        "TEXT NOT NULL, ForeignTable TEXT NOT NULL, Attributes INTEGER, Fields TEXT)")
             .arg(QLatin1String(kRelationsTable)));
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

void DatabaseCore::touchTable(const QString& table, bool created)
{
    ensureSystemTables();
    const QString now = nowText();
    const QString objects = QLatin1String(kObjectsTable);
    if (created)
        exec(QStringLiteral("DELETE FROM %1 WHERE Name = ? AND Kind = 'table'").arg(objects), {table});
    exec(QStringLiteral(
             "INSERT INTO %1 (Name, Kind, Seq, DateCreated, LastUpdated) VALUES (?, 'table', (SELECT "
             "coalesce(max(Seq), 0) + 1 FROM %1), ?, ?) ON CONFLICT (Name, Kind) DO UPDATE SET "
             "LastUpdated = excluded.LastUpdated")
             .arg(objects),
        {table, now, now});
    syncFieldChecks(*this, table);
    schemaChanged();
}

void upgradeLayout(DatabaseCore& core)
{
    if (core.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= kFileLayout)
        return;
    atomically(core, "kblayout", [&] {
        // Indexes of text hold the order of the collation that made them.
        core.exec(QStringLiteral("REINDEX ") + QLatin1String(kTextCollation));
        const QStringList tables
            = core.firstColumn(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        for (const QString& table : std::as_const(tables))
            syncFieldChecks(core, table);
        core.exec(QStringLiteral("PRAGMA user_version = %1").arg(kFileLayout));
    });
    core.schemaChanged();
}

void DatabaseCore::syncTableRecords()
{
    const QString objects = QLatin1String(kObjectsTable);
    const bool haveObjects = !objectName(objects).isEmpty();
    const QString missing = haveObjects
        ? QStringLiteral(
            "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite!_%' "
            "ESCAPE '!' AND m.name NOT IN (SELECT Name FROM %1 WHERE Kind = 'table') ORDER BY m.rowid")
              .arg(objects)
        : QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE "
            "'!' ORDER BY rowid");
    const QStringList names = firstColumn(missing);
    if (haveObjects)
        exec(QStringLiteral(
            "DELETE FROM %1 WHERE Kind = 'table' AND Name NOT IN (SELECT name FROM sqlite_master "
            "WHERE type = 'table')")
                 .arg(objects));
    if (names.isEmpty())
        return;
    ensureSystemTables();
    for (const QString& name : std::as_const(names))
        if (name.compare(objects, Qt::CaseInsensitive) != 0)
            touchTable(name, true);
}

} // namespace detail

// Database

Database::Database(std::shared_ptr<detail::DatabaseCore> core)
    : core_(std::move(core))
{
    tableDefs_.db_ = core_;
    queryDefs_.db_ = core_;
    relations_.db_ = core_;
}

Database::~Database() = default;

QString Database::Name() const
{
    core_->check();
    return core_->path;
}

bool Database::Updatable() const
{
    core_->check();
    return !core_->readOnly;
}

RecordsetPtr Database::OpenRecordset(const QString& source, int type, int options)
{
    core_->check();
    return detail::openRecordset(core_, source, type, options);
}

RecordsetPtr Database::OpenRecordset(const QString& source, const QStringList& readWithRows, int type, int options)
{
    core_->check();
    return detail::openRecordset(core_, source, type, options, readWithRows);
}

void Database::Execute(const QString& sql, int)
{
    core_->check();
    core_->recordsAffected = 0;
    core_->recordsAffected = detail::executeJet(*core_, sql);
}

long Database::RecordsAffected() const
{
    core_->check();
    return core_->recordsAffected;
}

TableDefCollection& Database::TableDefs()
{
    core_->check();
    return tableDefs_;
}

TableDefPtr Database::TableDefs(int index)
{
    return TableDefs()(index);
}

TableDefPtr Database::TableDefs(const QString& name)
{
    return TableDefs()(name);
}

TableDefPtr Database::CreateTableDef(const QString& name)
{
    core_->check();
    auto table = std::make_shared<detail::TableCore>();
    table->db = core_;
    table->name = name;
    return TableDefPtr(new TableDef(table));
}

QueryDefCollection& Database::QueryDefs()
{
    core_->check();
    return queryDefs_;
}

QueryDefPtr Database::QueryDefs(int index)
{
    return QueryDefs()(index);
}

QueryDefPtr Database::QueryDefs(const QString& name)
{
    return QueryDefs()(name);
}

QueryDefPtr Database::CreateQueryDef(const QString& name, const QString& sql)
{
    core_->check();
    QueryDefPtr query(new QueryDef(core_, name, sql.isEmpty() ? QString() : normalizeQuerySql(sql)));
    if (!name.isEmpty())
        queryDefs_.Append(query);
    return query;
}

RelationCollection& Database::Relations()
{
    core_->check();
    return relations_;
}

RelationPtr Database::Relations(int index)
{
    return Relations()(index);
}

RelationPtr Database::Relations(const QString& name)
{
    return Relations()(name);
}

RelationPtr Database::CreateRelation(
    const QString& name, const QString& table, const QString& foreignTable, long attributes)
{
    core_->check();
    RelationPtr relation(new Relation());
    relation->name_ = name;
    relation->table_ = table;
    relation->foreignTable_ = foreignTable;
    relation->attributes_ = attributes;
    return relation;
}

void Database::NewPassword(const QString& oldPassword, const QString& newPassword)
{
    core_->check();
    if (!detail::passwordMatches(core_->db, oldPassword))
        detail::raise(3031, QStringLiteral("Not a valid password."));
    if (core_->readOnly)
        detail::raise(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    detail::writePasswordMark(core_->db, newPassword);
}

void Database::Close()
{
    core_->close();
}

// Workspace and engine

DatabasePtr Workspace::OpenDatabase(
    const QString& path, bool exclusive, bool readOnly, const QString& connect)
{
    DatabasePtr db(new Database(detail::openCore(path, exclusive, readOnly, connect, this)));
    open_.push_back(db->core_);
    return db;
}

DatabasePtr Workspace::CreateDatabase(const QString& path, const QString&, int)
{
    detail::requireFreeDestination(path);
    const QFileInfo info(path);
    // A database holds member data: its owner's alone from the moment it is
    // made, whatever the umask (the engine would make it readable by all).
    QFile made(info.absoluteFilePath());
    if (!made.exists() && !made.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        detail::raise(3043, QStringLiteral("Disk or network error."));
    made.close();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(raw);
        made.remove();
        detail::raise(3043, QStringLiteral("Disk or network error."));
    }
    const QByteArray setup = QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA user_version = %1;")
                                 .arg(detail::kFileLayout)
                                 .toUtf8();
    sqlite3_exec(raw, setup.constData(), nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
    return OpenDatabase(info.absoluteFilePath(), false, false, {});
}

namespace {

// The open databases of a workspace that are in its current transaction.
std::vector<std::shared_ptr<detail::DatabaseCore>> liveCores(
    std::vector<std::weak_ptr<detail::DatabaseCore>>& open)
{
    std::vector<std::shared_ptr<detail::DatabaseCore>> cores;
    std::erase_if(open, [](const auto& weak) {
        const auto core = weak.lock();
        return !core || core->closed;
    });
    for (const auto& weak : open)
        cores.push_back(weak.lock());
    return cores;
}

[[noreturn]] void raiseNoTransaction()
{
    detail::raise(3034,
        QStringLiteral("You tried to commit or rollback a transaction without first beginning a "
                       "transaction."));
}

// Ends a savepoint whose changes were just rolled back. The outermost one
// ends the file's transaction, and after a commit that failed for a lock
// its release fails for the same lock: the transaction, now empty, is then
// ended without writing, so that the file is free and the depth restored.
void releaseAfterRollback(detail::DatabaseCore& core, int depth)
{
    try {
        core.control(QStringLiteral("RELEASE kbtx%1").arg(depth));
    } catch (const kb::Error&) {
        if (depth != 1)
            throw;
        core.control(QStringLiteral("ROLLBACK"));
    }
}

} // namespace

void Workspace::BeginTrans()
{
    ++depth_;
    for (const auto& core : liveCores(open_)) {
        if (core->txDepth != depth_ - 1)
            continue;
        core->control(QStringLiteral("SAVEPOINT kbtx%1").arg(depth_));
        core->txDepth = depth_;
    }
}

void Workspace::CommitTrans()
{
    if (depth_ == 0)
        raiseNoTransaction();
    for (const auto& core : liveCores(open_)) {
        if (core->txDepth != depth_)
            continue;
        core->control(QStringLiteral("RELEASE kbtx%1").arg(depth_));
        core->txDepth = depth_ - 1;
    }
    --depth_;
}

void Workspace::Rollback()
{
    if (depth_ == 0)
        raiseNoTransaction();
    for (const auto& core : liveCores(open_)) {
        if (core->txDepth != depth_)
            continue;
        core->control(QStringLiteral("ROLLBACK TO kbtx%1").arg(depth_));
        releaseAfterRollback(*core, depth_);
        core->txDepth = depth_ - 1;
        ++core->rollbacks;
        core->schemaChanged();
    }
    --depth_;
}

std::vector<DatabasePtr> Workspace::Databases() const
{
    std::vector<DatabasePtr> list;
    for (const auto& weak : open_)
        if (auto core = weak.lock(); core && !core->closed)
            list.push_back(DatabasePtr(new Database(core)));
    return list;
}

void Workspace::Close()
{
    for (const auto& core : liveCores(open_))
        core->close();
    open_.clear();
    depth_ = 0;
}

Workspace& DBEngine::Workspaces(int index)
{
    static Workspace workspace;
    if (index != 0)
        throwItemNotFound(QString::number(index));
    return workspace;
}

DatabasePtr OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect)
{
    return DBEngine::Workspaces(0).OpenDatabase(path, exclusive, readOnly, connect);
}

DatabasePtr OpenDatabase(const FileClaim& claim, bool readOnly, const QString& connect)
{
    Workspace& workspace = DBEngine::Workspaces(0);
    DatabasePtr db(
        new Database(detail::openCore(claim.path(), claim.exclusive(), readOnly, connect, &workspace, true)));
    workspace.open_.push_back(db->core_);
    return db;
}

DatabasePtr CreateDatabase(const QString& path, const QString& locale, int options)
{
    return DBEngine::Workspaces(0).CreateDatabase(path, locale, options);
}

} // namespace jet
