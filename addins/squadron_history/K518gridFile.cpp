// The squadron report window's commands: the File menu's report files, the
// preview, the web submission, the spelling check and the Help menu.
#include "addins/squadron_history/K518grid.h"

#include "addins/common/About.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/ReportFile.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "platform/settings/Keyring.h"
#include "platform/shell/Shell.h"
#include "platform/spell/Spelling.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace kbaddin {

namespace {

bool save()
{
    return SaveReport();
}

} // namespace

void K518grid::mnuFileSave_Click()
{
    txtFind->setFocus();
    storePendingBoxes();
    SaveCurrentChanges(save);
}

void K518grid::mnuFileRevert_Click()
{
    if (RevertToBackup())
        guarded("LoadFormData", [&] { LoadFormData(false); });
}

void K518grid::mnuFileAchive_Click()
{
    if (!ArchiveReport(QStringLiteral("k518_"), save, txtFrom, txtTo).isEmpty())
        mnuFileOpen->setEnabled(true);
}

void K518grid::mnuFileOpen_Click()
{
    if (!SaveReport())
        return;
    gChooserMode = QStringLiteral("O");
    {
        ChangeDB chooser(kK518Chooser, this);
        kb::showModal(&chooser);
    }
    if (CreateReportDB({}) && gChooserMode == QLatin1String("O"))
        guarded("LoadFormData", [&] { LoadFormData(true); });
    MenuControl();
}

void K518grid::mnuFileCloseArchive_Click()
{
    CloseArchive(save);
    MenuControl();
    guarded("LoadFormData", [&] { LoadFormData(false); });
}

void K518grid::mnuFileSaveAs_Click()
{
    ReplaceCurrentWithArchive();
    MenuControl();
}

void K518grid::mnuFileDelete_Click()
{
    gChooserMode = QStringLiteral("D");
    {
        ChangeDB chooser(kK518Chooser, this);
        kb::showModal(&chooser);
    }
    MenuControl();
}

void K518grid::mnuFileNew_Click()
{
    if (NewReport())
        guarded("LoadFormData", [&] { LoadFormData(false); });
}

void K518grid::mnuFileRefresh_Click()
{
    LoadSquadronData(true);
}

void K518grid::mnuPrintPreview_Click()
{
    storePendingBoxes();
    SaveReport();
    SquadronPreview form(this);
    kb::showModal(&form);
}

QString K518grid::SubmissionAddress()
{
    // Every value is encoded as a web form sends it, so that "&", "#" or "="
    // in a value cannot change what the site receives.
    return SubmitURL + QStringLiteral("OrgNum=") + QueryValue(gSquadNoText) + QStringLiteral("&Email=")
        + QueryValue(SubO_Email) + QStringLiteral("&SubCert=") + QueryValue(SubO_Cert) + QStringLiteral("&FileName=")
        + QueryValue(gUploadPath) + QStringLiteral("&HistYear=") + QueryValue(Year) + QStringLiteral("&PassWord=")
        + QueryValue(gUserPW);
}

void K518grid::mnuSubmit_Click()
{
    storePendingBoxes();
    if (SubO_Email.isEmpty()) {
        kb::MsgBox(QStringLiteral("Cannot submit without submitting officer's email address"), kb::vbInformation);
        return;
    }
    if (gUserPW.isEmpty()) {
        // Without a keyring Keelbook keeps the password for its own run
        // only, where the add-in cannot read it.
        kb::MsgBox(kb::keyringAvailable()
                ? QStringLiteral("Cannot submit without updater password.\nReturn to Keelbook and enter password in "
                                 "the authorization form.")
                : QStringLiteral("Cannot submit without updater password: no password store is running, so the "
                                 "password entered in Keelbook's authorization form cannot reach the K-518 form.\n")
                    + kb::keyringNotice(),
            kb::vbInformation);
        return;
    }
    if (!SaveReport())
        return;
    if (!WriteUploadFile()) {
        kb::MsgBox(QStringLiteral("The upload file ") + gUploadPath
                + QStringLiteral(" could not be written; the report was not submitted."),
            kb::vbExclamation);
        return;
    }
    const long code = SubmitURL.trimmed().isEmpty() ? 5 : kb::ShellOpenThroughPage(SubmissionAddress());
    if (code <= 32)
        kb::MsgBox(QStringLiteral("Unable to log on to website"));
}

void K518grid::mnuSpell_Click()
{
    const QString text = txtActivities->toPlainText();
    if (text.isEmpty())
        return;
    if (!kb::SpellingAvailable()) {
        kb::MsgBox(QStringLiteral("To spell check, a spelling dictionary must be avaiable"), kb::vbInformation);
        return;
    }
    const QString checked = kb::CheckSpelling(text, this);
    txtActivities->setPlainText(checked);
    QTextCursor cursor = txtActivities->textCursor();
    cursor.movePosition(QTextCursor::End);
    txtActivities->setTextCursor(cursor);
    if (checked == text)
        kb::MsgBox(QStringLiteral("The spelling check is complete"), kb::vbInformation);
}

void K518grid::mnuHelpAbout_Click()
{
    About box(this);
    kb::showModal(&box);
}

void K518grid::mnuHelpHow_Click()
{
    ShowHelpTopic(this, 1);
}

} // namespace kbaddin
