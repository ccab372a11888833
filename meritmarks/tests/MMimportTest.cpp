// Import of merit-mark files: both layouts, the write options, the merge
// dialogs, candidates added as affiliates, tagging, and files or records
// that cannot be imported.
#include "core/DBcommon.h"
#include "meritmarks/MMAppend.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMapendBC.h"
#include "meritmarks/MMimport.h"
#include "meritmarks/MeritMarkFile.h"
#include "core/MeritMarkGlobals.h"
#include "platform/ui/FlexGrid.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/Clock.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <sqlite3.h>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using mmtest::MMTest;

namespace {

// One record of a merit-mark file: 529 characters with the "N" mark, or
// the older 512 with a 23-character squadron.
QByteArray mmRecord(const QString& status, const QString& name, const QString& squadron, const QString& cert,
    const QString& courses, const QString& memo, int length = 529)
{
    // Shorter values are padded with blanks and longer ones cut, so each field starts at a fixed
    // offset whatever the test passes in.
    const auto fit = [](const QString& s, int w) { return s.leftJustified(w, u' ', true); };
    // The widths add up to the record length: 1 + 1 + 30 + 40 + 7 + 12 + 438 = 529, and with the
    // 23-character squadron 512. A change to one width has to keep these sums.
    const QString text = fit(status, 1) + (length == 529 ? QStringLiteral("N") : QStringLiteral(" ")) + fit(name, 30)
        + fit(squadron, length == 529 ? 40 : 23) + fit(cert, 7) + fit(courses, 12) + fit(memo, 438);
    // Latin-1 gives one byte per character, so the byte length equals the character count even for
    // a letter such as 0xDF.
    return text.toLatin1();
}

} // namespace

// Each test writes a file with writeFile(), runs it through import() and then reads the tables
// back with mm() and scalar(). The worksheet `grid`, the unit and the database come from MMTest.
// mm() answers "<no row>" for a member without a merit-mark row, which the tests use to tell a
// missing row from an empty one.
class MMimportTest : public MMTest {
protected:
    void SetUp() override
    {
        MMTest::SetUp();
        // The clock stands still at 2 March 2026, because the file-age differences in
        // AnOldFileBringsMemosButNoCourses are counted from that date.
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    }

    // Writes the records back to back with no separator, so only their length divides them. A
    // second call with the same name replaces the first file; a test that needs several files at
    // once has to name them.
    QString writeFile(const QList<QByteArray>& records, const QString& name = QStringLiteral("MMGWS_in.dat"))
    {
        const QString path = dataFolder() + name;
        QFile file(path);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QByteArray& r : records)
            file.write(r);
        // Closing flushes the data, so the import finds the whole file on disk.
        file.close();
        return path;
    }

    // Opens the worksheet when needed and imports the file with the options
    // `setUp` chooses; `answers` queues the answers to what the import asks
    // after the file is chosen.
    void import(const QString& path, const std::function<void(MMimport&)>& setUp,
        const std::function<void(kbtest::DialogScript&)>& answers = {})
    {
        // An open worksheet is reused, so a test may call import() in a loop or open the grid
        // itself beforehand.
        if (!grid)
            openGrid();
        MMimport window(grid.get());
        setUp(window);
        kbtest::DialogScript script;
        // The file choice is queued ahead of the test's own answers because the import asks for
        // the file first.
        script.file(QString(), {path});
        if (answers)
            answers(script);
        window.cmdOK_Click();
        // An answer left over means that an expected dialog did not come up, so the check also
        // proves that the queued questions were really asked.
        EXPECT_EQ(script.pending(), 0u);
        // The script ends with this function, so its log is kept for the test. Entry 0 is the file
        // choice; what the import asked afterwards starts at entry 1.
        seen = script.seen();
    }

    // The dialogs of the latest import() call, in the order they came up; each call replaces the
    // list.
    std::vector<kb::DialogRequest> seen;

    // Members Able (B100001) and Baker (B100002) in the roster, the commander
    // Aaronson submitting.
    void crew()
    {
        officer = addCommander();
        gMMOfficerID = officer;
        gMMOfficerCert = QStringLiteral("C999999");
        able = addMember({{"Last", "Able"}, {"First", "Ann"}, {"Cert", "B100001"}});
        baker = addMember({{"Last", "Baker"}, {"First", "Bo"}, {"Cert", "B100002"}});
    }

    // Mem_ID values of the three members, zero until crew() has run. A test that makes a new unit
    // has to call crew() again to refresh them.
    long officer = 0;
    long able = 0;
    long baker = 0;
};

