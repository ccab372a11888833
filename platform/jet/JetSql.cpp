/*
 * Entry points of the translator: the translating calls run a short-lived sql::Parser over the
 * text, handing it the Jet error number to report.
 */
#include "platform/jet/JetSql.h"

#include "platform/jet/JetSqlParser.h"

namespace jet {

QStringList translateSqlStatements(const QString& jetSql, const SchemaLookup& schema)
{
    return sql::Parser(jetSql, 3075, &schema).statement();
}

QString translateSql(const QString& jetSql, const SchemaLookup& schema)
{
    return translateSqlStatements(jetSql, schema).join(QStringLiteral(";\n"));
}

QString translateCriteria(
    const QString& criteria, const ColumnNamer& columnName, const ColumnTest& isCurrency)
{
    // The callbacks go in by address, which is enough because the parser is gone when this
    // statement ends.
    return sql::Parser(criteria, 3077, nullptr, &columnName, &isCurrency).criterion();
}

QString sqliteIndexName(const QString& table, const QString& index)
{
    return table + u'.' + index;
}

std::optional<ColumnChange> alterColumnOf(const QString& jetSql)
{
    return sql::Parser(jetSql, 3293).alterColumn();
}

} // namespace jet
