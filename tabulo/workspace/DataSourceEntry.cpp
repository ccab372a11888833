// One entry of the workspace's list of data sources (see DataSourceEntry.h).
#include "tabulo/workspace/DataSourceEntry.h"

namespace tabulo {

DataSourceEntry::DataSourceEntry(
    const QString& name, bool isTable, jet::TableDefPtr table, jet::QueryDefPtr query)
    : IsTable(isTable ? 1 : 0)
    , Name(name)
    , table_(std::move(table))
    , query_(std::move(query))
{
}

} // namespace tabulo
