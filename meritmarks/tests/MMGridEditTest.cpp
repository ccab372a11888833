// Editing the worksheet in place: keys and the editors they open, what an
// accepted edit stores, and a failed write.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>
#include <sqlite3.h>

using ::testing::IsEmpty;

using namespace kb;
using mmtest::MMTest;

// Drives the worksheet's in-place editors with key events and direct handler calls, then compares
// the database row, the grid cell and the change flags with what the edit should have done. A test
// first calls openOn, which stores a member's marks and then loads the grid, and next sends Enter
// to open the editor that belongs to the current column. Accepting an edit writes MeritMarks,
// moves the status letter between E (No Data) and N (No Recommendation) as data comes and goes,
// and raises gMMChanged and gDBchanged. The cell helper reads the grid's current row, so it
// depends on the row openOn selected. The last two tests make the write fail and expect the stored
// record to stand.
class MMGridEditTest : public MMTest {
protected:
    // One listed member with the given worksheet values; the grid stands on
    // the member's row in the given column.
    long openOn(const QVariantMap& marks, int col)
    {
        // The commander gets no MeritMarks row here, so the member added next is the one row
        // listed.
        addCommander();
        const long id = addMember({{"Last", "Harbour"}});
        addMM(id, marks);
        // The marks must be stored before the grid opens, because rowOf looks the member up among
        // the rows the grid has loaded.
        openGrid();
        grid->Grid->setRow(rowOf(id));
        grid->Grid->setCol(col);
        return id;
    }
    // The key goes to the grid itself, so what opens depends on the current column: a count box,
    // the course list, the memo box or the status pop-up. On the tag column it toggles the tag at
    // once.
    void enter() { QTest::keyClick(grid->Grid, Qt::Key_Return); }
    QString cell(int col) const { return grid->Grid->TextMatrix(grid->Grid->Row(), col); }
};

// The row starts with a count of 120, above the two-digit limit, and the test follows it through
// the editor into the database. It then raises a count with the spinner and types characters that
// a count refuses.
TEST_F(MMGridEditTest, CountsTakeDigitsOnlyAndAtMostNinetyNine)
{
    const long id = openOn({{"MM_Prec", "N"}, {"MM_C1name", "PI"}, {"MM_C1taught", 120}, {"MM_C1proct", 5}},
        MMGrid::colC1taught);
    enter();
    // The cell already reads 99 here, before the edit has been accepted.
    EXPECT_EQ(cell(MMGrid::colC1taught), QStringLiteral("99"));
    EXPECT_TRUE(grid->VScroll1->isVisibleTo(grid.get()));
    // The scroll bar holds the count negated, so 99 is -99. A vertical bar's up arrow lowers its
    // value, and the negation turns that into a higher count.
    EXPECT_EQ(grid->VScroll1->value(), -99);
    // The grid and the File menu stay disabled while the editor is open, so no other row or
    // command can be reached in the middle of an edit. Accepting the edit enables the menu again.
    EXPECT_FALSE(grid->Grid->isEnabled());
    EXPECT_FALSE(grid->mnuFile->isEnabled());
    QTest::keyClick(grid->EditText, Qt::Key_Return);
    // Nothing was typed, yet accepting writes, because the 99 on show differs from the stored 120.
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1taught")).toInt(), 99);
    EXPECT_TRUE(grid->mnuFile->isEnabled());

    // The spinner's up arrow raises the count; Enter on it accepts.
    grid->Grid->setCol(MMGrid::colC1proct);
    enter();
    EXPECT_EQ(grid->VScroll1->value(), -5);
    // One step down takes the bar from -5 to -6, which the text box shows as 6.
    grid->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(grid->EditText->text(), QStringLiteral("6"));
    // The key is sent to the spinner and not to the text box, so Enter must accept from either of
    // them.
    QTest::keyClick(grid->VScroll1, Qt::Key_Return);
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1proct")).toInt(), 6);
    EXPECT_TRUE(gMMChanged);
    EXPECT_TRUE(gDBchanged);

    enter();
    grid->EditText->clear();
    // The minus sign and the x are dropped as they are typed, which leaves 5. The box is cleared
    // first because it opens holding the 6 stored above.
    QTest::keyClicks(grid->EditText, QStringLiteral("-5x"));
    EXPECT_EQ(grid->EditText->text(), QStringLiteral("5"));
    QTest::keyClick(grid->EditText, Qt::Key_Return);
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1proct")).toInt(), 5);
}

