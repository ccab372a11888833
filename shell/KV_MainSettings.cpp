/*
 * Turns the stored Startup settings into the global paths, options and colours the program runs
 * on, and saves them again when the user changes one from the Settings menu. Assign_Values settles
 * the data folder first, because the database and log paths are built from its value at that
 * moment, then loads the options and applies the colour scheme. The menu handlers change the same
 * globals, update the window and write the setting back.
 */
#include "shell/KV_Main.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Colors.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

namespace kb {

namespace {

const QString Startup = QStringLiteral("Startup");

QString readStartup(const QString& key, const QString& defaultValue = {})
{
    return GetSetting(gAppName, Startup, key, defaultValue);
}

// The ordinary text-to-Boolean conversion: "True"/"False", or a number
// (true when not 0). Text that is neither leaves `value` as it was.
void readBool(const QString& key, bool defaultValue, bool& value)
{
    const QString text
        = readStartup(key, defaultValue ? QStringLiteral("True") : QStringLiteral("False")).trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return;
    }
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return;
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok)
        value = number != 0;
}

// Gives the text that readBool recognises, so a saved option reads back as the same value.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A plain child widget does not paint its palette's Window colour by itself, so autofill has to be
// on for the new colour to show.
void paintBackground(QWidget* widget, const QColor& color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void paintButton(QPushButton* button, const QColor& color)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, color);
    button->setPalette(pal);
}

