#pragma once

// The workspace window: the client area of Tabulo's main window and its hub.
// It holds the workspace's state and the designer (DesignerWorkspace.h) and
// handles every command of the menus (the command table). Other folders
// include it only for the commands.

#include "tabulo/designer/DesignerWorkspace.h"

#include <QByteArray>
#include <QFile>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenuBar;

namespace tabulo {

class CTabuloApp;
class CProgressDlg;

// Command numbers of the menus.
enum Command : int {
    ID_FILE_NEW_QUERY = 32806,
    ID_FILE_NEW_REPORT = 32771,
    ID_FILE_OPEN_QUERY = 32784,
    ID_FILE_OPEN_REPORT = 32777,
    ID_FILE_CLOSE_REPORT = 32807,
    ID_FILE_CHANGE_SOURCE = 32856,
    ID_FILE_SAVE = 32818,
    ID_FILE_SAVE_AS = 32820,
    ID_FILE_DELETE_QUERY = 32785,
    ID_FILE_EXPORT_QUERY = 32816,
    ID_FILE_EXPORT_REPORT = 32817,
    ID_FILE_IMPORT_QUERY = 32814,
    ID_FILE_IMPORT_REPORT = 32815,
    ID_FILE_PRINT_SETUP = 32819,
    ID_FILE_PRINT_PREVIEW = 32802,
    ID_FILE_UPDATE_MEMBERS = 32853,
    ID_FILE_REBUILD_ENHANCED = 32857,
    ID_APP_EXIT = 57665,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_RULER_SIXTEENTHS = 32824,
    ID_VIEW_RULER_TENTHS = 32855,
    ID_VIEW_RULER_CM = 32825,
    ID_EDIT_UNDO = 32849,
    ID_EDIT_CHECKPOINT = 32850,
    ID_EDIT_RESTORE = 32851,
    ID_TOOLS_FONT_DIAGNOSTIC = 32854,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP_SHORTCUTS = 32848,
    ID_APP_ABOUT = 57664,
};

class CWorkspaceWnd : public CDesignerWorkspace {
    Q_OBJECT
public:
    CWorkspaceWnd(CTabuloApp& app, QWidget* parent = nullptr);
    ~CWorkspaceWnd() override;

    CTabuloApp& App() const { return app_; }
    void ShowHelp(long context) override;

    // Database connection.
    bool EnsureDatabaseOpen();
    bool PickDatabaseFile();
    void UpdateTitle() override;
    bool BindReportSource(const QString& name, int kind) override;
    // Closes the recordsets and the database (program end).
    void CloseAll();

    // Enhanced members table.
    bool CreateJoinQuery();
    bool OpenJoinRecordset();
    // forced: built anew even when current (the Rebuild command, a CSV update).
    bool RebuildEnhancedMembers(bool forced = false);
    void DeleteJoinQuery();
    void DeleteEnhancedRelations();
    void CopyMembersRelations();
    void DeleteEnhancedTable();

    // Members update from a CSV file.
    bool ReadCsvLine(QByteArray& line, QFile& file, qint64& startPosition);
    static int NextCsvField(const QByteArray& line, int position, QString& value);
    bool ParseCsvHeader(const QByteArray& line);
    bool OpenMembersForUpdate();
    bool ApplyCsvRecord(const QByteArray& line, int& skipped);
    bool FindMemberByCert(const QString& cert);
    int FindMembersColumn(const QString& name) const;
    static bool IsUpdatableColumn(const QString& name);

    // The query designer, which opens on the chosen data sources.
    void OpenQueryDesigner();
    // Opens the database when it is not, asks for a saved query (its name
    // left in SourceQueryName) and reads its text; false when any step does
    // not happen.
    bool ChooseSavedQuery(QString& text, bool* makesTable = nullptr);

    // Commands.
    void OnNewQuery();
    void OnNewReport();
    void OnOpenQuery();
    void OnOpenReport();
    void OnCloseReport();
    void OnChangeReportSource();
    void OnSaveReport();
    void OnSaveReportAs();
    void OnDeleteQuery();
    void OnExportQuery();
    void OnImportQuery();
    void OnPrintSetup();
    void OnPrintPreview();
    void OnUpdateMembers();
    void OnRebuildEnhancedMembers();
    void OnExit();
    void OnShortcutHelp();
    void OnAbout();
    // Runs a command by its number (menus, accelerators, tests).
    void OnCommand(int command);
    bool IsCommandEnabled(int command) const;
    bool IsCommandChecked(int command) const;
    QString CommandPrompt(int command) const;
    void UpdateCommandUI() override;
    void BuildMenus(QMenuBar* bar);
    QAction* Action(int command) const;
    // Close Report: false when the user cancelled the question.
    bool CloseReport();

    // The report file (tabulo/app/ReportFile.cpp).
    bool SaveReport(bool askName) override;
    // The snapshot Save writes: a make-table report names its query.
    bool BuildFileSnapshot(ReportSnapshot& snapshot);
    void OpenReport();
    bool OpenReportSource();
    // SourceFields made from the fields of ReportRecordset, each measured
    // over its rows, so that a field placed from the list is as wide as its
    // widest value whichever command bound the source.
    void BuildSourceFieldList();
    // The current report's field objects checked against SourceFields, a
    // field gone offered for substitution (ValidateFields' result).
    int ValidateReportFields(CReport& report);
    void MeasureSourceFields();
    // Entry point of the designer.
    void SetUpDesigner(const QString& path);

    // The CSV update's columns: name and position in the Members recordset.
    std::vector<std::pair<QString, int>> CsvColumns;

private:
    bool BuildEnhancedMembers(const QStringList& dateColumns);
    QStringList EnhancedDateColumns();
    CTabuloApp& app_;
    std::vector<QAction*> actions_;
    std::unique_ptr<CProgressDlg> progress_;
};

} // namespace tabulo
