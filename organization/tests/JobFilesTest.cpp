// Job files: saving levels and custom lists, reading files of this and
// other units under the one-holder rule, refusing files that are not job
// files, and deleting old files.
#include "core/DBcommon.h"
#include "organization/JobGrid.h"
#include "organization/OrgJobFile.h"
#include "organization/tests/OrgFixture.h"
#include "platform/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <memory>

namespace {

using namespace kb;

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here. The tests compare the result with text that is not empty, and a missing file
// therefore fails the comparison.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing first, which lets a test reuse one name for several
// texts. The bytes are on disk on return, because the QFile closes when it goes out of scope. A
// failed ASSERT_TRUE leaves just this helper; the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Four members and one committee of the unit's own stand ready for each test. A test adds its
// jobs, opens the grid, queues the expected boxes in a DialogScript and then calls the menu
// handler or ImportJobs. The outcome is read from the files in dataFolder() and from jobs(), whose
// rows read member|level|committee|position|squadron.
class JobFilesTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        // The saved files carry the day in their names as month, day and year, so 5 March 2009
        // gives the 030509 that the tests expect.
        Clock::setFixed(QDateTime(QDate(2009, 3, 5), QTime(10, 0)));
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"));
        addMember(20, QStringLiteral("C100002"), QStringLiteral("Baker"), QStringLiteral("Bob"));
        // Carr belongs to squadron 418; the squadron-level records of the other members come out
        // with 412.
        addMember(30, QStringLiteral("C100003"), QStringLiteral("Carr"), QStringLiteral("Cid"),
            {{QStringLiteral("Squadron"), QStringLiteral("418")}});
        addMember(40, QStringLiteral("W100004"), QStringLiteral("Dunn"), QStringLiteral("Dee"));
        exec(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title, Com_Mask, Level_S, Level_D, Level_N, Protected) "
                            "VALUES ('260', 'Picnic Committee', '100100000', TRUE, FALSE, FALSE, FALSE)"));
    }

    // Activates the form by hand without showing it. Jobs that the grid should list must be in the
    // database before this call. The fixture owns the form, so the reference holds until the next
    // open() or the end of the test.
    JobGrid& open()
    {
        form = std::make_unique<JobGrid>();
        form->Form_Activate();
        return *form;
    }

    std::unique_ptr<JobGrid> form;
};

TEST_F(JobFilesTest, SaveSquadronWritesTheDocumentedRecordsUnderTheDatedNameOfTheUnit)
{
    // Committee 101 is split in the file: S1001 is level S, department 1, position 0, committee
    // 01. In the same way 202 with position 3 becomes S2302.
    addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("0"));
    addJob(20, QStringLiteral("S"), QStringLiteral("202"), QStringLiteral("3"));
    addJob(20, QStringLiteral("S"), QStringLiteral("260"), QStringLiteral("0")); // the unit's own committee
    // A district office: absent from the squadron file, present in the file of all levels.
    addJob(30, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("0"));
    addJob(40, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"), -1, true); // next watch
    JobGrid& grid = open();
    const QString path = dataFolder() + QStringLiteral("GWS_squadjobs_030509.org");
    kbtest::DialogScript script;
    // The box opens inside the click, so its text and answer have to be queued beforehand.
    script.msgBox(QStringLiteral("File ") + path + QStringLiteral(" saved"));
    grid.mnuSaveSquad_Click();
    // Written by hand from the file's description: certificate, level,
    // department, position, committee number, squadron, each with a comma.
    EXPECT_EQ(readAll(path), QByteArray("C100001,S1001,412,C100002,S2302,412,"));
    // Neither the group nor other users may read the saved file.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    script.msgBox(QStringLiteral("GWS_alljobs_030509.org saved"));
    // The file of all levels adds Carr's district office with squadron 0, although he is a member
    // of 418. The committee 260 row and the next watch's row stay out of this file too.
    grid.mnuAssignExport_Click();
    EXPECT_EQ(readAll(dataFolder() + QStringLiteral("GWS_alljobs_030509.org")),
        QByteArray("C100001,S1001,412,C100002,S2302,412,C100003,D4004,0,"));
    // No box is queued for this command, and the folder must still hold just the two files saved
    // above.
    grid.mnuSaveAdhoc_Click();
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("*.org")}).size(), 2);
}

