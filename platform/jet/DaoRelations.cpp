/*
 * Keeps relations between tables as records in a system table and enforces them with SQLite
 * triggers built from those records. A Relation gathers its field pairs in memory; appending it to
 * a RelationCollection checks them against the schema, stores the record and creates the triggers.
 * Loading goes the other way, from records to fresh Relation objects. Triggers are found again
 * only by the relation's name, so a record and its triggers have to be changed together. A
 * collection compares schema generations to tell whether its list is out of date.
 */
#include "platform/jet/DaoCore.h"

namespace jet {

namespace detail {

namespace {

// One stored relation. The table is the side that is referred to, and the rows of foreignTable
// point to it.
struct RelationRecord {
    QString name;
    QString table;
    QString foreignTable;
    long attributes = 0;
    QList<QPair<QString, QString>> fields; // primary field, foreign field
};

// Writes the pairs as one text that parseFields reads back: ID with CustID and Year with OrderYear
// become "ID=CustID;Year=OrderYear".
QString fieldsText(const QList<QPair<QString, QString>>& fields)
{
    QStringList pairs;
    for (const auto& [primary, foreign] : fields)
        pairs << primary + QLatin1Char('=') + foreign;
    return pairs.join(QLatin1Char(';'));
}

QList<QPair<QString, QString>> parseFields(const QString& text)
{
    QList<QPair<QString, QString>> fields;
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    // Each pair is split at its first equals sign; an empty text gives no pairs.
    return fields;
}

// Reads all records into memory before returning, so callers can delete and insert records while
// they loop over the result.
std::vector<RelationRecord> records(DatabaseCore& core)
{
    std::vector<RelationRecord> list;
    // The table is created only when a relation is first stored, so its absence means there are
    // none.
    if (core.objectName(QString::fromLatin1(kRelationsTable)).isEmpty())
        return list;
    Stmt stmt(core.db,
        QStringLiteral("SELECT Name, TableName, ForeignTable, Attributes, Fields FROM %1 ORDER BY rowid")
            .arg(QLatin1String(kRelationsTable)));
    while (stmt.step())
        list.push_back({stmt.raw(0).toString(), stmt.raw(1).toString(), stmt.raw(2).toString(),
            long(stmt.raw(3).toLongLong()), parseFields(stmt.raw(4).toString())});
    return list;
}

// The kinds fi and fu stand on the foreign table's insert and update, pd and pu on the primary
// table's delete and update. Creating and dropping must both go through this name.
QString triggerName(const QString& relation, const char* kind)
{
    return quoteName(QStringLiteral("MSysKbRel_%1_%2").arg(relation, QLatin1String(kind)));
}

// Matches all pairs at once, each side with its own prefix. An empty primary prefix and "NEW."
// give ID = NEW.CustID, where the bare name belongs to the table of the enclosing SELECT.
QString condition(
    const QList<QPair<QString, QString>>& fields, const QString& primaryRef, const QString& foreignRef)
{
    QStringList parts;
    for (const auto& [primary, foreign] : fields)
        parts << QStringLiteral("%1%2 = %3%4")
                     .arg(primaryRef, quoteName(primary), foreignRef, quoteName(foreign));
    return parts.join(QStringLiteral(" AND "));
}

// Referential integrity as triggers, so it holds for every writer of the
// file, SQL statements included.
void createTriggers(DatabaseCore& core, const RelationRecord& r)
{
    // An unenforced relation exists as a record alone.
    if (r.attributes & dbRelationDontEnforce)
        return;
    const QString p = quoteName(r.table);
    const QString f = quoteName(r.foreignTable);
    QStringList foreignNotNull, foreignNames, primaryNames, changed;
    for (const auto& [primary, foreign] : r.fields) {
        // As with SQL foreign keys, one Null among the foreign columns is enough to exempt the row
        // from the check.
        foreignNotNull << QStringLiteral("NEW.%1 IS NOT NULL").arg(quoteName(foreign));
        foreignNames << quoteName(foreign);
        primaryNames << quoteName(primary);
        // IS NOT compares Nulls as values, so a change to or from Null counts as a change, where
        // <> would give Null.
        changed << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(quoteName(primary));
    }
    // True for a row that refers to nothing. For Orders.CustID pointing to Customers.ID it reads:
    // NEW.CustID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Customers WHERE ID = NEW.CustID).
    const QString orphan = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                               .arg(foreignNotNull.join(QStringLiteral(" AND ")), p,
                                   condition(r.fields, QString(), QStringLiteral("NEW.")));
    // The message carries the error number and the table, such as "kb3201|Customers". ABORT undoes
    // the failing statement but leaves an open transaction standing.
    const QString required
        = QStringLiteral("SELECT RAISE(ABORT, %1);").arg(quoteText(QStringLiteral("kb3201|") + r.table));
    core.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END")
                  .arg(triggerName(r.name, "fi"), f, orphan, required));
    // Naming the columns spares updates that do not set the foreign key from the lookup.
    core.exec(
        QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END")
            .arg(triggerName(r.name, "fu"), foreignNames.join(QStringLiteral(", ")), f, orphan, required));

