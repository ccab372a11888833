// The application object's event dispatch, guarded against handler errors.
#include "platform/Application.h"

#include "platform/Error.h"

#include <QLabel>

namespace kb {

namespace {

std::function<void()>& handlerErrorReport()
{
    static std::function<void()> report;
    return report;
}

// A label shows names, addresses, file contents and web replies as often as
// the program's own words, so a label left to guess its format gets plain
// text before it is first shown: no such text can format the window or make
// Qt fetch a file. A label that draws its own markup (escaping what it
// shows) asks for rich text and keeps it.
void keepLabelPlain(QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->textFormat() == Qt::AutoText)
        label->setTextFormat(Qt::PlainText);
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Polish)
        keepLabelPlain(receiver);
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
