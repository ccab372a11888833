/*
 * Drives the field copy dialog by setting its controls and calling its click handlers directly,
 * then checks the stored user fields, the dictionary and the dialog's state. Each test adds its
 * members and fields first, opens the dialog on the shared gFieldRS, and picks a source and a
 * target. Expected message boxes are scripted with their answers before the call that raises them.
 * The tests cover type compatibility, truncation, refused names, appending with undo, and dates in
 * a squadron column.
 */
#include "core/DBcommon.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "userfields/CopyField.h"
#include "userfields/UserFieldNames.h"
#include "userfields/tests/UserFieldsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using userfieldstest::UserFieldsTest;

namespace {

// Opens the dialog and wraps its control settings, so that the tests read as a choice of source
// and target.
class CopyFieldTest : public UserFieldsTest {
protected:
    // The copy dialog over the user grid's dictionary rows, as the grid
    // opens it.
    std::unique_ptr<CopyField> openDialog()
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        // The dialog works on this shared recordset, so it must be open before the dialog is
        // constructed. In DAO, MoveLast makes the record count complete and fails on an empty set,
        // so at least one 'User' row is required.
        gFieldRS = gDB->OpenRecordset(
            QStringLiteral("SELECT * FROM FieldNames WHERE GridLocation = 'User' ORDER BY GridOrder"));
        gFieldRS->MoveLast();
        gFormResult.clear();
        auto dialog = std::make_unique<CopyField>();
        dialog->show();
        return dialog;
    }
    // findText gives -1 for a missing entry, which the assertion reports with the text sought.
    // ASSERT_GE leaves only this helper; the calling test runs on.
    static void choose(QComboBox* combo, const QString& text)
    {
        combo->setCurrentIndex(combo->findText(text));
        ASSERT_GE(combo->currentIndex(), 0) << text.toStdString();
    }
    static void from(CopyField* d, const QString& source)
    {
        choose(d->cmbFrom, source);
        d->cmbFrom_Click();
    }
    // The radio button and its handler come first, then the choice in the target list.
    static void toExisting(CopyField* d, const QString& target)
    {
        d->optTarget[1]->setChecked(true);
        d->optTarget_Click(1);
        choose(d->cmbTo, target);
        d->cmbTo_Click();
    }
    // Call it after from(), which puts the source's own size into Text2: City shows 30 there until
    // this replaces it. The size is set last, so the type handler cannot change it afterwards. The
    // target radio button is not touched.
    static void toNew(CopyField* d, const QString& name, int type, const QString& size)
    {
        d->Text1->setText(name);
        d->cmbType->setCurrentIndex(type);
        d->cmbType_Click();
        d->Text2->setText(size);
    }
};

// Sets types and sizes on the dialog directly and calls only the check, so no field is copied.
// Widening T30 to T50 passes silently and the reverse asks first. Where the question is answered
// with vbNo, or the box offers only OK, the copy must not proceed.
TEST_F(CopyFieldTest, TheCompatibilityCheckPassesAsksOrRefuses)
{
    auto d = openDialog();
    const struct {
        const char* source;
        long sourceSize;
        const char* target;
        long targetSize;
        const char* box; // empty: passes without a box
        int answer;
        bool proceeds;
    } cases[] = {
        {"T30", 30, "T50", 50, "", 0, true},
        {"T50", 50, "T30", 30, "Truncation may occur", vbYes, true},
        {"T50", 50, "B", 1, "as 'Yes' or 'No' only", vbNo, false},
        {"L", 4, "T", 10, "Source is a number, target is text", vbYes, true},
        {"L", 4, "B", 1, "if entry exists or not", vbYes, true},
        {"B", 1, "T10", 10, "Can copy as text 'Yes' or 'No'", vbYes, true},
        {"C", 8, "T10", 10, "Source is a number", vbNo, false},
        {"D", 10, "T10", 10, "formatting cannot be enforced", vbOK, false},
        {"N", 12, "N", 12, "", 0, true},
        {"M", 0, "T50", 50, "is incompatible with source", vbOK, false},
        {"T50", 50, "D", 10, "is incompatible with source", vbOK, false},
        {"4", 4, "D", 10, "", 0, true},
    };
    for (const auto& c : cases) {
        kbtest::DialogScript script;
        // A box is scripted only where one is expected; an empty text stands for a pair that
        // passes without asking.
        if (*c.box)
            script.msgBox(QString::fromLatin1(c.box), c.answer);
        d->SourceType = QString::fromLatin1(c.source);
        d->SourceSize = c.sourceSize;
        d->TargetType = QString::fromLatin1(c.target);
        d->TargetSize = c.targetSize;
        d->TargetName = QStringLiteral("Target");
        EXPECT_EQ(d->IsFileSuitable(), c.proceeds) << c.source << " " << c.target;
    }
}

