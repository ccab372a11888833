// District directory databases: the copy as a directory from the district's
// database, and the update of a directory from the district file.
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "platform/Clock.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/FullDisk.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

using namespace kb;

class NameAsDirectoryTest : public dbfilestest::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        district = makeUnitDatabase(QStringLiteral("DBD12.mdb"), QStringLiteral("District"), QStringLiteral("D12"),
            6417, 12, 2);
        useDatabase(QStringLiteral("DBD12.mdb"));
        gUnitKind = QStringLiteral("D12");
        gUnitName = QStringLiteral("District");
        gDistrict = 12;
        // Only the path is set; the file appears when the command or earlierDirectory() makes it.
        directory = dataFolder() + QStringLiteral("DB12D.mdb");
    }

    QString homeCode(const QString& file)
    {
        return rows(file, QStringLiteral("SELECT Home_Code FROM HomeSquad")).value(0);
    }

    // An earlier directory, told apart by its name.
    void earlierDirectory()
    {
        QFile::copy(district, directory);
        exec(directory, QStringLiteral("UPDATE HomeSquad SET Home_Code = '12D', Home_Name = 'Earlier'"));
    }

    QString district;
    QString directory;
};

TEST_F(NameAsDirectoryTest, TheCopyCarriesTheDirectoryIdentityAndTheCurrentDatabaseKeepsItsOwn)
{
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Copy current database as a directory database"), vbNo);
    mnuFileNameAsDD_Click(window());
    EXPECT_EQ(script.seen()[0].text,
        QStringLiteral("File saved as ") + directory + QStringLiteral("\nYour current database is still ") + district
            + QStringLiteral("\nDo you want to change to the new district directory database."));
    EXPECT_EQ(homeCode(directory), QStringLiteral("12D"));
    EXPECT_EQ(homeCode(district), QStringLiteral("D12"));
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Count(*) FROM Members")), QStringList {QStringLiteral("2")});
}

TEST_F(NameAsDirectoryTest, AnEarlierDirectoryIsKeptAsADatedBackupOrUnderTheTypedName)
{
    // The day's backup names with A and B are taken, so the next has to begin with C, followed by
    // the clock's fixed date 121526 and the directory's 12D.
    for (const char* name : {"A12152612D.mdb", "B12152612D.mdb"})
        QFile::copy(district, dataFolder() + QLatin1String(name));
    earlierDirectory();
    {
        kbtest::DialogScript script;
        // Here vbNo means not typing a name, which leads to the dated backup; the second vbNo
        // declines to change to the new directory.
        script.msgBox(QStringLiteral("An existing district directory file has been found."), vbNo)
            .msgBox(QStringLiteral("Existing Directory file backed up as ") + dataFolder()
                    + QStringLiteral("C12152612D.mdb\n"),
                vbNo);
        mnuFileNameAsDD_Click(window());
    }
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("C12152612D.mdb"), QStringLiteral("SELECT Home_Name FROM HomeSquad")),
        QStringList {QStringLiteral("Earlier")});
    EXPECT_EQ(homeCode(directory), QStringLiteral("12D"));

    // The first run replaced the directory by a fresh copy named District, so it has to be marked
    // as earlier again.
    exec(directory, QStringLiteral("UPDATE HomeSquad SET Home_Name = 'Earlier'"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Name as District Directory"), vbYes)
            .input(QStringLiteral("New name must retain the identity 'DBnnD' and the extension."),
                QStringLiteral("DB12D_09.mdb"))
            .msgBox(QStringLiteral("Copy current database as a directory database"), vbNo);
        mnuFileNameAsDD_Click(window());
        // Index 2 is the third dialog, since the input counts as well as the two boxes.
        EXPECT_FALSE(script.seen()[2].text.contains(QStringLiteral("backed up")));
    }
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("DB12D_09.mdb"), QStringLiteral("SELECT Home_Name FROM HomeSquad")),
        QStringList {QStringLiteral("Earlier")});
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Home_Name FROM HomeSquad")), QStringList {QStringLiteral("District")});
}

