// An error raised in a window event's handler is told once and the program
// goes on: the application's dispatch catches it.
#include "platform/Application.h"
#include "platform/Error.h"
#include "shell/Mainsub.h"
#include "shell/tests/ShellFixture.h"

#include <QTest>
#include <QTimer>

using namespace kb;

namespace shelltest {

namespace {

class RaisingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override
    {
        throw Error(3420, QStringLiteral("Object invalid or no longer set."));
    }
};

// Installs the error report only around each test: after the base set-up, and taken out again
// before the base tear-down.
class EventErrorTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Application::setHandlerErrorReport(ReportEventError);
    }
    void TearDown() override
    {
        Application::setHandlerErrorReport({});
        ShellTest::TearDown();
    }
};

TEST_F(EventErrorTest, AHandlerThatRaisesIsToldAndTheProgramGoesOn)
{
    Boxes boxes;
    // Three errors, three boxes: one for each of the two clicks and one for the timer. The second
    // click shows that the first error did not stop later events from being handled.
    boxes.expect(QStringLiteral("3420: Object invalid or no longer set.\nKeelbook, window event"))
        .expect(QStringLiteral("3420: Object invalid"))
        .expect(QStringLiteral("3021: No current record."));
    RaisingWidget widget;
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTest::mouseClick(&widget, Qt::LeftButton);
    // Unlike the clicks, this error is raised only once events are processed, which happens in the
    // wait below. The wait ends at the third box, or after 10 seconds.
    QTimer::singleShot(0, [] { throw Error(3021, QStringLiteral("No current record.")); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.seen.size() == 3; }, 10000));
    EXPECT_EQ(boxes.seen.size(), 3);
}

} // namespace

} // namespace shelltest
