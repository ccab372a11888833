// The organization's web forms: site addresses, the https rule for pages
// that receive a password, and the query encoding.
#include "platform/inet/WebForms.h"

#include "platform/Installation.h"

#include <QHostAddress>
#include <QUrl>

namespace kb {

QString SiteAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (!text.startsWith(u'/'))
        return address;
    QString site = installSetting(QStringLiteral("HQSite")).trimmed();
    while (site.endsWith(u'/'))
        site.chop(1);
    return site + text;
}

bool SecureAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    // A page of this very machine (the demo headquarters) takes plain http:
    // the password never crosses a network. Only a loopback address as
    // written counts, never a name that a resolver could send elsewhere.
    const QHostAddress host(url.host());
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !host.isNull()
        && host.isLoopback();
}

QString InsecureAddressText(const QString& page)
{
    return QStringLiteral("Your password is sent only to a secure web address, one that begins with "
                          "https: (or, for a page of this computer, its loopback address). The address "
                          "of this page is not one, so nothing was sent:\n")
        + (page.trimmed().isEmpty() ? QStringLiteral("(no address)") : page.trimmed());
}

QString URLEncode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(u' ', u'+');
}

} // namespace kb
