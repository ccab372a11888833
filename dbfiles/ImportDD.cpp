// The directory enciphering window and the two commands of "District
// Directory Options" that open it.
#include "dbfiles/ImportDD.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/ExchangeServices.h"
#include "core/HelpSupport.h"
#include "core/MainServices.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/WebShell.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "dbfiles/DbFileSupport.h"
#include "dbfiles/DistrictDirectory.h"
#include "platform/Error.h"
#include "platform/print/DrawingBox.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace kb {

namespace {

constexpr int kHelpTopic = 4005;
const QString kStartup = QStringLiteral("Startup");
const QString kKeyName = QStringLiteral("DBE");
// The light red of the moving block (colour 12 of the 16-colour palette).
constexpr long kBlockColor = 0x0000FF;

bool isImport()
{
    return gFormResult == QStringLiteral("Import");
}

// The name a file of the data folder has, found without regard to case;
// the name as given when there is none.
QString nameInDataFolder(const QString& name)
{
    return QFileInfo(ResolveFileName(gDataFolder + name)).fileName();
}

// The last key entered: in the keyring. A key an older version left in
// the settings file moves there and leaves the file.
QString rememberedKey()
{
    QString key = ReadSecret(gAppName, kStartup, kKeyName);
    const QString left = GetSetting(gAppName, kStartup, kKeyName);
    if (!left.isEmpty()) {
        if (key.isEmpty()) {
            key = left;
            SaveSecret(gAppName, kStartup, kKeyName, key);
        }
        DeleteSetting(gAppName, kStartup, kKeyName);
    }
    return key;
}

} // namespace

ImportDD::ImportDD(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportDD"));
    setWindowTitle(QStringLiteral("District Directory"));
    Picture1 = new QWidget(this);
    Label1 = new QLabel(Picture1);
    Label1->setWordWrap(true);
    Label1->setMargin(4);
    Label1->setAutoFillBackground(true);
    Frame1 = new QGroupBox(QStringLiteral("Encryption Key"), Picture1);
    Text1 = new QLineEdit(Frame1);
    Text1->setEchoMode(QLineEdit::Password);
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addWidget(Text1);
    Frame2 = new QGroupBox(Picture1);
    Label2 = new QLabel(Frame2);
    Label4 = new QLabel(QStringLiteral("\u27A1"), Frame2);
    Label3 = new QLabel(Frame2);
    auto* f2 = new QHBoxLayout(Frame2);
    f2->addWidget(Label2, 1, Qt::AlignRight);
    f2->addWidget(Label4);
    f2->addWidget(Label3, 1, Qt::AlignLeft);
    Picture2 = new DrawingBox(Picture1);
    Picture2->setFixedSize(300, 24);
    Picture2->surface().setScaleMode(vbPixels);
    Label5 = new QLabel(Picture1);
    Label5->setWordWrap(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), Picture1);
    cmdGo = new QPushButton(QStringLiteral("Start"), Picture1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(25);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label5, 1);
    bottom->addWidget(cmdCancel);
    bottom->addWidget(cmdGo);
    auto* inner = new QVBoxLayout(Picture1);
    inner->addWidget(Label1);
    inner->addWidget(Frame1);
    inner->addWidget(Frame2);
    inner->addWidget(Picture2, 0, Qt::AlignHCenter);
    inner->addLayout(bottom);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Picture1);

    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Form_Load();
}

ImportDD::~ImportDD()
{
    Form_Unload();
}

void ImportDD::Form_Load()
{
    // 5195 x 3036 twips, or what the texts need.
    setMinimumSize(346, 202);
    if (isImport())
        Label1->setText(QStringLiteral("Enter encryption key provided by District RARUV.\n") + QStringLiteral("If password is unknown, request it from ")
            + QStringLiteral("the Squadron Commander or District RARUV designee. ")
            + QStringLiteral("Passwords are case sensitive."));
    else
        Label1->setText(QStringLiteral("Enter the password that will be issued by District RARUV ")
            + QStringLiteral("to the potential users. Read the help file notes for hints ")
            + QStringLiteral("on password and distribution methods."));
    Label5->clear();
    Label2->clear();
    Label3->clear();
    Text1->setText(rememberedKey());
    if (gColorScheme == QStringLiteral("color"))
        Paintcontrols();
    adjustSize();
}

