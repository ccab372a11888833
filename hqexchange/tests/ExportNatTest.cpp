// The review window of member changes on a real squadron database: its
// upload file byte for byte, the upload from the Roster menu against the
// simulator, its refusals at opening, and the editing in its grid.
#include "hqexchange/tests/ExchangeFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/ExportNat.h"
#include "hqexchange/MQrunning.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kb;
using namespace exchangetest;

// Adds a fixed set of changed members and the upload file they have to produce. The two belong
// together: a value altered in changeMembers needs the same change in expectedFile.
class ExportNatTest : public ExchangeTest {
protected:
    // The one name the window writes to and the upload reads from; the tests look here both for
    // the finished file and for its removal.
    QString bduPath() const { return dataFolder() + QStringLiteral("SQUAYQZX.bdu"); }
    QVariant member(long id, const QString& column)
    {
        // Reads the database itself, so a test sees what was stored and not what the grid shows.
        // The column name goes into the SQL as it stands, so callers pass a plain column name.
        return scalar(db, QStringLiteral("SELECT %1 FROM Members WHERE Mem_ID = %2").arg(column).arg(id));
    }
    // Member 10 with every uploadable field, member 20 changed with the
    // least, member 30 unchanged, and a changed affiliate.
    void changeMembers()
    {
        // The values are picked to exercise the conversions: a first name of 16 characters, double
        // quotes inside the address, a zip of nine digits and a phone with area code 000. Member
        // 20 leaves nearly everything empty and has the rank Zz, for which the file holds an empty
        // field. The affiliate is flagged as changed too, but must appear neither in the list nor
        // in the file.
        exec(db, QStringLiteral(
                     "UPDATE Members SET BDUchange = True, First = 'Annabelle-Margie', Memsex = 'F', "
                     "Address = '1 \"Quay\" St', City = 'Portland', State = 'ME', Zip = '12345-6789', "
                     "Birthday = '19670512', Phone = '000 555-1234', BusPhone = '207 555-0000', BusExt = '12', "
                     "Phonetag = 'Y', Email = 'ann@example.org', BoatName = 'Tern', Spouse = 'Bob', Sposex = 'M', "
                     "SquadRank = 'Lt', SpoCert = 'B123456', Nickname = 'Annie', NickOK = True, mmsinum = 338123456, "
                     "CallSign = 'KB1XYZ', CellPhone = '207 555-9876', Seascout = True WHERE Mem_ID = 10"));
        exec(db, QStringLiteral("UPDATE Members SET BDUchange = True, Zip = '12345', SquadRank = 'Zz' WHERE Mem_ID = 20"));
        exec(db, QStringLiteral("INSERT INTO Members (Mem_ID, Cert, First, Last, BDUchange, OtherMember) "
                                "VALUES (40, 'C000004', 'Al', 'Affiliate', True, 'USCGAUX')"));
    }
    // Each record opens with the user's ID and password, then the member's own certificate number.
    // For member 10 the first name is cut to 15 characters, the double quotes become single ones,
    // 12345-6789 is split into two fields, 19670512 becomes 051267 and the rank Lt becomes 22.
    // Member 20 shows what stands for missing values: 999999 for the birthday, ten zeros for a
    // phone, N for a flag and 0 for the number. One end-of-file character closes the file.
    QByteArray expectedFile() const
    {
        const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        return "\"C000001\",\"UPDATER8\",\"C000001\",\"Sailor10\",\"Annabelle-Margi\",\"F\",\"1 'Quay' St\",\"\","
               "\"Portland\",\"ME\",\"12345\",\"6789\",051267,\"0005551234\",\"2075550000\",\"12\",\"Y\","
               "\"0000000000\",\"ann@example.org\",\"\",\"Tern\",\"\",\"Bob\",\"M\",\"22\",\"\",\"\","
            + today
            + ",\"B123456\",\"Annie\",\"Y\",338123456,\"KB1XYZ\",\"2075559876\",\"Y\"\r\n"
              "\"C000001\",\"UPDATER8\",\"C000002\",\"Sailor20\",\"Ann\",\"\",\"\",\"\",\"\",\"\",\"12345\",\"\","
              "999999,\"0000000000\",\"0000000000\",\"\",\"\",\"0000000000\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
              "\"\",\"\","
            + today + ",\"\",\"\",\"N\",0,\"\",\"0000000000\",\"N\"\r\n\x1a";
    }
};

