// The application's dispatch: an error raised in a handler, ours or any
// other std::exception, reaches the program's report and the program goes on.
#include "platform/Application.h"
#include "platform/Error.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QStringList told;

void tellCaught()
{
    try {
        throw;
    } catch (const kb::Error& e) {
        told << QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    }
}

TEST(ApplicationDispatch, EveryHandlerErrorIsToldAndTheProgramGoesOn)
{
    told.clear();
    kb::Application::setHandlerErrorReport(tellCaught);
    QTimer::singleShot(0, [] { throw kb::Error(3021, QStringLiteral("No current record.")); });
    QTimer::singleShot(0, [] { throw std::runtime_error("vector too long"); });
    QTimer::singleShot(0, [] { throw std::bad_alloc(); });
    QWidget still;
    still.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    kb::Application::setHandlerErrorReport({});
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[0], QStringLiteral("3021: No current record."));
    EXPECT_EQ(told[1], QStringLiteral("51: Unexpected error: vector too long"));
    EXPECT_TRUE(told[2].startsWith(QStringLiteral("51: Unexpected error: "))) << told[2].toStdString();
    EXPECT_TRUE(still.isVisible());
}

} // namespace
