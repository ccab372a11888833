/*
 * Defines tables, fields and indexes in the DAO manner on top of SQLite, and keeps in side tables
 * what SQLite's own schema cannot hold. A new table gathers its fields and indexes in memory until
 * TableDefCollection::Append calls create(), which sets `appended`; from then on each change runs
 * SQL at once and the collections read the database. Loads record schemaGen, and a differing value
 * later marks the loaded list as stale. Objects reach their table through weak pointers, so a
 * collection or Field can outlive it, and code that locks one must handle a null result.
 */
#include "platform/jet/DaoCore.h"

namespace jet {

namespace detail {

namespace {

[[noreturn]] void raiseDuplicateField(const QString& name)
{
    raise(3191, QStringLiteral("Cannot define field '%1' more than once.").arg(name));
}

// The side tables exist only once ensureSystemTables has made them, so a reader asks here first
// and treats a missing table as having no records.
bool haveTable(DatabaseCore& core, const char* name)
{
    return !core.objectName(QString::fromLatin1(name)).isEmpty();
}

// The flags default to false because QHash::value hands back a default record for an index without
// a row; `known` is what tells that apart from a kept record whose flags all happen to be off.
struct IndexRecord {
    QString name;
    bool primary = false;
    bool ignoreNulls = false;
    bool required = false;
    bool known = false;
};

// Kept index properties by SQLite index name ("" for a key that is the
// table's counter).
QHash<QString, IndexRecord> indexRecords(DatabaseCore& core, const QString& table)
{
    QHash<QString, IndexRecord> records;
    if (!haveTable(core, kIndexesTable))
        return records;
    Stmt stmt(core.db,
        QStringLiteral(
            "SELECT IndexName, coalesce(SqlName, ''), IsPrimary, IgnoreNulls, Required FROM %1 WHERE "
            "TableName = ?")
            .arg(QLatin1String(kIndexesTable)));
    // Bound parameters count from 1 while the result columns read by raw() count from 0. The map
    // key is lower-cased, so lookups must lower-case the name as well.
    stmt.bind(1, table);
    while (stmt.step())
        records.insert(stmt.raw(1).toString().toLower(),
            {stmt.raw(0).toString(), stmt.raw(2).toBool(), stmt.raw(3).toBool(), stmt.raw(4).toBool(), true});
    return records;
}

} // namespace

// Reads the kept properties of the whole table in one query, keyed by lower-cased column name. A
// column without a row is absent from the map, and the field loader then leaves that field's
// defaults in place.
QHash<QString, ColumnProps> tableColumnProps(DatabaseCore& core, const QString& table)
{
    QHash<QString, ColumnProps> props;
    if (!haveTable(core, kColumnsTable))
        return props;
    Stmt stmt(core.db,
        QStringLiteral(
            "SELECT ColumnName, Required, AllowZeroLength, DefaultValue, ValidationRule, ValidationText "
            "FROM %1 WHERE TableName = ?")
            .arg(QLatin1String(kColumnsTable)));
    stmt.bind(1, table);
    while (stmt.step())
        props.insert(stmt.raw(0).toString().toLower(),
            {stmt.raw(1).toBool(), stmt.raw(2).toBool(), stmt.raw(3).toString(), stmt.raw(4).toString(),
                stmt.raw(5).toString()});
    return props;
}

ColumnProps columnPropsOf(const Field& field)
{
    ColumnProps props;
    props.required = field.Required();
    props.allowZeroLength = field.AllowZeroLength();
    props.defaultValue = field.DefaultValue();
    props.validationRule = field.ValidationRule();
    props.validationText = field.ValidationText();
    return props;
}

// Writes all five properties as one row, so a caller that changes a single one must still pass the
// current values of the others. The side tables are made here if needed, since this may be the
// first write to them.
void saveColumnProps(
    DatabaseCore& core, const QString& table, const QString& column, const ColumnProps& props)
{
    core.ensureSystemTables();
    core.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (TableName, ColumnName, Required, AllowZeroLength, "
                             "DefaultValue, ValidationRule, ValidationText) VALUES (?, ?, ?, ?, ?, ?, ?)")
                  .arg(QLatin1String(kColumnsTable)),
        {table, column, props.required ? 1 : 0, props.allowZeroLength ? 1 : 0, props.defaultValue,
            props.validationRule, props.validationText});
}

// Reads columns in table order, which tableField's ordinal depends on. An unknown table gives an
// empty list, not an error.
std::vector<ColumnInfo> tableColumns(DatabaseCore& core, const QString& table)
{
    std::vector<ColumnInfo> columns;
    // The quotes around notnull are needed because it is an SQLite keyword.
    Stmt stmt(core.db, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
    stmt.bind(1, table);
    while (stmt.step()) {
        const QString declared = stmt.raw(1).toString();
        // pk is 0 for a column outside the key and otherwise its position in the key, counted from
        // 1, so the second column of a two-column key has pk = 2.
        const bool pk = stmt.raw(3).toInt() > 0;
        ColumnInfo info;
        info.name = stmt.raw(0).toString();
        // SQLite treats a key column as the rowid only when its type is exactly INTEGER, in
        // whatever case. An INT PRIMARY KEY is an ordinary column, so it must not be passed on as
        // a counter.
        info.kind = kindOfDeclared(
            declared, pk && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
        info.notNull = stmt.raw(2).toBool();
        info.primaryKey = pk;
        columns.push_back(info);
    }
    return columns;
}

// The returned function holds a plain pointer to the core, so it must not be called once the core
// is gone. Its jet::ColumnInfo carries just the name and declared type, unlike the richer
// ColumnInfo that tableColumns returns.
std::function<std::vector<jet::ColumnInfo>(const QString&)> schemaOf(DatabaseCore& core)
{
    DatabaseCore* db = &core;
    return [db](const QString& table) {
        std::vector<jet::ColumnInfo> columns;
        Stmt stmt(db->db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
        stmt.bind(1, table);
        while (stmt.step())
            columns.push_back({stmt.raw(0).toString(), stmt.raw(1).toString()});
        return columns;
    };
}

// SQLite has no statement that changes a column's type, so the table is rebuilt: a scratch table
// with the new definition is filled from the old one, takes over its name, and gets the indexes
// and triggers back. The change happens inside a savepoint, and a failure restores the old table
// before the exception goes on.
void alterColumn(DatabaseCore& core, const ColumnChange& change)
{
    // Takes the stored spelling of the name, because the comparisons with = against sqlite_master
    // below are case-sensitive by default.
    const QString table = core.objectName(change.table);
    if (table.isEmpty())
        raiseNoInput(change.table);
    const QString createSql
        = core.scalar(
                  QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
              .toString();
    QStringList definitions, names, keys;
    bool found = false;
    {
        Stmt info(core.db,
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"));
        info.bind(1, table);
        while (info.step()) {
            const QString name = info.raw(0).toString();
            const bool target = name.compare(change.column, Qt::CaseInsensitive) == 0;
            found = found || target;
            // The target column takes its type from the change and the others keep theirs. The
            // tests below use this new type, so a counter changed to a text type loses its inline
            // key and goes into the table-level key instead.
            const QString declared = target ? change.declaredType : info.raw(1).toString();
            const bool pk = info.raw(4).toInt() > 0;
            QString definition = quoteName(name) + QLatin1Char(' ') + declared;
            if (pk && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                definition += createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)
                    ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                    : QStringLiteral(" PRIMARY KEY");
            else if (pk)
                keys << quoteName(name);
            if (isTextType(kindOfDeclared(declared, false).type))
                definition += QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);
            definition += sizeCheck(quoteName(name), declared);
            if (target ? change.notNull : info.raw(2).toBool())
                definition += QStringLiteral(" NOT NULL");
            // A literal default comes back as SQL source with its quotes included, so it is
            // appended as it stands; quoting it again would change the value.
            if (!info.raw(3).isNull())
                definition += QStringLiteral(" DEFAULT ") + info.raw(3).toString();
            definitions << definition;
            names << quoteName(name);
        }
    }
    if (!found)
        throwItemNotFound(change.column);
    // Key columns that are not INTEGER share one table-level clause, because a table may hold only
    // one PRIMARY KEY clause. Key columns A and B, both TEXT, give PRIMARY KEY (A, B), apart from
    // the quoting.
    if (!keys.isEmpty())
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    // Dropping the table also drops its indexes and triggers, so their SQL has to be read
    // beforehand. Automatic indexes have a null sql and are left out here; they cannot be made by
    // a statement of their own.
    QStringList recreate = core.firstColumn(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', "
                       "'trigger') AND sql IS NOT NULL ORDER BY rowid"),
        {table});
    // The new definitions carry no UNIQUE constraints. Each index that came from one (origin 'u')
    // is therefore turned into a named unique index, numbered from 1, with its columns in their
    // order within the index.
    const QStringList uniques
        = core.firstColumn(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'u'"), {table});
    int n = 0;
    for (const QString& unique : uniques) {
        QStringList columns;
        for (const QString& column :
            core.firstColumn(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {unique}))
            columns << quoteName(column);
        recreate << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                        .arg(quoteName(sqliteIndexName(table, QStringLiteral("Unique%1").arg(++n))),
                            quoteName(table), columns.join(QStringLiteral(", ")));
    }
    const QString scratch = QStringLiteral("MSysKbRebuild");
    core.exec(QStringLiteral("SAVEPOINT kbalter"));
    try {
        core.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                      .arg(quoteName(scratch), definitions.join(QStringLiteral(", "))));
        // The copy names its columns on both sides, so it does not rely on their order. Existing
        // rows must meet the new NOT NULL and size checks; one that does not makes this statement
        // fail and sends control to the rollback.
        core.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                      .arg(quoteName(scratch), names.join(QStringLiteral(", ")), quoteName(table)));
        // With the legacy setting the rename does not re-check the rest of the schema. Otherwise a
        // view on the table could make it fail, since at that moment the old table is dropped and
        // the scratch one does not bear its name yet.
        core.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        core.exec(QStringLiteral("DROP TABLE %1").arg(quoteName(table)));
        core.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(scratch), quoteName(table)));
        core.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        for (const QString& sql : std::as_const(recreate))
            core.exec(sql);
    } catch (...) {
        core.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        core.exec(QStringLiteral("ROLLBACK TO kbalter"));
        // ROLLBACK TO undoes the work but leaves the savepoint open; without the RELEASE the
        // transaction would stay open too.
        core.exec(QStringLiteral("RELEASE kbalter"));
        core.schemaChanged();
        throw;
    }
    core.exec(QStringLiteral("RELEASE kbalter"));
    core.touchTable(table);
}

// Builds a Field from the SQLite schema alone; the kept properties are laid over it by the loader
// in wire(). The Field is not tied to a table yet, as table_ is set by that caller too.
FieldPtr tableField(DatabaseCore&, const QString& table, const ColumnInfo& column, int ordinal)
{
    auto field = std::make_shared<Field>();
    field->name_ = column.name;
    field->type_ = column.kind.type;
    field->size_ = column.kind.size;
    long attributes = sizeAttribute(column.kind.type);
    if (column.kind.autoIncrement)
        attributes |= dbAutoIncrField;
    else
        attributes |= dbUpdatableField;
    field->attributes_ = attributes;
    field->ordinalPosition_ = ordinal;
    field->sourceTable_ = table;
    field->sourceField_ = column.name;
    // A counter is not reported as required even if its column is NOT NULL, since SQLite fills in
    // the value itself.
    field->required_ = column.notNull && !column.kind.autoIncrement;
    return field;
}

// Merges three sources: SQLite's list of indexes, the kept records with names and flags SQLite has
// no place for, and the counter, whose key is the rowid itself and so has no SQLite index. The
// objects are new on each call, so changing one does not alter the database.
std::vector<IndexPtr> tableIndexes(DatabaseCore& core, const QString& table)
{
    std::vector<IndexPtr> list;
    QHash<QString, IndexRecord> records = indexRecords(core, table);
    const std::vector<ColumnInfo> columns = tableColumns(core, table);
    auto counter
        = std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.kind.autoIncrement; });
    bool primaryFound = false;

    Stmt names(core.db,
        QStringLiteral(
            "SELECT l.name, l.\"unique\", l.origin FROM pragma_index_list(?) l LEFT JOIN sqlite_master m "
            "ON m.type = 'index' AND m.name = l.name ORDER BY m.rowid"));
    names.bind(1, table);
    while (names.step()) {
        const QString sqlName = names.raw(0).toString();
        auto index = std::make_shared<Index>();
        const IndexRecord record = records.value(sqlName.toLower());
        const bool pk = names.raw(2).toString() == QLatin1String("pk");
        QString shown = sqlName;
        // createIndex puts the table name and a dot before the index name. For table Orders,
        // "Orders.ByDate" loses 6 + 1 characters and is shown as "ByDate".
        if (shown.startsWith(table + QLatin1Char('.'), Qt::CaseInsensitive))
            shown = shown.mid(table.size() + 1);
        // A kept name wins. Without a record, the automatic index of a primary key is shown as
        // PrimaryKey, because its SQLite name would mean nothing to a caller.
        index->name_ = record.known ? record.name : (pk ? QStringLiteral("PrimaryKey") : shown);
        index->unique_ = names.raw(1).toBool();
        index->primary_ = record.primary || pk;
        index->ignoreNulls_ = record.ignoreNulls;
        index->required_ = record.required || index->primary_;
        index->appended_ = true;
        Stmt info(core.db,
            QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
        info.bind(1, sqlName);
        while (info.step()) {
            auto field = std::make_shared<Field>();
            field->name_ = info.raw(0).toString();
            field->attributes_ = info.raw(1).toBool() ? dbDescending : 0;
            index->fieldList_.push_back(field);
        }
        primaryFound = primaryFound || index->primary_;
        list.push_back(index);
    }
    // Adds an index for the counter when nothing else is primary, or when a record without an SQL
    // name was kept for it. With a counter ID and no other index, the result is one unique primary
    // index PrimaryKey on ID. If another index is already primary, the kept counter index is
    // listed as unique but not primary.
    if (counter != columns.end() && (!primaryFound || records.contains(QString()))) {
        const IndexRecord record = records.value(QString());
        auto index = std::make_shared<Index>();
        index->name_ = record.known ? record.name : QStringLiteral("PrimaryKey");
        index->primary_ = !primaryFound;
        index->unique_ = true;
        index->required_ = true;
        index->appended_ = true;
        auto field = std::make_shared<Field>();
        field->name_ = counter->name;
        index->fieldList_.push_back(field);
        // Put first, so the counter's index comes before those SQLite lists.
        list.insert(list.begin(), index);
    }
    return list;
}

