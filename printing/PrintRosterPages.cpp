// The roster table page (member entries of up to six rows in up to three
// columns, with optional alphabetic separators) and the list page (one line
// per record, a column per item), and the building of an entry's rows from
// the row definitions, which the labels use too.
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "platform/Error.h"
#include "platform/print/PrintSurface.h"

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

// Marks a defined row whose text is blank: it takes no line.
const QString SkippedRow = QStringLiteral("^^!^^");

// Where a list cell stops getting smaller (points): a bound for the
// search, far below any address that fits a page.
constexpr double SmallestListSize = 1;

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
        PageTop(target);
        const int perPage = paper.perColumn * ColumnCount;
        SetTruncationVal();
        for (auto& entry : EntryRows)
            entry.fill(QString());
        int count = 0;
        int slot = 1;
        double tab = 0;
        double y = 0;
        while (!MemberSet->EOF_() && count < perPage) {
            if (count % paper.perColumn == 0) {
                ColumnNo = count / paper.perColumn + 1;
                SetTab1(tab, count);
                if (count > 0 && chkColSep->isChecked())
                    LinesV(target, tab);
                if (onPrinter)
                    tab -= PrintOffsetX;
                for (auto& entry : EntryRows)
                    entry.fill(QString());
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
                RosterInfo(EntryRows[slot], TableRows);
                MemberSet->MoveNext();
            }
            if (MemberSet->EOF_() || slot == paper.perColumn) {
                for (int s = 1; s <= slot; ++s) {
                    target.CurrentY = y;
                    for (int r = 1; r <= 7; ++r) {
                        QString text = EntryRows[s][r];
                        TruncationTest(text, ColumnNo, 0);
                        target.CurrentX = tab;
                        if (text != SkippedRow)
                            target.Print(text);
                        PicPage().ForeColor = 0;
                    }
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
        if (chkListNoteUp->isChecked()) {
            if (chkLNUbold->isChecked())
                target.FontBold = true;
            if (chkLNUbig->isChecked())
                target.FontSize = double(PageFontSize + 2) * scale;
            target.CurrentX = tab - dx;
            target.CurrentY = 0.8 - dy;
            target.Print(txtListNoteUp->text());
            target.FontBold = PageFontBold;
            target.FontSize = double(PageFontSize) * scale;
        }
        std::array<double, 21> widths {};
        ListInfo(target, widths, tab);
        const auto walk = [&](const std::function<void(int, double)>& cell) {
            double x = 0;
            for (int k = 1; k <= 20; ++k) {
                if (widths[k] == 0)
                    break;
                x += widths[k];
                cell(k, x);
            }
        };
        if (chkColHead->isChecked()) {
            if (chkColH_B->isChecked())
                target.FontBold = true;
            if (chkColH_UL->isChecked())
                target.FontUnderline = true;
            walk([&](int k, double x) {
                if (ColumnHeads[k - 1].isEmpty())
                    return;
                target.CurrentX = x - dx;
                target.CurrentY = 1.2 - dy;
                target.Print(ColumnHeads[k - 1]);
            });
            target.FontBold = PageFontBold;
            target.FontUnderline = false;
        }
        // A cell printed smaller stands on the line's baseline.
        const double ascent = target.currentFont().ascent() / target.toDeviceHeight(1);
        double y = 1.2 + pitch / 2;
        for (int line = 1; line <= lines && line <= 60; ++line) {
            y += pitch;
            walk([&](int k, double x) {
                if (ListCells[line][k].isEmpty())
                    return;
                const double size = ListSize[line][k];
                target.CurrentX = x - dx;
                target.CurrentY = y - dy;
                if (size > 0) {
                    target.FontSize = size * scale;
                    target.CurrentY += ascent * (1 - size / double(PageFontSize));
                }
                target.Print(ListCells[line][k]);
                if (size > 0)
                    target.FontSize = double(PageFontSize) * scale;
            });
        }
        if (chkListNoteDn->isChecked()) {
            SetTab1(tab, 0);
            if (chkLNDbold->isChecked())
                target.FontBold = true;
            target.CurrentX = tab - dx;
            target.CurrentY = (half ? 7.5 : 9.7) - dy;
            target.Print(txtListNoteDn->text());
            target.FontBold = PageFontBold;
        }
        PrintFooter(target);
        if (onPrinter && MemberSet->EOF_())
            ReportEnd = true;
        return true;
    } catch (const Error&) {
        return renderFailed(QStringLiteral("PrintRoster PrintList, printing problem:"));
    }
}

void PrintRoster::ListInfo(PrintSurface& target, std::array<double, 21>& widths, double tab)
{
    for (auto& line : ListCells)
        line.fill(QString());
    for (auto& line : ListSize)
        line.fill(0);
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
    FitListColumns(PrintableRight() - tab, items);
    const double scale = PrintTarget == QLatin1String("P") ? 1.0 : PreviewScale();
    for (int c = 1; c <= 19; ++c) {
        double widest = 0;
        for (int line = 1; line <= 60; ++line) {
            if (ListCells[line][c].isEmpty())
                continue;
            // A cell printed smaller is measured at its own size.
            const double size = ListSize[line][c];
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
// columns are narrowed to one width that makes them fit, and a cell wider
// than its column is printed smaller until it fits it, so that one long
// address neither pushes the columns after it off the paper nor loses a
// character. A page whose lines fit is left alone. Measured on the printer,
// so that the preview shows what the paper does.
void PrintRoster::FitListColumns(double room, const QStringList& items)
{
    PrintSurface& printer = Printer();
    std::array<double, 20> widest {}; // column 1..19
    int last = 0;
    for (int c = 1; c <= 19 && c <= items.size(); ++c) {
        for (int line = 1; line <= 60; ++line)
            if (!ListCells[line][c].isEmpty())
                widest[c] = std::max(widest[c], printer.TextWidth(ListCells[line][c]));
        if (widest[c] > 0)
            last = c;
    }
    // The texts' room: the gaps between the columns are kept, an empty
    // column's among them; none follows the last. A tab so far right that
    // not even the gaps fit leaves nothing to share.
    const double texts = room - 0.2 * (last - 1);
    if (last == 0 || texts <= 0
        || std::accumulate(widest.begin() + 1, widest.begin() + last + 1, 0.0) <= texts)
        return;
    // The common width: the narrow columns keep theirs, the rest share
    // what is left.
    std::vector<double> sorted(widest.begin() + 1, widest.begin() + last + 1);
    std::sort(sorted.begin(), sorted.end());
    double left = texts;
    double cap = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        cap = left / double(sorted.size() - i);
        if (sorted[i] > cap)
            break;
        left -= sorted[i];
    }
    const double pageSize = printer.FontSize;
    for (int c = 1; c <= last; ++c) {
        if (widest[c] <= cap)
            continue;
        for (int line = 1; line <= 60; ++line) {
            const QString& cell = ListCells[line][c];
            const double width = cell.isEmpty() ? 0 : printer.TextWidth(cell);
            if (width <= cap)
                continue;
            // From the size in proportion, in steps of a quarter point down
            // to the first that fits.
            double size = std::max(SmallestListSize, std::floor(pageSize * cap / width * 4) / 4);
            printer.FontSize = size;
            while (size > SmallestListSize && printer.TextWidth(cell) > cap) {
                size -= 0.25;
                printer.FontSize = size;
            }
            ListSize[line][c] = size;
            printer.FontSize = pageSize;
        }
    }
}

void PrintRoster::ListRows(bool enable)
{
    for (int i = 2; i <= 6; ++i)
        optLine[i]->setEnabled(enable);
}

} // namespace kb
