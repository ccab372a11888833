#pragma once

// A spreadsheet grid of typed cells on QTableView, the sibling of FlexGrid
// for Tabulo's design grid, relationship list, data view and property sheets.

#include "platform/ui/SpreadGridRoles.h"

#include <QCursor>
#include <QHash>
#include <QSet>
#include <QTableView>
#include <vector>

namespace kb::spread {
class Model;
}

namespace kb {

// Cell kinds (the numbers the forms use).
constexpr int spreadCellEdit = 1;
constexpr int spreadCellFloat = 2;
constexpr int spreadCellStatic = 5;
constexpr int spreadCellButton = 7;
constexpr int spreadCellComboBox = 8;
constexpr int spreadCellCheckBox = 10;
constexpr int spreadCellNumber = 13;

// Horizontal alignments.
constexpr int spreadAlignLeft = 0;
constexpr int spreadAlignRight = 1;
constexpr int spreadAlignCenter = 2;

// Scroll bars.
constexpr int spreadScrollNone = 0;
constexpr int spreadScrollVertical = 2;
constexpr int spreadScrollBoth = 3;

// Cells are numbered from 1; row 0 and column 0 are header cells that are
// never shown but hold values (a column's field index, say). The setters
// act on the current cell (Col, Row) or, in block mode, on the block
// Col..Col2 x Row..Row2; a row or column of -1 means the whole column or
// row. Events are raised for the user's actions only, never for changes made
// from code. Colours are colour numbers (0x00BBGGRR, see Colors.h).
//
// A setting given to a block is kept once for the block and looked up by
// cell, so formatting a grid of many thousand cells makes no cell items; a
// cell's own setting, made later, wins over its block's, and a block's
// setting made later replaces the cells' own. The texts are one array, and a
// text written with redraw off costs no more than storing it: each column's
// widest text is measured when first asked after its cells change, and kept.
class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);

    // Size, with the header row and column. The visible counts size the
    // widget to show that many.
    int rowCount() const;
    int columnCount() const;
    int MaxRows() const { return rowCount() - 1; }
    void setMaxRows(int rows);
    int MaxCols() const { return columnCount() - 1; }
    void setMaxCols(int cols);
    int VisibleRows() const { return visibleRows_; }
    void setVisibleRows(int rows);
    int VisibleCols() const { return visibleCols_; }
    void setVisibleCols(int cols);
    void setScrollBars(int setting);

    // Addressing.
    int Col() const { return col_; }
    void setCol(int col) { col_ = col; }
    int Row() const { return row_; }
    void setRow(int row) { row_ = row; }
    int Col2() const { return col2_; }
    void setCol2(int col) { col2_ = col; }
    int Row2() const { return row2_; }
    void setRow2(int row) { row2_ = row; }
    bool BlockMode() const { return blockMode_; }
    void setBlockMode(bool on) { blockMode_ = on; }
    int ActiveCol() const;
    int ActiveRow() const;
    void SetActiveCell(int col, int row);
    // By row and column, as the user's click picks it.
    void setCurrentCell(int row, int col);

    // Cell kind and its settings, for the addressed cells.
    int CellType() const;
    void setCellType(int kind);
    void setTypeMaxEditLen(int length) { setAttr(spread::MaxLen, length); }
    void setTypeNumberMin(double value) { setAttr(spread::Min, value); }
    void setTypeNumberMax(double value) { setAttr(spread::Max, value); }
    int TypeNumberDecPlaces() const;
    void setTypeNumberDecPlaces(int places);
    bool TypeNumberSeparator() const { return attr(spread::Separator).toBool(); }
    void setTypeNumberSeparator(bool on) { setAttr(spread::Separator, on); }
    void setTypeSpin(bool on) { setAttr(spread::Spin, on); }
    void setTypeSpinInc(double step) { setAttr(spread::SpinInc, step); }
    void setTypeSpinWrap(bool on) { setAttr(spread::SpinWrap, on); }
    QString TypeComboBoxList() const;
    void setTypeComboBoxList(const QString& tabSeparated);
    int TypeComboBoxCurSel() const;
    void setTypeComboBoxCurSel(int index);
    // The entry at the index set last; setting a text at index -1 appends it.
    void setTypeComboBoxIndex(int index) { comboIndex_ = index; }
    QString TypeComboBoxString() const;
    void setTypeComboBoxString(const QString& entry);
    void setTypeComboBoxMaxDrop(int entries) { setAttr(spread::MaxDrop, entries); }
    QString TypeCheckText() const { return attr(spread::CheckText).toString(); }
    void setTypeCheckText(const QString& caption) { setAttr(spread::CheckText, caption); }
    QString TypeButtonText() const { return attr(spread::ButtonText).toString(); }
    void setTypeButtonText(const QString& caption) { setAttr(spread::ButtonText, caption); }
    void setTypeButtonColor(long color);
    void setTypeButtonTextColor(long color);

    // Cell content and appearance.
    QString Text() const;
    void setText(const QString& text);
    // The hidden text beside the shown one.
    QString CellTag() const { return attr(spread::Tag).toString(); }
    void setCellTag(const QString& text) { setAttr(spread::Tag, text); }
    long BackColor() const;
    void setBackColor(long color);
    long ForeColor() const;
    void setForeColor(long color);
    bool Lock() const { return attr(spread::Locked).toBool(); }
    void setLock(bool on) { setAttr(spread::Locked, on); }
    int TypeHAlign() const;
    void setTypeHAlign(int alignment);
    QString FontName() const;
    void setFontName(const QString& face);
    QString Formula() const;
    void setFormula(const QString& r1c1);
    // By column and row, without moving the addressed cell.
    QString TextAt(int col, int row) const;
    void setTextAt(int col, int row, const QString& text);
    // The text a cell shows: a number or float cell's with its decimals and
    // separators.
    QString shownText(int col, int row) const;
    bool GetInteger(int col, int row, long& value) const;
    void SetInteger(int col, int row, long value);
    bool GetFloat(int col, int row, double& value) const;
    void SetFloat(int col, int row, double value);

    // Layout. Widths in characters of the grid's font or in twips; row
    // heights in points (row -1: every row).
    double ColWidth(int col) const;
    void setColWidth(int col, double characters);
    int ColWidthTwips(int col) const;
    void setColWidthTwips(int col, int twips);
    double MaxTextColWidth(int col) const; // characters the widest text needs
    double RowHeight(int row) const;
    void setRowHeight(int row, double points);
    void DeleteCols(int col, int count);
    void InsertRows(int row, int count);
    void ClearBlock(); // texts and kinds of the addressed cells
    // Sorts the rows of the addressed block by the key column.
    void SortBlock(int keyCol, bool ascending);
    bool ReDraw() const { return redraw_; }
    void setReDraw(bool on);
    void setDragCursors(const QCursor& drag, const QCursor& refused);

