// The dialog that sends the user to the message-queue client's pages.
#include "hqexchange/GetMQ.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QPushButton>

using namespace kb;

namespace {

class GetMQTest : public kbtest::TempHomeTest { };

TEST_F(GetMQTest, OpensTheTutorialOrTellsItsAddressWithoutABrowser)
{
    GetMQ dialog;
    dialog.show();
    kbtest::grabShot(dialog, QStringLiteral("getmq"));
    {
        kbtest::OpenedUrls opened;
        dialog.cmdTut->click();
        ASSERT_EQ(opened.urls().size(), 1);
        EXPECT_EQ(opened.urls().front().toString(), MQTutorialURL());
    }
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No web browser could be started"));
    dialog.cmdTut->click(); // the test platform has no browser
    EXPECT_TRUE(script.seen().back().text.endsWith(MQTutorialURL()));
}

} // namespace
