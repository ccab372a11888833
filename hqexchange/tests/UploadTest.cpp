// The uploads from the main window's menus against the simulator: the
// K-604 file byte for byte, what headquarters stored, and what a finished
// or failed upload deletes.
#include "hqexchange/tests/ExchangeFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/K604Upload.h"
#include "hqexchange/MQrunning.h"
#include "hqexchange/OfficerTransfer.h"
#include "hqexchange/UploadFiles.h"
#include "platform/Error.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OfficerUpload.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using namespace kb;
using namespace exchangetest;

class UploadTest : public ExchangeTest {
protected:
    void addReport(long memId, const QString& cert, const QString& type, const QString& last, const QString& first)
    {
        auto text = [](const QString& v) {
            return v.isNull() ? QStringLiteral("NULL") : u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\'';
        };
        exec(db, QStringLiteral("INSERT INTO K604 (Mem_ID, Cert, Type, [Last], [First]) VALUES (%1, %2, %3, %4, %5)")
                     .arg(memId)
                     .arg(text(cert), text(type), text(last), text(first)));
    }
    long count(const QString& sql) { return scalar(db, sql).toLongLong(); }
    void queueOfficer(const QString& natCode, const QString& cert, bool current)
    {
        exec(db,
            QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                           "VALUES ('%1', '2026', '%2', '%3', '1', %4)")
                .arg(natCode, current ? QStringLiteral("00000000") : QStringLiteral("20270101"), cert,
                    current ? QStringLiteral("True") : QStringLiteral("False")));
    }
};

TEST_F(UploadTest, K604ReportsGoOutByteForByteAndAreDeletedOnlyAfterSuccess)
{
    startUnitWithHq();
    exec(db, QStringLiteral("UPDATE Members SET BDUchange = True WHERE Mem_ID = 10"));
    addReport(20, QStringLiteral("C000002"), QStringLiteral("N"), QStringLiteral("O\"Hara"), QStringLiteral("Bo"));
    addReport(10, QStringLiteral("C000001"), QStringLiteral("D"), QStringLiteral("Sailor10"), QStringLiteral("Ann"));
    addReport(30, QStringLiteral("C000003"), QString(), QStringLiteral("Sailor30"), QStringLiteral("Ann"));
    const QByteArray expected = "74,\"C000001 \",\"UPDATER8\",\"C000001\",\"\",\"D\",\"\",\"\",\"\"\r\n"
                                "74,\"C000001 \",\"UPDATER8\",\"C000002\",\"\",\"N\",\"O'Hara\",\"Bo\",\"\"\r\n"
                                "\x1a";

    // A failed upload keeps the reports and the file for the next try.
    restartHq({QStringLiteral("--silent")});
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("\n No response from server and timeout has expired"));
        window().mnuExportK604->setEnabled(true);
        window().mnuExportK604->trigger();
        EXPECT_EQ(readFile(gK604UploadPath), expected);
        EXPECT_EQ(QFile::permissions(gK604UploadPath) & (QFile::ReadGroup | QFile::ReadOther), 0);
        // The K-604 starter leaves the menus enabled, and starts no second exchange.
        EXPECT_TRUE(window().mnuFile->isEnabled());
        window().mnuUpdate->trigger();
        EXPECT_TRUE(window().mnuFile->isEnabled());
        runExchange();
    }
    EXPECT_FALSE(K604UploadPending);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM K604")), 3);
    EXPECT_TRUE(QFile::exists(gK604UploadPath));

    restartHq();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Upload Complete"));
        window().mnuExportK604->trigger();
        // The failed exchange's ending swallows this one's first tick.
        EXPECT_EQ(runExchange(),
            QStringList({"Initialize", "Connecting", "User Rights", "Uploading", "Finished"}));
    }
    const QList<QByteArray> stored = storedUploads();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], expected.left(expected.size() - 1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM K604")), 0);
    EXPECT_FALSE(QFile::exists(gK604UploadPath));
    // Reports carry no member changes: the changed member is still to be sent.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members WHERE BDUchange = True")), 1);
}

TEST_F(UploadTest, AK604TableWithoutActionsIsToldAndNothingStarts)
{
    startUnitWithHq();
    addReport(30, QStringLiteral("C000003"), QString(), QStringLiteral("Sailor30"), QStringLiteral("Ann"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("There are no records to upload in the K-604 table."));
    window().mnuExportK604->setEnabled(true);
    window().mnuExportK604->trigger();
    EXPECT_EQ(MQrunningInstance(), nullptr);
    EXPECT_FALSE(QFile::exists(gK604UploadPath));
}

TEST_F(UploadTest, ACurrentWatchOfficerUploadDeletesTheRowsSentAndKeepsTheNextWatchs)
{
    startUnitWithHq();
    queueOfficer(QStringLiteral("51701"), QStringLiteral("C000001"), true);
    queueOfficer(QStringLiteral("51702"), QStringLiteral("C000002"), false);
    // A K-604 upload that failed earlier leaves nothing for this one to delete.
    addReport(20, QStringLiteral("C000002"), QStringLiteral("D"), QString(), QString());
    K604UploadPending = false;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Upload Complete"));
    window().mnuExportOD->setEnabled(true);
    window().mnuExportOD->trigger();
    ASSERT_NE(MQrunningInstance(), nullptr);
    const QByteArray sent = readFile(gODUploadPath);
    runExchange();
    const QList<QByteArray> stored = storedUploads();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], sent.left(sent.size() - 1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ODupload WHERE IsCurrent = True")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ODupload WHERE IsCurrent = False")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM K604")), 1);
    EXPECT_FALSE(QFile::exists(gODUploadPath));
    EXPECT_FALSE(ODUploadPending);
}

TEST_F(UploadTest, AnUploadFileGoneBeforeSendingEndsTheExchangeWithAMessage)
{
    startUnitWithHq();
    addReport(10, QStringLiteral("C000001"), QStringLiteral("D"), QString(), QString());
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("cannot be read; nothing was sent"));
    window().mnuExportK604->setEnabled(true);
    window().mnuExportK604->trigger();
    QFile::remove(gK604UploadPath);
    runExchange();
    EXPECT_EQ(MQrunningInstance(), nullptr);
    EXPECT_TRUE(storedUploads().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM K604")), 1);
}

// An upload file the disk cannot take whole is an error, and the file of the
// last try stays as it was for the next one.
TEST(UploadFiles, AFullDiskLeavesTheLastFileAndIsAnError)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("GWS.bdu"));
    WriteUploadFile(path, "last try", QStringLiteral("MakeUpload"));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    try {
        kbtest::FullDisk full(20);
        WriteUploadFile(path, QByteArray(200, 'x'), QStringLiteral("MakeUpload"));
        ADD_FAILURE() << "a file larger than the disk was written";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number(), 61);
        EXPECT_EQ(error.Source(), QStringLiteral("MakeUpload"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("last try"));
}
