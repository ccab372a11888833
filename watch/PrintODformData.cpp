// The officer listing's data: the offices in print order, each office's
// holder in the chosen watch's slate with the holder's details as print
// texts, the completing officer and the installation date.
#include "watch/PrintODform.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"

namespace kb {

namespace {

// "(H) 555 123-4567", or the marker alone for a phone without a number.
QString phoneText(const QString& marker, const QString& phone)
{
    // The test is on the number Val reads, not on emptiness, so a stored phone of "0" also prints
    // as the bare marker.
    return Val(phone) != 0 ? marker + u' ' + phone : marker;
}

// "First Last, Grade" of gRS's current member.
QString nameAndGrade()
{
    return FieldText(gRS, QStringLiteral("First")) + u' ' + FieldText(gRS, QStringLiteral("Last"))
        + QStringLiteral(", ") + FieldText(gRS, QStringLiteral("Grade"));
}

// Success leaves gRS standing on the member, and callers rely on that: nameAndGrade and the field
// reads after it take whatever record is current. After a false result the current record must not
// be read as the member.
bool findMember(long memberNo)
{
    if (IsEmptyRS(gRS))
        return false;
    gRS->MoveFirst();
    gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memberNo)});
    return !gRS->NoMatch();
}

bool isDistrict()
{
    return gUnitName == QLatin1String("District");
}

} // namespace

void PrintODform::Paginate()
{
    OfficeRS = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta WHERE SDN = '")
        + (isDistrict() ? QStringLiteral("D") : QStringLiteral("S")) + QStringLiteral("' AND Forder > 0 ORDER BY Forder"));
    // The page count is fixed by level, not worked out from OfficeCount. Page 1 takes 9 offices
    // and each later page 10, so three pages hold 29 and four hold 39.
    TotalPages = isDistrict() ? 4 : 3;
    OfficeCount = 0;
    if (!IsEmptyRS(OfficeRS)) {
        // In DAO, RecordCount is sure to be complete only once the last record has been visited,
        // hence the move to the end before the count and back afterwards.
        OfficeRS->MoveLast();
        OfficeCount = static_cast<int>(OfficeRS->RecordCount());
        OfficeRS->MoveFirst();
    }
    for (QStringList* rows : {&OfficeText, &HolderName, &HolderCert, &HolderSquadron, &HolderAddress, &HolderAddress2,
             &HolderCity, &HolderStateZip, &HolderHomePhone, &HolderBusPhone, &HolderEmail}) {
        rows->clear();
        // One entry more than there are offices: index 0 stays unused, so that office numbers 1 to
        // OfficeCount index the lists directly here and in PrintLoop.
        for (int i = 0; i <= OfficeCount; ++i)
            rows->append(QString());
    }
}

// Paginate must have run first, because it opens OfficeRS and sizes the lists that are assigned by
// index here.
void PrintODform::Load_Arrays()
{
    if (OfficeCount == 0)
        return;
    OfficeRS->MoveFirst();
    for (int i = 1; i <= OfficeCount; ++i, OfficeRS->MoveNext()) {
        QString title, number;
        long holder = 0;
        FindOfficeHolder(title, number, holder);
        OfficeText[i] = number + QStringLiteral(" - ") + title;
        // The office keeps its title but the holder texts stay empty as Paginate left them;
        // PrintLoop takes the empty name as its sign of a vacancy.
        if (holder == 0 || !findMember(holder))
            continue;
        HolderName[i] = nameAndGrade();
        HolderCert[i] = FieldText(gRS, QStringLiteral("Cert"));
        if (isDistrict())
            GetMemberSquadName(HolderSquadron[i]);
        HolderAddress[i] = FieldText(gRS, QStringLiteral("Address"));
        HolderAddress2[i] = FieldText(gRS, QStringLiteral("Address2"));
        HolderCity[i] = FieldText(gRS, QStringLiteral("City"));
        HolderStateZip[i] = FieldText(gRS, QStringLiteral("State")) + QStringLiteral("   ") + FieldText(gRS, QStringLiteral("Zip"));
        HolderHomePhone[i] = phoneText(QStringLiteral("(H)"), FieldText(gRS, QStringLiteral("Phone")));
        HolderBusPhone[i] = phoneText(QStringLiteral("(B)"), FieldText(gRS, QStringLiteral("BusPhone")));
        HolderEmail[i] = QStringLiteral("(E) ") + FieldText(gRS, QStringLiteral("Email"));
    }
}

// Works on OfficeRS's current row and searches the slate in gRS2. A memberNo of 0 means vacant,
// whether the row has no code, the slate is empty or no row matches.
void PrintODform::FindOfficeHolder(QString& title, QString& number, long& memberNo)
{
    const QString code = FieldText(OfficeRS, QStringLiteral("DBCode"));
    title = FieldText(OfficeRS, QStringLiteral("OrgName"));
    number = FieldText(OfficeRS, QStringLiteral("OrgNum"));
    memberNo = 0;
    if (code.isEmpty() || IsEmptyRS(gRS2))
        return;
    // The code's second character is the position and the rest is the committee: "1701" searches
    // for Committee "101" and Position "7".
    gRS2->FindFirst(QStringLiteral("Committee = ? AND Position = ?"), {code.left(1) + code.mid(2), code.mid(1, 1)});
    if (!gRS2->NoMatch())
        memberNo = static_cast<long>(gRS2->Fields(QStringLiteral("Mem_ID")).Value().toLongLong());
}

// Reads the squadron number from gRS's current record, so it has to follow a successful
// findMember. The name stays empty when the number is not in the list.
void PrintODform::GetMemberSquadName(QString& squadron)
{
    QString sql;
    BuildMemberSQL(3, sql, {}, gDistrict);
    // A list of its own: the shared squadron list stays as its owner left it.
    const jet::RecordsetPtr squadrons = gRefDB->OpenRecordset(sql);
    const long number = static_cast<long>(Val(FieldText(gRS, QStringLiteral("Squadron"))));
    squadron.clear();
    if (!IsEmptyRS(squadrons)) {
        squadrons->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(number)});
        if (!squadrons->NoMatch())
            squadron = FieldText(squadrons, QStringLiteral("Squad_Name"));
    }
    squadrons->Close();
}

// Also fills InstallDate, which the heading and the completion line print, so it has to run before
// the pages are drawn. It may move gRS to another member.
void PrintODform::GetCompletingOfficer(QString& officer)
{
    officer.clear();
    InstallDate.clear();
    const jet::RecordsetPtr home = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
    if (!IsEmptyRS(home)) {
        const long memberNo = static_cast<long>(Val(FieldText(home, QStringLiteral("MM_Officer"))));
        // An officer missing from gRS leaves only the name empty; the installation date below is
        // read all the same.
        if (memberNo != 0 && findMember(memberNo))
            officer = nameAndGrade();
        InstallDate = FieldText(home, QStringLiteral("ODinstall"));
    }
    home->Close();
}

} // namespace kb