TEST_F(JobFilesTest, ALevelWithoutAssignmentsKeepsTheDaysEarlierFileAndSaysSo)
{
    // Same name as today's national save would use, so a save that went ahead would replace this
    // text. The database holds no national office here.
    const QString path = dataFolder() + QStringLiteral("GWS_natjobs_030509.org");
    writeAll(path, "C100001,N1001,0,");
    JobGrid& grid = open();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("was not written"));
    grid.mnuSaveNat_Click();
    EXPECT_EQ(readAll(path), QByteArray("C100001,N1001,0,"));
}

TEST_F(JobFilesTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind)
{
    addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("0"));
    JobGrid& grid = open();
    // The folder "gone" does not exist, so the file cannot be created there. MakeExportFile takes
    // its target from JobFilePath, which is why the test can set it directly.
    grid.JobFilePath = dataFolder() + QStringLiteral("gone/GWS_squadjobs_030509.org");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("JobGrid MakeExportFile"));
    EXPECT_FALSE(grid.MakeExportFile(1));
    EXPECT_FALSE(QFile::exists(grid.JobFilePath));
    // The second star also catches names with something after .org, such as a half-written
    // temporary file.
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("*.org*")}).isEmpty());

    // A full disk: the day's earlier file stays as it was.
    grid.JobFilePath = dataFolder() + QStringLiteral("GWS_squadjobs_030509.org");
    // C100009 is no member of this database, so this text cannot be mistaken for a fresh export,
    // which would begin with C100001.
    writeAll(grid.JobFilePath, "C100009,S1001,412,");
    script.msgBox(QStringLiteral("JobGrid MakeExportFile"));
    {
        // The shortage lasts for this block. The earlier file has to be written before it, and the
        // checks after it read the disk under normal conditions.
        kbtest::FullDisk full(5);
        EXPECT_FALSE(grid.MakeExportFile(1));
    }
    EXPECT_EQ(readAll(grid.JobFilePath), QByteArray("C100009,S1001,412,"));
    // Hidden files are listed too, and the filter looks for .org anywhere in the name. A count of
    // one means that the earlier file stands alone, with no temporary file beside it.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".org")).size(), 1);
}

TEST_F(JobFilesTest, AHandWrittenFileOfAnotherUnitIsImportedByCertificate)
{
    const QString path = dataFolder() + QStringLiteral("TNH_Jobs_spring.org");
    // Squadron record without a number takes the member's squadron; a
    // district record keeps 0; unknown certificate and committee are passed.
    writeAll(path, "C100001,S1701,0,C100003,D4004,0,X999999,S1001,418,C100002,S2599,418,C100002,N2003,0,\r\n");
    // Of the five records three go in. S1701 with squadron 0 becomes committee 101, position 7,
    // squadron 412 for Able; D4004 and N2003 keep 0. X999999 is no member, and S2599 names
    // committee 299, which is not on file. The line end after the last comma is not taken for a
    // sixth record.
    JobGrid& grid = open();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Import Complete.\nRecords imported 3\nRecords changed 0"));
    EXPECT_TRUE(grid.ImportJobs(path));
    // The rows come back ordered by member, not in the order of the file, where Carr's record
    // stands before Baker's.
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("10|S|101|7|412"), QStringLiteral("20|N|203|0|0"),
                          QStringLiteral("30|D|404|0|0")}));
    // Imported offices start as not on file at headquarters.
    EXPECT_EQ(rows(QStringLiteral("SELECT HQ_OD FROM MemberCom")),
        (QStringList {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_TRUE(gDBchanged);
    EXPECT_EQ(grid.ShownLevel, QStringLiteral("A")) << "the import shows every level";
}

TEST_F(JobFilesTest, ASavedFileReadBackIntoTheSameDatabaseChangesNothing)
{
    addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("0"));
    addJob(20, QStringLiteral("S"), QStringLiteral("202"), QStringLiteral("3"));
    addJob(30, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("0"));
    JobGrid& grid = open();
    const QStringList before = jobs();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("saved"));
    grid.mnuAssignExport_Click();
    // Queued after the export, not before, because the path is read from JobFilePath at this
    // moment and must be that of the file just saved.
    script.file(QStringLiteral("KORV job file (*Jobs*.org)"), {grid.JobFilePath});
    // Each of the three records meets its own row in the database, so nothing is added, nobody is
    // asked about a replacement and the database is not marked as changed.
    script.msgBox(QStringLiteral("Records imported 0\nRecords changed 0"));
    grid.mnuAssignImport_Click();
    EXPECT_EQ(jobs(), before);
    EXPECT_FALSE(gDBchanged);
}