TEST_F(MMimportTest, BothLayoutsImportTheSameRowsAndExcludedCertificatesStayOut)
{
    // Both lengths go through the same records and checks, each in a unit of its own; the count of
    // three members below holds only if nothing is left from the first round.
    for (const int length : {529, 512}) {
        SCOPED_TRACE(length);
        makeUnit(mmtest::UnitKind::Squadron);
        crew();
        // The certificate is read from the roster, so the third record surely names the officer's
        // own entry. That record must leave no row.
        const QString officerCert = scalar(QStringLiteral("SELECT Cert FROM Members WHERE Mem_ID = %1").arg(officer)).toString();
        // Seven records, two of which may be written. A course takes six characters, two each for
        // name, taught and proctored: "A1 312" is A1, 3, 12 and "B2 4  " is B2, 4, 0. The
        // all-blank record ends the reading; the one behind it carries Baker's certificate, so
        // reading on would replace his memo with "never read".
        const QString path = writeFile({
            mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "A1 312B2 4  ", "Taught the\r\nwhole season", length),
            mmRecord("N", "Baker, Bo", "Gullwing Sound", "B100002", "", "Led the rendezvous", length),
            mmRecord("S", "Aaronson, Ann", "Gullwing Sound", officerCert, "A1 9  ", "My own", length),
            mmRecord("S", "Wake, Will", "Gullwing Sound", "W123456", "", "Not a member", length),
            mmRecord("S", "Digit, Dee", "Gullwing Sound", "1234567", "", "Not a member", length),
            QByteArray(length, ' '),
            mmRecord("S", "After, Blank", "Gullwing Sound", "B100002", "", "never read", length),
        });
        import(path, [](MMimport& w) { w.OptOverwrite->setChecked(true); });
        EXPECT_EQ(mm(able, "MM_Prec").toString(), "S");
        EXPECT_EQ(mm(able, "MM_C1name").toString(), "A1");
        EXPECT_EQ(mm(able, "MM_C1taught").toInt(), 3);
        EXPECT_EQ(mm(able, "MM_C1proct").toInt(), 12);
        EXPECT_EQ(mm(able, "MM_C2name").toString(), "B2");
        EXPECT_EQ(mm(able, "MM_C2taught").toInt(), 4);
        EXPECT_EQ(mm(able, "MM_C2proct").toInt(), 0);
        // The line break inside the memo, two characters in the file, arrives as a single blank.
        EXPECT_EQ(mm(able, "MM_Memo").toString().trimmed(), "Taught the whole season");
        EXPECT_EQ(mm(able, "MM_Squadron").toString().trimmed(), "Gullwing Sound");
        EXPECT_EQ(mm(baker, "MM_Memo").toString().trimmed(), "Led the rendezvous");
        EXPECT_EQ(mm(officer, "MM_Prec").toString(), "<no row>");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM MeritMarks").toInt(), 2);
        // Still the officer, Able and Baker: with the option for unmatched records left at its
        // default, the two unknown certificates add nobody.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Members").toInt(), 3);
        EXPECT_TRUE(gMMChanged);
    }
}

