#pragma once

// What a drawing surface draws on: a kept page image, the printer, or a
// recording. The surface (PrintSurface, DeviceContext) works out positions,
// fonts and colours; a target only puts finished shapes on its device, in
// device dots, and keeps the document's pages.

#include "platform/print/PrintFonts.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

namespace kb {

// The size of what a target draws on, in device dots. For the printer: the
// whole sheet and the part of it the printer can reach; drawing positions
// start at the corner of that printable area. For a picture both are the
// picture.
struct PageGeometry {
    int DpiX = 96; // dots per inch across (LOGPIXELSX)
    int DpiY = 96; // and down (LOGPIXELSY)
    QSize Page; // the sheet: PHYSICALWIDTH x PHYSICALHEIGHT
    QRect Printable; // PHYSICALOFFSETX/Y, HORZRES x VERTRES

    double pageWidthInches() const { return double(Page.width()) / DpiX; }
    double pageHeightInches() const { return double(Page.height()) / DpiY; }
};

// Printing on one side of the sheet, or on both, turning the sheet on its
// long (vertical) or short (horizontal) edge, as printer settings number it.
enum DuplexModes : int { DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3 };

// A pen: colour, width in dots, dash style (the old numbering: 0 solid,
// 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 solid inside the
// frame) and the shape of a wide line's ends.
enum class LineCap { Round, Square, Flat };

struct PenSpec {
    QColor Color = Qt::black;
    double Width = 1;
    int Style = 0;
    LineCap Cap = LineCap::Round;
};

// A brush: none (hollow), solid, or a hatch (0 horizontal, 1 vertical,
// 2 downward diagonal, 3 upward diagonal, 4 cross, 5 diagonal cross) whose
// gaps show `Background` when `Opaque`, else what lies below.
struct BrushSpec {
    enum Kind { None, Solid, Hatched };
    Kind Style = None;
    QColor Color = Qt::black;
    int HatchStyle = 0;
    QColor Background = Qt::white;
    bool Opaque = false;
};

// One run of text: its left end on the baseline, in dots.
struct TextRun {
    QPointF Origin;
    QString Text;
    const FontMetrics* Font = nullptr;
    double Width = -1; // its advance in dots, when the caller measured it
    QColor Color = Qt::black;
    double CharExtra = 0; // dots added after every character
    double BreakExtra = 0; // dots added after every blank
    bool Opaque = false; // fill the text's cell with Background first
    QColor Background = Qt::white;
    bool Clipped = false; // draw only inside Clip
    QRectF Clip;

    // The cell the text takes: from the top of its ascent to the bottom of
    // its descent, as wide as its advance.
    QRectF cell() const;
};

class SurfaceTarget {
public:
    virtual ~SurfaceTarget() = default;

    // A printer keeps documents and pages; a picture is cleared instead.
    virtual bool isPrinter() const = 0;
    virtual PageGeometry geometry() const = 0;

    // A document starts with its first page (`title` names the print job);
    // newPage ends the page and starts the next; endDoc sends the document,
    // killDoc abandons it, leaving nothing. A picture does nothing of these,
    // as the defaults here do.
    virtual void startDoc(const QString& /*title*/) { }
    virtual void newPage() { }
    virtual void endDoc() { }
    virtual void killDoc() { }
    // The sheet's orientation for the next document or page: 1 portrait, 2
    // landscape; a picture is always upright.
    virtual void setOrientation(int /*orientation*/) { }
    virtual int orientation() const { return 1; }
    // Printing on both sides of the sheet for the next document: a
    // DuplexModes value; a picture is one side.
    virtual void setDuplex(int /*mode*/) { }
    virtual int duplex() const { return DMDUP_SIMPLEX; }

    virtual void text(const TextRun& run) = 0;
    // A line from `from` to `to`; a one-dot solid line leaves out its last
    // dot, so that lines drawn end to end cover each dot once.
    virtual void line(QPointF from, QPointF to, const PenSpec& pen) = 0;
    // A rectangle: its outline drawn with the pen along the rectangle's
    // edges (pen = nullptr: none), its inside filled with the brush. A
    // one-dot outline covers from x to x + width inclusive.
    virtual void rect(const QRectF& box, const PenSpec* pen, const BrushSpec& brush, QSizeF corner = {}) = 0;
    virtual void ellipse(const QRectF& box, const PenSpec* pen, const BrushSpec& brush) = 0;
    // Part of an ellipse's outline from `startDegrees` counter-clockwise
    // (as seen on the page) over `spanDegrees`, 0 pointing right.
    virtual void arc(const QRectF& box, double startDegrees, double spanDegrees, const PenSpec& pen) = 0;
    virtual void pixel(QPoint at, QColor color) = 0;
    virtual void picture(const QImage& picture, const QRectF& box) = 0;
    // Fills every dot connected to `seed` that is not `border` with `fill`.
    // False where the target cannot read back its dots (the printer) or the
    // seed lies on the border or outside.
    virtual bool floodFill(QPoint seed, QColor border, QColor fill) = 0;
    virtual void clear(QColor background) = 0;
    // Shows what is drawn so far at once (a picture on the screen).
    virtual void refresh() = 0;
};

} // namespace kb
