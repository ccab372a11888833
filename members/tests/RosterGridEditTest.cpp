/*
 * Drives cell editing in the roster grid through key events and compares the stored column with
 * the text the cell shows. SetUp adds one member, opens the form and keeps its grid and the
 * member's row, which edit, stored and cell then rely on. The edit helper opens the box with
 * Enter, types and commits with Enter; cells that are locked, toggle or open a picker are driven
 * with key presses directly. Where a test changes the record by SQL behind the form, it calls
 * FillGrid before editing, so that the grid shows the new values.
 */
#include "core/DBcommon.h"
#include "education/RankPick.h"
#include "members/MemberFlags.h"
#include "members/RosterGrid.h"
#include "members/tests/MembersFixture.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace kb;
using memberstest::MembersTest;

namespace {

// Holds one open form and one member with known values. The tests depend on those values, such as
// Portland, 04101-0000 and the rank Lt.
class RosterEditTest : public MembersTest {
protected:
    void SetUp() override
    {
        MembersTest::SetUp();
        id = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Cert", "B123456"}, {"Memsex", "M"},
            {"City", "Portland"}, {"Zip", "04101-0000"}, {"SquadRank", "Lt"}});
        form = open<RosterGrid>();
        grid = form->Grid;
        row = rowOf(grid, id);
    }
    void TearDown() override
    {
        // The form must go before the base TearDown resets the recordsets and closes the databases
        // it works with.
        form.reset();
        MembersTest::TearDown();
    }

    // Enter on a cell, then the typed keys and Enter in the edit box.
    void edit(int col, const QString& typed)
    {
        // The box is cleared after it opens, so the typed text becomes the whole new value, and an
        // empty string empties the field. The ASSERT leaves only this helper; the calling test
        // runs on.
        goTo(grid, row, col);
        press(grid, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(form->EditText->isVisible()) << col;
        form->EditText->clear();
        type(form->EditText, typed);
        press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    }
    // NULL, empty and all-blank columns all come back as an empty string. The cell text is not
    // trimmed, so padding shows up there.
    QString stored(const char* field) { return column(id, QString::fromLatin1(field)).toString().trimmed(); }
    QString cell(int col) const { return grid->TextMatrix(row, col); }

    long id = 0;
    std::unique_ptr<RosterGrid> form;
    // Points into form and must be set again whenever form is replaced.
    FlexGrid* grid = nullptr;
    // Found once in SetUp; it holds only as long as no rows are added before the member's.
    int row = 0;
};

// The grid scrolled away from the current cell (as the mouse wheel does):
// Enter brings the cell back into view before the edit box is laid over it.
TEST_F(RosterEditTest, TheEditBoxOpensOnItsCellInView)
{
    // Sixty more members make the list longer than the view, so a row can be scrolled out of it.
    // The form is then opened anew to load them, and row is not used in this test because it may
    // have shifted.
    addSailors(60, QStringLiteral("Sailor"));
    form.reset();
    form = open<RosterGrid>();
    grid = form->Grid;
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "cell above the view" : "cell below the view");
        // First the top data row is current and the grid is scrolled to its end, then the last row
        // is current and the grid is scrolled to its start.
        goTo(grid, down ? grid->FixedRows() : grid->Rows() - 1, RosterGrid::colCity);
        grid->setTopRow(down ? grid->Rows() - 1 : grid->FixedRows());
        // Makes sure the cell is really out of view; otherwise the test would pass without any
        // scrolling back.
        ASSERT_FALSE(grid->RowIsVisible(grid->Row()));
        press(grid, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(form->EditText->isVisible());
        // Both rectangles are mapped into the form's coordinates, as the box and the viewport need
        // not share a parent.
        const QRect view(grid->viewport()->mapTo(form.get(), QPoint(0, 0)), grid->viewport()->size());
        const QRect box(form->EditText->parentWidget()->mapTo(form.get(), form->EditText->pos()),
            form->EditText->size());
        EXPECT_TRUE(view.contains(box)) << "box " << box.y() << " view " << view.y() << "+" << view.height();
        // Closes the box without writing, ready for the second direction.
        press(form->EditText, Qt::Key_Escape);
    }
}

