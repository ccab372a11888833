// The K-604 report form on a real squadron database: adding members,
// choosing actions, editing names in the grid, and saving in one piece.
#include "hqexchange/tests/ExchangeFixture.h"

#include "core/DBcommon.h"
#include "hqexchange/K604.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/Wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <sqlite3.h>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using namespace exchangetest;

// Drives the K-604 form by its own widgets against a freshly made squadron database, then reads
// the K604 table back with SQL to see what was stored. A test fills the table first where it needs
// earlier reports, builds the form in an inner block, queues the message box answers, clicks Quit
// and checks the rows once the form is gone. The global gK604Saved carries the outcome of a save
// out of the form, so it is cleared before a test relies on it.
class K604Test : public ExchangeTest {
protected:
    void SetUp() override
    {
        // The order matters: the database has to exist and be remembered as primary before
        // start(), and the box about the DLL has to be expected before start() can raise it.
        ExchangeTest::SetUp();
        db = makeUnitDatabase(QStringLiteral("DBQZX.mdb"), QStringLiteral("Quayside"), QStringLiteral("QZX"), 74, 4, 3);
        rememberPrimary(QStringLiteral("DBQZX.mdb"));
        shelltest::Boxes boxes;
        boxes.expect(QStringLiteral("postline.dll file not found"));
        start();
        // A global outlives each test, so a save in an earlier test would otherwise still show
        // here.
        gK604Saved = false;
    }
    long count(const QString& where)
    {
        // The condition is pasted into the SQL as it stands, so callers double their own
        // apostrophes; "True" counts the whole table.
        return scalar(db, QStringLiteral("SELECT COUNT(*) FROM K604 WHERE ") + where).toLongLong();
    }
    static void addMember(K604& form, int entry)
    {
        form.cmbName->setCurrentIndex(entry);
        form.cmdAdd->click();
    }
    static void moveTo(K604& form, int row, int col)
    {
        form.Grid->setRow(row);
        form.Grid->setCol(col);
    }
    static void enter(K604& form) { QTest::keyClick(form.Grid, Qt::Key_Return); }
    static void chooseAction(K604& form, int row, int index)
    {
        // Column 2 holds the action, and Enter on it opens the list cmbDN over the cell.
        moveTo(form, row, 2);
        enter(form);
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(form.cmbDN->isVisible());
        form.cmbDN->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to make the form take the action.
        emit form.cmbDN->activated(index);
    }
    // Which of the row's columns 1 to 4 are coloured editable.
    static QString editable(K604& form, int row)
    {
        QString marks;
        for (int c = 1; c <= 4; ++c) {
            // CellEditable answers for the current cell, so the grid is moved to each one in turn.
            // The current cell is left in column 4, and a test that presses Enter next has to move
            // back first.
            moveTo(form, row, c);
            marks += form.CellEditable() ? u'E' : u'-';
        }
        return marks;
    }
};

