/*
 * Drives the communications grid window with key presses, typed text and button handlers, and
 * checks both what the cells show and what the member rows hold afterwards. A test adds its rows
 * before it opens the form, because the grid is filled from them. Cell edits go through the edit
 * helper, which opens the box on a cell and commits with Enter. Expected message boxes are queued
 * in a DialogScript before the action that raises them. Grid row 0 holds the headings, so a lone
 * member sits in row 1.
 */
#include "members/CommGrid.h"
#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "members/MemberFlags.h"
#include "members/tests/MembersFixture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QApplication>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gmock/gmock.h>

using namespace kb;
using ::testing::IsEmpty;
using memberstest::MembersTest;

namespace {

class CommGridTest : public MembersTest {
protected:
    // Reads the column from the database, not from the grid. Null and blank text both compare
    // equal to QString(), so a check against QString() means that nothing is stored, without
    // telling the two apart.
    QString stored(long id, const char* field)
    {
        return column(id, QString::fromLatin1(field)).toString().trimmed();
    }
    // Enter on a cell, the typed text and Enter in the edit box.
    void edit(CommGrid* form, long id, int col, const QString& typed)
    {
        // The row is looked up by member id, so an edit does not depend on the order in which the
        // grid sorts its members.
        goTo(form->Grid, rowOf(form->Grid, id), col);
        press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
        // A failed ASSERT returns from this helper, not from the test that called it, so the
        // calling test goes on with its own checks.
        ASSERT_TRUE(form->EditText->isVisible()) << col;
        // The box may open with the cell's present text. Without the clear, the typed text would
        // be added to it.
        form->EditText->clear();
        // The text is typed rather than set, so that the box can filter it as keys arrive:
        // 55a5-12x34 ends as seven digits.
        type(form->EditText, typed);
        press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    }
};

TEST_F(CommGridTest, FillShowsPhonesCodesAndTheAwayRows)
{
    // The away row holds values that must not show: an extension and a flag without a business
    // phone, an all-zero fax and an MMSI of 0. Its letter is a lower case a, which the grid shows
    // as A.
    const long away = addMember({{"Last", "Avery"}, {"SB_Status", true}, {"SB_Where", "a"},
        {"Phone", "000 555-1234"}, {"Fax", "000 000-0000"}, {"Email", "ann@example.org"}, {"EmailOK", "7"},
        {"BusExt", "12"}, {"Phonetag", "Y"}, {"mmsinum", 0}, {"CallSign", "WX1ABC"}});
    // The counterpart row: it has the away letter but no SB_Status, and a business phone, so that
    // its extension does show.
    const long home = addMember({{"Last", "Baker"}, {"SB_Where", "A"}, {"Phone", "212 555-1234"},
        {"EmailOK", "7"}, {"BusPhone", "212 555-9999"}, {"BusExt", "12"}, {"Phonetag", "0"},
        {"mmsinum", 366123456}, {"Email", "bob@example.org"}, {"CellPhone", "917 555-0000"}});
    const auto form = open<CommGrid>();
    FlexGrid* grid = form->Grid;
    const int a = rowOf(grid, away);
    const int b = rowOf(grid, home);
    const auto cell = [&](int r, int c) { return grid->TextMatrix(r, c); };
    EXPECT_EQ(cell(a, CommGrid::colSwap), QStringLiteral("A"));
    EXPECT_EQ(cell(b, CommGrid::colSwap), QString()) << "a letter without the status shows nothing";
    EXPECT_EQ(cell(a, CommGrid::colPhone), QStringLiteral("555-1234"));
    EXPECT_EQ(cell(a, CommGrid::colFax), QString());
    EXPECT_EQ(cell(a, CommGrid::colEmailOK), QStringLiteral("7"));
    EXPECT_EQ(cell(a, CommGrid::colBusExt), QString()) << "no business phone";
    EXPECT_EQ(cell(a, CommGrid::colPhonetag), QString());
    EXPECT_EQ(cell(a, CommGrid::colMmsi), QString());
    EXPECT_EQ(cell(a, CommGrid::colCallSign), QStringLiteral("WX1ABC"));
    EXPECT_EQ(cell(b, CommGrid::colBusExt), QStringLiteral("12"));
    EXPECT_EQ(cell(b, CommGrid::colPhonetag), QString()) << "a flag of 0";
    EXPECT_EQ(cell(b, CommGrid::colMmsi), QStringLiteral("366123456"));
    // Row 0 is read through the same call as the members, which shows that the headings are
    // ordinary cells of the grid.
    EXPECT_EQ(cell(0, CommGrid::colEmailOK), QStringLiteral("< Test"));
    EXPECT_EQ(cell(0, CommGrid::colMmsi), QStringLiteral("MMSI"));
    // At the main window's start width, which the grid windows take.
    form->resize(1024, 730);
    // The resize has to reach the layout before any position is read, otherwise the checks below
    // could see the old geometry.
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("comm-grid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    // The strip wrapped into a second row: the grid moved down under it
    // whole, its rows still shown.
    EXPECT_GE(grid->y(), form->Picture1->geometry().bottom());
    // Row heights are in twips and the widget's height is in pixels, hence the conversion. The
    // product takes the other rows to be as tall as the heading row.
    EXPECT_GE(toTwipsY(grid->height()), grid->RowHeight(0) * grid->Rows());
    // The marked columns of an away row form one unbroken run, from the swap letter to the cell
    // phone. CellBackColor reads the current cell, so the grid has to be moved there first.
    for (int c = CommGrid::colSwap; c <= CommGrid::colCellPhone; ++c) {
        goTo(grid, a, c);
        EXPECT_EQ(grid->CellBackColor(), gColorCellMark) << c;
    }
    // The MMSI cell of the same away row lies outside that run and reports 0 instead of the mark
    // colour.
    goTo(grid, a, CommGrid::colMmsi);
    EXPECT_EQ(grid->CellBackColor(), 0);

    // The dial button and the address label follow the current cell, so moving the cell is enough
    // to change them; nothing is clicked or committed here.
    goTo(grid, b, CommGrid::colPhone);
    EXPECT_TRUE(form->cmdDial->isEnabled());
    goTo(grid, b, CommGrid::colFax);
    EXPECT_FALSE(form->cmdDial->isEnabled()) << "the fax is never dialled";
    goTo(grid, b, CommGrid::colEmail);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("bob@example.org"));
}

TEST_F(CommGridTest, PhonesAreTypedAsDigitsAndStoredInPhoneForm)
{
    const long id
        = addMember({{"Last", "Avery"}, {"BusPhone", "212 555-9999"}, {"BusExt", "12"}, {"Phonetag", "Y"}});
    const auto form = open<CommGrid>();
    // The letters and the dash fall away and leave 5551234. Seven digits are stored with the area
    // code 000, which the cell then leaves out again.
    edit(form.get(), id, CommGrid::colPhone, QStringLiteral("55a5-12x34"));
    EXPECT_EQ(stored(id, "Phone"), QStringLiteral("000 555-1234"));
    EXPECT_EQ(form->Grid->Text(), QStringLiteral("555-1234"));

    // This edit is spelled out instead of calling the helper, because the text in the box has to
    // be checked before Enter commits it.
    goTo(form->Grid, 1, CommGrid::colCellPhone);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    form->EditText->clear();
    // Eleven digits are typed and the last 5 is dropped. The ten that remain are stored as 212
    // 555-1234.
    type(form->EditText, QStringLiteral("21255512345"));
    EXPECT_EQ(form->EditText->text(), QStringLiteral("2125551234")) << "cut at ten digits";
    press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stored(id, "CellPhone"), QStringLiteral("212 555-1234"));

