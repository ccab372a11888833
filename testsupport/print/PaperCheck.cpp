// A report's paper read back and measured against the texts it prints.
#include "testsupport/print/PaperCheck.h"

#include "platform/print/PrintTarget.h"
#include "platform/print/TextFit.h"

#include <algorithm>

namespace kbtest {

namespace {

// The printed words as one text, a blank between two words, with where each
// word starts in it and which words a found text has taken.
struct Stream {
    explicit Stream(const PdfWords& read)
    {
        for (const PdfWord& word : read.Words) {
            if (!Text.isEmpty())
                Text += u' ';
            Start.push_back(int(Text.size()));
            Text += word.Text;
        }
        Taken.assign(Start.size(), false);
    }
    // The word the character at `at` belongs to.
    int wordAt(int at) const
    {
        return int(std::upper_bound(Start.begin(), Start.end(), at) - Start.begin()) - 1;
    }
    bool wordEnd(int at) const { return at >= Text.size() || Text[at] == u' '; }

    QString Text;
    std::vector<int> Start;
    std::vector<bool> Taken;
};

enum class Found { None, Unmarked, Marked, Whole };

struct Match {
    Found Kind = Found::None;
    int First = 0;
    int Last = 0; // words
};

// How `text` stands at word `first` of the printed words.
Match matchAt(const Stream& s, const QString& text, int first)
{
    int at = s.Start[size_t(first)];
    qsizetype k = 0;
    while (k < text.size() && at < s.Text.size()) {
        if (s.Text[at] == text[k]) {
            ++at;
            ++k;
        } else if (s.Text[at] == u' ' && k > 0 && text[k - 1] == u'@') {
            // An e-mail address parted after its "@".
            ++at;
        } else {
            break;
        }
    }
    const auto free = [&](int last) {
        for (int w = first; w <= last; ++w)
            if (s.Taken[size_t(w)])
                return false;
        return true;
    };
    if (k == text.size() && s.wordEnd(at)) {
        const int last = s.wordAt(at - 1);
        return free(last) ? Match {Found::Whole, first, last} : Match {};
    }
    if (k > 0 && at < s.Text.size() && QStringView(s.Text).sliced(at, 1) == kb::CutMark) {
        // After the mark an end of the text, or nothing, up to a word's end.
        const QStringView rest = QStringView(s.Text).sliced(at + 1);
        for (qsizetype n = std::min(rest.size(), text.size()); n >= 0; --n) {
            if (s.wordEnd(int(at + 1 + n)) && QStringView(text).endsWith(rest.left(n))) {
                const int last = s.wordAt(int(at + n));
                return free(last) ? Match {Found::Marked, first, last} : Match {};
            }
        }
    }
    if (k >= 3 && s.wordEnd(at))
        return {Found::Unmarked, first, s.wordAt(at - 1)};
    return {};
}

QString where(const PdfWord& word, const QString& measure)
{
    return QStringLiteral("%1 (page %2, %3)").arg(word.Text).arg(word.Page).arg(measure);
}

} // namespace

PaperFaults checkPaper(const PdfWords& read, const QStringList& texts, const QRectF& printable)
{
    PaperFaults faults;
    Stream stream(read);
    // The longest first, so that a short text does not take the words of a
    // longer one it is part of.
    QStringList sought;
    for (const QString& text : texts)
        sought << text.simplified();
    std::stable_sort(
        sought.begin(), sought.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& text : sought) {
        if (text.isEmpty())
            continue;
        Match best;
        for (int w = 0; w < int(stream.Start.size()) && best.Kind != Found::Whole; ++w) {
            if (stream.Taken[size_t(w)])
                continue;
            const Match m = matchAt(stream, text, w);
            if (m.Kind > best.Kind)
                best = m;
        }
        switch (best.Kind) {
        case Found::Whole:
        case Found::Marked:
            faults.Cut += best.Kind == Found::Marked;
            for (int w = best.First; w <= best.Last; ++w)
                stream.Taken[size_t(w)] = true;
            break;
        case Found::Unmarked:
            faults.CutUnmarked << text + QStringLiteral(" (printed: ")
                    + stream.Text.mid(stream.Start[size_t(best.First)],
                        stream.Start[size_t(best.Last)] + read.Words[size_t(best.Last)].Text.size()
                            - stream.Start[size_t(best.First)])
                    + u')';
            break;
        case Found::None:
            faults.Missing << text;
            break;
        }
    }
    // A twentieth of a point for the tools' rounding.
    const QRectF edge = printable.adjusted(-0.05, -0.05, 0.05, 0.05);
    for (const PdfWord& word : read.Words) {
        if (word.Size > 0 && word.Size < kb::SmallestPrintSize - 0.01)
            faults.Small << where(word, QStringLiteral("%1 pt").arg(word.Size));
        if (!edge.contains(QRectF(QPointF(word.Left, word.Top), QPointF(word.Right, word.Bottom))))
            faults.PastEdge << where(word,
                QStringLiteral("%1 to %2 pt across, %3 to %4 down")
                    .arg(word.Left)
                    .arg(word.Right)
                    .arg(word.Top)
                    .arg(word.Bottom));
    }
    return faults;
}

QRectF printableArea(const QSizeF& sheet)
{
    const kb::PrinterMargins m = kb::GetPrinterMargins();
    return QRectF(QPointF(m.Left * 72, m.Top * 72),
        QPointF(sheet.width() - m.Right * 72, sheet.height() - m.Bottom * 72));
}

} // namespace kbtest
