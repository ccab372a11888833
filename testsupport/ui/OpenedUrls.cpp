/*
 * Registers itself with QDesktopServices for a list of URL schemes, so that open() collects the
 * addresses, and reads the target out of a local redirect page.
 */
#include "testsupport/ui/OpenedUrls.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kbtest {

namespace {
// Constructor and destructor both go through this list, so each handler set is also removed.
const char* const schemes[] = {"http", "https", "mailto", "file"};
}

OpenedUrls::OpenedUrls()
{
    // Qt calls the slot by this name, so renaming open() would compile and break the catching.
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

QUrl OpenedUrls::throughPage(const QUrl& opened)
{
    EXPECT_TRUE(opened.isLocalFile()) << opened.toString().toStdString();
    const QFileInfo info(opened.toLocalFile());
    EXPECT_EQ(info.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    EXPECT_FALSE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther));
    QFile file(info.filePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Takes what stands between url= and the next quote, then turns escaped ampersands back; a
    // page without it gives an empty address.
    const QString target = QRegularExpression(QStringLiteral("url=([^\"]*)\"")).match(html).captured(1);
    return QUrl(QString(target).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
}

} // namespace kbtest
