#pragma once

// The squadron report window: the squadron data frame with its dates,
// counts and submitting officer, the member sections in the grid, the four
// education course sections and the activities and awards texts, with the
// File, Report and Help menus. It loads the report when first shown and,
// when it closes, saves the report, refreshes the backup, compacts the
// report database and ends the program. What both report windows share is
// ReportWindow's; the boxes live in K518gridFields.cpp, the sections in
// K518gridSections.cpp and the look-ups in K518gridLookups.cpp.

#include "addins/common/ReportWindow.h"
#include "platform/jet/Dao.h"

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kbaddin {

// One education course section: its options, count labels, scroll bar,
// total and the report counts behind it.
struct CourseSection {
    QGroupBox* Frame = nullptr;
    std::vector<QRadioButton*> Options;
    std::vector<QLabel*> Counts;
    QScrollBar* Scroll = nullptr;
    QLabel* Total = nullptr;
    QPushButton* Update = nullptr;
    // The report counts, in option order.
    std::vector<long*> Values;
    // The squadron database's Members column of each course ("" none).
    std::vector<const char*> Columns;
};

class K518grid : public ReportWindow {
    Q_OBJECT
public:
    explicit K518grid(QWidget* parent = nullptr);
    ~K518grid() override;

    // --- squadron data
    QLabel* lblSquadron = nullptr;
    QLabel* lblSquad = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* txtActMem = nullptr;
    QLineEdit* txtMM = nullptr;
    QLineEdit* txtNewSenior = nullptr;
    QPushButton* cmdActive = nullptr;
    QPushButton* cmdUpdateMM = nullptr;
    QPushButton* cmdNewSen = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label12 = nullptr;

    // --- education
    QGroupBox* Frame7 = nullptr;
    CourseSection AGsection, EGsection, BCsection, OCsection;
    QLabel* lblEdTot = nullptr;

    // --- member sections
    QGroupBox* Frame3 = nullptr;

    // --- activities
    QLabel* Label14 = nullptr;

    // --- window (K518grid.cpp)
    void LoadFormData(bool Archive = false) override;
    void Fillvalues();
    void PaintControls() override;

    // --- boxes (K518gridFields.cpp)
    void countLostFocus(QLineEdit* box);
    void OptActivities_Click(int Index) override;
    void courseOption_Click(CourseSection& section, int Index);
    void courseScroll_Change(CourseSection& section);
    void SectionTotal(CourseSection& section);
    void GrandTotal();
    void ShowCourseCounts(CourseSection& section);

    // --- sections (K518gridSections.cpp)
    void OptGrid_Click(int Index) override;
    void FillGrid() override;
    void GridHeader();
    void GridHeaderCommon();
    void Edittext_KeyUp() override;
    void UnifyMemberDataChange();
    int SelectedSection() const;

    // --- look-ups (K518gridLookups.cpp)
    void FindActMem();
    int FindCourseCompletion(const QString& column);
    void FindDNOffices(const QString& level);
    QString FindJob(const jet::RecordsetPtr& rs);
    void FindMM();
    int FindNewSen();
    void cmdActive_Click();
    void cmdNewSen_Click();
    void cmdUpdateMM_Click();
    void mnuFileFill_Click() override;
    // What the fill takes from the squadron database, once it is confirmed.
    void FillFromKeelbook();
    void courseUpdate_Click(CourseSection& section);

protected:
    void Released() override;
    bool SaveOpenReport() override;
    bool StartNewReport() override;
    bool ReopenReportDB() override;
    void ShowPreview() override;
    QString OrgNum() const override;
    bool WriteUpload() override;
    QString ArchivePattern() const override;
    QString& ActivityTextOf(int topic) override;
    void ToBoxChanged() override;
    bool CellEditable(int row, int col) const override;
    int CellLimit(int col) const override;
    void StoreEdit(const QString& text) override;
    void EditKey(int& KeyAscii) override;
    void AddToSection(int row, const MemberFields& member) override;
    void RemoveFromSection(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ClearHighlights() override;

private:
    // The chosen option of a row (a section or a topic) on a red
    // background, the others in the scheme's colour; -1 for none.
    static void colourOptions(const std::vector<QRadioButton*>& options, int chosen);
    void buildMemberList(QWidget* client);
    void buildSquadronData(QWidget* client);
    void buildEducation(QWidget* client);
    void buildSections(QWidget* client);
    void buildActivities(QWidget* client);
    void connectBoxes();
};

// The report window while the program runs.
inline K518grid* gReportWindow = nullptr;

} // namespace kbaddin
