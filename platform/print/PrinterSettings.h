#pragma once

// The printer's paper and duplex as the old printer settings number them, for
// callers that store them in their files (Tabulo's reports keep a paper code):
// each paper code to a page size and back, the sheet a code stands for in
// inches (as those callers size their pages), and the printer's duplex.

#include "platform/print/SurfaceTarget.h"

#include <QPageSize>
#include <QSizeF>

class QPrinter;

namespace kb {

// Paper codes the program names; every other code of the table below works
// alike.
enum PaperCodes : int {
    DMPAPER_LETTER = 1,
    DMPAPER_LEGAL = 5,
    DMPAPER_A3 = 8,
    DMPAPER_A4 = 9,
    DMPAPER_USER = 256, // a paper of no code
    DMPAPER_INDEX_3X5 = 261,
};

// The sheet of a paper code in inches, width x height, upright, as reports
// lay out their pages: metric sizes are their millimetres over 25 (A4 is
// 8.4 x 11.88), and a code of no known paper is 8.5 x 11.
QSizeF paperCodeInches(int code);

// The page size of a paper code; Letter for a code of no known paper.
QPageSize pageSizeOfPaperCode(int code);

// The paper code of a page size: the first code naming it, DMPAPER_USER for
// a size no code names.
int paperCodeOf(const QPageSize& size);

// The printer's paper as a code, and a code made the printer's paper.
int printerPaperCode(const QPrinter& printer);
void setPrinterPaperCode(QPrinter& printer, int code);

// The printer's duplex as a DuplexModes value, and a mode made the
// printer's. A PDF file has one side: its printer is always simplex.
int printerDuplex(const QPrinter& printer);
void setPrinterDuplex(QPrinter& printer, int mode);

} // namespace kb