// Gives the column text for CREATE TABLE and ADD COLUMN. Required, the default and the validation
// rule are not part of it, so callers must save them with the column properties.
QString columnDefinition(const Field& field)
{
    // A counter needs exactly the type INTEGER to become the rowid, so its declared type and size
    // are not consulted.
    if (field.Attributes() & dbAutoIncrField)
        return quoteName(field.Name()) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString name = quoteName(field.Name());
    const QString declared = declaredType(FieldType(field.Type()), int(field.Size()));
    QString definition = name + QLatin1Char(' ') + declared;
    if (isTextType(field.Type()))
        definition += QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);
    return definition + sizeCheck(name, declared);
}

// Creates an index on an existing table and records what SQLite cannot keep. The checks on fields
// come before any write, so an unknown field name leaves the database as it was.
void createIndex(DatabaseCore& core, const QString& table, const Index& index)
{
    if (index.fieldList_.empty())
        raise(3264, QStringLiteral("No field defined--cannot append Index."));
    for (const auto& existing : tableIndexes(core, table))
        if (existing->Name().compare(index.Name(), Qt::CaseInsensitive) == 0)
            raise(3284, QStringLiteral("Index already exists."));
    const std::vector<ColumnInfo> columns = tableColumns(core, table);
    QStringList parts;
    for (const auto& field : index.fieldList_) {
        const bool known = std::any_of(columns.begin(), columns.end(),
            [&](const auto& c) { return c.name.compare(field->Name(), Qt::CaseInsensitive) == 0; });
        if (!known)
            throwItemNotFound(field->Name());
        parts << quoteName(field->Name())
                + ((field->Attributes() & dbDescending) ? QStringLiteral(" DESC") : QString());
    }
    core.ensureSystemTables();
    QVariant sqlName;
    const auto counter
        = std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.kind.autoIncrement; });
    const bool onCounter = index.fieldList_.size() == 1 && counter != columns.end()
        && counter->name.compare(index.fieldList_[0]->Name(), Qt::CaseInsensitive) == 0;
    // A primary index on just the counter needs no SQL index, as the rowid is unique already. Its
    // sqlName stays null, which is the mark tableIndexes later reads as the counter's own record.
    if (!(index.Primary() && onCounter)) {
        // SQLite index names are unique across the database, while here two tables may each have
        // an index ByDate. The prefix keeps them apart, as Orders.ByDate and Items.ByDate.
        sqlName = table + QLatin1Char('.') + index.Name();
        core.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(index.Unique() || index.Primary() ? QStringLiteral("UNIQUE ") : QString(),
                          quoteName(sqlName.toString()), quoteName(table), parts.join(QStringLiteral(", "))));
    }
    core.exec(
        QStringLiteral("INSERT OR REPLACE INTO %1 (TableName, IndexName, SqlName, IsPrimary, IgnoreNulls, "
                       "Required) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(QLatin1String(kIndexesTable)),
        {table, index.Name(), sqlName, index.Primary() ? 1 : 0, index.IgnoreNulls() ? 1 : 0,
            index.Required() ? 1 : 0});
    core.touchTable(table);
}

