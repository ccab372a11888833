// The query builder window: load, box rules, field lists, FIND with its
// list and statement display, and what its buttons do with the result.

#include "query/QueryDB.h"

#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "core/QuerySelection.h"
#include "core/tests/HelpCatcher.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "printing/PrintRoster.h"
#include "query/ExportCSV.h"
#include "query/QueryOp.h"
#include "query/tests/QueryFixture.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <sqlite3.h>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using querytest::items;
using querytest::QueryDbTest;

namespace {

// Ticks through setChecked(), so the signals run and the box rules apply. The order of names
// matters: of two boxes that exclude each other, the later one stays.
void tick(QueryDB& form, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        form.Box(QString::fromLatin1(name))->setChecked(true);
}

// Buttons 3 to 6 are export, print, add to tags and save, which work on a found set. They must
// switch together; a mixed state fails the test here, whatever the caller expects.
bool resultButtonsEnabled(const QueryDB& form)
{
    bool all = true, none = true;
    for (int i = 3; i <= 6; ++i) {
        all = all && form.Button1[i]->isEnabled();
        none = none && !form.Button1[i]->isEnabled();
    }
    EXPECT_TRUE(all || none);
    return all;
}

} // namespace

class QueryDBTest : public QueryDbTest {
protected:
    // Members of squadron 412 and one of 418, and an affiliate.
    void addCrew()
    {
        // Able alone has a rank, a boat, a city and GH_Merit. Birthdays are ccyymmdd: hers and
        // Cole's fall in March, Baker's in May.
        able = addMember({{"Last", "Able"}, {"First", "Ann"}, {"Grade", "AP"}, {"SquadRank", "Cdr"},
            {"MemTypeStat", "AC10"}, {"Memsex", "F"}, {"Birthday", "19700312"}, {"BoatName", "Sea Fern"},
            {"GH_Merit", 12}, {"Squadron", "412"}, {"City", "Bay"}, {"SB_Status", false}});
        baker = addMember({{"Last", "Baker"}, {"First", "Bob"}, {"Grade", "JN"}, {"MemTypeStat", "FM10"},
            {"Memsex", "M"}, {"Birthday", "19800515"}, {"Squadron", "412"}, {"GH_CP", "201004"}, {"SB_Status", false}});
        cole = addMember({{"Last", "Cole"}, {"First", "Cy"}, {"Grade", "S "}, {"MemTypeStat", "AC11"},
            {"Memsex", "M"}, {"Birthday", "19750320"}, {"Squadron", "418"}, {"SB_Status", true},
            {"SB_Where", "A"}});
        // An affiliate with neither grade nor member type, so conditions on those columns meet a
        // null. Her name and her club both hold an apostrophe.
        ohara = addMember({{"Last", "O'Hara"}, {"First", "Di"}, {"OtherMember", "O'Hara Yacht Club"},
            {"Squadron", "412"}, {"Memsex", "F"}, {"SB_Status", false}});
    }
    // The members of a stored query, as the main window's commands read it.
    QList<long> stored(const QString& name)
    {
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
        const QString sql = db->QueryDefs(name)->SQL();
        db->Close();
        return ids(sql);
    }

    long able = 0, baker = 0, cole = 0, ohara = 0;
};

