#include "hqexchange/Password.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/MainGlobals.h"
#include "core/MainServices.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "platform/Error.h"
#include "platform/mq/BrokerLogin.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Members.Email holds at most this many characters.
constexpr int memberEmailSize = 40;

QString field8(const QString& text)
{
    return text.left(8).leftJustified(8, u' ');
}

// The member row of a certificate number; NoMatch when there is none.
jet::RecordsetPtr memberByCert(const QString& cert)
{
    jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT Cert, Email FROM Members"));
    rs->FindFirst(QStringLiteral("Cert = ?"), {cert});
    return rs;
}

// Keeps a password of the database's section in the keyring; an empty one
// leaves no entry. The settings file never holds a password, so a copy an
// older version left there goes too. False when the keyring could not take
// it and it lasts only for this run.
bool keepPassword(const QString& key, const QString& password)
{
    DeleteSetting(gAppName, gDBSection, key);
    if (password.trimmed().isEmpty()) {
        DeleteSecret(gAppName, gDBSection, key);
        return true;
    }
    return SaveSecret(gAppName, gDBSection, key, password);
}

void paintWindow(QWidget* widget, long color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colorFromNumber(color));
    pal.setColor(QPalette::Button, colorFromNumber(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void paintEntry(QWidget* widget, long color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, colorFromNumber(color));
    pal.setColor(QPalette::Button, colorFromNumber(color));
    widget->setPalette(pal);
}

} // namespace

Password::Password(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Password"));
    setWindowTitle(QStringLiteral("Authorization Codes"));
    buildControls();
    connect(cmbName, &QComboBox::currentIndexChanged, this, [this] { cmbName_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    setKeyFilter(Text2, [this](int& key) { Text2_KeyPress(key); });
    Text5->installEventFilter(this);
    Form_Load();
}

Password::~Password()
{
    Form_Unload();
}

void Password::buildControls()
{
    Picture1 = new QWidget(this);
    Label3 = new QLabel(QStringLiteral("Authorization - User ID"), Picture1);
    Label1
        = new QLabel(QStringLiteral("Select user's name from the dropdown list or type user's certificate "
                                    "number in the box. If missing or incorrect type email address below."),
            Picture1);
    Label1->setWordWrap(true);
    cmbName = new QComboBox(Picture1);
    Label4 = new QLabel(QStringLiteral("Cert. No."), Picture1);
    Text2 = new QLineEdit(Picture1);
    Text2->setMaxLength(7);
    Label2 = new QLabel(QStringLiteral("Type squadron or district password "), Picture1);
    Text1 = new QLineEdit(Picture1);
    Text1->setMaxLength(8);
    Label5 = new QLabel(QStringLiteral("Type Password For Merit Mark Submission. (8 chars max)"), Picture1);
    Text4 = new QLineEdit(Picture1);
    // Only eight characters are kept; the box takes no more, so nothing
    // typed is dropped unseen.
    Text4->setMaxLength(8);
    for (QLineEdit* box : {Text1, Text4}) {
        box->setEchoMode(QLineEdit::Password);
        QFont font = box->font();
        font.setPointSize(12);
        box->setFont(font);
    }
    Text5 = new QLineEdit(Picture1);
    Text5->setPlaceholderText(QStringLiteral("Email address"));
    lblBroker = new QLabel(Picture1);
    lblBroker->setWordWrap(true);
    txtBroker = new QLineEdit(Picture1);
    txtBroker->setEchoMode(QLineEdit::Password);
    chkUpdater = new QCheckBox(QStringLiteral("Check if you have updater rights"), Picture1);
    cmdOK = new QPushButton(QStringLiteral("Save"), Picture1);
    cmdOK->setToolTip(QStringLiteral("Save new authorization"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), Picture1);
    cmdCancel->setToolTip(QStringLiteral("Exit form, no action. Retain original authorization."));
    cmdClear = new QPushButton(QStringLiteral("Clear All"), Picture1);
    cmdClear->setToolTip(QStringLiteral("Clear currnet authorization"));
    // Enter in a box is the box's own key, never a click on a button.
    for (QPushButton* button : {cmdOK, cmdCancel, cmdClear})
        button->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(cmbName, 0, 0);
    grid->addWidget(Label4, 0, 1);
    grid->addWidget(Text2, 0, 2);
    grid->addWidget(Label2, 1, 0, 1, 2);
    grid->addWidget(Text1, 1, 2);
    grid->addWidget(Label5, 2, 0, 1, 2);
    grid->addWidget(Text4, 2, 2);
    grid->addWidget(Text5, 3, 0, 1, 3);
    grid->addWidget(lblBroker, 4, 0, 1, 3);
    grid->addWidget(txtBroker, 5, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdClear);
    auto* inner = new QVBoxLayout(Picture1);
    inner->addWidget(Label3);
    inner->addWidget(Label1);
    inner->addLayout(grid);
    inner->addWidget(chkUpdater);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Picture1);
    resize(480, 300);
}

void Password::Form_Load()
{
    loaded_ = false;
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    Text1->setText(gUserPW.trimmed());
    Text2->setText(gUserID.trimmed());
    Text4->setText(gUserMM.trimmed());
    Text5->setText(gUserEM.trimmed());
    userID_ = gUserID;
    chkUpdater->setChecked(gUpdater);
    showBrokerLogin();
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        squadRS_ = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_District = ")
            + QString::number(gDistrict));
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ")
            + QStringLiteral(" WHERE Othermember IS NULL ") + QStringLiteral(" AND Cert IS NOT NULL ")
            + QStringLiteral(" AND MemTypeStat LIKE 'AC*' ") + QStringLiteral("ORDER BY Last, First "));
        if (IsEmptyRS(gRS)) {
            noMemberList_ = true;
            cmbName->hide();
            Label1->setText(QStringLiteral("Enter certificate in box on right and email address below."));
            return;
        }
        mFillcmbName();
        SetCombo();
        const QString unit = gUnitName == QLatin1String("District")
            ? QStringLiteral("District ") + QString::number(gDistrict)
            : gUnitName;
        Label2->setText(QStringLiteral("Enter user or updater password for:\n") + unit
            + QStringLiteral("\n(8 chars max)"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Password, form load"));
    }
}

