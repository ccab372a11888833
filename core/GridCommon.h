#pragma once

#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kb {

class FlexGrid;

// The member grid forms: one FlexGrid named "Grid" with a row per member of
// gRS, a find box "txtFind", a tool strip "Picture1", a tag count "lblTag",
// an in-place edit box and a back-to-main button. The procedures below reach
// a form's controls by their object names, as every grid form names them.

// Kept by each grid form and handed to the shared procedures. Forms that
// need more state derive from it.
struct GridState {
    // The grid rows and MemIDs agree; RowColChange does nothing while false.
    bool Ready = false;
    // The last row selection found its member in gRS.
    bool Found = false;
    // The criterion of the last row selection, "Members.Mem_ID = n".
    QString Criteria;
    // Mem_ID of the member shown in each grid row (index = row).
    std::vector<long> MemIDs;
    // The title whose text width sizes each column (index = column).
    QStringList Titles;
    // Set by a date, telephone or ZIP sort: reopening brings the member's
    // row to the top instead of the old scroll position.
    bool Resorted = false;
    // The right button went down on the grid.
    bool RightClick = false;
};

// Top row and row of the last grid selection, kept across grid forms.
inline long gGridTopRow = 0;
inline long gGridRow = 0;

// Places the form over the main window, or over the whole screen when the
// main window fills it.
void SizeToMain(QWidget* form);

// The back-to-main button as text "<Main" or as the main window's picture.
void SetMainButton(QPushButton* button);

// "Last, First" of gRS's current member; in a district database followed
// by the code of the member's squadron, when `squadrons` (AllSquadrons
// rows) has it.
QString MemberListName(const jet::RecordsetPtr& squadrons);

// Lists the members of gRS by MemberListName over gSquadRS; ids[k + 1] is
// the Mem_ID of list entry k.
void FillNameCombo(std::vector<long>& ids, QComboBox* combo);

// The row the find box's text leads to in a column of names in order.
int FindInGrid(QWidget* form, long column);

// The certificate of gRS's current row, lower case for an ST10 member.
QString CertText();
// The same of a member read elsewhere.
QString CertText(const QString& cert, const QString& memTypeStat);

// Tells that the fill found no members.
void NoRecordsMsg();

// Sizes the columns from their titles and the grid to its rows, within the
// form below its tool strip.
void FitColumnWidths(
    QWidget* form, FlexGrid* grid, long hiddenCol, long colCount, GridState& state, long margin);

// After a fill: selects the current member's row (or the first row) across
// the columns from the first editable one, and sets ready.
void FindMemberRow(
    const std::vector<long>& MemIDs, int& row, bool& found, bool& ready, FlexGrid* grid, int colOffset);

// On a change of row: makes its member the current one and loads it.
void SelectMemberRow(
    const std::vector<long>& MemIDs, QString& criteria, bool& found, FlexGrid* grid, QWidget* editBox);

// Enables the button only right of the given column.
void EnableIfCol(FlexGrid* grid, QPushButton* button, int column);

// Scrolls the grid as little as needed to bring its current cell wholly
// into view, so that an editor laid over the cell is seen where it lands.
void BringCellIntoView(FlexGrid* grid);

// Lays the edit box over the current cell with its text.
void PlaceEditBox(QString& cellText, int& column, int& row, QLineEdit* editBox, FlexGrid* grid);

// The toggled tag mark of the current cell: "*" when it is empty.
QString StarIfEmpty(FlexGrid* grid);

// "mm/dd/yyyy" as "yyyymmdd" and back; blank gives empty.
QString DateFromGrid(QString text);
QString DateToGrid(QString text);

// Sorts the grid rows by a column and brings MemIDs in line; row becomes
// the current and top row.
void SortDateColumn(FlexGrid* grid, long column, GridState& state, bool ascending, long idCol, long row);
void SortNumberColumn(
    FlexGrid* grid, long column, long lastCol, GridState& state, bool ascending, long idCol, long row);
void SortTextColumn(
    FlexGrid* grid, long column, long lastCol, GridState& state, bool ascending, long idCol, long row);
void SortPhoneColumn(FlexGrid* grid, long column, GridState& state, bool ascending, long idCol, long row);
void SortZipColumn(FlexGrid* grid, long column, GridState& state, bool ascending, long idCol, long row);

// Tagging: the Tag column of Members, shown as "*" in the form's tag
// column. Every command writes each affected row at once.

// Runs tag command 1-6 of the form's tag buttons: 1 tag all, 2 clear all,
// 3 tag the rows with an entry in the current column, 4 invert, 5 e-mail
// the tagged, 6 toggle the current row (rs stands on it). Recounts, and
// leaves gRS where it was.
void TagCommand(
    QWidget* form, const jet::RecordsetPtr& rs, FlexGrid* grid, int tagCol, long idCol, int command);

// Mode 1 tags, mode 2 untags every grid row and every row of rs.
void TagAllRows(const jet::RecordsetPtr& rs, FlexGrid* grid, int tagCol, int mode);

// Tags the rows whose cell in the source column is not blank, through gRS.
void TagGridRows(FlexGrid* grid, int sourceCol, long idCol, int tagCol);

// Turns every grid tag cell and every row of rs the other way.
void InvertTags(const jet::RecordsetPtr& rs, FlexGrid* grid, int tagCol);

// Shows the number of rows marked "*" in the form's "lblTag".
void CountTags(QWidget* form, FlexGrid* grid, int tagCol);

// The toggle button offers "U" on a tagged row, "T" on another.
void SetTagButton(FlexGrid* grid, QPushButton* button, int tagCol);

// The tag cell for gRS's current row while a grid is filled.
QString TagMark();
// The same of a member's Tag read elsewhere.
QString TagMark(const QVariant& tag);

// After the form wrote a committed tag cell into the grid: sets Tag of
// gMemEdit from the current cell and the opposite into gMemOrig, so the
// write-back always stores it.
void SetTagFromGrid(FlexGrid* grid);

} // namespace kb
