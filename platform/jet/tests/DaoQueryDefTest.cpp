/*
 * Exercises stored and temporary queries against the fixture's database of four members: how their
 * text is shaped and typed, when their dates change, what closing a handle affects, and whether
 * joins in a query designer's style give the same rows however they are opened. Each test starts
 * from a newly made database held open in the fixture, creates queries through it, then looks them
 * up again through the collection or runs them by name. Failures are checked by engine error
 * number through errorOf, where 0 means that the statement ran.
 */
#include "platform/jet/tests/DaoFixture.h"

#include <QThread>
#include <functional>

namespace {

using daotest::errorOf;

class DaoQueryDef : public daotest::DaoTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: makeDatabase creates its file under the per-test
        // folder that the base class provides.
        DaoTest::SetUp();
        db = makeDatabase();
    }
    jet::DatabasePtr db;
};

TEST_F(DaoQueryDef, StoredQueriesKeepTheirShapedTextAndType)
{
    db->CreateQueryDef(QStringLiteral("Join_Members_UserFields"),
        QStringLiteral("SELECT DISTINCTROW\nMembers.*,UserFields.*\nFROM Members\nINNER JOIN UserFields\nON "
                       "Members.Mem_ID = UserFields.Mem_ID"));
    db->CreateQueryDef(QStringLiteral("MakeCopy"), QStringLiteral("SELECT * INTO MembersCopy FROM Members"));
    db->CreateQueryDef(QStringLiteral("Untag"), QStringLiteral("UPDATE Members SET Tag = False"));
    db->CreateQueryDef(QStringLiteral("Purge"), QStringLiteral("DELETE * FROM Members WHERE Last = 'Smith'"));
    // Names are compared without regard to case, and tables and queries share one set of names:
    // "untag" collides with the query Untag, and "Members" with the table.
    EXPECT_EQ(
        errorOf([&] { db->CreateQueryDef(QStringLiteral("untag"), QStringLiteral("SELECT 1")); }), 3012);
    EXPECT_EQ(
        errorOf([&] { db->CreateQueryDef(QStringLiteral("Members"), QStringLiteral("SELECT 1")); }), 3012);

    // Listed in order of creation, which is the order QueryDefs(i) must give; an alphabetical
    // order would put Purge before Untag.
    const struct {
        const char* name;
        int type;
    } cases[] = {{"Join_Members_UserFields", jet::dbQSelect}, {"MakeCopy", jet::dbQMakeTable},
        {"Untag", jet::dbQUpdate}, {"Purge", jet::dbQDelete}};
    // Four also shows that the two refused creations stored nothing. It is an assertion that ends
    // the test, since the loop below indexes up to 3.
    ASSERT_EQ(db->QueryDefs().Count(), 4);
    for (int i = 0; i < 4; ++i) {
        auto query = db->QueryDefs(i);
        EXPECT_EQ(query->Name(), QString::fromLatin1(cases[i].name));
        EXPECT_EQ(query->Type(), cases[i].type) << cases[i].name;
        EXPECT_TRUE(query->SQL().endsWith(QStringLiteral(";\r\n"))) << cases[i].name;
    }
    // The shaped text puts FROM on its own line, ends lines with CR LF and closes with a
    // semicolon, although the text passed in had none of these.
    EXPECT_EQ(db->QueryDefs(QStringLiteral("MakeCopy"))->SQL(),
        QStringLiteral("SELECT * INTO MembersCopy\r\nFROM Members;\r\n"));

    // Both tables have a Mem_ID, so the joined field carries its table's name to stay distinct.
    auto join = db->QueryDefs(QStringLiteral("join_members_userfields"))->OpenRecordset();
    EXPECT_EQ(join->RecordCount(), 4);
    EXPECT_EQ(join->Fields(0).Name(), QStringLiteral("Members.Mem_ID"));
    // A stored query can stand where a table does. The fixture fills Boat with 'Boat ' & Last, so
    // the Jet wildcard in '*Jones' matches only "Boat Jones".
    auto byName
        = db->OpenRecordset(QStringLiteral("SELECT Last, Boat FROM Join_Members_UserFields WHERE Boat LIKE "
                                           "'*Jones' ORDER BY Last"));
    EXPECT_EQ(byName->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));

    db->QueryDefs(QStringLiteral("Untag"))->Execute();
    // Execute also takes a stored query's name in place of SQL. One member is called Smith, hence
    // one record affected.
    db->Execute(QStringLiteral("Purge"), jet::dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 1);
    db->QueryDefs(QStringLiteral("MakeCopy"))->Execute();
    EXPECT_TRUE(db->TableDefs().Contains(QStringLiteral("MembersCopy")));
    // A select query returns rows and changes nothing, so executing it is refused with 3065.
    EXPECT_EQ(errorOf([&] { db->QueryDefs(QStringLiteral("Join_Members_UserFields"))->Execute(); }), 3065);

    db->QueryDefs().Delete(QStringLiteral("Join_Members_UserFields"));
    EXPECT_EQ(db->QueryDefs().Count(), 3);
    // Once deleted, the name is unknown both as a source of records (3078) and as an item of the
    // collection (3265).
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Join_Members_UserFields")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->QueryDefs().Delete(QStringLiteral("Join_Members_UserFields")); }), 3265);
}