    QStringList childMatch;
    // Finds the rows that point to the primary row by its old key. A Null in that key matches
    // none, since = is never true for Null.
    for (const auto& [primary, foreign] : r.fields)
        childMatch << QStringLiteral("%1 = OLD.%2").arg(quoteName(foreign), quoteName(primary));
    const QString children = childMatch.join(QStringLiteral(" AND "));
    const QString related = QStringLiteral("SELECT RAISE(ABORT, %1);")
                                .arg(quoteText(QStringLiteral("kb3200|") + r.foreignTable));
    // Deleting the foreign rows fires that table's own delete triggers, so a cascade carries on
    // through further relations, and a relation that refuses the delete stops the whole statement.
    if (r.attributes & dbRelationDeleteCascade)
        core.exec(QStringLiteral(
            "CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN DELETE FROM %3 WHERE %4; END")
                      .arg(triggerName(r.name, "pd"), p, f, children));
    else
        core.exec(
            QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW WHEN EXISTS (SELECT 1 FROM %3 "
                           "WHERE %4) BEGIN %5 END")
                .arg(triggerName(r.name, "pd"), p, f, children, related));
    if (r.attributes & dbRelationUpdateCascade) {
        QStringList sets;
        for (const auto& [primary, foreign] : r.fields)
            sets << QStringLiteral("%1 = NEW.%2").arg(quoteName(foreign), quoteName(primary));
        // This has to run after the update: setting the foreign rows to the new key fires their fu
        // trigger, which looks for a primary row that already has that key.
        core.exec(
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW BEGIN UPDATE %4 SET %5 "
                           "WHERE %6; END")
                .arg(triggerName(r.name, "pu"), primaryNames.join(QStringLiteral(", ")), p, f,
                    sets.join(QStringLiteral(", ")), children));
    } else {
        // UPDATE OF fires whenever a statement sets the column, even to the same value. The
        // changed test lets a key of 5 be written as 5 again while rows point to it. Its
        // parentheses are needed because AND binds tighter than OR.
        core.exec(
            QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) AND EXISTS "
                           "(SELECT 1 FROM %5 WHERE %6) BEGIN %7 END")
                .arg(triggerName(r.name, "pu"), primaryNames.join(QStringLiteral(", ")), p,
                    changed.join(QStringLiteral(" OR ")), f, children, related));
    }
}

void dropTriggers(DatabaseCore& core, const QString& relation)
{
    // IF EXISTS covers relations that are not enforced and so have no triggers.
    for (const char* kind : {"fi", "fu", "pd", "pu"})
        core.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(relation, kind)));
}

void store(DatabaseCore& core, const RelationRecord& r)
{
    // The first relation of a file may find no table to go into.
    core.ensureSystemTables();
    core.exec(QStringLiteral(
                  "INSERT INTO %1 (Name, TableName, ForeignTable, Attributes, Fields) VALUES (?, ?, ?, ?, ?)")
                  .arg(QLatin1String(kRelationsTable)),
        {r.name, r.table, r.foreignTable, qlonglong(r.attributes), fieldsText(r.fields)});
    createTriggers(core, r);
    core.schemaChanged();
}

} // namespace

std::vector<RelationPtr> loadRelations(DatabaseCore& core)
{
    std::vector<RelationPtr> list;
    for (const auto& r : records(core)) {
        RelationPtr relation(new Relation());
        relation->name_ = r.name;
        relation->table_ = r.table;
        relation->foreignTable_ = r.foreignTable;
        relation->attributes_ = r.attributes;
        for (const auto& [primary, foreign] : r.fields) {
            auto field = std::make_shared<Field>();
            // The primary column becomes the field's name and the foreign one its foreign name,
            // the same way round as appendRelation reads them.
            field->name_ = primary;
            field->foreignName_ = foreign;
            relation->fieldList_.push_back(field);
        }
        list.push_back(relation);
    }
    return list;
}

