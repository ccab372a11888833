// The add-ins' report-database chooser (see ChangeDB.h).
#include "addins/common/ChangeDB.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/FormPaint.h"
#include "addins/common/ReportCommon.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/shell/FileLookup.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kbaddin {

namespace {

// The hourglass pointer while an action runs.
struct BusyPointer {
    // The destructor restores the pointer on every way out of the scope, early returns and
    // exceptions included.
    BusyPointer() { kb::setHourglass(true); }
    ~BusyPointer() { kb::setHourglass(false); }
};

} // namespace

ChangeDB::ChangeDB(const ChooserKind& kind, QWidget* parent)
    : QDialog(parent)
    , kind_(kind)
{
    setObjectName(QStringLiteral("ChangeDB"));
    setWindowTitle(QStringLiteral("Report Files"));
    // Qt's parent links own these widgets, so none is deleted by hand. File1 is left out of the
    // layouts and hidden: it holds the raw search result, while List1 shows the files the user may
    // pick.
    Frame2 = new QGroupBox(this);
    File1 = new QListWidget(this);
    List1 = new QListWidget(Frame2);
    Label1 = new QLabel(QStringLiteral("Backup and User-named files are listed for deletion."), Frame2);
    Label1->setWordWrap(true);
    Label1->setMinimumHeight(kb::toPixelsY(1100));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Frame1 = new QGroupBox(Frame2);
    optDelete[0] = new QRadioButton(QStringLiteral("Recycle Bin"), Frame1);
    optDelete[1] = new QRadioButton(QStringLiteral("Permanent"), Frame1);
    optDelete[0]->setChecked(true);
    chkConfirm = new QCheckBox(QStringLiteral("No Confirmation Necessary"), Frame2);
    cmdOpen = new QPushButton(Frame2);
    cmdExit = new QPushButton(QStringLiteral("Cancel"), Frame2);

    auto* options = new QHBoxLayout(Frame1);
    options->addWidget(optDelete[0]);
    options->addWidget(optDelete[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdExit);
    auto* inner = new QVBoxLayout(Frame2);
    inner->addWidget(List1, 1);
    inner->addWidget(Label1);
    inner->addWidget(Frame1);
    inner->addWidget(chkConfirm);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame2);
    resize(kb::toPixelsX(5400), kb::toPixelsY(6000));

    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // Lets Enter in the list act like the button; see eventFilter.
    List1->installEventFilter(this);
    // Runs last, since it fills and labels the widgets made above. It reads gChooserMode, so the
    // mode has to be set before the chooser is constructed.
    Form_Load();
}

void ChangeDB::Form_Load()
{
    File1->hide();
    Frame1->hide();
    chkConfirm->hide();
    FillList();
    if (gColorScheme != QLatin1String("mono"))
        PaintControls();
    if (gChooserMode == QLatin1String("D")) {
        Message = QStringLiteral("Select unwanted file to delete.\nExisting backup copies of file will also be deleted.");
        cmdOpen->setText(QStringLiteral("Delete File"));
        cmdExit->setText(QStringLiteral("Close"));
        Frame1->show();
        chkConfirm->show();
    } else if (gChooserMode == QLatin1String("O")) {
        Message = QStringLiteral("Select file to display.");
        cmdOpen->setText(QStringLiteral("Open Database"));
        cmdExit->setText(QStringLiteral("Cancel"));
    }
    Label1->setText(Message);
}

void ChangeDB::PaintControls()
{
    const QColor back(133, 213, 222);
    for (QWidget* w : std::initializer_list<QWidget*> {
             this, Frame1, Frame2, chkConfirm, cmdOpen, cmdExit, optDelete[0], optDelete[1]})
        Back(w, back);
    Back(Label1, QColor(192, 255, 255));
}

// Skips the first character of the name and wants the form and unit code right after it. With Form
// "518" and Home_Code "AB", "k518_AB2019.mdb" is listed and "old518_AB.mdb" is not. This year's
// report is left out, so it can be neither deleted nor opened as an archive here.
bool ChangeDB::IsListed(const QString& fileName) const
{
    const QString mark = QLatin1String(kind_.Form) + u'_' + Home_Code;
    const QString current = QFileInfo(gCurrentReportPath).fileName();
    return fileName.mid(1).startsWith(mark, Qt::CaseInsensitive) && fileName != current;
}

void ChangeDB::refreshFiles()
{
    File1->clear();
    // Wider than the final choice, as the star admits any beginning; IsListed narrows the result
    // in FillList.
    const QString pattern = u'*' + QLatin1String(kind_.Form) + u'_' + Home_Code + QStringLiteral("*.mdb");
    File1->addItems(kb::FindFiles(gDataFolder, pattern));
}

void ChangeDB::FillList()
{
    if (Busy)
        return;
    refreshFiles();
    List1->clear();
    for (int i = 0; i < File1->count(); ++i) {
        const QString name = File1->item(i)->text();
        if (IsListed(name))
            List1->addItem(name);
    }
}

