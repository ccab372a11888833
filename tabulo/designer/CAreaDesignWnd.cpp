// The area design window: painting, selecting, handles, moving, the rubber
// band, edge drags, duplicating and the object menu. Keys are in
// AreaDesignKeys.cpp.
#include "tabulo/designer/CAreaDesignWnd.h"

#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "platform/ui/Colors.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/DesignerMenus.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/print/ObjectRenderer.h"
#include "tabulo/report/CReport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <algorithm>

namespace tabulo {

namespace {

// The program's own cursors: a four-way arrow for moving, and the two edge
// cursors, drawn here so that they look alike on every desktop.
QCursor makeCursor(int which)
{
    // Draws on a square of 32 pixels with the hot spot in its middle, at 16, 16. 0 gives the
    // four-way arrow, 1 the bottom edge cursor and any other number the right edge cursor.
    QPixmap map(32, 32);
    map.fill(Qt::transparent);
    QPainter p(&map);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    auto arrow = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        // d is the unit vector along the arrow and n stands at right angles to it, giving a head 5
        // long and 8 wide. For an arrow up to (16, 3) the corners are (20, 8) and (12, 8). The two
        // points must differ, or the length divided by is zero.
        const QPointF d = (to - from) / std::hypot((to - from).x(), (to - from).y());
        const QPointF n(-d.y(), d.x());
        p.drawPolygon(QPolygonF({to, to - d * 5 + n * 4, to - d * 5 - n * 4}));
    };
    if (which == 0) {
        arrow({16, 16}, {16, 3});
        arrow({16, 16}, {16, 29});
        arrow({16, 16}, {3, 16});
        arrow({16, 16}, {29, 16});
    } else if (which == 1) {
        p.drawLine(4, 16, 28, 16);
        arrow({16, 14}, {16, 3});
        arrow({16, 18}, {16, 29});
    } else {
        p.drawLine(16, 4, 16, 28);
        arrow({14, 16}, {3, 16});
        arrow({18, 16}, {29, 16});
    }
    return QCursor(map, 16, 16);
}

const QCursor& moveCursor()
{
    // Made at first use and kept, since a cursor picture can be built only once the application is
    // running.
    static const QCursor cursor = makeCursor(0);
    return cursor;
}

const QCursor& bottomCursor()
{
    static const QCursor cursor = makeCursor(1);
    return cursor;
}

const QCursor& rightCursor()
{
    static const QCursor cursor = makeCursor(2);
    return cursor;
}

bool inside(const ObjRect& outer, const ObjRect& r)
{
    // The edges count as inside, so an object that just touches the rubber band's border is still
    // caught.
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// What an object shows in the designer: a field its field name, a linked
// group the texts of its members, the other kinds their stored text.
QString designText(CReportObject& o)
{
    if (!o.IsGroupHead())
        return o.Text;
    // Walks the chain from the head through NextLinked; members with the texts "Name " and "City"
    // show as "Name City".
    QStringList parts;
    for (CReportObject* m = &o; m; m = m->NextLinked)
        parts << m->Text.trimmed();
    return parts.join(QLatin1Char(' '));
}

} // namespace

CAreaDesignWnd::CAreaDesignWnd(int areaType, CDesignerWorkspace& workspace, bool newArea)
    : Workspace(workspace)
    , AreaType(areaType)
    , NewArea(newArea)
{
    setObjectName(QStringLiteral("CAreaDesignWnd%1").arg(areaType));
    // Without tracking Qt reports moves only while a button is held, and OnMouseMove could not
    // change the cursor over handles and edges.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole window, which it
    // does with the page image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys go to the workspace, which hands the area's keys back here.
    setFocusPolicy(Qt::ClickFocus);
}

void CAreaDesignWnd::SetKey(int key)
{
    // The key here is the area number itself, whereas the caption bar adds 1 to its key.
    AreaType = key;
    setObjectName(QStringLiteral("CAreaDesignWnd%1").arg(key));
    update();
}

CReport& CAreaDesignWnd::Report() const
{
    return *Workspace.CurrentReport;
}

CReportArea* CAreaDesignWnd::Area() const
{
    // Gives null when there is no report or no such area. Report() makes no such check, so code
    // that may run without a report should test this first.
    return Workspace.CurrentReport ? Workspace.CurrentReport->GetArea(AreaType) : nullptr;
}

// Sets the objects of a report header or detail area in rows from left to right, starting at 5, 5,
// and then stores the height from the window's size. Other areas only get the height.
void CAreaDesignWnd::LayoutNewObjects()
{
    CReport& report = Report();
    report.SetModified(true);
    CReportArea* area = Area();
    if (area && (AreaType == AreaReportHeader || AreaType == AreaDetail) && !area->Objects.empty()) {
        int x = 5, y = 5, rows = 1, rowTop = 5;
        WithScreenDC(this, [&](kb::DeviceContext& dc) {
            for (auto& object : area->Objects) {
                if (AreaType == AreaReportHeader)
                    object->TextLength = int(object->Text.size());
                ObjRect r = object->GetCurrentRect();
                // An object without a size yet is given at least one pixel each way before it is
                // fitted.
                object->SetCurrentRect({x, y, x + std::max(r.width(), 1), y + std::max(r.height(), 1)});
                object->FitToContent(dc);
                r = object->GetCurrentRect();
                // An object that passes the right edge starts a new row, unless it is the first in
                // its row, where moving down would gain nothing. In a window 300 wide, one at 260
                // that is 60 wide ends at 320 and wraps. With its bottom at 20 the new row starts
                // at 25.
                if (r.right > width() && x > 5) {
                    rowTop = r.bottom + 5;
                    y = rowTop;
                    x = 5;
                    ++rows;
                    object->SetCurrentRect({x, y, x + r.width(), y + r.height()});
                    r = object->GetCurrentRect();
                }
                x = r.right + 3;
            }
        });
        // The pane is told how far the last row lies below the first: a last row at 25 gives 20.
        if (rows > 1)
            if (CDesignerPane* pane = Workspace.FindPane(AreaType))
                pane->InitialGrowth = rowTop - 5;
    }
    report.SetAreaHeightFromPixels(AreaType, size(), logicalDpiX(), logicalDpiY());
}

void CAreaDesignWnd::ClearSelection()
{
    CReportArea* area = Area();
    if (!area)
        return;
    // The window is repainted only if an object really was selected.
    bool any = false;
    for (auto& object : area->Objects)
        if (object->Selected) {
            object->SetSelected(0);
            any = true;
        }
    if (any)
        update();
}

bool CAreaDesignWnd::CanResize(int dx, int dy, bool) const
{
    // Growing is always allowed, and so is any change when GetAreaExtent finds no extent.
    // Otherwise the new size must still hold the extent: with a bottom at 90 and a height of 100,
    // -10 passes and -11 is refused.
    ObjRect extent;
    if (!Report().GetAreaExtent(AreaType, extent) || (dx >= 0 && dy >= 0))
        return true;
    return width() + dx >= extent.right && height() + dy >= extent.bottom;
}

void CAreaDesignWnd::GrowToHold(const ObjRect& r, int margin)
{
    // The area only ever grows here. The margin counts for the bottom alone: a bottom of 98 with
    // margin 5 in a height of 100 adds 3.
    if (r.right > width())
        Workspace.ResizeArea(r.right - width(), 0, AreaType, true);
    if (r.bottom + margin > height())
        Workspace.ResizeArea(0, r.bottom + margin - height(), AreaType, true);
}

void CAreaDesignWnd::afterChange()
{
    // The common end of the key and menu commands. Call it only after a real change, since it
    // marks the report as modified.
    Report().SetModified(true);
    update();
    Workspace.InvalidateRulers();
}

// ---------------------------------------------------------------- painting

void CAreaDesignWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CReportArea* area = Area();
    if (!area || width() <= 0 || height() <= 0)
        return;
    // The surface owns the target; the raw pointer is kept only to read the finished image further
    // down and is valid as long as the surface lives.
    auto* target = new kb::PageImageTarget(size(), logicalDpiX(), logicalDpiY(), kb::colorFromNumber(long(area->BackColor)));
    kb::PrintSurface surface{std::unique_ptr<kb::PageImageTarget>(target)};
    kb::DeviceContext dc(surface);
    RenderContext context;
    context.Report = &Report();
    ObjectRenderer renderer(dc, context);
    // The list is drawn from back to front, so its first object ends up on top. ObjectAt searches
    // from the front for the same reason, and the two orders must agree.
    for (auto it = area->Objects.rbegin(); it != area->Objects.rend(); ++it) {
        CReportObject& o = **it;
        if (o.IsFollower())
            continue;
        if (o.IsLine() || o.IsBoxOrCircle() || o.IsImage()) {
            CReportObject shape(o);
            // A corner radius beyond half the shorter side is lowered to it.
            if (o.IsBox()) {
                // The limit is written to the object itself as well as to the copy being drawn. A
                // box of 40 by 20 allows at most 10, so a radius of 14 becomes 10.
                const int half = std::min(o.Rect.width(), o.Rect.height()) / 2;
                if (o.FontSizePoints > half) {
                    o.SetFontSize(half);
                    shape.SetFontSize(half);
                }
            }
            renderer.DrawObject(shape, 0, 0);
        } else if (!o.IsDatabaseImage()) {
            // A copy is turned into constant text with the design text, so the real object keeps
            // its kind and content. Database images are passed over here and get their placeholder
            // in paintObjects.
            CReportObject text(o);
            text.Kind = KindConstantText;
            text.Text = designText(o);
            text.Rect = o.GetCurrentRect();
            renderer.DrawTextObject(text, 0, 0);
        }
    }
    // The order of layers matters from here on: the image with the objects, then the guide lines,
    // then frames and handles, and the rubber band over everything.
    painter.drawImage(0, 0, target->image());

