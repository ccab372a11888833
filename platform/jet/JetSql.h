#pragma once

#include <QString>

struct sqlite3;

namespace jet {

// Jet SQL as the callers write it, turned into SQL that SQLite runs with the
// same meaning. Failures are kb::Error with Jet's numbers: 3075 for an
// expression that does not parse, 3061 and the others as Jet reports them.
//
// Handles queries, action statements and DDL (CREATE TABLE / INDEX, ALTER
// TABLE, DROP) with Jet's types, which become the declared types of
// JetTypes.h; text columns get the JETTEXT collation.
QString translateSql(const QString& jetSql);

// A Jet criteria text (FindFirst, Filter) as an SQLite expression over the
// recordset's columns. "?" placeholders stay, in order, for bound values.
// A criterion that does not parse is 3077.
QString translateCriteria(const QString& criteria);

// The text of a stored query in the shape the engine keeps it: one clause per
// line (SELECT, INTO, FROM, WHERE, GROUP BY, HAVING, ORDER BY), lines ended
// by CR LF, and a closing ";".
QString normalizeQuerySql(const QString& jetSql);

// Registers, on one SQLite connection, the Jet functions and aggregates the
// translated SQL calls and the JETTEXT collation (case-insensitive, trailing
// blanks ignored).
void registerJetFunctions(sqlite3* db);

} // namespace jet
