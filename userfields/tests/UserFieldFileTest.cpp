/*
 * Exports and imports single user fields as text files through the grid's menu, then checks file
 * bytes, stored values and cells. A file has a header of name, two numbers, kind code and a last
 * item, followed by lines of certificate and value. A test prepares fields and members, opens the
 * grid, queues the dialog answers and triggers the menu action, in that order. Certificates tie
 * lines to members, so a file can move between databases whatever the member ids are.
 */
#include "core/DBcommon.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"
#include "userfields/UserFieldNames.h"
#include "userfields/tests/UserFieldsFixture.h"

#include <QAction>
#include <QFile>
#include <sqlite3.h>

using namespace kb;
using userfieldstest::UserFieldsTest;

namespace {

class UserFieldFileTest : public UserFieldsTest {
protected:
    QString path(const char* name) const { return dataFolder() + QString::fromLatin1(name); }
    // A file that cannot be opened reads as empty, just like an empty one, so a test for absence
    // has to ask QFile::exists.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces earlier content, and the QFile closes on return, so the bytes are in place before
    // an import opens the file. ASSERT_TRUE marks the test as failed but returns from this helper
    // alone.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The export takes the column of the current cell, hence the move there first. The answers are
    // queued before the trigger because the dialogs come up during it.
    void exportColumn(UserGrid* form, const QString& caption, const QString& file)
    {
        goTo(form->Grid, UserGrid::rowFirstMember, colOf(form->Grid, caption));
        kbtest::DialogScript script;
        script.file(QString(), {file}).msgBox(QStringLiteral("File complete"));
        form->mnuExport->trigger();
    }
    // Imports a file through the grid's menu; `answers` queues the answers
    // to what the import asks after the file dialog.
    static void importFile(UserGrid* form, const QString& file,
        const std::function<void(kbtest::DialogScript&)>& answers = {})
    {
        kbtest::DialogScript script;
        script.file(QString(), {file});
        // The default argument is an empty std::function, which would throw std::bad_function_call
        // when called.
        if (answers)
            answers(script);
        form->mnuImport->trigger();
    }
    // Three members of the test's database with the values of a sample row.
    void addMembers()
    {
        avery = addMember({{"Last", "Avery"}, {"Cert", "A111111"}});
        baker = addMember({{"Last", "Baker"}, {"Cert", "B222222"}});
        clark = addMember({{"Last", "Clark"}, {"Cert", "C333333"}});
    }
    // Closes the window and opens it afresh: the new window shows what the
    // old one did, cell by cell, and its columns are as wide.
    void expectShownAfresh(std::unique_ptr<UserGrid>& form)
    {
        // The cells are taken before the old window goes, and it goes before the new one opens, so
        // the new one cannot borrow its contents. The sizes are compared first because the loop
        // indexes both lists.
        const QStringList before = shown(form->Grid);
        form.reset();
        form = open<UserGrid>();
        const QStringList afresh = shown(form->Grid);
        ASSERT_EQ(before.size(), afresh.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i], afresh[i]);
    }
    // One text per cell, then one per column width: 5 rows by 8 columns give 40 and 8 texts. Each
    // carries its position, so a mismatch tells where it is. The cell text goes in with the last
    // arg(), since a later call would take a "%1" inside it for a place marker.
    static QStringList shown(FlexGrid* grid)
    {
        QStringList shown;
        for (int r = 0; r < grid->Rows(); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                shown << QStringLiteral("row %1 col %2: %3").arg(r).arg(c).arg(grid->TextMatrix(r, c));
        for (int c = 0; c < grid->Cols(); ++c)
            shown << QStringLiteral("col %1 width %2").arg(c).arg(grid->ColWidth(c));
        return shown;
    }
    // Set by addMembers, and set again when a test fills a second database, so they fit the one
    // filled last.
    long avery = 0, baker = 0, clark = 0;
};

TEST_F(UserFieldFileTest, AnExportedFieldImportsIntoAnotherDatabaseUnchanged)
{
    addEveryType();
    addMembers();
    setUser(avery, "Paid", true);
    setUser(avery, "Amount", 12.5);
    setUser(baker, "Amount", -3.0);
    setUser(avery, "Count", 42);
    setUser(avery, "Joined", "20240131");
    setUser(baker, "Cell", "000 555-1234");
    setUser(avery, "Note", "a, b \"c\"");
    {
        const auto form = open<UserGrid>();
        // A name typed without the extension gets ".csv", so the import's dialog lists the file.
        for (const char* field : {"Paid", "Count", "Amount"})
            exportColumn(form.get(), QString::fromLatin1(field), path(field));
        for (const char* field : {"Joined", "Cell", "Note"})
            exportColumn(form.get(), QString::fromLatin1(field), path(field) + QStringLiteral(".csv"));
    }
    EXPECT_FALSE(QFile::exists(path("Paid")));
    // Members without a value get no line, and neither does a yes/no that is not set: Baker and
    // Clark are missing here.
    EXPECT_EQ(read(path("Paid.csv")), QByteArray("\"Paid\",1,1,\"B\",\"\"\r\n\"A111111\",1\r\n"));
    EXPECT_EQ(read(path("Amount.csv")),
        QByteArray("\"Amount\",7,8,\"C\",\"\"\r\n\"A111111\",12.50\r\n\"B222222\",-3.00\r\n"));
    // The stored 20240131 is written as 01/31/2024, and the import has to turn it back.
    EXPECT_EQ(read(path("Joined.csv")), QByteArray("\"Joined\",10,10,\"D\",\"\"\r\n\"A111111\",\"01/31/2024\"\r\n"));
    // Quotes inside a text are not doubled, so this value ends in two quotes; the import must take
    // the outermost ones as the limits.
    EXPECT_EQ(read(path("Note.csv")), QByteArray("\"Note\",10,20,\"T20\",\"\"\r\n\"A111111\",\"a, b \"c\"\"\r\n"));

    // Another unit's database: the same members, no user fields yet.
    CloseDBObjects();
    // user(), setUser() and dictionary() open dbPath, so it has to change together with
    // gCurDBPath; otherwise the checks would read the first database.
    dbPath = dataFolder() + QStringLiteral("Other.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath));
    // QFile::copy carries the permissions over, and a read-only template would give a database
    // that cannot be written.
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    gCurDBPath = dbPath;
    addMembers();
    const auto form = open<UserGrid>();
    for (const char* field : {"Paid", "Count", "Amount", "Joined", "Cell", "Note"})
        importFile(form.get(), path(field) + QStringLiteral(".csv"));
    EXPECT_TRUE(user(avery, "Paid").toBool());
    EXPECT_FALSE(user(baker, "Paid").toBool());
    EXPECT_EQ(user(avery, "Count").toInt(), 42);
    EXPECT_EQ(user(baker, "Amount").toDouble(), -3.0);
    EXPECT_EQ(user(avery, "Joined").toString(), QStringLiteral("20240131"));
    EXPECT_EQ(user(baker, "Cell").toString(), QStringLiteral("000 555-1234"));
    EXPECT_EQ(user(avery, "Note").toString(), QStringLiteral("a, b \"c\""));
    EXPECT_EQ(dictionary("Note", "BDUType").toString(), QStringLiteral("T20"));
    EXPECT_EQ(form->Grid->TextMatrix(2, colOf(form->Grid, QStringLiteral("Joined"))), QStringLiteral("01/31/2024"));
}

TEST_F(UserFieldFileTest, TheSquadronColumnsMemosAndDeclinedOverwritesWriteNothing)
{
    addEveryType();
    addMembers();
    setUser(avery, "Remarks", "long");
    setUser(avery, "Count", 1);
    write(path("old.csv"), "old");
    const auto form = open<UserGrid>();
    kbtest::DialogScript script;
    // The first two triggers take one message each. The third takes the file name, the question
    // and the closing message, which comes after a No as well.
    script.msgBox(QStringLiteral("Cannot export the selected field."))
        .msgBox(QStringLiteral("Keelbook cannot export a memo type field."))
        .file(QString(), {path("old")})
        .msgBox(QStringLiteral("File already exists, overwrite it?"), vbNo)
        .msgBox(QStringLiteral("File complete"));
    goTo(form->Grid, 2, UserGrid::colSquad2);
    form->mnuExport->trigger();
    goTo(form->Grid, 2, colOf(form->Grid, QStringLiteral("Remarks")));
    form->mnuExport->trigger();
    goTo(form->Grid, 2, colOf(form->Grid, QStringLiteral("Count")));
    form->mnuExport->trigger();
    EXPECT_EQ(read(path("old.csv")), QByteArray("old"));
    EXPECT_TRUE(form->Grid->isVisible());

    // A full disk: told, and the old file stays.
    script.file(QString(), {path("old.csv")})
        .msgBox(QStringLiteral("File already exists, overwrite it?"), vbYes)
        .msgBox(QStringLiteral("User grid, mnuExport"));
    {
        // The disk is full just while the export runs; the current cell is still in Count. The old
        // file may not be given up before its replacement is completely written.
        kbtest::FullDisk full(10);
        form->mnuExport->trigger();
    }
    EXPECT_EQ(read(path("old.csv")), QByteArray("old"));
}

TEST_F(UserFieldFileTest, AMembersColumnOrTakenNameIsRenamedBeforeTheImport)
{
    addField(QStringLiteral("Paid"), QStringLiteral("YESNO"), QStringLiteral("B"));
    addMembers();
    write(path("id.csv"), "\"Mem_ID\",4,4,\"L\",\"\"\r\n\"A111111\",7\r\n\"Z999999\",8\r\n");
    const auto form = open<UserGrid>();
    // Each new name is checked like the first: Tag is refused as a BDU field, and paid meets the
    // field Paid, which is of kind B while the file has L. Boats is free, so Avery's 7 lands
    // there. Z999999 belongs to no member and is passed over without a message.
    importFile(form.get(), path("id.csv"), [](kbtest::DialogScript& script) {
        script
            .input(QStringLiteral("Mem_ID is a BDU field and cannot be written to by the import method."),
                QStringLiteral("Tag"))
            .input(QStringLiteral("Tag is a BDU field"), QStringLiteral("paid"))
            .input(QStringLiteral("Existing user field paid found."), QStringLiteral("Boats"));
    });
    EXPECT_EQ(user(avery, "Boats").toInt(), 7);
    EXPECT_EQ(dictionary("Boats", "BDUType").toString(), QStringLiteral("L"));
    EXPECT_EQ(column(avery, "Mem_ID").toLongLong(), avery);

    const int columns = form->Grid->Cols();
    // Without a name at the prompt the import ends: no column is added and Boats keeps its 7.
    importFile(form.get(), path("id.csv"),
        [](kbtest::DialogScript& script) { script.input(QStringLiteral("Mem_ID is a BDU field"), QString()); });
    EXPECT_EQ(form->Grid->Cols(), columns);
    EXPECT_EQ(user(avery, "Boats").toInt(), 7);
}

TEST_F(UserFieldFileTest, AnExistingFieldOfTheSameKindIsUpdatedOnlyForListedMembers)
{
    addField(QStringLiteral("Paid"), QStringLiteral("YESNO"), QStringLiteral("B"));
    addMembers();
    setUser(clark, "Paid", true);
    write(path("paid.csv"), "\"Paid\",1,1,\"B\",\"\"\r\n\"A111111\",1\r\n");
    write(path("head.csv"), "\"Fresh\",10,12,\"N\",\"\"\r\n");
    const auto form = open<UserGrid>();
    // The same name with the same kind leads to a question instead of a new name. After Yes the
    // listed Avery is set, while Clark's value stays because no line names that member.
    importFile(form.get(), path("paid.csv"),
        [](kbtest::DialogScript& script) { script.msgBox(QStringLiteral("Field Paid already exists."), vbYes); });
    EXPECT_TRUE(user(avery, "Paid").toBool());
    EXPECT_FALSE(user(baker, "Paid").toBool());
    EXPECT_TRUE(user(clark, "Paid").toBool());
    // A header without lines still makes its field, with no values in it.
    importFile(form.get(), path("head.csv"));
    EXPECT_TRUE(IsTableColumn(QStringLiteral("UserFields"), QStringLiteral("Fresh")));
    EXPECT_TRUE(user(avery, "Fresh").isNull());
}

// An import into existing fields shows its values in their cells, and one
// that makes a field shows its column: either way the window then shows
// what a window opened afresh shows, totals and widths included. The files
// set, change and clear values of every kind; they name members the grid
// has not, leave members out, and name a member without a row of user
// fields; the widest note is written over with a shorter one.
TEST_F(UserFieldFileTest, AfterAnImportTheWindowShowsWhatAFreshWindowShows)
{
    addEveryType();
    addMembers();
    const long dunn = addMember({{"Last", "Dunn"}, {"Cert", "D444444"}});
    exec(QStringLiteral("DELETE FROM UserFields WHERE Mem_ID = %1").arg(dunn));
    setUser(avery, "Note", "the widest note here");
    setUser(baker, "Note", "kept");
    setUser(avery, "Count", 5);
    setUser(baker, "Count", 6);
    setUser(avery, "Paid", true);
    setUser(clark, "Amount", 2.5);
    setUser(baker, "Joined", "20200101");
    // Avery's Note shrinks from the widest text to "short", Count and Amount get a 0, which is not
    // the same as no value, and Baker's Joined gets an empty text. Amount lists Clark before
    // Avery, so lines need not follow the grid's order.
    const struct {
        const char* field;
        const char* lines;
    } files[] = {
        {"Note", "\"Note\",10,20,\"T20\",\"\"\r\n\"A111111\",\"short\"\r\n\"C333333\",\"new, \"x\"\"\r\n"
                 "\"D444444\",\"no row\"\r\n\"Z999999\",\"nobody\"\r\n"},
        {"Count", "\"Count\",4,4,\"L\",\"\"\r\n\"A111111\",0\r\n\"C333333\",-7\r\n"},
        {"Paid", "\"Paid\",1,1,\"B\",\"\"\r\n\"A111111\",0\r\n\"B222222\",1\r\n\"C333333\",1\r\n"},
        {"Amount", "\"Amount\",7,8,\"C\",\"\"\r\n\"C333333\",0\r\n\"A111111\",1234.5\r\n"},
        {"Joined", "\"Joined\",10,10,\"D\",\"\"\r\n\"B222222\",\"\"\r\n\"A111111\",\"02/29/2024\"\r\n"},
        {"Cell", "\"Cell\",10,12,\"N\",\"\"\r\n\"B222222\",\"555-9876\"\r\n"},
    };
    auto form = open<UserGrid>();
    for (const auto& f : files) {
        const QString name = QString::fromLatin1(f.field);
        write(path(f.field) + QStringLiteral(".csv"), f.lines);
        importFile(form.get(), path(f.field) + QStringLiteral(".csv"), [&name](kbtest::DialogScript& script) {
            script.msgBox(QStringLiteral("Field ") + name + QStringLiteral(" already exists."), vbYes);
        });
    }
    // Checked by value first, since the comparison with a fresh window would also pass if the
    // imports had changed nothing.
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, avery), colOf(form->Grid, QStringLiteral("Note"))),
        QStringLiteral("short"));
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, clark), colOf(form->Grid, QStringLiteral("Count"))),
        QStringLiteral("-7"));
    expectShownAfresh(form);

    write(path("fresh.csv"), "\"Fresh\",10,10,\"T10\",\"\"\r\n\"B222222\",\"made\"\r\n");
    importFile(form.get(), path("fresh.csv"));
    EXPECT_EQ(form->Grid->TextMatrix(rowOf(form->Grid, baker), colOf(form->Grid, QStringLiteral("Fresh"))),
        QStringLiteral("made"));
    expectShownAfresh(form);
}

