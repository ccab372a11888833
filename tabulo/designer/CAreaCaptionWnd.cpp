// The caption bar of a report area: painting, the current-area mark, the
// left click that opens an empty area, and menu 164 with its commands.
#include "tabulo/designer/CAreaCaptionWnd.h"

#include "platform/print/DeviceContext.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/designer/CNewObjectDlg.h"
#include "tabulo/designer/DesignerMenus.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tabulo {

namespace {

// The bar's small picture: a sheet with ruled lines.
const QPixmap& barBitmap()
{
    // Drawn once, at the first paint, and then shared by the bars. It can't be a plain global,
    // since a QPixmap needs the application object to exist.
    static const QPixmap map = [] {
        QPixmap p(12, 10);
        p.fill(Qt::white);
        QPainter g(&p);
        g.setPen(QColor(0, 0, 128));
        g.drawRect(0, 0, 11, 9);
        for (int y = 3; y < 9; y += 2)
            g.drawLine(2, y, 9, y);
        return p;
    }();
    return map;
}

} // namespace

// A bar and its area have neighbouring numbers: bar 6 belongs to area 7. The design window goes
// back the other way with AreaType - 1, so the two must stay in step.
CAreaCaptionWnd::CAreaCaptionWnd(int key, int barKind, CDesignerWorkspace& workspace)
    : BarKey(key)
    , BarKind(barKind)
    , Workspace(workspace)
    , AreaType(key + 1)
{
    setObjectName(QStringLiteral("CAreaCaptionWnd%1").arg(key));
}

void CAreaCaptionWnd::SetKey(int key)
{
    BarKey = key;
    AreaType = key + 1;
    // A kind below 14 is the same number as the key and follows it. From 14 on the kind says what
    // sort of bar it is, so renumbering must leave it alone.
    if (BarKind < 14)
        BarKind = key;
    setObjectName(QStringLiteral("CAreaCaptionWnd%1").arg(key));
    update();
}

QString CAreaCaptionWnd::CaptionText() const
{
    switch (BarKey) {
    case 2: return QStringLiteral("Report Header");
    case 4: return QStringLiteral("Page Header");
    case 6: return QStringLiteral("Detail");
    case 8: return QStringLiteral("Control Total");
    case 10: return QStringLiteral("Page Footer");
    case 12: return QStringLiteral("Report Footer");
    default: break;
    }
    // Bars outside the fixed six take the name stored in their area, or an empty string when there
    // is no report or area.
    const CReportArea* area = Workspace.CurrentReport ? Workspace.CurrentReport->GetArea(AreaType) : nullptr;
    return area ? area->Name : QString();
}

void CAreaCaptionWnd::HighlightArea()
{
    // The flag is set after the workspace call, so it ends up true whatever that call did to it.
    Workspace.SetCurrentAreaWnd(BarKey);
    Highlighted = true;
    update();
}

void CAreaCaptionWnd::UnhighlightArea()
{
    Highlighted = false;
    update();
}

void CAreaCaptionWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Raised;
    p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(200, 200, 200));
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    p.drawPixmap(3, 4, barBitmap());
    // Caption is refreshed at each paint, so it holds the text last drawn and not necessarily the
    // area's present name.
    Caption = CaptionText();
    p.setPen(Qt::black);
    p.drawText(QRect(21, 1, width() - 22, height() - 2), Qt::AlignVCenter | Qt::AlignLeft, Caption);
    // XOR with white inverts what is already there: the 200 grey turns to 55 and black text to
    // white. It must come last to take in the picture and the caption.
    if (Highlighted) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(rect(), Qt::white);
    }
}

void CAreaCaptionWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftClick();
    else if (event->button() == Qt::RightButton)
        ShowMenu(event->globalPosition().toPoint());
}

void CAreaCaptionWnd::OnLeftClick()
{
    // The state has to be saved before the height can change. If EnsureAreaHeight reports false,
    // it is thrown away again, so that such a click leaves no undo step.
    Workspace.SaveUndoState(false);
    if (!Workspace.EnsureAreaHeight(BarKey, 10))
        Workspace.DiscardLastUndo();
    if (!Highlighted) {
        Workspace.SelectArea(BarKey, nullptr);
        Workspace.DeselectOtherAreas(-1);
    }
}

