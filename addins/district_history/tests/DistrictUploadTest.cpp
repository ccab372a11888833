// The district upload file against an expected text: the head record, the
// officer records of both passes, council records ending in a comma, the
// free texts in their own order, and the closing record.
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/DistrictUploadFile.h"
#include "addins/district_history/tests/DistrictFixture.h"
#include "platform/Codepage.h"
#include "testsupport/ui/DialogScript.h"

namespace {

using namespace kbaddin;

// The tests put their rows straight into the report database and then write the upload file,
// without loading anything into memory first. The expected records therefore show what the writer
// takes from the stored tables.
class DistrictUploadTest : public addintest::DistrictTest {
protected:
    void SetUp() override
    {
        DistrictTest::SetUp();
        startWithReportDB();
    }
    // The file as text, decoded from Windows-1252; a file that cannot be opened gives an empty
    // text.
    QString written() const
    {
        QFile file(gUploadPath);
        return file.open(QIODevice::ReadOnly) ? kb::decodeWindows1252(file.readAll()) : QString();
    }
};

TEST_F(DistrictUploadTest, TheRecordsInTheirOrder)
{
    storeSql(QStringLiteral("UPDATE Misc SET Squadron = 'District', Squad_No = 2300, District = 23, "
                            "Sub_Date = 'Oct 2, 2014', From_Date = 'Sep 1, 2013', To_Date = 'Aug 31, 2014', "
                            "PubName = 'Signal', Incorp = False, SubO_Last = 'Evans', SubO_Email = 'eve@example.org'"));
    storeSql(QStringLiteral("UPDATE Officers SET Last = 'Adams', Cert = 'E100001' WHERE Forder = 2"));
    storeSql(QStringLiteral("UPDATE SqdCdr SET Last = 'Clark', ActMem = '1' WHERE Squadron = 'Heron Quay'"));
    storeSql(QStringLiteral("UPDATE Activities SET Award_O = 'Other', Meetings = 'Say \"hi\"', Award_C = 'Cup'"));
    ASSERT_TRUE(WriteDistrictUploadFile());
    const QStringList lines = written().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(),
        QStringLiteral("\"I\",\"D\",\"District\",2300,23,\"10022014\",\"09012013\",\"08312014\",\"False\""));
    EXPECT_EQ(lines[1], QStringLiteral("\"I\",\"A\",\"Commander\",\"E100001\",\"Adams\",\"\",\"\",\"\""));
    // Rows 2 to 11 and 13 to 39 of the list: 37 officer records, then the
    // five council records.
    EXPECT_TRUE(lines[37].startsWith(QStringLiteral("\"I\",\"B\",\"Planning Mbr\"")));
    EXPECT_EQ(lines[39], QStringLiteral("\"II\",\"A\",\"Heron Quay\",\"2324\",\"1\",\"\",\"Clark\",\"\",\"\",\"\","));
    EXPECT_TRUE(lines[43].startsWith(QStringLiteral("\"III\",\"A\",\"Chaplain\"")));
    int officers = 0;
    for (const QString& line : lines)
        officers += line.startsWith(QStringLiteral("\"I\",\"A\"")) || line.startsWith(QStringLiteral("\"I\",\"B\""))
            || line.startsWith(QStringLiteral("\"III\"")) || line.startsWith(QStringLiteral("\"IV\""));
    // The first pass gives 37 of these and sections III and IV the other 77. The head record
    // begins with "I","D" and is not counted.
    EXPECT_EQ(officers, 114);
    // Double quotes inside a text become single ones, as they would otherwise end the field. The
    // number before a text is its length: Say 'hi' has 8 characters.
    const int texts = int(lines.indexOf(QStringLiteral("\"V\",\"A\",8,\"Say 'hi'\"")));
    // indexOf gives -1 for a missing record, so the test stops here before using the place as an
    // index.
    ASSERT_GT(texts, 0);
    // Topics without a text write no record, which is why Award_C, Award_O and the closing record
    // follow each other directly.
    EXPECT_EQ(lines[texts + 1], QStringLiteral("\"VI\",\"A\",3,\"Cup\""));
    EXPECT_EQ(lines[texts + 2], QStringLiteral("\"VI\",\"D\",5,\"Other\""));
    EXPECT_TRUE(lines[texts + 3].startsWith(QStringLiteral("\"VII\",\"A\",\"Signal\"")));
    EXPECT_TRUE(lines[texts + 3].endsWith(QStringLiteral("\"eve@example.org\"")));
}

TEST_F(DistrictUploadTest, WithoutAMiscRowTheOtherRecordsStay)
{
    // The head and closing records draw on Misc and drop out with its row. The writer still
    // reports success and writes the council.
    storeSql(QStringLiteral("DELETE * FROM Misc"));
    ASSERT_TRUE(WriteDistrictUploadFile());
    const QString text = written();
    EXPECT_FALSE(text.contains(QStringLiteral("\"I\",\"D\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("\"VII\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"II\",\"A\",\"Briarport\"")));
}

} // namespace
