#pragma once

// The workspace's state, below the windows: the database connection and the
// recordsets opened on it, the data sources of the query being designed, the
// current report with its data source, the print set-up every preview shares,
// and the folders. The previews, the designer and the label wizard work on
// it; the workspace window (tabulo/app/WorkspaceWnd.h) adds the commands.

#include "platform/jet/Dao.h"
#include "tabulo/querytext/QueryDecompose.h"
#include "tabulo/report/CReportObject.h"
#include "tabulo/workspace/DataSourceEntry.h"
#include "tabulo/workspace/LaunchFlags.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kb {
class Error;
class PrintDialog;
class PrintSurface;
}

namespace tabulo {

class CReport;

// Dialog end codes: a list with nothing to choose, and a wizard step's
// "< Back".
constexpr int IDNOQUERIES = 1369;
constexpr int IDBACK = 1161;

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

class CWorkspace {
public:
    explicit CWorkspace(CLaunchFlags& launch);
    virtual ~CWorkspace();
    CWorkspace(const CWorkspace&) = delete;
    CWorkspace& operator=(const CWorkspace&) = delete;

    CLaunchFlags& App() const { return launch_; }
    // The window the workspace's dialogs open over.
    virtual QWidget* DialogParent() const = 0;
    // File > Save (Save As when askName); a label report is saved from its
    // sheet preview.
    virtual bool SaveReport(bool askName) = 0;

    // The connection.
    void CloseDatabase();
    // Closes the database and opens it again, so that every collection read
    // after sees what was just stored. When it cannot be opened again the
    // user is told (after `done`, what was stored) and no connection is
    // left, the path kept: the next command that needs one opens it.
    bool ReopenDatabase(const QString& done);
    // Stores a named query; replacing names a saved query deleted in the
    // same transaction, so a refused text keeps the old query.
    bool SaveQueryDef(const QString& sql, const QString& name, const QString& replacing = {});
    // The text of a saved query and whether it makes a table; false, after
    // the engine's own report, when it cannot be read.
    bool ReadSavedQuery(const QString& name, QString& text, bool* makesTable = nullptr);
    jet::RecordsetPtr OpenSqlRecordset(const QString& sql, jet::RecordsetPtr previous = {});
    // Closes and lets go of the query's recordset, when there is one.
    void CloseQueryRecordset();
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

    // Opening a saved query into the designer.
    void ClearQueryColumns() { QueryColumnList.clear(); }
    // The data source list made of the tables a FROM text names.
    bool LoadSourcesFromFrom(const QStringList& names);
    // The data sources' table definitions again, after the database was
    // opened anew (storing a query does).
    void RefreshDataSources();
    QString ExpandStar();
    // Runs a make-table text; replace rebuilds an existing target.
    bool RunMakeTable(const QString& sql, const QString& target, bool replace);
    bool IsTemplateTable(const QString& name) const;
    // Whether the database has a table of its own (no system table) named
    // `name`, in any case.
    bool HasUserTable(const QString& name) const;
    // What the user is told when the saved query `query` failed because the
    // table EnhancedMembers, which Tabulo builds, is not there yet: the
    // table and the command that builds it. Empty for any other error.
    QString EnhancedMembersMissing(const QString& query, const kb::Error& error) const;
    // Runs a make-table query in one transaction with the deletion of its
    // target `table` first when deleteFirst, so a run that fails keeps the
    // old table; the engine's error then.
    void RunReplacing(jet::QueryDef& query, const QString& table, bool deleteFirst);

    // The print set-up every preview lays its pages out for and prints with
    // (tabulo/workspace/PrintSetup.cpp).
    void FreePrintSetup();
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
    // Whether the current report's Detail rows may shrink (CanCompressDetail
    // in tabulo/report/CReport.h).
    bool CanCompressDetail();
    QByteArray GetPreviewPlacement() const { return PreviewPlacement; }
    void SetPreviewPlacement(const QByteArray& placement) { PreviewPlacement = placement; }

    // The connect text of Keelbook's databases (their password).
    static QString ConnectString();
    // The engine's text of an error, as the messages append it.
    static QString EngineText(const std::exception& error);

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
    bool FontDiagnostic = false;
    bool MakeTableQuery = false;
    QString MakeTableName;
    // The fields of the open report's data source, one field object each.
    std::vector<std::unique_ptr<CReportObject>> SourceFields;
    jet::QueryDefPtr SourceQueryDef;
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

protected:
    // Print Setup's dialog; false, with the set-up freed, when cancelled.
    bool ShowPrintSetup();

private:
    void ForEachRelation(const std::function<void(const jet::Relation&)>& visit) const;
    void MakePrintSetup();
    CLaunchFlags& launch_;
};

} // namespace tabulo
