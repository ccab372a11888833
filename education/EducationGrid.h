#pragma once

// The frame the grade and history grids share: the tool strip with its find
// box and tag buttons, the grid whose first columns are the hidden Mem_ID,
// "Squadron", "Name", "Cert. No." and "Tag", the member selection, the tag
// toggle through the edit box, the header sort, the program's mouse wheel,
// closing and unloading. Each grid adds its columns, sorts and tools.

#include "core/GridWindow.h"
#include "core/PaintBack.h"

namespace kb {

class EducationGrid : public GridWindow {
    Q_OBJECT
public:
    ~EducationGrid() override;

    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    // The cell under the edit box: its text, column and row.
    QString EditCellText;
    int EditCol = 0;
    int EditRow = 0;

    // Opens the database and the look-ups and readies the window; false
    // after the error box when that failed (the window then closes).
    bool Form_Load();
    void Form_Activate();
    void Form_Unload() override;
    void cmdClose_Click();
    void Grid_MouseUp(int Button, int Shift);

    // Toggles the current row's tag through the edit box, as Enter or a
    // double-click on the Tag column does.
    void ToggleTag();
    // Stores the edit box's tag mark for the member of the recorded row.
    void ProcessEditText();

    // Fills the grid from a fresh member selection; false when the
    // selection was empty and the window closed.
    virtual bool FillGrid() = 0;

protected:
    EducationGrid(const QString& name, const QString& designCaption, const QString& loadContext,
        long helpContext, QWidget* parent);

    // The window's own load steps after the shared ones.
    virtual void LoadSources() = 0;
    // Runs first at unload.
    virtual void BeforeUnload() { }

    // The "Tagged Records" frame; the third button's tip is the window's.
    void addTagFrame(const char* tagThreeTip);

    // Rows, header captions and the member-id array for `count` members.
    void StartFill(int count);
    // The columns of gRS named by the column names from `first` on (null
    // below it and where the selection lacks the name), for the fill.
    static std::vector<jet::Field*> MemberColumns(const QStringList& names, int first);
    // Light red header cells from column 3 on, the Tag header light yellow
    // with the header text colour.
    void ColorHeader();
    // Widths, the current member's row, the tag count, the grid shown.
    void FinishFill();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The window's load ran and its unload has not.
    bool Loaded = false;
    bool LoadFailed = false;

private:
    QString loadContext_;
};

} // namespace kb
