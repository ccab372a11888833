/*
 * Checks how the current database is opened and closed, how an empty recordset is recognised, and
 * which SQL the member views get. The database tests work through globals: gCurDBPath names the
 * file, OpenCurrentDB opens it into gDB, and queries then run on gDB. BuildMemberSQL is tested
 * twice over, first as exact text from a table of cases, then by running its SQL on real rows and
 * comparing the last names that come back. It reads its filters from globals too, so a test has to
 * set those before the call.
 */
#include "core/DBcommon.h"
#include "core/tests/CoreDbFixture.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

using namespace kb;
using coretest::BoxRecorder;
using coretest::CoreDbTest;

namespace {

// Needs an open gDB. The names are sorted here, so callers compare which rows were selected and
// not the order the SQL gave them. A query without rows gives an empty list.
QStringList lastNames(const QString& sql)
{
    QStringList names;
    jet::RecordsetPtr rs = gDB->OpenRecordset(sql);
    for (; !rs->EOF_(); rs->MoveNext())
        names << rs->Fields(QStringLiteral("Last")).Value().toString().trimmed();
    rs->Close();
    names.sort();
    return names;
}

} // namespace

// OpenCurrentDB reports a missing password through its argument. The flag starts out false, so
// this shows that a protected file does not raise it.
TEST_F(CoreDbTest, OpenCurrentDBOpensAProtectedFileShared)
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    EXPECT_FALSE(unprotected);
    ASSERT_TRUE(gDB);
    // Shared: another program of the system can open it meanwhile.
    jet::DatabasePtr other = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    other->Close();
}

TEST_F(CoreDbTest, OpenCurrentDBFlagsAFileWithoutPassword)
{
    const QString bare = dataFolder() + QStringLiteral("DBbare.mdb");
    coretest::makeUnitDatabase(bare, false);
    // OpenCurrentDB takes its path from this global, so it has to be set before the call.
    gCurDBPath = bare;
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    EXPECT_TRUE(unprotected);
    // Open exclusively: nobody else gets in.
    EXPECT_THROW(jet::OpenDatabase(bare, false, false, SystemConnect()), Error);
}

// A failed open must not cost the user the database already in use. The pointer is kept from
// before, so the comparison shows that gDB still holds the very same object and not merely some
// open database.
TEST_F(CoreDbTest, OpenCurrentDBOnAMissingFileKeepsTheOpenDatabase)
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    const jet::DatabasePtr before = gDB;
    gCurDBPath = dataFolder() + QStringLiteral("nothere.mdb");
    EXPECT_THROW(OpenCurrentDB(unprotected), Error);
    EXPECT_EQ(gDB, before);
    EXPECT_FALSE(unprotected);
}

// Covers three states: nothing opened by the test, a database and a recordset both open, and a
// second close straight after the first. Using gDB after the close has to raise an Error that a
// caller can catch.
TEST_F(CoreDbTest, CloseDBObjectsIsQuietWhateverTheState)
{
    EXPECT_NO_THROW(CloseDBObjects());
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gRS = gDB->OpenRecordset(QStringLiteral("Members"));
    CloseDBObjects();
    EXPECT_NO_THROW(CloseDBObjects());
    EXPECT_THROW(gDB->OpenRecordset(QStringLiteral("Members")), Error);
}

// Being at the end is not the same as being empty. With one row, MoveNext puts the recordset at
// EOF although it has a record, so a check of EOF alone would wrongly call it empty. A null
// recordset raises an Error and does not count as empty.
TEST_F(CoreDbTest, IsEmptyRSNeedsBothEnds)
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    EXPECT_TRUE(IsEmptyRS(rs));
    addMember({{"Last", "Brown"}});
    rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    EXPECT_FALSE(IsEmptyRS(rs));
    rs->MoveNext();
    ASSERT_TRUE(rs->EOF_());
    EXPECT_FALSE(IsEmptyRS(rs));
    EXPECT_THROW(IsEmptyRS(nullptr), Error);
}

