#pragma once

// What a printed report shows wrong on paper, read back from its PDF file
// against the texts it prints from the database: a text is on the paper
// whole, or cut short with the mark; no word is smaller than the smallest
// size read on paper, nor past the printer's printable area.

#include "testsupport/print/PdfTools.h"

#include <QRectF>
#include <QStringList>

namespace kbtest {

struct PaperFaults {
    // Texts found neither whole nor cut with the mark.
    QStringList Missing;
    // Texts whose beginning alone is printed, without the mark.
    QStringList CutUnmarked;
    // Words printed smaller than the smallest size.
    QStringList Small;
    // Words that reach past the printable area.
    QStringList PastEdge;
    // Texts printed cut with the mark.
    int Cut = 0;
    int count() const { return int(Missing.size() + CutUnmarked.size() + Small.size() + PastEdge.size()); }
};

// Finds each of `texts` among the printed words, in any order, each on
// words of its own (a text given twice is found twice): whole, where the
// words may be parted over two lines, an e-mail address after its "@" too;
// or a beginning of it, the mark, and an end of it or nothing. Every word
// is measured against the smallest size and `printable` (points from the
// sheet's top-left corner).
PaperFaults checkPaper(const PdfWords& read, const QStringList& texts, const QRectF& printable);

// The program printer's printable area on a sheet of `sheet` points, in
// points from its top-left corner.
QRectF printableArea(const QSizeF& sheet);

} // namespace kbtest
