#pragma once

// The workspace window: the client area of Tabulo's main window and its hub.
// It holds the database connection and the recordsets opened on it, the
// data sources of the query being designed, the current report, and it
// handles every command of the menus (the command table).

#include "platform/jet/Dao.h"
#include "tabulo/query/FormatValue.h"
#include "tabulo/query/QueryDecompose.h"
#include "tabulo/report/CReportObject.h"

#include <QByteArray>
#include <QFile>
#include <QWidget>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenuBar;
class QScrollBar;

namespace kb {
class PrintDialog;
class PrintSurface;
}

namespace tabulo {

class CTabuloApp;
class CReport;
class CProgressDlg;
class CReportObject;
struct ReportSnapshot;
class CDesignerPane;
class CDesignerWindow;
class CAreaDesignWnd;
class CAreaCaptionWnd;
struct PaneLayoutEntry;

// One undo step or the checkpoint: a snapshot of the whole report.
class CUndoEntry {
public:
    virtual ~CUndoEntry() = default;
    QByteArray Block1, Block2;
    const QByteArray& GetBlock1() const { return Block1; }
    const QByteArray& GetBlock2() const { return Block2; }
};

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

// What the printer dialog of a preview was answered: the pages (all when no
// range was chosen: 1 to the preview's last), the copies and whether each
// copy is a job of its own (collated). The printer is told the copies it
// makes itself.
struct PrintRequest {
    int First = 1;
    int Last = 1;
    int Copies = 1;
    bool Collate = false;
    int Runs() const { return Collate ? Copies : 1; }
};

// Whether the Detail rows of `report` may shrink where their marked text
// fields are empty (single column or down-then-across, no sections, pages or
// control totals, footers on every page), marking the objects that may.
bool CanCompressDetail(CReport& report);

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
    // Closes the database and opens it again, so that every collection read
    // after sees what was just stored. When it cannot be opened again the
    // user is told (after `done`, what was stored) and no connection is
    // left, the path kept: the next command that needs one opens it.
    bool ReopenDatabase(const QString& done);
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
    // The text of a saved query and whether it makes a table; false, after
    // the engine's own report, when it cannot be read.
    bool ReadSavedQuery(const QString& name, QString& text, bool* makesTable = nullptr);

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
    // The current report's field objects checked against SourceFields, a
    // field gone offered for substitution (ValidateFields' result).
    int ValidateReportFields(CReport& report);
    void MeasureSourceFields();
    // Entry points of the designer and of the label wizard's loop.
    void SetUpDesigner(const QString& path);
    void RunLabelLoop();

    // The designer's panes (tabulo/designer/DesignerLayout.cpp).
    void BuildLayout(std::vector<PaneLayoutEntry>& entries);
    void LayoutNewReport();
    void LayoutFromReport(const QString& fileName, bool noBinding);
    void DestroyPanes();
    CDesignerPane* FindPane(int key, int* index = nullptr) const;
    CDesignerPane* GetPane(int index) const;
    CDesignerPane* NthPaneOfKind(int kind, int n) const;
    CAreaDesignWnd* GetAreaWnd(int barKey) const;
    CAreaCaptionWnd* GetPrevPaneWnd(int areaKey) const;
    CAreaCaptionWnd* CaptionBar(int barKey) const;
    void SelectArea(int barKey, CAreaDesignWnd* area);
    void SetCurrentAreaWnd(int barKey);
    void DeselectOtherAreas(int areaKey);
    void ResizeArea(int dx, int dy, int areaKey, bool grow);
    bool SetAreaWidth(int dx, bool apply, int areaKey);
    bool EnsureAreaHeight(int barKey, int minimum);
    void RemoveAllObjects(int barKey);
    void InsertSection(int barKey);
    void DeleteSection(int barKey);
    void InsertPage(int barKey, bool after, int barKind);
    void DeletePage(int barKey);
    void NarrowColumnAreas();
    void WidenAreas();
    bool GetSelectionExtent(ObjRect& rect) const;
    void InvalidateRulers();
    void RepaintDesigner();
    int BarKindOfKey(int key) const;
    // Places every pane's window at its rectangle plus the scroll offsets.
    void PlacePanes();
    void SetScrollRanges();
    void ResetScrolling();
    void OnHScroll(int code, int position);
    void OnVScroll(int code, int position);
    bool HandleDesignerKey(int key, Qt::KeyboardModifiers modifiers);
    // Report and area properties (F2, F3, the ruler's corner, menu 164).
    void OpenReportProperties();
    void OpenAreaProperties(int barKey);
    void OpenObjectProperties(int areaKey);

