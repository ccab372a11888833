/*
 * Drives the dialog that defines, renames, reorders and deletes user fields, calling its handlers
 * by button number and checking the outcome. Buttons 1, 3, 4 and 8 choose the mode and button 2
 * carries it out, so the mode has to be chosen first. The list shows what the dialog holds, while
 * dictionary() and user() read what the database file holds. Expected messages are queued in a
 * DialogScript before the step that raises them.
 */
#include "core/DBcommon.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "userfields/UserField.h"
#include "userfields/UserFieldNames.h"
#include "userfields/tests/UserFieldsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using userfieldstest::UserFieldsTest;

namespace {

class UserFieldDialogTest : public UserFieldsTest {
protected:
    // Opens the database anew and clears gFormResult, so a result read later comes from this
    // dialog. show() does not block, which leaves the test free to press buttons; resetting the
    // returned pointer destroys the dialog.
    std::unique_ptr<UserField> openDialog()
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gFormResult.clear();
        auto dialog = std::make_unique<UserField>();
        dialog->show();
        return dialog;
    }
    static QStringList listed(UserField* d)
    {
        QStringList names;
        for (int i = 0; i < d->List1->count(); ++i)
            names << d->List1->item(i)->text();
        return names;
    }
    static bool enabled(UserField* d, int index) { return d->Button1[static_cast<size_t>(index)]->isEnabled(); }
    // Chooses a mode's button, names the field and presses the action.
    static void act(UserField* d, int modeButton, const QString& name)
    {
        d->Button1_Click(modeButton);
        d->Text1->setText(name);
        d->Button1_Click(2);
    }
};

TEST_F(UserFieldDialogTest, TheButtonsFollowTheNumberOfFields)
{
    auto d = openDialog();
    EXPECT_TRUE(listed(d.get()).isEmpty());
    EXPECT_TRUE(enabled(d.get(), 1));
    for (int i : {2, 3, 4, 8})
        EXPECT_FALSE(enabled(d.get(), i)) << i;
    d.reset();
    addField(QStringLiteral("Paid"), QStringLiteral("YESNO"), QStringLiteral("B"));
    d = openDialog();
    EXPECT_TRUE(enabled(d.get(), 3) && enabled(d.get(), 8));
    // Button 4 stays off with a single field, which has no order to change.
    EXPECT_FALSE(enabled(d.get(), 4));
    kbtest::grabShot(*d, QStringLiteral("user-field-dialog"));
    EXPECT_THAT(kbtest::layoutFaults(*d), IsEmpty());
}

TEST_F(UserFieldDialogTest, ANewFieldRefusesTakenNamesAndComesLast)
{
    addField(QStringLiteral("Paid"), QStringLiteral("YESNO"), QStringLiteral("B"));
    auto d = openDialog();
    kbtest::DialogScript script;
    for (int i = 0; i < 3; ++i)
        script.msgBox(QStringLiteral("A field with this name already exists."));
    // "paid" clashes with Paid despite the case, and " Partner " is refused with blanks around it;
    // XCHECK and Partner are taken although no field of that name was added here. A refusal keeps
    // the define mode, so another name can be tried at once.
    for (const char* taken : {"paid", "XCHECK", " Partner "}) {
        act(d.get(), 1, QString::fromLatin1(taken));
        EXPECT_EQ(d->CurrentMode, UserField::modeDefine) << taken;
    }
    // Leaving the length box brings it into 1 to 255: 300 becomes 255 and an empty box becomes 1.
    // The 40 entered next ends up in the type code T40.
    d->Text2->setText(QStringLiteral("300"));
    d->Text2_LostFocus();
    EXPECT_EQ(d->Text2->text(), QStringLiteral("255"));
    d->Text2->setText(QString());
    d->Text2_LostFocus();
    EXPECT_EQ(d->Text2->text(), QStringLiteral("1"));
    d->Text2->setText(QStringLiteral("40"));
    d->Text1->setText(QStringLiteral("Boat Club"));
    d->Button1_Click(2);
    EXPECT_EQ(d->CurrentMode, UserField::modeRest);
    EXPECT_EQ(listed(d.get()), QStringList({"Paid", "Boat Club"}));
    EXPECT_EQ(dictionary("Boat Club", "BDUType").toString(), QStringLiteral("T40"));
    // The highest order before any field is added is 2, so Paid took 3 and the new field comes
    // next.
    EXPECT_EQ(dictionary("Boat Club", "GridOrder").toInt(), 4);
    EXPECT_EQ(gFormResult, QStringLiteral("new"));
}

