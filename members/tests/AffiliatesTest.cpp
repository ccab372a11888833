#include "members/Affiliates.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/ProgramPaths.h"
#include "members/RosterGrid.h"
#include "members/tests/MembersFixture.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using memberstest::MembersTest;

namespace {

class AffiliatesTest : public MembersTest {
protected:
    std::unique_ptr<Affiliates> openEditor()
    {
        roster = open<RosterGrid>();
        auto form = std::make_unique<Affiliates>();
        form->show();
        return form;
    }
    static QString value(Affiliates* form, int row) { return form->Grid->TextMatrix(row, 1); }
    // Puts a value into the open editor of a row and closes it with Enter.
    static void enter(Affiliates* form, int row, const QString& text)
    {
        form->Grid->setRow(row);
        form->Grid->setCol(1);
        int key = 13;
        form->Grid_KeyPress(key);
        form->EditText->setText(text);
        // The key as the keyboard gives it, with its "\r" text.
        press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    }
    // The reference database's rows of a table removed.
    void emptyReference(const QString& table)
    {
        gRefDB->Close();
        const QString path = dataFolder() + QStringLiteral("hqref.mdb");
        const jet::DatabasePtr ref = jet::OpenDatabase(path, false, false, SystemConnect());
        ref->Execute(QStringLiteral("DELETE FROM ") + table);
        ref->Close();
        gRefDB = jet::OpenDatabase(path, false, true, SystemConnect());
        gRefDBPath = path;
    }
    std::unique_ptr<RosterGrid> roster;
};

TEST_F(AffiliatesTest, NewThenOkSavesAnAffiliateOfOther)
{
    addMember({{"Last", "Avery"}});
    const auto form = openEditor();
    EXPECT_TRUE(form->NoRecords);
    EXPECT_FALSE(form->Frame2->isEnabled());
    EXPECT_FALSE(form->Button1[5]->isEnabled());
    EXPECT_TRUE(form->Button1[9]->isEnabled());
    form->Button1_Click(9);
    EXPECT_TRUE(form->Combo3->isVisible()) << "New opens the affiliation list";
    EXPECT_FALSE(form->Button1[0]->isEnabled());
    form->Button1_Click(6);
    EXPECT_FALSE(form->NoRecords);
    EXPECT_TRUE(gAffilChanged);
    EXPECT_EQ(value(form.get(), Affiliates::rowAffiliation), QStringLiteral("Other"));
    EXPECT_EQ(column(gMemID, "OtherMember").toString().trimmed(), QStringLiteral("Other"));
    EXPECT_FALSE(column(gMemID, "BDUchange").toBool());
    for (QComboBox* list : {form->Combo1, form->Combo2, form->Combo3, form->Combo4})
        EXPECT_FALSE(list->isVisible());
    kbtest::grabShot(*form, QStringLiteral("affiliates"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());

    // An associate member without name, certificate and squadron is saved
    // after the note.
    form->Button1_Click(9);
    form->Combo3->setEditText(QStringLiteral("Associate Member"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Incomplete record:"));
    form->Button1_Click(6);
    EXPECT_EQ(column(gMemID, "OtherMember").toString().trimmed(), QStringLiteral("Associate Member"));
}

TEST_F(AffiliatesTest, ADuplicateCertificateIsDroppedWhereverItsHolderIs)
{
    const long ann = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "A000001"}});
    addMember({{"Last", "Baker"}, {"First", "Bob"}, {"Cert", "A000002"}, {"Tag", true}});
    const long fay = addMember({{"Last", "Fay"}, {"OtherMember", "Family"}, {"Cert", "A000009"}, {"Tag", true}});
    // The roster shows only the tagged: Avery is outside its selection.
    gViewTagged = true;
    gMemID = fay;
    const auto form = openEditor();
    kbtest::DialogScript script;
    form->Button1_Click(5);
    enter(form.get(), Affiliates::rowCert, QStringLiteral("A000009"));
    form->Button1_Click(6);
    EXPECT_EQ(column(fay, "Cert").toString().trimmed(), QStringLiteral("A000009")) << "its own number";

    form->Button1_Click(5);
    enter(form.get(), Affiliates::rowCert, QStringLiteral("A000001"));
    script.msgBox(QStringLiteral("Duplicate Certificate Number: Avery, Ann"));
    form->Button1_Click(6);
    EXPECT_TRUE(column(fay, "Cert").isNull());
    EXPECT_EQ(column(ann, "Cert").toString(), QStringLiteral("A000001"));
}

TEST_F(AffiliatesTest, EveryAffiliationIsOfferedHoweverManyThereAre)
{
    for (int i = 0; i < 120; ++i)
        addMember({{"Last", QStringLiteral("Aff%1").arg(i)}, {"OtherMember", QStringLiteral("Club %1").arg(i, 3, 10, QLatin1Char('0'))}});
    const auto form = openEditor();
    EXPECT_TRUE(form->AffilNames.contains(QStringLiteral("Club 119")));
    EXPECT_TRUE(form->AffilNames.contains(QStringLiteral("Club 000")));
    EXPECT_EQ(form->Combo3->itemText(0), QString());
    EXPECT_GE(form->Combo3->count(), 121);
    EXPECT_EQ(form->AffilNames.count(QStringLiteral("Club 007")), 1);
}

// The affiliate's merit-mark row keeps its squadron through an edit of
// other rows, and takes the squadron chosen in an edit.
TEST_F(AffiliatesTest, TheMeritMarkRowFollowsOnlyASquadronChosenInTheEdit)
{
    const long fay = addMember({{"Last", "Fay"}, {"OtherMember", "Family"}, {"District", "4"}, {"Squadron", "412"}});
    exec(QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Squadron) VALUES (%1, 'Elsewhere')").arg(fay));
    gMemID = fay;
    const auto form = openEditor();
    const QString shown = value(form.get(), Affiliates::rowSquadron);
    ASSERT_FALSE(shown.isEmpty());
    const auto mmSquadron = [&] {
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(
            QStringLiteral("SELECT MM_Squadron FROM MeritMarks WHERE Mem_ID = %1").arg(fay));
        const QString name = rs->Fields(QStringLiteral("MM_Squadron")).Value().toString();
        db->Close();
        return name;
    };
    form->Button1_Click(5);
    enter(form.get(), 12, QStringLiteral("Annapolis"));
    form->Button1_Click(6);
    EXPECT_EQ(column(fay, "City").toString().trimmed(), QStringLiteral("Annapolis"));
    EXPECT_EQ(column(fay, "Squadron").toString().trimmed(), QStringLiteral("412"));
    EXPECT_EQ(mmSquadron(), QStringLiteral("Elsewhere"));

    form->Button1_Click(5);
    form->Grid->setRow(Affiliates::rowSquadron);
    int key = 13;
    form->Grid_KeyPress(key);
    ASSERT_TRUE(form->Combo2->isVisible());
    int other = 1;
    while (other < form->Combo2->count() && form->Combo2->itemText(other) == shown)
        ++other;
    ASSERT_LT(other, form->Combo2->count());
    const QString picked = form->Combo2->itemText(other);
    form->Combo2->setCurrentIndex(other);
    form->Combo_Click(form->Combo2);
    form->Button1_Click(6);
    EXPECT_EQ(mmSquadron(), picked);
    EXPECT_NE(column(fay, "Squadron").toString().trimmed(), QStringLiteral("412"));
    EXPECT_EQ(value(form.get(), Affiliates::rowSquadron), picked);
}

TEST_F(AffiliatesTest, TheWalkCyclesAndSkipsTheSquadronWithoutADistrict)
{
    addMember({{"Last", "Fay"}, {"OtherMember", "Family"}});
    const auto form = openEditor();
    form->Button1_Click(5);
    form->Combo3->setVisible(false);
    enter(form.get(), Affiliates::kLastRow, QStringLiteral("x"));
    EXPECT_EQ(form->Grid->Row(), Affiliates::rowAffiliation);
    EXPECT_TRUE(form->Combo3->isVisible());
    form->Combo3->setVisible(false);
    // Enter on the district's empty entry, then the squadron row passes on.
    form->Grid->setRow(Affiliates::rowDistrict);
    int key = 13;
    form->Grid_KeyPress(key);
    form->Combo1->setCurrentIndex(0);
    form->Combo_Click(form->Combo1);
    EXPECT_EQ(form->Grid->Row(), Affiliates::rowRank) << "no district: no squadron to choose";
    EXPECT_TRUE(form->Combo4->isVisible());
    form->Button1_Click(7);
    EXPECT_FALSE(form->EditMode);
}

TEST_F(AffiliatesTest, TypedKeysAreCheckedRowByRow)
{
    addMember({{"Last", "Fay"}, {"OtherMember", "Family"}});
    const auto form = openEditor();
    form->Button1_Click(5);
    struct Case {
        int row;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {Affiliates::rowGrade, "a", "AP"},
        {Affiliates::rowGrade, "J", "JN"},
        {Affiliates::rowGrade, "p", "P "},
        {Affiliates::rowGrade, "N", "N "},
        {Affiliates::rowGrade, "S", "S"},
        {Affiliates::rowGrade, "SN", "SN"},
        {Affiliates::rowGrade, "X", ""},
        {Affiliates::rowGrade, "S1", "S"},
        {Affiliates::rowSex, "f", "F"},
        {Affiliates::rowSex, "Q", ""},
        {Affiliates::rowCert, "a1234567", "A123456"},
    };
    for (const Case& c : cases) {
        form->Grid->setRow(c.row);
        form->Grid->setCol(1);
        int enterKey = 13;
        form->Grid_KeyPress(enterKey);
        ASSERT_TRUE(form->EditText->isVisible()) << c.row;
        form->EditText->clear();
        for (const char ch : std::string(c.typed)) {
            const QString text(QChar::fromLatin1(ch));
            press(form->EditText, Qt::Key(QChar::fromLatin1(ch).toUpper().unicode()), text);
        }
        EXPECT_EQ(form->EditText->text(), QString::fromLatin1(c.shown)) << c.row << " " << c.typed;
        EXPECT_EQ(form->EditText->cursorPosition(), form->EditText->text().size()) << c.typed;
        form->EditText_KeyDown(27, 0);
    }
}

// Keys as the keyboard gives them: to the widget that has the focus.
void key(Qt::Key k)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k);
}
void typeText(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
}