void ImportDD::cmdGo_Click()
{
    if (cmdGo->text() == QStringLiteral("Close")) {
        hide();
        return;
    }
    if (Text1->text().isEmpty()) {
        MsgBox(QStringLiteral("Must enter a password"), vbInformation);
        Text1->setFocus();
        return;
    }
    const bool newKey = Text1->text() != ReadSecret(gAppName, kStartup, kKeyName);
    key_ = Text1->text();
    if (!SaveSecret(gAppName, kStartup, kKeyName, key_) && newKey)
        MsgBox(keyringNotice(), vbInformation);
    if (isImport())
        Install();
    else
        Export();
}

void ImportDD::cmdCancel_Click()
{
    if (running_) {
        // The run stops and fails; the window closes when it has ended.
        cancelled_ = true;
        gAbortWait = true;
        return;
    }
    hide();
}

void ImportDD::closeEvent(QCloseEvent* event)
{
    if (running_) {
        cmdCancel_Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImportDD::startProgress(const QString& text)
{
    blockWidth_ = Picture2->surface().ScaleWidth() / 50;
    position_ = 0;
    progressText_ = text;
    Timer1->start();
    Timer1_Timer();
}

void ImportDD::stopProgress(const QString& text)
{
    Timer1->stop();
    progressText_ = text;
    PrintSurface& box = Picture2->surface();
    box.Cls();
    box.ForeColor = RGB(255, 0, 0);
    box.CurrentX = 4;
    box.CurrentY = 4;
    box.Print(text);
    Picture2->update();
}

void ImportDD::Timer1_Timer()
{
    PrintSurface& box = Picture2->surface();
    box.Cls();
    box.Line(position_, 0, position_ + blockWidth_, box.ScaleHeight(), kBlockColor, BoxFilled);
    box.ForeColor = RGB(255, 0, 0);
    box.CurrentX = 4;
    box.CurrentY = 4;
    box.Print(progressText_);
    position_ += blockWidth_;
    if (position_ > box.ScaleWidth())
        position_ = 0;
    Picture2->update();
}

bool ImportDD::runHelper(const QString& source, QString& reason)
{
    running_ = true;
    cancelled_ = false;
    const bool ok = RunHelperWait(source, key_, &reason);
    running_ = false;
    return ok;
}

void ImportDD::Export()
{
    baseName_ = DirectoryBaseName();
    const QString source = baseName_.toLower() + QStringLiteral(".mdb");
    const QString target = baseName_.toLower() + QStringLiteral(".dbe");
    // Names are matched without regard to case, and shown as the files
    // have them (or will have them), which is how the user finds them.
    const QString shownTarget = nameInDataFolder(target);
    Label2->setText(nameInDataFolder(source));
    Label3->setText(shownTarget);
    if (MsgBox(QStringLiteral("Make ") + shownTarget + QStringLiteral(" encrypted database"), vbYesNo | vbQuestion,
            QStringLiteral("Encrypt Database"))
        != vbYes) {
        setHourglass(false);
        return;
    }
    setHourglass(true);
    // The earlier file stays until Sealbox3 has made the new one whole.
    cmdGo->setEnabled(false);
    startProgress(QStringLiteral("Encrypting file, please wait."));
    QString reason;
    if (runHelper(source, reason)) {
        stopProgress(QStringLiteral("Finished"));
        cmdGo->setText(QStringLiteral("Close"));
        cmdCancel->setEnabled(false);
        cmdGo->setEnabled(true);
        Label1->setText(QStringLiteral("File saved as: \n") + ResolveFileName(gDataFolder + target));
    } else {
        stopProgress(QString());
        Label1->setText(QStringLiteral("Encryption process failed.\n") + reason);
    }
    setHourglass(false);
    if (cancelled_)
        hide();
}

void ImportDD::Install()
{
    baseName_ = DirectoryBaseName();
    const QString expected = baseName_.toLower() + QStringLiteral(".dbe");
    const QString target = baseName_.toLower() + QStringLiteral(".mdb");
    QFile::remove(gHelperResult);
    try {
        FileDialog dialog;
        dialog.CancelError = true;
        dialog.Filter = QStringLiteral("KORV file (*.dbe)|*.dbe");
        dialog.InitDir = gDataFolder;
        dialog.ShowOpen();
        QCoreApplication::processEvents();
        const QFileInfo chosen(dialog.FileName);
        if (chosen.fileName().toLower() != expected) {
            MsgBox(QStringLiteral("No suitable directory file selected"), vbInformation,
                QStringLiteral("Import directory database"));
            setHourglass(false);
            return;
        }
        const QString targetPath = ResolveFileName(gDataFolder + target);
        Label2->setText(chosen.fileName());
        Label3->setText(QFileInfo(targetPath).fileName());
        const bool replacing = QFile::exists(targetPath);
        if (MsgBox(replacing ? QStringLiteral("Replace existing database with same name")
                             : QStringLiteral("Continue making ") + Label3->text() + QStringLiteral(" database."),
                vbYesNo | vbQuestion, QStringLiteral("Decode encrypted database"))
            != vbYes) {
            setHourglass(false);
            return;
        }
        if (replacing && FileHeldOpen(targetPath))
            return;
        setHourglass(true);
        const QString source = ResolveFileName(gDataFolder + expected);
        const bool elsewhere
            = QDir(chosen.absolutePath()).absolutePath().compare(QDir(gDataFolder).absolutePath(), Qt::CaseInsensitive)
            != 0;
        if (elsewhere && !ReplaceByCopy(chosen.filePath(), source))
            throw Error(75, QStringLiteral("Path/File access error"), source);
        QString backup;
        if (replacing) {
            backup = NameBackup();
            if (!backup.isEmpty()) {
                if (!ReplaceByCopy(targetPath, gDataFolder + backup))
                    throw Error(75, QStringLiteral("Path/File access error"), backup);
                Label5->setText(QStringLiteral("Existing database saved as ") + backup);
                adjustSize();
            }
        }
        cmdGo->setEnabled(false);
        startProgress(QStringLiteral("Decoding encrypted file, please wait."));
        QString reason;
        if (runHelper(QFileInfo(source).fileName(), reason)) {
            stopProgress(QStringLiteral("Finished"));
            cmdGo->setText(QStringLiteral("Close"));
            cmdCancel->setEnabled(false);
        } else {
            stopProgress(QString());
            // Sealbox3 keeps the earlier file on a failure; the backup
            // copy goes back over it all the same, so nothing is left half.
            if (!backup.isEmpty())
                RenameOver(gDataFolder + backup, targetPath);
            if (cancelled_)
                MsgBox(QStringLiteral("Decoding was stopped. ") + targetPath
                        + (replacing ? QStringLiteral(" is as it was.") : QStringLiteral(" was not made.")),
                    vbInformation);
            else if (reason.startsWith(QStringLiteral("Check sum failed")))
                MsgBox(QStringLiteral("Check sum failed. Make sure that password is correct, \n")
                        + QStringLiteral("remembering that it is case sensitive, and retry."),
                    vbInformation);
            else
                MsgBox(QStringLiteral("Decoding failed: ") + reason, vbExclamation);
            cmdGo->setText(QStringLiteral("Start"));
        }
        cmdGo->setEnabled(true);
        setHourglass(false);
        if (cancelled_)
            hide();
    } catch (const Error&) {
        setHourglass(false);
    }
}

QString ImportDD::NameBackup()
{
    return MakeBackupName(baseName_.mid(2));
}

void ImportDD::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == Qt::Key_F1)
        ShowHelpTopic(this, kHelpTopic);
}