TEST_F(JobFilesTest, ASingleHolderIsReplacedOnlyWhenTheUserSaysYes)
{
    // The last argument marks the office as on file at headquarters; the end of the test checks
    // that a replacement takes this mark away.
    addJob(10, QStringLiteral("S"), QStringLiteral("201"), QStringLiteral("0"), -1, false, true);
    addJob(10, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"));
    addJob(10, QStringLiteral("S"), QStringLiteral("306"), QStringLiteral("7"));
    const QString path = dataFolder() + QStringLiteral("new.org");
    // Baker is to get three offices that Able holds: 201 as chairman, 102 with position 7 and 306
    // with position 7.
    writeAll(path, "C100002,S2001,412,C100002,S1702,412,C100002,S3706,412,");
    JobGrid& grid = open();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Squadron level, Chairman Auditing Committee\nCurrent holder, Ann Able\n"
                                     "Import holder, Bob Baker\nMake replacement?"),
            vbNo);
        // Position 7 puts no title before the committee name, which leaves two spaces where the
        // first box says Chairman. Cancel passes over this one record and does not stop the
        // import: the 306 record after it still goes in.
        script.msgBox(QStringLiteral("Squadron level,  Executive Officer"), vbCancel);
        script.msgBox(QStringLiteral("Records imported 1\nRecords changed 0"));
        grid.ImportJobs(path);
    }
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("10|S|102|7|412"), QStringLiteral("10|S|201|0|412"),
                          QStringLiteral("10|S|306|7|412"), QStringLiteral("20|S|306|7|412")}))
        << "position 7 of committee 306 admits several holders";
    {
        // The same file again with a new script. Baker's 306 row now exists and counts as nothing,
        // while the two offices refused before are asked about once more and count as changed, not
        // imported.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Replace office holder"), vbYes);
        script.msgBox(QStringLiteral("Replace office holder"), vbYes);
        script.msgBox(QStringLiteral("Records imported 0\nRecords changed 2"));
        grid.ImportJobs(path);
    }
    // A replacement takes the old holder's row away: Able keeps just 306, and the total stays at
    // four rows.
    EXPECT_EQ(jobs(), (QStringList {QStringLiteral("10|S|306|7|412"), QStringLiteral("20|S|102|7|412"),
                          QStringLiteral("20|S|201|0|412"), QStringLiteral("20|S|306|7|412")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT HQ_OD FROM MemberCom WHERE Committee = '201'")).toString(),
        QStringLiteral("0"))
        << "the replaced row is no longer on file at headquarters";
}

TEST_F(JobFilesTest, AnOfficeWithTwoChairsIsReportedAndPassed)
{
    // Two members hold a position meant for one, so there is no single holder to name in a
    // replacement question. The import reports the office, passes the record and leaves both rows
    // as they are.
    addJob(10, QStringLiteral("S"), QStringLiteral("201"), QStringLiteral("0"));
    addJob(40, QStringLiteral("S"), QStringLiteral("201"), QStringLiteral("0"));
    const QString path = dataFolder() + QStringLiteral("two.org");
    writeAll(path, "C100002,S2001,412,");
    JobGrid& grid = open();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("More than one current office holder for Auditing Committee. Please correct"));
    script.msgBox(QStringLiteral("Records imported 0"));
    grid.ImportJobs(path);
    EXPECT_EQ(jobs().size(), 2);
}

