// Adding and deleting committees: numbering, the position rule, the checks
// that refuse a committee, and deletes of whole committees or of levels.
#include "core/DBcommon.h"
#include "organization/AddCom.h"
#include "organization/DelCom.h"
#include "organization/tests/OrgFixture.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <sqlite3.h>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// Drives the AddCom and DelCom dialogs by setting their controls and calling their click handlers
// directly, then reads the tables back with SQL. The outcome shows in two places: the global
// gFormResult, which becomes "Add" or "Del" on success and stays empty on a refusal, and the rows
// of CommDesc and MemberCom. A message box that a handler will raise has to be scripted before the
// click. Member 10 exists in each test so that assignments have somebody to belong to.
class CommitteeTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"));
    }

    // Writes a row straight into CommDesc, past the dialog and its checks, so a test can choose
    // the code, the levels and the protection itself. The mask is fixed at positions 0 and 3.
    void addCommittee(const QString& code, const QString& title, bool s, bool d, bool n, bool isProtected = false)
    {
        // The words go into the SQL without quotes, as Jet's boolean literals.
        const auto yes = [](bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
        // Single quotes in the title are doubled, so "Captain's Table" does not end the SQL string
        // early. The arguments are filled in by one arg call, so a percent sign with a digit
        // inside a title would not be taken for a placeholder.
        exec(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title, Com_Mask, Level_S, Level_D, Level_N, "
                            "Protected) VALUES ('%1', '%2', '100100000', %3, %4, %5, %6)")
                 .arg(code, QString(title).replace(u'\'', QStringLiteral("''")), yes(s), yes(d), yes(n), yes(isProtected)));
    }

    // Adds a committee through the dialog: department, name, positions.
    std::unique_ptr<AddCom> add(const QString& department, const QString& name, std::initializer_list<int> positions = {})
    {
        // The dialog is returned filled in but not yet submitted. The caller can still change
        // checks before it calls cmdAdd_Click.
        auto dialog = std::make_unique<AddCom>();
        dialog->cmbDept->setCurrentIndex(dialog->cmbDept->findText(department));
        dialog->Text1->setText(name);
        // These checks come on top of those the dialog makes at opening, and they are set in list
        // order, so the rule between committee posts and individual posts applies as each one is
        // set.
        for (int i : positions)
            dialog->chkPos[i]->setChecked(true);
        return dialog;
    }

    // The argument is a prefix of the code: "2" gives a whole department, while "261" gives that
    // one committee. The star is Jet's wildcard, and the sort by code puts the highest number
    // last, which the numbering test relies on.
    QStringList committees(const QString& digit)
    {
        return rows(QStringLiteral("SELECT Com_Code, Com_Title, Com_Mask, Level_S, Level_D, Level_N FROM CommDesc "
                                   "WHERE Com_Code LIKE '%1*' ORDER BY Com_Code")
                        .arg(digit));
    }
};

// The first digit of the code comes from the department and the other two are the number. With
// nothing at 260 or above the first addition gets 260, the next 261, and in a department whose
// highest is 575 the next is 576.
TEST_F(CommitteeTest, AddedCommitteesNumberFromSixtyOrAboveTheHighest)
{
    auto dialog = add(QStringLiteral("Executive & General Committees"), QStringLiteral("Regatta Committee"));
    EXPECT_TRUE(dialog->chkPos[0]->isChecked()) << "Chairperson checked at opening";
    EXPECT_TRUE(dialog->chkS->isChecked());
    EXPECT_FALSE(dialog->chkD->isChecked());
    // Position 0 is already checked, so checking 3 as well gives a mask with ones in the first and
    // fourth places: 100100000.
    dialog->chkPos[3]->setChecked(true);
    dialog->cmdAdd_Click();
    EXPECT_EQ(gFormResult, QStringLiteral("Add"));
    // An unchecked level reads back as empty text rather than 0, which tells a level never
    // assigned from one that was cleared.
    EXPECT_EQ(committees(QStringLiteral("2")).last(), QStringLiteral("260|Regatta Committee|100100000|1||"))
        << "the unchecked levels are not assigned";
    // The row above compares without trailing blanks, so the fill to 50 characters has to be
    // measured separately.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Len(Com_Title) FROM CommDesc WHERE Com_Code = '260'")).toString(),
        QStringLiteral("50"))
        << "the title is kept filled to its column";
    gFormResult.clear();
    add(QStringLiteral("Executive & General Committees"), QStringLiteral("Dock Committee"))->cmdAdd_Click();
    EXPECT_TRUE(committees(QStringLiteral("2")).last().startsWith(QStringLiteral("261|Dock Committee")));

    // A gap is left on purpose between 560 and 575: the new number follows the highest one in use
    // and does not fill the gap.
    addCommittee(QStringLiteral("575"), QStringLiteral("Seminar Desk"), true, false, false);
    add(QStringLiteral("Educational Department"), QStringLiteral("Charts"))->cmdAdd_Click();
    EXPECT_TRUE(committees(QStringLiteral("5")).last().startsWith(QStringLiteral("576|Charts")));
}

