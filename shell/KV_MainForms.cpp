#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/K604.h"
#include "hqexchange/OfficerTransfer.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "userfields/UserFieldFills.h"
#include "watch/OD_Currentwatch.h"
#include "watch/OD_Nextwatch.h"
#include "watch/OfficerUpload.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace kb {

namespace {

// Writes the officer-changes file of one watch and sends it when there is
// one. Returns whether a file was made.
bool uploadOfficerChanges(KV_Main& main, bool IsCurrent)
{
    MakeODupload(IsCurrent);
    if (!QFile::exists(gODUploadPath))
        return false;
    main.UploadIsCurrent = IsCurrent;
    SendODupload(main);
    return true;
}

// After an officer editor closed: the upload item by the queued rows, then
// the upload offer.
void afterOfficerEditor(KV_Main& main)
{
    main.IsODdata();
    skipErrors([] { gDB->Close(); });
    skipErrors([&] { main.PicView->repaint(); });
    skipErrors([&] { main.UploadODchanges(); });
}

// The header before the first record: 25 characters of code, unit number,
// password and upload type, the user id (no blanks) and 18 blanks. Found by
// its layout, since a user id shorter than 7 shortens it.
qsizetype headerLength(const QString& firstLine)
{
    const qsizetype idEnd = firstLine.indexOf(u' ', 25);
    return idEnd < 0 ? firstLine.size() : idEnd + 18;
}

// Office code and holder's certificate of every current-watch change of an
// officer-changes file, in file order; the file is read whole, whatever
// its length. A vacated office has no holder to mark.
std::vector<std::pair<QString, QString>> currentWatchChanges(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(75, QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString(),
            QStringLiteral("SetHQflags"));
    QStringList lines
        = QString::fromLatin1(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    lines[0] = lines[0].mid(headerLength(lines[0]));
    std::vector<std::pair<QString, QString>> changes;
    for (const QString& line : lines) {
        const QString cert = TrimBlanks(line.mid(17, 7));
        if (line.mid(9, 8) == QStringLiteral("00000000") && !cert.isEmpty())
            changes.emplace_back(line.left(5), cert);
    }
    return changes;
}

} // namespace

void KV_Main::connectFormsMenus()
{
    onTriggered(mnuOD_Current, &KV_Main::mnuOD_Current_Click);
    onTriggered(mnuOD_Next, &KV_Main::mnuOD_Next_Click);
    onTriggered(mnuFormsHQ, &KV_Main::mnuFormsHQ_Click);
    onTriggered(mnuFormsHist, &KV_Main::mnuFormsHist_Click);
    connect(mnuExportOD, &QAction::triggered, this, [this] { mnuExportOD_Click(*this); });
    connect(mnuExportK604, &QAction::triggered, this, [this] { mnuExportK604_Click(*this); });
}

void KV_Main::mnuOD_Current_Click()
{
    gODChanged = false;
    {
        OD_Currentwatch editor(this);
        showModal(&editor);
    }
    afterOfficerEditor(*this);
}

void KV_Main::mnuOD_Next_Click()
{
    gODChanged = false;
    {
        OD_Nextwatch editor(this);
        showModal(&editor);
    }
    afterOfficerEditor(*this);
}

void KV_Main::UploadODchanges()
{
    if (!gMQReady || !gODChanged || !gUpdater)
        return;
    // A next-watch export sends its rows without a question. The flag stays
    // set after that upload; once those rows are gone, queued current-watch
    // changes are offered again instead of being passed over.
    if (gNextODQueued && uploadOfficerChanges(*this, false))
        return;
    if (MsgBox(QStringLiteral("Upload pending ") + gODFormNumber
                + QStringLiteral(" changes \nto CURRENT office holders at HQ."),
            vbYesNo | vbQuestion)
        == vbYes)
        uploadOfficerChanges(*this, true);
}

void KV_Main::mnuFormsHQ_Click()
{
    gK604Saved = false;
    {
        K604 form(this);
        showModal(&form);
        IsHQdata(*this);
    }
    if (gMQReady && gK604Saved && gUpdater
        && MsgBox(QStringLiteral("Do you want to upload your K-604 form changes"), vbYesNo | vbQuestion)
            == vbYes)
        mnuExportK604_Click(*this);
    SetupDatabase();
}

void KV_Main::mnuFormsHist_Click()
{
    const QString program
        = gUnitName == QStringLiteral("District") ? QStringLiteral("k539form") : QStringLiteral("k518form");
    const QString argument = QStringList {gAppName, gCurDBPath.mid(gDataFolder.size()),
        gRefDBPath.mid(gDataFolder.size()), gColorScheme}
                                 .join(u',');
    try {
        StartProgram(ResolveFileName(ProgramFolder() + u'/' + program), {argument}, vbNormalFocus);
    } catch (const Error& e) {
        MsgBox(QStringLiteral("Cannot start Historian application ") + program + u'\n'
                + QString::number(e.Number()) + QStringLiteral(": ") + e.Description(),
            vbOKOnly | vbExclamation);
    }
}

void KV_Main::AfterNewUpdate()
{
    gBoatGridKept = false;
    if (gDistrictDirectory)
        return;
    try {
        if (gDBchanged) {
            setHourglass(true);
            mnuFileSaveCur->setEnabled(true);
            mnuFileDiscardCur->setEnabled(true);
            bool unprotected = false;
            OpenCurrentDB(unprotected);
            RefreshUserFields();
            gDB->Close();
            setHourglass(false);
            if (gODChanged && gUpdater) {
                if (MsgBox(QStringLiteral("Your update reported duplicate jobs on file at HQ.\n"
                                          "Do you want to upload corrections."),
                        vbYesNo | vbQuestion)
                    == vbYes) {
                    uploadOfficerChanges(*this, true);
                } else {
                    OpenCurrentDB(unprotected);
                    gDB->Execute(QStringLiteral("DELETE * FROM ODupload"));
                    gDB->Close();
                }
            }
        }
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("KV_Main AfterNewUpdate"));
    }
    SetupDatabase();
}

