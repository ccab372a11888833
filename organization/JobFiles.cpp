// The job grid's job files: saving a level or a custom list, importing a
// file under the one-holder rule, deleting old files, and the commands that
// open the assignment and committee dialogs.
#include "organization/JobGrid.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/WebShell.h"
#include "organization/AddCom.h"
#include "organization/DelCom.h"
#include "organization/JobInput.h"
#include "organization/OrgJobFile.h"
#include "organization/OrgRules.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "core/MainGlobals.h"

#include <QFileInfo>

namespace kb {

namespace {

const QString kStems[] = {QStringLiteral("_alljobs_"), QStringLiteral("_squadjobs_"), QStringLiteral("_distjobs_"),
    QStringLiteral("_natjobs_")};

// The level filter of a level number: 1 squadron, 2 district, 3 national.
QString levelFilter(int level)
{
    static const QString letters[] = {QString(), QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("N")};
    return level >= 1 && level <= 3 ? QStringLiteral(" AND SDN = '") + letters[level] + u'\'' : QString();
}

void information(const QString& text)
{
    MsgBox(text, vbOKOnly | vbInformation);
}

QString memberName(const jet::RecordsetPtr& members)
{
    return FieldText(members, QStringLiteral("First")) + u' ' + FieldText(members, QStringLiteral("Last"));
}

} // namespace

QString JobGrid::JobFileName(int level, const QString& extension) const
{
    return JobFilePrefix + kStems[level] + JobFileDate + extension;
}

// ------------------------------------------------------------------ writing

bool JobGrid::MakeExportFile(int level)
{
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS2 = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = FALSE") + levelFilter(level));
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
        QString line;
        for (; !gRS2->EOF_(); gRS2->MoveNext()) {
            const QString committee = FieldText(gRS2, QStringLiteral("Committee"));
            if (!IsExchangedCommittee(committee))
                continue;
            gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {gRS2->Fields(QStringLiteral("Mem_ID")).Value()});
            if (gRS->NoMatch())
                continue;
            const QString key = JobKey(FieldText(gRS2, QStringLiteral("SDN")),
                FieldText(gRS2, QStringLiteral("Department")), FieldText(gRS2, QStringLiteral("Position")), committee);
            line += JobRecordText(FieldText(gRS, QStringLiteral("Cert")), key,
                static_cast<long>(Val(FieldText(gRS2, QStringLiteral("Sqd_No")))));
        }
        CloseDBObjects();
        // A day's earlier file of the same name stays unless there is
        // something to put in its place.
        if (line.isEmpty()) {
            information(QStringLiteral("No current assignments to save.\nFile ") + JobFilePath
                + QStringLiteral(" was not written."));
            return true;
        }
        WriteWholeFile(JobFilePath, encodeWindows1252(line));
        information(QStringLiteral("File ") + JobFilePath + QStringLiteral(" saved"));
        return true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("JobGrid MakeExportFile"));
        CloseDBObjects();
        return false;
    }
}

void JobGrid::saveLevel(int level)
{
    JobFilePath = JobFileName(level, QStringLiteral(".org"));
    MakeExportFile(level);
}

void JobGrid::mnuAssignExport_Click()
{
    saveLevel(0);
}

void JobGrid::mnuSaveSquad_Click()
{
    saveLevel(1);
}

void JobGrid::mnuSaveDist_Click()
{
    saveLevel(2);
}

void JobGrid::mnuSaveNat_Click()
{
    saveLevel(3);
}

void JobGrid::mnuSaveAdhoc_Click()
{
}

// The four recordsets through which a grid row's titles and assignment are
// found (custom list, removal of rows).
void JobGrid::openTitleLookups()
{
    jobsRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom"));
    commRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc ORDER BY Com_Code"));
    posRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommPos ORDER BY Pos_Code"));
    deptRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDept ORDER BY Dep_Code"));
}

void JobGrid::closeTitleLookups()
{
    for (jet::RecordsetPtr* rs : {&jobsRS_, &commRS_, &posRS_, &deptRS_}) {
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
        rs->reset();
    }
}

// Positions jobsRS_ on the current-watch assignment of a grid row, found by
// the member and the codes of the row's titles. False when a title or the
// assignment is not found.
bool JobGrid::findRowAssignment(int row)
{
    const auto codeOf = [](const jet::RecordsetPtr& rs, const QString& titleColumn, const QString& title,
                            const QString& codeColumn, QString& code) {
        rs->FindFirst(titleColumn + QStringLiteral(" = ?"), {title.trimmed()});
        if (rs->NoMatch())
            return false;
        code = FieldText(rs, codeColumn);
        return true;
    };
    QString department, committee, position;
    if (!codeOf(deptRS_, QStringLiteral("Dep_Title"), Grid->TextMatrix(row, colDepartment),
            QStringLiteral("Dep_Code"), department)
        || !codeOf(commRS_, QStringLiteral("Com_Title"), Grid->TextMatrix(row, colCommittee),
            QStringLiteral("Com_Code"), committee)
        || !codeOf(posRS_, QStringLiteral("Pos_Title"), Grid->TextMatrix(row, colPosition),
            QStringLiteral("Pos_Code"), position))
        return false;
    const long memId = static_cast<long>(Val(Grid->TextMatrix(row, colID)));
    jobsRS_->FindFirst(
        QStringLiteral("Mem_ID = ? AND Department = ? AND SDN = ? AND Committee = ? AND Position = ? AND NewOD = FALSE"),
        {QVariant::fromValue(memId), department, Grid->TextMatrix(row, colLevel).trimmed(), committee, position});
    return !jobsRS_->NoMatch();
}