TEST_F(DaoQueryDef, StoredQueriesKeepTheirCreationDateThroughANewText)
{
    // Taken a second early so that the comparison below does not hinge on how finely the creation
    // time is kept.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    db->CreateQueryDef(
        QStringLiteral("Smiths"), QStringLiteral("SELECT Last FROM Members WHERE Last = 'Smith'"));
    auto query = db->QueryDefs(QStringLiteral("Smiths"));
    const QDateTime created = query->DateCreated();
    EXPECT_GE(created, before);
    EXPECT_EQ(query->LastUpdated(), created);

    // Without a pause both times could fall on the same clock reading, and the strict comparison
    // of LastUpdated would fail.
    QThread::msleep(20);
    query->setSQL(QStringLiteral("SELECT Last FROM Members WHERE Last = 'Jones'"));
    auto reread = db->QueryDefs(QStringLiteral("Smiths"));
    EXPECT_EQ(reread->DateCreated(), created);
    EXPECT_GT(reread->LastUpdated(), created);

    auto temporary = db->CreateQueryDef(QString(), QStringLiteral("SELECT 1"));
    EXPECT_FALSE(temporary->DateCreated().isValid());
}

TEST_F(DaoQueryDef, TemporaryQueriesAreNotStored)
{
    // An empty name makes the query temporary. Its text can still be replaced, even by one of
    // another type: here a select becomes an update on the same handle.
    auto query = db->CreateQueryDef(QString(), QStringLiteral("SELECT Last FROM Members WHERE Tag = False"));
    EXPECT_EQ(query->OpenRecordset()->RecordCount(), 4);
    query->setSQL(QStringLiteral("UPDATE Members SET Tag = True WHERE Last = 'Smith'"));
    query->Execute();
    EXPECT_EQ(query->RecordsAffected(), 1);
    EXPECT_EQ(db->QueryDefs().Count(), 0);
    query->Close();
    EXPECT_EQ(errorOf([&] { query->Execute(); }), 3420);
}

// A caller closes the query it looked up; the next look-up, by name, by
// index or in a loop, and a handle another caller holds, still work.
TEST_F(DaoQueryDef, ClosingALookedUpQueryClosesOnlyThatHandle)
{
    db->CreateQueryDef(QStringLiteral("Smiths"), QStringLiteral("SELECT Last FROM Members WHERE Last = 'Smith'"));
    const jet::QueryDefPtr held = db->QueryDefs(QStringLiteral("Smiths"));
    // The rounds run in turn on the same database with nothing reset between them, so a look-up
    // spoiled by one closer would show in the checks that follow.
    const std::function<void()> closers[] = {
        [&] { db->QueryDefs(QStringLiteral("smiths"))->Close(); },
        [&] { db->QueryDefs(0)->Close(); },
        [&] {
            for (const jet::QueryDefPtr& query : db->QueryDefs())
                query->Close();
        },
    };
    for (const auto& close : closers) {
        close();
        EXPECT_EQ(db->QueryDefs(QStringLiteral("Smiths"))->Type(), jet::dbQSelect);
        EXPECT_EQ(db->QueryDefs(0)->OpenRecordset()->RecordCount(), 1);
        for (const jet::QueryDefPtr& query : db->QueryDefs())
            EXPECT_EQ(query->Name(), QStringLiteral("Smiths"));
        EXPECT_EQ(held->OpenRecordset()->RecordCount(), 1);
    }
    held->Close();
    EXPECT_EQ(errorOf([&] { held->SQL(); }), 3420) << "the closed handle itself is closed";
    EXPECT_TRUE(db->QueryDefs(QStringLiteral("Smiths"))->SQL().contains(QStringLiteral("'Smith'")));
}

