/*
 * Runs a query on SQLite and serves its rows through a DAO-style recordset. Opening turns a table
 * name, a saved query or SQL into one SELECT, with the rowids of its base tables appended where
 * they can be named. Filling steps that statement to its end, packs the rows into shared memory
 * blocks and keeps the rowids beside them. Moving then just sets an index into those rows, and a
 * row that is out of date or was read in part is read again by its rowids. Fields hold a column
 * number and go back to the recordset for their values, so the filling must come first.
 */
#include "platform/jet/DaoRecordsetCore.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/jet/JetSelectShape.h"
#include "platform/jet/JetSql.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>

namespace jet {

namespace detail {

namespace {

// Shared by all recordsets, so a serial names one filling in the whole program. It starts at 1
// because setBookmark() uses 0 for a value that is no bookmark.
std::atomic<quint64> nextSerial {1};

// Blanks go first so that a closing semicolon is the last character: " Crew ;; " becomes "Crew".
QString stripSource(QString source)
{
    source = source.trimmed();
    while (source.endsWith(QLatin1Char(';')))
        source.chop(1);
    return source.trimmed();
}

// A bracketed name may hold blanks, but not a second closing bracket: "[Crew List]" is plain, "[A]
// + [B]" is not. Without brackets, a blank, quote, parenthesis, comma or semicolon rules the
// source out.
bool isPlainName(const QString& source)
{
    if (source.startsWith(QLatin1Char('[')) && source.endsWith(QLatin1Char(']')))
        return !source.mid(1, source.size() - 2).contains(QLatin1Char(']'));
    static const QRegularExpression word(QStringLiteral("^[^\\s()'\"\\[\\],;]+$"));
    return word.match(source).hasMatch();
}

// Whether the whole source is the name of a table or of a saved query. A
// source that opens as a statement does is SQL and is not looked up.
bool namesObject(DatabaseCore& core, const QString& source)
{
    // A blank must follow the keyword, so a table called "Selection" is still looked up as a name.
    static const QRegularExpression statement(
        QStringLiteral("^\\(*\\s*(SELECT|TRANSFORM|PARAMETERS)\\s"), QRegularExpression::CaseInsensitiveOption);
    if (statement.match(source).hasMatch())
        return false;
    if (!core.objectName(source).isEmpty())
        return true;
    for (const auto& query : storedQueries(core))
        if (query.name.compare(source, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString unbracket(const QString& name)
{
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2);
    return name;
}

// Gives a field type to a column that has no declared one, from the storage class of a value found
// in it. Text also stands for a column in which no value was found.
int typeOfKind(int kind)
{
    switch (kind) {
    case SQLITE_INTEGER:
        return dbLong;
    case SQLITE_FLOAT:
        return dbDouble;
    case SQLITE_BLOB:
        return dbLongBinary;
    default:
        return dbText;
    }
}

// Adds the key of each base table to a SELECT, so every row can be found
// again in its tables. A table inside a parenthesized join has no key that
// can be named: its columns stay read-only.
void addKeys(RecordsetCore& rs, DatabaseCore& core, const QString& sqliteSql)
{
    // Set before the early returns below: a query that gets no keys still runs as it is, with
    // sources empty, and updatable() then gives false.
    rs.sql = sqliteSql;
    const SelectShape shape = analyseSelect(sqliteSql);
    if (!shape.isSelect)
        raise(3219, QStringLiteral("Invalid operation."));
    rs.selectItems = shape.items;
    if (!shape.rowsOfTables)
        return;
    QStringList keys;
    // Counted in lower case, so a table joined to itself is noticed however it is spelled. Neither
    // of its places gets a key, because a result column tells its table but not which of the two
    // places it came from.
    QHash<QString, int> seen;
    for (const auto& source : shape.sources)
        ++seen[source.table.toLower()];
    for (const auto& source : shape.sources) {
        const QString stored = core.objectName(source.table);
        if (stored.isEmpty() || seen.value(source.table.toLower()) > 1 || source.nested)
            continue;
        RsSource s;
        s.table = stored;
        s.reference = source.reference();
        rs.sources.push_back(s);
        // The number in the alias is the source's index in rs.sources, since both lists grow
        // together: the first key is __kbrid0.
        keys << QStringLiteral("%1.rowid AS \"__kbrid%2\"").arg(quoteName(s.reference)).arg(keys.size());
    }
    if (keys.isEmpty())
        return;
    // The keys go between the select list and FROM, so they are the last result columns and the
    // places of the query's own columns do not shift. "SELECT Name FROM Crew" gets the rowid of
    // Crew as its second column.
    rs.sql = sqliteSql.left(shape.fromPos) + QStringLiteral(", ") + keys.join(QStringLiteral(", "))
        + QLatin1Char(' ') + sqliteSql.mid(shape.fromPos);
    // The 4 skips the word FROM. fromClause ends where the clause does, while fromOn keeps FROM
    // and all that follows it, WHERE and ORDER BY included, for a narrower select list to be put
    // before.
    rs.fromClause = sqliteSql.mid(shape.fromPos + 4, shape.fromEnd - shape.fromPos - 4);
    if (shape.rowsOfTables)
        rs.fromOn = sqliteSql.mid(shape.fromPos);
}

// The SQL of the select item that gives a computed column: the item at its
// place where no "*" shifts the places, else the item of its name.
QString itemSql(const std::vector<SelectShape::Item>& items, int column, const QString& name)
{
    // A star stands for several columns, so items and columns no longer count alike. In "SELECT *,
    // A+B AS C" over a table of three columns, C is column 3 but item 1, and is found by its
    // alias.
    const bool star = std::any_of(items.begin(), items.end(),
        [](const SelectShape::Item& item) { return item.sql.endsWith(QLatin1Char('*')); });
    if (!star)
        return column < int(items.size()) ? items[column].sql : QString();
    for (const auto& item : items)
        if (item.alias.compare(name, Qt::CaseInsensitive) == 0)
            return item.sql;
    return {};
}

void describeColumns(RecordsetCore& rs, DatabaseCore& core, Stmt& stmt)
{
    // The rowids added by addKeys() stand last in the result and are not columns of the recordset.
    const int keyCount = int(rs.sources.size());
    const int count = stmt.columnCount() - keyCount;
    QHash<QString, QHash<QString, ColumnProps>> props;
    int expressions = 0;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]*$"));
    for (int c = 0; c < count; ++c) {
        RsColumn col;
        col.result = c;
        col.name = QString::fromUtf8(sqlite3_column_name(stmt.get(), c));
        const char* table = sqlite3_column_table_name(stmt.get(), c);
        const char* origin = sqlite3_column_origin_name(stmt.get(), c);
        // SQLite names a table and an origin only for a result column that is a plain column
        // reference; for an expression both are null.
        if (table && origin) {
            col.sourceTable = QString::fromUtf8(table);
            col.sourceField = QString::fromUtf8(origin);
            const char* declared = nullptr;
            int notNull = 0, primaryKey = 0, autoInc = 0;
            sqlite3_table_column_metadata(
                core.db, "main", table, origin, &declared, nullptr, &notNull, &primaryKey, &autoInc);
            const QString decl = QString::fromUtf8(declared ? declared : "");
            // A primary key declared exactly INTEGER is SQLite's alias of the rowid, which is why
            // the declared type and the key flag are passed on together.
            const FieldKind kind = kindOfDeclared(
                decl, primaryKey && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
            col.type = kind.type;
            col.size = kind.size;
            col.autoIncrement = kind.autoIncrement;
            // Kept per table, so the properties of a table with many columns are loaded once. A
            // system table gets an empty set.
            auto known = props.find(col.sourceTable);
            if (known == props.end())
                known = props.insert(col.sourceTable,
                    isSystemTable(col.sourceTable) ? QHash<QString, ColumnProps>()
                                                   : tableColumnProps(core, col.sourceTable));
            col.props = known->value(col.sourceField.toLower());
            // NOT NULL makes a column required, except an autoincrement one, whose value the
            // program need not give.
            col.props.required = col.props.required || (notNull && !col.autoIncrement);
            // At most one source matches, as addKeys() leaves out a table that occurs twice. A
            // column without a match keeps a negative source, which the code takes as read-only.
            for (int s = 0; s < keyCount; ++s)
                if (rs.sources[s].table.compare(col.sourceTable, Qt::CaseInsensitive) == 0)
                    col.source = s;
        } else {
            // SQLite may name such a column by its expression text. A name like "A+B" fails the
            // pattern and becomes Expr1000, the next one Expr1001; an alias that looks like an
            // identifier is kept.
            col.expression = itemSql(rs.selectItems, c, col.name);
            if (!identifier.match(col.name).hasMatch())
                col.name = QStringLiteral("Expr%1").arg(1000 + expressions++);
        }
        if (col.source >= 0)
            rs.sources[col.source].columns.push_back(c);
        rs.columns.push_back(col);
    }
    // Counted before any renaming, so both columns of a pair are qualified: Id from Crew and Id
    // from Ships become "Crew.Id" and "Ships.Id". An expression has no table and keeps its name.
    QHash<QString, int> counts;
    for (const auto& col : rs.columns)
        ++counts[col.name.toLower()];
    for (auto& col : rs.columns) {
        if (counts.value(col.name.toLower()) < 2 || col.sourceTable.isEmpty())
            continue;
        const QString prefix = col.source >= 0 ? rs.sources[col.source].reference : col.sourceTable;
        col.name = prefix + QLatin1Char('.') + col.sourceField;
    }
    rs.byName.clear();
    rs.byExactName.clear();
    for (int c = 0; c < int(rs.columns.size()); ++c) {
        const QString lower = rs.columns[c].name.toLower();
        // If a name still occurs twice, the first column keeps it; the later one can be reached by
        // its index. Both maps skip it together, so they agree.
        if (rs.byName.contains(lower))
            continue;
        rs.byName.insert(lower, c);
        rs.byExactName.insert(rs.columns[c].name, c);
    }
}

} // namespace

void RecordsetCore::check() const
{
    if (closed)
        raiseClosed();
    db->check();
}

// Without a source there is no rowid to write a row back by, so such a recordset is read-only
// whatever its type.
bool RecordsetCore::updatable() const
{
    return !readOnly && type != dbOpenSnapshot && !sources.empty();
}

// Replaces all rows by running the statement again, for opening and for Requery(). Columns and
// Field objects are made the first time only, so a Field held by the program stays bound to its
// column. Everything that refers to a row by its index, such as the position, the indexes and the
// bookmarks, is started anew at the end.
void RecordsetCore::fill()
{
    Stmt stmt;
    // Describing needs a prepared statement, and chooseColumnsRead() needs the columns described.
    // The same statement then gives the rows, unless a narrower one was chosen.
    if (columns.empty()) {
        stmt = Stmt(db->db, sql + order);
        describeColumns(*this, *db, stmt);
        buildFields();
        chooseColumnsRead();
    }
    const bool partial = !fillSql.isEmpty();
    if (partial || !stmt)
        stmt = Stmt(db->db, partial ? fillSql : sql + order);
    const size_t previous = rows.size();
    rows.clear();
    // A narrowed statement gives just the columns that have a slot: with 2 of 10 columns read, the
    // rowid is at result column 2, otherwise at 10.
    const int count = int(columns.size());
    const int keyCount = int(sources.size());
    // The keys follow the values the statement gives.
    const int firstKey = partial ? int(std::count_if(fillSlot.begin(), fillSlot.end(), [](int at) { return at >= 0; }))
                                 : count;
    // One write counter for each source table; writeMark() adds them up to tell this recordset's
    // tables from the rest of the database.
    watched.clear();
    for (const RsSource& source : sources)
        watched.push_back(db->writesTo(source.table));
    // A commit made just before (by this program too) is noticed now, not
    // at the first move, which would find every row just read out of date.
    noticeCommits();
    // Taken before the first step, so that a version that rises while the rows are read leaves
    // them marked as older than it.
    const qint64 version = rowsVersion();
    rows.reserve(previous);
    // One flat list: with two sources, the rowids of row 3 are entries 6 and 7. It must grow in
    // step with rows.
    keys.clear();
    keys.reserve(previous * size_t(keyCount));
    store.reset(count);
    while (stmt.step()) {
        rows.push_back({partial ? store.add(stmt.get(), fillRead) : store.add(stmt.get()), version, false, partial});
        for (int k = 0; k < keyCount; ++k)
            keys.push_back(ridAt(stmt.get(), firstKey + k));
    }
    // A column with no declared type takes that of its first value that is not Null, and text if
    // it has none. Only the Field is told: columns[c].type stays 0, so the next filling decides
    // again.
    for (int c = 0; c < count; ++c) {
        if (columns[c].type)
            continue;
        int type = dbText;
        for (const auto& row : rows)
            if (store.kind(row.packed, c) != SQLITE_NULL) {
                type = typeOfKind(store.kind(row.packed, c));
                break;
            }
        fieldList[c]->type_ = type;
        fieldList[c]->size_ = sizeOfType(FieldType(type), 255);
    }
    live = long(rows.size());
    // With rows the first one is current at once; without any, -1 together with live being 0 makes
    // both BOF and EOF true.
    pos = rows.empty() ? -1 : 0;
    // The row numbers in both indexes are those of the former rows. They are built again when next
    // asked for.
    keyIndex.clear();
    keyIndexReady = false;
    sourceIndex.clear();
    sourceIndexReady = false;
    editMode = dbEditNone;
    // Bookmarks and LastModified name rows of one filling only.
    serial = nextSerial++;
    lastModified = -1;
}

// Makes one Field per column, in column order, so that an index into fieldList is also a column
// number. describeColumns() must have run.
void RecordsetCore::buildFields()
{
    fieldList.clear();
    const bool canUpdate = updatable();
    for (int c = 0; c < int(columns.size()); ++c) {
        const RsColumn& col = columns[c];
        auto field = std::make_shared<Field>();
        field->name_ = col.name;
        // Type 0 means none was declared; text stands in until fill() has looked at the values.
        field->type_ = col.type ? col.type : dbText;
        field->size_ = col.type ? sizeOfType(FieldType(col.type), int(col.size)) : 0;
        long attributes = sizeAttribute(col.type);
        if (col.autoIncrement)
            attributes |= dbAutoIncrField;
        else if (canUpdate && col.source >= 0)
            attributes |= dbUpdatableField;
        field->attributes_ = attributes;
        field->ordinalPosition_ = c;
        field->sourceTable_ = col.sourceTable;
        field->sourceField_ = col.sourceField;
        field->required_ = col.props.required;
        field->allowZeroLength_ = col.props.allowZeroLength;
        field->defaultValue_ = col.props.defaultValue;
        field->validationRule_ = col.props.validationRule;
        field->validationText_ = col.props.validationText;
        // The weak pointer tells whether the recordset still lives, and the raw one below reaches
        // it quickly. The raw one may be used only after the weak one was found not expired.
        field->recordset_ = weak_from_this();
        field->recordsetCore_ = this;
        field->column_ = c;
        fieldList.push_back(field);
    }
    // The loader holds a weak pointer because the recordset owns this collection: a shared one
    // would keep the recordset alive through its own member.
    auto self = weak_from_this();
    fields.loader_ = [self](std::vector<FieldPtr>& items) {
        if (auto rs = self.lock())
            items = rs->fieldList;
    };
    // The list changes only when the fields are built, so it never counts as stale and is loaded
    // by the Refresh() below.
    fields.staleTest_ = [] { return false; };
    fields.Refresh();
}

namespace {

// Whether the rows a SELECT's ORDER BY gives could change with its select
// list: a term that is a column's place in the list ("ORDER BY 2").
bool ordersByPlace(const QString& fromOn)
{
    // In "ORDER BY Name, 2 DESC" the first group takes "Name, " and the digits follow, so it
    // matches. "ORDER BY Name2" does not: the digits must be a term of their own.
    static const QRegularExpression place(
        QStringLiteral("\\bORDER\\s+BY\\s+(?:[^,]+,\\s*)*\\d+\\s*(?:ASC|DESC)?\\s*(?:,|$)"),
        QRegularExpression::CaseInsensitiveOption);
    return place.match(fromOn).hasMatch();
}

} // namespace

// Narrows the filling to the columns named in readWithRows and leaves the others to be read by
// rowid when they are first wanted. Where it returns early, fillSql stays empty and fill() reads
// whole rows.
void RecordsetCore::chooseColumnsRead()
{
    if (readWithRows.isEmpty())
        return;
    std::vector<char> wanted(columns.size(), 0);
    for (const QString& name : readWithRows) {
        const int c = column(name);
        // A name that is no column is an error even if the filling could not have been narrowed
        // anyway.
        if (c < 0)
            throwItemNotFound(name);
        wanted[size_t(c)] = 1;
    }
    // Only the rows of one table, every column its own, can have their
    // other values read by key later; and only a select list of "*" can be
    // narrowed without changing which rows come in which order.
    const bool starsOnly = std::all_of(selectItems.begin(), selectItems.end(),
        [](const SelectShape::Item& item) { return item.sql.endsWith(QLatin1Char('*')); });
    // A snapshot is ruled out because reread() leaves its rows as they were filled, so a value
    // left out could not be fetched later. With more than one source a single rowid would not find
    // the whole row.
    if (type != dbOpenDynaset || sources.size() != 1 || fromOn.isEmpty() || !starsOnly || ordersByPlace(fromOn))
        return;
    QStringList items;
    std::vector<int> slot(columns.size(), -1);
    for (int c = 0; c < int(columns.size()); ++c) {
        const RsColumn& col = columns[c];
        if (col.source != 0)
            return;
        // A column with no declared type is read even if it was not asked for: fill() must see its
        // values to find a type.
        if (!wanted[size_t(c)] && col.type)
            continue;
        slot[size_t(c)] = int(items.size());
        items << QStringLiteral("%1.%2 AS %3")
                     .arg(quoteName(sources[0].reference), quoteName(col.sourceField), quoteName(col.name));
    }
    // Nothing would be left out, so the full statement serves as well.
    if (items.size() == int(columns.size()))
        return;
    // The rowid is last, behind the chosen columns, where fill() expects it.
    items << QStringLiteral("%1.rowid AS \"__kbrid0\"").arg(quoteName(sources[0].reference));
    fillSql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QLatin1Char(' ') + fromOn;
    fillSlot = std::move(slot);
    // With columns A, B and C of which only C is read, fillSlot is {-1, -1, 0}, later is {1, 1, 0}
    // and fillRead holds the one pair (2, 0): column 2 comes from result column 0.
    later.assign(columns.size(), 0);
    fillRead.clear();
    for (int c = 0; c < int(columns.size()); ++c) {
        later[size_t(c)] = fillSlot[size_t(c)] < 0;
        if (fillSlot[size_t(c)] >= 0)
            fillRead.emplace_back(c, fillSlot[size_t(c)]);
    }
}

// Keeps a prepared statement per SQL text, so rows read one by one do not pay for preparing each
// time. It is reset before it is handed out, since its last user may have stopped in mid-result;
// two uses of the same text at once would therefore disturb each other.
Stmt& RecordsetCore::statement(const QString& text)
{
    auto it = statements.find(text);
    if (it == statements.end())
        it = statements.emplace(text, Stmt(db->db, text)).first;
    it->second.reset();
    return it->second;
}

// Builds, once per source, the SELECT that reads one row by rowid and the one that reads several.
// rereadSlot tells where each recordset column stands in them: if the source gives columns 2 and
// 5, these get slots 0 and 1 and the rest -1, which merge() takes as "keep the old value".
void RecordsetCore::prepareReread(RsSource& source)
{
    if (!source.rereadSql.isEmpty())
        return;
    QStringList names;
    source.rereadSlot.assign(columns.size(), -1);
    for (int i = 0; i < int(source.columns.size()); ++i) {
        names << quoteName(columns[source.columns[i]].sourceField);
        source.rereadSlot[size_t(source.columns[i])] = i;
    }
    // A source that shows no column is still read, to learn whether its row exists. The constant
    // holds place 0 and the rowid moves to 1, as readFrom() allows for.
    if (names.isEmpty())
        names << QStringLiteral("1");
    const QString select = QStringLiteral("SELECT %1, rowid FROM %2 WHERE rowid ")
                               .arg(names.join(QStringLiteral(", ")), quoteName(source.table));
    source.rereadSql = select + QStringLiteral("= ?");
    QStringList marks;
    // The number of marks is fixed so that one prepared statement serves for fewer rows too; the
    // marks left over are bound to Null.
    for (int i = 0; i < kReadTogether; ++i)
        marks << QStringLiteral("?");
    source.rereadManySql = select + QStringLiteral("IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Brings one row up to date, a statement for each source table. If the row is gone from any of
// them, the whole recordset row counts as deleted and live drops by one. The entry stays in rows,
// so that the indexes of the other rows still hold.
void RecordsetCore::reread(long index)
{
    RsRow& row = rows[index];
    const qint64 version = rowsVersion();
    // There is nothing to read for these rows; the stamp makes them count as current.
    if (type == dbOpenSnapshot || sources.empty() || row.deleted) {
        row.version = version;
        return;
    }
    const qint64* rowKeys = rids(index);
    for (int s = 0; s < int(sources.size()); ++s) {
        // An outer join found no row here. The Nulls it gave stay.
        if (rowKeys[s] == kNoRow)
            continue;
        RsSource& source = sources[s];
        prepareReread(source);
        Stmt& stmt = statement(source.rereadSql);
        stmt.bind(1, QVariant(qlonglong(rowKeys[s])));
        if (!stmt.step()) {
            stmt.reset();
            row.deleted = true;
            --live;
            return;
        }
        // Values from other sources are carried over into the new packed row. The old one stays
        // unused in its block until the store is reset.
        row.packed = store.merge(row.packed, stmt.get(), source.rereadSlot);
        // A row was found, so the statement stands in mid-result and would hold SQLite's read lock
        // if it were not reset.
        stmt.reset();
    }
    // Stamped after the last source, with the version taken before the first read, so a row read
    // only halfway is not taken as current.
    row.version = version;
    row.partial = false;
}

// Reads the wanted row together with the out-of-date ones among those just after it, as a loop
// over the recordset will want them next. This works for one source only, where a single rowid
// finds a row.
void RecordsetCore::readFrom(long index)
{
    const qint64 version = rowsVersion();
    std::vector<std::pair<qint64, long>> wanted; // keys and rows
    if (type != dbOpenSnapshot && sources.size() == 1 && !rows[index].deleted) {
        const long end = std::min(long(rows.size()), index + kReadTogether);
        for (long i = index; i < end; ++i) {
            const RsRow& row = rows[i];
            const qint64 key = rids(i)[0];
            if (key != kNoRow && !row.deleted && (row.partial || row.version != version))
                wanted.emplace_back(key, i);
        }
    }
    // For a single row the plain statement does. The row itself is missing from the list if it is
    // deleted, has no key, is already current or comes from several tables. This test needs the
    // list in row order, so it comes before the sorting.
    if (wanted.size() < 2 || wanted.front().second != index) {
        reread(index);
        return;
    }
    RsSource& source = sources[0];
    prepareReread(source);
    Stmt& stmt = statement(source.rereadManySql);
    // Null equals no rowid, so the marks left over find nothing.
    for (int i = 0; i < kReadTogether; ++i)
        stmt.bind(i + 1, i < int(wanted.size()) ? QVariant(qlonglong(wanted[size_t(i)].first)) : QVariant());
    // SQLite may return the rows in another order than the marks, so each is looked up by its key.
    // The pair (key, -1) sorts before all rows with that key, and the inner loop then updates
    // every one of them, should a rowid stand in several rows.
    std::sort(wanted.begin(), wanted.end());
    bool found = false;
    // The rowid follows the source's columns: place 3 after three of them, and place 1 after the
    // constant that stands for none.
    const int keyColumn = int(source.columns.size()) + (source.columns.empty() ? 1 : 0);
    while (stmt.step()) {
        const qint64 key = sqlite3_column_int64(stmt.get(), keyColumn);
        auto it = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(key, long(-1)));
        for (; it != wanted.end() && it->first == key; ++it) {
            RsRow& row = rows[it->second];
            row.packed = store.merge(row.packed, stmt.get(), source.rereadSlot);
            row.version = version;
            row.partial = false;
            found = found || it->second == index;
        }
    }
    stmt.reset();
    // The rows it did not find are gone from the table: the one wanted now
    // is marked so; the others find it when they are read.
    if (!found) {
        rows[index].deleted = true;
        --live;
    }
}

// Two counters read together: rows changed on the whole connection, and writes to the tables of
// this recordset. Taken before a write, it lets countOwnWrite() see what the write did.
RecordsetCore::WriteMark RecordsetCore::writeMark() const
{
    qint64 rows = 0;
    for (const qint64* writes : watched)
        rows += *writes;
    return {sqlite3_total_changes64(db->db), rows};
}

// Counts a write as this recordset's own only if it changed exactly one row and that row is in a
// watched table. If a trigger changes a second row, the total grows by 2 and nothing is counted,
// because other rows held here may have changed as well.
void RecordsetCore::countOwnWrite(const WriteMark& before)
{
    const WriteMark after = writeMark();
    if (after.total - before.total == 1 && after.watchedRows - before.watchedRows == 1)
        ++ownChanges;
}

// Replaces the packed values of a row by those of the edit. The version of -1 makes readFrom()
// take the row as out of date, so that it is read back from its tables.
void RecordsetCore::keep(long index)
{
    // A row whose every column comes from a table row it has is read back
    // whole, so the values need not be packed first.
    const qint64* rowKeys = rids(index);
    // An expression, or a column from a table that gave no row, is not filled by reread(), which
    // keeps the old value there. In that case the edited values must be packed.
    const bool readBackWhole
        = std::all_of(columns.begin(), columns.end(), [](const RsColumn& col) { return col.source >= 0; })
        && std::none_of(rowKeys, rowKeys + sources.size(), [](qint64 key) { return key == kNoRow; });
    rows[index].packed = readBackWhole ? store.addNulls() : store.add(editedValues());
    rows[index].version = -1;
    rows[index].partial = false;
}

// A value read through every check: of an edit, a row to read again, a
// deleted row.
QVariant RecordsetCore::checkedValue(int column)
{
    // During an edit the value comes from the edit buffer, so a program sees what it has just set.
    if (editMode != dbEditNone)
        return edited(column);
    RsRow* row = &current();
    // The partial flag is tested first because the vector later has its entries only if the
    // filling was narrowed.
    if (row->partial && later[size_t(column)])
        row = &currentWhole();
    return valueOf(*row, column);
}

// Writes into the caller's string to reuse its memory. heldRow() gives a row when the value can be
// taken straight from the store; otherwise the slower checked way is used.
void RecordsetCore::textInto(int column, QString& into)
{
    const RsRow* row = heldRow(column);
    if (!row) {
        into = checkedValue(column).toString();
        return;
    }
    const int type = columns[size_t(column)].type;
    if (store.heldText(row->packed, column, type, into))
        return;
    // A Null, common in a member's row, keeps the room for the next text.
    const QVariant value = store.typed(row->packed, column, type);
    if (value.isNull())
        into.truncate(0);
    else
        into = value.toString();
}

QVariant RecordsetCore::valueOf(const RsRow& row, int column) const
{
    return store.typed(row.packed, column, columns[column].type);
}

// Completes the edit buffer: a column not yet held is fetched from the row being edited and then
// marked, so values already set are not overwritten. Afterwards every entry is valid.
const std::vector<QVariant>& RecordsetCore::editedValues()
{
    for (int c = 0; c < int(columns.size()); ++c)
        if (!held[size_t(c)]) {
            buffer[size_t(c)] = store.typed(editRow, c, columns[c].type);
            held[size_t(c)] = 1;
        }
    return buffer;
}

namespace {

// Blocks of closed recordsets, kept for the next ones: a program opens the
// same large recordsets again and again, and fresh memory is slow to touch.
// (Never destroyed: recordsets held in globals close after static objects.)
constexpr size_t kBlock = size_t(1) << 20;
// At most 16 blocks of 1 MiB stay in memory after their recordsets have closed.
constexpr size_t kKeptBlocks = 16;

// One pool serves all recordsets, whatever thread they are on, hence the lock.
struct KeptBlocks {
    std::mutex lock;
    std::vector<RowStore::Block> blocks;
};

KeptBlocks& kept()
{
    static auto* blocks = new KeptBlocks;
    return *blocks;
}

RowStore::Block newBlock(size_t size)
{
    // Blocks in the pool have exactly the standard size, so a larger request cannot use one.
    // release() has set their used count back to 0.
    if (size <= kBlock) {
        KeptBlocks& pool = kept();
        const std::lock_guard guard(pool.lock);
        if (!pool.blocks.empty()) {
            RowStore::Block block = std::move(pool.blocks.back());
            pool.blocks.pop_back();
            return block;
        }
    }
    RowStore::Block block;
    // A row of 300 bytes gets a block of 1 MiB to share with later rows; one of 3 MiB gets a block
    // of just that size. The memory is not cleared, so pack() must write every byte it later
    // reads.
    block.size = std::max(kBlock, size);
    block.data.reset(new char[block.size]);
    return block;
}

// Numbers are copied out because packed values are not aligned. An integer that fits an int is
// given as one: 5 becomes an int, 3000000000 a qlonglong. A kind of Null gives an invalid
// QVariant.
QVariant variantOf(int kind, const char* data, size_t size)
{
    switch (kind) {
    case SQLITE_INTEGER: {
        qint64 n = 0;
        memcpy(&n, data, sizeof n);
        if (n >= INT_MIN && n <= INT_MAX)
            return QVariant(int(n));
        return QVariant(qlonglong(n));
    }
    case SQLITE_FLOAT: {
        double d = 0;
        memcpy(&d, data, sizeof d);
        return QVariant(d);
    }
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(data, qsizetype(size)));
    case SQLITE_BLOB:
        // SQLite gives no pointer for an empty blob: it reads as a null array.
        return QVariant(size == 0 ? QByteArray() : QByteArray(data, qsizetype(size)));
    default:
        return {};
    }
}

} // namespace

void RowStore::release()
{
    if (blocks_.empty())
        return;
    KeptBlocks& pool = kept();
    const std::lock_guard guard(pool.lock);
    // Blocks of another size, and those beyond the pool's limit, are freed by the clear() below.
    for (Block& block : blocks_)
        if (block.size == kBlock && pool.blocks.size() < kKeptBlocks) {
            block.used = 0;
            pool.blocks.push_back(std::move(block));
        }
    blocks_.clear();
}

// Gives back the blocks, which ends all row positions handed out before, and sizes the working
// arrays for a row with a value in every column.
void RowStore::reset(int columns)
{
    release();
    count_ = columns;
    pieces_.assign(size_t(columns), {});
    columnsOf_.assign(size_t(columns), 0);
    numbers_.assign(size_t(columns), 0);
}

// Finds a value in a packed row: first a bitmap with one bit per column, then 4-byte entries for
// the values present, then the values themselves. A Null has no bit, no entry and no bytes, and
// comes back as an empty Piece.
RowStore::Piece RowStore::stored(qint64 row, int column) const
{
    const char* p = at(row);
    quint64 bits = 0;
    memcpy(&bits, p + (column >> 6) * 8, 8);
    const quint64 bit = quint64(1) << (column & 63);
    if (!(bits & bit))
        return {};
    // The rank is the number of values before this one. With values in columns 0, 3 and 70, column
    // 70 is bit 6 of word 1: nothing is below it there and two bits are set in word 0, so its rank
    // is 2.
    int rank = std::popcount(bits & (bit - 1));
    for (int w = 0; w < (column >> 6); ++w) {
        quint64 word = 0;
        memcpy(&word, p + w * 8, 8);
        rank += std::popcount(word);
    }
    // Entry 0 is where the values start; entry n + 1 where value n ends.
    quint32 begin = 0, end = 0;
    memcpy(&begin, p + bitmapBytes() + rank * 4, 4);
    memcpy(&end, p + bitmapBytes() + (rank + 1) * 4, 4);
    // The low three bits hold the storage class of the value that ends there. In the begin entry
    // they belong to the value before, or are 0 in entry 0, and are shifted away.
    return {int(end & 7), p + (begin >> 3), size_t((end >> 3) - (begin >> 3))};
}

int RowStore::kind(qint64 row, int column) const
{
    return stored(row, column).kind;
}

QVariant RowStore::value(qint64 row, int column) const
{
    const Piece v = stored(row, column);
    return variantOf(v.kind, v.data, v.size);
}

QVariant RowStore::typedPresent(qint64 row, int column, int type) const
{
    const Piece v = stored(row, column);
    // Nearly every value is kept as its field reads it.
    if ((v.kind == SQLITE_TEXT && isTextType(type))
        || (v.kind == SQLITE_INTEGER && (type == dbLong || type == dbInteger || type == dbByte))
        || (v.kind == SQLITE_FLOAT && (type == dbDouble || type == dbSingle)))
        return variantOf(v.kind, v.data, v.size);
    // Dates are kept as text in the file's form: read from the bytes kept.
    if (v.kind == SQLITE_TEXT && type == dbDate)
        if (const QDateTime day = fileDay(v.data, v.size); day.isValid())
            return QVariant(day);
    // The rest is converted, such as an integer kept in a Double field or a date text that
    // fileDay() could not read.
    return typedValue(variantOf(v.kind, v.data, v.size), type);
}

bool RowStore::heldText(qint64 row, int column, int type, QString& text) const
{
    const Piece v = stored(row, column);
    // A Null ends here too. The caller's text is left as it was, and textInto() goes on the slower
    // way.
    if (v.kind != SQLITE_TEXT || !isTextType(type))
        return false;
    const QByteArrayView bytes(v.data, qsizetype(v.size));
    // A text never has more UTF-16 units than UTF-8 bytes. Room too small
    // or shared is made anew, and filled below as held room is: the
    // decoder's own start costs more than a short text's widening.
    if (bytes.isEmpty() && !text.isDetached()) {
        text = QString::fromUtf8(bytes);
        return true;
    }
    if (!text.isDetached() || text.capacity() < bytes.size())
        text = QString(bytes.size(), Qt::Uninitialized);
    else
        text.resize(bytes.size());
    QChar* out = text.data();
    // Most texts are ASCII, widened as they are; the decoder, much slower
    // on short texts, takes the rest from their start, as fromUtf8 decodes
    // them (a leading byte order mark is dropped).
    qsizetype ascii = 0;
    while (ascii < bytes.size() && uchar(bytes[ascii]) < 0x80) {
        out[ascii] = QChar(uchar(bytes[ascii]));
        ++ascii;
    }
    const QChar* end = out + ascii;
    if (ascii < bytes.size()) {
        QStringDecoder decoder(QStringConverter::Utf8);
        end = decoder.appendToBuffer(out, bytes);
    }
    // "Zoë" has 4 bytes, so room for 4 units was made. The loop stops after 2, the decoder writes
    // 3 from the start, and the text is cut to 3.
    text.truncate(end - text.constData());
    return true;
}

// The value of a statement's column that holds one, read as column_text
// and its kin read it (they read the same result value), with one call to
// reach it.
inline void RowStore::take(int column, sqlite3_value* value, int kind)
{
    // The piece points at this number until pack() copies it, so each value of the row needs a
    // place of its own; present_ is the count of values taken so far.
    qint64& number = numbers_[size_t(present_)];
    Piece piece {kind, reinterpret_cast<const char*>(&number), 8};
    switch (kind) {
    case SQLITE_INTEGER:
        number = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        memcpy(&number, &d, 8);
        break;
    }
    case SQLITE_TEXT:
        // The text must be asked for before its size: the call may convert the value to UTF-8, and
        // the size is that of the result. The pointer holds until the statement moves on, so the
        // row must be packed before the next step.
        piece.data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        piece.size = size_t(sqlite3_value_bytes(value));
        break;
    default: // SQLITE_BLOB
        piece.data = static_cast<const char*>(sqlite3_value_blob(value));
        piece.size = size_t(sqlite3_value_bytes(value));
        break;
    }
    keep(column, piece);
}

// Finds room for a row with its bitmap and entries. The position it gives has the block's number
// in the upper 32 bits and the offset in the lower: block 2 at offset 256 is (2 << 32) | 256.
char* RowStore::place(int present, size_t size, qint64& row)
{
    const size_t header = size_t(bitmapBytes()) + size_t(present + 1) * 4;
    // Entries keep an offset shifted left by 3 in 32 bits, so offsets must stay below 2^29.
    if (header + size >= (size_t(1) << 29))
        raise(3035, QStringLiteral("System resource exceeded."));
    size += header;
    // Only the last block is tried; what is left at the end of an earlier one stays unused.
    if (blocks_.empty() || blocks_.back().used + size > blocks_.back().size)
        blocks_.push_back(newBlock(size));
    Block& block = blocks_.back();
    row = (qint64(blocks_.size() - 1) << 32) | qint64(block.used);
    char* p = block.data.get() + block.used;
    block.used += size;
    return p;
}

// Writes the kept values as one row into a block that has room for it; a
// row larger than a block gets one of its own. Blocks never move once made.
// Only the values are visited: a row of a wide table that holds few values
// is packed in the time of those few.
qint64 RowStore::pack()
{
    // Takes what startRow() and the calls after it have gathered. The columns must come in rising
    // order, because a word of the bitmap is written once, when the next word begins.
    qint64 row = 0;
    char* p = place(present_, size_, row);
    // The loop writes only words that have a value, and the block may hold bytes of a former row.
    memset(p, 0, size_t(bitmapBytes()));
    char* entry = p + bitmapBytes();
    // Entry 0 is where the values start; entry n + 1 where value n ends,
    // with its storage class.
    quint32 offset = quint32(bitmapBytes()) + quint32(present_ + 1) * 4;
    // With a bitmap of 8 bytes and two values, the values start at 8 + 3 * 4 = 20, so entry 0 is
    // 160. An integer of 8 bytes then ends at 28, and its entry is 28 * 8 + 1 = 225.
    const quint32 first = offset << 3;
    memcpy(entry, &first, 4);
    quint64 word = 0;
    int wordAt = 0;
    for (int i = 0; i < present_; ++i) {
        const int column = columnsOf_[size_t(i)];
        // With columns 3 and 70, word 0 is written when 70 is met, and word 1 after the loop.
        if (column >> 6 != wordAt) {
            memcpy(p + wordAt * 8, &word, 8);
            word = 0;
            wordAt = column >> 6;
        }
        word |= quint64(1) << (column & 63);
        const Piece& piece = pieces_[size_t(i)];
        // The data pointer of an empty blob is null and must not reach memcpy.
        if (piece.size > 0)
            memcpy(p + offset, piece.data, piece.size);
        offset += quint32(piece.size);
        entry += 4;
        const quint32 end = offset << 3 | quint32(piece.kind);
        memcpy(entry, &end, 4);
    }
    if (present_ > 0)
        memcpy(p + wordAt * 8, &word, 8);
    return row;
}

qint64 RowStore::add(sqlite3_stmt* stmt)
{
    // The connection's mutex (none where it is opened without one) is held
    // while the result values are read through their sqlite3_value.
    const Held held(stmt);
    startRow();
    for (int c = 0; c < count_; ++c) {
        sqlite3_value* value = sqlite3_column_value(stmt, c);
        const int kind = sqlite3_value_type(value);
        if (kind != SQLITE_NULL)
            take(c, value, kind);
    }
    return pack();
}

qint64 RowStore::add(sqlite3_stmt* stmt, const std::vector<std::pair<int, int>>& read)
{
    // Only the columns read are visited: a row of a wide table read in part
    // is packed in the time of its few values.
    const Held held(stmt);
    startRow();
    // Each pair is a column and its place in the statement. chooseColumnsRead() lists them by
    // rising column, as pack() needs.
    for (const auto& [column, at] : read) {
        sqlite3_value* value = sqlite3_column_value(stmt, at);
        const int kind = sqlite3_value_type(value);
        if (kind != SQLITE_NULL)
            take(column, value, kind);
    }
    return pack();
}

// Makes a new packed row: a column with a slot is taken from the statement, the others from the
// old row. A Null from the statement drops the old value. The pieces of the old row may point into
// its block while the new one is placed, since blocks do not move.
qint64 RowStore::merge(qint64 old, sqlite3_stmt* stmt, const std::vector<int>& slot)
{
    const Held held(stmt);
    startRow();
    for (int c = 0; c < count_; ++c) {
        if (slot[c] >= 0) {
            sqlite3_value* value = sqlite3_column_value(stmt, slot[c]);
            const int kind = sqlite3_value_type(value);
            if (kind != SQLITE_NULL)
                take(c, value, kind);
        } else if (const Piece piece = stored(old, c); piece.kind != SQLITE_NULL) {
            keep(c, piece);
        }
    }
    return pack();
}

// A row without values still has its cleared bitmap and entry 0, so stored() can read it.
qint64 RowStore::addNulls()
{
    startRow();
    return pack();
}

qint64 RowStore::add(const std::vector<QVariant>& values)
{
    // Holds the converted bytes until pack() has copied them, as the pieces only point at them.
    std::vector<QByteArray> bytes(values.size());
    startRow();
    for (int c = 0; c < count_; ++c) {
        const QVariant v = storageValue(values[c]);
        int kind = SQLITE_TEXT;
        switch (v.typeId()) {
        // An invalid value is a Null: the loop goes on without keeping a piece, so the column gets
        // no bit.
        case QMetaType::UnknownType:
            continue;
        case QMetaType::LongLong: {
            const qint64 n = v.toLongLong();
            kind = SQLITE_INTEGER;
            bytes[c] = QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
            break;
        }
        case QMetaType::Double: {
            const double d = v.toDouble();
            kind = SQLITE_FLOAT;
            bytes[c] = QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
            break;
        }
        case QMetaType::QByteArray:
            kind = SQLITE_BLOB;
            bytes[c] = v.toByteArray();
            break;
        default:
            bytes[c] = v.toString().toUtf8();
        }
        keep(c, {kind, bytes[c].constData(), size_t(bytes[c].size())});
    }
    return pack();
}

// Finds a column by its name as spelled, then without regard to case, then as table and field,
// last without its brackets; -1 if nothing fits.
int RecordsetCore::column(const QString& name) const
{
    // Most callers spell the name as the column does: found without
    // making a lower-case copy.
    const auto exact = byExactName.constFind(name);
    if (exact != byExactName.constEnd())
        return *exact;
    const auto it = byName.constFind(name.toLower());
    if (it != byName.constEnd())
        return *it;
    QString bare = unbracket(name);
    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
    // "Crew.Id" is split into Crew and Id and finds the column even if its own name is plain "Id".
    // The table may be given by its alias in the query or by its stored name.
    if (dot > 0) {
        const QString table = unbracket(bare.left(dot));
        const QString field = unbracket(bare.mid(dot + 1));
        for (int c = 0; c < int(columns.size()); ++c) {
            const RsColumn& col = columns[c];
            const QString reference = col.source >= 0 ? sources[col.source].reference : col.sourceTable;
            if (col.sourceField.compare(field, Qt::CaseInsensitive) == 0
                && (reference.compare(table, Qt::CaseInsensitive) == 0
                    || col.sourceTable.compare(table, Qt::CaseInsensitive) == 0))
                return c;
        }
    }
    return byName.value(bare.toLower(), -1);
}

// The raw bytes of a row's rowids, 8 for each source, so that rows of several tables can be looked
// up in one hash. The array is a copy and does not depend on the list of keys.
QByteArray keyOf(const qint64* rids, int count)
{
    return QByteArray(reinterpret_cast<const char*>(rids), count * qsizetype(sizeof(qint64)));
}

// An outer join gives a Null rowid where it found no row. Read as an integer it would be 0, which
// could pass for a real key.
qint64 ridAt(sqlite3_stmt* stmt, int column)
{
    return sqlite3_column_type(stmt, column) == SQLITE_NULL ? kNoRow : sqlite3_column_int64(stmt, column);
}

void RecordsetCore::ensureKeyIndex()
{
    if (keyIndexReady)
        return;
    keyIndex.clear();
    keyIndex.reserve(qsizetype(rows.size()));
    // Goes from the last row to the first, so that of several rows with the same rowids the first
    // one is found.
    for (long i = long(rows.size()) - 1; i >= 0; --i)
        keyIndex.insert(keyOf(rids(i), int(sources.size())), i);
    keyIndexReady = true;
}

// One index per source, from rowid to row. sourceMissing notes the sources for which some row has
// no rowid, as those rows cannot be found through the index.
void RecordsetCore::ensureSourceIndex()
{
    if (sourceIndexReady)
        return;
    sourceIndex.assign(sources.size(), {});
    sourceMissing.assign(sources.size(), false);
    for (auto& index : sourceIndex)
        index.reserve(rows.size());
    for (long i = 0; i < long(rows.size()); ++i)
        addToSourceIndex(i);
    sourceIndexReady = true;
}

void RecordsetCore::addToSourceIndex(long row)
{
    for (int s = 0; s < int(sources.size()); ++s) {
        const qint64 rid = rids(row)[s];
        if (rid == kNoRow)
            sourceMissing[s] = true;
        else
            sourceIndex[s].emplace(rid, row);
    }
}

// Enters a new row in the indexes that exist. One not yet built is left alone: it will take in the
// row when it is built.
void RecordsetCore::indexRow(long row)
{
    if (keyIndexReady)
        keyIndex.insert(keyOf(rids(row), int(sources.size())), row);
    if (sourceIndexReady)
        addToSourceIndex(row);
}

// Looks from a row in one direction for one that is not deleted. If there is none it gives the row
// count or -1, the very positions that EOF and BOF test for, so callers may store the result as it
// is.
long RecordsetCore::firstLive(long from, int step) const
{
    for (long i = from; i >= 0 && i < long(rows.size()); i += step)
        if (!rows[i].deleted)
            return i;
    return step > 0 ? long(rows.size()) : -1;
}

void RecordsetCore::noticeCommits()
{
    // A snapshot keeps the rows it was filled with, so commits made by others do not matter to it.
    if (type != dbOpenSnapshot && !sources.empty())
        db->noticeCommits();
}

// Every change of position comes through here. An edit not yet saved is dropped, and the index may
// also be -1 or the row count.
void RecordsetCore::moveTo(long index)
{
    noticeCommits();
    editMode = dbEditNone;
    pos = index;
}

void closeRecordsetCore(RecordsetCore& rs)
{
    if (rs.closed)
        return;
    rs.closed = true;
    rs.rows.clear();
    rs.keys.clear();
    // Hands the blocks to the pool for the next recordset, even if the program still holds this
    // one.
    rs.store.reset(0);
    // A prepared statement that is left over would keep SQLite from closing the connection.
    rs.statements.clear();
    rs.keyIndex.clear();
}

// Decides how to read the source, builds the statement with its keys and fills the recordset at
// once, so a faulty query raises its error here and not at the first move.
RecordsetPtr openRecordset(const std::shared_ptr<DatabaseCore>& core, const QString& requested, int type,
    int options, const QStringList& readWithRows)
{
    const QString source = stripSource(requested);
    if (source.isEmpty())
        raise(3001, QStringLiteral("Invalid argument."));
    auto rs = std::make_shared<RecordsetCore>();
    rs->db = core;
    rs->name = source;
    // A forward-only recordset is kept as a snapshot, and Type() reports it as one.
    rs->type = type == dbOpenForwardOnly ? dbOpenSnapshot : type;
    rs->readOnly = (options & dbReadOnly) || core->readOnly;
    rs->serial = nextSerial++;
    rs->readWithRows = readWithRows;

    // A table or saved query is opened by its name, a name with a blank
    // ("Crew List") included; any other source is SQL.
    if (isPlainName(source) || namesObject(*core, source)) {
        // A name with a blank gets here through namesObject() without brackets, so there are none
        // to remove.
        const QString name = isPlainName(source) ? unbracket(source) : source;
        const QString table = core->objectName(name);
        if (!table.isEmpty() && type == dbOpenTable) {
            rs->tableName = table;
            rs->name = table;
            // For a table opened as such the key can be written directly, under the alias that
            // addKeys() would give it. The rowid comes last, as describeColumns() expects.
            rs->sql = QStringLiteral("SELECT *, rowid AS \"__kbrid0\" FROM %1").arg(quoteName(table));
            RsSource whole;
            whole.table = table;
            whole.reference = table;
            rs->sources.push_back(whole);
            rs->fromClause = quoteName(table);
        } else if (!table.isEmpty()) {
            rs->name = table;
            addKeys(*rs, *core, QStringLiteral("SELECT * FROM %1").arg(quoteName(table)));
        } else {
            QString jet;
            for (const auto& query : storedQueries(*core))
                if (query.name.compare(name, Qt::CaseInsensitive) == 0)
                    jet = query.sql;
            // A name that is neither a table nor a saved query is reported before the type is
            // looked at.
            if (jet.isEmpty())
                raiseNoInput(name);
            if (type == dbOpenTable)
                raise(3219, QStringLiteral("Invalid operation."));
            addKeys(*rs, *core, translateSql(jet, schemaOf(*core)));
        }
    } else {
        if (type == dbOpenTable)
            raise(3219, QStringLiteral("Invalid operation."));
        addKeys(*rs, *core, translateSql(source, schemaOf(*core)));
    }
    // The recordset is listed with the database only after it was filled, so one that fails to
    // open is not left there.
    rs->fill();
    // The list holds weak pointers. Dropping the dead ones at each opening keeps it from growing
    // without end.
    std::erase_if(core->recordsets, [](const auto& weak) { return weak.expired(); });
    core->recordsets.push_back(rs);
    return RecordsetPtr(new Recordset(rs));
}

} // namespace detail

// Recordset

Recordset::Recordset(std::shared_ptr<detail::RecordsetCore> core)
    : core_(std::move(core))
{
}

Recordset::~Recordset() = default;

// Both ends are reported at once only when no live row is left, since a position cannot be before
// the first row and after the last. A missing recordset is an error, not an empty one.
bool IsEmptyRS(const RecordsetPtr& rs)
{
    if (!rs)
        throw kb::Error(91, QStringLiteral("Object variable or With block variable not set"));
    return rs->BOF() && rs->EOF_();
}

bool Recordset::BOF() const
{
    core_->check();
    // The count is tested too because the last live row may have been deleted while the position
    // still points at it.
    return core_->live == 0 || core_->pos < 0;
}

bool Recordset::EOF_() const
{
    core_->check();
    return core_->live == 0 || core_->pos >= long(core_->rows.size());
}

void Recordset::MoveFirst()
{
    core_->check();
    if (core_->live == 0)
        detail::raiseNoCurrentRecord();
    core_->moveTo(core_->firstLive(0, 1));
}

void Recordset::MoveLast()
{
    core_->check();
    if (core_->live == 0)
        detail::raiseNoCurrentRecord();
    core_->moveTo(core_->firstLive(long(core_->rows.size()) - 1, -1));
}

// From the last row this goes to EOF without an error; a further call raises one. From BOF, where
// the position is -1, it goes to the first live row.
void Recordset::MoveNext()
{
    if (EOF_())
        detail::raiseNoCurrentRecord();
    core_->moveTo(core_->firstLive(core_->pos + 1, 1));
}

void Recordset::MovePrevious()
{
    if (BOF())
        detail::raiseNoCurrentRecord();
    core_->moveTo(core_->firstLive(core_->pos - 1, -1));
}

void Recordset::Move(long rows)
{
    core_->check();
    // Stays on the row but lets it be read again if it has changed. As moveTo() is not called, an
    // edit is not dropped here.
    if (rows == 0) {
        core_->noticeCommits();
        core_->current();
        return;
    }
    if (BOF() || EOF_())
        detail::raiseNoCurrentRecord();
    const int step = rows > 0 ? 1 : -1;
    long index = core_->pos;
    // Counts live rows only: with row 2 of rows 0 to 4 deleted, Move(2) from row 1 passes row 3
    // and ends on row 4. Too large a count ends at BOF or EOF without an error.
    for (long left = rows > 0 ? rows : -rows; left > 0; --left) {
        index = core_->firstLive(index + step, step);
        if (index < 0 || index >= long(core_->rows.size()))
            break;
    }
    core_->moveTo(index);
}

// The filling reads to the end, so the count is complete from the start, without a MoveLast.
long Recordset::RecordCount() const
{
    core_->check();
    return core_->live;
}

long Recordset::AbsolutePosition() const
{
    core_->check();
    if (!core_->hasCurrent())
        return -1;
    // Deleted rows keep their place in the list but not in the count: with row 1 deleted, row 3
    // has position 2. The time taken grows with the position.
    long position = 0;
    for (long i = 0; i < core_->pos; ++i)
        position += core_->rows[i].deleted ? 0 : 1;
    return position;
}

void Recordset::setAbsolutePosition(long position)
{
    core_->check();
    if (position < 0 || position >= core_->live)
        detail::raise(3001, QStringLiteral("Invalid argument."));
    // The reverse of AbsolutePosition(): with row 1 deleted, position 2 goes from row 0 over row 2
    // to row 3. The range test above ensures that there are enough live rows.
    long index = core_->firstLive(0, 1);
    for (long i = 0; i < position; ++i)
        index = core_->firstLive(index + 1, 1);
    core_->moveTo(index);
}

namespace {

// Twelve bytes: the serial of the filling in the first 8, the row's index in the other 4.
QByteArray bookmarkOf(quint64 serial, long index)
{
    QByteArray mark(12, '\0');
    memcpy(mark.data(), &serial, 8);
    const qint32 i = qint32(index);
    memcpy(mark.data() + 8, &i, 4);
    return mark;
}

} // namespace

QVariant Recordset::Bookmark() const
{
    core_->check();
    if (!core_->hasCurrent())
        detail::raiseNoCurrentRecord();
    return QVariant(bookmarkOf(core_->serial, core_->pos));
}

void Recordset::setBookmark(const QVariant& bookmark)
{
    core_->check();
    const QByteArray mark = bookmark.toByteArray();
    quint64 serial = 0;
    qint32 index = -1;
    if (mark.size() == 12) {
        memcpy(&serial, mark.constData(), 8);
        memcpy(&index, mark.constData() + 8, 4);
    }
    // A value of the wrong size leaves the serial at 0, which no filling has. A bookmark from
    // another recordset, or from before a Requery, fails by its serial, as its index would name a
    // different row.
    if (serial != core_->serial || index < 0 || index >= qint32(core_->rows.size()))
        detail::raise(3159, QStringLiteral("Not a valid bookmark."));
    core_->moveTo(index);
}

// Gives a bookmark, not a row: the position stays, and the program can assign the value to
// Bookmark to go there. Until something has been written since the last filling, it raises an
// error.
QVariant Recordset::LastModified() const
{
    core_->check();
    if (core_->lastModified < 0)
        detail::raiseNoCurrentRecord();
    return QVariant(bookmarkOf(core_->serial, core_->lastModified));
}

bool Recordset::NoMatch() const
{
    core_->check();
    return core_->noMatch;
}

int Recordset::EditMode() const
{
    core_->check();
    return core_->editMode;
}

bool Recordset::Updatable() const
{
    core_->check();
    return core_->updatable();
}

FieldCollection& Recordset::Fields()
{
    core_->check();
    return core_->fields;
}

Field& Recordset::Fields(int index)
{
    if (core_->closed)
        detail::raiseClosed();
    if (index < 0 || index >= int(core_->fieldList.size()))
        throwItemNotFound(QString::number(index));
    return *core_->fieldList[index];
}

Field& Recordset::Fields(const QString& name)
{
    core_->check();
    const int c = core_->column(name);
    if (c < 0)
        throwItemNotFound(name);
    return *core_->fieldList[c];
}

QString Recordset::Name() const
{
    core_->check();
    return core_->name;
}

int Recordset::Type() const
{
    core_->check();
    return core_->type;
}

// Goes back to the first row, drops an unsaved edit and ends all earlier bookmarks. The Field
// objects stay the same.
void Recordset::Requery()
{
    core_->check();
    core_->fill();
}

void Recordset::Close()
{
    detail::closeRecordsetCore(*core_);
}

// Field values reach the recordset's current row.

// Reading every field of every row is the layer's hottest path: the
// recordset is reached without taking a share of it.
QVariant Field::Value() const
{
    // This test must come first: recordsetCore_ is a plain pointer and is valid only while the
    // recordset lives.
    if (recordset_.expired())
        detail::raise(3219, QStringLiteral("Invalid operation."));
    return recordsetCore_->value(column_);
}

QString Field::Text() const
{
    if (recordset_.expired())
        detail::raise(3219, QStringLiteral("Invalid operation."));
    return recordsetCore_->text(column_);
}

void Field::TextInto(QString& text) const
{
    if (recordset_.expired())
        detail::raise(3219, QStringLiteral("Invalid operation."));
    recordsetCore_->textInto(column_, text);
}

void Field::setValue(const QVariant& value)
{
    // Written as often as read, as a table copy writes every field: the
    // recordset is reached without taking a share of it, as Value does.
    if (recordset_.expired())
        detail::raise(3219, QStringLiteral("Invalid operation."));
    recordsetCore_->setValue(column_, value);
}

// Assigning one Field to another copies the value into the current row, not the object: this Field
// keeps its name, column and recordset.
Field& Field::operator=(const Field& other)
{
    setValue(other.Value());
    return *this;
}

Field& Field::operator=(const QVariant& value)
{
    setValue(value);
    return *this;
}

} // namespace jet
