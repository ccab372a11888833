// The squadron report database: creation, opening, upgrade and the officer
// rebuild.
#include "addins/squadron_history/ReportDB.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/DefaultOffices.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kbaddin {

namespace {

constexpr int kUrlSize = 100;

void appendColumns(const jet::DatabasePtr& db, const jet::TableDefPtr& table,
    std::initializer_list<std::pair<const char*, int>> columns)
{
    // Size 0 is a Long, -1 a Yes/No.
    for (const auto& [name, size] : columns) {
        const QString column = QLatin1String(name);
        table->Fields().Append(size > 0 ? table->CreateField(column, jet::dbText, size)
                : size == 0             ? table->CreateField(column, jet::dbLong)
                                        : table->CreateField(column, jet::dbBoolean));
    }
    db->TableDefs().Append(table);
}

// The historian address as SubmitURL stores it: Null when empty or longer
// than the column (told).
QVariant submitUrlValue()
{
    if (gHistorianURL.isEmpty())
        return {};
    if (gHistorianURL.size() > kUrlSize) {
        kb::MsgBox(QStringLiteral("The historian submission address is longer than %1 characters and was not "
                                  "stored in the report:\n")
                           .arg(kUrlSize)
                + gHistorianURL,
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return {};
    }
    return gHistorianURL;
}

bool missingOrDamaged(long number)
{
    return number == 3024 || number == 3049;
}

void cannotUseMsg(long number, const QString& error)
{
    const QString why = number == 3045 || number == 3356
        ? QStringLiteral(" is in use by another program and was left as it is.")
        : QStringLiteral(" cannot be opened and was left as it is.");
    kb::MsgBox(QStringLiteral("The report database ") + gReportDBPath + why + u'\n' + error,
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

// Opens and closes the file in use; the error number of a failure, 0 when
// it opened.
long tryOpen(QString& error)
{
    try {
        OpenReportDB();
        CloseReportDB();
        return 0;
    } catch (const kb::Error& e) {
        error = CaughtErrorText();
        return e.Number();
    }
}

bool removeIfPresent(const QString& path)
{
    return !QFile::exists(path) || QFile::remove(path);
}

bool createNew()
{
    if (!removeIfPresent(gReportBakPath) || !removeIfPresent(gReportDBPath)) {
        kb::MsgBox(QStringLiteral("Error making database ") + gReportDBPath
                + QStringLiteral(": the old report database or its backup cannot be removed."),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return false;
    }
    try {
        jet::DatabasePtr db = jet::CreateDatabase(gReportDBPath, jet::dbLangGeneral);
        MakeMiscTable(db, db->CreateTableDef(QStringLiteral("Misc")));
        MakeEducationTable(db, db->CreateTableDef(QStringLiteral("Education")));
        MakeOfficersTable(db, db->CreateTableDef(QStringLiteral("Officers")));
        MakeRecognizedTable(db, db->CreateTableDef(QStringLiteral("Recognized")));
        MakeActivitiesTable(db, db->CreateTableDef(QStringLiteral("Activities")));
        db->Close();
        AddDefaultOfficers({});
        AddMiscRow();
        AddEducationRow();
        AddActivitiesRow();
        AddRecognizedRows();
        if (!CopyOver(gReportDBPath, gReportBakPath))
            throw kb::Error(75, QStringLiteral("The backup ") + gReportBakPath + QStringLiteral(" cannot be written."));
    } catch (const kb::Error&) {
        const QString error = CaughtErrorText();
        CloseReportDB();
        // No half-made report stays behind.
        QFile::remove(gReportDBPath);
        QFile::remove(gReportBakPath);
        kb::MsgBox(QStringLiteral("Error making database ") + error, kb::vbOKOnly, gProgramName);
        return false;
    }
    return true;
}

} // namespace

bool CreateReportDB(const QString& mode)
{
    if (!mode.isEmpty())
        return createNew();
    QString error;
    long failure = tryOpen(error);
    if (failure && !missingOrDamaged(failure)) {
        cannotUseMsg(failure, error);
        return false;
    }
    if (failure) {
        if (!QFile::exists(gReportBakPath))
            return createNew();
        if (!CopyOver(gReportBakPath, gReportDBPath))
            return createNew();
        failure = tryOpen(error);
        if (failure && !missingOrDamaged(failure)) {
            cannotUseMsg(failure, error);
            return false;
        }
        if (failure)
            return createNew();
    }
    return UpgradeReportDB();
}

bool UpgradeReportDB()
{
    AddCategory7Row();
    bool older = false;
    kb::skipErrors([] { OpenReportDB(); });
    if (!gReportDB)
        return true;
    const auto addColumn = [](const char* table, const char* column, int type, long size) {
        kb::skipErrors([&] {
            jet::TableDefPtr def = gReportDB->TableDefs(QLatin1String(table));
            def->Fields().Append(def->CreateField(QLatin1String(column), type, size));
        });
    };
    addColumn("Education", "OC_Sem", jet::dbLong, 0);
    kb::skipErrors([] { gReportDB->TableDefs(QStringLiteral("Education"))->Fields().Delete(QStringLiteral("BC_Sem")); });
    addColumn("Activities", "VSC", jet::dbMemo, 0);
    addColumn("Activities", "Award_S", jet::dbMemo, 0);
    addColumn("Misc", "SubmitURL", jet::dbText, kUrlSize);
    addColumn("Misc", "Year", jet::dbText, 4);
    older = kb::skipErrors([] {
        jet::TableDefPtr misc = gReportDB->TableDefs(QStringLiteral("Misc"));
        misc->Fields().Append(misc->CreateField(QStringLiteral("Keelbookv6"), jet::dbText, 8));
    });
    if (older) {
        CloseReportDB();
        RebuildOfficers();
        return true;
    }
    bool rebuild = false;
    kb::skipErrors([&] {
        jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
        if (!jet::IsEmptyRS(rs)) {
            const QVariant url = submitUrlValue();
            kb::skipErrors([&] {
                rs->Edit();
                rs->Fields(QStringLiteral("SubmitURL")) = url;
                rs->Update();
            });
            if (TextOf(rs->Fields(QStringLiteral("Keelbookv6")).Value()) != QLatin1String("7.0.0")) {
                rs->Edit();
                rs->Fields(QStringLiteral("Keelbookv6")) = QStringLiteral("7.0.0");
                rs->Update();
                rebuild = true;
            }
        }
        rs->Close();
    });
    CloseReportDB();
    if (rebuild)
        RebuildOfficers();
    return true;
}

void AddDefaultOfficers(const QString& marker)
{
    const std::vector<DefaultOffice>& list = DefaultOfficeList();
    gOfficerList.resize(int(list.size()));
    for (int j = 1; j <= gOfficerList.Count(); ++j) {
        OfficerRow& row = gOfficerList(j);
        row.Office = QLatin1String(list[size_t(j - 1)].Office);
        row.DBcode = QLatin1String(list[size_t(j - 1)].DBcode);
        row.Forder = j;
    }
    if (!marker.isEmpty())
        return;
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers"));
    for (int j = 1; j <= gOfficerList.Count(); ++j) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Forder")) = j;
        rs->Fields(QStringLiteral("DBcode")) = gOfficerList(j).DBcode;
        rs->Fields(QStringLiteral("Office")) = gOfficerList(j).Office;
        rs->Update();
    }
    rs->Close();
    CloseReportDB();
}

void RebuildOfficers()
{
    struct Holder {
        QString Cert, Last, First, Rank, Grade, DBcode;
    };
    AddDefaultOfficers(QStringLiteral("UD"));
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        OpenReportDB();
        ws.BeginTrans();
        inTransaction = true;
        jet::RecordsetPtr saved
            = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers ORDER BY Last, First"), jet::dbOpenSnapshot);
        std::vector<Holder> holders;
        for (; !saved->EOF_(); saved->MoveNext()) {
            const auto text = [&](const char* column) { return TextOf(saved->Fields(QLatin1String(column)).Value()); };
            holders.push_back({text("Cert"), text("Last"), text("First"), text("Rank"), text("Grade"), text("DBcode")});
        }
        saved->Close();
        gReportDB->Execute(QStringLiteral("DELETE FROM Officers"), jet::dbFailOnError);
        jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers"));
        const auto nullIfEmpty = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
        for (int j = 1; j <= gOfficerList.Count(); ++j) {
            const OfficerRow& line = gOfficerList(j);
            const QString code = line.DBcode.trimmed();
            Holder* found = nullptr;
            if (!code.isEmpty() && code.at(0).unicode() < 58) {
                for (Holder& holder : holders) {
                    if (holder.DBcode == line.DBcode) {
                        found = &holder;
                        holder.DBcode = QStringLiteral("USED");
                        break;
                    }
                }
            }
            rs->AddNew();
            if (found) {
                rs->Fields(QStringLiteral("Cert")) = nullIfEmpty(found->Cert);
                rs->Fields(QStringLiteral("Last")) = nullIfEmpty(found->Last);
                rs->Fields(QStringLiteral("First")) = nullIfEmpty(found->First);
                rs->Fields(QStringLiteral("Rank")) = nullIfEmpty(found->Rank);
                rs->Fields(QStringLiteral("Grade")) = nullIfEmpty(found->Grade);
            }
            rs->Fields(QStringLiteral("DBcode")) = line.DBcode;
            rs->Fields(QStringLiteral("Office")) = line.Office;
            rs->Fields(QStringLiteral("Forder")) = j;
            rs->Update();
        }
        rs->Close();
        ws.CommitTrans();
        inTransaction = false;
    } catch (const kb::Error&) {
        if (inTransaction)
            kb::skipErrors([&] { ws.Rollback(); });
        CloseReportDB();
        kb::MsgBox(QStringLiteral("Problem updating old database.\nSuggest making a new database.\n'File\\Start a new K-518'"),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return;
    }
    CloseReportDB();
    CopyOver(gCurrentReportPath, gCurrentBakPath);
}

void MakeMiscTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    appendColumns(db, table,
        {{"Squadron", 30}, {"Squad_No", 0}, {"District", 0}, {"Sub_Date", 20}, {"To_Date", 20}, {"From_Date", 20},
            {"Year", 4}, {"No_MM", 0}, {"Incorp", -1}, {"No_Active", 0}, {"SubO_Cert", 7}, {"SubO_Last", 25},
            {"SubO_First", 16}, {"SubO_Grade", 2}, {"SubO_Rank", 8}, {"SubO_Address", 60}, {"SubO_City", 30},
            {"SubO_State", 2}, {"SubO_Zip", 10}, {"SubO_Title", 25}, {"SubO_Phone", 12}, {"SubO_Email", 40},
            {"PubName", 30}, {"No_Senior", 0}, {"Keelbookv6", 8}, {"SubmitURL", kUrlSize}});
}

void MakeEducationTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    appendColumns(db, table,
        {{"AG_S", 0}, {"AG_P", 0}, {"AG_AP", 0}, {"AG_JN", 0}, {"AG_N", 0}, {"EG_EM", 0}, {"EG_ME", 0},
            {"EG_SA", 0}, {"EG_WE", 0}, {"EG_ID", 0}, {"EG_CP", 0}, {"PB_SVC", 0}, {"PB_HWC", 0}, {"PB_SBC", 0},
            {"PB_TGC", 0}, {"OC_Sem", 0}, {"PB_HWR", -1}, {"OC_OT", 0}, {"OC_LD", 0}});
}

void MakeRecognizedTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    appendColumns(db, table,
        {{"Cert", 7}, {"Last", 25}, {"First", 16}, {"Rank", 8}, {"Grade", 2}, {"Office", 75}, {"Category", 0}});
}

