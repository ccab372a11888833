// The designer's column in the workspace: sections and pages inserted and
// deleted with the model following, caption bars and their menu, the
// rulers' corner, Undo and the checkpoint, and the report commands Close,
// Save, reopen and Change Report Data Source.
#include "platform/ui/MsgBox.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/CFieldSubstitutionDlg.h"
#include "tabulo/designer/CRulerWnd.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "tabulo/report/ReportSnapshot.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>
#include <QListWidget>
#include <QAbstractSlider>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace tabulo;

// The tests below share one starting column: a new report with Last and First in Detail, whose
// source kind is then switched to 1. From key 2 on, an even key is a caption bar and the next odd
// key is the area under it, so bar 6 goes with area 7, Detail. Keys 0 and 1 are the rulers.
class DesignerColumn : public designertest::DesignerTest {
protected:
    void SetUp() override
    {
        // The base has to start the application before newReport() can run its menu command. The
        // kind is set last because a report made on "Members" comes out with kind 0.
        DesignerTest::SetUp();
        newReport({QStringLiteral("Last"), QStringLiteral("First")});
        report().DataSourceKind = 1; // sections need a query source
    }
    // Lists the keys in the order of Panes, which is the order down the column, so panes inserted
    // later show up out of numeric order.
    std::vector<int> keys() const
    {
        std::vector<int> found;
        for (const auto& pane : workspace().Panes)
            found.push_back(pane->Key);
        return found;
    }
    // The texts are copied out because the menu and its actions are destroyed on return. The
    // ampersands of the shortcuts stay in, so an expected text must have its ampersand in the same
    // place to match.
    QStringList menuTexts(int barKey) const
    {
        QStringList texts;
        const std::unique_ptr<QMenu> menu = workspace().CaptionBar(barKey)->BuildMenu();
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    }
    QString saved() const { return dataFolder() + QStringLiteral("Roster.tbr"); }
};

TEST_F(DesignerColumn, SectionsNestAndRenumberInTheColumnAndTheModel)
{
    CWorkspaceWnd& w = workspace();
    const int controlTop = paneRect(8).top();
    // A section takes four new keys: header bar and area, then trailer bar and area. Section 1
    // gets 14 to 17, section 2 gets 18 to 21, so section n starts at 10 + 4n.
    w.InsertSection(6);
    // Section 1: its header right above Detail, its trailer right above Control Total.
    EXPECT_EQ(keys(), (std::vector<int>{0, 1, 2, 3, 4, 5, 14, 15, 6, 7, 16, 17, 8, 9, 10, 11, 12, 13}));
    // Header and trailer each add an 18-pixel bar, a 40-pixel area and a 1-pixel gap, which moves
    // Control Total down by 2 * 59 = 118 pixels.
    EXPECT_EQ(paneRect(8).top(), controlTop + 2 * (18 + 40 + 1));
    w.InsertSection(6); // section 2, inside section 1
    EXPECT_EQ(keys(), (std::vector<int>{0, 1, 2, 3, 4, 5, 14, 15, 18, 19, 6, 7, 20, 21, 16, 17, 8, 9, 10, 11, 12, 13}));
    // After the next insertion the name has to agree with the number its key stands for: 15 is the
    // header of section 1, 19 the header of section 2 and 25 the trailer of section 3.
    report().GetArea(15)->Name = QStringLiteral("Section Header 1");
    w.InsertSection(14); // a new outermost section
    EXPECT_EQ(report().GetArea(15)->Name, QStringLiteral("Section Header 1"));
    EXPECT_EQ(report().GetArea(19)->Name, QStringLiteral("Section Header 2"));
    EXPECT_EQ(report().GetArea(25)->Name, QStringLiteral("Section Trailer 3"));
    EXPECT_EQ(w.CaptionBar(22)->BarKind, int(BarSectionHeader));
    // The remaining sections are renumbered after a deletion, so bar 14 exists again for the next
    // call. Three calls remove all three sections and leave the six areas of a new report.
    w.DeleteSection(14);
    w.DeleteSection(14);
    w.DeleteSection(14);
    EXPECT_EQ(paneRect(8).top(), controlTop);
    EXPECT_EQ(report().GetAreaCount(), 6);
    EXPECT_TRUE(report().IsModified());
}