TEST_F(MMimportTest, WriteOptionsReplaceFillOrMergeTheExistingRow)
{
    struct Case {
        // One existing row, one imported record and the row expected afterwards. The lambdas
        // capture nothing, which is what lets them convert to the plain function pointer `choose`.
        const char* name;
        void (*choose)(MMimport&);
        QVariantMap existing; // Able's row before
        const char* courses; // imported
        QString memo; // imported
        const char* status; // imported
        QString c1, c2, expectMemo, expectStatus;
    };
    const auto overwrite = [](MMimport& w) { w.OptOverwrite->setChecked(true); };
    const auto newOnly = [](MMimport& w) { w.OptNoOverwrite->setChecked(true); };
    // Nothing to set, as the window starts with OptAppend checked;
    // TheWorksheetImportsAndShowsTheNewRows checks that default.
    const auto append = [](MMimport&) {};
    // 200 + 1 + 237 = 438: joined by a blank, the two memos exactly fill the memo field, the
    // longest result that needs no decision.
    const QString m200(200, u'a'), m237(237, u'b');
    // Overwriting with a record that has neither course nor memo gives status E, although the file
    // says S. For "new only", a row holding nothing but status E counts as empty and is filled,
    // while a row with a memo keeps its own status too. Appending puts the imported course first
    // and moves the existing one to the second place; when the status is the sole difference, the
    // existing N stays.
    const Case cases[] = {
        {"overwrite replaces", overwrite, {{"MM_C1name", "A1"}, {"MM_C1taught", 2}, {"MM_Memo", "old"}}, "C3 1  ", "new",
            "S", "C3", "", "new", "S"},
        {"overwrite empty gives E", overwrite, {{"MM_Memo", "old"}, {"MM_Prec", "S"}}, "", "", "S", "", "", "", "E"},
        {"new only keeps a row with data", newOnly, {{"MM_Memo", "old"}, {"MM_Prec", "N"}}, "C3 1  ", "new", "S", "", "",
            "old", "N"},
        {"new only fills an empty row", newOnly, {{"MM_Prec", "E"}}, "C3 1  ", "new", "S", "C3", "", "new", "S"},
        {"append joins memos within 438", append, {{"MM_Memo", m200}}, "", m237, "S", "", "", m200 + u' ' + m237, "S"},
        {"append to an empty memo", append, {}, "", "alone", "S", "", "", "alone", "S"},
        {"append keeps an existing course", append, {{"MM_C1name", "A1"}, {"MM_C1taught", 2}}, "C3 1  ", "", "S", "C3",
            "A1", "", "S"},
        {"append, status alone differs", append, {{"MM_C1name", "A1"}, {"MM_C1taught", 2}, {"MM_Memo", "same"}, {"MM_Prec", "N"}},
            "A1 2  ", "same", "S", "A1", "", "same", "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeUnit(mmtest::UnitKind::Squadron);
        crew();
        addMM(able, c.existing);
        // No dialog answers are queued here, so the cases are chosen to be settled without asking.
        const QString path = writeFile({mmRecord(c.status, "Able, Ann", "Gullwing Sound", "B100001", c.courses, c.memo)});
        import(path, c.choose);
        EXPECT_EQ(mm(able, "MM_C1name").toString().trimmed(), c.c1);
        EXPECT_EQ(mm(able, "MM_C2name").toString().trimmed(), c.c2);
        EXPECT_EQ(mm(able, "MM_Memo").toString().trimmed(), c.expectMemo);
        EXPECT_EQ(mm(able, "MM_Prec").toString(), c.expectStatus);
        // The next round makes another unit, so the worksheet is dropped and import() opens a new
        // one on it.
        grid.reset();
    }
}

TEST_F(MMimportTest, TheMergeDialogsDecideMemoAndCourses)
{
    crew();
    // One character more than fits: 201 + 1 + 237 = 439 against 438, so the memo has to be decided
    // by the user. The courses need a decision as well, since the row's two and the imported one
    // make three for two places.
    addMM(able, {{"MM_Memo", QString(201, u'a')}, {"MM_C1name", "A1"}, {"MM_C1taught", 2}, {"MM_C2name", "B2"},
                    {"MM_C2proct", 5}});
    // 300 + 1 + 300 = 601 is also too long, but Baker's record has no courses, so he gets the memo
    // dialog alone.
    addMM(baker, {{"MM_Memo", QString(300, u'e')}});
    const QString path = writeFile({
        mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "C3 7 1 ", QString(237, u'b')),
        mmRecord("S", "Baker, Bo", "Gullwing Sound", "B100002", "", QString(300, u'i')),
    });
    // Queued in the order the import needs them: Able's courses, Able's memo, then Baker's memo.
    const auto answers = [](kbtest::DialogScript& script) {
    script.modal("MMapendBC", [](QWidget* w) {
        auto* d = static_cast<MMapendBC*>(w);
        kbtest::grabShot(*d, "mm-append-courses");
        EXPECT_THAT(kbtest::layoutFaults(*d), IsEmpty());
        // Labels 1 and 2 hold the imported courses and label 4 the row's second one, each as name,
        // taught, proctored. "C3 7 1 " reads as C3, 7, 1, and the blank rest of the field leaves
        // label 2 empty.
        EXPECT_EQ(d->Label[1]->text(), "C3, 7,  1");
        EXPECT_EQ(d->Label[2]->text(), "");
        EXPECT_EQ(d->Label[4]->text(), "B2, 0,  5");
        // Takes the imported C3 and the existing B2, so A1 is the course that drops out of the
        // row.
        d->Option1[2]->setChecked(true); // 1 + 4
        d->cmdClose_Click();
    });
    script.modal("MMAppend", [](QWidget* w) {
        auto* d = static_cast<MMAppend*>(w);
        kbtest::grabShot(*d, "mm-append-memo");
        EXPECT_THAT(kbtest::layoutFaults(*d), IsEmpty());
        EXPECT_EQ(d->Label2->text(), "Able, Ann, B100001");
        d->Option1[1]->setChecked(true); // use import
        d->cmdClose_Click();
    });
    script.modal("MMAppend", [](QWidget* w) {
        auto* d = static_cast<MMAppend*>(w);
        d->cmdConcat_Click();
        const QString joined = d->Text3->toPlainText();
        // Joining in the dialog cuts at the field width: 300 + 1 + 137 = 438, so 163 of the 300
        // imported characters are left off.
        EXPECT_EQ(joined, QString(300, u'e') + u' ' + QString(137, u'i'));
        // Clearing after the join shows that the joined text is not kept behind the user's back:
        // closing on an empty box leaves the row's memo as it was.
        d->cmdClear_Click();
        d->cmdClose_Click(); // "Use edited" with the box empty: nothing chosen
    });
    };
    import(path, [](MMimport&) {}, answers);
    EXPECT_EQ(mm(able, "MM_C1name").toString(), "C3");
    EXPECT_EQ(mm(able, "MM_C1taught").toInt(), 7);
    EXPECT_EQ(mm(able, "MM_C2name").toString(), "B2");
    EXPECT_EQ(mm(able, "MM_C2proct").toInt(), 5);
    EXPECT_EQ(mm(able, "MM_Memo").toString().trimmed(), QString(237, u'b'));
    EXPECT_EQ(mm(baker, "MM_Memo").toString().trimmed(), QString(300, u'e')) << "the old memo stays";
    // The record brought no course and its memo was not taken, yet the kept memo means that the
    // row isn't empty, so it must not be marked E.
    EXPECT_NE(mm(baker, "MM_Prec").toString(), "E");
}

