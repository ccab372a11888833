// Column geometry of the roster printer's pages: default column positions
// per report kind and paper, the left edge of each column with the binder
// offset, the width a column's text may fill and the fitting of wider text
// (printed smaller, then cut with a mark), and the rules between columns and
// under the header and above the footer.
#include "printing/PrintRoster.h"

#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace kb {

bool PrintRoster::HalfLetter() const
{
    return optSize[1]->isChecked();
}

void PrintRoster::SetDefaultTabs()
{
    FlagScope busy(ControlsBusy);
    const bool binder = !optextpo[1]->isChecked();
    const bool half = HalfLetter();
    const auto set = [&](std::initializer_list<int> centred, std::initializer_list<int> binderPositions) {
        const std::initializer_list<int>& positions = binder ? binderPositions : centred;
        QScrollBar* bars[] = {HS_1, HS_2, HS_3};
        int i = 0;
        for (int position : positions)
            bars[i++]->setValue(position);
    };
    const auto extra = [&](int centred, int binderValue, const QString& caption) {
        HS_5->setValue(binder ? binderValue : centred);
        Label14->setText(caption);
        for (QWidget* w : std::initializer_list<QWidget*> {HS_5, Label13, Label14})
            w->show();
    };
    const auto hideExtra = [&] {
        for (QWidget* w : std::initializer_list<QWidget*> {HS_5, Label13, Label14})
            w->hide();
    };
    const auto byColumns = [&] { SetUpDownControls(ColumnCount >= 2, ColumnCount == 3); };

    if (ReportKind[KindRosterTable] || ReportKind[KindOrgTable]) {
        if (!half) {
            if (ColumnCount == 1)
                set({68}, {60});
            else if (ColumnCount == 2)
                set({38, 100}, {46, 108});
            else
                set({20, 68, 116}, {28, 76, 124});
            byColumns();
        } else if (ColumnCount == 1) {
            set({40}, {46});
            byColumns();
        } else if (ColumnCount == 2) {
            set({16, 60}, {22, 66});
            byColumns();
        }
        if (ReportKind[KindOrgTable])
            extra(4, 4, QStringLiteral("Offset Tab"));
        else
            hideExtra();
    } else if (ReportKind[KindLabel]) {
        if (!half) {
            set({8, 64, 120}, {8, 64, 120});
            extra(12, 12, QStringLiteral("Vert. Pos'n."));
            SetUpDownControls(true, true);
        }
    } else if (ReportKind[KindRosterList] || ReportKind[KindOrgList]) {
        set({20}, {26});
        hideExtra();
        SetUpDownControls(false, false);
    } else {
        if (!half) {
            if (ColumnCount == 1)
                set({90}, {98});
            else if (ColumnCount == 2)
                set({72, 106}, {90, 114});
            else
                set({56, 90, 124}, {64, 98, 132});
            extra(20, 28, QStringLiteral("Job List"));
            byColumns();
        } else {
            if (ColumnCount == 1)
                set({60}, {68});
            else if (ColumnCount == 2)
                set({48, 76}, {56, 84});
            extra(16, 24, QStringLiteral("Job List"));
            SetUpDownControls(ColumnCount >= 2, false);
        }
    }
    CenteredTab[1] = HS_1->value();
    CenteredTab[2] = HS_2->value();
    CenteredTab[3] = HS_3->value();
}

void PrintRoster::SetTab1(double& tab, int index)
{
    FlagScope busy(ControlsBusy);
    const std::array<int, 3> positions = {HS_1->value(), HS_2->value(), HS_3->value()};
    if (!(ReportKind[KindRosterTable] || ReportKind[KindOrgTable] || ReportKind[KindRosterList]
            || ReportKind[KindOrgList])) {
        if (index == 0 || index == 10 || index == 20)
            tab = positions[index / 10] / 20.0;
        return;
    }
    const bool half = HalfLetter();
    int column = 0;
    if (!half) {
        if (index == 0)
            column = 1;
        else if (index == 9 && ColumnCount >= 2)
            column = 2;
        else if (index == 18 && ColumnCount == 3)
            column = 3;
    } else if (ColumnCount <= 2) {
        if (index == 0)
            column = 1;
        else if (index == 6 && ColumnCount == 2)
            column = 2;
    }
    if (column == 0)
        return;
    tab = positions[column - 1] / 20.0;
    if (optextpo[0]->isChecked() && CurPage % 2 == 0)
        tab -= half ? 0.6 : 0.8;
}

void PrintRoster::SetColumns(int kind)
{
    FlagScope busy(ControlsBusy);
    switch (kind) {
    case KindRosterTable:
    case KindOrgTable:
        for (QRadioButton* option : OPcols)
            option->setEnabled(true);
        break;
    case KindLabel:
        OPcols[0]->setEnabled(false);
        OPcols[1]->setEnabled(false);
        OPcols[2]->setEnabled(true);
        OPcols[2]->setChecked(true);
        break;
    case KindRosterList:
    case KindOrgList:
        OPcols[0]->setEnabled(true);
        OPcols[1]->setEnabled(false);
        OPcols[2]->setEnabled(false);
        OPcols[0]->setChecked(true);
        break;
    default:
        break;
    }
}

