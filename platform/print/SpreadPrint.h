#pragma once

// Prints a block of a SpreadGrid: a header line with font codes, the block's
// cells as the grid shows them (colours, alignment, decimals) with their
// column widths, within margins in twips, over as many pages as it needs.

#include <QString>

namespace kb {

class PrintSurface;
class SpreadGrid;

struct SpreadPrintJob {
    // Text with font codes: /fn"face" /fz"points" /fb1 /fi1 /fu1 /fk1 (bold,
    // italic, underline, strikeout), /fsN keeps the font as font N and /fN
    // takes font N again; the rest is printed, centred.
    QString header;
    QString jobName;
    int marginLeft = 720, marginRight = 720, marginTop = 720, marginBottom = 720;
    // The block: first and last column and row (-1: all).
    int col = -1, row = -1, col2 = -1, row2 = -1;
};

// The header's text without its codes, and the font they choose.
struct SpreadHeaderFont {
    QString face = QStringLiteral("Arial");
    double size = 10;
    bool bold = false, italic = false, underline = false, strikeout = false;
};
QString parseSpreadHeader(const QString& header, SpreadHeaderFont& font);

// On the program's printer unless a surface is given; kb::Error from the
// printer passes on, the document abandoned.
void PrintSpreadBlock(SpreadGrid& grid, const SpreadPrintJob& job);
void PrintSpreadBlock(SpreadGrid& grid, const SpreadPrintJob& job, PrintSurface& surface);

} // namespace kb
