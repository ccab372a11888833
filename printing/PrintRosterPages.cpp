// The roster table page (member entries of up to six rows in up to three
// columns, with optional alphabetic separators) and the list page (one line
// per record, a column per item), and the building of an entry's rows from
// the row definitions, which the labels use too.
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "platform/Error.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace kb {

namespace {

struct PaperTable {
    int perColumn;
    double firstTop;
    double distance;
};

} // namespace

QString LastNameLetter(const jet::RecordsetPtr& rs)
{
    return FieldText(rs, QStringLiteral("Last")).left(1).toUpper();
}

QStringList PrintRoster::RowItems(const QString& definition, int limit)
{
    QStringList items;
    QString d = definition;
    for (int i = 0; i < limit; ++i) {
        const qsizetype end = d.indexOf(QStringLiteral("\","), 1);
        if (end < 0)
            break;
        const int start = d.startsWith(QLatin1Char('"')) ? 1 : 0;
        items << d.mid(start, end - start);
        d = d.mid(end + 2);
    }
    return items;
}

void PrintRoster::ParseRow(QString& text)
{
    while (text.contains(QStringLiteral("()")))
        text.replace(QStringLiteral("()"), QString());
}

qsizetype StateZipLength(const QString& cityStateZip)
{
    const qsizetype comma = cityStateZip.lastIndexOf(QStringLiteral(", "));
    return comma < 0 ? 0 : cityStateZip.size() - comma;
}

void PrintRoster::RosterInfo(
    std::array<QString, 8>& rows, const std::array<QString, 7>& definitions, std::array<qsizetype, 8>* keep)
{
    for (int r = 1; r <= 6; ++r) {
        QString& row = rows[r];
        if (keep)
            (*keep)[r] = 0;
        if (definitions[r].isEmpty()) {
            row.clear();
            continue;
        }
        // Where the state and ZIP code of the row's address begin.
        qsizetype stateZip = -1;
        for (const QString& item : RowItems(definitions[r], 50)) {
            const QString text = GetData(item);
            if (item == QLatin1String("S") && StateZipLength(text) > 0)
                stateZip = row.size() + text.size() - StateZipLength(text);
            row += text;
            if (chkBarcode->isChecked() && r == 3)
                BarcodeSource = text;
        }
        // The state and ZIP, and what follows them, stay whole; found again
        // after the cleanup below.
        const QString kept = stateZip < 0 ? QString() : row.mid(stateZip);
        if (chkClean->isChecked()) {
            if (row.contains(QLatin1Char('(')))
                ParseRow(row);
            while (!row.isEmpty() && QStringLiteral(",;:-").contains(row.back()))
                row.chop(1);
        }
        if (row.trimmed().isEmpty())
            row = SkippedRow;
        else if (keep && !kept.isEmpty())
            (*keep)[r] = row.contains(kept) ? row.size() - row.lastIndexOf(kept) : StateZipLength(row);
    }
}

namespace {

// The largest size, in quarter points from `measure`'s own down to
// `smallest`, at which `lines` lines are at most `height` high;
// `smallest` when none is. The surface keeps its size.
double SizeToFitLines(int lines, double height, PrintSurface& measure, double smallest)
{
    const double own = measure.FontSize;
    double size = own;
    while (size > smallest && lines * measure.TextHeight() > height) {
        size = std::max(smallest, size - 0.25);
        measure.FontSize = size;
    }
    measure.FontSize = own;
    return size;
}

// The row that takes line `line` (from 1) of an entry or a label; 0 for
// line 0.
int RowOfLine(const std::array<QString, 8>& rows, int line)
{
    int row = 0;
    for (int taken = 0; row < 6 && taken < line;)
        if (rows[++row] != SkippedRow)
            ++taken;
    return row;
}

} // namespace

