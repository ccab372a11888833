#pragma once

// The state behind a Recordset: the rows fixed when it opened (their keys in
// the base tables and their values), the position and the edit buffer.

#include "platform/jet/DaoCore.h"
#include "platform/jet/JetSelectShape.h"

#include <climits>
#include <memory>
#include <string>
#include <unordered_map>

namespace jet::detail {

inline constexpr qint64 kNoRow = LLONG_MIN;
// How many rows of one table are read again by key in one statement.
inline constexpr int kReadTogether = 64;

struct RsColumn {
    QString name;
    int type = 0; // 0: an expression whose type comes from its values
    long size = 0;
    long attributes = 0;
    QString sourceTable;
    QString sourceField;
    int source = -1; // the keyed source it maps back to; -1: read-only
    int result = 0; // its column in the statement
    QString expression; // the SQL of a computed column
    bool autoIncrement = false;
    ColumnProps props;
};

struct RsSource {
    QString table; // stored name
    QString reference; // alias or name in the FROM clause
    std::vector<int> columns;
    // Statements made for this table, kept for the next row: the read of
    // a row by its key (and of a few rows by theirs), each recordset
    // column's place in the rows they give (-1: not there), and the last
    // INSERT and UPDATE with the columns they write (one flag per entry of
    // columns).
    QString rereadSql;
    QString rereadManySql;
    std::vector<int> rereadSlot;
    std::vector<bool> insertShape;
    QString insertSql;
    std::vector<bool> updateShape;
    QString updateSql;
    // The prepared insertSql and updateSql, kept by the recordset's
    // statements.
    Stmt* insert = nullptr;
    Stmt* update = nullptr;
};

// Every row's values as SQLite returned them, packed one after another in
// large blocks, so that reading many rows makes no allocation per row and
// takes little memory. A row is a bitmap of the columns that hold a value
// (not Null), where those values start, for each of them where it ends and
// its storage class (four bytes each), then the values' bytes. A value
// becomes a QVariant only when it is read.
class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore() { release(); }

    void reset(int columns);
    // Packs the first columns of a statement's current row; gives the row.
    qint64 add(sqlite3_stmt* stmt);
    // Packs a row whose listed columns (column, place in the statement;
    // ascending by column) come from a statement's current row, every other
    // column Null.
    qint64 add(sqlite3_stmt* stmt, const std::vector<std::pair<int, int>>& read);
    // Packs a copy of a row whose column c comes from column slot[c] of a
    // statement's current row where slot[c] >= 0.
    qint64 merge(qint64 row, sqlite3_stmt* stmt, const std::vector<int>& slot);
    // Packs values as the layer writes them (storageValue).
    qint64 add(const std::vector<QVariant>& values);
    // Packs a row of Nulls.
    qint64 addNulls();
    int kind(qint64 row, int column) const;
    QVariant value(qint64 row, int column) const;
    // The value as a field of that type reads it (typedValue), made at once.
    QVariant typed(qint64 row, int column, int type) const
    {
        quint64 bits = 0;
        memcpy(&bits, at(row) + (column >> 6) * 8, 8);
        if (!((bits >> (column & 63)) & 1))
            return {};
        return typedPresent(row, column, type);
    }

    // Where the row holds a text for a field of a text type, that text in
    // `text` (in the room `text` has, where it has enough); false for any
    // other value or Null.
    bool heldText(qint64 row, int column, int type, QString& text) const;

    struct Block {
        std::unique_ptr<char[]> data;
        size_t used = 0;
        size_t size = 0;
    };

private:
    // One column's value to pack.
    struct Piece {
        int kind = SQLITE_NULL;
        const char* data = nullptr;
        size_t size = 0;
    };
    Piece stored(qint64 row, int column) const;
    QVariant typedPresent(qint64 row, int column, int type) const;
    const char* at(qint64 row) const { return blocks_[size_t(row >> 32)].data.get() + (row & 0xffffffff); }
    int bitmapBytes() const { return (count_ + 63) / 64 * 8; }
    // Starts the row to pack: no value kept yet.
    void startRow()
    {
        present_ = 0;
        size_ = 0;
    }
    // Keeps a value (not Null) of the row being packed; columns come in
    // ascending order.
    void keep(int column, const Piece& piece)
    {
        pieces_[size_t(present_)] = piece;
        columnsOf_[size_t(present_)] = column;
        ++present_;
        size_ += piece.size;
    }
    void take(int column, sqlite3_value* value, int kind);
    // Holds a statement's connection mutex for as long as it lives.
    struct Held {
        explicit Held(sqlite3_stmt* stmt)
            : mutex(sqlite3_db_mutex(sqlite3_db_handle(stmt)))
        {
            sqlite3_mutex_enter(mutex);
        }
        ~Held() { sqlite3_mutex_leave(mutex); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        sqlite3_mutex* mutex;
    };
    // Packs the values kept since startRow; gives the row.
    qint64 pack();
    // Room for a row of that many values of that total size.
    char* place(int present, size_t size, qint64& row);
    void release();