TEST_F(NameAsDirectoryTest, ARefusedNameOrAFileInUseChangesNothing)
{
    earlierDirectory();
    const QStringList before = dataFiles();
    struct Case {
        const char* typed;
        const char* told;
    };
    // An empty name, a name that differs from the existing DBD12.mdb in letter case alone, and a
    // path that leads out of the data folder. Each is refused with a message, and no second prompt
    // for a name is scripted after it.
    for (const Case& c : {Case {"", "No name was given."}, Case {"dbd12.MDB", "dbd12.MDB exists already."},
             Case {"../DB12D_09.mdb", "must not contain a folder"}}) {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Name as District Directory"), vbYes)
            .input(QStringLiteral("Edit existing file name."), QString::fromLatin1(c.typed))
            .msgBox(QString::fromLatin1(c.told));
        mnuFileNameAsDD_Click(window());
    }
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Name as District Directory"), vbCancel);
        mnuFileNameAsDD_Click(window());
    }
    {
        // The directory is held for this block; choosing the dated backup would mean moving a file
        // that another program has open.
        const kbtest::OtherProgramHolds other(directory);
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Name as District Directory"), vbNo)
            .msgBox(QStringLiteral("is open in another program of Keelbook"));
        mnuFileNameAsDD_Click(window());
    }
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Home_Name FROM HomeSquad")), QStringList {QStringLiteral("Earlier")});

    // A copy whose identity cannot be set goes again; the earlier one is back.
    exec(district, QStringLiteral("DELETE FROM HomeSquad"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Name as District Directory"), vbNo).msgBox(QStringLiteral("Copy as District Directory"));
        mnuFileNameAsDD_Click(window());
    }
    // An equal list means that neither the failed copy nor a dated backup stays behind.
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Home_Name FROM HomeSquad")), QStringList {QStringLiteral("Earlier")});
}

// The current database here is the directory, DB12D.mdb, and the update reads the district's
// dbd12.mdb. The two files give the same person a different Mem_ID (10 and 1, 20 and 2, 40 and 4),
// so only Cert can link them. The update overwrites the directory's values, and Tag afterwards
// marks the members who changed.
class DirectoryUpdateTest : public dbfilestest::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        directory = makeUnitDatabase(QStringLiteral("DB12D.mdb"), QStringLiteral("District"), QStringLiteral("12D"),
            6417, 12, 0);
        districtFile = makeUnitDatabase(QStringLiteral("dbd12.mdb"), QStringLiteral("District"), QStringLiteral("D12"),
            6417, 12, 0);
        // The last two values are NickOK and BDUchange. The doubled quote is SQL for a single one:
        // the stored certificate is C00'002, which a lookup by certificate has to cope with.
        const char* const members[] = {
            "10, 'C000001', 'Main St', 'ann@x.test', 'Cdr', 'P', 'Tom', '1990', False, True",
            "20, 'C00''002', 'Dock Rd', 'bo@x.test', 'Lt', 'S', 'Sue', '1995', False, True",
            "30, 'C000003', 'Pier 1', 'cy@x.test', NULL, NULL, NULL, NULL, False, False",
            "40, 'C000004', 'Affil Way', NULL, NULL, NULL, NULL, NULL, False, False",
        };
        for (const char* values : members)
            exec(directory, QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Address, Email, Rank, Grade, Spouse, "
                                           "GH_Life, NickOK, BDUchange) VALUES (%1)")
                                .arg(QLatin1String(values)));
        exec(directory, QStringLiteral("UPDATE Members SET OtherMember = 'Friend' WHERE Mem_ID = 40"));
        // An earlier tag on a member the district does not have: the update must clear it even
        // though it finds no match.
        exec(directory, QStringLiteral("UPDATE Members SET Tag = True WHERE Mem_ID = 30"));
        // The district: member 10 moved (upper case only) and lost the
        // e-mail address; 20 is the same; 30 is not there; the affiliate
        // has a new address longer than the directory's column (the
        // district file's own column is wider).
        {
            const jet::DatabasePtr db = jet::OpenDatabase(districtFile, true, false, SystemConnect());
            const jet::TableDefPtr table = db->TableDefs(QStringLiteral("Members"));
            table->Fields().Delete(QStringLiteral("Address"));
            // With 50 characters the 34 of the affiliate's new address are stored whole here and
            // are cut only on the way into the directory.
            table->Fields().Append(table->CreateField(QStringLiteral("Address"), jet::dbText, 50));
            db->Close();
        }
        // The last row holds empty texts where the directory has Nulls; the first test expects its
        // Email and Grade to read as Null afterwards.
        for (const char* values : {
                 "1, 'C000001', 'MAIN ST', NULL, 'Cdr', 'AP', 'Tom', '1990', True",
                 "2, 'C00''002', 'Dock Rd', 'bo@x.test', 'Lt', 'S', 'Sue', '1995', False",
                 "4, 'C000004', '1234567890123456789012345678901234', '', '', '', '', '', False",
             })
            exec(districtFile, QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Address, Email, Rank, Grade, Spouse, "
                                              "GH_Life, NickOK) VALUES (%1)")
                                   .arg(QLatin1String(values)));
        rememberPrimary(QStringLiteral("DB12D.mdb"));
        // The start comes last, so the program comes up with both files complete; the first test
        // expects gDistrictDirectory to be set from then on.
        startUnit();
    }

    QStringList members()
    {
        return rows(directory, QStringLiteral("SELECT Mem_ID, Address, Email, Grade, NickOK, Tag, BDUchange FROM "
                                              "Members ORDER BY Mem_ID"));
    }

    QString directory;
    QString districtFile;
};