// TableCore

DatabaseCore& TableCore::live() const
{
    db->check();
    return *db;
}

// Connects the field and index collections to this table, once. The object must already be owned
// by a shared_ptr, or weak_from_this yields an empty pointer and the collections find no table.
void TableCore::wire()
{
    if (wired)
        return;
    wired = true;
    // The collections are members of this object, so a shared pointer in their callbacks would
    // form a cycle and the table would never be freed.
    const std::weak_ptr<TableCore> self = weak_from_this();
    fields.loader_ = [self](std::vector<FieldPtr>& items) {
        const auto table = self.lock();
        if (!table)
            return;
        if (!table->appended) {
            items = table->pendingFields;
            return;
        }
        DatabaseCore& core = table->live();
        const auto props = tableColumnProps(core, table->name);
        int ordinal = 0;
        for (const auto& column : tableColumns(core, table->name)) {
            FieldPtr field = tableField(core, table->name, column, ordinal++);
            const auto it = props.constFind(column.name.toLower());
            if (it != props.constEnd()) {
                // Either source can make a field required: NOT NULL in the SQLite schema or the
                // kept flag. A kept flag that is off does not lift a NOT NULL.
                field->required_ = field->required_ || it->required;
                field->allowZeroLength_ = it->allowZeroLength;
                field->defaultValue_ = it->defaultValue;
                field->validationRule_ = it->validationRule;
                field->validationText_ = it->validationText;
            }
            field->table_ = table;
            items.push_back(field);
        }
        table->fieldsLoaded = core.schemaGen;
    };
    fields.staleTest_ = [self] {
        const auto table = self.lock();
        // Before the table exists there is no generation to compare, so its pending list counts as
        // stale at each test and is read again.
        return !table || !table->appended || table->fieldsLoaded != table->live().schemaGen;
    };
    fields.appender_ = [self](const FieldPtr& field) {
        if (const auto table = self.lock())
            table->appendField(field);
    };
    fields.deleter_ = [self](const QString& name) {
        if (const auto table = self.lock())
            table->deleteField(name);
    };
    indexes.table_ = self;
}

