#pragma once

#include <QString>
#include <memory>

class QPageSize;
class QPrinter;

namespace kb {

// Flags of the printer dialog, added together.
enum PrintDialogFlags : int {
    cdlPDAllPages = 0x0,
    cdlPDSelection = 0x1,
    cdlPDPageNums = 0x2,
    cdlPDNoSelection = 0x4,
    cdlPDNoPageNums = 0x8,
    cdlPDCollate = 0x10,
    cdlPDPrintToFile = 0x20,
    cdlPDPrintSetup = 0x40,
    cdlPDReturnDC = 0x100,
    cdlPDUseDevModeCopies = 0x40000,
    cdlPDDisablePrintToFile = 0x80000,
    cdlPDHidePrintToFile = 0x100000,
    cdlPDNoNetworkButton = 0x200000,
};

// The system's default paper: the one libpaper's PAPERSIZE variable or
// /etc/papersize names, else the paper of the locale (Letter in the United
// States and Canada, A4 in most other places); Letter when none of them
// says, the paper the organization's reports are made for.
QPageSize systemPaper();

// The printer the program prints on: the system's default printer until a
// printer dialog with PrinterDefault set chooses another. Without a printer
// of the system it is a PDF printer with quarter-inch margins, which prints
// once a file is chosen. Its first paper is the system's default paper; the
// paper chosen in a printer dialog holds for the rest of the run.
QPrinter& programPrinter();

// The printer dialog, or the print set-up dialog when Flags holds
// cdlPDPrintSetup. cdlPDCollate in Flags presets collation, cdlPDPageNums
// with FromPage the pages. After OK: Copies; cdlPDCollate set when copies
// are collated; cdlPDPageNums set, with FromPage and ToPage, when pages were
// chosen, cleared for all of them.
// Printing to a PDF file is offered even where the flags ask to hide it.
class PrintDialog {
public:
    bool CancelError = false;
    bool PrinterDefault = true; // the choice becomes programPrinter()
    int Flags = 0;
    int Copies = 1;
    int FromPage = 0;
    int ToPage = 0;
    int Min = 0;
    int Max = 0;
    QString DialogTitle;

    // True on OK. On Cancel: false, or kb::Error cdlCancel with CancelError.
    bool ShowPrinter();

    // The printer chosen by the last OK (programPrinter() when
    // PrinterDefault is set), or, before it, the one the dialog opens on.
    QPrinter& printer();

private:
    std::shared_ptr<QPrinter> own_;
};

} // namespace kb
