// Drawing report objects on a device context (see ObjectRenderer.h).
#include "tabulo/print/ObjectRenderer.h"

#include "platform/Val.h"
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "platform/print/TextFit.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/FontDiagnostic.h"
#include "tabulo/print/TextFormats.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tabulo {

namespace {

int trunc(double value)
{
    // Cuts toward zero, so 10.9 becomes 10 and -10.9 becomes -10.
    return int(std::trunc(value));
}

// The head of a linked run goes through DrawTextObject as constant text whatever its own Kind,
// because BuildLinkedText has already put the finished text of the run into the head's Text.
// Reading the head's own field again would lose the other pieces.
constexpr int ChainHeadKind = KindConstantText;

// The screen's device, on which fitted texts are measured in design pixels.
kb::DeviceContext& screenDc()
{
    // Built on the first call and kept until the program ends, so the resolution read then stays
    // in force. The surface is not deleted, so dc cannot outlive it at shutdown. One pixel is
    // enough, as texts are measured here and not shown.
    static kb::PrintSurface* surface = [] {
        int dpi = 96;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dpi = int(std::lround(screen->logicalDotsPerInchY()));
        return new kb::PrintSurface(std::make_unique<kb::PageImageTarget>(QSize(1, 1), dpi, dpi, Qt::white));
    }();
    static kb::DeviceContext dc(*surface);
    return dc;
}

// A numeric piece reads as its leading number, so "21st" is 21.
bool readsAsNonZero(const QString& text)
{
    return kb::Val(text) != 0;
}

// A field of the current record. Past the last record (a footer drawn after
// the rows, a header of the page after them) it is the last record's; with
// no record at all, nothing.
QVariant fieldValue(jet::Recordset& recordset, int index)
{
    if (!recordset.EOF_() && !recordset.BOF())
        return recordset.Fields(index).Value();
    if (recordset.RecordCount() == 0)
        return {};
    // Noted before the move, because MoveLast changes EOF_. The step after the read puts the
    // recordset back past the end it stood at, so a caller's loop that tests EOF_ is not
    // disturbed.
    const bool past = recordset.EOF_();
    if (past)
        recordset.MoveLast();
    else
        recordset.MoveFirst();
    const QVariant value = recordset.Fields(index).Value();
    if (past)
        recordset.MoveNext();
    else
        recordset.MovePrevious();
    return value;
}

} // namespace

// The device and the context are held by reference and must outlive the renderer. The context is
// read anew in each drawing call, so a page number or origin changed between two calls takes
// effect at once.
ObjectRenderer::ObjectRenderer(kb::DeviceContext& dc, RenderContext& context)
    : dc_(dc)
    , ctx_(context)
{
}