void Password::showBrokerLogin()
{
    brokerUser_ = mq::BrokerUserName(ProgramFolder() + QStringLiteral("/MQnames.ini"));
    lblBroker->setVisible(!brokerUser_.isEmpty());
    txtBroker->setVisible(!brokerUser_.isEmpty());
    txtBroker->clear();
    if (brokerUser_.isEmpty())
        return;
    // Room for the two rows more.
    resize(width(), height() + 50);
    lblBroker->setText(QStringLiteral("Password of the headquarters broker login \"%1\"").arg(brokerUser_));
    // The kept password is never shown; an empty box keeps it.
    txtBroker->setPlaceholderText(mq::ReadBrokerPassword(brokerUser_).isEmpty()
            ? QStringLiteral("None kept: type it")
            : QStringLiteral("Kept: type a new one to change it"));
}

void Password::Form_Activate()
{
    loaded_ = true;
}

void Password::Form_Unload()
{
    if (squadRS_)
        skipErrors([this] { squadRS_->Close(); });
    squadRS_.reset();
    CloseDBObjects();
}

void Password::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == vbKeyF1)
        ShowHelpTopic(this, 2002);
}

void Password::Paintcontrols()
{
    for (QWidget* w : {static_cast<QWidget*>(this), Picture1, static_cast<QWidget*>(cmdOK),
             static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(chkUpdater)})
        paintWindow(w, gColorDialogBack);
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2),
             static_cast<QWidget*>(Text4), static_cast<QWidget*>(Text5), static_cast<QWidget*>(txtBroker),
             static_cast<QWidget*>(cmbName)})
        paintEntry(w, gColorFieldBack);
}

void Password::mFillcmbName()
{
    loaded_ = false;
    certs_.clear();
    cmbName->clear();
    for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
        cmbName->addItem(MemberListName(squadRS_));
        certs_ << FieldText(gRS, QStringLiteral("Cert"));
    }
    if (KV_Main* main = MainWindow())
        SetMainMenus(*main);
    cmbName->setCurrentIndex(0);
    loaded_ = true;
}

void Password::SetCombo()
{
    if (noMemberList_)
        return;
    const int index = int(certs_.indexOf(userID_.trimmed()));
    // Choosing the entry already chosen counts as a choice too.
    if (index == cmbName->currentIndex())
        cmbName_Click();
    else
        cmbName->setCurrentIndex(index);
}

void Password::cmbName_Click()
{
    const int index = cmbName->currentIndex();
    if (!loaded_ || index < 0 || index >= certs_.size())
        return;
    const QString cert = certs_[index];
    userID_ = field8(cert);
    Text2->setText(cert);
    try {
        const jet::RecordsetPtr rs = memberByCert(cert);
        if (!rs->NoMatch())
            Text5->setText(FieldText(rs, QStringLiteral("Email")));
        rs->Close();
    } catch (const Error&) {
        // The box keeps the address it had.
    }
}

