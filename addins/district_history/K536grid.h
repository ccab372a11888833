#pragma once

// The district report window: the district data frame with its dates and
// submitting officer, the eight activity texts, and the officer and council
// sections in the grid, with the File, Report and Help menus. It loads the
// report when first shown and, when it closes, saves the report, refreshes
// the backup, compacts the report database and ends the program. What both
// report windows share is ReportWindow's; the sections live in
// K536gridSections.cpp, the look-ups and Fill in K536gridFile.cpp.

#include "addins/common/ReportWindow.h"

class QLabel;

namespace kbaddin {

class K536grid : public ReportWindow {
    Q_OBJECT
public:
    explicit K536grid(QWidget* parent = nullptr);
    ~K536grid() override;

    QLabel* Label1 = nullptr;

    // --- window (K536grid.cpp)
    void LoadFormData(bool Archive = false) override;
    void Fillvalues();
    void OptActivities_Click(int Index) override;

    // --- sections (K536gridSections.cpp)
    void GridHeader();
    void FillGrid() override;

    // --- look-ups (K536gridFile.cpp)
    void FindCouncil();
    void mnuFileFill_Click() override;

protected:
    void Released() override;
    bool SaveOpenReport() override;
    bool StartNewReport() override;
    void ShowPreview() override;
    QString OrgNum() const override;
    bool WriteUpload() override;
    QString ArchivePattern() const override;
    QString& ActivityTextOf(int topic) override;
    void BeforeFirstLoad() override;
    bool CellEditable(int row, int col) const override;
    int CellLimit(int col) const override;
    void StoreEdit(const QString& text) override;
    void AddToSection(int row, const MemberFields& member) override;
    void RemoveFromSection(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(QWidget* client);
    void fitGridToCells();
};

// The report window while the program runs.
inline K536grid* gDistrictWindow = nullptr;

} // namespace kbaddin
