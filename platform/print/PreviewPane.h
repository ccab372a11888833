#pragma once

// The preview of a report window: the page picture (PicPage) in its
// viewport, at a reduced scale that shows the whole sheet or at full size
// (8.5 x 11 inches at 1440 twips an inch) that the user drags about; a
// double-click on the page switches between the two. Also the sizing of the
// page (ScalePreviewToPrinter), a page counter label and the choice of a
// page's drawing procedure by its number.
//
//     preview = new PreviewPane(this);                 // 6568 x 8500 twips
//     preview->move(toPixelsX(5250), toPixelsY(200));
//     preview->ScaleToPrinter(0);                      // reduced
//     preview->onScaleSwitched = [this] { RepaintPage(); };
//     PrintRost(preview->PicPage->surface());

#include "platform/print/DrawingBox.h"

#include <QLabel>
#include <functional>
#include <initializer_list>

namespace kb {

// Full size of the page picture and the viewport (the reduced page), twips.
constexpr int PreviewFullWidth = 12240;
constexpr int PreviewFullHeight = 15840;
constexpr int PreviewReducedWidth = 6568;
constexpr int PreviewReducedHeight = 8500;

// Sizes the page picture at the top-left corner of its viewport, full size
// when `previewScale` is exactly 1 and reduced otherwise, gives it the
// coordinates of the printer's sheet in inches, (0, 0) to (width, height),
// and clears it. Returns the page's font scale: its height over the sheet's
// (about 1 at full size, 0.54 reduced on Letter paper).
double ScalePreviewToPrinter(DrawingBox& page, double previewScale);

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);

    DrawingBox* PicPage;
    // The font scale of the page as ScaleToPrinter last returned it; above
    // 0.7 the page is at full size.
    double PreviewScale = 0;
    // How far the full-size page is dragged left and up (inches), and how
    // far it can be.
    double PanX = 0;
    double PanY = 0;
    double PanMaxX = 0;
    double PanMaxY = 0;

    bool FullScale() const { return PreviewScale > 0.7; }
    // Sizes the page (ScalePreviewToPrinter) for `requested` (1: full size),
    // puts it at the viewport's corner and returns the new PreviewScale.
    double ScaleToPrinter(double requested);
    // The double-click on the page: full size from the reduced page and
    // back, the page at the viewport's corner, the hint gone, the drag
    // pointer at full size; then onScaleSwitched, where the window draws its
    // page again.
    void SwitchScale();
    std::function<void()> onScaleSwitched;

private:
    void grab(double x, double y);
    void drag(int button, double x, double y);

    double grabX_ = 0;
    double grabY_ = 0;
};

// The page position of a preview window, as a label: `pattern` holds %1 for
// the page and %2 for the number of pages, with the blanks the window
// writes around them (" Page %1 of %2 pages ").
class PageCounter : public QLabel {
    Q_OBJECT
public:
    explicit PageCounter(const QString& pattern, QWidget* parent = nullptr);
    // Shows the position at once, even while the program is busy.
    void setPage(int page, int count);

    QString Pattern;
};

// Draws page `page` of a preview by its procedure: the first of `pages` for
// page 1, the second for page 2 and so on; a page past them goes to `later`
// with its number when there is one, else nothing is drawn.
//
//     DrawPreviewPage(page, {[&] { Page1(target); }, [&] { Page2(target); }},
//         [&](int n) { Continued(target, n); });
void DrawPreviewPage(
    int page, std::initializer_list<std::function<void()>> pages, const std::function<void(int)>& later = {});

} // namespace kb