// For the printer each edge is scaled on its own and then moved by the origin and the area offset,
// which are already in printer dots. With RatioX 6.25, OriginX 100 and areaLeft 0, a left of 10
// becomes 162 and a right of 50 becomes 412. On the screen nothing is scaled, but the scroll
// position is taken off.
ObjRect ObjectRenderer::MapRect(const ObjRect& r, int areaTop, int areaLeft) const
{
    if (ctx_.Printing)
        return {trunc(r.left * ctx_.RatioX) + ctx_.OriginX + areaLeft, trunc(r.top * ctx_.RatioY) + ctx_.OriginY + areaTop,
            trunc(r.right * ctx_.RatioX) + ctx_.OriginX + areaLeft,
            trunc(r.bottom * ctx_.RatioY) + ctx_.OriginY + areaTop};
    const int dx = ctx_.OriginX + areaLeft - ctx_.ScrollX;
    const int dy = ctx_.OriginY + areaTop - ctx_.ScrollY;
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void ObjectRenderer::DrawArea(int type, int areaTop, int areaLeft)
{
    const auto* objects = ctx_.Report ? ctx_.Report->GetAreaObjects(type) : nullptr;
    if (!objects)
        return;
    const bool detail = type == AreaDetail && ctx_.CompressMode;
    // valueText reads this to tell whether a total is being drawn in a section trailer, so it has
    // to be set before the first object is drawn.
    area_ = type;
    for (auto it = objects->rbegin(); it != objects->rend(); ++it) {
        CReportObject& o = **it;
        // A break field stays hidden unless it is flagged to show. A later member of a linked run
        // is passed over because its text is drawn with the head of the run.
        if ((o.HasFlag(FF_BreakField) && !o.HasFlag(FF_ShowBreakField)) || o.PrevLinked)
            continue;
        // The empty mark and ShiftUp hold what MeasureCompressedRow last found, so it must have
        // run for the record now being drawn.
        if (detail && !o.IsGraphic() && (o.DesignFlags & DF_EmptyInRecord))
            continue;
        // ShiftUp is kept in design pixels and has to be scaled for the printer. Taking it from
        // the area's top moves the object up over the empty ones above it without touching its
        // Rect.
        const int shift = detail ? (ctx_.Printing ? trunc(o.ShiftUp * ctx_.RatioY) : o.ShiftUp) : 0;
        DrawObject(o, areaTop - shift, areaLeft);
    }
}

void ObjectRenderer::FillBand(int type, int areaTop, int areaLeft, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const CReportArea* area = ctx_.Report ? ctx_.Report->GetArea(type) : nullptr;
    kb::LogBrush brush;
    brush.Color = area ? long(area->BackColor) : 0xFFFFFF;
    const int x = ctx_.OriginX + areaLeft - ctx_.ScrollX;
    const int y = ctx_.OriginY + areaTop - ctx_.ScrollY;
    // Width and height are taken in target units and are not scaled here, unlike the rectangles
    // that go through MapRect.
    dc_.FillRect(kb::LogRect {x, y, x + width, y + height}, brush);
}

void ObjectRenderer::DrawBand(int type, int areaTop, int areaLeft, int width, int height)
{
    FillBand(type, areaTop, areaLeft, width, height);
    DrawArea(type, areaTop, areaLeft);
}

void ObjectRenderer::DrawObject(CReportObject& o, int areaTop, int areaLeft)
{
    switch (o.Kind) {
    case KindBox: DrawBox(o, areaTop, areaLeft); return;
    case KindCircle: DrawCircle(o, areaTop, areaLeft); return;
    case KindImage: DrawImage(o, areaTop, areaLeft); return;
    case KindDatabaseImage:
        // The property preview leaves the switch here and takes the text path, where this kind
        // yields no text, so the file is not read and just the object's background appears.
        if (ctx_.PropertyPreview)
            break;
        DrawDatabaseImage(o, areaTop, areaLeft);
        return;
    case KindLine: DrawLine(o, areaTop, areaLeft); return;
    default: break;
    }
    if (!o.IsGroupHead()) {
        DrawTextObject(o, areaTop, areaLeft);
        return;
    }
    // The rectangle is put back after the drawing, so a change made to it while the run's text is
    // built and wrapped lasts for this one drawing. The head's Text, in contrast, keeps the
    // composed text.
    const ObjRect saved = o.LinkedRect;
    BuildLinkedText(o);
    ApplyTextFormat(o, o.Text);
    DrawTextObject(o, areaTop, areaLeft);
    o.LinkedRect = saved;
}

// ---------------------------------------------------------------- shapes

namespace {

// BackStyle other than 0 means no fill at all. Otherwise FormatKey 7 is a solid fill and other
// keys pick a hatch, held within 0 to 5: a key of 9 gives hatch 5, a key of -1 gives hatch 0.
kb::LogBrush shapeBrush(const CReportObject& o)
{
    kb::LogBrush brush;
    brush.Color = long(o.BackColor);
    if (o.BackStyle != 0) {
        brush.Style = kb::BS_NULL;
    } else if (o.FormatKey == 7) {
        brush.Style = kb::BS_SOLID;
    } else {
        brush.Style = kb::BS_HATCHED;
        brush.Hatch = std::clamp(o.FormatKey, 0, 5);
    }
    return brush;
}

} // namespace

// Shapes reuse the text members: TextLength is the border's width, with 0 drawn as 1, FontColor
// the border's colour, and FontSizePoints the corner radius, where 0 means square corners.
void ObjectRenderer::DrawBox(const CReportObject& o, int areaTop, int areaLeft)
{
    const ObjRect r = MapRect(o.Rect, areaTop, areaLeft);
    const int w = o.TextLength == 0 ? 1 : o.TextLength;
    kb::LogPen pen;
    pen.Color = long(o.FontColor);
    // The border may take no more than half of the shorter side less two, or its opposite sides
    // would run into each other. A box 100 wide and 12 high that asks for a border of 8 gets (12 -
    // 2) / 2 = 5.
    pen.Width = std::min(w, (std::min(r.width(), r.height()) - 2) / 2);
    dc_.SaveDC();
    dc_.SelectPen(pen);
    dc_.SelectBrush(shapeBrush(o));
    dc_.SetBkMode(kb::TRANSPARENT);
    if (o.FontSizePoints != 0)
        dc_.RoundRect(r.left, r.top, r.right, r.bottom, 2 * o.FontSizePoints, 2 * o.FontSizePoints);
    else
        dc_.Rectangle(r.left, r.top, r.right, r.bottom);
    dc_.RestoreDC(-1);
}

void ObjectRenderer::DrawCircle(const CReportObject& o, int areaTop, int areaLeft)
{
    const ObjRect r = MapRect(o.Rect, areaTop, areaLeft);
    kb::LogPen pen;
    // A filled circle without a border width takes the fill colour for its outline, so no ring
    // shows. Without a fill the outline is the only thing to see and keeps FontColor, 1 wide.
    pen.Color = long(o.TextLength > 0 || o.BackStyle != 0 ? o.FontColor : o.BackColor);
    pen.Width = o.TextLength == 0 ? 1 : std::min(o.TextLength, std::min(r.width(), r.height()) / 2);
    // The pen is centred on the outline, so the ellipse is drawn in by half the pen's width to
    // keep the stroke inside the object's rectangle: a pen of 5 moves each side in by 2.
    const int half = pen.Width / 2;
    dc_.SaveDC();
    dc_.SelectPen(pen);
    dc_.SelectBrush(shapeBrush(o));
    dc_.SetBkMode(kb::TRANSPARENT);
    dc_.Ellipse(r.left + half, r.top + half, r.right - half, r.bottom - half);
    dc_.RestoreDC(-1);
}

// The thickness is made of strokes one dot wide laid side by side, so that the pen's style applies
// to a thick line as well. A TextLength of 0 draws nothing.
void ObjectRenderer::DrawLine(const CReportObject& o, int areaTop, int areaLeft)
{
    const ObjRect r = MapRect(o.Rect, areaTop, areaLeft);
    const bool vertical = r.height() > r.width();
    int n = o.TextLength;
    // The thickness runs across the line, so a vertical line scales it by the horizontal ratio and
    // a horizontal line by the vertical one. A thickness of 2 at a ratio of 6.25 becomes 12
    // strokes.
    if (ctx_.Printing)
        n = trunc(n * (vertical ? ctx_.RatioX : ctx_.RatioY));
    kb::LogPen pen;
    pen.Style = std::clamp(o.FormatKey, 0, 4);
    pen.Width = 1;
    pen.Color = long(o.BackColor);
    pen.Cap = kb::LineCap::Flat;
    dc_.SaveDC();
    dc_.SelectPen(pen);
    for (int i = 0; i < n; ++i) {
        if (vertical) {
            dc_.MoveTo(r.left + i, r.top);
            // LineTo stops short of its end point, and the added 1 brings the last dot of the
            // rectangle in.
            dc_.LineTo(r.left + i, r.bottom + 1);
        } else {
            dc_.MoveTo(r.left, r.top + i);
            dc_.LineTo(r.right + 1, r.top + i);
        }
    }
    dc_.RestoreDC(-1);
}

void ObjectRenderer::DrawImage(const CReportObject& o, int areaTop, int areaLeft)
{
    if (!o.HasPicture())
        return;
    const ObjRect r = MapRect(o.Rect, areaTop, areaLeft);
    dc_.StretchPicture(o.Picture, kb::LogRect{r.left, r.top, r.right, r.bottom});
}

void ObjectRenderer::DrawDatabaseImage(const CReportObject& o, int areaTop, int areaLeft)
{
    if (!ctx_.Recordset)
        return;
    // The field holds the path of the picture, not the picture itself. Through fieldValue an
    // object in a footer after the rows gets the last record's path.
    const QString path = FormatVariant(fieldValue(*ctx_.Recordset, o.FieldIndex), -1);
    if (path.isEmpty())
        return;
    const ObjRect r = MapRect(o.Rect, areaTop, areaLeft);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Two lines in the picture's place, a path too long for it cut.
        const int line = dc_.GetTextExtent(path).height();
        const int right = std::min(r.right, pageRight());
        const int flags = kb::DT_SINGLELINE | kb::DT_NOPREFIX | kb::DT_END_ELLIPSIS;
        kb::LogRect first {r.left, r.top, right, r.top + line};
        dc_.DrawText(QStringLiteral("Unable to load image file:"), first, flags);
        kb::LogRect second {r.left, r.top + line, right, r.top + 2 * line};
        dc_.DrawText(path, second, flags);
        return;
    }
    QImageReader reader(&file);
    const QImage picture = reader.read();
    // A file that opens but cannot be decoded gives a null image and leaves the place empty; the
    // message above is for a file that cannot be opened.
    if (!picture.isNull())
        dc_.StretchPicture(picture, kb::LogRect{r.left, r.top, r.right, r.bottom});
}