    // Undo and checkpoint (tabulo/designer/UndoCheckpoint.cpp).
    bool SaveUndoState(bool checkpoint);
    void DiscardLastUndo();
    void ClearUndoList();
    void DiscardCheckpoint();
    void OnUndo();
    void OnCheckpoint();
    void OnRestoreCheckpoint();
    void RebuildFromEntry(const CUndoEntry& entry);

    // Report commands (tabulo/designer/ReportCommands.cpp).
    void FreePrintSetup();
    // The print set-up every preview lays its pages out for and prints with.
    // Before a preview's first showing, with none kept: the set-up dialog,
    // opening on the printer's defaults given `paper`, `orientation` and
    // `duplex` (each 0: as the printer has it). False when it was cancelled
    // (the set-up is freed).
    bool EnsurePrintSetup(int paper = 0, int orientation = 0, int duplex = 0);
    // A paper code made the set-up printer's paper.
    void SetPrinterPaper(int paper);
    // The printer brought in line with the report: the report takes the
    // printer's paper (marked modified when it changes), the printer the
    // report's orientation and duplex.
    void MatchPrinterToReport(CReport& report);
    // The printer dialog of a preview of `pages` pages on the set-up's
    // printer, whose choice it keeps; false when it was cancelled.
    bool AskPrintRequest(int pages, int allLast, PrintRequest& request);
    // Whether pages print on both sides: the printer's duplex, or the report's.
    bool PrintsDuplex(const CReport& report) const;
    static void GetPaperSize(int paperCode, int orientation, int dpiX, int dpiY, int& width, int& height);
    bool CanCompressDetail() { return CurrentReport && tabulo::CanCompressDetail(*CurrentReport); }
    QByteArray GetPreviewPlacement() const { return PreviewPlacement; }
    void SetPreviewPlacement(const QByteArray& placement) { PreviewPlacement = placement; }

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
    // The designer.
    std::vector<std::unique_ptr<CDesignerPane>> Panes;
    CAreaDesignWnd* CurrentAreaWnd = nullptr;
    int ScrollOffsetX = 0, ScrollOffsetY = 0;
    int HorzScrollRange = 0, VertScrollRange = 0;
    int HorzLineStep = 0, HorzPageStep = 0, VertLineStep = 0, VertPageStep = 0;
    int WorkspaceWidthPixels = 0;
    bool LayoutBuilt = false;
    bool NewLayout = false;
    QScrollBar* HorzScrollBar = nullptr;
    QScrollBar* VertScrollBar = nullptr;
    // The format painter's source object and its area.
    CReportObject* PainterSource = nullptr;
    int PainterSourceArea = 0;
    QString LastImagePath;
    std::deque<std::unique_ptr<CUndoEntry>> UndoList;
    std::unique_ptr<CUndoEntry> Checkpoint;
    // The new report's choices (New Report dialog).
    int NewReportKind = 0;
    int OffsetForBinding = 0;
    int TotalNumericColumns = 0;
    int VerticalColumnLayout = 1;
    int ColumnCount = 1;
    int SelectedFieldCount = 0;
    // Print Setup's dialog with its printer, and the surface drawing on that
    // printer (a test's recording or PDF file in its place, see
    // platform/print/PrinterTarget.h).
    std::unique_ptr<kb::PrintDialog> PrintSetupDialog;
    std::unique_ptr<kb::PrintSurface> PrinterDC;
    QByteArray PreviewPlacement;
    bool PreviewLines = true;
    // The columns of the saved query being opened, until the designer closes.
    QueryColumns QueryColumnList;
    // The template database whose tables a make-table query never replaces.
    QString TemplateDatabasePath;
    // The CSV update's columns: name and position in the Members recordset.
    std::vector<std::pair<QString, int>> CsvColumns;

    // The engine's text of an error, as the messages append it.
    static QString EngineText(const std::exception& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool BuildEnhancedMembers(const QStringList& dateColumns);
    QStringList EnhancedDateColumns();
    void ForEachRelation(const std::function<void(const jet::Relation&)>& visit) const;
    void MakePrintSetup();
    bool ShowPrintSetup();
    CTabuloApp& app_;
    std::vector<QAction*> actions_;
    std::unique_ptr<CProgressDlg> progress_;
};

// The character set of an installed font face: 2 for a symbol face, 0 for
// any other face and for a face that is not installed.
int IsFontInstalled(QWidget* window, const QString& faceName);

} // namespace tabulo
