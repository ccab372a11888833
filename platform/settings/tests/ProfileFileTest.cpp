// Reading a Windows initialization file as the original platform reads it.

#include "platform/settings/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProfileFile, ValuesByCaseInsensitiveSectionAndKey)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("names.ini"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The text holds the awkward cases: a comment before any section, blanks around "=", a key
    // repeated in another case, an empty value, a commented key and backslashes.
    out.write("; comment=ignored\r\n[Mode]\r\nProcessMode = Test \r\n[TEST]\r\nqueuemgr=QM1\r\nQueueMgr=second\r\n"
              "Quoted=\"a b\"\r\nEmpty=\r\n;Commented=x\r\nPath=C:\\dir\\x\r\n[Other]\r\nQueueMgr=QM2\r\n");
    out.close();
    // A value of "?" means that the default is expected. "Empty" expects "" instead, since a key
    // that is present with no value does not give the default.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {{"mode", "PROCESSMODE", "Test"}, {"Test", "QueueMgr", "QM1"}, {"Test", "Quoted", "a b"},
        {"Test", "Empty", ""}, {"Test", "Commented", "?"}, {"Test", "Path", "C:\\dir\\x"}, {"Other", "QueueMgr", "QM2"},
        {"Test", "Missing", "?"}, {"Nowhere", "QueueMgr", "?"}};
    // QueueMgr gives "QM1" for Test, the first of its two lines, and "QM2" for Other, so the
    // section decides.
    for (const auto& c : cases)
        EXPECT_EQ(kb::GetPrivateProfileString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                      QStringLiteral("?"), file),
            QString::fromLatin1(c.value))
            << c.section << "/" << c.key;
    // A file that cannot be opened gives the default too.
    EXPECT_EQ(kb::GetPrivateProfileString(QStringLiteral("Mode"), QStringLiteral("ProcessMode"), QStringLiteral("?"),
                  dir.filePath(QStringLiteral("none.ini"))),
        QStringLiteral("?"));
}

} // namespace