// ---------------------------------------------------------------- texts

void ObjectRenderer::selectObjectFont(const CReportObject& o)
{
    kb::LogFont font;
    font.FaceName = o.FontName.isEmpty() ? QStringLiteral("Arial") : o.FontName;
    // A negative height asks for the size of the characters without the internal leading, as point
    // sizes are meant. A 10 point font at 96 dots per inch gives 960 / 72 = 13.3, cut to -13.
    font.Height = -trunc(dc_.GetDeviceCaps(kb::LOGPIXELSY) * o.FontSize * (1.0 / 72));
    if (ctx_.Printing && o.FontWidth <= 0 && ctx_.RatioY > 0) {
        // With no width of its own the face keeps its proportions: the
        // printer's font is the screen's scaled, whole screen pixels and
        // all, so that a text the preview shows whole prints whole.
        const int screenDpi = int(std::lround(dc_.GetDeviceCaps(kb::LOGPIXELSY) / ctx_.RatioY));
        // With 10 points, a printer of 600 dots and RatioY 6.25, the screen's 13 pixels become 81
        // dots. Computed straight from the printer's resolution it would be 83, and a text that
        // just fits its box on the screen could be cut on paper.
        font.Height = -trunc(trunc(screenDpi * o.FontSize * (1.0 / 72)) * ctx_.RatioY);
    }
    // The property preview measures the face afresh (below).
    font.Width = ctx_.Printing
        ? trunc(o.FontWidth * ctx_.RatioX) - trunc(dc_.GetDeviceCaps(kb::LOGPIXELSY) / 200.0)
        : ctx_.PropertyPreview ? 0
                               : o.FontWidth;
    font.Weight = o.FontWeight;
    font.Italic = o.FontItalic != 0;
    font.Underline = o.FontUnderline != 0;
    font.CharSet = o.FontCharSet;
    font.OutPrecision = kb::OUT_TT_PRECIS;
    font.ClipPrecision = kb::CLIP_DEFAULT_PRECIS;
    font.Quality = kb::DRAFT_QUALITY;
    font.PitchAndFamily = 4;
    dc_.SelectFont(font);
}