RowsFit FitRowsToHeight(
    const std::array<QString, 8>& rows, int last, double height, PrintSurface& printer, double smallest)
{
    RowsFit fit;
    fit.LastRow = last;
    // A skipped row takes no line, an empty one its line.
    int lines = 0;
    for (int row = 1; row <= last; ++row) {
        if (rows[row] == SkippedRow)
            continue;
        ++lines;
        if (!rows[row].trimmed().isEmpty())
            fit.TextLines = lines;
    }
    fit.Size = SizeToFitLines(fit.TextLines, height, printer, smallest);
    const double own = printer.FontSize;
    printer.FontSize = fit.Size;
    fit.Pitch = printer.TextHeight();
    printer.FontSize = own;
    const int fitting = std::max(int(std::floor(height / fit.Pitch + 1e-9)), 0);
    fit.LeftOff = fit.TextLines > fitting;
    if (fit.LeftOff)
        fit.LastRow = RowOfLine(rows, fitting);
    return fit;
}

void MarkRowsLeftOff(std::array<QString, 8>& rows, std::array<CellFit, 8>& cells, const RowsFit& lines, double room,
    double smallest, PrintSurface& printer)
{
    if (!lines.LeftOff)
        return;
    // The last row shown that holds text tells that rows follow.
    int row = lines.LastRow;
    while (row >= 1 && (rows[row] == SkippedRow || rows[row].trimmed().isEmpty()))
        --row;
    if (row < 1 || cells[row].Cut)
        return;
    QString& text = rows[row];
    CellFit& cell = cells[row];
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    text += CutMark;
    const double own = printer.FontSize;
    cell.Size = std::min(cell.Size, SizeToFit(text, room, printer, smallest));
    printer.FontSize = cell.Size;
    CutToRoom(text, room, printer, 0, CutMark);
    printer.FontSize = own;
    cell.Cut = true;
}

// Where the roster-table page begins: recorded when a new page is drawn on
// the preview, returned to when the page is printed or drawn again.
void PrintRoster::AssignAlpha(bool& failed)
{
    if (PrintTarget == QLatin1String("P") || Repainting) {
        MemberSet->MoveFirst();
        MemberSet->FindFirst(QStringLiteral("Members.Mem_ID = ?"), {qlonglong(PageStartID)});
        if (MemberSet->NoMatch())
            failed = true;
        AlphaLetter = PageStartLetter;
        return;
    }
    PageStartID = long(MemberSet->Fields(QStringLiteral("Members.Mem_ID")).Value().toLongLong());
    if (!AlphaLetter.isEmpty() && LastNameLetter(MemberSet) != AlphaLetter)
        AlphaLetter.clear();
    PageStartLetter = AlphaLetter;
}