// A line's certificate finds its member whatever the case, and of two
// members whose certificates differ only in case the first in the grid's
// order, as a search of the grid's members does; of two lines for one
// member, the last is written.
TEST_F(UserFieldFileTest, CertificatesMatchWithoutRegardToCaseTheFirstMemberInGridOrder)
{
    addField(QStringLiteral("Count"), QStringLiteral("LONG"), QStringLiteral("L"));
    addMembers();
    // Abbot comes before Baker in the grid, so the line B222222 reaches Abbot's b222222 although
    // Baker's certificate matches it exactly.
    const long abbot = addMember({{"Last", "Abbot"}, {"Cert", "b222222"}});
    const long ebert = addMember({{"Last", "Ebert"}, {"Cert", QStringLiteral("\u00c4444444")}});
    // The byte E4 is a lower-case a-umlaut in Latin-1 and must find Ebert's capital one. The
    // literal is split after it because the hex escape would swallow the digits that follow.
    // A44444 fits no member, and Avery's two lines leave 11, not 7.
    write(path("count.csv"),
        "\"Count\",4,4,\"L\",\"\"\r\n\"a111111\",7\r\n\"B222222\",8\r\n\"\xe4"
        "444444\",9\r\n\"A44444\",10\r\n\"A111111\",11\r\n");
    const auto form = open<UserGrid>();
    importFile(form.get(), path("count.csv"),
        [](kbtest::DialogScript& script) { script.msgBox(QStringLiteral("Field Count already exists."), vbYes); });
    EXPECT_EQ(user(avery, "Count").toInt(), 11);
    EXPECT_EQ(user(abbot, "Count").toInt(), 8);
    EXPECT_TRUE(user(baker, "Count").isNull());
    EXPECT_EQ(user(ebert, "Count").toInt(), 9);
}

