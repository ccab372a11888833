// The database chooser of the File menu's database commands.
#include "dbfiles/ChangeDB.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/MainServices.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/WebShell.h"
#include "dbfiles/DbFileSupport.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace kb {

namespace {

constexpr int kHelpTopic = 3010;

// The date of a dated backup name as yymmdd, then its letter: the order
// of the sort and of the search for the newest.
QString backupKey(const QString& name)
{
    return name.mid(5, 2) + name.mid(1, 2) + name.mid(3, 2) + name.left(1);
}

QString baseName(const QString& fileName)
{
    return fileName.section(u'.', 0, 0);
}

// Copies a file over another, whole or not at all.
void copyReplacing(const QString& source, const QString& target)
{
    if (!ReplaceByCopy(source, target))
        throw Error(75, QStringLiteral("Path/File access error"), target);
}

void renameFile(const QString& from, const QString& to)
{
    if (!RenameOver(from, to))
        throw Error(75, QStringLiteral("Path/File access error"), from);
}

} // namespace

ChangeDB::ChangeDB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangeDB"));
    setWindowTitle(QStringLiteral("Database Selection"));
    Picture2 = new QWidget(this);
    File1 = new QListWidget(this);
    File1->hide();
    Label1 = new QLabel(QStringLiteral("Backup and User-named files are listed for deletion."), Picture2);
    Label1->setWordWrap(true);
    Label1->setMinimumHeight(110);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setAutoFillBackground(true);
    List1 = new QListWidget(Picture2);
    List1->installEventFilter(this);
    Label2 = new QLabel(Picture2);
    Label2->setWordWrap(true);
    Label2->setMinimumHeight(70);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setAutoFillBackground(true);
    optDelete[0] = new QRadioButton(QStringLiteral("Recycle Bin"), Picture2);
    optDelete[1] = new QRadioButton(QStringLiteral("Permanently"), Picture2);
    optDelete[0]->setChecked(true);
    chkConfirm = new QCheckBox(QStringLiteral("No Confirmation Necessary"), Picture2);
    for (QWidget* w : {static_cast<QWidget*>(optDelete[0]), static_cast<QWidget*>(optDelete[1]),
             static_cast<QWidget*>(chkConfirm)})
        w->hide();
    cmdOpen = new QPushButton(Picture2);
    cmdExit = new QPushButton(QStringLiteral("Close"), Picture2);

    auto* options = new QHBoxLayout;
    options->addWidget(optDelete[0]);
    options->addWidget(optDelete[1]);
    options->addWidget(chkConfirm);
    options->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdExit);
    auto* inner = new QVBoxLayout(Picture2);
    inner->addWidget(Label1);
    inner->addWidget(List1, 1);
    inner->addWidget(Label2);
    inner->addLayout(options);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Picture2);
    resize(460, 480);

    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    Form_Load();
}

ChangeDB::~ChangeDB() = default;

void ChangeDB::Form_Load()
{
    Note = QStringLiteral(" ") + QStringLiteral(" Most recent backup is highlighted.");
    FillList();
    if (gFormResult == QStringLiteral("P")) {
        Message = QStringLiteral(" Select a primary database.");
        cmdOpen->setText(QStringLiteral("Change Database"));
        Label1->setText(Message);
    } else if (gFormResult == QStringLiteral("D")) {
        Message = QStringLiteral(" Select unwanted file to delete.\n  Backup and user-named files are listed.\n"
                                 "  Existing backup copies of the file will also be deleted.");
        Label1->setText(Message);
        cmdOpen->setText(QStringLiteral("Delete File"));
        optDelete[0]->show();
        optDelete[1]->show();
        chkConfirm->show();
    } else if (gFormResult == QStringLiteral("E")) {
        const QString next = MakeBackupName(QString());
        Message = QStringLiteral(" Select file to exchange with primary database.\n  Prior to exchange, the current "
                                 "database\n  will be saved as ")
            + next;
        cmdOpen->setText(QStringLiteral("Exchange File"));
        Label1->setText(Message + u'\n' + Note);
    } else if (gFormResult == QStringLiteral("B")) {
        Message = QStringLiteral(" Select backup file to display.");
        cmdOpen->setText(QStringLiteral("Open Database"));
        Label1->setText(Message + u'\n' + Note);
    }
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    if (List1->count() == 0)
        Label1->clear();
}

void ChangeDB::refreshFiles()
{
    File1->clear();
    File1->addItems(FindFiles(gDataFolder, QStringLiteral("*.mdb")));
}

