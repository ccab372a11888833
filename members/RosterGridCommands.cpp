// The roster's affiliation commands (mark as affiliate, rename the tagged
// affiliates' affiliation, tag by affiliation with its picker), its Tools
// items and the one-record editors it opens over itself.
#include "members/RosterGrid.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "members/AffilList.h"
#include "members/Affiliates.h"
#include "members/BDUfields.h"
#include "members/Spouse.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace kb {

namespace {

// Both prompts for an affiliation name check against this limit. Their message texts spell out the
// 20 themselves, so a new value has to go into those strings too.
constexpr int kAffiliationLength = 20;

} // namespace

// The control pointers start out null, so this may run only once the buttons and menu actions have
// been created. The lambdas use the grid as context object, which ends the connections when the
// grid is destroyed.
void RosterGrid::connectCommands()
{
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdDelTag, &QPushButton::clicked, this, [this] { cmdDelTag_Click(); });
    connect(cmdTBA, &QPushButton::clicked, this, [this] { cmdTBA_Click(); });
    connect(mnuOptionsTBA, &QAction::triggered, this, [this] { mnuOptionsTBA_Click(); });
    connect(mnuOptionsRNA, &QAction::triggered, this, [this] { mnuOptionsRNA_Click(); });
    connect(mnuMarkAffil, &QAction::triggered, this, [this] { mnuMarkAffil_Click(); });
    connect(mnuSQrank2HQrank, &QAction::triggered, this, [this] { mnuSQrank2HQrank_Click(); });
    connect(mnuOptionsSpouse, &QAction::triggered, this, [this] { mnuOptionsSpouse_Click(); });
    connect(cmdBDU, &QPushButton::clicked, this, [this] { cmdBDU_Click(); });
    connect(cmdAffil, &QPushButton::clicked, this, [this] { cmdAffil_Click(); });
}

void RosterGrid::cmdBDU_Click()
{
    if (!State.Found)
        return;
    EditMode();
    // Kept outside the block because the form is destroyed at its closing brace, before the refill
    // is decided.
    bool wrote = false;
    {
        BDUfields form(this);
        showModal(&form);
        wrote = form.Wrote;
    }
    // Lets pending events, such as repainting where the dialog stood, run before the refill keeps
    // the thread busy.
    QCoreApplication::processEvents();
    setHourglass(true);
    // Every member the editor wrote shows its new values.
    if (gBDUflagged || wrote)
        RefillAfter(QStringLiteral("cmdBDU"));
    // Reached after a failed refill too, because RefillAfter reports the Error instead of passing
    // it on.
    GridMode();
    setHourglass(false);
}

// The squadron recordset is closed while the affiliates editor is open and opened again
// afterwards, whether or not anything changed. The roster itself is refilled only when
// gAffilChanged was set.
void RosterGrid::cmdAffil_Click()
{
    EditMode();
    cmdClose->setEnabled(false);
    cmdBDU->setEnabled(false);
    // Errors from the close are skipped, so a recordset that cannot be closed does not keep the
    // editor from opening.
    if (gSquadRS)
        skipErrors([] { gSquadRS->Close(); });
    gAffilChanged = false;
    {
        Affiliates form(this);
        showModal(&form);
    }
    QCoreApplication::processEvents();
    setHourglass(true);
    // A failed reopen is reported and the command carries on, since the buttons disabled above and
    // the hourglass still have to be put back.
    try {
        QString sql;
        BuildMemberSQL(3, sql, {}, 0);
        gSquadRS = gRefDB->OpenRecordset(sql);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Roster grid, cmdAffil"));
    }
    if (gAffilChanged)
        RefillAfter(QStringLiteral("cmdAffil"));
    GridMode();
    cmdClose->setEnabled(true);
    cmdBDU->setEnabled(true);
    setHourglass(false);
}

void RosterGrid::mnuOptionsSpouse_Click()
{
    // The warning appears only for a District with no squadron filter; a filter number other than
    // 0 goes straight to the dialog.
    if (gUnitName == QLatin1String("District") && gSquadFilterNo == 0
        && MsgBox(QStringLiteral("Due to long name list fill time, it is recommended\n"
                                 "that spousal cross checks are done one squadron \n"
                                 "at a time. Return to main screen to select.\n\n"
                                 "Proceed cross check anyway?"),
               vbYesNo | vbQuestion, QStringLiteral("Spousal Relationship X Check"))
            == vbNo)
        return;
    // Emptied first, so that any text found after the dialog comes from this run and calls for a
    // refill.
    gFormResult.clear();
    {
        Spouse form(this);
        showModal(&form);
    }
    if (!gFormResult.isEmpty())
        RefillAfter(QStringLiteral("mnuOptionsSpouse"));
}

