#pragma once

// The workspace window: the client area of Tabulo's main window and its hub.
// It holds the database connection and the recordsets opened on it, the
// data sources of the query being designed, the current report, and it
// handles every command of the menus (the command table).

#include "platform/jet/Dao.h"
#include "tabulo/query/FormatValue.h"
#include "tabulo/query/QueryDecompose.h"

#include <QFile>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenuBar;

namespace tabulo {

class CTabuloApp;
class CReport;
class CProgressDlg;
class CReportObject;
struct ReportSnapshot;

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

// Ruler units of the designer.
enum RulerUnits { RulerSixteenths, RulerTenths, RulerCentimetres };

// Dialog end code of a list with nothing to choose.
constexpr int IDNOQUERIES = 1369;

class CWorkspaceWnd : public QWidget {
    Q_OBJECT
public:
    CWorkspaceWnd(CTabuloApp& app, QWidget* parent = nullptr);
    ~CWorkspaceWnd() override;

    CTabuloApp& App() const { return app_; }

    // Database connection.
    bool EnsureDatabaseOpen();
    bool PickDatabaseFile();
    void CloseDatabase();
    // Stores a named query; replacing names a saved query deleted in the
    // same transaction, so a refused text keeps the old query.
    bool SaveQueryDef(const QString& sql, const QString& name, const QString& replacing = {});
    jet::RecordsetPtr OpenSqlRecordset(const QString& sql, jet::RecordsetPtr previous = {});
    void UpdateTitle();
    void AddDataSource(const QString& name, const jet::TableDefPtr& tableDef);
    DataSourceEntry* FindDataSource(const QString& name) const;
    DataSourceEntry* GetDataSource(int index) const;
    int GetDataSourceCount() const { return int(DataSources.size()); }
    void ClearDataSources() { DataSources.clear(); }
    // Relation look-ups.
    std::optional<QStringList> GetRelatedTables(const QString& table) const;
    bool HasRelation(const QString& table, const QString& foreignTable) const;
    bool IsRelatedEitherWay(const QString& a, const QString& b) const;
    bool GetRelationFields(
        const QString& table, const QString& foreignTable, QString& field, QString& foreignField) const;
    bool HasRelations() const;
    void DeleteCurrentReport();
    // Closes the recordsets and the database (program end).
    void CloseAll();

    // Enhanced members table.
    bool CreateJoinQuery();
    bool OpenJoinRecordset();
    bool RebuildEnhancedMembers();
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
    // Opening a saved query into the designer.
    void ClearQueryColumns() { QueryColumnList.clear(); }
    bool LoadSourcesFromFrom(const QString& from);
    // The data sources' table definitions again, after the database was
    // opened anew (storing a query does).
    void RefreshDataSources();
    QString ExpandStar();
    // Runs a make-table text; replace rebuilds an existing target.
    bool RunMakeTable(const QString& sql, const QString& target, bool replace);
    bool IsTemplateTable(const QString& name) const;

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
    void UpdateCommandUI();
    void BuildMenus(QMenuBar* bar);
    QAction* Action(int command) const;
    // Close Report: false when the user cancelled the question.
    bool CloseReport();
    // Alt+arrow for the current area design window of an open report.
    bool HandleAltArrow(int key, Qt::KeyboardModifiers modifiers);

    // The report file (tabulo/report/ReportFile.cpp).
    bool BuildSnapshot(ReportSnapshot& snapshot);
    bool SaveReport(bool askName);
    void OpenReport();
    bool OpenReportSource();
    void BuildSourceFieldList();
    void MeasureSourceFields();
    // Entry points of the designer and of the label wizard's loop.
    void SetUpDesigner(const QString& path);
    void RunLabelLoop();

    // The connection.
    jet::DatabasePtr Database;
    QString DatabaseFolder;
    jet::QueryDefPtr TempQueryDef;
    jet::TableDefPtr SourceTableDef;
    jet::RecordsetPtr QueryRecordset;
    jet::RecordsetPtr JoinRecordset;
    jet::RecordsetPtr ReportRecordset;
    std::vector<std::unique_ptr<DataSourceEntry>> DataSources;
    QString SourceQueryName, SourceQueryCreated, SourceQueryUpdated;
    QString SourceTableName;
    bool MemberTablesPresent = false;
    // The report side.
    std::unique_ptr<CReport> CurrentReport;
    bool ReportOpen = false;
    QString ReportFileName;
    RulerUnits RulerUnit = RulerSixteenths;
    bool FontDiagnostic = false;
    bool MakeTableQuery = false;
    QString MakeTableName;
    // The fields of the open report's data source, one field object each.
    std::vector<std::unique_ptr<CReportObject>> SourceFields;
    jet::QueryDefPtr SourceQueryDef;
    bool UndoListEmpty = true;
    bool CheckpointKept = false;
    // The columns of the saved query being opened, until the designer closes.
    QueryColumns QueryColumnList;
    // The template database whose tables a make-table query never replaces.
    QString TemplateDatabasePath;
    // The CSV update's columns: name and position in the Members recordset.
    std::vector<std::pair<QString, int>> CsvColumns;

    // The engine's text of an error, as the messages append it.
    static QString EngineText(const std::exception& error);

private:
    bool BuildEnhancedMembers(const QStringList& dateColumns);
    QStringList EnhancedDateColumns();
    void ForEachRelation(const std::function<void(const jet::Relation&)>& visit) const;
    CTabuloApp& app_;
    std::vector<QAction*> actions_;
    std::unique_ptr<CProgressDlg> progress_;
};

// The character set of an installed font face: 2 for a symbol face, 0 for
// any other face and for a face that is not installed.
int IsFontInstalled(QWidget* window, const QString& faceName);

} // namespace tabulo