bool PrintRoster::PrintRost(PrintSurface& target)
{
    if (LayoutLoading)
        return true;
    try {
        if (!SetTarget(target))
            return renderFailed(QString());
        bool failed = false;
        AssignAlpha(failed);
        if (failed)
            throw Error(3021, QStringLiteral("The first member of the page is no longer in the list."),
                QStringLiteral("PrintRost"));
        const bool onPrinter = PrintTarget == QLatin1String("P");
        const bool half = HalfLetter();
        FitPaper(target);
        const PaperTable paper = half ? PaperTable {6, 1.0, 1.05} : PaperTable {9, 0.8, 1.03};
        const double scale = onPrinter ? 1.0 : PreviewScale();
        const PrinterMargins margins = GetPrinterMargins();
        const double printableBottom = margins.Top + margins.Height;
        PageTop(target);
        const int perPage = paper.perColumn * ColumnCount;
        SetTruncationVal();
        for (auto& entry : EntryRows)
            entry.fill(QString());
        for (auto& entry : EntryKeep)
            entry.fill(0);
        int count = 0;
        int slot = 1;
        double tab = 0;
        double y = 0;
        while (!MemberSet->EOF_() && count < perPage) {
            if (count % paper.perColumn == 0) {
                ColumnNo = count / paper.perColumn + 1;
                SetTab1(tab, count);
                tab -= TableShift;
                if (count > 0 && chkColSep->isChecked())
                    LinesV(target, tab);
                if (onPrinter)
                    tab -= PrintOffsetX;
                for (auto& entry : EntryRows)
                    entry.fill(QString());
                for (auto& entry : EntryKeep)
                    entry.fill(0);
                slot = 1;
                y = paper.firstTop - (onPrinter ? PrintOffsetY : 0);
                target.CurrentY = y;
            }
            const QString letter = LastNameLetter(MemberSet);
            if (CKalpha->isChecked() && letter != AlphaLetter) {
                // A separator never takes the last slot of a column.
                if (count % paper.perColumn != paper.perColumn - 1) {
                    AlphaLetter = letter;
                    EntryRows[slot][3] = letter;
                }
            } else {
                RosterInfo(EntryRows[slot], TableRows, &EntryKeep[slot]);
                MemberSet->MoveNext();
            }
            if (MemberSet->EOF_() || slot == paper.perColumn) {
                for (int s = 1; s <= slot; ++s) {
                    // The entry's room reaches down to the next entry's top,
                    // and no further than the printer reaches.
                    const double top = y + (onPrinter ? PrintOffsetY : 0);
                    const double height = std::max(std::min(top + paper.distance, printableBottom) - top, 0.0);
                    std::array<QString, 8> rows = EntryRows[s];
                    std::array<CellFit, 8> cells {};
                    const RowsFit lines = FitEntry(rows, cells, EntryKeep[s], height);
                    // The entry's lines in its own size, each a line of it
                    // below the last as the printer measures it, so that the
                    // preview's lines, in fonts of whole dots, end where the
                    // paper's do.
                    target.FontSize = lines.Size * scale;
                    int line = 0;
                    for (int r = 1; r <= lines.LastRow; ++r) {
                        if (rows[r] == SkippedRow)
                            continue;
                        // A cut text is red on the preview.
                        if (cells[r].Cut && !onPrinter)
                            target.ForeColor = 255;
                        target.CurrentX = tab;
                        target.CurrentY = y + lines.Pitch * line++;
                        PrintFitted(target, rows[r], cells[r].Size, ColumnRoom(ColumnNo, 0));
                        target.ForeColor = 0;
                    }
                    target.FontSize = double(PageFontSize) * scale;
                    y += paper.distance;
                    if (!onPrinter)
                        target.Refresh();
                }
            }
            ++count;
            ++slot;
        }
        PrintFooter(target);
        if (onPrinter && MemberSet->EOF_())
            ReportEnd = true;
        return true;
    } catch (const Error&) {
        return renderFailed(QStringLiteral("PrintRoster PrintRost, printing problem."));
    }
}

RowsFit PrintRoster::FitEntry(
    std::array<QString, 8>& rows, std::array<CellFit, 8>& cells, const std::array<qsizetype, 8>& keep, double height)
{
    PrintSurface& printer = Printer();
    const double own = printer.FontSize;
    const double smallest = std::min(SmallestPrintSize, own);
    const RowsFit lines = FitRowsToHeight(rows, 6, height, printer, smallest);
    printer.FontSize = lines.Size;
    for (int r = 1; r <= lines.LastRow; ++r)
        if (rows[r] != SkippedRow)
            cells[r].Cut = TruncationTest(rows[r], ColumnNo, 0, cells[r].Size, keep[r]);
    MarkRowsLeftOff(rows, cells, lines, ColumnRoom(ColumnNo, 0), smallest, printer);
    printer.FontSize = own;
    // The cut rows are drawn red one by one.
    PicPage().ForeColor = 0;
    return lines;
}

