#pragma once

// The caption bar above each report area in the designer: names the area,
// marks the current one, and carries the area's menu (select or remove all
// objects, new object, properties, sections, cover and trailer pages).

#include "tabulo/designer/DesignerPane.h"

class QMenu;

namespace tabulo {

class CDesignerWorkspace;

// Commands of the caption bar's menu.
enum CaptionCommand : int {
    ID_AREA_SELECT_ALL = 32801,
    ID_AREA_REMOVE_ALL = 32792,
    ID_AREA_NEW_OBJECT = 32793,
    ID_AREA_PROPERTIES = 32794,
    ID_AREA_INSERT_SECTION = 32844,
    ID_AREA_DELETE_SECTION = 32847,
    ID_AREA_ADD_COVER = 32858,
    ID_AREA_DELETE_PAGE = 32859,
    ID_AREA_ADD_TRAILER = 32860,
    ID_AREA_DELETE_PAGE_2 = 32861,
    ID_AREA_INSERT_COVER = 32862,
    ID_AREA_INSERT_TRAILER = 32863,
};

class CAreaCaptionWnd : public CDesignerWindow {
    Q_OBJECT
public:
    CAreaCaptionWnd(int key, int barKind, CDesignerWorkspace& workspace);

    int BarKey = 0;
    int BarKind = 0;
    CDesignerWorkspace& Workspace;
    int AreaType = 0;
    QString Caption;
    bool Highlighted = false;

    void SetKey(int key) override;
    void HighlightArea();
    void UnhighlightArea();
    QString CaptionText() const;
    // Menu 164 as it stands for this bar (the tests read it).
    std::unique_ptr<QMenu> BuildMenu();
    // The context menu at a screen point.
    void ShowMenu(const QPoint& screen);
    void OnCommand(int command);
    void OnLeftClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace tabulo