// "Rockland Harbor" copied into a new field of size 8 becomes "Rockland". Baker is not tagged, so
// the new field stays Null there although Camden would have fitted.
TEST_F(CopyFieldTest, ACopyIntoANewFieldCutsAndKeepsToTheTagged)
{
    const long a = addMember({{"Last", "Avery"}, {"City", "Rockland Harbor"}, {"Tag", true}});
    const long b = addMember({{"Last", "Baker"}, {"City", "Camden"}});
    auto d = openDialog();
    from(d.get(), QStringLiteral("City"));
    EXPECT_EQ(d->Label9->text(), QStringLiteral("Text Field"));
    EXPECT_EQ(d->Text2->text(), QStringLiteral("30"));
    toNew(d.get(), QStringLiteral("Town"), 0, QStringLiteral("8"));
    d->chkTag->setChecked(true);
    d->show();
    QApplication::processEvents();
    kbtest::grabShot(*d, QStringLiteral("copy-field"));
    EXPECT_THAT(kbtest::layoutFaults(*d), IsEmpty());
    kbtest::DialogScript script;
    // City holds 30 characters and the new field 8, hence the question. Accepting it lets the copy
    // run, and the dialog then closes.
    script.msgBox(QStringLiteral("Truncation may occur"), vbYes);
    d->cmdCopy_Click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(user(a, "Town").toString(), QStringLiteral("Rockland"));
    EXPECT_TRUE(user(b, "Town").isNull());
    EXPECT_EQ(dictionary("Town", "BDUType").toString(), QStringLiteral("T8"));
    EXPECT_EQ(gFormResult, QStringLiteral("new"));
}

// For a yes/no target the presence of an entry counts, not its value: "12 boats" and "0" both give
// true, and Clark without an entry gives false. The same text source is refused for a LONG target,
// and Count stays Null.
TEST_F(CopyFieldTest, NumbersAndYesNoTakeTheLeadingNumberOrAnyEntry)
{
    addField(QStringLiteral("Count"), QStringLiteral("LONG"), QStringLiteral("L"));
    addField(QStringLiteral("Has"), QStringLiteral("YESNO"), QStringLiteral("B"));
    addField(QStringLiteral("Src"), QStringLiteral("TEXT(10)"), QStringLiteral("T10"));
    const long a = addMember({{"Last", "Avery"}});
    const long b = addMember({{"Last", "Baker"}});
    const long c = addMember({{"Last", "Clark"}});
    setUser(a, "Src", "12 boats");
    setUser(b, "Src", "0");
    auto d = openDialog();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Can copy entries in source field as 'Yes' or 'No' only"), vbYes);
    from(d.get(), QStringLiteral("Src"));
    toExisting(d.get(), QStringLiteral("Has"));
    d->cmdCopy_Click();
    EXPECT_TRUE(user(a, "Has").toBool());
    EXPECT_TRUE(user(b, "Has").toBool());
    EXPECT_FALSE(user(c, "Has").toBool());
    // The first dialog is destroyed before openDialog replaces the shared recordset it was opened
    // on.
    d.reset();
    script.msgBox(QStringLiteral("incompatible"), vbOK);
    d = openDialog();
    from(d.get(), QStringLiteral("Src"));
    toExisting(d.get(), QStringLiteral("Count"));
    d->cmdCopy_Click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(user(a, "Count").isNull());
}

