#pragma once

#include <QString>
#include <QStringList>

namespace kbemail {

// The arguments of xdg-email for a new message to `recipient` with
// `subject`, carrying `file` as its attachment. Refuses, with the reason in
// `error` and an empty list, a file that does not exist and a recipient that
// is not one plain address (which could otherwise add parts of its own to
// the message, or pass for an option).
QStringList XdgEmailArguments(
    const QString& file, const QString& recipient, const QString& subject, QString& error);

// The program: its arguments (file, recipient, subject) after the program's
// name. Returns the exit code: 0 handed over, 1 refused, 2 wrong arguments,
// 3 no mail client could be asked; messages go to standard error.
int RunEmail(const QStringList& arguments);

} // namespace kbemail
