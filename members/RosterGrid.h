#pragma once

// The member roster: one row per member (or affiliate) of the current
// selection, the fixed columns and twenty-one columns laid out by the field
// dictionary, edited in place, with the dual (home/away) address. Its
// files: RosterGrid.cpp (load, columns, fill, modes), RosterGridEdit.cpp
// (in-place editing), RosterGridAddress.cpp (dual address),
// RosterGridDelete.cpp (deleting members), RosterGridCommands.cpp (the
// affiliation commands, the Tools items and the editors it opens).

#include "members/MemberGrid.h"

#include <functional>

class QAction;
class QMenu;

namespace kb {

class RosterGrid : public MemberGrid {
    Q_OBJECT
public:
    // Columns 5 to 25, by their place in the dictionary's roster rows.
    enum Column {
        colRank = 5, // locked
        colSquadRank = 6,
        colGrade = 7, // locked
        colDual = 8,
        colSwap = 9,
        colAddress = 10,
        colAddress2 = 11,
        colCity = 12,
        colState = 13,
        colZip = 14,
        colPhone = 15,
        colBirthday = 16,
        colSex = 17,
        colSpouse = 18,
        colSpoCert = 19,
        colSpoSex = 20,
        colWedding = 21,
        colNickname = 22,
        colUseNN = 23,
        colSeascout = 24,
        colMemType = 25, // locked
        colCount = 26,
    };

    explicit RosterGrid(QWidget* parent = nullptr);
    ~RosterGrid() override;

    QPushButton* cmdOptions = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdTBA = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdDelTag = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdBDU = nullptr;
    QPushButton* cmdAffil = nullptr;
    QLabel* Label1 = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuOptionsSpouse = nullptr;
    QAction* mnuSep1 = nullptr;
    QAction* mnuOptionsHA = nullptr;
    QAction* mnuSep2 = nullptr;
    QAction* mnuOptionsTBA = nullptr;
    QAction* mnuOptionsRNA = nullptr;
    QAction* mnuSep3 = nullptr;
    QAction* mnuMarkAffil = nullptr;
    QAction* mnuSep4 = nullptr;
    QAction* mnuSQrank2HQrank = nullptr;

    void Form_Load();
    void LoadFields();
    bool FillGrid() override;
    void Paintcontrols() override;
    void EditMode();
    void GridMode() override;
    void cmdOptions_Click();

    // In-place editing.
    void Grid_RowColChange() override;
    void Grid_EnterCell();
    void Grid_KeyPress(int& KeyAscii) override;
    void Grid_DblClick() override;
    void EditText_KeyPress(int& KeyAscii) override;
    void EditText_KeyUp() override;
    void EditText_GotFocus() override;
    void ProcessEditText() override;

    // Dual address.
    void ToggleHA();
    void RemoveDA();
    void SetAddressFlag();
    void SetStreetFlag();
    void mnuOptionsHA_Click();

    // Deleting members.
    void cmdDelete_Click();
    void cmdDelTag_Click();
    void ClearSubOfficer();

    // Affiliation commands, Tools items and the editors.
    void cmdAffil_Click();
    void mnuMarkAffil_Click();
    void mnuOptionsRNA_Click();
    void cmdTBA_Click();
    void mnuOptionsTBA_Click();
    void mnuOptionsSpouse_Click();
    void mnuSQrank2HQrank_Click();
    void cmdBDU_Click();

    // The affiliation cmdTBA picked, for the one tagging it runs.
    QString PickedAffil;

protected:
    void SortByHeader(int column) override;
    bool KeepsEditFocus() const override { return EntryCol != colSquadRank; }

private:
    void buildControls();
    void connectCommands();
    // Deletes gRS's current member with its dependent rows (inside the
    // caller's transaction); returns the Mem_ID of the spouse whose link
    // to it was cleared, 0 when none.
    long DeleteCurrentMember();
    // gRS afresh over the roster's selection, on the member gMemID names:
    // after a rolled-back command its rows are as stored again.
    void ReopenSelection();
    // The member columns the roster shows and its affiliation commands
    // read of every member, besides the fixed ones.
    QStringList ColumnsShown() const;
    // Refills the grid, reporting a failure under the command's name.
    void RefillAfter(const QString& command);
    // Columns 5 to 25 of grid row r from a reader of the row's columns.
    void ShowMemberColumns(int r, const std::function<QString(int column)>& field);
    // The row again as stored, after a write that stored nothing.
    void ShowStoredRow(int r);
    // Writes the committed cell into gMemEdit by its column.
    void StoreCell();
    // Enter in the dual-address column: assign or remove.
    void DualAddressCell();
    QString ShowAddressDialog(const QString& mode);
    // Cells 8 to 15 of the current row in the away or home colour.
    void PaintAddressCells(const QString& where);
};

} // namespace kb
