// The table and column upgrade steps of a unit database, and the relations
// that the upgrade replaces.
#include "dbfiles/SchemaSteps.h"

#include "core/DBcommon.h"
#include "core/Transactions.h"
#include "dbfiles/CommitteeSteps.h"
#include "dbfiles/DbFileSupport.h"
#include "dbfiles/FieldNameRows.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

namespace kb {

namespace {

using jet::dbBoolean;
using jet::dbLong;
using jet::dbMemo;
using jet::dbText;

struct ColumnSpec {
    const char* name;
    int type;
    long size;
};

// Creates a table with its columns in the order given.
void createTable(const QString& name, std::initializer_list<ColumnSpec> columns)
{
    const jet::TableDefPtr table = gDB->CreateTableDef(name);
    for (const ColumnSpec& c : columns)
        table->Fields().Append(table->CreateField(QString::fromLatin1(c.name), c.type, c.size));
    gDB->TableDefs().Append(table);
}

void appendColumnSkipping(const char* table, const ColumnSpec& column)
{
    skipErrors([&] {
        AppendColumn(QString::fromLatin1(table), QString::fromLatin1(column.name), column.type, column.size);
    });
}

// Whether a query of the dictionary finds no row.
bool noDictionaryRow(const QString& sql)
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(sql);
    const bool none = IsEmptyRS(rs);
    rs->Close();
    return none;
}

// Deletes every row of a legacy table.
void emptyTable(const QString& sql)
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(sql);
    if (!IsEmptyRS(rs)) {
        rs->MoveFirst();
        while (!rs->EOF_()) {
            rs->Delete();
            rs->MoveNext();
        }
    }
    rs->Close();
}

void replaceRelation(const QString& old, const QString& name, const QString& table,
    const QString& foreignTable, long attributes, const QString& field, const QString& foreignField)
{
    if (!gDB->Relations().Contains(old))
        return;
    InOneTransaction([&] {
        gDB->Relations().Delete(old);
        const jet::RelationPtr relation = gDB->CreateRelation(name, table, foreignTable, attributes);
        const jet::FieldPtr pair = relation->CreateField(field);
        pair->setForeignName(foreignField);
        relation->Fields().Append(pair);
        gDB->Relations().Append(relation);
    });
}

} // namespace

void CheckNextODTable()
{
    if (skipErrors([] { gDB->TableDefs(QStringLiteral("NextOD_Changes")); }))
        return;
    createTable(QStringLiteral("NextOD_Changes"), {{"JobNo", dbText, 6}, {"Changed", dbBoolean, 0}});
}

void CheckCSVfieldsTable()
{
    if (skipErrors([] { gDB->TableDefs(QStringLiteral("CSVfields")); }))
        return;
    createTable(QStringLiteral("CSVfields"), {{"ReportName", dbText, 30}, {"FieldList", dbMemo, 0}});
}

void CheckODuploadTable()
{
    if (skipErrors([] { gDB->OpenRecordset(QStringLiteral("SELECT * FROM ODupload"))->Close(); }))
        return;
    createTable(QStringLiteral("ODupload"),
        {{"NatCode", dbText, 5}, {"Year", dbText, 4}, {"Date", dbText, 8}, {"Cert", dbText, 7},
            {"Action", dbText, 1}, {"IsCurrent", dbBoolean, 0}});
}

void AddCallSignColumn()
{
    bool none = false;
    skipErrors([&] {
        none = noDictionaryRow(QStringLiteral("SELECT * FROM FieldNames WHERE MyFieldName = 'CallSign'"));
    });
    if (none)
        appendColumnSkipping("Members", {"CallSign", dbText, 7});
}