// Each list row walked with the keyboard alone: a typed affiliation (one not
// in the list, and one that names an entry in other letters), a district
// moved to with the arrow key, a squadron and a rank found by their first
// letter, each closed with Enter or Tab. Each row keeps what was chosen for
// it, and the row after it opens on its own value.
TEST_F(AffiliatesTest, ListRowsTakeWhatIsTypedAndOnlyTheirRowDoes)
{
    const long fay = addMember({{"Last", "Fay"}, {"First", "Ann"}});
    roster = open<RosterGrid>();
    for (const Qt::Key closing : {Qt::Key_Return, Qt::Key_Tab}) {
        for (const QString& typed : {QStringLiteral("Neighbor"), QStringLiteral("friend")}) {
            SCOPED_TRACE((closing == Qt::Key_Return ? "Enter, " : "Tab, ") + typed.toStdString());
            exec(QStringLiteral("UPDATE Members SET OtherMember = 'Family', District = '4', Squadron = '412', "
                                "SquadRank = 'Lt', Grade = 'AP' WHERE Mem_ID = %1")
                    .arg(fay));
            gMemID = fay;
            const auto form = std::make_unique<Affiliates>();
            form->show();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QTest::mouseClick(form->Button1[5], Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), form->Combo3);

            form->Combo3->lineEdit()->selectAll();
            typeText(typed);
            key(closing);
            EXPECT_EQ(value(form.get(), Affiliates::rowAffiliation), typed);
            EXPECT_EQ(form->Grid->Row(), 2);
            EXPECT_EQ(QApplication::focusWidget(), form->EditText);
            EXPECT_EQ(form->EditText->text(), QStringLiteral("Fay")) << "the Last Name's own value";
            EXPECT_EQ(value(form.get(), 2), QStringLiteral("Fay"));

            // Last and First Name and the certificate pass as they are.
            for (int row = 2; row < Affiliates::rowDistrict; ++row)
                key(closing);
            ASSERT_EQ(QApplication::focusWidget(), form->Combo1);
            key(Qt::Key_Down);
            key(closing);
            EXPECT_EQ(value(form.get(), Affiliates::rowDistrict).trimmed(), QStringLiteral("11"));
            ASSERT_EQ(QApplication::focusWidget(), form->Combo2);
            EXPECT_EQ(form->Combo2->itemText(1), QStringLiteral("Brackenmouth")) << "district 11's squadrons";
            typeText(QStringLiteral("H"));
            key(closing);
            EXPECT_EQ(value(form.get(), Affiliates::rowSquadron), QStringLiteral("Hollin Point"));
            ASSERT_EQ(QApplication::focusWidget(), form->Combo4);
            typeText(QStringLiteral("C"));
            key(closing);
            EXPECT_EQ(value(form.get(), Affiliates::rowRank), QStringLiteral("Cdr"));
            EXPECT_EQ(QApplication::focusWidget(), form->EditText);
            EXPECT_EQ(form->EditText->text(), QStringLiteral("AP")) << "the grade's own value";
            kbtest::grabShot(*form, QStringLiteral("affiliates-typed"));

            QTest::mouseClick(form->Button1[6], Qt::LeftButton);
            EXPECT_FALSE(form->EditMode);
            EXPECT_EQ(column(fay, "OtherMember").toString().trimmed(), typed);
            EXPECT_EQ(column(fay, "Last").toString().trimmed(), QStringLiteral("Fay"));
            EXPECT_EQ(column(fay, "First").toString().trimmed(), QStringLiteral("Ann"));
            EXPECT_EQ(column(fay, "District").toString().trimmed(), QStringLiteral("11"));
            EXPECT_EQ(column(fay, "Squadron").toString().trimmed(), QStringLiteral("1114"));
            EXPECT_EQ(column(fay, "SquadRank").toString().trimmed(), QStringLiteral("Cdr"));
            EXPECT_EQ(column(fay, "Grade").toString().trimmed(), QStringLiteral("AP"));
        }
    }
}

