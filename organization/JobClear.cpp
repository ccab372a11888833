// The job grid's clearing commands: the warning that offers a backup job
// file, the deletes of one level or of all levels, and the removal of the
// assignments behind grid rows. Each runs in one transaction.
#include "organization/JobGrid.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"

namespace kb {

namespace {

bool isDistrictKind()
{
    return gUnitName == QLatin1String("District") || gUnitName == QLatin1String("MM Only");
}

// The warning's text between its opening words and the backup question.
QString clearScope(int level)
{
    if (!isDistrictKind()) {
        switch (level) {
        case 0:
            return QStringLiteral("national, district and squadron levels.\n\n");
        case 1:
            return QStringLiteral("squadron level.\nAnd any current offices pending upload via the K-622 Form\n\n");
        case 2:
            return QStringLiteral("district level.\n");
        default:
            return QStringLiteral("national level.\n");
        }
    }
    switch (level) {
    case 0:
        return QStringLiteral("\nnational, district and squadron levels.\n\n")
            + (gDistrictDirectory ? QString()
                                  : QStringLiteral("And any current offices pending upload via the K-621 Form\n\n"));
    case 1:
        return gSquadFilterNo > 0 ? QStringLiteral("squadron level of the squadron shown.\n\n")
                                  : QStringLiteral("squadron level.\n\n");
    case 2:
        return QStringLiteral("district level.\n\nAnd any current offices pending upload via the K-621 Form\n\n");
    default:
        return QStringLiteral("\nnational level.\n\n");
    }
}

// The statements that clear a level of the whole database, or of the
// squadron shown in a district database.
QStringList clearStatements(int level)
{
    const QString current = QStringLiteral("DELETE * FROM MemberCom WHERE NewOD = FALSE");
    const QString queue = QStringLiteral("DELETE * FROM ODupload WHERE IsCurrent = TRUE");
    switch (level) {
    case 0:
        return {current, queue};
    case 1: {
        if (gSquadFilterNo > 0) {
            const QString n = QString::number(gSquadFilterNo);
            return {current + QStringLiteral(" AND SDN = 'S' AND (Sqd_No = ") + n
                + QStringLiteral(" OR (Sqd_No = 0 AND Mem_ID IN (SELECT Mem_ID FROM Members WHERE Squadron = '") + n
                + QStringLiteral("')))")};
        }
        QStringList statements {current + QStringLiteral(" AND SDN = 'S'")};
        if (gUnitName != QLatin1String("District"))
            statements << queue;
        return statements;
    }
    case 2: {
        QStringList statements {current + QStringLiteral(" AND SDN = 'D'")};
        if (gUnitName == QLatin1String("District"))
            statements << queue;
        return statements;
    }
    default:
        return {current + QStringLiteral(" AND SDN = 'N'")};
    }
}

} // namespace

bool JobGrid::AssignClearMsg(bool& saveBackup, int level)
{
    saveBackup = false;
    QString text = QStringLiteral("This will clear all office assignments at ") + clearScope(level);
    if (level == 0 && isDistrictKind() && gSquadFilterNo > 0)
        text = QStringLiteral("The grid contains the records of a selected squadron.\n"
                              "This will only clear assignments currenly displayed.\n\n");
    JobFilePath = JobFileName(level, QStringLiteral(".bak"));
    text += QStringLiteral("Do you want to save the backup file \n") + JobFilePath;
    const int answer = MsgBox(text, vbYesNoCancel | vbQuestion, QStringLiteral("Clear office assignments"));
    saveBackup = answer == vbYes;
    return answer == vbYes || answer == vbNo;
}

void JobGrid::ClearLevel(int level)
{
    bool saveBackup = false;
    if (!AssignClearMsg(saveBackup, level))
        return;
    // Without the backup the user asked for nothing is cleared.
    if (saveBackup && !MakeExportFile(level))
        return;
    if (level == 0 && gSquadFilterNo > 0) {
        RemoveAssignments(1);
        return;
    }
    deleteLevel(level);
    FillGrid();
}

void JobGrid::deleteLevel(int level)
{
    auto& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        workspace.BeginTrans();
        inTransaction = true;
        for (const QString& statement : clearStatements(level))
            gDB->Execute(statement, jet::dbFailOnError);
        workspace.CommitTrans();
        gDBchanged = true;
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        GeneralError(QStringLiteral("JobGrid, clear assignments"));
    }
    CloseDBObjects();
}

void JobGrid::mnuAssignClear_Click()
{
    ClearLevel(0);
}

void JobGrid::mnuClearSquad_Click()
{
    ClearLevel(1);
}

void JobGrid::mnuClearDist_Click()
{
    ClearLevel(2);
}

void JobGrid::mnuClearNat_Click()
{
    ClearLevel(3);
}

void JobGrid::RemoveAssignments(int everyRow)
{
    auto& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        openTitleLookups();
        workspace.BeginTrans();
        inTransaction = true;
        bool removed = false;
        for (int row = 1; row < Grid->Rows(); ++row) {
            if (everyRow == 0 && Grid->TextMatrix(row, colTag) != QLatin1String("*"))
                continue;
            if (!findRowAssignment(row))
                continue;
            jobsRS_->Delete();
            removed = true;
        }
        workspace.CommitTrans();
        if (removed)
            gDBchanged = true;
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        GeneralError(QStringLiteral("JobGrid, RemoveAssignments"));
    }
    closeTitleLookups();
    if (gDB)
        skipErrors([] { gDB->Close(); });
    FillGrid();
}

} // namespace kb
