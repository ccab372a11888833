#pragma once

// Fitting a printed text into the room it has: printed smaller in quarter
// points down to the smallest size read on paper, put on two lines, and
// only then cut, the mark standing where it was cut. Every printed report
// fits its texts through these, measured on the surface it prints on, so
// that a text is either whole on paper or visibly cut.

#include "platform/print/PrintSurface.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace kb {

// No printed text is smaller than this (points): smaller is not read on
// paper.
constexpr double SmallestPrintSize = 6;
// Ends a text that is printed cut short, so that what is left is not taken
// for the whole value.
inline const QString CutMark = QString(QChar(0x2026));
// The least room between a text and the next column (inches), so that the
// two are not read as one.
constexpr double ColumnGap = 0.1;

// Cuts a text that `measure` finds wider than `room` (in the surface's
// scale) so that it stops at its room's edge: the last `keep` characters (a
// state and ZIP code) stay whole and the text before them gives way, `mark`
// standing where it was cut; with no room even for them, the text keeps its
// longest beginning that fits, then the mark; in a room narrower than the
// mark itself, the mark alone, so that a value is never left out unseen.
// True when the text was cut.
bool CutToRoom(QString& text, double room, PrintSurface& measure, qsizetype keep = 0, const QString& mark = {});
// The same cut where the text is measured by `width` (in the room's scale),
// for a surface whose font is not the PrintSurface's own (a device
// context's).
bool CutToRoom(QString& text, double room, const std::function<double(const QString&)>& width,
    qsizetype keep = 0, const QString& mark = {});
// The largest size, in quarter points from `measure`'s own down to
// `smallest`, at which `text` fits `room`; `smallest` when none does. The
// surface keeps its size.
double SizeToFit(const QString& text, double room, PrintSurface& measure, double smallest);

// Fits a text into `room` as every column of a report does: whole at
// `measure`'s own size, or at the largest size down to SmallestPrintSize
// (the own size where that is smaller) at which it fits, or else cut with
// the mark at that smallest size, its last `keep` characters staying whole.
// `size` is the size to print it in. True when the text was cut. The
// surface keeps its size.
bool FitToRoom(QString& text, double room, PrintSurface& measure, double& size, qsizetype keep = 0);

// Prints a fitted text from the current position at `size` (in the
// surface's font sizes; one not below the surface's own prints in its own)
// on the line of the surface's font: one line on that line's baseline, two
// lines (parted by a line break) centred on it, within `room` (the
// surface's scale; 0 for no bound) on a picture as SizeOnTarget says. Then
// the surface's size is put back and the position moves down one line of
// it, as Print does.
void PrintSized(PrintSurface& target, const QString& text, double size, double room = 0);

// The size (the surface's font sizes) to draw a text fitted on the printer
// in on `target` at `size`: on the printer `size`; on a picture (a preview
// page), whose fonts come in whole dots and so may measure a text wider
// than the printer did, the largest size up to `size` at which it is no
// wider than `room`, so that the preview too shows it within its room.
double SizeOnTarget(PrintSurface& target, const QString& text, double size, double room);

// Where a text may be put on two lines: at a blank, which neither line
// keeps, or after the "@" of an e-mail address.
struct LineBreak {
    qsizetype FirstEnd;
    qsizetype SecondStart;
    // The two lines, blanks at their ends dropped.
    std::pair<QString, QString> Lines(const QString& text) const;
};
QList<LineBreak> LineBreaks(const QString& text);

// Puts `text` on two lines (parted by a line break) that fit `room` at the
// largest size from `measure`'s own down to `smallest` at which the two
// lines together are at most `height` high; `size` is that size. When no
// size makes the second line fit, it is cut with the mark (its last `keep`
// characters staying whole) and `cut` is set. False, the text unchanged,
// when no first line fits or two lines of the smallest size are taller than
// `height`. The surface keeps its size.
bool WrapToRoom(QString& text, double room, double height, double smallest, qsizetype keep, PrintSurface& measure,
    double& size, bool& cut);

} // namespace kb