// Before creation the field only joins the pending list, and the caller's own object is kept, so
// later changes to it still count. Afterwards a column is added at once. Names are compared
// without regard to case in both situations, as SQLite does for columns.
void TableCore::appendField(const FieldPtr& field)
{
    if (field->Name().isEmpty())
        raise(3125, QStringLiteral("'' is not a valid name."));
    if (!appended) {
        for (const auto& f : pendingFields)
            if (f->Name().compare(field->Name(), Qt::CaseInsensitive) == 0)
                raiseDuplicateField(field->Name());
        field->ordinalPosition_ = int(pendingFields.size());
        field->table_ = weak_from_this();
        field->sourceTable_ = name;
        pendingFields.push_back(field);
        fields.Refresh();
        return;
    }
    DatabaseCore& core = live();
    for (const auto& column : tableColumns(core, name))
        if (column.name.compare(field->Name(), Qt::CaseInsensitive) == 0)
            raiseDuplicateField(field->Name());
    // A counter would be a PRIMARY KEY column, which SQLite's ADD COLUMN does not accept.
    if (field->Attributes() & dbAutoIncrField)
        raise(3259, QStringLiteral("Invalid field data type."));
    core.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(name), columnDefinition(*field)));
    // The link to the table has to be set before saveProperties, which returns without writing
    // when the field has no table.
    field->table_ = weak_from_this();
    field->sourceTable_ = name;
    field->saveProperties();
    core.touchTable(name);
}

