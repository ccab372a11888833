#pragma once

// The database engine's object model: workspaces, databases, recordsets,
// table, index, relation and query definitions over SQLite files, shaped so
// that the steps of the program translate one to one:
//
//   auto db = jet::OpenDatabase(path, false, false, ";pwd=" + password);
//   auto rs = db->OpenRecordset("SELECT * FROM Members ORDER BY Last, First");
//   rs->FindFirst("Cert = ?", {cert});
//   if (!rs->NoMatch()) {
//       rs->Edit();
//       rs->Fields("Last") = QStringLiteral("Harbour");
//       rs->Update();
//   }
//   for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
//       names << rs->Fields("Last").Value().toString();
//   db->Execute("DELETE * FROM Temp", jet::dbFailOnError);
//   auto& ws = jet::DBEngine::Workspaces(0);
//   ws.BeginTrans(); ...; ws.CommitTrans();
//   rs->Close(); db->Close();
//
// Handles are shared pointers; a null handle is "Nothing". Every failure is a
// kb::Error carrying the engine's number (3021 no current record, 3022
// duplicate key, 3024 file not found, 3031 password, 3049 not a database,
// 3078 table not found, 3163 text too long, 3265 item not found, 3420 object
// no longer set, 3421 conversion error, ...).
//
// Values are QVariants: Null is a null QVariant, distinct from empty text.
// Yes/No fields read as bool (stored -1/0), dates as QDateTime (stored as
// ISO text "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"), whole numbers as int or
// qlonglong, Single/Double/Currency as double, Text/Memo as QString,
// LongBinary as QByteArray.

#include "platform/jet/JetTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace jet {

// OpenRecordset types.
enum RecordsetType {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
};

// Execute and OpenRecordset options.
enum Options {
    dbReadOnly = 4,
    dbFailOnError = 128,
};

// Field attributes.
enum FieldAttributes {
    dbFixedField = 0x1,
    dbVariableField = 0x2,
    dbAutoIncrField = 0x10,
    dbUpdatableField = 0x20,
    dbDescending = 0x1, // a field of an index that sorts descending
};

// Table definition attributes: system tables carry dbSystemObject.
enum TableDefAttributes : long {
    dbSystemObject = static_cast<long>(0x80000002),
};

// Relation attributes.
enum RelationAttributes {
    dbRelationUnique = 1,
    dbRelationDontEnforce = 2,
    dbRelationUpdateCascade = 256,
    dbRelationDeleteCascade = 4096,
};

// Query definition types.
enum QueryDefType {
    dbQSelect = 0,
    dbQCrosstab = 16,
    dbQDelete = 32,
    dbQUpdate = 48,
    dbQAppend = 64,
    dbQMakeTable = 80,
    dbQDDL = 96,
    dbQSetOperation = 128,
};

// Recordset EditMode.
enum EditModeValue {
    dbEditNone = 0,
    dbEditInProgress = 1,
    dbEditAdd = 2,
};

// The locale argument of CreateDatabase (kept for the call's shape; text
// always compares case-insensitively).
inline const QString dbLangGeneral = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

class Database;
class Recordset;
class Field;
class TableDef;
class Index;
class Relation;
class QueryDef;
class Workspace;
class FileClaim;

using DatabasePtr = std::shared_ptr<Database>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using FieldPtr = std::shared_ptr<Field>;
using TableDefPtr = std::shared_ptr<TableDef>;
using IndexPtr = std::shared_ptr<Index>;
using RelationPtr = std::shared_ptr<Relation>;
using QueryDefPtr = std::shared_ptr<QueryDef>;

namespace detail {
struct DatabaseCore;
struct RecordsetCore;
struct TableCore;
struct ColumnInfo;
std::vector<IndexPtr> tableIndexes(DatabaseCore& core, const QString& table);
FieldPtr tableField(DatabaseCore& core, const QString& table, const ColumnInfo& column, int ordinal);
void createIndex(DatabaseCore& core, const QString& table, const Index& index);
std::vector<RelationPtr> loadRelations(DatabaseCore& core);
void appendRelation(DatabaseCore& core, const Relation& relation);
} // namespace detail

