#include "platform/jet/JetSql.h"

#include <sqlite3.h>

namespace jet {

// Pass-through until the translator lands.
QString translateSql(const QString& jetSql)
{
    return jetSql;
}

QString translateCriteria(const QString& criteria)
{
    return criteria;
}

QString normalizeQuerySql(const QString& jetSql)
{
    return jetSql;
}

void registerJetFunctions(sqlite3*)
{
}

} // namespace jet