void TableCore::deleteField(const QString& fieldName)
{
    if (!appended) {
        const auto before = pendingFields.size();
        std::erase_if(pendingFields,
            [&](const FieldPtr& f) { return f->Name().compare(fieldName, Qt::CaseInsensitive) == 0; });
        if (before == pendingFields.size())
            throwItemNotFound(fieldName);
        fields.Refresh();
        return;
    }
    DatabaseCore& core = live();
    QString stored;
    // Keeps the column's stored spelling, since the side-table row is looked up by that name
    // further down.
    for (const auto& column : tableColumns(core, name))
        if (column.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            stored = column.name;
    if (stored.isEmpty())
        throwItemNotFound(fieldName);
    if (fieldInRelation(core, name, stored))
        raise(3303, QStringLiteral("Cannot delete this field. It is part of one or more relationships."));
    // This list includes the index made up for a counter when no other index is primary, so
    // deleting such a counter is refused too.
    for (const auto& index : tableIndexes(core, name))
        for (const auto& f : index->fieldList_)
            if (f->Name().compare(stored, Qt::CaseInsensitive) == 0)
                raise(3280,
                    QStringLiteral(
                        "Cannot delete a field that is part of an index or is needed by the system."));
    // SQLite will not drop a column that a trigger or a table-level check still names, so the
    // field checks must go before the ALTER TABLE.
    dropFieldChecks(core, name);
    core.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteName(name), quoteName(stored)));
    if (haveTable(core, kColumnsTable))
        core.exec(QStringLiteral("DELETE FROM %1 WHERE TableName = ? AND ColumnName = ?")
                      .arg(QLatin1String(kColumnsTable)),
            {name, stored});
    core.touchTable(name);
}

void TableCore::renameField(const QString& from, const QString& to)
{
    DatabaseCore& core = live();
    // The column being renamed is left out of the search, so a change of letter case alone, such
    // as id to ID, is not reported as a duplicate.
    for (const auto& column : tableColumns(core, name))
        if (column.name.compare(to, Qt::CaseInsensitive) == 0
            && column.name.compare(from, Qt::CaseInsensitive) != 0)
            raiseDuplicateField(to);
    core.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                  .arg(quoteName(name), quoteName(from), quoteName(to)));
    if (haveTable(core, kColumnsTable))
        core.exec(QStringLiteral("UPDATE %1 SET ColumnName = ? WHERE TableName = ? AND ColumnName = ?")
                      .arg(QLatin1String(kColumnsTable)),
            {to, name, from});
    renameRelationField(core, name, from, to);
    core.touchTable(name);
}

void TableCore::appendIndex(const IndexPtr& index)
{
    if (index->Name().isEmpty())
        raise(3125, QStringLiteral("'' is not a valid name."));
    if (!appended) {
        for (const auto& i : pendingIndexes)
            if (i->Name().compare(index->Name(), Qt::CaseInsensitive) == 0)
                raise(3284, QStringLiteral("Index already exists."));
        pendingIndexes.push_back(index);
        return;
    }
    createIndex(live(), name, *index);
    index->appended_ = true;
}

