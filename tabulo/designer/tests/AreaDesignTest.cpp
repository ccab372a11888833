// The area design window: selecting with Shift and Ctrl, moving and
// resizing with the mouse, the rubber band, edge drags, duplicating, keys,
// the format painter, deleting, and the commands of the object menu.
#include "platform/ui/MsgBox.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>

namespace {

using namespace tabulo;

// Exercises the area design window on a Detail area that starts empty. SetUp makes a report
// through the dialogs, removes the objects it came with and gives the area a known height; the
// tests then place objects at fixed pixel positions and compare rectangles, selection and undo
// entries. Input arrives in two ways: click sends Qt mouse events, while drag and key call the
// window's handlers directly. References from place stay usable only while the report still owns
// the object.
class AreaDesign : public designertest::DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        newReport({QStringLiteral("Last")});
        report().DeleteObjects(AreaDetail);
        workspace().ResizeArea(0, 160, AreaDetail, true);
    }
    CAreaDesignWnd& detail() const { return area(AreaDetail); }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(&detail(), Qt::LeftButton, modifiers, at);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        detail().OnLeftDown(from, modifiers);
        detail().OnMouseMove(to, true, modifiers);
        detail().OnLeftUp(to, modifiers);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}) { detail().HandleKey(k, modifiers); }
};

// Both rectangles contain the point (50, 20). The first Shift click takes Back and the next one
// Front, so repeated clicks at one spot reach covered objects.
TEST_F(AreaDesign, ShiftCyclesThroughOverlappingObjectsAndCtrlAddsAndRemoves)
{
    CReportObject& back = place(AreaDetail, {10, 10, 110, 40}, KindConstantText, QStringLiteral("Back"));
    CReportObject& front = place(AreaDetail, {20, 15, 120, 45}, KindConstantText, QStringLiteral("Front"));
    report().MoveObject(AreaDetail, &front, true);
    click({50, 20}, Qt::ShiftModifier);
    EXPECT_TRUE(back.Selected);
    EXPECT_FALSE(front.Selected);
    click({50, 20}, Qt::ShiftModifier);
    EXPECT_TRUE(front.Selected);
    EXPECT_FALSE(back.Selected);
    CReportObject& other = place(AreaDetail, {200, 10, 260, 30});
    // Ctrl adds to the selection and a second Ctrl click on the same object takes it out again.
    // The plain click further down replaces the whole selection.
    click({210, 20}, Qt::ControlModifier);
    EXPECT_TRUE(other.Selected && front.Selected);
    EXPECT_EQ(report().GetArea(AreaDetail)->Objects.front().get(), &other); // the last clicked is the reference
    click({210, 20}, Qt::ControlModifier);
    EXPECT_FALSE(other.Selected);
    click({210, 20});
    EXPECT_TRUE(other.Selected);
    EXPECT_FALSE(front.Selected);
    EXPECT_EQ(workspace().CurrentAreaWnd, &detail());
}

// The selection moves as one, so the object nearest the edge limits all the others.
TEST_F(AreaDesign, DraggingStopsTheWholeSelectionAtTheLeftEdge)
{
    CReportObject& a = place(AreaDetail, {10, 10, 60, 30});
    CReportObject& b = place(AreaDetail, {100, 50, 150, 70});
    a.SetSelected(1);
    b.SetSelected(1);
    const size_t undo = workspace().UndoList.size();
    // The pointer moves by -25 and +5. The first object has only 10 to go on the left, so both
    // move by -10 and +5, and the second lands at 90, not 75.
    drag({30, 20}, {5, 25});
    EXPECT_EQ(a.Rect, (ObjRect{0, 15, 50, 35}));
    EXPECT_EQ(b.Rect, (ObjRect{90, 55, 140, 75}));
    // A whole drag adds one undo entry, however many objects it moves.
    EXPECT_EQ(workspace().UndoList.size(), undo + 1);
    EXPECT_TRUE(report().IsModified());
    // Dragging past the right edge widens every area.
    const int width = detail().width();
    // The start point lies inside the second object, which now spans 90 to 140 by 55 to 75.
    drag({120, 60}, {120 + width, 60});
    EXPECT_GT(detail().width(), width);
    EXPECT_EQ(area(AreaPageHeader).width(), detail().width());
}