TEST_F(MMimportTest, AnOldFileBringsMemosButNoCourses)
{
    crew();
    // Able starts with a course so that the end of the test can tell "courses blanked" from
    // "courses left alone".
    addMM(able, {{"MM_C1name", "A1"}, {"MM_C1taught", 4}});
    const QString path = writeFile({mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "C3 5  ", "memo")});
    // `old` is the value expected in FileIsOld for a file last modified on `modified`.
    struct Case {
        QDate modified;
        bool old;
    };
    // Differences of yyyymmdd numbers, not of days: 1 June 2025 is
    // 20260302 - 20250601 = 9701 before; 10 January 2026 is 292.
    for (const Case& c : {Case {QDate(2026, 1, 2), false}, Case {QDate(2025, 6, 1), true}}) {
        QFile file(path);
        // Qt sets a file time only on an open file. ReadWrite leaves the record in place, where
        // WriteOnly would empty the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(c.modified, QTime(12, 0)), QFileDevice::FileModificationTime));
        file.close();
        if (!grid)
            openGrid();
        // A window without a worksheet is enough here, since only the age check is called and
        // nothing is imported.
        MMimport window;
        window.ShowFileAccessInfo(path);
        EXPECT_EQ(window.FileIsOld, c.old) << c.modified.toString().toStdString();
    }
    import(path, [](MMimport& w) { w.OptOverwrite->setChecked(true); });
    // Overwriting with an old file blanks the course, it doesn't keep A1: the name becomes two
    // blanks and the count 0, while the memo is taken as usual.
    EXPECT_EQ(mm(able, "MM_C1name").toString(), "  ");
    EXPECT_EQ(mm(able, "MM_C1taught").toInt(), 0);
    EXPECT_EQ(mm(able, "MM_Memo").toString().trimmed(), "memo");
}

