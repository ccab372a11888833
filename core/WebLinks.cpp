// The organization's web addresses: which texts the program hands to the
// browser as web pages.
#include "core/WebLinks.h"

#include <QUrl>

namespace kb {

QString WebAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    const bool schemeGiven = text.contains(QStringLiteral("://"));
    // "mailto:..." and the like name a scheme without "//": not a web page.
    if (!schemeGiven && !QUrl(text).scheme().isEmpty())
        return {};
    const QUrl url(schemeGiven ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

} // namespace kb
