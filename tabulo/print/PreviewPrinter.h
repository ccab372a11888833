#pragma once

// The printer Tabulo's previews lay their pages out for and print on: the
// program's printer (kb::Printer()), set up once a run before the first
// preview shows, and kept in line with the report's paper, orientation and
// duplex.

namespace kb {
class PrintSurface;
}

namespace tabulo {

class CReport;

// The printer the previews print on.
kb::PrintSurface& ReportPrinter();

// Before the first preview of the run: the printer set-up dialog, opening on
// the report's paper, orientation and duplex (or on the printer's own
// settings without `applyReport`). False when it was cancelled (the choice
// is forgotten).
bool EnsurePrintSetup(CReport& report, bool applyReport = true);
// Forgets the printer set-up: the next preview asks again.
void FreePrintSetup();

// The printer brought in line with the report: the report takes the
// printer's paper (marked modified when it changes), the printer the
// report's orientation and duplex.
void MatchPrinterToReport(CReport& report);

// What the printer dialog of a preview was answered: the pages (all when no
// range was chosen: 1 to `allLast`), the copies and whether each copy is a
// job of its own (collated). The printer is told the copies it makes itself.
struct PrintRequest {
    int First = 1;
    int Last = 1;
    int Copies = 1;
    bool Collate = false;
    int Runs() const { return Collate ? Copies : 1; }
};
// The printer dialog for `pages` pages; false when it was cancelled.
bool AskPrintRequest(int pages, int allLast, PrintRequest& request);

// Whether pages print on both sides: the printer's duplex, or the report's.
bool PrintsDuplex(const CReport& report);

} // namespace tabulo
