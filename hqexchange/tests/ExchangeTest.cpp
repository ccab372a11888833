// The exchange from the main window's menus against the simulator: the
// request header, the upload's pieces, a download state by state, and what
// the user sees when the link or headquarters fails.
#include "hqexchange/tests/ExchangeFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/TextHelpers.h"
#include "hqexchange/ExchangeMenus.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/ImportRoster.h"
#include "hqexchange/MQrunning.h"
#include "hqexchange/OfficerTransfer.h"
#include "platform/Error.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FlexGrid.h"
#include "testsupport/LibraryBoxes.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using namespace exchangetest;

namespace {

// WriteOnly truncates, so each case of the upload test replaces the whole content of the file
// before it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lines of `width` characters (CR LF included) up to `size` bytes, the
// last byte the end-of-file character.
QByteArray uploadText(qsizetype size, qsizetype width = 100)
{
    // Whole lines are added until the size is reached, then the text is cut one byte short to
    // leave room for the end-of-file character. For size 5 that is one line of 100 characters cut
    // to "AAAA" plus character 26; for 28000 it is 280 lines, the last without its line feed. The
    // letter changes with each line and starts again at A after 26 lines, so pieces joined in the
    // wrong order do not compare equal.
    QByteArray text;
    while (text.size() < size - 1) {
        QByteArray line(width - 2, char('A' + text.size() / width % 26));
        text += line + "\r\n";
    }
    text.truncate(size - 1);
    return text + char(26);
}

} // namespace

// Each header field has its own width and side: the unit number is filled with zeros to four
// digits but never cut (123456 stays whole), the password is filled with blanks to eight, the ID
// to seven, and the code is set to the right of three. PrepareMQHeader also rewrites two of its
// inputs: " 1234567 " goes back into gUserID trimmed and refilled to eight characters, and
// gUnitKind is left trimmed.
TEST_F(ExchangeTest, TheHeaderIsBuiltFromTheUnitAndTheCredentials)
{
    struct Case {
        long unit;
        const char *password, *id, *code;
        const char *number, *hdrPassword, *hdrId, *hdrCode;
    } cases[] = {
        {74, "AB", "123456", "Q", "0074", "AB      ", "123456 ", "  Q"},
        {5012, "UPDATER8", "B123456", "QZX", "5012", "UPDATER8", "B123456", "QZX"},
        {123456, "", " 1234567 ", " AB", "123456", "        ", "1234567", " AB"},
    };
    for (const Case& c : cases) {
        gSquadNo = c.unit;
        gUserPW = QString::fromLatin1(c.password).leftJustified(8, u' ');
        gUserID = QString::fromLatin1(c.id);
        gUnitKind = QString::fromLatin1(c.code);
        PrepareMQHeader();
        EXPECT_EQ(gHdrUnitNumber, QLatin1String(c.number)) << c.unit;
        EXPECT_EQ(gHdrUnitPassword, QLatin1String(c.hdrPassword)) << c.unit;
        EXPECT_EQ(gHdrUpdaterID, QLatin1String(c.hdrId)) << c.unit;
        EXPECT_EQ(gHdrUnitCode, QLatin1String(c.hdrCode)) << c.unit;
        EXPECT_EQ(gUserID, TrimBlanks(QString::fromLatin1(c.id)).leftJustified(8, u' ')) << c.unit;
        EXPECT_EQ(gUnitKind, TrimBlanks(QString::fromLatin1(c.code))) << c.unit;
    }
}