    // Extension and flag belong to the business phone. Emptying the phone has to empty all three,
    // in the database and in the grid, or the row would keep an extension without a number.
    edit(form.get(), id, CommGrid::colBusPhone, QString());
    EXPECT_EQ(stored(id, "BusPhone"), QString());
    EXPECT_EQ(stored(id, "BusExt"), QString());
    EXPECT_EQ(stored(id, "Phonetag"), QString());
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colBusExt), QString());
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colPhonetag), QString());

    // A call sign loses its dash and turns to upper case: wx-1a is stored as WX1A.
    edit(form.get(), id, CommGrid::colCallSign, QStringLiteral("wx-1a"));
    EXPECT_EQ(stored(id, "CallSign"), QStringLiteral("WX1A"));
    // An MMSI has nine digits. Of the ten typed here the final 7 is dropped, which leaves
    // 366123456.
    edit(form.get(), id, CommGrid::colMmsi, QStringLiteral("3661234567"));
    EXPECT_EQ(column(id, QStringLiteral("mmsinum")).toLongLong(), 366123456);
}

TEST_F(CommGridTest, TheBusinessFlagCyclesOnlyWithABusinessPhone)
{
    const long id = addMember({{"Last", "Avery"}, {"BusPhone", "212 555-9999"}});
    const long none = addMember({{"Last", "Baker"}, {"Phonetag", "Y"}});
    const auto form = open<CommGrid>();
    goTo(form->Grid, rowOf(form->Grid, id), CommGrid::colPhonetag);
    // The flag starts empty. The first Enter makes it N, the second Y and the third N again, so
    // empty behaves like Y in the cycle.
    for (const char* expected : {"N", "Y", "N"}) {
        press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(stored(id, "Phonetag"), QString::fromLatin1(expected));
        // Enter on this column changes the value in place and writes it at once, without the edit
        // box.
        EXPECT_FALSE(form->EditText->isVisible());
    }
    // Baker starts with a stored Y but has no business phone. Enter does not turn it into N; the
    // column ends up empty.
    goTo(form->Grid, rowOf(form->Grid, none), CommGrid::colPhonetag);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stored(none, "Phonetag"), QString());
}

