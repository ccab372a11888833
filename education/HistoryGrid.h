#pragma once

// The member history grid: every member of the roster selection with
// squadron, name, certificate and tag mark, followed by the twelve "History"
// columns of the field dictionary (dates, previous and original squadron and
// district, member years, member type). Read-only but for the tag; a
// squadron-number cell shows that squadron's name in a box over it. Opened
// modally by the main window's "History" button.

#include "education/EducationGrid.h"

namespace kb {

class HistoryGrid : public EducationGrid {
    Q_OBJECT
public:
    enum Column {
        colFirstField = 5,
        colPrevSquad = 7,
        colOrigSquad = 9,
        colStatus = 14,
        colLast = 16,
    };

    explicit HistoryGrid(QWidget* parent = nullptr);

    // The window's look-ups: its FieldNames rows, AllSquadrons and
    // MemberType of the reference database.
    jet::RecordsetPtr FieldRS;
    jet::RecordsetPtr SquadronRS;
    jet::RecordsetPtr MemberTypeRS;
    // The squadron description shown in the edit box.
    QString SquadronText;

    void LoadFields();
    bool FillGrid() override;
    void Paintcontrols() override;
    // The member-type description of a status code, in place; the code
    // stays when MemberType has no such status.
    void StatusDescription(QString& Status);
    void Grid_RowColChange() override;
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Grid_MouseDown(int Button, int Shift);
    void Grid_Scroll();
    void EditText_KeyPress(int& KeyAscii);
    void EditText_DblClick();

    // How a dictionary column's cell and sort go by its place in the grid.
    static bool IsDateColumn(int column);
    static bool IsNumberColumn(int column);

protected:
    void LoadSources() override;
    void SortByHeader(int column) override;
    void BeforeUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter or a double-click on the current cell.
    void EnterCurrentCell();
    // The squadron of a squadron-number cell in the edit box over it, or
    // the box hidden when it shows.
    void ShowSquadron();
    void HideEditBox();
    QString FieldCell(int column, const QString& stored);
    QHash<QString, QString> descriptions_;
};

} // namespace kb
