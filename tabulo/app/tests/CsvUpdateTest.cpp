// The Members update from a CSV file: the file's format, the header's
// checks, each record's outcome, the summary and the rebuild after it.
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>

namespace {

using tabulotest::TabuloTest;
using namespace tabulo;

// Runs the Members update command on small CSV files and compares the message boxes and the stored
// cities with what each file should cause. Every test begins with two members, Smith and Jones,
// already in the database when the window starts. The update helper writes the file, queues the
// expected dialogs and runs the command; the tests then read the tables back. A completed update
// leaves the workspace without a database or a path, so a test calls start again before it runs
// another one after that.
class CsvUpdate : public TabuloTest {
protected:
    void SetUp() override
    {
        TabuloTest::SetUp();
        smith = addMember({{"Last", "Smith"}, {"Cert", "A123456"}, {"City", "Mystic"}});
        jones = addMember({{"Last", "Jones"}, {"Cert", "B234567"}, {"City", "Noank"}});
        // The members are added first, so the window starts on a database that already holds them.
        start({dbPath});
    }
    // Runs the update on a file of these bytes, answering the boxes with
    // the texts expected in turn.
    void update(const QByteArray& bytes, const QStringList& boxes)
    {
        const QString file = dataFolder() + QStringLiteral("update.csv");
        QFile f(file);
        // Truncating lets one test write the same file name several times. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing flushes the bytes, so the command reads the whole file.
        f.close();
        // The answers are queued before the command runs, because its dialogs come up inside
        // OnCommand. The file dialog is expected first, then the boxes in the order given.
        kbtest::DialogScript script;
        script.file(QStringLiteral("Open CSV table update file"), {file});
        for (const QString& box : boxes)
            script.msgBox(box);
        workspace().OnCommand(ID_FILE_UPDATE_MEMBERS);
    }
    QString city(long id) const { return column(id, QStringLiteral("Members"), QStringLiteral("City")).toString(); }
    long smith = 0, jones = 0;
};

TEST_F(CsvUpdate, FieldsAreSplitAtCommasWithQuotedValuesKept)
{
    // Each case gives a line, the values read before the end, and the negative result that ends
    // it. A quote inside an unquoted value is an ordinary character. A trailing comma is a format
    // error, reported after "a" has been returned. A doubled quote is no escape: the value stops
    // there as "say " and the next call returns -2.
    const struct {
        const char* line;
        QStringList values;
        int end; // -2 a format error
    } cases[] = {
        {"a,b", {"a", "b"}, -1},
        {"\"Mystic, CT\",x", {"Mystic, CT", "x"}, -1},
        {"\"\",y", {"", "y"}, -1},
        {"a \"b\" c,d", {"a \"b\" c", "d"}, -1},
        {"a,", {"a"}, -2},
        {"\"open", {}, -2},
        {"\"say \"\"hi\"\"\",z", {"say "}, -2},
    };
    for (const auto& c : cases) {
        const QByteArray line(c.line);
        QStringList values;
        int position = 0;
        QString value;
        for (;;) {
            position = CWorkspaceWnd::NextCsvField(line, position, value);
            // The end is reported by a call of its own: "a,b" takes three calls, two with values
            // and a third returning -1. The value left by that last call is therefore not
            // collected.
            if (position < 0)
                break;
            values << value;
        }
        EXPECT_EQ(values, c.values) << c.line;
        EXPECT_EQ(position, c.end) << c.line;
    }
}

TEST_F(CsvUpdate, ARecordChangesItsMemberAndTheTableIsRebuilt)
{
    // Both records have fewer values than the header has columns, which is allowed. The file also
    // mixes CR LF with plain LF line ends, and the tab before the blank in "Essex\t Harbor"
    // becomes a second blank.
    update("Cert,City,\"Phone\"\r\nA123456,\"Old Lyme, CT\"\r\nB234567,Essex\t Harbor\n",
        {QStringLiteral("2 updates were processed, 0 updates were skipped.\nThe enhanced members table will now be rebuilt")});
    EXPECT_EQ(city(smith), QStringLiteral("Old Lyme, CT"));
    EXPECT_EQ(city(jones), QStringLiteral("Essex  Harbor")) << "control characters arrive as blanks";
    EXPECT_FALSE(workspace().Database) << "the database is closed and forgotten";
    EXPECT_TRUE(theApp().DatabasePath.isEmpty());
    // The new city in the enhanced table shows that the rebuild ran after the records were saved,
    // not before.
    EXPECT_EQ(column(jones, QStringLiteral("EnhancedMembers"), QStringLiteral("City")).toString(), QStringLiteral("Essex  Harbor"));
    EXPECT_FALSE(column(smith, QStringLiteral("Members"), QStringLiteral("BDUchange")).toBool())
        << "the update does not mark the members changed";
}

TEST_F(CsvUpdate, RefusedHeadersChangeNothing)
{
    // Lower-case "cert" is refused, so the key's name is compared with its case. A misspelt column
    // gets the same message as Last, a real column that may not be changed; only a permitted
    // column missing from the table gets the last message.
    const struct {
        const char* header;
        const char* message;
    } cases[] = {
        {"cert,City", "Error - 'Cert' must be the first field in each CSV record"},
        {"Cert,Last", "Error - Field Name: Last\nmay not be updated via CSV file."},
        {"Cert,Cty", "Error - Field Name: Cty\nmay not be updated via CSV file."},
        {"Cert,City,", "Error - Invalid CSV file format"},
        {"Cert,SB_CellPhone", "Error - Field Name: SB_CellPhone\ndoesn't exist in 'Members'"},
    };
    // A column the update may change but this database's Members lacks.
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("ALTER TABLE Members DROP COLUMN SB_CellPhone"));
        db->Close();
    }
    for (const auto& c : cases) {
        // A refused header leaves the database closed, so each case needs a new start.
        start({dbPath});
        // The record names Smith, so a header wrongly accepted would show up as the city
        // "Nowhere".
        update(QByteArray(c.header) + "\nA123456,Nowhere\n", {QString::fromLatin1(c.message)});
        EXPECT_EQ(city(smith), QStringLiteral("Mystic")) << c.header;
        EXPECT_FALSE(workspace().Database);
    }
    start({dbPath});
    update("", {QStringLiteral("Error - Empty CSV file.")});
    // The header is valid here and the 9000 bytes after it hold no line feed, so reading fails at
    // the first record and the summary still appears with zero counts.
    update("Cert,City\n" + QByteArray(9000, 'x'), {QStringLiteral("Error -  No line feed within limits"),
                                                     QStringLiteral("0 updates were processed, 0 updates were skipped.")});
}