// True means nothing is left at path: an absent file counts as success, and only a failed removal
// gives false.
bool removeIfPresent(const QString& path)
{
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace

void KV_Main::Assign_Values()
{
    skipErrors([&] {
        gDataPath = readStartup(QStringLiteral("DataPath"));
        if (gDataPath.isEmpty()) {
            gDataPath = SpecialFolder(5);
            SaveSetting(gAppName, Startup, QStringLiteral("Datapath"), gDataPath);
        }
    });
    // Either form of data path gives one slash before the folder name: /home/x and /home/x/ both
    // lead to /home/x/Keelbookv3/. The trailing slash belongs to gDataFolder, so file names are
    // added to it directly.
    gDataFolder = gDataPath.endsWith(u'/') ? gDataPath + QStringLiteral("Keelbookv3/")
                                           : gDataPath + QStringLiteral("/Keelbookv3/");
    // A template copy left by an earlier run, unless it is another
    // Keelbook's primary now.
    UnlessInAnotherKeelbook(gDataFolder + QStringLiteral("newdb.mdb"), [] {
        removeIfPresent(gDataFolder + QStringLiteral("newdb.mdb"));
        removeIfPresent(gDataFolder + QStringLiteral("newdb.bak"));
    });

    skipErrors([&] {
        gCompPath = readStartup(QStringLiteral("CompPath"));
        if (gCompPath.isEmpty()) {
            gCompPath = SpecialFolder(17);
            SaveSetting(gAppName, Startup, QStringLiteral("CompPath"), gCompPath);
        }
    });

    QString name = readStartup(QStringLiteral("PrimaryDB"), QStringLiteral("newdb.mdb"));
    // The part before the first dot becomes gDBSection, the section under which the user's
    // settings for this database are read. An extension starting with a capital M is rewritten in
    // lower case and saved: KEEL.MDB gives section KEEL and name KEEL.mdb. A name with no dot
    // leaves gDBSection as it was.
    const int dot = name.indexOf(u'.');
    if (dot >= 0) {
        gDBSection = name.left(dot);
        if (name.mid(dot + 1, 1) == QStringLiteral("M")) {
            name = gDBSection + QStringLiteral(".mdb");
            SaveSetting(gAppName, Startup, QStringLiteral("PrimaryDB"), name);
        }
    }
    gPrimaryDBPath = gDataFolder + name;
    gRefDBName = QStringLiteral("hqref.mdb");

    readBool(QStringLiteral("Mouse"), false, gMouseWheel);
    mnuSettingsMouse->setText(gMouseWheel ? QStringLiteral("Disable Local Mousewheel Support")
                                          : QStringLiteral("Enable Local Mousewheel Support"));
    // The handler flips gTextButtons, so the flag is loaded with the opposite of the wanted state
    // and the click puts it right. Icons stored as True sets the flag to true; the click then
    // shows icons, turns the flag to false and saves True again.
    readBool(QStringLiteral("Icons"), false, gTextButtons);
    mnuSettingsIcon_Click();
    readBool(QStringLiteral("Spell"), true, gSpellCheck);
    mnuSettingsSpell->setText(gSpellCheck ? QStringLiteral("Disable MM Spell Checking")
                                          : QStringLiteral("Enable MM Spell Checking"));
    readBool(QStringLiteral("Email"), false, gEmailOption);
    mnuSettingsEMops[0]->setChecked(!gEmailOption);
    mnuSettingsEMops[1]->setChecked(gEmailOption);

    gColorScheme = readStartup(QStringLiteral("Color"), QStringLiteral("color"));
    // The comparison is exact, so text such as Mono also falls back to color; SetColorScheme
    // paints nothing for a value it does not know.
    if (gColorScheme != QStringLiteral("color") && gColorScheme != QStringLiteral("mono"))
        gColorScheme = QStringLiteral("color");
    SetColorScheme();

    NameBackup();
    gCurDBPath = gPrimaryDBPath;
    gRefDBPath = gDataFolder + QStringLiteral("hqref.mdb");

    const QString app = ProgramFolder();
    const QString programTemplate = app + QStringLiteral("/KeelbookMT.mdb");
    const QString dataTemplate = gDataFolder + QStringLiteral("KeelbookMT.mdb");
    // The template in the program folder wins. Otherwise one in the data folder is moved there,
    // and the source is deleted only after the copy succeeded. If there is none, or the copy
    // fails, gTemplatePath keeps its earlier value.
    if (QFile::exists(programTemplate)) {
        gTemplatePath = programTemplate;
    } else if (QFile::exists(dataTemplate) && QFile::copy(dataTemplate, programTemplate)) {
        QFile::remove(dataTemplate);
        gTemplatePath = programTemplate;
    }

    gHelperResult = gDataFolder + QStringLiteral("DataFlag.dqf");
    gEmailExePath = app + QStringLiteral("/email");
    gNewOrgPath = app + QStringLiteral("/neworg");
    gSealboxPath = app + QStringLiteral("/Sealbox3");
    gMQLogPath = gDataFolder + QStringLiteral("postlinedll.log");
    gMQViewLogPath = gDataFolder + QStringLiteral("MQlog.txt");
    gTabuloPath = app + QStringLiteral("/Tabulo ");
    gPostlinePath = app + QStringLiteral("/libpostline.so");
    gDiagExePath = app + QStringLiteral("/KeelbookDiag");
    gDiagLogPath = gDataFolder + QStringLiteral("Diagnostic.log");
    gHelpFile = gDataFolder + QStringLiteral("Keelbook.chm");
    gVersionText = QString::number(VersionMajor()) + QString::number(VersionMinor())
        + QString::number(VersionRevision());
    gMMYearIndex = 0;
    gMMRetroYearIndex = -1;
}

void KV_Main::NameBackup()
{
    // The search starts at the last character of gDataPath, so dots earlier in a folder name are
    // passed over. With /home/a.b as data path it starts at index 8, after the dot at 7, and finds
    // the one in newdb.mdb, giving newdb.bak. Without a dot gBackupDBPath is left alone.
    const int dot = gPrimaryDBPath.indexOf(u'.', qMax(0, int(gDataPath.size()) - 1));
    if (dot < 0)
        return;
    gBackupDBPath = gPrimaryDBPath.left(dot + 1) + QStringLiteral("bak");
}

// Applies gColorScheme to the window and the ten buttons. The mono branch sets only three of the
// colour globals; the others keep the values they had.
void KV_Main::SetColorScheme()
{
    const std::array<QPushButton*, 10>& buttons = Button1;
    if (gColorScheme == QStringLiteral("mono")) {
        const QColor workspace = colorFromNumber(vbApplicationWorkspace);
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(PicView), Picture1,
                 static_cast<QWidget*>(Frame3)})
            paintBackground(w, workspace);
        for (QPushButton* b : buttons)
            paintButton(b, colorFromNumber(vbMenuBar));
        gColorCellGreen = RGB(192, 255, 192);
        gColorCellYellow = RGB(255, 255, 192);
        gColorCellPink = RGB(255, 192, 192);
    } else if (gColorScheme == QStringLiteral("color")) {
        gColorControlBack = RGB(170, 214, 250);
        gColorPanelBack = RGB(86, 175, 249);
        gColorMainBack = RGB(0, 120, 255);
        gColorDialogBack = RGB(77, 208, 227);
        gColorText = RGB(0, 0, 192);
        gColorGridFixed = RGB(170, 214, 250);
        gColorGridBkg = RGB(86, 175, 249);
        gColorGridSel = RGB(192, 255, 255);
        gColorCellText = RGB(0, 0, 192);
        gColorCellGreen = RGB(192, 255, 192);
        gColorCellYellow = RGB(255, 255, 192);
        gColorCellPink = RGB(255, 192, 192);
        gColorCellMark = RGB(192, 255, 192);
        gColorCellPlain = RGB(255, 255, 255);
        gColorFrameBack = RGB(170, 214, 250);
        gColorFrameText = RGB(0, 0, 192);
        gColorFieldBack = RGB(192, 255, 255);
        const QColor main = colorFromNumber(gColorMainBack);
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(PicView), Picture1,
                 static_cast<QWidget*>(Frame3)})
            paintBackground(w, main);
        for (QPushButton* b : buttons)
            paintButton(b, colorFromNumber(gColorControlBack));
    }
    ShowStage();
}