void AddMiscRow()
{
    const QVariant url = submitUrlValue();
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Sub_Date")) = QVariant();
    rs->Fields(QStringLiteral("SubmitURL")) = url;
    rs->Update();
    rs->Close();
    CloseReportDB();
}

void AddEducationRow()
{
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Education"));
    rs->AddNew();
    rs->Fields(QStringLiteral("AG_S")) = 0;
    rs->Update();
    rs->Close();
    CloseReportDB();
}

namespace {

void addCategoryRows(const jet::RecordsetPtr& rs, int category)
{
    for (int k = 0; k < 24; ++k) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Category")) = category;
        rs->Update();
    }
}

} // namespace

void AddRecognizedRows()
{
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Recognized"));
    for (int c = 1; c <= 7; ++c)
        addCategoryRows(rs, c);
    rs->Close();
    CloseReportDB();
}

void AddCategory7Row()
{
    kb::skipErrors([] {
        OpenReportDB();
        jet::RecordsetPtr found
            = gReportDB->OpenRecordset(QStringLiteral("SELECT Category FROM Recognized WHERE Category = 7"));
        const bool none = jet::IsEmptyRS(found);
        found->Close();
        if (none) {
            jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Recognized"));
            addCategoryRows(rs, 7);
            rs->Close();
        }
    });
    CloseReportDB();
}

} // namespace kbaddin
