// The label stock table and the label type records made from it.
#include "tabulo/report/CLabelType.h"

namespace tabulo {

namespace {

// Holds a fixed table of label sheets and turns a stock number into a label record that stands on
// its own. A caller passes a number to MakeLabelType, which checks it against LabelStockCount,
// picks the row one below it and copies that row's values through the CLabelType constructor. The
// table is constant and private to this file, so a number is the one way to reach a row from
// outside. Since a report keeps just that number, moving or removing a row would change the sheet
// that stored reports stand for; a new stock belongs at the end, with LabelStockCount raised to
// match.
struct StockRow {
    const char* maker;
    // The name does not identify a row: Avery 5520 stands in both row 34 and row 41 with equal
    // measures. Look a stock up by its number.
    const char* name;
    // The rows are filled by position and both fields are int, so swapping them in a row would
    // still compile. perPage counts the whole sheet: 30 labels with 3 across make 10 rows of
    // labels.
    int perPage, across;
    // Inches, with height before width. For row 32 the width used is 0.19 + 3 * 2.63 + 2 * 0.12 =
    // 8.32, and the height used is 0.50 + 10 * 1.00 = 10.50.
    double height, width, leftMargin, topMargin, horizontalSpacing, verticalSpacing;
    int paper;
};

// Row n is stock number n + 1; report files store these numbers, so the
// order never changes.
const StockRow stockTable[LabelStockCount] = {
    {"Avery", "5159", 14, 2, 1.50, 4.00, 0.16, 0.25, 0.19, 0.00, 1},
    {"Avery", "5162", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "5163", 10, 2, 2.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5263", 10, 2, 2.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5523", 10, 2, 2.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "8253", 10, 2, 2.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "8663", 10, 2, 2.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5513", 10, 2, 2.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "8163", 10, 2, 2.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5164", 6, 2, 3.33, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5524", 6, 2, 3.33, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5264", 6, 2, 3.33, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5514", 6, 2, 3.33, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "6464", 6, 2, 3.33, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "8164", 6, 2, 3.33, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "8254", 6, 2, 3.33, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5261", 20, 2, 1.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "8161", 20, 2, 1.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "8461", 20, 2, 1.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Avery", "5630", 30, 2, 1.00, 2.75, 0.06, 0.50, 0.06, 0.00, 1},
    {"Avery", "5660", 30, 2, 1.00, 2.75, 0.06, 0.50, 0.06, 0.00, 1},
    {"Avery", "5512", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "5522", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "5922", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "5962", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "8462", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "5262", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "8162", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "8252", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "8662", 14, 2, 1.33, 4.00, 0.16, 0.83, 0.19, 0.00, 1},
    {"Avery", "5395", 8, 2, 2.33, 3.37, 0.69, 0.56, 0.38, 0.19, 1},
    {"Avery", "5160", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5260", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5520", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5810", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5920", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5960", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5970", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5971", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5510", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5520", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5972", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5979", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5980", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "6460", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "8160", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "8460", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "8660", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "8250", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Avery", "5161", 20, 2, 1.00, 4.00, 0.16, 0.50, 0.19, 0.00, 1},
    {"Pimaco", "xx80", 30, 3, 1.00, 2.63, 0.19, 0.50, 0.12, 0.00, 1},
    {"Pimaco", "xx82", 14, 2, 1.33, 4.00, 0.15, 0.83, 0.20, 0.00, 1},
    {"Pimaco", "xx83", 10, 2, 2.00, 4.00, 0.15, 0.50, 0.20, 0.00, 1},
    {"Formtec", "LS3105", 21, 3, 1.38, 2.44, 0.35, 0.68, 0.16, 0.11, 9},
    {"Formtec", "LS3107", 16, 2, 1.23, 3.86, 0.16, 0.58, 0.16, 0.11, 9},
    {"Formtec", "LS3108", 14, 3, 1.38, 3.76, 0.31, 0.59, 0.16, 0.11, 9},
    {"Rank Xerox", "00393353", 8, 2, 2.68, 3.90, 0.20, 0.51, 0.11, 0.00, 9},
    {"Rank Xerox", "00393354", 14, 2, 1.50, 3.90, 0.20, 0.59, 0.11, 0.00, 9},
    {"Avery", "5165 Full Sheet", 1, 1, 11.00, 8.50, 0.00, 0.00, 0.00, 0.00, 1},
    {"Avery", "9356 A4 Full Sheet", 1, 1, 11.69, 8.27, 0.00, 0.00, 0.00, 0.00, 9},
    {"Avery", "5305 Laser Medium Tent Cards", 2, 1, 5.00, 8.50, 0.00, 0.50, 0.00, 0.00, 1},
    {"Avery", "3263 Post Cards", 4, 2, 4.25, 5.50, 0.00, 0.00, 0.00, 0.00, 1},
    {"Avery", "3377 Post Cards", 4, 2, 4.25, 5.50, 0.00, 0.00, 0.00, 0.00, 1},
    {"Avery", "3380 Post Cards", 4, 2, 4.25, 5.50, 0.00, 0.00, 0.00, 0.00, 1},
    {"Avery", "3268 Note Cards", 2, 1, 5.50, 8.50, 0.00, 0.00, 0.00, 0.00, 1},
    {"Avery", "3376 Note Cards", 2, 1, 5.50, 8.50, 0.00, 0.00, 0.00, 0.00, 1},
    {"Avery", "5027 Extra Large Filing Labels", 18, 2, 0.94, 3.44, 0.50, 0.53, 0.63, 0.19, 1},
    {"Avery", "5095 Name Badge Labels", 8, 2, 2.33, 3.37, 0.69, 0.59, 0.38, 0.19, 1},
};

} // namespace

// Stores the values as given, with no checks. labelsAcross must not be 0, because LabelsDown
// divides by it. The two counts come here as across, then per page, the reverse of their order in
// StockRow, and the compiler cannot tell them apart.
CLabelType::CLabelType(const QString& maker, const QString& name, int index, int labelsAcross, int labelsPerPage,
    double labelHeight, double labelWidth, double leftMargin, double topMargin, double horizontalSpacing,
    double verticalSpacing, int paperSize)
    : Index(index)
    , Name(name)
    , Maker(maker)
    , LeftMargin(leftMargin)
    , HorizontalSpacing(horizontalSpacing)
    , VerticalSpacing(verticalSpacing)
    , TopMargin(topMargin)
    , LabelWidth(labelWidth)
    , LabelHeight(labelHeight)
    , LabelsAcross(labelsAcross)
    , PaperSize(paperSize)
    , LabelsPerPage(labelsPerPage)
{
}

// Builds a new record on each call and hands it to the caller, so changing its public fields does
// not touch the table or another record.
std::unique_ptr<CLabelType> MakeLabelType(int index)
{
    // Numbers start at 1, so 0 and negative numbers are refused along with those above 68. The
    // caller gets an empty pointer and has to test for it.
    if (index < 1 || index > LabelStockCount)
        return {};
    // Stock 32 reads stockTable[31], which is Avery 5160. The check above keeps this subscript
    // within 0 to 67.
    const StockRow& r = stockTable[index - 1];
    // The record keeps the stock number rather than the subscript, so Index can be passed back to
    // MakeLabelType. The across and perPage arguments are deliberately in constructor order, not
    // row order.
    return std::make_unique<CLabelType>(QString::fromLatin1(r.maker), QString::fromLatin1(r.name), index, r.across,
        r.perPage, r.height, r.width, r.leftMargin, r.topMargin, r.horizontalSpacing, r.verticalSpacing, r.paper);
}

} // namespace tabulo