// An Index other than 1 or 2 keeps the current scheme, which is then applied and saved again.
void KV_Main::mnuSettingsCol_Click(int Index)
{
    if (Index == 1)
        gColorScheme = QStringLiteral("color");
    else if (Index == 2)
        gColorScheme = QStringLiteral("mono");
    SetColorScheme();
    SaveSetting(gAppName, Startup, QStringLiteral("Color"), gColorScheme);
}

void KV_Main::mnuSettingsIcon_Click()
{
    if (gTextButtons) {
        for (int i = 0; i <= 8; ++i) {
            Button1[i]->setIcon(QIcon(CmdPIx[i]));
            Button1[i]->setText(QString());
        }
        gTextButtons = false;
        mnuSettingsIcon->setText(QStringLiteral("View Grid Buttons as Text"));
    } else {
        for (int i = 0; i <= 8; ++i) {
            Button1[i]->setIcon(QIcon());
            Button1[i]->setText(cmdText[i]);
        }
        gTextButtons = true;
        mnuSettingsIcon->setText(QStringLiteral("View Grid Buttons as Icons"));
    }
    // Button 9 shows its icon in both modes, so the loops above stop at 8.
    Button1[9]->setText(QString());
    Button1[9]->setIcon(QIcon(CmdPIx[9]));
    // The stored value says whether icons are shown, the reverse of gTextButtons, which has
    // already been flipped here.
    SaveSetting(gAppName, Startup, QStringLiteral("Icons"), boolText(!gTextButtons));
}

// The caption names what the next click will do, so it is the reverse of the state just set and
// saved.
void KV_Main::mnuSettingsMouse_Click()
{
    if (gMouseWheel) {
        mnuSettingsMouse->setText(QStringLiteral("Enable Local Mousewheel Support"));
        gMouseWheel = false;
    } else {
        mnuSettingsMouse->setText(QStringLiteral("Disable Local Mousewheel Support"));
        gMouseWheel = true;
    }
    SaveSetting(gAppName, Startup, QStringLiteral("Mouse"), boolText(gMouseWheel));
}

} // namespace kb