// Records before a failing one stay saved; the failing one is not saved;
// the summary and the rebuild follow; the rest of the file is not read.
TEST_F(CsvUpdate, AnAbortKeepsTheRecordsBeforeIt)
{
    const long brown = addMember({{"Last", "Brown"}, {"Cert", "C345678"}, {"City", "Mystic"}});
    // Two records are skipped, for an empty and an unknown Cert, and Smith's is saved. The engine
    // refuses "CTX" as Jones's State, which ends the run, so that record counts as neither
    // processed nor skipped: 1 and 2 in the summary.
    update("Cert,City,State\n"
           ",Lost\n"
           "Z999999,Nowhere\n"
           "A123456,Groton,CT\n"
           "B234567,Essex,CTX\n"
           "C345678,Stonington\n",
        {QStringLiteral("Error - 'Cert' value must be in each CSV record - following record ignored\n,Lost"),
            QStringLiteral("Error - No record matches 'Cert' key: Z999999\nRecord will be ignored"),
            QStringLiteral("Error updating record - Engine reason follows:\n"),
            QStringLiteral("1 update was processed, 2 updates were skipped.\nThe enhanced members table will now be rebuilt")});
    EXPECT_EQ(city(smith), QStringLiteral("Groton"));
    EXPECT_EQ(city(jones), QStringLiteral("Noank")) << "the aborted record is not saved";
    EXPECT_EQ(city(brown), QStringLiteral("Mystic")) << "nothing after the abort is read";
    EXPECT_TRUE(open()->TableDefs().Contains(QStringLiteral("EnhancedMembers")));

    start({dbPath});
    // Three values under two headings stop the run before Smith's record is saved, so the city
    // from the first update remains.
    update("Cert,City\nA123456,Ledyard,extra\n",
        {QStringLiteral("Error - More CSV Values than column headings"),
            QStringLiteral("0 updates were processed, 0 updates were skipped.")});
    EXPECT_EQ(city(smith), QStringLiteral("Groton"));
    start({dbPath});
    // An empty line ends the run as well: Smith's record before it is saved, Jones's after it is
    // not read.
    update("Cert,City\nA123456,Ledyard\n\nB234567,Essex\n",
        {QStringLiteral("Error - Invalid CSV file format ( empty line )."),
            QStringLiteral("1 update was processed, 0 updates were skipped.")});
    EXPECT_EQ(city(smith), QStringLiteral("Ledyard"));
    EXPECT_EQ(city(jones), QStringLiteral("Noank"));
}

// A Cert is a value, never criteria text: quotes in it cannot reach
// another member.
TEST_F(CsvUpdate, QuotesInACertMatchNoOtherMember)
{
    // The quoted value runs past the quote followed by a blank and stops at the doubled quote, so
    // the key looked up is A123456" OR and not Smith's Cert.
    update("Cert,City\n\"A123456\" OR \"\"=\"\",Hijacked\n",
        {QStringLiteral("Error - No record matches 'Cert' key: A123456\" OR \nRecord will be ignored"),
            QStringLiteral("0 updates were processed, 1 update was skipped.")});
    start({dbPath});
    // Unquoted, the whole text is the key. Pasted between quotes into a criterion it would read
    // Cert = "A" OR Cert <> "x", which is true for both members.
    update("Cert,City\nA\" OR Cert <> \"x,Hijacked\n",
        {QStringLiteral("Error - No record matches 'Cert' key: A\" OR Cert <> \"x"),
            QStringLiteral("0 updates were processed, 1 update was skipped.")});
    EXPECT_EQ(city(smith), QStringLiteral("Mystic"));
    EXPECT_EQ(city(jones), QStringLiteral("Noank"));
}

} // namespace
