#include "platform/jet/DaoRecordsetCore.h"
#include "platform/jet/JetSelectShape.h"
#include "platform/jet/JetSql.h"

#include <QRegularExpression>
#include <atomic>

namespace jet {

namespace detail {

namespace {

std::atomic<quint64> nextSerial {1};

QString stripSource(QString source)
{
    source = source.trimmed();
    while (source.endsWith(QLatin1Char(';')))
        source.chop(1);
    return source.trimmed();
}

bool isPlainName(const QString& source)
{
    if (source.startsWith(QLatin1Char('[')) && source.endsWith(QLatin1Char(']')))
        return !source.mid(1, source.size() - 2).contains(QLatin1Char(']'));
    static const QRegularExpression word(QStringLiteral("^[^\\s()'\"\\[\\],;]+$"));
    return word.match(source).hasMatch();
}

QString unbracket(const QString& name)
{
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2);
    return name;
}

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
// again in its tables.
void addKeys(RecordsetCore& rs, DatabaseCore& core, const QString& sqliteSql)
{
    rs.sql = sqliteSql;
    const SelectShape shape = analyseSelect(sqliteSql);
    if (!shape.isSelect)
        raise(3219, QStringLiteral("Invalid operation."));
    if (!shape.rowsOfTables)
        return;
    QStringList keys;
    QHash<QString, int> seen;
    for (const auto& source : shape.sources)
        ++seen[source.table.toLower()];
    for (const auto& source : shape.sources) {
        const QString stored = core.objectName(source.table);
        if (stored.isEmpty() || seen.value(source.table.toLower()) > 1)
            continue;
        RsSource s;
        s.table = stored;
        s.reference = source.reference();
        rs.sources.push_back(s);
        keys << QStringLiteral("%1.rowid AS \"__kbrid%2\"").arg(quoteName(s.reference)).arg(keys.size());
    }
    if (keys.isEmpty())
        return;
    rs.sql = sqliteSql.left(shape.fromPos) + QStringLiteral(", ") + keys.join(QStringLiteral(", "))
        + QLatin1Char(' ') + sqliteSql.mid(shape.fromPos);
    rs.fromClause = sqliteSql.mid(shape.fromPos + 4, shape.fromEnd - shape.fromPos - 4);
}

void describeColumns(RecordsetCore& rs, DatabaseCore& core, Stmt& stmt)
{
    const int keyCount = int(rs.sources.size());
    const int count = stmt.columnCount() - keyCount;
    for (int k = 0; k < keyCount; ++k)
        rs.sources[k].ridColumn = count + k;
    QHash<QString, QHash<QString, ColumnProps>> props;
    int expressions = 0;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]*$"));
    for (int c = 0; c < count; ++c) {
        RsColumn col;
        col.result = c;
        col.name = QString::fromUtf8(sqlite3_column_name(stmt.get(), c));
        const char* table = sqlite3_column_table_name(stmt.get(), c);
        const char* origin = sqlite3_column_origin_name(stmt.get(), c);
        if (table && origin) {
            col.sourceTable = QString::fromUtf8(table);
            col.sourceField = QString::fromUtf8(origin);
            const char* declared = nullptr;
            int notNull = 0, primaryKey = 0, autoInc = 0;
            sqlite3_table_column_metadata(
                core.db, "main", table, origin, &declared, nullptr, &notNull, &primaryKey, &autoInc);
            const QString decl = QString::fromUtf8(declared ? declared : "");
            const FieldKind kind = kindOfDeclared(
                decl, primaryKey && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
            col.type = kind.type;
            col.size = kind.size;
            col.autoIncrement = kind.autoIncrement;
            auto& tableProps = props[col.sourceTable];
            if (tableProps.isEmpty() && !isSystemTable(col.sourceTable))
                tableProps = tableColumnProps(core, col.sourceTable);
            col.props = tableProps.value(col.sourceField.toLower());
            col.props.required = col.props.required || (notNull && !col.autoIncrement);
            for (int s = 0; s < keyCount; ++s)
                if (rs.sources[s].table.compare(col.sourceTable, Qt::CaseInsensitive) == 0)
                    col.source = s;
        } else if (!identifier.match(col.name).hasMatch()) {
            col.name = QStringLiteral("Expr%1").arg(1000 + expressions++);
        }
        if (col.source >= 0)
            rs.sources[col.source].columns.push_back(c);
        rs.columns.push_back(col);
    }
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
    for (int c = 0; c < int(rs.columns.size()); ++c)
        if (!rs.byName.contains(rs.columns[c].name.toLower()))
            rs.byName.insert(rs.columns[c].name.toLower(), c);
}

} // namespace

void RecordsetCore::check() const
{
    if (closed)
        raiseClosed();
    db->check();
}

bool RecordsetCore::updatable() const
{
    return !readOnly && type != dbOpenSnapshot && !sources.empty();
}

void RecordsetCore::fill()
{
    Stmt stmt(db->db, sql + order);
    rows.clear();
    if (columns.empty()) {
        describeColumns(*this, *db, stmt);
        buildFields();
    }
    const int count = int(columns.size());
    const int keyCount = int(sources.size());
    const qint64 version = db->dataVersion();
    RowPacker packer;
    while (stmt.step()) {
        RsRow row;
        packer.start(count);
        for (int c = 0; c < count; ++c)
            packer.add(stmt.get(), c);
        packer.finish(row.packed);
        row.rids.resize(keyCount);
        for (int k = 0; k < keyCount; ++k)
            row.rids[k] = ridAt(stmt.get(), sources[k].ridColumn);
        row.version = version;
        rows.push_back(std::move(row));
    }
    for (int c = 0; c < count; ++c) {
        if (columns[c].type)
            continue;
        int type = dbText;
        for (const auto& row : rows)
            if (row.packed.kind(c) != SQLITE_NULL) {
                type = typeOfKind(row.packed.kind(c));
                break;
            }
        fieldList[c]->type_ = type;
        fieldList[c]->size_ = sizeOfType(FieldType(type), 255);
    }
    live = long(rows.size());
    pos = rows.empty() ? -1 : 0;
    keyIndex.clear();
    keyIndexReady = false;
    editMode = dbEditNone;
}

void RecordsetCore::buildFields()
{
    fieldList.clear();
    const bool canUpdate = updatable();
    for (int c = 0; c < int(columns.size()); ++c) {
        const RsColumn& col = columns[c];
        auto field = std::make_shared<Field>();
        field->name_ = col.name;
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
        field->recordset_ = weak_from_this();
        field->column_ = c;
        fieldList.push_back(field);
    }
    auto self = weak_from_this();
    fields.loader_ = [self](std::vector<FieldPtr>& items) {
        if (auto rs = self.lock())
            items = rs->fieldList;
    };
    fields.staleTest_ = [] { return false; };
    fields.Refresh();
}

RsRow& RecordsetCore::current()
{
    if (!hasCurrent())
        raiseNoCurrentRecord();
    RsRow& row = rows[pos];
    refresh(row);
    if (row.deleted)
        raise(3167, QStringLiteral("Record is deleted."));
    return row;
}

Stmt& RecordsetCore::statement(const QString& text)
{
    auto it = statements.find(text);
    if (it == statements.end())
        it = statements.emplace(text, Stmt(db->db, text)).first;
    it->second.reset();
    return it->second;
}

// Values are current: a row changed since it was read is read again.
void RecordsetCore::refresh(RsRow& row)
{
    if (type == dbOpenSnapshot || sources.empty() || row.deleted)
        return;
    const qint64 version = db->dataVersion();
    if (row.version == version)
        return;
    for (int s = 0; s < int(sources.size()); ++s) {
        if (row.rids[s] == kNoRow)
            continue;
        const RsSource& source = sources[s];
        QStringList names;
        for (int c : source.columns)
            names << quoteName(columns[c].sourceField);
        if (names.isEmpty())
            names << QStringLiteral("1");
        Stmt& stmt = statement(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                   .arg(names.join(QStringLiteral(", ")), quoteName(source.table)));
        stmt.bind(1, QVariant(qlonglong(row.rids[s])));
        if (!stmt.step()) {
            stmt.reset();
            row.deleted = true;
            --live;
            return;
        }
        if (row.edited.empty())
            repack(row, source, stmt);
        else
            for (int i = 0; i < int(source.columns.size()); ++i) {
                const int c = source.columns[i];
                row.edited[c] = typedValue(stmt.raw(i), columns[c].type);
            }
        stmt.reset();
    }
    row.version = version;
}

QVariant RecordsetCore::value(int column)
{
    if (closed || db->closed)
        raiseClosed();
    if (editMode != dbEditNone)
        return buffer[column];
    return valueOf(current(), column);
}

QVariant RecordsetCore::valueOf(const RsRow& row, int column) const
{
    if (!row.edited.empty())
        return row.edited[column];
    const int type = columns[column].type;
    return type ? typedValue(row.packed.value(column), type) : row.packed.value(column);
}

std::vector<QVariant> RecordsetCore::valuesOf(const RsRow& row) const
{
    std::vector<QVariant> values(columns.size());
    for (int c = 0; c < int(columns.size()); ++c)
        values[c] = valueOf(row, c);
    return values;
}

// Replaces the values of one source's columns with a statement's, which
// holds them in the source's column order.
void RecordsetCore::repack(RsRow& row, const RsSource& source, const Stmt& stmt)
{
    const int count = int(columns.size());
    std::vector<int> slot(count, -1);
    for (int i = 0; i < int(source.columns.size()); ++i)
        slot[source.columns[i]] = i;
    RowPacker packer;
    packer.start(count);
    for (int c = 0; c < count; ++c) {
        if (slot[c] >= 0)
            packer.add(stmt.get(), slot[c]);
        else
            packer.add(row.packed, c);
    }
    packer.finish(row.packed);
}

QByteArrayView PackedRow::bytes(int column) const
{
    quint32 begin = 0, end = 0;
    if (column > 0)
        memcpy(&begin, data_.data() + count_ + (column - 1) * 4, 4);
    memcpy(&end, data_.data() + count_ + column * 4, 4);
    return QByteArrayView(data_.data() + count_ * 5 + begin, qsizetype(end - begin));
}

QVariant PackedRow::value(int column) const
{
    if (data_.empty())
        return {};
    const QByteArrayView stored = bytes(column);
    switch (kind(column)) {
    case SQLITE_INTEGER: {
        qint64 v = 0;
        memcpy(&v, stored.data(), sizeof v);
        if (v >= INT_MIN && v <= INT_MAX)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: {
        double v = 0;
        memcpy(&v, stored.data(), sizeof v);
        return QVariant(v);
    }
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(stored.data(), stored.size()));
    case SQLITE_BLOB:
        // SQLite gives no pointer for an empty blob: it reads as a null array.
        return QVariant(stored.isEmpty() ? QByteArray() : stored.toByteArray());
    default:
        return {};
    }
}

void RowPacker::start(int count)
{
    count_ = count;
    next_ = 0;
    buffer_.assign(size_t(count) * 5, '\0');
}

void RowPacker::close(int kind)
{
    buffer_[next_] = char(kind);
    const quint32 end = quint32(buffer_.size() - size_t(count_) * 5);
    memcpy(buffer_.data() + count_ + next_ * 4, &end, 4);
    ++next_;
}

void RowPacker::add(sqlite3_stmt* stmt, int column)
{
    const int kind = sqlite3_column_type(stmt, column);
    switch (kind) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, column);
        buffer_.append(reinterpret_cast<const char*>(&v), sizeof v);
        break;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, column);
        buffer_.append(reinterpret_cast<const char*>(&v), sizeof v);
        break;
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        buffer_.append(text, size_t(sqlite3_column_bytes(stmt, column)));
        break;
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        if (size > 0)
            buffer_.append(blob, size_t(size));
        break;
    }
    default:
        break;
    }
    close(kind);
}