TEST_F(ExportNatTest, SendWritesTheFileAndTheRosterMenuUploadsItMarkingOnlyTheMembersSent)
{
    startUnitWithHq();
    changeMembers();
    {
        // An older file longer than the new one lies in the way. If the window wrote over it
        // without truncating, the rest of the 5000 bytes would follow the new records.
        QFile old(bduPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::ExportNat"), [&](QWidget* w) {
        auto* form = static_cast<ExportNat*>(w);
        kbtest::grabShot(*form, QStringLiteral("exportnat"));
        // The heading row and two members; the affiliate is left out.
        EXPECT_EQ(form->Grid->Rows(), 3);
        // The list shows fields in a form of its own: 000 555-1234 loses its empty area code, and
        // 19670512 reads 05/12/1967.
        EXPECT_EQ(form->Grid->TextMatrix(1, 12), QStringLiteral("555-1234"));
        EXPECT_EQ(form->Grid->TextMatrix(1, 11), QStringLiteral("12345-6789"));
        EXPECT_EQ(form->Grid->TextMatrix(2, 11), QStringLiteral("12345"));
        EXPECT_EQ(form->Grid->TextMatrix(1, 28), QStringLiteral("05/12/1967"));
        form->cmdMakeBDU->click();
    });
    script.msgBox(QStringLiteral("Upload Complete"));
    window().mnuExportBDU->setEnabled(true);
    window().mnuExportBDU->trigger();
    // Has to be compared here, between the menu and runExchange, because a completed upload
    // removes the file.
    EXPECT_EQ(readFile(bduPath()), expectedFile());
    // Each record carries the user's password, so neither the group nor others may read the file.
    EXPECT_EQ(QFile::permissions(bduPath()) & (QFile::ReadGroup | QFile::ReadOther), 0);
    ASSERT_NE(MQrunningInstance(), nullptr);
    // A change made while the upload runs waits for the next one, also for
    // a member whose earlier record is in the file.
    exec(db, QStringLiteral("UPDATE Members SET BDUchange = True WHERE Mem_ID = 30"));
    exec(db, QStringLiteral("UPDATE Members SET City = 'Bath' WHERE Mem_ID = 20"));
    runExchange();
    const QList<QByteArray> stored = storedUploads();
    ASSERT_EQ(stored.size(), 1);
    // The upload leaves out the end-of-file character, so the simulator stores one byte less than
    // the file holds.
    EXPECT_EQ(stored[0], expectedFile().chopped(1));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Only member 10 is as it was when the file was written, so only this one loses the flag and
    // gets today's date. Member 20 was sent but has changed since, and member 30 was never in the
    // file; clearing either flag would lose a change.
    EXPECT_EQ(member(10, QStringLiteral("BDUchange")).toBool(), false);
    EXPECT_EQ(member(10, QStringLiteral("LastBDU")).toString(), today);
    EXPECT_EQ(member(20, QStringLiteral("BDUchange")).toBool(), true);
    EXPECT_TRUE(member(20, QStringLiteral("LastBDU")).isNull());
    EXPECT_EQ(member(30, QStringLiteral("BDUchange")).toBool(), true);
    EXPECT_TRUE(member(30, QStringLiteral("LastBDU")).isNull());
    EXPECT_FALSE(QFile::exists(bduPath()));
}