QString ObjectRenderer::paginationText(const CReportObject& o) const
{
    if (ctx_.PropertyPreview)
        return o.Text;
    const int start = ctx_.Report ? ctx_.Report->StartingPageNumber : 1;
    QString text = o.Text;
    // The digit 1 in the typed text stands for the page number. On page 5 with a starting number
    // of 3 and one cover page it becomes 5 + 3 - 1 - 1 = 6. This must come before the page count
    // goes in, or a 1 within the count would be replaced too.
    text.replace(QLatin1Char('1'), QString::number(ctx_.CurrentPage + start - 1 - ctx_.CoverPages));
    // The count is the number of the last body page, not the number of pages: 10 body pages
    // starting at 3 give 12.
    if (o.FormatKey == 1092)
        text.replace(QStringLiteral("nnnn"), QString::number(ctx_.BodyPages + start - 1));
    return text;
}

// The value of a field or counter: its remembered text, its total (reset
// after use unless the break field is shown, or outside a section trailer
// nothing is remembered), or the field of the current record.
QString ObjectRenderer::valueText(CReportObject& o, bool& red, QVariant* valueOut)
{
    QVariant value;
    // A remembered text is returned as it stands: the number and sign formats below are skipped,
    // and red and valueOut are left as the caller set them.
    if (o.HasFlag(FF_UseValueText) && !ctx_.PropertyPreview) {
        return o.ValueText;
    } else if (o.IsTotal()) {
        value = o.FieldType == 7 ? QVariant(o.Accumulator) : QVariant(qint32(std::lround(std::trunc(o.Accumulator))));
        // A section's total starts again after its trailer, whatever value
        // its last record left (none, when that record's field was empty).
        const bool sectionTotal
            = area_ >= AreaFirstSectionTrailer && (area_ - AreaFirstSectionTrailer) % 4 == 0;
        // Drawing a total uses it up, so a second drawing without new accumulation would show
        // zero. The areas of one section lie four apart, hence the remainder test above. The
        // property preview redraws freely and must leave the sum alone.
        if (!o.HasFlag(FF_ShowBreakField) && (sectionTotal || !o.ValueText.isEmpty()) && !ctx_.PropertyPreview)
            o.Accumulator = 0;
    } else if (ctx_.Recordset) {
        value = fieldValue(*ctx_.Recordset, o.FieldIndex);
    }
    if (valueOut)
        *valueOut = value;
    QString text;
    if (o.IsNumericField()) {
        text = FormatVariant(value, o.DecimalPlaces);
        // A suppressed zero becomes a single blank, which DrawTextObject then strips, so no text
        // is drawn but the background is still filled.
        if (readsAsNonZero(text) || !o.SuppressZeroNumbers()) {
            FormatNumberText(text, o);
            if (ApplySignFormat(text, o, value) && o.NegativeRed())
                red = true;
        } else {
            text = QStringLiteral(" ");
        }
    } else {
        text = FormatVariant(value, -1);
        // A text of nothing but zeros, points and blanks counts as empty. In the copy \"0.00\"
        // turns into blanks and the field shows nothing, while \"100\" keeps its 1 and is shown
        // unchanged.
        QString probe = text;
        probe.replace(QLatin1Char('0'), QLatin1Char(' ')).replace(QLatin1Char('.'), QLatin1Char(' '));
        if (probe.trimmed().isEmpty())
            text = QStringLiteral(" ");
    }
    return text;
}