void RowPacker::add(const PackedRow& row, int column)
{
    if (row.data_.empty()) {
        close(SQLITE_NULL);
        return;
    }
    const QByteArrayView stored = row.bytes(column);
    buffer_.append(stored.data(), size_t(stored.size()));
    close(row.kind(column));
}

void RowPacker::finish(PackedRow& row)
{
    row.data_ = buffer_;
    row.count_ = count_;
}

int RecordsetCore::column(const QString& name) const
{
    const auto it = byName.constFind(name.toLower());
    if (it != byName.constEnd())
        return *it;
    QString bare = unbracket(name);
    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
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

QByteArray keyOf(const std::vector<qint64>& rids)
{
    return QByteArray(reinterpret_cast<const char*>(rids.data()), qsizetype(rids.size() * sizeof(qint64)));
}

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
    for (long i = long(rows.size()) - 1; i >= 0; --i)
        keyIndex.insert(keyOf(rows[i].rids), i);
    keyIndexReady = true;
}

long RecordsetCore::firstLive(long from, int step) const
{
    for (long i = from; i >= 0 && i < long(rows.size()); i += step)
        if (!rows[i].deleted)
            return i;
    return step > 0 ? long(rows.size()) : -1;
}

void RecordsetCore::moveTo(long index)
{
    editMode = dbEditNone;
    pos = index;
}