// Accepting 3 over a stored 3 must leave both flags down; otherwise merely opening and closing an
// editor would mark the database as changed.
TEST_F(MMGridEditTest, AnUnchangedCountWritesNothing)
{
    openOn({{"MM_Prec", "N"}, {"MM_C1name", "PI"}, {"MM_C1taught", 3}}, MMGrid::colC1taught);
    enter();
    QTest::keyClick(grid->EditText, Qt::Key_Return);
    EXPECT_FALSE(gMMChanged);
    EXPECT_FALSE(gDBchanged);
}

TEST_F(MMGridEditTest, ChoosingACourseStoresItsCodeAndLeavesNoData)
{
    const long id = openOn({{"MM_Prec", "E"}}, MMGrid::colC1name);
    enter();
    EXPECT_TRUE(grid->cmbCourses->isVisibleTo(grid.get()));
    // Entry 0 is the blank one, where the list opens for a row without a course.
    EXPECT_EQ(grid->cmbCourses->currentIndex(), 0);
    grid->cmbCourses->setCurrentIndex(grid->cmbCourses->findText(QStringLiteral("Piloting")));
    // QComboBox reports a user's choice through its activated signal, which setCurrentIndex does
    // not send, so the test calls the handler itself.
    grid->cmbCourses_Click();
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1name")).toString(), QStringLiteral("PI"));
    // The row held no data (E). A course is data, so its status moves on to N without the user
    // choosing one.
    EXPECT_EQ(mm(id, QStringLiteral("MM_Prec")).toString(), QStringLiteral("N"));
    EXPECT_EQ(cell(MMGrid::colStatus), QStringLiteral("No Recommendation"));
    EXPECT_EQ(cell(MMGrid::colPrec), QStringLiteral("N"));
    EXPECT_FALSE(grid->cmbCourses->isVisibleTo(grid.get()));
}

// The course is this row's sole content. Taking it away must also clear its sessions, and the
// accepted status A then falls back to E.
TEST_F(MMGridEditTest, TheBlankCourseTakesItsSessionsAndReturnsToNoData)
{
    const long id = openOn({{"MM_Prec", "A"}, {"MM_C1name", "PI"}, {"MM_C1taught", 3}, {"MM_C1proct", 2}},
        MMGrid::colC1name);
    enter();
    EXPECT_EQ(grid->cmbCourses->currentText(), QStringLiteral("Piloting"));
    // An arrow key moves the list without choosing; Enter chooses.
    QTest::keyClick(grid->cmbCourses, Qt::Key_Home);
    // Home has moved the list to the blank entry, but the database still holds PI: a move by key
    // alone writes nothing.
    EXPECT_TRUE(mm(id, QStringLiteral("MM_C1name")).toString() == QStringLiteral("PI"));
    QTest::keyClick(grid->cmbCourses, Qt::Key_Return);
    // The code is stored as null and not as empty text. The counts below are read with toInt,
    // which gives 0 for a null as well, so the cell check further down is what shows a plain 0.
    EXPECT_TRUE(mm(id, QStringLiteral("MM_C1name")).isNull());
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1taught")).toInt(), 0);
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1proct")).toInt(), 0);
    EXPECT_EQ(mm(id, QStringLiteral("MM_Prec")).toString(), QStringLiteral("E"));
    EXPECT_EQ(cell(MMGrid::colC1taught), QStringLiteral("0"));
    EXPECT_EQ(cell(MMGrid::colStatus), QStringLiteral("No Data"));
}