// Walks the chain from the head along NextLinked, turns each member into a formatted piece and
// joins the pieces. The result tells whether a constant text took part, the one case in which the
// run is wrapped.
bool ObjectRenderer::BuildLinkedText(CReportObject& head)
{
    if (head.Kind == KindConstantText)
        head.TakeCompanionText();
    QString built;
    bool constant = false;
    CReportObject* previous = nullptr;
    for (CReportObject* o = &head; o; previous = o, o = o->NextLinked) {
        QString piece;
        switch (o->Kind) {
        case KindField:
        case KindSectionTrailerCounter: {
            if (o->HasFlag(FF_UseValueText) && !ctx_.PropertyPreview) {
                piece = o->ValueText.trimmed();
            } else {
                QVariant value;
                if (o->IsTotal()) {
                    value = o->FieldType == 7 ? QVariant(o->Accumulator) : QVariant(qint32(o->Accumulator));
                    // The head's flag decides on the reset for the whole run, not the flag of the
                    // member that holds the total.
                    if (!head.HasFlag(FF_ShowBreakField) && !ctx_.PropertyPreview)
                        o->Accumulator = 0;
                } else if (ctx_.Recordset) {
                    value = fieldValue(*ctx_.Recordset, o->FieldIndex);
                }
                piece = FormatVariant(value, o->IsNumericField() ? o->DecimalPlaces : -1).trimmed();
            }
            // The suffix goes on before the zero test, which still works because that test reads
            // the leading number alone.
            if (o->OrdinalSuffix)
                AppendOrdinalSuffix(piece);
            if (!piece.isEmpty() && o->IsNumericField()) {
                if (readsAsNonZero(piece) || !head.SuppressZeroNumbers())
                    FormatNumberText(piece, *o);
                else
                    piece = QStringLiteral(" ");
            } else if (!piece.isEmpty()) {
                ApplyTextFormat(*o, piece);
            }
            break;
        }
        case KindPagination: piece = paginationText(*o); break;
        case KindDateTime:
        case KindTime: piece = CReport::FormatNow(o->FormatKey, o->SuppressZeroDates()); break;
        case KindConstantText:
            piece = o->Text;
            // A line break at the end of a constant text would push the next piece of the run onto
            // a new line.
            while (piece.endsWith(QLatin1Char('\n')))
                piece.chop(1);
            constant = true;
            break;
        case KindReportTitle: piece = o->FieldName; break;
        case KindDatabaseNameSuffix: piece = ctx_.Report ? ctx_.Report->DatabaseNameSuffix() : QString(); break;
        default: break;
        }
        if (piece.isEmpty())
            continue;
        // Two neighbouring fields get one blank between them; a constant text brings its own
        // spacing. An empty field is skipped but still becomes the previous member, so the fields
        // \"North\", \"\" and \"South\" give \"North South\".
        const bool fieldAfterField = previous && o->Kind == KindField && previous->Kind == KindField;
        if (fieldAfterField && !built.isEmpty())
            built += QLatin1Char(' ');
        built += piece;
    }
    head.Text = TrimBy(built, head.CommaTrim, QStringLiteral(" ,"));
    // Wrapping is measured on the screen's device even when printing, so that preview and print
    // break the lines at the same words.
    if (constant)
        head.WrapText(screenDc(), false);
    return constant;
}

