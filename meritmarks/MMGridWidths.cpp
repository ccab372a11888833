// The merit-mark worksheet's column widths: the widest text of each column,
// found without measuring every text a fill writes.
#include "meritmarks/MMGrid.h"

#include "platform/ui/FlexGrid.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace kb {

namespace {

// Allowed over a text's bound: the shaped width is the sum of the
// characters' advances and their pairs' kerning, all in 64ths of a pixel,
// for the fonts of Latin text (no wider than the bound on the sample's
// 400,000 texts); a 64th more for a font's rounding.
constexpr qreal kBoundSlack = 1.0 / 64;

// A measured width is the shaped width rounded: a text reaches `width`
// pixels from `width` - 0.5 on.
bool mayReach(qreal bound, int width)
{
    return bound + kBoundSlack >= width - 0.5;
}

} // namespace

// The most a text can measure in the grid's font: its characters' own
// advances and, between each two, what the pair shaped together adds to
// theirs when it adds anything (its kerning); an unbounded width for a text
// of other characters than the first 256. The advances and pairs are
// measured once, the pairs as a text first holds them.
qreal MMGrid::widthBound(const QString& text)
{
    std::optional<QFontMetricsF> metrics;
    if (charAdvance_.empty()) {
        metrics.emplace(Grid->font());
        charAdvance_.resize(256);
        for (int c = 0; c < 256; ++c)
            charAdvance_[c] = metrics->horizontalAdvance(QChar(c));
        pairExcess_.assign(256 * 256, -1);
    }
    qreal bound = 0;
    char16_t before = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 255)
            return std::numeric_limits<qreal>::infinity();
        bound += charAdvance_[c];
        if (i == 0) {
            before = c;
            continue;
        }
        qreal& excess = pairExcess_[before * 256 + c];
        if (excess < 0) {
            if (!metrics)
                metrics.emplace(Grid->font());
            const QChar pair[] = {QChar(before), QChar(c)};
            excess = std::max<qreal>(
                0, metrics->horizontalAdvance(QString(pair, 2)) - charAdvance_[before] - charAdvance_[c]);
        }
        bound += excess;
        before = c;
    }
    return bound;
}

// Measuring a text shapes it, and measuring the texts of a fill as they
// came was most of a refill's time: the texts that may be wider than their
// column's widest are kept, and the widest of them found when the fill is
// done (settleWidthTexts), measuring only those that may reach it.
void MMGrid::CheckText(int Col, const QString& Text)
{
    if (Col < 0 || Col >= ColWidthText.size())
        return;
    if (colWidthPx_.size() != static_cast<size_t>(ColWidthText.size())) {
        colWidthPx_.assign(ColWidthText.size(), -1);
        widthCandidates_.assign(ColWidthText.size(), {});
        charAdvance_.clear();
    }
    int& widest = colWidthPx_[Col];
    if (widest < 0)
        widest = QFontMetrics(Grid->font()).horizontalAdvance(ColWidthText.at(Col));
    std::vector<WidthCandidate>& candidates = widthCandidates_[Col];
    // A column often repeats the text of the row before (a squadron).
    if (!candidates.empty() && candidates.back().text == Text)
        return;
    const qreal bound = widthBound(Text);
    if (mayReach(bound, widest + 1))
        candidates.push_back({bound, Text});
}

// Makes each column's width text the first text checked of the greatest
// width, when it is wider than the width text before: the texts are
// measured from the greatest bound down, until no bound left can reach the
// widest measured (or pass the width text's, before a text has).
void MMGrid::settleWidthTexts()
{
    const QFontMetrics metrics(Grid->font());
    for (size_t c = 0; c < widthCandidates_.size(); ++c) {
        std::vector<WidthCandidate>& candidates = widthCandidates_[c];
        std::vector<size_t> byBound(candidates.size());
        std::iota(byBound.begin(), byBound.end(), size_t(0));
        std::stable_sort(byBound.begin(), byBound.end(),
            [&](size_t a, size_t b) { return candidates[a].bound > candidates[b].bound; });
        int widest = colWidthPx_[c];
        size_t first = candidates.size();
        for (const size_t i : byBound) {
            const bool found = first < candidates.size();
            if (!mayReach(candidates[i].bound, found ? widest : widest + 1))
                break;
            const int width = metrics.horizontalAdvance(candidates[i].text);
            if (width > widest) {
                widest = width;
                first = i;
            } else if (width == widest && found && i < first) {
                first = i;
            }
        }
        if (first < candidates.size()) {
            ColWidthText[static_cast<qsizetype>(c)] = candidates[first].text;
            colWidthPx_[c] = widest;
        }
        candidates.clear();
    }
}

} // namespace kb
