#pragma once

// The communications grid: each member's phones, fax, e-mail address and
// its headquarters status code, business extension and flag, cell phone,
// MMSI number and call sign, edited in place. Its files: CommGrid.cpp
// (load, columns, fill, modes), CommGridEdit.cpp (in-place editing),
// CommGridTools.cpp (area code, dialling, mail, status codes, swap).

#include "members/MemberGrid.h"
#include "platform/ui/FileDialog.h"

#include <functional>

namespace kb {

class CommGrid : public MemberGrid {
    Q_OBJECT
public:
    enum Column {
        colSwap = 5,
        colPhone = 6,
        colFax = 7,
        colEmail = 8,
        colEmailOK = 9, // the status code: never written here
        colBusPhone = 10,
        colBusExt = 11,
        colPhonetag = 12,
        colCellPhone = 13,
        colMmsi = 14,
        colCallSign = 15,
        colCount = 16,
    };

    explicit CommGrid(QWidget* parent = nullptr);
    ~CommGrid() override;

    // The phone columns: Phone, Fax, BusPhone, CellPhone.
    static bool IsPhoneColumn(int column);

    QGroupBox* Frame5 = nullptr;
    QPushButton* cmdBadEM = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* cmdAreaCode = nullptr;
    QLineEdit* AreaCode = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdDial = nullptr;
    QLabel* Label1 = nullptr;
    FileDialog ComDi;

    void Form_Load();
    void LoadFields();
    bool FillGrid() override;
    void Paintcontrols() override;
    void EditMode();
    void GridMode() override;
    void Grid_RowColChange() override;
    void Grid_Scroll();

    // In-place editing.
    void Grid_KeyPress(int& KeyAscii) override;
    void Grid_DblClick() override;
    void EditText_KeyPress(int& KeyAscii) override;
    void EditText_GotFocus() override;
    void ProcessEditText() override;

    // Tools.
    void ChangeAreaCode();
    void ToggleHA();
    void cmdDial_Click();
    void Label1_Click();
    void cmdBadEM_Click();
    void cmdRefresh_Click();

protected:
    void SortByHeader(int column) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Columns 5 to 15 of grid row r from a reader of Members columns.
    void ShowMemberColumns(int r, const std::function<QString(const QString& field)>& field);
    void ShowStoredRow(int r);
    // Writes the committed cell into gMemEdit; false when the box stays
    // open for a correction.
    bool StoreCell();
    // Enter on the business-phone flag: cycles and writes it at once.
    void CyclePhonetag();
    void StartDialer(const QString& path);
};

} // namespace kb