// Rows 1 to 18 walked with the keyboard alone and nothing typed, then OK:
// every table is what it was, the affiliate's merit-mark row included. The
// second affiliate has what the rows would rebuild differently: a four-digit
// zip, a phone of zeros, no rank (the list preselects its first), an
// affiliation the list lacks, a squadron number the squadron table lacks
// (its merit-mark row names a squadron no name lookup gives back).
TEST_F(AffiliatesTest, AWalkWithNothingTypedStoresTheRecordAsItWas)
{
    const long fay = addMember({{"Last", "Fay"}, {"First", "Ann"}, {"OtherMember", "Family"}, {"Cert", "A000009"},
        {"District", "4"}, {"Squadron", "412"}, {"SquadRank", "Lt"}, {"Grade", "AP"}, {"Memsex", "F"},
        {"Address", "12 Quay St"}, {"Address2", "Apt 4"}, {"City", "Harbor Town"}, {"State", "MS"},
        {"Zip", "25255-0000"}, {"Phone", "228 555-0122"}, {"Email", "ann@example.org"}, {"Squad1", "Gullwing"},
        {"Squad2", "Other"}});
    const long odd = addMember({{"Last", "Oddie"}, {"OtherMember", "Harbourmaster"}, {"District", "4"},
        {"Squadron", "9999"}, {"Zip", "2525"}, {"Phone", "000 000-0000"}});
    exec(QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Squadron) VALUES (%1, 'Gullwing Sound')").arg(fay));
    exec(QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Squadron) VALUES (%1, 'Harbor Nine')").arg(odd));
    roster = open<RosterGrid>();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    } walks[] = {{Qt::Key_Tab, Qt::NoModifier, "Tab"}, {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        {Qt::Key_Return, Qt::NoModifier, "Enter"}};
    const QStringList before = storedTables();
    for (const long affiliate : {fay, odd}) {
        for (const auto& w : walks) {
            SCOPED_TRACE(std::string(w.name) + (affiliate == fay ? " full" : " odd"));
            gMemID = affiliate;
            const auto form = std::make_unique<Affiliates>();
            form->show();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QStringList shown;
            for (int row = Affiliates::kFirstRow; row <= Affiliates::kLastRow; ++row)
                shown << value(form.get(), row);
            QTest::mouseClick(form->Button1[5], Qt::LeftButton);
            for (int i = 0; i < 2 * 18 + 3; ++i) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                QTest::keyClick(focus, w.key, w.modifiers);
                // The zip and the phone open as their bare digits.
                if (form->EditRow == Affiliates::rowZip || form->EditRow == Affiliates::rowPhone) {
                    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9]*$")).match(form->EditText->text()).hasMatch())
                        << form->EditText->text().toStdString();
                }
            }
            for (int row = Affiliates::kFirstRow; row <= Affiliates::kLastRow; ++row)
                EXPECT_EQ(value(form.get(), row).trimmed(), shown[row - 1].trimmed()) << "row " << row;
            QTest::mouseClick(form->Button1[6], Qt::LeftButton);
            EXPECT_EQ(storedTables(), before);
        }
    }
}