TEST_F(CommGridTest, ABadAddressKeepsTheBoxOpenAndANewOneResetsTheStatus)
{
    const long id = addMember({{"Last", "Avery"}, {"Email", "old@example.org"}, {"EmailOK", "7"},
        {"SB_Status", true}, {"SB_Where", "H"}, {"SB_Email", "away@example.org"}});
    const auto form = open<CommGrid>();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Bad Email address:"));
    // The dot stands before the @ and none follows it. The refusal leaves the box open with the
    // old address still stored, so the user can correct the text.
    edit(form.get(), id, CommGrid::colEmail, QStringLiteral("new.example@org"));
    EXPECT_TRUE(form->EditText->isVisible());
    EXPECT_EQ(stored(id, "Email"), QStringLiteral("old@example.org"));

    // The box is still open from the refused attempt, so the text is replaced in it directly.
    // Answering No keeps the address of the other home, SB_Email, as it was.
    script.msgBox(
        QStringLiteral("Do you wish to make the Email Address the same in both home locations."), vbNo);
    form->EditText->setText(QStringLiteral("new@example.org"));
    press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stored(id, "Email"), QStringLiteral("new@example.org"));
    // The old code 7 described the old address. A new address starts again at 0, a code which the
    // grid shows as an empty cell.
    EXPECT_EQ(stored(id, "EmailOK"), QStringLiteral("0"));
    EXPECT_EQ(stored(id, "SB_Email"), QStringLiteral("away@example.org"));
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colEmailOK), QString());
    EXPECT_EQ(form->Label1->text(), QStringLiteral("new@example.org"));

    // Yes is answered this time, yet SB_Email stays: an empty address must not wipe the one kept
    // for the other home. A fragment of the message is enough for the script to recognise the box.
    script.msgBox(QStringLiteral("same in both home locations"), vbYes);
    edit(form.get(), id, CommGrid::colEmail, QString());
    EXPECT_EQ(stored(id, "Email"), QString());
    EXPECT_EQ(stored(id, "SB_Email"), QStringLiteral("away@example.org"))
        << "an emptied address is not copied";
}

TEST_F(CommGridTest, ARefusedWriteShowsTheStoredValuesAgain)
{
    const long id = addMember({{"Last", "Avery"}, {"BusPhone", "212 555-9999"}, {"BusExt", "12"}, {"Phonetag", "Y"}});
    const auto form = open<CommGrid>();
    // Writes are refused after the form has opened, so the grid is filled normally and holds the
    // stored values that must come back.
    refuseWrites();
    kbtest::DialogScript script;
    // Two boxes are queued for the two refused commits in this test: the emptied business phone
    // and, further down, the toggled flag.
    script.msgBox(QStringLiteral("DB Control, UpdateDB")).msgBox(QStringLiteral("DB Control, UpdateDB"));
    edit(form.get(), id, CommGrid::colBusPhone, QString());
    // All three cells are checked, because a successful emptying would have cleared them together.
    // A cell left empty would show a change that the database does not have.
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colBusPhone), QStringLiteral("212 555-9999"));
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colBusExt), QStringLiteral("12"));
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colPhonetag), QStringLiteral("Y"));
    goTo(form->Grid, 1, CommGrid::colPhonetag);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    // Had the toggle been kept in the grid, the cell would now show N.
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colPhonetag), QStringLiteral("Y"));
    EXPECT_EQ(stored(id, "BusPhone"), QStringLiteral("212 555-9999"));
}

