#pragma once

// The design window of one report area: draws the area's objects as they
// print, with outlines and selection handles, and lets the user select,
// move and resize objects by mouse and keys, resize the area by its bottom
// and right edges, align, size, abut and link objects (menu 166), copy
// formats with the format painter, duplicate by double click and delete.

#include "tabulo/designer/DesignerPane.h"

#include <QCursor>
#include <QImage>

namespace tabulo {

class CDesignerWorkspace;
class CReport;
class CReportArea;

// Commands of the area's object menu.
enum ObjectCommand : int {
    ID_ALIGN_TOP = 32795,
    ID_ALIGN_BOTTOM = 32798,
    ID_ALIGN_LEFT = 32808,
    ID_ALIGN_RIGHT = 32809,
    ID_SAME_HEIGHT = 32796,
    ID_SAME_WIDTH = 32810,
    ID_SAME_SIZE = 32811,
    ID_ABUT_VERTICALLY = 32812,
    ID_ABUT_HORIZONTALLY = 32813,
    ID_LINK_SELECTED = 32799,
    ID_UNLINK_SELECTED = 32800,
    ID_OBJECT_PROPERTIES = 32797,
};

enum HandleCodes : int {
    HandleTop = 0,
    HandleBottom,
    HandleLeft,
    HandleRight,
    HandleBottomLeft,
    HandleTopLeft,
    HandleTopRight,
    HandleBottomRight
};

class CAreaDesignWnd : public CDesignerWindow {
    Q_OBJECT
public:
    CAreaDesignWnd(int areaType, CDesignerWorkspace& workspace, bool newArea);

    CDesignerWorkspace& Workspace;
    int AreaType = 0;
    bool NewArea = false;
    int KeyStep = 1;
    int AreaKeyStep = 2;
    bool ButtonDown = false;
    bool BandActive = false;
    QPoint BandStart, BandEnd;
    ObjRect BandRect;
    bool HandleDrag = false;
    int HandleCode = -1;
    int HandleObject = -1;
    bool HeightDrag = false, WidthDrag = false;
    QPoint DragPoint;
    QPoint MovePoint;
    QCursor CurrentCursor;
    bool HasCursor = false;
    QImage Placeholder;
    bool PlaceholderTried = false;

    void SetKey(int key) override;
    CReport& Report() const;
    CReportArea* Area() const;
    // Lays out the objects of a new area (Report Header and Detail in rows)
    // and stores the window's size into the model.
    void LayoutNewObjects();

    void ClearSelection();
    bool CanResize(int dx, int dy, bool checkOnly = true) const;
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    void OnCommand(int command);
    // Menu 166 as it stands (the tests read it).
    std::unique_ptr<QMenu> BuildObjectMenu();
    int HitHandle(QPoint point, int& objectIndex) const;
    // The visible object under a point, head first (lines and boxes last
    // when `graphicsLast`), or null.
    CReportObject* ObjectAt(QPoint point, bool graphicsLast = false) const;
    void SelectAtPoint(QPoint point, Qt::KeyboardModifiers modifiers);

    // Mouse handlers, public so that tests can call them directly.
    void OnLeftDown(QPoint point, Qt::KeyboardModifiers modifiers);
    void OnMouseMove(QPoint point, bool buttonDown, Qt::KeyboardModifiers modifiers);
    void OnLeftUp(QPoint point, Qt::KeyboardModifiers modifiers);
    void OnRightDown(QPoint point, const QPoint& screen);
    void OnDoubleClick(QPoint point);
    // Grows the area so that its right and bottom edges hold `r`.
    void GrowToHold(const ObjRect& r, int margin = 0);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintObjects(QPainter& painter);
    void drawHandles(QPainter& painter, const ObjRect& r);
    void resizeByHandle(CReportObject& object, int code, int x, int y);
    void moveSelection(int dx, int dy);
    bool keyMove(int dx, int dy);
    bool keySize(int key, int step);
    void formatPainter(CReportObject& object);
    void deleteSelected();
    void afterChange();
};

} // namespace tabulo
