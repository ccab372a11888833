// Device-context drawing over the surface's target: mapping modes, selected
// font, pen and brush, aligned and fitted text, shapes and documents.
#include "platform/print/DeviceContext.h"

#include "platform/print/TextFit.h"
#include "platform/ui/Colors.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// Halves round upward for negative values too: 2.5 gives 3 and -2.5 gives -2. Coordinates on both
// sides of the origin therefore round in the same direction.
int nearest(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// The lines of a text in a rectangle: broken at line ends and, when asked,
// between words so that each fits `width` dots. A word wider than the
// rectangle stands alone on its line.
QStringList layoutLines(const QString& text, const FontMetrics& font, double width, double charExtra,
    double breakExtra, bool wordBreak)
{
    // Most texts are one line and are not searched for breaks twice.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // The pattern tries "\r\n" before the single characters, so a pair counts as one break and
    // leaves no empty line between its halves.
    const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    QStringList lines;
    for (const QString& paragraph : oneLine ? QStringList {text} : text.split(breaks)) {
        // A paragraph that fits is kept with its blanks untouched. An empty one is kept as well,
        // so blank lines take up height and an empty text still yields one line.
        if (!wordBreak || font.width(paragraph, charExtra, breakExtra) <= width) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The line is measured with the next word added. With a width of 100, blanks of 5 and
            // words of 60, 30 and 50, the first two make 95 and stay together; the third would
            // make 150, so it starts a new line. The test for an empty line lets an overwide word
            // through instead of ending a line that holds nothing.
            if (!line.isEmpty() && font.width(candidate, charExtra, breakExtra) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}

} // namespace

// The product is formed in floating point, so it can't overflow an int before the division. Halves
// round away from zero, unlike in nearest. MulDiv(10, 1000, 72) is 138.9 and gives 139; a zero
// divisor gives -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

// Only a reference is kept, so the surface must outlive the context.
DeviceContext::DeviceContext(PrintSurface& surface)
    : surface_(surface)
{
}

// The geometry is asked for on each call and not stored, so the scales and fonts derived from it
// follow the page the surface has at that moment. An unknown index gives 0.
int DeviceContext::GetDeviceCaps(int index) const
{
    const PageGeometry g = surface_.Geometry();
    switch (index) {
    case HORZRES:
        return g.Printable.width();
    case VERTRES:
        return g.Printable.height();
    case LOGPIXELSX:
        return g.DpiX;
    case LOGPIXELSY:
        return g.DpiY;
    case PHYSICALWIDTH:
        return g.Page.width();
    case PHYSICALHEIGHT:
        return g.Page.height();
    case PHYSICALOFFSETX:
        return g.Printable.left();
    case PHYSICALOFFSETY:
        return g.Printable.top();
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- mapping

int DeviceContext::SetMapMode(int mode)
{
    const int previous = state_.mapMode;
    if (mode == MM_TEXT || mode == MM_HIENGLISH || mode == MM_TWIPS)
        state_.mapMode = mode;
    return previous;
}

QPoint DeviceContext::SetWindowOrg(int x, int y)
{
    return std::exchange(state_.windowOrg, QPoint(x, y));
}

QPoint DeviceContext::SetViewportOrg(int x, int y)
{
    return std::exchange(state_.viewportOrg, QPoint(x, y));
}

// At 600 dots per inch a thousandth of an inch is 0.6 dots and a twip about 0.417. MM_TEXT maps
// one unit to one dot.
double DeviceContext::scaleX() const
{
    switch (state_.mapMode) {
    case MM_HIENGLISH:
        return GetDeviceCaps(LOGPIXELSX) / 1000.0;
    case MM_TWIPS:
        return GetDeviceCaps(LOGPIXELSX) / 1440.0;
    default:
        return 1;
    }
}

// Negative under the inch mappings, because logical y grows upward and device y downward. Code
// that needs a size and not a position takes the absolute value.
double DeviceContext::scaleY() const
{
    switch (state_.mapMode) {
    case MM_HIENGLISH:
        return -GetDeviceCaps(LOGPIXELSY) / 1000.0;
    case MM_TWIPS:
        return -GetDeviceCaps(LOGPIXELSY) / 1440.0;
    default:
        return 1;
    }
}

// The distance from the window origin is scaled and rounded to whole dots, then the viewport
// origin is added in dots. At 600 dots per inch under MM_HIENGLISH, with both origins at zero, y =
// -500 lands 300 dots down.
QPointF DeviceContext::toDevice(QPoint logical) const
{
    return {nearest((logical.x() - state_.windowOrg.x()) * scaleX()) + double(state_.viewportOrg.x()),
        nearest((logical.y() - state_.windowOrg.y()) * scaleY()) + double(state_.viewportOrg.y())};
}

// Normalizing puts the smaller y at the top whichever way the mapping runs, so callers can adjust
// or measure the box without looking at the mapping mode.
QRectF DeviceContext::toDevice(const LogRect& logical) const
{
    return QRectF(toDevice(QPoint(logical.Left, logical.Top)), toDevice(QPoint(logical.Right, logical.Bottom)))
        .normalized();
}

QPoint DeviceContext::LPtoDP(QPoint logical) const
{
    return toDevice(logical).toPoint();
}

QPoint DeviceContext::DPtoLP(QPoint device) const
{
    return {nearest((device.x() - state_.viewportOrg.x()) / scaleX()) + state_.windowOrg.x(),
        nearest((device.y() - state_.viewportOrg.y()) / scaleY()) + state_.windowOrg.y()};
}

// ---------------------------------------------------------------- settings

LogFont DeviceContext::SelectFont(const LogFont& font)
{
    return std::exchange(state_.font, font);
}

LogPen DeviceContext::SelectPen(const LogPen& pen)
{
    return std::exchange(state_.pen, pen);
}

LogBrush DeviceContext::SelectBrush(const LogBrush& brush)
{
    return std::exchange(state_.brush, brush);
}

long DeviceContext::SetTextColor(long color)
{
    return std::exchange(state_.textColor, color);
}

long DeviceContext::SetBkColor(long color)
{
    return std::exchange(state_.bkColor, color);
}

// A value other than TRANSPARENT is stored as OPAQUE, so the drawing code meets just these two.
int DeviceContext::SetBkMode(int mode)
{
    return std::exchange(state_.bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE);
}

int DeviceContext::SetTextAlign(int align)
{
    return std::exchange(state_.align, align);
}

int DeviceContext::SetTextCharacterExtra(int extra)
{
    return std::exchange(state_.charExtra, extra);
}

// Without a positive count of breaks both values are cleared, which keeps breakExtraDots from
// dividing by zero.
void DeviceContext::SetTextJustification(int extra, int breaks)
{
    state_.justifyExtra = breaks > 0 ? extra : 0;
    state_.justifyBreaks = breaks > 0 ? breaks : 0;
}

// The number returned is the depth after saving, counted from 1, and is what RestoreDC takes to
// come back to this state.
int DeviceContext::SaveDC()
{
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

// With three states kept, -1 picks the third and 2 picks the second. The chosen state and those
// saved after it are dropped, so each can be restored once. Zero or a number out of range returns
// false and changes nothing.
bool DeviceContext::RestoreDC(int saved)
{
    const int count = static_cast<int>(saved_.size());
    const int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count)
        return false;
    state_ = saved_[static_cast<size_t>(index)];
    saved_.resize(static_cast<size_t>(index));
    return true;
}

// ---------------------------------------------------------------- text

const FontMetrics& DeviceContext::font() const
{
    const PageGeometry g = surface_.Geometry();
    const LogFont& f = state_.font;
    TextStyle style;
    style.Name = f.FaceName;
    style.Weight = f.Weight <= 0 ? 400 : f.Weight;
    style.Italic = f.Italic;
    style.Underline = f.Underline;
    style.Strikeout = f.StrikeOut;
    const double emToPoints = 72.0 / g.DpiY;
    // A negative height is the em itself: -100 under MM_TEXT at 600 dots per inch is 100 x 72 /
    // 600 = 12 points.
    if (f.Height < 0) {
        style.Size = -f.Height * std::abs(scaleY()) * emToPoints;
    } else if (f.Height > 0) {
        // A cell height: the em is the cell less the face's own leading.
        TextStyle probe = style;
        probe.Size = 100;
        const FontMetrics& reference = fontMetrics(probe, g.DpiX, g.DpiY);
        // The share of the cell taken by the em, measured at a large size so that rounding matters
        // little. At 600 dots per inch 100 points are 833 dots; were the cell 950 dots high, the
        // share would be 0.877, and a cell height of 139 thousandths (83.4 dots) would give about
        // 8.8 points.
        const double emOfCell = (100 / emToPoints) / reference.height();
        style.Size = f.Height * std::abs(scaleY()) * emOfCell * emToPoints;
    } else {
        style.Size = 12;
    }
    if (f.Width > 0) {
        TextStyle natural = style;
        // The width is measured at the size just worked out, so this step has to follow the
        // height. The stretch is a percentage: 50 dots asked for against 40 designed gives 125.
        const double designed = fontMetrics(natural, g.DpiX, g.DpiY).averageCharWidth();
        if (designed > 0)
            style.Stretch = std::max(1, nearest(f.Width * std::abs(scaleX()) / designed * 100));
    }
    return fontMetrics(style, g.DpiX, g.DpiY);
}

double DeviceContext::charExtraDots() const
{
    return state_.charExtra * std::abs(scaleX());
}

// Each blank's share stays fractional: 30 units over 4 breaks add 7.5 units to each, so no
// remainder is lost to whole-number division.
double DeviceContext::breakExtraDots() const
{
    if (state_.justifyBreaks <= 0)
        return 0;
    return state_.justifyExtra * std::abs(scaleX()) / state_.justifyBreaks;
}

// Measures the text as a single run, without splitting it at line ends, and includes the character
// spacing and justification in force, as TextOut does when it aligns.
QSize DeviceContext::GetTextExtent(const QString& text) const
{
    const FontMetrics& f = font();
    const double w = f.width(text, charExtraDots(), breakExtraDots());
    return {nearest(w / std::abs(scaleX())), nearest(f.height() / std::abs(scaleY()))};
}

TextMetric DeviceContext::GetTextMetrics() const
{
    const FontMetrics& f = font();
    const double sx = std::abs(scaleX());
    const double sy = std::abs(scaleY());
    TextMetric m;
    m.Height = nearest(f.height() / sy);
    m.Ascent = nearest(f.ascent() / sy);
    // Taken by subtraction, so that ascent and descent add up to the height exactly even after
    // rounding.
    m.Descent = m.Height - m.Ascent;
    const double em = f.style().Size * GetDeviceCaps(LOGPIXELSY) / 72.0;
    m.InternalLeading = std::max(0, nearest((f.height() - em) / sy));
    m.ExternalLeading = nearest(f.externalLeading() / sy);
    m.AveCharWidth = nearest(f.averageCharWidth() / sx);
    m.MaxCharWidth = nearest(f.maxCharWidth() / sx);
    // QFontInfo describes the font actually matched, which may differ from the one requested, so
    // the values below speak of the face drawn.
    const QFontInfo drawn(f.font());
    m.Italic = drawn.italic();
    const QString family = drawn.family();
    m.CharSet = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol) ? SYMBOL_CHARSET : ANSI_CHARSET;
    if (!drawn.fixedPitch())
        m.PitchAndFamily |= TMPF_FIXED_PITCH;
    if (QFontDatabase::isSmoothlyScalable(family))
        m.PitchAndFamily |= TMPF_VECTOR | TMPF_TRUETYPE;
    m.DigitizedAspectX = GetDeviceCaps(LOGPIXELSX);
    m.DigitizedAspectY = GetDeviceCaps(LOGPIXELSY);
    return m;
}

QString DeviceContext::GetTextFace() const
{
    return QFontInfo(font().font()).family();
}

// The common end of TextOut and DrawText. The origin is the left end of the baseline in device
// dots, so alignment must be settled by the caller. A null clip leaves the text unclipped, and an
// empty text returns before drawing is begun.
void DeviceContext::textAt(QPointF origin, const QString& text, const QRectF* clip)
{
    if (text.isEmpty())
        return;
    surface_.beginDrawing();
    TextRun run;
    run.Origin = origin;
    run.Text = text;
    run.Font = &font();
    run.Color = colorFromNumber(state_.textColor);
    run.CharExtra = charExtraDots();
    run.BreakExtra = breakExtraDots();
    run.Opaque = state_.bkMode == OPAQUE;
    run.Background = colorFromNumber(state_.bkColor);
    if (clip) {
        run.Clipped = true;
        run.Clip = *clip;
    }
    surface_.target().text(run);
}

void DeviceContext::TextOut(int x, int y, const QString& text)
{
    const FontMetrics& f = font();
    const QPointF at = toDevice(QPoint(x, y));
    const double width = f.width(text, charExtraDots(), breakExtraDots());
    double left = at.x();
    // TA_CENTER contains the TA_RIGHT bit, so centring is tested first and against its full mask;
    // otherwise right-aligned text would pass as centred.
    if ((state_.align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (state_.align & TA_RIGHT)
        left -= width;
    double baseline = at.y() + f.ascent();
    // TA_BASELINE likewise contains the TA_BOTTOM bit. For a point at y 200, an ascent of 30 and a
    // descent of 8, the baseline falls at 230 for top, 192 for bottom and 200 for baseline
    // alignment.
    if ((state_.align & TA_BASELINE) == TA_BASELINE)
        baseline = at.y();
    else if (state_.align & TA_BOTTOM)
        baseline = at.y() - f.descent();
    textAt(QPointF(left, baseline), text, nullptr);
}

// Splits the text into lines, cuts them if asked, then either measures or draws them. Layout is
// done in device dots, and just the results go back to logical units. Under DT_WORDBREAK the width
// passed in decides the breaks, so the rectangle needs its right edge set even for DT_CALCRECT.
int DeviceContext::DrawText(const QString& text, LogRect& rect, int format)
{
    const FontMetrics& f = font();
    const QRectF box = toDevice(rect);
    const double extra = charExtraDots();
    const double breakExtra = breakExtraDots();
    // Lines stand whole dots apart, as the font's cell height is counted.
    const double lineHeight = nearest(f.height());
    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString single = text;
        // Line ends are removed with nothing put in their place, so words on either side of one
        // are joined.
        single.remove(QLatin1Char('\r'));
        single.remove(QLatin1Char('\n'));
        lines << single;
    } else {
        lines = layoutLines(text, f, box.width(), extra, breakExtra, format & DT_WORDBREAK);
    }
    if (format & DT_END_ELLIPSIS) {
        // A rectangle made as wide as GetTextExtent measures its text holds
        // it whole: the extent is rounded to a whole logical unit.
        const double room = box.width() + std::abs(scaleX()) / 2;
        const auto width = [&](const QString& part) { return f.width(part, extra, breakExtra); };
        for (QString& line : lines)
            CutToRoom(line, room, width, 0, CutMark);
    }
    const double blockHeight = lines.size() * lineHeight;
    const double heightLogical = blockHeight / std::abs(scaleY());
    // Measuring comes after breaking and cutting, so the rectangle fits the lines as they would be
    // drawn. Both right and bottom are set, while left and top stay. Three lines of 83 dots at 0.6
    // dots per unit are 415 units high, and under an inch mapping a top of -500 gives a bottom of
    // -915.
    if (format & DT_CALCRECT) {
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, f.width(line, extra, breakExtra));
        const int w = nearest(widest / std::abs(scaleX()));
        const int h = nearest(heightLogical);
        rect.Right = rect.Left + w;
        rect.Bottom = rect.Top + (scaleY() < 0 ? -h : h);
        return h;
    }
    double top = box.top();
    // Vertical placement applies to a single line; several lines start at the top of the box.
    // DT_BOTTOM wins if DT_VCENTER is given too.
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM)
            top = box.bottom() - lineHeight;
        else if (format & DT_VCENTER)
            top = box.top() + (box.height() - lineHeight) / 2;
    }
    const bool clip = !(format & DT_NOCLIP);
    for (const QString& line : lines) {
        const double width = f.width(line, extra, breakExtra);
        double left = box.left();
        // Each line is placed by its own width, and DT_CENTER wins over DT_RIGHT. A centred line
        // wider than the box starts to the left of it, and the clip trims both ends unless
        // DT_NOCLIP is set.
        if (format & DT_CENTER)
            left = box.left() + (box.width() - width) / 2;
        else if (format & DT_RIGHT)
            left = box.right() - width;
        textAt(QPointF(left, top + f.ascent()), line, clip ? &box : nullptr);
        top += lineHeight;
    }
    return nearest(heightLogical);
}

// ---------------------------------------------------------------- shapes

PenSpec DeviceContext::penSpec() const
{
    PenSpec pen;
    pen.Color = colorFromNumber(state_.pen.Color);
    pen.Style = state_.pen.Style;
    // A scaled pen is at least one dot wide, so thin lines don't vanish: at 0.6 dots per unit a
    // width of 20 gives 12 dots, and a width of 1 gives 1, not 0.6.
    pen.Width = state_.pen.Width <= 0 ? 1 : std::max(1.0, state_.pen.Width * std::abs(scaleX()));
    pen.Cap = state_.pen.Cap;
    return pen;
}

// Colour, style and hatch come from the brush passed in, but the background colour and mode come
// from the context. A style that is neither solid nor hatched fills nothing.
BrushSpec DeviceContext::brushSpec(const LogBrush& brush) const
{
    BrushSpec spec;
    spec.Color = colorFromNumber(brush.Color);
    spec.Style = brush.Style == BS_SOLID ? BrushSpec::Solid
        : brush.Style == BS_HATCHED      ? BrushSpec::Hatched
                                         : BrushSpec::None;
    spec.HatchStyle = brush.Hatch;
    spec.Background = colorFromNumber(state_.bkColor);
    spec.Opaque = state_.bkMode == OPAQUE;
    return spec;
}

void DeviceContext::MoveTo(int x, int y)
{
    state_.position = QPoint(x, y);
}

// The position moves even when a null pen draws nothing, so a chain of lines goes on from the
// right place. It is kept in logical units and converted here, so a mapping changed since MoveTo
// also moves the starting point.
void DeviceContext::LineTo(int x, int y)
{
    const QPoint from = state_.position;
    state_.position = QPoint(x, y);
    if (state_.pen.Style == PS_NULL)
        return;
    surface_.beginDrawing();
    surface_.target().line(toDevice(from), toDevice(QPoint(x, y)), penSpec());
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    RoundRect(left, top, right, bottom, 0, 0);
}

void DeviceContext::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    surface_.beginDrawing();
    QRectF box = toDevice(LogRect{left, top, right, bottom});
    const PenSpec pen = penSpec();
    const bool outlined = state_.pen.Style != PS_NULL;
    // The box shrinks by half the pen on each side, as the outline is centred on it: a pen 4 dots
    // wide moves each edge in by 2 and stays within the rectangle.
    if (outlined && state_.pen.Style == PS_INSIDEFRAME)
        box.adjust(pen.Width / 2, pen.Width / 2, -pen.Width / 2, -pen.Width / 2);
    // The outline runs along the dots inside the right and bottom edges.
    box.adjust(0, 0, -1, -1);
    const QSizeF corner(std::abs(width * scaleX()), std::abs(height * scaleY()));
    surface_.target().rect(box, outlined ? &pen : nullptr, brushSpec(state_.brush), corner);
}

void DeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    surface_.beginDrawing();
    QRectF box = toDevice(LogRect{left, top, right, bottom});
    // As in RoundRect, the last column and row are left out, so a box from 10 to 20 is outlined
    // from 10 to 19.
    box.adjust(0, 0, -1, -1);
    const PenSpec pen = penSpec();
    surface_.target().ellipse(box, state_.pen.Style != PS_NULL ? &pen : nullptr, brushSpec(state_.brush));
}

// Uses the given brush and leaves the selected one alone. With no outline to make room for, the
// box goes to the target at its full size, without the one-dot reduction of RoundRect.
void DeviceContext::FillRect(const LogRect& rect, const LogBrush& brush)
{
    surface_.beginDrawing();
    surface_.target().rect(toDevice(rect), nullptr, brushSpec(brush));
}

void DeviceContext::StretchPicture(const QImage& picture, const LogRect& rect)
{
    if (picture.isNull())
        return;
    surface_.beginDrawing();
    surface_.target().picture(picture, toDevice(rect));
}

// ---------------------------------------------------------------- documents

void DeviceContext::StartDoc(const QString& name)
{
    surface_.StartDoc(name);
}

// Makes the same call that the drawing methods make before they use the target, so a page can be
// begun even if nothing is drawn on it.
void DeviceContext::StartPage()
{
    surface_.beginDrawing();
}

void DeviceContext::EndPage()
{
    surface_.EndPage();
}

void DeviceContext::EndDoc()
{
    surface_.EndDoc();
}

void DeviceContext::AbortDoc()
{
    surface_.KillDoc();
}

} // namespace kb