// Shift+Tab on the first row opens the last, below the dialog's first view:
// the grid scrolls to it and the edit box lies over its cell.
TEST_F(AffiliatesTest, TheWalkBackToTheLastRowBringsItIntoView)
{
    gMemID = addMember({{"Last", "Fay"}, {"OtherMember", "Family"}, {"Squad2", "Harbor"}});
    roster = open<RosterGrid>();
    const auto form = std::make_unique<Affiliates>();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_FALSE(form->Grid->RowIsVisible(Affiliates::kLastRow));
    QTest::mouseClick(form->Button1[5], Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), form->Combo3);
    QTest::keyClick(form->Combo3, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(form->Grid->Row(), Affiliates::kLastRow);
    ASSERT_EQ(QApplication::focusWidget(), form->EditText);
    const QRect view(form->Grid->viewport()->mapTo(form.get(), QPoint(0, 0)), form->Grid->viewport()->size());
    EXPECT_TRUE(view.contains(form->EditText->geometry()));
    EXPECT_EQ(form->EditText->text(), QStringLiteral("Harbor"));
    kbtest::grabShot(*form, QStringLiteral("affiliates-last-row"));
}

// A phone and zip retyped on the walk are stored in their form.
TEST_F(AffiliatesTest, AValueRetypedOnTheWalkIsStored)
{
    const long fay = addMember({{"Last", "Fay"}, {"OtherMember", "Family"}, {"District", "4"},
        {"Zip", "25255-0000"}, {"Phone", "228 555-0122"}});
    roster = open<RosterGrid>();
    gMemID = fay;
    const auto form = std::make_unique<Affiliates>();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Grid->setRow(Affiliates::rowZip);
    QTest::mouseClick(form->Button1[5], Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), form->EditText);
    form->EditText->selectAll();
    QTest::keyClicks(form->EditText, QStringLiteral("98101"));
    QTest::keyClick(form->EditText, Qt::Key_Tab);
    form->EditText->selectAll();
    QTest::keyClicks(form->EditText, QStringLiteral("5550188"));
    for (int i = 0; i < 18; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::mouseClick(form->Button1[6], Qt::LeftButton);
    EXPECT_EQ(column(fay, "Zip").toString().trimmed(), QStringLiteral("98101-0000"));
    EXPECT_EQ(column(fay, "Phone").toString().trimmed(), QStringLiteral("000 555-0188"));
    EXPECT_EQ(column(fay, "District").toString().trimmed(), QStringLiteral("4"));
}

TEST_F(AffiliatesTest, EmptyReferenceTablesLeaveTheirListsEmptyWithTheirMessage)
{
    addMember({{"Last", "Fay"}, {"OtherMember", "Family"}});
    roster = open<RosterGrid>();
    emptyReference(QStringLiteral("AllSquadrons"));
    emptyReference(QStringLiteral("Rank"));
    emptyReference(QStringLiteral("Affiliates"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot find District data. Replace file ") + gRefDBPath);
    Affiliates form;
    EXPECT_EQ(form.Combo1->count(), 0);
    EXPECT_EQ(form.Combo4->count(), 0);
    EXPECT_EQ(form.AffilNames, QStringList {QStringLiteral("Family")});
}

} // namespace
