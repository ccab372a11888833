#pragma once

#include "platform/ui/KeyCodes.h"

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

namespace kb {

// Sort settings.
constexpr int flexSortNone = 0;
constexpr int flexSortGenericAscending = 1;
constexpr int flexSortGenericDescending = 2;
constexpr int flexSortNumericAscending = 3;
constexpr int flexSortNumericDescending = 4;
constexpr int flexSortStringNoCaseAscending = 5;
constexpr int flexSortStringNoCaseDescending = 6;
constexpr int flexSortStringAscending = 7;
constexpr int flexSortStringDescending = 8;
constexpr int flexSortCustom = 9;

// Cell and column alignments.
constexpr int flexAlignLeftTop = 0;
constexpr int flexAlignLeftCenter = 1;
constexpr int flexAlignLeftBottom = 2;
constexpr int flexAlignCenterTop = 3;
constexpr int flexAlignCenterCenter = 4;
constexpr int flexAlignCenterBottom = 5;
constexpr int flexAlignRightTop = 6;
constexpr int flexAlignRightCenter = 7;
constexpr int flexAlignRightBottom = 8;
constexpr int flexAlignGeneral = 9; // numbers right, other text left

// Merging of equal neighbouring cells.
constexpr int flexMergeNever = 0;
constexpr int flexMergeFree = 1;
constexpr int flexMergeRestrictRows = 2;
constexpr int flexMergeRestrictColumns = 3;
constexpr int flexMergeRestrictAll = 4;

// What the Cell* appearance setters (and Text) act on.
constexpr int flexFillSingle = 0; // the current cell
constexpr int flexFillRepeat = 1; // every cell of the selected range

// Mouse buttons of the mouse events.
constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;

// A grid of text cells: fixed header rows at the top and fixed columns at
// the left stay in place while the rest scrolls by whole rows and columns.
//
// Properties keep the names the forms use. A property is read through the
// member named as the property (Rows(), TextMatrix(r, c)) and written through
// set<Property> (setRows(n), setTextMatrix(r, c, text)). Sizes and positions
// are in twips; GridLineWidth is in pixels. Colours are colour numbers
// (0x00BBGGRR or a system colour, see Colors.h).
//
// Events are signals named as the forms' handlers expect them. Moving the
// current cell from code raises them as a user's move does: LeaveCell, then
// EnterCell and RowColChange when the cell changes, then SelChange when the
// selected range changes. Setting Row or Col collapses the selection to the
// current cell. Moving the current cell from code does not scroll; keys and
// the mouse scroll it into view.
//
// Bad indexes throw kb::Error 381, bad property values kb::Error 380.
class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Structure and text.
    int Rows() const { return static_cast<int>(rows_.size()); }
    void setRows(int n);
    int Cols() const { return static_cast<int>(cols_.size()); }
    void setCols(int n);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QString Text() const;
    void setText(const QString& text);
    void Clear();
    // Adds a row of tab-separated texts at index, or at the end for -1.
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    // "<", "^" or ">" aligns a column left, centred or right; "|" starts the
    // next column; the rest of a section is its header text in row 0, whose
    // width in the grid's font becomes the column's width.
    QString FormatString() const { return formatString_; }
    void setFormatString(const QString& format);
    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);

    // Position and selection.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    int RowSel() const { return rowSel_; }
    void setRowSel(int row);
    int ColSel() const { return colSel_; }
    void setColSel(int col);
    int TopRow() const { return topRow_; }
    void setTopRow(int row); // kept within FixedRows and the last full page
    int LeftCol() const { return leftCol_; }
    void setLeftCol(int col);
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    bool RowIsVisible(int row) const; // wholly in view
    bool ColIsVisible(int col) const;

    // Geometry, twips. CellLeft and CellTop are measured from the grid's own
    // top left corner, so Left() + CellLeft() places a control of the same
    // container over the current cell.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips); // 0 hides the column, -1 default
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips); // -1 default
    int GridLineWidth() const { return gridLineWidth_; }
    void setGridLineWidth(int pixels);
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    int Left() const;
    void setLeft(int twips);
    int Top() const;
    void setTop(int twips);
    int Width() const;
    void setWidth(int twips);
    int Height() const;
    void setHeight(int twips);
    void Move(int left, int top, int width, int height);
    bool Visible() const { return !isHidden(); }
    bool TabStop() const;
    void setTabStop(bool on);
    void SetFocus() { setFocus(); }

    // Appearance.
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int style);
    long CellBackColor() const;
    void setCellBackColor(long color); // 0 restores the grid's colour
    long CellForeColor() const;
    void setCellForeColor(long color); // 0 restores the grid's colour
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    int CellAlignment() const;
    void setCellAlignment(int alignment);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    long BackColor() const { return backColor_; }
    void setBackColor(long color);
    long BackColorFixed() const { return backColorFixed_; }
    void setBackColorFixed(long color);
    long BackColorBkg() const { return backColorBkg_; }
    void setBackColorBkg(long color);
    long BackColorSel() const { return backColorSel_; }
    void setBackColorSel(long color);
    long ForeColor() const { return foreColor_; }
    void setForeColor(long color);

    // Merging: with MergeCells other than flexMergeNever, a data cell of a
    // column whose MergeCol is on and whose text equals the cell above it
    // is drawn as one cell with it (the text once, at the top of the run).
    // Under the restricting settings a cell merges only where the cells of
    // the merging columns to its left merge too, so the columns group from
    // left to right.
    int MergeCells() const { return mergeCells_; }
    void setMergeCells(int setting);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool on);

    // Sorts rows Row..RowSel (every data row when they are equal) by the
    // columns Col..ColSel, left to right. Whole rows move with their cell
    // formats and heights; equal rows keep their order. flexSortCustom asks
    // Compare for each pair.
    void setSort(int setting);

    // Mouse wheel: on by default, the grid scrolls itself. Off, the wheel
    // event passes on to the grid's container, so a form can scroll the grid
    // its own way. Wheel is raised in both cases.
    bool WheelScrolling() const { return wheelScrolling_; }
    void setWheelScrolling(bool on);