TEST_F(RosterEditTest, TypedValuesAreStoredInTheirFormsAndShownShort)
{
    // One typed input with the value expected in the column and the text expected in the cell,
    // which often differ.
    struct Case {
        int col;
        const char* typed;
        const char* field;
        const char* stored;
        const char* shown;
    };
    // A five-digit Zip is stored with -0000 and shown without it, and characters that are not
    // digits drop out: 12a3-4x5 becomes 12345. Seven phone digits get the area 000, which the cell
    // hides. Dates are typed month first and stored year first, so 060524 becomes 20240605. In
    // SpoCert letters turn to capitals, ap1234567 is cut to the seven characters AP12345, and 9b2
    // loses its leading digit.
    const Case cases[] = {
        {RosterGrid::colZip, "12345", "Zip", "12345-0000", "12345"},
        {RosterGrid::colZip, "123456789", "Zip", "12345-6789", "12345-6789"},
        {RosterGrid::colZip, "00000", "Zip", "", ""},
        {RosterGrid::colZip, "12a3-4x5", "Zip", "12345-0000", "12345"},
        {RosterGrid::colPhone, "5551234", "Phone", "000 555-1234", "555-1234"},
        {RosterGrid::colPhone, "2125551234", "Phone", "212 555-1234", "212 555-1234"},
        {RosterGrid::colBirthday, "04121965", "Birthday", "19650412", "04/12/1965"},
        {RosterGrid::colWedding, "060524", "Wedding", "20240605", "06/05/2024"},
        {RosterGrid::colState, "me", "State", "ME", "ME"},
        {RosterGrid::colState, "m1", "State", "M", "M "},
        {RosterGrid::colSpoCert, "ap1234567", "SpoCert", "AP12345", "AP12345"},
        {RosterGrid::colSpoCert, "9b2", "SpoCert", "B2", "B2"},
        {RosterGrid::colCity, "Bar \"Harbor\"", "City", "Bar 'Harbor'", "Bar 'Harbor'"},
    };
    // The cases run one after another on the same record, so each starts from what the previous
    // one stored. That is why 00000 proves something: it has to empty the Zip 12345-6789.
    for (const Case& c : cases) {
        edit(c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(stored(c.field), QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(cell(c.col), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_FALSE(form->EditText->isVisible());
    }
}

TEST_F(RosterEditTest, TypingIsCutToTheColumnsLengthAndImpossibleDatesLoseTheirLastDigit)
{
    goTo(grid, row, RosterGrid::colZip);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    form->EditText->clear();
    // Ten digits are typed and nine stay, the length of a full Zip without its dash.
    type(form->EditText, QStringLiteral("1234567890"));
    EXPECT_EQ(form->EditText->text(), QStringLiteral("123456789"));
    press(form->EditText, Qt::Key_Escape);

    // There is no month 13 and no 31 April, so the digit that makes the date impossible is
    // dropped. 02292023 turns out wrong only with its last digit, as 2023 is not a leap year, and
    // falls back to 022, where the day can be typed again.
    const struct {
        const char* typed;
        const char* kept;
    } dates[] = {{"13", "1"}, {"023", "02"}, {"0431", "043"}, {"02292023", "022"}};
    for (const auto& d : dates) {
        goTo(grid, row, RosterGrid::colBirthday);
        press(grid, Qt::Key_Return, QStringLiteral("\r"));
        form->EditText->clear();
        type(form->EditText, QString::fromLatin1(d.typed));
        EXPECT_EQ(form->EditText->text(), QString::fromLatin1(d.kept)) << d.typed;
        press(form->EditText, Qt::Key_Escape);
    }
}

TEST_F(RosterEditTest, EscapeAndAnUnchangedCellWriteNothing)
{
    // Taken after SetUp, so only the edits below can set the flag.
    gDBchanged = false;
    // The same text is typed again and committed with Enter, which must not count as a change.
    edit(RosterGrid::colCity, QStringLiteral("Portland"));
    EXPECT_FALSE(gDBchanged);
    goTo(grid, row, RosterGrid::colCity);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    type(form->EditText, QStringLiteral("XYZ"));
    press(form->EditText, Qt::Key_Escape);
    EXPECT_FALSE(form->EditText->isVisible());
    EXPECT_EQ(cell(RosterGrid::colCity), QStringLiteral("Portland"));
    EXPECT_EQ(stored("City"), QStringLiteral("Portland"));
    EXPECT_FALSE(gDBchanged);
    EXPECT_FALSE(column(id, QStringLiteral("BDUchange")).toBool());
}

TEST_F(RosterEditTest, LockedColumnsDoNothingAndTogglesWriteAtOnce)
{
    // Both ways into a cell are tried, Enter and a double click, and neither may open the box.
    for (int col : std::initializer_list<int> {
             RosterGrid::colCert, RosterGrid::colRank, RosterGrid::colGrade, RosterGrid::colMemType}) {
        goTo(grid, row, col);
        press(grid, Qt::Key_Return, QStringLiteral("\r"));
        grid->DblClick();
        EXPECT_FALSE(form->EditText->isVisible()) << col;
    }
    // The member starts as M, so a single Enter has to turn the cell and the column to F without a
    // box or a second key.
    goTo(grid, row, RosterGrid::colSex);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(RosterGrid::colSex), QStringLiteral("F"));
    EXPECT_EQ(stored("Memsex"), QStringLiteral("F"));
    EXPECT_TRUE(column(id, QStringLiteral("BDUchange")).toBool()) << "an upload field of a member";

    // SpoSex and UseNN depend on a spouse and on a nickname. The record has neither, so their
    // toggles must leave the cell and the column alone.
    goTo(grid, row, RosterGrid::colSpoSex);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(RosterGrid::colSpoSex), QString()) << "no spouse";
    EXPECT_EQ(stored("Sposex"), QString());

    goTo(grid, row, RosterGrid::colUseNN);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(RosterGrid::colUseNN), QString()) << "no nickname";
    EXPECT_FALSE(column(id, QStringLiteral("NickOK")).toBool());

    goTo(grid, row, RosterGrid::colSeascout);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(RosterGrid::colSeascout), QStringLiteral("Y"));
    EXPECT_TRUE(column(id, QStringLiteral("Seascout")).toBool());

    goTo(grid, row, MemberGrid::colTag);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(MemberGrid::colTag), QStringLiteral("*"));
    EXPECT_TRUE(column(id, QStringLiteral("Tag")).toBool());
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("U"));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    // A second Enter takes the tag off again, and the count goes back to 0.
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(column(id, QStringLiteral("Tag")).toBool());
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("0"));
}