// Needs a current report. Each action carries its command number as data, which ShowMenu passes on
// to OnCommand. The actions belong to the menu, so the caller must keep it alive until the choice
// has been read.
std::unique_ptr<QMenu> CAreaCaptionWnd::BuildMenu()
{
    CReport& report = *Workspace.CurrentReport;
    auto menu = std::make_unique<QMenu>();
    auto add = [&](int id, const char* text, const char* prompt = "") {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setStatusTip(QString::fromLatin1(prompt));
        return action;
    };
    const bool empty = report.GetObjectCount(AreaType) == 0;
    add(ID_AREA_SELECT_ALL, "&Select  all objects", "Select all report objects")->setEnabled(!empty);
    add(ID_AREA_REMOVE_ALL, "&Remove all objects")->setEnabled(!empty);
    add(ID_AREA_NEW_OBJECT, "&New Object", "Add an object to the report");
    add(ID_AREA_PROPERTIES, "&Properties", "Report area properties");
    // Sections need a data source, and can be inserted only before the detail area or another
    // section header.
    if (report.DataSourceKind != 0 && (BarKey == 6 || BarKind == BarSectionHeader))
        add(ID_AREA_INSERT_SECTION, "&Insert Section Before");
    if (BarKind == BarSectionHeader)
        add(ID_AREA_DELETE_SECTION, "&Delete Section");
    // Neighbouring bars are two keys apart. The bar above matters only from key 14 on; below that
    // 0 stands for no page kind.
    const int below = Workspace.BarKindOfKey(BarKey + 2);
    const bool last = !Workspace.FindPane(BarKey + 2);
    const int above = BarKey >= 14 ? Workspace.BarKindOfKey(BarKey - 2) : 0;
    if (BarKey == 12) {
        add(ID_AREA_ADD_COVER, "&Add Cover Page");
        // Once cover pages exist, a trailer is added from the last cover's bar instead, so that it
        // can't land ahead of them.
        if (report.CoverPageSlots == 0)
            add(ID_AREA_ADD_TRAILER, "&Add Trailer Page");
    } else if (BarKind == BarCoverPage) {
        add(ID_AREA_ADD_COVER, "&Add Cover Page");
        add(ID_AREA_INSERT_COVER, "&Insert Cover Page Before");
        // Offered only on the last cover page. Together with the test in the trailer branch, which
        // allows a cover only before the first trailer, this keeps covers ahead of trailers.
        if (last || below == BarTrailerPage)
            add(ID_AREA_ADD_TRAILER, "Add &Trailer Page");
        add(ID_AREA_DELETE_PAGE, "Delete &Page");
    } else if (BarKind == BarTrailerPage) {
        add(ID_AREA_ADD_TRAILER, "&Add Trailer Page");
        add(ID_AREA_INSERT_TRAILER, "&Insert Trailer Page Before");
        if (above != BarTrailerPage)
            add(ID_AREA_INSERT_COVER, "Insert &Cover Page Before");
        add(ID_AREA_DELETE_PAGE, "Delete &Page");
    }
    return menu;
}

void CAreaCaptionWnd::ShowMenu(const QPoint& screen)
{
    // The area is made current before the menu is built, so a command acts on the area whose bar
    // was clicked.
    Workspace.SelectArea(BarKey, nullptr);
    Workspace.DeselectOtherAreas(-1);
    std::unique_ptr<QMenu> menu = BuildMenu();
    if (QAction* chosen = RunMenu(*menu, screen))
        OnCommand(chosen->data().toInt());
}

void CAreaCaptionWnd::OnCommand(int command)
{
    CDesignerWorkspace& w = Workspace;
    CReport& report = *w.CurrentReport;
    // One undo state is saved ahead of every command. Cancelled, unknown and properties commands
    // discard it, so any new branch that changes nothing must do so too. Branches that return also
    // skip the repaint at the end.
    w.SaveUndoState(false);
    switch (command) {
    case ID_AREA_SELECT_ALL:
        report.SelectAll(AreaType);
        w.SetCurrentAreaWnd(BarKey);
        break;
    case ID_AREA_REMOVE_ALL:
        report.DeleteObjects(AreaType);
        w.RemoveAllObjects(BarKey);
        break;
    case ID_AREA_NEW_OBJECT: {
        CNewObjectDlg dialog(*this, w, NewObjectTop(report, AreaType));
        if (dialog.Run() != 1) {
            w.DiscardLastUndo();
            return;
        }
        report.SetModified(true);
        CReportObject* object = dialog.Created;
        CAreaDesignWnd* area = w.GetAreaWnd(BarKey);
        WithScreenDC(area, [&](kb::DeviceContext& dc) {
            if (object->Kind == KindConstantText) {
                object->WrapText(dc, true);
                // A new text wider than the window is cut to the window's width less 15 and
                // wrapped again: 520 in a window of 400 becomes 385. The other kinds are simply
                // fitted to their content.
                const ObjRect r = object->GetCurrentRect();
                if (r.width() > area->width()) {
                    object->SetCurrentRect({r.left, r.top, r.left + area->width() - 15, r.bottom});
                    object->WrapText(dc, false);
                }
            } else {
                object->FitToContent(dc);
            }
        });
        // Leaves five pixels free below the new object: a bottom at 60 asks for a height of 65.
        w.EnsureAreaHeight(BarKey, object->GetCurrentRect().bottom + 5);
        break;
    }
    case ID_AREA_PROPERTIES:
        // The saved state is dropped before the properties open, so that it doesn't remain as an
        // undo step of this command.
        w.DiscardLastUndo();
        w.OpenAreaProperties(BarKey);
        return;
    case ID_AREA_INSERT_SECTION: w.InsertSection(BarKey); break;
    case ID_AREA_DELETE_SECTION:
        // A section has two areas, two numbers apart: for bar 14 they are 15 and 17. Both are
        // emptied while BarKey and AreaType still point at them, before the section itself goes.
        report.DeleteObjects(AreaType);
        report.DeleteObjects(AreaType + 2);
        w.DeleteSection(BarKey);
        return;
    case ID_AREA_ADD_COVER: w.InsertPage(BarKey, true, BarCoverPage); return;
    case ID_AREA_INSERT_COVER: w.InsertPage(BarKey, false, BarCoverPage); return;
    case ID_AREA_ADD_TRAILER: w.InsertPage(BarKey, true, BarTrailerPage); return;
    case ID_AREA_INSERT_TRAILER: w.InsertPage(BarKey, false, BarTrailerPage); return;
    case ID_AREA_DELETE_PAGE:
    case ID_AREA_DELETE_PAGE_2:
        // The objects go first, while AreaType still names this page's area.
        report.DeleteObjects(AreaType);
        w.DeletePage(BarKey);
        return;
    default: w.DiscardLastUndo(); return;
    }
    w.RepaintDesigner();
}

} // namespace tabulo
