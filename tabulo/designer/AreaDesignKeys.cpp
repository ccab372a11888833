// The area design window's keys: moving and sizing objects with Ctrl and
// Alt arrows, centring and placing, the format painter, Tab, End and
// Delete, and sizing the area itself when nothing is selected.
#include "platform/print/DeviceContext.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/designer/DesignerMenus.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>

namespace tabulo {

// When MenuChooser is set, it gets the menu and the point in place of the modal exec, and its
// answer is used as the choice. exec returns null when the menu is dismissed, and both ShowMenu
// and OnRightDown take null as nothing chosen.
QAction* RunMenu(QMenu& menu, QPoint screen)
{
    return MenuChooser ? MenuChooser(menu, screen) : menu.exec(screen);
}

namespace {

bool overlaps(const ObjRect& a, const ObjRect& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at 50 and one starting at 50 may sit side by side.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

ObjRect shifted(const ObjRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void statusText(QWidget* window, const QString& text)
{
    if (auto* frame = qobject_cast<QMainWindow*>(window->window()))
        frame->statusBar()->showMessage(text);
}

std::vector<CReportObject*> selectedHeads(CReportArea& area)
{
    // Followers are left out because the head stands for its whole linked group. The pointers are
    // borrowed from the area and come in the order of its list.
    std::vector<CReportObject*> found;
    for (auto& object : area.Objects)
        if (object->Selected && !object->IsFollower())
            found.push_back(object.get());
    return found;
}

} // namespace

// Returns false only when nothing is selected, and HandleKey then leaves the report unmarked.
// HandleKey passes a step in one direction at a time, the other being 0.
bool CAreaDesignWnd::keyMove(int dx, int dy)
{
    std::vector<CReportObject*> moving = selectedHeads(*Area());
    if (moving.empty())
        return false;
    const bool backward = dx < 0 || dy < 0;
    bool stopped = false;
    // A move towards left or top counts as stopped from the start if a selected object already
    // touches that edge.
    if (backward)
        for (CReportObject* o : moving)
            stopped = stopped || (dx < 0 ? o->GetCurrentRect().left == 0 : o->GetCurrentRect().top == 0);
    for (CReportObject* o : moving) {
        const ObjRect old = o->GetCurrentRect();
        ObjRect r = shifted(old, dx, dy);
        if (backward) {
            if (r.left < 0 || r.top < 0) {
                // Pushes the rectangle back by what it went over the edge: left 3 moved by -5
                // gives -2, and shifting by 2 puts it at 0 with its size kept.
                r = shifted(r, std::max(0, -r.left), std::max(0, -r.top));
                stopped = true;
            }
            // Keeps objects from piling up at the edge. With A at 0 to 20 and B at 22 to 40 on the
            // same row, a move of -5 leaves A at 0; B at 17 to 35 would overlap it, so B goes back
            // to 22.
            for (CReportObject* other : moving) {
                if (other == o || !overlaps(r, other->GetCurrentRect()))
                    continue;
                const ObjRect orr = other->GetCurrentRect();
                if (stopped || (dx < 0 ? orr.left == 0 : orr.top == 0)) {
                    r = old;
                    if (dy < 0)
                        stopped = true;
                    break;
                }
            }
        }
        o->SetCurrentRect(r);
        // Followers keep rectangles of their own. They are shifted by what the head really moved,
        // after the edge and overlap checks, not by dx and dy.
        for (CReportObject* f = o->NextLinked; f; f = f->NextLinked)
            f->Rect = shifted(f->Rect, r.left - old.left, r.top - old.top);
        GrowToHold(r);
    }
    return true;
}

// With no selection the arrows size the area itself. Otherwise each selected object moves only its
// right or bottom edge, so its left top corner stays where it is.
bool CAreaDesignWnd::keySize(int key, int step)
{
    CReportArea* area = Area();
    std::vector<CReportObject*> sizing = selectedHeads(*area);
    if (sizing.empty()) {
        switch (key) {
        case Qt::Key_Left: Workspace.SetAreaWidth(-step, true, AreaType); break;
        case Qt::Key_Right: Workspace.ResizeArea(step, 0, AreaType, true); break;
        case Qt::Key_Up: {
            // A step larger than the height is replaced by one pixel: height 6 with step 10 tries
            // 1. CanResize still refuses if an object would be cut off.
            const int lower = height() - step < 0 ? 1 : step;
            if (CanResize(0, -lower))
                Workspace.ResizeArea(0, -lower, AreaType, true);
            break;
        }
        case Qt::Key_Down: Workspace.ResizeArea(0, step, AreaType, true); break;
        default: return false;
        }
        return true;
    }
    for (CReportObject* o : sizing) {
        ObjRect r = o->GetCurrentRect();
        // A shrink that would pass the least size is dropped, not shortened: width 9 with step 5
        // would leave 4, so it stays 9, while step 1 gives 8.
        const int least = o->IsLine() ? 2 : 6;
        switch (key) {
        case Qt::Key_Left:
            if (r.width() - step >= least)
                r.right -= step;
            break;
        case Qt::Key_Right: r.right += step; break;
        case Qt::Key_Up:
            if (r.height() - step >= least)
                r.bottom -= step;
            break;
        case Qt::Key_Down: r.bottom += step; break;
        default: return false;
        }
        if (!o->SetCurrentRect(r))
            continue;
        // Line breaks in justified text depend on the width, so only Left and Right need a new
        // wrap. It runs before GrowToHold, which reads the rectangle again.
        if (o->Kind == KindConstantText && o->HorizontalAlignment == AlignJustified
            && (key == Qt::Key_Left || key == Qt::Key_Right))
            WithScreenDC(this, [&](kb::DeviceContext& dc) { o->WrapText(dc, false); });
        GrowToHold(o->GetCurrentRect());
    }
    return true;
}

// Shift+Ctrl+P: the first press takes the source, the second gives its
// formats to the selected object.
void CAreaDesignWnd::formatPainter(CReportObject& o)
{
    if (o.IsLine())
        return;
    CReportObject* source = Workspace.PainterSource;
    if (!source) {
        // The workspace keeps a borrowed pointer between the two presses, so it has to be cleared
        // before its object goes away, as deleteSelected does.
        Workspace.PainterSource = &o;
        Workspace.PainterSourceArea = AreaType;
        statusText(this, QStringLiteral("Source object set"));
        QApplication::beep();
        return;
    }
    // Between two areas the source also gives its left and right edges, so a heading lines up with
    // its column: a target at 10 to 60 under a source at 40 to 120 becomes 40 to 120. Top and
    // bottom stay.
    if (Workspace.PainterSourceArea != AreaType) {
        ObjRect r = o.GetCurrentRect();
        const ObjRect s = source->GetCurrentRect();
        r.left = s.left;
        r.right = s.right;
        o.SetCurrentRect(r);
    }
    o.BackStyle = source->BackStyle;
    o.BackColor = source->BackColor;
    o.FontColor = source->FontColor;
    if (o.IsBoxOrCircle() && source->IsBoxOrCircle()) {
        o.FormatKey = source->FormatKey; // fill pattern
        o.TextLength = source->TextLength; // border width
    }
    // Number formats pass only from numeric field to numeric field. Any other pair gets the
    // colours and whatever its kinds have in common.
    const bool bothNumeric = o.Kind == KindField && source->Kind == KindField && o.IsNumericField()
        && source->IsNumericField();
    if (bothNumeric) {
        o.SetNumberFormat(source->NumberFormat());
        o.SetSignFormat(source->SignFormat());
        o.SetNumberAlignment(source->NumberAlignment());
        o.SetFlag(FF_NegativeRed, source->NegativeRed());
        o.DecimalPlaces = source->DecimalPlaces;
    }
    const bool textField = o.Kind == KindField && !o.IsNumericField();
    const bool sourceTextField = source->Kind == KindField && !source->IsNumericField();
    if ((textField && sourceTextField) || (o.IsTextOrVariable() && source->IsTextOrVariable())) {
        o.HorizontalAlignment = source->HorizontalAlignment;
        o.SetTextFormat(source->TextFormat());
    }
    // The source serves once; the next press takes a new one.
    Workspace.PainterSource = nullptr;
    statusText(this, QString());
    QApplication::beep();
    Report().SetModified(true);
}

void CAreaDesignWnd::deleteSelected()
{
    CReportArea* area = Area();
    bool refused = false;
    std::vector<CReportObject*> doomed;
    // Group heads are held back while the other selected objects are still deleted. The message
    // appears once, after the removal, however many groups were refused.
    for (CReportObject* object : selectedHeads(*area)) {
        if (object->IsGroupHead())
            refused = true;
        else
            doomed.push_back(object);
    }
    // The painter's source may be among the objects about to go, so it is dropped first.
    Workspace.PainterSource = nullptr;
    for (CReportObject* object : doomed)
        Report().RemoveObject(AreaType, object);
    if (refused)
        kb::MsgBox(QStringLiteral("To delete linked objects first 'unlink'\nthem and then delete the component\nobjects "
                                  "individually."),
            kb::vbInformation);
}

// True means the key was used, even if it changed nothing. Branches that change nothing return
// early, because afterChange marks the report as modified. Alt is tested before Ctrl, so an arrow
// with both sizes and does not move.
bool CAreaDesignWnd::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    CReport& report = Report();
    CReportArea* area = Area();
    if (!area)
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const int selected = report.CountSelected(AreaType, false);
    CReportObject* single = report.GetSingleSelection(AreaType, false);
    if (arrow && alt) {
        const bool any = !selectedHeads(*area).empty();
        keySize(key, any ? (shift ? 5 : 1) : (shift ? 10 : AreaKeyStep));
    } else if (arrow && ctrl) {
        const int step = shift ? 5 : KeyStep;
        const int dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const int dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
        if (!keyMove(dx, dy))
            return true;
    } else if (ctrl && shift && (key == Qt::Key_C || key == Qt::Key_L || key == Qt::Key_R || key == Qt::Key_P)) {
        if (selected > 1 || !single)
            return true;
        ObjRect r = single->GetCurrentRect();
        const int w = r.width();
        // Only the left edge is chosen here: in a window 600 wide an object 101 wide is centred at
        // 300 - 50 = 250, and its right edge becomes 351 below.
        if (key == Qt::Key_C)
            r.left = width() / 2 - w / 2;
        else if (key == Qt::Key_L)
            r.left = 5;
        else if (key == Qt::Key_R)
            r.left = width() - w;
        if (key == Qt::Key_P) {
            formatPainter(*single);
        } else {
            r.right = r.left + w;
            single->SetCurrentRect(r);
        }
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (selected > 1)
            return true;
        if (single)
            single->SetSelected(0);
        // Both Backtab and Tab with Shift go backwards. With nothing selected the starting object
        // is null.
        report.SelectNext(AreaType, single, key == Qt::Key_Tab && !shift);
    } else if (key == Qt::Key_End) {
        if (selected > 1 || !single)
            return true;
        single->SetSelected(0);
        report.MoveObject(AreaType, single, false);
    } else if (key == Qt::Key_Delete) {
        deleteSelected();
    } else {
        return false;
    }
    afterChange();
    return true;
}

} // namespace tabulo