TEST_F(DirectoryUpdateTest, TakesOverTheDistrictsValuesAndTagsWhoChanged)
{
    EXPECT_TRUE(gDistrictDirectory);
    exec(directory, QStringLiteral("DELETE FROM UserFields"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Directory Update"), vbYes).msgBox(QStringLiteral("Update Complete"));
        mnuFileDDupdate_Click(window());
    }
    // Member 10 is tagged and takes over the district's Null e-mail. Member 20 is equal and stays
    // untagged. Member 30 has no match: its values stay, but its earlier tag is gone. Member 40
    // gets the first 30 of the address's 34 characters and a tag. BDUchange stays as it was set
    // for each of the four.
    EXPECT_EQ(members(),
        (QStringList {QStringLiteral("10|MAIN ST|~|AP|true|true|true"),
            QStringLiteral("20|Dock Rd|bo@x.test|S|false|false|true"),
            QStringLiteral("30|Pier 1|cy@x.test|~|false|false|false"),
            QStringLiteral("40|123456789012345678901234567890|~|~|false|true|false")}));
    // Every member has its user-field row afterwards, matched or not.
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Mem_ID FROM UserFields ORDER BY Mem_ID")),
        (QStringList {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40")}));
    // The directory as it was is kept as a dated backup.
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("A12152612D.mdb"), QStringLiteral("SELECT Address FROM Members WHERE "
                                                                                   "Mem_ID = 10")),
        QStringList {QStringLiteral("Main St")});

    // Run again: nobody changed.
    {
        // The district still has 34 characters for member 40 and the directory 30, so nobody is
        // tagged only if the values are compared after the cut. The tags of the first run must
        // also be gone.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Directory Update"), vbYes).msgBox(QStringLiteral("Update Complete"));
        mnuFileDDupdate_Click(window());
    }
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Count(*) FROM Members WHERE Tag = True")),
        QStringList {QStringLiteral("0")});
}