TEST_F(JobFilesTest, AFileThatIsNotAJobFileIsRefusedWholeWithItsReason)
{
    // Able already holds 201, so the record C100001,S2001 in the texts below would change nothing.
    // A text that starts with C100002,S2003 would add a row if its good records went in before the
    // bad one was found.
    addJob(10, QStringLiteral("S"), QStringLiteral("201"), QStringLiteral("0"));
    struct Case {
        QByteArray text;
        QString message;
    };
    // Each text breaks one rule. The first two have nothing in their first line, and what follows
    // a leading line break is not used. The third has no record in it at all. Then come a stray
    // field after two whole records, a record without its squadron and a certificate with quotes.
    // The last six have a wrong level letter, department 9, position 9, five digits instead of
    // four, a squadron that is not a number and a certificate that is too long. The message counts
    // records from 1 and quotes the bad one.
    const Case cases[] = {
        {"", QStringLiteral("No new data in file.")},
        {"\r\nC100002,S2001,412,", QStringLiteral("No new data in file.")},
        {"just some words", QStringLiteral("is not a job assignment file.\nNothing was imported.")},
        {"C100002,S2003,412,C100001,S2001,412,X", QStringLiteral("Record 3 (\"X\")")},
        {"C100002,S2003,412,C100001,S2001,", QStringLiteral("Record 2 (\"C100001,S2001\")")},
        {"C100002,S2003,412,C1' OR '1'='1,S2001,412,", QStringLiteral("Record 2")},
        {"C100002,X2003,412,", QStringLiteral("Record 1")},
        {"C100002,S9003,412,", QStringLiteral("Record 1")},
        {"C100002,S2903,412,", QStringLiteral("Record 1")},
        {"C100002,S20031,412,", QStringLiteral("Record 1")},
        {"C100002,S2003,4a,", QStringLiteral("Record 1")},
        {"C10000222,S2003,412,", QStringLiteral("Record 1")},
    };
    JobGrid& grid = open();
    const QStringList before = jobs();
    for (const Case& c : cases) {
        const QString path = dataFolder() + QStringLiteral("bad.org");
        writeAll(path, c.text);
        // A new script for each text, so every refusal has to show its own box.
        kbtest::DialogScript script;
        script.msgBox(c.message);
        EXPECT_FALSE(grid.ImportJobs(path)) << c.text.constData();
        EXPECT_EQ(jobs(), before) << c.text.constData();
    }
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot read the file"));
    EXPECT_FALSE(grid.ImportJobs(dataFolder() + QStringLiteral("missing.org")));
    EXPECT_FALSE(gDBchanged);
}

