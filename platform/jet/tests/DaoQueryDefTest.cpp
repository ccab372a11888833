#include "platform/jet/tests/DaoFixture.h"

#include <QThread>

namespace {

using daotest::errorOf;

class DaoQueryDef : public daotest::DaoTest {
protected:
    void SetUp() override
    {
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
    EXPECT_EQ(
        errorOf([&] { db->CreateQueryDef(QStringLiteral("untag"), QStringLiteral("SELECT 1")); }), 3012);
    EXPECT_EQ(
        errorOf([&] { db->CreateQueryDef(QStringLiteral("Members"), QStringLiteral("SELECT 1")); }), 3012);

    const struct {
        const char* name;
        int type;
    } cases[] = {{"Join_Members_UserFields", jet::dbQSelect}, {"MakeCopy", jet::dbQMakeTable},
        {"Untag", jet::dbQUpdate}, {"Purge", jet::dbQDelete}};
    ASSERT_EQ(db->QueryDefs().Count(), 4);
    for (int i = 0; i < 4; ++i) {
        auto query = db->QueryDefs(i);
        EXPECT_EQ(query->Name(), QString::fromLatin1(cases[i].name));
        EXPECT_EQ(query->Type(), cases[i].type) << cases[i].name;
        EXPECT_TRUE(query->SQL().endsWith(QStringLiteral(";\r\n"))) << cases[i].name;
    }
    EXPECT_EQ(db->QueryDefs(QStringLiteral("MakeCopy"))->SQL(),
        QStringLiteral("SELECT * INTO MembersCopy\r\nFROM Members;\r\n"));

    auto join = db->QueryDefs(QStringLiteral("join_members_userfields"))->OpenRecordset();
    EXPECT_EQ(join->RecordCount(), 4);
    EXPECT_EQ(join->Fields(0).Name(), QStringLiteral("Members.Mem_ID"));
    auto byName
        = db->OpenRecordset(QStringLiteral("SELECT Last, Boat FROM Join_Members_UserFields WHERE Boat LIKE "
                                           "'*Jones' ORDER BY Last"));
    EXPECT_EQ(byName->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));

    db->QueryDefs(QStringLiteral("Untag"))->Execute();
    db->Execute(QStringLiteral("Purge"), jet::dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 1);
    db->QueryDefs(QStringLiteral("MakeCopy"))->Execute();
    EXPECT_TRUE(db->TableDefs().Contains(QStringLiteral("MembersCopy")));
    EXPECT_EQ(errorOf([&] { db->QueryDefs(QStringLiteral("Join_Members_UserFields"))->Execute(); }), 3065);

    db->QueryDefs().Delete(QStringLiteral("Join_Members_UserFields"));
    EXPECT_EQ(db->QueryDefs().Count(), 3);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Join_Members_UserFields")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->QueryDefs().Delete(QStringLiteral("Join_Members_UserFields")); }), 3265);
}

TEST_F(DaoQueryDef, StoredQueriesKeepTheirCreationDateThroughANewText)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    db->CreateQueryDef(QStringLiteral("Smiths"), QStringLiteral("SELECT Last FROM Members WHERE Last = 'Smith'"));
    auto query = db->QueryDefs(QStringLiteral("Smiths"));
    const QDateTime created = query->DateCreated();
    EXPECT_GE(created, before);
    EXPECT_EQ(query->LastUpdated(), created);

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
    auto query = db->CreateQueryDef(QString(), QStringLiteral("SELECT Last FROM Members WHERE Tag = False"));
    EXPECT_EQ(query->OpenRecordset()->RecordCount(), 4);
    query->setSQL(QStringLiteral("UPDATE Members SET Tag = True WHERE Last = 'Smith'"));
    query->Execute();
    EXPECT_EQ(query->RecordsAffected(), 1);
    EXPECT_EQ(db->QueryDefs().Count(), 0);
    query->Close();
    EXPECT_EQ(errorOf([&] { query->Execute(); }), 3420);
}

} // namespace