    // Inch lines, the dotted right edge, and the bottom line of the last pane.
    painter.setPen(QColor(200, 200, 200));
    // The first line is one inch in; at 96 dots per inch the lines stand at 96, 192 and so on.
    for (int x = logicalDpiX(); x < width(); x += logicalDpiX())
        painter.drawLine(x, 0, x, height());
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawLine(width() - 1, 0, width() - 1, height());
    if (!Workspace.Panes.empty() && Workspace.Panes.back()->Window.get() == this && !area->Objects.empty()) {
        painter.setPen(Qt::black);
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
    paintObjects(painter);
    if (BandActive) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // normalized() lets the band be drawn when it is pulled up or to the left of its start.
        painter.drawRect(QRect(BandStart, BandEnd).normalized());
    }
}

void CAreaDesignWnd::paintObjects(QPainter& painter)
{
    CReportArea* area = Area();
    // The flag is set before loading, so a picture that can't be loaded is tried once and not
    // again at every paint.
    if (!Placeholder.isNull() || !PlaceholderTried) {
        PlaceholderTried = true;
        if (Placeholder.isNull())
            Placeholder.load(QCoreApplication::applicationDirPath() + QStringLiteral("/default image.gif"));
    }
    for (auto it = area->Objects.rbegin(); it != area->Objects.rend(); ++it) {
        CReportObject& o = **it;
        if (o.IsFollower())
            continue;
        const ObjRect r = o.GetCurrentRect();
        const QRect box(r.left, r.top, r.width(), r.height());
        if (o.IsDatabaseImage() && !Placeholder.isNull())
            painter.drawImage(box, Placeholder);
        if (!o.IsLine() && !o.IsBoxOrCircle()) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            // QPainter draws an outline one pixel beyond the width and height it is given, so one
            // is taken off to stay within the object.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
        if (o.Selected)
            drawHandles(painter, r);
    }
}