bool PrintRoster::PrintList(PrintSurface& target)
{
    if (LayoutLoading)
        return true;
    try {
        if (!SetTarget(target))
            return renderFailed(QString());
        const bool onPrinter = PrintTarget == QLatin1String("P");
        const double dx = onPrinter ? PrintOffsetX : 0;
        const double dy = onPrinter ? PrintOffsetY : 0;
        const double scale = onPrinter ? 1.0 : PreviewScale();
        const bool half = HalfLetter();
        HalfPageOutline(target);
        target.CurrentY = 0;
        target.Print();
        int lines = 0;
        double pitch = 0;
        if (ListFitsPage) {
            lines = int(MemberSet->RecordCount());
            pitch = 8.1 / lines;
        } else {
            const bool single = chkSS->checkState() != Qt::Unchecked;
            lines = half ? (single ? 40 : 22) : (single ? 54 : 30);
            pitch = single ? 0.15 : 0.27;
        }
        if (onPrinter || Repainting)
            MemberSet->setBookmark(PageStartMark);
        else
            PageStartMark = MemberSet->Bookmark();
        double tab = 0;
        SetTab1(tab, 0);
        if (CKHeader->isChecked())
            PrintHeader(target);
        if (chkHeadLine->isChecked())
            LinesH(true, false, target);
        // A text of its own (a note, a column's head) fitted into the room
        // from x (sheet inches) to `end`, or to the printable edge, in the
        // page font made bold, underlined or larger as asked, measured on
        // the printer as it prints on paper.
        const auto printNote = [&](const QString& note, double x, double y, double end, bool bold, bool underline,
                                   bool larger) {
            const double points = double(larger ? PageFontSize + 2 : PageFontSize);
            for (PrintSurface* surface : {&target, &Printer()}) {
                surface->FontBold = bold || PageFontBold;
                surface->FontUnderline = underline;
            }
            target.FontSize = points * scale;
            Printer().FontSize = points;
            QString text = note;
            double size = 0;
            const double room = (end > 0 ? end : PrintableRight()) - x;
            FitInRoom(text, room, size);
            target.CurrentX = x - dx;
            target.CurrentY = y - dy;
            PrintFitted(target, text, size, room);
            for (PrintSurface* surface : {&target, &Printer()}) {
                surface->FontBold = PageFontBold;
                surface->FontUnderline = false;
            }
            target.FontSize = double(PageFontSize) * scale;
            Printer().FontSize = double(PageFontSize);
        };
        if (chkListNoteUp->isChecked())
            printNote(txtListNoteUp->text(), tab, 0.8, 0, chkLNUbold->isChecked(), false, chkLNUbig->isChecked());
        std::array<double, 21> widths {};
        ListInfo(target, widths, tab, pitch);
        const auto walk = [&](const std::function<void(int, double)>& cell) {
            double x = 0;
            for (int k = 1; k <= 20; ++k) {
                if (widths[k] == 0)
                    break;
                x += widths[k];
                cell(k, x);
            }
        };
        // Where the text of column k may reach: short of the row's next
        // column, or, for its last (0), to the printable edge.
        const int lastItem = int(RowItems(ListRow, 20).size());
        const auto columnEnd = [&](int k, double x) {
            return k < lastItem ? x + widths[size_t(k + 1)] - ColumnGap : 0.0;
        };
        if (chkColHead->isChecked()) {
            walk([&](int k, double x) {
                if (!ColumnHeads[k - 1].isEmpty())
                    printNote(ColumnHeads[k - 1], x, 1.2, columnEnd(k, x), chkColH_B->isChecked(),
                        chkColH_UL->isChecked(), false);
            });
        }
        double y = 1.2 + pitch / 2;
        for (int line = 1; line <= lines && line <= 60; ++line) {
            y += pitch;
            walk([&](int k, double x) {
                if (ListCells[line][k].isEmpty())
                    return;
                const CellFit& fit = ListFit[line][k];
                if (fit.Cut && !onPrinter)
                    target.ForeColor = 255;
                target.CurrentX = x - dx;
                target.CurrentY = y - dy;
                const double end = columnEnd(k, x);
                PrintFitted(target, ListCells[line][k], fit.Size, (end > 0 ? end : PrintableRight()) - x);
                target.ForeColor = 0;
            });
        }
        if (chkListNoteDn->isChecked()) {
            SetTab1(tab, 0);
            printNote(txtListNoteDn->text(), tab, half ? 7.5 : 9.7, 0, chkLNDbold->isChecked(), false, false);
        }
        PrintFooter(target);
        if (onPrinter && MemberSet->EOF_())
            ReportEnd = true;
        return true;
    } catch (const Error&) {
        return renderFailed(QStringLiteral("PrintRoster PrintList, printing problem:"));
    }
}

