#pragma once

// A one-page web server on 127.0.0.1 on a free port, standing in for the
// organization's web site: every request gets the same status and body (an
// error page when the status is 400 or more). It keeps the targets asked
// for, so tests can check the address the program built.

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

namespace kbtest {

class PageServer {
public:
    explicit PageServer(QByteArray body, int status = 200);

    // "http://127.0.0.1:<port>"
    QString site() const;
    // An address on the site.
    QString url(const QString& path = QStringLiteral("/version.htm")) const;
    // The request targets (path and query) in the order they came.
    const QStringList& requests() const { return requests_; }

    // A site address where nothing answers: a free port, closed again.
    static QString deadSite();

private:
    QTcpServer server_;
    QStringList requests_;
};

} // namespace kbtest
