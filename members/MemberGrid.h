#pragma once

// The frame that the three member grids (roster, communications, boats)
// share: the tool strip with its find box and tag buttons, the grid with a
// hidden Mem_ID column and the fixed "Squadron", "Name", "Cert. No." and
// "Tag" columns, the header sort, the in-place edit box's plumbing, the
// mouse wheel, closing and unloading. Each grid adds its own columns,
// checks and tools in its own files.

#include "core/GridWindow.h"
#include "core/PaintBack.h"

namespace kb {

class MemberGrid : public GridWindow {
    Q_OBJECT
public:
    ~MemberGrid() override;

    // Per column, beside caption and Members column: the type code ("T" and
    // the longest text the edit box takes; anything else: no limit).
    QStringList TypeCodes;
    QString FormatString;
    // The cell the edit box (or a toggle) was opened on, and its text then.
    QString EntryText;
    int EntryCol = 0;
    int EntryRow = 0;
    // The last key typed into the edit box, as typed.
    int LastKey = 0;
    QString WorkText;
    // The form has run its unload; it is closed and its databases too.
    bool Unloaded = false;
    // The load failed; the form closes at its first activation.
    bool LoadFailed = false;

    void Form_Activate();
    void Form_Unload() override;
    void Grid_MouseDown(int Button, int Shift);
    void Grid_MouseUp(int Button, int Shift);
    void cmdClose_Click();
    void EditText_DblClick();
    void EditText_LostFocus();

    // Widens a column's width string to take a text.
    void ColWidthTest(const QString& text, int column);

    // (Re)opens the selection and fills the grid; false when the selection
    // was empty and the form unloaded.
    virtual bool FillGrid() = 0;
    virtual void ProcessEditText() = 0;
    // Hides the edit box and enables the record commands again.
    virtual void GridMode() = 0;
    virtual void Grid_KeyPress(int& KeyAscii) = 0;
    virtual void Grid_DblClick() = 0;
    virtual void EditText_KeyPress(int& KeyAscii) = 0;
    virtual void EditText_KeyUp();
    virtual void EditText_GotFocus();

protected:
    // name: the form's class name; context: how error boxes name the form.
    MemberGrid(const QString& name, const QString& context, const QString& designCaption, long helpContext,
        QWidget* parent);
    const QString& context() const { return context_; }

    // The first steps of every grid's load: hourglass, size over the main
    // window, the tool strip, the colour scheme.
    void StartLoad();
    // The steps of every grid's load after its own: the database, the
    // grid's field dictionary rows, the squadron look-up, a fresh row
    // selection.
    void OpenGridSources(const QString& fieldNamesSQL);
    // Sizes the column arrays and starts the format string and the first
    // columns' captions and width strings.
    void StartColumns(int columns, int sized);
    // Reads the grid's field dictionary rows, from the first or from the one
    // that startAt finds, into columns first..last: caption, Members column
    // and type code. Fewer rows raise an error naming the grid.
    void ReadDictionaryColumns(int first, int last, const QString& gridName, const QString& startAt = {});

    // The first steps of every fill: the grid emptied and hidden, not
    // redrawn until the fill ends, the hourglass on, the row events held;
    // `loadingCaption` shows "Loading Grid " as the window's caption.
    void BeginFill(bool loadingCaption);
    // Sizes the rows and the header of a fill.
    void StartFill(int count);
    // The fixed columns of gRS's current row into grid row r, their widths
    // measured.
    void FillFixedColumns(int r);
    void ColorHeader(int column, long back, long fore = 0);
    // Paints cells first..last of row r.
    void PaintRowCells(int r, int first, int last, long color);
    // The end of every fill: widths, the current member's row, caption,
    // tag count, grid shown.
    void FinishFill();

    // The selection's order for sorters: text sort over [column, last].
    void SortText(int column, int last = 0);

    // Called after every fill (boats: the boat-name memory).
    virtual void AfterFill() { }
    // Called first at unload.
    virtual void BeforeUnload() { }
    // Whether the edit box takes the focus back when it loses it.
    virtual bool KeepsEditFocus() const { return true; }

    // Enter on the tag column: the cell's "*" toggles and is written at
    // once, and the tag buttons and count follow.
    void ToggleTagCell();
    // Hides the edit box and leaves edit mode without writing.
    void CancelEdit();
    // Cuts the edit box to its column's "T" length, with a beep.
    void LimitEditLength();
    // The grid returns to the cell the edit was opened on.
    void ReturnToEntryCell();
    // The same without raising the row events: a commit writes the cell
    // the box was opened on, wherever a click moved the grid meanwhile.
    void QuietlyToEntryCell();
    // Marks gMemEdit for upload as the grids do (a member by its changed
    // fields, an affiliate never) and writes it; false when nothing was
    // stored.
    bool WriteEdit(int section);
    // The swap of the current member's home and away addresses: gMemEdit
    // takes the loaded record's address block the other way round, the
    // upload mark is offered with the grid's question, and the record is
    // written. False, with the grid ready again, when the swap cell is
    // empty or nothing was stored; the grid is then hidden until
    // FinishAddressSwap.
    bool WriteAddressSwap(const QString& uploadQuestion);
    // Shows the swapped row: every address fill of the member is stale.
    void FinishAddressSwap();
    // A sign blank before a positive number, as a number becomes text.
    static QString Signed(long number);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restoreFocus();
    QString context_;
};

} // namespace kb
