#include "platform/jet/JetSqlParser.h"

#include "platform/jet/JetTypes.h"

namespace jet::sql {

namespace {

const QString kFromMessage = QStringLiteral("Syntax error in FROM clause.");

// Sorting and grouping follow Jet's text comparison; a bare column already
// carries its own collation, a position number needs none.
QString sortKey(const Expr& e)
{
    if (e.kind == Expr::Column || e.kind == Expr::Number)
        return e.sql;
    return e.sql + QStringLiteral(" COLLATE JETTEXT");
}

bool showsEveryTable(const Select& s)
{
    if (s.tables.size() <= 1)
        return true;
    for (int i = 0; i < s.tables.size(); ++i) {
        const QString ref = s.aliases[i].isEmpty() ? s.tables[i] : s.aliases[i];
        const bool shown = std::any_of(s.items.begin(), s.items.end(), [&](const SelectItem& item) {
            return item.starTable == QLatin1String("*")
                || item.starTable.compare(ref, Qt::CaseInsensitive) == 0
                || item.sourceTable.compare(ref, Qt::CaseInsensitive) == 0;
        });
        if (!shown)
            return false;
    }
    return true;
}

} // namespace

QStringList Parser::selectStatement()
{
    const Select s = select();
    if (s.into.isEmpty())
        return {selectSql(s)};
    // A make-table query: keep the declared types of the columns it copies
    // where the schema tells them, so the new table compares and sizes its
    // text as the old one did.
    const std::vector<ColumnInfo> columns = outputColumns(s);
    if (columns.empty())
        return {QStringLiteral("CREATE TABLE ") + quoteName(s.into) + QStringLiteral(" AS ") + selectSql(s)};
    QStringList defs, names;
    for (const ColumnInfo& c : columns) {
        QString def = quoteName(c.name);
        if (!c.declaredType.isEmpty()) {
            const FieldKind kind = kindOfDeclared(c.declaredType, false);
            const QString declared = declaredType(kind.type, kind.size);
            def += u' ' + declared;
            if (isTextType(kind.type))
                def += QStringLiteral(" COLLATE JETTEXT");
            def += sizeCheck(quoteName(c.name), declared);
        }
        defs << def;
        names << quoteName(c.name);
    }
    return {QStringLiteral("CREATE TABLE ") + quoteName(s.into) + QStringLiteral(" (")
            + defs.join(QStringLiteral(", ")) + u')',
        QStringLiteral("INSERT INTO ") + quoteName(s.into) + QStringLiteral(" (")
            + names.join(QStringLiteral(", ")) + QStringLiteral(") ") + selectSql(s)};
}

Select Parser::select()
{
    ContextGuard guard(*this, 3141, {});
    expectWord("SELECT");
    Select s;
    bool distinctRow = false;
    if (acceptWord("DISTINCT"))
        s.quantifier = QStringLiteral("DISTINCT");
    else if (acceptWord("DISTINCTROW"))
        distinctRow = true;
    else
        acceptWord("ALL");
    if (acceptWord("TOP")) {
        const Token n = take();
        bool whole = false;
        if (n.kind != Tok::Number || n.text.toLongLong(&whole) <= 0 || !whole)
            fail();
        s.top = n.text;
        s.topPercent = acceptWord("PERCENT");
    }
    selectList(s);
    if (acceptWord("INTO"))
        s.into = identifier();
    if (acceptWord("FROM")) {
        ContextGuard from(*this, 3131, kFromMessage);
        s.from = fromClause(&s);
    }
    // DISTINCTROW asks for distinct rows of the tables. Rows that show a
    // field of every table are distinct already (Jet ignores it then, and
    // with one table); rows of some of the tables are distinct result rows.
    if (distinctRow && !showsEveryTable(s))
        s.quantifier = QStringLiteral("DISTINCT");
    for (;;) {
        if (s.where.isNull() && acceptWord("WHERE")) {
            ContextGuard where(*this, 3075, {});
            s.where = expression().sql;
        } else if (s.groupBy.isNull() && peek().isWord("GROUP") && peek(1).isWord("BY")) {
            at_ += 2;
            ContextGuard group(*this, 3075, {});
            s.groupBy = groupList();
        } else if (s.having.isNull() && acceptWord("HAVING")) {
            ContextGuard having(*this, 3075, {});
            s.having = expression().sql;
        } else if (s.orderBy.isNull() && peek().isWord("ORDER") && peek(1).isWord("BY")) {
            at_ += 2;
            ContextGuard order(*this, 3138, {});
            s.orderBy = orderList();
        } else {
            break;
        }
    }
    return s;
}

void Parser::selectList(Select& s)
{
    ContextGuard list(*this, 3075, {});
    do {
        SelectItem item;
        const Token& t = peek();
        if (t.isSymbol("*")) {
            take();
            item.sql = QStringLiteral("*");
            item.starTable = QStringLiteral("*");
        } else if ((t.kind == Tok::Name || t.kind == Tok::Bracketed)
            && (peek(1).isSymbol(".") || peek(1).isSymbol("!")) && peek(2).isSymbol("*")) {
            item.starTable = take().text;
            at_ += 2;
            item.sql = quoteName(item.starTable) + QStringLiteral(".*");
        } else {
            Expr e = expression();
            // A computed text column sorts, groups and compares as Jet text
            // wherever the result is used (ORDER BY 2, DISTINCT, outer queries).
            if (e.kind == Expr::Other)
                e.sql += QStringLiteral(" COLLATE JETTEXT");
            e.sql = valueSql(e);
            if (e.kind == Expr::Column) {
                item.sourceTable = e.qualifier;
                item.sourceColumn = e.name;
            }
            if (acceptWord("AS")) {
                item.outputName = identifier();
                item.sql = e.sql + QStringLiteral(" AS ") + quoteName(item.outputName);
            } else if (e.kind == Expr::Column) {
                item.outputName = e.name;
                item.sql = e.sql;
            } else {
                // Jet's own name for a column that has none.
                item.outputName = QStringLiteral("Expr%1").arg(1000 + exprCount_++);
                item.sql = e.sql + QStringLiteral(" AS ") + quoteName(item.outputName);
            }
        }
        s.items.push_back(item);
    } while (acceptSymbol(","));
}

QString Parser::orderList()
{
    QStringList keys;
    do {
        QString key = sortKey(expression());
        if (acceptWord("DESC"))
            key += QStringLiteral(" DESC");
        else
            acceptWord("ASC");
        keys << key;
    } while (acceptSymbol(","));
    return keys.join(QStringLiteral(", "));
}

QString Parser::groupList()
{
    QStringList keys;
    do {
        keys << sortKey(expression());
    } while (acceptSymbol(","));
    return keys.join(QStringLiteral(", "));
}

QString Parser::fromClause(Select* s)
{
    QStringList parts;
    do {
        bool single = false;
        parts << joinExpression(s, single);
    } while (acceptSymbol(","));
    return parts.join(QStringLiteral(", "));
}

QString Parser::joinExpression(Select* s, bool& single)
{
    NestGuard nested(*this);
    QString left = tableTerm(s, single);
    for (;;) {
        QString kind;
        if (acceptWord("INNER"))
            kind = QStringLiteral("INNER JOIN");
        else if (acceptWord("LEFT"))
            kind = QStringLiteral("LEFT JOIN");
        else if (acceptWord("RIGHT"))
            kind = QStringLiteral("RIGHT JOIN");
        else
            return left;
        if (!kind.startsWith(QLatin1String("INNER")))
            acceptWord("OUTER");
        expectWord("JOIN");
        bool ignored = false;
        const QString right = tableTerm(s, ignored);
        expectWord("ON");
        ContextGuard on(*this, 3135, {});
        const QString condition = expression().sql;
        left = left + u' ' + kind + u' ' + right + QStringLiteral(" ON ") + condition;
        single = false;
    }
}

QString Parser::tableTerm(Select* s, bool& single)
{
    if (acceptSymbol("(")) {
        if (peek().isWord("SELECT")) {
            const QString sql = selectSql(select());
            expectSymbol(")");
            acceptWord("AS");
            const QString alias = identifier();
            if (s) {
                s->tables << QString();
                s->aliases << alias;
            }
            single = true;
            return u'(' + sql + QStringLiteral(") AS ") + quoteName(alias);
        }
        bool innerSingle = false;
        const QString inner = joinExpression(s, innerSingle);
        expectSymbol(")");
        single = innerSingle;
        return innerSingle ? inner : u'(' + inner + u')';
    }
    const QString name = identifier();
    QString sql = quoteName(name);
    QString alias;
    if (acceptWord("AS"))
        alias = identifier();
    else if ((peek().kind == Tok::Name && !isReserved(peek())) || peek().kind == Tok::Bracketed)
        alias = identifier();
    if (!alias.isEmpty())
        sql += QStringLiteral(" AS ") + quoteName(alias);
    if (s) {
        s->tables << name;
        s->aliases << alias;
    }
    single = true;
    return sql;
}

QString Parser::selectSql(const Select& s) const
{
    QStringList items;
    for (const SelectItem& item : s.items)
        items << item.sql;
    QString core = QStringLiteral("SELECT ");
    if (!s.quantifier.isEmpty())
        core += s.quantifier + u' ';
    core += items.join(QStringLiteral(", "));
    if (!s.from.isEmpty())
        core += QStringLiteral(" FROM ") + s.from;
    if (!s.where.isNull())
        core += QStringLiteral(" WHERE ") + s.where;
    if (!s.groupBy.isNull())
        core += QStringLiteral(" GROUP BY ") + s.groupBy;
    if (!s.having.isNull())
        core += QStringLiteral(" HAVING ") + s.having;
    QString sql = core;
    if (!s.orderBy.isNull())
        sql += QStringLiteral(" ORDER BY ") + s.orderBy;
    if (!s.top.isEmpty() && s.topPercent) {
        // n percent of the rows, rounded up as Jet does.
        sql += QStringLiteral(" LIMIT (SELECT (count(*) * %1 + 99) / 100 FROM (%2))").arg(s.top, core);
    } else if (!s.top.isEmpty()) {
        sql += QStringLiteral(" LIMIT ") + s.top;
    }
    return sql;
}

// The result's column names and, where the schema knows them, their declared
// types. Empty when a "*" cannot be expanded (no schema, unknown table).
std::vector<ColumnInfo> Parser::outputColumns(const Select& s) const
{
    const auto lookup = [&](const QString& table) {
        return (schema_ && *schema_) ? (*schema_)(table) : std::vector<ColumnInfo> {};
    };
    const auto tableOf = [&](const QString& nameOrAlias) {
        for (int i = 0; i < s.tables.size(); ++i) {
            if (s.aliases[i].compare(nameOrAlias, Qt::CaseInsensitive) == 0
                || (s.aliases[i].isEmpty() && s.tables[i].compare(nameOrAlias, Qt::CaseInsensitive) == 0))
                return s.tables[i];
        }
        return nameOrAlias;
    };
    std::vector<ColumnInfo> out;
    for (const SelectItem& item : s.items) {
        if (item.starTable == QLatin1String("*")) {
            for (const QString& table : s.tables) {
                const auto columns = lookup(table);
                if (columns.empty())
                    return {};
                out.insert(out.end(), columns.begin(), columns.end());
            }
        } else if (!item.starTable.isEmpty()) {
            const auto columns = lookup(tableOf(item.starTable));
            if (columns.empty())
                return {};
            out.insert(out.end(), columns.begin(), columns.end());
        } else {
            ColumnInfo info {item.outputName, {}};
            if (!item.sourceColumn.isEmpty()) {
                const QStringList tables
                    = item.sourceTable.isEmpty() ? s.tables : QStringList {tableOf(item.sourceTable)};
                for (const QString& table : tables) {
                    for (const ColumnInfo& c : lookup(table)) {
                        if (c.name.compare(item.sourceColumn, Qt::CaseInsensitive) == 0
                            && info.declaredType.isEmpty())
                            info.declaredType = c.declaredType;
                    }
                }
            }
            out.push_back(info);
        }
    }
    return out;
}

QStringList Parser::outputNames(const Select& s) const
{
    QStringList names;
    bool star = false;
    for (const SelectItem& item : s.items) {
        star = star || !item.starTable.isEmpty();
        names << item.outputName;
    }
    if (!star)
        return names;
    names.clear();
    for (const ColumnInfo& c : outputColumns(s))
        names << c.name;
    return names;
}

} // namespace jet::sql
