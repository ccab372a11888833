// The workspace's designer side (see DesignerWorkspace.h): its keys and the
// property sheets it opens for the report (F2, the ruler's corner) and for
// an area (F3, menu 164), with their undo steps and the size changes an
// area sheet asks for.
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/designer/CAreaPropertiesDlg.h"
#include "tabulo/designer/CReportPropertiesDlg.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace tabulo {

// Turns keys and mouse presses into area selection, object commands and property sheets for the
// open report. keyPressEvent hands a key to HandleDesignerKey, which acts on it, opens a sheet or
// forwards it to CurrentAreaWnd; a key it declines goes on to QWidget. Both sheets keep one order:
// save an undo step, run the sheet, drop the step if nothing was accepted, otherwise apply the
// change mask, mark the report modified and repaint. An area goes by two neighbouring keys, its
// odd type and the even caption bar key one below.
CDesignerWorkspace::CDesignerWorkspace(CLaunchFlags& launch, QWidget* parent)
    : QWidget(parent)
    , CWorkspace(launch)
{
}

CDesignerWorkspace::~CDesignerWorkspace() = default;

void CDesignerWorkspace::keyPressEvent(QKeyEvent* event)
{
    if (!HandleDesignerKey(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

void CDesignerWorkspace::mousePressEvent(QMouseEvent* event)
{
    // With no current area window, HandleDesignerKey answers only F2 and Tab until an area is
    // selected again.
    if (event->button() == Qt::LeftButton)
        CurrentAreaWnd = nullptr;
    QWidget::mousePressEvent(event);
}

void CDesignerWorkspace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize while scrolled on either axis leaves the scroll ranges as they are.
    if (LayoutBuilt && ScrollOffsetX == 0 && ScrollOffsetY == 0)
        SetScrollRanges();
}

// While a report is open, Tab moves through the report's objects, not
// through the windows.
bool CDesignerWorkspace::focusNextPrevChild(bool next)
{
    // False tells Qt that no focus moved, so Tab arrives in keyPressEvent instead of being used
    // up.
    return ReportOpen ? false : QWidget::focusNextPrevChild(next);
}

bool CDesignerWorkspace::HandleAltArrow(int key, Qt::KeyboardModifiers modifiers)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    return arrow && ReportOpen && CurrentAreaWnd && CurrentAreaWnd->HandleKey(key, modifiers);
}

bool CDesignerWorkspace::HandleDesignerKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!ReportOpen || !CurrentReport)
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Tested before the current area, because the report sheet needs none.
    if (key == Qt::Key_F2) {
        OpenReportProperties();
        return true;
    }
    if (!CurrentAreaWnd) {
        if (key != Qt::Key_Tab)
            return false;
        // Without a current area, Tab enters the detail area and selects an object there, while
        // Ctrl+Tab enters the report header and selects no object.
        const int type = ctrl ? AreaReportHeader : AreaDetail;
        SelectArea(type - 1, GetAreaWnd(type - 1));
        if (!ctrl)
            CurrentReport->SelectNext(AreaDetail, nullptr, true);
        RepaintDesigner();
        return true;
    }
    const int areaKey = CurrentAreaWnd->AreaType;
    switch (key) {
    case Qt::Key_F3: OpenAreaProperties(areaKey - 1); return true;
    case Qt::Key_F4:
        // F4 counts as handled even when nothing is selected, so it never reaches QWidget.
        if (CurrentReport->CountSelected(areaKey, false) > 0)
            CurrentAreaWnd->OnCommand(ID_OBJECT_PROPERTIES);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (ctrl) {
            CurrentAreaWnd->ClearSelection();
            // The next area's caption bar has the key just above this area's: from area 3 the bar
            // is 4. When no pane has that key, the move wraps to bar 2.
            int bar = areaKey + 1;
            if (!FindPane(bar))
                bar = 2;
            SelectArea(bar, GetAreaWnd(bar));
            return true;
        }
        if (CurrentReport->GetObjectCount(areaKey) == 0)
            SelectArea(AreaDetail - 1, GetAreaWnd(AreaDetail - 1));
        // CurrentAreaWnd is read afresh here, since SelectArea may have just run for an empty
        // area.
        return CurrentAreaWnd->HandleKey(key, modifiers);
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_C:
    case Qt::Key_L:
    case Qt::Key_P:
    case Qt::Key_R: return CurrentAreaWnd->HandleKey(key, modifiers);
    default: return false;
    }
}

void CDesignerWorkspace::OpenReportProperties()
{
    if (!CurrentReport)
        return;
    // Saved before the sheet runs, so that the step holds the report as it was.
    SaveUndoState(false);
    CReportPropertiesDlg dialog(*this, window());
    if (dialog.Run() != 1 || dialog.ChangeMask == 0) {
        DiscardLastUndo();
        return;
    }
    if (dialog.ChangeMask & 0x400) {
        if (CurrentReport->IsMultiColumn())
            NarrowColumnAreas();
        else
            WidenAreas();
    }
    CurrentReport->ApplyToAreas(dialog.ChangeMask);
    CurrentReport->SetModified(true);
    RepaintDesigner();
}

// The area sheet's size changes are made here, where the layout can refuse
// them; its other changes apply whatever happens to the size.
void CDesignerWorkspace::OpenAreaProperties(int barKey)
{
    CAreaCaptionWnd* bar = CaptionBar(barKey);
    CAreaDesignWnd* area = GetAreaWnd(barKey);
    if (!bar || !area)
        return;
    SaveUndoState(false);
    CAreaPropertiesDlg dialog(*this, *bar, window());
    if (dialog.Run() != 1 || (dialog.ChangeMask == 0 && !dialog.PageFlagsChanged)) {
        DiscardLastUndo();
        return;
    }
    CReport& report = *CurrentReport;
    quint32 mask = dialog.ChangeMask;
    const int areaKey = barKey + 1;
    int dx = 0, dy = 0;
    if (mask & 0x200) {
        if (dialog.NewHeight != dialog.OldHeight) {
            // Inches become whole pixels: at 96 dpi, growing from 1.0 to 1.5 gives 48.5, cut to
            // 48. A new height of zero or less takes away the window's whole height.
            dy = dialog.NewHeight > 0 ? int(std::trunc((dialog.NewHeight - dialog.OldHeight) * logicalDpiY() + 0.5))
                                      : -area->height();
            if (dy < 0 && !area->CanResize(0, dy)) {
                kb::MsgBox(QStringLiteral("Resizing obstructed by an object"), kb::vbCritical);
                dy = 0;
            }
        }
        if (dialog.NewWidth != dialog.OldWidth) {
            dx = int(std::trunc((dialog.NewWidth - dialog.OldWidth + 0.005) * logicalDpiX()));
            // Only a narrowing is tested, with apply false; the change itself is left to
            // ResizeArea below. A refusal zeroes dx alone, so an accepted height change still goes
            // ahead.
            if (dx < 0 && !SetAreaWidth(dx, false, areaKey)) {
                kb::MsgBox(QStringLiteral("An object in this or another report area\nis wider than the requested area "
                                          "width."),
                    kb::vbCritical);
                dx = 0;
            }
        }
        ResizeArea(dx, 0, areaKey, true);
        ResizeArea(0, dy, areaKey, true);
        // The size is dealt with by now, so its bit is cleared and the objects receive only the
        // remaining changes, if there are any.
        mask &= ~0x200u;
    }
    if (mask)
        report.ApplyAreaToObjects(areaKey, mask);
    report.SetModified(true);
    RepaintDesigner();
}

} // namespace tabulo
