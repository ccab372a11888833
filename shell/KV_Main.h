#pragma once

#include "core/MainServices.h"
#include "shell/PictureBox.h"

#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <array>
#include <exception>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace jet {
class Recordset;
}

namespace kb {

// The main window: the button bar of grid buttons and view filters, the
// background picture, the menus, and the start-up and closing of the
// program's database.
class KV_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit KV_Main(QWidget* parent = nullptr);
    ~KV_Main() override;

    // The one main window while it exists.
    static KV_Main* instance();

    // Controls of the button bar.
    QWidget* Picture1 = nullptr;
    std::array<QPushButton*, 10> Button1 {};
    QGroupBox* Frame3 = nullptr;
    QComboBox* Combo3 = nullptr;
    QCheckBox* chkViewTag = nullptr;
    QCheckBox* chkOmitAffil = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    // Pictures: the visible background, the finished picture, the
    // animation sheet, the back-to-main picture; icons and captions of the
    // grid buttons.
    PictureBox* PicView = nullptr;
    PictureBox* PicStage = nullptr;
    PictureBox* PicCombo = nullptr;
    QPixmap PicSplash;
    std::array<QPixmap, 10> CmdPIx;
    std::array<QString, 10> cmdText;
    // The new-database set-up.
    QGroupBox* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* Combo2 = nullptr;
    QTimer* Timer1 = nullptr;

    // Menus: top-level menus and items as actions (a submenu's action
    // stands for the submenu).
    QAction *mnuStart = nullptr, *mnuFile = nullptr, *mnuUpdate = nullptr, *mnuExport = nullptr,
            *mnuReports = nullptr, *mnuForms = nullptr, *mnuSettings = nullptr, *mnuWeb = nullptr,
            *mnuHelp = nullptr, *mnuGetMQ = nullptr;
    QAction *mnuFileSaveCur = nullptr, *SepFile1 = nullptr, *mnuFileDiscardCur = nullptr, *SepFile2 = nullptr,
            *mnuFileDBops = nullptr, *mnuFileSaveAs = nullptr, *SepFile3 = nullptr,
            *mnuFileSelectDB = nullptr, *SepFile4 = nullptr, *mnuFileOpenBack = nullptr,
            *mnuFileRestorePri = nullptr, *SepFile5 = nullptr, *mnuFilePri2Bak = nullptr, *SepFile6 = nullptr,
            *mnuFileStartNew = nullptr, *SepFile7 = nullptr, *mnuFileDelete = nullptr, *SepFile8 = nullptr,
            *mnuFileCopy2Target = nullptr, *SepFile9 = nullptr, *mnuFileCompare2Backup = nullptr,
            *SepFile10 = nullptr, *mnuFileClearTags = nullptr, *SepFile11 = nullptr,
            *mnuFileCheckSpouse = nullptr, *SepFile12 = nullptr, *mnuFileDDoptions = nullptr,
            *mnuFileDDinstall = nullptr, *mnuFileDDencrypt = nullptr, *mnuFileNameAsDD = nullptr,
            *mnuFileDDupdate = nullptr, *SepFile13 = nullptr, *mnuFileClose = nullptr;
    QAction *mnuExportBDU = nullptr, *mnuExportOD = nullptr, *mnuExportK604 = nullptr;
    QAction *mnuReportsTabulo = nullptr, *SepReports1 = nullptr, *mnuReportsQuery = nullptr,
            *SepReports2 = nullptr, *mnuReportsTagFromQuery = nullptr, *SepReports3 = nullptr,
            *mnuReportsRoster = nullptr, *SepReports4 = nullptr, *mnuReportsPrintOD = nullptr,
            *mnuReportsPrintODcur = nullptr, *mnuReportsPrintODnxt = nullptr, *SepReports5 = nullptr,
            *mnuReportsPrintMM = nullptr, *SepReports5a = nullptr, *mnuReportsCSV = nullptr,
            *SepReports6 = nullptr, *mnuReportsCSVorg = nullptr, *SepReports7 = nullptr,
            *mnuReportsQueryDelete = nullptr;
    std::array<QAction*, 3> mnuReportsTFQ {};
    std::array<QAction*, 3> mnuReportsRosterPrint {};
    std::array<QAction*, 3> mnuReportsCSVopt {};
    QAction *mnuFormsOD = nullptr, *mnuOD_Current = nullptr, *mnuOD_Next = nullptr, *mnuFormsHQ = nullptr,
            *mnuFormsHist = nullptr;
    QAction *mnuSettingsPW = nullptr, *SepForms1 = nullptr, *mnuSettingsEM = nullptr, *EmailSep = nullptr,
            *mnuSettingsEMhelp = nullptr, *SepForms3 = nullptr, *mnuSettingsSpell = nullptr,
            *SepForms4 = nullptr, *mnuSettingsColor = nullptr, *SepForms5 = nullptr,
            *mnuSettingsSquadDisbanded = nullptr, *SepForms6 = nullptr, *mnuSettingsMouse = nullptr,
            *SepForms7 = nullptr, *mnuSettingsIcon = nullptr;
    std::array<QAction*, 2> mnuSettingsEMops {};
    // Indexes 1 and 2 (0 unused).
    std::array<QAction*, 3> mnuSettingsCol {};
    QAction *mnuWebNat = nullptr, *mnuWebDist = nullptr, *mnuWebSquad = nullptr, *SepWebedit = nullptr,
            *mnuWebEditDist = nullptr, *mnuWebEditSquad = nullptr;
    QAction *mnuHelpAbout = nullptr, *mnuHelpSearch = nullptr, *mnuHelpHist = nullptr, *mnuSepHelp8 = nullptr,
            *mnuHelpLookUD = nullptr, *mnuHelponline = nullptr, *mnuHelpOnlineUpdate = nullptr,
            *mnuHelponlineHelpDesk = nullptr, *sepHelp1 = nullptr, *mnuHelpOnlineDocs = nullptr,
            *sepHelp2 = nullptr, *mnuHelpOnlineUtube = nullptr, *sepHelp3 = nullptr, *sepHelp5 = nullptr,
            *mnuHelpMQlogging = nullptr, *mnuHelpMQloggingED = nullptr, *mnuHelpMQloggingView = nullptr,
            *mnuHelpMQloggingEmail = nullptr, *mnuHelpMQloggingHelp = nullptr, *sepHelp6 = nullptr,
            *mnuHelpInstallLog = nullptr, *mnuHelpInstallLogStart = nullptr, *mnuHelpInstallLogView = nullptr,
            *mnuHelpInstallLogEmail = nullptr;