TEST_F(AreaDesign, HandlesResizeByTheirEdgesWithinTheMinimum)
{
    CReportObject& o = place(AreaDetail, {40, 40, 140, 80});
    o.SetSelected(1);
    int index = -1;
    // The handles sit just outside the rectangle's corners and edges; the top one is near the
    // middle, x = 90.
    EXPECT_EQ(detail().HitHandle({38, 78}, index), HandleBottomLeft);
    EXPECT_EQ(detail().HitHandle({137, 38}, index), HandleTopRight);
    EXPECT_EQ(detail().HitHandle({91, 37}, index), HandleTop);
    // The bottom-left handle dragged up past the top keeps the bottom.
    drag({38, 78}, {30, 20});
    // The dragged edge goes to the pointer itself: left becomes 30, although the pointer moved by
    // only 8 from 38. The pointer's y of 20 is above the top at 40, so the bottom stays at 80.
    EXPECT_EQ(o.Rect, (ObjRect{30, 40, 140, 80}));
    drag({137, 78}, {200, 120});
    EXPECT_EQ(o.Rect, (ObjRect{30, 40, 200, 120}));
}

TEST_F(AreaDesign, RubberBandSelectsWhatLiesWhollyInside)
{
    CReportObject& in = place(AreaDetail, {20, 20, 60, 40});
    CReportObject& across = place(AreaDetail, {50, 50, 200, 70});
    // The band covers 10 to 100 both ways. The second object starts inside it but ends at 200, so
    // it is left out.
    drag({10, 10}, {100, 100});
    EXPECT_TRUE(in.Selected);
    EXPECT_FALSE(across.Selected);
}

TEST_F(AreaDesign, TheBottomEdgeDragResizesTheAreaButNotThroughObjects)
{
    // The object's bottom at 120 is what the second drag runs into.
    place(AreaDetail, {10, 10, 60, 120});
    const int height = detail().height();
    drag({300, height - 1}, {300, height + 29});
    EXPECT_EQ(detail().height(), height + 30);
    // The report keeps the height in inches at 96 pixels each: a height of 160 grows to 190, which
    // is about 1.979.
    EXPECT_NEAR(report().GetArea(AreaDetail)->Height, (height + 30) / 96.0, 1e-9);
    // A drag to 60 would cut through the object. The area keeps its full height and does not
    // shrink to the object's bottom.
    drag({300, detail().height() - 1}, {300, 60});
    EXPECT_EQ(detail().height(), height + 30);
}

TEST_F(AreaDesign, DoubleClickDuplicatesDownAndRight)
{
    CReportObject& o = place(AreaDetail, {10, 10, 60, 30});
    click({20, 20});
    QTest::mouseDClick(&detail(), Qt::LeftButton, {}, {20, 20});
    const auto& objects = report().GetArea(AreaDetail)->Objects;
    ASSERT_EQ(objects.size(), 2u);
    // The copy lies 20 to the right and 20 down, goes to the front of the list and is not
    // selected; the count is kept on the original.
    EXPECT_EQ(objects.front()->Rect, (ObjRect{30, 30, 80, 50}));
    EXPECT_FALSE(objects.front()->Selected);
    EXPECT_EQ(o.DuplicateCount, 1);
}

