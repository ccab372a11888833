#pragma once

// The one-record editor that the member upload-field editor (BDUfields) and
// the affiliate editor (Affiliates) share: a two-column grid of captions
// and values, the frames "Finish", "Navigation" and "Edit" with one button
// array, the letter find, and in edit mode an edit box or a list laid over
// the value cell, walked row by row with Enter, Tab and Escape until OK or
// Cancel. Each editor gives its rows, lists, checks and commands.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kb {

class FlexGrid;

class RecordEditor : public QDialog {
    Q_OBJECT
public:
    ~RecordEditor() override;

    FlexGrid* Grid = nullptr;
    QGroupBox* Frame1 = nullptr; // "Edit"
    QGroupBox* Frame2 = nullptr; // "Navigation"
    QGroupBox* Frame3 = nullptr; // "Finish"
    std::array<QPushButton*, 10> Button1 {};
    QScrollBar* HScroll1 = nullptr;
    QLineEdit* EditText = nullptr;
    QLabel* Label1 = nullptr;

    // The editor's records in name order; its current row is the one shown.
    jet::RecordsetPtr NavRS;
    bool EditMode = false;
    bool Ready = false;
    int LastKey = 0;
    int EnterRow = 0;
    bool ComboKeyMove = false;
    int ComboShift = 0;
    // The row the open editor belongs to: a click elsewhere does not move it.
    int EditRow = 0;
    // A member was written while the editor was open.
    bool Wrote = false;

    // Navigation: 1 First, 2 Next, 3 Prior, 4 Last, 8 Find by letter.
    void Navigate(int index);
    void HScroll1_Change();
    // Enter on the grid (or a double click): opens the editor of the
    // current value cell in edit mode.
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Grid_RowColChange();
    // Enter, Tab and Escape in the edit box close the cell and open the
    // next one (the previous one with a Shift state).
    void EditText_KeyDown(int KeyCode, int Shift);
    void EditText_KeyPress(int& KeyAscii);
    void EditText_KeyUp();
    void EditText_GotFocus();
    void Combo_KeyDown(int KeyCode, int Shift);
    void Combo_KeyPress(QComboBox* combo, int KeyAscii);
    void Combo_Click(QComboBox* combo);

    // Shows the record of the navigation recordset's current row.
    virtual void FillGrid() = 0;
    virtual void Paintcontrols() = 0;

protected:
    // name: the form's class name; context: how error boxes name it.
    RecordEditor(const QString& name, const QString& caption, const QString& context, long helpTopic,
        int firstRow, int lastRow, QWidget* parent);
    const QString& context() const { return context_; }

    // Builds the frames with the buttons in their order from top to bottom
    // (-1 stands for the letter scroll bar), each frame's height in twips.
    struct FramePlan {
        QGroupBox** frame;
        const char* caption;
        int heightTwips;
        std::vector<int> items;
    };
    void buildFrames(const std::vector<FramePlan>& frames, int editHeightTwips);
    void setButton(int index, const QString& caption, const QString& tip);
    // Places the grid at (50, top) twips, as wide as its columns and as
    // high as the form allows, the columns as wide as the two measure texts.
    void placeGrid(int topTwips);
    // Writes a row's caption (right-aligned, centred) into column 0.
    void captionRow(int row, const QString& caption);
    // Writes a value into column 1 of a row, left and top, as loaded.
    void valueRow(int row, const QString& value);
    // The row's cell still shows the value loaded into it: saving keeps
    // the stored value rather than rebuilding it from the shown text.
    bool showsLoaded(int row) const;
    // The list was moved since it opened: its entry or typed text differs
    // from what it opened on, or a key moved it away and back (Down, Up):
    // a move by key is a choice, only a list left as it opened is none.
    bool listMoved(QComboBox* list) const;
    // A value list laid over its cells: its keys reach the editor first and
    // a choice in it (a click, or the entry a key moved to) is taken.
    void watchList(QComboBox* list);
    // OK while the walk is open: the open edit box's text, or the entry of
    // a list that was moved, goes into the row it was opened on; a list
    // left as it opened leaves its cell.
    void commitOpenEditor();
    // Buttons and scroll bar in or out of the tab order.
    void setTabOrderAll(bool in);
    // The value cells' lists: hidden outside editing.
    virtual std::vector<QComboBox*> lists() const = 0;
    // The list that edits a row, or none (the edit box).
    virtual QComboBox* listOf(int row) const = 0;
    // Lays the list over the cell and chooses its entry; false when the row
    // cannot be edited now (the walk moves on).
    virtual bool openList(int row, QComboBox* list) = 0;
    // The row's key filter, its check after a key, its completion on Enter
    // or Tab, and what the edit box does when it gets the focus.
    virtual void filterKey(int row, int& KeyAscii) = 0;
    virtual void checkKey(int row) = 0;
    virtual void completeText(int row, QString& text) = 0;
    virtual void gotFocus(int row) = 0;
    // A list entry was taken (the edit box holds its text).
    virtual void listPicked(QComboBox* list) = 0;
    // A navigation move landed on the recordset's current row.
    virtual void showCurrent() = 0;

    void hideLists();
    // The ranks of the reference table Rank, highest first, no blank entry;
    // a table that cannot be read leaves the list empty.
    static void FillRankList(QComboBox* list);
    // The colour scheme: backgrounds, frame captions (and the extra
    // captions given), the grid's colours, the edit box.
    void PaintEditor(std::initializer_list<QWidget*> captions);
    // Writes the open edit box into the row it was opened on; a box with
    // nothing typed gives the cell back the text it opened on.
    void commitEditBox();
    // Loads a member into gMemOrig through its own row: the roster's gRS
    // may hold a narrower selection. False when the row is gone.
    static bool LoadMemberById(long memId);
    // Writes gMemEdit through UpdateDB into the member's own row (a new
    // row when memId is 0). A row that is gone is told and nothing is
    // written (false).
    bool WriteMemberById(long memId, int section);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The open cell's text, the edit box's text once readied, and the
    // list's entry and text as they opened.
    QString cellText_;
    QString openedText_;
    int listOpenIndex_ = -1;
    QString listOpenText_;
    bool listKeyMoved_ = false;
    // What valueRow showed in each row.
    std::vector<QString> loaded_;
    QString context_;
    long helpTopic_;
    int firstRow_;
    int lastRow_;
};

} // namespace kb
