// The line, box and circle property sheet (see CGraphicPropertiesDlg.h).
#include "tabulo/designer/CGraphicPropertiesDlg.h"

#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/report/CReport.h"

#include <QDialogButtonBox>
#include <algorithm>

namespace tabulo {

namespace {

// Edits the look of a line, box or circle through a grid of property rows. The constructor lays
// out the grid and fill loads it from the object, keeping the colours and the transparent state in
// working members that OnButtonClicked updates. The object itself is written only in OnOK, so
// Cancel needs no undo. The row numbers are shared by fill, OnButtonClicked and OnOK, and some
// rows mean different things for a line than for a box or circle.
const QString LineStyleEntries = QStringLiteral("Solid\tDash\tDot\tDash dot\tdash dot dot");
const QString FillPatternEntries
    = QStringLiteral("Downward hatch\tHorizontal and vertical hatch\t45 degree "
                     "crosshatch\tUpward hatch\tHorizontal hatch\tVertical hatch\tSolid");
// The position is the list entry and the value is the code kept in FormatKey: entry 0, "Downward
// hatch", is 3 and entry 6, "Solid", is 7. The order must follow FillPatternEntries.
constexpr int kFillPatterns[] = {3, 4, 5, 2, 0, 1, 7};
const QString ColorCaption = QStringLiteral("Color...");

// Rows count from 1 and must follow the order of the captions given to Begin. RowOrientation is a
// line's orientation but the background style of a box or circle, and RowRadius exists for boxes
// only.
enum Rows { RowColor = 1, RowStyle, RowOrientation, RowBorderColor, RowBorderWidth, RowRadius };

} // namespace

int FillPatternEntry(int code)
{
    // A code without an entry, such as 6, gives -1, which OnOK treats as no choice and so keeps
    // the stored code.
    const auto* it = std::find(std::begin(kFillPatterns), std::end(kFillPatterns), code);
    return it == std::end(kFillPatterns) ? -1 : int(it - std::begin(kFillPatterns));
}

int FillPatternCode(int entry)
{
    return entry >= 0 && entry < 7 ? kFillPatterns[entry] : -1;
}

CGraphicPropertiesDlg::CGraphicPropertiesDlg(
    CReport& report, CReportObject& object, int areaType, QWidget* parent)
    : QDialog(parent)
    , Grid(new kb::SpreadGrid(this))
    , report_(report)
    , object_(object)
    , areaType_(areaType)
    , sheet_(*Grid)
{
    setObjectName(QStringLiteral("CGraphicPropertiesDlg"));
    setWindowTitle(QStringLiteral("Properties - ")
        + (object.IsLine()       ? QStringLiteral("LineObject ")
                : object.IsBox() ? QStringLiteral("Box Object ")
                                 : QStringLiteral("Circle Object ")));
    QDialogButtonBox* buttons = PropertyGrid::LayOut(*this, *Grid);
    // Filled before the signals are connected, so setting up the rows cannot reach
    // OnButtonClicked.
    fill();
    connect(buttons, &QDialogButtonBox::accepted, this, &CGraphicPropertiesDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Grid, &kb::SpreadGrid::ButtonClicked, this, &CGraphicPropertiesDlg::OnButtonClicked);
}

int CGraphicPropertiesDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

// A colour button shows its colour, captioned white on black.
void CGraphicPropertiesDlg::showColor(int row, quint32 color)
{
    sheet_.SetButtonColors(row, color == 0 ? 0xFFFFFF : 0x000000, color);
}

void CGraphicPropertiesDlg::fill()
{
    const CReportObject& o = object_;
    PropertyGrid& g = sheet_;
    const ObjRect r = o.GetCurrentRect();
    Side = std::min(r.width(), r.height());
    WorkColor = o.BackColor;
    WorkBorderColor = o.FontColor;
    Transparent = o.BackStyle != 0;
    if (o.IsLine()) {
        g.Begin(QStringList {
            QStringLiteral("Line Color"), QStringLiteral("Line Style"), QStringLiteral("Line Orientation")});
        g.Button(RowColor, ColorCaption, 0, WorkColor);
        // Styles 0 to 4 are their own list entries; another stored value shows no selection and
        // survives OK.
        g.List(RowStyle, LineStyleEntries, o.FormatKey >= 0 && o.FormatKey <= 4 ? o.FormatKey : -1);
        // A line's orientation is not stored but read from its rectangle: at least as wide as high
        // is horizontal, so a square counts as horizontal.
        g.Check(RowOrientation, r.width() >= r.height(), QStringLiteral("Horizontal"),
            QStringLiteral("Vertical"));
        showColor(RowColor, WorkColor);
    } else {
        QStringList captions {QStringLiteral("Fill Color"), QStringLiteral("Fill Pattern"),
            QStringLiteral("Background Style"), QStringLiteral("Border Color"),
            QStringLiteral("Border Width")};
        if (o.IsBox())
            captions << QStringLiteral("Rounded Corner Radius");
        g.Begin(captions);
        g.Button(RowColor, ColorCaption, 0, WorkColor);
        g.List(RowStyle, FillPatternEntries, FillPatternEntry(o.FormatKey));
        g.Check(RowOrientation, !Transparent, QStringLiteral("Opaque"), QStringLiteral("Transparent"));
        g.Button(RowBorderColor, ColorCaption, 0, WorkBorderColor);
        // Borders on both sides must leave 2 units between them: a Side of 20 allows (20 - 2) / 2
        // = 9. The lower bound of 0 keeps the range valid for clamp when Side is 0.
        const int widest = std::max(0, (Side - 2) / 2);
        // The shown value is remembered so that OnOK can tell an edit from clamping. A stored
        // width of 15 with a limit of 9 shows as 9, and OK without an edit leaves the 15 in place.
        shownWidth_ = std::clamp(o.TextLength, 0, widest);
        g.Number(RowBorderWidth, shownWidth_, 0, widest, 0, 1);
        if (o.IsBox()) {
            // A stored radius above the row's range shows as its largest.
            shownRadius_ = std::clamp(std::min(o.FontSizePoints, Side), 0, Side / 4);
            g.Number(RowRadius, shownRadius_, 0, Side / 4, 0, 1);
        }
        const CReportArea* area = report_.GetArea(areaType_);
        // A transparent object shows its area's colour on the button, while WorkColor keeps the
        // real fill colour for when it becomes opaque again.
        showColor(RowColor, Transparent && area ? area->BackColor : WorkColor);
        showColor(RowBorderColor, WorkBorderColor);
    }
    g.Finish(this);
}

void CGraphicPropertiesDlg::OnButtonClicked(int, int row, int)
{
    PropertyGrid& g = sheet_;
    // For a line, the border colour's row does not exist, hence the extra test.
    if (row == RowColor || (row == RowBorderColor && !object_.IsLine())) {
        const bool border = row == RowBorderColor;
        std::array<quint32, 16> colors {};
        const int count = PropertyGrid::SheetColors(report_, areaType_, true, !border, colors);
        // Refers to the working copy, so a picked colour stays in the dialog until OnOK stores it.
        quint32& color = border ? WorkBorderColor : WorkColor;
        if (!PropertyGrid::PickColor(color, colors, count))
            return;
        const CReportArea* area = report_.GetArea(areaType_);
        const bool hidden = !border && !object_.IsLine() && Transparent && area;
        showColor(row, hidden ? area->BackColor : color);
    } else if (row == RowOrientation) {
        if (object_.IsLine()) {
            g.FollowTick(row, QStringLiteral("Horizontal"), QStringLiteral("Vertical"));
            return;
        }
        g.FollowTick(row, QStringLiteral("Opaque"), QStringLiteral("Transparent"));
        // A tick means opaque, the reverse of the flag.
        Transparent = !g.Ticked(row);
        const CReportArea* area = report_.GetArea(areaType_);
        showColor(RowColor, Transparent && area ? area->BackColor : WorkColor);
    }
}

void CGraphicPropertiesDlg::OnOK()
{
    CReportObject& o = object_;
    const PropertyGrid& g = sheet_;
    o.BackColor = WorkColor;
    if (o.IsLine()) {
        if (g.Selection(RowStyle) >= 0)
            o.FormatKey = g.Selection(RowStyle);
        const ObjRect r = o.GetCurrentRect();
        // Only a changed tick turns the line, by swapping width and height about the top left
        // corner: a line at 10, 20 that is 100 wide and 2 high becomes {10, 20, 12, 120}.
        if (g.Ticked(RowOrientation) != (r.width() >= r.height()))
            o.SetCurrentRect({r.left, r.top, r.left + r.height(), r.top + r.width()});
    } else {
        o.FontColor = WorkBorderColor;
        o.BackStyle = Transparent ? 1 : 0;
        if (g.Selection(RowStyle) >= 0)
            o.FormatKey = FillPatternCode(g.Selection(RowStyle));
        if (int(g.Value(RowBorderWidth)) != shownWidth_)
            o.TextLength = int(g.Value(RowBorderWidth));
        if (o.IsBox() && int(g.Value(RowRadius)) != shownRadius_)
            o.FontSizePoints = int(g.Value(RowRadius));
    }
    done(1);
}

} // namespace tabulo