TEST_F(DirectoryUpdateTest, ReadsTheOlderDistrictColumnsForTheFamily)
{
    {
        const jet::DatabasePtr db = jet::OpenDatabase(districtFile, true, false, SystemConnect());
        const jet::TableDefPtr table = db->TableDefs(QStringLiteral("Members"));
        // Spouse and GH_Life must be missing, not just empty, so that SpouseName and Life are the
        // only source for the two values.
        for (const char* name : {"Spouse", "GH_Life"})
            table->Fields().Delete(QString::fromLatin1(name));
        table->Fields().Append(table->CreateField(QStringLiteral("SpouseName"), jet::dbText, 30));
        table->Fields().Append(table->CreateField(QStringLiteral("Life"), jet::dbText, 4));
        db->Close();
    }
    // Mem_ID 1 is C000001, which is member 10 in the directory, where Tess and 1991 replace Tom
    // and 1990.
    exec(districtFile, QStringLiteral("UPDATE Members SET SpouseName = 'Tess', Life = '1991' WHERE Mem_ID = 1"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Directory Update"), vbYes).msgBox(QStringLiteral("Update Complete"));
    mnuFileDDupdate_Click(window());
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Spouse, GH_Life FROM Members WHERE Mem_ID = 10")),
        QStringList {QStringLiteral("Tess|1991")});
}

// Certificates match as Jet compares text, the first district row winning;
// a stored text equal to the district's but for blanks is no change.
TEST_F(DirectoryUpdateTest, MatchesCertificatesAsJetTextAndSeesNoChangeInBlanks)
{
    exec(districtFile, QStringLiteral("UPDATE Members SET Cert = 'c000001' WHERE Mem_ID = 1"));
    // With its lower-case letter and two final blanks this is the same certificate to Jet as
    // C0003, so member 30 has two candidates; the row inserted first supplies the address.
    exec(districtFile, QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Address) VALUES (5, 'c0003  ', 'First Row')"));
    exec(districtFile, QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Address) VALUES (6, 'C0003', 'Second Row')"));
    exec(directory, QStringLiteral("UPDATE Members SET Cert = 'C0003' WHERE Mem_ID = 30"));
    // rows() trims what it reads, so it is the missing tag of member 20, not its printed texts,
    // that shows these blanks were no change.
    exec(directory, QStringLiteral("UPDATE Members SET Address = 'Dock Rd   ', Email = ' bo@x.test' WHERE Mem_ID = 20"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Directory Update"), vbYes).msgBox(QStringLiteral("Update Complete"));
    mnuFileDDupdate_Click(window());
    EXPECT_EQ(rows(directory, QStringLiteral("SELECT Mem_ID, Address, Email, Tag FROM Members ORDER BY Mem_ID")),
        (QStringList {QStringLiteral("10|MAIN ST|~|true"), QStringLiteral("20|Dock Rd|bo@x.test|false"),
            QStringLiteral("30|First Row|~|true"),
            QStringLiteral("40|123456789012345678901234567890|~|true")}));
}

TEST_F(DirectoryUpdateTest, WithoutAUsableDistrictDatabaseNothingChanges)
{
    const QStringList before = members();
    const QStringList files = dataFiles();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Directory Update"), vbNo);
        mnuFileDDupdate_Click(window());
    }
    // The full path has a slash, so writeFile() uses it as given and overwrites the district file.
    writeFile(districtFile, "damaged");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Directory Update"), vbYes)
            .msgBox(QStringLiteral("The District database ") + districtFile + QStringLiteral(" cannot be opened:"));
        mnuFileDDupdate_Click(window());
    }
    QFile::remove(districtFile);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("A District database is needed for this purpose."));
        mnuFileDDupdate_Click(window());
    }
    EXPECT_EQ(members(), before);
    QStringList expected = files;
    // The test itself removed the district file; any other difference, such as a dated backup left
    // behind, fails the comparison.
    expected.removeAll(QStringLiteral("dbd12.mdb"));
    EXPECT_EQ(dataFiles(), expected);
}

// Each failure is told, and "Update Complete" comes only when the whole
// update was made: a directory that cannot be read, or members that cannot.
TEST_F(DirectoryUpdateTest, WhatCouldNotBeUpdatedIsToldNeverComplete)
{
    // lines is how often "could not be read" occurs in the message. Without Email, reading the
    // directory fails once as a whole; without Cert, it fails for each of the four members.
    const struct {
        const char* column;
        const char* told;
        int lines;
    } cases[] = {
        {"Email", "\nThe directory %1 could not be read: ", 1},
        {"Cert", "\nA member could not be read: ", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QString copy = dataFolder() + QStringLiteral("copy.mdb");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(directory, copy));
        // MembersCert is dropped first because a column cannot be deleted while an index uses it.
        exec(directory, QStringLiteral("DROP INDEX MembersCert ON Members"));
        {
            const jet::DatabasePtr db = jet::OpenDatabase(directory, true, false, SystemConnect());
            db->TableDefs(QStringLiteral("Members"))->Fields().Delete(QString::fromLatin1(c.column));
            db->Close();
        }
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Directory Update"), vbYes)
            .msgBox(QStringLiteral("Update not complete:"));
        mnuFileDDupdate_Click(window());
        const QString told = script.seen().back().text;
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.told).arg(directory))) << told.toStdString();
        EXPECT_EQ(told.count(QStringLiteral("could not be read")), c.lines) << told.toStdString();
        // The dated backup is there although the update failed, and the message says where it was
        // kept.
        EXPECT_TRUE(told.contains(QStringLiteral("kept as ") + dataFolder())) << told.toStdString();
        // The program may still have the directory open, so its objects are closed before the file
        // is replaced.
        CloseDBObjects();
        QFile::remove(directory);
        ASSERT_TRUE(QFile::rename(copy, directory));
    }
}