void UpgradeTo964()
{
    appendColumnSkipping("PageLayout", {"org4_sql", dbMemo, 0});
    appendColumnSkipping("MemberCom", {"HQ_OD", dbBoolean, 0});
    appendColumnSkipping("FieldNames", {"UseNN", dbBoolean, 0});

    bool newMemberFields = false;
    skipErrors([&] {
        newMemberFields
            = noDictionaryRow(QStringLiteral("SELECT * FROM FieldNames WHERE MyFieldName = 'Nickname'"));
    });
    if (newMemberFields) {
        for (const ColumnSpec& column : {ColumnSpec {"Nickname", dbText, 12}, ColumnSpec {"NickOK", dbBoolean, 0},
                 ColumnSpec {"EmailOK", dbText, 2}, ColumnSpec {"mmsinum", dbLong, 0},
                 ColumnSpec {"Skype", dbText, 25}, ColumnSpec {"Transfer", dbText, 8},
                 ColumnSpec {"Seascout", dbBoolean, 0}, ColumnSpec {"PinNumber", dbText, 8},
                 ColumnSpec {"PinQuest", dbLong, 0}, ColumnSpec {"PinAns", dbText, 25},
                 ColumnSpec {"CallSign", dbText, 7}})
            appendColumnSkipping("Members", column);
    }

    ConvertEmailOK();
    for (const char* table : {"MiscData", "Addin", "FormsAddin"})
        skipErrors([&] { emptyTable(QStringLiteral("SELECT * FROM ") + QLatin1String(table)); });

    skipErrors([] {
        const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDept"));
        if (!IsEmptyRS(rs)) {
            rs->FindFirst(QStringLiteral("Dep_Title = ?"), {QStringLiteral("Comander's Department")});
            if (!rs->NoMatch()) {
                rs->Edit();
                rs->Fields(QStringLiteral("Dep_Title")) = QStringLiteral("Commander's Department");
                rs->Update();
            }
        }
        rs->Close();
    });

    if (newMemberFields) {
        skipErrors(AddRosterFieldRows);
        skipErrors(AddCommFieldRows);
        skipErrors(AddHistoryFieldRow);
        skipErrors(AddPinFieldRows);
    }
}

void ConvertEmailOK()
{
    int type = 0;
    skipErrors([&] { type = gDB->TableDefs(QStringLiteral("Members"))->Fields(QStringLiteral("EmailOK")).Type(); });
    if (type != dbBoolean)
        return;
    skipErrors([] { gDB->TableDefs(QStringLiteral("Members"))->Fields().Delete(QStringLiteral("EmailOK")); });
    appendColumnSkipping("Members", {"EmailOK", dbText, 2});
}

void UpgradeTo970()
{
    const jet::RecordsetPtr rs
        = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames WHERE UserFieldName = 'Skype'"));
    if (IsEmptyRS(rs)) {
        rs->Close();
        return;
    }
    rs->MoveFirst();
    rs->Edit();
    rs->Fields(QStringLiteral("UserFieldName")) = QStringLiteral("Call Sign");
    rs->Fields(QStringLiteral("MyFieldName")) = QStringLiteral("CallSign");
    rs->Fields(QStringLiteral("BDUName")) = QStringLiteral("CallSign");
    rs->Fields(QStringLiteral("BDUType")) = QStringLiteral("T7");
    rs->Update();
    rs->Close();
    gDB->TableDefs(QStringLiteral("Members"))->Fields().Delete(QStringLiteral("Skype"));
    AppendColumn(QStringLiteral("Members"), QStringLiteral("CallSign"), dbText, 7);
}

void AddWebFields()
{
    appendColumnSkipping("HomeSquad", {"DistWeb", dbText, 40});
    appendColumnSkipping("HomeSquad", {"SquadWeb", dbText, 40});
    appendColumnSkipping("CommDesc", {"Sopen", dbBoolean, 0});
    appendColumnSkipping("CommDesc", {"Dopen", dbBoolean, 0});
    skipErrors([] {
        const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc"));
        if (!IsEmptyRS(rs))
            SaveCommittee(rs, QStringLiteral("730"), QStringLiteral("Squadron Services Committee"), false,
                false, true, QStringLiteral("101100000"), false, true);
        rs->Close();
    });
}

void DropLegacyTables()
{
    for (const char* table : {"Addin", "Formsaddin", "MiscData"})
        skipErrors([&] { gDB->TableDefs().Delete(QString::fromLatin1(table)); });
}

void MakeRelations()
{
    try {
        replaceRelation(QStringLiteral("CommDescMembercom"), QStringLiteral("ComList"), QStringLiteral("CommDesc"),
            QStringLiteral("MemberCom"), jet::dbRelationDeleteCascade, QStringLiteral("Com_Code"),
            QStringLiteral("Committee"));
        replaceRelation(QStringLiteral("MembersMembercom"), QStringLiteral("IDlist"), QStringLiteral("Members"),
            QStringLiteral("MemberCom"), 0, QStringLiteral("Mem_ID"), QStringLiteral("Mem_ID"));
    } catch (const Error& e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(":  ") + e.Description(), vbOKOnly);
    }
}

} // namespace kb
