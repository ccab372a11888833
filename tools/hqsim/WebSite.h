#pragma once

// The organization's web site of the simulator: a small HTTP server on
// loopback answering the pages the system reads or opens: the change-of-watch
// reply of a unit, the roster request page (which records each request,
// noting whether the password was the unit's, never the password itself),
// the update page and the tutorial page.

#include "tools/hqsim/HqFolder.h"

#include <QByteArray>
#include <QHash>
#include <QTcpServer>

namespace hqsim {

struct Page {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

class WebSite : public QObject {
    Q_OBJECT
public:
    explicit WebSite(const HqFolder& folder, QObject* parent = nullptr);

    // Listens on the address and port (0: a free one); the port, or -1.
    int listen(const QString& host, int port);
    QString errorString() const { return server_.errorString(); }

    // The page for one GET of a path with its query.
    Page page(const QString& target) const;

private:
    void serve(QTcpSocket* socket);
    Page changeOfWatch(const QString& query) const;
    Page rosterRequest(const QString& query) const;
    // The historian submission page: a short answer naming the unit and the
    // report year, never the password.
    Page historianSubmission(const QString& query) const;

    const HqFolder& folder_;
    QTcpServer server_;
    QHash<QObject*, QByteArray> requests_; // what each connection has sent so far
};

} // namespace hqsim
