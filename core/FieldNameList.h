#pragma once

#include <QStringList>
#include <QVariant>

class QComboBox;
class QLineEdit;

namespace kb {

// The kinds of user field, in the order of the user-field editor's type
// combo box.
enum UserFieldKind {
    kTextField = 0,
    kNumberField = 1,
    kYesNoField = 2,
    kDateField = 3,
    kMemoField = 4,
    kTelephoneField = 5,
    kCurrencyField = 6,
};

// Adds a user field: a column of UserFields named by the name box, of the
// combo's kind (a text field sized by the size box), and its row in the
// field dictionary through gFieldRS, which the caller holds on the user
// grid's FieldNames rows. One transaction; a failure is shown and leaves
// neither. An empty name is told and sets nameMissing.
void MakeUserField(QLineEdit* txtName, QLineEdit* txtSize, bool& nameMissing, QComboBox* cmbType);

// The column of a user field in UserFields (database type and size) and its
// dictionary row through gFieldRS (last in the user grid, with the type code
// and, when not null, the fill option), in one transaction; raises
// gDBchanged. A failure leaves neither and reaches the caller.
void AddUserField(const QString& name, int type, long size, const QString& typeCode, const QVariant& stufferIndex);

// The names a user can pick: every column of Members (its key as
// "Members.Mem_ID") and UserFields (without its key), with the organization
// and merit-mark names on request, sorted without regard to case. Index 0
// of the list is empty; the names stand at 1 and up.
void ListFieldNames(QStringList& names, bool organization, bool meritMarks);

// Sorts the names at indexes 1 and up, without regard to case.
void SortNameList(QStringList& names);

} // namespace kb
