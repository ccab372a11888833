// The district council's look-up in the members (see CouncilLookup.h).
#include "addins/district_history/CouncilLookup.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"

#include <QHash>

namespace kbaddin {

namespace {

// A squadron number held as "0042" as the members' Squadron text "42".
QString squadronText(const QString& sqdNo)
{
    // The trip through a number drops the leading zeros: "0042" becomes 42, then "42", the form in
    // which both look-up tables below are keyed.
    return QString::number(long(NumberOf(sqdNo)));
}

// Active members by squadron.
QHash<QString, long> activeMembers()
{
    QHash<QString, long> counts;
    // The star is Jet's wildcard for any run of characters. A squadron without a matching member
    // yields no group, so it is absent from the result rather than present with 0.
    jet::RecordsetPtr rs = SquadDB().OpenRecordset(QStringLiteral(
        "SELECT Squadron, Count(*) FROM Members WHERE MemTypeStat LIKE 'AC*' GROUP BY Squadron"));
    for (; !rs->EOF_(); rs->MoveNext())
        counts.insert(TextOf(rs->Fields(0).Value()), long(NumberOf(rs->Fields(1).Value())));
    rs->Close();
    return counts;
}

// The first commander of this district by squadron, in the members table's
// order. The district goes into the SQL as the digits of a number.
QHash<QString, MemberFields> commanders()
{
    QHash<QString, MemberFields> found;
    jet::RecordsetPtr rs = SquadDB().OpenRecordset(
        QStringLiteral("SELECT * FROM Members WHERE SquadRank = 'Cdr' AND District = '") + QString::number(Home_Dist)
        + u'\'');
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString squadron = TextOf(rs->Fields(QStringLiteral("Squadron")).Value());
        // QHash::insert would replace an earlier entry, so without this test the last commander
        // read would win instead of the first.
        if (!found.contains(squadron))
            found.insert(squadron, MemberFieldsOf(rs));
    }
    rs->Close();
    return found;
}

} // namespace

void LookUpCouncil()
{
    const QHash<QString, long> active = activeMembers();
    const QHash<QString, MemberFields> commander = commanders();
    OpenReportDB();
    // Closes the report on every way out, an exception included. It is declared before the
    // recordset, so the recordset variable is destroyed first.
    struct Closer {
        ~Closer() { CloseReportDB(); }
    } closer;
    jet::RecordsetPtr council = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM SqdCdr ORDER BY Squadron"));
    // Row and list entry are paired by position alone: the list counts from 1 and must still be in
    // the Squadron order that LoadSqdCdr read. The shorter of the two ends the loop.
    for (int i = 1; i <= gCouncilList.Count() && !council->EOF_(); ++i, council->MoveNext()) {
        const QString n = squadronText(TextOf(council->Fields(QStringLiteral("SqdNo")).Value()));
        if (const auto count = active.constFind(n); count != active.cend()) {
            const QString text = QString::number(*count);
            council->Edit();
            council->Fields(QStringLiteral("ActMem")) = text;
            council->Update();
            gCouncilList(i).ActMem = text;
        }
        if (const auto m = commander.constFind(n); m != commander.cend()) {
            // The commander goes into the list only; SqdCdr receives these fields when
            // SaveDistrictReport next writes the list.
            CouncilRow& r = gCouncilList(i);
            r.Cert = m->Cert;
            r.Last = m->Last;
            r.First = m->First;
            r.Rank = m->Rank;
            r.Grade = m->Grade;
        }
    }
}

} // namespace kbaddin
