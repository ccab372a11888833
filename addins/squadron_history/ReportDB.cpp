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

// Builds the squadron report database, brings an older one to the current layout and rebuilds its
// officer rows. Creation makes the tables first, closes the file, then adds the starting rows
// through helpers. The shared handle gReportDB links these steps: the row helpers and
// RebuildOfficers open and close it themselves, so a caller has to close it before it goes on to
// one of them. The upgrade adds columns, checks the version text in Misc and, when that is out of
// date, ends in RebuildOfficers, which refills gOfficerList and matches the old holders to it.
void makeSquadronReport()
{
    jet::DatabasePtr db = CreateReportFile();
    MakeMiscTable(db, db->CreateTableDef(QStringLiteral("Misc")));
    MakeEducationTable(db, db->CreateTableDef(QStringLiteral("Education")));
    MakeOfficersTable(db, db->CreateTableDef(QStringLiteral("Officers")));
    MakeRecognizedTable(db, db->CreateTableDef(QStringLiteral("Recognized")));
    MakeActivitiesTable(db, db->CreateTableDef(QStringLiteral("Activities")));
    CloseReportDB();
    AddDefaultOfficers({});
    AddMiscRow();
    AddEducationRow();
    AddActivitiesRow();
    AddRecognizedRows();
}

} // namespace

// The choice between opening, restoring and creating is left to the shared routine; this function
// only supplies the two squadron steps, the table builder and the upgrade.
bool CreateReportDB(const QString& mode)
{
    return OpenOrCreateReportDB(mode, makeSquadronReport, UpgradeReportDB);
}