void TableCore::deleteIndex(const QString& indexName)
{
    if (!appended) {
        const auto before = pendingIndexes.size();
        std::erase_if(pendingIndexes,
            [&](const IndexPtr& i) { return i->Name().compare(indexName, Qt::CaseInsensitive) == 0; });
        if (before == pendingIndexes.size())
            throwItemNotFound(indexName);
        return;
    }
    DatabaseCore& core = live();
    QString found;
    for (const auto& index : tableIndexes(core, name))
        if (index->Name().compare(indexName, Qt::CaseInsensitive) == 0)
            found = index->Name();
    if (found.isEmpty())
        throwItemNotFound(indexName);
    QString sqlName = found;
    if (haveTable(core, kIndexesTable)) {
        // Three outcomes are kept apart: no row gives an invalid value and the shown name is used,
        // a null SqlName becomes an empty string meaning there is no SQL index, and anything else
        // is the index to drop.
        const QVariant kept = core.scalar(
            QStringLiteral("SELECT coalesce(SqlName, '') FROM %1 WHERE TableName = ? AND IndexName = ?")
                .arg(QLatin1String(kIndexesTable)),
            {name, found});
        if (kept.isValid())
            sqlName = kept.toString();
        core.exec(QStringLiteral("DELETE FROM %1 WHERE TableName = ? AND IndexName = ?")
                      .arg(QLatin1String(kIndexesTable)),
            {name, found});
    }
    // A counter's index exists only as a record, so with an empty name the deletion ends with
    // removing that row.
    if (!sqlName.isEmpty() && !core.objectName(sqlName, QStringLiteral("index")).isEmpty())
        core.exec(QStringLiteral("DROP INDEX %1").arg(quoteName(sqlName)));
    core.touchTable(name);
}

// Turns the pending definition into a real table. The order matters: the table must exist before
// its indexes, because createIndex checks their fields against the actual columns, and the pending
// lists are emptied only after both have been written.
void TableCore::create()
{
    DatabaseCore& core = live();
    if (name.isEmpty())
        raise(3125, QStringLiteral("'' is not a valid name."));
    if (!core.objectName(name).isEmpty() || !core.objectName(name, QStringLiteral("view")).isEmpty())
        raise(3010, QStringLiteral("Table '%1' already exists.").arg(name));
    if (pendingFields.empty())
        raise(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    QStringList definitions;
    bool counter = false;
    for (const auto& field : pendingFields) {
        if (field->Attributes() & dbAutoIncrField) {
            // SQLite allows one AUTOINCREMENT key in a table. With counter fields A and B, A
            // becomes the key, while B loses the flag and is declared by its plain type.
            if (counter)
                field->attributes_ &= ~long(dbAutoIncrField);
            counter = true;
        }
        definitions << columnDefinition(*field);
    }
    core.exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(name), definitions.join(QStringLiteral(", "))));
    // From here the collections read the database. The Field objects the caller still holds change
    // as well: their setters now save to the side table.
    appended = true;
    // Every column's properties first, then the table's dates and field
    // checks once: made per column, the checks of a wide table would be
    // rebuilt once for each of its columns.
    for (const auto& field : pendingFields)
        saveColumnProps(core, name, field->Name(), columnPropsOf(*field));
    core.touchTable(name, true);
    for (const auto& index : pendingIndexes) {
        createIndex(core, name, *index);
        index->appended_ = true;
    }
    pendingFields.clear();
    pendingIndexes.clear();
    core.schemaChanged();
}

} // namespace detail

// Collections

void FieldCollection::load(std::vector<FieldPtr>& items) const
{
    if (loader_)
        loader_(items);
}

// Stale when never read or refreshed since, or when its owner says so.
bool FieldCollection::isStale() const
{
    return Collection<Field>::isStale() || !staleTest_ || staleTest_();
}

// Raises 3219 for a null field or a collection whose owner set no appender. The list is
// invalidated only after the append succeeds, since a failed one throws first.
void FieldCollection::Append(const FieldPtr& field)
{
    if (!appender_ || !field)
        detail::raise(3219, QStringLiteral("Invalid operation."));
    appender_(field);
    invalidate();
}

void FieldCollection::Delete(const QString& name)
{
    if (!deleter_)
        detail::raise(3219, QStringLiteral("Invalid operation."));
    deleter_(name);
    invalidate();
}

void IndexCollection::Append(const IndexPtr& index)
{
    const auto table = table_.lock();
    if (!table || !index)
        detail::raise(3420, QStringLiteral("Object invalid or no longer set."));
    table->appendIndex(index);
    invalidate();
}

void IndexCollection::Delete(const QString& name)
{
    const auto table = table_.lock();
    if (!table)
        detail::raise(3420, QStringLiteral("Object invalid or no longer set."));
    table->deleteIndex(name);
    invalidate();
}

// Pending indexes are handed over as the caller's own objects; for an existing table new ones are
// built. loaded_ is set only in the second case, as a pending table is stale regardless.
void IndexCollection::load(std::vector<IndexPtr>& items) const
{
    const auto table = table_.lock();
    if (!table)
        return;
    if (!table->appended) {
        items = table->pendingIndexes;
        return;
    }
    items = detail::tableIndexes(table->live(), table->name);
    loaded_ = table->db->schemaGen;
}

bool IndexCollection::isStale() const
{
    const auto table = table_.lock();
    return !table || !table->appended || loaded_ != table->live().schemaGen;
}

void TableDefCollection::Append(const TableDefPtr& table)
{
    if (!table)
        detail::raise(3420, QStringLiteral("Object invalid or no longer set."));
    table->core_->create();
    invalidate();
}