// A named collection, indexed from 0 or by name (case-insensitive). A name
// or index that is not there is 3265.
template<class T> class Collection {
public:
    virtual ~Collection() = default;
    int Count() const;
    std::shared_ptr<T> operator()(int index) const;
    std::shared_ptr<T> operator()(const QString& name) const;
    std::shared_ptr<T> Item(int index) const { return (*this)(index); }
    std::shared_ptr<T> Item(const QString& name) const { return (*this)(name); }
    // Whether a name is in the collection (no error when it is not).
    bool Contains(const QString& name) const;
    // Reads the collection from the database again.
    void Refresh() { stale_ = true; }

    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }

protected:
    const std::vector<std::shared_ptr<T>>& items() const;
    virtual void load(std::vector<std::shared_ptr<T>>& items) const = 0;
    virtual bool isStale() const { return stale_; }
    void invalidate() const { stale_ = true; }

private:
    mutable std::vector<std::shared_ptr<T>> items_;
    mutable bool stale_ = true;
};

// The fields of a recordset, a table definition, an index or a relation.
class FieldCollection : public Collection<Field> {
public:
    // Adds a field made by CreateField: to a table definition (a new column
    // at the end; the table is altered when it is already in the database),
    // an index or a relation not yet appended.
    void Append(const FieldPtr& field);
    // Removes a column of a table definition (the table is rebuilt).
    void Delete(const QString& name);

private:
    friend class Recordset;
    friend class TableDef;
    friend class Index;
    friend class Relation;
    friend struct detail::RecordsetCore;
    friend struct detail::TableCore;
    void load(std::vector<FieldPtr>& items) const override;
    bool isStale() const override;
    std::function<void(std::vector<FieldPtr>&)> loader_;
    std::function<bool()> staleTest_;
    std::function<void(const FieldPtr&)> appender_;
    std::function<void(const QString&)> deleter_;
    std::vector<FieldPtr> pending_;
};

// A field: a column of a recordset's current row (Value), of a table
// definition (its properties), of an index, or a field pair of a relation.
class Field {
public:
    Field() = default;
    Field(const Field&) = delete;
    // Assigning one field to another assigns its value, as the default
    // property does.
    Field& operator=(const Field& other);
    Field& operator=(const QVariant& value);

    // Recordset fields: the current row's value (3021 without one); setting
    // it needs Edit or AddNew first (3020), converts to the column's type
    // (3421) and refuses a text longer than the column (3163).
    QVariant Value() const;
    // The value as text: a text as the field holds it, made without a
    // QVariant; any other value as Value().toString() gives it.
    QString Text() const;
    // The same text written over `text`, in the room it already has where
    // that is enough: a walk that reads a field of every row makes no string
    // per row. Null reads as an empty text.
    void TextInto(QString& text) const;
    void setValue(const QVariant& value);

    QString Name() const { return name_; }
    // Renames the column of a table definition already in the database.
    void setName(const QString& name);
    int Type() const { return type_; }
    void setType(int type) { type_ = type; }
    long Size() const { return size_; }
    void setSize(long size) { size_ = size; }
    long Attributes() const { return attributes_; }
    void setAttributes(long attributes);
    int OrdinalPosition() const { return ordinalPosition_; }
    QString SourceTable() const { return sourceTable_; }
    QString SourceField() const { return sourceField_; }

    bool Required() const { return required_; }
    void setRequired(bool required);
    bool AllowZeroLength() const { return allowZeroLength_; }
    void setAllowZeroLength(bool allow);
    QString DefaultValue() const { return defaultValue_; }
    void setDefaultValue(const QString& value);
    QString ValidationRule() const { return validationRule_; }
    void setValidationRule(const QString& rule);
    QString ValidationText() const { return validationText_; }
    void setValidationText(const QString& text);

    // Relation field pairs: the field of the foreign table.
    QString ForeignName() const { return foreignName_; }
    void setForeignName(const QString& name) { foreignName_ = name; }

private:
    friend class Recordset;
    friend class TableDef;
    friend class Index;
    friend class Relation;
    friend class FieldCollection;
    friend struct detail::RecordsetCore;
    friend struct detail::TableCore;
    friend std::vector<IndexPtr> detail::tableIndexes(detail::DatabaseCore&, const QString&);
    friend FieldPtr detail::tableField(detail::DatabaseCore&, const QString&, const detail::ColumnInfo&, int);
    friend std::vector<RelationPtr> detail::loadRelations(detail::DatabaseCore&);
    void saveProperties();