TEST_F(MMimportTest, UnmatchedRecordsBecomeCandidatesByUnitKind)
{
    // `member` and `row` are separate because a candidate can be added to the roster without
    // getting a merit-mark row, as with the blank squadron.
    struct Case {
        mmtest::UnitKind kind;
        const char* squadron;
        bool member; // added to Members
        bool row; // with a merit-mark row
    };
    // The same squadron name can give different results by unit: Tern Harbor is left out in the
    // District unit and added in the MMOnly one. In the Squadron unit, a record naming Gullwing
    // Sound adds nobody, while Brackenmouth adds both member and row.
    const Case cases[] = {
        {mmtest::UnitKind::Squadron, "Brackenmouth", true, true},
        {mmtest::UnitKind::Squadron, "", true, false},
        {mmtest::UnitKind::Squadron, "Gullwing Sound", false, false},
        {mmtest::UnitKind::District, "Tern Harbor", false, false},
        {mmtest::UnitKind::District, "Brackenmouth", true, true},
        {mmtest::UnitKind::MMOnly, "Tern Harbor", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.squadron) + " in unit " + std::to_string(int(c.kind)));
        makeUnit(c.kind);
        crew();
        const QString path = writeFile({mmRecord("S", "Newcomb, Nell", c.squadron, "B777777", "", "Guest speaker")});
        import(path, [](MMimport& w) { w.OptAddNo[2]->setChecked(true); });
        // The certificate belongs to nobody in crew(), so a valid Mem_ID can only come from this
        // import.
        const QVariant id = scalar("SELECT Mem_ID FROM Members WHERE Cert = 'B777777'");
        EXPECT_EQ(id.isValid(), c.member);
        // Without a member there is no Mem_ID to look up, so the remaining checks would have
        // nothing to read.
        if (!c.member)
            continue;
        EXPECT_EQ(scalar("SELECT OtherMember FROM Members WHERE Cert = 'B777777'").toString(), "MM Candidate");
        // The name field is split at the comma: "Newcomb, Nell" gives the last name Newcomb and
        // the first name Nell, without the blank between them.
        EXPECT_EQ(scalar("SELECT Last & '|' & First FROM Members WHERE Cert = 'B777777'").toString(), "Newcomb|Nell");
        if (QString(c.squadron) == "Brackenmouth") {
            // The file carries only the squadron's name; its number 1103 and district 11 are
            // looked up from it.
            EXPECT_EQ(scalar("SELECT Squadron FROM Members WHERE Cert = 'B777777'").toString().trimmed(), "1103");
            EXPECT_EQ(scalar("SELECT District FROM Members WHERE Cert = 'B777777'").toString().trimmed(), "11");
        }
        EXPECT_EQ(mm(id.toLongLong(), "MM_Memo").toString() != "<no row>", c.row);
    }
}

