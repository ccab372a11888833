#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace kbtest {

// Catches every address and document the program hands to the desktop
// (web pages, mail, local files) while it lives, so tests never start a
// browser and can check what would have been opened.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;

    const QList<QUrl>& urls() const { return urls_; }

public slots:
    void open(const QUrl& url) { urls_.append(url); }

private:
    QList<QUrl> urls_;
};

} // namespace kbtest
