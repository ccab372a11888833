// The job grid's tagging (one row, all job holders, an organization query),
// the reports of the tagged members and the custom-list mode.
#include "organization/JobGrid.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/QuerySelection.h"
#include "core/SharedHelpers.h"
#include "organization/CSVorg.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "printing/PrintRoster.h"
#include "query/ExportCSV.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace kb {

// Sets and clears the Tag field of member records and puts the tagged members to use in reports,
// removal and the custom list. TagAll writes tags straight to MembersRS, while FindRecords moves
// MembersRS to a member, sets TagValue and lets UpdateTag write it, so UpdateTag needs MembersRS
// to stand on the record that is meant. GetQuery reads the tags back from the database and takes
// ReportMode from the menu handler that called it. setTagMode switches the form between normal
// work and the custom list.
void JobGrid::UpdateTag()
{
    try {
        MembersRS->Edit();
        MembersRS->Fields(QStringLiteral("Tag")) = TagValue;
        MembersRS->Update();
        gDBchanged = true;
        CountTags(this, Grid, colTag);
        Grid->SetFocus();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Job grid, UpdateTag"));
    }
}

void JobGrid::TagAll()
{
    if (GridEmpty)
        return;
    jet::RecordsetPtr holders;
    try {
        QString sql = QStringLiteral("SELECT * FROM Members, MemberCom ")
            + QStringLiteral("WHERE Members.Mem_ID = MemberCom.Mem_ID ");
        // Level "A" adds no condition, so holders of each level are tagged; "D" adds AND
        // MemberCom.SDN = 'D'.
        if (ShownLevel != QLatin1String("A"))
            sql += QStringLiteral("AND MemberCom.SDN = '") + ShownLevel + QStringLiteral("' ");
        sql += QStringLiteral("AND NewOD = FALSE ");
        holders = OrgDB->OpenRecordset(sql);
        for (; !holders->EOF_(); holders->MoveNext()) {
            // The field name carries its table because both joined tables have a Mem_ID. A member
            // with three jobs comes up three times, which only sets the same tag again.
            MembersRS->FindFirst(QStringLiteral("Mem_ID = ?"), {holders->Fields(QStringLiteral("MemberCom.Mem_ID")).Value()});
            if (MembersRS->NoMatch())
                continue;
            MembersRS->Edit();
            MembersRS->Fields(QStringLiteral("Tag")) = true;
            MembersRS->Update();
        }
        holders->Close();
        CountTags(this, Grid, colTag);
        FillGrid();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Job grid, TagAll"));
        if (holders)
            skipErrors([&] { holders->Close(); });
    }
}

void JobGrid::FindRecords()
{
    if (GridEmpty)
        return;
    try {
        const QString q = QuerySQL.value(cmb2->currentIndex());
        // Appends the level to the chosen query, so the query text must be able to stand before an
        // AND.
        QString condition = ShownLevel != QLatin1String("A")
            ? q + QStringLiteral(" AND SDN = '") + ShownLevel + u'\''
            : q + QStringLiteral(" AND (SDN = 'S' OR SDN = 'D' OR SDN = 'N')");
        // With no list entry chosen q is empty, and for level S the condition is " AND SDN = 'S'".
        // Its AND stands at index 1, so it is cut to "SDN = 'S'"; otherwise the statement below
        // would hold two ANDs in a row.
        if (condition.indexOf(QLatin1String("AND")) == 1)
            condition = condition.mid(4).trimmed();
        const jet::RecordsetPtr jobs
            = OrgDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = FALSE AND ") + condition);
        for (; !jobs->EOF_(); jobs->MoveNext()) {
            MembersRS->MoveFirst();
            MembersRS->FindFirst(QStringLiteral("Mem_ID = ?"), {jobs->Fields(QStringLiteral("Mem_ID")).Value()});
            if (MembersRS->NoMatch())
                continue;
            // UpdateTag writes TagValue, not a parameter, so it must be set before the call.
            TagValue = true;
            UpdateTag();
        }
        jobs->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Job grid, FindRecords"));
    }
}

void JobGrid::cmdTagAll_Click()
{
    TagAll();
    CountTags(this, Grid, colTag);
}

void JobGrid::cmdTagList_Click()
{
    FindRecords();
    FillGrid();
}

