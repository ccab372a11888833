#pragma once

// What a printed report shows wrong on paper, read back from its PDF file
// against the texts it prints from the database: a text is on the paper
// whole, or cut short with the mark; no word is smaller than the smallest
// size read on paper, nor past the printer's printable area, nor printed
// over another. Every test of printed pages checks its texts here.

#include "testsupport/print/PdfTools.h"

#include <QPageSize>
#include <QRectF>
#include <QStringList>

#include <ostream>
#include <vector>

namespace kbtest {

// How a text must stand among the printed words.
enum class Standing {
    // Anywhere in the words as drawn, over lines too: a word of a
    // paragraph, an address parted over two lines.
    InWords,
    // A line of its own (PdfLine): neither run into another text on its
    // baseline nor parted over two lines.
    Apart,
};

// Where a text is sought.
enum class Order {
    // Anywhere on the paper: the longest text first, on the first words
    // that print it whole, or else on those that print it best.
    Any,
    // Each after the text before it, on the first words after those that
    // print it whole or cut with the mark, as a list prints its rows: a
    // text printed only before is not found.
    AsGiven,
};

// How a text was found, worst first.
enum class Found {
    None,
    // Its beginning alone, without the mark.
    Unmarked,
    // Whole or cut with the mark, but not standing as asked.
    RunTogether,
    Marked,
    Whole,
};

struct FoundText {
    QString Text; // as sought, its blanks folded
    Found Kind = Found::None;
    // Its words in PdfWords::Words, the first and the last drawn; -1 when
    // none.
    int First = -1;
    int Last = -1;
    // The smallest size its words are printed in.
    double Size = 0;
};

struct PaperFaults {
    // Texts not found at all (in the order given: not after the text
    // before).
    QStringList Missing;
    // Texts whose beginning alone is printed, without the mark.
    QStringList CutUnmarked;
    // Texts found whole or cut with the mark only run into other words of
    // their line, or parted over lines, where they must stand apart.
    QStringList RunTogether;
    // Words printed smaller than the smallest size.
    QStringList Small;
    // Words that reach past the printable area.
    QStringList PastEdge;
    // Words printed over another word of their page: "word over word".
    QStringList Overlapping;
    // Texts printed cut with the mark.
    int Cut = 0;
    // Each text sought, in the order given.
    std::vector<FoundText> Texts;
    // The printed words that no text took, in the order drawn.
    QStringList Unsought;
    int count() const
    {
        return int(Missing.size() + CutUnmarked.size() + RunTogether.size() + Small.size() + PastEdge.size()
            + Overlapping.size());
    }
    // The texts found neither whole nor cut with the mark as they must
    // stand: missing, cut without the mark, or run together.
    QStringList notWholeNorMarked() const { return Missing + CutUnmarked + RunTogether; }
};

// Finds each of `texts` among the printed words, in the order `order`
// asks, each on words of its own (a text given twice is found twice),
// standing as `standing` asks: whole, an e-mail address parted after its
// "@" too; or a beginning of it, the mark, and an end of it or nothing (of
// two such, the longer beginning). A
// text whose parts stand three or more blanks apart is sought part by
// part, as they print apart. Every word is measured against the smallest
// size and `printable` (points from the sheet's top-left corner), and
// against the other words of its page (overlaps()).
PaperFaults checkPaper(const PdfWords& read, const QStringList& texts, const QRectF& printable,
    Standing standing = Standing::InWords, Order order = Order::Any);

// The texts of `boxes` (each with its page) that are drawn over another of
// their page, as "text over text": across by more than half a point, and
// down by more than half the lower one's height, so that lines printed close
// above one another are not taken for one over the other.
QStringList overlaps(const std::vector<PdfText>& boxes);

// The program printer's printable area on a sheet of `sheet` points, in
// points from its top-left corner.
QRectF printableArea(const QSizeF& sheet);

// What every report's paper must show, as a test's expectations: the sheet
// of `sheet` points, and each of `texts` whole or cut with the mark, none
// missing, no word under the smallest size, past the printable area nor over
// another word.
// The faults found.
PaperFaults expectWholeOrMarked(const PdfWords& read, const QStringList& texts, const QSizeF& sheet);

// A paper every printed report is tried on, named for a test's rows.
struct Paper {
    QPageSize::PageSizeId Id;
    const char* Name;
};
// A4 and Letter.
extern const Paper Papers[2];
void PrintTo(const Paper& paper, std::ostream* os);

// A line of the counts, for a failure's message.
QString summary(const PaperFaults& faults);

} // namespace kbtest
