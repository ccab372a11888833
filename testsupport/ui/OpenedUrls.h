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

    // The address a page opened through ShellOpenThroughPage leads to,
    // checking that the page is the user's alone, lies in the runtime folder
    // and that what was opened is that page, not the address.
    static QUrl throughPage(const QUrl& opened);

public slots:
    void open(const QUrl& url) { urls_.append(url); }

private:
    QList<QUrl> urls_;
};

} // namespace kbtest