    QString name_;
    int type_ = dbText;
    long size_ = 0;
    long attributes_ = 0;
    int ordinalPosition_ = 0;
    QString sourceTable_;
    QString sourceField_;
    bool required_ = false;
    bool allowZeroLength_ = true;
    QString defaultValue_;
    QString validationRule_;
    QString validationText_;
    QString foreignName_;
    std::weak_ptr<detail::RecordsetCore> recordset_;
    detail::RecordsetCore* recordsetCore_ = nullptr; // while recordset_ lives
    int column_ = -1;
    std::weak_ptr<detail::TableCore> table_;
};

// An index of a table: made by TableDef::CreateIndex, given fields with its
// own CreateField, appended with TableDef::Indexes().Append.
class Index {
public:
    QString Name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    bool Primary() const { return primary_; }
    void setPrimary(bool primary) { primary_ = primary; }
    bool Unique() const { return unique_; }
    void setUnique(bool unique) { unique_ = unique; }
    bool IgnoreNulls() const { return ignoreNulls_; }
    void setIgnoreNulls(bool ignore) { ignoreNulls_ = ignore; }
    bool Required() const { return required_; }
    void setRequired(bool required) { required_ = required; }
    bool Foreign() const { return false; }

    FieldCollection& Fields();
    Field& Fields(int index);
    Field& Fields(const QString& name);
    // A field of the index (prefix "-" sorts it descending).
    FieldPtr CreateField(const QString& name);

private:
    friend class TableDef;
    friend class IndexCollection;
    friend struct detail::TableCore;
    friend std::vector<IndexPtr> detail::tableIndexes(detail::DatabaseCore&, const QString&);
    friend void detail::createIndex(detail::DatabaseCore&, const QString&, const Index&);
    QString name_;
    bool primary_ = false;
    bool unique_ = false;
    bool ignoreNulls_ = false;
    bool required_ = false;
    FieldCollection fields_;
    std::vector<FieldPtr> fieldList_;
    bool appended_ = false;
};

class IndexCollection : public Collection<Index> {
public:
    void Append(const IndexPtr& index);
    void Delete(const QString& name);

private:
    friend class TableDef;
    friend struct detail::TableCore;
    void load(std::vector<IndexPtr>& items) const override;
    bool isStale() const override;
    std::weak_ptr<detail::TableCore> table_;
    mutable quint64 loaded_ = 0;
};

// A table of the database, or one being defined (CreateTableDef) until it
// is appended to TableDefs.
class TableDef {
public:
    QString Name() const;
    // Renames the table.
    void setName(const QString& name);
    long Attributes() const;
    QDateTime DateCreated() const;
    QDateTime LastUpdated() const;
    long RecordCount() const;

    FieldCollection& Fields();
    Field& Fields(int index);
    Field& Fields(const QString& name);
    FieldPtr CreateField(const QString& name = {}, int type = dbText, long size = 0);

    IndexCollection& Indexes();
    IndexPtr Indexes(int index);
    IndexPtr Indexes(const QString& name);
    IndexPtr CreateIndex(const QString& name = {});

    // A recordset on the table: table type (Seek) by default.
    RecordsetPtr OpenRecordset(int type = dbOpenTable, int options = 0);

    // Made by the layer only (CreateTableDef, TableDefs).
    explicit TableDef(std::shared_ptr<detail::TableCore> core);

private:
    friend class TableDefCollection;
    std::shared_ptr<detail::TableCore> core_;
};

class TableDefCollection : public Collection<TableDef> {
public:
    // Creates the table of a definition made by CreateTableDef (3010 when a
    // table of that name exists).
    void Append(const TableDefPtr& table);
    // Drops a table (3265 when there is none of that name).
    void Delete(const QString& name);

private:
    friend class Database;
    void load(std::vector<TableDefPtr>& items) const override;
    bool isStale() const override;
    std::weak_ptr<detail::DatabaseCore> db_;
    mutable quint64 loaded_ = 0;
};

// A relation between two tables: made by Database::CreateRelation, given
// field pairs with CreateField and setForeignName, appended to Relations.
class Relation {
public:
    QString Name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString Table() const { return table_; }
    void setTable(const QString& table) { table_ = table; }
    QString ForeignTable() const { return foreignTable_; }
    void setForeignTable(const QString& table) { foreignTable_ = table; }
    long Attributes() const { return attributes_; }
    void setAttributes(long attributes) { attributes_ = attributes; }