TEST_F(UserFieldDialogTest, RenamingKeepsValuesAndBindingOrChangesNothing)
{
    addField(QStringLiteral("Badge"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"), 2);
    const long id = addMember({{"Last", "Avery"}});
    setUser(id, "Badge", "Avery, Ann");
    auto d = openDialog();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("A field with this name already exists."));
    // The field's own name in other letters counts as taken too, and here the refusal returns to
    // the rest mode, unlike a refusal while defining.
    act(d.get(), 3, QStringLiteral("BADGE"));
    EXPECT_EQ(d->CurrentMode, UserField::modeRest);
    act(d.get(), 3, QStringLiteral("Label"));
    EXPECT_EQ(listed(d.get()), QStringList {"Label"});
    EXPECT_EQ(user(id, "Label").toString(), QStringLiteral("Avery, Ann"));
    EXPECT_EQ(dictionary("Label", "StufferIndex").toInt(), 2);
    EXPECT_EQ(dictionary("Label", "UserFieldName").toString(), QStringLiteral("Label"));
    d.reset();
    CloseDBObjects();

    // A rename concerns both the column and the dictionary row. With updates of FieldNames refused
    // it cannot be completed, and the column must still answer to Label with its value.
    refuseWrites(QStringLiteral("UPDATE ON FieldNames"));
    d = openDialog();
    script.msgBox(QStringLiteral("cannot rename field"));
    act(d.get(), 3, QStringLiteral("Tally"));
    EXPECT_EQ(user(id, "Label").toString(), QStringLiteral("Avery, Ann"));
    EXPECT_FALSE(dictionary("Label", "GridOrder").isNull());
    EXPECT_EQ(listed(d.get()), QStringList {"Label"});
}

TEST_F(UserFieldDialogTest, ReorderingIsSavedOnlyByOK)
{
    for (const char* name : {"One", "Two", "Three"})
        addField(QString::fromLatin1(name), QStringLiteral("LONG"), QStringLiteral("L"));
    auto d = openDialog();
    d->Button1_Click(4);
    d->List1->setCurrentRow(0);
    // Button 5 moves the selected row up and button 6 moves it down; at the top or bottom the
    // press changes nothing.
    d->Button1_Click(5);
    EXPECT_EQ(listed(d.get()), QStringList({"One", "Two", "Three"}));
    d->List1->setCurrentRow(2);
    d->Button1_Click(6);
    d->Button1_Click(5);
    EXPECT_EQ(listed(d.get()), QStringList({"One", "Three", "Two"}));
    // Button 0 leaves without saving: Three is now second in the list but keeps its stored order
    // 5.
    d->Button1_Click(0);
    EXPECT_EQ(dictionary("Three", "GridOrder").toInt(), 5);
    d.reset();
    d = openDialog();
    d->Button1_Click(4);
    d->List1->setCurrentRow(2);
    d->Button1_Click(5);
    d->Button1_Click(2);
    EXPECT_EQ(dictionary("One", "GridOrder").toInt(), 3);
    EXPECT_EQ(dictionary("Three", "GridOrder").toInt(), 4);
    EXPECT_EQ(dictionary("Two", "GridOrder").toInt(), 5);
}

TEST_F(UserFieldDialogTest, DeletingTakesColumnAndRowAndASquadronRowStays)
{
    addField(QStringLiteral("One"), QStringLiteral("LONG"), QStringLiteral("L"));
    addField(QStringLiteral("Two"), QStringLiteral("LONG"), QStringLiteral("L"));
    auto d = openDialog();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Select a field to delete.")).msgBox(QStringLiteral("cannot delete field"));
    act(d.get(), 8, QString());
    EXPECT_EQ(d->CurrentMode, UserField::modeDelete);
    d->Button1_Click(7);
    d->List1->setCurrentRow(0);
    d->Button1_Click(8);
    // No name is typed for this deletion; the selected row supplies One. Afterwards the orders
    // close up, so Two goes from 4 to 3.
    d->List1_DblClick();
    d->Button1_Click(2);
    EXPECT_EQ(listed(d.get()), QStringList {"Two"});
    EXPECT_TRUE(dictionary("One", "GridOrder").isNull());
    EXPECT_EQ(dictionary("Two", "GridOrder").toInt(), 3);
    EXPECT_FALSE(IsTableColumn(QStringLiteral("UserFields"), QStringLiteral("One")));
    act(d.get(), 8, QStringLiteral("Squad 1"));
    EXPECT_EQ(dictionary("Squad1", "GridOrder").toInt(), 1);
}

TEST_F(UserFieldDialogTest, TheGridRefillsWithTheNewColumn)
{
    addMember({{"Last", "Avery"}});
    const auto form = open<UserGrid>();
    kbtest::DialogScript script;
    // The menu action runs the dialog modally, so trigger() does not return until the dialog is
    // done. The steps therefore run from inside this callback, with button 0 last.
    script.modal(QStringLiteral("kb::UserField"), [](QWidget* w) {
        auto* d = static_cast<UserField*>(w);
        d->Button1_Click(1);
        d->Combo1->setCurrentIndex(2);
        d->Combo1_Click();
        d->Text1->setText(QStringLiteral("Dues"));
        d->Button1_Click(2);
        d->Button1_Click(0);
    });
    form->mnuFields->trigger();
    EXPECT_EQ(colOf(form->Grid, QStringLiteral("Dues")), 7);
    EXPECT_EQ(form->Grid->TextMatrix(0, 7), QStringLiteral("Yes =  0"));
}

} // namespace