    // Form-level state.
    QString RefusedDB;
    bool NewDatabase = false;
    // The load repaired the primary database or put its backup in its
    // place: the first compaction leaves the backup as it is, so that the
    // last good copy outlives the start until the user has seen the data.
    bool KeepBackup = false;
    long StartWidth = 0;
    long StartHeight = 0;
    bool HasMembers = false;
    bool CancelClose = false;
    bool PrimaryChanged = false;
    QString SelectionSQL;
    QString DistWebURL;
    QString SquadWebURL;
    bool UploadIsCurrent = false;
    // The window was unloaded (the program ends).
    bool Unloaded = false;

    // Load and the primary database. Form_Load returns false when it
    // unloaded the window.
    bool Form_Load();
    bool LoadHQDB();
    bool LoadSQDB(bool& Refused);
    void NoPassword();
    bool Switch2Backup();

    // Settings and paths.
    void Assign_Values();
    void NameBackup();

    // First activation and compaction.
    void Form_Activate();
    void CompactDB();

    // Closing, save and discard.
    void IsDBchanged();
    void mnuFileSaveCur_Click();
    void mnuFileDiscardCur_Click();
    void mnuFileClose_Click();
    void Form_QueryUnload(bool& Cancel, int UnloadMode);
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);

    // Set-up of the opened database.
    bool SetupDatabase();

    // Unit identity and database checks.
    void UpdateHomeSquad();
    QString CheckSquadName();
    long CheckDistrictNumber();
    void MMsquadChange(const QString& newName);
    void CheckCurrentDatabase(long& stamp, int& build);
    void TestNewOrg();
    bool TestDistrictContent(int district);
    bool IsDBMT();

    // Layout, grid buttons and view filters.
    void Button1_Click(int Index);
    void Button1_MouseDown(int Index, int Button, int Shift, int X, int Y);
    void chkViewTag_Click();
    void chkOmitAffil_Click();
    void PicView_Paint();
    // The stage picture over the whole view at once, scaled to the window
    // (a copy at the picture's own size leaves bands at the edges).
    void ShowStage();
    void PicView_MouseDown(int Button, int Shift, int X, int Y);

    // Menus by database kind.
    void SetMenu(bool Enabled);
    void ResourceMenus();
    void DBmenuControl();
    void IsTags();
    void IsODdata();
    void PrintODmenu();

    // Colour scheme, icons and mouse wheel.
    void SetColorScheme();
    void mnuSettingsCol_Click(int Index);
    void mnuSettingsIcon_Click();
    void mnuSettingsMouse_Click();

    // New-database set-up, squadron filter and Start menu.
    void mnuStart_Click();
    void Combo1_Click();
    void Combo2_Click();
    void LoadCombo3();
    void Combo3_Click();

    // Consistency repairs.
    void RepairUserFields();
    void SyncTables();
    void SyncFieldNames(const QString& TableName);
    void mnuFileClearTags_Click();
    // Untags every member of the current database; raises when they could
    // not all be untagged (nothing is then changed).
    void ClearTags();
    void mnuFileCheckSpouse_Click();
    void mnuSettingsSquadDisbanded_Click();

    // Web links and the unit's own web addresses.
    void LoadURL();
    void GoOnline(QString& Key);
    // Completes the roster-request address; sets Stop when it is not to
    // be opened. Filled in by the headquarters exchange.
    void BuildURL(bool& Stop, QString& url);
    void UpdateD_WebURL();
    void UpdateS_WebURL();
    void mnuWebNat_Click();
    void mnuWebDist_Click();
    void mnuWebSquad_Click();
    void mnuWebEditDist_Click();
    void mnuWebEditSquad_Click();
    void mnuHelpOnlineUpdate_Click();

    // E-mail option and spell-check settings.
    void mnuSettingsEMops_Click(int Index);
    void mnuSettingsEMhelp_Click();
    void mnuSettingsSpell_Click();

    // Reports and queries menus: the selection being printed, exported or
    // tagged, and where it goes ("P" roster printer, "F" CSV export).
    QString OutputKind;
    void GetQuery(int Index);
    void TagQuery(std::shared_ptr<jet::Recordset>& QueryRS, std::shared_ptr<jet::Recordset>& MembersRS,
        bool& TagValue, bool& Changed);
    void MemberComCdr();
    void mnuReportsTabulo_Click();
    void mnuReportsQuery_Click();
    void mnuReportsTFQ_Click(int Index);
    void mnuReportsRosterPrint_Click(int Index);
    void mnuReportsPrintODcur_Click();
    void mnuReportsPrintODnxt_Click();
    void mnuReportsPrintMM_Click();
    void mnuReportsCSVopt_Click(int Index);
    void mnuReportsCSVorg_Click();
    void mnuReportsQueryDelete_Click();

    // Forms and officer menus; officer upload clean-up.
    void mnuOD_Current_Click();
    void mnuOD_Next_Click();
    void mnuFormsHQ_Click();
    void mnuFormsHist_Click();
    void UploadODchanges();
    void AfterNewUpdate();
    void DeleteOD(bool& IsCurrent);
    void SetHQflags();

    // Help menu and the update check. LatestVersion is what the server
    // last reported; SilentUpdateCheck is set while the check runs for a
    // server answer.
    QString LatestVersion;
    bool SilentUpdateCheck = false;
    void mnuHelpHist_Click();
    void mnuHelpLookUD_Click();
    void mnuHelponlineHelpDesk_Click();
    void mnuHelpInstallLogStart_Click();
    void mnuHelpInstallLogView_Click();
    void mnuHelpInstallLogEmail_Click();
    // Called by the script of the script hook with the server's answer.
    Q_INVOKABLE void ServerResponse(const QString& Text);
    // GoOnline for a fixed key; also offered to the script of the script hook.
    Q_INVOKABLE void OpenOnline(const QString& Key);

    // Authorization settings.
    void mnuSettingsPW_Click();

    // About and dedication boxes.
    void mnuHelpAbout_Click();
    // A right click on the "User" button while icons show.
    void showDedication();