bool ChangeDB::isDatedBackup(const QString& name) const
{
    return name.size() > 1 && name.at(0).isLetter() && name.at(0).unicode() < 128 && name.at(1).isDigit()
        && baseName(name).mid(7).toUpper() == gDBSection.mid(2).toUpper();
}

void ChangeDB::FillList()
{
    if (Busy)
        return;
    refreshFiles();
    List1->blockSignals(true);
    List1->clear();
    List1->blockSignals(false);
    const QString mode = gFormResult;
    const QString primaryName = gDBSection + QStringLiteral(".mdb");
    const QString unitPrefix = QStringLiteral("DB") + gUnitKind.trimmed();
    QStringList backups;
    for (int i = 0; i < File1->count(); ++i) {
        const QString name = File1->item(i)->text();
        if (name.compare(QStringLiteral("hqref.mdb"), Qt::CaseInsensitive) == 0
            || name.compare(primaryName, Qt::CaseInsensitive) == 0)
            continue;
        if (mode == QStringLiteral("P")) {
            if (name.left(2).toUpper() == QStringLiteral("DB"))
                List1->addItem(name);
        } else if (mode == QStringLiteral("B") || mode == QStringLiteral("E") || mode == QStringLiteral("D")) {
            if (isDatedBackup(name))
                backups << name;
            else if (mode == QStringLiteral("D") && name.startsWith(unitPrefix, Qt::CaseInsensitive)
                && name.size() > 9)
                List1->addItem(name);
        }
    }
    ShellSort(backups);
    Busy = true;
    List1->addItems(backups);
    Busy = false;
    if (mode == QStringLiteral("B") || mode == QStringLiteral("E")) {
        if (List1->count() > 0)
            FindLast();
        else
            Label1->clear();
    }
}

void ChangeDB::ShellSort(QStringList& names)
{
    const int n = int(names.size());
    if (n < 2)
        return;
    double gap = n;
    for (;;) {
        // Half, to the nearest whole number; an exact half to the even one.
        gap = std::nearbyint(gap / 2);
        if (gap < 1)
            break;
        const int g = int(gap);
        for (int i = g; i < n; ++i) {
            const QString held = names[i];
            const QString key = backupKey(held);
            int j = i - g;
            while (j >= 0 && backupKey(names[j]) > key) {
                names[j + g] = names[j];
                j -= g;
            }
            names[j + g] = held;
        }
    }
}

void ChangeDB::FindLast()
{
    long greatest = -1;
    QChar letter;
    LatestIndex = -1;
    for (int i = 0; i < List1->count(); ++i) {
        const QString name = List1->item(i)->text();
        const long value = backupKey(name).left(6).toLong();
        if (value > greatest) {
            greatest = value;
            LatestIndex = i;
            letter = u'A';
        } else if (value == greatest && name.at(0).unicode() > letter.unicode()) {
            LatestIndex = i;
            letter = name.at(0);
        }
    }
    if (LatestIndex >= 0)
        List1->setCurrentRow(LatestIndex);
}

void ChangeDB::List1_Click()
{
    if (Busy || !List1->currentItem())
        return;
    Busy = true;
    const int position = List1->currentRow();
    const QString wanted = List1->currentItem()->text().toLower();
    QString found;
    for (int i = 0; i < File1->count(); ++i) {
        if (File1->item(i)->text().toLower() == wanted) {
            File1->setCurrentRow(i);
            found = File1->item(i)->text();
            break;
        }
    }
    List1->setCurrentRow(position);
    SquadIdent(wanted);
    ShowFileInfo(gDataFolder + (found.isEmpty() ? wanted : found));
    Busy = false;
}

bool ChangeDB::RealPrimary(const QString& fileName)
{
    return !fileName.contains(u'_');
}