// Makes all its checks before store writes anything, so a refused relation leaves neither a record
// nor a trigger.
void appendRelation(DatabaseCore& core, const Relation& relation)
{
    if (relation.name_.isEmpty())
        raise(3125, QStringLiteral("'' is not a valid name."));
    // Case is ignored because SQLite ignores it in trigger names too: "Orders" and "ORDERS" would
    // claim the same triggers.
    for (const auto& r : records(core))
        if (r.name.compare(relation.name_, Qt::CaseInsensitive) == 0)
            raise(3012, QStringLiteral("Object '%1' already exists.").arg(relation.name_));
    RelationRecord r;
    r.name = relation.name_;
    // An empty result means there is no such table; otherwise the record takes the name as the
    // database spells it.
    r.table = core.objectName(relation.table_);
    if (r.table.isEmpty())
        raiseNoInput(relation.table_);
    r.foreignTable = core.objectName(relation.foreignTable_);
    if (r.foreignTable.isEmpty())
        raiseNoInput(relation.foreignTable_);
    r.attributes = relation.attributes_;
    if (relation.fieldList_.empty())
        raise(3366, QStringLiteral("Cannot append a relation with no fields defined."));
    const auto primaryColumns = tableColumns(core, r.table);
    const auto foreignColumns = tableColumns(core, r.foreignTable);
    // Gives the column's name as the table spells it, so a field given as "custid" is recorded as
    // "CustID", and raises when the table lacks it.
    auto stored = [](const std::vector<ColumnInfo>& columns, const QString& name) {
        for (const auto& c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return c.name;
        throwItemNotFound(name);
    };
    for (const auto& field : relation.fieldList_)
        r.fields.append(
            {stored(primaryColumns, field->Name()), stored(foreignColumns, field->ForeignName())});
    store(core, r);
}

void deleteRelation(DatabaseCore& core, const QString& name)
{
    for (const auto& r : records(core)) {
        if (r.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The record's own spelling is used from here on, since the DELETE below compares names
        // exactly, while the caller's may differ in case.
        dropTriggers(core, r.name);
        core.exec(
            QStringLiteral("DELETE FROM %1 WHERE Name = ?").arg(QLatin1String(kRelationsTable)), {r.name});
        core.schemaChanged();
        return;
    }
    throwItemNotFound(name);
}

// Looks at both sides of every relation, unenforced ones included.
bool fieldInRelation(DatabaseCore& core, const QString& table, const QString& field)
{
    for (const auto& r : records(core))
        for (const auto& [primary, foreign] : r.fields)
            if ((r.table.compare(table, Qt::CaseInsensitive) == 0
                    && primary.compare(field, Qt::CaseInsensitive) == 0)
                || (r.foreignTable.compare(table, Qt::CaseInsensitive) == 0
                    && foreign.compare(field, Qt::CaseInsensitive) == 0))
                return true;
    return false;
}

// Puts the new name into each relation that uses the field and rebuilds its triggers. The new name
// is taken as given, without the column lookup that appendRelation makes.
void renameRelationField(DatabaseCore& core, const QString& table, const QString& from, const QString& to)
{
    for (auto r : records(core)) {
        bool touched = false;
        // The two sides are tested separately, because a table related to itself can have the
        // field on both.
        for (auto& [primary, foreign] : r.fields) {
            if (r.table.compare(table, Qt::CaseInsensitive) == 0
                && primary.compare(from, Qt::CaseInsensitive) == 0) {
                primary = to;
                touched = true;
            }
            if (r.foreignTable.compare(table, Qt::CaseInsensitive) == 0
                && foreign.compare(from, Qt::CaseInsensitive) == 0) {
                foreign = to;
                touched = true;
            }
        }
        if (!touched)
            continue;
        // The triggers name the old column, and new ones under the same names cannot be created
        // until these are gone.
        dropTriggers(core, r.name);
        core.exec(
            QStringLiteral("DELETE FROM %1 WHERE Name = ?").arg(QLatin1String(kRelationsTable)), {r.name});
        store(core, r);
    }
}

} // namespace detail

Relation::Relation() = default;

FieldCollection& Relation::Fields()
{
    // Set up on first use. The collection reads and extends this object's fieldList_ through the
    // captured pointer, and nothing is written to the file until the relation itself is appended.
    if (!fields_.loader_) {
        fields_.loader_ = [this](std::vector<FieldPtr>& items) { items = fieldList_; };
        fields_.appender_ = [this](const FieldPtr& field) { fieldList_.push_back(field); };
    }
    return fields_;
}

Field& Relation::Fields(int index)
{
    return *Fields()(index);
}

Field& Relation::Fields(const QString& name)
{
    return *Fields()(name);
}

// The field is not yet part of the relation. It has to be given a foreign name and appended to
// Fields(), as appendRelation looks up both names.
FieldPtr Relation::CreateField(const QString& name)
{
    auto field = std::make_shared<Field>();
    field->name_ = name;
    return field;
}

void RelationCollection::Append(const RelationPtr& relation)
{
    // The database is held weakly, so a collection that outlives it raises the closed error; a
    // null relation gets the same one.
    const auto core = db_.lock();
    if (!core || !relation)
        detail::raiseClosed();
    core->check();
    detail::appendRelation(*core, *relation);
    invalidate();
}

void RelationCollection::Delete(const QString& name)
{
    const auto core = db_.lock();
    if (!core)
        detail::raiseClosed();
    core->check();
    detail::deleteRelation(*core, name);
    invalidate();
}

void RelationCollection::load(std::vector<RelationPtr>& items) const
{
    const auto core = db_.lock();
    // Without a database the list is left as it came, with no error.
    if (!core)
        return;
    core->check();
    items = detail::loadRelations(*core);
    // Remembers the schema generation the list was read at: loaded at 4, it is stale once the
    // database stands at 5.
    loaded_ = core->schemaGen;
}

bool RelationCollection::isStale() const
{
    const auto core = db_.lock();
    if (!core)
        detail::raiseClosed();
    core->check();
    return loaded_ != core->schemaGen;
}

} // namespace jet
