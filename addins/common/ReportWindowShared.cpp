// The report windows' shared date entry, activity text and file commands
// (see ReportWindowShared.h).
#include "addins/common/ReportWindowShared.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/ReportPair.h"
#include "platform/Error.h"
#include "platform/inet/WebForms.h"
#include "platform/settings/Keyring.h"
#include "platform/shell/Shell.h"
#include "platform/spell/Spelling.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>

namespace kbaddin {

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;

void tell(const QString& text)
{
    kb::MsgBox(text, kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

} // namespace

QString ShowDate(const QDate& date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MMM d, yyyy")) : QString();
}

QDate DateOfDigits(const QString& digits)
{
    QString text = digits;
    DigitsToDate(text);
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(u'/');
    return QDate(FullYear(parts.value(2).toInt()), parts.value(0).toInt(), parts.value(1).toInt());
}

// --- date boxes

DateBoxes::DateBoxes(QWidget* findBox, QObject* parent)
    : QObject(parent)
    , findBox_(findBox)
{
}

void DateBoxes::add(QLineEdit* box, QString* value, std::function<void()> afterLeave, std::function<void()> afterKey)
{
    Box& b = boxes_[box] = Box {};
    b.Value = value;
    b.AfterLeave = std::move(afterLeave);
    b.AfterKey = std::move(afterKey);
    box->installEventFilter(this);
    // Pasted text passes the same filter as typed keys.
    kb::setKeyFilter(box, [this, box](int& key) {
        if (key != kEnter && key != kEscape)
            KeyPress(box, key);
    });
}

bool DateBoxes::InEntry(QLineEdit* box) const
{
    const auto it = boxes_.find(box);
    return it != boxes_.end() && it->second.Entry;
}

void DateBoxes::GotFocus(QLineEdit* box)
{
    // Gaining the focus begins an entry; a box already in entry (the focus
    // given back by a menu) goes on with it.
    if (!InEntry(box))
        beginEntry(box);
}

void DateBoxes::beginEntry(QLineEdit* box)
{
    Box& b = boxes_[box];
    const QDate date = ReadDate(box->text());
    QString digits = date.isValid() ? QLocale::c().toString(date, QStringLiteral("MMddyy")) : box->text();
    DigitsOnly(digits);
    b.Entry = true;
    b.Shown = box->text();
    b.Undo = digits;
    box->setText(digits);
    box->setCursorPosition(int(digits.size()));
}

void DateBoxes::finishEntry(QLineEdit* box, QString digits)
{
    Box& b = boxes_[box];
    // Out of entry first: a message below takes the focus, and that focus
    // loss must not store the digits again.
    b.Entry = false;
    DigitsOnly(digits);
    QString shown = b.Shown;
    // Digits left as they were keep the date the box showed, whatever
    // century their two-digit year would read as now.
    if (digits != b.Undo) {
        const QDate date = DateOfDigits(digits);
        // Digits that name no calendar date (month 13) are told and leave
        // the date as it was when the entry began.
        if (!date.isValid() && digits.size() >= 4 && digits.size() <= 6)
            tell(digits + QStringLiteral(" is not a date (mmddyy); the date was left as it was."));
        else
            shown = ShowDate(date);
    }
    *b.Value = shown;
    box->setText(shown);
}

void DateBoxes::KeyPress(QLineEdit* box, int& KeyAscii)
{
    Box& b = boxes_[box];
    if (KeyAscii == kEscape) {
        KeyAscii = 0;
        box->setText(b.Undo);
        findBox_->setFocus();
        return;
    }
    if (KeyAscii == kEnter) {
        KeyAscii = 0;
        if (!b.Entry) {
            beginEntry(box);
        } else {
            finishEntry(box, box->text());
            findBox_->setFocus();
        }
        return;
    }
    if (b.Entry) {
        if (!(KeyAscii >= '0' && KeyAscii <= '9') && KeyAscii != kBackspace)
            KeyAscii = 0;
    } else {
        KeyAscii = 0;
    }
}

void DateBoxes::KeyUp(QLineEdit* box)
{
    if (!InEntry(box) || box->text().size() < 7)
        return;
    const int caret = box->cursorPosition();
    QString text = box->text();
    if (caret > 0) {
        text.remove(caret - 1, 1);
        box->setText(text);
        box->setCursorPosition(caret - 1);
    } else {
        box->setText(text.left(6));
    }
}

void DateBoxes::LostFocus(QLineEdit* box)
{
    Box& b = boxes_[box];
    if (b.Entry)
        finishEntry(box, box->text().size() < 6 ? b.Undo : box->text());
    if (b.AfterLeave)
        b.AfterLeave();
}

void DateBoxes::StorePending()
{
    for (auto& [box, b] : boxes_) {
        if (!b.Entry)
            continue;
        LostFocus(box);
        if (box->hasFocus())
            GotFocus(box);
    }
}

void DateBoxes::EndEntry()
{
    for (auto& [box, b] : boxes_) {
        if (!b.Entry)
            continue;
        b.Entry = false;
        box->setText(b.Shown);
    }
}

void DateBoxes::ShowValues()
{
    EndEntry();
    for (auto& [box, b] : boxes_) {
        box->setText(*b.Value);
        if (box->hasFocus())
            beginEntry(box);
    }
}

bool DateBoxes::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !boxes_.count(box))
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        const bool began = !InEntry(box);
        GotFocus(box);
        boxes_[box].Clicked = began && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        break;
    }
    case QEvent::FocusOut:
        boxes_[box].Clicked = false;
        LostFocus(box);
        break;
    case QEvent::MouseButtonPress:
        // The press of the click that began the entry would move the caret
        // off the end: Backspace would then keep digits before it, and the
        // digits typed after them would be cut as the seventh and more.
        if (boxes_[box].Clicked) {
            boxes_[box].Clicked = false;
            box->setCursorPosition(int(box->text().size()));
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && !InEntry(box))
            return true;
        int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? kEnter
            : key->key() == Qt::Key_Escape                                      ? kEscape
                                                                                : 0;
        if (code) {
            KeyPress(box, code);
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        KeyUp(box);
        if (boxes_[box].AfterKey)
            boxes_[box].AfterKey();
        break;
    default:
        break;
    }
    return false;
}