void ChangeDB::SquadIdent(const QString& fileName)
{
    jet::RecordsetPtr squads;
    try {
        squads = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons "));
        if (IsEmptyRS(squads)) {
            squads->Close();
            return;
        }
    } catch (const Error&) {
        return;
    }
    // Text: the kind of file, as lines of its own or as the start of the
    // line that the description below goes on.
    const QString base = baseName(fileName);
    QString unit;
    QString text;
    if (base.left(2).toUpper() == QStringLiteral("DB")) {
        unit = base.mid(2);
        if (RealPrimary(fileName)) {
            text = QStringLiteral(" Primary database:\n");
        } else {
            const int underscore = int(unit.indexOf(u'_', 2));
            unit = underscore >= 0 ? unit.left(underscore) : unit.left(3);
            text = QStringLiteral(" User named database:\n");
            if (gFormResult == QStringLiteral("P"))
                text += QStringLiteral(" This database cannot be loaded as a primary,\n it can be used in the "
                                       "same way as a dated backup.\n");
        }
    } else {
        unit = base.mid(7);
        if (unit.size() > 3) {
            const int underscore = int(unit.indexOf(u'_', 2));
            if (underscore >= 0)
                unit = unit.left(underscore);
            text = QStringLiteral("  User named backup file ");
        } else {
            text = QStringLiteral(" Backup file \n");
        }
    }
    skipErrors([&] {
        if (unit.toUpper() == QStringLiteral("D60")) {
            text += QStringLiteral("  National merit mark database");
            return;
        }
        const QChar c1 = unit.isEmpty() ? QChar() : unit.at(0);
        const QChar c2 = unit.size() < 2 ? QChar() : unit.at(1);
        if (c1.isDigit()) {
            if (unit.right(1).toUpper() == QStringLiteral("D")) {
                text += QStringLiteral("  District ") + c1;
                if (c2.toUpper() != u'D')
                    text += c2;
                text += QStringLiteral(" directory database.");
            } else {
                text += QStringLiteral("  Unknown database, open at your own risk.");
            }
        } else if (c1.toUpper() == u'D' && c2.isDigit()) {
            text += QStringLiteral("  District ") + unit.mid(1);
        } else {
            squads->FindFirst(QStringLiteral("Squad_Code = ?"), {unit});
            if (squads->NoMatch())
                text += QStringLiteral("  Unknown database, open at your own risk.");
            else
                text += QStringLiteral("  Squadron: ") + FieldText(squads, QStringLiteral("Squad_Name"))
                    + QStringLiteral(", District ") + FieldText(squads, QStringLiteral("Squad_District"));
        }
    });
    skipErrors([&] { squads->Close(); });
    Label1->setText(Message + u'\n' + text);
}

void ChangeDB::ShowFileInfo(const QString& path)
{
    const QString text = FileInfoText(path);
    if (!text.isEmpty())
        Label2->setText(text);
}

bool ChangeDB::checkDBPW(const QString& path)
{
    try {
        jet::OpenDatabase(path, true, false)->Close();
        NoPasswordMsg(path);
        return false;
    } catch (const Error&) {
        // A protected file (or no database at all): try the system's password.
    }
    try {
        jet::OpenDatabase(path, true, false, SystemConnect())->Close();
        return true;
    } catch (const Error& e) {
        MsgBox(QStringLiteral("Cannot open selected database\n") + QFileInfo(path).fileName() + QStringLiteral(": ")
                + e.Description(),
            vbExclamation);
        return false;
    }
}

