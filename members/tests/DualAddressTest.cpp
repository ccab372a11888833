/*
 * Checks how a member's second address is assigned, swapped, relabelled and removed from the
 * roster grid. The main address is in the plain columns and the other one in the SB_ columns;
 * SB_Status tells that there are two, and SB_Where whether the main one is home (H) or away (A).
 * Enter on the dual or swap column starts a change. The status dialog is modal, so its answer is
 * queued in a DialogScript before the key is pressed. Afterwards the stored columns, the cells,
 * their colours and the address flags are compared.
 */
#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "members/DAdialog.h"
#include "members/MemberFlags.h"
#include "members/RosterGrid.h"
#include "members/tests/MembersFixture.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QLabel>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using memberstest::MembersTest;

namespace {

// Thirty characters, five more than SB_City keeps. Cut to 25 it reads Lake Winnipesaukee Shores.
const QString kCity30 = QStringLiteral("Lake Winnipesaukee Shores East");

class DualAddressTest : public MembersTest {
protected:
    // An empty label gives a member without dual status, but the home and away blocks are filled
    // all the same. Entries in more replace the defaults, so SB_Status can be set to true for a
    // member whose label is empty.
    long addDual(const QString& where, const QVariantMap& more = {})
    {
        QVariantMap values {{"Last", "Avery"}, {"SB_Status", !where.isEmpty()}, {"SB_Where", where},
            {"Address", "1 Main St"}, {"City", kCity30}, {"State", "NH"}, {"Zip", "03246-0000"},
            {"Phone", "603 555-0101"}, {"Email", "home@example.org"}, {"SB_Address", "9 Beach Rd"},
            {"SB_City", "Naples"}, {"SB_State", "FL"}, {"SB_Zip", "34102-0000"}, {"SB_Phone", "000 000-0000"},
            {"SB_Email", "away@example.org"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            values.insert(it.key(), it.value());
        return addMember(values);
    }
    QString stored(long id, const char* field)
    {
        return column(id, QString::fromLatin1(field)).toString().trimmed();
    }
    void enterOn(RosterGrid* form, long id, int col)
    {
        goTo(form->Grid, rowOf(form->Grid, id), col);
        press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    }
    // Button 0 cancels, 1 means home and 2 means away. The cast relies on the script calling the
    // function for a window of the named class.
    static void answer(kbtest::DialogScript& script, int button)
    {
        script.modal(QStringLiteral("kb::DAdialog"),
            [button](QWidget* w) { static_cast<DAdialog*>(w)->Button1_Click(button); });
    }
};

TEST_F(DualAddressTest, AssigningAwayLabelsTheMainAddressAndPaintsTheRow)
{
    const long id = addMember({{"Last", "Avery"}, {"City", "Portland"}});
    auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::DAdialog"), [](QWidget* w) {
        auto* dialog = static_cast<DAdialog*>(w);
        EXPECT_EQ(dialog->Label1->text(),
            QStringLiteral("Assigning dual address status.\nAssign current address as Home or Away.\n"));
        kbtest::grabShot(*dialog, QStringLiteral("address-status-dialog"));
        EXPECT_THAT(kbtest::layoutFaults(*dialog), IsEmpty());
        // Away is chosen for the address the member already has. It gets the label A and stays
        // where it is; Portland is not moved into the SB_ block.
        dialog->Button1_Click(2);
    });
    enterOn(form.get(), id, RosterGrid::colDual);
    EXPECT_TRUE(column(id, QStringLiteral("SB_Status")).toBool());
    EXPECT_EQ(stored(id, "SB_Where"), QStringLiteral("A"));
    EXPECT_EQ(stored(id, "City"), QStringLiteral("Portland"));
    const int row = rowOf(form->Grid, id);
    EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colDual), QStringLiteral("Y"));
    EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colSwap), QStringLiteral("A"));
    // The colour is read from the current cell, so row and column are set first.
    form->Grid->setRow(row);
    form->Grid->setCol(RosterGrid::colCity);
    EXPECT_EQ(form->Grid->CellBackColor(), gColorCellMark);
}

TEST_F(DualAddressTest, CancelOrClosingTheDialogChangesNothing)
{
    const long id = addMember({{"Last", "Avery"}});
    auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    // Two dialogs are queued and used up in order: the first Enter meets the Cancel button, the
    // second a window that is simply closed.
    answer(script, 0);
    script.modal(QStringLiteral("kb::DAdialog"), [](QWidget* w) { w->close(); });
    enterOn(form.get(), id, RosterGrid::colDual);
    enterOn(form.get(), id, RosterGrid::colDual);
    EXPECT_FALSE(column(id, QStringLiteral("SB_Status")).toBool());
    EXPECT_FALSE(gDBchanged);
}