// Query designers nest their joins to the right, name fields as
// [Table.Field] and sort by fields of any joined table, shown or not, with
// DESC right after the bracket. Each shape opens as written, as the stored
// query the engine keeps, and by that query's name, in the same order.
TEST_F(DaoQueryDef, DesignedJoinsAndSortsOpenAsWrittenAndAsStored)
{
    db->Execute(QStringLiteral("CREATE TABLE Boats (Boat TEXT(30), Len LONG)"));
    db->Execute(QStringLiteral("CREATE TABLE Ranks (Rank TEXT(10), Title TEXT(20))"));
    // Boat names match those the fixture gives UserFields, so each member joins to one boat. Two
    // boats share the length 20 to give the sorts a tie and the grouping a count of 2.
    for (const char* values :
        {"'Boat Smith', 30", "'Boat Jones', 20", "'Boat Brown', 40", "'Boat Adams', 20"})
        db->Execute(QStringLiteral("INSERT INTO Boats VALUES (%1)").arg(QLatin1String(values)));
    db->Execute(QStringLiteral("INSERT INTO Ranks VALUES ('R', 'Rear')"));
    const QString chain = QStringLiteral(" FROM [Members] INNER JOIN ([UserFields] INNER JOIN [Boats] ON "
                                         "[UserFields].[Boat]=[Boats].[Boat]) ON "
                                         "[Members].[Mem_ID]=[UserFields].[Mem_ID]");
    // All four members have rank 'R', so the single Ranks row joins to each of them.
    const QString shared = QStringLiteral(" FROM [Members] INNER JOIN ([Ranks] INNER JOIN [UserFields] ON "
                                          "[Ranks].[Rank]=[UserFields].[Rank]) ON "
                                          "[Members].[Mem_ID]=[UserFields].[Mem_ID]");
    // In the first case Brown (40) and Smith (30) lead, and the tie at 20 is settled by name,
    // Adams before Jones. The second sorts by a boat name it does not select: Adams, Brown, Jones,
    // Smith, which shows as Dirk, Cora, Bert, Anna.
    const struct {
        QString sql;
        const char* rows;
    } cases[] = {
        {"SELECT [Members.Last],[Boats.Len]" + chain + " ORDER BY [Boats.Len]DESC,[Members.Last]",
            "Brown|40;Smith|30;Adams|20;Jones|20"},
        {"SELECT [Members.First],[Ranks.Title]" + shared + " ORDER BY [UserFields.Boat]",
            "Dirk|Rear;Cora|Rear;Bert|Rear;Anna|Rear"},
        {"SELECT [Members.Last]" + chain + " WHERE (([Boats.Len] = 20)) ORDER BY [UserFields.Boat]DESC",
            "Jones;Adams"},
        {"SELECT [Boats.Len],Count([Members.Last]) AS CountOfMembersLast" + chain + " GROUP BY [Boats.Len]",
            "20|2;30|1;40|1"},
        {QStringLiteral("SELECT [Members.Last],[UserFields.Boat] FROM [Members] INNER JOIN [UserFields] ON "
                        "[Members].[Mem_ID]=[UserFields].[Mem_ID] ORDER BY [UserFields.Boat]DESC"),
            "Smith|Boat Smith;Jones|Boat Jones;Brown|Boat Brown;Adams|Boat Adams"},
    };
    // Reads from the recordset's current position without moving first, so it must be given one
    // just opened. Fields are joined by '|' and rows by ';'; no rows give an empty string.
    const auto rowsOf = [](const jet::RecordsetPtr& rs) {
        QStringList rows;
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                values << rs->Fields(i).Value().toString();
            rows << values.join(u'|');
        }
        return rows.join(u';');
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Each case needs a name of its own, as a repeated one would be refused with 3012.
        const QString name = QStringLiteral("Designed%1").arg(++n);
        EXPECT_EQ(rowsOf(db->CreateQueryDef(QString(), c.sql)->OpenRecordset(jet::dbOpenDynaset)), c.rows);
        // The text read back is the engine's shaped form; running it as a temporary query shows
        // that shaping kept both the meaning and the row order.
        const QString stored = db->CreateQueryDef(name, c.sql)->SQL();
        EXPECT_EQ(rowsOf(db->CreateQueryDef(QString(), stored)->OpenRecordset(jet::dbOpenDynaset)), c.rows)
            << stored.toStdString();
        EXPECT_EQ(rowsOf(db->OpenRecordset(name, jet::dbOpenSnapshot)), c.rows);
    }
}

} // namespace