// --- activity text

void ActivityEntry::GotFocus(QPlainTextEdit* box)
{
    Editing = true;
    QTextCursor cursor = box->textCursor();
    if (!PendingName.isEmpty()) {
        cursor.setPosition(std::min(SavedCaret, int(box->toPlainText().size())));
        PendingName.clear();
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    box->setTextCursor(cursor);
}

void ActivityEntry::LostFocus(QPlainTextEdit* box, QString& topicText)
{
    SavedCaret = box->textCursor().position();
    QString text = box->toPlainText();
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    // The box holds line feeds; the report keeps CR LF between lines.
    text = text.trimmed();
    topicText = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(u'\n', QStringLiteral("\r\n"));
    if (box->toPlainText() != text)
        box->setPlainText(text);
}

bool WindowKey(QObject* watched, QEvent* event, QWidget* window)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == QLatin1String("\"")) {
        QKeyEvent apostrophe(QEvent::KeyPress, Qt::Key_Apostrophe, key->modifiers(), QStringLiteral("'"));
        QCoreApplication::sendEvent(watched, &apostrophe);
        return true;
    }
    if (key->key() == Qt::Key_F1) {
        ShowHelpTopic(window, 2);
        return true;
    }
    return false;
}

void ClearOption(QRadioButton* option)
{
    const bool exclusive = option->autoExclusive();
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(exclusive);
}

// --- file commands

bool ArchiveInUse()
{
    return gReportDBPath != gCurrentReportPath;
}