// A course code the course list does not know: Enter or Escape on the list
// as it opened keeps the code and its sessions; a course picked replaces it.
TEST_F(MMGridEditTest, AnUnknownCourseCodeStaysUnlessACourseIsPicked)
{
    // P matches no entry, so the list opens on the blank one just as it does for a row without a
    // course. Accepting it untouched must not be taken as choosing the blank, which would wipe the
    // 3 and 2 sessions.
    const QVariantMap marks {{"MM_Prec", "N"}, {"MM_C1name", "P"}, {"MM_C1taught", 3}, {"MM_C1proct", 2}};
    const long id = openOn(marks, MMGrid::colC1name);
    // Both keys run against the same row with no reset between them; the second pass works because
    // the first may change nothing.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
        enter();
        ASSERT_TRUE(grid->cmbCourses->isVisibleTo(grid.get()));
        EXPECT_EQ(grid->cmbCourses->currentIndex(), 0) << "opens on the blank entry";
        QTest::keyClick(grid->cmbCourses, key);
        EXPECT_FALSE(grid->cmbCourses->isVisibleTo(grid.get()));
        EXPECT_TRUE(grid->Grid->isEnabled());
        EXPECT_EQ(mm(id, QStringLiteral("MM_C1name")).toString().trimmed(), QStringLiteral("P"));
        EXPECT_EQ(mm(id, QStringLiteral("MM_C1taught")).toInt(), 3);
        EXPECT_EQ(mm(id, QStringLiteral("MM_C1proct")).toInt(), 2);
        EXPECT_EQ(cell(MMGrid::colC1name), QStringLiteral("P"));
        EXPECT_EQ(cell(MMGrid::colC1taught), QStringLiteral("3"));
        // Equal values could also come from writing the same record back, so the flag is what
        // shows that no write took place.
        EXPECT_FALSE(gMMChanged);
    }
    // A course picked with the arrow key and Enter replaces the code.
    enter();
    // Down moves from the blank entry to the first course in the list. The checks ask just for
    // some other non-empty code, so they do not depend on which course stands first.
    QTest::keyClick(grid->cmbCourses, Qt::Key_Down);
    QTest::keyClick(grid->cmbCourses, Qt::Key_Return);
    const QString picked = mm(id, QStringLiteral("MM_C1name")).toString().trimmed();
    EXPECT_NE(picked, QStringLiteral("P"));
    EXPECT_FALSE(picked.isEmpty());
    EXPECT_EQ(cell(MMGrid::colC1name), picked);
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1taught")).toInt(), 3) << "a course keeps its sessions";
}

// The blank entry an unknown code opens on is chosen by keys that moved
// the list away and back: the code goes, and its sessions with it.
TEST_F(MMGridEditTest, TheBlankEntryAnUnknownCodeOpensOnIsChosenByKey)
{
    // Enter on entry 0 keeps the code in the test above and removes it here. The index is the same
    // both times, so the editor has to remember that the list was moved, not just compare
    // positions.
    const long id = openOn({{"MM_Prec", "N"}, {"MM_C1name", "P"}, {"MM_C1taught", 3}, {"MM_C1proct", 2}},
        MMGrid::colC1name);
    enter();
    ASSERT_EQ(grid->cmbCourses->currentIndex(), 0);
    // Down goes to entry 1 and Up back to entry 0, so the list stands where it opened when Enter
    // arrives.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return})
        QTest::keyClick(grid->cmbCourses, key);
    EXPECT_FALSE(grid->cmbCourses->isVisibleTo(grid.get()));
    EXPECT_TRUE(mm(id, QStringLiteral("MM_C1name")).isNull());
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1taught")).toInt(), 0);
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1proct")).toInt(), 0);
    EXPECT_EQ(cell(MMGrid::colC1name), QString());
    EXPECT_EQ(cell(MMGrid::colStatus), QStringLiteral("No Data"));
}

