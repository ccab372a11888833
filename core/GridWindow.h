#pragma once

// The frame every grid window of member rows shares (the roster,
// communications and boat grids, the grade and history grids): the tool
// strip with its find box and tag buttons, the grid whose first columns are
// the hidden Mem_ID, "Squadron", "Name", "Cert. No." and "Tag", the edit
// box, the find, tag, selection and wheel handlers, F1 and closing, and
// the steps every fill shares: the member selection, the squadron names,
// the fixed columns, the header sort and the current member's row. Each
// window adds its columns, fills, sorts and tools.

#include "core/GridCommon.h"
#include "platform/ui/FlowLayout.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <initializer_list>

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace kb {

class FlexGrid;

class GridWindow : public QDialog {
    Q_OBJECT
public:
    enum FixedColumn { colId = 0, colSquadron = 1, colName = 2, colCert = 3, colTag = 4 };

    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtFind = nullptr;
    std::array<QPushButton*, 7> cmdTag {}; // indexes 1 to 6 as each window has them
    QLabel* lblTag = nullptr;
    QPushButton* cmdClose = nullptr;
    QLineEdit* EditText = nullptr;
    FlexGrid* Grid = nullptr;

    // Ready and found flags, Mem_ID of each row, width samples, the
    // last-sort-was-by-date flag (Resorted) and the right-button flag.
    GridState State;
    QString MemberSQL;
    QString OrderText;
    // Per column: header caption and the Members column shown.
    QStringList Captions;
    QStringList FieldNames;
    bool FirstActivation = false;
    // Header sort: ascending when true; the first sort runs descending.
    bool SortAscending = false;
    long LastSortCol = 0;

    virtual void Form_Unload() = 0;
    virtual void Paintcontrols() = 0;
    virtual void Grid_RowColChange() = 0;
    void cmdTag_Click(int Index);
    void txtFind_Change();
    void txtFind_Click();
    void Grid_SelChange();
    Q_INVOKABLE void MouseWheel(long rotation);

protected:
    // name: the window's class name; helpContext: its F1 topic.
    GridWindow(const QString& name, const QString& designCaption, long helpContext, QWidget* parent);

    struct TagButton {
        int index;
        const char* caption;
        const char* tip;
    };
    // Puts the tag buttons named by their indexes (with captions and tool
    // tips) and lblTag into a new frame of the strip, at place `at` (at the
    // end when -1).
    QGroupBox* addTagFrame(const QString& caption, std::initializer_list<TagButton> buttons, int at = -1);
    // A new frame of the strip at place `at` (at the end when -1), its
    // controls in `layout` (in a row when none is given).
    QGroupBox* addFrame(const QString& caption, int at = -1, QLayout* layout = nullptr);
    static QPushButton* addButton(QWidget* parent, const QString& caption, const QString& tip);
    // A button of a strip frame as wide as its caption, in the frame's row
    // at place `at` (at the end when -1).
    static QPushButton* addFrameButton(QGroupBox* frame, const QString& caption, const QString& tip, int at = -1);
    // A strip button no wider than its caption needs.
    static void fitToCaption(QPushButton* button);
    // The tool strip: its frames and buttons in rows that wrap at the
    // window's width.
    FlowLayout* strip() const { return strip_; }
    // Sizes the strip to the window's width and keeps the grid under it.
    void placeStrip();
    // Sized over the main window, the strip placed, the colour scheme on.
    void LayOut();

    // Reads the squadron names of a look-up of AllSquadrons rows, for the
    // rows' "Squadron" column.
    void ReadSquadronNames(const jet::RecordsetPtr& squadrons);
    // Opens gRS on the window's member selection, at its last row: the
    // chosen squadron of a district database, else the main window's view.
    // An empty selection is told and unloads the window (false). shown: the
    // columns the fill reads of every member besides the fixed ones; a
    // member's other columns are read when first wanted (none given: every
    // column with the rows).
    bool OpenMemberSelection(const QStringList& shown = {});
    // The columns of gRS that FillFixedColumns reads.
    static QStringList FixedColumnsRead();
    // The five fixed cells of gRS's current member into row r.
    void FillFixedColumns(int r);
    // A header column chosen for sorting: the same column again turns the
    // order round; row 1 then holds another member, selected afresh.
    void SortOnHeader(int column);
    // Sorts the rows by a header column with the flag SortAscending.
    virtual void SortByHeader(int column) = 0;
    // After a fill: the current member's row is selected afresh, even when
    // its row number is the one selected before.
    void SelectCurrentMember();
    // After a row's tag changed: the tag button and count follow, and the
    // grid takes the focus.
    void ShowTagChange();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    long helpContext_;
    FlowLayout* strip_ = nullptr;
    // Squad_No to Squad_Name of the squadron look-up.
    QHash<long, QString> squadronNames_;
    // The fields FillFixedColumns reads (Mem_ID, Squadron, Last, First,
    // Cert, MemTypeStat, Tag), found once in the recordset they belong to
    // rather than by name in every row; found again for another recordset.
    void findFixedFields();
    std::weak_ptr<jet::Recordset> fixedFieldsOf_;
    std::array<const jet::Field*, 7> fixedFields_ {};
};

} // namespace kb