void closeRecordsetCore(RecordsetCore& rs)
{
    if (rs.closed)
        return;
    rs.closed = true;
    rs.rows.clear();
    rs.statements.clear();
    rs.keyIndex.clear();
}

RecordsetPtr openRecordset(
    const std::shared_ptr<DatabaseCore>& core, const QString& requested, int type, int options)
{
    const QString source = stripSource(requested);
    if (source.isEmpty())
        raise(3001, QStringLiteral("Invalid argument."));
    auto rs = std::make_shared<RecordsetCore>();
    rs->db = core;
    rs->name = source;
    rs->type = type == dbOpenForwardOnly ? dbOpenSnapshot : type;
    rs->readOnly = (options & dbReadOnly) || core->readOnly;
    rs->serial = nextSerial++;

    if (isPlainName(source)) {
        const QString name = unbracket(source);
        const QString table = core->objectName(name);
        if (!table.isEmpty() && type == dbOpenTable) {
            rs->tableName = table;
            rs->name = table;
            rs->sql = QStringLiteral("SELECT *, rowid AS \"__kbrid0\" FROM %1").arg(quoteName(table));
            rs->sources.push_back({table, table, -1, {}});
            rs->fromClause = quoteName(table);
        } else if (!table.isEmpty()) {
            rs->name = table;
            addKeys(*rs, *core, QStringLiteral("SELECT * FROM %1").arg(quoteName(table)));
        } else {
            QString jet;
            for (const auto& query : storedQueries(*core))
                if (query.name.compare(name, Qt::CaseInsensitive) == 0)
                    jet = query.sql;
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
    rs->fill();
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

bool Recordset::BOF() const
{
    core_->check();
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
    if (rows == 0) {
        core_->current();
        return;
    }
    if (BOF() || EOF_())
        detail::raiseNoCurrentRecord();
    const int step = rows > 0 ? 1 : -1;
    long index = core_->pos;
    for (long left = rows > 0 ? rows : -rows; left > 0; --left) {
        index = core_->firstLive(index + step, step);
        if (index < 0 || index >= long(core_->rows.size()))
            break;
    }
    core_->moveTo(index);
}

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
    long index = core_->firstLive(0, 1);
    for (long i = 0; i < position; ++i)
        index = core_->firstLive(index + 1, 1);
    core_->moveTo(index);
}

namespace {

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
    if (serial != core_->serial || index < 0 || index >= qint32(core_->rows.size()))
        detail::raise(3159, QStringLiteral("Not a valid bookmark."));
    core_->moveTo(index);
}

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

QVariant Field::Value() const
{
    const auto rs = recordset_.lock();
    if (!rs)
        detail::raise(3219, QStringLiteral("Invalid operation."));
    return rs->value(column_);
}

void Field::setValue(const QVariant& value)
{
    const auto rs = recordset_.lock();
    if (!rs)
        detail::raise(3219, QStringLiteral("Invalid operation."));
    rs->setValue(column_, value);
}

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
