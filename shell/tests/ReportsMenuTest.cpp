/*
 * Drives the Reports menu of the main window against a small database built for each test, and
 * checks what the commands leave behind. A test starts a unit, prepares tags or saved queries
 * through its own connections, scripts the dialogs it expects and then triggers a menu action. The
 * script has to be filled before the trigger, because the dialogs are answered while the command
 * is still running. Results come back through globals such as gQuerySQL, gRosterHeader and
 * gDBchanged, and through queries on the database file. A second fixture builds on the first and
 * puts a small shell script in the place of the external Tabulo program.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/print/PreviewPane.h"
#include "printing/PrintRoster.h"
#include "query/ExportCSV.h"
#include "query/QueryDB.h"
#include "query/QueryOp.h"
#include "core/QuerySelection.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/PrintODform.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using namespace kb;
using namespace shelltest;

namespace {

using Ids = QList<long>;

const QString NoRecords = QStringLiteral("No records from selected query");
// The trailing space matters: tests append further conditions beginning with AND directly to this
// text. Being an inner join, it returns only members that have a matching Userfields row.
const QString Join
    = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID ");

} // namespace

class ReportsMenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The globals below outlive a single test in the same process, so they are reset here.
        // Otherwise a roster header or a selection left by one test could satisfy or spoil the
        // checks of the next.
        ShellTest::SetUp();
        gRosterHeader.clear();
        gQuerySQL.clear();
        gQueryName.clear();
        gExportFromMain = false;
    }
    // A squadron database of members 10, 20, 30 and 40, started.
    void startSquadron(int members = 4)
    {
        // The path is kept in db_ because the helpers below open the file through it; none of them
        // works before a start method has run.
        db_ = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"),
            QStringLiteral("GWS"), 412, 4, members);
        // The start takes its database from the remembered primary, so the name has to be stored
        // before startUnit().
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        startUnit();
    }
    // A district database: members 10 and 20 of squadron 123, 30 and 40 of 456.
    void startDistrict()
    {
        db_ = makeUnitDatabase(
            QStringLiteral("DBD4.mdb"), QStringLiteral("District"), QStringLiteral("D4"), 6409, 4, 4);
        // The two updates split the four members at Mem_ID 20, which gives the squadron filter
        // tests two members on each side.
        exec(db_, QStringLiteral("UPDATE Members SET Squadron = '123' WHERE Mem_ID <= 20"));
        exec(db_, QStringLiteral("UPDATE Members SET Squadron = '456' WHERE Mem_ID > 20"));
        rememberPrimary(QStringLiteral("DBD4.mdb"));
        startUnit();
    }
    void saveQuery(const QString& name, const QString& sql)
    {
        // Opened for writing, unlike the connections in hasQuery() and ids(), since the new query
        // definition is stored in the database file itself.
        const jet::DatabasePtr db = jet::OpenDatabase(db_, false, false, SystemConnect());
        db->CreateQueryDef(name, sql)->Close();
        db->Close();
    }
    bool hasQuery(const QString& name)
    {
        const jet::DatabasePtr db = jet::OpenDatabase(db_, false, true, SystemConnect());
        const bool found = db->QueryDefs().Contains(name);
        db->Close();
        return found;
    }
    // Runs a selection and returns the ids in the order of the recordset, so comparisons with an
    // expected list also check the sorting. The default field carries its table name because the
    // joined selections hold a Mem_ID from both tables; a query on one table passes the plain
    // name.
    Ids ids(const QString& sql, const QString& field = QStringLiteral("Members.Mem_ID"))
    {
        Ids found;
        const jet::DatabasePtr db = jet::OpenDatabase(db_, false, true, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(sql);
        for (; !rs->EOF_(); rs->MoveNext())
            found << rs->Fields(field).Value().toLongLong();
        rs->Close();
        db->Close();
        return found;
    }
    Ids tagged()
    {
        return ids(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = True ORDER BY Mem_ID"),
            QStringLiteral("Mem_ID"));
    }
    // Clears the tags first, so the result does not depend on earlier ones. An empty list stops
    // after the clearing, because "IN ()" would not be valid SQL.
    void tagOnly(const QString& idList)
    {
        exec(db_, QStringLiteral("UPDATE Members SET Tag = False"));
        if (!idList.isEmpty())
            exec(db_, QStringLiteral("UPDATE Members SET Tag = True WHERE Mem_ID IN (%1)").arg(idList));
    }
    // Answers the chooser with the query named (empty: Cancel).
    static void pick(kbtest::DialogScript& script, const QString& name)
    {
        // Only queues the answer; the function runs later, when a form of this class opens. It
        // captures the name by value, since the caller's string may be a temporary that is gone by
        // then. The class name given here is what makes the static_cast below valid.
        script.modal(QStringLiteral("kb::QueryOp"), [name](QWidget* form) {
            auto* chooser = static_cast<QueryOp*>(form);
            if (name.isEmpty()) {
                chooser->cmdCancel_Click();
                return;
            }
            // findText() gives -1 for a name that is not in the list, which leaves the combo box
            // without a selection, so the query must be saved before the command is triggered.
            chooser->Combo1->setCurrentIndex(chooser->Combo1->findText(name));
            chooser->cmdOK_Click();
        });
    }

    // Runs FIND in the query builder of the Reports menu for the members
    // without a grade; their ids.
    Ids findNoGrade()
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::QueryDB"), [this](QWidget* form) {
            auto* builder = static_cast<QueryDB*>(form);
            // isHidden() tells whether the box itself was hidden, whereas isVisible() would also
            // depend on its parents being shown.
            squadronOrderOffered_ = !builder->chkSquad->isHidden();
            builder->Box(QStringLiteral("CKG(0)"))->setChecked(true);
            builder->Button1_Click(2);
            builder->Button1_Click(0);
        });
        window().mnuReportsQuery->trigger();
        // The builder hands over its result as SQL text in gQuerySQL; running that text gives the
        // members it stands for.
        return ids(gQuerySQL);
    }

    QString db_;
    // Set as a side effect of findNoGrade(), so it means something only after that call.
    bool squadronOrderOffered_ = false;
};

TEST_F(ReportsMenuTest, RosterSelectionsGoToThePrinterOrTheExport)
{
    startSquadron();
    tagOnly(QStringLiteral("20, 40"));
    exec(db_, QStringLiteral("UPDATE Members SET OtherMember = 'Friends' WHERE Mem_ID = 40"));
    struct Case {
        bool print;
        int index;
        bool omitAffiliates;
        Ids expected;
        const char* formResult;
    };
    // Index 0 takes the tagged members and index 2 the whole roster. In the third row 20 and 40
    // are tagged, but 40 has an OtherMember entry and affiliates are omitted, so only 20 remains.
    // The last row drops 40 from the full list in the same way.
    const Case cases[] = {
        {true, 2, false, {10, 20, 30, 40}, ""},
        {true, 0, false, {20, 40}, "tags"},
        {false, 0, true, {20}, "tags"},
        {false, 2, true, {10, 20, 30}, ""},
    };
    for (const Case& c : cases) {
        gOmitAffiliates = c.omitAffiliates;
        gExportFromMain = false;
        QString formResult, header;
        bool fromMain = false;
        kbtest::DialogScript script;
        script.modal(
            c.print ? QStringLiteral("kb::PrintRoster") : QStringLiteral("kb::ExportCSV"), [&](QWidget* form) {
                // The globals are copied while the form is open, so the checks after the trigger
                // see what the form was given and not what its closing may have left.
                formResult = gFormResult;
                header = gRosterHeader;
                // The export shows it was opened from here with its back-to-main button.
                if (!c.print)
                    fromMain = static_cast<ExportCSV*>(form)->cmdExit->text() != QStringLiteral("Exit");
            });
        (c.print ? window().mnuReportsRosterPrint : window().mnuReportsCSVopt)[c.index]->trigger();
        EXPECT_EQ(ids(gQuerySQL), c.expected) << c.index;
        EXPECT_EQ(formResult, QString::fromLatin1(c.formResult));
        if (c.print) {
            EXPECT_EQ(header, QStringLiteral("Gullwing Sound"));
        }
        // For a print case fromMain keeps its initial false, so this line really tests the button
        // only for the exports.
        EXPECT_EQ(fromMain, !c.print);
        EXPECT_TRUE(gQueryName.isEmpty());
    }
}

TEST_F(ReportsMenuTest, QueryRosterOpensTheQueryBuilderOnASquadron)
{
    startSquadron();
    EXPECT_EQ(findNoGrade(), (Ids {10, 20, 30, 40}));
    EXPECT_FALSE(squadronOrderOffered_);
}

TEST_F(ReportsMenuTest, QueryRosterOpensTheQueryBuilderOnADistrict)
{
    startDistrict();
    EXPECT_EQ(findNoGrade(), (Ids {10, 20, 30, 40}));
    EXPECT_TRUE(squadronOrderOffered_);
}

TEST_F(ReportsMenuTest, AnEmptySelectionIsToldAndOpensNoForm)
{
    startSquadron();
    tagOnly({});
    // A recognisable old value: finding it unchanged at the end shows that an empty selection does
    // not overwrite the previous one.
    gQuerySQL = QStringLiteral("earlier selection");
    for (QAction* item : {window().mnuReportsRosterPrint[0], window().mnuReportsCSVopt[0]}) {
        kbtest::DialogScript script;
        script.msgBox(NoRecords);
        item->trigger();
    }
    EXPECT_EQ(gQuerySQL, QStringLiteral("earlier selection"));
}

TEST_F(ReportsMenuTest, DistrictRosterFollowsTheSquadronFilter)
{
    startDistrict();
    tagOnly(QStringLiteral("10, 20, 30, 40"));
    // Everyone is tagged, so the tagged roster (index 0) and the full one (index 2) must agree for
    // each filter. Filter 123 leaves 10 and 20, 456 leaves 30 and 40, and 0 means no filter.
    const struct {
        long squadron;
        Ids expected;
    } cases[] = {{123, {10, 20}}, {456, {30, 40}}, {0, {10, 20, 30, 40}}};
    for (const auto& c : cases) {
        gSquadFilterNo = c.squadron;
        for (int index : {0, 2}) {
            kbtest::DialogScript script;
            script.modal(QStringLiteral("kb::PrintRoster"), [](QWidget*) {});
            window().mnuReportsRosterPrint_Click(index);
            EXPECT_EQ(ids(gQuerySQL), c.expected) << c.squadron << " " << index;
        }
    }
}

TEST_F(ReportsMenuTest, ASavedQueryIsUsedAsStoredAndNamesTheRosterHeader)
{
    startSquadron();
    exec(db_, QStringLiteral("UPDATE Members SET OtherMember = 'Friends' WHERE Mem_ID = 40"));
    saveQuery(QStringLiteral("Over twenty"),
        Join + QStringLiteral("AND Members.Mem_ID > 20 ORDER BY Members.Mem_ID"));
    saveQuery(QStringLiteral("Labels"), QStringLiteral("SELECT * FROM EnhancedMembers"));
    tagOnly(QStringLiteral("10"));
    // Member 40 is an affiliate, yet is expected in the result of the saved query below: the omit
    // setting does not alter a stored query.
    gOmitAffiliates = true;
    QString header;
    const auto readHeader = [&](QWidget*) { header = gRosterHeader; };
    {
        kbtest::DialogScript script;
        pick(script, QStringLiteral("Over twenty"));
        script.modal(QStringLiteral("kb::PrintRoster"), readHeader);
        window().mnuReportsRosterPrint[1]->trigger();
    }
    EXPECT_EQ(header, QStringLiteral("Over twenty"));
    EXPECT_EQ(ids(gQuerySQL), (Ids {30, 40}));
    {
        // This step relies on the one before it. Printing the tagged members replaces the
        // selection but leaves the header, so the name of the query chosen earlier is still there.
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::PrintRoster"), readHeader);
        window().mnuReportsRosterPrint[0]->trigger();
    }
    EXPECT_EQ(header, QStringLiteral("Over twenty"));
    EXPECT_EQ(ids(gQuerySQL), (Ids {10}));
    // Starts with a text so that an empty result can only come from the form having opened and
    // copied an empty gFormResult.
    QString name, formResult = QStringLiteral("unset");
    {
        kbtest::DialogScript script;
        pick(script, QStringLiteral("Over twenty"));
        script.modal(QStringLiteral("kb::ExportCSV"), [&](QWidget*) {
            name = gQueryName;
            formResult = gFormResult;
        });
        window().mnuReportsCSVopt[1]->trigger();
    }
    EXPECT_EQ(name, QStringLiteral("Over twenty"));
    EXPECT_TRUE(formResult.isEmpty());
}

TEST_F(ReportsMenuTest, AQueryThatCannotRunIsReportedAndNoFormOpens)
{
    startSquadron();
    // The table exists while the query is saved and is dropped afterwards, which leaves a stored
    // query that is listed in the chooser but has no source to read.
    exec(db_, QStringLiteral("CREATE TABLE Scratch (Mem_ID LONG)"));
    saveQuery(QStringLiteral("Broken"), QStringLiteral("SELECT * FROM Scratch"));
    exec(db_, QStringLiteral("DROP TABLE Scratch"));
    kbtest::DialogScript script;
    pick(script, QStringLiteral("Broken"));
    script.msgBox(QStringLiteral("Keelbook Main, GetQuery"));
    window().mnuReportsRosterPrint[1]->trigger();
}

TEST_F(ReportsMenuTest, CancellingTheChoiceEndsEveryQueryCommandQuietly)
{
    startSquadron();
    saveQuery(QStringLiteral("Over twenty"), Join + QStringLiteral("AND Members.Mem_ID > 20"));
    tagOnly(QStringLiteral("10"));
    // Item 2 of the tag commands replaces the tags, so it has to clear them at some point. Member
    // 10 still being tagged after the loop shows that no clearing happens before a query is
    // chosen.
    for (QAction* item : {window().mnuReportsRosterPrint[1], window().mnuReportsCSVopt[1],
             window().mnuReportsTFQ[2], window().mnuReportsQueryDelete}) {
        kbtest::DialogScript script;
        pick(script, {});
        item->trigger();
    }
    EXPECT_TRUE(hasQuery(QStringLiteral("Over twenty")));
    EXPECT_EQ(tagged(), (Ids {10}));
    EXPECT_FALSE(gDBchanged);
}

TEST_F(ReportsMenuTest, TagFromQueryAddsSubtractsAndReplacesTags)
{
    startSquadron();
    saveQuery(QStringLiteral("Over twenty"), Join + QStringLiteral("AND Members.Mem_ID > 20"));
    tagOnly(QStringLiteral("10"));
    // The steps build on each other, as the tags are not reset between them. The query finds 30
    // and 40: item 0 adds them to 10, item 1 takes them away again, and item 2 drops 10 and tags
    // just those two.
    const struct {
        int item;
        Ids expected;
    } steps[] = {
        {0, {10, 30, 40}},
        {1, {10}},
        // Every member found is written, so this still counts as a change.
        {1, {10}},
        {2, {30, 40}},
    };
    for (const auto& step : steps) {
        // Reset in each round, so that a change noted by an earlier step cannot pass for one made
        // by this step.
        gDBchanged = false;
        kbtest::DialogScript script;
        pick(script, QStringLiteral("Over twenty"));
        script.msgBox(QStringLiteral("Done"));
        ASSERT_TRUE(choose(window().mnuReportsTFQ[step.item]));
        EXPECT_EQ(tagged(), step.expected) << step.item;
        EXPECT_TRUE(gDBchanged);
        // The change can be saved or discarded from the File menu at once.
        EXPECT_TRUE(window().mnuFileSaveCur->isEnabled());
        EXPECT_TRUE(window().mnuFileDiscardCur->isEnabled());
    }
}

TEST_F(ReportsMenuTest, TagFromAQueryWithoutMembersChangesNothing)
{
    startSquadron();
    // The highest id is 40, so the condition matches nobody. With the replacing command, this
    // shows that the old tags are kept when there is nothing to put in their place.
    saveQuery(QStringLiteral("Nobody"), Join + QStringLiteral("AND Members.Mem_ID > 100"));
    tagOnly(QStringLiteral("10"));
    kbtest::DialogScript script;
    pick(script, QStringLiteral("Nobody"));
    script.msgBox(NoRecords);
    window().mnuReportsTFQ[2]->trigger();
    EXPECT_EQ(tagged(), (Ids {10}));
    EXPECT_FALSE(gDBchanged);
}

TEST_F(ReportsMenuTest, ClearThenTagUnderASquadronFilterClearsEverySquadron)
{
    startDistrict();
    saveQuery(QStringLiteral("Everyone"), Join);
    saveQuery(QStringLiteral("Squadron 456"), Join + QStringLiteral("AND Members.Squadron = '456'"));
    gSquadFilterNo = 123;
    // Clearing ignores the filter, while tagging obeys it. With filter 123, "Everyone" clears all
    // four and tags 10 and 20 again. "Squadron 456" finds 30 and 40, which the filter shuts out,
    // so no tag is left; the command still reports Done and counts as a change, because tags were
    // cleared.
    const struct {
        const char* query;
        Ids expected;
    } cases[] = {{"Everyone", {10, 20}}, {"Squadron 456", {}}};
    for (const auto& c : cases) {
        tagOnly(QStringLiteral("10, 20, 30, 40"));
        gDBchanged = false;
        kbtest::DialogScript script;
        pick(script, QString::fromLatin1(c.query));
        script.msgBox(QStringLiteral("Done"));
        window().mnuReportsTFQ_Click(2);
        EXPECT_EQ(tagged(), c.expected) << c.query;
        EXPECT_TRUE(gDBchanged) << c.query;
    }
}

TEST_F(ReportsMenuTest, PrintODFormOpensTheOfficerListingOfTheChosenWatch)
{
    // Member 10 commands in the current watch, member 20 in the next.
    db_ = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
    // The two rows describe the same post and differ only in the member and in NewOD, the last
    // value, which separates the next watch from the current one.
    for (const char* row : {"10, 412, '1', '101', '7', 'S', FALSE, FALSE", "20, 412, '1', '101', '7', 'S', FALSE, TRUE"})
        exec(db_, QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, "
                                 "NewOD) VALUES (%1)").arg(QLatin1String(row)));
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    for (auto [item, watch] : {std::pair {window().mnuReportsPrintODcur, "1"}, std::pair {window().mnuReportsPrintODnxt, "2"}}) {
        QString shown;
        QString page;
        QString commander;
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::PrintODform"), [&](QWidget* form) {
            auto* listing = static_cast<PrintODform*>(form);
            shown = listing->WatchChoice;
            page = listing->lblPageNo->text();
            commander = listing->HolderCert.value(1);
        });
        item->trigger();
        EXPECT_EQ(shown, QLatin1String(watch));
        // The commander proves that the listing read the right rows, not just that it was given
        // the right choice. Wrapping watch in QLatin1String compares its text; a bare comparison
        // of two char pointers would compare addresses.
        EXPECT_EQ(commander, watch == QLatin1String("1") ? QStringLiteral("C000001") : QStringLiteral("C000002"));
        EXPECT_EQ(page, QStringLiteral(" Page 1 of 3 pages "));
    }
}

TEST_F(ReportsMenuTest, DeleteQueryAsksAndDeletesOnlyOnYes)
{
    startSquadron();
    saveQuery(QStringLiteral("Over twenty"), Join + QStringLiteral("AND Members.Mem_ID > 20"));
    {
        kbtest::DialogScript script;
        pick(script, QStringLiteral("Over twenty"));
        // The first pass answers No and must leave the query, the change flag and the Save command
        // untouched; the second repeats the same choice with Yes, so the answer alone makes the
        // difference.
        script.msgBox(QStringLiteral("Delete Over twenty"), vbNo);
        window().mnuReportsQueryDelete->trigger();
    }
    EXPECT_TRUE(hasQuery(QStringLiteral("Over twenty")));
    EXPECT_FALSE(gDBchanged);
    EXPECT_FALSE(window().mnuFileSaveCur->isEnabled());
    {
        kbtest::DialogScript script;
        pick(script, QStringLiteral("Over twenty"));
        script.msgBox(QStringLiteral("Delete Over twenty"), vbYes);
        window().mnuReportsQueryDelete->trigger();
    }
    EXPECT_FALSE(hasQuery(QStringLiteral("Over twenty")));
    EXPECT_TRUE(gDBchanged);
    EXPECT_TRUE(window().mnuFileSaveCur->isEnabled());
}

class TabuloTest : public ReportsMenuTest {
protected:
    // Must match the name the script in fakeTabulo() writes to: its "$0" is the program's own
    // path, to which it adds ".args".
    QString argsFile() const { return programFolder() + QStringLiteral("/Tabulo.args"); }
    // A Tabulo that writes its argument count and first argument down.
    void fakeTabulo()
    {
        const QString program = programFolder() + QStringLiteral("/Tabulo");
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written under a temporary name and then renamed, so that startedWith(), which waits for
        // the final name to appear, cannot read a half-written file.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
        file.close();
        // A newly created file is normally not executable, and without this permission the script
        // could not be started.
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    // The program runs as a process of its own, so its output may appear after the command has
    // returned; this waits up to 20 seconds for it. A start with one argument gives two entries,
    // the count "1" and the argument. If nothing was started, the open fails and the list is
    // empty.
    QStringList startedWith()
    {
        QDeadlineTimer deadline(20000);
        while (!QFile::exists(argsFile()) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(argsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    int assignments() { return scalar(db_, QStringLiteral("SELECT Count(*) FROM MemberCom")).toInt(); }
};

TEST_F(TabuloTest, StartsWithTheDatabaseAfterAddingTheCommandersAssignment)
{
    fakeTabulo();
    startSquadron();
    // The rank is what marks member 30 as commander; no assignment exists yet, so the row checked
    // below must come from the command.
    exec(db_, QStringLiteral("UPDATE Members SET SquadRank = 'Cdr' WHERE Mem_ID = 30"));
    ASSERT_EQ(assignments(), 0);
    gDBchanged = true;
    window().mnuReportsTabulo->trigger();
    EXPECT_EQ(startedWith(), (QStringList {QStringLiteral("1"), gCurDBPath}));
    ASSERT_EQ(assignments(), 1);
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM MemberCom WHERE Committee = '101' AND Position = '7' AND "
                                 "Department = '1' AND SDN = 'S' AND NewOD = False AND Sqd_No = 412"),
                  QStringLiteral("Mem_ID")),
        (Ids {30}));

    // Without this removal the next startedWith() would find the file of the first run and return
    // at once. The second run must then leave the count at 1, since the commander already has the
    // assignment.
    QFile::remove(argsFile());
    window().mnuReportsTabulo_Click();
    EXPECT_EQ(startedWith().size(), 2);
    EXPECT_EQ(assignments(), 1);
}

TEST_F(TabuloTest, WithoutACommanderNothingIsAddedAndAMissingProgramIsReported)
{
    startSquadron();
    kbtest::DialogScript script;
    // No member has the commander's rank and fakeTabulo() was not called, so both messages are
    // due, the one about the commander first. The missing commander does not stop the command from
    // trying to start the program.
    script.msgBox(QStringLiteral("Cannot find Squadron Commander."))
        .msgBox(QStringLiteral("Cannot start Tabulo"));
    window().mnuReportsTabulo_Click();
    EXPECT_EQ(assignments(), 0);
}

TEST_F(TabuloTest, AnEmptyRosterOpensTheRosterGridInstead)
{
    fakeTabulo();
    startSquadron(0);
    kbtest::DialogScript script;
    // With no members the grid opens and no message about a missing commander is scripted. Tabulo
    // is still started, as the two entries checked below show.
    script.modal(QStringLiteral("kb::RosterGrid"), [](QWidget*) {});
    window().mnuReportsTabulo_Click();
    EXPECT_EQ(startedWith().size(), 2);
    EXPECT_EQ(assignments(), 0);
}
