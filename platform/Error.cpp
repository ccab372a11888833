/*
 * Builds errors with a ready-made UTF-8 text, and turns a statement's Error into false.
 */
#include "platform/Error.h"

namespace kb {

// what_ reads the members, as the description parameter is already moved from; it must stay
// declared after them.
Error::Error(long number, QString description, QString source)
    : number_(number)
    , description_(std::move(description))
    , source_(std::move(source))
    , what_(QStringLiteral("%1: %2").arg(number_).arg(description_).toUtf8())
{
}

bool skipErrors(const std::function<void()>& statement)
{
    try {
        statement();
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace kb
