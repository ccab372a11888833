// The roster's deletes: the current member or every tagged member of the
// selection, each with its merit-mark, user-field and office rows, the
// spouse link another member holds to it and, for the merit-mark
// submitting officer, the officer kept in HomeSquad. Each command is one
// transaction.
#include "members/RosterGrid.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MainGlobals.h"
#include "core/MemberRecord.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QLabel>
#include <QLineEdit>

namespace kb {

namespace {

// Undoes what a failed command began: the row being edited, the transaction.
void rollBack(jet::Workspace& ws)
{
    // The pending edit goes first, so that no half-edited row is open when the transaction is
    // undone.
    if (gRS && gRS->EditMode() != jet::dbEditNone)
        skipErrors([] { gRS->CancelUpdate(); });
    // BeginTrans sits inside the callers' try blocks, so there may be no transaction to roll back;
    // that error is skipped.
    skipErrors([&] { ws.Rollback(); });
}

} // namespace

// Clears the links to the member, then deletes its dependent rows and finally the member itself.
// Errors are left to the caller, whose rollback covers all of these steps.
long RosterGrid::DeleteCurrentMember()
{
    // The spouse search moves gRS; without this bookmark the final Delete would hit the wrong
    // member.
    const QVariant here = gRS->Bookmark();
    const QString cert = FieldText(gRS, QStringLiteral("Cert"));
    const QVariant id = gRS->Fields(QStringLiteral("Mem_ID")).Value();
    long spouseId = 0;
    // An empty certificate would match other members without one, so the spouse and officer steps
    // are both skipped.
    if (!cert.isEmpty()) {
        // Searches gRS only, so a spouse outside the current selection is not found. The second
        // condition keeps a member who carries its own number from matching itself.
        gRS->FindFirst(QStringLiteral("SpoCert = ? AND Mem_ID <> ?"), {cert, id});
        if (!gRS->NoMatch()) {
            spouseId = gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
            gRS->Edit();
            gRS->Fields(QStringLiteral("SpoCert")) = QVariant();
            gRS->Fields(QStringLiteral("Partner")) = false;
            gRS->Update();
        }
        gRS->setBookmark(here);
        if (cert == TrimBlanks(gMMOfficerCert))
            ClearSubOfficer();
    }
    const QString memId = QString::number(id.toLongLong());
    gDB->Execute(QStringLiteral("DELETE from MeritMarks WHERE Mem_ID = ") + memId, jet::dbFailOnError);
    gDB->Execute(QStringLiteral("DELETE from UserFields WHERE Mem_ID = ") + memId, jet::dbFailOnError);
    if (!gVeryOldDB)
        gDB->Execute(QStringLiteral("DELETE from MemberCom WHERE Mem_ID = ") + memId, jet::dbFailOnError);
    gRS->setBookmark(here);
    gRS->Delete();
    return spouseId;
}

// Resets the officer in the HomeSquad row and in the globals together, so that the two agree.
void RosterGrid::ClearSubOfficer()
{
    const jet::RecordsetPtr home = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
    home->Edit();
    home->Fields(QStringLiteral("MM_Officer")) = 0;
    home->Fields(QStringLiteral("MM_Org")) = QStringLiteral(" ");
    gMMOfficerID = 0;
    gMMOrg.clear();
    gMMOfficerCert = QStringLiteral(" ");
    home->Update();
    home->Close();
}

void RosterGrid::ReopenSelection()
{
    // If the query fails, the assignment does not happen and gRS keeps the recordset it had.
    skipErrors([this] {
        gRS = gDB->OpenRecordset(MemberSQL, FixedColumnsRead() + ColumnsShown());
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(gMemID)});
    });
}

void RosterGrid::cmdDelete_Click()
{
    if (!State.Found)
        return;
    if (MsgBox(QStringLiteral("Are you sure you wish to delete this member?"), vbOKCancel | vbQuestion,
            QStringLiteral("Delete Member"))
        != vbOK)
        return;
    setHourglass(true);
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    long spouseId = 0;
    try {
        ws.BeginTrans();
        spouseId = DeleteCurrentMember();
        ws.CommitTrans();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Roster grid, cmdDelete"));
        rollBack(ws);
        ReopenSelection();
        setHourglass(false);
        return;
    }
    gDBchanged = true;
    try {
        // Rows counts the header as well. With 3 rows, two members were shown and the grid is
        // filled afresh; with 4, three were shown and just the one row is taken out.
        if (Grid->Rows() - 1 <= 2) {
            if (!FillGrid())
                return;
        } else {
            Grid->setVisible(false);
            State.Ready = false;
            const int column = Grid->Col();
            Grid->RemoveItem(Grid->Row());
            // Rows below the removed one move up, so old row 6 becomes row 5 when row 5 goes. The
            // ID list is indexed by row and has to be rebuilt to match before a row is selected.
            State.MemIDs.assign(static_cast<size_t>(Grid->Rows()) + 1, 0);
            for (int r = 1; r < Grid->Rows(); ++r)
                State.MemIDs[r] = static_cast<long>(Val(Grid->TextMatrix(r, colId)));
            // The spouse's link was cleared in the database, so its cell is emptied here too. With
            // a spouseId of 0 the loop does not run.
            for (int r = 1; spouseId != 0 && r < Grid->Rows(); ++r) {
                if (State.MemIDs[r] == spouseId)
                    Grid->setTextMatrix(r, colSpoCert, QString());
            }
            Grid->setCol(column);
            State.Ready = true;
            Grid->setVisible(true);
        }
        Grid->setRow(1);
        gGridRow = 0;
        SelectMemberRow(State.MemIDs, State.Criteria, State.Found, Grid, EditText);
        CollapseRowSel(Grid);
        Label1->setText(Signed(gRS->RecordCount()) + QStringLiteral(" Records "));
        CountTags(this, Grid, colTag);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Roster grid, cmdDelete"));
    }
    setHourglass(false);
    gBoatGridKept = false;
}

// Deletes the tagged members of the current selection in one transaction: an error on any of them
// brings back those already deleted.
void RosterGrid::cmdDelTag_Click()
{
    if (MsgBox(QStringLiteral("You are about to delete all tagged records, please confirm."),
            vbOKCancel | vbQuestion, QStringLiteral("Delete Tagged Records"))
        != vbOK)
        return;
    setHourglass(true);
    gGridTopRow = 0;
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    try {
        ws.BeginTrans();
        for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
            // DeleteCurrentMember puts gRS back on the row it deletes, so MoveNext carries on from
            // there. The spouse ID it returns is not needed, as the whole grid is refilled.
            if (gRS->Fields(QStringLiteral("Tag")).Value().toBool())
                DeleteCurrentMember();
        }
        ws.CommitTrans();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Roster grid, cmdDelTag"));
        rollBack(ws);
        ReopenSelection();
        setHourglass(false);
        return;
    }
    gDBchanged = true;
    RefillAfter(QStringLiteral("cmdDelTag"));
    gGridRow = 0;
    setHourglass(false);
    gBoatGridKept = false;
}

// Catches the Error itself, so callers go on to restore their modes, buttons and hourglass.
void RosterGrid::RefillAfter(const QString& command)
{
    try {
        FillGrid();
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(context() + QStringLiteral(", ") + command);
    }
}

} // namespace kb
