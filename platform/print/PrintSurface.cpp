// The drawing surface: scale, current position, fonts and colours over a
// target (page image, printer or recording).
#include "platform/print/PrintSurface.h"

#include "platform/Error.h"
#include "platform/print/PrinterTarget.h"
#include "platform/ui/Colors.h"
#include "platform/ui/PrintDialog.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kb {

namespace {

// The lines of a text: most texts have one, and are not searched twice.
QStringList linesOf(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    // The pair comes first in the pattern so that "\r\n" counts as one break. Empty parts are
    // kept: "a\n\nb" gives three lines, and a text that ends in a break gives an empty last line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

} // namespace

PrintSurface::PrintSurface(std::unique_ptr<SurfaceTarget> target)
    : target_(std::move(target))
{
}

PrintSurface::~PrintSurface() = default;

std::unique_ptr<SurfaceTarget> PrintSurface::replaceTarget(std::unique_ptr<SurfaceTarget> target)
{
    // This has to come before the swap, because KillDoc speaks to target_ and the open document
    // belongs to the old target.
    KillDoc();
    std::swap(target_, target);
    docOpen_ = false;
    pageOpen_ = false;
    page_ = 0;
    font_ = nullptr;
    return target;
}

// ---------------------------------------------------------------- scale

PrintSurface::Mapping PrintSurface::mapping() const
{
    return mapping(target_->geometry());
}

// Works out the scale afresh from the geometry on each call, so a target that changes size or
// resolution needs no notice here. For example, 4800 printable dots at 600 dpi are 8 inches, which
// is 11520 in twips or 96 in characters. Callers that already hold the geometry pass it in, so
// that font and scale rest on the same one.
PrintSurface::Mapping PrintSurface::mapping(const PageGeometry& g) const
{
    Mapping m{};
    m.deviceWidth = g.Printable.width();
    m.deviceHeight = g.Printable.height();
    const double inchesWide = m.deviceWidth / g.DpiX;
    const double inchesHigh = m.deviceHeight / g.DpiY;
    switch (scaleMode_) {
    case vbUser:
        // A scale of the caller's own is stretched over whatever the inner area measures. Its
        // extents may be negative: after Scale(0, 100, 100, 0) the height is -100, so y = 100
        // falls on the top edge and y = 0 on the bottom one.
        m = {userLeft_, userTop_, userWidth_, userHeight_, m.deviceWidth, m.deviceHeight};
        return m;
    case vbTwips:
        m.width = inchesWide * 1440;
        m.height = inchesHigh * 1440;
        break;
    case vbPoints:
        m.width = inchesWide * 72;
        m.height = inchesHigh * 72;
        break;
    case vbPixels:
        m.width = m.deviceWidth;
        m.height = m.deviceHeight;
        break;
    case vbCharacters:
        m.width = inchesWide * 1440 / 120;
        m.height = inchesHigh * 1440 / 240;
        break;
    case vbInches:
        m.width = inchesWide;
        m.height = inchesHigh;
        break;
    case vbMillimeters:
        m.width = inchesWide * 25.4;
        m.height = inchesHigh * 25.4;
        break;
    default: // vbCentimeters
        m.width = inchesWide * 2.54;
        m.height = inchesHigh * 2.54;
        break;
    }
    // An empty picture keeps a usable scale of one unit.
    if (m.width == 0 || m.deviceWidth == 0) {
        // Both are set together so that sx() comes out as 1 and neither it nor a division by it
        // meets a zero.
        m.width = 1;
        m.deviceWidth = 1;
    }
    if (m.height == 0 || m.deviceHeight == 0) {
        m.height = 1;
        m.deviceHeight = 1;
    }
    return m;
}

void PrintSurface::setScaleMode(int mode)
{
    if (mode < vbUser || mode > vbCentimeters)
        throw Error(380, QStringLiteral("Invalid property value"), QStringLiteral("ScaleMode"));
    if (mode == vbUser) {
        // Keeps the present scale as the caller's own.
        const Mapping m = mapping();
        userLeft_ = m.left;
        userTop_ = m.top;
        userWidth_ = m.width;
        userHeight_ = m.height;
    }
    scaleMode_ = mode;
}

void PrintSurface::Scale(double x1, double y1, double x2, double y2)
{
    // Equal ends would give an extent of 0, by which sx() or sy() divides. Reversed ends are
    // accepted and turn the axis round.
    if (x2 == x1 || y2 == y1)
        throw Error(380, QStringLiteral("Invalid property value"), QStringLiteral("Scale"));
    userLeft_ = x1;
    userTop_ = y1;
    userWidth_ = x2 - x1;
    userHeight_ = y2 - y1;
    scaleMode_ = vbUser;
}

double PrintSurface::ScaleLeft() const
{
    return mapping().left;
}

double PrintSurface::ScaleTop() const
{
    return mapping().top;
}

double PrintSurface::ScaleWidth() const
{
    return mapping().width;
}

double PrintSurface::ScaleHeight() const
{
    return mapping().height;
}

double PrintSurface::Width() const
{
    // Measured on the whole page and always in twips, whatever ScaleMode says; ScaleWidth()
    // measures the printable part in scale units.
    const PageGeometry g = target_->geometry();
    return g.Page.width() * 1440.0 / g.DpiX;
}

double PrintSurface::Height() const
{
    const PageGeometry g = target_->geometry();
    return g.Page.height() * 1440.0 / g.DpiY;
}

QPointF PrintSurface::toDevice(double x, double y) const
{
    const Mapping m = mapping();
    return {(x - m.left) * m.sx(), (y - m.top) * m.sy()};
}

QPointF PrintSurface::fromDevice(QPointF dots) const
{
    const Mapping m = mapping();
    return {m.left + dots.x() / m.sx(), m.top + dots.y() / m.sy()};
}

double PrintSurface::toDeviceWidth(double width) const
{
    return width * mapping().sx();
}

double PrintSurface::toDeviceHeight(double height) const
{
    return height * mapping().sy();
}

// Rounds to the nearest dot with halves going up, also below zero: 2.5 becomes 3 and -0.5 becomes
// 0. Rounding halves away from zero instead would make shapes left of or above the origin fall
// differently from the same shapes inside.
QPoint PrintSurface::deviceDot(double x, double y) const
{
    const QPointF p = toDevice(x, y);
    return {static_cast<int>(std::floor(p.x() + 0.5)), static_cast<int>(std::floor(p.y() + 0.5))};
}

// ---------------------------------------------------------------- style

const FontMetrics& PrintSurface::currentFont() const
{
    return fontFor(target_->geometry());
}

// The font properties are public fields that change without notice, so the wanted style is rebuilt
// and compared on each call. font_ spares the lookup while style and resolution stay the same. The
// metrics live in fontMetrics()'s cache for the program's run, so the pointer stays valid after
// the font changes.
const FontMetrics& PrintSurface::fontFor(const PageGeometry& g) const
{
    TextStyle style;
    style.Name = FontName;
    style.Size = FontSize;
    style.Weight = FontBold ? 700 : 400;
    style.Italic = FontItalic;
    style.Underline = FontUnderline;
    style.Strikeout = FontStrikethru;
    if (!font_ || !(font_->style() == style) || fontDpiX_ != g.DpiX || fontDpiY_ != g.DpiY) {
        font_ = &fontMetrics(style, g.DpiX, g.DpiY);
        fontDpiX_ = g.DpiX;
        fontDpiY_ = g.DpiY;
    }
    return *font_;
}

QColor PrintSurface::color(long number) const
{
    // Resolved before the cache is looked at, so that a new ForeColor is noticed even when the
    // caller passes UseForeColor each time.
    if (number == UseForeColor)
        number = ForeColor;
    if (number != colorNumber_) {
        color_ = colorFromNumber(number);
        colorNumber_ = number;
    }
    return color_;
}

PenSpec PrintSurface::pen(long color) const
{
    PenSpec spec;
    spec.Color = this->color(color);
    // A DrawWidth of 0 or less still draws a line one dot wide.
    spec.Width = std::max(1, DrawWidth);
    return spec;
}

BrushSpec PrintSurface::fillBrush() const
{
    BrushSpec brush;
    if (FillStyle == vbFSTransparent)
        return brush;
    brush.Color = color(FillColor);
    if (FillStyle == vbFSSolid) {
        brush.Style = BrushSpec::Solid;
        return brush;
    }
    // The hatches in the order of the old fill styles 2 to 7.
    static const int hatches[] = {0, 1, 3, 2, 4, 5};
    brush.Style = BrushSpec::Hatched;
    // The two diagonals change places in the table: style 4 takes entry 2, which is 3, and style 5
    // takes entry 3, which is 2. Numbers outside 2 to 7 are clamped to the nearest hatch, so the
    // index stays inside the table.
    brush.HatchStyle = hatches[std::clamp(FillStyle, 2, 7) - 2];
    return brush;
}

// ---------------------------------------------------------------- text

void PrintSurface::Print(const QString& text, PrintEnd end)
{
    // Comes before the geometry is read and anything is drawn, so the printer has its document and
    // page open by then. An empty text opens them too.
    beginDrawing();
    const PageGeometry g = target_->geometry();
    const FontMetrics& font = fontFor(g);
    const Mapping m = mapping(g);
    const QStringList lines = linesOf(text);
    const QColor ink = color(ForeColor);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& part = lines[i];
        if (i > 0)
            CurrentX = m.left;
        const double width = part.isEmpty() ? 0 : font.width(part);
        if (!part.isEmpty()) {
            TextRun run;
            // The top of the cell is rounded as deviceDot does it, so text lines up with rules
            // drawn at the same coordinates. The ascent is added after that, which moves the point
            // from the top of the cell to the baseline.
            run.Origin = QPointF(std::floor((CurrentX - m.left) * m.sx() + 0.5),
                std::floor((CurrentY - m.top) * m.sy() + 0.5) + font.ascent());
            run.Text = part;
            run.Font = &font;
            run.Width = width;
            run.Color = ink;
            target_->text(run);
        }
        // Only the last part can stay on its line. With Stay, "a\nb" moves down once and leaves X
        // after "b"; with NewLine it moves down twice and X ends at the left edge.
        if (i == lines.size() - 1 && end == Stay) {
            // The width is in device dots, so it is divided by the scale to move X in the caller's
            // units.
            CurrentX += width / m.sx();
        } else {
            CurrentX = m.left;
            CurrentY += font.lineSpacing() / m.sy();
        }
    }
}