TEST_F(DualAddressTest, TwoSwapsRestoreTheRowButALongCityComesBackCut)
{
    const long id = addDual(QStringLiteral("H"));
    auto form = open<RosterGrid>();
    kbtest::DialogScript script;
    // No leaves BDUchange unset. That is why the same question comes again at the second swap,
    // where Yes sets the mark.
    script.msgBox(QStringLiteral("Include record in next data upload?"), vbNo);
    enterOn(form.get(), id, RosterGrid::colSwap);
    EXPECT_EQ(stored(id, "SB_Where"), QStringLiteral("A"));
    EXPECT_EQ(stored(id, "City"), QStringLiteral("Naples"));
    // The main City column holds all thirty characters, but on its way into the SB_ block the name
    // is cut to 25. The second swap brings back the cut name, not the original.
    EXPECT_EQ(stored(id, "SB_City"), kCity30.left(25));
    EXPECT_EQ(stored(id, "Email"), QStringLiteral("away@example.org"));
    EXPECT_EQ(stored(id, "SB_Phone"), QStringLiteral("603 555-0101"));
    const int row = rowOf(form->Grid, id);
    EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colCity), QStringLiteral("Naples"));
    EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colPhone), QString())
        << "an all-zero phone shows empty";
    EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colSwap), QStringLiteral("A"));
    // The current cell is still the swap column where Enter was pressed, now painted as away.
    EXPECT_EQ(form->Grid->CellBackColor(), gColorCellMark);
    // A swap touches both addresses, so the home and away flags are both raised, for the whole
    // address and for the street.
    EXPECT_TRUE(MemberAddressFlags.home[id] && MemberAddressFlags.away[id]
        && MemberAddressFlags.homeStreet[id] && MemberAddressFlags.awayStreet[id]);
    EXPECT_TRUE(gFillsStale);
    EXPECT_FALSE(column(id, QStringLiteral("BDUchange")).toBool());

    script.msgBox(QStringLiteral("Include record in next data upload?"), vbYes);
    enterOn(form.get(), id, RosterGrid::colSwap);
    EXPECT_EQ(stored(id, "SB_Where"), QStringLiteral("H"));
    EXPECT_EQ(stored(id, "City"), kCity30.left(25));
    EXPECT_EQ(stored(id, "SB_City"), QStringLiteral("Naples"));
    EXPECT_EQ(stored(id, "Phone"), QStringLiteral("603 555-0101"));
    EXPECT_TRUE(column(id, QStringLiteral("BDUchange")).toBool());
    form->Grid->setCol(RosterGrid::colAddress);
    EXPECT_EQ(form->Grid->CellBackColor(), gColorCellPlain);
}

TEST_F(DualAddressTest, TheUploadQuestionComesOnlyForAnUnmarkedMemberOfASquadronUploader)
{
    struct Case {
        const char* name;
        QVariantMap member;
        QString unit;
        bool updater;
    };
    // Each row breaks one of the conditions for the upload question and keeps the others, so a
    // missing condition shows up under its own name.
    const Case cases[] = {
        {"affiliate", {{"OtherMember", "Family"}}, QStringLiteral("Gullwing Sound"), true},
        {"district", {}, QStringLiteral("District"), true},
        {"merit marks only", {}, QStringLiteral("MM Only"), true},
        {"already marked", {{"BDUchange", true}}, QStringLiteral("Gullwing Sound"), true},
        {"not the updater", {}, QStringLiteral("Gullwing Sound"), false},
    };
    for (const Case& c : cases) {
        // The table is emptied for each case, so the grid holds just the member of that case.
        exec(QStringLiteral("DELETE FROM Members"));
        const long id = addDual(QStringLiteral("H"), c.member);
        // The unit and the updater flag are set before the form is opened, so that it works with
        // the values of this case from the start.
        gUnitName = c.unit;
        gUpdater = c.updater;
        auto form = open<RosterGrid>();
        kbtest::DialogScript script; // any question fails the test
        enterOn(form.get(), id, RosterGrid::colSwap);
        EXPECT_EQ(stored(id, "SB_Where"), QStringLiteral("A")) << c.name;
        EXPECT_TRUE(script.seen().empty()) << c.name;
    }
}