void CAreaDesignWnd::drawHandles(QPainter& painter, const ObjRect& r)
{
    // HitHandle works from the same corners and middles, so change both together. Top and left
    // handles lie outside the rectangle, right and bottom ones inside it. For 10, 10 to 50, 30 the
    // top handle starts at 28, 6 and the right one at 46, 18.
    const int mx = r.left + r.width() / 2, my = r.top + r.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPoint small[] = {{mx - 2, r.top - 4}, {mx - 2, r.bottom - 4}, {r.left - 4, my - 2}, {r.right - 4, my - 2},
        {r.right - 4, r.top - 4}, {r.right - 4, r.bottom - 4}, {r.left - 4, r.bottom - 4}};
    for (const QPoint& at : small)
        painter.drawRect(QRect(at, QSize(4, 4)));
    // The top left handle is drawn one pixel larger than the other seven.
    painter.drawRect(QRect(r.left - 5, r.top - 5, 5, 5));
}

// ---------------------------------------------------------------- hit tests

CReportObject* CAreaDesignWnd::ObjectAt(QPoint p, bool graphicsLast) const
{
    CReportArea* area = Area();
    if (!area)
        return nullptr;
    CReportObject* graphic = nullptr;
    // The first hit in the list wins, which is the object drawn on top. A follower is never
    // returned; a click must meet the head's current rectangle.
    for (auto& object : area->Objects) {
        if (object->IsFollower())
            continue;
        const ObjRect r = object->GetCurrentRect();
        // A thin line is hit within two pixels of it.
        const int slack = object->IsLine() ? 2 : 0;
        if (p.x() < r.left - slack || p.x() > r.right + slack || p.y() < r.top - slack || p.y() > r.bottom + slack)
            continue;
        // With graphicsLast a line or box is only remembered, so that an object lying within a box
        // is found before the box around it. The topmost such graphic is returned if nothing else
        // is hit.
        if (graphicsLast && (object->IsLine() || object->IsBox())) {
            if (!graphic)
                graphic = object.get();
            continue;
        }
        return object.get();
    }
    return graphic;
}

