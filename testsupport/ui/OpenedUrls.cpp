#include "testsupport/ui/OpenedUrls.h"

#include <QDesktopServices>

namespace kbtest {

namespace {
const char* const schemes[] = {"http", "https", "mailto", "file"};
}

OpenedUrls::OpenedUrls()
{
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace kbtest
