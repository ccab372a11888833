#pragma once

// The designer's rulers: the vertical ruler down the left edge, scaled per
// area below each caption bar, whose corner opens the report's properties,
// and the horizontal ruler along the top. Both draw their scale in the View
// menu's units and mark the extent of the current selection.

#include "tabulo/designer/DesignerPane.h"

#include <vector>

namespace tabulo {

class CDesignerWorkspace;

class CRulerWnd : public CDesignerWindow {
    Q_OBJECT
public:
    explicit CRulerWnd(CDesignerWorkspace& workspace);
    void SetKey(int) override {}
    CDesignerWorkspace& Workspace;
    // The caption bars' bands (top, bottom) after the last paint, closed by
    // the ruler's bottom.
    std::vector<std::pair<int, int>> Bands;
    // A click at a point of the ruler (left or right button).
    void OnClick(QPoint point, bool left);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class CHorizontalRulerWnd : public CDesignerWindow {
    Q_OBJECT
public:
    explicit CHorizontalRulerWnd(CDesignerWorkspace& workspace);
    void SetKey(int) override {}
    CDesignerWorkspace& Workspace;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tabulo