void PrintRoster::SetUpDownControls(bool showC2, bool showC3)
{
    for (QWidget* w : std::initializer_list<QWidget*> {HS_2, Label6, Label9})
        w->setVisible(showC2);
    for (QWidget* w : std::initializer_list<QWidget*> {HS_3, Label7, Label10})
        w->setVisible(showC3);
}

void PrintRoster::cmdResetTabs_Click()
{
    SetDefaultTabs();
    RepaintPage();
}

void PrintRoster::SetTruncationVal()
{
    const double separator = chkColSep->checkState() == Qt::Checked ? 0.2 : 0.0;
    const double c1 = HS_1->value() / 20.0;
    const double c2 = HS_2->value() / 20.0;
    const double c3 = HS_3->value() / 20.0;
    const bool half = HalfLetter();
    switch (ColumnCount) {
    case 1:
        TruncWidth[1] = half ? 5.0 - c1 : 8.5 - PrintOffsetX - c1;
        break;
    case 2:
        TruncWidth[1] = c2 - c1 - separator;
        TruncWidth[2] = half ? 5.0 - PrintOffsetX - c2 : 8.5 - c2;
        break;
    default:
        TruncWidth[1] = c2 - c1 - separator;
        TruncWidth[2] = c3 - c2 - separator;
        TruncWidth[3] = 8.5 - PrintOffsetX - c3;
        break;
    }
    // The widths above are those of a Letter sheet with even margins. On a
    // narrower sheet (A4) the page's columns move left by the difference, as
    // far as the printable edge on the left allows, so that each column
    // keeps its Letter width and a text cut on one paper is cut on the
    // other; whatever is still too wide stops at the printable edge. The
    // organization table prints its preview's positions from the printable
    // area's corner, so on paper it stands the printer's left margin further
    // right.
    const PrinterMargins margins = GetPrinterMargins();
    const double onPaper = ReportKind[KindOrgTable] ? PrintOffsetX : 0;
    TableShift = 0;
    if (!half && (ReportKind[KindRosterTable] || ReportKind[KindOrgTable] || ReportKind[KindK622])) {
        double first = 0;
        SetTab1(first, 0);
        // The officer listing's office names stand left of its columns.
        if (ReportKind[KindK622])
            first = std::min(first, HS_5->value() / 20.0);
        const double sheet = margins.Left + margins.Width + margins.Right;
        TableShift = std::clamp(8.5 - sheet, 0.0, std::max(0.0, first + onPaper - margins.Left));
    }
    const double edge = PrintableRight();
    const std::array<double, 4> starts = {0, c1, c2, c3};
    for (int column = 1; column <= std::min(ColumnCount, 3); ++column)
        TruncWidth[column] = std::min(TruncWidth[column], edge - (starts[column] - TableShift + onPaper));
}

double PrintRoster::ColumnRoom(int column, double x) const
{
    // A text stops short of the next column, so that the two are not read
    // as one.
    return TruncWidth[column] - x - (column < ColumnCount ? ColumnGap : 0);
}

// Measured on the printer in its current font, so that the preview shows
// what the paper does; on the preview a cut text is drawn red.
bool PrintRoster::TruncationTest(QString& text, int column, double x, double& size, qsizetype keep)
{
    size = Printer().FontSize;
    if (column < 1 || column > 3)
        return false;
    const bool cut = FitToRoom(text, ColumnRoom(column, x), Printer(), size, keep);
    if (cut)
        PicPage().ForeColor = 255;
    return cut;
}

double PrintRoster::FitInRoom(QString& text, double room, double& size)
{
    PrintSurface& printer = Printer();
    FitToRoom(text, room, printer, size);
    const double own = printer.FontSize;
    printer.FontSize = size;
    const double width = printer.TextWidth(text);
    printer.FontSize = own;
    return width;
}

void PrintRoster::PrintFitted(PrintSurface& target, const QString& text, double size, double room)
{
    const double scale = PrintTarget == QLatin1String("P") ? 1.0 : PreviewScale();
    PrintSized(target, text, size * scale, room);
}

double PrintRoster::PrintableRight() const
{
    const PrinterMargins margins = GetPrinterMargins();
    return HalfLetter() ? 5.5 - margins.Right : margins.Left + margins.Width;
}

void PrintRoster::LinesV(PrintSurface& target, double x)
{
    if (ColumnCount == 1)
        return;
    const bool onPrinter = PrintTarget == QLatin1String("P");
    const double dx = onPrinter ? PrintOffsetX : 0;
    const double dy = onPrinter ? PrintOffsetY : 0;
    const double bottom = HalfLetter() ? 7.75 : 10.1;
    target.Line(x - 0.2 - dx, 0.7 - dy, x - 0.22 - dx, bottom - dy, 0, BoxFilled);
}

void PrintRoster::LinesH(bool header, bool footer, PrintSurface& target)
{
    const bool onPrinter = PrintTarget == QLatin1String("P");
    const double dx = onPrinter ? PrintOffsetX : 0;
    const double dy = onPrinter ? PrintOffsetY : 0;
    const double right = std::min(HalfLetter() ? 5.0 : 8.0, PrintableRight());
    const double bottom = HalfLetter() ? 7.75 : 10.1;
    if (header)
        target.Line(0.5 - dx, 0.7 - dy, right - dx, 0.72 - dy, 0, BoxFilled);
    if (footer)
        target.Line(0.5 - dx, bottom - dy, right - dx, bottom + 0.02 - dy, 0, BoxFilled);
}

} // namespace kb