// The end-of-file character is not handed out, so 28000 bytes make a single piece of 27999. One
// byte more leaves 28000 characters of text, which fill the first piece and add an empty one; as
// the last piece comes first, the empty one is handed out before the text.
TEST_F(ExchangeTest, AnUploadIsCutAfterTheFirstLineEndFrom28000AndHandedOutLastPieceFirst)
{
    const QString path = dataFolder() + QStringLiteral("upload.bdu");
    struct Case {
        qsizetype size;
        std::vector<qsizetype> lengths; // in the order handed out
    } cases[] = {
        {28000, {27999}},
        {28001, {0, 28000}},
        // 56001 bytes of 100-character lines: the line end from 28000 ends
        // at 28100, the rest (27900) is the second piece, slot 3 is empty.
        {56001, {0, 27900, 28100}},
        {5, {4}},
    };
    for (const Case& c : cases) {
        const QByteArray text = uploadText(c.size);
        writeBytes(path, text);
        gUploadFile = path;
        // Set before each file, so that the next call starts on a new file instead of going on
        // with the pieces of the last one.
        gUploadFirstPiece = true;
        QByteArray joined;
        std::vector<qsizetype> lengths;
        // The count is looked at only after a call has handed out a piece. Since pieces come last
        // first, each is put in front of what is already joined, and the result has to equal the
        // file without its last byte.
        do {
            const QString piece = NextUploadChunk();
            lengths.push_back(piece.size());
            joined.prepend(piece.toLatin1());
        } while (gUploadPieceCount > 0);
        EXPECT_EQ(lengths, c.lengths) << c.size;
        EXPECT_EQ(joined, text.left(text.size() - 1)) << c.size;
    }
    QFile::remove(path);
    gUploadFirstPiece = true;
    // With the file gone, the call for the first piece throws instead of handing out an empty
    // piece that would pass for a short upload.
    EXPECT_THROW(NextUploadChunk(), Error);
}

// The menu opens only the progress window; the import window comes up inside runExchange, once the
// three files are in. Its script therefore has to be registered before the menu is triggered, and
// the checks inside it run in the middle of the exchange.
TEST_F(ExchangeTest, ADownloadRunsStateByStateToTheImportWindowWithTheThreeFiles)
{
    startUnitWithHq();
    const QByteArray roster = "\"B100001\",Sailor,Ann\r\n";
    hq->writeDownload(QStringLiteral("roster.dat"), roster);
    hq->writeDownload(QStringLiteral("modules.cc"), "M\r\n");
    hq->writeDownload(QStringLiteral("jobcodes.dat"), "\"51701\",\"B100001\",74\r\n");
    kbtest::DialogScript script;
    QByteArray seenRoster;
    script.modal(QStringLiteral("kb::ImportRoster"), [&](QWidget* w) {
        // Copied while the window is open, because the downloaded roster is dropped when it
        // closes.
        seenRoster = gRosterBytes;
        auto* form = static_cast<ImportRoster*>(w);
        kbtest::grabShot(*w, QStringLiteral("import-before"));
        EXPECT_THAT(kbtest::layoutFaults(*w), IsEmpty());
        form->cmdImport_Click();
        kbtest::grabShot(*w, QStringLiteral("import-after"));
        EXPECT_THAT(kbtest::layoutFaults(*w), IsEmpty());
        // The new member is listed as updated, the three others as past.
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Import Complete"));
        EXPECT_EQ(form->Label4->text(), QStringLiteral("Roster Updates = 1"));
        EXPECT_EQ(form->Grid1->TextMatrix(1, 2), QStringLiteral("Sailor, Ann"));
        EXPECT_EQ(form->Label5->text(), QStringLiteral("Non-Listed Members = 3"));
        EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("NEWQZX.dat")));
        form->cmdClose_Click();
    });
    window().mnuUpdate->trigger();
    ASSERT_NE(MQrunningInstance(), nullptr);
    kbtest::grabShot(*MQrunningInstance(), QStringLiteral("mqrunning"));
    EXPECT_THAT(kbtest::layoutFaults(*MQrunningInstance()), IsEmpty());
    EXPECT_FALSE(window().mnuFile->isEnabled());
    EXPECT_FALSE(window().mnuExport->isEnabled());
    // A second start while one runs does nothing.
    window().mnuUpdate->trigger();
    // No tick has run yet, so the state is still the first one; the second trigger neither
    // advanced nor restarted it.
    EXPECT_EQ(gMQState, mqInitialize);

    const QStringList states = runExchange();
    EXPECT_EQ(states,
        QStringList({"Connecting", "User Rights", "DL Roster", "DL Modules", "DL Job Codes", "Finished"}));
    // The received bytes are the simulator's file followed by two zero bytes, so code that reads
    // them has to expect that tail. The job codes below end the same way.
    EXPECT_EQ(seenRoster, roster + QByteArray(2, '\0'));
    // The import is in the database; its files went with its window, and
    // with them the roster and module downloads.
    EXPECT_EQ(
        scalar(db, QStringLiteral("SELECT First FROM Members WHERE Cert = 'B100001'")).toString().trimmed(),
        QStringLiteral("Ann"));
    // The job codes are applied as well: the committee row has to carry the 74 that ends the
    // job-code line.
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Sqd_No FROM MemberCom WHERE Committee = '101'")).toInt(), 74);
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("NEWQZX.dat")));
    EXPECT_TRUE(gModuleBytes.isEmpty());
    EXPECT_EQ(gJobCodeBytes, QByteArray("\"51701\",\"B100001\",74\r\n") + QByteArray(2, '\0'));
    EXPECT_EQ(MQrunningInstance(), nullptr);
    EXPECT_FALSE(gExchangeRunning);
    EXPECT_TRUE(window().mnuFile->isEnabled());
    EXPECT_TRUE(window().mnuExport->isEnabled());
    // The simulator's log shows the download request with the unit number filled to four digits,
    // as the header test expects it.
    EXPECT_TRUE(hq->output().contains(QStringLiteral("5002KORVMQ unit 0074")));
}