TEST_F(DesignerColumn, CoverAndTrailerPagesFollowTheReportFooter)
{
    CWorkspaceWnd& w = workspace();
    EXPECT_TRUE(menuTexts(12).contains(QStringLiteral("&Add Trailer Page")));
    w.InsertSection(6);
    // With section 1 holding keys 14 to 17, the trailer page first gets 18 and 19. The cover page
    // inserted next takes that pair and pushes the trailer page to 20 and 21.
    w.InsertPage(12, true, BarTrailerPage);
    w.InsertPage(12, true, BarCoverPage); // the cover page goes first
    EXPECT_EQ(w.CaptionBar(18)->BarKind, int(BarCoverPage));
    EXPECT_EQ(w.CaptionBar(20)->BarKind, int(BarTrailerPage));
    EXPECT_EQ(report().GetArea(19)->PageKind, int(PK_CoverPage));
    // The slots count keys and not pages: one cover page is a bar and an area, hence 2.
    EXPECT_EQ(report().CoverPageSlots, 2);
    // Once a trailer page exists, the report footer's bar stops offering to add one. The cover
    // page's bar offers it instead, and the trailer page's own bar offers to insert before itself.
    EXPECT_FALSE(menuTexts(12).contains(QStringLiteral("&Add Trailer Page")));
    EXPECT_TRUE(menuTexts(18).contains(QStringLiteral("Add &Trailer Page")));
    EXPECT_TRUE(menuTexts(20).contains(QStringLiteral("&Insert Trailer Page Before")));
    // A section inserted now puts the pages behind its keys.
    w.InsertSection(6);
    // Section 2 takes keys 18 to 21, so the cover page's area moves from 19 to 23 and the trailer
    // page to 24 and 25. Deleting the cover page then brings the trailer page's bar down to 22.
    EXPECT_EQ(report().GetArea(23)->PageKind, int(PK_CoverPage));
    w.DeletePage(22);
    EXPECT_EQ(report().CoverPageSlots, 0);
    EXPECT_EQ(report().TrailerPageSlots, 2);
    EXPECT_EQ(w.CaptionBar(22)->BarKind, int(BarTrailerPage));
}

TEST_F(DesignerColumn, ACaptionBarClickOpensAnEmptyAreaWithOneUndoStep)
{
    CWorkspaceWnd& w = workspace();
    const size_t undo = w.UndoList.size();
    // Area 5 starts with height 0 in a new report. The first click opens it to 10 pixels, and that
    // change is the one undo step; the second click finds it open and adds none.
    w.CaptionBar(4)->OnLeftClick();
    EXPECT_EQ(paneRect(5).height(), 10);
    EXPECT_EQ(w.UndoList.size(), undo + 1);
    EXPECT_TRUE(w.CaptionBar(4)->Highlighted);
    w.CaptionBar(4)->OnLeftClick();
    EXPECT_EQ(w.UndoList.size(), undo + 1);
    EXPECT_FALSE(w.CaptionBar(6)->Highlighted);
}

TEST_F(DesignerColumn, ResizingRefusesTooNarrowAndKeepsColumnsApart)
{
    CWorkspaceWnd& w = workspace();
    // The first argument is a change in width, not a new width. From 768 this is -669, which would
    // leave 99 pixels and is refused whole, not cut back to the limit. The next call asks for -668
    // and gets exactly 100.
    w.ResizeArea(100 - paneRect(7).width() - 1, 0, AreaDetail, true);
    EXPECT_EQ(paneRect(7).width(), 768);
    w.ResizeArea(100 - paneRect(7).width(), 0, AreaDetail, true);
    EXPECT_EQ(paneRect(7).width(), 100);
    // Brings Detail back to 768 so that the two-column case starts from the full width.
    w.ResizeArea(668, 0, AreaDetail, true);
    report().Columns = 2;
    // With two columns, area 5 widens along with Detail to 768 + 20 = 788, while the report header
    // (3) and the report footer (13) keep 768.
    w.ResizeArea(20, 0, AreaDetail, true);
    EXPECT_EQ(paneRect(5).width(), 788);
    EXPECT_EQ(paneRect(3).width(), 768);
    EXPECT_EQ(paneRect(13).width(), 768);
}

