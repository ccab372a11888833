/*
 * Keeps named queries in the database and runs Jet statements against it. A query is a row with
 * its Jet text and dates; one that is a select or a union also gets an SQLite view. QueryDef and
 * its collection first make sure that the database is still open, then leave the work to the
 * functions in detail. Changes to the schema are announced through schemaChanged, and the
 * collection compares schemaGen to see whether its list is out of date.
 */
#include "platform/jet/DaoCore.h"
#include "platform/jet/JetSelectShape.h"
#include "platform/jet/JetSql.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace jet {

namespace detail {

namespace {

// Readers ask this first, because a database may have no such table yet; storeQuery has it made
// before writing. Without it there are no queries.
bool haveObjects(DatabaseCore& core)
{
    return !core.objectName(QString::fromLatin1(kObjectsTable)).isEmpty();
}

QString storedQuerySql(DatabaseCore& core, const QString& name)
{
    if (!haveObjects(core))
        return {};
    return core
        .scalar(QStringLiteral("SELECT SQL FROM %1 WHERE Kind = 'query' AND Name = ?")
                    .arg(QLatin1String(kObjectsTable)),
            {name})
        .toString();
}

// Asks for the row and not its text, so a query stored with an empty text still exists.
bool queryExists(DatabaseCore& core, const QString& name)
{
    return haveObjects(core)
        && core.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE Kind = 'query' AND Name = ?")
                           .arg(QLatin1String(kObjectsTable)),
                   {name})
               .isValid();
}

// The column's name goes into the SQL text, since a name cannot be bound; callers pass fixed
// names. A query that has no name or is not stored gives an invalid date.
QDateTime queryDate(DatabaseCore& core, const QString& name, const char* column)
{
    if (name.isEmpty() || !haveObjects(core))
        return {};
    const QVariant v = core.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Kind = 'query' AND Name = ?")
                                       .arg(QLatin1String(column), QLatin1String(kObjectsTable)),
        {name});
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

// The table a DDL statement changes, for its last-update date.
QString changedTable(const QString& statement)
{
    // Takes a table name in double quotes, in brackets or bare.
    static const QRegularExpression alter(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    // A bare name ends at the parenthesis too, as in ON T(F).
    static const QRegularExpression index(QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+.*?\\bON\\s+"
                                                         "(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|[^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch m = alter.match(statement);
    if (!m.hasMatch())
        m = index.match(statement);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    // Takes off the delimiters and undoes doubled quotes: "a""b" becomes a"b.
    if (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name;
}

} // namespace

std::vector<StoredQuery> storedQueries(DatabaseCore& core)
{
    std::vector<StoredQuery> list;
    if (!haveObjects(core))
        return list;
    Stmt stmt(core.db,
        QStringLiteral("SELECT Name, SQL FROM %1 WHERE Kind = 'query' ORDER BY Seq")
            .arg(QLatin1String(kObjectsTable)));
    while (stmt.step())
        list.push_back({stmt.raw(0).toString(), stmt.raw(1).toString()});
    return list;
}

// Judges by the words outside parentheses, so a UNION in a subquery does not count. A text that
// fits no known kind is taken as a select.
int queryType(const QString& jetSql)
{
    QStringList words = topLevelWords(jetSql);
    // The declarations end at the first semicolon, and the word after it decides.
    if (!words.isEmpty() && words.first() == QLatin1String("PARAMETERS")) {
        const qsizetype semicolon = jetSql.indexOf(QLatin1Char(';'));
        words = topLevelWords(jetSql.mid(semicolon + 1));
    }
    if (words.isEmpty())
        return dbQSelect;
    const QString& first = words.first();
    if (first == QLatin1String("SELECT")) {
        const qsizetype into = words.indexOf(QLatin1String("INTO"));
        const qsizetype from = words.indexOf(QLatin1String("FROM"));
        // INTO makes a table only when it stands before FROM.
        if (into >= 0 && (from < 0 || into < from))
            return dbQMakeTable;
        if (words.contains(QLatin1String("UNION")))
            return dbQSetOperation;
        return dbQSelect;
    }
    if (first == QLatin1String("TRANSFORM"))
        return dbQCrosstab;
    if (first == QLatin1String("INSERT"))
        return dbQAppend;
    if (first == QLatin1String("UPDATE"))
        return dbQUpdate;
    if (first == QLatin1String("DELETE"))
        return dbQDelete;
    if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER") || first == QLatin1String("DROP"))
        return dbQDDL;
    return dbQSelect;
}

void storeQuery(DatabaseCore& core, const QString& name, const QString& jetSql)
{
    if (name.isEmpty())
        raise(3125, QStringLiteral("'' is not a valid name."));
    // Queries, tables and views share one set of names.
    if (queryExists(core, name) || !core.objectName(name).isEmpty()
        || !core.objectName(name, QStringLiteral("view")).isEmpty())
        raise(3012, QStringLiteral("Object '%1' already exists.").arg(name));
    const QString normalized = normalizeQuerySql(jetSql);
    const int type = queryType(normalized);
    // Translated before anything is written, so a text that cannot be translated raises with the
    // database untouched.
    const QString translated = translateSql(jetSql, schemaOf(core));
    core.ensureSystemTables();
    atomically(core, "kbquery", [&] {
        // The view holds the translated SQL, while the row below keeps the Jet text. Other kinds
        // have the row only.
        if (type == dbQSelect || type == dbQSetOperation)
            core.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteName(name), translated));
        // Both dates start from the same moment. Seq is one more than the highest so far: after 1,
        // 2 and 5 comes 6, and the first query gets 1.
        const QString now = nowText();
        core.exec(QStringLiteral(
                      "INSERT INTO %1 (Name, Kind, Seq, DateCreated, LastUpdated, SQL) VALUES (?, 'query', "
                      "(SELECT coalesce(max(Seq), 0) + 1 FROM %1), ?, ?, ?)")
                      .arg(QLatin1String(kObjectsTable)),
            {name, now, now, normalized});
    });
    core.schemaChanged();
}

void dropQuery(DatabaseCore& core, const QString& name)
{
    if (!queryExists(core, name))
        throwItemNotFound(name);
    // Only selects and unions have a view, so finding none is no error.
    const QString view = core.objectName(name, QStringLiteral("view"));
    if (!view.isEmpty())
        core.exec(QStringLiteral("DROP VIEW %1").arg(quoteName(view)));
    core.exec(
        QStringLiteral("DELETE FROM %1 WHERE Kind = 'query' AND Name = ?").arg(QLatin1String(kObjectsTable)),
        {name});
    core.schemaChanged();
}

// Runs a statement, or the stored query whose name is given, and returns the number of rows
// changed. All of it happens in one atomic step.
long executeJet(DatabaseCore& core, const QString& requested)
{
    QString jet = requested.trimmed();
    static const QRegularExpression plainName(QStringLiteral("^\\[?[^\\s\\[\\]();'\"]+\\]?$"));
    if (plainName.match(jet).hasMatch()) {
        QString name = jet;
        if (name.startsWith(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        // A single word that names no stored query goes on as a statement.
        const QString stored = storedQuerySql(core, name);
        if (!stored.isEmpty())
            jet = stored;
    }
    QString translated;
    try {
        translated = translateSql(jet, schemaOf(core));
    } catch (const kb::Error& e) {
        // A change of a column's definition has no translation; it is recognised by this error and
        // done by alterColumn. Any other failure goes to the caller.
        const auto change = e.Number() == 3293 ? alterColumnOf(jet) : std::nullopt;
        if (!change)
            throw;
        alterColumn(core, *change);
        return 0;
    }
    const SelectShape shape = analyseSelect(translated);
    if (shape.isSelect)
        raise(3065, QStringLiteral("Cannot execute a select query."));

    long changed = 0;
    bool ddl = false;
    QStringList touched;
    // A statement that changed the schema leaves it changed or rolled back:
    // either way what was read of it is stale.
    const auto refresh = qScopeGuard([&] {
        if (ddl)
            core.schemaChanged();
    });
    atomically(core, "kbexecute", [&] {
        const QByteArray text = translated.toUtf8();
        const char* next = text.constData();
        // The translation may hold several statements. SQLite compiles one at a time and sets the
        // tail to where the next begins.
        while (next && *next) {
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(core.db, next, -1, &raw, &tail);
            if (rc != SQLITE_OK)
                raiseSqlite(core.db, rc, jet);
            // Only blanks or comments were left.
            if (!raw)
                break;
            // Copied now, because SQLite frees its text with the statement, and the copy is needed
            // afterwards.
            const QString statement = QString::fromUtf8(sqlite3_sql(raw));
            const bool readOnly = sqlite3_stmt_readonly(raw);
            const QStringList words = topLevelWords(statement);
            const QString first = words.value(0);
            // A field cannot be dropped while a trigger names it; the
            // table's checks are made again from the fields left.
            if (first == QLatin1String("ALTER") && words.contains(QLatin1String("DROP")))
                dropFieldChecks(core, changedTable(statement));
            int step = SQLITE_ROW;
            while (step == SQLITE_ROW)
                step = sqlite3_step(raw);
            // Comes before the error is raised, so a failed statement is freed too.
            sqlite3_finalize(raw);
            if (step != SQLITE_DONE)
                raiseSqlite(core.db, step, jet);
            // Schema statements must not be counted: sqlite3_changes keeps the number of the last
            // insert, update or delete, so a CREATE INDEX after an update of 5 rows would add 5
            // again.
            if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER")
                || first == QLatin1String("DROP")) {
                ddl = true;
                if (const QString table = changedTable(statement); !table.isEmpty())
                    touched << table;
            } else if (!readOnly) {
                changed += sqlite3_changes(core.db);
            }
            next = tail;
        }
        if (ddl) {
            core.syncTableRecords();
            for (const QString& table : std::as_const(touched))
                if (const QString stored = core.objectName(table); !stored.isEmpty())
                    core.touchTable(stored);
        }
    });
    return changed;
}

} // namespace detail

// QueryDef

QueryDef::QueryDef(std::weak_ptr<detail::DatabaseCore> db, QString name, QString sql)
    : db_(std::move(db))
    , name_(std::move(name))
    , sql_(std::move(sql))
{
}

namespace {

// The query does not keep the database alive. The pointer returned does, for as long as the caller
// holds it.
std::shared_ptr<detail::DatabaseCore> liveDb(const std::weak_ptr<detail::DatabaseCore>& weak, bool closed)
{
    auto core = weak.lock();
    if (!core || closed)
        detail::raiseClosed();
    core->check();
    return core;
}

} // namespace

QString QueryDef::SQL() const
{
    liveDb(db_, closed_);
    return sql_;
}

// A query that is not stored only changes its own text. A stored one is dropped and stored again,
// which also gives it a new Seq: the first of three moves to the end of the list.
void QueryDef::setSQL(const QString& sql)
{
    const auto core = liveDb(db_, closed_);
    const QString normalized = normalizeQuerySql(sql);
    if (!name_.isEmpty() && detail::queryExists(*core, name_)) {
        // Read before the drop, which removes the row that holds it.
        const QVariant created = core->scalar(QStringLiteral("SELECT DateCreated FROM %1 WHERE Kind = 'query' AND Name = ?")
                                                  .arg(QLatin1String(detail::kObjectsTable)),
            {name_});
        try {
            detail::atomically(*core, "kbquerysql", [&] {
                detail::dropQuery(*core, name_);
                detail::storeQuery(*core, name_, sql);
                // A new text keeps the query's creation date.
                core->exec(QStringLiteral("UPDATE %1 SET DateCreated = ? WHERE Kind = 'query' AND Name = ?")
                               .arg(QLatin1String(detail::kObjectsTable)),
                    {created, name_});
            });
        } catch (...) {
            // The rollback brought back the query the drop took away.
            core->schemaChanged();
            throw;
        }
    }
    // Set last, so a failed change leaves the old text.
    sql_ = normalized;
}

int QueryDef::Type() const
{
    liveDb(db_, closed_);
    return detail::queryType(sql_);
}

QDateTime QueryDef::DateCreated() const
{
    return detail::queryDate(*liveDb(db_, closed_), name_, "DateCreated");
}

QDateTime QueryDef::LastUpdated() const
{
    return detail::queryDate(*liveDb(db_, closed_), name_, "LastUpdated");
}

RecordsetPtr QueryDef::OpenRecordset(int type, int options)
{
    const auto core = liveDb(db_, closed_);
    // A query is no base table, so a request for a table recordset opens a dynaset.
    return detail::openRecordset(core, sql_, type == dbOpenTable ? dbOpenDynaset : type, options);
}

void QueryDef::Execute(int)
{
    const auto core = liveDb(db_, closed_);
    // Cleared first, so a failed run does not leave the count of an earlier one.
    recordsAffected_ = 0;
    recordsAffected_ = detail::executeJet(*core, sql_);
    core->recordsAffected = recordsAffected_;
}

void QueryDef::Close()
{
    closed_ = true;
}

// QueryDefs

QueryDefPtr QueryDefCollection::handOut(const QueryDefPtr& stored)
{
    // Callers get a copy, so closing theirs does not close the one in the collection.
    return QueryDefPtr(new QueryDef(*stored));
}

void QueryDefCollection::Append(const QueryDefPtr& query)
{
    const auto core = liveDb(db_, false);
    if (!query)
        detail::raiseClosed();
    detail::storeQuery(*core, query->name_, query->sql_);
    invalidate();
}

void QueryDefCollection::Delete(const QString& name)
{
    const auto core = liveDb(db_, false);
    detail::dropQuery(*core, name);
    invalidate();
}

void QueryDefCollection::load(std::vector<QueryDefPtr>& items) const
{
    const auto core = liveDb(db_, false);
    for (const auto& query : detail::storedQueries(*core))
        items.push_back(QueryDefPtr(new QueryDef(core, query.name, query.sql)));
    // Remembers which state of the schema the list was read from, for isStale to compare.
    loaded_ = core->schemaGen;
}

bool QueryDefCollection::isStale() const
{
    return loaded_ != liveDb(db_, false)->schemaGen;
}

} // namespace jet