void PrintRoster::ListInfo(PrintSurface& target, std::array<double, 21>& widths, double tab, double pitch)
{
    for (auto& line : ListCells)
        line.fill(QString());
    for (auto& line : ListFit)
        line.fill(CellFit());
    const bool half = HalfLetter();
    const bool single = chkSS->checkState() == Qt::Checked;
    const int lines = ListFitsPage ? int(MemberSet->RecordCount()) : (half ? (single ? 40 : 22) : (single ? 54 : 30));
    if (ListRow.isEmpty())
        return;
    const QStringList items = RowItems(ListRow, 20);
    UpDown6->setMaximum(std::max<int>(1, int(items.size())));
    for (int line = 1; line <= lines && line <= 60; ++line) {
        for (int k = 1; k <= items.size(); ++k)
            ListCells[line][k] = GetData(items[k - 1]);
        MemberSet->MoveNext();
        if (MemberSet->EOF_())
            break;
    }
    FitListColumns(PrintableRight() - tab, items, pitch);
    const double scale = PrintTarget == QLatin1String("P") ? 1.0 : PreviewScale();
    for (int c = 1; c <= 19; ++c) {
        double widest = 0;
        for (int line = 1; line <= 60; ++line) {
            if (ListCells[line][c].isEmpty())
                continue;
            // A cell printed smaller is measured at its own size.
            const double size = ListFit[line][c].Size;
            if (size > 0)
                target.FontSize = size * scale;
            widest = std::max(widest, target.TextWidth(ListCells[line][c]));
            if (size > 0)
                target.FontSize = double(PageFontSize) * scale;
        }
        widths[c + 1] = widest;
    }
    widths[1] = tab;
    for (int c = 2; c <= 20; ++c)
        widths[c] += 0.2;
}