// The grid scrolled away from the current cell (as the mouse wheel does):
// Enter brings the cell into view before its editor is laid over it.
TEST_F(MMGridEditTest, AnEditorOpensOnItsCellInView)
{
    addCommander();
    long last = 0;
    // Forty rows are meant to overfill the view, which the assertion in the loop confirms. The
    // number is padded to two digits, Zeal00 to Zeal39, so that text order and number order agree.
    for (int i = 0; i < 40; ++i) {
        last = addMember({{"Last", QStringLiteral("Zeal%1").arg(i, 2, 10, QLatin1Char('0'))}});
        addMM(last, {{"MM_Prec", "N"}, {"MM_C1name", "PI"}, {"MM_C1taught", 3}});
    }
    openGrid();
    FlexGrid* g = grid->Grid;
    for (const int col : {MMGrid::colC1name, MMGrid::colC1taught, MMGrid::colMemo}) {
        SCOPED_TRACE(col);
        g->setRow(rowOf(last));
        g->setCol(col);
        // The scroll comes after the cell is selected, so that the current row is left below the
        // view when Enter is sent. kHeaderRows is the index of the first data row.
        g->setTopRow(MMGrid::kHeaderRows);
        ASSERT_FALSE(g->RowIsVisible(g->Row())) << "the row lies below the view";
        enter();
        // The casts give the branches a common pointer type, which the separate Qt classes do not
        // have among themselves.
        QWidget* editor = col == MMGrid::colC1name ? static_cast<QWidget*>(grid->cmbCourses)
            : col == MMGrid::colMemo             ? static_cast<QWidget*>(grid->MemoText)
                                                 : grid->EditText;
        ASSERT_TRUE(editor->isVisibleTo(grid.get()));
        // The editor, the spinner and the viewport may have different parents, so their positions
        // are mapped into the window's coordinates before they are compared.
        const QRect view(g->viewport()->mapTo(grid.get(), QPoint(0, 0)), g->viewport()->size());
        const QPoint at = editor->parentWidget()->mapTo(grid.get(), editor->pos());
        // For the course list and the memo box it is enough that the top left corner lies in view;
        // the count box must fit completely, as checked next.
        EXPECT_TRUE(view.contains(at)) << "editor at " << at.y() << ", view " << view.y() << " to " << view.bottom();
        if (col == MMGrid::colC1taught) {
            EXPECT_TRUE(view.contains(QRect(at, editor->size())));
            const QRect spinner(grid->VScroll1->parentWidget()->mapTo(grid.get(), grid->VScroll1->pos()),
                grid->VScroll1->size());
            EXPECT_TRUE(QRect(at, editor->size()).contains(spinner)) << "the spinner inside the count's cell";
            // QRect::right() is left plus width minus one, so the same one is taken off here. The
            // spinner has to end flush with the box.
            EXPECT_EQ(spinner.right(), at.x() + editor->width() - 1);
            kbtest::grabShot(*grid, QStringLiteral("mm-grid-count-in-view"));
        }
        // A different editor is open on each pass, so Escape goes to whichever widget has the
        // focus. The grid must be enabled again before the next pass selects a cell.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(g->isEnabled());
    }
}

TEST_F(MMGridEditTest, TheMemoIsEditedWrappedOverItsTallCellAndCutToItsWidth)
{
    // Six copies of the 69-character sentence make 414 characters: enough to wrap over several
    // lines, yet below the 438 at which a memo is cut.
    const QString longMemo = QStringLiteral("Organized the spring safety day at the marina and ran the boat show. ").repeated(6);
    const long id = openOn({{"MM_Prec", "E"}, {"MM_Memo", longMemo.left(kMMMemoWidth)}}, MMGrid::colMemo);
    grid->resize(1100, 700);
    // Row heights are in twips, so the tolerance of 15 is one pixel at 96 dpi. The editor's own
    // height is in pixels, which is why its limit below goes through toPixelsY.
    EXPECT_NEAR(grid->Grid->RowHeight(grid->Grid->Row()), 2000, 15);
    enter();
    // The whole memo is read in the editor as wrapped lines over the tall cell.
    ASSERT_TRUE(grid->MemoText->isVisibleTo(grid.get()));
    EXPECT_FALSE(grid->EditText->isVisibleTo(grid.get()));
    EXPECT_EQ(grid->MemoText->toPlainText(), longMemo.left(kMMMemoWidth).trimmed());
    // The layout of a QPlainTextEdit gives its document height in lines and not in pixels, so this
    // asks for more than four wrapped lines.
    EXPECT_GT(grid->MemoText->document()->documentLayout()->documentSize().height(), 4);
    EXPECT_GE(grid->MemoText->height(), toPixelsY(1800));
    grid->show();
    kbtest::grabShot(*grid, QStringLiteral("MMGrid_memo_editor"));
    EXPECT_THAT(kbtest::layoutFaults(*grid, {grid->MemoText}), IsEmpty());

    // The 500 characters are set in one go, past the limit. Once the next key has been handled the
    // box holds the first 438, and the b typed at the end is not among them.
    grid->MemoText->setPlainText(QString(500, u'a'));
    grid->MemoText->moveCursor(QTextCursor::End);
    QTest::keyClick(grid->MemoText, Qt::Key_B);
    EXPECT_EQ(grid->MemoText->toPlainText(), QString(438, u'a'));
    // Each line break, whether CR LF or a lone LF, turns into one space, so the memo is stored as
    // a single line.
    grid->MemoText->setPlainText(QStringLiteral("Chaired\r\nthe\nboat show"));
    QTest::keyClick(grid->MemoText, Qt::Key_Return);
    EXPECT_FALSE(grid->MemoText->isVisibleTo(grid.get()));
    const QString stored = mm(id, QStringLiteral("MM_Memo")).toString();
    // The stored memo is padded to full width: 21 characters of text and 417 of white space.
    // Comparisons of the text therefore trim it first.
    EXPECT_EQ(stored.size(), 438);
    EXPECT_EQ(stored.trimmed(), QStringLiteral("Chaired the boat show"));
    EXPECT_EQ(mm(id, QStringLiteral("MM_Prec")).toString(), QStringLiteral("N"));

    // Escape throws an open edit away.
    enter();
    QTest::keyClicks(grid->MemoText, QStringLiteral(" and more"));
    QTest::keyClick(grid->MemoText, Qt::Key_Escape);
    EXPECT_FALSE(grid->MemoText->isVisibleTo(grid.get()));
    // This compares the full padded text, so even a changed blank would show.
    EXPECT_EQ(mm(id, QStringLiteral("MM_Memo")).toString(), stored);
    EXPECT_EQ(cell(MMGrid::colMemo).trimmed(), QStringLiteral("Chaired the boat show"));
    // Escape closes the editor and must not go on to close the worksheet as well.
    EXPECT_TRUE(grid->isVisible());

    // A double quote typed into the box becomes an apostrophe.
    enter();
    grid->MemoText->clear();
    QTest::keyClicks(grid->MemoText, QStringLiteral("the \"Keel\""));
    EXPECT_EQ(grid->MemoText->toPlainText(), QStringLiteral("the 'Keel'"));
}

