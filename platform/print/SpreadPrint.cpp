// Printing a block of a SpreadGrid (see SpreadPrint.h).
#include "platform/print/SpreadPrint.h"

#include "platform/Error.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/TextFit.h"
#include "platform/ui/SpreadGrid.h"

#include <algorithm>
#include <map>

namespace kb {

namespace {

// Prints a range of grid cells on a surface measured in twips, with the range's first row repeated
// as a heading on later pages. The header is first split into plain text and one font, then
// margins and column widths give the scale at which the block fits across the sheet. Two local
// routines share the running height y: one starts a page with the title, the other draws a row and
// moves y below it. An Error raised after the document has started abandons it and passes on to
// the caller.
constexpr double kCellPad = 60; // twips inside a cell's edges
constexpr double kBodyPoints = 9;

// A quoted value after a code: its text and the index past the closing quote.
QString quoted(const QString& text, qsizetype& i)
{
    // Without an opening quote the value is empty and the index stays put, so a bare /fn clears
    // the face and a bare /fz gives size 0, which ends as 10.
    if (i >= text.size() || text.at(i) != u'"')
        return {};
    const qsizetype close = text.indexOf(u'"', i + 1);
    // A quote that is never closed takes the rest of the header as its value.
    if (close < 0) {
        const QString rest = text.mid(i + 1);
        i = text.size();
        return rest;
    }
    const QString value = text.mid(i + 1, close - i - 1);
    i = close + 1;
    return value;
}

// Leaves the index on the first character that is no digit: "12x" gives 12 with the index at the
// x. No digits give 0.
int number(const QString& text, qsizetype& i)
{
    int value = 0;
    while (i < text.size() && text.at(i).isDigit())
        value = value * 10 + text.at(i++).digitValue();
    return value;
}

struct Cell {
    QString text;
    int align = 0;
    long fore = 0, back = 0xFFFFFF;
};

// Alignment and colours are read from the grid's current cell, so this moves it and does not put
// it back; after printing, the grid stands on the last cell read.
Cell readCell(SpreadGrid& grid, int col, int row)
{
    grid.setCol(col);
    grid.setRow(row);
    Cell cell;
    // On paper as on the screen: a number with its decimals and separators.
    cell.text = grid.shownText(col, row);
    cell.align = grid.TypeHAlign();
    cell.fore = grid.ForeColor();
    cell.back = grid.BackColor();
    return cell;
}

} // namespace

// The codes set one font for the whole line, not for the text that follows them, so the last state
// counts. "/fb1/fs1/fb0Title/f1" gives "Title" in bold: slot 1 keeps the bold font, /fb0 turns
// bold off and /f1 brings slot 1 back.
QString parseSpreadHeader(const QString& header, SpreadHeaderFont& font)
{
    std::map<int, SpreadHeaderFont> kept;
    QString text;
    qsizetype i = 0;
    while (i < header.size()) {
        // A code needs three characters, so a shorter tail such as "/f" at the end is printed as
        // text.
        if (header.at(i) != u'/' || i + 2 >= header.size() || header.at(i + 1) != u'f') {
            text += header.at(i++);
            continue;
        }
        const QChar code = header.at(i + 2);
        qsizetype at = i + 3;
        if (code == u'n') {
            font.face = quoted(header, at);
        } else if (code == u'z') {
            font.size = quoted(header, at).toDouble();
        } else if (QStringLiteral("biuk").contains(code) && at < header.size() && header.at(at).isDigit()) {
            // All digits that follow belong to the switch, so printed text after it cannot begin
            // with a digit: "/fb12" turns bold on and prints nothing.
            const bool on = number(header, at) != 0;
            (code == u'b'          ? font.bold
                    : code == u'i' ? font.italic
                    : code == u'u' ? font.underline
                                   : font.strikeout)
                = on;
        } else if (code == u's' && at < header.size() && header.at(at).isDigit()) {
            kept[number(header, at)] = font;
        } else if (code.isDigit()) {
            // Steps back onto the code character, which is itself the first digit: /f12 asks for
            // font 12. A slot never kept leaves the font alone, but the code is still dropped from
            // the text.
            at = i + 2;
            const auto found = kept.find(number(header, at));
            if (found != kept.end())
                font = found->second;
        } else {
            // Only the slash is taken as text here; the next turns add the letters after it, so an
            // unknown code prints in full.
            text += header.at(i++);
            continue;
        }
        i = at;
    }
    if (font.size <= 0)
        font.size = 10;
    return text;
}

void PrintSpreadBlock(SpreadGrid& grid, const SpreadPrintJob& job)
{
    PrintSpreadBlock(grid, job, Printer());
}

void PrintSpreadBlock(SpreadGrid& grid, const SpreadPrintJob& job, PrintSurface& page)
{
    // Only negative values mean the default, the range from 1 to the grid's maximum; a 0 is used
    // as given.
    const int col1 = job.col < 0 ? 1 : job.col, col2 = job.col2 < 0 ? grid.MaxCols() : job.col2;
    const int row1 = job.row < 0 ? 1 : job.row, row2 = job.row2 < 0 ? grid.MaxRows() : job.row2;
    page.setScaleMode(vbTwips);
    const PageGeometry geometry = page.Geometry();
    // Dots become twips at 1440 to the inch: a strip of 150 dots at 600 per inch is 360 twips.
    const double offsetX = geometry.Printable.left() * 1440.0 / geometry.DpiX;
    const double offsetY = geometry.Printable.top() * 1440.0 / geometry.DpiY;
    const double sheetWidth = geometry.Page.width() * 1440.0 / geometry.DpiX;
    const double sheetHeight = geometry.Page.height() * 1440.0 / geometry.DpiY;
    // Margins narrower than the strips the printer cannot reach widen to
    // them, so that nothing is printed past its edge.
    const double reachRight
        = sheetWidth - (geometry.Printable.x() + geometry.Printable.width()) * 1440.0 / geometry.DpiX;
    const double marginLeft = std::max(double(job.marginLeft), offsetX);
    const double marginRight = std::max(double(job.marginRight), reachRight);
    // Positions count from the corner of the printable area, so the strip is taken off the margin.
    // On Letter with strips of 360 and margins of 720, left is 360 and the available width 12240 -
    // 1440 = 10800.
    const double left = marginLeft - offsetX;
    const double top = job.marginTop - offsetY;
    const double bottom = sheetHeight - job.marginBottom - offsetY;
    const double available = sheetWidth - marginLeft - marginRight;
    double total = 0;
    for (int c = col1; c <= col2; ++c)
        total += grid.ColWidthTwips(c);
    // A block wider than the line is drawn narrower, its text smaller down
    // to the smallest printed size; a cell's text still wider than its
    // column then prints smaller still, down to that size, or cut with the
    // mark, so that none runs over the next.
    const double scale = total > available && total > 0 ? available / total : 1.0;
    // A block 21600 wide in 10800 has scale 0.5 and asks for 4.5 points. The columns keep the full
    // shrink even where the text stops at the smallest size.
    const double body = std::max(kBodyPoints * scale, SmallestPrintSize);

    SpreadHeaderFont headerFont;
    const QString title = parseSpreadHeader(job.header, headerFont);
    // Outside the try, since a document that failed to start needs no KillDoc.
    page.StartDoc(job.jobName);
    try {
        double y = 0;
        const auto startPage = [&] {
            y = top;
            if (title.isEmpty())
                return;
            page.FontName = headerFont.face;
            page.FontSize = headerFont.size;
            page.FontBold = headerFont.bold;
            page.FontItalic = headerFont.italic;
            page.FontUnderline = headerFont.underline;
            page.FontStrikethru = headerFont.strikeout;
            page.ForeColor = 0;
            QString fitted = title;
            double size = 0;
            FitToRoom(fitted, available, page, size);
            const double own = page.FontSize;
            // The width is measured at the fitted size to centre the text as it will print; the
            // font's own size is then put back, as PrintSized is given the fitted size itself.
            page.FontSize = size;
            page.CurrentX = left + (available - page.TextWidth(fitted)) / 2;
            page.FontSize = own;
            page.CurrentY = y;
            PrintSized(page, fitted, size);
            y += page.TextHeight(title) + 180;
        };
        const auto printRow = [&](int row) {
            // Set again for each row, because the title at the top of a page leaves its own font
            // on the surface.
            page.FontName = QStringLiteral("Arial");
            page.FontSize = body;
            page.FontBold = page.FontItalic = page.FontUnderline = page.FontStrikethru = false;
            // Every row is one line of text plus padding; the grid's own row heights play no part.
            const double height = page.TextHeight() + 2 * kCellPad * scale;
            double x = left;
            for (int c = col1; c <= col2; ++c) {
                const double width = grid.ColWidthTwips(c) * scale;
                Cell cell = readCell(grid, c, row);
                // White cells are left unfilled. The grey frame is drawn after the fill, which
                // would otherwise cover it.
                if (cell.back != 0xFFFFFF)
                    page.Line(x, y, x + width, y + height, cell.back, BoxFilled);
                page.Line(x, y, x + width, y + height, 0x808080, Box);
                const double pad = kCellPad * scale;
                double size = 0;
                FitToRoom(cell.text, width - 2 * pad, page, size);
                page.FontSize = size;
                const double textWidth = page.TextWidth(cell.text);
                page.FontSize = body;
                page.CurrentX = cell.align == spreadAlignRight ? x + width - pad - textWidth
                    : cell.align == spreadAlignCenter          ? x + (width - textWidth) / 2
                                                               : x + pad;
                page.CurrentY = y + pad;
                page.ForeColor = cell.fore;
                PrintSized(page, cell.text, size);
                x += width;
            }
            y += height;
        };
        startPage();
        for (int r = row1; r <= row2; ++r) {
            page.FontSize = body;
            // Must stay the same formula as in printRow, as it decides whether the row still fits
            // above the bottom margin.
            const double height = page.TextHeight() + 2 * kCellPad * scale;
            // The first row never causes a break, so even a row taller than the page does not
            // leave a page with the title alone.
            if (y + height > bottom && r > row1) {
                page.NewPage();
                startPage();
                // A break before row 20 of a block from row 1 prints row 1 again and then row 20;
                // a break before row 2 goes straight on with row 2.
                if (r > row1 + 1)
                    printRow(row1);
            }
            printRow(r);
        }
        // Inside the try, so an Error while finishing also reaches KillDoc.
        page.EndDoc();
    } catch (const Error&) {
        page.KillDoc();
        throw;
    }
}

} // namespace kb
