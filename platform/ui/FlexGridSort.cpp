// Sorting the grid's rows.
#include "platform/ui/FlexGrid.h"

#include "platform/Error.h"

#include <algorithm>

namespace kb {

namespace {

// The number at the start of a text, read as the forms' numeric value of a
// text: blanks are skipped, reading stops at the first character that
// cannot continue the number, and a text without one (or empty) is 0.
double leadingNumber(const QString& text)
{
    QString digits;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenExponent = false;
    for (QChar ch : text) {
        if (ch == u' ' || ch == u'\t')
            continue;
        if (ch.isDigit() && ch.unicode() < 128) {
            seenDigit = true;
        } else if ((ch == u'-' || ch == u'+') && (digits.isEmpty() || digits.back() == u'e')) {
        } else if (ch == u'.' && !seenPoint && !seenExponent) {
            seenPoint = true;
        } else if ((ch == u'e' || ch == u'E') && seenDigit && !seenExponent) {
            seenExponent = true;
            ch = u'e';
        } else {
            break;
        }
        digits.append(ch);
    }
    while (!digits.isEmpty() && !digits.back().isDigit())
        digits.chop(1);
    return digits.toDouble();
}

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Generic order: two numbers by value, a number before a text, two texts
// without regard to case.
int compareGeneric(const QString& a, const QString& b)
{
    const bool numberA = isNumber(a);
    const bool numberB = isNumber(b);
    if (numberA && numberB)
        return compareNumbers(a.trimmed().toDouble(), b.trimmed().toDouble());
    if (numberA != numberB)
        return numberA ? -1 : 1;
    return QString::compare(a, b, Qt::CaseInsensitive);
}

int compareCells(int setting, const QString& a, const QString& b)
{
    switch (setting) {
    case flexSortGenericAscending:
    case flexSortGenericDescending:
        return compareGeneric(a, b);
    case flexSortNumericAscending:
    case flexSortNumericDescending:
        return compareNumbers(leadingNumber(a), leadingNumber(b));
    case flexSortStringNoCaseAscending:
    case flexSortStringNoCaseDescending:
        return QString::compare(a, b, Qt::CaseInsensitive);
    default:
        return QString::compare(a, b, Qt::CaseSensitive);
    }
}

// A stable merge sort that stays within its range whatever the comparison
// answers, so an inconsistent custom comparison cannot corrupt the rows.
template<typename Less> void mergeSort(std::vector<int>& items, Less less)
{
    std::vector<int> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, items.size());
            const size_t hi = std::min(lo + 2 * width, items.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        items.swap(buffer);
    }
}

} // namespace

int FlexGrid::compareRows(int setting, int a, int b, int firstCol, int lastCol)
{
    if (setting == flexSortCustom) {
        int cmp = 0;
        emit Compare(a, b, cmp);
        return cmp;
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        const int cmp = compareCells(setting, TextMatrix(a, c), TextMatrix(b, c));
        if (cmp != 0)
            return setting % 2 == 0 ? -cmp : cmp;
    }
    return 0;
}

void FlexGrid::setSort(int setting)
{
    if (setting < flexSortNone || setting > flexSortCustom)
        throw Error(380, QStringLiteral("Invalid property value"), QStringLiteral("FlexGrid"));
    if (setting == flexSortNone || Cols() == 0)
        return;
    int first = std::min(row_, rowSel_);
    int last = std::max(row_, rowSel_);
    if (first == last) {
        first = fixedRows_;
        last = Rows() - 1;
    }
    first = std::max(first, fixedRows_);
    if (last <= first)
        return;
    const int firstCol = std::min(col_, colSel_);
    const int lastCol = std::max(col_, colSel_);

    std::vector<int> order;
    for (int r = first; r <= last; ++r)
        order.push_back(r);
    // The rows stay in place while they are compared, so a custom comparison
    // reads them by the numbers it is given.
    mergeSort(order, [&](int a, int b) { return compareRows(setting, a, b, firstCol, lastCol) < 0; });

    std::vector<RowData> sorted;
    sorted.reserve(order.size());
    for (int r : order)
        sorted.push_back(std::move(rows_[r]));
    std::move(sorted.begin(), sorted.end(), rows_.begin() + first);
    changed();
}

} // namespace kb
