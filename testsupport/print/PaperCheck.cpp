// A report's paper read back and measured against the texts it prints.
#include "testsupport/print/PaperCheck.h"

#include "platform/print/PrintTarget.h"
#include "platform/print/TextFit.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>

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

struct Match {
    Found Kind = Found::None;
    int First = 0;
    int Last = 0; // words
    qsizetype Kept = 0; // characters of the text printed before the mark
};

// Whether words `first` to `last` are the whole of one line.
bool ownLine(const PdfWords& read, int first, int last)
{
    const int line = read.Words[size_t(first)].Line;
    for (int w = first; w <= last; ++w)
        if (read.Words[size_t(w)].Line != line)
            return false;
    return line >= 0 && int(read.Lines[size_t(line)].Words.size()) == last - first + 1;
}

// How `text` stands at word `first` of the printed words.
Match matchAt(const Stream& s, const QString& text, int first, const PdfWords& read, Standing standing)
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
    // Words no other text took, standing as asked.
    const auto found = [&](Found kind, int last) {
        for (int w = first; w <= last; ++w)
            if (s.Taken[size_t(w)])
                return Match {};
        if (standing == Standing::Apart && !ownLine(read, first, last))
            kind = Found::RunTogether;
        return Match {kind, first, last, k};
    };
    if (k == text.size() && s.wordEnd(at))
        return found(Found::Whole, s.wordAt(at - 1));
    if (k > 0 && at < s.Text.size() && QStringView(s.Text).sliced(at, 1) == kb::CutMark) {
        // After the mark an end of the text, or nothing, up to a word's end.
        const QStringView rest = QStringView(s.Text).sliced(at + 1);
        for (qsizetype n = std::min(rest.size(), text.size()); n >= 0; --n) {
            if (s.wordEnd(int(at + 1 + n)) && QStringView(text).endsWith(rest.left(n)))
                return found(Found::Marked, s.wordAt(int(at + n)));
        }
    }
    if (k >= 3 && s.wordEnd(at))
        return {Found::Unmarked, first, s.wordAt(at - 1), k};
    return {};
}

QString where(const PdfWord& word, const QString& measure)
{
    return QStringLiteral("%1 (page %2, %3)").arg(word.Text).arg(word.Page).arg(measure);
}

} // namespace

PaperFaults checkPaper(
    const PdfWords& read, const QStringList& texts, const QRectF& printable, Standing standing, Order order)
{
    PaperFaults faults;
    Stream stream(read);
    static const QRegularExpression apart(QStringLiteral(" {3,}"));
    for (const QString& text : texts)
        for (const QString& part : text.split(apart, Qt::SkipEmptyParts))
            if (const QString folded = part.simplified(); !folded.isEmpty())
                faults.Texts.push_back({folded});
    std::vector<FoundText*> sought;
    for (FoundText& text : faults.Texts)
        sought.push_back(&text);
    // In any order, the longest first, so that a short text does not take
    // the words of a longer one it is part of.
    const bool inOrder = order == Order::AsGiven;
    if (!inOrder)
        std::stable_sort(sought.begin(), sought.end(),
            [](const FoundText* a, const FoundText* b) { return a->Text.size() > b->Text.size(); });
    int from = 0; // the first word after the text before, in order
    // What the words from `first` to `last` print.
    const auto printed = [&](int first, int last) {
        const int start = stream.Start[size_t(first)];
        return stream.Text.mid(
            start, stream.Start[size_t(last)] + read.Words[size_t(last)].Text.size() - start);
    };
    for (FoundText* found : sought) {
        const QString& text = found->Text;
        Match best;
        for (int w = inOrder ? from : 0; w < int(stream.Start.size()); ++w) {
            if (stream.Taken[size_t(w)])
                continue;
            // Of two cuts, the one that keeps more of the text: a shorter
            // one may be another text's, cut where the two read alike.
            const Match m = matchAt(stream, text, w, read, standing);
            if (m.Kind > best.Kind || (m.Kind == best.Kind && m.Kept > best.Kept))
                best = m;
            if (best.Kind == Found::Whole || (inOrder && best.Kind == Found::Marked))
                break;
        }
        found->Kind = best.Kind;
        if (best.Kind == Found::None) {
            faults.Missing << text;
            continue;
        }
        found->First = best.First;
        found->Last = best.Last;
        found->Size = read.Words[size_t(best.First)].Size;
        for (int w = best.First; w <= best.Last; ++w)
            found->Size = std::min(found->Size, read.Words[size_t(w)].Size);
        switch (best.Kind) {
        case Found::Whole:
        case Found::Marked:
            faults.Cut += best.Kind == Found::Marked;
            for (int w = best.First; w <= best.Last; ++w)
                stream.Taken[size_t(w)] = true;
            from = best.Last + 1;
            break;
        case Found::RunTogether: {
            QStringList lines;
            for (int w = best.First; w <= best.Last; ++w)
                if (const QString& line = read.Lines[size_t(read.Words[size_t(w)].Line)].Text;
                    !lines.contains(line))
                    lines << line;
            faults.RunTogether << text + QStringLiteral(" (in: ") + lines.join(QStringLiteral(" / ")) + u')';
            break;
        }
        case Found::Unmarked:
            faults.CutUnmarked << text + QStringLiteral(" (printed: ") + printed(best.First, best.Last)
                    + u')';
            break;
        case Found::None:
            break;
        }
    }
    for (size_t w = 0; w < read.Words.size(); ++w)
        if (!stream.Taken[w])
            faults.Unsought << read.Words[w].Text;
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
    faults.Overlapping = overlaps(std::vector<PdfText>(read.Words.begin(), read.Words.end()));
    return faults;
}

