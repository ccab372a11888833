/*
 * Checks how the main window turns the "Startup" settings into global paths, colours and toggles,
 * and how its menu handlers write changes back. Two helpers read and write that section of the
 * store. Tests seed the store and then call Assign_Values, because that call is what reads it, and
 * afterwards compare the globals, the widgets and the stored strings. The colour globals outlive
 * any one window, so a test that needs them unset has to clear them first.
 */
#include "shell/tests/ShellFixture.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace kb;
using namespace shelltest;

namespace {

QString startup(const QString& key)
{
    return GetSetting(gAppName, QStringLiteral("Startup"), key, QStringLiteral("<none>"));
}

void store(const QString& key, const QString& value)
{
    SaveSetting(gAppName, QStringLiteral("Startup"), key, value);
}

} // namespace

class SettingsTest : public ShellTest { };

TEST_F(SettingsTest, FirstStartWithAnEmptyStoreTakesTheDefaults)
{
    window().Assign_Values();
    EXPECT_EQ(gDataPath, documents());
    EXPECT_EQ(startup(QStringLiteral("DataPath")), documents());
    EXPECT_EQ(gDataFolder, dataFolder());
    EXPECT_EQ(gPrimaryDBPath, dataFolder() + QStringLiteral("newdb.mdb"));
    EXPECT_EQ(gBackupDBPath, dataFolder() + QStringLiteral("newdb.bak"));
    EXPECT_EQ(gCurDBPath, gPrimaryDBPath);
    EXPECT_EQ(gDBSection, QStringLiteral("newdb"));
    EXPECT_EQ(gRefDBPath, dataFolder() + QStringLiteral("hqref.mdb"));
    EXPECT_EQ(gTemplatePath, templatePath());
    EXPECT_FALSE(gMouseWheel);
    EXPECT_TRUE(gTextButtons);
    EXPECT_TRUE(gSpellCheck);
    EXPECT_TRUE(window().mnuSettingsEMops[0]->isChecked());
    EXPECT_EQ(gColorScheme, QStringLiteral("color"));
    // The icon toggle ran once and stored its state.
    EXPECT_EQ(startup(QStringLiteral("Icons")), QStringLiteral("False"));
    // The captions name what the next click would do, not the present state: with text buttons on,
    // the item offers icons.
    EXPECT_EQ(window().mnuSettingsIcon->text(), QStringLiteral("View Grid Buttons as Icons"));
    EXPECT_EQ(window().mnuSettingsMouse->text(), QStringLiteral("Enable Local Mousewheel Support"));
    EXPECT_TRUE(gTabuloPath.endsWith(u' '));
    // The default file name is used for the paths above but is not remembered: the key is still
    // absent, unlike DataPath, which was written back.
    EXPECT_EQ(startup(QStringLiteral("PrimaryDB")), QStringLiteral("<none>"));
}

TEST_F(SettingsTest, StoredValuesAreReadAndNormalised)
{
    // The first case has a trailing slash on the data path, which must not be doubled before the
    // subfolder, and an upper-case extension, which must be stored back in lower case. In the
    // second case the unknown scheme "purple" falls back to "color".
    const struct {
        QString dataPath, primary, color, icons;
        QString folder, storedPrimary, scheme;
        bool textButtons;
    } cases[] = {
        {documents() + QStringLiteral("/"), QStringLiteral("DB1234.MDB"), QStringLiteral("mono"),
            QStringLiteral("True"), documents() + QStringLiteral("/Keelbookv3/"),
            QStringLiteral("DB1234.mdb"), QStringLiteral("mono"), false},
        {documents(), QStringLiteral("DB77.mdb"), QStringLiteral("purple"), QStringLiteral("False"),
            documents() + QStringLiteral("/Keelbookv3/"), QStringLiteral("DB77.mdb"), QStringLiteral("color"),
            true},
    };
    for (const auto& c : cases) {
        store(QStringLiteral("DataPath"), c.dataPath);
        store(QStringLiteral("PrimaryDB"), c.primary);
        store(QStringLiteral("Color"), c.color);
        store(QStringLiteral("Icons"), c.icons);
        // Each case gets a new window, so captions left by the case before cannot carry over.
        KV_Main form;
        form.Assign_Values();
        EXPECT_EQ(gDataFolder, c.folder);
        EXPECT_EQ(startup(QStringLiteral("PrimaryDB")), c.storedPrimary);
        EXPECT_EQ(gPrimaryDBPath, c.folder + c.storedPrimary);
        // Text before the first dot: "DB1234.mdb" gives "DB1234" and so "DB1234.bak". This suits a
        // bare file name only, which is why the folder is joined on separately.
        EXPECT_EQ(gBackupDBPath, c.folder + c.storedPrimary.section(u'.', 0, 0) + QStringLiteral(".bak"));
        EXPECT_EQ(gColorScheme, c.scheme);
        EXPECT_EQ(gTextButtons, c.textButtons);
        // Icons "True" means gTextButtons false and therefore an empty caption; the negation ties
        // the two together.
        EXPECT_EQ(form.Button1[1]->text().isEmpty(), !c.textButtons);
    }
}

