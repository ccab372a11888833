#pragma once

// The saved queries of a database, text side: a query's text read back and a
// text stored under a name, and the query file (".tbq") that carries one
// text between databases (the text in Windows-1252).

#include "platform/jet/Dao.h"

#include <QByteArray>
#include <QString>

namespace tabulo {

// The text of saved query `name`, and in makesTable whether it makes a
// table; the engine's error when it cannot be read.
QString ReadQueryText(jet::Database& database, const QString& name, bool* makesTable = nullptr);

// Stores `sql` as saved query `name` in one transaction with the deletion of
// saved query `replacing` (none when empty), so a refused text keeps the
// old query; the engine's error when it is refused.
void StoreQueryText(jet::Database& database, const QString& sql, const QString& name, const QString& replacing);

// A query's text as a query file holds it, and the text of a query file's
// bytes (ended at the first NUL).
QByteArray QueryFileBytes(const QString& text);
QString QueryFileText(QByteArray bytes);

} // namespace tabulo
