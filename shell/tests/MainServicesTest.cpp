// The main window's side of what the core's grid procedures ask of it:
// forms placed over it, its back-to-main picture, and its "View tagged only"
// box cleared when every row is untagged.

#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/ProgramPaths.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>

using namespace kb;

namespace {

class MainServicesTest : public shelltest::ShellTest { };

} // namespace

TEST(GridFormPlacement, FormCoversTheMainWindowAndTheButtonFollowsItsStyle)
{
    KV_Main main;
    const QRect screen = main.screen()->geometry();
    main.setGeometry(50, 60, screen.width() / 2, screen.height() / 2);
    QWidget form;
    SizeToMain(&form);
    EXPECT_EQ(form.geometry(), main.geometry());

    // Like a maximised window whose borders hang 8 pixels over each screen edge: the form must be
    // cut to the screen, starting at 0,0, and not follow the main window.
    main.setGeometry(-8, -8, screen.width() + 16, screen.height() + 16);
    SizeToMain(&form);
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_EQ(form.size(), screen.size());

    QPushButton button;
    // Picture mode comes first, then text mode on the same button, so the second call must also
    // take away the icon that the first one set.
    gTextButtons = false;
    SetMainButton(&button);
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.x(), toPixelsX(60));
    gTextButtons = true;
    SetMainButton(&button);
    EXPECT_EQ(button.text(), QStringLiteral("<Main"));
    EXPECT_TRUE(button.icon().isNull());
    // Process-wide, so put back for later tests.
    gTextButtons = false;
}

TEST_F(MainServicesTest, UntaggingEveryRowClearsTheViewTaggedBox)
{
    // OpenCurrentDB takes no path, so the global must be set first.
    gCurDBPath = makeUnitDatabase(QStringLiteral("DBTST.mdb"), QStringLiteral("Test"), QStringLiteral("TST"),
        1234, 5, 2);
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    FlexGrid grid;
    grid.setCols(2);
    // One heading row and one row for each of the two members.
    grid.setRows(3);
    grid.setFixedRows(1);
    QWidget form;
    window().chkViewTag->setChecked(true);
    // Ticking the box must have set gViewTagged; without this check the false expected later would
    // prove nothing.
    ASSERT_TRUE(gViewTagged);

    TagCommand(&form, gRS, &grid, 1, 0, 2);
    EXPECT_FALSE(window().chkViewTag->isChecked());
    EXPECT_FALSE(gViewTagged);
    CloseDBObjects();
}
