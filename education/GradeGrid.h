#pragma once

// The grade grid: every member of the roster selection with squadron, name,
// certificate, tag mark, merit marks and grade, followed by the education
// columns of the field dictionary ("Grade" rows) that the display mode
// chooses. Read-only but for the tag; shows the member's grade emblem on
// request and offers the course-code web page. Opened modally by the main
// window's "Grade" button.

#include "education/EducationGrid.h"

class QComboBox;

namespace kb {

class DrawingBox;
class PrintSurface;

// The grade emblem to draw: 0 none, 1 "S" to 5 "N", 6 "SN" and "FC".
inline int gEmblemIndex = 0;
// The member's ED_PRO date is set: emblems 3 to 5 get an underline.
inline bool gEdProBar = false;

class GradeGrid : public EducationGrid {
    Q_OBJECT
public:
    enum Column { colMM = 5, colGrade = 6, colFirstField = 7 };
    // The list positions of cmbDisplay.
    enum DisplayMode { dmCompletions = 0, dmExamModules = 1, dmSeminars = 2, dmAllData = 3 };

    explicit GradeGrid(QWidget* parent = nullptr);

    QGroupBox* Frame3 = nullptr;
    QComboBox* cmbDisplay = nullptr;
    QPushButton* cmdCcodes = nullptr;
    QPushButton* cmdInsig = nullptr;
    DrawingBox* Gpix = nullptr;

    // Per column: the field's type code (BDUtype) and its width sample.
    QStringList Types;
    // The display mode stored in the settings, read at load.
    int StoredMode = -1;
    // The stored mode is selected by the first fill only.
    bool FirstFill = false;
    // The current member's merit ornament: the arrow from 5 marks, the
    // wreath from 25.
    bool MeritArrow = false;
    bool MeritWreath = false;

    bool FillGrid() override;
    void LoadFields();
    void Paintcontrols() override;
    void Grid_RowColChange() override;
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Grid_MouseDown(int Button, int Shift);
    void EditText_KeyPress(int& KeyAscii);
    void cmbDisplay_Click();
    void cmdCcodes_Click();
    void cmdInsig_Click();

    // The grade emblem of gMemOrig in Gpix.
    void FindGrade();
    void DrawGradeEmblem();
    void DrawBar(int x, int y);
    void DrawStar(int x, int y);
    void DrawMeritArrow();
    void DrawMeritWreath();
    void Gpix_Paint();
    void Gpix_Click();

    // The FieldNames selection of a display mode (-1: no condition).
    static QString FieldSelection(int mode);

protected:
    void LoadSources() override;
    void SortByHeader(int column) override;
    void BeforeUnload() override;

private:
    PrintSurface& emblem();
    // A field column's cell for gRS's current member.
    QString FieldCell(int column, jet::Field* field) const;
};

} // namespace kb
