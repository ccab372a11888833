#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/tests/CoreDbFixture.h"

using namespace kb;
using coretest::CoreDbTest;

namespace {

QString blanks(int n)
{
    return QString(n, u' ');
}

QString zeros(int n)
{
    return QString(n, QChar(0));
}

} // namespace

TEST_F(CoreDbTest, LoadOfAnEmptyRecordsetLeavesBothCopiesCleared)
{
    gMemOrig.Last = QStringLiteral("Stale");
    gMemEdit.Tag = true;
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    LoadMemberRecord();
    EXPECT_EQ(gMemOrig.Last.text(), zeros(25));
    EXPECT_FALSE(gMemEdit.Tag);
    EXPECT_EQ(gMemOrig.Mem_ID, 0);
}

TEST_F(CoreDbTest, LoadPastTheLastRowLeavesTheRecordCleared)
{
    addMember({{"Last", "Brown"}});
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    gRS->MoveNext();
    LoadMemberRecord();
    EXPECT_EQ(gMemOrig.Last.text(), zeros(25));
    EXPECT_EQ(gMemOrig.Mem_ID, 0);
}

TEST_F(CoreDbTest, LoadFitsTextsAndReadsNullsAsBlanks)
{
    const long id = addMember({{"Last", "  Brown "}, {"First", "Pat"}, {"TotYrs", 12}, {"Tag", true},
        {"mmsinum", 366123456}, {"NickOK", true}});
    openMembersAt(id);
    LoadMemberRecord();
    EXPECT_EQ(gMemOrig.Mem_ID, id);
    EXPECT_EQ(gMemOrig.Last.text(), QStringLiteral("Brown") + blanks(20));
    EXPECT_EQ(gMemOrig.First.text(), QStringLiteral("Pat") + blanks(13));
    EXPECT_EQ(gMemOrig.Email.text(), blanks(40));
    EXPECT_EQ(gMemOrig.EmailOK.text(), blanks(2));
    EXPECT_EQ(gMemOrig.TotYrs, 12);
    EXPECT_EQ(gMemOrig.GH_Merit, 0);
    EXPECT_EQ(gMemOrig.mmsinum, 366123456);
    EXPECT_TRUE(gMemOrig.Tag);
    EXPECT_TRUE(gMemOrig.NickOK);
    EXPECT_FALSE(gMemOrig.Partner);
    // gMemEdit stays cleared until the form copies the record.
    EXPECT_EQ(gMemEdit.Last.text(), zeros(25));
}

TEST_F(CoreDbTest, LoadConvertsNumbersAndSkipsMissingColumns)
{
    // An older file: numbers kept as text and real numbers, no PIN columns.
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gDB->Execute(QStringLiteral("CREATE TABLE OldMembers (Mem_ID LONG, [Last] TEXT(25), TotYrs DOUBLE, "
                                "GH_Merit TEXT(10), mmsinum TEXT(20), Tag YESNO, City TEXT(40))"));
    struct Case {
        QVariant totYrs, merit, mmsi, tag;
        int expTotYrs, expMerit, expMmsi;
        bool expTag;
    };
    const Case cases[] = {
        {12.5, "7 seas", "abc", QVariant(), 12, 7, 0, false},
        {13.5, QVariant(), "99999999999", true, 14, 0, 0, true},
        {QVariant(), "40000", "12.5", false, 0, 0, 12, false},
    };
    for (const Case& c : cases) {
        gDB->Execute(QStringLiteral("DELETE * FROM OldMembers"));
        jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("OldMembers"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Mem_ID")) = 5;
        rs->Fields(QStringLiteral("Last")) = QStringLiteral("Old");
        rs->Fields(QStringLiteral("TotYrs")) = c.totYrs;
        rs->Fields(QStringLiteral("GH_Merit")) = c.merit;
        rs->Fields(QStringLiteral("mmsinum")) = c.mmsi;
        rs->Fields(QStringLiteral("Tag")) = c.tag;
        rs->Fields(QStringLiteral("City")) = QString(31, u'c');
        rs->Update();
        rs->Close();
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM OldMembers"));
        LoadMemberRecord();
        EXPECT_EQ(gMemOrig.Mem_ID, 5);
        EXPECT_EQ(gMemOrig.Last.trimmed(), QStringLiteral("Old"));
        EXPECT_EQ(gMemOrig.TotYrs, c.expTotYrs);
        EXPECT_EQ(gMemOrig.GH_Merit, c.expMerit);
        EXPECT_EQ(gMemOrig.mmsinum, c.expMmsi);
        EXPECT_EQ(gMemOrig.Tag, c.expTag);
        EXPECT_EQ(gMemOrig.City.text(), QString(30, u'c'));
        EXPECT_EQ(gMemOrig.PinNumber.text(), zeros(8));
        gRS->Close();
    }
}

TEST_F(CoreDbTest, SetMemberFieldWritesNullOrFillsTheColumn)
{
    const long id = addMember({{"Last", "Brown"}, {"Email", "pat@example.org"}});
    openMembersAt(id);
    gRS->Edit();
    SetMemberField(QString(), QStringLiteral("Email"));
    EXPECT_TRUE(gFieldChanged);
    gFieldChanged = false;
    SetMemberField(QStringLiteral("1234"), QStringLiteral("PinNumber"));
    EXPECT_FALSE(gFieldChanged);
    gRS->Update();
    EXPECT_TRUE(column(id, QStringLiteral("Email")).isNull());
    EXPECT_EQ(column(id, QStringLiteral("PinNumber")).toString(), QStringLiteral("1234    "));
}