TEST_F(RosterEditTest, SpouseAndNicknameEditsClearWhatDependsOnThem)
{
    // Sets every dependent field first, so that each one has something to lose; -1 is how Jet
    // stores True.
    exec(QStringLiteral("UPDATE Members SET Spouse = 'Al', Sposex = 'M', SpoCert = 'B000001', Partner = -1, "
                        "Xcheck = -1, Nickname = 'Annie', NickOK = -1 WHERE Mem_ID = %1")
             .arg(id));
    form->FillGrid();
    // The certificate is edited before the spouse is emptied, so the loss of Partner and Xcheck is
    // due to this edit alone.
    edit(RosterGrid::colSpoCert, QStringLiteral("C7"));
    EXPECT_FALSE(column(id, QStringLiteral("Partner")).toBool());
    EXPECT_FALSE(column(id, QStringLiteral("Xcheck")).toBool());
    edit(RosterGrid::colSpouse, QString());
    EXPECT_EQ(stored("Sposex"), QString());
    EXPECT_EQ(cell(RosterGrid::colSpoSex), QString());
    // The nickname flag has survived the spouse edits, so its loss below comes from emptying the
    // nickname.
    ASSERT_EQ(cell(RosterGrid::colUseNN), QStringLiteral("Y"));
    edit(RosterGrid::colNickname, QString());
    EXPECT_FALSE(column(id, QStringLiteral("NickOK")).toBool());
    EXPECT_EQ(cell(RosterGrid::colUseNN), QString());
}

TEST_F(RosterEditTest, AnAffiliatesEditIsNeverMarkedForUpload)
{
    // BDUchange starts out set, so the edit has to clear the flag and not merely leave it unset.
    exec(QStringLiteral("UPDATE Members SET OtherMember = 'Family', BDUchange = -1 WHERE Mem_ID = %1")
             .arg(id));
    form->FillGrid();
    edit(RosterGrid::colCity, QStringLiteral("Bangor"));
    EXPECT_EQ(stored("City"), QStringLiteral("Bangor"));
    EXPECT_FALSE(column(id, QStringLiteral("BDUchange")).toBool());
}

