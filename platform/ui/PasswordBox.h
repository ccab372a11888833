#pragma once

#include <QString>

namespace kb {

// Flag of an input box request whose typing is masked.
constexpr int PasswordInput = 1;

// Asks for a password in an input box that masks the typing. Returns the
// text typed, or "" on Cancel. An empty title shows the program's title.
QString PasswordBox(const QString& prompt, const QString& title = {});

} // namespace kb