    std::vector<Block> blocks_;
    // The row being packed: its values that hold one, their columns, the
    // numbers among them, how many and their total size.
    std::vector<Piece> pieces_;
    std::vector<int> columnsOf_;
    std::vector<qint64> numbers_;
    int present_ = 0;
    size_t size_ = 0;
    int count_ = 0;
};

// A row's keys in its base tables as one value, for the key index.
QByteArray keyOf(const qint64* rids, int count);
// The key of a base table's row in a statement's column; kNoRow for Null.
qint64 ridAt(sqlite3_stmt* stmt, int column);

// A criterion's search by keys: over the recordset's whole FROM clause, and
// where the criterion names the fields of one keyed table only, over that
// table alone (source: its place in sources; -1 when there is no such).
struct KeyedFind {
    QString overAll;
    QString overOne;
    int source = -1;
};

struct RsRow {
    qint64 packed = 0; // in the recordset's RowStore
    qint64 version = 0;
    bool deleted = false;
    // Holds the columns read with the rows only: the others are read from
    // the row's table when one of them is first wanted.
    bool partial = false;
};

struct RecordsetCore : std::enable_shared_from_this<RecordsetCore> {
    std::shared_ptr<DatabaseCore> db;
    QString name;
    int type = dbOpenDynaset;
    bool readOnly = false;
    bool closed = false;
    QString sql; // what runs, with the key columns added
    QString fromClause; // of the keyed SELECT, for Find
    QString fromOn; // the SELECT from its FROM keyword on
    QString tableName; // table-type recordsets
    QString indexName;
    QString order; // ORDER BY of the current index
    QStringList indexColumns;

    std::vector<SelectShape::Item> selectItems;
    std::vector<RsColumn> columns;
    QHash<QString, int> byName; // by lower-case name
    QHash<QString, int> byExactName; // by the name as the column has it
    std::vector<RsSource> sources;
    // Columns the rows are read with when not every column is (asked for
    // by name when opening; empty: all). Then the rows are read with
    // fillSql, which gives column c at fillSlot[c] (-1: read later, when
    // later[c]).
    QStringList readWithRows;
    QString fillSql;
    std::vector<int> fillSlot;
    // The columns read with the rows and their places in fillSql.
    std::vector<std::pair<int, int>> fillRead;
    std::vector<char> later;
    std::vector<RsRow> rows;
    RowStore store;
    std::vector<qint64> keys; // each row's keys, one per source
    long live = 0;
    long pos = -1;
    // Rows changed by this recordset's own writes, each a single row (no
    // trigger or cascade changed others with it). The rows it wrote are read
    // again; its other rows stay current through such writes.
    qint64 ownChanges = 0;
    // The write counts of the tables the rows are read again from.
    std::vector<const qint64*> watched;
    quint64 serial = 0;

    int editMode = dbEditNone;
    // The edit buffer. An Edit copies no value: a column not yet set
    // (held) reads the row's values as they were when the edit began
    // (editRow, packed rows never change), and is copied into the buffer
    // only when the whole buffer is wanted (editedValues).
    std::vector<QVariant> buffer;
    std::vector<char> held;
    qint64 editRow = 0;
    std::vector<bool> dirty;
    long lastModified = -1;
    bool noMatch = false;
    QHash<QByteArray, long> keyIndex;
    bool keyIndexReady = false;
    // Each source's keys to the rows that hold them, and whether a row holds
    // none of that source (an outer join's missing side, a row added
    // without it).
    std::vector<std::unordered_multimap<qint64, long>> sourceIndex;
    std::vector<bool> sourceMissing;
    bool sourceIndexReady = false;

    FieldCollection fields;
    std::vector<FieldPtr> fieldList;
    std::unordered_map<QString, Stmt> statements;
    bool sequenceTable = false; // the file's sqlite_sequence was seen
    QHash<QString, KeyedFind> keyedFinds; // by criterion

