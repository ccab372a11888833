// Finding and storing the merit-mark submitting officer.
#include "meritmarks/SubmitOfficer.h"

#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

namespace kb {

namespace {

// Writes the officer's globals into the row HomeSquad opens on, through gDB, which must be open.
// Without withOrgNum the MM_OrgNum column keeps what it holds. Errors are not caught here:
// FindSubmitOfficer reports them, SaveSubOfficer lets them through to its caller.
void storeSubmitOfficer(bool withOrgNum)
{
    const jet::RecordsetPtr home = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
    home->Edit();
    home->Fields(QStringLiteral("MM_Officer")) = QString::number(gMMOfficerID);
    home->Fields(QStringLiteral("MM_Org")) = TrimBlanks(gMMOrg);
    if (withOrgNum)
        home->Fields(QStringLiteral("MM_OrgNum")) = TrimBlanks(gMMOrgNum);
    home->Update();
    home->Close();
}

} // namespace

bool FindSubmitOfficer()
{
    bool found = false;
    try {
        // An empty roster ends the search without a message.
        if (IsEmptyRS(gRS))
            return false;
        const bool district = gUnitName == QStringLiteral("District");
        const QString rank = district ? QStringLiteral("D/C") : QStringLiteral("Cdr");
        QString message = district ? QStringLiteral("Cannot find District Commander.\n")
                                   : QStringLiteral("Cannot find Squadron Commander.\n");
        // The squadron rank is tried first, also for an affiliated member whose District is '90'.
        // Only when that finds nobody does the plain rank decide, and then among members with
        // OtherMember Null alone.
        gRS->FindFirst(QStringLiteral("SquadRank = ? AND (OtherMember IS NULL OR District = '90')"), {rank});
        if (gRS->NoMatch())
            gRS->FindFirst(QStringLiteral("Rank = ? AND Othermember IS NULL"), {rank});
        if (!gRS->NoMatch()) {
            gMMOfficerID = gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
            const QVariant cert = gRS->Fields(QStringLiteral("Cert")).Value();
            // The certificate is kept blank-padded to seven characters; a Null one becomes seven
            // blanks.
            gMMOfficerCert = TrimBlanks(cert.isNull() ? QString() : cert.toString()).leftJustified(7, u' ');
            gMMOrg = district ? QStringLiteral("District %1").arg(gDistrict)
                              : gUnitName + QStringLiteral(" Korvath");
        }
        if (gMMOfficerID < 1) {
            // For "MM Only" the message asks for a choice from the member list; other units are
            // told which rank to enter in the roster.
            if (gUnitName == QStringLiteral("MM Only"))
                message += QStringLiteral("Be sure member is in the roster and reenter MM grid.\n"
                                          "Select member from list and enter submitting organization.");
            else
                message += QStringLiteral("Identify by entering ") + rank
                    + QStringLiteral(
                        " in roster grid 'SQ Rank'.\nBe sure no other non-affiliated member has 'SQ Rank' = ")
                    + rank;
            MsgBox(message, vbOKOnly | vbInformation);
            return false;
        }
        found = true;
        // The number is left out because this search sets only the officer and the organization's
        // name.
        storeSubmitOfficer(false);
    } catch (const Error&) {
        GeneralError(QStringLiteral("MakeMMFile, FindSubmitOfficer"));
    }
    return found;
}

void SaveSubOfficer()
{
    storeSubmitOfficer(true);
}

} // namespace kb
