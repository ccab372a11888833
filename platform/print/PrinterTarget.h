#pragma once

// The printer as a drawing target: a QPrinter painted through QPainter, one
// document at a time. A PDF file is written whole when the document ends (an
// abandoned or failed document, a full disk leave no half-written file) and
// is readable by its owner alone, as printed pages carry member data.

#include "platform/print/PainterTarget.h"

#include <QPainter>
#include <functional>
#include <memory>

class QPdfWriter;
class QPrinter;

namespace kb {

class WholeFile;

// The page of a printer in its own dots: the sheet and the printable part of
// it, as the page layout of the printer (or the PDF file) says.
PageGeometry printerGeometry(const QPrinter& printer);

// A Letter sheet of `dpi` dots per inch with `margin` inches that the
// printer cannot reach on every side: the page of the program's printer when
// no printer is installed, and the recording's.
PageGeometry letterPage(int dpi = 600, double margin = 0.25);

// Whether a document can be started on the printer: a printer of the system
// is chosen, or a PDF file to print to.
bool printerAvailable(const QPrinter& printer);

// What a drawing surface on a printer chosen in a printer dialog draws on:
// that printer, or the stand-in a test put in its place (a recording, a PDF
// file; see SurfaceRecording.h's PrinterRecorder).
std::unique_ptr<SurfaceTarget> printerTarget(QPrinter& printer);

// Makes the stand-in target of a printer; empty: the printer itself.
using PrinterStandIn = std::function<std::unique_ptr<SurfaceTarget>(QPrinter&)>;
// Puts `standIn` in place for the printers' surfaces made from now on, and
// gives back the one it replaces, to be put back afterwards.
PrinterStandIn setPrinterStandIn(PrinterStandIn standIn);

class PrinterTarget : public PainterTarget {
public:
    explicit PrinterTarget(QPrinter& printer);
    // An unfinished document is abandoned.
    ~PrinterTarget() override;
    PrinterTarget(const PrinterTarget&) = delete;
    PrinterTarget& operator=(const PrinterTarget&) = delete;

    QPrinter& printer() { return printer_; }

    bool isPrinter() const override { return true; }
    PageGeometry geometry() const override;
    // Error 482 without a printer (or when the printer refuses the job),
    // error 75 when the PDF file's folder cannot be written.
    // endDoc: error 61 when the PDF file cannot be written whole.
    void startDoc(const QString& title) override;
    void newPage() override;
    void endDoc() override;
    void killDoc() override;
    void setOrientation(int orientation) override;
    int orientation() const override;
    // A PDF file keeps the mode asked for, for the one who prints it on
    // paper; a printer its own.
    void setDuplex(int mode) override;
    int duplex() const override;
    bool floodFill(QPoint, QColor, QColor) override { return false; }
    void clear(QColor) override { }
    void refresh() override { }

protected:
    QPainter& openPainter() override { return painter_; }
    void closePainter() override { }

private:
    void startFile();
    void discardFile();

    QPrinter& printer_;
    QPainter painter_;
    PageGeometry geometry_;
    int duplex_ = DMDUP_SIMPLEX; // asked of a PDF file
    std::unique_ptr<WholeFile> file_; // the PDF file being written
    std::unique_ptr<QPdfWriter> pdf_; // draws the pages into it
};

} // namespace kb
