// The district report window's two sections: the grid built from the
// officer or council list, Add and Rem in the council, and what its cell
// editing keeps.
#include "addins/district_history/K536grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

namespace kbaddin {

namespace {

int oWidth(const QWidget* w, int n, const QString& extra = {})
{
    return kb::toTwipsX(QFontMetrics(w->font()).horizontalAdvance(QString(n, u'O') + extra));
}

} // namespace

void K536grid::GridHeader()
{
    struct Column {
        const char* title;
        int os;
        const char* extra;
    };
    const auto header = [this](std::initializer_list<Column> columns) {
        int c = 0;
        for (const Column& column : columns) {
            Grid->setTextMatrix(0, c, QString::fromLatin1(column.title));
            Grid->setColWidth(c, oWidth(Grid, column.os, QLatin1String(column.extra)));
            ++c;
        }
    };
    kb::skipErrors([&] {
        if (OptGrid[0]->isChecked()) {
            Grid->setRows(std::max(gOfficerList.Count() + 1, 3));
            Grid->setCols(6);
            Grid->setFixedRows(2);
            Grid->setFixedCols(2);
            Grid->setRows(gOfficerList.Count() + 1);
            header({{"Office", 17, ""}, {"Cert.No.", 6, "i"}, {"Last", 10, ""}, {"First", 10, ""}, {"Rnk", 6, ""},
                {"Grd", 3, ""}});
            Grid->setColAlignment(4, 0);
        } else if (OptGrid[1]->isChecked()) {
            Grid->setRows(std::max<int>(SquadCount + 1, 2));
            Grid->setCols(8);
            Grid->setFixedRows(1);
            Grid->setFixedCols(4);
            header({{"Squadron", 18, ""}, {"Sqd No", 6, ""}, {"ActMem", 6, ""}, {"Cert", 6, ""}, {"Last", 10, ""},
                {"First", 10, ""}, {"Rnk", 4, ""}, {"Grd", 3, ""}});
        }
    });
}

void K536grid::FillGrid()
{
    Grid->Clear();
    Grid->setEnabled(true);
    Grid->hide();
    GridHeader();
    if (OptGrid[0]->isChecked()) {
        mSection = 0;
        Frame2->setTitle(QStringLiteral("Elected,  Appointed and Other Officers "));
        for (int i = 1; i <= gOfficerList.Count(); ++i) {
            const OfficerRow& o = gOfficerList(i);
            int c = 0;
            for (const QString& value : {o.Office, o.Cert, o.Last, o.First, o.Rank, o.Grade})
                Grid->setTextMatrix(i, c++, value);
        }
        shadeHeadings(1, kb::vbMenuBar);
        Grid->setRow(Grid->FixedRows() < Grid->Rows() ? Grid->FixedRows() : 0);
        Grid->setColSel(Grid->Col());
        Grid->setRowSel(Grid->Row());
    } else if (OptGrid[1]->isChecked()) {
        mSection = 1;
        Frame2->setTitle(QStringLiteral("Council Members - The Council also Includes the District Bridge Officers"));
        for (int i = 1; i <= gCouncilList.Count(); ++i) {
            const CouncilRow& r = gCouncilList(i);
            int c = 0;
            for (const QString& value : {r.Squadron, r.SqdNo, r.ActMem, r.Cert, r.Last, r.First, r.Rank, r.Grade})
                Grid->setTextMatrix(i, c++, value);
        }
    }
    fitGridToCells();
    Grid->show();
}

// The grid takes the size of its cells (the grid lines lie inside them),
// with a scroll bar only where its room in the frame cuts the cells off: no
// empty band beside the last column or below the last row. The scroll area
// would show or hide a bar only once the events queued by the change have
// run, so the horizontal bar is switched off outright while every column
// shows.
void K536grid::fitGridToCells()
{
    int columns = 0;
    for (int c = 0; c < Grid->Cols(); ++c)
        columns += kb::toPixelsX(Grid->ColWidth(c));
    int rows = 0;
    for (int r = 0; r < Grid->Rows(); ++r)
        rows += kb::toPixelsY(Grid->RowHeight(r));
    const int frame = 2 * Grid->frameWidth();
    const int bar = Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid->verticalScrollBar());
    const int roomWidth = Frame2->width() - kb::toPixelsX(1236);
    const int roomHeight = Frame2->height() - kb::toPixelsY(400);
    const bool vertical = rows + frame > roomHeight;
    const int width = std::min(columns + frame + (vertical ? bar : 0), roomWidth);
    const bool horizontal = columns + frame + (vertical ? bar : 0) > roomWidth;
    Grid->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    Grid->resize(width, std::min(rows + frame + (horizontal ? bar : 0), roomHeight));
}

// --- Add and Rem in the council

void K536grid::AddToSection(int row, const MemberFields& member)
{
    if (row > gCouncilList.Count())
        return;
    SetHolder(gCouncilList(row), member);
    SaveDistrictReport();
    FillGrid();
}

void K536grid::RemoveFromSection(int row)
{
    if (row > gCouncilList.Count())
        return;
    CouncilRow& r = gCouncilList(row);
    for (QString* value : {&r.Cert, &r.Last, &r.First, &r.Rank, &r.Grade})
        value->clear();
    SaveDistrictReport();
    FillGrid();
}

// --- cell editing

bool K536grid::CellEditable(int row, int) const
{
    // Every key is typed in the edit box: the district grid has no column
    // with a certificate or grade key rule.
    return row != 0 && !(mSection == 0 && gOfficerList(row).Heading);
}

int K536grid::CellLimit(int col) const
{
    // Last, First, Rank and Grade of SqdCdr (from column 4) and Officers
    // (from column 2).
    const int first = mSection == 1 ? 4 : 2;
    static const int limits[] {25, 16, 8, 2};
    return col >= first && col < first + 4 ? limits[col - first] : 32767;
}

void K536grid::StoreEdit(const QString& t)
{
    // Only the holder's name, rank and grade are kept; the grid is rebuilt
    // from the lists, so an edit of another column vanishes.
    QString* field = nullptr;
    if (mSection == 1 && mEditRow <= gCouncilList.Count()) {
        CouncilRow& r = gCouncilList(mEditRow);
        field = mEditCol == 4 ? &r.Last
            : mEditCol == 5   ? &r.First
            : mEditCol == 6   ? &r.Rank
            : mEditCol == 7   ? &r.Grade
                              : nullptr;
    } else if (mSection == 0 && mEditRow <= gOfficerList.Count()) {
        OfficerRow& o = gOfficerList(mEditRow);
        field = mEditCol == 2 ? &o.Last
            : mEditCol == 3   ? &o.First
            : mEditCol == 4   ? &o.Rank
            : mEditCol == 5   ? &o.Grade
                              : nullptr;
    }
    if (field)
        *field = t;
}

} // namespace kbaddin
