// The previews' shared window (PreviewWindow.h).
#include "tabulo/print/PreviewWindow.h"

#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/Twips.h"
#include "tabulo/workspace/Workspace.h"

#include <QAbstractSlider>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>

namespace tabulo {

// Gives the previews a common window: a menu bar, a drawing box with two scroll bars, and the
// handling of keys, scrolling and closing. Input either changes ScrollX or ScrollY and asks for a
// repaint, or goes to page, print and Back calls. The closing_ flag ties the ways of closing
// together: it is set before the dialog is ended from code, so that closeEvent calls Back only
// when the window is closed some other way. The drawing helpers for the sheet and the grey
// surround are here too.
PreviewWindow::PreviewWindow(CWorkspace* workspace, QWidget* parent)
    : QDialog(parent)
    , workspace_(workspace)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Pixels per inch: 1440 twips to the inch at 15 twips per pixel gives 96.
    screenDpiX_ = kb::TwipsPerInch / kb::TwipsPerPixelX();
    screenDpiY_ = kb::TwipsPerInch / kb::TwipsPerPixelY();
    MenuBar = new QMenuBar(this);
    PicPage = new kb::DrawingBox(this);
    PicPage->setMinimumSize(200, 150);
    HScroll = new QScrollBar(Qt::Horizontal, this);
    VScroll = new QScrollBar(Qt::Vertical, this);
    HScroll->setPageStep(1);
    VScroll->setPageStep(1);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setMenuBar(MenuBar);
    grid->addWidget(PicPage, 0, 0);
    grid->addWidget(VScroll, 0, 1);
    grid->addWidget(HScroll, 1, 0);
    connect(HScroll, &QAbstractSlider::actionTriggered, this,
        [this](int action) { ScrollBy(HScroll, ScrollX, screenDpiX_, action); });
    connect(VScroll, &QAbstractSlider::actionTriggered, this,
        [this](int action) { ScrollBy(VScroll, ScrollY, screenDpiY_, action); });
    // Where the last preview stood, else maximized.
    const QByteArray placement = workspace_ ? workspace_->GetPreviewPlacement() : QByteArray();
    // Saved bytes that Qt can't restore are treated like no saved placement.
    if (placement.isEmpty() || !restoreGeometry(placement)) {
        resize(900, 700);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

PreviewWindow::~PreviewWindow() = default;

// The bar counts in whole units of one inch, the offset in pixels. At 96 pixels an inch, an offset
// of 192 is position 2; a page step adds 3, and with a maximum of 4 the result is 4, or 384
// pixels.
void PreviewWindow::ScrollBy(QScrollBar* bar, int& offset, int unit, int action)
{
    const int at = offset / unit;
    int to = at;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: to = std::max(0, at - 1); break;
    case QAbstractSlider::SliderSingleStepAdd: to = std::min(bar->maximum(), at + 1); break;
    case QAbstractSlider::SliderPageStepSub: to = std::max(0, at - 3); break;
    case QAbstractSlider::SliderPageStepAdd: to = std::min(bar->maximum(), at + 3); break;
    case QAbstractSlider::SliderMove: to = bar->sliderPosition(); break;
    // Other actions, such as jumping to either end, leave the offset as it is.
    default: return;
    }
    offset = to * unit;
    // Qt sends this signal after moving the slider but before taking over its value, so setting
    // the position here replaces Qt's own step.
    bar->setSliderPosition(to);
    PicPage->update();
}

void PreviewWindow::StorePlacementAndClose(int code)
{
    // The geometry is read while the window is still open.
    if (workspace_)
        workspace_->SetPreviewPlacement(saveGeometry());
    closing_ = true;
    done(code);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_B:
        // Without Ctrl the letter is swallowed and does nothing.
        if (ctrl)
            Back();
        return;
    case Qt::Key_D:
        if (ctrl)
            ToggleLines();
        return;
    case Qt::Key_P:
        if (ctrl)
            Print();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Up: PreviousPage(); return;
    case Qt::Key_PageDown:
    case Qt::Key_Down: NextPage(); return;
    // Kept from QDialog, which would close the window on Escape, or press a default button on
    // Enter, without going through Back.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return;
    default: QDialog::keyPressEvent(event);
    }
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    if (!closing_)
        Back();
    event->accept();
}

void DrawPreviewSheet(kb::DeviceContext& dc, int x, int y, int width, int height)
{
    dc.SelectPen(kb::LogPen {});
    dc.SelectBrush(kb::LogBrush {});
    dc.Rectangle(x, y, x + width, y + height);
    // The shadow: four lines down the right edge and along the bottom, each
    // a pixel further out.
    for (int i = 0; i < 4; ++i) {
        dc.MoveTo(x + width + i, y + 5 + i);
        dc.LineTo(x + width + i, y + height + i);
        dc.LineTo(x + 5 + i, y + height + i);
    }
}

void PreviewWindow::DrawSheetAt(kb::DeviceContext& dc, int width, int height) const
{
    // The sheet's corner lies half an inch into the window, 48 pixels at 96 dpi, less what is
    // scrolled away.
    DrawPreviewSheet(dc, screenDpiX_ / 2 - ScrollX, screenDpiY_ / 2 - ScrollY, width, height);
}

// Moves the recordset: DAO may count only the records visited so far, so the last one is visited
// first, and the first is current again afterwards. A null or empty recordset gives 0 and isn't
// moved.
int CountRecords(jet::Recordset* recordset)
{
    if (!recordset || (recordset->BOF() && recordset->EOF_()))
        return 0;
    recordset->MoveLast();
    const int count = int(recordset->RecordCount());
    recordset->MoveFirst();
    return count;
}

kb::PrintSurface& PreviewWindow::ClearPage()
{
    kb::PrintSurface& surface = PicPage->surface();
    surface.BackColor = 0x808080;
    // The colour must be set first, as clearing fills the surface with it.
    surface.Cls();
    return surface;
}

// Runs layOut with the caller's held flag set for just that time. If it fails, closing_ is set at
// once but the dialog is ended only when the event loop runs again, not in the middle of the
// caller's work.
bool PreviewWindow::FirstLayout(bool& held, const std::function<bool()>& layOut, int code)
{
    held = true;
    const bool laidOut = layOut();
    held = false;
    if (!laidOut) {
        closing_ = true;
        QTimer::singleShot(0, this, [this, code] { done(code); });
    }
    return laidOut;
}

kb::PrintSurface& PreviewWindow::ReportPrinter() const
{
    // The workspace and its printer must both exist here; neither is checked.
    return *workspace_->PrinterDC;
}

} // namespace tabulo
