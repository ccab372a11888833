#pragma once

// The add-ins' own error message: what failed, in the program's words.

#include <QString>

namespace kbaddin {

// Shows the error being handled (call it inside a catch): its number, its
// description and the procedure where it happened. A printer that failed
// (482) gets a note on the printer in place of the description.
void GeneralError(const QString& procedure);

// Tells an error raised in a window event's handler (the application's
// dispatch calls it inside its catch); the program goes on.
void ReportHandlerError();

// The error being handled as "number: description" (empty outside a catch).
QString CaughtErrorText();

} // namespace kbaddin