TEST_F(MMimportTest, EveryAddedCandidateIsShownAsItIsSent)
{
    crew();
    // The first squadron differs from the listed name only in letter case and must still be found;
    // the second is unknown and is stored as squadron 0.
    const QString path = writeFile({
        mmRecord("S", "Newcomb, Nell", "brackenmouth", "B777777", "", "case differs"),
        mmRecord("S", "Outlaw, Otto", "Nowhere Shoals", "B888888", "", "not in the list"),
    });
    import(path, [](MMimport& w) { w.OptAddNo[1]->setChecked(true); },
        [](kbtest::DialogScript& script) { script.msgBox("Member Newcomb, Nell", vbYes).msgBox("Member Outlaw, Otto", vbYes); });
    EXPECT_EQ(scalar("SELECT Squadron FROM Members WHERE Cert = 'B777777'").toString().trimmed(), "1103");
    EXPECT_EQ(scalar("SELECT Squadron FROM Members WHERE Cert = 'B888888'").toString().trimmed(), "0");
    // Fills the grid from the database, so the rows checked next are the stored ones.
    grid->FillGrid();
    for (const char* cert : {"B777777", "B888888"})
        EXPECT_GE(rowOf(scalar(QStringLiteral("SELECT Mem_ID FROM Members WHERE Cert = '%1'").arg(cert)).toLongLong()), 0)
            << cert;
    // Compares the worksheet with the query for the file to be sent: both must hold the same
    // number of members, so nobody is sent unseen or shown without being sent.
    const jet::RecordsetPtr sent = gDB->OpenRecordset(MMFileSql(QString()));
    // As in DAO, RecordCount is sure to be the full total only once the last record has been
    // visited.
    sent->MoveLast();
    EXPECT_EQ(sent->RecordCount(), grid->Grid->Rows() - MMGrid::kHeaderRows);
}

TEST_F(MMimportTest, OptionallyAsksForEachCandidateAndTaggingMarksWhatWasWritten)
{
    crew();
    // Everyone is tagged beforehand, so the test also shows that the import clears earlier tags:
    // the officer and Baker must end up untagged.
    exec("UPDATE Members SET Tag = True");
    const QString path = writeFile({
        mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "", "memo"),
        mmRecord("S", "Newcomb, Nell", "Brackenmouth", "B777777", "", "yes please"),
        mmRecord("S", "Oldham, Olaf", "Brackenmouth", "B888888", "", "no thanks"),
    });
    import(
        path,
        [](MMimport& w) {
            w.OptAddNo[1]->setChecked(true);
            w.chkTag->setChecked(true);
        },
        [](kbtest::DialogScript& script) {
            script.msgBox("Member Newcomb, Nell", vbYes).msgBox("Member Oldham, Olaf", vbNo);
        });
    // Entry 0 is the choice of the file, so the first question about a candidate is entry 1.
    EXPECT_EQ(seen.at(1).title, "Member not found in roster");
    // The name appears with the blanks that pad its field, hence the gap before the comma.
    EXPECT_TRUE(seen.at(1).text.contains("Newcomb, Nell                   , B777777 is not in the roster.\n"
                                                  "Do you wish to add as an affiliated member?"));
    EXPECT_FALSE(scalar("SELECT Mem_ID FROM Members WHERE Cert = 'B888888'").isValid());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Members WHERE Tag = True").toInt(), 2);
    // Together with the total of 2 above, this leaves Able and Newcomb as the only tagged members;
    // Oldham was declined and Baker was not in the file.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Members WHERE Tag = True AND Cert IN ('B100001', 'B777777')").toInt(), 2);
}