TEST_F(DualAddressTest, RemovingKeepsTheAddressTheAnswerNames)
{
    struct Case {
        const char* where;
        int button;
        const char* city;
    };
    // With the label H the main address is the home one, so keeping away moves Naples in. With A
    // the roles are reversed and keeping home moves it in. Without a label neither answer can be
    // matched to an address.
    const Case cases[] = {
        {"H", 1, "Lake Winnipesaukee Shores East"}, // keep home, which is the main address
        {"H", 2, "Naples"}, // keep away: the block moves in
        {"A", 1, "Naples"},
        {"", 1, "Lake Winnipesaukee Shores East"}, // no label: the main address stays
        {"", 2, "Lake Winnipesaukee Shores East"},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM Members"));
        // SB_Status is forced to true because addDual would otherwise leave it false for an empty
        // label, and Enter would then assign a status instead of removing one.
        const long id = addDual(QString::fromLatin1(c.where), {{"SB_Status", true}});
        auto form = open<RosterGrid>();
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::DAdialog"), [&c](QWidget* w) {
            auto* dialog = static_cast<DAdialog*>(w);
            EXPECT_EQ(dialog->Label1->text(),
                QStringLiteral("Removing dual address status.\nSelect which address to retain.\n"));
            dialog->Button1_Click(c.button);
        });
        enterOn(form.get(), id, RosterGrid::colDual);
        EXPECT_EQ(stored(id, "City"), QString::fromLatin1(c.city)) << c.where << c.button;
        EXPECT_FALSE(column(id, QStringLiteral("SB_Status")).toBool());
        // Whichever address is kept, the label and the SB_ block must end up empty, or the member
        // would still carry parts of a second address.
        EXPECT_EQ(stored(id, "SB_Where"), QString());
        EXPECT_EQ(stored(id, "SB_City"), QString());
        EXPECT_EQ(stored(id, "SB_Email"), QString());
        EXPECT_TRUE(MemberAddressFlags.home[id] && MemberAddressFlags.awayStreet[id]) << c.where << c.button;
        const int row = rowOf(form->Grid, id);
        EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colDual), QString());
        EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colCity), QString::fromLatin1(c.city));
    }
}

TEST_F(DualAddressTest, RelabellingChangesTheLabelAndColoursButNoAddress)
{
    const long id = addDual(QStringLiteral("H"));
    const long single = addMember({{"Last", "Baker"}});
    auto form = open<RosterGrid>();
    const int row = rowOf(form->Grid, id);
    goTo(form->Grid, row, RosterGrid::colCity);
    // The command takes the member from the current row, whatever the column, and moves the cell
    // to the swap column. H becomes A while both addresses stay in their places.
    form->mnuOptionsHA_Click();
    EXPECT_EQ(stored(id, "SB_Where"), QStringLiteral("A"));
    EXPECT_EQ(stored(id, "City"), kCity30);
    EXPECT_EQ(form->Grid->Col(), RosterGrid::colSwap);
    EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colSwap), QStringLiteral("A"));
    EXPECT_EQ(form->Grid->TextMatrix(row, RosterGrid::colCity), kCity30);
    form->Grid->setCol(RosterGrid::colZip);
    EXPECT_EQ(form->Grid->CellBackColor(), gColorCellMark);
    // No address moved, so the home flag stays down, unlike after a swap.
    EXPECT_FALSE(MemberAddressFlags.home[id]);

    // Reset here, so that the check at the end reports what happens to the member with one address
    // and nothing from the relabelling above.
    gDBchanged = false;
    goTo(form->Grid, rowOf(form->Grid, single), RosterGrid::colCity);
    form->mnuOptionsHA_Click();
    enterOn(form.get(), single, RosterGrid::colSwap);
    EXPECT_EQ(stored(single, "SB_Where"), QString()) << "no dual address: nothing to swap or relabel";
    EXPECT_FALSE(gDBchanged);
}

TEST_F(DualAddressTest, TheAddressStatusDialogPaintsAndAnswers)
{
    // gFormResult carries data both ways: the dialog reads the task from it when it is built, and
    // the pressed button writes the answer back into it.
    gFormResult = QStringLiteral("Add");
    DAdialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Address Status"));
    EXPECT_EQ(dialog.Button1[1]->text(), QStringLiteral("Home Address"));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(170, 214, 250));
    // The handler is called directly, so the answer can be checked without showing the dialog
    // modally.
    dialog.Button1_Click(1);
    EXPECT_EQ(gFormResult, QStringLiteral("Home"));
}

} // namespace
