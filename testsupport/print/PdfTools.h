#pragma once

// Printing to a PDF file in tests and reading it back with the poppler tools
// (pdfinfo, pdftotext, pdftoppm), so that a test sees what the paper shows.

#include "platform/print/PrinterTarget.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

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

// One word of a printed page as pdftotext parts the text: its box in points
// from the sheet's top-left corner, and the size (points) of its font.
struct PdfWord {
    QString Text;
    int Page = 0;
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    double Size = 0;
};

struct PdfWords {
    QSizeF Sheet; // points, of the first page
    int Pages = 0;
    // In the order they were drawn, page after page.
    std::vector<PdfWord> Words;
    QStringList texts() const;
    // The sizes of the fonts the words are printed in, each once, smallest
    // first.
    QList<double> sizes() const;
};

// The words of every page of a PDF file: what the paper shows, read back.
PdfWords readWords(const QString& pdf);

} // namespace kbtest
