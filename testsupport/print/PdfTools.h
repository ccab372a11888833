#pragma once

// Printing to a PDF file in tests and reading it back with the poppler tools
// (pdfinfo, pdftotext, pdftohtml, pdftoppm), so that a test sees what the
// paper shows: every test of printed pages reads them through readWords.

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

// A text as the paper shows it: on which page, its box in points from the
// sheet's top-left corner, and the size (points) of its font.
struct PdfText {
    QString Text;
    int Page = 0;
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    double Size = 0;
};

// One word of a printed page as pdftotext parts the text, and the line it
// is printed in.
struct PdfWord : PdfText {
    int Line = -1; // in PdfWords::Lines
};

// A line of printed text (its words, a blank between two): words one after
// another on one baseline, in one size, a space or so apart, as one text
// prints. Two texts printed apart on one baseline (two columns' cells) are
// two lines; a text run into the next is one line with it.
struct PdfLine : PdfText {
    std::vector<int> Words; // in PdfWords::Words, left to right
};

struct PdfWords {
    QSizeF Sheet; // points, of the first page
    int Pages = 0;
    // In the order they were drawn, page after page.
    std::vector<PdfWord> Words;
    // Page after page, top to bottom, left to right.
    std::vector<PdfLine> Lines;
    QStringList texts() const;
    // The sizes of the fonts the words are printed in, each once, smallest
    // first.
    QList<double> sizes() const;
    // The words of `lines` alone, in the order drawn, as if nothing else
    // were printed: a part of a page (one label) read as a page of its own.
    PdfWords only(const std::vector<int>& lines) const;
};

// The words of every page of a PDF file and the lines they make: what the
// paper shows, read back.
PdfWords readWords(const QString& pdf);

} // namespace kbtest
