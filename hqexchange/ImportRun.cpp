// ImportRoster's run: the safety copy, the roster lines merged into Members
// by certificate (or into an affiliate of the same name), the course-module
// and job-code imports and the download date, all in one transaction so
// that a failure anywhere leaves the database as it was; then the two
// result lists.
#include "hqexchange/ImportRoster.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/jet/JetFunctions.h"
#include "platform/ui/MsgBox.h"
#include "watch/OfficerUpload.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSet>

namespace kb {

namespace {

// The members' recordset of the run and of the window after it, in
// certificate order. It reads only the columns the run compares and
// writes, the roster's and the course modules' (the columns of Members that
// the grade grid lists), with those the window's commands mark (Tag,
// BDUchange): every column of every member was read before, some 30 the
// run never looks at.
jet::RecordsetPtr openMembers()
{
    QSet<QString> members;
    for (const auto& field : gDB->TableDefs(QStringLiteral("Members"))->Fields())
        members.insert(field->Name().toLower());
    QStringList columns {QStringLiteral("Tag"), QStringLiteral("BDUchange")};
    for (const MemberField* field : ImportRoster::MergedFields())
        columns << field->name;
    const jet::RecordsetPtr grades = gDB->OpenRecordset(
        QStringLiteral("SELECT MyFieldName FROM FieldNames WHERE GridLocation = 'Grade'"), jet::dbOpenSnapshot);
    for (; !grades->EOF_(); grades->MoveNext()) {
        const QString name = TrimBlanks(grades->Fields(0).Value().toString());
        if (members.contains(name.toLower()) && !columns.contains(name, Qt::CaseInsensitive))
            columns << name;
    }
    grades->Close();
    for (QString& column : columns)
        column = u'[' + column + u']';
    return gDB->OpenRecordset(
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM Members ORDER BY Cert"));
}

// What the run was doing when it failed, for the user's message. While it
// merges the roster, the step is empty and the line and its certificate
// are kept: their text is made only for a message, not for every line.
QString gImportStep;
qint64 gImportLine = 0;
QString gImportCert;

QString importStep()
{
    if (!gImportStep.isEmpty())
        return gImportStep;
    return QStringLiteral("merging roster line %1 (certificate %2)").arg(gImportLine).arg(TrimBlanks(gImportCert));
}

void showStatus(QLabel* label, const QString& text)
{
    label->setText(text);
    label->repaint();
}

} // namespace

void ImportRoster::reopenMembers()
{
    if (gRS)
        skipErrors([] { gRS->Close(); });
    gRS = openMembers();
}

bool ImportRoster::NewImport()
{
    QStringList lines;
    double fileSize = 0;
    try {
        QFile file(RosterDownloadFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(53, QStringLiteral("File not found: ") + RosterDownloadFile);
        const QByteArray bytes = file.readAll();
        fileSize = double(bytes.size() + 1);
        int damagedLine = 0;
        lines = DownloadLines(bytes, damagedLine);
        if (damagedLine > 0) {
            MsgBox(QStringLiteral("The roster file is damaged: line ") + QString::number(damagedLine)
                    + QStringLiteral(" follows a line that ends the roster.\nNothing was imported."),
                vbOKOnly | vbExclamation, QStringLiteral("Import roster"));
            showStatus(Label3, QStringLiteral("Import cancelled. Nothing was changed."));
            return false;
        }
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT TOP 1 Mem_ID FROM Members"));
        HadMembers = !IsEmptyRS(gRS);
        for (const jet::RecordsetPtr& rs : {gRS2, gRS})
            if (rs)
                skipErrors([&] { rs->Close(); });
        // The file is whole between transactions (its journal is deleted at
        // each commit), so it is copied with the database open rather than
        // closed and opened again, which reads its whole schema anew.
        if (HadMembers) {
            const QString backup = gDataFolder + MakeBackupName(QString());
            if (QFile::exists(backup))
                QFile::remove(backup);
            if (!QFile::copy(gCurDBPath, backup))
                throw Error(
                    75, QStringLiteral("The safety copy ") + backup + QStringLiteral(" cannot be made."));
        }
        gRS = openMembers();
        rankAbr_.clear();
        const jet::RecordsetPtr ranks = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rank"));
        for (; !ranks->EOF_(); ranks->MoveNext())
            rankAbr_.insert(FieldText(ranks, QStringLiteral("Rank_Code")).toUpper(),
                FieldText(ranks, QStringLiteral("Rank_Abr")));
        ranks->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Import roster newimport "));
        showStatus(Label3, QStringLiteral("Import cancelled. Nothing was changed."));
        return false;
    }
    CertList.clear();
    ChangedList.assign(1, 0);
    PastList.assign(1, 0);
    DeleteMarks.assign(1, false);
    SkippedModules = 0;
    listed_.reset();

    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    const bool dbChangedBefore = gDBchanged;
    const bool odChangedBefore = gODChanged;
    gImportStep = QStringLiteral("reading the roster file");
    ws.BeginTrans();
    try {
        runImport(lines, fileSize);
        ws.CommitTrans();
    } catch (const Error& e) {
        for (const jet::RecordsetPtr& rs : {gRS, gRS2, homeRS_})
            skipErrors([&] {
                if (rs && rs->EditMode() != jet::dbEditNone)
                    rs->CancelUpdate();
            });
        skipErrors([&] { ws.Rollback(); });
        gDBchanged = dbChangedBefore;
        gODChanged = odChangedBefore;
        CertList.clear();
        ChangedList.assign(1, 0);
        FirstModuleRow = 1;
        setProgress(0.0);
        MsgBox(QStringLiteral("The import stopped while ") + importStep() + QStringLiteral(":\n")
                + QString::number(e.Number()) + QStringLiteral(": ") + e.Description()
                + QStringLiteral("\n\nNothing was imported; the database is as it was."),
            vbOKOnly | vbExclamation, QStringLiteral("Import roster"));
        showStatus(Label3, QStringLiteral("Import failed. Nothing was changed."));
        skipErrors([this] { reopenMembers(); });
        return false;
    }
    try {
        EnableControls(this, Frame4, true);
        EnableControls(this, Frame6, true);
        FillGrid1();
        showStatus(Label3, QStringLiteral("Finding Past Members"));
        ListPastMembers();
        showStatus(Label3, QStringLiteral("Listing Past Members"));
        FillGrid2();
        showStatus(Label3, QStringLiteral("Import Complete"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Import roster newimport data "));
    }
    return true;
}

void ImportRoster::runImport(const QStringList& lines, double fileSize)
{
    qint64 bytesRead = 0;
    LineNumber = 0;
    rosterYear_ = Clock::today().year() % 100;
    setProgress(0.0);
    {
        // The members written back get their UserFields rows once, after
        // the last line, rather than by a scan of every member after each.
        UserFieldRowsAtEnd userFieldRows;
        listAffiliates();
        for (const QString& line : lines) {
            CurrentLine = line;
            bytesRead += line.size();
            QString cert = line.mid(1, 7);
            if (cert.endsWith(u'"'))
                cert = line.mid(1, 6);
            CertList << cert;
            ++LineNumber;
            gImportStep.clear();
            gImportLine = LineNumber;
            gImportCert = cert;
            gFieldChanged = false;
            ParseRecord();
            if (gFieldChanged && HadMembers)
                ChangedList.push_back(gMemID);
            CurrentLine.clear();
            if (LineNumber % 50 == 0 || LineNumber == lines.size()) {
                setProgress(double(bytesRead) / fileSize);
                lblRecCount->setText(QString::number(LineNumber));
                lblRecCount->repaint();
            }
        }
        gImportStep = QStringLiteral("adding the user fields of the new members");
        userFieldRows.Finish();
    }
    FirstModuleRow = int(ChangedList.size());
    if (!CourseModuleFile.isEmpty() && QFile(CourseModuleFile).size() > 10) {
        gImportStep = QStringLiteral("importing the course modules");
        ExtractModData();
    }
    if (!JobCodeFile.isEmpty() && QFile(JobCodeFile).size() > 10
        && chkUpdate[6]->checkState() != Qt::Unchecked) {
        showStatus(Label3, QStringLiteral("Extracting Job Codes."));
        gImportStep = QStringLiteral("importing the job codes");
        ExtractJobData();
        gImportStep = QStringLiteral("removing duplicate jobs");
        PurgeMemberCom();
    }
    showStatus(Label3, QStringLiteral("Listing Changes"));
    gImportStep = QStringLiteral("storing the date of the download");
    homeRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
    homeRS_->MoveFirst();
    homeRS_->Edit();
    homeRS_->Fields(QStringLiteral("LastBDUdown")) = Clock::today().toString(QStringLiteral("MM-dd-yyyy"));
    homeRS_->Update();
}

void ImportRoster::listAffiliates()
{
    affiliates_.clear();
    if (IsEmptyRS(gRS))
        return;
    // The position counted along the walk: asking the recordset for it
    // would count every row before it again.
    long position = 0;
    for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext())
        noteAffiliate(position++);
}

void ImportRoster::noteAffiliate(long position)
{
    const QVariant other = gRS->Fields(QStringLiteral("OtherMember")).Value();
    const QVariant last = other.isNull() ? QVariant() : gRS->Fields(QStringLiteral("Last")).Value();
    const QVariant first = other.isNull() ? QVariant() : gRS->Fields(QStringLiteral("First")).Value();
    if (other.isNull() || last.isNull() || first.isNull())
        affiliates_.erase(position);
    else
        affiliates_[position] = {TrimBlanks(last.toString()), TrimBlanks(first.toString())};
}

bool ImportRoster::isAffiliateRow() const
{
    return !gRS->Fields(QStringLiteral("OtherMember")).Value().isNull();
}

void ImportRoster::noteWrittenAffiliate(bool wasAffiliate)
{
    // The recordset counts the rows before the current one to give its
    // position; a row that is no affiliate and was none changes nothing in
    // the list, and most written rows are such.
    if (wasAffiliate || isAffiliateRow())
        noteAffiliate(gRS->AbsolutePosition());
}

bool ImportRoster::findAffiliate(const QString& last, const QString& first)
{
    for (const auto& [position, name] : affiliates_) {
        if (jet::compareJetText(name.first, last) == 0 && jet::compareJetText(name.second, first) == 0) {
            gRS->setAbsolutePosition(position);
            return true;
        }
    }
    return false;
}

void ImportRoster::mergeLine(RosterValues& values)
{
    bool isNew = true;
    if (!IsEmptyRS(gRS)) {
        gRS->MoveFirst();
        gRS->FindFirst(QStringLiteral("Cert = ?"), {TrimBlanks(values[1])});
        isNew = gRS->NoMatch() && !findAffiliate(TrimBlanks(values[2]), TrimBlanks(values[3]));
    }
    UpdateCommon(values, isNew);
}

void ImportRoster::UpdateCommon(RosterValues& values, bool& isNew)
{
    if (isNew) {
        ClearMemberRecord(gMemEdit);
        ClearMemberRecord(gMemOrig);
        Newdat2NewArray(values, true);
        if (!UpdateDB(true, kSectionFull))
            throw Error(3146, QStringLiteral("The new member could not be stored."));
        noteWrittenAffiliate(false);
        return;
    }
    // Most lines of a roster repeat what the member holds: those are told
    // from the row itself, without loading and comparing the whole record.
    if (!RosterFieldsDiffer(values)) {
        gFieldChanged = false;
        gMemID = gRS->Fields(QStringLiteral("Mem_ID")).Value().toInt();
        return;
    }
    const bool wasAffiliate = isAffiliateRow();
    // The fields found once for the run (by RosterFieldsDiffer, just above).
    LoadMemberFields(mergedColumns_);
    Newdat2NewArray(values, false);
    if (IsMemberChanged()) {
        if (!UpdateDB(false, kSectionFull))
            throw Error(3146, QStringLiteral("The member could not be stored."));
        // A roster line puts no OtherMember (rosterFields leaves it empty):
        // a member written back may stop being an affiliate, never become
        // one, so only a former affiliate is noted again. Asking the written
        // row would read all its columns back.
        if (wasAffiliate)
            noteAffiliate(gRS->AbsolutePosition());
    }
    // As loaded: the write leaves the key as it was.
    gMemID = gMemOrig.Mem_ID;
}

} // namespace kb