TEST_F(AreaDesign, KeysMoveSizeAndPlaceTheSelection)
{
    CReportObject& o = place(AreaDetail, {1, 10, 51, 30});
    o.SetSelected(1);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        ObjRect expected;
    };
    // The cases build on each other, each starting from the rectangle the one before left, so
    // their order matters. Ctrl with an arrow moves by 1 and Alt sizes by 1; Shift makes either
    // step 5. In the last case the width of 51 is centred on 384: half of it, cut to 25, lies to
    // the left and 26 to the right.
    const Case cases[] = {
        {Qt::Key_Right, Qt::ControlModifier, {2, 10, 52, 30}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {0, 10, 50, 30}}, // stops at 0
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, {0, 15, 50, 35}},
        {Qt::Key_Right, Qt::AltModifier, {0, 15, 51, 35}},
        {Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, {0, 15, 51, 30}},
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, {5, 15, 56, 30}},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, {384 - 25, 15, 384 + 26, 30}},
    };
    for (const Case& c : cases) {
        key(c.key, c.modifiers);
        EXPECT_EQ(o.Rect, c.expected) << c.key;
    }
    // Six pixels is the narrowest the key allows, so Alt+Left changes nothing.
    o.Rect = {10, 10, 16, 30};
    key(Qt::Key_Left, Qt::AltModifier); // six pixels wide: not narrowed
    EXPECT_EQ(o.Rect.width(), 6);
    // With nothing selected Alt+Down heightens the area itself.
    o.SetSelected(0);
    // Without a selection the step is 2 pixels, not 1.
    const int height = detail().height();
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(detail().height(), height + 2);
}

