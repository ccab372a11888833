#pragma once

// The number a text begins with, read as the database engine's Val reads
// it: the one reading of a text as a number for totals, sorts and lookups,
// the same under every locale.

#include <QString>

namespace kb {

// Blanks, tabs and line ends are skipped anywhere; an optional sign, digits
// with at most one '.', and an exponent ("E" or "D", with its own sign) are
// read up to the first character that cannot continue the number. A text
// that does not begin with a number ("inf", "nan", "0x1A" past its 0,
// "abc", empty) gives 0; "12.500000" is 12.5 whatever the locale.
double Val(const QString& text);

} // namespace kb