void ImportDD::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(event->key(), 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ImportDD::Form_Unload()
{
    skipErrors([] { QFile::remove(gHelperResult); });
    setHourglass(false);
}

void ImportDD::Paintcontrols()
{
    for (QWidget* w : {static_cast<QWidget*>(this), Picture1, static_cast<QWidget*>(Frame1),
             static_cast<QWidget*>(Frame2), static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdGo)})
        PaintBack(w, gColorDialogBack);
    for (QGroupBox* frame : {Frame1, Frame2}) {
        QPalette pal = frame->palette();
        pal.setColor(QPalette::WindowText, colorFromNumber(gColorText));
        frame->setPalette(pal);
    }
    PaintBack(Label1, RGB(255, 255, 192));
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, colorFromNumber(RGB(0, 64, 0)));
    Label1->setPalette(pal);
}

void mnuFileDDencrypt_Click(KV_Main& main)
{
    gFormResult = QStringLiteral("Export");
    {
        auto form = std::make_unique<ImportDD>(&MainWidget(main));
        showModal(form.get());
    }
    gFormResult.clear();
}

void mnuFileDDinstall_Click(KV_Main& main)
{
    gFormResult = QStringLiteral("Import");
    {
        auto form = std::make_unique<ImportDD>(&MainWidget(main));
        showModal(form.get());
    }
    gFormResult.clear();
    DBmenuControl(main);
    SetupDatabase(main);
}

} // namespace kb
