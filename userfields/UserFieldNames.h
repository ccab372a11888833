#pragma once

// The rules that names of user fields keep, shared by the user grid, the
// field dialog, the copy dialog and the one-field import: which characters
// a name may hold, which names are taken, and how a name goes into SQL.

#include <QString>

namespace kb {

// A character the field dialog's name box drops as it is typed.
bool IsNameBreaker(QChar c);

// A trimmed, non-empty name without a character the name box drops.
bool IsValidFieldName(const QString& name);

// The table of the current database has a column of that name (case and
// the blanks at its ends not counting).
bool IsTableColumn(const QString& table, const QString& name);

// The name is that of a dictionary row of any grid, or of a column of
// Members or UserFields, so that a new field of that name would clash.
bool IsFieldNameTaken(const QString& name);

// The name as an identifier of a SQL text, in brackets. A name that the
// brackets cannot hold (empty, or with a bracket) is refused with error
// 3125, so no name can change what a statement does.
QString FieldColumn(const QString& name);

} // namespace kb
