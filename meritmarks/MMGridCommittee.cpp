// The committee of a merit-mark-only database: choosing it (with its
// submitting officer) and loading its members into the worksheet.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMsubO.h"
#include "meritmarks/SubmitOfficer.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

namespace kb {

// Replaces or tops up the committee behind the worksheet. The choice held in the gMM globals is
// copied into the Prev members before the dialog can change it, and copied back on cancel, on a
// refused replacement or when the dialog throws. An accepted choice removes the officer's own row,
// is saved, and raises two flags before Form_Activate runs. LoadCommittee later compares gMMOrg
// with PrevOrg, so the kept copy must stay untouched until then.
void MMGrid::keepPrevChoice()
{
    PrevOrg = gMMOrg;
    PrevOfficerID = gMMOfficerID;
    PrevOrgNum = gMMOrgNum;
    PrevCommittee = gMMCommittee;
    PrevOfficerName = gMMOfficerName;
}

void MMGrid::restorePrevChoice()
{
    gMMOrg = PrevOrg;
    gMMOfficerID = PrevOfficerID;
    gMMOrgNum = PrevOrgNum;
    gMMCommittee = PrevCommittee;
    gMMOfficerName = PrevOfficerName;
}

void MMGrid::mnuOptions_Click()
{
    keepPrevChoice();
    // Both results are globals that outlive a dialog, so they are reset here; otherwise an earlier
    // run's answer would be read as this one's.
    gMMOrgChosen = false;
    gFormResult.clear();
    try {
        MMsubO dialog(this);
        if (dialog.Loaded)
            showModal(&dialog);
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Select Committee"));
        restorePrevChoice();
        return;
    }
    if (gFormResult == QStringLiteral("Cancel")) {
        restorePrevChoice();
        return;
    }
    if (!gMMOrgChosen)
        return;
    if (gMMOrg != PrevOrg) {
        const QString question
            = gMMOrg + QStringLiteral(" will replace ") + PrevOrg + u'\n' + QStringLiteral("Click yes to proceed.");
        if (MsgBox(question, vbYesNo | vbQuestion, QStringLiteral("Change Committee")) != vbYes) {
            restorePrevChoice();
            return;
        }
    } else if (MsgBox(QStringLiteral("Same committee still selected.") + u'\n'
                       + QStringLiteral("Click 'Yes' to add any missing members."),
                   vbYesNo | vbQuestion, QStringLiteral("Change Committee"))
        != vbYes) {
        return;
    }
    try {
        // The chosen officer recommends, so is not recommended: his own
        // row goes now that the choice is kept.
        gDB->Execute(
            QStringLiteral("DELETE FROM MeritMarks WHERE Mem_ID = ") + QString::number(gMMOfficerID), jet::dbFailOnError);
        SaveSubOfficer();
        gDBchanged = true;
        gMMChanged = true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Select Committee"));
        return;
    }
    FirstActivation = true;
    CommitteePending = true;
    Form_Activate();
}

// The Tag field carries the selection: each committee member found is tagged, the grid is
// refilled, and AddAll is called for tagged members only. With the same organization nothing is
// deleted first, so existing rows and tags stay.
void MMGrid::LoadCommittee()
{
    if (gMMOrg != PrevOrg) {
        gDB->Execute(QStringLiteral("DELETE * FROM MeritMarks"), jet::dbFailOnError);
        gDB->Execute(QStringLiteral("UPDATE Members SET Tag = FALSE"), jet::dbFailOnError);
    }
    const std::vector<long> members = CommitteeMembers(gMMCommittee);
    if (members.empty())
        return;
    ensureEligible();
    for (const long id : members) {
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(id)});
        // A committee member who is not among the eligible members is passed over without a
        // message.
        if (gRS->NoMatch())
            continue;
        gRS->Edit();
        gRS->Fields(QStringLiteral("Tag")) = true;
        gRS->Update();
    }
    FillGrid();
    AddAll(true);
}

} // namespace kb