double PrintSurface::TextWidth(const QString& text) const
{
    const PageGeometry g = target_->geometry();
    const FontMetrics& font = fontFor(g);
    double widest = 0;
    // Each line is measured alone in device dots, and only the widest is converted to scale units.
    for (const QString& part : linesOf(text))
        widest = std::max(widest, font.width(part));
    return widest / mapping(g).sx();
}

double PrintSurface::TextHeight(const QString& text) const
{
    const PageGeometry g = target_->geometry();
    const qsizetype lines = text.isEmpty() ? 1 : linesOf(text).size();
    return lines * fontFor(g).lineSpacing() / mapping(g).sy();
}

// ---------------------------------------------------------------- drawing

void PrintSurface::Line(double x1, double y1, double x2, double y2, long color, LineForm form)
{
    beginDrawing();
    const QPoint a = deviceDot(x1, y1);
    const QPoint b = deviceDot(x2, y2);
    // Both corners inside, whichever way round they are given (Qt's
    // normalized() leaves them out when they are reversed, and a rule one
    // dot wide out altogether).
    const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    if (form == PlainLine) {
        target_->line(a, b, pen(color));
    } else if (form == Box) {
        const PenSpec outline = pen(color);
        // QRect counts both corner dots, so corners at 10 and 14 give a width of 5. The outline
        // runs from dot 10 to dot 14 and is therefore 4 wide, while the filled form below takes
        // all 5 dots.
        target_->rect(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1), &outline, fillBrush());
    } else {
        BrushSpec solid;
        solid.Style = BrushSpec::Solid;
        solid.Color = this->color(color);
        target_->rect(QRectF(box), nullptr, solid);
    }
    CurrentX = x2;
    CurrentY = y2;
}

