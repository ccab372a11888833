// The upload file of a saved report: its records, quotes, line breaks and
// characters, and a file that cannot be written.
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportFile.h"
#include "addins/squadron_history/tests/ReportFixture.h"
#include "addins/common/ReportCommon.h"
#include "platform/Codepage.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>

namespace {

using namespace kbaddin;

// Checks the text file that WriteUploadFile makes from a report: the order and layout of its
// records, its character encoding, its permissions and what happens on failure. The main test
// fills the report globals, saves them, writes the file and compares its raw bytes. The report
// database has to exist at that point, because the writer fails when its path leads nowhere.
class ReportFileTest : public addintest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        makeReportDB();
    }
    // Read without text translation, so the CR LF pairs can be checked byte for byte. A file that
    // cannot be opened gives an empty array, the same as an empty file.
    QByteArray upload() const
    {
        QFile file(dataFolder() + QStringLiteral("K518_Upload.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ReportFileTest, TheRecordsOfAReport)
{
    Sub_Date = QStringLiteral("10/2/2014");
    From_Date = QStringLiteral("9/1/2013");
    To_Date = QStringLiteral("8/31/2014");
    OfficerRow& commander = gOfficerList(2);
    commander.Cert = QStringLiteral("E123456");
    commander.Last = QStringLiteral("O\"Hara");
    commander.First = QStringLiteral("Ann");
    commander.Rank = QStringLiteral("Lt");
    commander.Grade = QStringLiteral("AP");
    gRecognized[1][1].Last = QStringLiteral("Young");
    gRecognized[1][1].Office = QStringLiteral("D/Lt/C");
    // Set only to show that this group is left out of the file; the check for Senior below relies
    // on it.
    gRecognized[7][1].Last = QStringLiteral("Senior");
    gRecognized[4][1].Last = QStringLiteral("Lifer");
    gRecognized[4][1].Cert = QStringLiteral("A7");
    AG = {1, 2, 0, 0, 0};
    OC = {0, 0, 0, 3};
    No_Active = 120;
    PubName = QStringLiteral("The Log");
    SubO_Title = QStringLiteral("Historian");
    SubO_Email = QStringLiteral("hist@example.test");
    // Covers three cases at once: double quotes, which become single ones in an activity text, a
    // line break inside the text, and a letter that Windows-1252 lacks.
    Activity("Meetings") = QStringLiteral("Said \"hello\" at \u20AC5\r\nsecond line \u0101");
    Activity("Cruise") = QStringLiteral("   ");
    Activity("OtherPart") = QStringLiteral("Nothing else.");
    kbtest::DialogScript silent;
    ASSERT_TRUE(SaveReport());
    ASSERT_TRUE(WriteUploadFile());

    const QByteArray file = upload();
    // The file carries members' names: its owner's alone.
    EXPECT_EQ(QFile::permissions(dataFolder() + QStringLiteral("K518_Upload.txt"))
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFileDevice::Permissions());
    // Dates lose their slashes and gain leading zeros, so 10/2/2014 becomes 10022014, and the
    // squadron number is padded to 0042. The quote in O"Hara stays as it is. The number before an
    // activity text is its length in characters: 33 for the Meetings text, with the line break
    // counted as two and the euro sign as one.
    const QStringList expected = {
        QStringLiteral("\"I\",\"S\",\"Gull Wing Sound\",0042,5,\"10022014\",\"09012013\",\"08312014\",\"False\"\r\n"),
        QStringLiteral("\"I\",\"A\",\"Commander\",\"E123456\",\"O\"Hara\",\"Ann\",\"Lt\",\"AP\"\r\n"),
        QStringLiteral("\"I\",\"A\",\"Executive Officer\",\"\",\"\",\"\",\"\",\"\"\r\n"),
        QStringLiteral("\"I\",\"B\",\"Ch/Rules\",\"\",\"\",\"\",\"\",\"\"\r\n"),
        QStringLiteral("\"II\",\"A\",\"D/Lt/C\",\"\",\"Young\",\"\",\"\",\"\"\r\n"),
        QStringLiteral("\"III\",\"A\",\"Chaplain\",\"\",\"\",\"\",\"\",\"\"\r\n"),
        QStringLiteral("\"IV\",\"A\",\"Ch/Public Boating\",\"\",\"\",\"\",\"\",\"\"\r\n"),
        QStringLiteral("\"V\",\"A\", 1, 2, 0, 0, 0\r\n\"V\",\"B\", 0, 0, 0, 0, 0, 0\r\n\"V\",\"C\", 0, 0, 0\r\n"
                       "\"V\",\"D\", 0, 0, 0, 3\r\n"),
        QStringLiteral("\"VI\",\"B\",\"A7\",\"Lifer\",\"\",\"\",\"\"\r\n"),
        QStringLiteral("\"VI\",\"E\",0\r\n\"VI\",\"F\",0\r\n\"VI\",\"G\",120\r\n"),
        QStringLiteral("\"VII\",\"A\",33,\"Said 'hello' at \u20AC5\r\nsecond line \u0101\"\r\n"),
        QStringLiteral("\"IX\",\"A\",13,\"Nothing else.\"\r\n"),
        QStringLiteral("\"X\",\"A\",\"The Log\",\"Historian\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                       "\"hist@example.test\"\r\n"),
    };
    qsizetype at = 0;
    for (const QString& record : expected) {
        const qsizetype found = file.indexOf(kb::encodeWindows1252(record), at);
        ASSERT_GE(found, at) << record.toStdString();
        // Moving on by one byte from the last match makes the records appear in the listed order,
        // while other records may lie between them.
        at = found + 1;
    }
    EXPECT_TRUE(file.endsWith("\"hist@example.test\"\r\n"));
    EXPECT_FALSE(file.contains("Senior"));
    // An activity of spaces alone counts as empty and gets no record.
    EXPECT_FALSE(file.contains("\"VII\",\"B\""));
    // Checks the bytes without the encoder used above: the euro sign is 0x80 and the letter with
    // no Windows-1252 code becomes a question mark. The literal is split because the hex escape
    // would otherwise take in the 5.
    EXPECT_TRUE(file.contains("\x80" "5\r\nsecond line ?\""));
    // Counting with the line break before it misses none, as the "I","S" record comes ahead of the
    // officers.
    EXPECT_EQ(file.count("\r\n\"I\",\"A\""), 10);
}

TEST_F(ReportFileTest, AFileThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(WriteUploadFile());
    const QByteArray before = upload();
    // The folder does not exist, so the file cannot be created there.
    gUploadPath = dataFolder() + QStringLiteral("missing folder/K518_Upload.txt");
    EXPECT_FALSE(WriteUploadFile());
    // Now the output path is good again but the database is missing, which must also fail.
    gReportDBPath = dataFolder() + QStringLiteral("none.mdb");
    gUploadPath = dataFolder() + QStringLiteral("K518_Upload.txt");
    EXPECT_FALSE(WriteUploadFile());
    // The earlier upload must survive the failed call, so the old file may not be emptied before
    // the report has been read.
    EXPECT_EQ(upload(), before);
}

} // namespace
