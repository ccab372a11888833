// Fitting a printed text into its room: smaller, on two lines, or cut with
// the mark.
#include "platform/print/TextFit.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace kb {

bool CutToRoom(QString& text, double room, PrintSurface& measure, qsizetype keep, const QString& mark)
{
    return CutToRoom(
        text, room, [&](const QString& part) { return measure.TextWidth(part); }, keep, mark);
}

bool CutToRoom(QString& text, double room, const std::function<double(const QString&)>& width, qsizetype keep,
    const QString& mark)
{
    if (width(text) <= room)
        return false;
    // Blanks at the end are not part of what is read.
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (width(trimmed) <= room) {
        text = trimmed;
        return false;
    }
    // The longest beginning of `head` that fits before `tail`, blanks at
    // its end dropped; a beginning is never wider than a longer one. Empty
    // when not even the tail alone fits.
    const auto longestFit = [&](const QString& head, const QString& tail) {
        const auto candidate = [&](qsizetype n) {
            QString part = head.left(n);
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            return part + tail;
        };
        if (width(candidate(0)) > room)
            return QString();
        qsizetype fits = 0;
        qsizetype wider = head.size();
        while (wider - fits > 1) {
            const qsizetype middle = (fits + wider) / 2;
            if (width(candidate(middle)) <= room)
                fits = middle;
            else
                wider = middle;
        }
        return candidate(fits);
    };
    keep = std::clamp<qsizetype>(keep, 0, text.size());
    if (keep > 0) {
        const QString kept = longestFit(text.left(text.size() - keep), mark + text.right(keep));
        if (!kept.isEmpty()) {
            text = kept;
            return true;
        }
    }
    text = longestFit(text, mark);
    // No room even for the mark: the mark alone tells that a value is there.
    if (text.isEmpty())
        text = mark;
    return true;
}

double SizeToFit(const QString& text, double room, PrintSurface& measure, double smallest)
{
    const double own = measure.FontSize;
    const double width = measure.TextWidth(text);
    if (width <= room || own <= smallest)
        return own;
    // From the size in proportion, in steps of a quarter point down to the
    // first that fits.
    double size = std::clamp(std::floor(own * room / width * 4) / 4, smallest, own);
    measure.FontSize = size;
    while (size > smallest && measure.TextWidth(text) > room) {
        size = std::max(smallest, size - 0.25);
        measure.FontSize = size;
    }
    measure.FontSize = own;
    return size;
}

bool FitToRoom(QString& text, double room, PrintSurface& measure, double& size, qsizetype keep)
{
    const double own = measure.FontSize;
    size = SizeToFit(text, room, measure, std::min(SmallestPrintSize, own));
    measure.FontSize = size;
    const bool cut = CutToRoom(text, room, measure, keep, CutMark);
    measure.FontSize = own;
    return cut;
}

void PrintSized(PrintSurface& target, const QString& text, double size, double room)
{
    const double own = target.FontSize;
    const double x = target.CurrentX;
    const double top = target.CurrentY;
    const double line = target.TextHeight();
    const double ascent = target.currentFont().ascent() / target.toDeviceHeight(1);
    if (size > 0 && size < own)
        target.FontSize = size;
    if (room > 0)
        target.FontSize = SizeOnTarget(target, text, target.FontSize, room);
    const QStringList parts = text.split(QLatin1Char('\n'));
    if (parts.size() == 2) {
        // Two lines, centred on the line.
        const double half = target.TextHeight();
        target.CurrentY = top + line / 2 - half;
        for (const QString& part : parts) {
            target.CurrentX = x;
            target.Print(part);
        }
    } else {
        // On the line's baseline.
        target.CurrentY = top + ascent - target.currentFont().ascent() / target.toDeviceHeight(1);
        target.Print(text);
    }
    target.FontSize = own;
    target.CurrentY = top + line;
}

double SizeOnTarget(PrintSurface& target, const QString& text, double size, double room)
{
    if (target.IsPrinter() || size <= 0 || room <= 0)
        return size;
    const double own = target.FontSize;
    target.FontSize = size;
    // A whole dot more or less on a letter of a small screen size is at
    // most an eighth of its width or so; a text wider than that on the
    // printer too (a mark in a room narrower than it) is left at its size.
    const double fitting = SizeToFit(text, room, target, 0.75 * size);
    target.FontSize = own;
    return fitting;
}

QList<LineBreak> LineBreaks(const QString& text)
{
    QList<LineBreak> breaks;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == u' ')
            breaks.append({i, i + 1});
        else if (text[i] == u'@')
            breaks.append({i + 1, i + 1});
    }
    return breaks;
}

std::pair<QString, QString> LineBreak::Lines(const QString& text) const
{
    return {text.left(FirstEnd).trimmed(), text.mid(SecondStart).trimmed()};
}

bool WrapToRoom(QString& text, double room, double height, double smallest, qsizetype keep,
    PrintSurface& measure, double& size, bool& cut)
{
    const double own = measure.FontSize;
    const QList<LineBreak> breaks = LineBreaks(text);
    // The parting with the longest first line that fits; -1 for none.
    const auto longestFirst = [&] {
        for (qsizetype i = breaks.size() - 1; i >= 0; --i)
            if (measure.TextWidth(breaks[i].Lines(text).first) <= room)
                return i;
        return qsizetype(-1);
    };
    // The largest size whose two lines fit.
    for (double s = own;; s = std::max(smallest, s - 0.25)) {
        measure.FontSize = s;
        if (2 * measure.TextHeight() <= height) {
            const qsizetype i = longestFirst();
            if (i >= 0) {
                const auto [first, second] = breaks[i].Lines(text);
                if (measure.TextWidth(second) <= room) {
                    text = first + QLatin1Char('\n') + second;
                    size = s;
                    cut = false;
                    measure.FontSize = own;
                    return true;
                }
            }
        }
        if (s <= smallest)
            break;
    }
    // None does: two lines of the smallest size, the second cut.
    const qsizetype i = 2 * measure.TextHeight() <= height ? longestFirst() : -1;
    if (i >= 0) {
        auto [first, second] = breaks[i].Lines(text);
        CutToRoom(second, room, measure, keep, CutMark);
        text = first + QLatin1Char('\n') + second;
        size = smallest;
        cut = true;
    }
    measure.FontSize = own;
    return i >= 0;
}

} // namespace kb