// Returns the handle's code and sets objectIndex to the place in the area's list, or returns -1
// and leaves objectIndex as it was. Only selected heads have handles.
int CAreaDesignWnd::HitHandle(QPoint p, int& objectIndex) const
{
    CReportArea* area = Area();
    const int x = p.x(), y = p.y();
    for (size_t i = 0; area && i < area->Objects.size(); ++i) {
        const CReportObject& o = *area->Objects[i];
        if (!o.Selected || o.IsFollower())
            continue;
        const ObjRect r = o.GetCurrentRect();
        // Handles stick out four pixels at the left and top only, so the quick test is wider on
        // just those sides.
        if (x < r.left - 4 || x > r.right || y < r.top - 4 || y > r.bottom)
            continue;
        const bool nearBottom = y >= r.bottom - 4;
        const int my = r.top + r.height() / 2;
        int code = -1;
        // The point is sorted by column: left of the object, its last four pixels, or between. For
        // 10, 10 to 50, 30 the point 48, 28 lies in the right column and in the last four rows, so
        // it is the bottom right handle.
        if (x < r.left) {
            code = nearBottom ? HandleBottomLeft : (y >= my && y <= my + 4) ? HandleLeft : y <= r.top ? HandleTopLeft : -1;
        } else if (x < r.right - 4) {
            const int mx = r.left + r.width() / 2;
            if (x >= mx && x <= mx + 4 && (y <= r.top || nearBottom))
                code = y <= r.top ? HandleTop : HandleBottom;
        } else {
            code = y <= r.top ? HandleTopRight : nearBottom ? HandleBottomRight : (y >= my && y <= my + 4) ? HandleRight : -1;
        }
        if (code >= 0) {
            objectIndex = int(i);
            return code;
        }
    }
    return -1;
}

void CAreaDesignWnd::SelectAtPoint(QPoint p, Qt::KeyboardModifiers modifiers)
{
    CReportArea* area = Area();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // All heads under the point are gathered in list order, so the front entry is the topmost one.
    // A point that hits nothing leaves the selection as it is.
    std::vector<CReportObject*> under;
    for (auto& object : area->Objects) {
        const ObjRect r = object->GetCurrentRect();
        if (!object->IsFollower() && p.x() >= r.left && p.x() <= r.right && p.y() >= r.top && p.y() <= r.bottom)
            under.push_back(object.get());
    }
    if (under.empty())
        return;
    CReportObject* newly = nullptr;
    // Shift alone steps through objects lying on one another. Each one under the point is toggled
    // and only the last one switched on stays: with A selected over B and C, A goes off, B and C
    // go on, and C is kept.
    if (!ctrl && shift) {
        for (CReportObject* o : under) {
            o->SetSelected(o->Selected ? 0 : 1);
            if (o->Selected)
                newly = o;
        }
        for (auto& object : area->Objects)
            if (object.get() != newly && object->Selected)
                object->SetSelected(0);
    } else {
        CReportObject* first = under.front();
        // A plain click on a selected object keeps the others selected, so that the whole
        // selection can then be dragged. With Ctrl the click takes the object out.
        if (first->Selected) {
            if (ctrl)
                first->SetSelected(0);
            else
                Report().MoveObject(AreaType, first, true);
            Workspace.DeselectOtherAreas(AreaType);
            return;
        }
        // Ctrl adds the object to the selection; without it every other object in the area is let
        // go.
        first->SetSelected(1);
        newly = first;
        if (!ctrl)
            for (auto& object : area->Objects)
                if (object.get() != first && object->Selected)
                    object->SetSelected(0);
    }
    Workspace.DeselectOtherAreas(AreaType);
    if (newly)
        Report().MoveObject(AreaType, newly, true);
}

// ---------------------------------------------------------------- mouse

void CAreaDesignWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftDown(event->position().toPoint(), event->modifiers());
    else if (event->button() == Qt::RightButton)
        OnRightDown(event->position().toPoint(), event->globalPosition().toPoint());
}

void CAreaDesignWnd::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint(), event->buttons() & Qt::LeftButton, event->modifiers());
}

void CAreaDesignWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftUp(event->position().toPoint(), event->modifiers());
}

