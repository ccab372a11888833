// The Report Properties dialog (see CReportPropertiesDlg.h).
#include "tabulo/designer/CReportPropertiesDlg.h"

#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <cmath>

namespace tabulo {

namespace {

const QString Yes = QStringLiteral("Yes"), No = QStringLiteral("No");

// The rows whose check box shows "Yes" / "No".
bool yesNoRow(int row)
{
    for (int r : {3, 4, 5, 6, 11, 17, 18, 19, 29, 31, 34})
        if (r == row)
            return true;
    return false;
}

} // namespace

// Dereferences the workspace's CurrentReport at once, so a report must be open before the dialog
// is created.
CReportPropertiesDlg::CReportPropertiesDlg(CDesignerWorkspace& workspace, QWidget* parent)
    : QDialog(parent)
    , Grid(new kb::SpreadGrid(this))
    , report_(*workspace.CurrentReport)
    , workspace_(workspace)
    , sheet_(*Grid)
{
    setObjectName(QStringLiteral("CReportPropertiesDlg"));
    setWindowTitle(QStringLiteral("Report Properties"));
    QDialogButtonBox* buttons = PropertyGrid::LayOut(*this, *Grid);
    // Filled before the signals are connected, so nothing the grid emits while it is being filled
    // reaches the handlers below.
    fill();
    connect(buttons, &QDialogButtonBox::accepted, this, &CReportPropertiesDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Grid, &kb::SpreadGrid::ButtonClicked, this, &CReportPropertiesDlg::OnButtonClicked);
    connect(Grid, &kb::SpreadGrid::ComboSelChange, this, &CReportPropertiesDlg::OnComboSelChange);
    connect(Grid, &kb::SpreadGrid::Change, this, &CReportPropertiesDlg::OnChange);
}

int CReportPropertiesDlg::Run()
{
    // Starts the result at 2 so that an ending without a result of its own counts as Cancel. OK
    // leaves 1 through done(1), while reject leaves 0, which the return line turns into 2.
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

void CReportPropertiesDlg::fill()
{
    CReport& r = report_;
    PropertyGrid& g = sheet_;
    // Colours and character set are worked on as copies. The pickers change only these, and the
    // report gets them in OnOK through ReadTextRows.
    WorkFontColor = r.FontColor;
    WorkBackColor = r.BackColor;
    WorkCharSet = r.FontCharSet;
    // SingleColumn follows the column count shown in the grid and changes while the user edits.
    // WasMultiColumn stays as it was on opening, for the comparison in OnOK.
    SingleColumn = r.Columns == 1;
    WasMultiColumn = r.IsMultiColumn();
    g.Begin(QStringList {QStringLiteral("Columns"), QStringLiteral("Column Orientation"),
        QStringLiteral("... with a line between columns"), QStringLiteral("Print as a booklet ..."),
        QStringLiteral("... with a blank cover page"), QStringLiteral("... and a center-of-page line"),
        QStringLiteral("Page Horizontal Offset"), QStringLiteral("Page Vertical Offset"),
        QStringLiteral("Report Binding Offset"), QStringLiteral("Page Orientation"), QStringLiteral("Duplex"),
        QStringLiteral("Starting Page Number"), QStringLiteral("Font Family"), QStringLiteral("Font Color"),
        QStringLiteral("Font Size"), QStringLiteral("Font Weight"),
        QStringLiteral("Resize when font changes"), QStringLiteral("Font Italic"),
        QStringLiteral("Font Underline"), QStringLiteral("Text Horizontal Alignment"),
        QStringLiteral("Text Vertical Alignment"), QStringLiteral("Text Format"),
        QStringLiteral("Text Multi-Line Leading"), QStringLiteral("Comma Trim"),
        QStringLiteral("Background Color"), QStringLiteral("Fields Background Style"),
        QStringLiteral("Number Format"), QStringLiteral("Sign Display Format"),
        QStringLiteral("Show Zero Numbers"), QStringLiteral("Decimal Places"),
        QStringLiteral("Negative Values Red"), QStringLiteral("Number Alignment"),
        QStringLiteral("Date Format"), QStringLiteral("Zero Suppress Dates/Times")});
    g.Number(1, r.Columns, 1, 6, 0, 1);
    // With one column there is nothing to order or separate, so rows 2 and 3 are closed. A report
    // with extra areas shows Vertical whatever orientation it has stored.
    if (SingleColumn)
        g.NotApplicable(2);
    else
        g.SetTick(2, r.HasExtraAreas() || r.ColumnOrientation == 1, QStringLiteral("Vertical"),
            QStringLiteral("Horizontal"), r.HasExtraAreas());
    if (SingleColumn)
        g.NotApplicable(3);
    else
        g.Check(3, r.ColumnLine, Yes, No);
    g.Check(4, r.Booklet(), Yes, No);
    // The blank cover needs a booklet that has no cover pages of its own. One existing cover page
    // closes the row.
    if (!r.Booklet() || r.CoverPageSlots > 0)
        g.NotApplicable(5);
    else
        g.Check(5, r.BlankCoverPage, Yes, No);
    if (!r.Booklet())
        g.NotApplicable(6);
    else
        g.Check(6, r.CenterLine, Yes, No);
    g.Float(7, r.PageHorizontalOffset, 0, 4.0, 3);
    g.Float(8, r.PageVerticalOffset, 0, 4.0, 3);
    g.Float(9, r.BindingOffset, 0, 2.0, 3);
    g.Check(10, r.Landscape(), QStringLiteral("Landscape"), QStringLiteral("Portrait"));
    g.Check(11, r.Duplex(), Yes, No);
    g.Number(12, r.StartingPageNumber, 1, 1001, 0);
    // The text rows start at row 13. PickTextColor and ReadTextRows are given the same start row
    // and must stay in step with it.
    g.TextRows(13, r, AlignCenter);
    g.ShowFace(this, r.FontName, 14, 25);
    g.Finish(this);
}

// First brings the wording of the clicked row in line with its tick, then carries out what the
// click means for other rows.
void CReportPropertiesDlg::OnButtonClicked(int, int row, int)
{
    PropertyGrid& g = sheet_;
    if (yesNoRow(row))
        g.FollowTick(row, Yes, No);
    else if (row == 10)
        g.FollowTick(row, QStringLiteral("Landscape"), QStringLiteral("Portrait"));
    else if (row == 2)
        g.FollowTick(row, QStringLiteral("Vertical"), QStringLiteral("Horizontal"));
    else if (row == 26)
        g.FollowTick(row, QStringLiteral("Opaque"), QStringLiteral("Transparent"));
    if (row == 4) {
        // Ticking the booklet also ticks Landscape and Duplex and opens the centre line row
        // unticked. Unticking it goes to Portrait and no duplex, whatever those two rows showed
        // before the booklet was ticked.
        if (g.Ticked(4)) {
            if (report_.CoverPageSlots == 0)
                g.SetTick(5, false, Yes, No, false);
            g.SetTick(10, true, QStringLiteral("Landscape"), QStringLiteral("Portrait"), false);
            g.SetTick(11, true, Yes, No, false);
            g.SetTick(6, false, Yes, No, false);
        } else {
            g.NotApplicable(5);
            g.NotApplicable(6);
            g.SetTick(10, false, QStringLiteral("Landscape"), QStringLiteral("Portrait"), false);
            g.SetTick(11, false, Yes, No, false);
        }
    } else if (row == 14 || row == 25) {
        g.PickTextColor(13, row == 25, report_, -1, WorkFontColor, WorkBackColor);
    }
}

void CReportPropertiesDlg::OnChange(int, int row)
{
    // Only the column count has dependent rows.
    if (row != 1)
        return;
    PropertyGrid& g = sheet_;
    const int columns = int(g.Value(1));
    if (columns == 1) {
        // Remembering the single column here makes the next higher count start rows 2 and 3 afresh
        // instead of reading their old ticks.
        g.NotApplicable(2);
        g.NotApplicable(3);
        SingleColumn = true;
        return;
    }
    // Default orientation depends on how the single column is left: 1 to 2 starts Vertical, 1 to 3
    // starts Horizontal. Going from 2 to 3 enters neither branch, so the user's ticks stay.
    if (columns == 2 && SingleColumn) {
        g.SetTick(2, true, QStringLiteral("Vertical"), QStringLiteral("Horizontal"), false);
        g.SetTick(3, false, Yes, No, false);
    } else if (SingleColumn) {
        g.SetTick(2, false, QStringLiteral("Vertical"), QStringLiteral("Horizontal"), false);
        g.SetTick(3, false, Yes, No, false);
    }
    // Keeps the tick just chosen but passes on whether the report has extra areas, which the two
    // branches above leave out. It therefore has to come after them.
    g.SetTick(2, g.Ticked(2), QStringLiteral("Vertical"), QStringLiteral("Horizontal"), report_.HasExtraAreas());
    SingleColumn = false;
}

void CReportPropertiesDlg::OnComboSelChange(int, int row, int index)
{
    // A negative index means that nothing is selected in the list.
    if (row != 13 || index < 0)
        return;
    WorkCharSet = sheet_.ShowFace(this, sheet_.SelectedText(13), 14, 25);
}

// Writes the rows into the report and collects the change mask. The order counts, since several
// steps read report state that an earlier step has just written.
void CReportPropertiesDlg::OnOK()
{
    CReport& r = report_;
    PropertyGrid& g = sheet_;
    quint32 mask = 0;
    // Page-layout properties have no bit: a change marks the report
    // modified itself.
    auto setInt = [&](int& field, int value) {
        if (field != value) {
            field = value;
            r.SetModified(true);
        }
    };
    // Offsets show three decimals: one the user left keeps its exact value.
    auto setDouble = [&](double& field, double value) {
        // A stored 0.12345 shows as 0.123; the difference of 0.00045 is under the limit and the
        // stored value stays. Entering 0.124 differs by 0.00055 and is written.
        if (std::abs(field - value) >= 0.0005) {
            field = value;
            r.SetModified(true);
        }
    };
    auto setFlag = [&](quint32 bit, bool on) {
        if (r.HasFlag(bit) != on) {
            r.SetFlag(bit, on);
            r.SetModified(true);
        }
    };
    setInt(r.Columns, int(g.Value(1)));
    // Must follow the write of Columns, because it compares the report's new state with the one on
    // opening.
    if (r.IsMultiColumn() != WasMultiColumn)
        mask |= ChangedColumnMode;
    setInt(r.StartingPageNumber, int(g.Value(12)));
    // A single-column report gets orientation 1 without looking at row 2, which is closed in that
    // case.
    setInt(r.ColumnOrientation, r.IsMultiColumn() ? (g.Ticked(2) ? 1 : 0) : 1);
    // Tested outside setFlag as well, because a change of orientation also needs its mask bit.
    if (r.Landscape() != g.Ticked(10)) {
        setFlag(FF_Landscape, g.Ticked(10));
        mask |= ChangedOrientation;
    }
    if (r.Booklet() != g.Ticked(4)) {
        setFlag(FF_Booklet, g.Ticked(4));
        // A booklet being switched on is made landscape even if the user set row 10 back to
        // Portrait after ticking row 4. This looks at the flag written just above, so the
        // orientation row has to be handled first.
        if (g.Ticked(4) && !r.Landscape()) {
            setFlag(FF_Landscape, true);
            mask |= ChangedOrientation;
        }
    }
    setFlag(FF_Duplex, g.Ticked(11));
    // The blank cover is stored only when duplex is ticked too.
    setInt(r.BlankCoverPage, g.Ticked(5) && g.Ticked(11) ? 1 : 0);
    setInt(r.CenterLine, g.Ticked(6) ? 1 : 0);
    setInt(r.ColumnLine, g.Ticked(3) ? 1 : 0);
    setDouble(r.PageHorizontalOffset, g.Value(7));
    setDouble(r.PageVerticalOffset, g.Value(8));
    setDouble(r.BindingOffset, g.Value(9));
    mask |= g.ReadTextRows(13, r, AlignCenter, WorkFontColor, WorkBackColor, WorkCharSet);
    // Set before done(1), which ends the modal loop, so the opener finds the mask ready when Run
    // returns 1.
    ChangeMask = mask;
    done(1);
}

} // namespace tabulo