TEST_F(JobFilesTest, ACustomListHoldsTheTaggedRowsUnderTheNameTheUserGives)
{
    // The title holds an apostrophe, doubled here for SQL, and double quotes. Both would end a
    // string early if the title were put into a query unescaped.
    exec(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title, Com_Mask, Level_S, Level_D, Level_N, Protected) "
                        "VALUES ('209', 'Captain''s \"Blue\" Committee', '100100000', TRUE, FALSE, FALSE, FALSE)"));
    addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("0"));
    addJob(20, QStringLiteral("S"), QStringLiteral("202"), QStringLiteral("3"));
    addJob(40, QStringLiteral("S"), QStringLiteral("209"), QStringLiteral("0"));
    JobGrid& grid = open();
    grid.mnuAssignSaveTag_Click();
    // Row 0 holds the headings. Enter toggles the tag, so one press per row works because Able and
    // Dunn each have a single row; a second press for the same member would take the tag off
    // again.
    for (int row = 1; row < grid.Grid->Rows(); ++row) {
        grid.Grid->setRow(row);
        grid.Grid->setCol(JobGrid::colTag);
        int enter = 13;
        if (grid.Grid->TextMatrix(row, JobGrid::colName) != QLatin1String("Baker, Bob"))
            grid.Grid_KeyPress(enter);
    }
    const QString path = dataFolder() + QStringLiteral("Spring.org");
    kbtest::DialogScript script;
    // The user's extension is dropped: Spring.list is saved as Spring.org.
    script.input(QStringLiteral("Save customized assignment list:"), QStringLiteral("Spring.list"));
    script.msgBox(QStringLiteral("2 assignments saved in file ") + path);
    grid.cmdSave_Click();
    // The input box is the first dialog seen. It offers the unit's code as the start of a name.
    EXPECT_EQ(script.seen().front().defaultText, QStringLiteral("GWS_Jobs_"));
    EXPECT_EQ(script.seen().front().title, QStringLiteral("Save Assignment List As:"));
    EXPECT_EQ(readAll(path), QByteArray("C100001,S1001,412,W100004,S2009,412,"))
        << "a title with quotes is found as it stands";
    EXPECT_FALSE(grid.Frame1->isVisible()) << "the list mode ends after the save";
}

TEST_F(JobFilesTest, ACustomListOfADistrictsSquadronOffersItsCodeAndAnEmptyListWritesNothing)
{
    useDistrict(418, QStringLiteral("TNH"));
    const QString path = dataFolder() + QStringLiteral("TNH_Jobs_.org");
    // The user accepts the offered name unchanged, which leads to this existing file. With nothing
    // tagged the save must stop before it touches the file.
    writeAll(path, "earlier");
    JobGrid& grid = open();
    grid.mnuAssignSaveTag_Click();
    kbtest::DialogScript script;
    // With one squadron of a district shown, the offered name starts with that squadron's code
    // TNH, not with the GWS of the unit's own files.
    script.input(QStringLiteral("Save customized assignment list:"), QStringLiteral("TNH_Jobs_"));
    script.msgBox(QStringLiteral("was not written"));
    grid.cmdSave_Click();
    EXPECT_EQ(script.seen().front().defaultText, QStringLiteral("TNH_Jobs_"));
    EXPECT_EQ(readAll(path), QByteArray("earlier"));
}

TEST_F(JobFilesTest, UnwantedFilesGoToTheTrash)
{
    const QString old = dataFolder() + QStringLiteral("GWS_squadjobs_010109.org");
    const QString backup = dataFolder() + QStringLiteral("GWS_alljobs_010109.bak");
    writeAll(old, "C100001,S1001,412,");
    writeAll(backup, "C100001,S1001,412,");
    JobGrid& grid = open();
    kbtest::DialogScript script;
    // One choice returns both files, and each is then confirmed by name in its own box, in the
    // order chosen.
    script.file(QStringLiteral("job backup (*jobs*.bak)"), {old, backup})
        .msgBox(QStringLiteral("move GWS_squadjobs_010109.org to the Recycle Bin?"), kb::vbOK)
        .msgBox(QStringLiteral("move GWS_alljobs_010109.bak to the Recycle Bin?"), kb::vbOK);
    grid.mnuAssignDelete_Click();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_FALSE(QFile::exists(backup));
    // The files are moved, not erased: both must turn up in the trash folder under the test's own
    // directory.
    EXPECT_EQ(QDir(path(QStringLiteral(".local/share/Trash/files"))).entryList(QDir::Files).size(), 2);
    // The file dialog was the first one shown, so front() gives its flags.
    const int flags = script.seen().front().flags;
    EXPECT_TRUE(flags & 0x200) << "several files may be chosen";
}

} // namespace