TEST_F(K604Test, ANameChangeOpensTheNameCellsAndIsSavedCutToTheColumnSizes)
{
    {
        K604 form;
        form.show();
        addMember(form, 1);
        addMember(form, 1);
        addMember(form, 0);
        // Three adds give three rows, not four: the heading and two members, since the second add
        // of entry 1 is ignored.
        ASSERT_EQ(form.Grid->Rows(), 3);
        EXPECT_EQ(editable(form, 1), QStringLiteral("-E--"));
        // Enter on a cell coloured not editable opens nothing.
        moveTo(form, 1, 3);
        enter(form);
        EXPECT_FALSE(form.EditText->isVisible());
        EXPECT_TRUE(form.Grid->isEnabled());

        // Index 1 is the action stored as N, index 2 the one stored as D, and index 0 takes the
        // action away again.
        chooseAction(form, 1, 1);
        EXPECT_EQ(form.Grid->TextMatrix(1, 2), QStringLiteral("N"));
        EXPECT_EQ(editable(form, 1), QStringLiteral("-EEE"));
        moveTo(form, 1, 3);
        enter(form);
        ASSERT_TRUE(form.EditText->isVisible());
        form.EditText->clear();
        // The double quote is typed on purpose: the grid must show it as an apostrophe. The name
        // has 32 characters, longer than the column takes.
        QTest::keyClicks(form.EditText, QStringLiteral("O\"Brien-Featherstonehaugh-Smythe"));
        kbtest::grabShot(form, QStringLiteral("k604-editing"));
        // The box lies over its grid cell.
        EXPECT_THAT(kbtest::layoutFaults(form, {form.EditText}), IsEmpty());
        QTest::keyClick(form.EditText, Qt::Key_Return);
        EXPECT_FALSE(form.EditText->isVisible());
        // All 32 characters are still in the grid; the cut comes only with the save.
        EXPECT_EQ(form.Grid->TextMatrix(1, 3), QStringLiteral("O'Brien-Featherstonehaugh-Smythe"));

        chooseAction(form, 2, 2);
        EXPECT_EQ(editable(form, 2), QStringLiteral("-E--"));
        // Taking the action away closes the name cells again. Choosing N once more must bring back
        // the typed name, as the saved row shows below.
        chooseAction(form, 1, 0);
        EXPECT_EQ(editable(form, 1), QStringLiteral("-E--"));
        chooseAction(form, 1, 1);

        kbtest::DialogScript script;
        // The answer is queued before the click because the box opens while click() is still
        // running.
        script.msgBox(QStringLiteral("Save changes to K-604 table."), vbYes);
        form.cmdQuit->click();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_TRUE(gK604Saved);
    // The stored name is the first 25 characters: 7 for O'Brien, 1 for the hyphen and 17 for
    // Featherstonehaugh. The doubled apostrophe is SQL's way of writing one.
    EXPECT_EQ(count(QStringLiteral("Type = 'N' AND [Last] = 'O''Brien-Featherstonehaugh' AND Cert = 'C000002'")), 1);
    EXPECT_EQ(count(QStringLiteral("Type = 'D' AND [Last] = 'Sailor10' AND [First] = 'Ann'")), 1);
}

// The grid scrolled away from the current cell with the wheel: Enter on an
// action brings its row into view before the list is laid over the cell.
TEST_F(K604Test, TheActionListOpensOnItsCellInView)
{
    // These rows are stored before the form is built, so it opens with them. For i = 5 the row
    // gets Mem_ID 105, Cert C000005 and the name Deep000005.
    for (int i = 0; i < 24; ++i)
        exec(db,
            QStringLiteral("INSERT INTO K604 (Mem_ID, Cert, Type, [Last], [First]) "
                           "VALUES (%1, 'C%2', 'D', 'Deep%2', 'Al')")
                .arg(100 + i)
                .arg(i, 6, 10, QLatin1Char('0')));
    K604 form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    FlexGrid* grid = form.Grid;
    // Row 0 is the heading, so with 24 reports the last row is 24.
    const int last = grid->Rows() - 1;
    ASSERT_FALSE(grid->RowIsVisible(last)) << "the rows reach below the form";
    // Notch by notch, toward the user (down) or away from the user (up).
    const auto wheel = [grid](int notches) { kbtest::turnWheel(grid, notches); };
    // The two passes put the current row out of view on either side: first above the view, then
    // below it.
    for (const bool fromTop : {true, false}) {
        SCOPED_TRACE(fromTop ? "first row, wheeled down" : "last row walked to, wheeled up");
        moveTo(form, 1, 2);
        // The first pass leaves the grid scrolled, so both start from the same top row.
        grid->setTopRow(1);
        // Starting at row 1, last - 1 presses are needed: 23 of them reach row 24.
        if (!fromTop)
            for (int r = 1; r < last; ++r)
                QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(grid->Row(), fromTop ? 1 : last);
        ASSERT_TRUE(grid->RowIsVisible(grid->Row())) << "the walk scrolls the grid along";
        wheel(fromTop ? -10 : 10);
        if (fromTop)
            ASSERT_GT(grid->TopRow(), 5) << "far below the row";
        else
            ASSERT_EQ(grid->TopRow(), 1);
        ASSERT_FALSE(grid->RowIsVisible(grid->Row()));
        enter(form);
        ASSERT_TRUE(form.cmbDN->isVisible());
        // Both rectangles are mapped to the form's coordinates, because the list and the viewport
        // need not share a parent.
        const QRect view(grid->viewport()->mapTo(&form, QPoint(0, 0)), grid->viewport()->size());
        // The cell the list lies over, as tall as the cell.
        const QRect cell(form.cmbDN->parentWidget()->mapTo(&form, form.cmbDN->pos()),
            QSize(form.cmbDN->width(), toPixelsY(grid->CellHeight())));
        EXPECT_TRUE(view.contains(cell)) << "list at " << cell.y() << ", view " << view.y() << " to " << view.bottom();
        if (!fromTop)
            kbtest::grabShot(form, QStringLiteral("k604-action-list-in-view"));
        form.cmbDN->setCurrentIndex(1);
        emit form.cmbDN->activated(1);
        EXPECT_EQ(grid->TextMatrix(fromTop ? 1 : last, 2), QStringLiteral("N")) << "the choice goes to the row opened";
    }
}

TEST_F(K604Test, ClosingAsksOnlyAfterAChangeAndNoKeepsTheTable)
{
    exec(db, QStringLiteral("INSERT INTO K604 (Mem_ID, Cert, Type) VALUES (10, 'C000001', 'D')"));
    {
        K604 form;
        form.show();
        ASSERT_EQ(form.Grid->Rows(), 2);
        // No answer is queued, since closing an unchanged form asks nothing.
        form.cmdQuit->click();
    }
    {
        K604 form;
        form.show();
        addMember(form, 2);
        form.cmdRemove->click();
        EXPECT_EQ(form.Grid->Rows(), 2);
        // The first Remove took away the row just added; this one must leave the stored report in
        // the grid.
        form.cmdRemove->click();
        EXPECT_EQ(form.Grid->Rows(), 2);
        kbtest::DialogScript script;
        // The question still comes although the grid shows the same rows as at the start: adding
        // and removing a member counts as a change.
        script.msgBox(QStringLiteral("Save changes to K-604 table."), vbNo);
        form.cmdQuit->click();
    }
    EXPECT_EQ(count(QStringLiteral("True")), 1);
    EXPECT_FALSE(gK604Saved);

    // A row without an action is written without one; the death report
    // beside it is what offers the upload.
    const auto saveWithANewRow = [&] {
        // Entry 2 is the member with Mem_ID 30. The row is left without an action and the save is
        // confirmed.
        K604 form;
        form.show();
        addMember(form, 2);
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Save changes to K-604 table."), vbYes);
        form.cmdQuit->click();
    };
    saveWithANewRow();
    EXPECT_EQ(count(QStringLiteral("Type IS NULL AND Mem_ID = 30")), 1);
    EXPECT_TRUE(gK604Saved);

    // The only row has no action: it is kept, and no upload is offered.
    exec(db, QStringLiteral("DELETE FROM K604"));
    // The save before this set the flag, so it is cleared to show that this one does not.
    gK604Saved = false;
    saveWithANewRow();
    EXPECT_EQ(count(QStringLiteral("True")), 1);
    EXPECT_EQ(count(QStringLiteral("Type IS NULL AND Mem_ID = 30")), 1);
    EXPECT_FALSE(gK604Saved);
}

TEST_F(K604Test, AFailedSaveLosesNoReport)
{
    exec(db, QStringLiteral("INSERT INTO K604 (Mem_ID, Cert, Type) VALUES (10, 'C000001', 'D')"));
    // The trigger is added over a separate SQLite connection. It is stored in the database file,
    // so it still acts on the form's own connection after this one is closed.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &raw), SQLITE_OK);
    // RAISE(ABORT) makes the insert of member 30 fail while other members can still be written, so
    // the save breaks off part of the way.
    ASSERT_EQ(sqlite3_exec(raw,
                  "CREATE TRIGGER refuse_third BEFORE INSERT ON K604 WHEN NEW.Mem_ID = 30 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    {
        K604 form;
        form.show();
        addMember(form, 2);
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Save changes to K-604 table."), vbYes);
        // The boxes are queued in the order they appear: the question first, then the error the
        // failed save reports.
        script.msgBox(QStringLiteral("K-604 Form: SaveData"));
        form.cmdQuit->click();
    }
    // A save that cleared the table before writing and did not undo that on failure would lose
    // this earlier report. The total of one also shows that nothing of the failed save stays
    // behind.
    EXPECT_EQ(count(QStringLiteral("Mem_ID = 10 AND Type = 'D'")), 1);
    EXPECT_EQ(count(QStringLiteral("True")), 1);
}
