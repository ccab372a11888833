// Sorting the grid's rows.
#include "platform/ui/FlexGrid.h"

#include "platform/Error.h"
#include "platform/Val.h"

#include <algorithm>

namespace kb {

namespace {

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A cell as a sort compares it, worked out once per sort: a row is
// compared some twenty times in a sort of ten thousand, and reading its
// text as a number each time was most of the sort.
struct SortKey {
    QString text;
    double number = 0;
    bool isNumber = false;
};

SortKey sortKey(int setting, const QString& text)
{
    SortKey key {text};
    switch (setting) {
    case flexSortGenericAscending:
    case flexSortGenericDescending:
        key.number = text.trimmed().toDouble(&key.isNumber);
        break;
    case flexSortNumericAscending:
    case flexSortNumericDescending:
        key.number = Val(text);
        key.isNumber = true;
        break;
    default:
        break;
    }
    return key;
}

// Generic order: two numbers by value, a number before a text, two texts
// without regard to case.
int compareKeys(int setting, const SortKey& a, const SortKey& b)
{
    switch (setting) {
    case flexSortGenericAscending:
    case flexSortGenericDescending:
        if (a.isNumber && b.isNumber)
            return compareNumbers(a.number, b.number);
        if (a.isNumber != b.isNumber)
            return a.isNumber ? -1 : 1;
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    case flexSortNumericAscending:
    case flexSortNumericDescending:
        return compareNumbers(a.number, b.number);
    case flexSortStringNoCaseAscending:
    case flexSortStringNoCaseDescending:
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    default:
        return QString::compare(a.text, b.text, Qt::CaseSensitive);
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

// A custom comparison: the form compares rows a and b.
int FlexGrid::compareRows(int, int a, int b, int, int)
{
    int cmp = 0;
    emit Compare(a, b, cmp);
    return cmp;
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
    if (setting == flexSortCustom) {
        // The rows stay in place while they are compared, so a custom
        // comparison reads them by the numbers it is given.
        mergeSort(order, [&](int a, int b) { return compareRows(setting, a, b, firstCol, lastCol) < 0; });
    } else {
        const int width = lastCol - firstCol + 1;
        std::vector<SortKey> keys;
        keys.reserve(order.size() * size_t(width));
        for (int r : order)
            for (int c = firstCol; c <= lastCol; ++c)
                keys.push_back(sortKey(setting, TextMatrix(r, c)));
        const bool descending = setting % 2 == 0;
        mergeSort(order, [&](int a, int b) {
            const SortKey* keyA = keys.data() + size_t(a - first) * size_t(width);
            const SortKey* keyB = keys.data() + size_t(b - first) * size_t(width);
            for (int c = 0; c < width; ++c) {
                const int cmp = compareKeys(setting, keyA[c], keyB[c]);
                if (cmp != 0)
                    return (descending ? -cmp : cmp) < 0;
            }
            return false;
        });
    }

    std::vector<RowData> sorted;
    sorted.reserve(order.size());
    for (int r : order)
        sorted.push_back(std::move(rows_[r]));
    std::move(sorted.begin(), sorted.end(), rows_.begin() + first);
    changed();
}

} // namespace kb