// The four scripted boxes match the four cmdCopy_Click calls in order, and the dialog stays open
// throughout. "city" against "City" shows that the name comparison ignores case.
TEST_F(CopyFieldTest, MissingEntriesAndTakenNamesStopTheCopy)
{
    addMember({{"Last", "Avery"}});
    auto d = openDialog();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No source data selected."))
        .msgBox(QStringLiteral("Target name cannot be the same as source name."))
        .msgBox(QStringLiteral("A field with this name already exists."))
        .msgBox(QStringLiteral("Cannot copy a field to itself"));
    d->cmdCopy_Click();
    from(d.get(), QStringLiteral("City"));
    toNew(d.get(), QStringLiteral("city"), 0, QStringLiteral("30"));
    d->cmdCopy_Click();
    toNew(d.get(), QStringLiteral("Xcheck"), 0, QStringLiteral("30"));
    d->cmdCopy_Click();
    // Xcheck was refused as taken although UserFields has no such column, so the name check
    // reaches beyond that table.
    EXPECT_FALSE(IsTableColumn(QStringLiteral("UserFields"), QStringLiteral("Xcheck")));
    toExisting(d.get(), QStringLiteral("Squad1"));
    from(d.get(), QStringLiteral("Squad1"));
    d->cmdCopy_Click();
    EXPECT_TRUE(d->isVisible());
}

// With an existing target, Copy only prepares the result: the table still holds "old" until OK is
// pressed. Undo drops the prepared values, and a second Copy followed by OK writes them.
TEST_F(CopyFieldTest, AppendingShowsFirstAndWritesOnlyOnOK)
{
    addField(QStringLiteral("Notes"), QStringLiteral("TEXT(20)"), QStringLiteral("T20"));
    const long a = addMember({{"Last", "Avery"}, {"City", "Camden"}});
    const long b = addMember({{"Last", "Baker"}});
    setUser(a, "Notes", "old");
    setUser(b, "Notes", "keep");
    auto d = openDialog();
    from(d.get(), QStringLiteral("City"));
    toExisting(d.get(), QStringLiteral("Notes"));
    EXPECT_TRUE(d->Frame4->isVisibleTo(d.get()));
    d->chkAppend->setChecked(true);
    d->cmbDelimiter->setCurrentIndex(1);
    d->cmbDelimiter_Click();
    kbtest::DialogScript script;
    // Two boxes, because Copy is pressed twice and each time a source of size 30 meets a target of
    // size 20.
    script.msgBox(QStringLiteral("Truncation may occur"), vbYes).msgBox(QStringLiteral("Truncation may occur"), vbYes);
    d->cmdCopy_Click();
    EXPECT_TRUE(d->cmdOK->isEnabled() && d->cmdUndo->isEnabled());
    EXPECT_FALSE(d->cmdCopy->isEnabled());
    EXPECT_EQ(d->cmdCancel->text(), QStringLiteral("Close"));
    EXPECT_EQ(user(a, "Notes").toString(), QStringLiteral("old"));
    d->cmdUndo_Click();
    EXPECT_EQ(user(a, "Notes").toString(), QStringLiteral("old"));
    d->cmdCopy_Click();
    d->cmdOK_Click();
    // Delimiter entry 1 puts a comma and a blank between the old and the new text. Baker has no
    // city, so "keep" stays without a trailing delimiter.
    EXPECT_EQ(user(a, "Notes").toString(), QStringLiteral("old, Camden"));
    EXPECT_EQ(user(b, "Notes").toString(), QStringLiteral("keep"));
    EXPECT_TRUE(d->cmdCopy->isEnabled());
}

// Choosing a date source and a squadron column brings up chkSquad12. With it ticked, the date
// arrives as 19600704 without a question, and the column's dictionary type becomes D.
TEST_F(CopyFieldTest, ADateGoesIntoASquadronColumnOnlyWithItsFormat)
{
    const long a = addMember({{"Last", "Avery"}, {"Birthday", "19600704"}});
    auto d = openDialog();
    from(d.get(), QStringLiteral("Birthday"));
    toExisting(d.get(), QStringLiteral("Squad1"));
    EXPECT_TRUE(d->chkSquad12->isVisibleTo(d.get()));
    d->chkSquad12->setChecked(true);
    d->cmdCopy_Click();
    // The stored text is trimmed before comparing, so padding in the column does not matter.
    EXPECT_EQ(column(a, "Squad1").toString().trimmed(), QStringLiteral("19600704"));
    EXPECT_EQ(dictionary("Squad1", "BDUType").toString(), QStringLiteral("D"));
}

} // namespace