// Where a page's lines would run past the printable edge, the widest
// columns are narrowed to one width that makes them fit, no narrower than
// their texts need at the smallest roster size while that can be, and a
// cell wider than its column is printed smaller until it fits it, so that
// one long address does not push the columns after it off the paper; a
// text too wide even so does not narrow the other columns. Where the lines
// are far enough apart a cell may take two lines instead, when that prints
// it larger or whole; what fits neither way is cut with the mark. A page
// whose lines fit is left alone. Measured on the printer, so that the
// preview shows what the paper does.
void PrintRoster::FitListColumns(double room, const QStringList& items, double pitch)
{
    PrintSurface& printer = Printer();
    const double pageSize = printer.FontSize;
    const double smallest = std::min(SmallestPrintSize, pageSize);
    // Two lines of a cell stay clear of the lines above and below it.
    const double twoLines = std::min(pitch, 2 * pitch - printer.TextHeight());
    printer.FontSize = smallest;
    const bool wrapping = 2 * printer.TextHeight() <= twoLines;
    // Each column's texts: their widths in the page font and the room each
    // needs at the smallest size, on two lines where they may; the widest
    // of the first, and the largest of the second.
    struct Need {
        double Page;
        double Least;
    };
    std::array<std::vector<Need>, 20> needs {}; // column 1..19
    std::array<double, 20> widest {};
    std::array<double, 20> least {};
    int last = 0;
    for (int c = 1; c <= 19 && c <= items.size(); ++c) {
        for (int line = 1; line <= 60; ++line) {
            const QString& cell = ListCells[line][c];
            if (cell.isEmpty())
                continue;
            double need = printer.TextWidth(cell);
            for (const LineBreak& at : wrapping ? LineBreaks(cell) : QList<LineBreak>()) {
                const auto [first, second] = at.Lines(cell);
                need = std::min(need, std::max(printer.TextWidth(first), printer.TextWidth(second)));
            }
            printer.FontSize = pageSize;
            needs[c].push_back({printer.TextWidth(cell), need});
            printer.FontSize = smallest;
            widest[c] = std::max(widest[c], needs[c].back().Page);
            least[c] = std::max(least[c], need);
            last = c;
        }
    }
    printer.FontSize = pageSize;
    // The texts' room: the gaps between the columns are kept, an empty
    // column's among them; none follows the last. A tab so far right that
    // not even the gaps fit leaves nothing to share.
    const double texts = room - 0.2 * (last - 1);
    const auto total = [&](const std::array<double, 20>& widths) {
        return std::accumulate(widths.begin() + 1, widths.begin() + last + 1, 0.0);
    };
    if (last == 0 || texts <= 0 || total(widest) <= texts)
        return;
    // One width shared by the columns, each column's no less than `lower`
    // and no more than `upper` gives it: the narrow ones keep theirs.
    const auto share = [&](const std::array<double, 20>& lower, const std::array<double, 20>& upper) {
        const auto columnWidth = [&](int c, double cap) { return std::clamp(cap, lower[c], upper[c]); };
        double cap = 0;
        double wider = *std::max_element(upper.begin() + 1, upper.begin() + last + 1);
        for (int i = 0; i < 50; ++i) {
            const double middle = (cap + wider) / 2;
            double sum = 0;
            for (int c = 1; c <= last; ++c)
                sum += columnWidth(c, middle);
            (sum <= texts ? cap : wider) = middle;
        }
        std::array<double, 20> widths {};
        for (int c = 1; c <= last; ++c)
            widths[c] = columnWidth(c, cap);
        return widths;
    };
    // A text that does not fit even at the smallest size, in the width its
    // column would have with every column's texts at that size, gives way
    // alone: the columns are laid out for the page's other texts, in the
    // page font where they all fit so, else at the smallest size, and it
    // takes the room left.
    const std::array<double, 20> smallestWidths = share({}, least);
    std::array<double, 20> pageFont {};
    std::array<double, 20> smallestSize {};
    for (int c = 1; c <= last; ++c) {
        for (const Need& need : needs[c]) {
            if (need.Least > smallestWidths[c] + 1e-9)
                continue;
            pageFont[c] = std::max(pageFont[c], need.Page);
            smallestSize[c] = std::max(smallestSize[c], need.Least);
        }
    }
    const std::array<double, 20> widths = share(total(pageFont) <= texts ? pageFont : smallestSize, widest);
    for (int c = 1; c <= last; ++c) {
        const double width = widths[c];
        // A city-state-zip cell keeps its state and ZIP code.
        const bool cityStateZip = items[c - 1] == QLatin1String("S");
        for (int line = 1; line <= 60; ++line) {
            QString& cell = ListCells[line][c];
            if (!cell.isEmpty() && printer.TextWidth(cell) > width)
                ListFit[line][c] = FitListCell(
                    cell, width, wrapping ? twoLines : 0, smallest, cityStateZip ? StateZipLength(cell) : 0);
        }
    }
}

CellFit PrintRoster::FitListCell(QString& cell, double width, double twoLines, double smallest, qsizetype keep)
{
    PrintSurface& printer = Printer();
    const double pageSize = printer.FontSize;
    CellFit fit;
    fit.Size = SizeToFit(cell, width, printer, smallest);
    printer.FontSize = fit.Size;
    const bool oneLine = printer.TextWidth(cell) <= width;
    printer.FontSize = pageSize;
    QString wrapped = cell;
    CellFit two;
    if (twoLines > 0 && WrapToRoom(wrapped, width, twoLines, smallest, keep, printer, two.Size, two.Cut)
        && (!oneLine || (!two.Cut && two.Size > fit.Size))) {
        cell = wrapped;
        return two;
    }
    if (!oneLine) {
        printer.FontSize = fit.Size;
        fit.Cut = CutToRoom(cell, width, printer, keep, CutMark);
        printer.FontSize = pageSize;
    }
    return fit;
}

void PrintRoster::ListRows(bool enable)
{
    for (int i = 2; i <= 6; ++i)
        optLine[i]->setEnabled(enable);
}

} // namespace kb