    FieldCollection& Fields();
    Field& Fields(int index);
    Field& Fields(const QString& name);
    FieldPtr CreateField(const QString& name = {});

private:
    friend class Database;
    friend class RelationCollection;
    friend std::vector<RelationPtr> detail::loadRelations(detail::DatabaseCore&);
    friend void detail::appendRelation(detail::DatabaseCore&, const Relation&);
    Relation();
    QString name_;
    QString table_;
    QString foreignTable_;
    long attributes_ = 0;
    FieldCollection fields_;
    std::vector<FieldPtr> fieldList_;
};

class RelationCollection : public Collection<Relation> {
public:
    // Stores the relation; an enforced one (no dbRelationDontEnforce) keeps
    // referential integrity from then on, and dbRelationDeleteCascade
    // deletes the foreign rows with their primary row.
    void Append(const RelationPtr& relation);
    void Delete(const QString& name);

private:
    friend class Database;
    void load(std::vector<RelationPtr>& items) const override;
    bool isStale() const override;
    std::weak_ptr<detail::DatabaseCore> db_;
    mutable quint64 loaded_ = 0;
};

// A stored query (or a temporary one, made with an empty name).
class QueryDef {
public:
    QString Name() const { return name_; }
    // The text in the engine's shape: one clause per line, CR LF, ";".
    QString SQL() const;
    void setSQL(const QString& sql);
    int Type() const;
    // When the stored query was made and last given a new text; invalid for
    // a temporary query.
    QDateTime DateCreated() const;
    QDateTime LastUpdated() const;
    RecordsetPtr OpenRecordset(int type = dbOpenDynaset, int options = 0);
    void Execute(int options = 0);
    long RecordsAffected() const { return recordsAffected_; }
    void Close();

private:
    friend class Database;
    friend class QueryDefCollection;
    QueryDef(std::weak_ptr<detail::DatabaseCore> db, QString name, QString sql);
    std::weak_ptr<detail::DatabaseCore> db_;
    QString name_;
    QString sql_;
    long recordsAffected_ = 0;
    bool closed_ = false;
};

// Every query handed out, by index, by name or in a loop, is a handle of its
// own on the stored definition: a caller that closes the one it was given
// leaves the collection and every other caller's handle usable.
class QueryDefCollection : public Collection<QueryDef> {
public:
    class const_iterator {
    public:
        explicit const_iterator(std::vector<QueryDefPtr>::const_iterator at)
            : at_(at)
        {
        }
        QueryDefPtr operator*() const { return handOut(*at_); }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        std::vector<QueryDefPtr>::const_iterator at_;
    };

    QueryDefPtr operator()(int index) const { return handOut(Collection::operator()(index)); }
    QueryDefPtr operator()(const QString& name) const { return handOut(Collection::operator()(name)); }
    QueryDefPtr Item(int index) const { return (*this)(index); }
    QueryDefPtr Item(const QString& name) const { return (*this)(name); }
    const_iterator begin() const { return const_iterator(items().begin()); }
    const_iterator end() const { return const_iterator(items().end()); }
    void Append(const QueryDefPtr& query);
    void Delete(const QString& name);

private:
    friend class Database;
    static QueryDefPtr handOut(const QueryDefPtr& stored);
    void load(std::vector<QueryDefPtr>& items) const override;
    bool isStale() const override;
    std::weak_ptr<detail::DatabaseCore> db_;
    mutable quint64 loaded_ = 0;
};

// One field of a row copied by Recordset::CopyFields: the source
// recordset's field and the target's, by ordinal position. fit: a text is
// written as fixed-width records keep it: an empty one as Null, any other
// filled with blanks to the target field's size, or cut to it.
struct FieldCopy {
    int source = -1;
    int target = -1;
    bool fit = false;
};

// A set of rows from a table or a SELECT. Dynaset (default): the rows are
// fixed when it opens (their keys), a row shows its current values when the
// recordset moves to it, whoever changed them (a row deleted elsewhere is
// 3167), and rows can be edited, added and deleted; snapshot: a read-only
// copy; table: the rows of one table, in the order of the current Index,
// with Seek.
class Recordset {
public:
    ~Recordset();