void ObjectRenderer::DrawTextObject(CReportObject& o, int areaTop, int areaLeft)
{
    dc_.SaveDC();
    selectObjectFont(o);
    // The font was selected with width 0 in this mode, so the measured average is the face's
    // natural width and not one stored earlier.
    if (ctx_.PropertyPreview)
        o.FontWidth = dc_.GetTextMetrics().AveCharWidth;
    // Screen and printer have a bit each, so an object reports its font once per target and not at
    // every repaint.
    const int mark = ctx_.Printing ? 0x1 : 0x2;
    if (ctx_.FontDiagnosticOn && o.Selected && !(o.DiagnosticMarks & mark)) {
        // The message box runs its own event loop, in which a paint can arrive before the mark
        // below is set; the flag is raised for that time.
        ctx_.PaintSuppressed = true;
        kb::MsgBox(FontDiagnosticReport(dc_, o), kb::vbInformation);
        ctx_.PaintSuppressed = false;
        o.DiagnosticMarks |= mark;
    }
    // Measured with the object's font, so the font has to be selected first.
    const int lineHeight = dc_.GetTextExtent(QStringLiteral("A")).height();

    ObjRect r = o.IsGroupHead() ? o.LinkedRect : o.Rect;
    if (ctx_.Printing)
        r = {trunc(r.left * ctx_.RatioX), trunc(r.top * ctx_.RatioY), trunc(r.right * ctx_.RatioX),
            trunc(r.bottom * ctx_.RatioY)};
    // An object that starts right of the printable width is left out entirely. The test comes
    // before the scroll is taken off, since both sides are page positions. Each early return has
    // to undo the SaveDC above.
    if (r.left + ctx_.OriginX + areaLeft > ctx_.PageLeft + ctx_.PrintableWidth && ctx_.PrintableWidth > 0) {
        dc_.RestoreDC(-1);
        return;
    }
    const int dx = ctx_.OriginX + areaLeft - (ctx_.Printing ? 0 : ctx_.ScrollX);
    const int dy = ctx_.OriginY + areaTop - (ctx_.Printing ? 0 : ctx_.ScrollY);
    r = {r.left + dx, r.top + dy, std::min(r.right + dx, pageRight()), r.bottom + dy};
    if (r.right <= r.left) {
        dc_.RestoreDC(-1);
        return;
    }

    dc_.SetTextCharacterExtra(ctx_.Printing ? trunc(o.CharSpacing * ctx_.RatioX) : o.CharSpacing);
    const bool head = o.IsGroupHead();
    const int kind = head ? ChainHeadKind : o.Kind;
    // The text of a run is already formatted piece by piece, so its head is aligned like plain
    // text even when it is a numeric field.
    const bool numeric = o.IsNumericField() && !head;
    // A text wider than its box (or the page) is cut there with the mark.
    int flags = kb::DT_SINGLELINE | kb::DT_NOPREFIX | kb::DT_END_ELLIPSIS;
    if (numeric) {
        switch (o.NumberAlignment()) {
        case AlignLeft: flags |= kb::DT_LEFT; break;
        case AlignRight:
        case AlignDecimal: flags |= kb::DT_RIGHT; break;
        default: flags |= kb::DT_CENTER; break;
        }
    } else if (o.HorizontalAlignment == AlignCenter) {
        flags |= kb::DT_CENTER;
    } else if (o.HorizontalAlignment == AlignRight) {
        flags |= kb::DT_RIGHT;
    }
    if (o.BackStyle != 0) {
        dc_.SetBkMode(kb::TRANSPARENT);
    } else {
        // The opaque text background covers just the text's own cells, so the rest of the box
        // needs the separate fill.
        dc_.SetBkColor(long(o.BackColor));
        dc_.SetBkMode(kb::OPAQUE);
        kb::LogBrush fill;
        fill.Color = long(o.BackColor);
        dc_.FillRect(kb::LogRect{r.left, r.top, r.right, r.bottom}, fill);
    }
    dc_.SetTextColor(long(o.FontColor));

    QString text;
    switch (kind) {
    case KindField:
    case KindSectionTrailerCounter: {
        bool red = false;
        text = valueText(o, red, nullptr);
        // Colours hold red in the lowest byte, so 0x0000FF is red.
        if (red)
            dc_.SetTextColor(0x0000FF);
        // The order counts: blanks at the end would hide a closing comma from the trim, and the
        // ordinal suffix must follow the cleaned number directly.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (!text.isEmpty())
            text = TrimBy(text, o.CommaTrim, QStringLiteral(","));
        if (!text.isEmpty() && o.OrdinalSuffix)
            AppendOrdinalSuffix(text);
        break;
    }
    case KindPagination: text = paginationText(o); break;
    case KindDateTime:
    case KindTime: text = CReport::FormatNow(o.FormatKey, o.SuppressZeroDates()); break;
    case KindConstantText:
    case KindReportTitle: text = o.Text; break;
    case KindDatabaseNameSuffix: text = ctx_.Report ? ctx_.Report->DatabaseNameSuffix() : QString(); break;
    default: break;
    }

    if (kind == KindDateTime || kind == KindTime || kind == KindConstantText) {
        drawMultiLine(o, text, r, flags, lineHeight);
    } else {
        if (numeric) {
            // The digits line up that much further left; the text stays
            // inside its box.
            if (const int shift = DecimalAlignWidth(dc_, o, text); shift > 0)
                r.right -= shift;
        } else if (o.Kind == KindField && o.IsTextField() && o.TextFormat() != TF_Normal) {
            ApplyTextFormat(o, text);
        } else if (o.Kind == KindField && o.IsDateField()) {
            FormatDateText(o, text);
        }
        // A line as high as the box or higher stays at the top. In a box 40 high a line of 16
        // starts 12 down when centred and 24 down at the bottom.
        int top = r.top;
        if (lineHeight < r.height()) {
            if (o.VerticalAlignment == 3)
                top = r.bottom - lineHeight;
            else if (o.VerticalAlignment == 2)
                top = r.top + (r.bottom - lineHeight - r.top) / 2;
        }
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (!text.isEmpty()) {
            // A box is as wide as its text measured in whole screen pixels:
            // on the printer the text keeps the half pixel rounded away, on
            // the side it is not aligned to.
            const int slack = ctx_.Printing ? trunc(ctx_.RatioX / 2) : 0;
            // At a RatioX of 6.25 the slack is 3 dots. Right-aligned text gets them on the left
            // and keeps its right edge; otherwise the right edge moves out, though not past the
            // page.
            kb::LogRect box{r.left, top, r.right, r.bottom};
            if (flags & kb::DT_RIGHT)
                box.Left -= slack;
            else
                box.Right = std::min(r.right + slack, pageRight());
            dc_.DrawText(text, box, flags);
        }
    }
    dc_.RestoreDC(-1);
    dc_.SetTextCharacterExtra(0);
}