void RosterGrid::mnuMarkAffil_Click()
{
    try {
        // gRS may stand on another row, so the member is looked up again by its ID before the
        // edit.
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(gMemOrig.Mem_ID)});
        if (gRS->NoMatch())
            return;
        QString answer;
        // Asks until the name fits: 20 characters pass, 21 bring the message, where OK asks again
        // and anything else leaves the member unchanged. An empty answer also ends the command
        // without a write.
        for (;;) {
            answer = InputBox(QStringLiteral("Enter new affiliation, no more than 20 characters\n\n"
                                             "NOTE: This action is permanent. The only way to undo\n"
                                             "an error, is to return to the main screen and select\n"
                                             "'Discard Current Changes' under 'File' menu."),
                QStringLiteral("Mark as affiliate"), QStringLiteral("Other"));
            if (answer.isEmpty())
                return;
            if (answer.size() <= kAffiliationLength)
                break;
            if (MsgBox(QStringLiteral("Name exceeds 20 characters"), vbOKCancel | vbCritical,
                    QStringLiteral("New name problem"))
                != vbOK)
                return;
        }
        gRS->Edit();
        gRS->Fields(QStringLiteral("OtherMember")) = answer;
        gRS->Update();
        // "Discard Current Changes" is this command's undo: it must be offered.
        gDBchanged = true;
        // Column 25 is laid out by the field dictionary, so the cell is updated only when the
        // field it shows really is OtherMember.
        if (FieldNames[colMemType].compare(QStringLiteral("OtherMember"), Qt::CaseInsensitive) == 0)
            Grid->setTextMatrix(Grid->Row(), colMemType, answer);
    } catch (const Error&) {
        // An error between Edit and Update leaves the row in edit mode; the pending edit is
        // dropped so that later moves and edits of gRS start from a settled row.
        if (gRS && gRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gRS->CancelUpdate(); });
        GeneralError(QStringLiteral("Roster grid, mnuMarkAffil"));
    }
}

// Renames the affiliation of the tagged affiliates in the whole Members table, not just those in
// the selection. gRS is closed for the duration, and each branch, the error report included, runs
// on to ReopenSelection, which opens it again.
void RosterGrid::mnuOptionsRNA_Click()
{
    // Read before the close below, because it is what leads back to the same member afterwards.
    const QVariant memId = gRS->Fields(QStringLiteral("Mem_ID")).Value();
    skipErrors([] { gRS->Close(); });
    bool renamed = false;
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    try {
        const jet::RecordsetPtr rs = gDB->OpenRecordset(
            QStringLiteral("SELECT * FROM Members WHERE Tag = TRUE AND OtherMember IS NOT NULL"));
        if (IsEmptyRS(rs)) {
            MsgBox(QStringLiteral("No tagged affiliated records found"), vbInformation);
        } else {
            // A DAO recordset counts only the rows visited so far, so it goes to the last row
            // before the count is used in the prompt's title.
            rs->MoveLast();
            const long count = rs->RecordCount();
            QString answer;
            for (;;) {
                answer = InputBox(QStringLiteral("Enter new affiliation, no more than 20 characters"),
                    QStringLiteral("Rename ") + QString::number(count) + QStringLiteral(" Tagged Affiliates"));
                if (answer.size() <= kAffiliationLength)
                    break;
                if (MsgBox(QStringLiteral("Name must not exceed 20 characters."), vbOKCancel | vbCritical,
                        QStringLiteral("New name problem"))
                    != vbOK) {
                    // Giving up discards the overlong name; the empty answer then skips the write
                    // below, just as an empty input does.
                    answer.clear();
                    break;
                }
            }
            if (!answer.isEmpty()) {
                // All tagged rows change together or not at all.
                ws.BeginTrans();
                try {
                    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                        rs->Edit();
                        rs->Fields(QStringLiteral("OtherMember")) = answer;
                        rs->Update();
                    }
                    ws.CommitTrans();
                } catch (const Error&) {
                    if (rs->EditMode() != jet::dbEditNone)
                        skipErrors([&] { rs->CancelUpdate(); });
                    skipErrors([&] { ws.Rollback(); });
                    // The rollback is complete here; the outer handler reports the error, and
                    // renamed stays false, so no refill follows.
                    throw;
                }
                gDBchanged = true;
                renamed = true;
            }
        }
        rs->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Roster grid, mnuOptionsRNA"));
    }
    const bool oneSquadron = gUnitName == QLatin1String("District") && gSquadFilterNo > 0;
    // Rebuilds MemberSQL, which ReopenSelection opens. It and gMemID both have to be set before
    // that call.
    BuildMemberSQL(oneSquadron ? 5 : 1, MemberSQL, OrderText, 0);
    gMemID = memId.toLongLong();
    ReopenSelection();
    if (!renamed)
        return;
    RefillAfter(QStringLiteral("mnuOptionsRNA"));
    // Scrolls the refilled grid until the remembered member is the top row; the search starts at 1
    // because row 0 holds no member.
    for (int r = 1; r < Grid->Rows(); ++r) {
        if (Grid->TextMatrix(r, colId) == QString::number(memId.toLongLong())) {
            Grid->setTopRow(r);
            break;
        }
    }
}