signals:
    void RowColChange();
    void SelChange();
    void EnterCell();
    void LeaveCell();
    void Click();
    void DblClick();
    void KeyPress(int& KeyAscii); // set 0 to swallow the key
    void KeyDown(int& KeyCode, int Shift); // set 0 to keep the grid from moving
    void MouseDown(int Button, int Shift, float x, float y);
    void MouseUp(int Button, int Shift, float x, float y);
    void Scroll();
    void GotFocus();
    void LostFocus();
    void Compare(int Row1, int Row2, int& Cmp); // Cmp < 0, 0 or > 0
    void Wheel(int rotation); // +120 per notch away from the user

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct CellFormat {
        long back = -1; // -1: the grid's colour
        long fore = -1;
        int alignment = -1; // -1: the column's
        bool bold = false;
    };
    struct RowData {
        std::vector<QString> text; // shorter than Cols until written
        std::vector<CellFormat> format; // empty until a cell is formatted
        int height = -1; // pixels; -1 default
    };
    struct ColData {
        int width = -1; // pixels; -1 default
        int alignment = flexAlignGeneral;
        bool merge = false;
    };

    // Structure.
    void checkRow(int row) const;
    void checkCol(int col) const;
    void normalizePosition(bool fixedRowsChanged = false, bool fixedColsChanged = false);
    QString& cellText(int row, int col); // grows the row's texts as needed
    const CellFormat* formatAt(int row, int col) const;
    const CellFormat* currentFormat() const; // null for an empty grid
    CellFormat& formatFor(int row, int col);
    template<typename Fn> void forFillCells(Fn apply);
    void changed();

    // Position.
    void moveTo(int row, int col, int rowSel, int colSel);
    void setTopLeft(int top, int left);
    int maxTopRow() const;
    int maxLeftCol() const;
    void updateScrollBars();
    void ensureVisible(int row, int col);

    // Geometry, pixels in the viewport.
    int rowPixels(int row) const;
    int colPixels(int col) const;
    int defaultRowPixels() const;
    int rowY(int row) const;
    int colX(int col) const;
    int rowAtY(int y) const;
    int colAtX(int x) const;
    int fixedHeight() const;
    int fixedWidth() const;

    // Input.
    void trackMouse(const QPoint& pos);
    void selectByMouse(int row, int col, bool extend);
    bool navigate(int keyCode, int shift);
    int nextVisibleCol(int col, int step) const;
    int pageRows(int from, int step) const;

    // Painting.
    void paintCell(QPainter& painter, int row, int col, const QRect& rect) const;
    bool isSelected(int row, int col) const;
    bool mergedWithAbove(int row, int col) const;

    // Sorting.
    int compareRows(int setting, int a, int b, int firstCol, int lastCol);

    std::vector<RowData> rows_;
    std::vector<ColData> cols_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0;
    int col_ = 0;
    int rowSel_ = 0;
    int colSel_ = 0;
    int topRow_ = 0;
    int leftCol_ = 0;
    int mouseRow_ = 0;
    int mouseCol_ = 0;
    int gridLineWidth_ = 1;
    int fillStyle_ = flexFillSingle;
    int mergeCells_ = flexMergeNever;
    long backColor_;
    long backColorFixed_;
    long backColorBkg_;
    long backColorSel_;
    long foreColor_;
    QString formatString_;
    bool redraw_ = true;
    bool wordWrap_ = false;
    bool wheelScrolling_ = true;
    bool syncingScrollBars_ = false;
    bool afterDoubleClick_ = false;
    enum class Drag { None, Cells, Rows, Cols } drag_ = Drag::None;
};

// Unless the grid holds one data row, ends its selection on the current row,
// so that a selection is never more than one row.
void CollapseRowSel(FlexGrid* grid);

} // namespace kb