void ObjectRenderer::drawMultiLine(const CReportObject& o, QString text, const ObjRect& r, int flags, int lineHeight)
{
    const int leading = ctx_.Printing ? trunc(o.LineLeading * ctx_.RatioY) : o.LineLeading;
    int lines = 0;
    for (QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            ++lines;
    lines = std::max(lines, 1);
    // Leading counts between lines but not after the last: 3 lines of 16 with a leading of 2 need
    // 48 + 4 = 52.
    const int block = lines * lineHeight + leading * (lines - 1);
    int y = r.top;
    if (block < r.height()) {
        if (o.VerticalAlignment == 3)
            y = r.bottom - block;
        else if (o.VerticalAlignment == 2)
            y = r.top + (r.bottom - r.top - block) / 2;
    }
    const bool justified = o.HorizontalAlignment == AlignJustified;
    // Whole lines only (the first clipped where the box is lower than a
    // line); the last line shown ends in the mark when text is left below.
    while (!text.isEmpty() && y < r.bottom) {
        qsizetype end = 0;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        QString line = text.left(end);
        // A carriage return marks a wrapped line and a line feed the end of a paragraph. The last
        // line of a paragraph must not be stretched when the text is justified.
        const bool paragraphEnd = end >= text.size() || text.at(end) == QLatin1Char('\n');
        text.remove(0, std::min(end + 1, text.size()));
        if (line.isEmpty())
            line = QStringLiteral(" ");
        const int next = y + lineHeight + leading;
        // A line is the last when the one after it would not fit whole. With the bottom at 50, a
        // line height of 16 and no leading, the line at 32 is the last, since the next would reach
        // 64.
        const bool last = next + lineHeight > r.bottom;
        const bool cut = last && !text.trimmed().isEmpty();
        if (cut)
            line += kb::CutMark;
        const int width = dc_.GetTextExtent(line).width();
        if (!justified || paragraphEnd || cut) {
            // A line that fits is placed by its alignment point; one too wide or too low goes
            // through DrawText, which clips it to the box.
            const bool fits = y + lineHeight <= r.bottom && r.left + width <= r.right;
            if (fits) {
                if (o.HorizontalAlignment == AlignRight) {
                    dc_.SetTextAlign(kb::TA_RIGHT);
                    dc_.TextOut(r.right, y, line);
                } else if (o.HorizontalAlignment == AlignCenter) {
                    dc_.SetTextAlign(kb::TA_CENTER);
                    dc_.TextOut(r.left + (r.right - r.left) / 2, y, line);
                } else {
                    dc_.SetTextAlign(kb::TA_LEFT);
                    dc_.TextOut(r.left, y, line);
                }
                dc_.SetTextAlign(kb::TA_LEFT);
            } else {
                kb::LogRect box{r.left, y, r.right, r.bottom};
                dc_.DrawText(line, box, flags);
            }
        } else {
            // The space left over is spread over the blanks. A line of a single word gets one at
            // its end, so that the count is not zero, and the gap is measured after that.
            int blanks = int(line.count(QLatin1Char(' ')));
            if (blanks == 0) {
                line += QLatin1Char(' ');
                blanks = 1;
            }
            const int gap = r.right - r.left - dc_.GetTextExtent(line).width();
            if (gap > 0)
                dc_.SetTextJustification(gap, blanks);
            dc_.TextOut(r.left, y, line);
            // Justification stays on the device until it is cleared and would distort the measured
            // width of the next line.
            dc_.SetTextJustification(0, 0);
        }
        if (last)
            break;
        y = next;
    }
}

int ObjectRenderer::pageRight() const
{
    // With no page edge the largest integer is returned, so that taking the smaller of it and a
    // box's edge leaves the box as it is.
    if (ctx_.PageRight <= 0)
        return std::numeric_limits<int>::max();
    return ctx_.PageRight - (ctx_.Printing ? 0 : ctx_.ScrollX);
}

} // namespace tabulo
