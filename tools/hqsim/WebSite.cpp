/*
 * Answers HTTP GET requests on a local port with the pages of a simulated headquarters site. Bytes
 * from a connection gather in a buffer of their own until the request head is in; the request line
 * then picks a page, which is sent before the connection closes. Change-of-watch, roster and
 * historian paths take their input from the query and check it against the accounts of the
 * headquarters folder. The rest is fixed text, and an unmatched path gets a 404 page.
 */
#include "tools/hqsim/WebSite.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace hqsim {

namespace {

// The title is escaped here, but the body goes in as markup, so callers must escape whatever a
// client sent before passing it. Both values go into one arg() call, which fills the places in a
// single pass: a "%2" inside the title stays as text.
Page html(const QString& title, const QString& body, int status = 200)
{
    return Page{status, QByteArrayLiteral("text/html; charset=utf-8"),
        QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head><body><h1>%1</h1>%2</body></html>\n")
            .arg(title.toHtmlEscaped(), body)
            .toUtf8()};
}

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    default:
        // The one status left among those this code gives is 405, for a method other than GET.
        return "Method Not Allowed";
    }
}

} // namespace

WebSite::WebSite(const HqFolder& folder, QObject* parent)
    : QObject(parent)
    , folder_(folder)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

int WebSite::listen(const QString& host, int port)
{
    if (!server_.listen(QHostAddress(host), quint16(port)))
        return -1;
    // The port really bound, which differs from the one asked for when that was 0.
    return server_.serverPort();
}

void WebSite::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The pointer serves only as the key of the buffer to drop; by now the socket is being
    // destroyed and must not be used.
    connect(socket, &QObject::destroyed, this, [this, socket] { requests_.remove(socket); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        QByteArray& request = requests_[socket];
        request += socket->readAll();
        // TCP may deliver the head in pieces, so nothing is answered before the blank line that
        // ends it. At 16384 bytes the wait ends and what has come is answered as it stands.
        if (!request.contains("\r\n\r\n") && request.size() < 16384)
            return;
        // "GET /index.htm HTTP/1.1" gives three words; the first two, method and target, are
        // needed and the version is not looked at.
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        const Page answer = words.size() < 2 ? html(QStringLiteral("Bad request"), {}, 400)
            : words[0] != "GET"              ? html(QStringLiteral("Method not allowed"), {}, 405)
                                             : page(QString::fromLatin1(words[1]));
        // Content-Length counts the encoded bytes of the body, not its characters.
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + statusText(answer.status)
            + "\r\nContent-Type: " + answer.contentType + "\r\nContent-Length: "
            + QByteArray::number(answer.body.size()) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n"
            + answer.body);
        // Closes only after the bytes just written have gone out; the socket then deletes itself
        // through the connection made above.
        socket->disconnectFromHost();
    });
}

Page WebSite::page(const QString& target) const
{
    const QUrl url(target);
    const QString path = url.path();
    // Kept percent-encoded so that an escaped "&" or "=" inside a value isn't taken for a
    // separator when the query is split into fields later.
    const QString query = url.query(QUrl::FullyEncoded);
    if (path == QLatin1String("/cgi-bin-nat/ajax/ajaxcow.cgi"))
        return changeOfWatch(query);
    if (path == QLatin1String("/roster/request.cgi"))
        return rosterRequest(query);
    if (path == QLatin1String("/historian/submit.cgi"))
        return historianSubmission(query);
    if (path == QLatin1String("/Keelbook/update.htm"))
        return html(QStringLiteral("Keelbook updates"),
            QStringLiteral("<p>You have the current version of Keelbook.</p>"
                           "<p>The message-queue client comes with Keelbook: nothing else to install.</p>"));
    if (path == QLatin1String("/Keelbook/Keelbook_userhelp2/Usefuldocs.htm"))
        return html(QStringLiteral("Useful documents"),
            QStringLiteral("<p>How to install the message-queue client: it is part of Keelbook; "
                           "enter your user id and password under Settings, User Authorization.</p>"));
    if (path == QLatin1String("/") || path == QLatin1String("/index.htm"))
        return html(QStringLiteral("Headquarters (simulated)"),
            QStringLiteral("<p>This is the headquarters simulator of Keelbook.</p>"));
    return html(QStringLiteral("Not found"), QStringLiteral("<p>No page %1.</p>").arg(path.toHtmlEscaped()), 404);
}

