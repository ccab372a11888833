#pragma once

// Printing to a PDF file in tests and reading it back with the poppler tools
// (pdfinfo, pdftotext, pdftoppm), so that a test sees what the paper shows.

#include "platform/print/PrinterTarget.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kbtest {

// Prints to a PDF file through the program's printer while it lives, and
// leaves the printer as it found it; a printer chosen in a printer dialog
// meanwhile prints to that file too.
class PdfPrinter {
public:
    explicit PdfPrinter(const QString& path);
    ~PdfPrinter();
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;

private:
    QString saved_;
    kb::PrinterStandIn savedStandIn_;
};

// Runs a program and returns what it wrote to its standard output.
QString runTool(const QString& program, const QStringList& arguments);
// The number of pages of a PDF file, or -1 when pdfinfo cannot read it.
int pdfPages(const QString& pdf);
// The size of the first page of a PDF file in points; empty when pdfinfo
// cannot read it.
QSizeF pdfSheet(const QString& pdf);
// The text of a PDF file in its layout.
QString pdfText(const QString& pdf);
// Page `page` of a PDF file as a picture at `dpi`, drawn by pdftoppm into
// the file `scratch` + ".png".
QImage pdfPage(const QString& pdf, int page, int dpi, const QString& scratch);

} // namespace kbtest