QStringList overlaps(const std::vector<PdfText>& boxes)
{
    // Page by page, top to bottom: a box is compared with those below it
    // that start above its bottom.
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(boxes[a].Page, boxes[a].Top) < std::tie(boxes[b].Page, boxes[b].Top);
    });
    QStringList found;
    for (size_t i = 0; i < order.size(); ++i) {
        const PdfText& upper = boxes[order[i]];
        for (size_t j = i + 1; j < order.size(); ++j) {
            const PdfText& lower = boxes[order[j]];
            if (lower.Page != upper.Page || lower.Top >= upper.Bottom)
                break;
            const double across = std::min(upper.Right, lower.Right) - std::max(upper.Left, lower.Left);
            const double down = std::min(upper.Bottom, lower.Bottom) - lower.Top;
            if (across > 0.5 && down > (lower.Bottom - lower.Top) / 2)
                found << QStringLiteral("%1 over %2 (page %3)").arg(upper.Text, lower.Text).arg(upper.Page);
        }
    }
    return found;
}

QRectF printableArea(const QSizeF& sheet)
{
    const kb::PrinterMargins m = kb::GetPrinterMargins();
    return QRectF(QPointF(m.Left * 72, m.Top * 72),
        QPointF(sheet.width() - m.Right * 72, sheet.height() - m.Bottom * 72));
}

PaperFaults expectWholeOrMarked(const PdfWords& read, const QStringList& texts, const QSizeF& sheet)
{
    EXPECT_NEAR(read.Sheet.width(), sheet.width(), 1);
    EXPECT_NEAR(read.Sheet.height(), sheet.height(), 1);
    const PaperFaults faults = checkPaper(read, texts, printableArea(read.Sheet));
    EXPECT_EQ(faults.Missing, QStringList());
    EXPECT_EQ(faults.CutUnmarked, QStringList());
    EXPECT_EQ(faults.Small, QStringList());
    EXPECT_EQ(faults.PastEdge, QStringList());
    EXPECT_EQ(faults.Overlapping, QStringList());
    return faults;
}

const Paper Papers[2] = {{QPageSize::A4, "A4"}, {QPageSize::Letter, "Letter"}};

void PrintTo(const Paper& paper, std::ostream* os)
{
    *os << paper.Name;
}

QString summary(const PaperFaults& faults)
{
    const auto whole = std::count_if(
        faults.Texts.begin(), faults.Texts.end(), [](const FoundText& t) { return t.Kind == Found::Whole; });
    return QStringLiteral(
        "%1 whole, %2 cut with the mark, %3 cut without it, %4 run together, %5 missing, %6 words past the "
        "edge, %7 under 6 points, %8 over another")
        .arg(whole)
        .arg(faults.Cut)
        .arg(faults.CutUnmarked.size())
        .arg(faults.RunTogether.size())
        .arg(faults.Missing.size())
        .arg(faults.PastEdge.size())
        .arg(faults.Small.size())
        .arg(faults.Overlapping.size());
}

} // namespace kbtest
