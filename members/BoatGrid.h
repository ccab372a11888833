#pragma once

// The boats grid: each member's boat name, type, home port and measures,
// edited in place, with a right-click popup that puts a boat name in
// capitals and back, remembered for the program run. Its files:
// BoatGrid.cpp (load, columns, fill, modes), BoatGridEdit.cpp (editing,
// capitals and the boat-name memory).

#include "members/MemberGrid.h"

#include <array>

class QAction;
class QMenu;

namespace kb {

class BoatGrid : public MemberGrid {
    Q_OBJECT
public:
    enum Column {
        colBoatName = 5,
        colBoatPort = 7,
        colBerths = 16,
        colRemembered = 17, // hidden: the name "Undo Caps" restores
        colCaps = 18, // hidden: "True" while the name is in capitals
        colCount = 19,
    };

    explicit BoatGrid(QWidget* parent = nullptr);
    ~BoatGrid() override;

    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QLabel* lblBN = nullptr;
    QLabel* Lblaro = nullptr;
    QMenu* mnuCapital = nullptr;
    std::array<QAction*, 3> mnuCaps {}; // 0 Cancel, 1 All Caps, 2 Undo Caps

    void Form_Load();
    void LoadFields();
    bool FillGrid() override;
    void Paintcontrols() override;
    void EditMode();
    void GridMode() override;
    void Grid_RowColChange() override;
    void cmdRefresh_Click();

    // Editing and capitals.
    void Grid_KeyPress(int& KeyAscii) override;
    void Grid_DblClick() override;
    void Grid_Click();
    void EditText_KeyPress(int& KeyAscii) override;
    void ProcessEditText() override;
    void SetPopup();
    void mnuCaps_Click(int Index);

protected:
    void SortByHeader(int column) override;
    void AfterFill() override;
    void BeforeUnload() override;

private:
    void buildControls();
    void mouseUpOnCell(int button);
    // Columns 5 to 16 of grid row r as stored in gMemOrig.
    void ShowStoredRow(int r);
    // Puts the hidden columns of every row into the run's memory.
    void SaveBoatNames();
};

} // namespace kb
