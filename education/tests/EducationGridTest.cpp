#include "education/tests/EducationFixture.h"

#include "core/DBcommon.h"
#include "education/GradeGrid.h"
#include "education/HistoryGrid.h"
#include "platform/jet/Dao.h"

#include <QApplication>
#include <QWheelEvent>

using namespace kb;

namespace educationtest {

namespace {

class EducationGridTest : public EducationTest {
protected:
    template<typename Form> void checkWheel()
    {
        // Each window opens at the top, not where the last one closed.
        gGridTopRow = 0;
        gMouseWheel = false;
        EXPECT_TRUE(Form().Grid->WheelScrolling());
        gMouseWheel = true;
        auto form = open<Form>();
        FlexGrid* grid = form->Grid;
        // The grid leaves the wheel to the program, which scrolls 3 rows.
        EXPECT_FALSE(grid->WheelScrolling());
        ASSERT_EQ(grid->TopRow(), 1);
        const QPointF at(20, 40);
        QWheelEvent turn(at, grid->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &turn);
        EXPECT_EQ(grid->TopRow(), 4);
        form->cmdClose_Click();
    }
};

TEST_F(EducationGridTest, WithTheProgramsWheelOnBothGridsScrollByTheProgramsSteps)
{
    addSailors(60);
    checkWheel<GradeGrid>();
    checkWheel<HistoryGrid>();
}

} // namespace

} // namespace educationtest