TEST_F(CommitteeTest, ADistrictDatabaseOffersTheDistrictLevel)
{
    // The kind of database must be set before the dialog is built, since the level checked at
    // opening depends on it.
    useDistrict();
    AddCom dialog;
    EXPECT_TRUE(dialog.chkD->isChecked());
    EXPECT_FALSE(dialog.chkS->isChecked());
    EXPECT_EQ(dialog.cmbDept->itemText(0), QStringLiteral("Executive & General Committees"))
        << "the bridge is not offered";
}

// Positions 7 and 8 are the individual posts and may stand together. Checking one of them clears
// the committee posts, and checking a committee post clears both of them.
TEST_F(CommitteeTest, CommitteePostsAndIndividualPostsExcludeEachOther)
{
    AddCom dialog;
    // Position 0 was checked at opening, so this already has something to clear.
    dialog.chkPos[7]->setChecked(true);
    EXPECT_FALSE(dialog.chkPos[0]->isChecked());
    dialog.chkPos[8]->setChecked(true);
    EXPECT_TRUE(dialog.chkPos[7]->isChecked()) << "the two individual posts go together";
    dialog.chkPos[3]->setChecked(true);
    EXPECT_FALSE(dialog.chkPos[7]->isChecked());
    EXPECT_FALSE(dialog.chkPos[8]->isChecked());
    EXPECT_TRUE(dialog.chkPos[3]->isChecked());

    // The handler is called directly because no focus moves in this test. Of the 70 characters
    // typed, 60 remain.
    dialog.Text1->setText(QString(70, u'x'));
    dialog.Text1_LostFocus();
    EXPECT_EQ(dialog.Text1->text().size(), 60);
}