    bool BOF() const;
    bool EOF_() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);

    long RecordCount() const;
    // 0-based position of the current row; -1 without one.
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);
    // An opaque value that returns to the current row of this recordset.
    QVariant Bookmark() const;
    void setBookmark(const QVariant& bookmark);
    bool Bookmarkable() const { return true; }
    // The bookmark of the row last added or changed.
    QVariant LastModified() const;

    // Jet criteria text, with "?" for each bound value in order. A name in
    // it is the recordset's field of that name; text compares as Jet text.
    void FindFirst(const QString& criteria, const QVariantList& values = {});
    void FindNext(const QString& criteria, const QVariantList& values = {});
    void FindLast(const QString& criteria, const QVariantList& values = {});
    void FindPrevious(const QString& criteria, const QVariantList& values = {});
    bool NoMatch() const;

    // Table-type recordsets: the index that orders the rows and that Seek
    // searches (setting it fills the rows again, as Requery does);
    // comparison is "=", "<", "<=", ">" or ">=".
    QString Index() const;
    void setIndex(const QString& name);
    void Seek(const QString& comparison, const QVariantList& keys);

    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    // Puts the values of source's current row into this recordset's row
    // being added or edited (AddNew or Edit first, else 3020), pair by pair
    // as map gives them, as assigning each field its source field's Value
    // would; a value whose stored type the target field has already is
    // taken as it is. A value a field refuses (3163, 3164, 3349, 3421)
    // leaves that field as it was. Gives the target fields that refused.
    std::vector<int> CopyFields(const Recordset& source, const std::vector<FieldCopy>& map);
    int EditMode() const;
    bool Updatable() const;

    FieldCollection& Fields();
    Field& Fields(int index);
    Field& Fields(const QString& name);

    QString Name() const;
    int Type() const;
    // Runs the query again: a fresh set of rows, positioned on the first;
    // bookmarks taken before no longer apply (3159).
    void Requery();
    void Close();

    // Made by the layer only (OpenRecordset).
    explicit Recordset(std::shared_ptr<detail::RecordsetCore> core);

private:
    std::shared_ptr<detail::RecordsetCore> core_;
};

// An open database file.
class Database {
public:
    ~Database();

    // The full path of the file.
    QString Name() const;
    bool Updatable() const;

    // A table name, a stored query's name or a SELECT.
    RecordsetPtr OpenRecordset(const QString& source, int type = dbOpenDynaset, int options = 0);
    // The same, reading with the rows only the columns named (the
    // recordset's field names; 3265 for another): a row's other values are
    // read from its table when one of them is first wanted (a field's Value,
    // Edit, CopyFields), together with the rows just after it. For a window
    // that lists many rows but shows a few of their many columns. A source
    // that is not a dynaset of one table's rows by "*" reads every column.
    RecordsetPtr OpenRecordset(
        const QString& source, const QStringList& readWithRows, int type = dbOpenDynaset, int options = 0);
    // A Jet SQL action or DDL statement, or the name of a stored action
    // query. Failures always raise; dbFailOnError is accepted for the shape.
    void Execute(const QString& sql, int options = 0);
    long RecordsAffected() const;

    TableDefCollection& TableDefs();
    TableDefPtr TableDefs(int index);
    TableDefPtr TableDefs(const QString& name);
    TableDefPtr CreateTableDef(const QString& name = {});

    QueryDefCollection& QueryDefs();
    QueryDefPtr QueryDefs(int index);
    QueryDefPtr QueryDefs(const QString& name);
    // Stores the query at once when it has a name (3012 when the name is
    // taken); an empty name makes a temporary query.
    QueryDefPtr CreateQueryDef(const QString& name = {}, const QString& sql = {});

    RelationCollection& Relations();
    RelationPtr Relations(int index);
    RelationPtr Relations(const QString& name);
    RelationPtr CreateRelation(const QString& name = {}, const QString& table = {},
        const QString& foreignTable = {}, long attributes = 0);

    // Marks the file with a new password, or unmarks it (empty new password).
    // The old password must match the current mark (3031).
    void NewPassword(const QString& oldPassword, const QString& newPassword);