TEST_F(DesignerColumn, UndoKeepsElevenStepsAndLeavesTheReportModified)
{
    CWorkspaceWnd& w = workspace();
    // The state is saved before the change, as a command would do it. The object starts at left 5,
    // so the twelve saved states hold 5 to 16; the list keeps eleven and drops the oldest, the one
    // with 5.
    for (int i = 0; i < 12; ++i) {
        w.SaveUndoState(false);
        report().GetArea(AreaDetail)->Objects.front()->Rect.left += 1;
    }
    EXPECT_EQ(w.UndoList.size(), 11u);
    for (int i = 0; i < 11; ++i)
        w.OnCommand(ID_EDIT_UNDO);
    EXPECT_FALSE(w.IsCommandEnabled(ID_EDIT_UNDO));
    // Eleven undos end at the oldest state kept, left 6. The starting position 5 can no longer be
    // reached.
    EXPECT_EQ(report().GetArea(AreaDetail)->Objects.front()->Rect.left, 6);
    EXPECT_EQ(w.Panes.size(), 14u);
    EXPECT_TRUE(report().IsModified());
}

TEST_F(DesignerColumn, RestoreCheckpointReturnsToTheSameCheckpointAndAsksOnClose)
{
    CWorkspaceWnd& w = workspace();
    w.SaveUndoState(false);
    // Setting a checkpoint uses up the undo steps, and the command stays disabled until something
    // changes again.
    w.OnCommand(ID_EDIT_CHECKPOINT);
    EXPECT_FALSE(w.IsCommandEnabled(ID_EDIT_UNDO));
    EXPECT_FALSE(w.IsCommandEnabled(ID_EDIT_CHECKPOINT));
    const ObjRect before = report().GetArea(AreaDetail)->Objects.front()->Rect;
    // Two rounds show that restoring does not consume the checkpoint: the second restore must find
    // the same state as the first.
    for (int round = 0; round < 2; ++round) {
        w.SaveUndoState(false);
        report().GetArea(AreaDetail)->Objects.front()->Rect.top += 30;
        // Clearing the flag makes the restore itself responsible for setting it. If it did not,
        // CloseReport() would have nothing to ask about and the scripted question would go
        // unanswered.
        report().SetModified(false); // as if just saved
        w.OnCommand(ID_EDIT_RESTORE);
        EXPECT_EQ(report().GetArea(AreaDetail)->Objects.front()->Rect, before);
    }
    // The restored report differs from the file: closing asks.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbNo);
    // Answering No still closes the report, and the undo list and the checkpoint go with it.
    EXPECT_TRUE(w.CloseReport());
    EXPECT_FALSE(w.ReportOpen);
    EXPECT_TRUE(w.UndoList.empty());
    EXPECT_FALSE(w.Checkpoint);
}

TEST_F(DesignerColumn, CloseKeepsTheReportWhenItsSaveDoesNotComplete)
{
    CWorkspaceWnd& w = workspace();
    kbtest::DialogScript script;
    // Answers are queued before the call because the dialogs run inside it. The report has no file
    // yet, so Yes leads to the file dialog, and cancelling that must stop the close.
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbYes);
    script.cancel(QStringLiteral("Save Tabulo report"));
    EXPECT_FALSE(w.CloseReport());
    EXPECT_TRUE(w.ReportOpen);
    EXPECT_TRUE(w.CurrentReport);
    // Exit stops as well.
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbYes);
    script.cancel(QStringLiteral("Save Tabulo report"));
    w.OnCommand(ID_APP_EXIT);
    // Lets a close that was only posted by the command take place before the window is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(theApp().MainFrame()->isVisible());
}

TEST_F(DesignerColumn, ASavedReportReopensUnchanged)
{
    CWorkspaceWnd& w = workspace();
    // The section goes in while the source kind is still 1; the kind is put back only afterwards,
    // before saving.
    w.InsertSection(6);
    report().DataSourceKind = 0; // the report's source is the members table
    place(15, {5, 5, 80, 20}, KindConstantText, QStringLiteral("Group"));
    kbtest::DialogScript script;
    script.file(QStringLiteral("Save Tabulo report"), {saved()});
    script.msgBox(QStringLiteral("has been saved."));
    w.OnCommand(ID_FILE_SAVE);
    EXPECT_TRUE(w.IsCommandEnabled(ID_FILE_SAVE_AS));
    ReportSnapshot first;
    // Taken after the save, so that it describes what the file should hold. The reopened report is
    // compared with it block by block.
    ASSERT_TRUE(w.BuildSnapshot(first));
    // No question is scripted here: a report just saved closes without asking.
    EXPECT_TRUE(w.CloseReport());
    script.file(QStringLiteral("Open Tabulo report"), {saved()});
    w.OnCommand(ID_FILE_OPEN_REPORT);
    ASSERT_TRUE(w.ReportOpen);
    EXPECT_TRUE(w.Checkpoint);
    ReportSnapshot second;
    ASSERT_TRUE(w.BuildSnapshot(second));
    EXPECT_EQ(first.RecordBlock, second.RecordBlock);
    EXPECT_EQ(first.TextBlock, second.TextBlock);
    // The 14 panes of a new report plus the four of the section.
    EXPECT_EQ(w.Panes.size(), 18u);
    EXPECT_EQ(w.CaptionBar(14)->CaptionText(), report().GetArea(15)->Name);
    // Save As whose dialog is cancelled keeps the name.
    script.cancel(QStringLiteral("Save Tabulo report"));
    w.OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(w.ReportFileName, saved());
}