void Password::Text2_KeyPress(int& KeyAscii)
{
    if (KeyAscii != kKeyEnter) {
        KeyCertChar(KeyAscii, Text2->text());
        return;
    }
    KeyAscii = 0;
    userID_ = field8(Text2->text());
    loaded_ = false;
    SetCombo();
    loaded_ = true;
}

bool Password::emailAccepted()
{
    const QString address = Text5->text().trimmed();
    if (!address.isEmpty() && !IsEmailValid(address)) {
        BadEmailMsg();
        Text5->setFocus();
        return false;
    }
    if (address.size() > memberEmailSize) {
        MsgBox(QStringLiteral("The email address is too long: at most %1 characters fit the member record.")
                   .arg(memberEmailSize),
            vbInformation);
        Text5->setFocus();
        return false;
    }
    return true;
}

void Password::Text5_LostFocus()
{
    emailAccepted();
}

void Password::cmdOK_Click()
{
    if (!emailAccepted())
        return;
    QString password = Text1->text().trimmed().left(8);
    FixPassword(password);
    password = field8(password);
    const QString email = Text5->text().trimmed();
    const QString userID = field8(Text2->text().trimmed());
    QString mmPassword = Text4->text().trimmed().left(8);
    FixPassword(mmPassword);
    mmPassword = field8(mmPassword);
    try {
        bool kept = true;
        if (password != gUserPW) {
            gUserPW = password;
            kept = keepPassword(QStringLiteral("UserPW"), gUserPW) && kept;
        }
        if (userID != gUserID) {
            gUserID = userID;
            SaveSetting(gAppName, gDBSection, QStringLiteral("UserID"), gUserID);
        }
        if (mmPassword != gUserMM) {
            gUserMM = mmPassword;
            kept = keepPassword(QStringLiteral("UserMM"), gUserMM) && kept;
        }
        // The broker takes its password as typed: no case or digit change.
        if (!brokerUser_.isEmpty() && !txtBroker->text().isEmpty())
            kept = mq::SaveBrokerPassword(brokerUser_, txtBroker->text()) && kept;
        if (!kept)
            MsgBox(keyringNotice(), vbInformation);
        if (email != gUserEM) {
            gUserEM = email;
            SaveSetting(gAppName, gDBSection, QStringLiteral("UserEM"), gUserEM);
            if (!noMemberList_) {
                const jet::RecordsetPtr rs = memberByCert(gUserID.trimmed());
                if (!rs->NoMatch()) {
                    rs->Edit();
                    rs->Fields(QStringLiteral("Email")) = email.isEmpty() ? QVariant() : QVariant(email);
                    rs->Update();
                }
                rs->Close();
            }
        }
        gUpdater = chkUpdater->isChecked();
        if (gUpdater && !gMQReady)
            MsgBox(QStringLiteral("MQ Series must be installed to make updates."), vbOKOnly);
        SaveSetting(gAppName, gDBSection, QStringLiteral("Updater"),
            gUpdater ? QStringLiteral("True") : QStringLiteral("False"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Password, save"));
        return;
    }
    hide();
}

void Password::cmdCancel_Click()
{
    hide();
}

void Password::cmdClear_Click()
{
    if (MsgBox(QStringLiteral("Confirm clear all Passwords and ID"), vbYesNo | vbExclamation,
            QStringLiteral("Clear All"))
        != vbYes)
        return;
    for (const char* key : {"UserPW", "UserID", "UserMM", "Updater", "UserEM"})
        DeleteSetting(gAppName, gDBSection, QString::fromLatin1(key));
    DeleteSecret(gAppName, gDBSection, QStringLiteral("UserPW"));
    DeleteSecret(gAppName, gDBSection, QStringLiteral("UserMM"));
    if (!brokerUser_.isEmpty())
        mq::DeleteBrokerPassword(brokerUser_);
    gUserPW = QString(8, u' ');
    gUserID = QString(8, u' ');
    gUserMM = QString(8, u' ');
    gUpdater = false;
    for (QLineEdit* box : {Text1, Text2, Text4, Text5, txtBroker})
        box->clear();
    if (!brokerUser_.isEmpty())
        txtBroker->setPlaceholderText(QStringLiteral("None kept: type it"));
    chkUpdater->setChecked(false);
    userID_.clear();
    cmdCancel->setEnabled(false);
}

bool Password::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text5 && event->type() == QEvent::FocusOut && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window (a box of our own included) is no move to
        // another control.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Text5_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void Password::keyPressEvent(QKeyEvent* event)
{
    const int keyCode = KeyCodeOf(event->key());
    if (keyCode == vbKeyF1) {
        Form_KeyDown(keyCode, ShiftOf(event->modifiers()));
        return;
    }
    QDialog::keyPressEvent(event);
}

void Password::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

} // namespace kb