// No dated backup, no update: the directory, its tags included, stays as
// it was, and the user learns why.
TEST_F(DirectoryUpdateTest, WithoutItsDatedBackupTheDirectoryIsNotUpdated)
{
    const QStringList before = members();
    {
        // The disk is full: the backup cannot be written.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Directory Update"), vbYes)
            .msgBox(QStringLiteral("could not be written"));
        {
            // The full disk lasts for the click alone, so the rest of the test can write files
            // again.
            kbtest::FullDisk full(4096);
            mnuFileDDupdate_Click(window());
        }
        EXPECT_TRUE(script.seen().back().text.endsWith(QStringLiteral("\nThe directory was not updated.")));
    }
    EXPECT_EQ(members(), before);
    EXPECT_EQ(dataFiles(QStringLiteral("A*")), QStringList());
    // dataFiles() does not list hidden files, so a part-written backup under a name with a leading
    // dot is looked for separately.
    EXPECT_EQ(
        QDir(dataFolder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());

    // Every backup name of the day is taken.
    const QString day = Clock::today().toString(QStringLiteral("MMddyy"));
    // Takes the 26 names from A12152612D.mdb to Z12152612D.mdb. With none left, the command says
    // so and then that the directory was not updated.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        writeFile(QChar::fromLatin1(letter) + day + QStringLiteral("12D.mdb"), "taken");
    const QStringList files = dataFiles();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Directory Update"), vbYes)
            .msgBox(QStringLiteral("Too many backup files with today's date."))
            .msgBox(QStringLiteral("No backup name is free for today.\nThe directory was not updated."));
        mnuFileDDupdate_Click(window());
    }
    EXPECT_EQ(members(), before);
    EXPECT_EQ(dataFiles(), files);
}

// The earlier tags cannot be cleared (the update of the column fails in
// the file): the update would tag the changed members among the old tags,
// so it changes nothing and says why, never "Update Complete".
TEST_F(DirectoryUpdateTest, TagsThatCannotBeClearedAreToldAndNothingIsUpdated)
{
    {
        // SQLite is opened directly to put a trigger into the directory's file. The trigger fails
        // only when a set tag goes to 0. Member 30 is the one tagged, so the clearing fails, while
        // setting tags on 10 and 40 would still work: an update that ignored the failure would
        // show in the comparison.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(directory).constData(), &db), SQLITE_OK);
        const int made = sqlite3_exec(db,
            "CREATE TRIGGER KeepTags BEFORE UPDATE OF Tag ON Members WHEN NEW.Tag = 0 AND OLD.Tag <> 0 "
            "BEGIN SELECT RAISE(ABORT, 'the tags cannot be changed'); END",
            nullptr, nullptr, nullptr);
        // Closed before the result is asserted, so a failed statement does not leave this second
        // connection open on the file.
        sqlite3_close(db);
        ASSERT_EQ(made, SQLITE_OK);
    }
    const QStringList before = members();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Directory Update"), vbYes)
        .msgBox(QStringLiteral("Update not complete:\nThe earlier tags could not be cleared, so nothing was updated: "));
    mnuFileDDupdate_Click(window());
    EXPECT_TRUE(script.seen().back().text.contains(QStringLiteral("kept as ") + dataFolder()))
        << script.seen().back().text.toStdString();
    EXPECT_EQ(members(), before);
}

} // namespace