namespace {

// Copies `source` over `target`; a copy that was not made is told after
// `failed`. One that was made but left the replaced file's journal beside
// it is told as such, and stands. True when the target was replaced.
bool copyTold(const QString& source, const QString& target, const QString& failed)
{
    QString error;
    const bool replaced = CopyOver(source, target, &error);
    if (!error.isEmpty())
        tell(replaced ? error : failed + u'\n' + error);
    return replaced;
}

QString backupNotWritten()
{
    return QStringLiteral("The backup ") + gReportBakPath + QStringLiteral(" could not be written.");
}

} // namespace

bool SaveCurrentChanges(const std::function<bool()>& save)
{
    return save() && copyTold(gReportDBPath, gReportBakPath, backupNotWritten());
}

bool RevertToBackup()
{
    if (!QFile::exists(gReportBakPath)) {
        tell(QStringLiteral("There is no backup ") + gReportBakPath
            + QStringLiteral(" to go back to; the report was left as it is."));
        return false;
    }
    QString error;
    if (!CopyOver(gReportBakPath, gReportDBPath, &error)) {
        tell(QStringLiteral("The backup could not be copied over ") + gReportDBPath
            + QStringLiteral("; the report was left as it is.\n") + error);
        return false;
    }
    // The report is not loaded again over a journal that would be played
    // back into it.
    if (!error.isEmpty()) {
        tell(QStringLiteral("The backup was copied over ") + gReportDBPath
            + QStringLiteral(", but the report was not loaded again.\n") + error);
        return false;
    }
    return true;
}

QString ArchiveReport(const QString& prefix, const std::function<bool()>& save, QLineEdit* fromBox, QLineEdit* toBox)
{
    if (From_Date.isEmpty() || To_Date.isEmpty()) {
        kb::MsgBox(QStringLiteral("Must have watch dates"), kb::vbOKOnly, gProgramName);
        (From_Date.isEmpty() ? fromBox : toBox)->setFocus();
        return {};
    }
    int letter = 0;
    const QString name = ArchiveFileName(letter, prefix);
    if (name.isEmpty())
        return {};
    QString file = name + QStringLiteral(".mdb");
    if (letter > 65) {
        const int answer = kb::MsgBox(QStringLiteral("A previous archive for the current reporting period exists.\n"
                                                     "Click 'Yes' to overwright existing file.\n"
                                                     "Click 'No' to create a new archive file.\n"
                                                     "Click 'Cancel' to abort save."),
            kb::vbYesNoCancel | kb::vbQuestion, QStringLiteral("Save Archive"));
        if (answer == kb::vbYes)
            file = name.left(name.size() - 1) + QChar(letter - 1) + QStringLiteral(".mdb");
        else if (answer != kb::vbNo)
            return {};
    }
    if (!save())
        return {};
    const QString path = gDataFolder + file;
    if (!copyTold(
            gReportDBPath, path, QStringLiteral("The archive ") + path + QStringLiteral(" could not be written.")))
        return {};
    kb::MsgBox(QStringLiteral("File saved as ") + path + u'\n', kb::vbOKOnly | kb::vbExclamation, gProgramName);
    return path;
}

bool ReplaceCurrentWithArchive()
{
    // An archive without a backup brings a backup of itself: "Abandon
    // Current Changes" must never bring back the report it replaced.
    const QString archiveBackup = gReportBakPath;
    const QString backupSource = QFile::exists(gReportBakPath) ? gReportBakPath : gReportDBPath;
    try {
        ReplaceReportPair(gCurrentReportPath, gCurrentBakPath, gReportDBPath, backupSource);
    } catch (const kb::Error&) {
        const QString outcome = ReportPairPending(gCurrentReportPath)
            ? QStringLiteral("; the replace is finished or undone when the report is next opened.\n")
            : QStringLiteral("; the current report and its backup were left as they are.\n");
        tell(QStringLiteral("The archive could not be copied over ") + gCurrentReportPath + outcome
            + CaughtErrorText());
        return false;
    }
    gReportDBPath = gCurrentReportPath;
    gReportBakPath = gCurrentBakPath;
    // The report is opened as it came from the archive, which is no longer
    // open: its backup goes, as at "Close Archive".
    RenewBackup();
    QFile::remove(archiveBackup);
    return true;
}