TEST_F(QueryDBTest, OpensWithItsListsAndEveryBoxTheStatementReads)
{
    // Two spellings of one club. The list shows names in lower case and once each, so three
    // members give two entries.
    addMember({{"Last", "Fox"}, {"OtherMember", "Power Club"}});
    addMember({{"Last", "Gull"}, {"OtherMember", "power club"}});
    addMember({{"Last", "Hart"}, {"OtherMember", "Yacht Club"}});
    // aardvark, in small letters, must sort before the capitalised names, which a comparison by
    // character code would put first. PinUser shows that PinNumber is left out by its whole name
    // and not by its beginning.
    exec(QStringLiteral("ALTER TABLE UserFields ADD COLUMN aardvark TEXT(5)"));
    exec(QStringLiteral("ALTER TABLE UserFields ADD COLUMN PinUser LONG"));
    gQueryName = QStringLiteral("left over");
    QueryDB form;
    // Ties the window to the composer: a control name the composer reads but the window lacks
    // would give no box here.
    for (const QString& name : ComposedControlNames())
        EXPECT_TRUE(form.Box(name)) << name.toStdString();
    EXPECT_TRUE(gQueryName.isEmpty());
    EXPECT_FALSE(resultButtonsEnabled(form));
    EXPECT_EQ(form.cmbDate->currentIndex(), QDate::currentDate().month() - 1);
    EXPECT_EQ(form.cmbOrder->count(), 13);
    EXPECT_EQ(form.cmbOrder->itemText(12), QStringLiteral("Defined Other Field"));
    EXPECT_EQ(form.Label4->text(),
        QStringLiteral("Check desired criteria from check boxes.\nAdd other criteria using 'Define Other'.\n"
                       "Click 'Find' button to create result set."));
    EXPECT_EQ(items(form.cmbAffil), (QStringList {QStringLiteral("power club"), QStringLiteral("yacht club")}));
    EXPECT_TRUE(form.ckAffilSel->isEnabled());
    EXPECT_EQ(form.Button1[0]->text(), QStringLiteral("<Main"));

    const QStringList fields = items(form.cmbField);
    EXPECT_EQ(fields.first(), QString());
    EXPECT_EQ(fields.at(1), QStringLiteral("aardvark"));
    EXPECT_FALSE(fields.contains(QStringLiteral("Mem_ID")));
    EXPECT_FALSE(fields.contains(QStringLiteral("PinNumber")));
    EXPECT_TRUE(fields.contains(QStringLiteral("PinUser")));
    QStringList sorted = fields.mid(1);
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    EXPECT_EQ(fields.mid(1), sorted);
    EXPECT_TRUE(form.chkSquad->isHidden());
    EXPECT_FALSE(form.Frame16->isHidden());

    form.show();
    const QImage shot = kbtest::grabShot(form, QStringLiteral("QueryDB"));
    EXPECT_THAT(kbtest::layoutFaults(form), IsEmpty());

    EXPECT_GE(shot.width(), 790);
    // Nothing is cut off by the frame or band that holds it.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QGroupBox*>(w);
        // The edit field inside a combo box is laid out by the combo box and is skipped.
        // geometry() is given in the parent's coordinates, the same as the parent's rect(), so the
        // two compare directly.
        if (control && w->isVisible() && !qobject_cast<QComboBox*>(w->parentWidget())) {
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}

TEST_F(QueryDBTest, WithoutAffiliatesTheAffiliationChoiceIsOff)
{
    QueryDB form;
    EXPECT_FALSE(form.cmbAffil->isEnabled());
    EXPECT_FALSE(form.ckAffilSel->isEnabled());
}

TEST_F(QueryDBTest, ADistrictShowingAllSquadronsOrdersBySquadronAndResetsToMembersOnly)
{
    // 0 stands for a district that shows all squadrons, a squadron number for one that shows just
    // that one. It is set before the window is built, so that the window opens with chkSquad in
    // place of Frame16.
    becomeDistrict(0);
    QueryDB form;
    form.show();
    EXPECT_FALSE(form.chkSquad->isHidden());
    EXPECT_TRUE(form.Frame16->isHidden());
    kbtest::grabShot(form, QStringLiteral("QueryDB-district"));
    EXPECT_THAT(kbtest::layoutFaults(form), IsEmpty());
    tick(form, {"CKaffilY"});
    form.Button1_Click(1);
    EXPECT_TRUE(form.CKaffilN->isChecked());
    EXPECT_TRUE(form.CKmemAll->isChecked());
    EXPECT_FALSE(form.CKaffilY->isChecked());
}

TEST_F(QueryDBTest, BoxRulesKeepTheChoicesConsistent)
{
    QueryDB form;
    // Pairs exclude each other; the "all" boxes reset their groups.
    tick(form, {"CKACsY", "CKACsN", "CKsexF", "CKsexM", "CKG(2)", "CKG(4)", "CKRnk(3)", "CKRnk(0)"});
    EXPECT_FALSE(form.Box(QStringLiteral("CKACsY"))->isChecked());
    EXPECT_FALSE(form.CKsexF->isChecked());
    EXPECT_FALSE(form.CKGall->isChecked());
    form.CKGall->setChecked(true);
    EXPECT_TRUE(form.CKGall->isChecked());
    EXPECT_FALSE(form.CKG[2]->isChecked() || form.CKG[4]->isChecked());
    form.CKRall->setChecked(true);
    EXPECT_FALSE(form.CKRnk[3]->isChecked() || form.CKRnk[0]->isChecked());
    tick(form, {"CKRnk(5)"});
    EXPECT_FALSE(form.CKRall->isChecked());

    // Member types.
    tick(form, {"ChkMem(0)"});
    // ChkMem(0) hides the additional active pair. ChkMem(1) leaves it in sight but clears and
    // disables it, until CKmemAll takes the ticks out of the group.
    EXPECT_FALSE(form.CKmemAll->isChecked());
    EXPECT_TRUE(form.chkMemAdY->isHidden());
    form.ChkMem[0]->setChecked(false);
    tick(form, {"chkMemAdN", "ChkMem(1)"});
    EXPECT_FALSE(form.chkMemAdY->isHidden());
    EXPECT_FALSE(form.chkMemAdN->isChecked());
    EXPECT_FALSE(form.chkMemAdN->isEnabled());
    form.CKmemAll->setChecked(true);
    EXPECT_TRUE(form.CKmemAll->isChecked());
    EXPECT_FALSE(form.ChkMem[1]->isChecked());
    EXPECT_TRUE(form.chkMemAdN->isEnabled());
    // With no affiliate in the data this box is disabled, as in the test without affiliates.
    // setChecked() still ticks it, which a click would not.
    tick(form, {"ckAffilSel"});
    EXPECT_FALSE(form.CKaffilN->isEnabled());
    EXPECT_FALSE(form.CKmemAll->isChecked());
    form.ckAffilSel->setChecked(false);
    EXPECT_TRUE(form.CKaffilN->isEnabled());

    // Dual address shows its home and away boxes while either box is ticked.
    EXPECT_TRUE(form.CKDAh->isHidden());
    tick(form, {"CKDAy"});
    EXPECT_FALSE(form.CKDAh->isHidden() || form.AddBack->isHidden());
    // CKDAn replaces CKDAy, and the tick in CKDAa survives the change. Unticking CKDAn with
    // nothing in its place hides the row and clears CKDAa, so no hidden tick can reach the
    // statement.
    tick(form, {"CKDAa", "CKDAn"});
    EXPECT_FALSE(form.CKDAy->isChecked());
    EXPECT_TRUE(form.CKDAa->isChecked());
    form.CKDAn->setChecked(false);
    EXPECT_TRUE(form.CKDAh->isHidden() && form.CKDAa->isHidden() && form.AddBack->isHidden());
    EXPECT_FALSE(form.CKDAa->isChecked());

    // Merit marks.
    tick(form, {"CKMMS", "CKMML", "CKMMY"});
    EXPECT_FALSE(form.CKMMS->isChecked() || form.CKMML->isChecked());
    tick(form, {"CKMML"});
    EXPECT_FALSE(form.CKMMY->isChecked());

    tick(form, {"CKGep"});
    EXPECT_FALSE(form.CKGall->isChecked());
    // Button 1 must also empty the free text and set the option back to its first choice. What is
    // left is the base and the order by name, since the reset ticks chkLF.
    form.txtSQL->setText(QStringLiteral("AND x"));
    form.OptAdv[1]->setChecked(true);
    form.Button1_Click(1);
    EXPECT_EQ(ComposeQuery(form.CurrentState()).sql, QueryBaseSQL + QStringLiteral(" ORDER BY Last, First"));
    EXPECT_TRUE(form.OptAdv[0]->isChecked());
}

TEST_F(QueryDBTest, TheFieldTellsItsKindAndChoosesTheOperators)
{
    exec(QStringLiteral("ALTER TABLE UserFields ADD COLUMN Dues DOUBLE"));
    QueryDB form;
    form.show();
    const auto choose = [&](const QString& name) {
        form.cmbField->setCurrentIndex(form.cmbField->findText(name));
        return form.FieldType->text();
    };
    const struct {
        const char* field;
        const char* hint;
    } hints[] = {
        {"Birthday", "Field is Date ccyymmdd"},
        {"Rank", "Field is text 8 characters"},
        {"GH_S", "Field is date ccyymm"},
        {"BoatOAL", "Field is text 6 characters"},
        {"Memsex", "Field is text 1 character"},
        {"TotYrs", "Field is number"},
        {"Dues", "Field is decimal number"},
        {"Tag", "Field is boolean"},
    };
    // The loop ends with Tag, and the next checks rely on it: the boolean field is still chosen,
    // with its two operators and no value to type.
    for (const auto& h : hints)
        EXPECT_EQ(choose(QString::fromLatin1(h.field)), QString::fromLatin1(h.hint)) << h.field;
    EXPECT_EQ(items(form.cmbCops), (QStringList {QString(), QStringLiteral("= TRUE"), QStringLiteral("= FALSE")}));
    EXPECT_FALSE(form.txtUser->isEnabled());
    form.cmbField->setCurrentIndex(0);
    EXPECT_TRUE(form.FieldType->text().isEmpty());
    EXPECT_EQ(form.cmbCops->count(), 11);
    EXPECT_TRUE(form.txtUser->isEnabled());

    choose(QStringLiteral("City"));
    form.txtUser->setText(QStringLiteral("Bay"));
    // Entry 7 asks for records without a value, so the value box is hidden and emptied; Bay would
    // otherwise stay behind unseen. Entry 9 brings the box back.
    form.cmbCops->setCurrentIndex(7);
    EXPECT_TRUE(form.txtUser->isHidden());
    EXPECT_TRUE(form.txtUser->text().isEmpty());
    EXPECT_EQ(form.cmbCops->toolTip(), QStringLiteral("Find records that have no value"));
    form.cmbCops->setCurrentIndex(9);
    EXPECT_FALSE(form.txtUser->isHidden());

    // Types key by key, so that each character is judged as it arrives. TotYrs keeps the digits,
    // 15 from -1.5a; Dues also takes the sign and one point, -1.52 from -1.5.2. No result holds
    // anything of the one before, so choosing a field empties the box.
    const auto typed = [&](const QString& field, const QString& keys) {
        choose(field);
        form.txtUser->setFocus();
        QTest::keyClicks(form.txtUser, keys);
        return form.txtUser->text();
    };
    EXPECT_EQ(typed(QStringLiteral("TotYrs"), QStringLiteral("-1.5a")), QStringLiteral("15"));
    EXPECT_EQ(typed(QStringLiteral("Dues"), QStringLiteral("-1.5.2")), QStringLiteral("-1.52"));
    EXPECT_EQ(typed(QStringLiteral("City"), QStringLiteral("O'Ne.")), QStringLiteral("O'Ne."));
    QTest::keyClick(form.txtUser, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.cmdCustomAdd);

    // "Add >" builds the line; "<C" and "C>" clear the lists and the text.
    form.cmbLops->setCurrentIndex(0);
    form.cmbCops->setCurrentIndex(5);
    form.cmdCustomAdd->click();
    EXPECT_EQ(form.txtSQL->text(), QStringLiteral("AND [City] =  'O''Ne.'  "));
    form.cmdResetcmb->click();
    EXPECT_EQ(form.cmbField->currentIndex(), -1);
    // With no field chosen no line is built and the text stays, as MakeTextSQL returns it
    // unchanged.
    form.cmdCustomAdd->click();
    EXPECT_EQ(form.txtSQL->text(), QStringLiteral("AND [City] =  'O''Ne.'  "));
    form.cmdResetSQL->click();
    EXPECT_TRUE(form.txtSQL->text().isEmpty());
}

TEST_F(QueryDBTest, FindCountsListsAndShowsTheStatement)
{
    addCrew();
    QueryDB form;
    // Able alone fits: AP, a boat and a birthday in March. Baker is JN but has no boat and was
    // born in May. Order 5 is GH_Merit, with the names behind it because chkLF is ticked from the
    // start.
    tick(form, {"CKG(3)", "CKG(4)", "CKboatY", "CKBday"});
    form.cmbDate->setCurrentIndex(2);
    form.cmbOrder->setCurrentIndex(5);
    form.Button1_Click(2);
    EXPECT_EQ(form.ResultText->toPlainText(),
        QStringLiteral("1 record meets criteria.\nSELECT * \nFROM Members, Userfields\n"
                       "WHERE Members.Mem_ID = UserFields.Mem_ID\n"
                       "AND ( Grade = 'AP' OR Grade = 'JN' ) AND (BoatName IS NOT NULL OR BoatType IS NOT NULL) "
                       "AND Birthday LIKE '????03*' \nORDER BY GH_Merit, Last, First\n"));
    // The parts after the name follow the search: Baker has a birthday too, but the search by
    // gender below does not show it. 19700312 is turned into 03/12/1970, and a member without
    // SquadRank gets no rank in front.
    EXPECT_EQ(items(form.List1), (QStringList {QStringLiteral("Cdr Able, Ann, AP:  Sea Fern: BDay 03/12/1970: MM 12")}));
    EXPECT_TRUE(resultButtonsEnabled(form));

    form.Button1_Click(1);
    tick(form, {"CKsexM"});
    form.Button1_Click(2);
    EXPECT_TRUE(form.ResultText->toPlainText().startsWith(QStringLiteral("2 records meet criteria.\n")));
    EXPECT_EQ(items(form.List1), (QStringList {QStringLiteral("Baker, Bob, JN"), QStringLiteral("Cole, Cy, S")}));

    // CKsexF replaces CKsexM by the pair rule. A statement without records is still valid:
    // gQuerySQL keeps it, while buttons 3 to 6 go off.
    tick(form, {"CKsexF"});
    form.txtSQL->setText(QStringLiteral("AND [City] = 'Nowhere' "));
    form.Button1_Click(2);
    EXPECT_TRUE(form.ResultText->toPlainText().startsWith(QStringLiteral("No records meet criteria.\nSELECT * \n")));
    EXPECT_TRUE(form.List1->count() == 0);
    EXPECT_FALSE(resultButtonsEnabled(form));
    EXPECT_FALSE(gQuerySQL.isEmpty());

    // A statement that cannot run is still shown in full, but gQuerySQL is emptied, so it is not
    // handed on to the other windows.
    form.txtSQL->setText(QStringLiteral("AND [NoSuchColumn] = 1 "));
    form.Button1_Click(2);
    EXPECT_EQ(form.ResultText->toPlainText(),
        QStringLiteral("Error in query, cannot generate a result set.\nSELECT * \nFROM Members, Userfields\n"
                       "WHERE Members.Mem_ID = UserFields.Mem_ID\nAND [NoSuchColumn] = 1 AND Memsex = 'F' \n"
                       "ORDER BY Last, First\n"));
    EXPECT_TRUE(gQuerySQL.isEmpty());
    EXPECT_FALSE(resultButtonsEnabled(form));

    // Without criteria every clause is still shown.
    form.Button1_Click(1);
    form.chkLF->setChecked(false);
    form.Button1_Click(2);
    EXPECT_EQ(form.ResultText->toPlainText(),
        QStringLiteral("4 records meet criteria.\nSELECT * \nFROM Members, Userfields\n"
                       "WHERE Members.Mem_ID = UserFields.Mem_ID \n"));
}

TEST_F(QueryDBTest, ComposedStatementsSelectTheirMembers)
{
    addCrew();
    QueryDB form;
    // Resets, ticks, runs `more` for the remaining settings, then finds. The reset is needed
    // because one window serves all the searches; `more` comes after it, or its settings would be
    // lost. The ids come back in the order of the statement.
    const auto find = [&](std::initializer_list<const char*> names, const std::function<void()>& more = {}) {
        form.Button1_Click(1);
        tick(form, names);
        if (more)
            more();
        form.Button1_Click(2);
        EXPECT_FALSE(gQuerySQL.isEmpty()) << form.ResultText->toPlainText().toStdString();
        return ids(gQuerySQL);
    };
    using Ids = QList<long>;
    EXPECT_EQ(find({"CKG(1)", "CKG(3)"}), (Ids {able, cole}));
    EXPECT_EQ(find({"CKG(0)"}), (Ids {ohara}));
    EXPECT_EQ(find({"OptElect(1)", "CKECcpY", "CKECemY"}), (Ids {baker}));
    EXPECT_EQ(find({"CKECcpN", "CKsexM"}), (Ids {cole}));
    EXPECT_EQ(find({"ChkMem(0)"}), (Ids {able, cole}));
    // O'Hara has no member type. She is kept by the IS NULL part of the condition, since a
    // comparison with null is not true.
    EXPECT_EQ(find({"chkMemAdN"}), (Ids {able, baker, ohara}));
    EXPECT_EQ(find({"CKaffilN"}), (Ids {able, baker, cole}));
    // No name is picked here, so the list must have one chosen by itself; an empty name would add
    // no condition and return all four. The list holds it in small letters, and it still matches
    // O'Hara Yacht Club.
    EXPECT_EQ(find({"ckAffilSel"}), (Ids {ohara}));
    EXPECT_EQ(find({"CKDAy", "CKDAa"}), (Ids {cole}));
    // Members away are added back to those without a dual address: three have none, and Cole comes
    // in through SB_Where = 'A'.
    EXPECT_EQ(find({"CKDAn", "CKDAa"}), (Ids {able, baker, cole, ohara}));
    EXPECT_EQ(find({"CKBday", "CKWday"}, [&] { form.cmbDate->setCurrentIndex(2); }), (Ids {able, cole}));
    EXPECT_EQ(find({"CKRnk(18)"}), (Ids {able}));
    // Nobody has a Rank. Able is included because OptField(1) turns the test away from SquadRank,
    // where she has Cdr.
    EXPECT_EQ(find({"CKRnk(0)", "OptField(1)"}), (Ids {able, baker, cole, ohara}));
    // The third character of the type must be 1, as in AC10, FM10 and AC11. O'Hara's null type
    // does not match.
    EXPECT_EQ(find({"ChkDuesY"}), (Ids {able, baker, cole}));
    exec(QStringLiteral("UPDATE Members SET Tag = True WHERE Mem_ID = %1").arg(ohara));
    EXPECT_EQ(find({"ChkORtag", "CKG(4)"}), (Ids {baker, ohara}));
    EXPECT_EQ(find({"ChkANDtag", "CKsexF"}), (Ids {ohara}));
    // Under DESC Cole's 0320 precedes Able's 0312; by name Able would come first.
    EXPECT_EQ(find({"chkLF"}, [&] {
        form.cmbOrder->setCurrentIndex(1);
        form.ChkDesc->setChecked(true);
        form.CKBday->setChecked(true);
        form.cmbDate->setCurrentIndex(2);
    }),
        (Ids {cole, able}));
    // MakeTextSQL leaves the bracket open after OR, and the gender box completes it. Able comes in
    // by her city, Baker and Cole by gender; joined by AND the result would be empty.
    EXPECT_EQ(find({}, [&] {
        form.txtSQL->setText(MakeTextSQL({}, QStringLiteral("OR"), QStringLiteral("City"), QStringLiteral("text"),
            QStringLiteral("="), QStringLiteral("Bay")));
        form.CKsexM->setChecked(true);
    }),
        (Ids {able, baker, cole}));
}

TEST_F(QueryDBTest, ADistrictListsSquadronNamesUnlessOneSquadronIsShown)
{
    addCrew();
    becomeDistrict(0);
    QueryDB form;
    tick(form, {"chkSquad", "CKsexM"});
    form.Button1_Click(2);
    EXPECT_EQ(items(form.List1),
        (QStringList {QStringLiteral("Gullwing Sound:  Baker, Bob, JN"), QStringLiteral("Tern Harbor:  Cole, Cy, S")}));

    // Changed while the window is open, so the filter has to be read at each Find. The squadron
    // names are left out although chkSquad is still ticked.
    becomeDistrict(412);
    form.Button1_Click(2);
    EXPECT_EQ(items(form.List1), (QStringList {QStringLiteral("Baker, Bob, JN")}));
    EXPECT_TRUE(gQuerySQL.contains(QStringLiteral(" AND Squadron = '412' AND Memsex = 'M' ")));
}

TEST_F(QueryDBTest, SaveQueryStoresTheStatementForTheMainWindowsCommands)
{
    addCrew();
    QueryDB form;
    tick(form, {"CKsexM"});
    form.Button1_Click(2);
    {
        kbtest::DialogScript script;
        // The name holds an apostrophe and has to come back unchanged in the header, the stored
        // queries and the chooser.
        script.input(QStringLiteral("Name Query."), QStringLiteral("Men's list"));
        form.Button1_Click(6);
        EXPECT_EQ(script.seen()[0].title, QStringLiteral("Query Definition"));
    }
    EXPECT_EQ(gRosterHeader, QStringLiteral("Men's list"));
    EXPECT_TRUE(gDBchanged);
    EXPECT_EQ(stored(QStringLiteral("Men's list")), (QList<long> {baker, cole}));
    {
        QueryOp chooser;
        EXPECT_EQ(items(chooser.Combo1), (QStringList {QStringLiteral("Men's list")}));
    }

    // An existing name is replaced only on Yes; the header is the name typed.
    form.Button1_Click(1);
    tick(form, {"CKsexF"});
    form.Button1_Click(2);
    gDBchanged = false;
    {
        kbtest::DialogScript script;
        script.input(QStringLiteral("Name Query."), QStringLiteral("Men's list"));
        script.msgBox(QStringLiteral("Name already exists, replace."), vbNo);
        form.Button1_Click(6);
    }
    EXPECT_EQ(stored(QStringLiteral("Men's list")), (QList<long> {baker, cole}));
    EXPECT_FALSE(gDBchanged);
    {
        kbtest::DialogScript script;
        script.input(QStringLiteral("Name Query."), QStringLiteral("Men's list"));
        script.msgBox(QStringLiteral("Name already exists, replace."), vbYes);
        form.Button1_Click(6);
    }
    EXPECT_EQ(stored(QStringLiteral("Men's list")), (QList<long> {able, ohara}));
    EXPECT_TRUE(gDBchanged);
    {
        kbtest::DialogScript script;
        // An empty name stores nothing, and the count stays at 1, but the header is emptied all
        // the same.
        script.input(QStringLiteral("Name Query."), QString());
        form.Button1_Click(6);
    }
    EXPECT_TRUE(gRosterHeader.isEmpty());
    EXPECT_EQ(gDB->QueryDefs().Count(), 1);
}

TEST_F(QueryDBTest, AddToTagsTagsTheResultAllOrNone)
{
    addCrew();
    // O'Hara's tag is there beforehand and she is not in the result; it must survive, as the
    // button adds tags and takes none away. Filter 412 leaves Cole out, so Baker is the one added.
    exec(QStringLiteral("UPDATE Members SET Tag = True WHERE Mem_ID = %1").arg(ohara));
    becomeDistrict(412);
    QueryDB form;
    tick(form, {"CKsexM"});
    form.Button1_Click(2);
    form.Button1_Click(5);
    EXPECT_EQ(tagged(), (QList<long> {baker, ohara}));
    EXPECT_TRUE(gDBchanged);

    // A write that fails part way leaves every tag as it was.
    exec(QStringLiteral("UPDATE Members SET Tag = False"));
    // Filter 0 brings Cole into the result, after Baker by name. The trigger lets Baker's tag
    // through and refuses Cole's, so a tag left on Baker would show that the updates are not
    // undone together.
    becomeDistrict(0);
    form.Button1_Click(2);
    gDBchanged = false;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
    const QByteArray trigger = QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Tag ON Members WHEN NEW.Mem_ID = %1 "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(cole)
                                   .toUtf8();
    ASSERT_EQ(sqlite3_exec(raw, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("QueryDB query2tag. "));
        form.Button1_Click(5);
    }
    EXPECT_EQ(tagged(), QList<long> {});
    EXPECT_FALSE(gDBchanged);

    // Nobody meets the criteria any more: nothing changes, nothing is said.
    exec(QStringLiteral("UPDATE Members SET Memsex = 'F'"));
    // No Find comes between: the button runs the last statement again and goes by the members as
    // they are now, not by the list on screen.
    form.Button1_Click(5);
    EXPECT_FALSE(gDBchanged);
}

TEST_F(QueryDBTest, ClearAllTagsClearsEveryTagWithoutAsking)
{
    addCrew();
    exec(QStringLiteral("UPDATE Members SET Tag = True"));
    // Filter 412 does not limit the clearing: Cole of 418 loses his tag too. No Find has been
    // made, and button 7 needs none.
    becomeDistrict(412);
    QueryDB form;
    form.Button1_Click(7);
    EXPECT_EQ(tagged(), QList<long> {});
    EXPECT_TRUE(gDBchanged);
}

TEST_F(QueryDBTest, ExportAndPrintWorkOnTheLastFindAndFindAgainAfter)
{
    addCrew();
    QueryDB form;
    tick(form, {"CKsexM"});
    form.Button1_Click(2);
    QString exportLabel, exportSQL, printSQL;
    QList<long> exported;
    {
        kbtest::DialogScript script;
        // The callback runs while the window is open, inside Button1_Click(3), and copies what it
        // sees into locals for the checks after closing. The cast relies on the class name given
        // to modal().
        script.modal(QStringLiteral("kb::ExportCSV"), [&](QWidget* w) {
            exportLabel = static_cast<ExportCSV*>(w)->Label1->text();
            exportSQL = gQuerySQL;
            exported = ids(gQuerySQL);
        });
        form.Button1_Click(3);
        script.modal(QStringLiteral("kb::PrintRoster"), [&](QWidget*) {
            printSQL = gQuerySQL;
            // Printing leaves the members changed; the list shows it after.
            exec(QStringLiteral("UPDATE Members SET Memsex = 'F' WHERE Mem_ID = %1").arg(cole));
        });
        form.Button1_Click(4);
    }
    EXPECT_EQ(exportLabel, QStringLiteral("Records from query Filtered List"));
    EXPECT_EQ(exported, (QList<long> {baker, cole}));
    // Both windows get the same statement. Cole has gone from the list without another click on
    // Find, so button 4 repeats the search once its window closes.
    EXPECT_EQ(printSQL, exportSQL);
    EXPECT_EQ(items(form.List1), (QStringList {QStringLiteral("Baker, Bob, JN")}));
    EXPECT_TRUE(resultButtonsEnabled(form));
}

TEST_F(QueryDBTest, F1ShowsEachWindowsHelpTopic)
{
    kbtest::HelpCatcher help;
    // ExportCSV takes its records from gQuerySQL, and no Find has set a statement here.
    gQuerySQL = QueryBaseSQL;
    QueryDB builder;
    builder.show();
    QTest::keyClick(builder.txtSQL, Qt::Key_F1);
    EXPECT_EQ(help.owner, &builder);
    EXPECT_EQ(help.context, 3001);
    ExportCSV exporter;
    exporter.show();
    QTest::keyClick(exporter.List1, Qt::Key_F1);
    EXPECT_EQ(help.owner, &exporter);
    EXPECT_EQ(help.context, 3503);
}
