#pragma once

// Reading a saved query's text back into design columns: its clauses, one
// a line as the database stores them, each read on the engine's tokens
// (ClauseReader.h); the query columns they make; and the step that places
// each column on a field of the data sources. A query opens as itself or
// not at all: what the designer cannot show it says, and any other text
// ends with a message, never a loop or a read past its end.

#include "tabulo/querytext/QuerySql.h"

#include <QString>
#include <functional>
#include <vector>

namespace tabulo {

// One column of a query as the decomposer finds it.
class CQueryColumn {
public:
    virtual ~CQueryColumn() = default;
    QString calcText;
    int show = 1;
    int sortCode = 0;
    int totalsIndex = 0;
    QString criteria; // the criteria cells in row order, each ended by ';'
    QString fieldRef;
    QString sortText;
};

using QueryColumns = std::vector<CQueryColumn>;

// Clause codes.
enum ClauseCode {
    ClauseUnknown = -1,
    ClauseSelect = 1,
    ClauseFrom = 2,
    ClauseWhere = 4,
    ClauseOrderBy = 8,
    ClauseForeign = 16,
    ClauseGroupBy = 32,
    ClauseInto = 64,
    ClauseHaving = 128,
};

QString NextClause(QString& text, bool makeTable);
int ClassifyClause(QString& clause);
int FindQueryColumn(const QueryColumns& columns, QString& reference);

// The tables a FROM clause joins, in the order it names them (the order of
// the data source list the text was built from), or what the designer
// cannot show of it: another name given to a table, a query written inside
// it, a table of another database, or text it cannot read.
struct FromTables {
    QStringList tables;
    QString cannotShow; // "" when read
};
FromTables ReadFromTables(const QString& from);

// What the user is told when the designer cannot show a saved query:
// `reason` says what it cannot read; the query itself stays as saved.
// With `offerRows` the text ends with the question whether to show the
// query's rows in the data view.
QString CannotShowMessage(const QString& query, const QString& reason, bool offerRows);

// What the decomposition needs of the database.
struct DecomposeHooks {
    // Makes EnhancedMembers of the member tables; false when it cannot.
    std::function<bool()> convertMembers;
    // The names of the saved query's result fields, "" on failure.
    std::function<QString()> expandStar;
};

struct DecomposedQuery {
    QueryColumns columns;
    QString from; // the FROM text; one bracketed name without its brackets
    // The FROM clause as read (EnhancedMembers for a converted query): the
    // designer writes it back as it stands, so that the joins keep their
    // kinds and conditions and the query opened selects what it did.
    QString fromClause;
    QStringList sources; // the tables the FROM text names, in its order
    QString into;
    bool converted = false;
    QString error; // the message to show
    QString cannotShow; // or what the designer cannot show (CannotShowMessage)
    bool read = false;
};

// Reads a stored query text. Not read with an empty error and nothing it
// cannot show: a hook failed and has told the user.
DecomposedQuery DecomposeQuery(const QString& storedText, bool makeTable, const DecomposeHooks& hooks);

// A column placed on a source field: the source's index in the list and the
// field's index in the source (-1 when the field is not there). A column
// whose qualifier names no source has neither.
struct ColumnField {
    int source = -1;
    int field = -1;
};
ColumnField ResolveColumnField(
    CQueryColumn& column, const std::vector<QuerySource>& sources, bool startedWithPath);

// Why design columns were not loaded: a plain column's field is gone (the
// message to show), or a plain column names a table that is none of the
// sources (what the designer cannot show, for CannotShowMessage).
struct LoadFailure {
    QString message;
    QString cannotShow;
};

// Turns the query columns into design columns; false with the failure.
bool LoadDesignColumns(QueryColumns& columns, const std::vector<QuerySource>& sources, const QString& from,
    bool startedWithPath, std::vector<DesignColumn>& design, LoadFailure& failure);

} // namespace tabulo