TEST_F(RosterEditTest, TheBoxWritesTheCellItWasOpenedOnAfterAClickInTheRow)
{
    goTo(grid, row, RosterGrid::colCity);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    form->EditText->clear();
    type(form->EditText, QStringLiteral("Bangor"));
    // Moves the grid's current column while the box still belongs to City. Writing to the current
    // column at commit would put Bangor into Address.
    grid->setCol(RosterGrid::colAddress); // a click on another cell of the row
    press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stored("City"), QStringLiteral("Bangor"));
    EXPECT_EQ(stored("Address"), QString());
    EXPECT_EQ(cell(RosterGrid::colCity), QStringLiteral("Bangor"));
    EXPECT_EQ(cell(RosterGrid::colAddress), QString());
    // After the commit the grid stands on the edited column again, not on the clicked one.
    EXPECT_EQ(grid->Col(), RosterGrid::colCity);
}

TEST_F(RosterEditTest, ARefusedWriteIsReportedAndTheCellShowsTheStoredValue)
{
    // Called after the form has been opened and filled, so the refusal meets only the edit.
    refuseWrites();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("DB Control, UpdateDB"));
    edit(RosterGrid::colZip, QStringLiteral("99501"));
    // The cell goes back to the short form of the stored 04101-0000, not to the 99501 that was
    // typed.
    EXPECT_EQ(cell(RosterGrid::colZip), QStringLiteral("04101"));
    EXPECT_EQ(stored("Zip"), QStringLiteral("04101-0000"));
    EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Keelbook General error"));
}

TEST_F(RosterEditTest, TheRankPickerChoosesTheSquadronRank)
{
    kbtest::DialogScript script;
    // Runs inside the key press further down, while the picker is open. The picker must start on
    // the member's own rank, Lt, before another one is chosen.
    script.modal(QStringLiteral("kb::RankPick"), [](QWidget* w) {
        auto* picker = static_cast<RankPick*>(w);
        EXPECT_EQ(picker->Grid->Text(), QStringLiteral("Lt"));
        picker->Grid->setCol(RankPick::colSquadron);
        picker->Grid->setRow(2);
        ASSERT_EQ(picker->Grid->Text(), QStringLiteral("Lt/C"));
        picker->cmdOK_Click();
    });
    goTo(grid, row, RosterGrid::colSquadRank);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stored("SquadRank"), QStringLiteral("Lt/C"));
    EXPECT_EQ(cell(RosterGrid::colSquadRank), QStringLiteral("Lt/C"));
    // The shared reset sets this flag to false.
    EXPECT_TRUE(gFillsStale);
}

TEST_F(RosterEditTest, AnAddressEditMarksTheCurrentAddressLinesWhateverTheLabel)
{
    // Gives the record the label A, which could suggest the away address. The edit must still mark
    // the home flags, because the grid edits the current address lines.
    exec(QStringLiteral("UPDATE Members SET SB_Status = -1, SB_Where = 'A' WHERE Mem_ID = %1").arg(id));
    form->FillGrid();
    ASSERT_EQ(cell(RosterGrid::colSwap), QStringLiteral("A"));
    edit(RosterGrid::colCity, QStringLiteral("Bangor"));
    EXPECT_TRUE(MemberAddressFlags.home[id]);
    EXPECT_FALSE(MemberAddressFlags.away[id]);
    // A new city marks the address but not the street; only the edit of the Address column below
    // sets homeStreet.
    EXPECT_FALSE(MemberAddressFlags.homeStreet[id]);
    EXPECT_TRUE(gFillsStale);
    edit(RosterGrid::colAddress, QStringLiteral("2 Pier St"));
    EXPECT_TRUE(MemberAddressFlags.homeStreet[id]);
    EXPECT_FALSE(MemberAddressFlags.awayStreet[id]);
}

TEST_F(RosterEditTest, MarkingAMemberPastTheFlagsBoundGrowsThem)
{
    // Makes the flags too short for this member's id, which is used directly as the index.
    MemberAddressFlags.Resize(id - 1);
    edit(RosterGrid::colZip, QStringLiteral("99501"));
    // Index id needs a size of at least id + 1, so id 5 needs 6 entries. The ASSERT stops the test
    // before the next line would read past the end.
    ASSERT_GT(MemberAddressFlags.home.size(), static_cast<size_t>(id));
    EXPECT_TRUE(MemberAddressFlags.home[id]);
    // The flag arrays have to grow together, since the same id indexes each of them.
    EXPECT_EQ(MemberAddressFlags.awayStreet.size(), MemberAddressFlags.home.size());
}

} // namespace