TEST_F(MMGridEditTest, EmptyingTheMemoOfAnAcceptedRowMakesItNoData)
{
    const long id = openOn({{"MM_Prec", "A"}, {"MM_Memo", "Ran the picnic"}}, MMGrid::colMemo);
    enter();
    grid->MemoText->clear();
    // Called directly in place of the Enter key. With the memo gone the row has no content left,
    // so the memo becomes null, not a run of blanks, and A falls back to E.
    grid->ProcessEditText();
    EXPECT_TRUE(mm(id, QStringLiteral("MM_Memo")).isNull());
    EXPECT_EQ(mm(id, QStringLiteral("MM_Prec")).toString(), QStringLiteral("E"));
}

TEST_F(MMGridEditTest, TheTagCellTogglesTheMembersTag)
{
    const long id = openOn({{"MM_Prec", "N"}}, MMGrid::colTag);
    // The tag belongs to the member and is read from Members, not from MeritMarks. Enter toggles
    // it at once, so no editor may be left open.
    enter();
    EXPECT_EQ(cell(MMGrid::colTag), QStringLiteral("*"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Tag FROM Members WHERE Mem_ID = %1").arg(id)).toBool());
    enter();
    EXPECT_EQ(cell(MMGrid::colTag), QString());
    EXPECT_FALSE(scalar(QStringLiteral("SELECT Tag FROM Members WHERE Mem_ID = %1").arg(id)).toBool());
    EXPECT_FALSE(grid->EditText->isVisibleTo(grid.get()));
}

TEST_F(MMGridEditTest, TheStatusPopUpOffersWhatTheStatusAllows)
{
    const long id = openOn({{"MM_Prec", "A"}, {"MM_C1name", "PI"}, {"MM_C1taught", 2}, {"MM_Memo", "x"}},
        MMGrid::colStatus);
    enter();
    ASSERT_TRUE(grid->mnuMMstatus->isVisible());
    std::vector<int> enabled;
    // Separators take up indices of their own, so they are skipped to leave just the items a user
    // can choose.
    for (int i = 1; i <= 10; ++i) {
        if (grid->mnuMMstat[i]->isEnabled() && !grid->mnuMMstat[i]->isSeparator())
            enabled.push_back(i);
    }
    // For an accepted row, items 1, 4 and 10 can be chosen. Item 5 stands for the present status:
    // it is ticked but cannot be chosen again. Item 4 rejects the row and item 10 clears the
    // record.
    EXPECT_EQ(enabled, (std::vector<int> {1, 4, 10}));
    EXPECT_TRUE(grid->mnuMMstat[5]->isChecked());
    kbtest::grabShot(*grid->mnuMMstatus, QStringLiteral("mmgrid-status-popup"));
    grid->mnuMMstat[4]->trigger();
    EXPECT_EQ(mm(id, QStringLiteral("MM_Prec")).toString(), QStringLiteral("X"));
    EXPECT_EQ(cell(MMGrid::colStatus), QStringLiteral("Rejected"));

    grid->Grid->setCol(MMGrid::colStatus);
    enter();
    // Clearing the record empties the memo, the course and its count together and sets the status
    // to E, whatever it was before.
    grid->mnuMMstat_Click(10);
    EXPECT_TRUE(mm(id, QStringLiteral("MM_Memo")).isNull());
    EXPECT_TRUE(mm(id, QStringLiteral("MM_C1name")).isNull());
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1taught")).toInt(), 0);
    EXPECT_EQ(mm(id, QStringLiteral("MM_Prec")).toString(), QStringLiteral("E"));
    EXPECT_EQ(cell(MMGrid::colStatus), QStringLiteral("No Data"));
    EXPECT_EQ(cell(MMGrid::colC1taught), QStringLiteral("0"));
    EXPECT_EQ(cell(MMGrid::colMemo), QString());

    // A "No Data" row opens no pop-up.
    grid->mnuMMstatus->hide();
    grid->Grid->setCol(MMGrid::colStatus);
    // The earlier Enter opened the pop-up and the handler was then called directly, so the menu
    // was hidden by hand first; a menu still open from then would make the next check fail.
    enter();
    EXPECT_FALSE(grid->mnuMMstatus->isVisible());
}

TEST_F(MMGridEditTest, AFailedWriteKeepsTheStoredRecordAndShowsIt)
{
    const long id = openOn({{"MM_Prec", "N"}, {"MM_C1name", "PI"}, {"MM_C1taught", 4}}, MMGrid::colC1taught);
    // This copy is taken before the records are altered, so that CurMM can be compared with it
    // after the failed write.
    const MeritMarkRecord stored = grid->CurMM;
    grid->NewMMclear();
    grid->NewMM2CurMM();
    grid->NewMM.MM_C1name = QStringLiteral("  ");
    grid->NewMM.MM_C1taught = 70000; // beyond a 16-bit count
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("MM grid, UpdateMM"));
        // A failed write is told in a message box and returned as false, and neither change flag
        // may go up.
        EXPECT_FALSE(grid->UpdateMM());
    }
    EXPECT_EQ(grid->CurMM, stored);
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1name")).toString(), QStringLiteral("PI"));
    EXPECT_FALSE(gMMChanged);
    EXPECT_FALSE(gDBchanged);

    // "Clear Record" on the row after a refill clears what is stored.
    grid->FillGrid();
    // The refill loads the rows again, so the current cell is found anew through the member's id.
    grid->Grid->setRow(rowOf(id));
    grid->Grid->setCol(MMGrid::colStatus);
    enter();
    grid->mnuMMstat_Click(10);
    EXPECT_TRUE(mm(id, QStringLiteral("MM_C1name")).isNull());
    EXPECT_EQ(mm(id, QStringLiteral("MM_C1taught")).toInt(), 0);
    EXPECT_EQ(mm(id, QStringLiteral("MM_Prec")).toString(), QStringLiteral("E"));
}

