#pragma once

// A Tabulo query's SQL text from its design: the design columns as the
// designer's grid holds them, the alias and reference helpers, the INNER JOIN
// builder and the text itself in display and run form. Nothing here touches
// the database, so the text can be tested and read back on its own.

#include <QString>
#include <QStringList>
#include <vector>

namespace tabulo {

// Rows of the design grid.
constexpr int kRowField = 1;
constexpr int kRowTable = 2;
constexpr int kRowSort = 3;
constexpr int kRowTotal = 4;
constexpr int kRowShow = 5;
constexpr int kFirstCriteriaRow = 6;
constexpr int kLastCriteriaRow = 99;
constexpr int kSortExpressionRow = 100;
constexpr int kCriteriaRows = kLastCriteriaRow - kFirstCriteriaRow + 1;

// Sort selections and totals indexes.
enum SortSelection { SortBlank, SortNo, SortAscending, SortDescending, SortBuild, SortRebuild };
enum TotalsIndex { TotalNone, TotalGroupBy, TotalSum, TotalLast = 10 };

extern const QString kSortList;
extern const QString kTotalList;
// Separates a criteria cell's display part from its SQL part.
extern const QString kProperFormMarker;

// One design column as the grid holds it.
struct DesignColumn {
    int fieldIndex = -1;
    QString label; // the Field row
    QString calcText; // the Field row's hidden text: a calculated column
    QString table;
    int sortSelection = SortBlank;
    int totalsIndex = TotalNone;
    bool show = true;
    QStringList criteria; // rows 6 to 99 from the first; may be shorter
    QString sortExpression;

    int SortCode() const { return sortSelection > 0 ? sortSelection - 1 : 0; }
};

// A field of a data source's table definition.
struct SourceField {
    QString name;
    int type = 0;
    long size = 0;
    QString validationText;
};

// A data source: a table and its fields in table order.
struct QuerySource {
    QString name;
    std::vector<SourceField> fields;
};

// A relation's tables and its first field pair.
struct RelationLink {
    QString table, foreignTable, field, foreignField;
};

// One column of the query's result.
struct ResultColumn {
    short fieldType = 0;
    long fieldSize = 0;
    int ordinal = 0;
    QString outputName;
    QString value;
    QString alias;
    int sortCode = 0;
    int totalsIndex = 0;
    int show = 0;
    QString validationText;
};

// What the text needs besides the columns.
struct QueryTextInput {
    std::vector<QuerySource> sources;
    std::vector<RelationLink> relations;
    bool makeTable = false;
    QString targetTable;
    // The FROM clause of an opened query, written back as it was read:
    // the designer has no place for a join's kind or condition, and the
    // query opened must select what it did. "" for a new query.
    QString from;
};

// The total a Total row's index 2 to 10 names: "Sum" ... "Last".
QString AggregateName(int totalsIndex);
// The alias of a calculated-column text ("" for none) and its body.
QString SplitAlias(const QString& text, QString& body);
// An alias text that is an expression rather than a name.
bool IsComplexAlias(const QString& text);
// A name with the characters ".!@#$%^&*()-+=/" removed.
QString CleanAlias(const QString& text);
// Removes every "[...]" group equal to the reference.
QString StripFieldRefs(const QString& text, const QString& reference);
// The SQL part of a criteria cell.
QString CriteriaSql(const QString& cell);
// A criteria cell from its SQL: display part, marker, SQL.
QString CriteriaCell(const QString& sql, const QString& reference);

// The decimals a double column prints and exports with: ".3" in its
// field's validation text gives 3, any other text 2.
int ValidationDecimals(const QString& validationText);

// The decimals a column's values are written with: a double's or a
// currency's validation decimals, for every other type -1 (as formatted).
int ColumnDecimals(int fieldType, const QString& validationText);

// The relation between the two sides of a join: the first, over the
// source list `order`, whose tables stand one on each side; null for none.
const RelationLink* CrossingRelation(const QStringList& order, const QStringList& left,
    const QStringList& right, const std::vector<RelationLink>& relations);

// The FROM text joining the sources along their relations ("" when no two
// are related).
QString BuildJoinClause(const QStringList& sources, const std::vector<RelationLink>& relations);

// A table or alias as the query's text writes it: in brackets when it is
// not a plain word or is a word of the SQL itself («[Crew List]», «Members»).
QString SqlName(const QString& name);

// Where a make-table text names its table, read as the engine reads it: the
// first INTO in any letter case that stands outside quotes, brackets and
// parentheses and before FROM, then the name after it (a bracketed name
// without its brackets, blanks inside it included, or a word).
struct MakeTableInto {
    qsizetype keyword = -1; // where INTO starts; -1 when there is none
    qsizetype end = -1; // just after the name
    QString name; // "" when no name follows INTO
};
MakeTableInto FindMakeTableInto(const QString& sql);
// The name of FindMakeTableInto: "" when the text names no table.
QString MakeTableTarget(const QString& sql);
// What the user is told when make-table query `query` names no table.
QString NoMakeTableTarget(const QString& query);

// The query's text in display form (clauses on lines of their own) or run
// form (one line; INTO only when saving). False when there is no column.
bool BuildQueryText(const std::vector<DesignColumn>& columns, const QueryTextInput& input, bool displayForm,
    bool forSave, QString& text, std::vector<ResultColumn>& results);

} // namespace tabulo