TEST_F(AreaDesign, KeysReachTheAreaThroughTheWorkspace)
{
    CReportObject& first = place(AreaDetail, {10, 10, 60, 30});
    place(AreaDetail, {100, 10, 160, 30});
    // With no current area, Tab sent to the workspace must make Detail current and select its
    // first object.
    workspace().CurrentAreaWnd = nullptr;
    QTest::keyClick(&workspace(), Qt::Key_Tab);
    EXPECT_EQ(workspace().CurrentAreaWnd, &detail());
    ASSERT_TRUE(first.Selected);
    QTest::mouseClick(&detail(), Qt::LeftButton, {}, {20, 20});
    QTest::keyClick(&detail(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(first.Rect, (ObjRect{10, 11, 60, 31}));
    // Tab in the area passes the selection on: the first object loses it and exactly one has it.
    QTest::keyClick(&detail(), Qt::Key_Tab);
    EXPECT_FALSE(first.Selected);
    EXPECT_EQ(report().CountSelected(AreaDetail, false), 1);
}

TEST_F(AreaDesign, HelpInAnAreaOpensTheAreaWindowsTopic)
{
    // The folder must exist before the copying, since QFile::copy does not create it.
    QDir(documents()).mkpath(QStringLiteral("Keelbookv3/Tabulo.help"));
    const QDir help(kbtest::binDir() + QStringLiteral("/Tabulo.help"));
    for (const QString& file : help.entryList(QDir::Files))
        QFile::copy(help.filePath(file), dataFolder() + QStringLiteral("Tabulo.help/") + file);
    kbtest::OpenedUrls urls;
    detail().window()->activateWindow();
    detail().setFocus();
    QTest::keyClick(&detail(), Qt::Key_F1);
    // The event is built by hand and sent straight to the area. It and F1 must each open one page,
    // hence the same name twice below.
    QHelpEvent click(QEvent::WhatsThis, QPoint(10, 10), detail().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&detail(), &click);
    QStringList pages;
    for (const QUrl& url : urls.urls())
        pages << url.fileName();
    EXPECT_EQ(pages, (QStringList {"MainFrame.html", "MainFrame.html"}));
}

TEST_F(AreaDesign, TheFormatPainterCopiesFormatsButKeepsPlaceInTheSameArea)
{
    CReportObject& source = place(AreaDetail, {10, 10, 60, 30});
    source.FontColor = 0x0000FF;
    source.BackStyle = 0;
    source.HorizontalAlignment = AlignRight;
    CReportObject& target = place(AreaDetail, {100, 50, 180, 70});
    source.SetSelected(1);
    // The same key does both halves. With no source remembered it records the selected object;
    // pressed again it copies the format to the selection and forgets the source.
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(workspace().PainterSource, &source);
    source.SetSelected(0);
    target.SetSelected(1);
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(target.FontColor, 0x0000FFu);
    EXPECT_EQ(target.BackStyle, 0);
    EXPECT_EQ(target.HorizontalAlignment, int(AlignRight));
    EXPECT_EQ(target.Rect, (ObjRect{100, 50, 180, 70}));
    EXPECT_EQ(workspace().PainterSource, nullptr);
}

TEST_F(AreaDesign, DeleteRemovesTheSelectionButNotALinkedGroup)
{
    CReportObject& a = place(AreaDetail, {10, 10, 60, 30});
    CReportObject& b = place(AreaDetail, {70, 10, 120, 30});
    a.SetSelected(1);
    b.SetSelected(1);
    detail().OnCommand(ID_LINK_SELECTED);
    ASSERT_TRUE(a.IsGroupHead() || b.IsGroupHead());
    // Three objects now exist: the linked pair and a loose one. Delete removes the loose one and
    // shows the message for the pair, which leaves two.
    CReportObject& loose = place(AreaDetail, {10, 60, 60, 80});
    loose.SetSelected(1);
    kbtest::DialogScript script;
    // The answer must be scripted before the key, because the message box opens while the key is
    // being handled.
    script.msgBox(QStringLiteral("To delete linked objects first 'unlink'"));
    key(Qt::Key_Delete);
    EXPECT_EQ(report().GetObjectCount(AreaDetail), 2);
}

TEST_F(AreaDesign, ObjectMenuAlignsAndLinksTheSelection)
{
    CReportObject& low = place(AreaDetail, {10, 5, 60, 100});
    CReportObject& reference = place(AreaDetail, {100, 10, 150, 30});
    low.SetSelected(1);
    reference.SetSelected(1);
    // The object at the front of the list is the reference that the others are aligned to.
    report().MoveObject(AreaDetail, &reference, true);
    std::unique_ptr<QMenu> menu = detail().BuildObjectMenu();
    ASSERT_EQ(menu->actions().size(), 11);
    EXPECT_EQ(menu->actions()[4]->text(), QStringLiteral("Link Selected Objects"));
    detail().OnCommand(ID_ALIGN_BOTTOM);
    // Aligning to the bottom at 30 with a height of 95 would put the top at -65.
    EXPECT_EQ(low.Rect, (ObjRect{10, 0, 60, 95})); // pushed past 0, kept at 0 with its height
    // A line is no partner of a link: with one text left nothing is linked.
    CReportObject& line = place(AreaDetail, {10, 120, 200, 121}, KindLine);
    // The reference is still selected, so the selection is now one text and one line.
    low.SetSelected(0);
    line.SetSelected(1);
    detail().OnCommand(ID_LINK_SELECTED);
    EXPECT_FALSE(reference.Linked);
    EXPECT_FALSE(line.Linked);
}

TEST_F(AreaDesign, TheDesignerShowsHandlesRulersAndObjects)
{
    CReportObject& text = place(AreaDetail, {10, 10, 200, 30}, KindConstantText, QStringLiteral("Boating safety"));
    text.SetSelected(1);
    place(AreaDetail, {220, 10, 300, 80}, KindBox);
    place(AreaDetail, {320, 10, 400, 80}, KindCircle);
    place(AreaDetail, {10, 100, 400, 101}, KindLine);
    workspace().InsertSection(6);
    workspace().InsertPage(12, true, 18);
    // Each ruler scale is drawn in turn and its picture named after the command.
    for (int command : {ID_VIEW_RULER_SIXTEENTHS, ID_VIEW_RULER_TENTHS, ID_VIEW_RULER_CM}) {
        workspace().OnCommand(command);
        kbtest::grabShot(*theApp().MainFrame(), QStringLiteral("designer-rulers-%1").arg(command));
    }
    const QImage picture = detail().grab().toImage();
    // The text starts at (10, 10), so a black pixel at (6, 6) shows the handle drawn outside its
    // corner.
    EXPECT_EQ(picture.pixelColor(6, 6), QColor(Qt::black)); // the top-left handle
}

} // namespace