    void check() const;
    bool updatable() const;
    void fill();
    // Decides, once the columns are known, which are read with the rows.
    void chooseColumnsRead();
    void buildFields();
    bool hasCurrent() const { return pos >= 0 && pos < long(rows.size()); }
    // The current row, read again first when its tables changed since.
    RsRow& current()
    {
        if (!hasCurrent())
            raiseNoCurrentRecord();
        refresh(pos);
        if (rows[pos].deleted)
            raiseDeleted();
        return rows[pos];
    }
    qint64* rids(long row) { return keys.data() + row * long(sources.size()); }
    // What the rows were read at: the writes to their tables and the
    // database's shared version, less this recordset's own single-row writes.
    qint64 rowsVersion() const
    {
        qint64 version = db->sharedVersion() - ownChanges;
        for (const qint64* writes : watched)
            version += *writes;
        return version;
    }
    // Values are current: a row is read again when rows may have changed
    // since it was read.
    void refresh(long row)
    {
        if (rows[row].version != rowsVersion())
            readFrom(row);
    }
    // The same, and every value of the row read.
    void whole(long row)
    {
        if (rows[row].partial || rows[row].version != rowsVersion())
            readFrom(row);
    }
    // The current row whole (for a copy of all its values).
    RsRow& currentWhole()
    {
        current();
        whole(pos);
        if (rows[pos].deleted)
            raiseDeleted();
        return rows[pos];
    }
    // Counts a write of one row made through this recordset, if that write
    // (changes since `before`) changed that row only.
    struct WriteMark {
        qint64 total = 0; // rows written through the connection
        qint64 watchedRows = 0; // of those, to the watched tables
    };
    WriteMark writeMark() const;
    void countOwnWrite(const WriteMark& before);
    void reread(long row);
    // Reads a row again, and with it in one statement the rows just after
    // it that also want reading (partial or out of date).
    void readFrom(long row);
    // Prepares a source's statements that read its rows by key.
    void prepareReread(RsSource& source);
    // Before moving: a dynaset notices commits made since, also elsewhere.
    void noticeCommits();
    Stmt& statement(const QString& sql);
    // The current row when its field `column` is read as the set holds it:
    // a row as it was read, not being edited, its tables unchanged since.
    // Nearly every read is of such a row; null for every other, which
    // checkedValue reads.
    const RsRow* heldRow(int column) const
    {
        if (closed || db->closed)
            raiseClosed();
        if (editMode != dbEditNone || size_t(pos) >= rows.size())
            return nullptr;
        const RsRow& row = rows[size_t(pos)];
        if (row.deleted || (row.partial && later[size_t(column)]) || row.version != rowsVersion())
            return nullptr;
        return &row;
    }
    // A column's value in the current row.
    QVariant value(int column)
    {
        if (const RsRow* row = heldRow(column))
            return store.typed(row->packed, column, columns[size_t(column)].type);
        return checkedValue(column);
    }
    QVariant checkedValue(int column);
    // A column's value as Field::Text gives it.
    QString text(int column)
    {
        if (const RsRow* row = heldRow(column)) {
            const int type = columns[size_t(column)].type;
            QString held;
            if (store.heldText(row->packed, column, type, held))
                return held;
            return store.typed(row->packed, column, type).toString();
        }
        return checkedValue(column).toString();
    }
    // The same written over `text`, as Field::TextInto reads it.
    void textInto(int column, QString& text);
    QVariant valueOf(const RsRow& row, int column) const;
    // A column's value in the edit buffer.
    QVariant edited(int column) const
    {
        return held[size_t(column)] ? bufferedValue(buffer[size_t(column)])
                                    : store.typed(editRow, column, columns[column].type);
    }
    // Every column's value in the edit buffer.
    const std::vector<QVariant>& editedValues();
    // Keeps a row written through the recordset with the edit buffer's
    // values, to be read again from its tables when it is next read.
    void keep(long row);
    void setValue(int column, const QVariant& value);
    int column(const QString& name) const;
    void ensureKeyIndex();
    void ensureSourceIndex();
    void addToSourceIndex(long row);
    // Enters a row added through the recordset in the indexes built.
    void indexRow(long row);
    void moveTo(long index);
    long firstLive(long from, int step) const;
    void cancelEdit() { editMode = dbEditNone; }
};

} // namespace jet::detail
