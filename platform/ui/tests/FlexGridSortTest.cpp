/*
 * Checks how setSort reorders the rows of a FlexGrid: which rows and columns take part, how each
 * setting compares texts, and that whole rows move with all that belongs to them. Tests fill a
 * Sorted with key texts, choose the key columns through Col and ColSel, sort, and compare order()
 * with the expected original positions. An order of "3 2 4 1" means that the third row given now
 * stands first. Custom sorts get their answers from handlers of the Compare signal.
 */
#include "platform/ui/FlexGrid.h"

#include <gtest/gtest.h>

using kb::FlexGrid;

namespace {

// A grid with one header row, column 0 holding the row's original position
// (so the order of rows reads off column 0) and the given texts in column 1
// onwards.
struct Sorted {
    FlexGrid grid;

    // There must be at least one row, and no row longer than the first, which sets the number of
    // columns.
    explicit Sorted(const std::vector<QStringList>& rows)
    {
        grid.setCols(static_cast<int>(rows.front().size()) + 1);
        grid.setRows(static_cast<int>(rows.size()) + 1);
        for (size_t r = 0; r < rows.size(); ++r) {
            // Row 0 is the header, so the text at index r goes to row r + 1, and that number is
            // also its mark in column 0.
            grid.setTextMatrix(int(r) + 1, 0, QString::number(r + 1));
            for (int c = 0; c < rows[r].size(); ++c)
                grid.setTextMatrix(int(r) + 1, c + 1, rows[r][c]);
        }
    }

    QString order() const
    {
        QStringList ids;
        for (int r = 1; r < grid.Rows(); ++r)
            ids << grid.TextMatrix(r, 0);
        return ids.join(u' ');
    }
};

// The keys go down column 1, and order is what Sorted::order() must give after the sort. Keys "b",
// "10", "9", "A" in generic ascending order become 9, 10, A, b, which is "3 2 4 1".
struct SortCase {
    const char* name;
    int setting;
    std::vector<const char*> keys;
    const char* order;
};

class FlexGridSortSettings : public ::testing::TestWithParam<SortCase> { };

} // namespace

TEST_P(FlexGridSortSettings, OrdersTheDataRows)
{
    const SortCase& c = GetParam();
    std::vector<QStringList> rows;
    for (const char* key : c.keys)
        rows.push_back({QString::fromUtf8(key)});
    Sorted s(rows);
    // Row and RowSel are the same here, so the sort takes all data rows, with column 1 as its only
    // key.
    s.grid.setCol(1);
    s.grid.setSort(c.setting);
    EXPECT_EQ(s.order(), c.order);
}