// The file goes to disk a record at a time: a disk that cannot take it all
// is the window's error, with no file, half or whole, and no upload after.
TEST_F(ExportNatTest, SendOnAFullDiskShowsTheErrorLeavesNoFileAndUploadsNothing)
{
    startUnitWithHq();
    changeMembers();
    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::ExportNat"), [&](QWidget* w) {
        // Lives only for the click, so the limit does not touch the database work before it or the
        // checks after it. The first record is 287 bytes long; counted in bytes, a limit of 300
        // lets that one through and stops the second, so the write fails with part of the file
        // already out.
        kbtest::FullDisk full(300);
        static_cast<ExportNat*>(w)->cmdMakeBDU->click();
    });
    script.msgBox(QStringLiteral("ExportNat, error generating BDU file."));
    window().mnuExportBDU->setEnabled(true);
    window().mnuExportBDU->trigger();
    // The text has to begin with the error's number, which the scripted message alone does not
    // check.
    EXPECT_TRUE(script.seen().back().text.startsWith(QStringLiteral("61: ")));
    // The wider pattern and the hidden files also find a temporary file left beside the real name.
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("*.bdu*")}, QDir::Files | QDir::Hidden), QStringList());
    // The menu goes on after the window closes. This flag records that there is nothing to send,
    // and no progress window may have opened.
    EXPECT_TRUE(gNoUploadFile);
    EXPECT_EQ(MQrunningInstance(), nullptr);
}

TEST_F(ExportNatTest, TheWindowRefusesToOpenWithoutChangesOrOnASecondaryDatabase)
{
    startUnitWithHq();
    {
        // No to the question: the window refuses to open, and is never
        // shown (a window hidden while it was being shown stayed on screen
        // over a dead main window). The forms asked for are recorded, not
        // refused, so this test sees a shown window itself.
        int asked = 0;
        QStringList shown;
        // Takes the place of a DialogScript here. A form is noted down and answered like any
        // other, the one expected question gets No, and any other box fails the test with its
        // description.
        setDialogHandler([&](const DialogRequest& request) {
            DialogAnswer answer;
            if (request.kind == DialogKind::Modal) {
                shown << request.text;
            } else if (request.text.contains(
                           QStringLiteral("There are no changed records in your database."))) {
                ++asked;
                answer.button = vbNo;
            } else {
                ADD_FAILURE() << describeDialog(request).toStdString();
            }
            return answer;
        });
        window().mnuExportBDU->setEnabled(true);
        window().mnuExportBDU->trigger();
        // Removed before the DialogScript below, and before the two locals it refers to go out of
        // scope.
        setDialogHandler({});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shown, QStringList());
    }
    EXPECT_EQ(MQrunningInstance(), nullptr);
    {
        kbtest::DialogScript script;
        // Yes opens the window with an empty list, so there is nothing to send and the button
        // starts disabled.
        script.msgBox(QStringLiteral("There are no changed records in your database."), vbYes);
        script.modal(QStringLiteral("kb::ExportNat"), [](QWidget* w) {
            auto* form = static_cast<ExportNat*>(w);
            EXPECT_FALSE(form->cmdMakeBDU->isEnabled());
            // Picks member 30 by position. Adding gives the heading and one row, and enables the
            // send button.
            form->cmbName->setCurrentIndex(2);
            form->cmdAdd->click();
            EXPECT_EQ(form->Grid->Rows(), 2);
            EXPECT_TRUE(form->cmdMakeBDU->isEnabled());
            form->cmdClose->click();
        });
        window().mnuExportBDU->trigger();
    }
    // Adding sets the flag in the database at once, so it stays although the window was closed
    // without sending.
    EXPECT_EQ(member(30, QStringLiteral("BDUchange")).toBool(), true);
    EXPECT_EQ(MQrunningInstance(), nullptr);
    EXPECT_TRUE(window().mnuFileSaveCur->isEnabled());

    // Any path other than the remembered DBQZX.mdb makes this a secondary database. The window is
    // built directly, without the menu, to look at the flags its constructor leaves: CloseFlag for
    // a window that must not be shown, and gNoUploadFile for no upload.
    gCurDBPath = dataFolder() + QStringLiteral("Other.mdb");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("You are currently using a secondary database."));
    ExportNat form(&window());
    EXPECT_TRUE(form.CloseFlag);
    EXPECT_TRUE(gNoUploadFile);
}