void RosterGrid::cmdTBA_Click()
{
    gFormResult.clear();
    {
        AffilList form(this);
        if (!form.CloseAtOnce)
            showModal(&form);
    }
    if (!gFormResult.isEmpty()) {
        // Handed over for this one run and cleared below. Left set, it would override the current
        // row's affiliation the next time the menu item is used.
        PickedAffil = gFormResult;
        mnuOptionsTBA_Click();
    }
    PickedAffil.clear();
    gFormResult.clear();
}

// Tags each row of the grid whose affiliation equals the picked one or, with none picked, that of
// the current row. Tags already set on other rows stay as they are.
void RosterGrid::mnuOptionsTBA_Click()
{
    setHourglass(true);
    // The walk and the searches below move gRS, so its place is noted here and restored at the
    // end.
    QVariant here;
    skipErrors([&] { here = gRS->Bookmark(); });
    // Each shown member's affiliation, as stored.
    QHash<long, QString> affiliations;
    skipErrors([&] {
        for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext())
            affiliations.insert(static_cast<long>(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong()),
                FieldText(gRS, QStringLiteral("OtherMember")));
    });
    // State.MemIDs is indexed by grid row. Row 0, a row past its end or a member not in the hash
    // gives an empty affiliation, which never matches because an empty one is not searched for.
    const auto affiliationOf = [&](int r) {
        return r > 0 && static_cast<size_t>(r) < State.MemIDs.size() ? affiliations.value(State.MemIDs[r])
                                                                     : QString();
    };
    const QString affiliation = !PickedAffil.isEmpty() ? PickedAffil : affiliationOf(Grid->Row());
    if (!affiliation.isEmpty()) {
        for (int r = 1; r < Grid->Rows(); ++r) {
            if (affiliationOf(r) != affiliation)
                continue;
            Grid->setTextMatrix(r, colTag, QStringLiteral("*"));
            // Errors are skipped row by row, so one that cannot be written does not stop the rest.
            // The return inside leaves only this lambda, not the loop.
            skipErrors([&] {
                gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(State.MemIDs[r])});
                if (gRS->NoMatch())
                    return;
                gRS->Edit();
                gRS->Fields(QStringLiteral("Tag")) = true;
                gRS->Update();
            });
        }
        CountTags(this, Grid, colTag);
        gDBchanged = true;
    }
    skipErrors([&] { gRS->setBookmark(here); });
    setHourglass(false);
}

void RosterGrid::mnuSQrank2HQrank_Click()
{
    try {
        // Opened only to learn whether anything is tagged, and closed before the question is
        // asked.
        const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Tag = TRUE"));
        const bool none = IsEmptyRS(rs);
        rs->Close();
        if (none) {
            MsgBox(QStringLiteral("No tagged records found"), vbInformation);
            return;
        }
        if (MsgBox(QStringLiteral("Confirm change tagged records SQ_Rank = HQ_Rank"), vbYesNo | vbExclamation,
                QStringLiteral("SQ_RANK = HQ_Rank"))
            != vbYes)
            return;
        // Overwrites SquadRank with Rank for the tagged members of the whole table, in the
        // selection or not. With dbFailOnError a failure raises an error instead of passing
        // unnoticed.
        gDB->Execute(QStringLiteral("UPDATE Members SET SquadRank = Rank WHERE Tag = TRUE"), jet::dbFailOnError);
        // The copy is a change of the database like any other.
        gDBchanged = true;
        FillGrid();
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("Roster grid, mnuSQrank2HQrank"));
    }
}

} // namespace kb
