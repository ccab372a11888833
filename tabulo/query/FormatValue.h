#pragma once

// Tabulo's shared value formatting: the display text of a database value,
// digit grouping of a number's text, and one entry of the workspace's list
// of data sources.

#include "platform/jet/Dao.h"

#include <QString>
#include <QVariant>

namespace tabulo {

// The display text of a value read from the database. decimals -1 leaves a
// double with the six decimals of "%f"; 0 or more fixes the number of
// decimals by cutting or padding. Null gives "".
QString FormatVariant(const QVariant& value, int decimals = -1);

// Puts thousands separators, a decimal point (impliedDecimals places when
// the text has none) and, optionally, a leading "$" into a number's text.
// A leading minus sign stands apart from the digit groups.
void FormatNumberString(QString& text, int impliedDecimals, bool withDollarSign);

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