Page WebSite::changeOfWatch(const QString& query) const
{
    bool ok = false;
    // The whole query is the unit number, as in "?74", with no key. A query that is no number, or
    // a unit without an account, still gets status 200, with an empty body.
    const int unit = query.toInt(&ok);
    const QByteArray reply = ok && folder_.account(unit) ? folder_.download(unit, QStringLiteral("cow.txt")) : QByteArray();
    return Page{200, QByteArrayLiteral("text/plain; charset=windows-1252"), reply};
}

Page WebSite::rosterRequest(const QString& query) const
{
    // Without a query the form is shown; submitting it comes back to this same path with the
    // fields as query, under the names read below.
    if (query.isEmpty())
        return html(QStringLiteral("Roster request"),
            QStringLiteral("<form action=\"/roster/request.cgi\">Squadron <input name=\"sqdno\"> Password "
                           "<input name=\"pwd\" type=\"password\"> E-mail <input name=\"email\"> Certificate "
                           "<input name=\"certno\"> <input type=\"submit\" name=\"submit\" value=\"submit\">"
                           "</form>"));
    const QUrlQuery values(query);
    auto value = [&](const char* key) { return values.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    const int unit = value("sqdno").toInt();
    const std::optional<Account> account = folder_.account(unit);
    const QString password = value("pwd").trimmed();
    // The unit is checked before the password, and either password of the unit will do. Only this
    // verdict goes into the record and the page.
    const QString check = !account ? QStringLiteral("unknown unit")
        : password.isEmpty()       ? QStringLiteral("no password")
        : password == account->password || password == account->updaterPassword ? QStringLiteral("password accepted")
                                                                                : QStringLiteral("wrong password");
    // All values go into one arg() call, so a "%1" typed by the client is recorded as it is and
    // doesn't shift the fields after it.
    folder_.recordRosterRequest(QStringLiteral("%1 sqdno=%2 certno=%3 email=%4 submit=%5 %6")
                                    .arg(QDateTime::currentDateTime().toString(Qt::ISODate), value("sqdno"),
                                        value("certno"), value("email"), value("submit"), check));
    // The status is 200 whatever the verdict. The unit is the client's text and is escaped; the
    // verdict is one of the fixed texts above.
    return html(QStringLiteral("Roster request"),
        QStringLiteral("<p>Your roster request for squadron %1 has been received (%2).</p>")
            .arg(value("sqdno").toHtmlEscaped(), check));
}

Page WebSite::historianSubmission(const QString& query) const
{
    const QUrlQuery values(query);
    auto value = [&](const char* key) { return values.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    const QString unit = value("OrgNum");
    const QString year = value("HistYear");
    // The file name only has to be there; its value isn't used further.
    if (unit.isEmpty() || value("FileName").isEmpty())
        return html(QStringLiteral("Historian submission"), QStringLiteral("<p>No report was named.</p>"), 400);
    // Only the unit's updater may hand in its report.
    const std::optional<Account> account = folder_.account(unit.toInt());
    const QString password = value("PassWord").trimmed();
    // The download password isn't enough here, unlike for a roster request. An unknown unit, an
    // empty password and a wrong one share one answer.
    if (!account || password.isEmpty() || password != account->updaterPassword)
        return html(QStringLiteral("Historian submission"),
            QStringLiteral("<p>The unit number or the updater password is wrong: the report of unit %1 was not "
                           "received.</p>")
                .arg(unit.toHtmlEscaped()),
            403);
    return html(QStringLiteral("Historian submission"),
        QStringLiteral("<p>The history report of unit %1 for %2 has been received.</p>")
            .arg(unit.toHtmlEscaped(), year.toHtmlEscaped()));
}

} // namespace hqsim