TEST_F(DesignerColumn, ChangeDataSourceRefusesItsOwnAndAVanishedQuery)
{
    CWorkspaceWnd& w = workspace();
    jet::Database& db = *w.Database;
    db.CreateQueryDef(QStringLiteral("Skippers"), QStringLiteral("SELECT Last, First FROM Members"));
    // The query can be stored although its table does not exist; the failure comes when its record
    // set is opened.
    db.CreateQueryDef(QStringLiteral("Gone"), QStringLiteral("SELECT Last FROM Vanished"));
    report().SetDataSource(QStringLiteral("Skippers"), 1);
    const auto choose = [](const QString& name) {
        // The name is captured by value because the script runs this function later, when choose()
        // has returned.
        return [name](QWidget* form) {
            auto* dialog = static_cast<CSelectQueryDlg*>(form);
            const auto found = dialog->List->findItems(name, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty());
            dialog->List->setCurrentItem(found.front());
            dialog->OnOK();
        };
    };
    // Used only as an address to compare with, to show that a refused change leaves the open
    // record set in place.
    jet::Recordset* kept = w.ReportRecordset.get();
    kbtest::DialogScript script;
    // Both refusals belong to one command: after the message about the report's own source the
    // query list opens again, while the failed record set ends the command.
    script.modal(QStringLiteral("Select Query"), choose(QStringLiteral("Skippers")));
    script.msgBox(QStringLiteral("The query 'Skippers'\nis already the source of the report."));
    script.modal(QStringLiteral("Select Query"), choose(QStringLiteral("Gone")));
    script.msgBox(QStringLiteral("Unable to create record set from the query\n'Gone'."));
    w.OnCommand(ID_FILE_CHANGE_SOURCE);
    EXPECT_EQ(w.ReportRecordset.get(), kept);
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Skippers"));
    // The same two fields as Skippers in the other order. Nothing needs substitution, yet the
    // change in structure is still reported, and the report will ask for a name when saved.
    db.CreateQueryDef(QStringLiteral("Crew"), QStringLiteral("SELECT First, Last FROM Members"));
    script.modal(QStringLiteral("Select Query"), choose(QStringLiteral("Crew")));
    script.msgBox(QStringLiteral("A change in the structure of the data source"));
    w.OnCommand(ID_FILE_CHANGE_SOURCE);
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Crew"));
    EXPECT_EQ(report().AskNameOnSave, 1);
    EXPECT_NE(w.ReportRecordset.get(), kept);
}

// A report made by New Report (not opened from its file) offers each field
// its new source lacks for substitution, and the change is one undo step.
TEST_F(DesignerColumn, ANewReportsFieldGoneFromItsNewSourceIsOfferedForSubstitution)
{
    CWorkspaceWnd& w = workspace();
    // Surnames has Last but not First, so of the report's two fields exactly one has to be
    // offered.
    w.Database->CreateQueryDef(QStringLiteral("Surnames"), QStringLiteral("SELECT Last, Cert FROM Members"));
    const size_t undo = w.UndoList.size();
    int offered = 0;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("Select Query"), [](QWidget* form) {
        auto* dialog = static_cast<CSelectQueryDlg*>(form);
        dialog->List->setCurrentItem(dialog->List->findItems(QStringLiteral("Surnames"), Qt::MatchExactly).front());
        dialog->OnOK();
    });
    const auto substitute = [&](QWidget* form) {
        auto* dialog = static_cast<CFieldSubstitutionDlg*>(form);
        ++offered;
        dialog->Fields->setCurrentItem(dialog->Fields->findItems(QStringLiteral("Cert"), Qt::MatchExactly).front());
        dialog->SubstituteButton->click();
    };
    script.modal(QStringLiteral("Data Source Field Substitution"), substitute);
    script.msgBox(QStringLiteral("A change in the structure of the data source"));
    w.OnCommand(ID_FILE_CHANGE_SOURCE);
    EXPECT_EQ(offered, 1);
    int firsts = 0;
    // Goes through all areas, not just Detail, so that no field object still bound to First is
    // missed.
    for (const auto& area : report().Areas)
        for (const auto& o : area->Objects)
            firsts += o->Kind == KindField && o->FieldName == QLatin1String("First");
    EXPECT_EQ(firsts, 0);
    EXPECT_EQ(w.UndoList.size(), undo + 1);
}