// Each changed member's row shows its fields as stored, each in its own
// column: a tab typed into an address stays in the address cell, and the
// columns after it hold their own fields.
TEST_F(ExportNatTest, TheListShowsEachFieldInItsOwnColumnATabIncluded)
{
    startUnitWithHq();
    changeMembers();
    // The C++ literal turns \t into a real tab, so the stored address holds one character that
    // would split the row if it were passed to the grid as text separated by tabs.
    exec(db, QStringLiteral("UPDATE Members SET Address = '1\tQuay St' WHERE Mem_ID = 10"));
    // Columns 0 to 14 in order. The address with its tab is column 7 and the empty second address
    // line column 8; a row split at the tab would put "Quay St" there and move Portland and all
    // that follows one column on.
    const QStringList expected {QString(), QStringLiteral("Sailor10"), QStringLiteral("Annabelle-Margie"),
        QStringLiteral("C000001"), QStringLiteral("Annie"), QStringLiteral("Y"), QStringLiteral("Lt"),
        QStringLiteral("1\tQuay St"), QString(), QStringLiteral("Portland"), QStringLiteral("ME"),
        QStringLiteral("12345-6789"), QStringLiteral("555-1234"), QStringLiteral("207 555-0000"),
        QStringLiteral("12")};
    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::ExportNat"), [&](QWidget* w) {
        auto* form = static_cast<ExportNat*>(w);
        ASSERT_EQ(form->Grid->Rows(), 3);
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(form->Grid->TextMatrix(1, c), expected[c]) << "column " << c;
        // Columns 28 and 29 lie far behind the address, so a shift by one would show here as well.
        EXPECT_EQ(form->Grid->TextMatrix(1, 28), QStringLiteral("05/12/1967"));
        EXPECT_EQ(form->Grid->TextMatrix(1, 29), QStringLiteral("Y"));
        // The second row shows that a tab in one member's row does not reach into the next.
        EXPECT_EQ(form->Grid->TextMatrix(2, 1), QStringLiteral("Sailor20"));
        EXPECT_EQ(form->Grid->TextMatrix(2, 11), QStringLiteral("12345"));
        kbtest::grabShot(*form, QStringLiteral("exportnat-list"));
        form->cmdClose->click();
    });
    window().mnuExportBDU->setEnabled(true);
    window().mnuExportBDU->trigger();
}