signals:
    // The window was unloaded: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectMenus();
    // Runs a handler, or an indexed handler of a control array, when the
    // menu item is chosen.
    void onTriggered(QAction* action, void (KV_Main::*handler)());
    void onTriggered(QAction* action, void (KV_Main::*handler)(int), int Index);
    void connectReportsMenus();
    void connectFormsMenus();
    void connectHelpMenus();
    void connectExchangeMenus();
    void layoutButtonBar();
    void fitPictures();
    // The stage picture scaled over the whole view surface.
    void drawStage();
    void setupIdentity(std::shared_ptr<jet::Recordset>& home);
    void followNameChange(std::shared_ptr<jet::Recordset>& home, const QString& newName);
    void setupCommon();
    void setupNationalDatabase();
    void afterGridClosed();
    void openUnitSite(bool squadron);
    void editUnitSite(bool squadron);
    void writeUnitSite(const QString& column, const QString& address);

    // The grid forms of buttons 1 to 8, made on first use.
    std::array<QDialog*, 10> gridForms_ {};
    bool activating_ = false;
    // The error that ended the last failed set-up.
    std::exception_ptr setupFailure_;
    bool programUnload_ = false;
};

// A password of the user for the section given, from the keyring.
QString UserSecret(const QString& section, const QString& key);

} // namespace kb
