// The enhanced members table: its columns, converted dates, emptied PINs,
// the currency test, and a failed build that leaves nothing behind or the
// old table as it was.
#include "tabulo/app/ProgressDlg.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "testsupport/ui/DialogScript.h"

#include <QDate>
#include <QThread>

namespace {

using tabulotest::TabuloTest;
using namespace tabulo;

// Builds the enhanced members table from Members and UserFields and checks the result, including
// when the build is skipped and when it fails. Two members are stored before the program starts:
// Smith with good and bad dates and PIN data, Jones with hardly anything. The tests run the
// Rebuild command, or call OpenJoinRecordset and then RebuildEnhancedMembers where the currency
// test matters. DateCreated of the table tells whether it was built anew or left alone. The
// failure tests use a required user field that existing rows leave empty.
class EnhancedMembers : public TabuloTest {
protected:
    void SetUp() override
    {
        TabuloTest::SetUp();
        // Birthday is a real leap day, Wedding has only seven characters, and CertDate names 31
        // February. One row thus covers a date that converts and two that cannot.
        smith = addMember({{"Last", "Smith"}, {"Cert", "A123456"}, {"Birthday", "19640229"}, {"Wedding", "1990123"},
            {"CertDate", "20230231"}, {"PinNumber", "1234"}, {"PinAns", "Rex"}});
        jones = addMember({{"Last", "Jones"}, {"Cert", "B234567"}});
    }
    void rebuild(bool expectRebuilt = true)
    {
        // The box is scripted before the command, because it comes up while OnCommand runs.
        kbtest::DialogScript script;
        if (expectRebuilt)
            script.msgBox(QStringLiteral("Enhanced members has been rebuilt"));
        workspace().OnCommand(ID_FILE_REBUILD_ENHANCED);
    }
    long smith = 0, jones = 0;
};

TEST_F(EnhancedMembers, TheJoinBecomesOneTableWithRealDatesAndNoPins)
{
    {
        const jet::DatabasePtr db = open();
        // All three columns are text of eight characters, so any date type in the result comes
        // from the build and not from the source.
        for (const char* name : {"Anniv", "Renewed", "XY_123Z"})
            db->Execute(QStringLiteral("ALTER TABLE UserFields ADD COLUMN %1 TEXT(8)").arg(QLatin1String(name)));
        // Anniv is listed with the table name in lower case and must still be found, while Renewed
        // is listed with a small "d", which does not count. XY_123Z gets no row here, yet is
        // expected to become a date.
        db->Execute(QStringLiteral("INSERT INTO FieldNames (FieldTable, BDUTYPE, UserFieldName) VALUES "
                                   "('userfields', 'D', 'Anniv')"));
        db->Execute(QStringLiteral("INSERT INTO FieldNames (FieldTable, BDUTYPE, UserFieldName) VALUES "
                                   "('UserFields', 'd', 'Renewed')"));
        // There is no WHERE, so both members get the values.
        db->Execute(QStringLiteral("UPDATE UserFields SET Anniv = '20010704', Renewed = '20010704', XY_123Z = "
                                   "'19991231'"));
        db->Close();
    }
    start({dbPath});
    rebuild();
    // The join query serves only the build and must be gone once the table stands.
    EXPECT_FALSE(workspace().Database->QueryDefs().Contains(QStringLiteral("Join_Members_UserFields")));
    EXPECT_EQ(workspace().SourceTableName, QStringLiteral("EnhancedMembers"));

    const jet::DatabasePtr db = open();
    const jet::TableDefPtr table = db->TableDefs(QStringLiteral("EnhancedMembers"));
    EXPECT_EQ(table->Fields(0).Name(), QStringLiteral("Mem_ID"));
    EXPECT_EQ(table->Fields(0).Type(), jet::dbLong);
    // The table comes from a join, which could bring the key in from both sides. Counting without
    // regard to case also catches a second copy spelt differently.
    int memIds = 0;
    for (const jet::FieldPtr& field : table->Fields())
        memIds += field->Name().compare(QLatin1String("Mem_ID"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(memIds, 1);
    for (const char* date : {"Birthday", "Wedding", "CertDate", "Anniv", "XY_123Z"})
        EXPECT_EQ(table->Fields(QString::fromLatin1(date)).Type(), jet::dbDate) << date;
    EXPECT_EQ(table->Fields(QStringLiteral("Renewed")).Type(), jet::dbText) << "only \"D\" marks a date";
    // The indexes of Members are expected on the new table too, compared here by number.
    EXPECT_EQ(table->Indexes().Count(), db->TableDefs(QStringLiteral("Members"))->Indexes().Count());
    db->Close();

    // The text "19640229" is read as year, month and day. Text that is no date, or is missing,
    // leaves the column empty and does not stop the build.
    EXPECT_EQ(column(smith, QStringLiteral("EnhancedMembers"), QStringLiteral("Birthday")).toDate(), QDate(1964, 2, 29));
    EXPECT_FALSE(column(smith, QStringLiteral("EnhancedMembers"), QStringLiteral("Wedding")).isValid()) << "7 characters";
    EXPECT_FALSE(column(smith, QStringLiteral("EnhancedMembers"), QStringLiteral("CertDate")).isValid()) << "no such day";
    EXPECT_FALSE(column(jones, QStringLiteral("EnhancedMembers"), QStringLiteral("Birthday")).isValid());
    EXPECT_EQ(column(smith, QStringLiteral("EnhancedMembers"), QStringLiteral("Anniv")).toDate(), QDate(2001, 7, 4));
    EXPECT_EQ(column(smith, QStringLiteral("EnhancedMembers"), QStringLiteral("Renewed")).toString(), QStringLiteral("20010704"));
    // Smith has a PinNumber and a PinAns in Members, so empty columns here show that the build
    // clears them.
    for (const char* pin : {"PinNumber", "PinQuest", "PinAns"})
        EXPECT_FALSE(column(smith, QStringLiteral("EnhancedMembers"), QString::fromLatin1(pin)).isValid()) << pin;
    EXPECT_EQ(column(jones, QStringLiteral("EnhancedMembers"), QStringLiteral("Cert")).toString(), QStringLiteral("B234567"));

    // The window shown while the rows are written, half way.
    CProgressDlg progress;
    // Two steps in a range of 0 to 4 put the bar at 2, half way.
    progress.SetRange(0, 4);
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.Position(), 2);
    progress.show();
    kbtest::grabShot(progress, QStringLiteral("tabulo-progress"));
}

TEST_F(EnhancedMembers, OnlyAChangedDefinitionMakesTheTableStale)
{
    start({dbPath});
    rebuild();
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    // The creation time is kept as the mark of this build; the same time later means that the
    // table was not replaced.
    const QDateTime built = workspace().Database->TableDefs(QStringLiteral("EnhancedMembers"))->DateCreated();
    // Changes only rows, not a definition, so the table still counts as current even though its
    // cities now differ from those in Members.
    workspace().Database->Execute(QStringLiteral("UPDATE Members SET City = 'Elsewhere'"));
    // The join recordset is opened before each direct call of RebuildEnhancedMembers, and the join
    // query must be gone afterwards even when nothing was built.
    ASSERT_TRUE(workspace().OpenJoinRecordset());
    ASSERT_TRUE(workspace().RebuildEnhancedMembers());
    EXPECT_EQ(workspace().Database->TableDefs(QStringLiteral("EnhancedMembers"))->DateCreated(), built);
    EXPECT_FALSE(workspace().Database->QueryDefs().Contains(QStringLiteral("Join_Members_UserFields")));

    // Lets the clock move on, since the later check needs a creation time strictly after the first
    // one.
    QThread::msleep(5);
    workspace().Database->Execute(QStringLiteral("ALTER TABLE UserFields ADD COLUMN Skype TEXT(20)"));
    ASSERT_TRUE(workspace().OpenJoinRecordset());
    ASSERT_TRUE(workspace().RebuildEnhancedMembers());
    // The collection is read again, so that the comparison sees the rebuilt table and not an entry
    // held from before.
    workspace().Database->TableDefs().Refresh();
    EXPECT_GT(workspace().Database->TableDefs(QStringLiteral("EnhancedMembers"))->DateCreated(), built);
    EXPECT_TRUE(workspace().Database->TableDefs(QStringLiteral("EnhancedMembers"))->Fields().Contains(QStringLiteral("Skype")));
}

// A build that fails half way leaves no partly filled table that the next
// currency test would take as current.
TEST_F(EnhancedMembers, AFailedBuildLeavesNoTable)
{
    {
        const jet::DatabasePtr db = open();
        // A required user field that some rows leave empty: the copy keeps
        // the requirement, so the rows cannot be written.
        db->Execute(QStringLiteral("ALTER TABLE UserFields ADD COLUMN Score DOUBLE"));
        // The column is made required only after it was added, when both members' rows already
        // have it empty. Copying such a row into a table with the same rule is what fails.
        db->TableDefs(QStringLiteral("UserFields"))->Fields(QStringLiteral("Score")).setRequired(true);
        db->Close();
    }
    start({dbPath});
    kbtest::DialogScript script;
    // The error box is scripted directly, since the rebuild helper expects the success message.
    script.msgBox(QStringLiteral("Error populating: EnhancedMembers\nReason: "));
    workspace().OnCommand(ID_FILE_REBUILD_ENHANCED);
    EXPECT_FALSE(workspace().Database->TableDefs().Contains(QStringLiteral("EnhancedMembers")));
    EXPECT_FALSE(workspace().Database->QueryDefs().Contains(QStringLiteral("Join_Members_UserFields")));
}

// The Rebuild command over a table built before: when the new build fails,
// the old table stays as it was, with its rows and relations.
TEST_F(EnhancedMembers, AFailedRebuildLeavesTheOldTableAsItWas)
{
    start({dbPath});
    rebuild();
    // Collects the relations whose names contain "EnhancedMembers". It is called before and after
    // the failed rebuild, so it reads the database anew each time.
    const auto enhancedRelations = [this] {
        QStringList names;
        for (int i = 0; i < workspace().Database->Relations().Count(); ++i)
            if (workspace().Database->Relations(i)->Name().contains(QLatin1String("EnhancedMembers")))
                names << workspace().Database->Relations(i)->Name();
        return names;
    };
    const QStringList relations = enhancedRelations();
    // Without this check two empty lists would compare equal at the end and prove nothing about
    // the relations.
    ASSERT_FALSE(relations.isEmpty());
    const QDateTime built = workspace().Database->TableDefs(QStringLiteral("EnhancedMembers"))->DateCreated();
    workspace().Database->Execute(QStringLiteral("ALTER TABLE UserFields ADD COLUMN Score DOUBLE"));
    // Same cause of failure as in the test before, but set up through the workspace's own
    // connection after a good build.
    workspace().Database->TableDefs(QStringLiteral("UserFields"))->Fields(QStringLiteral("Score")).setRequired(true);

    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Error populating: EnhancedMembers\nReason: "));
    workspace().OnCommand(ID_FILE_REBUILD_ENHANCED);
    workspace().Database->TableDefs().Refresh();
    ASSERT_TRUE(workspace().Database->TableDefs().Contains(QStringLiteral("EnhancedMembers")));
    // An unchanged creation time shows that this is the first table itself and not a new one under
    // the same name.
    EXPECT_EQ(workspace().Database->TableDefs(QStringLiteral("EnhancedMembers"))->DateCreated(), built);
    // Both members' rows are still there, so the failed build did not empty the old table.
    EXPECT_EQ(workspace().Database->OpenRecordset(QStringLiteral("EnhancedMembers"))->RecordCount(), 2);
    EXPECT_EQ(enhancedRelations(), relations);
}

} // namespace
