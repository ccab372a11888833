/*
 * Checks which web pages the shell opens, where their addresses come from and how the district and
 * squadron sites are edited. Starting a unit database loads the addresses into globals; menu
 * items, buttons and GoOnline then use them, and a recorder collects what would go to the browser.
 * Anything that affects loading, such as the configuration file or the address table, must
 * therefore be changed before the start. Values saved by the window are read back from the
 * database file itself.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "core/WebLinks.h"
#include "platform/Installation.h"
#include "platform/settings/Settings.h"
#include "shell/EditURL.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using namespace shelltest;

class WebLinksTest : public ShellTest {
protected:
    // Starts on a squadron database; the set-up loads the web addresses.
    void startSquadron(const QString& firstBox = {})
    {
        db_ = makeUnitDatabase(
            QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        Boxes boxes;
        // Boxes are answered in the order queued, so an extra box is expected before the one about
        // the missing library.
        if (!firstBox.isEmpty())
            boxes.expect(firstBox);
        boxes.expect(QStringLiteral("postline.dll file not found"));
        start();
    }
    QString site() const { return installSetting(QStringLiteral("HQSite")); }
    // Reads the file over a separate connection, so it shows what was really saved, not what the
    // window remembers.
    QVariant distWeb() { return scalar(db_, QStringLiteral("SELECT DistWeb FROM HomeSquad")); }

    QString db_;
};

TEST_F(WebLinksTest, KeysOpenTheirReferenceAddressesOnlyWhenTheyAreWebAddresses)
{
    startSquadron();
    EXPECT_EQ(gHelpDeskEmail, QStringLiteral("helpdesk@keelbook.test"));
    EXPECT_EQ(gRosterRequestURL, site() + QStringLiteral("/roster/request.cgi"));

    kbtest::OpenedUrls opened;
    QString key = QStringLiteral("YouTube");
    window().GoOnline(key);
    window().mnuWebNat->trigger();
    window().Button1_Click(9);
    // Asserted because the lines below index into the list.
    ASSERT_EQ(opened.urls().size(), 3);
    EXPECT_EQ(opened.urls()[0].toString(), site() + QStringLiteral("/videos.htm"));
    EXPECT_EQ(opened.urls()[1].toString(), site() + QStringLiteral("/index.htm"));
    // Button 9 leads to the same page as the "YouTube" key.
    EXPECT_EQ(opened.urls()[2], opened.urls()[0]);

    struct Case {
        const char* key;
        const char* address;
        const char* message;
    };
    // The first key is refused for its lower-case spelling although its address is good. An empty
    // address gives the same message, while addresses with another scheme, or with none, get the
    // message about http and https.
    const Case cases[] = {
        {"youtube", "http://example.test/", "URL is not in database."},
        {"Documents", "", "URL is not in database."},
        {"Documents", "file:///etc/passwd", "Cannot open browser: only http and https"},
        {"Documents", "/usr/bin/xterm", "Cannot open browser: only http and https"},
        {"Documents", "mailto:someone@example.test", "Cannot open browser: only http and https"},
    };
    for (const Case& c : cases) {
        // Both globals get the address, so the "youtube" case can fail only because of its key.
        gVideoURL = QString::fromLatin1(c.address);
        gDocsURL = QString::fromLatin1(c.address);
        kbtest::DialogScript script;
        script.msgBox(QString::fromLatin1(c.message));
        QString k = QString::fromLatin1(c.key);
        window().GoOnline(k);
    }
    // Still three: none of the refused addresses reached the browser.
    EXPECT_EQ(opened.urls().size(), 3);

    // An encoded blank stays encoded on its way to the browser.
    gDocsURL = QStringLiteral("http://example.test/club%20news.htm");
    QString docs = QStringLiteral("Documents");
    window().GoOnline(docs);
    ASSERT_EQ(opened.urls().size(), 4);
    // The default form of toString would show %20 as a blank and hide whether the encoding was
    // kept.
    EXPECT_EQ(opened.urls()[3].toString(QUrl::FullyEncoded), gDocsURL);

    // Without a browser the user is told so, with the address.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    gDocsURL = QStringLiteral("http://example.test/news.htm");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No web browser could be started"));
    window().GoOnline(docs);
    // The address stands at the end of the message, so the user can copy it into a browser by
    // hand.
    EXPECT_TRUE(script.seen().back().text.endsWith(gDocsURL));
}

// An installation moved to another web site (its keelbook.conf names the
// new one) opens the organization's pages there.
TEST_F(WebLinksTest, TheOrganizationsPagesFollowTheInstallationsSite)
{
    QFile built(kbtest::binDir() + QStringLiteral("/keelbook.conf"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(built.readAll());
    // With (?m) the anchors match at each line, so just the HQSite line changes and all other
    // settings stay as built. The new value ends in a slash, which must not be doubled when a page
    // path is added.
    text.replace(QRegularExpression(QStringLiteral("(?m)^HQSite=.*$")),
        QStringLiteral("HQSite=https://moved.example.test:8443/"));
    const QString conf = path(QStringLiteral("keelbook.conf"));
    QFile moved(conf);
    ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
    moved.write(text.toUtf8());
    moved.close();
    const QByteArray saved = qgetenv("KEELBOOK_CONF");
    qputenv("KEELBOOK_CONF", conf.toUtf8());
    // Puts the variable back even when an assertion leaves the test early; otherwise later tests
    // in the process would read the moved configuration.
    const auto restore = qScopeGuard([&] { qputenv("KEELBOOK_CONF", saved); });

    startSquadron();
    EXPECT_EQ(gRosterRequestURL, QStringLiteral("https://moved.example.test:8443/roster/request.cgi"));
    EXPECT_EQ(gMMSubmitURL, QStringLiteral("https://moved.example.test:8443/mm/submit.cgi?"));
    // The help desk address does not depend on the site and stays the same.
    EXPECT_EQ(gHelpDeskEmail, QStringLiteral("helpdesk@keelbook.test"));
    kbtest::OpenedUrls opened;
    QString key = QStringLiteral("YouTube");
    window().GoOnline(key);
    window().mnuWebNat->trigger();
    ASSERT_EQ(opened.urls().size(), 2);
    EXPECT_EQ(opened.urls()[0].toString(), QStringLiteral("https://moved.example.test:8443/videos.htm"));
    EXPECT_EQ(opened.urls()[1].toString(), QStringLiteral("https://moved.example.test:8443/index.htm"));
}

TEST_F(WebLinksTest, AnOldUrlListKeepsWhatItReadAndOpensTheFallbackUpdatePage)
{
    const QString ref = dataFolder() + QStringLiteral("hqref.mdb");
    // Replaced before the start by a table with another set of columns, so that loading the list
    // runs into trouble part of the way.
    exec(ref, QStringLiteral("DROP TABLE url_list"));
    exec(ref,
        QStringLiteral("CREATE TABLE url_list (helpdesk TEXT(100), mm_submission TEXT(100), mm_review "
                       "TEXT(100), misc_docs TEXT(100), keelbook_update TEXT(100), korv_home TEXT(100), "
                       "Utube TEXT(100), Course_Codes TEXT(100), MMtutorial TEXT(100))"));
    exec(ref,
        QStringLiteral("INSERT INTO url_list (helpdesk, MMtutorial) VALUES (' desk@unit.test ', "
                       "'http://tutorial.test/')"));
    // Created ahead of the start, because the fallback page is opened while the program is still
    // starting.
    kbtest::OpenedUrls opened;
    startSquadron(QStringLiteral("Keelbook cannot find it's internet url list."));
    // The stored value has a blank on either side; loading trims both, and the value survives the
    // later failure.
    EXPECT_EQ(gHelpDeskEmail, QStringLiteral("desk@unit.test"));
    EXPECT_EQ(gMMTutorialURL, QStringLiteral("http://tutorial.test/"));
    ASSERT_EQ(opened.urls().size(), 1);
    EXPECT_EQ(
        opened.urls()[0].toString(), site() + QStringLiteral("/Keelbook/Keelbook-userhelp2/Keelbook.htm"));
}

TEST_F(WebLinksTest, TheDistrictSiteIsAskedForStoredAndThenOpened)
{
    startSquadron();
    kbtest::OpenedUrls opened;
    {
        kbtest::DialogScript script;
        // An empty entry stores nothing, and the item for editing the site stays hidden.
        script.input(QStringLiteral("Enter your district website URL"), QString());
        window().mnuWebDist_Click();
    }
    EXPECT_TRUE(distWeb().isNull());
    EXPECT_FALSE(window().mnuWebEditDist->isVisible());
    {
        kbtest::DialogScript script;
        // The entry has 45 characters, over the limit of 40. Without its scheme it would be 38 and
        // fit, so the scheme counts too.
        script
            .input(QStringLiteral("Enter your district website URL"),
                QStringLiteral("http://district4-of-a-rather-long-name.test/x"))
            .msgBox(QStringLiteral("at most 40 characters"));
        window().mnuWebDist_Click();
    }
    EXPECT_TRUE(distWeb().isNull());
    {
        kbtest::DialogScript script;
        script.input(QStringLiteral("Enter your district website URL"), QStringLiteral("www.d4.test"));
        window().mnuWebDist_Click();
    }
    EXPECT_EQ(distWeb().toString(), QStringLiteral("www.d4.test"));
    EXPECT_TRUE(window().mnuWebEditDist->isVisible());
    // Entering an address only stores it; the page opens on the next click.
    EXPECT_TRUE(opened.urls().isEmpty());
    // No dialog is scripted here, as a stored address is used without asking.
    window().mnuWebDist_Click();
    ASSERT_EQ(opened.urls().size(), 1);
    // The scheme is added on opening, while the database keeps the address as it was typed.
    EXPECT_EQ(opened.urls()[0].toString(), QStringLiteral("http://www.d4.test"));
    // Saving the address does not mark the database as changed.
    EXPECT_FALSE(gDBchanged);
}

TEST_F(WebLinksTest, EditingTheSquadronSiteWritesItAndAnEmptyOneHidesTheEditItem)
{
    startSquadron();
    window().SquadWebURL = QStringLiteral("https://gws.test");
    // Writes the member set above to the database, giving the dialog a stored address to start
    // from.
    window().UpdateS_WebURL();
    // Shown by hand, so that finding it hidden at the end proves that the handler hid it.
    window().mnuWebEditSquad->setVisible(true);
    const QString squadWeb = QStringLiteral("SELECT SquadWeb FROM HomeSquad");
    {
        kbtest::DialogScript script;
        // The script runs while the menu handler waits on the modal dialog, so it has to end the
        // dialog through one of its buttons.
        script.modal(QStringLiteral("kb::EditURL"), [](QWidget* form) {
            auto* edit = static_cast<EditURL*>(form);
            kbtest::grabShot(*edit, QStringLiteral("edit-url"));
            EXPECT_THAT(kbtest::layoutFaults(*edit), IsEmpty());
            EXPECT_TRUE(
                edit->Label1->text().startsWith(QStringLiteral("Edit Squadron website URL\nClick 'OK'")));
            EXPECT_EQ(edit->Text1->text(), QStringLiteral("https://gws.test"));
            // Changed and then cancelled: the stored address must survive an edit that was not
            // confirmed.
            edit->Text1->setText(QStringLiteral("changed"));
            edit->cmdCancel_Click();
        });
        window().mnuWebEditSquad_Click();
    }
    EXPECT_EQ(scalar(db_, squadWeb).toString(), QStringLiteral("https://gws.test"));
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::EditURL"), [](QWidget* form) {
            auto* edit = static_cast<EditURL*>(form);
            edit->Text1->clear();
            edit->cmdOK_Click();
        });
        window().mnuWebEditSquad_Click();
    }
    // A cleared field is saved as Null, not as an empty string.
    EXPECT_TRUE(scalar(db_, squadWeb).isNull());
    EXPECT_FALSE(window().mnuWebEditSquad->isVisible());
    // The window's own copy must be emptied as well, or it would still hold the removed address.
    EXPECT_TRUE(window().SquadWebURL.isEmpty());
}
