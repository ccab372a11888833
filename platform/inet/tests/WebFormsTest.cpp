/*
 * Checks the helpers for web form addresses: values must survive a trip through a query, only
 * certain addresses may carry a password, and an address without a host is joined to the
 * configured site. The first two need nothing but their arguments. The last reads a setting, so
 * its test writes a configuration file of its own and points an environment variable of the
 * process at it.
 */
#include "platform/inet/WebForms.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// A value that reaches the site as it was typed, whatever it holds: a query
// built from encoded values gives each field back whole.
TEST(URLEncode, EveryValueComesBackWholeFromTheQuery)
{
    const QString values[] = {QStringLiteral("a%b+c&d"), QStringLiteral("100%%"),
        QStringLiteral("a b=c?d#e@f"), QStringLiteral("/home/ann/Keelbookv3/MM_submit.dat"),
        QStringLiteral("Cdr Zoë O'Neil"), QStringLiteral("pw&x=1#frag"), QString()};
    for (const QString& value : values) {
        const QString query = QStringLiteral("a=") + kb::URLEncode(value) + QStringLiteral("&b=end");
        const QUrlQuery parsed(query);
        // As a site reads a form's value: "+" is a blank, then %XX its byte.
        const QString raw = parsed.queryItemValue(QStringLiteral("a"), QUrl::FullyEncoded).replace(u'+', u' ');
        EXPECT_EQ(QUrl::fromPercentEncoding(raw.toUtf8()), value);
        // An unencoded "pw&x=1#frag" would end the field at "&" and add a field x.
        EXPECT_EQ(parsed.queryItemValue(QStringLiteral("b")), QStringLiteral("end")) << qPrintable(value);
    }
    // The round trip would also accept %20 for a blank, so the exact form is pinned here.
    EXPECT_EQ(kb::URLEncode(QStringLiteral("a b&c")), QStringLiteral("a+b%26c"));
    EXPECT_EQ(kb::URLEncode(QStringLiteral("Az09-._~")), QStringLiteral("Az09-._~"));
}

TEST(SecureAddress, OnlyHttpsWithAHostOrHttpOnLoopback)
{
    // Each refused row breaks one condition: plain http to a named host, a name instead of a
    // loopback address, a private network address, a missing scheme or host, another scheme. The
    // row with a leading blank passes because the address is trimmed before strict parsing.
    const struct {
        const char* address;
        bool secure;
    } cases[] = {
        {"https://hq.example.test/mm/submit.cgi?", true},
        {"HTTPS://hq.example.test/roster/request.cgi", true},
        {" https://127.0.0.1:8443/historian/submit.cgi?", true},
        {"http://hq.example.test/mm/submit.cgi?", false},
        {"http://127.0.0.1:8765/roster/request.cgi", true},
        {"http://[::1]:8765/roster/request.cgi", true},
        {"http://localhost:8765/roster/request.cgi", false},
        {"http://10.0.0.1:8765/roster/request.cgi", false},
        {"hq.example.test/mm/submit.cgi?", false},
        {"https:///mm/submit.cgi", false},
        {"/mm/submit.cgi?", false},
        {"ftp://hq.example.test/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kb::SecureAddress(QString::fromLatin1(c.address)), c.secure) << c.address;
}

// Addresses without a host follow the installation's site; any other
// address is the reference data's own.
TEST(SiteAddress, AnAddressWithoutAHostLiesOnTheInstallationsSite)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("keelbook.conf"));
    QFile file(conf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The site ends in "/" and the addresses begin with one; the expected results hold a single
    // slash at the joint.
    file.write("[Keelbook]\nHQSite=https://moved.example.test/\n");
    // Closing flushes the text to disk before the setting is read.
    file.close();
    const QByteArray saved = qgetenv("KEELBOOK_CONF");
    qputenv("KEELBOOK_CONF", conf.toUtf8());
    // Declared after the folder, so it runs first on leaving, and the variable stops naming the
    // file before the folder is deleted.
    const auto restore = qScopeGuard([&] { qputenv("KEELBOOK_CONF", saved); });
    EXPECT_EQ(kb::SiteAddress(QStringLiteral("/mm/submit.cgi?")), QStringLiteral("https://moved.example.test/mm/submit.cgi?"));
    EXPECT_EQ(kb::SiteAddress(QStringLiteral(" /videos.htm ")), QStringLiteral("https://moved.example.test/videos.htm"));
    EXPECT_EQ(kb::SiteAddress(QStringLiteral("https://www.example.test/videos")), QStringLiteral("https://www.example.test/videos"));
    // Empty text does not begin with "/", so no site is put before it.
    EXPECT_EQ(kb::SiteAddress(QString()), QString());
}

} // namespace