TEST_F(MMimportTest, CertificatesAreBoundNamesNeedNoCommaAndBlankCertificatesAreSkipped)
{
    crew();
    // The certificate contains a quote, which would end a text literal if it were pasted into the
    // SQL. It has to be matched as a value.
    const long quoted = addMember({{"Last", "Quill"}, {"Cert", "K'OR=1"}});
    // The last certificate is nine characters and is cut to the seven of its field, "' OR ''". It
    // must match nobody, and its squadron is the unit's own, so no candidate comes of it either.
    const QString path = writeFile({
        mmRecord("S", "Quill", "Gullwing Sound", "K'OR=1", "", "quoted"),
        mmRecord("S", "Nobody, Ned", "Gullwing Sound", "", "", "no certificate"),
        mmRecord("S", "Mononym", "Brackenmouth", "B555555", "", "one name"),
        mmRecord("S", "Baker, Bo", "Gullwing Sound", "' OR ''='", "", "injected"),
    });
    import(path, [](MMimport& w) { w.OptAddNo[2]->setChecked(true); });
    EXPECT_EQ(mm(quoted, "MM_Memo").toString().trimmed(), "quoted");
    EXPECT_EQ(mm(able, "MM_Memo").toString(), "<no row>");
    EXPECT_EQ(mm(baker, "MM_Memo").toString(), "<no row>");
    // Nz() replaces only Null, so the "-" shows that a name without a comma leaves First as Null
    // and goes into Last whole.
    EXPECT_EQ(scalar("SELECT Last & '|' & Nz(First, '-') FROM Members WHERE Cert = 'B555555'").toString(), "Mononym|-");
    // The two rows are Quill's and the one for the added Mononym.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MeritMarks").toInt(), 2);
}

TEST_F(MMimportTest, ASharedCertificateMatchesTheMemberAddedFirst)
{
    crew();
    // The same certificate in lower case, on a member added after Able, so the roster holds two
    // entries that differ only by letter case.
    const long twin = addMember({{"Last", "Able"}, {"First", "Twin"}, {"Cert", "b100001"}});
    const QString path = writeFile({mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "", "shared")});
    import(path, [](MMimport& w) { w.OptOverwrite->setChecked(true); });
    EXPECT_EQ(mm(able, "MM_Memo").toString().trimmed(), "shared");
    EXPECT_EQ(mm(twin, "MM_Memo").toString(), "<no row>");
}

// A record whose merit-mark row is refused after it added a candidate or
// tagged its member, or with nothing else written: the record is undone
// whole, the one before it stays and the one after it is not read.
TEST_F(MMimportTest, AFailingRecordIsUndoneWholeAndNamedWhileEarlierOnesStay)
{
    crew();
    const long carr = addMember({{"Last", "Carr"}, {"First", "Cy"}, {"Cert", "B100003"}});
    // Baker already has a row, so a failure can also be checked against data that has to survive
    // it.
    addMM(baker, {{"MM_Memo", "kept"}});
    {
        sqlite3* raw = nullptr;
        // The triggers are written in SQLite's own SQL, so they are put in through a direct
        // connection to the database file.
        ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
        for (const char* write : {"INSERT", "UPDATE"}) {
            // Both ways of writing a row are covered, and the condition on the memo lets all other
            // records through. RAISE(ABORT) takes back only the statement it stops, so a candidate
            // or tag written earlier for the same record goes away only if the import undoes it.
            const QByteArray sql = QByteArray("CREATE TRIGGER refuse") + write + " BEFORE " + write
                + " ON MeritMarks WHEN NEW.MM_Memo LIKE 'boom%' BEGIN SELECT RAISE(ABORT, 'refused'); END";
            ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(raw);
    }
    // `what` names the case and is also the memo of the first record, which shows that this very
    // run wrote it.
    struct Case {
        const char* what;
        QByteArray failing;
        std::function<void(MMimport&)> options;
    };
    const Case cases[] = {
        {"a candidate added", mmRecord("S", "Newcomb, Nell", "Brackenmouth", "B777777", "", "boom"),
            [](MMimport& w) { w.OptAddNo[2]->setChecked(true); }},
        {"its member tagged", mmRecord("S", "Baker, Bo", "Gullwing Sound", "B100002", "", "boom"),
            [](MMimport& w) {
                w.OptOverwrite->setChecked(true);
                w.chkTag->setChecked(true);
            }},
        {"one row written", mmRecord("S", "Baker, Bo", "Gullwing Sound", "B100002", "", "boom"),
            [](MMimport& w) { w.OptOverwrite->setChecked(true); }},
    };
    // The rounds share one database, so what a failed record left behind would still be there in
    // the next round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile({
            mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "", c.what),
            c.failing,
            mmRecord("S", "Carr, Cy", "Gullwing Sound", "B100003", "", "never reached"),
        });
        import(path, c.options, [](kbtest::DialogScript& script) { script.msgBox("record 2 was not imported");
    });
    // Record 1 was complete before the failure and stays, while Carr's record 3 must not have been
    // reached.
    EXPECT_EQ(mm(able, "MM_Memo").toString().trimmed(), c.what);
    EXPECT_EQ(mm(baker, "MM_Memo").toString().trimmed(), "kept");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM Members WHERE Mem_ID = %1").arg(baker)).toBool(), false);
    EXPECT_FALSE(scalar("SELECT Mem_ID FROM Members WHERE Cert = 'B777777'").isValid());
    EXPECT_EQ(mm(carr, "MM_Memo").toString(), "<no row>");
}
}

