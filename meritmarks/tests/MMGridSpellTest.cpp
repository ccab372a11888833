// Spell check of the worksheet's memos: the memo in the edit box and every
// memo in turn, stored by the worksheet's own rules.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/ProgramPaths.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/spell/Spelling.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

using namespace kb;
using mmtest::MMTest;

namespace {

// Queues an answer for the next spell dialog in the script. The dialog must stop at word; an empty
// replacement is answered with Ignore, any other with Change.
void change(kbtest::DialogScript& script, const QString& word, const QString& to)
{
    // The handler copies word and to, because it runs when the dialog opens, after this function
    // has returned.
    script.modal(QStringLiteral("SpellDialog"), [=](QWidget* w) {
        auto* d = static_cast<SpellDialog*>(w);
        EXPECT_EQ(d->Word, word);
        d->txtChange->setText(to);
        d->choose(to.isEmpty() ? SpellDialog::Ignore : SpellDialog::Change);
    });
}

} // namespace

class MMGridSpellTest : public MMTest {
protected:
    void SetUp() override
    {
        MMTest::SetUp();
        gSpellCheck = true;
        addCommander();
    }
    void TearDown() override
    {
        gSpellCheck = false;
        MMTest::TearDown();
    }
    // Adds a member with the fixture's defaults and gives it a row with status N. An invalid
    // QVariant as memo leaves the column Null.
    long withMemo(const QVariant& memo)
    {
        const long id = addMember({});
        addMM(id, {{"MM_Prec", "N"}, {"MM_Memo", memo}});
        return id;
    }
};

TEST_F(MMGridSpellTest, TheCommandIsOfferedOnlyWithTheSettingAndTheDictionary)
{
    // The window is opened again after each change below, so each check sees the state the menu
    // gets on opening.
    EXPECT_TRUE(openGrid().mnuEditSpell->isEnabled());
    gSpellCheck = false;
    EXPECT_FALSE(openGrid().mnuEditSpell->isEnabled());
    gSpellCheck = true;
    // The dictionary path is a global that outlives the test, so it is put back at the end.
    const QString saved = gSpellDictionary;
    gSpellDictionary = path(QStringLiteral("none/en_US"));
    EXPECT_FALSE(openGrid().mnuEditSpell->isEnabled());
    gSpellDictionary = saved;
}

TEST_F(MMGridSpellTest, EveryMemoIsCheckedAndStoredAsAnEditStoresIt)
{
    const long first = withMemo(QStringLiteral("Tought the piloting class"));
    const long empty = withMemo(QVariant());
    const long fine = withMemo(QStringLiteral("Chaired the boat show"));
    openGrid();
    {
        kbtest::DialogScript script;
        // The count takes in the row whose memo is Null, hence 3 and not 2. Cancelling here must
        // leave the misspelt memo alone: the second run below still finds it.
        script.cancel(QStringLiteral("will spell check 3 database records."));
        grid->mnuEditSpell_Click();
    }
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("will spell check 3 database records."), vbOK);
    // The replacement brings a line break into the memo. The stored text has one blank in its
    // place, so Taught, CR, LF, and becomes "Taught and".
    change(script, QStringLiteral("Tought"), QStringLiteral("Taught\r\nand"));
    script.msgBox(QStringLiteral("Spell check over"));
    grid->mnuEditSpell_Click();
    const QString stored = mm(first, QStringLiteral("MM_Memo")).toString();
    // A stored memo is padded to the full column width, which is why the texts are compared
    // trimmed.
    EXPECT_EQ(stored.size(), kMMMemoWidth);
    EXPECT_EQ(stored.trimmed(), QStringLiteral("Taught and the piloting class"));
    // A memo that was Null stays Null and is not turned into a field of blanks.
    EXPECT_TRUE(mm(empty, QStringLiteral("MM_Memo")).isNull());
    EXPECT_EQ(mm(fine, QStringLiteral("MM_Memo")).toString().trimmed(), QStringLiteral("Chaired the boat show"));
    EXPECT_TRUE(gMMChanged);
}

TEST_F(MMGridSpellTest, TheEditBoxMemoIsCorrectedAndProcessedAsAfterEnter)
{
    const long id = withMemo(QStringLiteral("old"));
    openGrid();
    grid->Grid->setRow(rowOf(id));
    grid->Grid->setCol(MMGrid::colMemo);
    // Enter on the memo column opens the edit box over the current cell, so row and column must be
    // set first.
    QTest::keyClick(grid->Grid, Qt::Key_Return);
    ASSERT_TRUE(grid->MemoText->isVisibleTo(grid.get()));
    // The text is in the box alone at this point; the table still holds "old". The check must take
    // its text from the box.
    grid->MemoText->setPlainText(QStringLiteral("Led the rendezvus"));
    {
        kbtest::DialogScript script;
        // With the edit box open, neither the question about the number of records nor a closing
        // message is scripted: the correction goes straight into the row.
        change(script, QStringLiteral("rendezvus"), QStringLiteral("rendezvous"));
        grid->mnuEditSpell_Click();
    }
    EXPECT_EQ(mm(id, QStringLiteral("MM_Memo")).toString().trimmed(), QStringLiteral("Led the rendezvous"));

    grid->Grid->setRow(rowOf(id));
    grid->Grid->setCol(MMGrid::colMemo);
    QTest::keyClick(grid->Grid, Qt::Key_Return);
    ASSERT_TRUE(grid->MemoText->isVisibleTo(grid.get()));
    kbtest::DialogScript script;
    // The second pass finds nothing to correct, so no dialog opens and the closing message alone
    // tells that the check ran.
    script.msgBox(QStringLiteral("Spell check over"));
    grid->mnuEditSpell_Click();
    EXPECT_EQ(mm(id, QStringLiteral("MM_Memo")).toString().trimmed(), QStringLiteral("Led the rendezvous"));
}

TEST_F(MMGridSpellTest, AnErrorInTheWholeCheckIsTheOneMessage)
{
    const long id = withMemo(QStringLiteral("Tought the class"));
    withMemo(QStringLiteral("Chaired the boat show"));
    openGrid();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("will spell check 2 database records."), vbOK);
    // The row is deleted from inside the dialog's handler, after its memo was read and before the
    // correction is written.
    script.modal(QStringLiteral("SpellDialog"), [=](QWidget* w) {
        // The row goes while it is being checked: its write fails.
        gDB->Execute(QStringLiteral("DELETE FROM MeritMarks WHERE Mem_ID = %1").arg(id));
        auto* d = static_cast<SpellDialog*>(w);
        d->txtChange->setText(QStringLiteral("Taught"));
        d->choose(SpellDialog::Change);
    });
    // The error box takes the place of the closing message: after the failed write no "Spell check
    // over" is scripted.
    script.msgBox(QStringLiteral("MM grid, Spell Check"));
    grid->mnuEditSpell_Click();
    // The grid no longer lists the deleted member once the error has been reported.
    EXPECT_EQ(rowOf(id), -1);
}