void PrintSurface::Circle(double x, double y, double radius, long color, double aspect)
{
    beginDrawing();
    const QPoint c = deviceDot(x, y);
    // The radius is scaled by the horizontal factor for both axes, so an aspect of 1 gives equal
    // radii in dots even where the two scales differ. The absolute value keeps it usable when the
    // x axis is reversed.
    const double r = std::abs(radius * mapping().sx());
    // The longer half-axis is always the radius. With r = 100, an aspect of 2 gives 50 by 100 and
    // an aspect of 0.5 gives 100 by 50.
    const double rx = aspect > 1 ? r / aspect : r;
    const double ry = aspect > 1 ? r : r * aspect;
    const PenSpec outline = pen(color);
    target_->ellipse(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), &outline, fillBrush());
    CurrentX = x;
    CurrentY = y;
}

void PrintSurface::Arc(double x, double y, double radius, double start, double end, long color, double aspect)
{
    beginDrawing();
    const QPoint c = deviceDot(x, y);
    const double r = std::abs(radius * mapping().sx());
    const double rx = aspect > 1 ? r / aspect : r;
    const double ry = aspect > 1 ? r : r * aspect;
    double span = end - start;
    // An end at or before the start is reached by going on past 0: from 270 to 90 degrees the span
    // of -180 becomes 180. Equal angles give the full turn.
    if (span <= 0)
        span += 2 * std::numbers::pi;
    target_->arc(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), start * 180 / std::numbers::pi,
        span * 180 / std::numbers::pi, pen(color));
    CurrentX = x;
    CurrentY = y;
}