TEST_F(MMimportTest, AFileOfNoWholeRecordsOrThatCannotBeReadImportsNothing)
{
    crew();
    QByteArray cut = mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "", "memo");
    // 529 - 20 = 509 bytes, less than one record of either layout.
    cut.chop(20);
    // A status byte that is none of the statuses, in the second record: the
    // whole file is refused, the first record too.
    const QByteArray good = mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "", "memo");
    // 0xDF stays a single byte, so the record keeps its 529 characters and the file is refused for
    // the status, not for its length.
    const QByteArray sharpS = mmRecord(QString(QChar(0xDF)), "Baker, Bo", "Gullwing Sound", "B100002", "", "memo");
    // The files need names of their own: under the default name the second would replace the
    // first. The middle path is not created at all.
    const QString paths[] = {writeFile({cut}, "MMGWS_cut.dat"), dataFolder() + "MMGWS_missing.dat",
        writeFile({good, sharpS}, "MMGWS_status.dat")};
    for (const QString& path : paths) {
        import(path, [](MMimport& w) { w.OptOverwrite->setChecked(true); },
            [](kbtest::DialogScript& script) { script.msgBox("Data file is not valid."); });
    }
    // Zero also covers the correct first record of the last file, so the statuses must be checked
    // before anything is written.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MeritMarks").toInt(), 0);
}

// Goes through the worksheet's menu command instead of calling the window directly, and checks the
// defaults that tests with an empty set-up rely on.
TEST_F(MMimportTest, TheWorksheetImportsAndShowsTheNewRows)
{
    crew();
    const QString path = writeFile({mmRecord("S", "Able, Ann", "Gullwing Sound", "B100001", "A1 2  ", "memo")});
    openGrid();
    kbtest::DialogScript script;
    // Runs while mnuImport_Click() is waiting in the modal window; pressing OK in here is what
    // brings up the file dialog, so the file has to be queued before the command starts.
    script.modal("MMimport", [&](QWidget* w) {
        auto* window = static_cast<MMimport*>(w);
        kbtest::grabShot(*window, "mm-import");
        EXPECT_THAT(kbtest::layoutFaults(*window), IsEmpty());
        EXPECT_TRUE(window->OptAppend->isChecked());
        EXPECT_TRUE(window->OptAddNo[0]->isChecked());
        window->cmdOK_Click();
    });
    script.file("", {path});
    grid->mnuImport_Click();
    // The test doesn't call FillGrid(), so Able's row can only be there because the command
    // refreshed the worksheet.
    EXPECT_GE(rowOf(able), 0);
}