bool UpgradeReportDB()
{
    // This opens and closes the database itself, so it has to come before the OpenReportDB below;
    // placed later, it would close the handle that the column changes use.
    AddCategory7Row();
    bool older = false;
    // A failed open is not reported from here: the handle stays null, the upgrade is left out and
    // the result is still true.
    kb::skipErrors([] { OpenReportDB(); });
    if (!gReportDB)
        return true;
    // Appending a column that already exists raises an error. Each call skips its own errors, so a
    // column that is already there does not stop the later ones, and the upgrade can run again on
    // a current file.
    const auto addColumn = [](const char* table, const char* column, int type, long size) {
        kb::skipErrors([&] {
            jet::TableDefPtr def = gReportDB->TableDefs(QLatin1String(table));
            def->Fields().Append(def->CreateField(QLatin1String(column), type, size));
        });
    };
    addColumn("Education", "OC_Sem", jet::dbLong, 0);
    // Fails harmlessly when the column has already been deleted, for the same reason as the
    // additions.
    kb::skipErrors([] { gReportDB->TableDefs(QStringLiteral("Education"))->Fields().Delete(QStringLiteral("BC_Sem")); });
    addColumn("Activities", "VSC", jet::dbMemo, 0);
    addColumn("Activities", "Award_S", jet::dbMemo, 0);
    addColumn("Misc", "SubmitURL", jet::dbText, kUrlSize);
    addColumn("Misc", "Year", jet::dbText, 4);
    // The result tells whether the append went through. It does so only when Misc had no
    // Keelbookv6 column yet, which marks a file of the older layout.
    older = kb::skipErrors([] {
        jet::TableDefPtr misc = gReportDB->TableDefs(QStringLiteral("Misc"));
        misc->Fields().Append(misc->CreateField(QStringLiteral("Keelbookv6"), jet::dbText, 8));
    });
    // RebuildOfficers opens the database on its own, so it is closed here first.
    if (older) {
        CloseReportDB();
        RebuildOfficers();
        return true;
    }
    // Only noted inside the block and acted on after it, because the rebuild must not start while
    // this recordset and database are open.
    bool rebuild = false;
    kb::skipErrors([&] {
        jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
        if (!jet::IsEmptyRS(rs)) {
            const QVariant url = HistorianUrlValue();
            // Has its own error skip, so that a URL that cannot be written does not keep the
            // version check below from running. A null URL leaves the stored one as it is.
            kb::skipErrors([&] {
                if (url.isNull())
                    return;
                rs->Edit();
                rs->Fields(QStringLiteral("SubmitURL")) = url;
                rs->Update();
            });
            // Any other text, an empty one included, is replaced by 7.0.0 and asks for the
            // rebuild. A later upgrade then finds the text equal and leaves the officers alone.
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
    FillDefaultOffices(DefaultOfficeList(), marker);
}

// Copies the present holders into memory, empties Officers and writes one row for each line of
// gOfficerList. Cert, name, rank and grade come from the old row with the same DBcode; the code,
// office text and order come from the list.
void RebuildOfficers()
{
    struct Holder {
        QString Cert, Last, First, Rank, Grade, DBcode;
    };
    // Must run before the loop over gOfficerList below. The marker is not empty, so only the list
    // in memory is filled and the Officers table keeps its rows for the reading that follows.
    AddDefaultOfficers(QStringLiteral("UD"));
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    // Tells the handler whether there is a transaction to roll back; it is still false when the
    // open or BeginTrans itself fails.
    bool inTransaction = false;
    try {
        OpenReportDB();
        ws.BeginTrans();
        inTransaction = true;
        // The sort also settles duplicates: when two old rows share a DBcode, the one first by
        // name is matched first.
        jet::RecordsetPtr saved
            = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers ORDER BY Last, First"), jet::dbOpenSnapshot);
        std::vector<Holder> holders;
        for (; !saved->EOF_(); saved->MoveNext()) {
            const auto text = [&](const char* column) { return TextOf(saved->Fields(QLatin1String(column)).Value()); };
            holders.push_back({text("Cert"), text("Last"), text("First"), text("Rank"), text("Grade"), text("DBcode")});
        }
        saved->Close();
        // With dbFailOnError a failed delete raises an error and reaches the handler, instead of
        // leaving old rows among the new ones.
        gReportDB->Execute(QStringLiteral("DELETE FROM Officers"), jet::dbFailOnError);
        jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers"));
        const auto nullIfEmpty = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
        // The list counts from 1, and j is stored as Forder, so the list order becomes the stored
        // officer order.
        for (int j = 1; j <= gOfficerList.Count(); ++j) {
            const OfficerRow& line = gOfficerList(j);
            const QString code = line.DBcode.trimmed();
            Holder* found = nullptr;
            // 58 is the character just after '9' (57), so a code such as "12" is looked up while
            // one that starts with a letter ('A' is 65) gets no holder.
            if (!code.isEmpty() && code.at(0).unicode() < 58) {
                for (Holder& holder : holders) {
                    if (holder.DBcode == line.DBcode) {
                        found = &holder;
                        // Keeps one old row from filling two offices with the same code. No later
                        // line can match USED, since only codes starting below character 58 are
                        // compared.
                        holder.DBcode = QStringLiteral("USED");
                        break;
                    }
                }
            }
            // A row is added with or without a holder, so a vacant office still has its place in
            // the table.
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
        // Cleared only after the commit has succeeded; if CommitTrans fails, the handler still
        // rolls back.
        inTransaction = false;
    } catch (const kb::Error&) {
        // An error in the rollback itself is skipped, so the database is still closed and the user
        // still gets the message.
        if (inTransaction)
            kb::skipErrors([&] { ws.Rollback(); });
        CloseReportDB();
        kb::MsgBox(QStringLiteral("Problem updating old database.\nSuggest making a new database.\n'File\\Start a new K-518'"),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        // Leaves before the copy below, so a failed rebuild does not replace the backup.
        return;
    }
    CloseReportDB();
    // Runs after the close, so the backup is taken from a file that this code no longer holds
    // open.
    if (!CopyOver(gCurrentReportPath, gCurrentBakPath))
        kb::MsgBox(QStringLiteral("The backup ") + gCurrentBakPath
                + QStringLiteral(" could not be renewed after the officer list was rebuilt; it holds the report as it "
                                 "was before."),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

// The number beside a name is the text width, unless it is one of the type constants. Year,
// Keelbookv6 and SubmitURL are also added by UpgradeReportDB, and their widths must agree in both
// places.
void MakeMiscTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    AppendColumns(db, table,
        {{"Squadron", 30}, {"Squad_No", kLong}, {"District", kLong}, {"Sub_Date", 20}, {"To_Date", 20},
            {"From_Date", 20}, {"Year", 4}, {"No_MM", kLong}, {"Incorp", kYesNo}, {"No_Active", kLong}, {"SubO_Cert", 7}, {"SubO_Last", 25},
            {"SubO_First", 16}, {"SubO_Grade", 2}, {"SubO_Rank", 8}, {"SubO_Address", 60}, {"SubO_City", 30},
            {"SubO_State", 2}, {"SubO_Zip", 10}, {"SubO_Title", 25}, {"SubO_Phone", 12}, {"SubO_Email", 40},
            {"PubName", 30}, {"No_Senior", kLong}, {"Keelbookv6", 8}, {"SubmitURL", kUrlSize}});
}

void MakeEducationTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    std::vector<std::pair<const char*, int>> columns;
    // PB_HWR is the one yes/no column and the others are whole numbers. The names are compared as
    // QLatin1String so that the text is compared and not the pointers.
    for (const char* name : {"AG_S", "AG_P", "AG_AP", "AG_JN", "AG_N", "EG_EM", "EG_ME", "EG_SA", "EG_WE", "EG_ID",
             "EG_CP", "PB_SVC", "PB_HWC", "PB_SBC", "PB_TGC", "OC_Sem", "PB_HWR", "OC_OT", "OC_LD"})
        columns.push_back({name, QLatin1String(name) == QLatin1String("PB_HWR") ? kYesNo : kLong});
    AppendColumns(db, table, columns);
}

// There is no column for the place within a category. SaveReport relies on row order instead,
// which AddRecognizedRows lays down.
void MakeRecognizedTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    AppendColumns(db, table,
        {{"Cert", 7}, {"Last", 25}, {"First", 16}, {"Rank", 8}, {"Grade", 2}, {"Office", 75}, {"Category", kLong}});
}

// Gives Misc the single row that loading and saving work on. Keelbookv6 is left unset, so the
// first upgrade that sees this row stamps it.
void AddMiscRow()
{
    const QVariant url = HistorianUrlValue();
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
    // One value is enough to create the row; the other counts stay unset until the report is
    // saved.
    rs->Fields(QStringLiteral("AG_S")) = 0;
    rs->Update();
    rs->Close();
    CloseReportDB();
}

namespace {

void addCategoryRows(const jet::RecordsetPtr& rs, int category)
{
    // 24 rows match kPlaces in ReportData.h. They carry no Last, so the queries that ask for Last
    // IS NOT NULL pass over them until SaveReport fills them.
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
    // Rising category order matters, because SaveReport walks the rows in this order: 7 times 24
    // gives 168 rows.
    for (int c = 1; c <= 7; ++c)
        addCategoryRows(rs, c);
    rs->Close();
    CloseReportDB();
}

// Adds the 24 blank rows of category 7 to a file that has none. When even one such row exists
// nothing is added, so repeated upgrades do not pile up rows.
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
    // Stands outside the skipped block so that the database is also closed after an error in it.
    CloseReportDB();
}

} // namespace kbaddin
