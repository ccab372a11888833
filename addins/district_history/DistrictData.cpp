// The district report's load, save and renewal.
#include "addins/district_history/DistrictData.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/StartNew.h"
#include "addins/district_history/DistrictReportDB.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"

namespace kbaddin {

namespace {

QVariant field(const jet::RecordsetPtr& rs, const char* column)
{
    return rs->Fields(QLatin1String(column)).Value();
}

// Pairs a SqdCdr column with the CouncilRow member that holds it, so that loading and saving run
// through the same table and cannot differ in their columns.
struct CouncilColumn {
    const char* column;
    QString CouncilRow::*value;
};

const CouncilColumn kCouncilColumns[] = {{"Squadron", &CouncilRow::Squadron}, {"SqdNo", &CouncilRow::SqdNo},
    {"ActMem", &CouncilRow::ActMem}, {"Cert", &CouncilRow::Cert}, {"Last", &CouncilRow::Last},
    {"First", &CouncilRow::First}, {"Rank", &CouncilRow::Rank}, {"Grade", &CouncilRow::Grade}};

} // namespace

void LoadDistrictReportValues()
{
    const ReportDBScope open;
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
    ReadSharedMisc(rs);
    // LoadSqdCdr takes this count as its upper limit, so this function has to run before it; a
    // count of 0 would load no council rows.
    SquadCount = long(NumberOf(field(rs, "SquadCount")));
    rs->Close();
    rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Activities"));
    // Spaces are trimmed on loading, so a text stored with outer spaces loses them in the file at
    // the next save.
    for (size_t i = 0; i < kDistrictActivityColumns.size(); ++i)
        DistrictActivityText[i] = TrimSpaces(field(rs, kDistrictActivityColumns[i]).toString());
    rs->Close();
}

void LoadSqdCdr()
{
    const ReportDBScope open;
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM SqdCdr ORDER BY Squadron"));
    std::vector<CouncilRow> rows;
    // The rows there are: a table shorter than SquadCount says loses no
    // load, and the count follows the table.
    for (; !rs->EOF_() && long(rows.size()) < SquadCount; rs->MoveNext()) {
        CouncilRow row;
        for (const CouncilColumn& c : kCouncilColumns)
            row.*c.value = TextOf(field(rs, c.column));
        // Pads on the left to four digits, "42" to "0042"; a longer number is not cut.
        row.SqdNo = row.SqdNo.rightJustified(4, u'0');
        rows.push_back(row);
    }
    rs->Close();
    gCouncilList.assign(rows);
    // With a SquadCount of 12 and 10 rows in the table, the count becomes 10, and the next save
    // stores 10 in Misc.
    SquadCount = long(rows.size());
}

bool SaveDistrictReport()
{
    // Unlike the squadron report, the activity texts are stored as held.
    return WriteReportTables({
        {"SELECT * FROM Misc",
            [](const jet::RecordsetPtr& rs) {
                // DAO accepts field changes only between Edit and Update, and moving off the row
                // without Update would drop them.
                rs->Edit();
                WriteSharedMisc(rs);
                rs->Fields(QStringLiteral("SquadCount")) = qlonglong(SquadCount);
                rs->Update();
            }},
        {"SELECT * FROM Officers", WriteOfficerHolders},
        {"SELECT * FROM Activities",
            [](const jet::RecordsetPtr& rs) {
                rs->Edit();
                for (size_t i = 0; i < kDistrictActivityColumns.size(); ++i)
                    PutMemoField(rs, DistrictActivityText[i], QLatin1String(kDistrictActivityColumns[i]));
                rs->Update();
            }},
        {"SELECT * FROM SqdCdr ORDER BY Squadron",
            [](const jet::RecordsetPtr& rs) {
                // Writes entry i over the i-th row in Squadron order, the order LoadSqdCdr read.
                // No row is added or deleted here: entries beyond the table's end are not stored,
                // and rows beyond the list's end stay as they are.
                for (int i = 1; i <= gCouncilList.Count() && !rs->EOF_(); ++i, rs->MoveNext()) {
                    CouncilRow& row = gCouncilList(i);
                    rs->Edit();
                    for (const CouncilColumn& c : kCouncilColumns)
                        PutTextField(rs, row.*c.value, QLatin1String(c.column));
                    rs->Update();
                }
            }},
    });
}

bool NewDistrictReport()
{
    // The save and the creation of the new database are handed over as functions, so
    // StartNewReport decides when each runs.
    return StartNewReport(QStringLiteral("k539_"), SaveDistrictReport, [] {
        return CreateDistrictReportDB(QStringLiteral("NewDB"));
    });
}

} // namespace kbaddin
