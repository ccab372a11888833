// The characters a user field's name may hold, apart from the database, so
// that reading a one-field file needs nothing else.
#include "userfields/UserFieldNames.h"

#include "core/TextHelpers.h"

#include <algorithm>

namespace kb {

bool IsNameBreaker(QChar c)
{
    static const QString breakers = QStringLiteral("\"!#$%&'()*+,-./:;<=>?[\\]{|}");
    return breakers.contains(c);
}

bool IsValidFieldName(const QString& name)
{
    const QString trimmed = TrimBlanks(name);
    if (trimmed.isEmpty() || trimmed != name)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return IsNameBreaker(c) || c < u' '; });
}

} // namespace kb
