/*
 * Runs the class registration download against a small local web server and checks the dialog's
 * status text, its buttons and what it hands back. useSite writes a settings file naming the
 * server and points KEELBOOK_CONF at it, which must happen before the dialog opens. run then
 * activates the dialog, which sends the request, and lets the test press a button. The result
 * comes back through the global gFormResult.
 */
#include "education/tests/EducationFixture.h"

#include "core/DBcommon.h"
#include "education/Web_Download.h"
#include "platform/ui/ShowModal.h"
#include "testsupport/PageServer.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;

namespace educationtest {

namespace {

// The installation's settings with the organization's site at `site`.
class WebDownloadTest : public EducationTest {
protected:
    void SetUp() override
    {
        // The base class goes first, so the value saved is the one it leaves in place. useSite
        // copies from that file and TearDown puts the value back.
        EducationTest::SetUp();
        savedConf_ = qgetenv("KEELBOOK_CONF");
    }
    void TearDown() override
    {
        qputenv("KEELBOOK_CONF", savedConf_);
        EducationTest::TearDown();
    }
    // Starts from the saved settings file and not from the current KEELBOOK_CONF, which after a
    // first call names the very file removed here. That lets a test call it once for each case. It
    // returns void because ASSERT_TRUE needs that.
    void useSite(const QString& site)
    {
        const QString conf = path(QStringLiteral("keelbook.conf"));
        // QFile::copy does not overwrite, so the file of an earlier case has to go first.
        QFile::remove(conf);
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(savedConf_), conf));
        // The copy takes over the permissions of its source, which may be read-only, and the next
        // line has to write to it.
        QFile::setPermissions(conf, QFile::ReadOwner | QFile::WriteOwner);
        // The temporary QSettings writes the file when it is destroyed at the end of this
        // statement, before the environment points to it.
        QSettings(conf, QSettings::IniFormat).setValue(QStringLiteral("Keelbook/HQSite"), site);
        qputenv("KEELBOOK_CONF", conf.toLocal8Bit());
    }
    // Opens the dialog as its opener would, letting `drive` work it once the
    // request has run; returns what it handed back.
    QString run(const std::function<void(Web_Download&)>& drive)
    {
        // A marker that no test expects back, so an empty result shows that the dialog cleared the
        // value itself.
        gFormResult = QStringLiteral("unset");
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::Web_Download"), [&](QWidget* w) {
            auto& dialog = *static_cast<Web_Download*>(w);
            dialog.Form_Activate();
            drive(dialog);
        });
        Web_Download dialog;
        showModal(&dialog);
        return gFormResult;
    }

private:
    QByteArray savedConf_;
};

TEST_F(WebDownloadTest, TheReplyIsCountedAndHandedBackOnEnter)
{
    // The count is the number of "|" marks: three names each ended by one give 3, and text without
    // any gives 0. The ERROR reply has one too, but is shown as it stands and leaves Enter
    // disabled.
    const struct {
        const char* reply;
        const char* status;
        bool enter;
    } cases[] = {
        {"Ann Abbot|Bob Baker|Cy Carver|", "There are 3 students on-line for this class.", true},
        {"no registrations yet", "There are 0 students on-line for this class.", true},
        // A site that answers with nothing has no students for the class.
        {"", "There are 0 students on-line for this class.", true},
        {"ERROR: class 42 is closed|", "ERROR: class 42 is closed|", false},
    };
    for (const auto& c : cases) {
        kbtest::PageServer server(c.reply);
        useSite(server.site());
        const QString handed = run([&](Web_Download& dialog) {
            EXPECT_EQ(dialog.Label3->text(), QString::fromLatin1(c.status)) << c.reply;
            EXPECT_EQ(dialog.cmdEnter->isEnabled(), c.enter) << c.reply;
            if (c.enter)
                dialog.cmdEnter->click();
            else
                dialog.cmdAbort->click();
        });
        EXPECT_EQ(handed, c.enter ? QString::fromLatin1(c.reply) : QString()) << c.reply;
        // Exactly one request for each run; the server is new for each case, so earlier requests
        // are not in its list.
        EXPECT_EQ(server.requests(), QStringList {QStringLiteral("/cgi-bin-nat/ajax/ajaxcow.cgi?412")});
    }
}

TEST_F(WebDownloadTest, CancelAfterASuccessfulRequestHandsBackNothing)
{
    kbtest::PageServer server("a|b|");
    useSite(server.site());
    const QString handed = run([](Web_Download& dialog) {
        kbtest::grabShot(dialog, QStringLiteral("web_download"));
        // Picture1 is the panel that paints the dialog's background under its controls.
        EXPECT_THAT(kbtest::layoutFaults(dialog, {dialog.Picture1}), IsEmpty());
        dialog.cmdAbort->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(handed, QString());
}

TEST_F(WebDownloadTest, AnErrorPageIsNoCountOfStudents)
{
    for (const int status : {404, 500}) {
        // The body holds three "|" marks and would pass for three students if the HTTP status were
        // not looked at.
        kbtest::PageServer server("<html>Not Found|missing|page|</html>", status);
        useSite(server.site());
        const QString handed = run([&](Web_Download& dialog) {
            if (status == 404)
                kbtest::grabShot(dialog, QStringLiteral("web_download_error_page"));
            EXPECT_TRUE(dialog.Label3->text().contains(QStringLiteral("could not be reached"))) << status;
            EXPECT_FALSE(dialog.cmdEnter->isEnabled()) << status;
            dialog.cmdAbort->click();
        });
        EXPECT_EQ(handed, QString()) << status;
        EXPECT_EQ(server.requests().size(), 1) << status;
    }
}

TEST_F(WebDownloadTest, ASiteThatCannotBeReachedIsToldAndEnterStaysDisabled)
{
    useSite(kbtest::PageServer::deadSite());
    run([](Web_Download& dialog) {
        kbtest::grabShot(dialog, QStringLiteral("web_download_unreachable"));
        EXPECT_THAT(kbtest::layoutFaults(dialog, {dialog.Picture1}), IsEmpty());
        EXPECT_TRUE(dialog.Label3->text().contains(QStringLiteral("could not be reached")));
        EXPECT_FALSE(dialog.cmdEnter->isEnabled());
        // A second activation does not ask again.
        dialog.Form_Activate();
        EXPECT_TRUE(dialog.Label3->text().contains(QStringLiteral("could not be reached")));
        dialog.cmdAbort->click();
    });
}

} // namespace

} // namespace educationtest