TEST_F(CommGridTest, TheStatusColumnOpensForReadingOnly)
{
    const long id = addMember({{"Last", "Avery"}, {"Email", "a@example.org"}, {"EmailOK", "7"}});
    const auto form = open<CommGrid>();
    goTo(form->Grid, 1, CommGrid::colEmailOK);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(form->EditText->isVisible());
    // Enter closes the box as in the other columns, but the code in the database stays 7, and the
    // refresh button can be used afterwards.
    press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(form->EditText->isVisible());
    EXPECT_EQ(stored(id, "EmailOK"), QStringLiteral("7"));
    EXPECT_TRUE(form->cmdRefresh->isEnabled());
}

TEST_F(CommGridTest, AnAffiliatesPhoneIsWrittenUnmarked)
{
    // BDUchange starts as true, so finding it false afterwards proves that the write itself
    // cleared the mark rather than merely leaving it alone.
    const long id = addMember({{"Last", "Avery"}, {"OtherMember", "Family"}, {"BDUchange", true}});
    const auto form = open<CommGrid>();
    edit(form.get(), id, CommGrid::colFax, QStringLiteral("2125550000"));
    EXPECT_EQ(stored(id, "Fax"), QStringLiteral("212 555-0000"));
    EXPECT_FALSE(column(id, QStringLiteral("BDUchange")).toBool());
}

TEST_F(CommGridTest, AreaCodesChangeOnlyOnTaggedFullNumbersAndTheRestAreCounted)
{
    // Five members cover the cases: two tagged full numbers with different area codes, a tagged
    // empty one, a tagged one with area code 000 and an untagged one.
    const long first = addMember({{"Last", "Adams"}, {"BusPhone", "508 123-4567"}, {"Tag", true}});
    const long empty = addMember({{"Last", "Baker"}, {"Tag", true}});
    const long third = addMember({{"Last", "Clark"}, {"BusPhone", "978 765-4321"}, {"Tag", true}});
    const long local = addMember({{"Last", "Dover"}, {"BusPhone", "000 555-1234"}, {"Tag", true}});
    const long untagged = addMember({{"Last", "Evans"}, {"BusPhone", "508 111-2222"}});
    const auto form = open<CommGrid>();
    // The change works on the column of the current cell. From the email column it does nothing,
    // even though tagged members and a valid area code are present.
    goTo(form->Grid, 1, CommGrid::colEmail);
    form->AreaCode->setText(QStringLiteral("617"));
    form->ChangeAreaCode();
    EXPECT_EQ(stored(first, "BusPhone"), QStringLiteral("508 123-4567")) << "not a phone column";

    // The current row is deliberately the member without a number, so the change has to cover the
    // tagged rows and not just the current one.
    goTo(form->Grid, rowOf(form->Grid, empty), CommGrid::colBusPhone);
    kbtest::DialogScript script;
    // The count of 1 is Dover, whose number has the placeholder 000. Baker has no number at all
    // and is not counted, and the untagged Evans is not considered.
    script.msgBox(QStringLiteral("1 tagged number(s) kept their area code"));
    form->ChangeAreaCode();
    EXPECT_EQ(stored(first, "BusPhone"), QStringLiteral("617 123-4567"));
    EXPECT_EQ(stored(third, "BusPhone"), QStringLiteral("617 765-4321"));
    EXPECT_EQ(stored(empty, "BusPhone"), QString());
    EXPECT_EQ(stored(local, "BusPhone"), QStringLiteral("000 555-1234"));
    EXPECT_EQ(stored(untagged, "BusPhone"), QStringLiteral("508 111-2222"));
    // A changed number marks its member in BDUchange; a number that kept its area code does not.
    EXPECT_TRUE(column(first, QStringLiteral("BDUchange")).toBool());
    EXPECT_TRUE(column(third, QStringLiteral("BDUchange")).toBool());
    EXPECT_FALSE(column(local, QStringLiteral("BDUchange")).toBool());
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, third), CommGrid::colBusPhone),
        QStringLiteral("617 765-4321"));
    EXPECT_EQ(gMemID, empty) << "the current member stays current";

    // An edit after the change still writes the current member.
    edit(form.get(), empty, CommGrid::colBusExt, QStringLiteral("7"));
    EXPECT_EQ(stored(empty, "BusExt"), QStringLiteral("7"));
    EXPECT_EQ(stored(untagged, "BusExt"), QString());

    // The current cell is in a phone column this time, so it is the length of 61 that stops the
    // change. The numbers keep the 617 from before.
    script.msgBox(QStringLiteral("three digits"));
    form->AreaCode->setText(QStringLiteral("61"));
    goTo(form->Grid, 1, CommGrid::colBusPhone);
    form->ChangeAreaCode();
    EXPECT_EQ(stored(first, "BusPhone"), QStringLiteral("617 123-4567"));
}

