#pragma once

// The state behind a Recordset: the rows fixed when it opened (their keys in
// the base tables and their values), the position and the edit buffer.

#include "platform/jet/DaoCore.h"

#include <climits>
#include <string>
#include <unordered_map>

namespace jet::detail {

inline constexpr qint64 kNoRow = LLONG_MIN;

struct RsColumn {
    QString name;
    int type = 0; // 0: an expression whose type comes from its values
    long size = 0;
    long attributes = 0;
    QString sourceTable;
    QString sourceField;
    int source = -1; // the keyed source it maps back to; -1: read-only
    int result = 0; // its column in the statement
    bool autoIncrement = false;
    ColumnProps props;
};

struct RsSource {
    QString table; // stored name
    QString reference; // alias or name in the FROM clause
    int ridColumn = -1;
    std::vector<int> columns;
};

// A row's values as SQLite returned them, kept in one buffer: a storage
// class byte per column, each column's end offset, then the values' bytes.
// A value becomes a QVariant only when it is read.
class PackedRow {
public:
    int kind(int column) const { return data_.empty() ? SQLITE_NULL : uchar(data_[column]); }
    QVariant value(int column) const;

private:
    friend class RowPacker;
    QByteArrayView bytes(int column) const;

    std::string data_;
    int count_ = 0;
};

// Builds packed rows from statement columns or from another packed row,
// reusing one buffer.
class RowPacker {
public:
    void start(int count);
    void add(sqlite3_stmt* stmt, int column);
    void add(const PackedRow& row, int column);
    void finish(PackedRow& row);

private:
    void close(int kind);

    std::string buffer_;
    int count_ = 0;
    int next_ = 0;
};

// A row's keys in its base tables as one value, for the key index.
QByteArray keyOf(const std::vector<qint64>& rids);
// The key of a base table's row in a statement's column; kNoRow for Null.
qint64 ridAt(sqlite3_stmt* stmt, int column);

struct RsRow {
    PackedRow packed;
    // The values of a row written through this recordset, kept as written.
    std::vector<QVariant> edited;
    std::vector<qint64> rids;
    qint64 version = 0;
    bool deleted = false;
};

struct RecordsetCore : std::enable_shared_from_this<RecordsetCore> {
    std::shared_ptr<DatabaseCore> db;
    QString name;
    int type = dbOpenDynaset;
    bool readOnly = false;
    bool closed = false;
    QString sql; // what runs, with the key columns added
    QString fromClause; // of the keyed SELECT, for Find
    QString tableName; // table-type recordsets
    QString indexName;
    QString order; // ORDER BY of the current index
    QStringList indexColumns;

    std::vector<RsColumn> columns;
    QHash<QString, int> byName;
    std::vector<RsSource> sources;
    std::vector<RsRow> rows;
    long live = 0;
    long pos = -1;
    quint64 serial = 0;

    int editMode = dbEditNone;
    std::vector<QVariant> buffer;
    std::vector<bool> dirty;
    long lastModified = -1;
    bool noMatch = false;
    QHash<QByteArray, long> keyIndex;
    bool keyIndexReady = false;

    FieldCollection fields;
    std::vector<FieldPtr> fieldList;
    std::unordered_map<QString, Stmt> statements;

    void check() const;
    bool updatable() const;
    void fill();
    void buildFields();
    bool hasCurrent() const { return pos >= 0 && pos < long(rows.size()); }
    RsRow& current();
    void refresh(RsRow& row);
    Stmt& statement(const QString& sql);
    QVariant value(int column);
    QVariant valueOf(const RsRow& row, int column) const;
    std::vector<QVariant> valuesOf(const RsRow& row) const;
    void repack(RsRow& row, const RsSource& source, const Stmt& stmt);
    void setValue(int column, const QVariant& value);
    int column(const QString& name) const;
    void ensureKeyIndex();
    void moveTo(long index);
    long firstLive(long from, int step) const;
    void cancelEdit() { editMode = dbEditNone; }
};

} // namespace jet::detail
