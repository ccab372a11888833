// Handler errors under test (see HandlerErrors.h).
#include "testsupport/ui/HandlerErrors.h"

#include "platform/Application.h"
#include "platform/Error.h"
#include "testsupport/ui/DialogScript.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kbtest {

// The script expects `ours` before `other`, the order in which the two errors are queued.
void expectHandlerErrorsTold(std::function<void()> report, const QString& ours, const QString& other)
{
    kb::Application::setHandlerErrorReport(std::move(report));
    DialogScript script;
    script.msgBox(ours).msgBox(other);
    // Zero timers fire only when qWaitFor below runs the event loop, so both exceptions leave a
    // handler and not this function.
    QTimer::singleShot(0, [] { throw kb::Error(3021, QStringLiteral("No current record.")); });
    QTimer::singleShot(0, [] { throw std::out_of_range("map::at"); });
    // Returns once both answers are used, or after 10 seconds.
    const bool told = QTest::qWaitFor([&] { return script.pending() == 0; }, 10000);
    kb::Application::setHandlerErrorReport({});
    EXPECT_TRUE(told) << script.pending() << " messages not shown";
}

} // namespace kbtest
