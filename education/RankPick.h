#pragma once

// The rank picker: a modal grid of the ranks of the reference table Rank,
// ten national, seven district and seven squadron ranks, with the full name,
// insignia and flag of the rank under the cursor. The member grids hand it
// the member's rank in gRankAbr and read the choice back from there: OK
// leaves the current cell's abbreviation, any other way out leaves gRankAbr
// as the caller set it. A picker whose load failed is never shown.

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

namespace jet {
class Recordset;
}

namespace kb {

class DrawingBox;
class FlexGrid;
class PrintSurface;

// The rank abbreviation handed between a member grid and the rank picker.
inline QString gRankAbr;

class RankPick : public QDialog {
    Q_OBJECT
public:
    // The grid's columns: the levels of the organization.
    enum Level { colNational = 0, colDistrict = 1, colSquadron = 2 };

    explicit RankPick(QWidget* parent = nullptr);

    FlexGrid* Grid = nullptr;
    QLabel* Label1 = nullptr;
    DrawingBox* pix1 = nullptr;
    DrawingBox* Pix2 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    std::shared_ptr<jet::Recordset> RankRS;
    // The full rank name of each cell, by (column, row); empty for the
    // header and the empty cells.
    std::array<std::array<QString, 11>, 3> RankNames;
    // The load finished; until then the grid's cell events do nothing.
    bool Loaded = false;
    bool RightClick = false;
    // The load failed: the picker refuses to be shown.
    bool LoadFailed = false;

    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Unload();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Grid_EnterCell();
    void Grid_MouseDown(int Button, int Shift);
    void Grid_DblClick();
    void FillGrid(int& Row, int& Col);
    void Paintcontrols();

    // The current cell's flag in Pix2 and insignia in pix1.
    void DrawFlag();
    void DrawInsignia();
    void DrawFlagField(int x, int y, long colour, PrintSurface& picture);
    void DrawBurgee(int x, int y, long hoist, long middle, long fly, PrintSurface& picture);
    void DrawStaff(int x, int y, PrintSurface& picture);

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace kb
