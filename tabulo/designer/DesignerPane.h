#pragma once

// One pane of the report designer's column in the workspace window: the two
// rulers, and for every report area its caption bar and its design window.
// Panes are named by keys: 0 vertical ruler, 1 horizontal ruler, an even key
// k >= 2 the caption bar of the area of type k + 1, an odd key the area's
// design window.

#include "tabulo/report/CReportObject.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace kb {
class DeviceContext;
}

namespace tabulo {

// Runs `use` with a device context of the window's screen (for measuring and
// fitting objects).
void WithScreenDC(QWidget* window, const std::function<void(kb::DeviceContext&)>& use);

enum PaneKind : int { PaneCaptionBar = 1, PaneRuler = 2, PaneAreaWindow = 4 };

// Caption bar kinds beside the six standard bars (whose kind is their key).
enum BarKind : int { BarSectionHeader = 14, BarSectionTrailer = 16, BarCoverPage = 18, BarTrailerPage = 20 };

constexpr int CaptionBarHeight = 18;
constexpr int NewAreaHeight = 40;
constexpr int RulerWidth = 20;

inline int PaneKindOfKey(int key)
{
    return key <= 1 ? PaneRuler : (key % 2 ? PaneAreaWindow : PaneCaptionBar);
}

// A designer window that knows its pane key, so renumbering reaches it.
class CDesignerWindow : public QWidget {
public:
    using QWidget::QWidget;
    virtual void SetKey(int key) = 0;
};

// The workspace owns both the pane and its window. A pane's window may be
// dropped from inside its own handler (Delete Page on its caption bar), so
// the window goes once the handler has returned.
struct DeferredDelete {
    void operator()(QWidget* window) const;
};

class CDesignerPane {
public:
    virtual ~CDesignerPane();
    int Kind = 0;
    int Key = -1;
    ObjRect Rect;
    std::unique_ptr<CDesignerWindow, DeferredDelete> Window;
    int InitialGrowth = 0;
    bool IsCaptionBar() const { return Kind == PaneCaptionBar; }
    bool IsAreaWindow() const { return Kind == PaneAreaWindow; }
    int Height() const { return Rect.bottom - Rect.top; }
};

struct PaneLayoutEntry {
    int Key = 0;
    int InitialGrowth = 0;
    ObjRect Rect;
    int BarKind = 0; // 0: classified from the key
};

} // namespace tabulo