void KV_Main::DeleteOD(bool& IsCurrent)
{
    if (gODUploadDone) {
        gODUploadDone = false;
        try {
            bool unprotected = false;
            OpenCurrentDB(unprotected);
            SetHQflags();
            gDB->Execute(
                QStringLiteral("DELETE * FROM ODupload WHERE IsCurrent = ") + (IsCurrent ? "True" : "False"));
            gDB->Close();
            gDBchanged = true;
        } catch (const Error&) {
            GeneralError(QStringLiteral("KV_Main DeleteOD"));
        }
    } else {
        QFile::remove(gODUploadLog);
    }
    QFile::remove(gODUploadPath);
}

void KV_Main::SetHQflags()
{
    if (!QFile::exists(gODUploadLog))
        return;
    jet::RecordsetPtr offices;
    jet::RecordsetPtr jobs;
    try {
        const auto changes = currentWatchChanges(gODUploadLog);
        if (changes.empty())
            return;
        offices = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta"));
        jobs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom"));
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT Cert, Mem_ID FROM Members"));
        for (const auto& [code, cert] : changes) {
            offices->FindFirst(QStringLiteral("OrgNum = ?"), {code});
            if (offices->NoMatch())
                continue;
            const QString dbCode = TrimBlanks(offices->Fields(QStringLiteral("DBCode")).Value().toString());
            const QString committee = dbCode.left(1) + dbCode.mid(2, 2);
            const QString position = dbCode.mid(1, 1);
            gRS->FindFirst(QStringLiteral("Cert = ?"), {cert});
            if (gRS->NoMatch())
                continue;
            jobs->FindFirst(QStringLiteral("Mem_ID = ? AND Committee = ? AND Position = ?"),
                {gRS->Fields(QStringLiteral("Mem_ID")).Value(), committee, position});
            if (!jobs->NoMatch()) {
                jobs->Edit();
                jobs->Fields(QStringLiteral("HQ_OD")) = true;
                jobs->Update();
                gDBchanged = true;
            }
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("SetHQflags"));
    }
    for (jet::RecordsetPtr* rs : {&offices, &jobs, &gRS}) {
        if (*rs)
            skipErrors([&] { (*rs)->Close(); });
    }
}

} // namespace kb
