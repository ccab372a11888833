/*
 * Checks the way from a help file's name and a context number to the page that is opened. The
 * fixture builds a small help folder for a test, and OpenedUrls gives the addresses the calls
 * asked to open. Failed lookups are remembered by folder path for the whole process, so the order
 * of calls within a test matters. The last test reads the help folder delivered with the programs
 * instead.
 */
#include "platform/help/HtmlHelp.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

class HtmlHelpTest : public kbtest::TempHomeTest {
protected:
    // A help folder "Keelbook.help" in the data folder with the given map.
    QString makeHelp(const QByteArray& map, const QStringList& pages)
    {
        // The name is joined without a slash, so dataFolder() has to end with one.
        const QString folder = dataFolder() + QStringLiteral("Keelbook.help");
        QDir().mkpath(folder + QStringLiteral("/forms"));
        // A null map leaves map.txt out; an empty but non-null one would write an empty file.
        if (!map.isNull())
            write(folder + QStringLiteral("/map.txt"), map);
        for (const QString& page : pages)
            write(folder + QLatin1Char('/') + page, "<html></html>");
        // No such file is created: only its name is used, to find the folder beside it.
        return dataFolder() + QStringLiteral("Keelbook.chm");
    }
    static void write(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        // ASSERT_TRUE returns from the function on failure, which is why write() must return void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(HtmlHelpTest, ContextNumberOpensItsPageInTheBrowser)
{
    kbtest::OpenedUrls opened;
    const QString chm = makeHelp("# form topics\n12 = forms/RosterGrid.html\n3=index.html\n\n",
        {QStringLiteral("forms/RosterGrid.html"), QStringLiteral("index.html")});
    EXPECT_EQ(kb::HtmlHelp(nullptr, chm, kb::HH_HELP_CONTEXT, 12), 1);
    // The part from ">" on is cut off, and a command other than HH_HELP_CONTEXT opens index.html
    // without looking at the context 0.
    EXPECT_EQ(kb::HtmlHelp(nullptr, chm + QStringLiteral(">main"), kb::HH_DISPLAY_TOC, 0), 1);
    ASSERT_EQ(opened.urls().size(), 2);
    EXPECT_EQ(opened.urls()[0],
        QUrl::fromLocalFile(dataFolder() + QStringLiteral("Keelbook.help/forms/RosterGrid.html")));
    EXPECT_EQ(
        opened.urls()[1], QUrl::fromLocalFile(dataFolder() + QStringLiteral("Keelbook.help/index.html")));
}

TEST_F(HtmlHelpTest, MissingMapFailsSilentlyAndIsRemembered)
{
    kbtest::OpenedUrls opened;
    const QString chm = makeHelp(QByteArray(), {QStringLiteral("index.html")});
    EXPECT_EQ(kb::HtmlHelp(nullptr, chm, kb::HH_HELP_CONTEXT, 3), 0);
    // The map now exists, but the first call has remembered the whole folder as failed, so the
    // second does not look again.
    write(dataFolder() + QStringLiteral("Keelbook.help/map.txt"), "3=index.html\n");
    EXPECT_EQ(kb::HtmlHelp(nullptr, chm, kb::HH_HELP_CONTEXT, 3), 0);
    EXPECT_TRUE(opened.urls().isEmpty());
}

TEST_F(HtmlHelpTest, MissingTopicOrPageOutsideTheFolderFailsAndIsRemembered)
{
    kbtest::OpenedUrls opened;
    write(path(QStringLiteral("secret.html")), "x");
    const QString chm
        = makeHelp("1=index.html\n2=missing.html\n5=../../../secret.html\n6=/etc/hostname\nx=bad\n",
            {QStringLiteral("index.html")});
    // 2 names a file that does not exist, 4 has no line, 5 climbs out of the folder and 6 is an
    // absolute path.
    for (long context : {2L, 4L, 5L, 6L})
        EXPECT_EQ(kb::HtmlHelp(nullptr, chm, kb::HH_HELP_CONTEXT, context), 0) << context;
    write(dataFolder() + QStringLiteral("Keelbook.help/missing.html"), "late");
    // Context 2 stays failed although its page is there now. Each topic is remembered on its own,
    // so context 1 still opens.
    EXPECT_EQ(kb::HtmlHelp(nullptr, chm, kb::HH_HELP_CONTEXT, 2), 0);
    EXPECT_EQ(kb::HtmlHelp(nullptr, chm, kb::HH_HELP_CONTEXT, 1), 1);
    EXPECT_EQ(opened.urls().size(), 1);
}

TEST(ProgramHelp, EveryTopicOfTheProgramsHelpFolderHasItsPage)
{
    // The build puts Keelbook.help beside the programs.
    const QString chm = kbtest::binDir() + QStringLiteral("/Keelbook.chm");
    QFile map(kbtest::binDir() + QStringLiteral("/Keelbook.help/map.txt"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<long> contexts;
    while (!map.atEnd()) {
        const QString line = QString::fromUtf8(map.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const long context = line.section(QLatin1Char('='), 0, 0).toLong();
        // HelpPage only looks the page up: it opens no browser and remembers no failure.
        EXPECT_FALSE(kb::HelpPage(chm, kb::HH_HELP_CONTEXT, context).isEmpty()) << line.toStdString();
        contexts.insert(context);
    }
    // The loop above checks just the lines it finds, so a topic dropped from the map would show
    // only here.
    for (long context : {1L, 3L, 7L, 12L, 501L, 1001L, 2002L, 3001L, 5001L})
        EXPECT_TRUE(contexts.contains(context)) << context;
    EXPECT_FALSE(kb::HelpPage(chm, kb::HH_DISPLAY_TOC, 0).isEmpty());
}

} // namespace