// Refuses a table on either side of a relation, and checks this before anything is dropped. The
// relations hold names, so both are compared without regard to case.
void TableDefCollection::Delete(const QString& name)
{
    const auto core = db_.lock();
    if (!core)
        detail::raiseClosed();
    core->check();
    const QString stored = core->objectName(name);
    if (stored.isEmpty())
        throwItemNotFound(name);
    for (const auto& relation : detail::loadRelations(*core))
        if (relation->Table().compare(stored, Qt::CaseInsensitive) == 0
            || relation->ForeignTable().compare(stored, Qt::CaseInsensitive) == 0)
            detail::raise(3281,
                QStringLiteral(
                    "Cannot delete this index or table. It is either the current index or is used in a "
                    "relationship."));
    // The table and what the layer keeps of it go together, in one commit.
    detail::atomically(*core, "kbdroptable", [&] {
        core->exec(QStringLiteral("DROP TABLE %1").arg(detail::quoteName(stored)));
        for (const char* table : {detail::kColumnsTable, detail::kIndexesTable})
            if (!core->objectName(QString::fromLatin1(table)).isEmpty())
                core->exec(
                    QStringLiteral("DELETE FROM %1 WHERE TableName = ?").arg(QLatin1String(table)), {stored});
        if (!core->objectName(QString::fromLatin1(detail::kObjectsTable)).isEmpty())
            core->exec(QStringLiteral("DELETE FROM %1 WHERE Kind = 'table' AND Name = ?")
                           .arg(QLatin1String(detail::kObjectsTable)),
                {stored});
    });
    // Announced only after the commit, so that nothing reloads on account of a drop that was
    // rolled back.
    core->schemaChanged();
    invalidate();
}

void TableDefCollection::load(std::vector<TableDefPtr>& items) const
{
    const auto core = db_.lock();
    if (!core)
        return;
    core->check();
    const bool haveObjects = !core->objectName(QString::fromLatin1(detail::kObjectsTable)).isEmpty();
    // Tables with a kept Seq come first and the others follow in order of rowid: Seq 3 sorts as 3,
    // a table without one at rowid 7 as 1000000007. The ESCAPE is needed because a bare _ in LIKE
    // matches any character, and only names starting with "sqlite_" are SQLite's own.
    const QString sql = haveObjects
        ? QStringLiteral(
            "SELECT m.name FROM sqlite_master m LEFT JOIN %1 o ON o.Kind = 'table' AND o.Name = m.name "
            "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY "
            "coalesce(o.Seq, 1000000000 + m.rowid), m.rowid")
              .arg(QLatin1String(detail::kObjectsTable))
        : QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE "
            "'!' ORDER BY rowid");
    detail::Stmt stmt(core->db, sql);
    while (stmt.step()) {
        auto table = std::make_shared<detail::TableCore>();
        table->db = core;
        table->name = stmt.raw(0).toString();
        table->appended = true;
        items.push_back(std::make_shared<TableDef>(table));
    }
    loaded_ = core->schemaGen;
}

bool TableDefCollection::isStale() const
{
    const auto core = db_.lock();
    if (!core)
        detail::raiseClosed();
    core->check();
    return loaded_ != core->schemaGen;
}

// TableDef

TableDef::TableDef(std::shared_ptr<detail::TableCore> core)
    : core_(std::move(core))
{
    core_->wire();
}

QString TableDef::Name() const
{
    return core_->name;
}

// For an existing table the rename covers the SQLite table and its rows in the side tables. An
// index keeps its SQL name: after Orders becomes Sales, Orders.ByDate is still called that, and
// its kept record goes on supplying the name ByDate.
void TableDef::setName(const QString& name)
{
    if (!core_->appended) {
        core_->name = name;
        return;
    }
    detail::DatabaseCore& core = core_->live();
    if (!core.objectName(name).isEmpty() && name.compare(core_->name, Qt::CaseInsensitive) != 0)
        detail::raise(3010, QStringLiteral("Table '%1' already exists.").arg(name));
    core.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                  .arg(detail::quoteName(core_->name), detail::quoteName(name)));
    for (const char* table : {detail::kColumnsTable, detail::kIndexesTable})
        if (!core.objectName(QString::fromLatin1(table)).isEmpty())
            core.exec(
                QStringLiteral("UPDATE %1 SET TableName = ? WHERE TableName = ?").arg(QLatin1String(table)),
                {name, core_->name});
    if (!core.objectName(QString::fromLatin1(detail::kObjectsTable)).isEmpty())
        core.exec(QStringLiteral("UPDATE %1 SET Name = ? WHERE Kind = 'table' AND Name = ?")
                      .arg(QLatin1String(detail::kObjectsTable)),
            {name, core_->name});
    // Changed only now, because the statements above still need the old name to find their rows.
    core_->name = name;
    core.touchTable(name);
}

long TableDef::Attributes() const
{
    return detail::isSystemTable(core_->name) ? long(dbSystemObject) : 0L;
}

namespace {

// The column name is pasted into the SQL, as a name cannot be a bound parameter, so pass only
// fixed names. A new table, a missing side table or a missing row all give an invalid QDateTime.
QDateTime tableDate(detail::TableCore& table, const char* column)
{
    if (!table.appended)
        return {};
    detail::DatabaseCore& core = table.live();
    if (core.objectName(QString::fromLatin1(detail::kObjectsTable)).isEmpty())
        return {};
    const QVariant v = core.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Kind = 'table' AND Name = ?")
                                       .arg(QLatin1String(column), QLatin1String(detail::kObjectsTable)),
        {table.name});
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

} // namespace