// Holds the checks that failed exchanges share. A test calls expectFailure once and then adds what
// is special to its case, such as whether the updater claim survives.
class FailureTest : public ExchangeTest {
protected:
    // Runs a download, or an officer-changes upload, that fails with
    // `message`: the exchange ends, nothing is applied or opened.
    void expectFailure(
        const QStringList& switches, const char* password, bool download, const QString& message)
    {
        startUnitWithHq(switches);
        // startUnitWithHq has already set the updater's password and built the header from it, so
        // the password is replaced afterwards and the header built again. Without the second
        // PrepareMQHeader the request would still carry the old one.
        gUserPW = QString::fromLatin1(password).leftJustified(8, u' ');
        PrepareMQHeader();
        const QString officerFile = dataFolder() + QStringLiteral("k6212_QZX.dat");
        kbtest::DialogScript script;
        script.msgBox(message);
        if (download) {
            window().mnuUpdate->trigger();
        } else {
            // A header line and the end-of-file character are enough here. Writing the file by
            // hand and calling SendODupload directly leaves the export from the database out of
            // the test.
            writeBytes(officerFile, "5025KORVMQ\r\n" + QByteArray(1, 26));
            window().UploadIsCurrent = true;
            SendODupload(window());
        }
        runExchange();
        // Zero pending means the expected message did come up; an exchange that ended silently
        // would leave it in the script.
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(MQrunningInstance(), nullptr);
        EXPECT_FALSE(gExchangeRunning);
        EXPECT_FALSE(ODUploadPending);
        EXPECT_TRUE(gRosterBytes.isEmpty());
        EXPECT_TRUE(window().mnuFile->isEnabled());
        // A failed upload must not remove the officer file.
        if (!download) {
            EXPECT_TRUE(QFile::exists(officerFile));
        }
    }
};

// The rights request comes before any download, so a wrong password ends the exchange with no
// roster received.
TEST_F(FailureTest, ARefusedRightsRequestAsksForTheRightPassword)
{
    expectFailure({}, "WRONGPW", true,
        QStringLiteral("Link error: Rights request failed.\nCheck correct PW is in use."));
}

// The link is built, but the request gets no answer. The wait scale from SetUp shortens the
// library's timeout, and the exchange has to end through it rather than through the tick limit of
// runExchange.
TEST_F(FailureTest, ARequestWithoutReplyTellsTheTimeout)
{
    expectFailure({QStringLiteral("--silent")}, "UPDATER8", true,
        QStringLiteral("\n No response from server and timeout has expired. Reason code = 2033\n"
                       " Server may be down, wait a while and try again.\n"));
}

// DLPASS is accepted for the rights request but gives no right to upload. That is a definite
// answer, so the claim is withdrawn everywhere it is kept: in gUpdater, in the export menu and in
// the saved setting, which would otherwise bring it back at a later start.
TEST_F(FailureTest, AnUploadWithoutTheRightWithdrawsTheUpdaterClaim)
{
    expectFailure({}, "DLPASS", false, QStringLiteral("Not authorized to upload data changes. "));
    EXPECT_FALSE(gUpdater);
    EXPECT_FALSE(window().mnuExport->isEnabled());
    EXPECT_EQ(GetSetting(gAppName, gDBSection, QStringLiteral("Updater")), QStringLiteral("False"));
}

