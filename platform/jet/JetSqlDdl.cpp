/*
 * Turns Jet's CREATE, ALTER and DROP statements into SQLite statements while reading them token by
 * token. The statement methods hand column types to fieldType and bracketed column lists to
 * columnNames, and both leave the parser just after what they read. CREATE TABLE first gathers its
 * columns as ColumnDef records and has columnSql write them later, because a key named further on
 * decides how an earlier counter is written. alterColumn returns a description of the change
 * instead of SQL, since SQLite cannot change a column's type in place.
 */
#include "platform/jet/JetSqlParser.h"

#include "platform/jet/JetTypes.h"

namespace jet::sql {

namespace {

struct TypeWord {
    const char* word;
    FieldType type;
    bool counter;
};

// INTEGER and INT mean Jet's 32-bit Long; the 16-bit Integer goes by SHORT, SMALLINT or INTEGER2,
// and FLOAT and NUMBER are Double. No word stands here twice, so the order of the rows does not
// matter.
const TypeWord kTypes[] = {
    {"TEXT", dbText, false},
    {"CHAR", dbText, false},
    {"VARCHAR", dbText, false},
    {"CHARACTER", dbText, false},
    {"STRING", dbText, false},
    {"ALPHANUMERIC", dbText, false},
    {"MEMO", dbMemo, false},
    {"LONGTEXT", dbMemo, false},
    {"LONGCHAR", dbMemo, false},
    {"NOTE", dbMemo, false},
    {"YESNO", dbBoolean, false},
    {"BIT", dbBoolean, false},
    {"LOGICAL", dbBoolean, false},
    {"BOOLEAN", dbBoolean, false},
    {"BYTE", dbByte, false},
    {"TINYINT", dbByte, false},
    {"SHORT", dbInteger, false},
    {"SMALLINT", dbInteger, false},
    {"INTEGER2", dbInteger, false},
    {"LONG", dbLong, false},
    {"INTEGER", dbLong, false},
    {"INT", dbLong, false},
    {"INTEGER4", dbLong, false},
    {"COUNTER", dbLong, true},
    {"AUTOINCREMENT", dbLong, true},
    {"CURRENCY", dbCurrency, false},
    {"MONEY", dbCurrency, false},
    {"SINGLE", dbSingle, false},
    {"REAL", dbSingle, false},
    {"FLOAT4", dbSingle, false},
    {"DOUBLE", dbDouble, false},
    {"FLOAT", dbDouble, false},
    {"FLOAT8", dbDouble, false},
    {"NUMBER", dbDouble, false},
    {"DATETIME", dbDate, false},
    {"DATE", dbDate, false},
    {"TIME", dbDate, false},
    {"TIMESTAMP", dbDate, false},
    {"LONGBINARY", dbLongBinary, false},
    {"OLEOBJECT", dbLongBinary, false},
    {"GENERAL", dbLongBinary, false},
    {"IMAGE", dbLongBinary, false},
};

// Both the largest size a Text column may declare and the size it gets when it declares none.
const int kMaxTextSize = 255;

// One column as declared, before it is known whether it becomes the row number. The flags record
// what the statement said: primary does not set notNull, as columnSql adds NOT NULL for either of
// them.
struct ColumnDef {
    QString name;
    QString type;
    bool counter = false;
    bool text = false;
    bool notNull = false;
    bool primary = false;
    bool unique = false;
    QString constraint;
};

// With autoKey the whole definition is fixed: the declared type, the constraint name and UNIQUE
// are dropped, because SQLite numbers rows only for a column typed exactly INTEGER PRIMARY KEY.
QString columnSql(const ColumnDef& c, bool autoKey)
{
    QString sql = quoteName(c.name) + u' ';
    if (autoKey)
        return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    sql += c.type;
    if (c.text)
        sql += QStringLiteral(" COLLATE JETTEXT");
    sql += sizeCheck(quoteName(c.name), c.type);
    if (c.notNull || c.primary)
        sql += QStringLiteral(" NOT NULL");
    // In SQLite a CONSTRAINT name belongs to the constraint that follows it, so it comes after NOT
    // NULL and directly before PRIMARY KEY or UNIQUE. A name given without either of these is left
    // out.
    if (!c.constraint.isEmpty() && (c.primary || c.unique))
        sql += QStringLiteral(" CONSTRAINT ") + quoteName(c.constraint);
    if (c.primary)
        sql += QStringLiteral(" PRIMARY KEY");
    else if (c.unique)
        sql += QStringLiteral(" UNIQUE");
    return sql;
}

} // namespace

// Reads a type word with its optional size and returns the text declaredType makes of it. The two
// flags are set only on success; the code after the failed lookup dereferences found, so fail()
// must not return.
QString Parser::fieldType(bool& isCounter, bool& isText)
{
    ContextGuard guard(*this, 3292, {});
    const Token t = take();
    const TypeWord* found = nullptr;
    for (const TypeWord& w : kTypes) {
        if (t.isWord(w.word))
            found = &w;
    }
    if (!found)
        fail();
    isCounter = found->counter;
    isText = isTextType(found->type);
    int size = 0;
    // Just the Text types take a size. For the others a bracket stays unread, and the caller meets
    // it where it expects a comma, an attribute or the end.
    if (found->type == dbText && acceptSymbol("(")) {
        const Token n = take();
        bool whole = false;
        size = n.text.toInt(&whole);
        // TEXT(50) gives 50, while TEXT(0), TEXT(256) and TEXT(2.5) are refused.
        if (n.kind != Tok::Number || !whole || size < 1 || size > kMaxTextSize)
            fail();
        expectSymbol(")");
    }
    if (found->counter && acceptSymbol("(")) {
        // COUNTER(seed, step): the file numbers from 1 by 1.
        do {
            if (take().kind != Tok::Number)
                fail();
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    // A size of 0 here means none was written, which no written size can give, so TEXT becomes
    // 255. Types other than Text pass 0.
    return declaredType(found->type, found->type == dbText ? (size ? size : kMaxTextSize) : 0);
}

// The caller has already taken the opening bracket; this takes the closing one. ASC is read and
// dropped, being SQLite's default, so "a ASC, b DESC" gives the quoted a, then the quoted b
// followed by DESC.
QString Parser::columnNames()
{
    QStringList names;
    do {
        names << quoteName(identifier());
        if (!acceptWord("ASC") && acceptWord("DESC"))
            names.last() += QStringLiteral(" DESC");
    } while (acceptSymbol(","));
    expectSymbol(")");
    return names.join(QStringLiteral(", "));
}

QStringList Parser::createStatement()
{
    expectWord("CREATE");
    if (acceptWord("TABLE"))
        return createTable();
    ContextGuard guard(*this, 3291, {});
    const bool unique = acceptWord("UNIQUE");
    expectWord("INDEX");
    return createIndex(unique);
}

QStringList Parser::createTable()
{
    ContextGuard guard(*this, 3290, {});
    const QString table = identifier();
    expectSymbol("(");
    // Nothing is written until the closing bracket: a table constraint may stand before, between
    // or after the columns it names.
    std::vector<ColumnDef> columns;
    QString tableKey, keyName;
    QStringList uniques;
    do {
        if (acceptWord("CONSTRAINT")) {
            ContextGuard constraint(*this, 3289, {});
            const QString name = identifier();
            if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                expectSymbol("(");
                // columnNames gives at least one name, so a filled tableKey means a key was
                // already declared, and a table can have just one.
                if (!tableKey.isEmpty())
                    fail();
                tableKey = columnNames();
                keyName = name;
            } else {
                expectWord("UNIQUE");
                expectSymbol("(");
                uniques << QStringLiteral("CONSTRAINT ") + quoteName(name) + QStringLiteral(" UNIQUE (")
                        + columnNames() + u')';
            }
            // In a do loop, continue goes on to the condition, so the comma after a constraint is
            // still read there.
            continue;
        }
        ColumnDef c;
        c.name = identifier();
        c.type = fieldType(c.counter, c.text);
        ContextGuard field(*this, 3292, {});
        // Attributes may come in any order and may repeat. The later of NOT NULL and NULL wins,
        // and so does the last constraint name.
        for (;;) {
            if (acceptWord("NOT")) {
                expectWord("NULL");
                c.notNull = true;
            } else if (acceptWord("NULL")) {
                c.notNull = false;
            } else if (acceptWord("CONSTRAINT")) {
                c.constraint = identifier();
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                c.primary = true;
            } else if (acceptWord("UNIQUE")) {
                c.unique = true;
            } else {
                break;
            }
        }
        columns.push_back(c);
    } while (acceptSymbol(","));
    expectSymbol(")");

    int keyColumns = 0;
    for (const ColumnDef& c : columns)
        keyColumns += c.primary ? 1 : 0;
    // A key over several columns has to be a table constraint; PRIMARY KEY on two columns, or on a
    // column beside such a constraint, is an error.
    if (keyColumns > 1 || (keyColumns == 1 && !tableKey.isEmpty()))
        fail();
    // A counter is the table's row number: SQLite numbers only the one
    // INTEGER PRIMARY KEY column, so a counter that is (or may become) the
    // key takes that place; a counter beside another key is a plain Long.
    QStringList defs;
    // Set once a column has become the row number, so a second counter in the same table is
    // written as a plain column.
    bool keyTaken = false;
    for (const ColumnDef& c : columns) {
        // tableKey holds the quoted list of key columns, so it can equal one quoted name just when
        // the key is that single column without DESC. A key over two columns matches neither of
        // them.
        const bool keyOnThis = c.primary || tableKey.compare(quoteName(c.name), Qt::CaseInsensitive) == 0;
        // For (ID COUNTER, Title TEXT(50)) without a key, ID becomes the row number and thereby
        // the key. Had Title been marked PRIMARY KEY, keyColumns would be 1 and ID would stay a
        // plain column.
        const bool autoKey = c.counter && !keyTaken && (keyOnThis || (keyColumns == 0 && tableKey.isEmpty()));
        keyTaken = keyTaken || autoKey;
        defs << columnSql(c, autoKey);
        // The key is now part of the column's own definition. Leaving it in tableKey would write a
        // second PRIMARY KEY, which SQLite refuses.
        if (autoKey && !c.primary)
            tableKey.clear();
    }
    if (!tableKey.isEmpty())
        defs << QStringLiteral("CONSTRAINT ") + quoteName(keyName) + QStringLiteral(" PRIMARY KEY (")
                + tableKey + u')';
    // SQLite wants table constraints after the last column, wherever the Jet statement had them.
    defs << uniques;
    return {QStringLiteral("CREATE TABLE ") + quoteName(table) + QStringLiteral(" (")
        + defs.join(QStringLiteral(", ")) + u')'};
}

QStringList Parser::createIndex(bool unique)
{
    const QString name = identifier();
    expectWord("ON");
    const QString table = identifier();
    expectSymbol("(");
    const QString columns = columnNames();
    bool ignoreNull = false;
    if (acceptWord("WITH")) {
        do {
            if (acceptWord("PRIMARY")) {
                // SQLite cannot add a primary key to an existing table, so a primary index becomes
                // a unique one.
                unique = true;
            } else if (acceptWord("DISALLOW")) {
                expectWord("NULL");
            } else {
                expectWord("IGNORE");
                expectWord("NULL");
                ignoreNull = true;
            }
        } while (!atClauseEnd());
    }
    // Index names are shared by a whole SQLite database but belong to one table in Jet, so the
    // stored name is made from both. dropStatement has to build it the same way to find the index
    // again.
    QString sql = QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString())
        + QStringLiteral("INDEX ") + quoteName(sqliteIndexName(table, name)) + QStringLiteral(" ON ")
        + quoteName(table) + QStringLiteral(" (") + columns + u')';
    if (ignoreNull) {
        // Rows whose key is Null stay out of the index.
        QStringList present;
        // The direction is no part of a condition, so the five characters of " DESC" are cut off.
        // An index on a and b DESC gets "a IS NOT NULL AND b IS NOT NULL" with the names quoted,
        // which leaves out a row with Null in either column.
        for (QString c : columns.split(QStringLiteral(", "))) {
            if (c.endsWith(QLatin1String(" DESC")))
                c.chop(5);
            present << c + QStringLiteral(" IS NOT NULL");
        }
        sql += QStringLiteral(" WHERE ") + present.join(QStringLiteral(" AND "));
    }
    return {sql};
}

QStringList Parser::alterStatement()
{
    ContextGuard guard(*this, 3293, {});
    expectWord("ALTER");
    expectWord("TABLE");
    const QString table = identifier();
    const QString prefix = QStringLiteral("ALTER TABLE ") + quoteName(table);
    if (acceptWord("ADD")) {
        acceptWord("COLUMN");
        ColumnDef c;
        c.name = identifier();
        c.type = fieldType(c.counter, c.text);
        // SQLite's ADD COLUMN cannot add a primary key, and so cannot add a column that numbers
        // the rows.
        if (c.counter)
            fail();
        ContextGuard field(*this, 3292, {});
        if (acceptWord("NOT")) {
            expectWord("NULL");
            c.notNull = true;
        }
        return {prefix + QStringLiteral(" ADD COLUMN ") + columnSql(c, false)};
    }
    if (acceptWord("DROP")) {
        acceptWord("COLUMN");
        return {prefix + QStringLiteral(" DROP COLUMN ") + quoteName(identifier())};
    }
    if (peek().isWord("ALTER"))
        fail(3293, QStringLiteral("ALTER COLUMN changes a column by rebuilding its table."));
    fail();
}

// Gives nullopt when the statement is not an ALTER TABLE that goes on with ALTER. The tokens read
// up to that point are not put back. Once the second ALTER is seen, a mistake is an error, not
// nullopt.
std::optional<ColumnChange> Parser::alterColumn()
{
    ContextGuard guard(*this, 3293, {});
    if (!acceptWord("ALTER") || !acceptWord("TABLE"))
        return std::nullopt;
    ColumnChange change;
    change.table = identifier();
    if (!acceptWord("ALTER"))
        return std::nullopt;
    acceptWord("COLUMN");
    change.column = identifier();
    bool counter = false, text = false;
    change.declaredType = fieldType(counter, text);
    if (counter)
        fail();
    if (acceptWord("NOT")) {
        expectWord("NULL");
        change.notNull = true;
    }
    // One closing semicolon is allowed, and then nothing more, so that trailing text is not
    // silently ignored.
    acceptSymbol(";");
    if (peek().kind != Tok::End)
        fail();
    return change;
}

QStringList Parser::dropStatement()
{
    ContextGuard guard(*this, 3295, {});
    expectWord("DROP");
    if (acceptWord("TABLE"))
        return {QStringLiteral("DROP TABLE ") + quoteName(identifier())};
    expectWord("INDEX");
    const QString index = identifier();
    expectWord("ON");
    const QString table = identifier();
    // The ON table is needed only to work out the stored index name; SQLite's DROP INDEX takes no
    // table.
    return {QStringLiteral("DROP INDEX ") + quoteName(sqliteIndexName(table, index))};
}

} // namespace jet::sql
