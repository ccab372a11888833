// The district report's load, save and renewal.
#include "addins/district_history/DistrictData.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/district_history/DistrictReportDB.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"

namespace kbaddin {

namespace {

QVariant field(const jet::RecordsetPtr& rs, const char* column)
{
    return rs->Fields(QLatin1String(column)).Value();
}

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
    OpenReportDB();
    struct Closer {
        ~Closer() { CloseReportDB(); }
    } closer;
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
    Sub_Date = TextOf(field(rs, "Sub_Date"));
    To_Date = TextOf(field(rs, "To_Date"));
    From_Date = TextOf(field(rs, "From_Date"));
    Year = TextOf(field(rs, "Year"));
    SetReportYear();
    Incorp = field(rs, "Incorp").toBool();
    PubName = TextOf(field(rs, "PubName"));
    for (const SubOField& f : SubOFields())
        *f.value = TextOf(field(rs, f.column));
    SquadCount = long(NumberOf(field(rs, "SquadCount")));
    SubmitURL = TextOf(field(rs, "SubmitURL"));
    rs->Close();
    rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Activities"));
    for (size_t i = 0; i < kDistrictActivityColumns.size(); ++i)
        DistrictActivityText[i] = TrimSpaces(field(rs, kDistrictActivityColumns[i]).toString());
    rs->Close();
}

void LoadSqdCdr()
{
    OpenReportDB();
    struct Closer {
        ~Closer() { CloseReportDB(); }
    } closer;
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM SqdCdr ORDER BY Squadron"));
    std::vector<CouncilRow> rows;
    // The rows there are: a table shorter than SquadCount says loses no
    // load, and the count follows the table.
    for (; !rs->EOF_() && long(rows.size()) < SquadCount; rs->MoveNext()) {
        CouncilRow row;
        for (const CouncilColumn& c : kCouncilColumns)
            row.*c.value = TextOf(field(rs, c.column));
        row.SqdNo = row.SqdNo.rightJustified(4, u'0');
        rows.push_back(row);
    }
    rs->Close();
    gCouncilList.assign(rows);
    SquadCount = long(rows.size());
}

bool SaveDistrictReport()
{
    // Unlike the squadron report, the activity texts are stored as held.
    return WriteReportTables({
        {"SELECT * FROM Misc",
            [](const jet::RecordsetPtr& rs) {
                rs->Edit();
                QString squadron = Home_Name;
                PutTextField(rs, squadron, QStringLiteral("Squadron"));
                rs->Fields(QStringLiteral("Squad_No")) = qlonglong(Home_No);
                rs->Fields(QStringLiteral("District")) = qlonglong(Home_Dist);
                PutTextField(rs, Sub_Date, QStringLiteral("Sub_Date"));
                PutTextField(rs, To_Date, QStringLiteral("To_Date"));
                PutTextField(rs, From_Date, QStringLiteral("From_Date"));
                PutTextField(rs, Year, QStringLiteral("Year"));
                rs->Fields(QStringLiteral("Incorp")) = Incorp;
                for (const SubOField& f : SubOFields())
                    PutTextField(rs, *f.value, QLatin1String(f.column));
                PutTextField(rs, PubName, QStringLiteral("PubName"));
                PutTextField(rs, SubmitURL, QStringLiteral("SubmitURL"));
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
    return StartNewReport(QStringLiteral("k539_"), SaveDistrictReport, [] {
        return CreateDistrictReportDB(QStringLiteral("NewDB"));
    });
}

} // namespace kbaddin