TEST_F(ExportNatTest, EditingACellFormatsStoresAndKeepsTheMemberListed)
{
    startUnitWithHq();
    changeMembers();
    // Columns the list does not show are stored back as they were.
    exec(db, QStringLiteral("UPDATE Members SET Grade = 'AP', CertDate = '19990401' WHERE Mem_ID = 10"));
    // Kept before any editing, to be compared after the window has closed.
    const QVariant squadron = member(10, QStringLiteral("Squadron"));
    // What is stored and what is shown can differ. A phone of seven digits is stored with area
    // code 000 and shown without it, while a fax keeps just the seven. Five zip digits are stored
    // as 12345-0000 but shown as 12345, and four digits are no zip at all, so the field is
    // emptied. Of the 14 letters typed as a nickname 12 remain, and 07152004 is read as month, day
    // and year.
    struct Case {
        int col;
        const char* typed;
        const char* column;
        QVariant stored;
        const char* shown;
    } cases[] = {
        {12, "5551234", "Phone", "000 555-1234", "555-1234"},
        {16, "5551234", "Fax", "555-1234", "555-1234"},
        {11, "123456789", "Zip", "12345-6789", "12345-6789"},
        {11, "12345", "Zip", "12345-0000", "12345"},
        {11, "1234", "Zip", QVariant(), ""},
        {4, "ABCDEFGHIJKLMN", "Nickname", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {19, "kb1abc", "CallSign", "KB1ABC", "KB1ABC"},
        {28, "07152004", "Birthday", "20040715", "07/15/2004"},
    };
    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::ExportNat"), [&](QWidget* w) {
        auto* form = static_cast<ExportNat*>(w);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column);
            // Row and column are set for each case, so that none depends on where the Enter before
            // it left the selection.
            form->Grid->setRow(1);
            form->Grid->setCol(c.col);
            // Enter in the grid opens the edit box over the cell, and a second Enter in the box
            // stores the text. The old content is removed by keys first, since typing would
            // otherwise add to it.
            QTest::keyClick(form->Grid, Qt::Key_Return);
            ASSERT_TRUE(form->EditText->isVisible());
            form->EditText->selectAll();
            QTest::keyClick(form->EditText, Qt::Key_Backspace);
            QTest::keyClicks(form->EditText, QLatin1String(c.typed));
            QTest::keyClick(form->EditText, Qt::Key_Return);
            // Read right after the Enter: each edit is stored at once, not when the window closes.
            EXPECT_EQ(member(10, QLatin1String(c.column)).toString().trimmed(), c.stored.toString());
            EXPECT_EQ(form->Grid->TextMatrix(1, c.col), QLatin1String(c.shown));
        }
        // Clearing the business phone clears its flag; Esc changes nothing.
        form->Grid->setRow(1);
        form->Grid->setCol(13);
        QTest::keyClick(form->Grid, Qt::Key_Return);
        form->EditText->clear();
        QTest::keyClick(form->EditText, Qt::Key_Return);
        // The flag in column 15 belongs to the business phone in column 13, so it goes empty in
        // the database and in the list without being edited itself.
        EXPECT_TRUE(member(10, QStringLiteral("Phonetag")).isNull());
        EXPECT_EQ(form->Grid->TextMatrix(1, 15), QString());
        form->Grid->setCol(9);
        QTest::keyClick(form->Grid, Qt::Key_Return);
        QTest::keyClicks(form->EditText, QStringLiteral("X"));
        QTest::keyClick(form->EditText, Qt::Key_Escape);
        EXPECT_EQ(member(10, QStringLiteral("City")).toString().trimmed(), QStringLiteral("Portland"));
        // The flags flip with Enter.
        form->Grid->setCol(5);
        // Flag columns open no edit box. Enter turns the Y of the nickname into false, and further
        // down the F of column 21 into M.
        QTest::keyClick(form->Grid, Qt::Key_Return);
        EXPECT_EQ(member(10, QStringLiteral("NickOK")).toBool(), false);
        form->Grid->setRow(1);
        form->Grid->setCol(21);
        QTest::keyClick(form->Grid, Qt::Key_Return);
        EXPECT_EQ(member(10, QStringLiteral("Memsex")).toString().trimmed(), QStringLiteral("M"));
        kbtest::grabShot(*form, QStringLiteral("exportnat-edited"));
        form->cmdClose->click();
    });
    window().mnuExportBDU->setEnabled(true);
    window().mnuExportBDU->trigger();
    // Editing does not clear the mark. The member was not sent, so the change still waits for an
    // upload.
    EXPECT_EQ(member(10, QStringLiteral("BDUchange")).toBool(), true);
    // An edit that wrote back only what the list shows would lose these columns.
    EXPECT_EQ(member(10, QStringLiteral("Grade")).toString().trimmed(), QStringLiteral("AP"));
    EXPECT_EQ(member(10, QStringLiteral("CertDate")).toString().trimmed(), QStringLiteral("19990401"));
    EXPECT_EQ(member(10, QStringLiteral("Squadron")), squadron);
    EXPECT_EQ(MQrunningInstance(), nullptr);
}