// In the numeric cases a text counts by the number it starts with, blanks skipped: "12abc" is 12,
// "3 1" is 31, "x" is 0 and "2.5e1" is 25, hence "3 1 4 2". Equal keys keep their order. With
// case, capitals come before small letters.
INSTANTIATE_TEST_SUITE_P(FlexGrid, FlexGridSortSettings,
    ::testing::Values(SortCase {"GenericNumbersByValueBeforeTexts", kb::flexSortGenericAscending,
                          {"b", "10", "9", "A"}, "3 2 4 1"},
        SortCase {"GenericDescending", kb::flexSortGenericDescending, {"b", "10", "9", "A"}, "1 4 2 3"},
        SortCase {"NumericEmptyIsZero", kb::flexSortNumericAscending, {"5", "", "-2", "0"}, "3 2 4 1"},
        SortCase {"NumericReadsTheLeadingNumber", kb::flexSortNumericAscending,
            {"12abc", "3 1", "x", "2.5e1"}, "3 1 4 2"},
        SortCase {"NumericDescendingKeepsTiesInOrder", kb::flexSortNumericDescending, {"1", "2", "1", "2"},
            "2 4 1 3"},
        SortCase {"DateDigitsAsNumbers", kb::flexSortNumericAscending,
            {"20190704", "19991231", "", "20190104"}, "3 2 4 1"},
        SortCase {"TextIgnoringCase", kb::flexSortStringNoCaseAscending, {"smith", "Adams", "SMITH", "baker"},
            "2 4 1 3"},
        SortCase {"TextIgnoringCaseDescending", kb::flexSortStringNoCaseDescending,
            {"smith", "Adams", "SMITH", "baker"}, "1 3 4 2"},
        SortCase {"TextWithCase", kb::flexSortStringAscending, {"b", "B", "a", "A"}, "4 2 3 1"},
        SortCase {"TextWithCaseDescending", kb::flexSortStringDescending, {"b", "B", "a", "A"}, "1 3 2 4"},
        SortCase {"NoneLeavesTheRows", kb::flexSortNone, {"b", "a"}, "1 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlexGridSort, KeysAreTheSelectedColumnsLeftToRight)
{
    Sorted s({{"Beta", "Smith"}, {"Alpha", "Young"}, {"Beta", "Adams"}, {"Alpha", "Baker"}});
    s.grid.setCol(1);
    // Columns 1 to 2 are the keys: both Alpha rows come first, Baker before Young, then Adams
    // before Smith under Beta.
    s.grid.setColSel(2);
    s.grid.setSort(kb::flexSortStringNoCaseAscending);
    EXPECT_EQ(s.order(), "4 2 3 1");
    EXPECT_EQ(s.grid.Col(), 1) << "the current cell stays where it was";
    EXPECT_EQ(s.grid.ColSel(), 2);
}

TEST(FlexGridSort, OnlyRowsRowToRowSelWhenTheyDiffer)
{
    Sorted s({{"d"}, {"c"}, {"b"}, {"a"}, {"e"}});
    s.grid.setRow(4);
    s.grid.setRowSel(2); // the range may run upwards
    s.grid.setCol(1);
    EXPECT_EQ(s.grid.RowSel(), 4) << "setting Col collapsed the range";
    // The range is set again after setCol, which collapsed it. Rows 2 to 4 hold c, b, a and are
    // turned round; rows 1 and 5 stay.
    s.grid.setRowSel(2);
    s.grid.setSort(kb::flexSortGenericAscending);
    EXPECT_EQ(s.order(), "1 4 3 2 5");
    EXPECT_EQ(s.grid.TextMatrix(0, 0), "") << "the header row never moves";
}

TEST(FlexGridSort, WholeRowsMoveWithHiddenColumnsFormatsAndHeights)
{
    Sorted s({{"b", "hidden b"}, {"a", "hidden a"}});
    s.grid.setColWidth(2, 0);
    s.grid.setRow(1);
    s.grid.setCol(2);
    s.grid.setCellBackColor(0xC0FFC0);
    s.grid.setCellFontBold(true);
    s.grid.setRowHeight(1, 600);
    // The cell formats needed column 2 to be current; the sort takes its key from the current
    // column, so it goes back to 1.
    s.grid.setCol(1);
    s.grid.setSort(kb::flexSortStringAscending);

    EXPECT_EQ(s.order(), "2 1");
    EXPECT_EQ(s.grid.TextMatrix(2, 2), "hidden b");
    EXPECT_EQ(s.grid.RowHeight(2), 600);
    s.grid.setRow(2);
    s.grid.setCol(2);
    EXPECT_EQ(s.grid.CellBackColor(), 0xC0FFC0);
    EXPECT_TRUE(s.grid.CellFontBold());
    // Column 2 is still current. Row 1 now holds the row that never had a colour, so no format may
    // have stayed behind.
    s.grid.setRow(1);
    EXPECT_EQ(s.grid.CellBackColor(), 0);
}

TEST(FlexGridSort, CustomSortAsksCompareAboutRowsInTheirOriginalPlaces)
{
    Sorted s({{"3"}, {"1"}, {"2"}});
    // A negative cmp puts row1 first. As row1 is subtracted from row2, larger numbers come first:
    // 3, 2, 1 stood in rows 1, 3, 2.
    QObject::connect(&s.grid, &FlexGrid::Compare, [&](int row1, int row2, int& cmp) {
        // Read by the numbers given: the rows must still be where they were.
        cmp = s.grid.TextMatrix(row2, 1).toInt() - s.grid.TextMatrix(row1, 1).toInt();
    });
    s.grid.setSort(kb::flexSortCustom);
    EXPECT_EQ(s.order(), "1 3 2");
}

TEST(FlexGridSort, AnInconsistentCompareStillKeepsEveryRow)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({QString::number(i)});
    Sorted s(rows);
    int calls = 0;
    // The answers run 0, 1, -1 over and over whatever the rows are, so no true order exists; the
    // sort must still end with each row present once.
    QObject::connect(&s.grid, &FlexGrid::Compare, [&](int, int, int& cmp) { cmp = (++calls % 3) - 1; });
    s.grid.setSort(kb::flexSortCustom);
    QStringList ids = s.order().split(u' ');
    // Both lists are sorted as texts, "10" before "2", so that only their contents are compared.
    ids.sort();
    QStringList expected;
    for (int i = 1; i <= 50; ++i)
        expected << QString::number(i);
    expected.sort();
    EXPECT_EQ(ids, expected);
}
