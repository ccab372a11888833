#pragma once

// The user grid: one row per member of the main window's selection, the
// fixed member columns, the two further squadrons Squad1 and Squad2 of
// Members, then one column per user-defined field of UserFields, with a
// totals row above the captions. Its files: UserGrid.cpp (controls, load,
// columns, fill, row changes, modes, sorts), UserGridEdit.cpp (the
// in-place edit), UserGridFields.cpp (field storage: new, widened and
// cleared columns; totals; tag transfer), UserGridFill.cpp (the fill
// options), UserGridFile.cpp (one-field CSV export and import).
//
// Of the shared member-grid state, Captions, FieldNames, TypeCodes and
// State.Titles are this grid's column captions, field names, type codes
// and width measures; EntryText, EntryCol and EntryRow the cell being
// edited.

#include "members/MemberGrid.h"

#include <array>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;

namespace kb {

struct FillMember;
class FillMembers;

class UserGrid : public MemberGrid {
    Q_OBJECT
public:
    enum Column { colSquad1 = 5, colSquad2 = 6, colFirstUser = 7 };
    // Rows 0 (totals) and 1 (captions) are fixed; members start at row 2.
    enum Row { rowTotals = 0, rowCaptions = 1, rowFirstMember = 2 };
    static constexpr int kFillOptions = 30;

    explicit UserGrid(QWidget* parent = nullptr);
    ~UserGrid() override;

    // The strip. The search frame is the shared grids' Frame1; here it is
    // Frame4, and Frame1 is the "Refresh" frame.
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdT2C = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QComboBox* cmbOpt = nullptr;
    QPushButton* cmdFill = nullptr;
    QCheckBox* chkTagged = nullptr;
    QCheckBox* chkUseNN = nullptr;
    std::array<QCheckBox*, 2> chkSN {};
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdRefFill = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdOptions = nullptr;
    QGroupBox* Frame5 = nullptr;
    QPushButton* cmdRowHeight = nullptr;
    QPushButton* cmdEndMemo = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuFields = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuImport = nullptr;

    // Grid columns: dictionary rows + 5.
    int ColCount = 0;
    int PrevRow = 0;
    int PrevCol = 0;
    // Fill option number of each position of cmbOpt.
    std::array<int, kFillOptions> OptionNumbers {};
    // Course kind of a course-list fill: 1 all, 2 grade courses, 3 electives.
    int CourseKind = 0;
    // The text of the "User Text" fill.
    QString UserText;
    // The line of the one-field CSV file being assembled.
    QString LineBuffer;

    // Load, columns, fill, cell tracking and modes.
    void Form_Load();
    void LoadHeaders();
    bool FillGrid() override;
    void Grid_RowColChange() override;
    void Grid_EnterCell();
    void Grid_LeaveCell();
    void EditMode();
    void GridMode() override;
    void TagMode();
    void Paintcontrols() override;
    void cmdRefresh_Click();
    void cmdRowHeight_Click();
    void cmdOptions_Click();
    void cmdT2C_Click();
    void mnuFields_Click();
    void mnuCopy_Click();
    // The grid's type letter of a column ("T" of "T50"); empty for 0-4.
    QString TypeLetter(int column) const;
    // A stored UserFields value as its grid cell shows it, by type code.
    static QString CellText(const QVariant& value, const QString& typeCode);

    // Editing (UserGridEdit.cpp).
    void Grid_KeyPress(int& KeyAscii) override;
    void Grid_DblClick() override;
    void EditText_KeyPress(int& KeyAscii) override;
    void EditText_GotFocus() override;
    void ProcessEditText() override;
    void cmdEndMemo_Click();

    // Field storage, totals and tag transfer (UserGridFields.cpp).
    void LoadDB();
    // Creates a user field from a description (the import's path): the
    // column and its dictionary row in one transaction. False, after a
    // message, when it could not be made.
    bool MakeNewField(
        const QString& name, int fieldType, long size, const QString& typeCode, const QString& fillOption);
    // Widens a text field to 50 characters in place, values kept, its type
    // code "T50", in one transaction; size becomes 50.
    void AutoResize(const QString& name, long& size);
    void DeleteCurrentCol(long& column);
    void mnuDelete_Click();
    void FillGridSumation();
    void SumNumberCol();
    // The total text of a column as the totals row shows it; empty for a
    // column that has none.
    QString ColumnTotal(int column);
    void Tag2Col(const QString& fieldName);

    // Fill options (UserGridFill.cpp).
    void ComboIndexArray();
    void FillCombo();
    void FillMode();
    void cmbOpt_Click();
    void chkSN_Click(int Index);
    void cmdFill_Click();
    void FillColumn(long Col, bool IsTagTransfer);
    QString GetNameFormat();
    void GetCurrentMM(const QString& fieldName);
    void cmdRefFill_Click();

    // One-field CSV (UserGridFile.cpp).
    void mnuExport_Click();
    void mnuImport_Click();
    // Imports a one-field file and shows what it wrote; false when nothing
    // was imported (refused, declined or failed, each told).
    bool ImportFile(const QString& path);
    // Shows the values an import stored in a field, by Mem_ID, in the
    // members' cells of its column, with the column's total and width, as a
    // fill shows them; the other cells and the members' order stay.
    void ShowImportedValues(const QString& field, const std::vector<std::pair<long, QVariant>>& stored);
    void AddStringField(const QString& text, bool isNumber);
    bool RenameImport(QString& name, bool isMembersField);

protected:
    // A double click in the edit box is its Enter: a memo stays open.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SortByHeader(int column) override;
    void BeforeUnload() override;

private:
    void buildControls();
    void buildFillFrame();
    void buildMenu();
    // The stored value of a member's UserFields column, from the rows read
    // at the last fill; null when the member has none.
    QVariant storedUserValue(long memId, const QString& field) const;
    // The rows of gUserRS by Mem_ID, to go to a member's row at once.
    static QHash<long, QVariant> userRowBookmarks();
    // Reads every UserFields row of gUserRS for the columns shown.
    void readUserRows();
    // The text a column's width starts from before its cells are measured.
    QString startTitle(int column) const;
    // Binds the field to a fill option in the dictionary; false, after a
    // message, when the field has no dictionary row.
    bool bindFill(int option, const QString& name);
    // The value of a fill option for the member of grid row `row`.
    QString fillValue(int option, int row, const FillMember& member, const FillMembers& members);
    // Binds and fills a checked target column.
    void fillWith(int option, const QString& name, long size, int column);
    // Stores the edited value of a user-field column in the member's
    // UserFields row and sets the cell; false, after a message, when the
    // column cannot take the value (the box then stays open).
    bool storeUserValue(const QString& typed);
    // Stores the edited Squad1 or Squad2 value into gMemEdit and the cell.
    void storeSquadValue(const QString& typed);
    QHash<long, QVariantList> userRows_;
    QStringList userColumns_;
};

} // namespace kb
