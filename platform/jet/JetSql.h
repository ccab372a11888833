#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace jet {

// A column of a table as the file keeps it: its name and declared type
// ("TEXT(20)", "LONG", ...; see JetTypes.h).
struct ColumnInfo {
    QString name;
    QString declaredType;
};

// The columns of a table or stored query in stored order; empty when the
// name is unknown. Lets the translator expand "*" where Jet matches columns
// by name (INSERT INTO t SELECT * ...) and keep declared types in make-table
// queries.
using SchemaLookup = std::function<std::vector<ColumnInfo>(const QString& table)>;

// Jet SQL as the callers write it, turned into SQL that SQLite runs with the
// same meaning. Failures are kb::Error with Jet's numbers: 3075 for an
// expression that does not parse, 3061 and the others as Jet reports them
// (3085 unknown function, 3128 DELETE, 3129 no statement, 3131 FROM, 3134
// INSERT, 3135 JOIN, 3138 ORDER BY, 3141 SELECT, 3142 text after the end,
// 3144 UPDATE, 3289-3295 DDL). Names are not looked up here: an unknown
// table or field shows when SQLite prepares the result (3061 / 3078), and so
// does a field that more than one table of the FROM clause holds (3079,
// naming the field).
//
// Handles queries, action statements and DDL (CREATE TABLE / INDEX, ALTER
// TABLE, DROP) with Jet's types, which become the declared types of
// JetTypes.h; text columns get the JETTEXT collation.
//
// Date literals (#1/5/2024#) become text in the form of jetDateText
// (JetFunctions.h), which is how DATETIME columns hold their values.
// Jet functions become calls of the functions registerJetFunctions adds, so
// the SQL runs only on a connection that has them.
//
// A make-table query (SELECT ... INTO t) becomes two statements, CREATE
// TABLE and INSERT, when the schema gives the column types; translateSql
// joins them with ";\n", translateSqlStatements keeps them apart.
// ALTER TABLE ... ALTER COLUMN is not something SQLite can do in place: it
// throws 3293; see alterColumnOf.
QString translateSql(const QString& jetSql, const SchemaLookup& schema = {});
QStringList translateSqlStatements(const QString& jetSql, const SchemaLookup& schema = {});

// How a criterion names a column of the recordset, given the qualifier as
// written (empty when there is none) and the column name. Returns the SQL
// text to use (quoted as needed). Without one, a name is written as it
// stands: Members.Mem_ID becomes "Members"."Mem_ID" and Cert becomes "Cert",
// which resolves when the criterion is added to the WHERE of the
// recordset's own FROM. Over a wrapped query
// (SELECT * FROM (<recordset query>) WHERE ...) give a namer that maps a
// qualified name to the recordset's column name ("Members.Mem_ID" where a
// joined SELECT * has two, else "Mem_ID").
using ColumnNamer = std::function<QString(const QString& qualifier, const QString& column)>;

// Whether a column, named as a criterion names it, is of some kind.
using ColumnTest = std::function<bool(const QString& qualifier, const QString& column)>;

// A Jet criteria text (FindFirst, Filter) as an SQLite boolean expression
// over the recordset's columns; isCurrency tells its Currency fields. "?" placeholders stay, in order, for
// bound values. A criterion that does not parse is 3077. The expression references only columns (through the
// namer), literals, placeholders and the Jet functions of registerJetFunctions.
QString translateCriteria(
    const QString& criteria, const ColumnNamer& columnName = {}, const ColumnTest& isCurrency = {});

// The text of a stored query in the shape the engine keeps it: one clause per
// line (SELECT, INTO, FROM, WHERE, GROUP BY, HAVING, ORDER BY), lines ended
// by CR LF, and a closing ";".
QString normalizeQuerySql(const QString& jetSql);

// Registers, on one SQLite connection, the Jet functions and aggregates the
// translated SQL calls and the JETTEXT collation (Jet's general sort order,
// compareJetText of JetFunctions.h). Also turns off SQLite's reading of an unknown
// double-quoted name as a text, so an unknown field fails as in Jet.
// A function given a value it cannot take fails the statement with Jet's
// words as SQLite's message: "Data type mismatch in criteria expression."
// (3464), "Overflow." (6), "Division by zero." (11), "Invalid procedure
// call or argument." (5).
void registerJetFunctions(sqlite3* db);

// The name an index has in the file. Jet names indexes per table (every
// table may have a "PrimaryKey"); SQLite names them per file.
QString sqliteIndexName(const QString& table, const QString& index);

// ALTER TABLE t ALTER COLUMN c type: the change it asks for, which the layer
// makes by rebuilding the table. Empty for any other statement.
struct ColumnChange {
    QString table;
    QString column;
    QString declaredType; // with " COLLATE JETTEXT" left out
    bool notNull = false;
};
std::optional<ColumnChange> alterColumnOf(const QString& jetSql);

} // namespace jet
