/*
 * Adds user-defined columns to the UserFields table and builds the sorted list of field names. A
 * request from the dialog becomes a column type, size and type code; the column and the row in
 * gFieldRS that describes it are then stored in one transaction. gDB and gFieldRS must be open
 * beforehand. The name list is read from the table definitions, not from gFieldRS.
 */
#include "core/FieldNameList.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace kb {

namespace {

struct ColumnKind {
    int type;
    long size;
    QString code;
};

// A size text of 25 gives a text column of length 25 with the code T25. Dates and telephone
// numbers are text columns as well, with a fixed length and a code of their own.
ColumnKind columnKind(int kind, const QString& sizeText)
{
    switch (kind) {
    case kTextField:
        return {jet::dbText, static_cast<long>(Val(sizeText)), QStringLiteral("T") + sizeText.trimmed()};
    case kNumberField:
        return {jet::dbLong, 0, QStringLiteral("L")};
    case kYesNoField:
        return {jet::dbBoolean, 0, QStringLiteral("B")};
    case kDateField:
        return {jet::dbText, 10, QStringLiteral("D")};
    case kMemoField:
        return {jet::dbMemo, 0, QStringLiteral("M")};
    case kTelephoneField:
        return {jet::dbText, 12, QStringLiteral("N")};
    case kCurrencyField:
        return {jet::dbDouble, 0, QStringLiteral("C")};
    default:
        throw Error(5, QStringLiteral("Invalid procedure call or argument"));
    }
}

} // namespace

// A combo index that matches no field kind raises error 5, shown like any other failure.
// nameMissing reports an empty name alone: after a failed add it is false and gFormResult is not
// set.
void MakeUserField(QLineEdit* txtName, QLineEdit* txtSize, bool& nameMissing, QComboBox* cmbType)
{
    const QString name = txtName->text().trimmed();
    nameMissing = false;
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Must have a field name"), vbOKOnly | vbInformation);
        txtName->setFocus();
        nameMissing = true;
        return;
    }
    try {
        const ColumnKind kind = columnKind(cmbType->currentIndex(), txtSize->text());
        AddUserField(name, kind.type, kind.size, kind.code, QVariant());
        gFormResult = QStringLiteral("new");
    } catch (const Error&) {
        GeneralError(QStringLiteral("UserField, cannot make new field."));
    }
}

void AddUserField(const QString& name, int type, long size, const QString& typeCode, const QVariant& stufferIndex)
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    // The table lookup can throw before BeginTrans; the flag keeps the handler from rolling back a
    // transaction that was not begun.
    bool inTransaction = false;
    try {
        const jet::TableDefPtr userFields = gDB->TableDefs(QStringLiteral("UserFields"));
        ws.BeginTrans();
        inTransaction = true;
        userFields->Fields().Append(userFields->CreateField(name, type, size));
        gFieldRS->AddNew();
        gFieldRS->Fields(QStringLiteral("MyFieldName")) = name;
        gFieldRS->Fields(QStringLiteral("UserFieldName")) = name;
        gFieldRS->Fields(QStringLiteral("FieldTable")) = QStringLiteral("UserFields");
        gFieldRS->Fields(QStringLiteral("GridLocation")) = QStringLiteral("User");
        gFieldRS->Fields(QStringLiteral("GridOrder")) = static_cast<qlonglong>(gFieldRS->RecordCount() + 1);
        gFieldRS->Fields(QStringLiteral("BDUType")) = typeCode;
        if (!stufferIndex.isNull())
            gFieldRS->Fields(QStringLiteral("StufferIndex")) = stufferIndex;
        gFieldRS->Update();
        ws.CommitTrans();
        gDBchanged = true;
    } catch (const Error&) {
        // A pending AddNew is cancelled before the rollback, so that the shared gFieldRS is not
        // left in edit mode.
        if (gFieldRS && gFieldRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gFieldRS->CancelUpdate(); });
        if (inTransaction)
            skipErrors([&] { ws.Rollback(); });
        throw;
    }
}

void ListFieldNames(QStringList& names, bool organization, bool meritMarks)
{
    names = QStringList {QString()};
    for (const jet::FieldPtr& field : gDB->TableDefs(QStringLiteral("Members"))->Fields()) {
        const QString name = field->Name();
        // Both tables have a Mem_ID, so this one is qualified and the one in UserFields is left
        // out below.
        names << (name == QStringLiteral("Mem_ID") ? QStringLiteral("Members.Mem_ID") : name);
    }
    for (const jet::FieldPtr& field : gDB->TableDefs(QStringLiteral("UserFields"))->Fields()) {
        if (field->Name() != QStringLiteral("Mem_ID"))
            names << field->Name();
    }
    if (organization)
        names << QStringList {"Dep_Title", "Pos_Title", "Com_Title", "SDN", "Sqd_No"};
    if (meritMarks)
        names << QStringList {"MM_C1name", "MM_C2name", "MM_C1taught", "MM_C2taught", "MM_C1proct",
            "MM_C2proct", "MM_Prec", "MM_Memo"};
    // The blank first entry counts too, so 500 names pass and 501 raise the error.
    if (names.size() > 501)
        throw Error(9, QStringLiteral("Subscript out of range"));
    SortNameList(names);
}

void SortNameList(QStringList& names)
{
    if (names.size() < 2)
        return;
    // The first entry stays in front, whatever it is: blank, Tag, boat, Cert becomes blank, boat,
    // Cert, Tag. Names that differ only in case keep their order.
    std::stable_sort(names.begin() + 1, names.end(),
        [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
}

} // namespace kb
