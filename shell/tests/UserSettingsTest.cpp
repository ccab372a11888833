/*
 * Covers the user's choices in the settings menu and where the headquarters password is kept. Menu
 * items are mostly fired through their actions, so the wiring is tested along with the handlers,
 * and each result is checked in the global, the menu and the store. The password test starts a
 * full unit database, since the start is what loads the password.
 */
#include "shell/tests/ShellFixture.h"

#include "core/ExchangeServices.h"
#include "core/ProgramPaths.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QFile>

using namespace kb;
using namespace shelltest;

class UserSettingsTest : public ShellTest {
protected:
    QString startup(const QString& key) { return GetSetting(gAppName, QStringLiteral("Startup"), key); }
};

TEST_F(UserSettingsTest, EmailOptionsAreAPairStoredAtOnce)
{
    KV_Main& w = window();
    struct Step {
        int index;
        const char* stored;
        bool second;
    };
    // Each option is fired twice in a row: a second click on the chosen one must keep it, where a
    // plain toggle would switch it off.
    const Step steps[] = {{1, "True", true}, {1, "True", true}, {0, "False", false}, {0, "False", false}};
    for (const Step& s : steps) {
        w.mnuSettingsEMops[s.index]->trigger();
        EXPECT_EQ(startup(QStringLiteral("Email")), QString::fromLatin1(s.stored)) << s.index;
        EXPECT_EQ(gEmailOption, s.second);
        EXPECT_EQ(w.mnuSettingsEMops[0]->isChecked(), !s.second);
        EXPECT_EQ(w.mnuSettingsEMops[1]->isChecked(), s.second);
    }
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Email"), QStringLiteral("True"));
    // An index outside the pair must leave the stored value alone.
    w.mnuSettingsEMops_Click(2);
    EXPECT_EQ(startup(QStringLiteral("Email")), QStringLiteral("True"));
}

TEST_F(UserSettingsTest, TwoSpellCheckClicksComeBackToTheStart)
{
    KV_Main& w = window();
    // Set by hand so that the first click is sure to switch off, whatever ran before.
    gSpellCheck = true;
    w.mnuSettingsSpell->trigger();
    EXPECT_FALSE(gSpellCheck);
    EXPECT_EQ(w.mnuSettingsSpell->text(), QStringLiteral("Enable MM Spell Checking"));
    EXPECT_EQ(startup(QStringLiteral("Spell")), QStringLiteral("False"));
    w.mnuSettingsSpell->trigger();
    EXPECT_TRUE(gSpellCheck);
    EXPECT_EQ(w.mnuSettingsSpell->text(), QStringLiteral("Disable MM Spell Checking"));
    EXPECT_EQ(startup(QStringLiteral("Spell")), QStringLiteral("True"));
}

TEST_F(UserSettingsTest, TaggedEmailHelpIsOneInformationBox)
{
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("There are two ways of passing the address list"));
    window().mnuSettingsEMhelp->trigger();
    // Asserted, since the next line reads the first element.
    ASSERT_EQ(script.seen().size(), 1u);
    const QString text = script.seen()[0].text;
    EXPECT_TRUE(text.endsWith(QStringLiteral("several lists.\n")));
    // The count includes the line break that ends the text.
    EXPECT_EQ(text.count(u'\n'), 13);
    // Masked, because the flags may carry other bits besides the icon.
    EXPECT_EQ(script.seen()[0].flags & vbInformation, vbInformation);
}

TEST_F(UserSettingsTest, TheHeadquartersPasswordComesFromTheKeyringNotTheSettingsFile)
{
    makeUnitDatabase(
        QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    // Must come before the first secret is saved, or it would go to the keyring in use until then.
    useMemoryKeyring();
    // The section is the database file's name without its extension, so the password belongs to
    // that one database.
    SaveSecret(gAppName, QStringLiteral("DBGWS"), QStringLiteral("UserPW"), QStringLiteral("s3cret"));
    SaveSetting(gAppName, QStringLiteral("DBGWS"), QStringLiteral("UserID"), QStringLiteral("1234567"));
    Boxes boxes;
    boxes.expect(QStringLiteral("postline.dll file not found"));
    start();
    // The six stored characters come back followed by two blanks, eight in all.
    EXPECT_EQ(gUserPW, QStringLiteral("s3cret  "));
    QFile file(settingsFilePath(gAppName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The unpadded text is searched for, which would find the padded form too.
    EXPECT_FALSE(file.readAll().contains("s3cret"));
    DeleteSecret(gAppName, QStringLiteral("DBGWS"), QStringLiteral("UserPW"));
}