void PrintSurface::PSet(double x, double y, long color)
{
    beginDrawing();
    const QPoint p = deviceDot(x, y);
    if (DrawWidth <= 1) {
        target_->pixel(p, this->color(color));
    } else {
        BrushSpec dot;
        dot.Style = BrushSpec::Solid;
        dot.Color = this->color(color);
        // A thick point is a filled disc, DrawWidth dots across and centred on the dot, with no
        // outline that would widen it.
        const double r = DrawWidth / 2.0;
        target_->ellipse(QRectF(p.x() - r, p.y() - r, DrawWidth, DrawWidth), nullptr, dot);
    }
    CurrentX = x;
    CurrentY = y;
}

void PrintSurface::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    // Tested before beginDrawing, so a null picture does not start a document or a page.
    if (picture.isNull())
        return;
    beginDrawing();
    const QPointF at = toDevice(x, y);
    double w = 0;
    double h = 0;
    const PageGeometry g = target_->geometry();
    // One negative size is enough to choose the picture's own size for both.
    if (width < 0 || height < 0) {
        // The picture's own size: its pixels at its own resolution.
        const double pdx = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96;
        const double pdy = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96;
        // The picture keeps its physical size: 192 pixels at 96 per inch are 2 inches, which is
        // 1200 dots at 600 dpi. A picture that states no resolution counts as 96.
        w = picture.width() * g.DpiX / pdx;
        h = picture.height() * g.DpiY / pdy;
    } else {
        w = toDeviceWidth(width);
        h = toDeviceHeight(height);
    }
    // On a reversed axis the width or height in dots is negative; normalizing gives the same area
    // with positive sizes.
    target_->picture(picture, QRectF(at, QSizeF(w, h)).normalized());
}

bool PrintSurface::FloodFill(double x, double y, long border, long fill)
{
    if (target_->isPrinter())
        return false;
    return target_->floodFill(deviceDot(x, y), color(border), color(fill));
}

void PrintSurface::Cls()
{
    if (!target_->isPrinter())
        target_->clear(color(BackColor));
    CurrentX = 0;
    CurrentY = 0;
}

void PrintSurface::Refresh()
{
    target_->refresh();
}

// ---------------------------------------------------------------- document

void PrintSurface::beginDrawing()
{
    // A picture has no document, so there InDocument() stays false and Page() stays 0.
    if (!target_->isPrinter())
        return;
    if (!docOpen_) {
        // startDoc also provides the first page, so newPage is not called for it. The flags are
        // set afterwards: if the call throws, the document still counts as closed and the next
        // drawing tries again.
        target_->startDoc(title_);
        docOpen_ = true;
        pageOpen_ = true;
        page_ = 1;
        return;
    }
    if (!pageOpen_) {
        target_->newPage();
        ++page_;
        pageOpen_ = true;
    }
}

void PrintSurface::StartDoc(const QString& title)
{
    title_ = title;
    if (target_->isPrinter() && !docOpen_)
        beginDrawing();
}

void PrintSurface::NewPage()
{
    // Opens a page if none is open, so two calls in a row leave an empty page between them. The
    // page after this one is opened only by the next drawing.
    beginDrawing();
    EndPage();
}

void PrintSurface::EndPage()
{
    pageOpen_ = false;
}

void PrintSurface::EndDoc()
{
    if (!docOpen_)
        return;
    // The state is cleared before the target is called, so an error from endDoc leaves the surface
    // outside the document and ready to start another. KillDoc keeps the same order.
    docOpen_ = false;
    pageOpen_ = false;
    page_ = 0;
    title_.clear();
    target_->endDoc();
}

void PrintSurface::KillDoc()
{
    if (!docOpen_)
        return;
    docOpen_ = false;
    pageOpen_ = false;
    page_ = 0;
    title_.clear();
    target_->killDoc();
}

int PrintSurface::Orientation() const
{
    return target_->orientation();
}

void PrintSurface::setOrientation(int orientation)
{
    if (orientation != vbPRORPortrait && orientation != vbPRORLandscape)
        throw Error(380, QStringLiteral("Invalid property value"), QStringLiteral("Orientation"));
    target_->setOrientation(orientation);
}

PrintSurface& Printer()
{
    // Made on the first call and shared from then on, so fonts, scale and colours set by one
    // caller are still there for the next.
    static PrintSurface printer(std::make_unique<PrinterTarget>(programPrinter()));
    return printer;
}

} // namespace kb
