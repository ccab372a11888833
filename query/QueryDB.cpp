#include "query/QueryDB.h"

namespace kb {

QueryDB::QueryDB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QueryDB"));
    setWindowTitle(QStringLiteral("Query Database"));
}

} // namespace kb
