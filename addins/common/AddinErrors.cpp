// The add-ins' error message box.
#include "addins/common/AddinErrors.h"

#include "addins/common/AddinGlobals.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

#include <exception>

namespace kbaddin {

namespace {

// Rethrows the exception in flight to learn its type, and gives its number and text. Number 0
// stands for an exception that carries no number, or for none at all.
std::pair<long, QString> caughtError()
{
    const std::exception_ptr caught = std::current_exception();
    if (!caught)
        return {0, {}};
    try {
        std::rethrow_exception(caught);
    } catch (const kb::Error& e) {
        return {e.Number(), e.Description()};
    } catch (const std::exception& e) {
        return {0, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {0, {}};
    }
}

} // namespace

QString CaughtErrorText()
{
    const auto [number, description] = caughtError();
    // A std::exception reads "0: " and its what() text; with nothing being handled the result is
    // just "0: ".
    return QString::number(number) + QStringLiteral(": ") + description;
}

void GeneralError(const QString& procedure)
{
    const auto [number, description] = caughtError();
    QString text = QString::number(number) + QStringLiteral(": ");
    if (number == 482)
        text += QStringLiteral("The printer could not print.\n"
                               "Check that a printer is installed, switched on and ready, then try again.");
    else
        text += description;
    kb::MsgBox(text + QStringLiteral("\nIn: ") + procedure, kb::vbOKOnly | kb::vbExclamation,
        gProgramName + QStringLiteral(" error"));
}

void ReportHandlerError()
{
    // The sentence takes the place of a procedure name, so it is shown after "In: " at the end of
    // the message.
    GeneralError(QStringLiteral("a window event. The report stays open; save it before you go on."));
}

} // namespace kbaddin