// Each case breaks one rule and expects that rule's message. A refusal must leave gFormResult
// empty and the list of codes as it was.
TEST_F(CommitteeTest, ACommitteeIsRefusedWithItsReasonAndNothingWritten)
{
    // This title sits under digit 2 but is tried again in another department, so the search for
    // equal names has to cross departments.
    addCommittee(QStringLiteral("259"), QStringLiteral("Captain's Table"), true, false, false);
    // With 599 taken, the next number would be 600, which no longer begins with the department's
    // digit. The "Too Far" case depends on this row.
    addCommittee(QStringLiteral("599"), QStringLiteral("Last One"), true, false, false);
    const QStringList before = rows(QStringLiteral("SELECT Com_Code FROM CommDesc"));
    // A positionOff of -1 leaves the positions alone, otherwise that position is unchecked. With
    // levels false the squadron level is unchecked, the one this kind of database has checked at
    // opening.
    struct Case {
        QString department;
        QString name;
        int positionOff;
        bool levels;
        QString message;
    };
    // "auditing committee " differs from the stored title in case and in its trailing blank and
    // still counts as the same name. That case also uses the department that 599 has filled, so it
    // shows the name being checked before a number is sought.
    const Case cases[] = {
        {QStringLiteral("Executive Department"), QStringLiteral("   "), -1, true, QStringLiteral("Committee must have a name")},
        {QStringLiteral("Educational Department"), QStringLiteral("auditing committee "), -1, true,
            QStringLiteral("Committee with same name already exists.")},
        {QStringLiteral("Executive Department"), QStringLiteral("Captain's Table"), -1, true,
            QStringLiteral("Committee with same name already exists.")},
        {QStringLiteral("Executive Department"), QStringLiteral("New"), 0, true, QStringLiteral("Committee positions required")},
        {QStringLiteral("Executive Department"), QStringLiteral("New"), -1, false, QStringLiteral("Applicable levels required")},
        {QStringLiteral("Educational Department"), QStringLiteral("Too Far"), -1, true,
            QStringLiteral("AddCom, cannot make committee.")},
    };
    for (const Case& c : cases) {
        auto dialog = add(c.department, c.name);
        // Position 0 is the one checked at opening, so unchecking it leaves the committee with no
        // position at all.
        if (c.positionOff >= 0)
            dialog->chkPos[c.positionOff]->setChecked(false);
        if (!c.levels)
            dialog->chkS->setChecked(false);
        // The expected box is scripted ahead of the click, because the handler shows it before it
        // returns.
        kbtest::DialogScript script;
        script.msgBox(c.message);
        dialog->cmdAdd_Click();
        EXPECT_TRUE(gFormResult.isEmpty()) << c.name.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Com_Code FROM CommDesc")), before);
}

TEST_F(CommitteeTest, DeletingAWholeCommitteeTakesItsAssignmentsOfBothWatches)
{
    addCommittee(QStringLiteral("261"), QStringLiteral("Regatta Committee"), true, true, false);
    addJob(10, QStringLiteral("S"), QStringLiteral("261"), QStringLiteral("0"));
    // The last argument puts this copy of the assignment in the next watch. It has to go together
    // with the current one.
    addJob(10, QStringLiteral("S"), QStringLiteral("261"), QStringLiteral("0"), -1, true);
    // A row of another committee, which must survive the delete.
    addJob(10, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("0"));
    DelCom dialog;
    EXPECT_EQ(dialog.Combo2->currentText(), QStringLiteral("Regatta Committee")) << "protected ones are not listed";
    // Check3 stands for the squadron level, Check2 for the district and Check1 for the national
    // one. This committee has no national level, so Check1 is hidden.
    EXPECT_TRUE(dialog.Check2->isChecked());
    EXPECT_TRUE(dialog.Check3->isChecked());
    EXPECT_TRUE(dialog.Check1->isHidden());
    // All the levels the committee has are checked, so its row in CommDesc goes too instead of
    // having its levels cleared.
    dialog.cmdDelete_Click();
    EXPECT_EQ(gFormResult, QStringLiteral("Del"));
    EXPECT_TRUE(committees(QStringLiteral("261")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT Committee FROM MemberCom")), QStringList {QStringLiteral("204")});
}

TEST_F(CommitteeTest, DeletingCheckedLevelsKeepsTheOthersWithTheirAssignments)
{
    addCommittee(QStringLiteral("261"), QStringLiteral("Regatta's \"Race\" Committee"), true, true, true);
    addJob(10, QStringLiteral("S"), QStringLiteral("261"), QStringLiteral("0"));
    addJob(10, QStringLiteral("D"), QStringLiteral("261"), QStringLiteral("0"));
    // The national assignment belongs to the next watch, so the test also shows that deleting a
    // level reaches both watches.
    addJob(10, QStringLiteral("N"), QStringLiteral("261"), QStringLiteral("0"), 0, true);
    DelCom dialog;
    // The code is looked up from the title. Without it the delete would have nothing to work on,
    // so the test stops here on a mismatch.
    ASSERT_EQ(dialog.ComCode, QStringLiteral("261")) << "a title with quotes is found";
    // Unchecking the squadron level keeps it; the district and national levels stay checked and
    // are deleted. CommDesc then reads 1, 0, 0, and of the three assignments the squadron one
    // remains.
    dialog.Check3->setChecked(false);
    dialog.cmdDelete_Click();
    EXPECT_EQ(committees(QStringLiteral("261")), QStringList {QStringLiteral("261|Regatta's \"Race\" Committee|100100000|1|0|0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT SDN FROM MemberCom")), QStringList {QStringLiteral("S")});
}

TEST_F(CommitteeTest, NoLevelCheckedAsksBeforeDeletingTheWholeCommittee)
{
    addCommittee(QStringLiteral("261"), QStringLiteral("Regatta Committee"), true, false, false);
    DelCom dialog;
    // The committee has the squadron level alone, so unchecking it leaves no level checked and
    // leads to the question.
    dialog.Check3->setChecked(false);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("No checked levels, delete committee?"), vbNo);
        dialog.cmdDelete_Click();
    }
    EXPECT_TRUE(gFormResult.isEmpty());
    EXPECT_EQ(committees(QStringLiteral("261")).size(), 1);
    // The first script ended with its block, so this one starts afresh. The dialog is still usable
    // after No, and the same one is clicked again.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Delete committee"), vbYes);
    dialog.cmdDelete_Click();
    EXPECT_TRUE(committees(QStringLiteral("261")).isEmpty());
}

// Earlier versions stored added committees with Protected left Null.
TEST_F(CommitteeTest, AnAddedCommitteeAndOneStoredWithoutProtectionAreOfferedForDeleting)
{
    add(QStringLiteral("Executive & General Committees"), QStringLiteral("Regatta Committee"))->cmdAdd_Click();
    // Protected must be written as 0. A Null here would read as 0 through toInt as well, hence the
    // separate check for Null.
    const QVariant stored = scalar(QStringLiteral("SELECT Protected FROM CommDesc WHERE Com_Code = '260'"));
    EXPECT_FALSE(stored.isNull());
    EXPECT_EQ(stored.toInt(), 0);
    // Protected is left out of the column list, so the row gets Null there.
    exec(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title, Com_Mask, Level_S) "
                        "VALUES ('262', 'Dock Committee', '100100000', TRUE)"));
    DelCom dialog;
    // The titles are trimmed because an added one is stored filled with blanks to its column's
    // width.
    QStringList offered;
    for (int i = 0; i < dialog.Combo2->count(); ++i)
        offered << dialog.Combo2->itemText(i).trimmed();
    // Code order, 260 before 262; by name the Dock Committee would come first.
    EXPECT_EQ(offered, (QStringList {QStringLiteral("Regatta Committee"), QStringLiteral("Dock Committee")}));
}

