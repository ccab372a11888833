#pragma once

// The workspace window's designer side: the client area that holds the
// report designer's column of panes (rulers, caption bars, area windows),
// its scrolling and keys, the report and area property sheets, and undo and
// checkpoint. The designer's windows work on it; the workspace window
// (tabulo/app/WorkspaceWnd.h) adds the menus and their commands.

#include "tabulo/workspace/Workspace.h"

#include <QByteArray>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

class QScrollBar;

namespace tabulo {

class CDesignerPane;
class CAreaDesignWnd;
class CAreaCaptionWnd;
struct PaneLayoutEntry;
struct ReportSnapshot;

// One undo step or the checkpoint: a snapshot of the whole report, and the
// make-table query its data source came from ("" for none), which the
// report file names in place of the table.
class CUndoEntry {
public:
    virtual ~CUndoEntry() = default;
    QByteArray Block1, Block2;
    QString MakeTableName;
    const QByteArray& GetBlock1() const { return Block1; }
    const QByteArray& GetBlock2() const { return Block2; }
};

// Ruler units of the designer.
enum RulerUnits { RulerSixteenths, RulerTenths, RulerCentimetres };

class CDesignerWorkspace : public QWidget, public CWorkspace {
public:
    CDesignerWorkspace(CLaunchFlags& launch, QWidget* parent);
    ~CDesignerWorkspace() override;

    QWidget* DialogParent() const override { return window(); }
    // The menus' enabled and checked states brought up to date.
    virtual void UpdateCommandUI() = 0;
    // The help at a topic.
    virtual void ShowHelp(long context) = 0;
    // The main frame's caption: database, report file, data source.
    virtual void UpdateTitle() = 0;
    // Opens the recordset of a report's table (kind 0) or saved query (1)
    // in place of the bound one, with the source's field list; false, the
    // user told, when it cannot be opened.
    virtual bool BindReportSource(const QString& name, int kind) = 0;

    // The current report as the two snapshot blocks, laid out for this
    // window's screen; false when there is no report or no memory.
    bool BuildSnapshot(ReportSnapshot& snapshot);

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
    // Alt+arrow for the current area design window of an open report.
    bool HandleAltArrow(int key, Qt::KeyboardModifiers modifiers);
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
    bool RebuildFromEntry(const CUndoEntry& entry);

    RulerUnits RulerUnit = RulerSixteenths;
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

} // namespace tabulo
