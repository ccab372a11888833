// Sealbox3 run as the main program runs it: a file name as the only
// argument, the key on standard input, the answer in "DataFlag.dqf".
#include "testsupport/FullDisk.h"
#include "testsupport/KbTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace {

class SealboxTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        folder = path(QStringLiteral("data"));
        QDir().mkpath(folder);
        content.resize(150 * 1024 + 17);
        QRandomGenerator generator(7);
        for (char& c : content)
            c = char(generator.bounded(256));
        write(QStringLiteral("DB12D.mdb"), content);
    }

    // Runs the tool; its exit code.
    int run(const QStringList& arguments, const QByteArray& key)
    {
        QProcess tool;
        tool.setWorkingDirectory(folder);
        tool.start(kbtest::binDir() + QStringLiteral("/Sealbox3"), arguments);
        EXPECT_TRUE(tool.waitForStarted());
        tool.write(key + "\n");
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(30000));
        return tool.exitCode();
    }

    QByteArray read(const QString& name)
    {
        QFile f(folder + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QStringList files() { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QString folder;
    QByteArray content;
};

TEST_F(SealboxTest, EnciphersAndDeciphersOverTheFileOfAnyCase)
{
    EXPECT_EQ(run({QStringLiteral("db12d.mdb")}, "Tide-42"), 0);
    EXPECT_EQ(read(QStringLiteral("DataFlag.dqf")), "Y");
    const QByteArray sealed = read(QStringLiteral("db12d.dbe"));
    EXPECT_GT(sealed.size(), content.size());
    EXPECT_FALSE(sealed.contains(content.mid(1000, 64)));

    // The earlier directory database is replaced under its own spelling.
    write(QStringLiteral("DB12D.mdb"), "earlier directory");
    EXPECT_EQ(run({QStringLiteral("DB12D.DBE")}, "Tide-42"), 0);
    EXPECT_EQ(read(QStringLiteral("DataFlag.dqf")), "Y");
    EXPECT_EQ(read(QStringLiteral("DB12D.mdb")), content);
    for (const QString& name : {QStringLiteral("DB12D.mdb"), QStringLiteral("db12d.dbe")})
        EXPECT_EQ(QFile::permissions(folder + u'/' + name) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
            << name.toStdString();
    EXPECT_EQ(files(), (QStringList {QStringLiteral("DB12D.mdb"), QStringLiteral("DataFlag.dqf"),
                           QStringLiteral("db12d.dbe")}));
}

TEST_F(SealboxTest, AWrongKeyOrADamagedFileFailsAndKeepsTheEarlierDatabase)
{
    ASSERT_EQ(run({QStringLiteral("db12d.mdb")}, "Tide-42"), 0);
    const QByteArray sealed = read(QStringLiteral("db12d.dbe"));
    write(QStringLiteral("DB12D.mdb"), "earlier directory");
    QByteArray flipped = sealed;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 1);
    QByteArray header = sealed;
    header[9] = char(header[9] ^ 1);
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray key;
    };
    const Case cases[] = {
        {"key in other capitals", sealed, "tide-42"},
        {"a changed byte", flipped, "Tide-42"},
        {"a changed limit", header, "Tide-42"},
        {"cut short", sealed.left(sealed.size() - 10), "Tide-42"},
        {"cut after a piece", sealed.left(40 + 24 + 64 * 1024 + 17), "Tide-42"},
        {"more behind the end", sealed + "x", "Tide-42"},
        {"not a sealed file", QByteArray("plain text"), "Tide-42"},
    };
    for (const Case& c : cases) {
        write(QStringLiteral("db12d.dbe"), c.file);
        EXPECT_EQ(run({QStringLiteral("db12d.dbe")}, c.key), 1) << c.what;
        EXPECT_EQ(read(QStringLiteral("DataFlag.dqf")), "N Check sum failed") << c.what;
        EXPECT_EQ(read(QStringLiteral("DB12D.mdb")), "earlier directory") << c.what;
    }
    // A disk too small for the deciphered database.
    write(QStringLiteral("db12d.dbe"), sealed);
    {
        kbtest::FullDisk full(64 * 1024);
        EXPECT_EQ(run({QStringLiteral("db12d.dbe")}, "Tide-42"), 1);
    }
    EXPECT_TRUE(read(QStringLiteral("DataFlag.dqf")).startsWith("N Cannot write")) << read(QStringLiteral("DataFlag.dqf")).constData();
    EXPECT_EQ(read(QStringLiteral("DB12D.mdb")), "earlier directory");
    EXPECT_EQ(files(), (QStringList {QStringLiteral("DB12D.mdb"), QStringLiteral("DataFlag.dqf"),
                           QStringLiteral("db12d.dbe")}));
}

TEST_F(SealboxTest, RefusesBadCalls)
{
    EXPECT_EQ(run({}, "Tide-42"), 2);
    struct Case {
        const char* argument;
        const char* key;
        const char* answer;
    };
    const Case cases[] = {
        {"../db12d.mdb", "Tide-42", "N Not a directory file name: ../db12d.mdb"},
        {"db12d.txt", "Tide-42", "N Not a directory file name: db12d.txt"},
        {".mdb", "Tide-42", "N Not a directory file name: .mdb"},
        {"db12d.mdb", "", "N No key given"},
        {"db13d.dbe", "Tide-42", "N Cannot read db13d.dbe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({QString::fromLatin1(c.argument)}, c.key), 1) << c.argument;
        EXPECT_EQ(read(QStringLiteral("DataFlag.dqf")), c.answer);
    }
    EXPECT_EQ(files(), (QStringList {QStringLiteral("DB12D.mdb"), QStringLiteral("DataFlag.dqf")}));
}

} // namespace