TEST_F(CommGridTest, TheAreaCodeBoxTakesThreeDigits)
{
    addMember({{"Last", "Avery"}});
    const auto form = open<CommGrid>();
    // The letters are skipped and the digits 6, 1 and 7 fill the box, so the 9 no longer fits.
    type(form->AreaCode, QStringLiteral("6a17x9"));
    EXPECT_EQ(form->AreaCode->text(), QStringLiteral("617"));
}

TEST_F(CommGridTest, DiallingStartsTheChosenDialerOrForgetsAMissingOne)
{
    addMember({{"Last", "Avery"}, {"Phone", "212 555-1234"}});
    const auto form = open<CommGrid>();
    // Dialling takes its number from the current cell, so the grid has to stand on a phone column
    // first.
    goTo(form->Grid, 1, CommGrid::colPhone);
    kbtest::DialogScript script;
    // No dialer path is stored yet, so the form offers to look for one. Declining still leaves the
    // number on the clipboard and stores no path.
    script.msgBox(QStringLiteral("Would you like to locate it now?"), vbNo);
    form->cmdDial_Click();
    EXPECT_EQ(Clipboard::GetText(), QStringLiteral("212 555-1234"));
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Dialerpath")), QString());

    const QString started = path(QStringLiteral("dialer-started"));
    const QString dialer = path(QStringLiteral("dialer.sh"));
    QFile script1(dialer);
    ASSERT_TRUE(script1.open(QIODevice::WriteOnly));
    script1.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(started).toUtf8());
    // Closing flushes the text to disk; the script must be complete, and executable, before the
    // form starts it.
    script1.close();
    script1.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    script.msgBox(QStringLiteral("Would you like to locate it now?"), vbYes);
    // The file dialog is recognised by its *.exe filter and answered with the script's path, which
    // must then be remembered as Dialerpath.
    script.file(QStringLiteral("*.exe"), {dialer});
    form->cmdDial_Click();
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Dialerpath")), dialer);
    // The dialer runs on its own: wait until it has written its whole line.
    const auto written = [&] {
        QFile file(started);
        return file.open(QIODevice::ReadOnly) && file.readAll().endsWith('\n');
    };
    EXPECT_TRUE(QTest::qWaitFor(written, 60000)) << "the dialer wrote its record";
    QFile record(started);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << "the dialer was started";
    EXPECT_EQ(record.readAll().trimmed(), QByteArray("0")) << "with no arguments";

    // A stored path to a file that does not exist makes the start fail. The setting is then
    // emptied, so that the path is not tried again.
    SaveSetting(
        gAppName, QStringLiteral("Startup"), QStringLiteral("Dialerpath"), path(QStringLiteral("gone")));
    script.msgBox(QStringLiteral("Windows dialer utility problem. \n53: "));
    form->cmdDial_Click();
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Dialerpath")), QString());
}

