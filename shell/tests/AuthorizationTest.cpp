/*
 * Drives the User Authorization form and the roster request of the shell window, with scripted
 * dialogs answering whatever they raise. A test first seeds settings and keyring, then builds a
 * database and starts the shell, which loads the seeded values into globals such as gUserID and
 * gUserPW. The form is opened through its menu action, worked like a user would, and closed before
 * the test compares globals, settings file, keyring and member records. The roster tests set the
 * same globals directly and look at the address that is built, or at the one handed to the
 * browser.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/ProgramPaths.h"
#include "core/WebLinks.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/Password.h"
#include "platform/mq/BrokerLogin.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using namespace shelltest;

namespace {

const QString section = QStringLiteral("DBGWS");
const QString notice = QStringLiteral("No keyring is running");

// The cast is not checked at run time. It holds because the callers pass a form that the script
// was told to expect under the class name kb::Password.
Password* asPassword(QWidget* form)
{
    return static_cast<Password*>(form);
}

} // namespace

// Fixture for the authorization form. Settings and secrets a test wants loaded at start must be
// saved before startGullwing(), and db_ must be set before memberEmail() is used.
class AuthorizationTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        useMemoryKeyring();
        // Eight blanks stand for an empty ID or password, since these values are kept padded to
        // eight characters. The e-mail address is not padded, so it is simply cleared.
        gUserID = gUserPW = gUserMM = QString(8, u' ');
        gUserEM.clear();
    }
    void TearDown() override
    {
        // Only these two entries are removed here. A test that stores another secret, such as a
        // broker password, has to delete it itself.
        for (const char* key : {"UserPW", "UserMM"})
            DeleteSecret(gAppName, section, QString::fromLatin1(key));
        ShellTest::TearDown();
    }

    // Gullwing Sound with three active members C000001..C000003, the second
    // with an e-mail address, and a fourth member who is not active.
    void startGullwing()
    {
        db_ = makeUnitDatabase(
            QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 4);
        // Member numbers run in tens, so this makes 10, 20 and 30 active and leaves 40 out of the
        // form's name list.
        exec(db_, QStringLiteral("UPDATE Members SET MemTypeStat = 'AC' WHERE Mem_ID <= 30"));
        exec(db_, QStringLiteral("UPDATE Members SET Email = 'two@gws.test' WHERE Cert = 'C000002'"));
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        // The seeded Updater setting decides how the shell starts: with "True" the start raises
        // two message boxes, which must be expected beforehand. A test that saves this setting
        // after calling startGullwing() would not take that branch.
        if (GetSetting(gAppName, section, QStringLiteral("Updater")) != QStringLiteral("True")) {
            startUnit();
            return;
        }
        // An updater without a usable link is shown how to get one.
        shelltest::Boxes boxes;
        // Both expectations are registered before start(), because the boxes come up while it
        // runs.
        boxes.expect(QStringLiteral("postline.dll file not found")).expect(QStringLiteral("kb::GetMQ"));
        start();
    }
    QString setting(const QString& key)
    {
        return GetSetting(gAppName, section, key, QStringLiteral("<none>"));
    }
    QString secret(const QString& key) { return ReadSecret(gAppName, section, key); }
    QVariant memberEmail(const QString& cert)
    {
        // The result stays a QVariant so that a test can tell a NULL address from an empty one
        // with isNull().
        return scalar(db_, QStringLiteral("SELECT Email FROM Members WHERE Cert = '%1'").arg(cert));
    }
    QByteArray settingsFile()
    {
        // Reads the raw bytes rather than single settings, so a test can search for text anywhere
        // in the file or compare it as a whole. A file that cannot be opened gives an empty array.
        QFile file(settingsFilePath(gAppName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The User Authorization command with the form driven by `drive`.
    void authorize(kbtest::DialogScript& script, std::function<void(Password*)> drive)
    {
        // The handler is registered before the menu action is triggered, because the form is modal
        // and runs inside trigger(). It copies `drive`, checks the layout at each opening and then
        // hands over the form, which `drive` has to close. Boxes raised by a click can still be
        // added to the script from within `drive`.
        script.modal(QStringLiteral("kb::Password"), [drive](QWidget* form) {
            EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
            drive(asPassword(form));
        });
        window().mnuSettingsPW->trigger();
    }

    // Names the database that exec() and scalar() work on. It is empty until startGullwing() or
    // the test itself creates one.
    QString db_;
};

TEST_F(AuthorizationTest, SaveKeepsPasswordsInTheKeyringOnlyAndTheRestInTheSettings)
{
    // A password an older version left in the settings file.
    SaveSetting(gAppName, section, QStringLiteral("UserPW"), QStringLiteral("OLDPASS"));
    startGullwing();
    // The seven characters from the settings file arrive padded to eight, so a password stored
    // there is still taken over at start.
    EXPECT_EQ(gUserPW, QStringLiteral("OLDPASS "));
    kbtest::DialogScript script;
    authorize(script, [&](Password* form) {
        // One keyring notice is scripted although two passwords are stored below. The second box
        // follows from claiming to be an updater.
        script.msgBox(notice).msgBox(QStringLiteral("MQ Series must be installed to make updates."));
        form->Text2->setText(QStringLiteral("C000003"));
        form->Text1->setText(QStringLiteral(" pa1d0 x "));
        form->Text4->setText(QStringLiteral("mm01"));
        form->Text5->setText(QStringLiteral(" three@gws.test "));
        form->chkUpdater->setChecked(true);
        form->cmdOK_Click();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(gUserPW, QStringLiteral("PAIDO X "));
    EXPECT_EQ(gUserMM, QStringLiteral("MMOI    "));
    EXPECT_EQ(secret(QStringLiteral("UserPW")), QStringLiteral("PAIDO X "));
    EXPECT_EQ(secret(QStringLiteral("UserMM")), QStringLiteral("MMOI    "));
    // The seven-character certificate is stored with its padding blank, while the address below is
    // trimmed and not padded.
    EXPECT_EQ(setting(QStringLiteral("UserID")), QStringLiteral("C000003 "));
    EXPECT_EQ(setting(QStringLiteral("UserEM")), QStringLiteral("three@gws.test"));
    EXPECT_EQ(setting(QStringLiteral("Updater")), QStringLiteral("True"));
    EXPECT_TRUE(gUpdater);
    // Saving also writes the address to the record of the member whose certificate was entered,
    // not just to the settings.
    EXPECT_EQ(memberEmail(QStringLiteral("C000003")).toString(), QStringLiteral("three@gws.test"));
    const QByteArray file = settingsFile();
    // Looks for the key names as well as the values, old and new, so the entry left in the
    // settings must be gone and not merely emptied.
    for (const char* text : {"UserPW", "UserMM", "PAIDO", "MMOI", "OLDPASS"})
        EXPECT_FALSE(file.contains(text)) << text;
}

TEST_F(AuthorizationTest, ABrokerLoginNamedInMQnamesGetsItsPasswordKeptAsTyped)
{
    const QString user = QStringLiteral("unit0074");
    // Each call rewrites the whole file, since WriteOnly truncates it. The argument is appended
    // behind the [HQ] lines and so belongs to that section. A failed ASSERT leaves only this
    // lambda, not the test.
    auto writeIni = [&](const QByteArray& section) {
        QFile ini(programFolder() + QStringLiteral("/MQnames.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Mode]\r\nProcessMode=HQ\r\n[HQ]\r\nQueueMgr=KORVHQ.QM\r\n" + section);
    };
    writeIni("UserName=" + user.toLatin1() + "\r\n");
    startGullwing();
    kbtest::DialogScript script;
    authorize(script, [&](Password* form) {
        EXPECT_TRUE(form->txtBroker->isVisible());
        EXPECT_EQ(form->lblBroker->text(), QStringLiteral("Password of the headquarters broker login \"unit0074\""));
        EXPECT_EQ(form->txtBroker->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->txtBroker->placeholderText(), QStringLiteral("None kept: type it"));
        // Real key events are sent instead of setText(), so the box's own key handling gets its
        // chance to alter the text, which must not happen here.
        QTest::keyClicks(form->txtBroker, QStringLiteral("Harbour-pw10"));
        kbtest::grabShot(*form, QStringLiteral("authorization-broker-login"));
        script.msgBox(notice);
        QTest::mouseClick(form->cmdOK, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    });
    // Neither upper case nor the digits' letters: the broker's own password.
    EXPECT_EQ(mq::ReadBrokerPassword(user), QStringLiteral("Harbour-pw10"));
    EXPECT_FALSE(settingsFile().contains("Harbour"));

    // Shown again, the box is empty and saving leaves the password kept.
    authorize(script, [&](Password* form) {
        // An empty box therefore means "leave it as it is" and not "delete it"; the placeholder is
        // what tells the user that a password is kept.
        EXPECT_TRUE(form->txtBroker->text().isEmpty());
        EXPECT_EQ(form->txtBroker->placeholderText(), QStringLiteral("Kept: type a new one to change it"));
        form->cmdOK_Click();
    });
    EXPECT_EQ(mq::ReadBrokerPassword(user), QStringLiteral("Harbour-pw10"));

    // Without a broker login the window has no such box.
    writeIni({});
    authorize(script, [&](Password* form) {
        EXPECT_FALSE(form->txtBroker->isVisible());
        EXPECT_FALSE(form->lblBroker->isVisible());
        form->cmdCancel_Click();
    });
    // TearDown() does not know this entry.
    mq::DeleteBrokerPassword(user);
}

TEST_F(AuthorizationTest, UnchangedValuesWriteOnlyTheUpdaterClaim)
{
    SaveSetting(gAppName, section, QStringLiteral("UserID"), QStringLiteral("C000002 "));
    SaveSetting(gAppName, section, QStringLiteral("UserEM"), QStringLiteral("two@gws.test"));
    // Stored with its padding, as the form would store it, so that opening and saving without an
    // edit has nothing to change.
    SaveSecret(gAppName, section, QStringLiteral("UserPW"), QStringLiteral("KEPT    "));
    startGullwing();
    kbtest::DialogScript script;
    authorize(script, [](Password* form) {
        // The boxes show the values without the padding blanks.
        EXPECT_EQ(form->Text1->text(), QStringLiteral("KEPT"));
        EXPECT_EQ(form->Text2->text(), QStringLiteral("C000002"));
        EXPECT_EQ(form->Text5->text(), QStringLiteral("two@gws.test"));
        form->cmdOK_Click();
    });
    // The setting did not exist before, so "False" shows that OK writes the claim even when the
    // user touched nothing.
    EXPECT_EQ(setting(QStringLiteral("Updater")), QStringLiteral("False"));
    EXPECT_EQ(setting(QStringLiteral("UserEM")), QStringLiteral("two@gws.test"));
    EXPECT_EQ(setting(QStringLiteral("UserPW")), QStringLiteral("<none>"));
    EXPECT_EQ(setting(QStringLiteral("UserMM")), QStringLiteral("<none>"));
    EXPECT_EQ(secret(QStringLiteral("UserPW")), QStringLiteral("KEPT    "));
}

TEST_F(AuthorizationTest, CancelChangesNothing)
{
    SaveSetting(gAppName, section, QStringLiteral("UserID"), QStringLiteral("C000001 "));
    SaveSetting(gAppName, section, QStringLiteral("Updater"), QStringLiteral("True"));
    SaveSecret(gAppName, section, QStringLiteral("UserPW"), QStringLiteral("KEPT    "));
    startGullwing();
    // Taken after the start, so that anything the start itself writes is not mistaken for a change
    // made by the form.
    const QByteArray before = settingsFile();
    kbtest::DialogScript script;
    authorize(script, [](Password* form) {
        form->Text1->setText(QStringLiteral("other"));
        form->Text2->setText(QStringLiteral("C000003"));
        form->Text5->setText(QStringLiteral("x@y.test"));
        // The seeded claim is "True", so unticking the box is a real edit that Cancel must drop.
        // Each of the four edits differs from what was loaded.
        form->chkUpdater->setChecked(false);
        form->cmdCancel_Click();
    });
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(secret(QStringLiteral("UserPW")), QStringLiteral("KEPT    "));
    EXPECT_EQ(gUserPW, QStringLiteral("KEPT    "));
    EXPECT_EQ(gUserID, QStringLiteral("C000001 "));
    EXPECT_TRUE(gUpdater);
    // This member has no address in the test data, so NULL shows that the typed one did not reach
    // the database.
    EXPECT_TRUE(memberEmail(QStringLiteral("C000003")).isNull());
}

TEST_F(AuthorizationTest, ClearAllDeletesTheKeysAndTheKeyringEntries)
{
    SaveSetting(gAppName, section, QStringLiteral("UserID"), QStringLiteral("C000001 "));
    SaveSetting(gAppName, section, QStringLiteral("Updater"), QStringLiteral("True"));
    SaveSecret(gAppName, section, QStringLiteral("UserPW"), QStringLiteral("KEPT    "));
    SaveSecret(gAppName, section, QStringLiteral("UserMM"), QStringLiteral("MMKEPT  "));
    startGullwing();
    // Set after the start, which loads the globals, so that the form has an address to clear
    // although none is in the settings.
    gUserEM = QStringLiteral("old@gws.test");
    kbtest::DialogScript script;
    authorize(script, [&](Password* form) {
        // Answering No must leave everything in place, so the same form can be used for the second
        // try, which answers Yes.
        script.msgBox(QStringLiteral("Confirm clear all Passwords and ID"), vbNo);
        form->cmdClear_Click();
        EXPECT_EQ(secret(QStringLiteral("UserPW")), QStringLiteral("KEPT    "));
        EXPECT_TRUE(form->cmdCancel->isEnabled());

        script.msgBox(QStringLiteral("Clear All"), vbYes);
        form->cmdClear_Click();
        // The box just answered is the last one seen. The flags confirm that it offered Yes and No
        // with a warning icon.
        EXPECT_EQ(script.seen().back().flags, vbYesNo | vbExclamation);
        EXPECT_TRUE(secret(QStringLiteral("UserPW")).isEmpty());
        EXPECT_TRUE(secret(QStringLiteral("UserMM")).isEmpty());
        for (const char* key : {"UserID", "Updater", "UserEM"})
            EXPECT_EQ(setting(QString::fromLatin1(key)), QStringLiteral("<none>")) << key;
        EXPECT_EQ(gUserPW, QString(8, u' '));
        EXPECT_EQ(gUserID, QString(8, u' '));
        EXPECT_FALSE(gUpdater);
        for (QLineEdit* box : {form->Text1, form->Text2, form->Text4, form->Text5})
            EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(form->chkUpdater->isChecked());
        // The clearing has already been written at this point and cannot be undone by Cancel,
        // which is therefore disabled. The form is left with OK.
        EXPECT_FALSE(form->cmdCancel->isEnabled());
        form->cmdOK_Click();
    });
    // OK on the cleared form writes the updater claim and an empty address again, but leaves
    // UserID without a key and the keyring without a password.
    EXPECT_EQ(setting(QStringLiteral("Updater")), QStringLiteral("False"));
    EXPECT_EQ(setting(QStringLiteral("UserEM")), QString());
    EXPECT_EQ(setting(QStringLiteral("UserID")), QStringLiteral("<none>"));
    EXPECT_TRUE(secret(QStringLiteral("UserPW")).isEmpty());
}

TEST_F(AuthorizationTest, TheSetUpRunsAgainHoweverTheFormCloses)
{
    startGullwing();
    // The four ways out of the form: Cancel, OK, closing the window and the Escape key.
    const std::function<void(Password*)> closers[] = {
        [](Password* form) { form->cmdCancel_Click(); },
        [](Password* form) { form->cmdOK_Click(); },
        [](Password* form) { form->close(); },
        [](Password* form) { QTest::keyClick(form, Qt::Key_Escape); },
    };
    for (const auto& close : closers) {
        // A marker that only a new run of the set-up replaces. Without it the expected text could
        // still be there from the start or from the previous round.
        window().mnuExportOD->setText(QStringLiteral("stale"));
        kbtest::DialogScript script;
        authorize(script, close);
        EXPECT_EQ(window().mnuExportOD->text(), QStringLiteral("K-622 current changes"));
    }
}

TEST_F(AuthorizationTest, TheNameListFollowsTheUserIdAndItsMembersAddresses)
{
    SaveSetting(gAppName, section, QStringLiteral("UserID"), QStringLiteral("C000001 "));
    SaveSetting(gAppName, section, QStringLiteral("UserEM"), QStringLiteral("stored@gws.test"));
    startGullwing();
    // The member's record now differs from the address in the settings, which shows below that the
    // record wins when the form opens.
    exec(db_, QStringLiteral("UPDATE Members SET Email = 'one@gws.test' WHERE Cert = 'C000001'"));
    kbtest::DialogScript script;
    authorize(script, [](Password* form) {
        // Sailor10, Sailor20, Sailor30: the inactive Sailor40 is left out.
        ASSERT_EQ(form->cmbName->count(), 3);
        EXPECT_EQ(form->cmbName->itemText(0), QStringLiteral("Sailor10, Ann"));
        EXPECT_EQ(form->cmbName->currentIndex(), 0);
        EXPECT_EQ(form->Text5->text(), QStringLiteral("one@gws.test"));
        EXPECT_EQ(form->Label2->text(),
            QStringLiteral("Enter user or updater password for:\nGullwing Sound\n(8 chars max)"));

        // A typed certificate chooses its entry without a look-up.
        form->Text2->clear();
        // Typed key by key, the "c" becomes upper case and the "x" is not accepted: "cx000002"
        // leaves "C000002".
        QTest::keyClicks(form->Text2, QStringLiteral("cx000002"));
        EXPECT_EQ(form->Text2->text(), QStringLiteral("C000002"));
        QTest::keyClick(form->Text2, Qt::Key_Return);
        EXPECT_EQ(form->cmbName->currentIndex(), 1);
        // The address still belongs to the first member, although the second has one of its own:
        // Return after a typed certificate moves the list but does not fetch the address.
        EXPECT_EQ(form->Text5->text(), QStringLiteral("one@gws.test"));

        // Choosing a name takes its certificate and address.
        form->cmbName->setCurrentIndex(2);
        EXPECT_EQ(form->Text2->text(), QStringLiteral("C000003"));
        // The third member has no address, so the one shown before must be emptied and not left
        // standing beside another member's certificate.
        EXPECT_TRUE(form->Text5->text().isEmpty());

        // A certificate that is not listed leaves no entry chosen.
        form->Text2->setText(QStringLiteral("C000004"));
        QTest::keyClick(form->Text2, Qt::Key_Return);
        EXPECT_EQ(form->cmbName->currentIndex(), -1);
        form->cmdCancel_Click();
    });
}

TEST_F(AuthorizationTest, AnEmptiedAddressClearsTheMembersAndABadOneIsRefused)
{
    SaveSetting(gAppName, section, QStringLiteral("UserID"), QStringLiteral("C000002 "));
    SaveSetting(gAppName, section, QStringLiteral("UserEM"), QStringLiteral("two@gws.test"));
    startGullwing();
    kbtest::DialogScript script;
    authorize(script, [&](Password* form) {
        // A refused address keeps the form open, so the test can go through two bad values and a
        // good one in a single opening.
        form->Text5->setText(QStringLiteral("no-at-sign.test"));
        script.msgBox(QStringLiteral("Bad Email address"));
        form->cmdOK_Click();
        EXPECT_TRUE(form->isVisible());
        // Well formed but 51 characters long, so it passes the check for an @ and is refused for
        // its length alone.
        form->Text5->setText(QStringLiteral("a-very-long-mailbox-name@a-long-domain.example.test"));
        script.msgBox(QStringLiteral("too long"));
        form->cmdOK_Click();
        EXPECT_TRUE(form->isVisible());
        form->Text5->clear();
        form->cmdOK_Click();
    });
    // The emptied address becomes NULL in the member's record, while the settings keep the key
    // with an empty value.
    EXPECT_TRUE(memberEmail(QStringLiteral("C000002")).isNull());
    EXPECT_EQ(setting(QStringLiteral("UserEM")), QString());
}

TEST_F(AuthorizationTest, ADistrictListShowsTheSquadronCodeOfListedSquadrons)
{
    db_ = makeUnitDatabase(
        QStringLiteral("DBD4.mdb"), QStringLiteral("District"), QStringLiteral("D4"), 6409, 4, 2);
    exec(db_, QStringLiteral("UPDATE Members SET MemTypeStat = 'AC'"));
    // Two active members, one in a squadron that is listed and one in a squadron that is not: 418
    // gives the suffix "(TNH)", 999 gives a name without any suffix.
    exec(db_, QStringLiteral("UPDATE Members SET Squadron = '418' WHERE Mem_ID = 10"));
    exec(db_, QStringLiteral("UPDATE Members SET Squadron = '999' WHERE Mem_ID = 20"));
    rememberPrimary(QStringLiteral("DBD4.mdb"));
    startUnit();
    kbtest::DialogScript script;
    authorize(script, [](Password* form) {
        ASSERT_EQ(form->cmbName->count(), 2);
        EXPECT_EQ(form->cmbName->itemText(0), QStringLiteral("Sailor10, Ann  (TNH)"));
        EXPECT_EQ(form->cmbName->itemText(1), QStringLiteral("Sailor20, Ann"));
        EXPECT_TRUE(form->Label2->text().contains(QStringLiteral("\nDistrict 4\n")));
        form->cmdCancel_Click();
    });
}

TEST_F(AuthorizationTest, WithoutActiveMembersTheCertificateIsTyped)
{
    // Unlike startGullwing(), this makes no member active, so the name list has nothing to offer.
    db_ = makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    kbtest::DialogScript script;
    authorize(script, [](Password* form) {
        // isHidden() asks whether the list itself was hidden, whatever the state of its parent.
        EXPECT_TRUE(form->cmbName->isHidden());
        EXPECT_EQ(form->Label1->text(),
            QStringLiteral("Enter certificate in box on right and email address below."));
        form->Text2->setText(QStringLiteral("C000001"));
        form->Text5->setText(QStringLiteral("typed@gws.test"));
        form->cmdOK_Click();
    });
    EXPECT_EQ(setting(QStringLiteral("UserEM")), QStringLiteral("typed@gws.test"));
    // The certificate belongs to no active member, so the address goes to the settings only.
    EXPECT_TRUE(memberEmail(QStringLiteral("C000001")).isNull());
}

// Fixture for the roster request. It sets the globals directly, so most of its tests need neither
// a database nor the form.
class RosterRequestTest : public AuthorizationTest {
protected:
    void credentials(long squadron, const char* id, const char* password, const char* email)
    {
        gSquadNo = squadron;
        // Pads to eight characters as the program keeps them; an empty ID thus becomes eight
        // blanks and has to count as missing. leftJustified() does not shorten a longer value.
        gUserID = QString::fromLatin1(id).leftJustified(8, u' ');
        gUserPW = QString::fromLatin1(password).leftJustified(8, u' ');
        gUserEM = QString::fromLatin1(email);
    }
    const QString page = QStringLiteral("https://hq.test/roster/request.cgi");
};

TEST_F(RosterRequestTest, TheQueryCarriesTheUnitsValuesEachEncoded)
{
    struct Case {
        long squadron;
        const char* password;
        const char* email;
        const char* query;
    };
    // 74 and 412 are filled up to four digits, while 5 stays a single digit. Blanks around the
    // password are dropped, an inner blank becomes "+" and a real plus "%2B", so " AB C+D" gives
    // "AB+C%2BD". In the last case the "&" and "=" inside the address are encoded, so they cannot
    // add a second certno to the query.
    const Case cases[] = {
        {74, "ABCD", "a@b.test", "?sqdno=0074&pwd=ABCD&email=a%40b.test&certno=C000001&submit=submit"},
        {5, "ABCD", "a@b.test", "?sqdno=5&pwd=ABCD&email=a%40b.test&certno=C000001&submit=submit"},
        {412, " AB C+D", "a@b.test",
            "?sqdno=0412&pwd=AB+C%2BD&email=a%40b.test&certno=C000001&submit=submit"},
        {1234, "P&W#", "x@y.test&certno=W9",
            "?sqdno=1234&pwd=P%26W%23&email=x%40y.test%26certno%3DW9&certno=C000001&submit=submit"},
    };
    gRosterRequestURL = page;
    kbtest::OpenedUrls opened;
    for (const Case& c : cases) {
        credentials(c.squadron, "C000001", c.password, c.email);
        // Starts as true so that the check below passes only if BuildURL() sets it to false
        // itself. The url goes in as the bare page and comes back with the query added.
        bool stop = true;
        QString url = page;
        window().BuildURL(stop, url);
        EXPECT_FALSE(stop);
        EXPECT_EQ(url, page + QString::fromLatin1(c.query)) << c.squadron;
        // The browser gets the address as built.
        QString key = QStringLiteral("RosterURL");
        window().GoOnline(key);
        // Ends the test if nothing was opened, as last() must not be called on an empty list.
        ASSERT_FALSE(opened.urls().isEmpty());
        EXPECT_EQ(QUrl(url), kbtest::OpenedUrls::throughPage(opened.urls().last())) << c.squadron;
    }
    // `opened` lives across the loop, so this also shows that no case opened a second page.
    EXPECT_EQ(opened.urls().size(), int(std::size(cases)));
}

TEST_F(RosterRequestTest, OnlyTheMissingAddressIsListedAndOkOpensTheBarePage)
{
    credentials(412, "C000001", "ABCD", "");
    gRosterRequestURL = page;
    kbtest::OpenedUrls opened;
    kbtest::DialogScript script;
    // Only part of the text is given to the script; the whole wording, title and flags are
    // compared afterwards from what was seen.
    script.msgBox(QStringLiteral("Need Email address."), vbOK);
    QString key = QStringLiteral("RosterURL");
    window().GoOnline(key);
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].text,
        QStringLiteral("Some information is missing which would allow the roster\n"
                       "request to be automatically processed at the KORV web site:\n\n"
                       "Need Email address.\n\n"
                       "Select 'OK' to proceed with a manual request\n"
                       "Select 'Cancel' to provide missing data."));
    EXPECT_EQ(script.seen()[0].title, QStringLiteral("Roster request"));
    EXPECT_EQ(script.seen()[0].flags, vbOKCancel | vbExclamation);
    ASSERT_EQ(opened.urls().size(), 1);
    // With OK the page opens without any query, so the values that are known, the password among
    // them, are not sent either.
    EXPECT_EQ(opened.urls()[0].toString(), page);
}

TEST_F(RosterRequestTest, CancelOpensTheAuthorizationAndTriesAgain)
{
    startGullwing();
    // Must follow the start, which would otherwise replace these globals with the loaded ones.
    credentials(412, "", "", "a@b.test");
    gRosterRequestURL = page;
    kbtest::OpenedUrls opened;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Need Certificate No.\nNeed Password.\n\n"), vbCancel);
    // Registered before GoOnline(), since the form opens from within that call once the box is
    // cancelled. The notice is added inside because it belongs to the saving of the new password.
    script.modal(QStringLiteral("kb::Password"), [&](QWidget* form) {
        script.msgBox(notice);
        asPassword(form)->Text2->setText(QStringLiteral("C000003"));
        asPassword(form)->Text1->setText(QStringLiteral("pw 1"));
        asPassword(form)->cmdOK_Click();
    });
    QString key = QStringLiteral("RosterURL");
    window().GoOnline(key);
    // One page only: the first attempt opened nothing, and the second used the values just entered
    // without asking again.
    ASSERT_EQ(opened.urls().size(), 1);
    const QUrlQuery query(kbtest::OpenedUrls::throughPage(opened.urls()[0]));
    // "+" is the blank of a web form's query.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("pwd")), QStringLiteral("PW+I"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("certno")), QStringLiteral("C000003"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sqdno")), QStringLiteral("0412"));
}

// The request page receives the password: an address that is not https is
// refused and told, before anything is asked or opened.
TEST_F(RosterRequestTest, APageThatIsNotHttpsIsRefusedAndTold)
{
    // Nothing is missing here, so the address is the only reason left for a refusal.
    credentials(412, "C000001", "ABCD", "a@b.test");
    kbtest::OpenedUrls opened;
    // One address names plain http and the other no scheme at all. Both are refused alike, and a
    // script of its own for each lets the count start from zero.
    for (const char* address : {"http://hq.test/roster/request.cgi", "hq.test/roster/request.cgi"}) {
        gRosterRequestURL = QString::fromLatin1(address);
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Your password is sent only to a secure web address"));
        QString key = QStringLiteral("RosterURL");
        window().GoOnline(key);
        ASSERT_EQ(script.seen().size(), 1u) << address;
        EXPECT_EQ(script.seen()[0].title, QStringLiteral("Roster request"));
        // The message must not show the password it speaks of.
        EXPECT_FALSE(script.seen()[0].text.contains(QStringLiteral("ABCD")));
    }
    EXPECT_TRUE(opened.urls().isEmpty());
}
