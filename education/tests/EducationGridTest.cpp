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
    // The captions a fill shows, from the first to the database's name.
    template<typename Form> QStringList fillCaptions()
    {
        auto form = std::make_unique<Form>();
        form->resize(1100, 500);
        form->show();
        QStringList captions;
        QObject::connect(form.get(), &QWidget::windowTitleChanged, [&](const QString& title) { captions << title; });
        form->Form_Activate();
        form->cmdClose_Click();
        return captions;
    }
};

TEST_F(EducationGridTest, WithTheProgramsWheelOnBothGridsScrollByTheProgramsSteps)
{
    addSailors(60);
    checkWheel<GradeGrid>();
    checkWheel<HistoryGrid>();
}

// The fill shows its count in the caption a few times a second, not at every
// row; the last count it shows is the exact one, before the database's name.
TEST_F(EducationGridTest, TheLoadingCaptionEndsAtTheExactCount)
{
    addSailors(60);
    const struct {
        QStringList captions;
        QString last;
    } grids[] = {{fillCaptions<GradeGrid>(), QStringLiteral("Loading grid 60")},
        {fillCaptions<HistoryGrid>(), QStringLiteral("Loading Grid 60")}};
    for (const auto& grid : grids) {
        ASSERT_GE(grid.captions.size(), 3) << qPrintable(grid.captions.join(u'|'));
        EXPECT_EQ(grid.captions.first(), QStringLiteral("Loading Grid "));
        EXPECT_EQ(grid.captions[grid.captions.size() - 2], grid.last);
        EXPECT_FALSE(grid.captions.last().startsWith(QLatin1String("Loading"))) << qPrintable(grid.captions.last());
        EXPECT_LT(grid.captions.size(), 10) << "a caption at every row";
    }
}

} // namespace

} // namespace educationtest