TEST_F(CommGridTest, TheAddressLabelOpensAnEncodedMessageAfterTheStatusWarning)
{
    // The plus and the ampersand have meanings of their own in a URL, which makes this address a
    // good probe for the encoding.
    addMember({{"Last", "Avery"}, {"Email", "ann+boats&sail@example.org"}, {"EmailOK", "7"}});
    addMember({{"Last", "Baker"}, {"Email", "bob@example.org"}, {"EmailOK", "4"}});
    const auto form = open<CommGrid>();
    kbtest::OpenedUrls opened;
    kbtest::DialogScript script;
    goTo(form->Grid, 1, CommGrid::colEmail);
    // The warning comes before anything is opened, so after No the list of opened addresses must
    // still be empty.
    script.msgBox(QStringLiteral("HQ reports that ann+boats&sail@example.org is bad.\nUse it anyway?"), vbNo);
    form->Label1_Click();
    EXPECT_TRUE(opened.urls().isEmpty());
    script.msgBox(QStringLiteral("is bad."), vbYes);
    form->Label1_Click();
    ASSERT_EQ(opened.urls().size(), 1);
    // FullyEncoded shows the escapes as they are sent: + became %2B and & became %26, while the @
    // between name and domain stays plain.
    EXPECT_EQ(opened.urls().at(0).toString(QUrl::FullyEncoded),
        QStringLiteral("mailto:ann%2Bboats%26sail@example.org"));
    // No box is queued for Baker. A question would therefore fail the test, which is how silence
    // on code 4 is checked.
    goTo(form->Grid, 2, CommGrid::colEmail);
    form->Label1_Click();
    ASSERT_EQ(opened.urls().size(), 2) << "code 4 asks nothing";
}

TEST_F(CommGridTest, TestDetailsExplainsTheCodes)
{
    addMember({{"Last", "Avery"}});
    const auto form = open<CommGrid>();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("HQ tests all members email addresses periodically."));
    form->cmdBadEM_Click();
    EXPECT_TRUE(script.seen().at(0).text.endsWith(QStringLiteral("Codes 0,1,2,3 are not shown on grid.\n")));
    EXPECT_EQ(script.seen().at(0).flags, vbOKOnly);
}

TEST_F(CommGridTest, SwappingAnAwayMemberHomeShowsTheHomePhonesAndKeepsTheStatus)
{
    // BDUchange is already set, so no question about the next upload is expected and none is
    // queued.
    const long id = addMember({{"Last", "Avery"}, {"SB_Status", true}, {"SB_Where", "A"},
        {"Phone", "239 555-0101"}, {"Email", "away@example.org"}, {"EmailOK", "7"},
        {"SB_Phone", "603 555-0101"}, {"SB_Email", "home@example.org"}, {"SB_BusPhone", "603 555-0202"},
        {"SB_BusExt", "44"}, {"BDUchange", true}});
    const auto form = open<CommGrid>();
    goTo(form->Grid, 1, CommGrid::colSwap);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stored(id, "SB_Where"), QStringLiteral("H"));
    EXPECT_EQ(stored(id, "Phone"), QStringLiteral("603 555-0101"));
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colPhone), QStringLiteral("603 555-0101"));
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colEmail), QStringLiteral("home@example.org"));
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colBusExt), QStringLiteral("44"));
    // The code stays 7 although the cell now shows another address. A swap differs in this from a
    // typed address, which resets the code to 0.
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colEmailOK), QStringLiteral("7"));
    EXPECT_EQ(form->Grid->TextMatrix(1, CommGrid::colSwap), QStringLiteral("H"));
    goTo(form->Grid, 1, CommGrid::colPhone);
    EXPECT_EQ(form->Grid->CellBackColor(), gColorCellPlain);
    EXPECT_TRUE(MemberAddressFlags.away[id]);
    EXPECT_TRUE(gFillsStale);
}

TEST_F(CommGridTest, AShortFieldDictionaryIsToldAndTheGridDoesNotOpen)
{
    addMember({{"Last", "Avery"}});
    // Removing the Comm2 entries from the field dictionary leaves the form with fewer columns than
    // the ten it requires.
    exec(QStringLiteral("DELETE FROM FieldNames WHERE GridLocation = 'Comm2'"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("fewer than 10 columns for the communications grid"));
    // open still returns the form object, so Unloaded and the hidden window are what tell that it
    // gave up.
    const auto form = open<CommGrid>();
    EXPECT_TRUE(form->Unloaded);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