// A value the database refuses part way through the members: the import is
// told and none of the file's values stay, not even those written before.
TEST_F(UserFieldFileTest, AWriteRefusedPartWayLeavesEveryMemberAsHeWas)
{
    addField(QStringLiteral("Count"), QStringLiteral("LONG"), QStringLiteral("L"));
    addMembers();
    setUser(avery, "Count", 5);
    setUser(baker, "Count", 6);
    sqlite3* raw = nullptr;
    // The database is a SQLite file, so a direct connection can add the trigger; it is closed
    // again before the window opens.
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
    // ABORT undoes the refused statement alone and leaves an open transaction open, so values
    // already written for Avery and Baker return to 5 and 6 only if the import itself rolls back.
    // The trigger is limited to Clark, who is last both in the file and by name.
    const QByteArray trigger = "CREATE TRIGGER refuse_clark BEFORE UPDATE ON UserFields WHEN NEW.Mem_ID = "
        + QByteArray::number(qlonglong(clark)) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(raw, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    write(path("count.csv"), "\"Count\",4,4,\"L\",\"\"\r\n\"A111111\",7\r\n\"B222222\",8\r\n\"C333333\",9\r\n");
    const auto form = open<UserGrid>();
    importFile(form.get(), path("count.csv"), [](kbtest::DialogScript& script) {
        script.msgBox(QStringLiteral("Field Count already exists."), vbYes);
        script.msgBox(QStringLiteral("UserField mnuImport."));
    });
    EXPECT_EQ(user(avery, "Count").toInt(), 5);
    EXPECT_EQ(user(baker, "Count").toInt(), 6);
    EXPECT_TRUE(user(clark, "Count").isNull());
}

TEST_F(UserFieldFileTest, AFileWithABadHeaderOrLineIsRefusedWhole)
{
    addField(QStringLiteral("Count"), QStringLiteral("LONG"), QStringLiteral("L"));
    addMembers();
    setUser(avery, "Count", 5);
    const struct {
        const char* name;
        const char* bytes;
        const char* message;
    } files[] = {
        {"shape.csv", "Count,4,4,L,\r\n", "Line 1"},
        {"name.csv", "\"Bad]Name\",4,4,\"L\",\"\"\r\n", "Line 1"},
        {"type.csv", "\"New\",4,4,\"T4\",\"\"\r\n", "Line 1"},
        {"size.csv", "\"New\",10,300,\"T300\",\"\"\r\n", "Line 1"},
        {"fill.csv", "\"New\",10,5,\"T5\",31\r\n", "Line 1"},
        {"value.csv", "\"New\",4,4,\"L\",\"\"\r\n\"A111111\",7\r\n\"B222222\",seven\r\n", "Line 3"},
        {"long.csv", "\"New\",10,3,\"T3\",\"\"\r\n\"A111111\",\"abcd\"\r\n", "Line 2"},
        {"cert.csv", "\"New\",4,4,\"L\",\"\"\r\nA111111,7\r\n", "Line 2"},
        // Numbers no Long or Double field can hold.
        {"huge.csv", "\"New\",4,4,\"L\",\"\"\r\n\"A111111\",1e30\r\n", "Line 2"},
        {"beyond.csv", "\"New\",4,4,\"L\",\"\"\r\n\"A111111\",1e19\r\n", "Line 2"},
        {"nan.csv", "\"New\",4,4,\"L\",\"\"\r\n\"A111111\",nan\r\n", "Line 2"},
        {"inf.csv", "\"New\",7,8,\"C\",\"\"\r\n\"A111111\",inf\r\n", "Line 2"},
    };
    const auto form = open<UserGrid>();
    for (const auto& f : files) {
        write(path(f.name), f.bytes);
        importFile(form.get(), path(f.name),
            [&f](kbtest::DialogScript& script) { script.msgBox(QString::fromLatin1(f.message)); });
        // Checked after each file, because a New left behind would make the next import meet an
        // existing field.
        EXPECT_FALSE(IsTableColumn(QStringLiteral("UserFields"), QStringLiteral("New"))) << f.name;
    }
    EXPECT_EQ(user(avery, "Count").toInt(), 5);
}

} // namespace
