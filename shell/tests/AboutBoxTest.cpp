/*
 * Checks the About box's text and layout, the picture behind its transparent corners, and its
 * animation with a click in the middle. The first two tests build the box directly; the last opens
 * it from the Help menu and drives it from a script while it is modal. The message-queue flag is a
 * global, so the test that changes it puts it back.
 */
#include "shell/tests/ShellFixture.h"

#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "shell/NewAbout.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using namespace shelltest;

class AboutBoxTest : public ShellTest { };

TEST_F(AboutBoxTest, TextTellsTheVersionAndTheMessageQueueClientState)
{
    const QString version = QStringLiteral("Keelbook Revision %1.%2.%3\n")
                                .arg(VersionMajor())
                                .arg(VersionMinor())
                                .arg(VersionRevision());
    for (bool ready : {true, false}) {
        // Set before the box is built, because the constructor writes the text.
        gMQReady = ready;
        NewAbout box;
        EXPECT_EQ(box.Label1->text(),
            version
                + (ready ? QStringLiteral("MQ Series Client is ready for use.")
                         : QStringLiteral("MQ Series Client is not installed.")));
        EXPECT_EQ(box.size(), QSize(330, 330));
        // Uses the same whole-number halving as the box, so an odd width does not fail.
        EXPECT_EQ(box.Label1->x() + box.Label1->width() / 2, 165);
        EXPECT_EQ(box.Label2->geometry().top(), 290);
        EXPECT_EQ(box.PicAnimView->geometry(), QRect(113, 113, 106, 106));
        box.show();
        kbtest::grabShot(box, QStringLiteral("about"));
        EXPECT_THAT(kbtest::layoutFaults(box), IsEmpty());
    }
    gMQReady = false;
}

TEST_F(AboutBoxTest, ItsCornersShowTheMainWindowPictureUnderIt)
{
    KV_Main& w = window();
    w.resize(1000, 760);
    w.PicView->setGeometry(0, 0, 900, 700);
    QPixmap back(900, 700);
    back.fill(Qt::darkGreen);
    w.PicView->surface() = back;
    {
        QPainter p(&w.PicView->surface());
        // The box is cut out at (285, 185), so these 4 x 4 red pixels must become its own top left
        // corner. A cut-out shifted by a few pixels would miss them.
        p.fillRect((900 - 330) / 2, (700 - 330) / 2, 4, 4, Qt::red);
    }
    NewAbout box;
    const QImage own = box.surface().toImage();
    EXPECT_EQ(own.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(own.pixelColor(10, 10), QColor(Qt::darkGreen));
    // This point lies on the plate above the porthole, where the panel must hide the green.
    EXPECT_NE(own.pixelColor(165, 60), QColor(Qt::darkGreen));
}

TEST_F(AboutBoxTest, EachOpeningPlaysTheAnimationOnceAndAClickCloses)
{
    window();
    int frames = 0;
    for (int opening = 0; opening < 2; ++opening) {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::NewAbout"), [&](QWidget* form) {
            auto* box = static_cast<NewAbout*>(form);
            EXPECT_EQ(box->Ticks, 0);
            const QImage first = box->PicAnimView->surface().toImage();
            // A click in the middle of the animation hides the box; the
            // animation finishes out of sight and ends on its first frame.
            QTimer::singleShot(300, box, [box] { QTest::mouseClick(box->Label1, Qt::LeftButton); });
            // Called directly instead of waiting for the first tick. It returns after the whole
            // animation, and the click above fires inside one of its waits.
            box->Timer1_Timer();
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(box->Ticks, 1);
            EXPECT_EQ(box->PicAnimView->surface().toImage(), first);
            // A later tick must return at once, with the animation already played.
            box->Timer1_Timer();
            ++frames;
        });
        window().mnuHelpAbout->trigger();
    }
    // Counts the script runs, so a menu command that opened nothing would fail here.
    EXPECT_EQ(frames, 2);
}
