// The report windows' member look-ups (see MemberLookups.h).
#include "addins/common/MemberLookups.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"

namespace kbaddin {

namespace {

QString text(const jet::RecordsetPtr& rs, const char* column)
{
    return TextOf(rs->Fields(QLatin1String(column)).Value());
}

// A job code's department, position and committee.
struct JobKey {
    QString Department, Position, Committee;
};

// The committee is the department digit followed by everything after the position: "1705" gives
// department "1", position "7" and committee "105". An empty code gives three empty parts.
JobKey jobKey(const QString& code)
{
    return {code.left(1), code.mid(1, 1), code.left(1) + code.mid(2)};
}

// Callers must bind the three marks in the order Department, Position, Committee; the level is
// written into the text itself.
QString jobCriteria(const QString& sdn)
{
    return QStringLiteral("Department = ? AND Position = ? AND Committee = ? AND SDN = '") + sdn + u'\'';
}

} // namespace

MemberFields MemberFieldsOf(const jet::RecordsetPtr& member)
{
    return {text(member, "Cert"), text(member, "Last"), text(member, "First"), text(member, "SquadRank"),
        text(member, "Grade")};
}

bool FindMemberRow(long memId)
{
    // NumberOf turns a Null Mem_ID into 0, so a post without a member ends here, with the members'
    // current row unmoved.
    if (memId <= 0)
        return false;
    MembersRS().FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant(qlonglong(memId))});
    return !gMembersRS->NoMatch();
}

// When the member is not found, the caller's fields keep their old values.
bool ReadMember(long memId, MemberFields& member)
{
    if (!FindMemberRow(memId))
        return false;
    member = MemberFieldsOf(gMembersRS);
    return true;
}

// Unlike MakeFullName, this leaves no leading blank for an empty rank, and it ends with a blank
// when there is a grade.
QString PasteName(const MemberFields& member)
{
    QString name = member.Rank.isEmpty() ? QString() : member.Rank + u' ';
    name += member.First + u' ' + member.Last;
    if (!member.Grade.isEmpty())
        name += QStringLiteral(", ") + member.Grade + u' ';
    return name;
}

// Replaces every submitting-officer value set here but leaves SubO_Title alone, so the caller has
// to settle the title.
void TakeSubOFrom(const jet::RecordsetPtr& member)
{
    SubO_Cert = text(member, "Cert");
    SubO_Last = text(member, "Last");
    SubO_First = text(member, "First");
    SubO_Grade = text(member, "Grade");
    SubO_Rank = text(member, "SquadRank");
    const QString address2 = text(member, "Address2");
    SubO_Address = text(member, "Address") + (address2.isEmpty() ? QString() : u' ' + address2);
    SubO_City = text(member, "City");
    SubO_State = text(member, "State");
    SubO_Zip = text(member, "ZIP");
    SubO_Phone = text(member, "Phone");
    SubO_Email = text(member, "Email");
}

bool TakeMemberAsSubO(long memId)
{
    if (!FindMemberRow(memId))
        return false;
    TakeSubOFrom(gMembersRS);
    // Cleared first, so a member with neither post does not keep the previous officer's title.
    SubO_Title.clear();
    const QString criteria = QStringLiteral("Mem_ID = ? AND Department = ? AND Position = ? AND Committee = ? "
                                            "AND SDN = 'S'");
    const QVariant id = QVariant(qlonglong(memId));
    // The same parts jobKey would cut from "1705". The Historian post is looked up only if this
    // search fails, so a member holding both is titled Secretary.
    MemberComRS().FindFirst(criteria, {id, QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("105")});
    if (!MemberComRS().NoMatch()) {
        SubO_Title = QStringLiteral("Secretary");
    } else {
        MemberComRS().FindFirst(criteria, {id, QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("703")});
        if (!MemberComRS().NoMatch())
            SubO_Title = QStringLiteral("Historian");
    }
    return true;
}

bool FindOfficeHolder(QString& title, const QString& sdn, int& position)
{
    if (title.isEmpty())
        title = QStringLiteral("Historian");
    QString code;
    position = 0;
    // Runs at most twice: once for the title asked for and once for "Secretary". A failed search
    // therefore leaves title as "Secretary".
    for (;;) {
        for (int i = 1; i <= gOfficerList.Count(); ++i) {
            if (gOfficerList(i).Office == title) {
                code = gOfficerList(i).DBcode;
                position = i;
                break;
            }
        }
        const JobKey key = jobKey(code);
        // The position passes through a number, so an empty one is searched as "0".
        MemberComRS().FindFirst(
            jobCriteria(sdn), {key.Department, QString::number(long(NumberOf(key.Position))), key.Committee});
        if (!MemberComRS().NoMatch())
            break;
        if (title == QLatin1String("Secretary"))
            return false;
        title = QStringLiteral("Secretary");
    }
    // Can still be false after a post was found, when its Mem_ID is Null or has no row among the
    // members.
    return FindMemberRow(long(NumberOf(MemberComRS().Fields(QStringLiteral("Mem_ID")).Value())));
}

void FillOfficeHolders(const QString& sdn)
{
    const QString criteria = jobCriteria(sdn);
    QString lastKey;
    for (int i = 1; i <= gOfficerList.Count(); ++i) {
        OfficerRow& o = gOfficerList(i);
        // Codes that begin with "@", a letter or anything higher (64 and up) are passed over;
        // digits, 48 to 57, go on. Passed-over rows do not disturb lastKey.
        if (o.DBcode.isEmpty() || o.DBcode.at(0).unicode() >= 64)
            continue;
        const JobKey key = jobKey(o.DBcode);
        const QString joined = key.Department + key.Position + key.Committee;
        const QVariantList values {key.Department, key.Position, key.Committee};
        // FindNext goes on from the row the last search reached, so nothing in this loop may move
        // MemberComRS in between. Rows sharing a code must also be neighbours among the searched
        // rows; otherwise the search starts again at the first holder. With two holders for three
        // such rows, the first two rows take one each and the third keeps what it had.
        if (joined == lastKey)
            MemberComRS().FindNext(criteria, values);
        else
            MemberComRS().FindFirst(criteria, values);
        // Set before the result is tested, so a holder whose member row is missing still uses up a
        // turn.
        lastKey = joined;
        if (MemberComRS().NoMatch()
            || !FindMemberRow(long(NumberOf(MemberComRS().Fields(QStringLiteral("Mem_ID")).Value()))))
            continue;
        const MemberFields m = MemberFieldsOf(gMembersRS);
        o.Cert = m.Cert;
        o.Last = m.Last;
        o.First = m.First;
        o.Rank = m.Rank;
        o.Grade = m.Grade;
    }
}

} // namespace kbaddin
