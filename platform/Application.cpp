// The application object's event dispatch, guarded against handler errors.
#include "platform/Application.h"

#include "platform/Error.h"

namespace kb {

namespace {

std::function<void()>& handlerErrorReport()
{
    static std::function<void()> report;
    return report;
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error&) {
        if (!handlerErrorReport())
            throw;
        handlerErrorReport()();
        return true;
    } catch (const std::exception& fault) {
        if (!handlerErrorReport())
            throw;
        try {
            throw Error(51, QStringLiteral("Unexpected error: ") + QString::fromLocal8Bit(fault.what()));
        } catch (const Error&) {
            handlerErrorReport()();
        }
        return true;
    }
}

void Application::setHandlerErrorReport(std::function<void()> report)
{
    handlerErrorReport() = std::move(report);
}

} // namespace kb