TEST_F(CommitteeTest, ADepartmentOfProtectedCommitteesOffersNothingToDelete)
{
    DelCom dialog;
    // Choosing the department refills the committee list. With nothing left to offer, the list
    // shows a notice instead and Delete is disabled, so the notice cannot be deleted as if it were
    // a committee.
    dialog.Combo1->setCurrentIndex(dialog.Combo1->findText(QStringLiteral("Commander's Department")));
    EXPECT_EQ(dialog.Combo2->currentText(), QStringLiteral("No committes to delete in this department"));
    EXPECT_FALSE(dialog.cmdDelete->isEnabled());
}

TEST_F(CommitteeTest, ADeleteThatFailsPartWayRollsBack)
{
    addCommittee(QStringLiteral("261"), QStringLiteral("Regatta Committee"), true, true, true);
    addJob(10, QStringLiteral("S"), QStringLiteral("261"), QStringLiteral("0"));
    addJob(10, QStringLiteral("D"), QStringLiteral("261"), QStringLiteral("0"));
    // The file refuses to lose a district-level row: a failure half-way,
    // after the committee's levels and its squadron rows were changed.
    sqlite3* raw = nullptr;
    // The trigger is created through a separate SQLite connection to the same file, without going
    // through the program's own database layer.
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
    // RAISE(ABORT) undoes the statement that failed but keeps the earlier ones of the same
    // transaction. The levels and the squadron row therefore come back only if the dialog rolls
    // the transaction back itself.
    ASSERT_EQ(sqlite3_exec(raw,
                  "CREATE TRIGGER refuse BEFORE DELETE ON MemberCom WHEN OLD.SDN = 'D' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the dialog works, so that this connection holds no lock on the file.
    sqlite3_close(raw);
    DelCom dialog;
    // Keeping the national level makes this a delete of levels, not of the whole committee.
    dialog.Check1->setChecked(false);
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("DelCom, Cannot delete selected committee."));
    dialog.cmdDelete_Click();
    EXPECT_TRUE(gFormResult.isEmpty());
    // All three levels read 1 again, although two of them had been cleared before the failure.
    EXPECT_EQ(committees(QStringLiteral("261")), QStringList {QStringLiteral("261|Regatta Committee|100100000|1|1|1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT SDN FROM MemberCom ORDER BY SDN")),
        (QStringList {QStringLiteral("D"), QStringLiteral("S")}));
}

TEST_F(CommitteeTest, LookAsTheCommitteeDialogsShould)
{
    auto dialog = add(QStringLiteral("Executive Department"), QStringLiteral("Regatta Committee"), {3, 4});
    dialog->show();
    // Lets Qt lay out and paint the window before the picture is taken and the layout is measured.
    QApplication::processEvents();
    kbtest::grabShot(*dialog, QStringLiteral("AddCom"));
    EXPECT_THAT(kbtest::layoutFaults(*dialog), IsEmpty());
    dialog->hide();
    // Codes of the Executive Department begin with 4. Without an unprotected committee there, the
    // dialog would be pictured with its delete button disabled.
    addCommittee(QStringLiteral("461"), QStringLiteral("Regatta Committee"), true, true, false);
    DelCom remover;
    remover.Combo1->setCurrentIndex(remover.Combo1->findText(QStringLiteral("Executive Department")));
    remover.show();
    QApplication::processEvents();
    kbtest::grabShot(remover, QStringLiteral("DelCom"));
    EXPECT_THAT(kbtest::layoutFaults(remover), IsEmpty());
    remover.hide();
}

} // namespace
