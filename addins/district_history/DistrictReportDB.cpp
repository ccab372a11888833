// The district report database: creation, opening and upgrade.
#include "addins/district_history/DistrictReportDB.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictOffices.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"

namespace kbaddin {

namespace {

// Builds a new district report file and brings an older one up to date. makeDistrictReport lays
// out the tables, closes the file and then lets FillSqdCdr and AddDistrictMiscRow open it again
// for their rows. The functions share the global gReportDB and SquadCount, while the squadrons are
// read from the reference database gRefDB. Order matters: FillSqdCdr has to set SquadCount before
// AddDistrictMiscRow stores it. The upgrade changes the file in place and repeats two column
// definitions of the Misc table.
void makeDistrictReport()
{
    jet::DatabasePtr db = CreateReportFile();
    MakeDistrictMiscTable(db, db->CreateTableDef(QStringLiteral("Misc")));
    MakeOfficersTable(db, db->CreateTableDef(QStringLiteral("Officers")));
    MakeSqdCdrTable(db, db->CreateTableDef(QStringLiteral("SqdCdr")));
    MakeDistrictActivitiesTable(db, db->CreateTableDef(QStringLiteral("Activities")));
    CloseReportDB();
    AddDefaultDistrictOfficers({});
    // A district without squadrons that are not disbanded has none.
    SquadCount = 0;
    FillSqdCdr();
    AddDistrictMiscRow();
    AddActivitiesRow();
}

} // namespace

bool CreateDistrictReportDB(const QString& mode)
{
    // makeDistrictReport is passed as a function, so OpenOrCreateReportDB decides whether a file
    // has to be built.
    return OpenOrCreateReportDB(mode, makeDistrictReport);
}

void UpgradeDistrictReportDB()
{
    kb::skipErrors([] { OpenReportDB(); });
    if (!gReportDB)
        return;
    // Each column has its own skipErrors: appending one that exists raises an error, and an
    // existing SubmitURL must not keep Year from being added. The sizes have to match those in
    // MakeDistrictMiscTable.
    for (const auto& added : {std::pair {"SubmitURL", kUrlSize}, std::pair {"Year", 4}})
        kb::skipErrors([&] {
            jet::TableDefPtr misc = gReportDB->TableDefs(QStringLiteral("Misc"));
            misc->Fields().Append(misc->CreateField(QLatin1String(added.first), jet::dbText, added.second));
        });
    const QVariant url = HistorianUrlValue();
    // Runs after the columns are added, so that the recordset has a SubmitURL to set. A null
    // address, or a Misc table without a row, leaves the stored value as it is.
    kb::skipErrors([&] {
        jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
        if (!jet::IsEmptyRS(rs) && !url.isNull()) {
            rs->Edit();
            rs->Fields(QStringLiteral("SubmitURL")) = url;
            rs->Update();
        }
        rs->Close();
    });
    CloseReportDB();
}

void AddDefaultDistrictOfficers(const QString& marker)
{
    FillDefaultOffices(DistrictOfficeList(), marker);
}

void FillSqdCdr()
{
    // The district number is a number the program holds, never outside text.
    jet::RecordsetPtr squadrons = gRefDB->OpenRecordset(
        QStringLiteral("SELECT Squad_Name, Squad_No FROM AllSquadrons WHERE Squad_District = ")
        + QString::number(Home_Dist) + QStringLiteral(" AND Squad_Disbanded = FALSE ORDER BY Squad_Name"));
    // Returns before the report is opened and without touching SquadCount, so a caller that needs
    // 0 here must set it beforehand.
    if (jet::IsEmptyRS(squadrons)) {
        squadrons->Close();
        return;
    }
    // DAO counts only the records visited so far, so going to the end makes RecordCount complete;
    // MoveFirst then returns to the start for the loop.
    squadrons->MoveLast();
    squadrons->MoveFirst();
    SquadCount = long(squadrons->RecordCount());
    gCouncilList.resize(int(SquadCount));
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM SqdCdr ORDER BY Squadron"));
    for (; !squadrons->EOF_(); squadrons->MoveNext()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Squadron")) = TextOf(squadrons->Fields(QStringLiteral("Squad_Name")).Value());
        rs->Fields(QStringLiteral("SqdNo")) = TextOf(squadrons->Fields(QStringLiteral("Squad_No")).Value());
        rs->Update();
    }
    rs->Close();
    squadrons->Close();
    CloseReportDB();
}

void AddDistrictMiscRow()
{
    const QVariant url = HistorianUrlValue();
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
    rs->AddNew();
    rs->Fields(QStringLiteral("SquadCount")) = qlonglong(SquadCount);
    rs->Fields(QStringLiteral("SubmitURL")) = url;
    rs->Update();
    rs->Close();
    CloseReportDB();
}

void MakeDistrictMiscTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    AppendColumns(db, table,
        {{"Squadron", 30}, {"Squad_No", kLong}, {"District", kLong}, {"Sub_Date", 20}, {"To_Date", 20},
            {"From_Date", 20}, {"Year", 4}, {"Incorp", kYesNo}, {"SubO_Cert", 7}, {"SubO_Last", 25},
            {"SubO_First", 16}, {"SubO_Grade", 2}, {"SubO_Rank", 8}, {"SubO_Address", 60}, {"SubO_City", 30},
            {"SubO_State", 2}, {"SubO_Zip", 10}, {"SubO_Title", 25}, {"SubO_Phone", 12}, {"SubO_Email", 40},
            {"PubName", 30}, {"SquadCount", kLong}, {"SubmitURL", kUrlSize}});
}

void MakeSqdCdrTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    AppendColumns(db, table,
        {{"Squadron", 40}, {"SqdNo", 4}, {"ActMem", 4}, {"Cert", 7}, {"Last", 25}, {"First", 16}, {"Rank", 8},
            {"Grade", 2}});
}

void MakeDistrictActivitiesTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    std::vector<std::pair<const char*, int>> columns;
    // The names come from the shared array, so the columns keep the order by which
    // DistrictActivityText is indexed.
    for (const char* name : kDistrictActivityColumns)
        columns.push_back({name, kMemo});
    AppendColumns(db, table, columns);
}

} // namespace kbaddin
