// The automatic reports' shared preview window, fields, fonts, bands and
// printing (AutoReportDlg.h).
#include "tabulo/print/AutoReportDlg.h"

#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/CAutoTabPropertiesDlg.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/workspace/Workspace.h"

#include <QDateTime>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>

namespace tabulo {

namespace {

// All three bytes are equal, so the order of red and blue in the colour value makes no difference.
constexpr long Grey = 0xC8C8C8;

QString rightTrimmed(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

AutoReportDlg::AutoReportDlg(
    CWorkspace* workspace, CReport* report, jet::Recordset* recordset, QWidget* parent)
    : PreviewWindow(workspace, parent)
    , Workspace(workspace)
    , Report(report)
    , Recordset(recordset)
{
    MenuBar->addAction(QStringLiteral("&Print"), this, &AutoReportDlg::Print);
    MenuBar->addAction(QStringLiteral("&Back"), this, &AutoReportDlg::Back);
    HScroll->setRange(0, 10);
    VScroll->setRange(0, 12);
    PicPage->onPaint = [this] { OnPaint(); };
    if (Workspace) {
        TotalNumericColumns = Workspace->TotalNumericColumns != 0;
        OffsetForBinding = Workspace->OffsetForBinding != 0;
    }
    if (Report) {
        Title = Report->Title;
        // Fields holds plain pointers to objects the report owns, so the report's Detail objects
        // must stay in place as long as this window uses them.
        if (auto* objects = Report->GetAreaObjects(AreaDetail))
            for (auto& object : *objects)
                Fields.push_back(object.get());
    }
    RecordCount = CountRecords(Recordset);
    DateText = FormatMoment(QDateTime::currentDateTime(), QStringLiteral("%A, %B %d, %Y"));
}

AutoReportDlg::~AutoReportDlg() = default;

// Does the layout on the first paint, because measuring needs a device context, and after that
// only draws the current page.
void AutoReportDlg::OnPaint()
{
    if (PaintSuppressed || closing_ || !Report)
        return;
    kb::DeviceContext dc(ClearPage());
    if (FirstPaint) {
        // Cleared before the dialogs open: they run their own event loop, and a paint arriving
        // meanwhile must not start the layout a second time.
        FirstPaint = false;
        const auto layOut = [&] {
            AskReportProperties();
            // The order matters: the chosen face and size are known and the printer is set up
            // before Layout measures anything. Without a printer setup Layout is not called.
            return Workspace->EnsurePrintSetup() && Layout(dc);
        };
        if (!FirstLayout(PaintSuppressed, layOut, IDBACK))
            return;
    }
    DrawPreviewPage(dc);
}

void AutoReportDlg::AskReportProperties()
{
    CAutoTabPropertiesDlg properties(Title, this);
    if (properties.Run() != 1) {
        FaceName = QStringLiteral("Arial");
        FontSize = 10;
        return;
    }
    Title = properties.Title;
    FaceName = properties.FaceName;
    FontSize = properties.FontSize;
}

// Returns false in every case, so that a Layout can end with "return Refuse(...)" and pass the
// failure on to OnPaint.
bool AutoReportDlg::Refuse(const QString& message)
{
    kb::MsgBox(message, kb::vbCritical);
    return false;
}

void AutoReportDlg::Back()
{
    StorePlacementAndClose(IDBACK);
}

// Together with NextPage keeps CurrentPage between 1 and PageCount; at either end the call does
// nothing. The page is not drawn here: update() asks for a paint, which comes back through
// OnPaint.
void AutoReportDlg::PreviousPage()
{
    if (CurrentPage > 1) {
        --CurrentPage;
        PicPage->update();
    }
}

void AutoReportDlg::NextPage()
{
    if (CurrentPage < PageCount) {
        ++CurrentPage;
        PicPage->update();
    }
}

kb::LogFont AutoReportDlg::MakeFont(kb::DeviceContext& dc, int points, int weight) const
{
    kb::LogFont font;
    font.FaceName = FaceName;
    // A negative height asks for the character height without the internal leading, which is what
    // a point size means. 10 points give -13 at 96 dots per inch and -83 at 600.
    font.Height = -kb::MulDiv(points, dc.GetDeviceCaps(kb::LOGPIXELSY), 72);
    font.Weight = weight;
    font.CharSet = kb::ANSI_CHARSET;
    font.OutPrecision = kb::OUT_TT_PRECIS;
    font.Quality = kb::PROOF_QUALITY;
    font.PitchAndFamily = 4;
    return font;
}

// Leaves the body font selected in dc, so a caller that draws in another font must select it again
// afterwards.
int AutoReportDlg::BodyLineHeight(kb::DeviceContext& dc)
{
    dc.SelectFont(MakeFont(dc, FontSize, 400));
    const kb::TextMetric metric = dc.GetTextMetrics();
    return metric.Height + metric.ExternalLeading;
}

// Sizes Decimals to match Fields, so it has to run before RaiseDecimals or FieldText, which index
// it unchecked. Integers get 0, doubles the decimals declared in the field's validation text or
// else 2, and other types keep -1.
void AutoReportDlg::StartDecimals()
{
    Decimals.assign(Fields.size(), -1);
    for (size_t i = 0; i < Fields.size(); ++i) {
        const int type = Fields[i]->FieldType;
        if (type == jet::dbInteger || type == jet::dbLong)
            Decimals[i] = 0;
        else if (type == jet::dbDouble) {
            const int declared = Recordset && Fields[i]->FieldIndex < Recordset->Fields().Count()
                ? DeclaredDecimals(Recordset->Fields(Fields[i]->FieldIndex).ValidationText())
                : -1;
            Decimals[i] = declared >= 0 ? declared : 2;
        }
    }
}

// Only ever raises the count, and ignores trailing zeros. With 2 decimals so far, "12.3450" counts
// as "345" and makes it 3, while "7.00" leaves it at 2.
void AutoReportDlg::RaiseDecimals(int i, const QString& text)
{
    if (Fields[i]->FieldType != jet::dbDouble)
        return;
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return;
    QString digits = text.mid(point + 1);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    Decimals[i] = std::max(Decimals[i], int(digits.size()));
}

QString AutoReportDlg::FieldText(int i) const
{
    const CReportObject& field = *Fields[i];
    if (!Recordset || field.FieldIndex >= Recordset->Fields().Count())
        return {};
    // Reads the recordset's current record, so the caller must have moved to the wanted row. The
    // trim comes before the tests below, so a value of nothing but spaces counts as empty.
    QString text = rightTrimmed(FormatVariant(Recordset->Fields(field.FieldIndex).Value(), Decimals[i]));
    if (text == QLatin1String("NULL"))
        return {};
    if (text.isEmpty())
        return text;
    // A double is grouped only while its column stands at exactly 2 decimals; once RaiseDecimals
    // has made it 3, the column's values are printed as FormatVariant gave them.
    if (field.FieldType == jet::dbInteger || field.FieldType == jet::dbLong)
        FormatNumberString(text, 0, false);
    else if (field.FieldType == jet::dbDouble && Decimals[i] == 2)
        FormatNumberString(text, 2, false);
    return text;
}

int AutoReportDlg::OddMargin(int dpiX) const
{
    return OffsetForBinding ? dpiX : dpiX / 2;
}

// With binding space and two-sided printing, an even page lies on the back of its sheet and its
// bound edge is on the right, so nothing is added at the left. Single-sided pages are all bound at
// the left and get the full inch.
int AutoReportDlg::EvenMargin(int dpiX) const
{
    if (!OffsetForBinding)
        return dpiX / 2;
    return ReportPrinter().target().duplex() == kb::DMDUP_SIMPLEX ? dpiX : 0;
}

int AutoReportDlg::BandRight(kb::DeviceContext& dc, int x0, int pageWidth)
{
    // Always takes off one inch, whatever the margin already in x0. On a printable width of 8
    // inches the band is 7 wide: from 0.5 to 7.5 without binding, 1 to 8 with it, and 0 to 7 on
    // the back of a two-sided sheet.
    return x0 + pageWidth - dc.GetDeviceCaps(kb::LOGPIXELSX);
}

void AutoReportDlg::DrawCell(
    kb::DeviceContext& dc, const QString& text, kb::LogRect box, int right, int align)
{
    // The box is a copy, so clipping it leaves the caller's untouched. If no width remains,
    // nothing is drawn. DT_NOPREFIX below keeps an ampersand in the data from being taken as an
    // underline mark.
    box.Right = std::min(box.Right, right);
    if (box.Right > box.Left)
        dc.DrawText(text, box, align | kb::DT_SINGLELINE | kb::DT_NOPREFIX | kb::DT_END_ELLIPSIS);
}

void AutoReportDlg::DrawTitleBand(kb::DeviceContext& dc, int x0, int top, int pageWidth)
{
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const int half = dc.GetDeviceCaps(kb::LOGPIXELSY) / 2;
    const int right = BandRight(dc, x0, pageWidth);
    kb::LogBrush grey;
    grey.Color = Grey;
    dc.FillRect({x0, top, right, top + half}, grey);
    dc.SelectFont(MakeFont(dc, 28, 700));
    dc.SetTextColor(0xFFFFFF);
    dc.SetBkMode(kb::TRANSPARENT);
    // Measured after the title font is selected, since the metrics are those of the current font.
    // Half the height is then taken off the middle of the half-inch band to centre the line.
    const int height = dc.GetTextMetrics().Height;
    const int y = top + half / 2 - height / 2;
    DrawCell(dc, Title, {x0 + dpiX / 8, y, right - dpiX / 8, y + height}, right, kb::DT_LEFT);
    // Black is put back for whatever is drawn next on this context; the title font and the
    // transparent background stay selected.
    dc.SetTextColor(0x000000);
}

void AutoReportDlg::DrawFooter(kb::DeviceContext& dc, int x0, int footerY, int pageWidth, int h, int page)
{
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const int right = BandRight(dc, x0, pageWidth);
    kb::LogBrush grey;
    grey.Color = Grey;
    // The band is two body lines high, and the text starts half a line down, leaving equal room
    // above and below.
    dc.FillRect({x0, footerY, right, footerY + 2 * h}, grey);
    dc.SelectFont(MakeFont(dc, FontSize, 700));
    dc.SetTextColor(0x000000);
    dc.SetBkMode(kb::TRANSPARENT);
    const int y = footerY + h / 2;
    const QString number = QStringLiteral("Page %1").arg(page);
    // Needs the bold font selected above to measure the number. The date's box ends an eighth of
    // an inch before it, so a long date is cut instead of running into the page number.
    const int numberLeft = right - dpiX / 8 - dc.GetTextExtent(number).width();
    DrawCell(dc, DateText, {x0 + dpiX / 8, y, numberLeft - dpiX / 8, y + h}, right, kb::DT_LEFT);
    DrawCell(dc, number, {x0 + dpiX / 8, y, right - dpiX / 8, y + h}, right, kb::DT_RIGHT);
}

AutoReportDlg::ScreenPage AutoReportDlg::DrawScreenSheet(kb::DeviceContext& screen)
{
    kb::DeviceContext printer(ReportPrinter());
    const kb::PageGeometry geometry = ReportPrinter().Geometry();
    // ScaleX and ScaleY are printer dots per screen dot, so dividing turns printer measures into
    // screen ones: at 600 against 96 dots per inch the scale is 6.25, and 4800 dots become 768.
    DrawSheetAt(screen, int(geometry.Page.width() / ScaleX), int(geometry.Page.height() / ScaleY));
    ScreenPage page;
    page.LineHeight = BodyLineHeight(screen);
    page.X0 = screenDpiX_ / 2 + OddMargin(screenDpiX_) - ScrollX;
    page.Top = int(geometry.Printable.y() / ScaleY) + screenDpiY_ / 2 - ScrollY;
    page.Width = int(geometry.Printable.width() / ScaleX);
    // Uses the printer's line height, scaled down, and not the screen's: the two fonts round
    // differently, and the footer would otherwise stand off from where it prints.
    page.FooterY = page.Top + int((geometry.Printable.height() - 2 * BodyLineHeight(printer)) / ScaleY);
    return page;
}

// Pages may be printed only after a true result. Just kb::Error is caught here; any other
// exception passes to the caller.
bool AutoReportDlg::StartJob(kb::DeviceContext& dc)
{
    try {
        dc.StartDoc(Report->Title);
        return true;
    } catch (const kb::Error&) {
        kb::MsgBox(QStringLiteral("Spool Error - Nothing printed."), kb::vbCritical);
        return false;
    }
}

void AutoReportDlg::Print()
{
    // Set before the dialog opens, so that paints arriving during it or during printing return at
    // once from OnPaint.
    PaintSuppressed = true;
    Printing = true;
    PrintRequest request;
    if (!Workspace->AskPrintRequest(PageCount, 65535, request)) {
        PaintSuppressed = false;
        Printing = false;
        // Paints were skipped while the dialog was open, so a cancelled print has to ask for the
        // page to be drawn again.
        PicPage->update();
        return;
    }
    // The window may have stayed open past midnight since its constructor took the date, so the
    // footer gets today's.
    DateText = FormatMoment(QDateTime::currentDateTime(), QStringLiteral("%A, %B %d, %Y"));
    kb::DeviceContext dc(ReportPrinter());
    // Each run prints the whole range again on the same context. The preview then closes through
    // Back, as if the user had left it.
    for (int copy = 0; copy < request.Runs(); ++copy)
        PrintPages(dc, request.First, request.Last);
    Printing = false;
    PaintSuppressed = false;
    Back();
}

} // namespace tabulo