void JobGrid::cmdSave_Click()
{
    const QString offered = (gSquadFilterNo != 0 ? gSquadFilterCode.trimmed() : gUnitKind.trimmed())
        + QStringLiteral("_Jobs_");
    QString name = InputBox(QStringLiteral("Save customized assignment list:\n"
                                           "Personalize the file name for your own needs.\n"
                                           "Suggest the identifier preamble characters are kept.\n"
                                           "Do not provide an extension, Keelbook will assign '.org'"),
        QStringLiteral("Save Assignment List As:"), offered);
    if (name.isEmpty())
        return;
    if (name.contains(u'.'))
        name = name.left(name.indexOf(u'.'));
    const QString path = gDataFolder + name + QStringLiteral(".org");
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        openTitleLookups();
        setHourglass(true);
        QString line;
        int count = 0;
        for (int row = 1; row < Grid->Rows(); ++row) {
            if (Grid->TextMatrix(row, colTag) != QLatin1String("*") || !findRowAssignment(row))
                continue;
            const QString committee = FieldText(jobsRS_, QStringLiteral("Committee"));
            if (!IsExchangedCommittee(committee))
                continue;
            line += JobRecordText(Grid->TextMatrix(row, colCert),
                JobKey(FieldText(jobsRS_, QStringLiteral("SDN")), FieldText(jobsRS_, QStringLiteral("Department")),
                    FieldText(jobsRS_, QStringLiteral("Position")), committee),
                static_cast<long>(Val(FieldText(jobsRS_, QStringLiteral("Sqd_No")))));
            ++count;
        }
        setHourglass(false);
        if (count == 0) {
            information(QStringLiteral("No tagged assignments to save.\nFile ") + path
                + QStringLiteral(" was not written."));
        } else {
            WriteWholeFile(path, encodeWindows1252(line));
            information(QString::number(count) + QStringLiteral(" assignments saved in file ") + path);
        }
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("JobGrid cmdSave"));
    }
    closeTitleLookups();
    if (gDB)
        skipErrors([] { gDB->Close(); });
    ResetJobTag();
}

// ------------------------------------------------------------------ reading

void JobGrid::mnuAssignImport_Click()
{
    FileDialog ComDi;
    ComDi.Filter = QStringLiteral("KORV job file (*Jobs*.org)|*Jobs*.org| job backup (*Jobs*.bak)|*Jobs*.bak"
                                  "| custom job (*.org)|*.org");
    ComDi.FilterIndex = 1;
    ComDi.InitDir = gDataFolder;
    if (!ComDi.ShowOpen())
        return;
    setHourglass(true);
    const bool read = ImportJobs(ComDi.FileName);
    setHourglass(false);
    if (read)
        FillGrid();
}

bool JobGrid::ImportJobs(const QString& path)
{
    std::vector<JobRecord> records;
    QString problem;
    if (!ReadJobFile(path, records, problem)) {
        information(problem);
        return false;
    }
    mnuLevelO_Click(3);
    int imported = 0;
    int changed = 0;
    auto& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS2 = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = FALSE"));
        const jet::RecordsetPtr committees = gDB->OpenRecordset(QStringLiteral("SELECT * From CommDesc"));
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
        workspace.BeginTrans();
        inTransaction = true;
        for (const JobRecord& record : records) {
            gRS->FindFirst(QStringLiteral("Cert = ?"), {record.cert});
            if (gRS->NoMatch())
                continue;
            const long memId = gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
            long unit = record.unit;
            if (record.level() == QLatin1String("S") && unit == 0)
                unit = static_cast<long>(Val(FieldText(gRS, QStringLiteral("Squadron"))));
            committees->FindFirst(QStringLiteral("Com_Code = ?"), {record.committee()});
            if (committees->NoMatch())
                continue;
            const QString title = FieldText(committees, QStringLiteral("Com_Title"));
            bool holderExists = false;
            long holderId = 0;
            if (CheckSingleHolder(memId, record.key, holderExists, holderId, title, unit))
                continue;
            if (holderExists) {
                if (!ReplaceJobHolder(holderId, record.key, title))
                    continue;
                gRS2->Edit();
                gRS2->Fields(QStringLiteral("Mem_ID")) = QVariant::fromValue(memId);
                gRS2->Fields(QStringLiteral("Sqd_No")) = QVariant::fromValue(unit);
                gRS2->Fields(QStringLiteral("HQ_OD")) = false;
                gRS2->Update();
                ++changed;
                continue;
            }
            gRS2->AddNew();
            gRS2->Fields(QStringLiteral("Mem_ID")) = QVariant::fromValue(memId);
            gRS2->Fields(QStringLiteral("SDN")) = record.level();
            gRS2->Fields(QStringLiteral("NewOD")) = false;
            gRS2->Fields(QStringLiteral("Sqd_No")) = QVariant::fromValue(unit);
            gRS2->Fields(QStringLiteral("Department")) = record.department();
            gRS2->Fields(QStringLiteral("Position")) = record.position();
            gRS2->Fields(QStringLiteral("Committee")) = record.committee();
            gRS2->Fields(QStringLiteral("HQ_OD")) = false;
            gRS2->Update();
            ++imported;
        }
        workspace.CommitTrans();
        inTransaction = false;
        committees->Close();
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        setHourglass(false);
        GeneralError(QStringLiteral("JobGrid ImportJobs."));
        CloseDBObjects();
        return true;
    }
    if (imported + changed > 0)
        gDBchanged = true;
    CloseDBObjects();
    information(QStringLiteral("Import Complete.\nRecords imported ") + QString::number(imported)
        + QStringLiteral("\nRecords changed ") + QString::number(changed));
    return true;
}

