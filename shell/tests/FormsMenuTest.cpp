/*
 * Runs the main window's Forms and Upload menu items on a small squadron database and checks what
 * they leave behind: the upload file and its copy, the rows of ODupload, the marks in MemberCom
 * and the program's global flags. A test queues its rows directly in the database, scripts the
 * form that the item will open, and then triggers the item. The globals set in startSquadron
 * decide whether an upload is offered. Once an upload has ended, DeleteOD tidies up according to
 * gODUploadDone. The last tests start an add-in as a separate process and read back the arguments
 * it was given.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/K604.h"
#include "hqexchange/MQrunning.h"
#include "hqexchange/OfficerTransfer.h"
#include "members/MemberFlags.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OfficerUpload.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

using namespace kb;
using namespace shelltest;

namespace {

// Gives empty bytes for a file that cannot be opened, the same as for an empty file, so tests that
// care check first that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class FormsMenuTest : public ShellTest {
protected:
    // A squadron database with members 10, 20 and 30 (certificates C000001
    // to C000003), started, with an updater whose link works.
    void startSquadron()
    {
        db_ = makeUnitDatabase(
            QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 42, 4, 3);
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        startUnit();
        // Set after the start, so that the tests begin from these values whatever the start left
        // in them. With a ready link and an updater, a saved change leads to the upload question;
        // tests change one of the two to suppress it.
        gMQReady = true;
        gUpdater = true;
        gODChanged = false;
        gNextODQueued = false;
        gODUploadDone = false;
        gUserID = QStringLiteral("1234567 ");
        gUserPW = QStringLiteral("SECRETPW");
        window().UploadIsCurrent = false;
    }
    // Queues one officer change: a current-watch one, or a next-watch row
    // dated at the change of watch.
    void queue(const QString& natCode, const QString& cert, bool current)
    {
        // A current-watch row carries the date 00000000 and a next-watch row 20270101, besides the
        // IsCurrent flag. An empty `cert` is stored as NULL, which stands for a vacated office.
        exec(db_,
            QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                           "VALUES ('%1', '2026', '%2', %3, '1', %4)")
                .arg(natCode, current ? QStringLiteral("00000000") : QStringLiteral("20270101"),
                    cert.isEmpty() ? QStringLiteral("NULL") : u'\'' + cert + u'\'',
                    current ? QStringLiteral("True") : QStringLiteral("False")));
    }
    // Without a condition it counts the whole queue, both watches together.
    long queued(const QString& where = QStringLiteral("True"))
    {
        return scalar(db_, QStringLiteral("SELECT COUNT(*) FROM ODupload WHERE ") + where).toLongLong();
    }
    // Closes an officer editor from the Forms menu; `saves` queues changes.
    void closeEditor(kbtest::DialogScript& script, const QString& form, bool saves)
    {
        // Only the flag is raised here; the rows have to be put in by queue(). The step runs when
        // the menu item opens the form, so this must be called before the trigger.
        script.modal(form, [saves](QWidget*) {
            if (saves)
                gODChanged = true;
        });
    }
    bool uploadFile() const { return QFile::exists(gODUploadPath); }
    // The Upload menu's current-watch item, enabled as rows queued since the
    // set-up would have it.
    void exportCurrent()
    {
        // Triggering a disabled action does nothing, and rows put straight into the database do
        // not enable the item by themselves.
        window().mnuExportOD->setEnabled(true);
        window().mnuExportOD->trigger();
        // The transfer it started is not part of these tests.
        if (MQrunningInstance() != nullptr)
            EndMQSession(window());
    }

    QString db_;
};

// Covers the cases in which closing the editor must not lead to a question, whether because
// nothing was saved or because this user cannot upload now.
TEST_F(FormsMenuTest, AnEditorClosedWithoutChangesAsksNothingAndTheUploadItemFollowsTheQueue)
{
    startSquadron();
    queue(QStringLiteral("51701"), QStringLiteral("C000001"), true);
    // Both are set to the opposite of what is expected afterwards. The flag left over from an
    // earlier edit must not count as a change made in this editor, and the row in the queue must
    // enable the item again.
    window().mnuExportOD->setEnabled(false);
    gODChanged = true;
    {
        kbtest::DialogScript script;
        closeEditor(script, QStringLiteral("kb::OD_Currentwatch"), false);
        window().mnuOD_Current->trigger();
    }
    EXPECT_FALSE(gODChanged);
    EXPECT_FALSE(uploadFile());
    EXPECT_TRUE(window().mnuExportOD->isEnabled());
    EXPECT_EQ(queued(), 1);

    // Changes saved without a usable link, or by a user who is not the
    // updater, stay queued without a question.
    for (auto [ready, updater] : {std::pair {false, true}, std::pair {true, false}}) {
        gMQReady = ready;
        gUpdater = updater;
        // Only the editor is scripted, no message box, since none is expected even though the
        // editor reports changes.
        kbtest::DialogScript script;
        closeEditor(script, QStringLiteral("kb::OD_Currentwatch"), true);
        window().mnuOD_Current->trigger();
        EXPECT_FALSE(uploadFile());
        EXPECT_EQ(queued(), 1);
    }
}

// The answer decides only whether the file is written. The row stays in the queue after Yes as
// well, because rows are dropped later, when DeleteOD learns that the upload was accepted.
TEST_F(FormsMenuTest, TheUploadQuestionSendsTheCurrentWatchOnYesAndKeepsTheQueueOnNo)
{
    startSquadron();
    queue(QStringLiteral("51701"), QStringLiteral("C000001"), true);
    {
        kbtest::DialogScript script;
        closeEditor(script, QStringLiteral("kb::OD_Currentwatch"), true);
        script.msgBox(
            QStringLiteral("Upload pending K-622 changes \nto CURRENT office holders at HQ."), vbNo);
        window().mnuOD_Current->trigger();
    }
    EXPECT_FALSE(uploadFile());
    EXPECT_EQ(queued(), 1);
    {
        kbtest::DialogScript script;
        closeEditor(script, QStringLiteral("kb::OD_Currentwatch"), true);
        script.msgBox(QStringLiteral("to CURRENT office holders at HQ."), vbYes);
        window().mnuOD_Current->trigger();
    }
    ASSERT_TRUE(uploadFile());
    EXPECT_TRUE(window().UploadIsCurrent);
    // The queued row as one record: office 51701, year 2026, date 00000000, certificate C000001,
    // action 1.
    EXPECT_TRUE(readFile(gODUploadPath).contains("51701202600000000C0000011"));
    EXPECT_EQ(queued(), 1);
}

TEST_F(FormsMenuTest, ANextWatchExportIsSentWithoutAQuestionAndThenNoLongerHidesCurrentChanges)
{
    startSquadron();
    // Starts as true so that the false expected below can come only from the next-watch export.
    window().UploadIsCurrent = true;
    queue(QStringLiteral("51701"), QStringLiteral("C000002"), false);
    gNextODQueued = true;
    {
        kbtest::DialogScript script;
        closeEditor(script, QStringLiteral("kb::OD_Nextwatch"), true);
        window().mnuOD_Next->trigger();
    }
    ASSERT_TRUE(uploadFile());
    EXPECT_FALSE(window().UploadIsCurrent);
    // Same layout as a current-watch record, but with the date of the change of watch: 51701,
    // 2026, 20270101, C000002, 1.
    EXPECT_TRUE(readFile(gODUploadPath).contains("51701202620270101C0000021"));

    // The next-watch rows are gone (the current-watch editor drops them);
    // the flag is still set, and current-watch changes are offered.
    exec(db_, QStringLiteral("DELETE * FROM ODupload"));
    queue(QStringLiteral("51705"), QStringLiteral("C000003"), true);
    {
        kbtest::DialogScript script;
        closeEditor(script, QStringLiteral("kb::OD_Currentwatch"), true);
        script.msgBox(QStringLiteral("to CURRENT office holders at HQ."), vbYes);
        window().mnuOD_Current->trigger();
    }
    ASSERT_TRUE(uploadFile());
    // The file of the first export is still there, so its existence alone proves nothing; this
    // flag and the new record show that the current watch was written over it.
    EXPECT_TRUE(window().UploadIsCurrent);
    EXPECT_TRUE(readFile(gODUploadPath).contains("51705202600000000C0000031"));
}

TEST_F(FormsMenuTest, TheUploadItemWritesTheCurrentWatchFileAndAPasswordlessCopy)
{
    startSquadron();
    QFile::remove(gODUploadPath);
    // With an empty queue the item writes no file and leaves UploadIsCurrent false.
    exportCurrent();
    EXPECT_FALSE(uploadFile());
    EXPECT_FALSE(window().UploadIsCurrent);

    // Of these four rows only the first two reach the file: the third has a blank office code and
    // the fourth belongs to the next watch.
    queue(QStringLiteral("51701"), QStringLiteral("C000001"), true);
    queue(QStringLiteral("51702"), QString(), true);
    queue(QStringLiteral(" "), QStringLiteral("C000002"), true);
    queue(QStringLiteral("51705"), QStringLiteral("C000003"), false);
    exportCurrent();
    ASSERT_TRUE(uploadFile());
    EXPECT_TRUE(window().UploadIsCurrent);
    // The header is 50 characters: 32 of text, in which squadron 42 appears as 0042, and 18
    // blanks. Each record after it has 25 characters and a line end, and a single 0x1A byte closes
    // the file.
    const QByteArray header = "5025KORVMQ0042SECRETPW0001234567" + QByteArray(18, ' ');
    // A vacated office is sent with 7 blanks for its holder.
    const QByteArray expected = header + "51701202600000000C0000011\r\n51702202600000000       1\r\n\x1a";
    EXPECT_EQ(readFile(gODUploadPath), expected);
    // The password is overwritten with as many blanks, 8 for 8, so everything after it keeps its
    // position in the copy.
    EXPECT_EQ(readFile(gODUploadLog), QByteArray(expected).replace("SECRETPW", "        "));
    // The file holds the password in plain text, so neither the group nor others may read it.
    const QFile::Permissions permissions = QFile::permissions(gODUploadPath);
    EXPECT_FALSE(permissions.testFlag(QFile::ReadGroup) || permissions.testFlag(QFile::ReadOther));

    // A file that cannot be written is reported, and nothing is sent.
    const QString path = gODUploadPath;
    // The folder "gone" is not created by this test, so the file cannot be opened for writing.
    gODUploadPath = dataFolder() + QStringLiteral("gone/k6212_GWS.dat");
    window().UploadIsCurrent = false;
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Cannot write ") + gODUploadPath);
        exportCurrent();
    }
    EXPECT_FALSE(window().UploadIsCurrent);
    // Put back before the last part, which checks that the files written earlier under the real
    // path are removed.
    gODUploadPath = path;

    // Nothing queued for the watch: the earlier files are gone.
    exec(db_, QStringLiteral("DELETE * FROM ODupload WHERE IsCurrent = True"));
    // The next-watch row is still queued, but it does not count for this item: without
    // current-watch rows the old file and its copy must go, or they could be taken for a fresh
    // export.
    exportCurrent();
    EXPECT_FALSE(uploadFile());
    EXPECT_FALSE(QFile::exists(gODUploadLog));
}

// Yes exports the current watch and keeps both queued rows; No empties the queue, the next-watch
// row included.
TEST_F(FormsMenuTest, DuplicateJobsAfterADownloadAreUploadedOnYesAndAllDroppedOnNo)
{
    startSquadron();
    queue(QStringLiteral("51701"), QStringLiteral("C000001"), true);
    queue(QStringLiteral("51705"), QStringLiteral("C000002"), false);
    gODChanged = true;
    // A changed database must make Save usable again, and the kept boat grid must be let go, since
    // the update may have changed the data under it.
    gDBchanged = true;
    gBoatGridKept = true;
    window().mnuFileSaveCur->setEnabled(false);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Your update reported duplicate jobs on file at HQ.\nDo you want to "
                                     "upload corrections."),
            vbYes);
        window().AfterNewUpdate();
    }
    EXPECT_FALSE(gBoatGridKept);
    EXPECT_TRUE(window().mnuFileSaveCur->isEnabled());
    ASSERT_TRUE(uploadFile());
    EXPECT_TRUE(window().UploadIsCurrent);
    EXPECT_EQ(queued(), 2);

    // Removes the file written after Yes, so that the check after No shows that nothing new was
    // written.
    QFile::remove(gODUploadPath);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("duplicate jobs on file at HQ."), vbNo);
        window().AfterNewUpdate();
    }
    EXPECT_FALSE(uploadFile());
    EXPECT_EQ(queued(), 0);

    // A district directory copy is left as it is.
    queue(QStringLiteral("51701"), QStringLiteral("C000001"), true);
    // No box is scripted for this call: the row just queued must stay, without a question.
    gDistrictDirectory = true;
    window().AfterNewUpdate();
    EXPECT_EQ(queued(), 1);
}

// Adds office holders to the squadron database, to check which of them are marked as on file at
// headquarters once an upload has ended.
class FormsUploadDoneTest : public FormsMenuTest {
protected:
    // Holders: 10 Commander (1701) and Secretary (1705), 20 Executive
    // Officer (1702), and 30 Treasurer (1706) of the next watch.
    void holders()
    {
        // All four start with HQ_OD False, so a mark found later was made by the code under test.
        // Committee 101 goes with office code 51701, 102 with 51702, and so on.
        for (const char* row :
            {"10, '101', False", "10, '105', False", "20, '102', False", "30, '106', True"})
            exec(db_,
                QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee, NewOD, Position, HQ_OD) VALUES (")
                    + QString::fromLatin1(row) + QStringLiteral(", '7', False)"));
    }
    // The assignments on file at headquarters, as Mem_ID/Committee.
    QString marked()
    {
        QStringList found;
        const jet::DatabasePtr db = jet::OpenDatabase(db_, false, true, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral(
            "SELECT Mem_ID, Committee FROM MemberCom WHERE HQ_OD = True ORDER BY Mem_ID, Committee"));
        for (; !rs->EOF_(); rs->MoveNext())
            found << rs->Fields(0).Value().toString() + u'/' + rs->Fields(1).Value().toString();
        rs->Close();
        db->Close();
        return found.join(u',');
    }
};

// Two of the 81 current-watch rows may leave a mark: 51701 with C000001 gives 10/101, and 51706
// with C000003 gives 30/106. Office 51702 with C000001 gives none, because member 20 holds it, and
// 51705 gives none because of its date.
TEST_F(FormsUploadDoneTest, AnAcceptedUploadMarksOnlyMatchingHoldersOfAFileOfAnyLength)
{
    startSquadron();
    holders();
    // A user id of 6 shortens the header; the first record is read all the same.
    for (const char* id : {"1234567 ", "123456  "}) {
        exec(db_, QStringLiteral("UPDATE MemberCom SET HQ_OD = False"));
        // Clears the next-watch row that the first pass leaves behind; otherwise the count at the
        // end of the second pass would be 2.
        exec(db_, QStringLiteral("DELETE * FROM ODupload"));
        // The first record matches; then 75 vacated offices, an office
        // unknown to Rosetta, a holder not in Members, a holder of another
        // office, a holder's own office not dated as a current-watch change
        // and, last, a holder of the next watch; and one next-watch row.
        queue(QStringLiteral("51701"), QStringLiteral("C000001"), true);
        for (int i = 0; i < 75; ++i)
            queue(QStringLiteral("52001"), QString(), true);
        queue(QStringLiteral("59999"), QStringLiteral("C000001"), true);
        queue(QStringLiteral("51702"), QStringLiteral("C999999"), true);
        queue(QStringLiteral("51702"), QStringLiteral("C000001"), true);
        exec(db_,
            QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                           "VALUES ('51705', '2026', '20270101', 'C000001', '1', True)"));
        queue(QStringLiteral("51706"), QStringLiteral("C000003"), true);
        queue(QStringLiteral("51705"), QStringLiteral("C000002"), false);

        gUserID = QString::fromLatin1(id);
        exportCurrent();
        ASSERT_TRUE(uploadFile());
        // Stands in for the accepted transfer, which these tests do not run. DeleteOD uses the
        // flag up, so it must be set again in each pass.
        gODUploadDone = true;
        gDBchanged = false;
        bool current = true;
        window().DeleteOD(current);
        EXPECT_EQ(marked(), QStringLiteral("10/101,30/106")) << id;
        EXPECT_TRUE(gDBchanged);
        EXPECT_FALSE(gODUploadDone);
        // The file with the password goes, while the passwordless copy stays after an accepted
        // upload.
        EXPECT_FALSE(uploadFile());
        EXPECT_TRUE(QFile::exists(gODUploadLog));
        EXPECT_EQ(queued(QStringLiteral("IsCurrent = True")), 0);
        EXPECT_EQ(queued(QStringLiteral("IsCurrent = False")), 1);
    }
}

// gODUploadDone is still false from startSquadron, so the row stays queued for another try, no
// holder is marked and the database does not count as changed. Here the copy is removed as well.
TEST_F(FormsUploadDoneTest, WithoutAnAcceptedUploadOnlyTheFilesGo)
{
    startSquadron();
    holders();
    queue(QStringLiteral("51701"), QStringLiteral("C000001"), true);
    exportCurrent();
    ASSERT_TRUE(uploadFile());
    bool current = true;
    window().DeleteOD(current);
    EXPECT_FALSE(uploadFile());
    EXPECT_FALSE(QFile::exists(gODUploadLog));
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(queued(), 1);
    EXPECT_FALSE(gDBchanged);
}

TEST_F(FormsUploadDoneTest, AnUnreadableCopyIsReportedAndMarksNothing)
{
    startSquadron();
    holders();
    QFile::remove(gODUploadLog);
    // A folder in place of the copy cannot be read as a file. Whatever file is there must be
    // removed first, or mkpath would fail.
    ASSERT_TRUE(QDir().mkpath(gODUploadLog));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("SetHQflags"));
    bool unprotected = false;
    // SetHQflags is called directly here, not through DeleteOD, so the test opens the current
    // database itself. It closes gDB again before marked() opens the same file.
    OpenCurrentDB(unprotected);
    window().SetHQflags();
    gDB->Close();
    EXPECT_TRUE(marked().isEmpty());
}

// The question needs a save made in the form just closed, a working link and an updater. The three
// parts are no save, a save answered with Yes and with No, and a save by a user who is not the
// updater.
TEST_F(FormsMenuTest, TheK604FormOffersItsUploadOnlyAfterASaveWithAWorkingLink)
{
    startSquadron();
    exec(db_, QStringLiteral("INSERT INTO K604 (Mem_ID, Cert, Type) VALUES (10, 'C000001', 'D')"));
    window().mnuExportK604->setEnabled(false);
    // Left over from an earlier form: it must not bring up the question when this form closes
    // without a save. The row in K604 is enough to enable the export item.
    gK604Saved = true;
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("KORV Form K 604"), [](QWidget*) {});
        window().mnuFormsHQ->trigger();
    }
    EXPECT_TRUE(window().mnuExportK604->isEnabled());
    for (int answer : {vbYes, vbNo}) {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::K604"), [](QWidget*) { gK604Saved = true; })
            .msgBox(QStringLiteral("Do you want to upload your K-604 form changes"), answer);
        window().mnuFormsHQ->trigger();
    }
    // The form saves again, but no message box is scripted, as this user is not offered the
    // upload.
    gUpdater = false;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("kb::K604"), [](QWidget*) { gK604Saved = true; });
    window().mnuFormsHQ->trigger();
}

// Puts small shell scripts in the program folder under the add-ins' names, so that the real start
// of another process can be checked by what the script was given.
class HistorianTest : public FormsMenuTest {
protected:
    // A stand-in add-in that records its arguments, one a line.
    void fakeAddin(const QString& name)
    {
        const QString script = programFolder() + u'/' + name;
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The arguments go to a temporary file that is then renamed, so started() cannot find the
        // final name before the content is complete.
        file.write(
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
        file.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the add-in was started with: its argument count, then each.
    QStringList started(const QString& name)
    {
        const QString path = programFolder() + u'/' + name + QStringLiteral(".args");
        // The add-in runs on its own, so its file may come later than the menu item returns. After
        // 60 seconds without it the list is empty and the comparison in the test fails.
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        return QString::fromLatin1(readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    }
};

// The argument is one comma-separated text: program name, database file name, hqref.mdb and colour
// scheme. The leading "1" is the argument count, which shows that the space in "DB04 district.mdb"
// did not split it.
TEST_F(HistorianTest, EachKindOfDatabaseStartsItsAddinWithOneArgument)
{
    startSquadron();
    fakeAddin(QStringLiteral("K518form"));
    fakeAddin(QStringLiteral("K539form"));
    window().mnuFormsHist->trigger();
    EXPECT_EQ(started(QStringLiteral("K518form")),
        (QStringList {QStringLiteral("1"), gAppName + QStringLiteral(",DBGWS.mdb,hqref.mdb,color")}));

    // The unit name District selects K539form instead of K518form. Only the file name of
    // gCurDBPath reaches the add-in, without its folder.
    gUnitName = QStringLiteral("District");
    gCurDBPath = gDataFolder + QStringLiteral("DB04 district.mdb");
    gColorScheme = QStringLiteral("mono");
    window().mnuFormsHist->trigger();
    EXPECT_EQ(started(QStringLiteral("K539form")),
        (QStringList {QStringLiteral("1"), gAppName + QStringLiteral(",DB04 district.mdb,hqref.mdb,mono")}));
}

// No script is put in the program folder here, so the start fails and the box must name the add-in
// and give error 53.
TEST_F(HistorianTest, AMissingAddinIsReported)
{
    startSquadron();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot start Historian application k518form\n53: File not found"));
    window().mnuFormsHist->trigger();
}
