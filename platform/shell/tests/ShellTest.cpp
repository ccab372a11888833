#include "platform/shell/Shell.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"
#include "platform/ui/MsgBox.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

class ShellTest : public kbtest::TempHomeTest {
protected:
    QString writeFile(const QString& name, const QByteArray& content = "x")
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    // A small script that writes its arguments, one per line, to a file.
    QString argumentWriter()
    {
        const QString script = writeFile(QStringLiteral("args.sh"),
            "#!/bin/sh\nsleep \"${DELAY:-0}\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n"
            "printf '%s' \"$KB_WINDOW_STYLE\" > \"$OUT.style\"\nexit 3\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("OUT", path(QStringLiteral("out.txt")).toUtf8());
        return script;
    }

    QString readText(const QString& name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ShellTest, OpensOnlyWebAndMailAddressesAndExistingDocuments)
{
    kbtest::OpenedUrls opened;
    const QString doc = writeFile(QStringLiteral("MQlog.txt"));
    struct Case {
        QString target;
        long result; // 42 opened, else the error code
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1/roster?unit=QZX"), 42},
        {QStringLiteral("HTTPS://example.org/"), 42},
        {QStringLiteral("Mailto:a@b.org; c@d.org"), 42},
        {QStringLiteral("Mailto:"), 42},
        {doc, 42},
        {path(QStringLiteral("missing.txt")), 2},
        {QStringLiteral("file:///etc/passwd-not-there"), 2},
        {path(QStringLiteral(".")), 2},
        {QStringLiteral("javascript:alert(1)"), 5},
        {QStringLiteral("ftp://example.org/file"), 5},
        {QStringLiteral("smb://server/share"), 5},
        {QStringLiteral("http://"), 5},
    };
    for (const Case& c : cases) {
        const long result = kb::ShellOpen(c.target);
        EXPECT_EQ(result, c.result) << c.target.toStdString();
        if (c.result != 42) {
            EXPECT_LT(result, 33);
        }
    }
    ASSERT_EQ(opened.urls().size(), 5);
    EXPECT_EQ(opened.urls()[2].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.urls()[4], QUrl::fromLocalFile(doc));
}

TEST_F(ShellTest, AddressWithASecretReachesTheBrowserThroughAPrivatePage)
{
    kbtest::OpenedUrls opened;
    const QString address
        = QStringLiteral("https://hq.test/request.cgi?sqdno=0412&pwd=P%22%3Cx&email=a%40b.test");
    EXPECT_EQ(kb::ShellOpenThroughPage(address, 50), 42);
    ASSERT_EQ(opened.urls().size(), 1);
    const QString page = opened.urls()[0].toLocalFile();
    EXPECT_FALSE(opened.urls()[0].toString().contains(QStringLiteral("pwd")));
    EXPECT_EQ(
        QFileInfo(page).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    EXPECT_FALSE(QFileInfo(page).permissions()
        & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("url=https://hq.test/request.cgi?sqdno=0412&amp;pwd=P%22%3Cx&amp;"));
    f.close();
    // The page goes once the browser has had time to read it.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(page), 2000);

    // Only web addresses, as ShellOpen takes them.
    EXPECT_EQ(kb::ShellOpenThroughPage(QStringLiteral("mailto:a@b.test?body=pwd")), 5);
    EXPECT_EQ(kb::ShellOpenThroughPage(QStringLiteral("javascript:alert(1)")), 5);
    EXPECT_EQ(kb::ShellOpenThroughPage(path(QStringLiteral("missing.html"))), 2);
    EXPECT_EQ(opened.urls().size(), 1);
}

TEST(ShellErrorText, KnownAndUnknownCodes)
{
    EXPECT_EQ(kb::ShellErrorText(2), QStringLiteral("File not found"));
    EXPECT_EQ(kb::ShellErrorText(5), QStringLiteral("Access denied"));
    EXPECT_EQ(kb::ShellErrorText(31), QStringLiteral("No association for file extension"));
    EXPECT_EQ(kb::ShellErrorText(32), QStringLiteral("DLL not found"));
    for (long code : {0L, 4L, 33L, 42L})
        EXPECT_EQ(kb::ShellErrorText(code), QStringLiteral("Unknown error")) << code;
}

// A home without its data folder: the file goes to the user's trash, not to
// folders beside the working directory; the question is asked when wanted.
TEST_F(ShellTest, RecycleBinWithoutADataHomeIsTheUsersTrash)
{
    QDir(path(QStringLiteral(".local/share"))).removeRecursively();
    const QString work = path(QStringLiteral("work"));
    QDir().mkpath(work);
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work);
    const QString kept = path(QStringLiteral("kept.mdb"));
    const QString file = writeFile(QStringLiteral("old.mdb"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("move kept.mdb to the Recycle Bin?"), kb::vbCancel)
        .msgBox(QStringLiteral("move old.mdb to the Recycle Bin?"), kb::vbOK);
    EXPECT_FALSE(kb::ConfirmRecycle(kept));
    EXPECT_TRUE(kb::ConfirmRecycle(file));
    EXPECT_TRUE(kb::MoveToRecycleBin(file));
    QDir::setCurrent(saved);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral(".local/share/Trash/files/old.mdb"))));
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(ShellTest, RecycleBinAndDocumentsFolder)
{
    const QString file = writeFile(QStringLiteral("old.bak"));
    EXPECT_TRUE(kb::MoveToRecycleBin(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(kb::MoveToRecycleBin(file));
    EXPECT_EQ(kb::SpecialFolder(5), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(kb::SpecialFolder(17), QString());
}

TEST_F(ShellTest, FileNamesMatchWithoutRegardToCaseInASortedListing)
{
    for (const char* name : {"db12.MDB", "DB3.mdb", "Db20.mdb", "DB12.bak", "notes.txt"})
        writeFile(QStringLiteral("Documents/Keelbookv3/") + QString::fromLatin1(name));
    QDir(dataFolder()).mkdir(QStringLiteral("DBfolder.mdb"));
    EXPECT_EQ(kb::FindFiles(dataFolder(), QStringLiteral("DB*.mdb")),
        (QStringList {QStringLiteral("db12.MDB"), QStringLiteral("Db20.mdb"), QStringLiteral("DB3.mdb")}));
    EXPECT_EQ(kb::ResolveFileName(dataFolder() + QStringLiteral("DB12.mdb")),
        dataFolder() + QStringLiteral("db12.MDB"));
    EXPECT_EQ(kb::ResolveFileName(dataFolder() + QStringLiteral("none.mdb")),
        dataFolder() + QStringLiteral("none.mdb"));
    EXPECT_TRUE(kb::FileExistsNoCase(dataFolder() + QStringLiteral("NOTES.TXT")));
    EXPECT_FALSE(kb::FileExistsNoCase(dataFolder() + QStringLiteral("dbfolder.mdb")));
}

TEST_F(ShellTest, ArgumentsReachTheProgramAsTheyStandAndEventsRunWhileWaiting)
{
    const QString script = argumentWriter();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    const QStringList args = {QStringLiteral("/data/dir.mdb,KEY"),
        QStringLiteral("a b; rm -rf \"$HOME\" `id`"), QStringLiteral("")};
    qputenv("DELAY", "0.3");
    const int exitCode = kb::RunProgramWait(script, args, kb::vbMinimizedNoFocus);
    qunsetenv("DELAY");
    EXPECT_EQ(exitCode, 3);
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(readText(QStringLiteral("out.txt")), args.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_EQ(readText(QStringLiteral("out.txt.style")), QStringLiteral("minimized"));
    EXPECT_TRUE(QDir(home()).exists());
}

TEST_F(ShellTest, StartingAProgramThatIsNotThereOrHangs)
{
    try {
        kb::StartProgram(path(QStringLiteral("Sealbox3")), {});
        FAIL() << "started a missing program";
    } catch (const kb::Error& e) {
        EXPECT_EQ(e.Number(), 53);
    }
    try {
        kb::RunProgramWait(QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, kb::vbNormalFocus, 100);
        FAIL() << "no time-out";
    } catch (const kb::Error& e) {
        EXPECT_EQ(e.Number(), 6);
    }
}

TEST_F(ShellTest, StartProgramDoesNotWait)
{
    const QString script = argumentWriter();
    EXPECT_GT(kb::StartProgram(script, {QStringLiteral("one")}), 0);
    const QDeadlineTimer deadline(60000);
    while (readText(QStringLiteral("out.txt")).isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(readText(QStringLiteral("out.txt")), QStringLiteral("one\n"));
    EXPECT_EQ(readText(QStringLiteral("out.txt.style")), QString());
}

// A page a stopped program left behind holds its address, password and all:
// the next start removes it, and leaves a page still in its time.
TEST_F(ShellTest, PagesLeftByAStoppedProgramAreRemoved)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const auto page = [&](const QString& name, int ageSeconds) {
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pwd");
        file.flush();
        file.setFileTime(
            QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        return file.fileName();
    };
    const QString left = page(QStringLiteral("keelbook-open-AbC123.html"), 3600);
    const QString fresh = page(QStringLiteral("keelbook-open-XyZ789.html"), 5);
    const QString other = page(QStringLiteral("other-page.html"), 3600);
    kb::RemoveLeftoverPages();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(other));
}

} // namespace