// Two kinds of box are told apart: the script expects the program's own message, while the watcher
// collects those the library shows. The library may show its box once, however many attempts it
// makes.
TEST_F(ExchangeTest, ALinkThatCannotBeBuiltIsToldAfterTheLibrarysOneRetry)
{
    startUnitWithHq({QStringLiteral("--refuse")});
    kbtest::DialogScript script;
    script.msgBox(
        QStringLiteral("Link error: Connection failed\n No response from server. Reason code = 2059"));
    kbtest::BoxWatcher library;
    window().mnuUpdate->trigger();
    runExchange();
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(library.texts.size(), 1);
    EXPECT_TRUE(library.texts[0].startsWith(QStringLiteral("Unable to communicate with headquarters.")));
    EXPECT_EQ(MQrunningInstance(), nullptr);
}

TEST_F(ExchangeTest, ABrokerLoginWithoutAKeptPasswordIsToldAndNeverTried)
{
    startUnitWithHq();
    // The keyring in memory holds no password for the login that the new MQnames.ini names. Both
    // changes come after startUnitWithHq, which copies the simulator's own file into the folder.
    useMemoryKeyring();
    {
        // The block closes the file, which writes out its buffer, before the exchange is started.
        QFile ini(programFolder() + QStringLiteral("/MQnames.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(hq->iniText({QStringLiteral("UserName=unit0074")}).toLatin1());
    }
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Link error: Connection failed\n No password is kept for the headquarters broker "
                                 "login \"unit0074\".\n Enter it under Settings, User Authorization. Reason code = 2035"));
    window().mnuUpdate->trigger();
    runExchange();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(MQrunningInstance(), nullptr);
    // The missing password has to be noticed before any connection is made, so the simulator must
    // not have seen one open.
    EXPECT_FALSE(hq->output().contains(QLatin1String("connection opened"))) << hq->output().toStdString();
}

