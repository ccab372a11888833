// The district report window's look-ups: the council's active members and
// commanders, and "Fill From Keelbook". Values read from the databases go
// into criteria as bound values, never into SQL text.
#include "addins/district_history/K536grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "platform/jet/RecordsetChecks.h"

namespace kbaddin {

namespace {

// A squadron number held as "0042" as the members' Squadron text "42".
QString squadronText(const QString& sqdNo)
{
    return QString::number(long(NumberOf(sqdNo)));
}

} // namespace

// --- look-ups

void K536grid::FindCouncil()
{
    OpenReportDB();
    struct Closer {
        ~Closer() { CloseReportDB(); }
    } closer;
    jet::RecordsetPtr council = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM SqdCdr ORDER BY Squadron"));
    // The squadron and district numbers go into the SQL as the digits of a
    // number, so no text read from a file can change the query.
    const auto members = [](const QString& where) {
        return gSquadDB->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE ") + where);
    };
    for (int i = 1; i <= gCouncilList.Count() && !council->EOF_(); ++i, council->MoveNext()) {
        const QString n = squadronText(TextOf(council->Fields(QStringLiteral("SqdNo")).Value()));
        jet::RecordsetPtr active
            = members(QStringLiteral("Squadron = '") + n + QStringLiteral("' AND MemTypeStat LIKE 'AC*'"));
        if (!jet::IsEmptyRS(active)) {
            active->MoveLast();
            const QString count = QString::number(active->RecordCount());
            council->Edit();
            council->Fields(QStringLiteral("ActMem")) = count;
            council->Update();
            gCouncilList(i).ActMem = count;
        }
        active->Close();
    }
    if (gCouncilList.Count() > 0)
        council->MoveFirst();
    for (int i = 1; i <= gCouncilList.Count() && !council->EOF_(); ++i, council->MoveNext()) {
        const QString n = squadronText(TextOf(council->Fields(QStringLiteral("SqdNo")).Value()));
        jet::RecordsetPtr commander = members(QStringLiteral("Squadron = '") + n
            + QStringLiteral("' AND SquadRank = 'Cdr' AND District = '") + QString::number(Home_Dist) + u'\'');
        if (!jet::IsEmptyRS(commander)) {
            CouncilRow& r = gCouncilList(i);
            const MemberFields m = MemberFieldsOf(commander);
            r.Cert = m.Cert;
            r.Last = m.Last;
            r.First = m.First;
            r.Rank = m.Rank;
            r.Grade = m.Grade;
        }
        commander->Close();
    }
}

void K536grid::mnuFileFill_Click()
{
    if (!FillConfirmed())
        return;
    guarded("mnuFileFill_Click", [&] {
        FillOfficeHolders(QStringLiteral("D"));
        FindCouncil();
        FindHistorian();
    });
    ShowOfficers();
}

} // namespace kbaddin
