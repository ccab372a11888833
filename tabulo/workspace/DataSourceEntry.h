#pragma once

// One entry of the workspace's list of data sources.

#include "platform/jet/Dao.h"

#include <QString>

namespace tabulo {

// A table or saved query of the query being designed.
class DataSourceEntry {
public:
    DataSourceEntry(const QString& name, bool isTable, jet::TableDefPtr table, jet::QueryDefPtr query = {});
    virtual ~DataSourceEntry() = default;
    jet::TableDefPtr GetTableDef() const { return IsTable ? table_ : nullptr; }
    jet::QueryDefPtr GetQueryDef() const { return IsTable ? nullptr : query_; }
    bool IsQuery() const { return IsTable == 0; }
    QString GetName() const { return Name; }

    int IsTable = 1;
    int Valid = 1;
    QString Name;

private:
    jet::TableDefPtr table_;
    jet::QueryDefPtr query_;
};

} // namespace tabulo