QDateTime TableDef::DateCreated() const
{
    return tableDate(*core_, "DateCreated");
}

QDateTime TableDef::LastUpdated() const
{
    return tableDate(*core_, "LastUpdated");
}

// Counts the rows on each call, so the cost grows with the table; a table not yet created gives 0.
long TableDef::RecordCount() const
{
    if (!core_->appended)
        return 0;
    return long(core_->live()
                    .scalar(QStringLiteral("SELECT count(*) FROM %1").arg(detail::quoteName(core_->name)))
                    .toLongLong());
}

FieldCollection& TableDef::Fields()
{
    return core_->fields;
}

// Reloading an existing table's fields builds new Field objects, so a reference kept across a
// schema change may not be the object the collection now holds.
Field& TableDef::Fields(int index)
{
    return *core_->fields(index);
}

Field& TableDef::Fields(const QString& name)
{
    return *core_->fields(name);
}

// Makes a field that belongs to no table yet, so its setters change only the object until it is
// appended.
FieldPtr TableDef::CreateField(const QString& name, int type, long size)
{
    auto field = std::make_shared<Field>();
    field->name_ = name;
    field->type_ = type;
    // Only text uses the size given: 50 stays 50, while 0 or a negative size becomes 255. Other
    // types take the size fixed by their type.
    field->size_ = type == dbText ? (size > 0 ? size : 255) : sizeOfType(FieldType(type), 0);
    field->attributes_ = detail::sizeAttribute(type);
    return field;
}

IndexCollection& TableDef::Indexes()
{
    return core_->indexes;
}

IndexPtr TableDef::Indexes(int index)
{
    return core_->indexes(index);
}

IndexPtr TableDef::Indexes(const QString& name)
{
    return core_->indexes(name);
}

IndexPtr TableDef::CreateIndex(const QString& name)
{
    auto index = std::make_shared<Index>();
    index->name_ = name;
    return index;
}

RecordsetPtr TableDef::OpenRecordset(int type, int options)
{
    if (!core_->appended)
        detail::raise(3219, QStringLiteral("Invalid operation."));
    // Called only for its check of the database, as openRecordset is given the shared pointer
    // itself.
    core_->live();
    return detail::openRecordset(core_->db, core_->name, type, options);
}

// Index

FieldCollection& Index::Fields()
{
    if (!fields_.loader_) {
        fields_.loader_ = [this](std::vector<FieldPtr>& items) { items = fieldList_; };
        fields_.appender_ = [this](const FieldPtr& field) {
            // The fields of an existing index are fixed. tableIndexes fills fieldList_ directly
            // and so does not meet this check.
            if (appended_)
                detail::raise(3219, QStringLiteral("Invalid operation."));
            fieldList_.push_back(field);
        };
    }
    return fields_;
}

Field& Index::Fields(int index)
{
    return *Fields()(index);
}

Field& Index::Fields(const QString& name)
{
    return *Fields()(name);
}

// A leading sign gives the sort order: "-Date" becomes the field Date with dbDescending, which
// createIndex turns into DESC, while "+Date" and "Date" are both ascending.
FieldPtr Index::CreateField(const QString& name)
{
    auto field = std::make_shared<Field>();
    if (name.startsWith(QLatin1Char('-'))) {
        field->name_ = name.mid(1);
        field->attributes_ = dbDescending;
    } else {
        field->name_ = name.startsWith(QLatin1Char('+')) ? name.mid(1) : name;
    }
    return field;
}

// Field properties of a table's columns are kept with the table.

void Field::saveProperties()
{
    const auto table = table_.lock();
    if (!table || !table->appended)
        return;
    detail::saveColumnProps(table->live(), table->name, name_, detail::columnPropsOf(*this));
    table->live().touchTable(table->name);
}

void Field::setName(const QString& name)
{
    if (!recordset_.expired())
        detail::raise(3219, QStringLiteral("Invalid operation."));
    const auto table = table_.lock();
    // The comparison is case-sensitive, so a change of case also reaches the database. name_ is
    // set after the rename, and a rename that throws leaves the object with its old name.
    if (table && table->appended && name_.compare(name) != 0)
        table->renameField(name_, name);
    name_ = name;
}

// Changes only the object. The counter flag takes effect when the column is created, as
// columnDefinition reads it then.
void Field::setAttributes(long attributes)
{
    attributes_ = attributes;
}

void Field::setRequired(bool required)
{
    required_ = required;
    saveProperties();
}

void Field::setAllowZeroLength(bool allow)
{
    allowZeroLength_ = allow;
    saveProperties();
}

void Field::setDefaultValue(const QString& value)
{
    defaultValue_ = value;
    saveProperties();
}

void Field::setValidationRule(const QString& rule)
{
    validationRule_ = rule;
    saveProperties();
}

void Field::setValidationText(const QString& text)
{
    validationText_ = text;
    saveProperties();
}

} // namespace jet
