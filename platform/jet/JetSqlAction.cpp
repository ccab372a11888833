/*
 * Translates INSERT, UPDATE and DELETE, reading the Jet tokens and building the SQLite text in one
 * pass. Each method opens a ContextGuard with the statement's Jet error number and a narrower one
 * with 3075 around expressions, so the scope of a guard decides which number a failure belongs to.
 */
#include "platform/jet/JetSqlParser.h"

namespace jet::sql {

// Jet appends by matching the output names of the SELECT to the target's
// columns; SQLite appends by position, so the list is written out.
QStringList Parser::insertStatement()
{
    ContextGuard guard(*this, 3134, {});
    expectWord("INSERT");
    expectWord("INTO");
    const QString target = identifier();
    QString columns;
    if (acceptSymbol("("))
        columns = columnNames();
    QString sql = QStringLiteral("INSERT INTO ") + quoteName(target);
    if (peek().isWord("SELECT")) {
        const Select s = select();
        // A SELECT with INTO makes a table of its own and cannot feed an INSERT.
        if (!s.into.isEmpty())
            fail();
        // A list written by the caller wins. Otherwise "INSERT INTO t SELECT b, a FROM u" gets the
        // list (b, a); if no output names are found, no list is written and SQLite goes by
        // position.
        if (columns.isEmpty()) {
            QStringList names;
            for (const QString& n : outputNames(s))
                names << quoteName(n);
            if (!names.isEmpty())
                columns = names.join(QStringLiteral(", "));
        }
        if (!columns.isEmpty())
            sql += QStringLiteral(" (") + columns + u')';
        return {sql + u' ' + selectSql(s)};
    }
    expectWord("VALUES");
    expectSymbol("(");
    QStringList values;
    {
        // The block ends this guard before the ")" is checked, so a missing one counts as an
        // INSERT error, not an expression error.
        ContextGuard expr(*this, 3075, {});
        do {
            values << valueSql(expression());
        } while (acceptSymbol(","));
    }
    expectSymbol(")");
    if (!columns.isEmpty())
        sql += QStringLiteral(" (") + columns + u')';
    return {sql + QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + u')'};
}

QStringList Parser::updateStatement()
{
    ContextGuard guard(*this, 3144, {});
    expectWord("UPDATE");
    const QString table = identifier();
    QString sql = QStringLiteral("UPDATE ") + quoteName(table);
    // The alias may come without AS; the SET test keeps "UPDATE t SET" from taking SET as the
    // alias.
    if (acceptWord("AS") || (peek().kind == Tok::Name && !isReserved(peek()) && !peek().isWord("SET")))
        sql += QStringLiteral(" AS ") + quoteName(identifier());
    expectWord("SET");
    QStringList assignments;
    do {
        // SQLite names the column alone; Jet lets it be qualified.
        const Expr column = columnReference();
        expectSymbol("=");
        // Lives for one assignment only, so the next column and its "=" fall under 3144 again.
        ContextGuard value(*this, 3075, {});
        assignments << quoteName(column.name) + QStringLiteral(" = ") + valueSql(expression());
    } while (acceptSymbol(","));
    sql += QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "));
    if (acceptWord("WHERE")) {
        ContextGuard where(*this, 3075, {});
        sql += QStringLiteral(" WHERE ") + expression().sql;
    }
    return {sql};
}

// DELETE FROM t, DELETE * FROM t and DELETE t.* FROM t all empty rows of t.
QStringList Parser::deleteStatement()
{
    ContextGuard guard(*this, 3128, {});
    expectWord("DELETE");
    if (!acceptSymbol("*") && !peek().isWord("FROM")) {
        // The name before ".*" is read and dropped; the table to empty is taken from FROM.
        identifier();
        if (!(acceptSymbol(".") || acceptSymbol("!")))
            fail();
        expectSymbol("*");
    }
    expectWord("FROM");
    const QString table = identifier();
    QString sql = QStringLiteral("DELETE FROM ") + quoteName(table);
    if (acceptWord("WHERE")) {
        ContextGuard where(*this, 3075, {});
        sql += QStringLiteral(" WHERE ") + expression().sql;
    }
    return {sql};
}

} // namespace jet::sql
