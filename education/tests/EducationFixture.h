#pragma once

// A squadron database made from the template in the test's data folder, a
// copy of the reference database open as at start-up, and the shared state
// of a fresh program run, for driving the education windows.

#include "platform/ui/FlexGrid.h"
#include "testsupport/KbTest.h"

#include <QImage>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace educationtest {

class EducationTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a member of squadron 412 with these column values; its Mem_ID.
    long addMember(const QVariantMap& values);
    // Adds members "Sailor00", "Sailor01"... of squadron 412, enough to
    // scroll the grids.
    void addSailors(int count);
    // One column of a member row, read afresh.
    QVariant column(long memId, const QString& name);
    // Runs SQL on the squadron database, or on the reference database
    // (closed and opened again around it).
    void exec(const QString& sql);
    void execReference(const QString& sql);

    // Makes the form, shows it and runs its first activation.
    template<typename Form> std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>();
        form->resize(1100, 500);
        form->show();
        form->Form_Activate();
        return form;
    }

    // The grid row showing a member; -1 when none does.
    static int rowOf(kb::FlexGrid* grid, long memId);
    // The texts of a grid column's data rows, top to bottom.
    static QStringList columnTexts(kb::FlexGrid* grid, int col);
    static void goTo(kb::FlexGrid* grid, int row, int col);
    static void press(QWidget* widget, int key, const QString& text = {});
    // A click with a button on a cell of the grid.
    static void clickCell(kb::FlexGrid* grid, int row, int col, Qt::MouseButton button);
    static void doubleClickCell(kb::FlexGrid* grid, int row, int col);
    // The shared database object was closed (or never opened).
    static bool dbClosed();

    QString dbPath;
    QString refPath;
};

// The colour of a picture's dot, 0xRRGGBB.
QRgb dot(const QImage& image, int x, int y);
// How many dots of a rectangle are not `background`.
int inkIn(const QImage& image, const QRect& area, QRgb background);
// How many dots of the picture are `colour`.
int countOf(const QImage& image, QRgb colour);

} // namespace educationtest