TEST_F(DesignerColumn, TheRulerCornerOpensTheReportPropertiesAndCancelLeavesNoUndo)
{
    CWorkspaceWnd& w = workspace();
    auto* ruler = static_cast<CRulerWnd*>(w.FindPane(0)->Window.get());
    const size_t undo = w.UndoList.size();
    kbtest::DialogScript script;
    // Pane 0 is the ruler at the left. A click in its corner opens the properties, and cancelling
    // must not leave an undo step for a change that was not made.
    script.cancel(QStringLiteral("Report Properties"));
    ruler->OnClick({5, 5}, true);
    EXPECT_EQ(w.UndoList.size(), undo);
    // repaint() draws at once, without waiting for the event loop, so the ruler is up to date
    // before the next click.
    ruler->repaint();
    // A click on the ruler level with a caption bar selects that bar; this one lands 2 pixels
    // below the top of bar 8.
    ruler->OnClick({5, paneRect(8).top() + 2}, true);
    EXPECT_TRUE(w.CaptionBar(8)->Highlighted);
}

} // namespace

namespace {

using namespace tabulo;

TEST_F(DesignerColumn, DetailCompressesOnlyAnObjectAloneInItsBand)
{
    CWorkspaceWnd& w = workspace();
    // Removes the report's own fields, which would otherwise share the bands of the objects placed
    // here.
    report().DeleteObjects(AreaDetail);
    // The references stay good while more objects are placed, because an area holds pointers to
    // its objects.
    CReportObject& alone = place(AreaDetail, {5, 5, 100, 20});
    CReportObject& beside = place(AreaDetail, {5, 30, 100, 45});
    CReportObject& partner = place(AreaDetail, {120, 35, 200, 50});
    alone.DesignFlags = beside.DesignFlags = DF_CompressIfEmpty;
    // The call also sets DF_CanCompress object by object, so it must come before the flags are
    // read. The first object has the band 5 to 20 to itself; the second spans 30 to 45, where the
    // partner begins at 35.
    EXPECT_TRUE(w.CanCompressDetail());
    EXPECT_TRUE(alone.DesignFlags & DF_CanCompress);
    EXPECT_FALSE(beside.DesignFlags & DF_CanCompress); // the partner's top lies in its band
    EXPECT_FALSE(partner.DesignFlags & DF_CanCompress);
    // One object in Control Total is enough to rule out compression for the whole of Detail.
    place(AreaControlTotal, {5, 5, 50, 20});
    EXPECT_FALSE(w.CanCompressDetail());
}

} // namespace

namespace {

using namespace tabulo;

TEST_F(DesignerColumn, ScrollingKeepsTheRulersAndCaptionBarsWhereTheyBelong)
{
    CWorkspaceWnd& w = workspace();
    QWidget* ruler = w.FindPane(1)->Window.get();
    QWidget* bar = w.CaptionBar(6);
    QWidget* detail = &area(AreaDetail);
    // Positions are taken before scrolling. The offsets are negative, so a pane that follows the
    // scroll ends at its old position plus the offset.
    const QPoint barAt = bar->pos(), detailAt = detail->pos();
    w.OnVScroll(QAbstractSlider::SliderPageStepAdd, 0);
    EXPECT_EQ(w.ScrollOffsetY, -w.VertPageStep);
    EXPECT_EQ(ruler->y(), 0);
    EXPECT_EQ(detail->y(), detailAt.y() - w.VertPageStep);
    // Scrolling sideways moves the areas and the top ruler, which starts at x 20, right of the
    // left ruler. The caption bars and the left ruler keep their x.
    w.OnHScroll(QAbstractSlider::SliderToMaximum, 0);
    EXPECT_EQ(w.ScrollOffsetX, -w.HorzScrollRange);
    EXPECT_EQ(bar->x(), barAt.x());
    EXPECT_EQ(w.FindPane(0)->Window->x(), 0);
    EXPECT_EQ(detail->x(), detailAt.x() - w.HorzScrollRange);
    EXPECT_EQ(ruler->x(), 20 - w.HorzScrollRange);
}

} // namespace