// The worksheet's own edit path: a write the database refuses is told, and
// the cells show what is stored again, not what was typed.
TEST_F(MMGridEditTest, AWriteRefusedThroughTheGridShowsTheStoredValuesAgain)
{
    const long id = openOn({{"MM_Prec", "N"}, {"MM_C1name", "PI"}, {"MM_C1taught", 4},
                               {"MM_Memo", "Chaired the boat show"}},
        MMGrid::colMemo);
    // A second connection adds a trigger to the database file. A trigger is part of the schema, so
    // it outlives this connection and also stops the program's own updates. It is added after
    // openOn because the row has to be in place first.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                  "CREATE TRIGGER refuse_marks BEFORE UPDATE ON MeritMarks BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    // Kept from before the edit, to show that the refused write leaves the status text as it was.
    const QString status = cell(MMGrid::colStatus);

    enter();
    grid->MemoText->setPlainText(QString());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("MM grid, UpdateMM"));
        QTest::keyClick(grid->MemoText, Qt::Key_Return);
    }
    // The box was emptied, so finding the old text here means that the cell was filled from the
    // stored record again.
    EXPECT_EQ(cell(MMGrid::colMemo).trimmed(), QStringLiteral("Chaired the boat show"));
    EXPECT_EQ(cell(MMGrid::colPrec), QStringLiteral("N"));
    EXPECT_EQ(cell(MMGrid::colStatus), status);
    EXPECT_EQ(mm(id, QStringLiteral("MM_Memo")).toString().trimmed(), QStringLiteral("Chaired the boat show"));
    EXPECT_FALSE(gMMChanged);
}