// F1 in an area, or a click there in context-help mode, asks for the area
// windows' own topic rather than the frame's.
bool CAreaDesignWnd::event(QEvent* event)
{
    constexpr long HelpAreaWindow = 65536;
    // Only these two of the tested events carry a QKeyEvent, so the cast must not be made for
    // others.
    const auto* key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress
        ? static_cast<QKeyEvent*>(event)
        : nullptr;
    const bool f1 = key && key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier;
    // Accepting the override makes Qt deliver F1 here as an ordinary key press instead of firing a
    // shortcut, and the press then opens the topic below. Accepting QueryWhatsThis tells Qt that
    // help exists at this place.
    if (event->type() == QEvent::QueryWhatsThis || (f1 && event->type() == QEvent::ShortcutOverride)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::WhatsThis || f1) {
        Workspace.ShowHelp(HelpAreaWindow);
        return true;
    }
    return CDesignerWindow::event(event);
}

void CAreaDesignWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnDoubleClick(event->position().toPoint());
}

// A press settles what the drag will do, and OnMouseMove and OnLeftUp follow the flags set here.
// The tests run from edges through handles and objects to the rubber band, so an edge wins over an
// object lying under it.
void CAreaDesignWnd::OnLeftDown(QPoint p, Qt::KeyboardModifiers modifiers)
{
    ButtonDown = true;
    Workspace.SelectArea(AreaType - 1, this);
    BandStart = BandEnd = MovePoint = p;
    const bool insideX = p.x() >= 0 && p.x() < width();
    const bool insideY = p.y() >= 0 && p.y() < height();
    // The strip is two pixels high at the bottom and four wide at the right. In the corner where
    // they meet the height is dragged.
    if (insideX && p.y() >= height() - 2) {
        HeightDrag = true;
    } else if (insideY && p.x() >= width() - 4) {
        WidthDrag = true;
    } else if (int index = -1, code = HitHandle(p, index); code >= 0) {
        // The object is remembered by its place in the list, not by pointer, which is why later
        // steps check the range.
        HandleDrag = true;
        HandleCode = code;
        HandleObject = index;
        // Saved once at the press, before anything changes, so that the whole drag is undone in
        // one step.
        Workspace.SaveUndoState(false);
        return;
    } else if (ObjectAt(p)) {
        SelectAtPoint(p, modifiers);
        // A click with Ctrl or Shift may have left nothing selected, and then there is nothing to
        // move or undo. No drag flag is set in this branch; a move without any flag means moving
        // the selection.
        if (Report().CountSelected(AreaType, false) > 0) {
            setCursor(moveCursor());
            Workspace.SaveUndoState(false);
        }
        update();
        Workspace.InvalidateRulers();
        return;
    } else {
        BandActive = true;
        return;
    }
    // Only the two edge drags get this far; the other branches have returned.
    Workspace.SaveUndoState(false);
    DragPoint = p;
}

// x and y are where the dragged edges should go, and only the edges belonging to the handle's code
// use them.
void CAreaDesignWnd::resizeByHandle(CReportObject& o, int code, int x, int y)
{
    const int m = o.IsLine() ? 1 : 5;
    ObjRect r = o.GetCurrentRect();
    const bool top = code == HandleTop || code == HandleTopLeft || code == HandleTopRight;
    const bool bottom = code == HandleBottom || code == HandleBottomLeft || code == HandleBottomRight;
    const bool left = code == HandleLeft || code == HandleTopLeft || code == HandleBottomLeft;
    const bool right = code == HandleRight || code == HandleTopRight || code == HandleBottomRight;
    // A linked group keeps its height.
    if (!o.IsGroupHead()) {
        // An edge that would come within m of the opposite one stays put. With a bottom at 30 and
        // m = 5 the top may go to 24 but not to 25. Positions above the area are raised to 0.
        if (top && y < r.bottom - m)
            r.top = std::max(y, 0);
        if (bottom && y > r.top + m)
            r.bottom = y;
    }
    if (left && x < r.right - m)
        r.left = std::max(x, 0);
    if (right && x > r.left + m)
        r.right = x;
    // The old width must be read before SetCurrentRect, since it decides whether justified text
    // needs a new wrap.
    const int oldWidth = o.GetCurrentRect().width();
    if (!o.SetCurrentRect(r))
        return;
    // Once the object has been resized, the next copy made by a double click starts again at an
    // offset of one height.
    o.DuplicateCount = 0;
    if (o.Kind == KindConstantText && o.HorizontalAlignment == AlignJustified && r.width() != oldWidth)
        WithScreenDC(this, [&](kb::DeviceContext& dc) { o.WrapText(dc, false); });
    GrowToHold(o.GetCurrentRect());
    Report().SetModified(true);
}

