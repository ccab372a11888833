// Paper codes and duplex modes of the printer's settings (PrinterSettings.h).
#include "platform/print/PrinterSettings.h"

#include <QPrinter>
#include <array>

namespace kb {

namespace {

// Translates numeric paper codes to Qt page sizes and to sheets in inches, and duplex numbers to
// QPrinter's duplex modes and back. The paper lookups share one constant table, searched by code
// in one direction and by page size in the other, so its row order decides which code a shared
// page size gives back. The 3 x 5 index card has no row and is handled beside the table in both
// directions. The printer functions keep no state of their own; they read or change the QPrinter
// they are given.
struct Paper {
    int code;
    QPageSize::PageSizeId size;
    double width; // inches, upright
    double height;
};

// In code order, so that a page size finds its first code. The inches are
// those reports have always been laid out on; the page sizes what printers
// know these papers as.
constexpr std::array papers {
    Paper {1, QPageSize::Letter, 8.5, 11},
    Paper {2, QPageSize::LetterSmall, 8.5, 11},
    Paper {3, QPageSize::Tabloid, 11, 17},
    Paper {4, QPageSize::Ledger, 17, 11},
    Paper {5, QPageSize::Legal, 8.5, 14},
    Paper {6, QPageSize::Statement, 5.5, 8.5},
    Paper {7, QPageSize::Executive, 7.25, 10.5},
    Paper {8, QPageSize::A3, 11.88, 16.8},
    Paper {9, QPageSize::A4, 8.4, 11.88},
    Paper {10, QPageSize::A4Small, 8.4, 11.88},
    Paper {11, QPageSize::A5, 5.92, 8.4},
    Paper {12, QPageSize::JisB4, 10, 14.16},
    Paper {13, QPageSize::JisB5, 7.28, 10.28},
    Paper {14, QPageSize::FanFoldGermanLegal, 8.5, 13},
    Paper {15, QPageSize::Quarto, 8.6, 11},
    Paper {16, QPageSize::Imperial10x14, 10, 14},
    Paper {17, QPageSize::Tabloid, 11, 17},
    Paper {18, QPageSize::Note, 8.5, 11},
    Paper {19, QPageSize::Envelope9, 3.875, 8.875},
    Paper {20, QPageSize::Envelope10, 4.125, 9.5},
    Paper {21, QPageSize::Envelope11, 4.5, 10.375},
    Paper {22, QPageSize::Envelope12, 4.75, 11},
    Paper {23, QPageSize::Envelope14, 5, 11.5},
    Paper {24, QPageSize::AnsiC, 17, 22},
    Paper {25, QPageSize::AnsiD, 22, 34},
    Paper {26, QPageSize::AnsiE, 34, 44},
    Paper {27, QPageSize::EnvelopeDL, 4.4, 8.8},
    Paper {28, QPageSize::EnvelopeC5, 6.48, 9.16},
    Paper {29, QPageSize::EnvelopeC3, 12.96, 18.32},
    Paper {30, QPageSize::EnvelopeC4, 9.16, 12.96},
    Paper {31, QPageSize::EnvelopeC6, 4.56, 6.48},
    Paper {32, QPageSize::EnvelopeC65, 4.56, 9.16},
    Paper {33, QPageSize::EnvelopeB4, 10, 14.12},
    Paper {34, QPageSize::EnvelopeB5, 7.04, 10},
    Paper {35, QPageSize::EnvelopeB6, 7.04, 5},
    Paper {36, QPageSize::EnvelopeItalian, 4.4, 9.2},
    Paper {37, QPageSize::EnvelopeMonarch, 3.875, 7.5},
    Paper {38, QPageSize::EnvelopePersonal, 3.625, 6.5},
    Paper {39, QPageSize::FanFoldUS, 14.875, 11},
    Paper {40, QPageSize::FanFoldGerman, 8.5, 12},
    Paper {41, QPageSize::FanFoldGermanLegal, 8.5, 13},
    Paper {42, QPageSize::B4, 10, 14.12},
    Paper {43, QPageSize::Postcard, 8.5, 11},
    Paper {44, QPageSize::Imperial9x11, 9, 11},
    Paper {45, QPageSize::Imperial10x11, 10, 11},
    Paper {46, QPageSize::Imperial15x11, 15, 11},
    Paper {47, QPageSize::EnvelopeInvite, 8.8, 8.8},
    Paper {50, QPageSize::LetterExtra, 9.275, 12},
    Paper {51, QPageSize::LegalExtra, 9.275, 15},
    Paper {52, QPageSize::TabloidExtra, 11.69, 18},
    Paper {53, QPageSize::A4Extra, 9.27, 12.69},
    Paper {54, QPageSize::Letter, 8.275, 11},
    Paper {55, QPageSize::A4, 8.4, 11.88},
    Paper {56, QPageSize::LetterExtra, 9.275, 12},
    Paper {57, QPageSize::SuperA, 9.08, 14.24},
    Paper {58, QPageSize::SuperB, 12.2, 19.48},
    Paper {59, QPageSize::LetterPlus, 8.5, 12.69},
    Paper {60, QPageSize::A4Plus, 8.4, 13.2},
    Paper {61, QPageSize::A5, 5.92, 8.4},
    Paper {62, QPageSize::JisB5, 7.28, 10.28},
    Paper {63, QPageSize::A3Extra, 12.88, 17.8},
    Paper {64, QPageSize::A5Extra, 6.96, 9.4},
    Paper {65, QPageSize::B5Extra, 8.04, 11.04},
    Paper {66, QPageSize::A2, 16.8, 23.76},
    Paper {67, QPageSize::A3, 11.88, 16.8},
    Paper {68, QPageSize::A3Extra, 12.88, 17.8},
};

// A linear search, since the codes have gaps (48 and 49 have no row) and cannot serve as an index.
// Null means no row, which both callers turn into Letter.
const Paper* findPaper(int code)
{
    for (const Paper& paper : papers)
        if (paper.code == code)
            return &paper;
    return nullptr;
}

// Made from its measures under its own name; ExactMatch keeps Qt from putting a standard size of
// nearly the same measures in its place.
QPageSize indexCard()
{
    return QPageSize(QSizeF(3, 5), QPageSize::Inch, QStringLiteral("Index Card 3x5"), QPageSize::ExactMatch);
}

} // namespace

// Gives the table's inches, not Qt's: code 9 is 8.4 x 11.88 here, while the A4 page size set on a
// printer is 210 x 297 mm, about 8.27 x 11.69.
QSizeF paperCodeInches(int code)
{
    if (code == DMPAPER_INDEX_3X5)
        return QSizeF(3, 5);
    const Paper* paper = findPaper(code);
    return paper ? QSizeF(paper->width, paper->height) : QSizeF(8.5, 11);
}

// Codes that share a page size do not survive the way back: 9 and 55 both give A4, which
// paperCodeOf reads as 9.
QPageSize pageSizeOfPaperCode(int code)
{
    if (code == DMPAPER_INDEX_3X5)
        return indexCard();
    const Paper* paper = findPaper(code);
    return QPageSize(paper ? paper->size : QPageSize::Letter);
}

int paperCodeOf(const QPageSize& size)
{
    // A size set by its measures alone may still be a known paper.
    const QPageSize::PageSizeId id = size.id() != QPageSize::Custom
        ? size.id()
        : QPageSize::id(size.size(QPageSize::Millimeter), QPageSize::Millimeter, QPageSize::FuzzyMatch);
    // The first row wins, so Tabloid gives 3 and not 17, and A3 gives 8 and not 67. Reordering the
    // table would change the codes callers get.
    for (const Paper& paper : papers)
        if (paper.size == id && id != QPageSize::Custom)
            return paper.code;
    // The hundredth of an inch absorbs rounding in a size kept in other units. Only the upright
    // card matches; a 5 x 3 sheet falls through to DMPAPER_USER.
    const QSizeF inches = size.size(QPageSize::Inch);
    if (qAbs(inches.width() - 3) < 0.01 && qAbs(inches.height() - 5) < 0.01)
        return DMPAPER_INDEX_3X5;
    // This code does not carry the measures: pageSizeOfPaperCode turns it into Letter.
    return DMPAPER_USER;
}

// The layout's page size stays upright whatever the orientation, so Letter in landscape still
// gives code 1.
int printerPaperCode(const QPrinter& printer)
{
    return paperCodeOf(printer.pageLayout().pageSize());
}

void setPrinterPaperCode(QPrinter& printer, int code)
{
    printer.setPageSize(pageSizeOfPaperCode(code));
}

int printerDuplex(const QPrinter& printer)
{
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: return DMDUP_VERTICAL;
    case QPrinter::DuplexShortSide: return DMDUP_HORIZONTAL;
    // Auto leaves the edge to the printer; it is reported as the long edge, so setting the
    // reported mode again fixes the printer to DuplexLongSide.
    case QPrinter::DuplexAuto: return DMDUP_VERTICAL;
    default: return DMDUP_SIMPLEX;
    }
}

void setPrinterDuplex(QPrinter& printer, int mode)
{
    switch (mode) {
    case DMDUP_VERTICAL: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case DMDUP_HORIZONTAL: printer.setDuplex(QPrinter::DuplexShortSide); break;
    // Every mode but the two above prints on one side, unknown numbers included.
    default: printer.setDuplex(QPrinter::DuplexNone); break;
    }
}

} // namespace kb