void JobGrid::cmdTagClear_Click()
{
    // The place in MembersRS is kept over the TagAllRows call and put back afterwards. Before the
    // first or past the last record there is no current record whose bookmark could be read.
    const bool onRow = MembersRS && !MembersRS->BOF() && !MembersRS->EOF_();
    const QVariant kept = onRow ? MembersRS->Bookmark() : QVariant();
    TagAllRows(MembersRS, Grid, colTag, 2);
    if (onRow)
        skipErrors([&] { MembersRS->setBookmark(kept); });
    CountTags(this, Grid, colTag);
}

void JobGrid::cmdRemove_Click()
{
    if (MsgBox(QStringLiteral("Delete the assignments for all tagged records."), vbYesNo | vbQuestion,
            QStringLiteral("Remove job assignments"))
        != vbYes)
        return;
    // The removal must come before the tags are cleared, since the tags say whose assignments go.
    RemoveAssignments(0);
    cmdTagClear_Click();
}

// ------------------------------------------------------------------ reports

void JobGrid::MnuReportPrint_Click()
{
    // GetQuery chooses between printing and export by ReportMode. The header and footer globals
    // must be set before it runs and are emptied afterwards, so that they don't carry over into a
    // later report.
    ReportMode = QStringLiteral("P");
    gRosterHeader = gUnitName;
    gPrintFooter = QStringLiteral("Organization");
    GetQuery();
    gRosterHeader.clear();
    gPrintFooter.clear();
}

void JobGrid::mnuReportFile_Click()
{
    ReportMode = QStringLiteral("F");
    GetQuery();
}

void JobGrid::GetQuery()
{
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        // The inner join drops a tagged member who has no UserFields row. ShownLevel plays no
        // part: a tagged member is reported whatever level the grid shows.
        const QString sql = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID ")
            + QStringLiteral(" AND Tag = ") + QStringLiteral("True") + QStringLiteral(" ORDER BY Members.Last, Members.First");
        gRS = gDB->OpenRecordset(sql);
        if (IsEmptyRS(gRS)) {
            MsgBox(QStringLiteral("No records selected"), vbOKOnly | vbInformation);
            CloseDBObjects();
            return;
        }
        gQuerySQL = sql;
        // This recordset only tests whether anyone is tagged. The dialogs get the statement
        // through gQuerySQL, so the database objects are closed before either one opens.
        CloseDBObjects();
        if (ReportMode == QLatin1String("P")) {
            gFormResult = QStringLiteral("tags");
            {
                PrintRoster printer(this);
                showModal(&printer);
            }
            gFormResult.clear();
        } else {
            gExportFromMain = false;
            ExportCSV exporter(this);
            showModal(&exporter);
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Job grid, GetQuery"));
    }
}

void JobGrid::mnuOrgCSV_Click()
{
    gFormResult = QStringLiteral("O");
    {
        CSVorg form(this);
        showModal(&form);
    }
    gFormResult.clear();
}

// ------------------------------------------------------------------ custom list

void JobGrid::mnuAssignSaveTag_Click()
{
    // Old tags go first, so that the custom list starts with none, and the rows are sorted before
    // setTagMode switches the sort menu off.
    cmdTagClear_Click();
    mnuSortOrg_Click();
    setTagMode(true);
}

void JobGrid::CmdCancel_Click()
{
    ResetJobTag();
}

void JobGrid::ResetJobTag()
{
    setTagMode(false);
}

// Custom-list mode shows the list's frame and leaves only tagging on.
void JobGrid::setTagMode(bool customList)
{
    Frame1->setVisible(customList);
    for (QWidget* w : std::initializer_list<QWidget*> {cmb2, cmdTagList, cmdRemove, cmdExit})
        w->setEnabled(!customList);
    // Disabling a menu's own action blocks the whole menu and leaves the enabled state of its
    // entries as it was.
    for (QMenu* menu : {mnuReport, mnuLevel, mnuAssign, mnuSort, mnuGrid, mnuCommittees})
        menu->menuAction()->setEnabled(!customList);
    // The reports stay off for an empty grid when the mode ends.
    if (!customList)
        mnuReport->menuAction()->setEnabled(!GridEmpty);
}

} // namespace kb
