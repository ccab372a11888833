#pragma once

// The drawing surface every printed page and every drawn picture goes
// through: the preview page on the screen, a picture box and the printer
// offer the same properties and calls, so that one page routine draws the
// preview, the paper and a test's recording alike.
//
// The surface works in the units of its scale (twips by default, or inches,
// pixels, points, millimetres, centimetres, characters, or a scale of the
// caller's own) from the top-left corner of what it draws on: a picture's
// corner, or the corner of the printer's printable area. Text is placed with
// its top at CurrentY. Colours are colour numbers (0x00BBGGRR, see
// platform/ui/Colors.h). Sizes of pens (DrawWidth) are device dots.
//
//     PrintSurface& page = preview->PicPage->surface();   // or Printer()
//     page.setScaleMode(vbInches);
//     page.FontName = "Arial";
//     page.FontSize = 10;
//     page.CurrentX = 0.5;
//     page.CurrentY = 1;
//     page.Print("Name", Stay);      // stays on the line, X after the text
//     page.CurrentX = 3;
//     page.Print("Cert");            // ends the line: X back to the left edge
//     page.Line(0.5, 1.2, 8, 1.22, 0, BoxFilled);
//
// On the printer the document starts with the first thing drawn (or
// StartDoc), NewPage ends a page, EndDoc sends the document and KillDoc
// abandons it, leaving nothing; a failing printer raises kb::Error 482 and a
// PDF file that cannot be written kb::Error 75. A PDF goes to a temporary
// file beside the one asked for and takes its name only at EndDoc.

#include "platform/print/SurfaceTarget.h"

#include <QString>
#include <memory>

class QImage;

namespace kb {

// ScaleMode values.
enum ScaleModes : int {
    vbUser = 0,
    vbTwips = 1,
    vbPoints = 2,
    vbPixels = 3,
    vbCharacters = 4,
    vbInches = 5,
    vbMillimeters = 6,
    vbCentimeters = 7,
};

// FillStyle values: how boxes drawn with Line's Box form and circles are
// filled with FillColor.
enum FillStyles : int {
    vbFSSolid = 0,
    vbFSTransparent = 1,
    vbHorizontalLine = 2,
    vbVerticalLine = 3,
    vbUpwardDiagonal = 4,
    vbDownwardDiagonal = 5,
    vbCross = 6,
    vbDiagonalCross = 7,
};

// Orientation of the printer's sheet.
enum PrinterOrientation : int { vbPRORPortrait = 1, vbPRORLandscape = 2 };

// How Print ends: on a new line (X back to the left edge, Y one line down)
// or staying after the text on the same line.
enum PrintEnd { NewLine, Stay };

// The forms of Line: a line, a box outline (filled with FillColor as
// FillStyle says), or a box filled with the line's colour.
enum LineForm { PlainLine, Box, BoxFilled };

// Colour argument meaning "the surface's ForeColor".
constexpr long UseForeColor = -1;

class PrintSurface {
public:
    explicit PrintSurface(std::unique_ptr<SurfaceTarget> target);
    ~PrintSurface();
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    // --- what it draws on
    SurfaceTarget& target() { return *target_; }
    // Puts another target in place (a test's recording); returns the old
    // one. A document still open is abandoned first.
    std::unique_ptr<SurfaceTarget> replaceTarget(std::unique_ptr<SurfaceTarget> target);
    bool IsPrinter() const { return target_->isPrinter(); }
    PageGeometry Geometry() const { return target_->geometry(); }

    // --- properties kept as they are set
    double CurrentX = 0;
    double CurrentY = 0;
    QString FontName = QStringLiteral("Arial");
    double FontSize = 10; // points
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    long ForeColor = 0x000000; // text, lines, outlines
    long BackColor = 0xFFFFFF; // what Cls paints
    long FillColor = 0x000000;
    int FillStyle = vbFSTransparent;
    int DrawWidth = 1; // dots

    // --- scale
    int ScaleMode() const { return scaleMode_; }
    // A standard unit; the origin goes back to the corner. Error 380 for an
    // unknown mode.
    void setScaleMode(int mode);
    // A scale of the caller's own: (x1, y1) at the top-left corner and
    // (x2, y2) at the bottom-right corner; ScaleMode becomes vbUser. Error 380
    // when either extent is 0.
    void Scale(double x1, double y1, double x2, double y2);
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const; // of the picture, or of the printable area
    double ScaleHeight() const;
    // The whole sheet (printer) or picture, in twips.
    double Width() const;
    double Height() const;