void ChangeDB::cmdOpen_Click()
{
    setHourglass(true);
    const QString name = File1->currentItem() ? File1->currentItem()->text() : QString();
    if (!name.contains(u'.') || !List1->currentItem()) {
        MsgBox(QStringLiteral("No data file selected"), vbInformation);
        setHourglass(false);
        return;
    }
    const QString full = gDataFolder + name;
    const QString companion = ResolveFileName(gDataFolder + baseName(name) + QStringLiteral(".bak"));
    const bool newPrimary = gFormResult == QStringLiteral("P") && RealPrimary(name);
    // Another Keelbook's primary is not opened, not even for the check.
    if ((newPrimary && InAnotherKeelbook(full)) || !checkDBPW(full)) {
        setHourglass(false);
        hide();
        return;
    }
    const QString mode = gFormResult;
    // Path not found ends the action; any other failure is told and the
    // action goes on with its next step.
    bool ended = false;
    const auto step = [&](const std::function<void()>& statement) {
        if (ended)
            return;
        try {
            statement();
        } catch (const Error& e) {
            if (e.Number() == 76) {
                MsgBox(e.Description() + QStringLiteral(" cannot process action"), vbExclamation);
                ended = true;
            } else {
                MsgBox(e.Description());
            }
        }
    };
    if (mode == QStringLiteral("P")) {
        if (newPrimary) {
            if (!ClaimPrimaryDatabase(full)) {
                hide();
                finishAction();
                return;
            }
            step([] {
                bool cancelled = false;
                SaveCurrentChanges(cancelled, false);
            });
            step([&] {
                gCurDBPath = full;
                gPrimaryDBPath = full;
                gBackupDBPath = companion;
                gDBSection = baseName(name);
                if (!QFile::exists(companion))
                    copyReplacing(full, companion);
            });
            step([&] { SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"), name); });
        } else {
            step([&] {
                gCurDBPath = full;
                gBackupDBPath = companion;
                copyReplacing(full, companion);
            });
        }
        hide();
    } else if (mode == QStringLiteral("D")) {
        if (QFile::exists(full))
            runDelete(full, companion);
        setHourglass(false);
        return;
    } else if (mode == QStringLiteral("E")) {
        runExchange(full);
        hide();
    } else if (mode == QStringLiteral("B")) {
        step([&] {
            gBackupDBPath = companion;
            gCurDBPath = full;
            copyReplacing(full, companion);
        });
        hide();
    }
    finishAction();
}

void ChangeDB::runDelete(const QString& full, const QString& companion)
{
    if (FileHeldOpen(full))
        return;
    const bool noConfirm = chkConfirm->isChecked();
    try {
        if (optDelete[0]->isChecked()) {
            // The desktop's trash asks nothing itself: the question is ours.
            if (!noConfirm
                && MsgBox(QStringLiteral("Are you sure you want to move ") + QFileInfo(full).fileName()
                           + QStringLiteral(" to the Recycle Bin?"),
                       vbOKCancel | vbQuestion, QStringLiteral("Delete DB"))
                    != vbOK)
                return;
            if (!RecycleFile(full, true)) // asked above
                throw Error(75, QStringLiteral("Path/File access error"), full);
            if (QFile::exists(companion) && !QFile::remove(companion))
                throw Error(75, QStringLiteral("Path/File access error"), companion);
        } else {
            if (!noConfirm
                && MsgBox(QStringLiteral("Confirm delete ") + full, vbOKCancel | vbQuestion, QStringLiteral("Delete DB"))
                    != vbOK)
                return;
            if (!QFile::remove(full))
                throw Error(75, QStringLiteral("Path/File access error"), full);
            if (QFile::exists(companion) && !QFile::remove(companion))
                throw Error(75, QStringLiteral("Path/File access error"), companion);
        }
    } catch (const Error& e) {
        MsgBox(e.Description() + QStringLiteral(": ") + e.Source(), vbExclamation);
    }
    FillList();
    if (List1->count() > 0)
        List1->setCurrentRow(0);
    List1->setFocus();
}

void ChangeDB::runExchange(const QString& full)
{
    const QString primary = ResolveFileName(gPrimaryDBPath);
    const QString kept = MakeBackupName(QString());
    if (kept.isEmpty() || FileHeldOpen(primary) || FileHeldOpen(full))
        return;
    const QString keptPath = gDataFolder + kept;
    // Each step that succeeded is undone, last first, when a later one fails.
    bool primaryMoved = false;
    bool backupMoved = false;
    try {
        renameFile(primary, keptPath);
        primaryMoved = true;
        renameFile(full, primary);
        backupMoved = true;
        copyReplacing(primary, ResolveFileName(gBackupDBPath));
    } catch (const Error& e) {
        if (backupMoved)
            skipErrors([&] { renameFile(primary, full); });
        if (primaryMoved)
            skipErrors([&] { renameFile(keptPath, primary); });
        MsgBox(e.Description() + QStringLiteral(" cannot process action\n") + e.Source(), vbExclamation);
    }
}

void ChangeDB::finishAction()
{
    gGridRow = 0;
    setHourglass(false);
    gBoatGridKept = false;
}

void ChangeDB::cmdExit_Click()
{
    gFormResult.clear();
    hide();
}

void ChangeDB::Paintcontrols()
{
    for (QWidget* w : {static_cast<QWidget*>(this), Picture2, static_cast<QWidget*>(chkConfirm),
             static_cast<QWidget*>(cmdOpen), static_cast<QWidget*>(cmdExit), static_cast<QWidget*>(optDelete[0]),
             static_cast<QWidget*>(optDelete[1])})
        PaintBack(w, gColorDialogBack);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(List1)})
        PaintBack(w, gColorFieldBack);
}

void ChangeDB::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == Qt::Key_F1)
        ShowHelpTopic(this, kHelpTopic);
}

void ChangeDB::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(event->key(), 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ChangeDB::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOpen_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChangeDB::hideEvent(QHideEvent* event)
{
    setHourglass(false);
    QDialog::hideEvent(event);
}

} // namespace kb