signals:
    void ButtonClicked(int col, int row, int state);
    void ComboSelChange(int col, int row, int index);
    void Change(int col, int row);
    void CellClick(int col, int row);
    void CellDblClick(int col, int row);
    void RightClick(int col, int row, const QPoint& screen);
    // A block dragged by its edge and dropped; set cancel to keep the cells.
    void DragDropBlock(int col, int row, int col2, int row2, int newCol, int newRow, bool& cancel);
    // Set tip to show a tip; it is cut to 50 characters.
    void TextTipFetch(int col, int row, QString& tip);

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public:
    // What the user does, for the delegate and for tests: each raises the
    // event a mouse or key would.
    void userClick(int col, int row);
    void userSetText(int col, int row, const QString& text);
    void userSelectEntry(int col, int row, int index);
    void userDropBlock(int col, int row, int col2, int row2, int newCol, int newRow);

private:
    struct Span {
        int col1, row1, col2, row2;
        bool contains(int col, int row) const
        {
            return col >= col1 && col <= col2 && row >= row1 && row <= row2;
        }
        bool meets(const Span& other) const
        {
            return col1 <= other.col2 && other.col1 <= col2 && row1 <= other.row2 && other.row1 <= row2;
        }
    };
    // One setting given to a block.
    struct BlockFormat {
        Span span;
        int role;
        QVariant value;
    };
    Span addressed() const;
    // Refuses a cell outside the grid.
    void checkCell(int col, int row) const;
    template<class F> void forEach(F&& f);
    QVariant attr(int role) const;
    void setAttr(int role, const QVariant& value);
    long colorAttr(int role, QPalette::ColorRole unset) const;
    void cutTo(int cols, int rows);
    // The cell's own setting, else that of the newest block holding it.
    QVariant format(int col, int row, int role) const;
    // The setting of the newest block holding the cell, where it is kept;
    // null when no block holds one.
    const QVariant* blockFormat(int col, int row, int role) const;
    // A whole-number setting (the cell's kind), read without copying it:
    // every cell of a column is measured as it is filled.
    int intFormat(int col, int row, int role) const;
    // A setting given to a cell of its own is marked by its role: a role
    // that no cell holds is looked up in the blocks alone, and a block of it
    // has no cells to take it from.
    void setOwn(int col, int row, int role, const QVariant& value);
    bool heldByCells(int role) const;
    // Every text goes in here: the column's widest text and the view follow.
    void write(int col, int row, const QString& text);
    // Whether a change of the cell is to keep its column's widest text
    // known: the column was measured.
    bool measured(int col, int row) const;
    // After a cell that needed `was` pixels came to need `now`.
    void keepWidest(int col, int was, int now);
    int heldWidth(int col, int row) const; // an empty cell's none
    void cellsChanged(int col1, int row1, int col2, int row2);
    void addBlockFormat(const Span& span, int role, const QVariant& value);
    // Block settings no longer reach into the area: they are cut around it.
    void cutBlockFormats(const Span& area);
    // Before cells move: the area's cells take their block settings as
    // their own, so the settings move with them.
    void ownBlockFormats(const Span& area);
    void indexBlockFormats();
    void forgetWidths(int firstCol, int lastCol) const;
    int widestText(int col) const; // pixels
    // The room a cell needs to show `text`, its own or about to be.
    int cellWidth(int col, int row, const QString& text) const;
    int textWidth(const QString& text) const;
    void resizeToVisible();
    // Every formula, or those of the cells given.
    void recalc(const QSet<quint64>& only = {});
    std::vector<Span> formulaRanges(quint64 at, const QString& formula) const;
    bool readByOthers(const QSet<quint64>& cells) const;
    QString shownText(int col, int row, int kind, const QString& text) const;

    int col_ = 1, row_ = 1, col2_ = 1, row2_ = 1;
    bool blockMode_ = false;
    int visibleRows_ = 0, visibleCols_ = 0;
    int comboIndex_ = -1;
    bool redraw_ = true;
    bool changedUnseen_ = false; // texts written with redraw off
    bool calculating_ = false;
    spread::Model* cells_;
    QHash<quint64, QString> formulas_;
    std::vector<BlockFormat> blockFormats_;
    // A block's setting in a column's list: its role and rows beside its
    // index, so that a look-up reads only the list.
    struct BlockRef {
        int role;
        int row1, row2;
        int index;
    };
    std::vector<std::vector<BlockRef>> blockFormatsByCol_; // oldest first
    quint64 cellRoles_ = 0; // roles given to cells of their own, a bit each
    quint64 blockRoles_ = 0; // and to blocks
    mutable std::vector<int> widest_; // pixels per column, -1 not measured
    mutable QFont advancesFont_;
    mutable std::vector<int> advances_; // of the first characters in 64ths, -1 not read
    QPoint pressCell_ {-1, -1};
    bool dragging_ = false;
    QCursor dragCursor_ {Qt::DragMoveCursor};
    QCursor refusedCursor_ {Qt::ForbiddenCursor};
    friend class SpreadDelegate;
};

} // namespace kb
