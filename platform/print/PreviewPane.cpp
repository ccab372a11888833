// The preview of a report window: page sizing, the scale switch, dragging
// the full-size page, and the page counter.
#include "platform/print/PreviewPane.h"

#include "platform/ui/Twips.h"

namespace kb {

// Sizes the page picture of a preview and moves it about inside the pane that clips it.
// ScaleToPrinter sets size and inch coordinates through ScalePreviewToPrinter, then works out the
// limits that drag() clamps to. Sizing also clears the page, so SwitchScale ends with
// onScaleSwitched for the window to draw it again.
double ScalePreviewToPrinter(DrawingBox& page, double previewScale)
{
    if (previewScale == 1.0)
        page.setGeometry(0, 0, toPixelsX(PreviewFullWidth), toPixelsY(PreviewFullHeight));
    else
        page.setGeometry(0, 0, toPixelsX(PreviewReducedWidth), toPixelsY(PreviewReducedHeight));
    const double sheetWidth = Printer().Width() / TwipsPerInch;
    const double sheetHeight = Printer().Height() / TwipsPerInch;
    PrintSurface& surface = page.surface();
    surface.setScaleMode(vbInches);
    // Read while the surface still measures real inches; after Scale() its height would be the
    // sheet's own and the ratio 1. On an 11 inch sheet the reduced page gives 8500 / 1440 / 11,
    // about 0.54.
    const double ratio = surface.ScaleHeight() / sheetHeight;
    surface.Scale(0, 0, sheetWidth, sheetHeight);
    surface.Cls();
    page.update();
    return ratio;
}

PreviewPane::PreviewPane(QWidget* parent)
    : QWidget(parent)
    , PicPage(new DrawingBox(this))
{
    resize(toPixelsX(PreviewReducedWidth), toPixelsY(PreviewReducedHeight));
    PicPage->setToolTip(QStringLiteral("Double-Click to switch scale."));
    PicPage->onDblClick = [this] { SwitchScale(); };
    PicPage->onMouseDown = [this](int, int, double x, double y) { grab(x, y); };
    PicPage->onMouseMove = [this](int button, int, double x, double y) { drag(button, x, y); };
}

double PreviewPane::ScaleToPrinter(double requested)
{
    PreviewScale = ScalePreviewToPrinter(*PicPage, requested);
    PanX = 0;
    PanY = 0;
    const double pixelsPerInchX = double(TwipsPerInch) / TwipsPerPixelX();
    const double pixelsPerInchY = double(TwipsPerInch) / TwipsPerPixelY();
    // With the pane at its first size, the full page can move (12240 - 6568) / 1440, about 3.94
    // inches; the reduced page just fills the pane, which leaves 0.
    PanMaxX = std::max(0.0, (PicPage->width() - width()) / pixelsPerInchX);
    PanMaxY = std::max(0.0, (PicPage->height() - height()) / pixelsPerInchY);
    PicPage->setCursor(FullScale() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    return PreviewScale;
}

void PreviewPane::SwitchScale()
{
    PicPage->setToolTip(QString());
    ScaleToPrinter(FullScale() ? 0 : 1.0);
    if (onScaleSwitched)
        onScaleSwitched();
}

void PreviewPane::grab(double x, double y)
{
    grabX_ = x;
    grabY_ = y;
}

// x and y are measured on the page, which itself moves. With 3 grabbed, PanX 1 and x now 2.5, PanX
// becomes 1.5; the pointer is then over 3 again, so the grabbed point needs no update.
void PreviewPane::drag(int button, double x, double y)
{
    if (!FullScale() || button != 1)
        return;
    // The point grabbed stays under the pointer; the page never shows a gap
    // at the viewport's left or top edge, nor past its own right or bottom.
    PanX = std::clamp(grabX_ + PanX - x, 0.0, PanMaxX);
    PanY = std::clamp(grabY_ + PanY - y, 0.0, PanMaxY);
    PicPage->move(toPixelsX(-PanX * TwipsPerInch), toPixelsY(-PanY * TwipsPerInch));
}

PageCounter::PageCounter(const QString& pattern, QWidget* parent)
    : QLabel(parent)
    , Pattern(pattern)
{
}

void PageCounter::setPage(int page, int count)
{
    setText(Pattern.arg(page).arg(count));
    repaint();
}

void DrawPreviewPage(int page, std::initializer_list<std::function<void()>> pages, const std::function<void(int)>& later)
{
    // Of three procedures, page 3 runs index 2 and page 4 goes to later; page 0 or below draws
    // nothing.
    if (page >= 1 && size_t(page) <= pages.size())
        pages.begin()[page - 1]();
    else if (page > int(pages.size()) && later)
        later(page);
}

} // namespace kb