TEST_F(CoreDbTest, NoPasswordMsgRefusesTheFile)
{
    BoxRecorder boxes;
    NoPasswordMsg(QStringLiteral("/data/DBabc.mdb"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
        QStringLiteral("The selected database, /data/DBabc.mdb, has no password protection\n"
                       "so it is suspect as to origin and authenticity.\n"
                       "To maintain integrity Keelbook will not open this file."));
    // Masked because flags can carry other style bits beside those of vbCritical.
    EXPECT_EQ(boxes.boxes()[0].flags & vbCritical, vbCritical);
}

// The call leaves the database closed, so it must be opened again before the table's fields can be
// looked at.
TEST_F(CoreDbTest, TouchMembersTableLeavesTheTableAsItWasAndClosed)
{
    TouchMembersTable();
    EXPECT_THROW(gDB->OpenRecordset(QStringLiteral("Members")), Error);
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    EXPECT_FALSE(gDB->TableDefs(QStringLiteral("Members"))->Fields().Contains(QStringLiteral("Temp")));
}

// Runs without the database fixture, so it resets the shared state itself, before the cases and
// after them. The texts are compared exactly, double spaces included.
TEST(BuildMemberSQL, ViewTexts)
{
    coretest::resetCoreState();
    struct Case {
        int view;
        // View 1 takes this clause as it stands and then adds neither the affiliate nor the tag
        // condition, as the fifth case shows.
        QString filterSQL;
        // Zero means no squadron condition. Views 5 and 6 turn another number into one: 7 gives
        // Squadron = '7'.
        long squadNo;
        bool omit, tagged;
        QString order;
        QString expected;
    };
    const QString m = QStringLiteral("SELECT * FROM Members ");
    const Case cases[] = {
        {1, {}, 0, false, false, {}, m},
        {1, {}, 0, false, false, "Last, First", m + " ORDER BY Last, First"},
        {1, {}, 0, true, true, "Last", m + " WHERE Othermember IS NULL  AND Tag = TRUE ORDER BY Last"},
        {1, {}, 0, false, true, {}, m + " WHERE Tag = TRUE"},
        {1, " WHERE Squadron = '12'", 12, true, true, "Last", m + " WHERE Squadron = '12' ORDER BY Last"},
        {5, {}, 0, false, false, "Last", m + "ORDER BY Last"},
        {5, {}, 0, false, false, {}, m},
        {5, {}, 12, true, true, "Last",
            m + "WHERE Squadron = '12'  AND Othermember IS NULL  AND Tag = TRUE ORDER BY Last"},
        {5, {}, 0, true, false, {}, m + " WHERE Othermember IS NULL "},
        {5, {}, 0, false, true, {}, m + " WHERE Tag = TRUE "},
        {6, {}, 0, false, false, {},
            m
                + "WHERE (MemTypeStat NOT LIKE 'WC*' AND MemTypeStat NOT LIKE '0*' AND MemTypeStat NOT LIKE "
                  "'ST*' "
                  "OR OtherMember IS NOT NULL) ORDER BY "},
        {6, {}, 7, true, true, "Last, First",
            m
                + "WHERE (MemTypeStat NOT LIKE 'WC*' AND MemTypeStat NOT LIKE '0*' AND MemTypeStat NOT LIKE "
                  "'ST*' "
                  "OR OtherMember IS NOT NULL) AND Squadron = '7' ORDER BY Last, First"},
        {2, {}, 0, false, false, {},
            "SELECT * FROM AllSquadrons WHERE Squad_District = 12 AND Squad_Disbanded = FALSE ORDER BY "
            "Squad_Name"},
        {3, {}, 0, false, false, {}, "SELECT * FROM AllSquadrons ORDER BY Squad_District, Squad_Name"},
        {4, {}, 0, false, false, {}, "untouched"},
    };
    for (const Case& c : cases) {
        // All four globals are set on each pass, so no case inherits a filter from the one before.
        gSquadFilterSQL = c.filterSQL;
        gSquadFilterNo = c.squadNo;
        gOmitAffiliates = c.omit;
        gViewTagged = c.tagged;
        // A marker that shows whether the call wrote anything: view 4 must leave it in place.
        QString sql = QStringLiteral("untouched");
        // The 12 is the district, which shows up in the text of view 2 as Squad_District = 12.
        BuildMemberSQL(c.view, sql, c.order, 12);
        EXPECT_EQ(sql, c.expected) << "view " << c.view;
    }
    coretest::resetCoreState();
}

// Of the three rows, Member is untagged and Affiliate has OtherMember filled. With both filters on
// only Tagged is left; with affiliates allowed again, Affiliate comes back because it is tagged
// too.
TEST_F(CoreDbTest, MemberViewsSelectTheRightRows)
{
    addMember({{"Last", "Member"}, {"Tag", false}});
    addMember({{"Last", "Tagged"}, {"Tag", true}});
    addMember({{"Last", "Affiliate"}, {"OtherMember", "Friends"}, {"Tag", true}});
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    QString sql;
    gOmitAffiliates = true;
    gViewTagged = true;
    BuildMemberSQL(1, sql, QStringLiteral("Last"), 0);
    EXPECT_EQ(lastNames(sql), QStringList {"Tagged"});
    BuildMemberSQL(5, sql, QStringLiteral("Last"), 0);
    EXPECT_EQ(lastNames(sql), QStringList {"Tagged"});
    gOmitAffiliates = false;
    BuildMemberSQL(1, sql, {}, 0);
    EXPECT_EQ(lastNames(sql), (QStringList {"Affiliate", "Tagged"}));
}

// Birthdays are yyyymmdd text, so comparing them as text compares the dates. With the clock at 15
// March 2024 the limit is 20060315 and includes that day: Eighteen passes, and Younger, born a day
// later, does not. A member without a birthday is kept, while the ST type and the missing
// certificate keep out two people old enough.
TEST_F(CoreDbTest, AdultViewCutsOffEighteenYearsBeforeToday)
{
    // Fixed before the SQL is built, because the limit is worked out from the clock at that
    // moment.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    addMember({{"Last", "Eighteen"}, {"Cert", "B100001"}, {"Birthday", "20060315"}});
    addMember({{"Last", "Younger"}, {"Cert", "B100002"}, {"Birthday", "20060316"}});
    addMember({{"Last", "Unknown"}, {"Cert", "B100003"}});
    addMember({{"Last", "Student"}, {"Cert", "B100004"}, {"Birthday", "19500101"}, {"MemTypeStat", "ST"}});
    addMember({{"Last", "NoCert"}, {"Birthday", "19500101"}});
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    QString sql;
    BuildMemberSQL(7, sql, QStringLiteral("ignored"), 0);
    EXPECT_TRUE(sql.contains(QStringLiteral("Birthday <= '20060315'")));
    EXPECT_EQ(lastNames(sql), (QStringList {"Eighteen", "Unknown"}));
}