namespace {

// After a save that failed: whether the user goes on all the same.
bool goOnUnsaved(const QString& question)
{
    return kb::MsgBox(QStringLiteral("The report was not saved. ") + question
                   + QStringLiteral(" The changes since the last save will be lost."),
               kb::vbYesNo | kb::vbExclamation, gProgramName)
        == kb::vbYes;
}

} // namespace

bool CloseArchive(const std::function<bool()>& save)
{
    if (!save() && !goOnUnsaved(QStringLiteral("Close the archive all the same?")))
        return false;
    if (QFile::exists(gReportBakPath))
        QFile::remove(gReportBakPath);
    gReportDBPath = gCurrentReportPath;
    gReportBakPath = gCurrentBakPath;
    RenewBackup();
    return true;
}

bool SaveBeforeClosing(const std::function<bool()>& save, bool userClose)
{
    // The save tells its own failure; the backup's is told here.
    const bool saved = save() && copyTold(gReportDBPath, gReportBakPath, backupNotWritten());
    return saved || !userClose || goOnUnsaved(QStringLiteral("Close all the same?"));
}

// --- submission and spelling

QString ReportSubmissionAddress(const QString& orgNum)
{
    return kb::SiteAddress(SubmitURL) + QStringLiteral("OrgNum=") + kb::URLEncode(orgNum)
        + QStringLiteral("&Email=") + kb::URLEncode(SubO_Email) + QStringLiteral("&SubCert=")
        + kb::URLEncode(SubO_Cert) + QStringLiteral("&FileName=") + kb::URLEncode(gUploadPath)
        + QStringLiteral("&HistYear=") + kb::URLEncode(Year) + QStringLiteral("&PassWord=")
        + kb::URLEncode(gUserPW);
}

void SubmitReport(const QString& orgNum, const std::function<bool()>& save, const std::function<bool()>& writeUpload)
{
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
                : QStringLiteral("Cannot submit without updater password: no keyring is running, so the password "
                                 "entered in Keelbook cannot reach ")
                    + gProgramName
                    + QStringLiteral(".\nStart the desktop keyring (the login keyring of your desktop), then enter the "
                                     "password in Keelbook under Settings, \"User Authorization\" and start ")
                    + gProgramName + QStringLiteral(" again."),
            kb::vbInformation);
        return;
    }
    // The page receives the updater password: only over https.
    const QString page = kb::SiteAddress(SubmitURL.trimmed());
    if (!page.isEmpty() && !kb::SecureAddress(page)) {
        kb::MsgBox(kb::InsecureAddressText(page), kb::vbExclamation, gProgramName);
        return;
    }
    if (!save())
        return;
    if (!writeUpload()) {
        kb::MsgBox(QStringLiteral("The upload file ") + gUploadPath
                + QStringLiteral(" could not be written; the report was not submitted."),
            kb::vbExclamation);
        return;
    }
    const long code = SubmitURL.trimmed().isEmpty() ? 5 : kb::ShellOpenThroughPage(ReportSubmissionAddress(orgNum));
    if (code <= 32)
        kb::MsgBox(QStringLiteral("Unable to log on to website"));
}

void SpellCheckActivity(QPlainTextEdit* box, QWidget* parent)
{
    const QString text = box->toPlainText();
    if (text.isEmpty())
        return;
    if (!kb::SpellingAvailable()) {
        kb::MsgBox(QStringLiteral("To spell check, a spelling dictionary must be avaiable"), kb::vbInformation);
        return;
    }
    const QString checked = kb::CheckSpelling(text, parent);
    box->setPlainText(checked);
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    box->setTextCursor(cursor);
    if (checked == text)
        kb::MsgBox(QStringLiteral("The spelling check is complete"), kb::vbInformation);
}

} // namespace kbaddin
