// The area property sheet (see CAreaPropertiesDlg.h). Row 3 is "Every Page"
// on the headers and footers, "Force new page" on the Control Total area
// and on every section header (printing honours it on each of them), and
// "N/A" elsewhere; OK writes it only where it was offered. Cover and
// trailer pages keep their number formats, which their sheet does not show.
#include "tabulo/designer/CAreaPropertiesDlg.h"

#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/report/CReport.h"

#include <QDialogButtonBox>
#include <cmath>

namespace tabulo {

namespace {

const QString Yes = QStringLiteral("Yes"), No = QStringLiteral("No");

} // namespace

CAreaPropertiesDlg::CAreaPropertiesDlg(CWorkspaceWnd& workspace, CAreaCaptionWnd& bar, QWidget* parent)
    : QDialog(parent)
    , Grid(new kb::SpreadGrid(this))
    , report_(*workspace.CurrentReport)
    , area_(*workspace.CurrentReport->GetArea(bar.AreaType))
    , barKind_(bar.BarKind)
    , sheet_(*Grid)
{
    setObjectName(QStringLiteral("CAreaPropertiesDlg"));
    setWindowTitle(bar.CaptionText() + QStringLiteral(" Properties"));
    QDialogButtonBox* buttons = PropertyGrid::LayOut(*this, *Grid);
    fill();
    connect(buttons, &QDialogButtonBox::accepted, this, &CAreaPropertiesDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Grid, &kb::SpreadGrid::ButtonClicked, this, &CAreaPropertiesDlg::OnButtonClicked);
    connect(Grid, &kb::SpreadGrid::ComboSelChange, this, &CAreaPropertiesDlg::OnComboSelChange);
}

bool CAreaPropertiesDlg::IsSection() const
{
    return barKind_ == BarSectionHeader || barKind_ == BarSectionTrailer;
}

bool CAreaPropertiesDlg::IsSectionHeader() const
{
    return barKind_ == BarSectionHeader;
}

bool CAreaPropertiesDlg::IsPage() const
{
    return barKind_ == BarCoverPage || barKind_ == BarTrailerPage;
}

bool CAreaPropertiesDlg::OffersPageFlag() const
{
    return area_.Type != AreaDetail && !IsPage() && barKind_ != BarSectionTrailer;
}

int CAreaPropertiesDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

void CAreaPropertiesDlg::fill()
{
    const CReportArea& a = area_;
    PropertyGrid& g = sheet_;
    OldWidth = a.Width;
    OldHeight = a.Height;
    OldName = a.Name;
    WorkFontColor = a.FontColor;
    WorkBackColor = a.BackColor;
    WorkCharSet = a.FontCharSet;
    const int rows = 25 + (IsSection() ? 1 : 0) + (IsSectionHeader() ? 1 : 0);
    const bool forcing = a.Type == AreaControlTotal || IsSection();
    const QStringList captions {QStringLiteral("Width"), QStringLiteral("Height"),
        forcing ? QStringLiteral("Force new page") : QStringLiteral("Every Page"),
        QStringLiteral("Font Family"), QStringLiteral("Font Color"), QStringLiteral("Font Size"),
        QStringLiteral("Font Weight"), QStringLiteral("Resize when font changes"),
        QStringLiteral("Font Italic"), QStringLiteral("Font Underline"),
        QStringLiteral("Text Horizontal Alignment"), QStringLiteral("Text Vertical Alignment"),
        QStringLiteral("Text Format"), QStringLiteral("Text Multi-Line Leading"),
        QStringLiteral("Comma Trim"), QStringLiteral("Background Color"),
        QStringLiteral("Fields Background Style"), QStringLiteral("Number Format"),
        QStringLiteral("Sign Display Format"), QStringLiteral("Show Zero Numbers"),
        QStringLiteral("Decimal Places"), QStringLiteral("Negative Values Red"),
        QStringLiteral("Number Alignment"), QStringLiteral("Date Format"),
        QStringLiteral("Zero Suppress Dates/Times"), QStringLiteral("Section Title"),
        QStringLiteral("Section Must Fit")};
    g.Begin(captions.mid(0, rows));
    g.Number(1, a.Width, 0.005, 16, 4);
    // Zero is allowed: empty areas are zero high, and 0 is how a user empties one.
    g.Number(2, a.Height, 0, 16, 4);
    if (!OffersPageFlag())
        g.NotApplicable(3);
    else
        g.Check(3, forcing ? a.ForceNewPage : a.EveryPage, Yes, No);
    g.TextRows(4, a, AlignLeft);
    if (IsPage()) {
        for (int row : {17, 20, 22})
            g.NotApplicable(row);
        for (int row : {19, 21, 23})
            g.Blank(row);
    }
    if (IsSection())
        g.Edit(26, a.Name, 64);
    if (IsSectionHeader())
        g.Check(27, a.HasFlag(FF_MustFit), Yes, No);
    if (IsFontInstalled(this, a.FontName) == 0) {
        g.ButtonFace(5, a.FontName);
        g.ButtonFace(16, a.FontName);
    }
    g.Finish(this);
}

void CAreaPropertiesDlg::OnButtonClicked(int, int row, int)
{
    PropertyGrid& g = sheet_;
    if (row == 17) {
        g.FollowTick(row, QStringLiteral("Opaque"), QStringLiteral("Transparent"));
    } else if (row == 5 || row == 16) {
        std::array<quint32, 16> colors {};
        const bool back = row == 16;
        const int count = report_.CollectColors(area_.Type, colors, back);
        quint32& color = back ? WorkBackColor : WorkFontColor;
        if (!PropertyGrid::PickColor(color, colors, count))
            return;
        g.SetButtonColors(5, WorkFontColor, WorkBackColor);
        g.SetButtonColors(16, WorkFontColor, WorkBackColor);
    } else {
        g.FollowTick(row, Yes, No);
    }
    if (IsSectionHeader() && row == 3 && g.Ticked(3))
        g.SetTick(27, false, Yes, No, false);
    if (IsSectionHeader() && row == 27 && g.Ticked(27) && OffersPageFlag())
        g.SetTick(3, false, Yes, No, false);
}

void CAreaPropertiesDlg::OnComboSelChange(int, int row, int index)
{
    if (row != 4 || index < 0)
        return;
    const QString face = sheet_.SelectedText(4);
    WorkCharSet = IsFontInstalled(this, face);
    if (WorkCharSet == 0) {
        sheet_.ButtonFace(5, face);
        sheet_.ButtonFace(16, face);
    }
}

void CAreaPropertiesDlg::OnOK()
{
    CReportArea& a = area_;
    PropertyGrid& g = sheet_;
    quint32 mask = 0;
    // The cells show four decimals: a value the user left keeps its exact
    // size.
    const auto edited = [](double shown, double old) { return std::abs(shown - old) >= 0.00005; };
    NewWidth = edited(g.Value(1), OldWidth) ? g.Value(1) : OldWidth;
    NewHeight = edited(g.Value(2), OldHeight) ? g.Value(2) : OldHeight;
    if (NewWidth != OldWidth || NewHeight != OldHeight)
        mask |= ChangedAreaSize;
    if (OffersPageFlag()) {
        const int ticked = g.Ticked(3) ? 1 : 0;
        if (a.Type == AreaControlTotal || IsSectionHeader()) {
            if (a.ForceNewPage != ticked) {
                a.ForceNewPage = ticked;
                if (ticked)
                    a.SetFlag(FF_MustFit, false);
                report_.SetModified(true);
            }
        } else if (a.EveryPage != ticked) {
            a.EveryPage = ticked;
            report_.SetModified(true);
        }
    }
    if (IsSectionHeader() && a.HasFlag(FF_MustFit) != g.Ticked(27)) {
        a.SetFlag(FF_MustFit, g.Ticked(27));
        if (g.Ticked(27))
            a.ForceNewPage = 0;
        report_.SetModified(true);
    }
    if (IsSection() && g.Text(26) != OldName) {
        a.Name = g.Text(26);
        mask |= ChangedSectionTitle;
    }
    const QString face = g.SelectedText(4);
    if (!face.isEmpty() && face != a.FontName) {
        a.FontName = face;
        a.FontCharSet = WorkCharSet;
        mask |= AM_FontName;
    }
    auto apply = [&](bool differs, quint32 bit, const std::function<void()>& write) {
        if (differs) {
            write();
            mask |= bit;
        }
    };
    apply(a.FontColor != WorkFontColor, AM_FontColor, [&] { a.FontColor = WorkFontColor; });
    apply(std::abs(a.FontSize - g.Value(6)) >= 0.05, AM_FontSize, [&] { a.SetFontSize(g.Value(6)); });
    const int weight = g.Selection(7);
    apply(weight >= 0 && a.FontWeight != 100 * (weight + 1), AM_FontWeight, [&] { a.FontWeight = 100 * (weight + 1); });
    apply(a.ResizeWithFont != int(g.Ticked(8)), AM_ResizeWithFont, [&] { a.ResizeWithFont = g.Ticked(8); });
    apply(g.Selection(13) >= 0 && a.TextFormat() != g.Selection(13), AM_TextFormat,
        [&] { a.SetTextFormat(g.Selection(13)); });
    apply(a.LineLeading != int(g.Value(14)), AM_LineLeading, [&] { a.LineLeading = int(g.Value(14)); });
    apply(g.Selection(24) >= 0 && a.DateFormat != g.Selection(24), AM_DateFormat, [&] { a.DateFormat = g.Selection(24); });
    apply(a.FontItalic != int(g.Ticked(9)), AM_FontItalic, [&] { a.FontItalic = g.Ticked(9); });
    apply(a.FontUnderline != int(g.Ticked(10)), AM_FontUnderline, [&] { a.FontUnderline = g.Ticked(10); });
    apply(a.SuppressZeroDates() != g.Ticked(25), AM_SuppressZeroDates,
        [&] { a.SetFlag(FF_SuppressZeroDates, g.Ticked(25)); });
    apply(a.BackColor != WorkBackColor, AM_BackColor, [&] { a.BackColor = WorkBackColor; });
    const int horizontal = HorizontalAlignmentCode(g.Selection(11));
    apply(g.Selection(11) >= 0 && a.HorizontalAlignment != horizontal, AM_HorizontalAlignment,
        [&] { a.HorizontalAlignment = horizontal; });
    apply(g.Selection(12) >= 0 && a.VerticalAlignment != g.Selection(12) + 1, AM_VerticalAlignment,
        [&] { a.VerticalAlignment = g.Selection(12) + 1; });
    apply(g.Selection(15) >= 0 && a.CommaTrim != g.Selection(15), AM_CommaTrim, [&] { a.SetCommaTrim(g.Selection(15)); });
    apply(g.Selection(18) >= 0 && a.NumberFormat() != g.Selection(18) + 1, AM_NumberFormat,
        [&] { a.SetNumberFormat(g.Selection(18) + 1); });
    if (!IsPage()) {
        const int backStyle = g.Ticked(17) ? 0 : 1;
        apply(a.BackStyle != backStyle, AM_BackStyle, [&] { a.BackStyle = backStyle; });
        apply(a.SuppressZeroNumbers() == g.Ticked(20), AM_SuppressZeroNumbers,
            [&] { a.SetFlag(FF_SuppressZeroNumbers, !g.Ticked(20)); });
        apply(g.Selection(19) >= 0 && a.SignFormat() != g.Selection(19), AM_SignFormat,
            [&] { a.SetSignFormat(g.Selection(19)); });
        apply(a.DecimalPlaces != int(g.Value(21)), AM_DecimalPlaces, [&] { a.DecimalPlaces = int(g.Value(21)); });
        apply(a.NegativeRed() != g.Ticked(22), AM_NegativeRed, [&] { a.SetFlag(FF_NegativeRed, g.Ticked(22)); });
        const int alignment = NumberAlignmentCode(g.Selection(23));
        apply(a.NumberAlignment(AlignLeft) != alignment, AM_NumberAlignment, [&] { a.SetNumberAlignment(alignment); });
    }
    ChangeMask = mask;
    done(1);
}

} // namespace tabulo