bool JobGrid::CheckSingleHolder(
    long memId, const QString& key, bool& holderExists, long& holderId, const QString& title, long unit)
{
    holderExists = false;
    holderId = 0;
    try {
        const QString level = key.left(1);
        const QString department = key.mid(1, 1);
        const QString position = key.mid(2, 1);
        const QString committee = department + key.mid(3, 2);
        QString criteria = QStringLiteral("SDN = ? AND Position = ? AND Department = ? AND Committee = ?");
        QVariantList values {level, position, department, committee};
        if (level == QLatin1String("S")) {
            criteria += QStringLiteral(" AND Sqd_No = ?");
            values << QVariant::fromValue(unit);
        }
        gRS2->FindFirst(criteria + QStringLiteral(" AND Mem_ID = ?"), values + QVariantList {QVariant::fromValue(memId)});
        if (!gRS2->NoMatch())
            return true;
        gRS2->FindFirst(criteria, values);
        if (gRS2->NoMatch() || !IsSingleHolderJob(position, committee))
            return false;
        const QVariant first = gRS2->Bookmark();
        gRS2->FindNext(criteria, values);
        if (!gRS2->NoMatch()) {
            information(QStringLiteral("More than one current office holder for ") + title
                + QStringLiteral(". Please correct and try import again after current run."));
            return true;
        }
        gRS2->setBookmark(first);
        holderId = gRS2->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
        holderExists = true;
        return false;
    } catch (const Error&) {
        holderExists = false;
        return true;
    }
}

bool JobGrid::ReplaceJobHolder(long holderId, const QString& key, const QString& title)
{
    const QVariant kept = gRS->Bookmark();
    const QString importHolder = memberName(gRS);
    gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(holderId)});
    if (gRS->NoMatch()) {
        gRS->setBookmark(kept);
        return false;
    }
    const QString currentHolder = memberName(gRS);
    const QString chair = Val(key.mid(2, 1)) == 0 ? QStringLiteral("Chairman") : QString();
    const QString level = key.startsWith(u'S') ? QStringLiteral("Squadron level")
        : key.startsWith(u'D')                 ? QStringLiteral("District level")
        : key.startsWith(u'N')                 ? QStringLiteral("National level")
                                               : QString();
    const int answer = MsgBox(level + QStringLiteral(", ") + chair + u' ' + title + QStringLiteral("\nCurrent holder, ")
            + currentHolder + QStringLiteral("\nImport holder, ") + importHolder + QStringLiteral("\nMake replacement?"),
        vbYesNoCancel | vbQuestion, QStringLiteral("Replace office holder"));
    gRS->setBookmark(kept);
    return answer == vbYes;
}

// ------------------------------------------------------------------ other files and dialogs

void JobGrid::mnuAssignDelete_Click()
{
    FileDialog ComDi;
    ComDi.Filter = QStringLiteral("KORV job file (*.org)|*.org| job backup (*jobs*.bak)|*jobs*.bak");
    ComDi.FilterIndex = 1;
    ComDi.InitDir = gDataFolder;
    ComDi.Flags = cdlOFNAllowMultiselect | cdlOFNHideReadOnly | cdlOFNNoChangeDir | cdlOFNExplorer;
    if (!ComDi.ShowOpen())
        return;
    for (const QString& file : ComDi.FileNames())
        if (QFileInfo::exists(file))
            RecycleFile(file, false);
}

void JobGrid::mnuAssignMake_Click()
{
    Grid->setCol(1);
    gFormResult = ShownLevel;
    {
        JobInput form(this);
        showModal(&form);
    }
    FillGrid();
}

void JobGrid::mnuCommAdd_Click()
{
    gFormResult.clear();
    {
        AddCom form(this);
        showModal(&form);
    }
    if (!gFormResult.isEmpty()) {
        FillGrid();
        gDBchanged = true;
    }
}

void JobGrid::mnuCommDel_Click()
{
    gFormResult.clear();
    {
        DelCom form(this);
        showModal(&form);
    }
    if (!gFormResult.isEmpty()) {
        FillGrid();
        gDBchanged = true;
    }
}

} // namespace kb