// A cut at the first dot of the full path would end no later than "my" and lose both the rest of
// the folder and the file name.
TEST_F(SettingsTest, BackupNameIgnoresDotsInTheFolder)
{
    const QString dotted = path(QStringLiteral("my.docs"));
    QDir().mkpath(dotted + QStringLiteral("/Keelbookv3"));
    store(QStringLiteral("DataPath"), dotted);
    store(QStringLiteral("PrimaryDB"), QStringLiteral("DB1234.mdb"));
    window().Assign_Values();
    EXPECT_EQ(gBackupDBPath, dotted + QStringLiteral("/Keelbookv3/DB1234.bak"));
}

TEST_F(SettingsTest, TemplateOnlyInTheDataFolderMovesToTheProgramFolder)
{
    // The set-up put the template in the program folder. Renaming it, not copying it, leaves the
    // data folder with the only one.
    ASSERT_TRUE(QFile::rename(templatePath(), dataFolder() + QStringLiteral("KeelbookMT.mdb")));
    window().Assign_Values();
    EXPECT_EQ(gTemplatePath, templatePath());
    EXPECT_TRUE(QFile::exists(templatePath()));
    // Together with the check above this shows a move: a plain copy would leave the file in both
    // places.
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("KeelbookMT.mdb")));
}

TEST_F(SettingsTest, SchemeIconAndWheelChoicesAreStoredAtOnce)
{
    window().Assign_Values();
    // Index 2 selects "mono" and index 1 "color"; the choice is in the store as soon as the
    // handler returns.
    window().mnuSettingsCol_Click(2);
    EXPECT_EQ(startup(QStringLiteral("Color")), QStringLiteral("mono"));
    EXPECT_EQ(window().Picture1->palette().color(QPalette::Window), colorFromNumber(vbApplicationWorkspace));
    // The colour values of the earlier "color" scheme stay; the marks are set.
    EXPECT_EQ(gColorMainBack, RGB(0, 120, 255));
    EXPECT_EQ(gColorCellPink, RGB(255, 192, 192));

    window().mnuSettingsIcon_Click();
    EXPECT_EQ(startup(QStringLiteral("Icons")), QStringLiteral("True"));
    for (int i = 0; i <= 8; ++i)
        EXPECT_TRUE(window().Button1[i]->text().isEmpty()) << i;
    window().mnuSettingsIcon_Click();
    EXPECT_EQ(window().Button1[1]->text(), QStringLiteral("Roster"));
    // Button 9 carries an icon in both modes, so switching the captions back on must leave it
    // without text.
    EXPECT_TRUE(window().Button1[9]->text().isEmpty());
    EXPECT_FALSE(window().Button1[9]->icon().isNull());

    window().mnuSettingsMouse_Click();
    EXPECT_EQ(startup(QStringLiteral("Mouse")), QStringLiteral("True"));
    EXPECT_EQ(window().mnuSettingsMouse->text(), QStringLiteral("Disable Local Mousewheel Support"));
    window().mnuSettingsMouse_Click();
    // Switching off stores "False"; the key is not removed.
    EXPECT_EQ(startup(QStringLiteral("Mouse")), QStringLiteral("False"));
}

TEST_F(SettingsTest, MonoStartLeavesTheColourTableEmptyButTheMarks)
{
    // An earlier test in the same process may have filled these, so they are zeroed to show that a
    // mono start does not write them.
    gColorMainBack = 0;
    gColorControlBack = 0;
    store(QStringLiteral("Color"), QStringLiteral("mono"));
    window().Assign_Values();
    EXPECT_EQ(gColorMainBack, 0);
    EXPECT_EQ(gColorCellGreen, RGB(192, 255, 192));
    window().mnuSettingsCol_Click(1);
    // Choosing "color" later fills in the values that the mono start skipped.
    EXPECT_EQ(gColorMainBack, RGB(0, 120, 255));
    EXPECT_EQ(gColorFieldBack, RGB(192, 255, 255));
}