    // Closes the database, its recordsets and query definitions; closing
    // twice does nothing; any later use is 3420.
    void Close();

private:
    friend class Workspace;
    friend DatabasePtr OpenDatabase(const QString&, bool, bool, const QString&);
    friend DatabasePtr OpenDatabase(const FileClaim&, bool, const QString&);
    friend DatabasePtr CreateDatabase(const QString&, const QString&, int);
    explicit Database(std::shared_ptr<detail::DatabaseCore> core);
    std::shared_ptr<detail::DatabaseCore> core_;
    TableDefCollection tableDefs_;
    QueryDefCollection queryDefs_;
    RelationCollection relations_;
};

// A session: the databases opened through it share its transactions.
// Transactions nest; Rollback undoes data and schema changes alike.
class Workspace {
public:
    DatabasePtr OpenDatabase(
        const QString& path, bool exclusive = false, bool readOnly = false, const QString& connect = {});
    DatabasePtr CreateDatabase(const QString& path, const QString& locale = dbLangGeneral, int options = 0);
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    // Open databases of this workspace.
    std::vector<DatabasePtr> Databases() const;
    void Close();

private:
    friend struct detail::DatabaseCore;
    friend DatabasePtr OpenDatabase(const FileClaim&, bool, const QString&);
    std::vector<std::weak_ptr<detail::DatabaseCore>> open_;
    int depth_ = 0;
};

// The engine: the default workspace and the file-level operations.
class DBEngine {
public:
    static Workspace& Workspaces(int index = 0);
    static void BeginTrans() { Workspaces(0).BeginTrans(); }
    static void CommitTrans() { Workspaces(0).CommitTrans(); }
    static void Rollback() { Workspaces(0).Rollback(); }
};

// Opens a database through the default workspace. exclusive: no other open
// of the file may exist (this or another process) and none may follow;
// "file already in use" otherwise. connect: ";pwd=..." for a protected
// file (3031 when wrong or missing). A missing file is 3024, a missing
// folder 3044, a file that is not a database 3049; nothing is created.
DatabasePtr OpenDatabase(
    const QString& path, bool exclusive = false, bool readOnly = false, const QString& connect = {});

// Creates a new, empty database file (3204 when the file exists).
DatabasePtr CreateDatabase(const QString& path, const QString& locale = dbLangGeneral, int options = 0);

// Copies a closed database into a new, compacted file (which must not
// exist), keeping its password mark. connect opens the source.
void CompactDatabase(const QString& source, const QString& destination, const QString& connect = {});

// Checks a file's integrity and, when damaged, rebuilds what can be read
// into a fresh file at the same path; the original is kept beside it as
// "<name>.damaged". Returns whether a rebuild happened.
bool RepairDatabase(const QString& path);

// Whether another program holds the database open: the lock beside the file
// is taken. Opens of this program count too.
bool DatabaseInUse(const QString& path);

// Deletes the lock file beside a database (folder, base name, ".ldb") when
// no open holds it: it is locked exclusively first, so a live holder keeps
// its lock. Returns whether a lock file was deleted.
bool DeleteUnusedLockFile(const QString& path);

// Whether another process holds the database open; this program's own
// opens (its recordsets keep theirs) do not count. Where the system does
// not say who holds the lock, any holder counts.
bool DatabaseInUseElsewhere(const QString& path);

// Marks a closed file with a password or removes the mark (empty password),
// for files made by the builders (template and report databases).
void SetPassword(const QString& path, const QString& connect, const QString& newPassword);

[[noreturn]] void throwItemNotFound(const QString& name);

template<class T> const std::vector<std::shared_ptr<T>>& Collection<T>::items() const
{
    if (isStale()) {
        items_.clear();
        load(items_);
        stale_ = false;
    }
    return items_;
}

template<class T> int Collection<T>::Count() const
{
    return static_cast<int>(items().size());
}

template<class T> std::shared_ptr<T> Collection<T>::operator()(int index) const
{
    const auto& list = items();
    if (index < 0 || index >= static_cast<int>(list.size()))
        throwItemNotFound(QString::number(index));
    return list[index];
}

template<class T> std::shared_ptr<T> Collection<T>::operator()(const QString& name) const
{
    for (const auto& item : items())
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    throwItemNotFound(name);
}

template<class T> bool Collection<T>::Contains(const QString& name) const
{
    for (const auto& item : items())
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace jet
