// The upload files' record form and their writing in one piece.
#include "addins/common/UploadRecords.h"
#include "testsupport/KbTest.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace kbaddin;

TEST(UploadRecords, FieldsAreQuotedOrNumbers)
{
    // AddField appends to this global, so the test clears it before use and again at its end,
    // leaving no fields for a later test.
    gUploadRecord.clear();
    QString empty;
    QString name = QStringLiteral("O\"Hara");
    AddField(empty, true);
    AddField(name, false);
    // AddField also writes back into its argument: the empty numeric field becomes "0" in the
    // caller's string, while the quote inside the name goes into the record unchanged.
    EXPECT_EQ(empty, QStringLiteral("0"));
    EXPECT_EQ(gUploadRecord, QStringLiteral("0,\"O\"Hara\","));
    EXPECT_EQ(FixQuotes(name), QStringLiteral("O'Hara"));
    EXPECT_EQ(name, QStringLiteral("O'Hara"));
    EXPECT_EQ(RecordCodes(QStringLiteral("VII"), QStringLiteral("A")), QStringLiteral("\"VII\",\"A\","));
    gUploadRecord.clear();
}

class UploadFileTest : public kbtest::TempHomeTest { };

TEST_F(UploadFileTest, TheFileIsWindows1252AndWrittenWholeOrNotAtAll)
{
    const QString path = dataFolder() + QStringLiteral("K518_Upload.txt");
    ASSERT_TRUE(WriteUploadText(path, QStringLiteral("\"A\",\u20AC\u0101\r\n")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Windows-1252 holds the euro sign as byte 0x80 but has no place for U+0101, which becomes a
    // question mark.
    EXPECT_EQ(file.readAll(), QByteArray("\"A\",\x80?\r\n"));
    file.close();

    EXPECT_FALSE(WriteUploadText(dataFolder() + QStringLiteral("no such folder/K518_Upload.txt"), QStringLiteral("x")));
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("no such folder")));
}

} // namespace
