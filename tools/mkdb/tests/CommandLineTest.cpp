// mkdb as the build and scripts run it: what it refuses, and that a refused or
// failed build leaves no database behind.
#include "testsupport/KbTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Runs the built mkdb as a separate process, so the tests cover argument parsing, exit codes and
// messages together. Each test starts with a small valid schema and an existing output folder,
// then adds the input it is about.
class CommandLineTest : public kbtest::TempHomeTest {
protected:
    struct Result {
        // Starts at -1, a value that mkdb itself does not return: it gives 0, 1 or 2.
        int exitCode = -1;
        QString message;
    };

    Result run(const QStringList& arguments)
    {
        QProcess mkdb;
        mkdb.start(kbtest::binDir() + QStringLiteral("/mkdb"), arguments);
        // Waits up to 60 seconds; the exit code and the messages are meaningful only once the
        // process has ended.
        EXPECT_TRUE(mkdb.waitForFinished(60000));
        return {mkdb.exitCode(), QString::fromUtf8(mkdb.readAllStandardError())};
    }

    // Creates missing parent folders, so "schema/rows/T.csv" needs no preparation, and replaces
    // the content of an existing file. It returns void because ASSERT_TRUE leaves the function
    // with a plain return; that ends only this helper, not the calling test.
    void write(const QString& name, const QByteArray& text)
    {
        QDir(home()).mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The files of the output folder: nothing may be left of a failed build.
    QStringList outputs() const { return QDir(path(QStringLiteral("out"))).entryList(QDir::Files); }

    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The folder has to exist, since mkdb refuses a target in a missing one.
        QDir(home()).mkpath(QStringLiteral("out"));
        // Table T serves all the schema tests: Code holds at most three characters and Flag takes
        // Yes or No.
        write(QStringLiteral("schema/10-t.sql"),
            "-- a table\nCREATE TABLE T (\n  Code TEXT(3),\n  Flag YESNO\n);\n");
    }
};

TEST_F(CommandLineTest, BuildsATemplateFromAFolder)
{
    // The quoted value contains the separator: X,Y is a single value of three characters and just
    // fits Code.
    write(QStringLiteral("schema/rows/T.csv"), "Code,Flag\nABC,Yes\n\"X,Y\",No\n");
    const Result result = run(
        {QStringLiteral("--schema"), path(QStringLiteral("schema")), path(QStringLiteral("out/T.mdb"))});
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.message);
    EXPECT_EQ(outputs(), QStringList({QStringLiteral("T.mdb")}));
}

TEST_F(CommandLineTest, BadInputStopsWithItsPlaceAndLeavesNothing)
{
    const struct {
        const char* name;
        const char* csv;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"row too long", "Code,Flag\nABC,Yes\nABCD,No\n", {}, "T.csv:3: Code: \"ABCD\" is longer"},
        {"not yes or no", "Code,Flag\nABC,Maybe\n", {}, "T.csv:2: Flag: \"Maybe\" is not Yes or No"},
        {"too few values", "Code,Flag\nABC\n", {}, "T.csv:2: 1 values where the header names 2 columns"},
        {"unknown column", "Code,Colour\nABC,Red\n", {}, "T.csv:1: table T has no column Colour"},
        {"open quote", "Code,Flag\n\"ABC,Yes\n", {}, "T.csv:2: a quoted value is not closed"},
        {"unknown option", "Code\nABC\n", {QStringLiteral("--colour")}, "colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("schema/rows/T.csv"), c.csv);
        const Result result = run(QStringList {QStringLiteral("--schema"), path(QStringLiteral("schema"))}
            + c.arguments + QStringList {path(QStringLiteral("out/T.mdb"))});
        // Not compared with 1, because the unknown option ends with code 2 while the bad rows end
        // with 1.
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.message))) << qPrintable(result.message);
        EXPECT_TRUE(outputs().isEmpty()) << qPrintable(outputs().join(QLatin1Char(' ')));
    }
}

TEST_F(CommandLineTest, AStatementTheEngineRefusesIsNamedByFileAndLine)
{
    write(QStringLiteral("schema/20-bad.sql"), "\n-- next\nCREATE TABLE T (\n  Code TEXT(3)\n);\n");
    const Result result = run(
        {QStringLiteral("--schema"), path(QStringLiteral("schema")), path(QStringLiteral("out/T.mdb"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.message.contains(QStringLiteral("20-bad.sql:3:"))) << qPrintable(result.message);
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(CommandLineTest, KeepsAnExistingFileUnlessForced)
{
    write(QStringLiteral("out/T.mdb"), "precious");
    const QStringList arguments {
        QStringLiteral("--schema"), path(QStringLiteral("schema")), path(QStringLiteral("out/T.mdb"))};
    Result result = run(arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.message.contains(QStringLiteral("--force"))) << qPrintable(result.message);
    QFile kept(path(QStringLiteral("out/T.mdb")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The refused run must leave the content untouched, not merely a file of the same name.
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    // Closed before the forced run, since Windows may refuse to replace a file that is still open.
    kept.close();
    result = run(QStringList {QStringLiteral("--force")} + arguments);
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.message);
}

TEST_F(CommandLineTest, RefusesAFolderItCannotWrite)
{
    // A plain file where the second target needs a folder; the first target's folder does not
    // exist at all. Both must give the same kind of message.
    write(QStringLiteral("out/plain"), "not a folder");
    for (const QString& target :
        {path(QStringLiteral("missing/T.mdb")), path(QStringLiteral("out/plain/T.mdb"))}) {
        const Result result = run({QStringLiteral("--schema"), path(QStringLiteral("schema")), target});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.message.contains(QStringLiteral("cannot write"))) << qPrintable(result.message);
    }
}

TEST_F(CommandLineTest, SampleNeedsAKnownUnitAndANumber)
{
    // The first two cases stop at the checks of the command line: "ten" is not a number, and the
    // second names neither a unit nor a district. The third is well formed and gets as far as
    // building the sample, where the unit code is refused.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--sample"), QStringLiteral("ten"), QStringLiteral("--unit"), QStringLiteral("GWS")},
            "not a number"},
        {{QStringLiteral("--sample"), QStringLiteral("10")}, "--unit"},
        {{QStringLiteral("--sample"), QStringLiteral("10"), QStringLiteral("--unit"), QStringLiteral("ZZZ")},
            "ZZZ"},
    };
    for (const auto& c : cases) {
        const Result result = run(c.arguments + QStringList {path(QStringLiteral("out/DBZZZ.mdb"))});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.message))) << qPrintable(result.message);
        EXPECT_TRUE(outputs().isEmpty());
    }
}

} // namespace