// The file exists and can be opened, but its only section holds no entries. The user has to get
// the message about the configuration with its own code, not one about the link.
TEST_F(ExchangeTest, ABadConfigurationIsToldWithItsLogicalErrorCode)
{
    startUnitWithHq();
    {
        QFile ini(programFolder() + QStringLiteral("/MQnames.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[nothing]\n");
    }
    kbtest::DialogScript script;
    script.msgBox(
        QStringLiteral("MQ installation problem or 'mqnames.ini' file is bad.\n Logical error code = -9"));
    window().mnuUpdate->trigger();
    runExchange();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(MQrunningInstance(), nullptr);
    EXPECT_TRUE(gRosterBytes.isEmpty());
}

// The late answers leave the link unfinished when the window is closed. Closing has to put
// everything back at once, without waiting for the link; the link itself is waited for in
// TearDown, through settleLink.
TEST_F(ExchangeTest, ClosingTheProgressWindowAbandonsTheExchange)
{
    startUnitWithHq({QStringLiteral("--late"), QStringLiteral("5000")});
    window().mnuUpdate->trigger();
    window().Timer1->stop();
    // One tick by hand takes the exchange from mqInitialize to mqConnecting; with the timer
    // stopped, no other tick can come in between.
    Timer1_Timer(window());
    ASSERT_EQ(gMQState, mqConnecting);
    MQrunningInstance()->close();
    EXPECT_EQ(MQrunningInstance(), nullptr);
    EXPECT_FALSE(gExchangeRunning);
    EXPECT_EQ(gMQState, mqInitialize);
    EXPECT_TRUE(window().mnuFile->isEnabled());
    // The tick that was already queued is swallowed.
    Timer1_Timer(window());
    EXPECT_EQ(gMQState, mqInitialize);
    // The swallowed tick also leaves gMQEnding false. If it stayed set, the first tick of the next
    // exchange would be taken for a leftover too.
    EXPECT_FALSE(gMQEnding);
}

TEST_F(FailureTest, AShortRightsReplyToAnUploadChangesNothing)
{
    // Upload right at byte 19: a 15-byte reply cannot say it.
    expectFailure({QStringLiteral("--rights-length"), QStringLiteral("15")}, "UPDATER8", false,
        QStringLiteral(
            "Link error: the reply to the rights request is too short (15 bytes).\nNothing was changed."));
    // Unlike a refusal, a reply too short to hold the upload right says nothing about it. The
    // claim therefore stays in the global, the menu and the setting, and the file is not sent.
    EXPECT_TRUE(gUpdater);
    EXPECT_TRUE(window().mnuExport->isEnabled());
    EXPECT_NE(GetSetting(gAppName, gDBSection, QStringLiteral("Updater")), QStringLiteral("False"));
    EXPECT_TRUE(storedUploads().isEmpty());
}

TEST_F(FailureTest, AShortRightsReplyToADownloadDownloadsNothing)
{
    expectFailure({QStringLiteral("--rights-length"), QStringLiteral("9")}, "UPDATER8", true,
        QStringLiteral("Link error: the reply to the rights request is too short (9 bytes)."));
    // The log has no download request, so the exchange stopped at the rights reply instead of
    // going on with a guess.
    EXPECT_FALSE(hq->output().contains(QStringLiteral("5002KORVMQ")));
}

// While a download or an upload runs, no starter of the main window begins
// another exchange or touches the one that runs.
TEST_F(ExchangeTest, NoExchangeStartsWhileOneDownloadsOrUploads)
{
    startUnitWithHq();
    hq->writeDownload(QStringLiteral("roster.dat"), "\"C000001\",Sailor10,Ann\r\n");
    // Gives the K604 starter a row to work on. The row is counted after each exchange, so a
    // starter that wrongly ran and removed it would show.
    exec(db, QStringLiteral("INSERT INTO K604 (Mem_ID, Cert, Type) VALUES (10, 'C000001', 'D')"));
    window().Timer1->stop();
    // Unlike runExchange, this stops as soon as the state is reached, with that state's work still
    // open, which is the moment at which another starter could do harm. It returns false when 50
    // ticks do not get there.
    const auto stepUntil = [&](int state) {
        for (int ticks = 0; ticks < 50 && gMQState != state; ++ticks) {
            if (gMQState != mqInitialize) {
                const QDeadlineTimer deadline(20000);
                while (ReadWord(gMQECB) == 0 && !deadline.hasExpired())
                    QCoreApplication::processEvents();
            }
            Timer1_Timer(window());
            window().Timer1->stop();
        }
        return gMQState == state;
    };
    // Takes down the state, mode, upload code, file, officer flag and progress window, calls the
    // five starters one after the other, and expects each value unchanged. Comparing the window's
    // pointer also catches a starter that closes the window and opens another.
    const auto tryEveryStarter = [&] {
        const int state = gMQState;
        const bool mode = gMQMode;
        const QString code = gUploadCode;
        const QString file = gUploadFile;
        const bool officers = ODUploadPending;
        MQrunning* progress = MQrunningInstance();
        // The handlers themselves: a menu item may be disabled or not.
        mnuUpdate_Click(window());
        mnuExportBDU_Click(window());
        mnuExportOD_Click(window());
        mnuExportK604_Click(window());
        SendODupload(window());
        EXPECT_EQ(gMQState, state);
        EXPECT_EQ(gMQMode, mode);
        EXPECT_EQ(gUploadCode, code);
        EXPECT_EQ(gUploadFile, file);
        EXPECT_EQ(ODUploadPending, officers);
        EXPECT_FALSE(K604UploadPending);
        EXPECT_EQ(MQrunningInstance(), progress);
    };

    kbtest::DialogScript script;
    QByteArray imported;
    script.modal(QStringLiteral("kb::ImportRoster"), [&](QWidget*) { imported = gRosterBytes; });
    window().mnuUpdate->trigger();
    // Stops in each of the three download states in turn. The same exchange goes on between the
    // stops, so whatever a starter disturbed in one state would also show in the next ones.
    for (int state : {int(mqRoster), int(mqModules), int(mqJobCodes)}) {
        ASSERT_TRUE(stepUntil(state));
        tryEveryStarter();
    }
    runExchange();
    EXPECT_TRUE(imported.startsWith("\"C000001\""));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM K604")).toInt(), 1);

    script.msgBox(QStringLiteral("Upload Complete"));
    // One current officer change, so that the export has something to send and the exchange
    // reaches mqUploading.
    exec(db,
        QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                       "VALUES ('51701', '2026', '00000000', 'C000001', '1', TRUE)"));
    mnuExportOD_Click(window());
    ASSERT_TRUE(stepUntil(mqUploading));
    tryEveryStarter();
    runExchange();
    EXPECT_EQ(script.pending(), 0u);
    // One stored upload is the officer file itself; a second would come from a starter that was
    // not held back.
    EXPECT_EQ(storedUploads().size(), 1);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM K604")).toInt(), 1);
}
