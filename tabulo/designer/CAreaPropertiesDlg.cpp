// The area property sheet (see CAreaPropertiesDlg.h). Row 3 is "Every Page"
// on the headers and footers, "Force new page" on the Control Total area
// and on every section header (printing honours it on each of them), and
// "N/A" elsewhere; OK writes it only where it was offered. Cover and
// trailer pages keep their number formats, which their sheet does not show.
#include "tabulo/designer/CAreaPropertiesDlg.h"

#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QDialogButtonBox>
#include <cmath>

namespace tabulo {

namespace {

// Loads one report area into a grid of property rows and reads it back. The constructor calls
// fill(), which notes the area's size, title, colours and character set before it sets up the
// rows. Clicks and font choices then go to the cells and the working copies, and the area itself
// is written in OnOK, which compares the cells with the noted values and leaves the new size and
// the change mask for the opener. The row numbers are shared by fill(), the click handlers and
// OnOK, so moving a row means changing all of them.
const QString Yes = QStringLiteral("Yes"), No = QStringLiteral("No");

} // namespace

CAreaPropertiesDlg::CAreaPropertiesDlg(CDesignerWorkspace& workspace, CAreaCaptionWnd& bar, QWidget* parent)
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
    // The grid is filled before its signals are connected, so nothing emitted while the cells are
    // loaded reaches the handlers.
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
    // reject() gives 0, which callers see as 2, so OK is the one ending that returns 1.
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
    // The list below holds all 27 captions and is cut to this count: 25 for plain areas, 26 with
    // the title for a section trailer, 27 with must fit for a section header. The two optional
    // rows must therefore stay last and in this order.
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
    // The character set ShowFace returns is ignored here: the area's own stays until the user
    // picks another font.
    g.ShowFace(this, a.FontName, 5, 16);
    g.Finish(this);
}

void CAreaPropertiesDlg::OnButtonClicked(int, int row, int)
{
    PropertyGrid& g = sheet_;
    if (row == 17) {
        g.FollowTick(row, QStringLiteral("Opaque"), QStringLiteral("Transparent"));
    } else if (row == 5 || row == 16) {
        g.PickTextColor(4, row == 16, report_, area_.Type, WorkFontColor, WorkBackColor);
    } else {
        g.FollowTick(row, Yes, No);
    }
    // Force new page and must fit exclude each other on a section header: ticking one clears the
    // other, while both may be off.
    if (IsSectionHeader() && row == 3 && g.Ticked(3))
        g.SetTick(27, false, Yes, No, false);
    if (IsSectionHeader() && row == 27 && g.Ticked(27) && OffersPageFlag())
        g.SetTick(3, false, Yes, No, false);
}

void CAreaPropertiesDlg::OnComboSelChange(int, int row, int index)
{
    if (row != 4 || index < 0)
        return;
    WorkCharSet = sheet_.ShowFace(this, sheet_.SelectedText(4), 5, 16);
}

void CAreaPropertiesDlg::OnOK()
{
    CReportArea& a = area_;
    PropertyGrid& g = sheet_;
    quint32 mask = 0;
    // The cells show four decimals: a value the user left keeps its exact
    // size.
    const auto edited = [](double shown, double old) { return std::abs(shown - old) >= 0.00005; };
    // An area 3.33333 wide shows as 3.3333; the difference of 0.00003 is below 0.00005, so the old
    // width is kept, while typing 3.3334 differs by 0.00007 and counts. Because an untouched value
    // is copied over exactly, the plain comparison below is enough to detect a resize.
    NewWidth = edited(g.Value(1), OldWidth) ? g.Value(1) : OldWidth;
    NewHeight = edited(g.Value(2), OldHeight) ? g.Value(2) : OldHeight;
    if (NewWidth != OldWidth || NewHeight != OldHeight)
        mask |= ChangedAreaSize;
    if (OffersPageFlag()) {
        const int ticked = g.Ticked(3) ? 1 : 0;
        // Has to choose the same field that fill() showed in row 3. Section trailers, which have
        // the Force new page caption too, are already kept out by OffersPageFlag().
        if (a.Type == AreaControlTotal || IsSectionHeader()) {
            if (a.ForceNewPage != ticked) {
                a.ForceNewPage = ticked;
                if (ticked)
                    a.SetFlag(FF_MustFit, false);
                report_.SetModified(true);
                PageFlagsChanged = true;
            }
        } else if (a.EveryPage != ticked) {
            a.EveryPage = ticked;
            report_.SetModified(true);
            PageFlagsChanged = true;
        }
    }
    // Runs after the page flag, which may just have cleared FF_MustFit. Should both ticks be set
    // while Force new page is newly on, the flag is off by now, is set again here and ForceNewPage
    // goes back to 0, so must fit wins.
    if (IsSectionHeader() && a.HasFlag(FF_MustFit) != g.Ticked(27)) {
        a.SetFlag(FF_MustFit, g.Ticked(27));
        if (g.Ticked(27))
            a.ForceNewPage = 0;
        report_.SetModified(true);
        PageFlagsChanged = true;
    }
    if (IsSection() && g.Text(26) != OldName) {
        a.Name = g.Text(26);
        mask |= ChangedSectionTitle;
    }
    mask |= g.ReadTextRows(4, a, AlignLeft, WorkFontColor, WorkBackColor, WorkCharSet);
    ChangeMask = mask;
    done(1);
}

} // namespace tabulo