// Carries the choice in List1 over to File1. The match goes by name because the row numbers differ
// as soon as IsListed has left a file out.
void ChangeDB::List1_Click()
{
    if (Busy || !List1->currentItem())
        return;
    // Keeps FillList and a further call of this method from acting while the two lists are being
    // brought into step.
    Busy = true;
    const int position = List1->currentRow();
    const QString wanted = List1->currentItem()->text().toLower();
    for (int i = 0; i < File1->count(); ++i) {
        if (File1->item(i)->text().toLower() == wanted) {
            // cmdOpen_Click takes the file name from File1, so this row decides which file is
            // opened or deleted.
            File1->setCurrentRow(i);
            break;
        }
    }
    List1->setCurrentRow(position);
    ShowFileInfo(gDataFolder + wanted);
    Busy = false;
}

void ChangeDB::ShowFileInfo(const QString& path)
{
    // The file's name as it stands on disk, whatever case the list gave.
    const QString text = kb::FileInfoText(kb::ResolveFileName(path));
    // When there is nothing to tell about the file, the text shown before stays.
    if (!text.isEmpty())
        Label1->setText(text);
}

// Deletes one report file and then what belongs to it. The backup and the journals are touched
// only once the file itself is gone.
void ChangeDB::deleteFile(const QString& full, const QString& companion)
{
    if (!QFile::exists(full))
        return;
    bool removed = false;
    if (optDelete[0]->isChecked()) {
        // With the box ticked the question is not asked at all; a refusal leaves everything in
        // place.
        if (!chkConfirm->isChecked() && !kb::ConfirmRecycle(full))
            return;
        removed = kb::MoveToRecycleBin(full);
        if (!removed)
            kb::MsgBox(full + QStringLiteral(" could not be moved to the Recycle Bin and was left as it is."),
                kb::vbOKOnly | kb::vbExclamation, gProgramName);
    } else if (chkConfirm->isChecked()
        || kb::MsgBox(QStringLiteral("Confirm delete ") + full, kb::vbOKCancel | kb::vbQuestion,
               QStringLiteral("Delete DB"))
            == kb::vbOK) {
        removed = QFile::remove(full);
    }
    // Reached after a refusal or a failed removal too; the backup must then survive along with its
    // file.
    if (!removed)
        return;
    // A journal left beside either file would be played back into a new
    // file of the same name.
    QFile::remove(jet::JournalPath(full));
    // The backup is removed outright, also when the file itself went to the Recycle Bin.
    if (QFile::exists(companion))
        QFile::remove(companion);
    QFile::remove(jet::JournalPath(companion));
}

void ChangeDB::cmdOpen_Click()
{
    BusyPointer busy;
    // Both lists need a current row. Without one the name is empty, has no dot and ends in the
    // message below.
    const QString name = File1->currentItem() && List1->currentItem() ? File1->currentItem()->text() : QString();
    if (!name.contains(u'.')) {
        kb::MsgBox(QStringLiteral("No data file selected"));
        return;
    }
    const QString full = gDataFolder + name;
    // The name is cut at its first dot: "k518_AB2019.mdb" has the backup "k518_AB2019.bak".
    const QString companion = gDataFolder + name.left(name.indexOf(u'.')) + QStringLiteral(".bak");
    try {
        // A trial opening, exclusive and closed at once: a file that is in use elsewhere or cannot
        // be read is turned away before anything is deleted or switched.
        jet::OpenDatabase(full, true, false)->Close();
    } catch (const kb::Error& e) {
        kb::MsgBox(kind_.TellsDescription ? e.Description() + QStringLiteral(" Cannot open selected database")
                                          : QStringLiteral("Cannot open selected database"));
        hide();
        return;
    }
    if (gChooserMode == QLatin1String("D")) {
        deleteFile(full, companion);
        // The information box describes the file selected next, or none.
        Label1->setText(Message);
        FillList();
        // Selecting a row fires List1_Click, which sets File1 to match and describes the file.
        // With no files left the label keeps Message.
        if (List1->count() > 0)
            List1->setCurrentRow(0);
        List1->setFocus();
        return;
    }
    if (gChooserMode == QLatin1String("O")) {
        // The report in use stays open unless the archive's fresh backup
        // is in place.
        if (!CopyOver(full, companion)) {
            kb::MsgBox(QStringLiteral("The backup ") + companion
                    + QStringLiteral(" could not be written; the archive was not opened."),
                kb::vbOKOnly | kb::vbExclamation, gProgramName);
            // An empty mode tells the chooser's caller that no archive was chosen.
            gChooserMode.clear();
        } else {
            // Only the paths change here; this method does not open the archive for use.
            gReportDBPath = full;
            gReportBakPath = companion;
        }
        hide();
    }
}

void ChangeDB::cmdExit_Click()
{
    gChooserMode.clear();
    hide();
}

void ChangeDB::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kind_.HelpTopic);
        return;
    }
    // Handled here because QDialog's own Escape would close the box without emptying gChooserMode,
    // and the leaving would look like a choice.
    if (event->key() == Qt::Key_Escape) {
        cmdExit_Click();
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
            // The key stops here, so neither the list nor the dialog's default button acts on it
            // as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kbaddin