    // --- text
    // Draws `text` with its top at CurrentY from CurrentX in the current
    // font and ForeColor. NewLine then moves Y down one line (the text's
    // height) and X back to the left edge; Stay leaves Y and moves X to the
    // text's end. A text with line breaks prints each part on its own line.
    void Print(const QString& text = {}, PrintEnd end = NewLine);
    // In scale units, in the current font: the widest line, and the height
    // of the lines (one line for an empty text), leading included.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text = {}) const;

    // --- drawing; each moves CurrentX/CurrentY to the last point drawn
    void Line(double x1, double y1, double x2, double y2, long color = UseForeColor, LineForm form = PlainLine);
    // A circle of `radius` (horizontal units) around (x, y); `aspect` is
    // height over width: above 1 the radius is the height. Filled with
    // FillColor as FillStyle says.
    void Circle(double x, double y, double radius, long color = UseForeColor, double aspect = 1.0);
    // Part of that circle's outline from angle `start` to `end`, radians,
    // counter-clockwise as seen from 0 at the right; past 2 pi it wraps.
    void Arc(double x, double y, double radius, double start, double end, long color = UseForeColor,
        double aspect = 1.0);
    void PSet(double x, double y, long color = UseForeColor);
    // The picture stretched to width x height at (x, y); its own size in
    // pixels of the screen when width and height are left out.
    void PaintPicture(const QImage& picture, double x, double y, double width = -1, double height = -1);
    // Fills, outward from (x, y), every dot up to the `border` colour with
    // `fill`. Only a picture can do it; false on the printer or where the
    // seed is the border colour.
    bool FloodFill(double x, double y, long border, long fill);
    // Paints the whole picture BackColor; CurrentX and CurrentY go to 0.
    // The printer has nothing to clear.
    void Cls();
    // Shows the drawing at once (while the program does not let the screen
    // repaint).
    void Refresh();

    // --- the printer's document
    // Starts a document (without it the first drawing starts one).
    void StartDoc(const QString& title = {});
    // Ends the page; the next drawing goes to a new page. Before anything
    // is drawn it starts the document with an empty first page, as the
    // old printer did.
    void NewPage();
    // Ends the page without opening the next: the next drawing (or
    // beginDrawing) opens it, so a document never ends on an empty page.
    void EndPage();
    void EndDoc();
    void KillDoc();
    bool InDocument() const { return docOpen_; }
    // The page being drawn, 1-based (0 outside a document).
    int Page() const { return docOpen_ ? page_ : 0; }
    int Orientation() const;
    void setOrientation(int orientation);

    // --- for the widgets and the device-context calls on the same target
    // Scale units to device dots and back.
    QPointF toDevice(double x, double y) const;
    QPointF fromDevice(QPointF dots) const;
    double toDeviceWidth(double width) const;
    double toDeviceHeight(double height) const;
    // Opens the document and the page before a drawing on the printer.
    void beginDrawing();
    const FontMetrics& currentFont() const;

private:
    struct Mapping {
        double left, top, width, height; // scale
        double deviceWidth, deviceHeight; // dots of the inner area
        double sx() const { return deviceWidth / width; }
        double sy() const { return deviceHeight / height; }
    };
    Mapping mapping() const;
    Mapping mapping(const PageGeometry& g) const;
    const FontMetrics& fontFor(const PageGeometry& g) const;
    QColor color(long number) const;
    PenSpec pen(long color) const;
    BrushSpec fillBrush() const;
    QPoint deviceDot(double x, double y) const;

    std::unique_ptr<SurfaceTarget> target_;
    int scaleMode_ = vbTwips;
    double userLeft_ = 0, userTop_ = 0, userWidth_ = 1, userHeight_ = 1;
    bool docOpen_ = false;
    bool pageOpen_ = false;
    int page_ = 0;
    QString title_;
    mutable const FontMetrics* font_ = nullptr;
    mutable int fontDpiX_ = 0, fontDpiY_ = 0;
    mutable long colorNumber_ = -2;
    mutable QColor color_;
};

// The program's printer as a drawing surface: draws on programPrinter()
// (platform/ui/PrintDialog.h), so the printer and settings chosen in the
// printer dialog are the ones used. It measures text even when no printer is
// installed, on the page the printer would have.
PrintSurface& Printer();

} // namespace kb