void CAreaDesignWnd::moveSelection(int dx, int dy)
{
    CReportArea* area = Area();
    std::vector<CReportObject*> moving;
    for (auto& object : area->Objects)
        if (object->Selected && !object->IsFollower())
            moving.push_back(object.get());
    if (moving.empty())
        return;
    // The whole selection stops where its first object meets the edge.
    for (CReportObject* o : moving) {
        // The step is cut down to what every object can do, so their spacing is kept: with lefts
        // at 3 and 20, a dx of -8 becomes -3 for both.
        const ObjRect r = o->GetCurrentRect();
        dx = std::max(dx, -r.left);
        dy = std::max(dy, -r.top);
    }
    // A selection held fast at the edge leaves the report unmarked.
    if (dx == 0 && dy == 0)
        return;
    ObjRect bounds;
    bool first = true;
    for (CReportObject* o : moving) {
        ObjRect r = o->GetCurrentRect();
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        o->SetCurrentRect(r);
        for (CReportObject* f = o->NextLinked; f; f = f->NextLinked)
            f->Rect = {f->Rect.left + dx, f->Rect.top + dy, f->Rect.right + dx, f->Rect.bottom + dy};
        o->DuplicateCount = 0;
        // Joins the moved rectangles. The first one is taken as it is, since the empty starting
        // rectangle would otherwise pull the bounds towards 0, 0.
        bounds = first ? r : ObjRect{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
            std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        first = false;
    }
    Report().SetModified(true);
    const int w = width(), h = height();
    if (bounds.right > w)
        Workspace.ResizeArea(bounds.right - w, 0, AreaType, true);
    else if (bounds.bottom > h)
        Workspace.ResizeArea(0, bounds.bottom - h, AreaType, true);
    else
        Workspace.InvalidateRulers();
    update();
}

void CAreaDesignWnd::OnMouseMove(QPoint p, bool buttonDown, Qt::KeyboardModifiers)
{
    // Without a press that began in this window the move only picks a cursor.
    if (!buttonDown || !ButtonDown) {
        int index = -1;
        const int code = HitHandle(p, index);
        // Indexed by the code from HitHandle, so the entries must stay in the order of the handle
        // codes.
        static const Qt::CursorShape shapes[] = {Qt::SizeVerCursor, Qt::SizeVerCursor, Qt::SizeHorCursor,
            Qt::SizeHorCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
        HasCursor = true;
        if (code >= 0)
            CurrentCursor = QCursor(shapes[code]);
        else if (p.y() >= height() - 2)
            CurrentCursor = bottomCursor();
        else if (p.x() >= width() - 4)
            CurrentCursor = rightCursor();
        else
            HasCursor = false;
        if (HasCursor)
            setCursor(CurrentCursor);
        else
            unsetCursor();
        return;
    }
    // A repeated event at the same point has nothing to do, except for the band, which is simply
    // redrawn.
    if (p == MovePoint && !BandActive)
        return;
    if (HandleDrag) {
        CReportArea* area = Area();
        if (HandleObject < 0 || HandleObject >= int(area->Objects.size()))
            return;
        // A copy of the grabbed object's rectangle from before the loop, which changes that object
        // along with the others.
        const ObjRect d = area->Objects[size_t(HandleObject)]->GetCurrentRect();
        const bool leftSide = HandleCode == HandleLeft || HandleCode == HandleTopLeft || HandleCode == HandleBottomLeft;
        const bool topSide = HandleCode == HandleTop || HandleCode == HandleTopLeft || HandleCode == HandleTopRight;
        // The distance from the grabbed object's edge to the pointer is applied to each selected
        // object's own edge. With a right edge at 50 and the pointer at 58, another object's right
        // edge goes from 120 to 128.
        const int dx = p.x() - (leftSide ? d.left : d.right);
        const int dy = p.y() - (topSide ? d.top : d.bottom);
        for (auto& object : area->Objects) {
            if (!object->Selected || object->IsFollower())
                continue;
            const ObjRect r = object->GetCurrentRect();
            resizeByHandle(*object, HandleCode, (leftSide ? r.left : r.right) + dx, (topSide ? r.top : r.bottom) + dy);
        }
        update();
        Workspace.InvalidateRulers();
    } else if (BandActive) {
        BandEnd = p;
        update();
    } else if (WidthDrag || HeightDrag) {
        const int dx = p.x() - DragPoint.x(), dy = p.y() - DragPoint.y();
        // DragPoint follows only the accepted steps, so the refused part stays in the difference.
        // If -12 is refused and the pointer comes back to -5, a step of -5 is tried.
        if (WidthDrag && dx != 0 && Workspace.SetAreaWidth(dx, true, AreaType))
            DragPoint.setX(p.x());
        if (HeightDrag && dy != 0 && CanResize(0, dy)) {
            Workspace.ResizeArea(0, dy, AreaType, true);
            DragPoint.setY(p.y());
        }
    } else {
        // The step is counted from the last event, since the objects have already moved by the
        // earlier ones.
        moveSelection(p.x() - MovePoint.x(), p.y() - MovePoint.y());
    }
    MovePoint = p;
}

void CAreaDesignWnd::OnLeftUp(QPoint p, Qt::KeyboardModifiers modifiers)
{
    ButtonDown = false;
    CReportArea* area = Area();
    if (HandleDrag && HandleObject >= 0 && HandleObject < int(area->Objects.size())) {
        CReportObject& o = *area->Objects[size_t(HandleObject)];
        if (o.IsImage() || o.IsDatabaseImage()) {
            ObjRect r = o.GetCurrentRect();
            // Shift restores the picture's proportions on release. A top or bottom handle sets the
            // width from the height, any other handle the height from the width: height 40 with
            // AspectWidth 1.5 gives a width of 60. Fractions are cut off.
            if (modifiers & Qt::ShiftModifier) {
                if (HandleCode == HandleTop || HandleCode == HandleBottom)
                    r.right = r.left + int(r.height() * o.AspectWidth);
                else
                    r.bottom = r.top + int(r.width() * o.AspectHeight);
                o.SetCurrentRect(r);
                GrowToHold(r);
            } else {
                // Without Shift the rectangle stays as dragged and is handed to ComputeAspect.
                o.ComputeAspect(r);
            }
        }
    }
    if (BandActive) {
        BandEnd = p;
        const QRect band = QRect(BandStart, BandEnd).normalized();
        // Right and bottom are built from the size because QRect counts its last pixel as inside:
        // a band from 10 to 50 is 41 wide and ends at 51 here.
        BandRect = {band.left(), band.top(), band.left() + band.width(), band.top() + band.height()};
        // Objects wholly within the band join the selection; those already selected are not let go
        // here.
        for (auto& object : area->Objects)
            if (!object->IsFollower() && inside(BandRect, object->GetCurrentRect()))
                object->SetSelected(1);
        BandRect = {};
    }
    if ((WidthDrag || HeightDrag) && p != DragPoint)
        Report().SetModified(true);
    // All drag modes end together, so the next press starts with none set.
    BandActive = HandleDrag = WidthDrag = HeightDrag = false;
    HandleObject = -1;
    unsetCursor();
    update();
    Workspace.InvalidateRulers();
}

// On an empty spot the menu of the area's caption bar is shown. On an object the properties open
// directly if it alone is selected, and the object menu appears for two or more.
void CAreaDesignWnd::OnRightDown(QPoint p, const QPoint& screen)
{
    Workspace.SelectArea(AreaType - 1, this);
    if (!ObjectAt(p, true)) {
        if (CAreaCaptionWnd* bar = Workspace.GetPrevPaneWnd(AreaType))
            bar->ShowMenu(screen);
        return;
    }
    // With no modifiers an object that is already selected keeps the whole selection, which is
    // what makes the menu for several objects reachable.
    SelectAtPoint(p, {});
    setCursor(moveCursor());
    update();
    if (Report().CountSelected(AreaType, false) < 2) {
        OnCommand(ID_OBJECT_PROPERTIES);
        return;
    }
    std::unique_ptr<QMenu> menu = BuildObjectMenu();
    if (QAction* chosen = RunMenu(*menu, screen))
        OnCommand(chosen->data().toInt());
}

void CAreaDesignWnd::OnDoubleClick(QPoint p)
{
    // Duplicates only a single selected object that is not linked and is also the one hit by the
    // click. These tests come before the undo state is saved, so a refused double click adds none.
    CReportObject* object = Report().GetSingleSelection(AreaType, true);
    if (!object || object->Linked || ObjectAt(p) != object)
        return;
    Workspace.SaveUndoState(false);
    // Raised first, because the offset is the height times this count: an object 20 high puts its
    // first copy 20 right and down and its second 40, so copies don't cover each other.
    object->DuplicateCount += 1;
    auto copy = std::make_unique<CReportObject>(*object);
    const ObjRect r = object->GetCurrentRect();
    const int offset = r.height() * object->DuplicateCount;
    copy->Rect = {r.left + offset, r.top + offset, r.right + offset, r.bottom + offset};
    // The copy takes over all members, so its selection and count are reset to make it an object
    // with no copies of its own yet.
    copy->Selected = 0;
    copy->DuplicateCount = 0;
    if (copy->IsImage())
        copy->LoadPicture(copy->Text);
    // Taken before std::move, which leaves copy empty.
    CReportObject* added = copy.get();
    Report().AddObject(AreaType, std::move(copy));
    Report().MoveObject(AreaType, added, true);
    GrowToHold(added->Rect, 5);
    Report().SetModified(true);
    Workspace.RepaintDesigner();
}

// ---------------------------------------------------------------- menu 166

std::unique_ptr<QMenu> CAreaDesignWnd::BuildObjectMenu()
{
    auto menu = std::make_unique<QMenu>();
    // One menu place serves both commands: it offers to unlink as soon as the selection holds a
    // member of a linked group.
    const bool linked = Report().HasSelectedGroupMember(AreaType);
    const struct {
        int id;
        const char* text;
        const char* prompt;
    } items[] = {
        {ID_ALIGN_BOTTOM, "Align Bottom", "Align selected objects to lowest bottom"},
        {ID_ALIGN_TOP, "Align Top", "Horizontally align selected objects"},
        {ID_ALIGN_LEFT, "Align Left", "Align selected objects on left"},
        {ID_ALIGN_RIGHT, "Align Right", "Right align selected objects to rightmost selected object"},
        {linked ? ID_UNLINK_SELECTED : ID_LINK_SELECTED, linked ? "Unlink Selected Objects" : "Link Selected Objects",
            "Concatenate the selected objects"},
        {ID_SAME_HEIGHT, "Make Same Height", "Adjust selected object height to largest in group"},
        {ID_SAME_WIDTH, "Make Same Width", ""},
        {ID_SAME_SIZE, "Make Same Size", ""},
        {ID_ABUT_VERTICALLY, "Abut Vertically", ""},
        {ID_ABUT_HORIZONTALLY, "Abut Horizontally", ""},
        {ID_OBJECT_PROPERTIES, "Properties", "Change object properties"},
    };
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setData(item.id);
        action->setStatusTip(QString::fromLatin1(item.prompt));
    }
    return menu;
}

// Commands that alter objects end at the shared tail, which fits the area and marks the change.
// Properties and unknown commands return before it.
void CAreaDesignWnd::OnCommand(int command)
{
    CReport& report = Report();
    ObjRect extent;
    switch (command) {
    case ID_ALIGN_TOP:
    case ID_ALIGN_BOTTOM:
    case ID_ALIGN_LEFT:
    case ID_ALIGN_RIGHT: {
        Workspace.SaveUndoState(false);
        const int edge = command == ID_ALIGN_TOP ? 1 : command == ID_ALIGN_BOTTOM ? 2 : command == ID_ALIGN_LEFT ? 4 : 8;
        report.AlignSelected(AreaType, edge);
        break;
    }
    case ID_SAME_HEIGHT: report.SameHeight(AreaType); break;
    case ID_SAME_WIDTH: report.SameWidth(AreaType); break;
    case ID_SAME_SIZE:
        report.SameHeight(AreaType);
        report.SameWidth(AreaType);
        break;
    case ID_ABUT_VERTICALLY:
        Workspace.SaveUndoState(false);
        report.AbutVertically(AreaType);
        break;
    case ID_ABUT_HORIZONTALLY:
        Workspace.SaveUndoState(false);
        report.AbutHorizontally(AreaType);
        break;
    case ID_LINK_SELECTED: report.LinkSelected(AreaType); break;
    case ID_UNLINK_SELECTED: report.UnlinkGroup(AreaType); break;
    case ID_OBJECT_PROPERTIES: {
        // The first object in the list decides: a picture there, or an empty area, opens no
        // properties.
        CReportObject* reference = Area()->Objects.empty() ? nullptr : Area()->Objects.front().get();
        if (reference && !reference->IsImage() && !reference->IsDatabaseImage())
            Workspace.OpenObjectProperties(AreaType);
        return;
    }
    default: return;
    }
    // Aligning, sizing or abutting can push objects past the window, so the area is grown to the
    // extent of all its objects.
    if (report.GetAreaExtent(AreaType, extent))
        GrowToHold(extent);
    afterChange();
}

} // namespace tabulo
