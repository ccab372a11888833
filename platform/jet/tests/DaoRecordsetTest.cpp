#include "platform/jet/tests/DaoFixture.h"

namespace {

using daotest::errorOf;

class DaoRecordset : public daotest::DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db = makeDatabase();
    }
    jet::DatabasePtr db;
};

TEST_F(DaoRecordset, WalksAndPositions)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last"));
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(column(rs, QStringLiteral("last")), (QStringList {"Adams", "Brown", "Jones", "Smith"}));
    EXPECT_TRUE(rs->EOF_());
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")).Value(); }), 3021);
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    rs->setAbsolutePosition(1);
    EXPECT_EQ(rs->Fields(1).Name(), QStringLiteral("Cert"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    const QVariant mark = rs->Bookmark();
    rs->Move(2);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->setBookmark(mark);
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    EXPECT_EQ(errorOf([&] { rs->setBookmark(QVariant()); }), 3159);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Nope")); }), 3265);

    auto empty = db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Mem_ID = 0"));
    EXPECT_TRUE(empty->BOF() && empty->EOF_());
    EXPECT_EQ(empty->AbsolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), 3021);
}

TEST_F(DaoRecordset, FieldsDescribeTheirColumns)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    const struct {
        const char* name;
        int type;
        long size;
    } cases[] = {{"Mem_ID", jet::dbLong, 4}, {"Cert", jet::dbText, 7}, {"Tag", jet::dbBoolean, 1},
        {"Joined", jet::dbDate, 8}, {"Dues", jet::dbCurrency, 8}, {"Notes", jet::dbMemo, 0}};
    for (const auto& c : cases) {
        const jet::Field& f = rs->Fields(QString::fromLatin1(c.name));
        EXPECT_EQ(f.Type(), c.type) << c.name;
        EXPECT_EQ(f.Size(), c.size) << c.name;
        EXPECT_EQ(f.SourceTable(), QStringLiteral("Members")) << c.name;
    }
    EXPECT_TRUE(rs->Fields(QStringLiteral("Mem_ID")).Attributes() & jet::dbAutoIncrField);
    EXPECT_EQ(rs->Fields(QStringLiteral("Tag")).Value(), QVariant(false));
    EXPECT_TRUE(rs->Fields(QStringLiteral("Joined")).Value().isNull());
}

TEST_F(DaoRecordset, WritesAreConvertedOrRefused)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")) = QStringLiteral("X"); }), 3020);
    rs->Edit();
    const struct {
        const char* field;
        QVariant value;
        long error;
        QVariant stored;
    } cases[] = {
        {"Tag", true, 0, true},
        {"Tag", QStringLiteral("No"), 0, false},
        {"Tag", QStringLiteral("maybe"), 3421, {}},
        {"Joined", QStringLiteral("2024/03/15"), 0, QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"Joined", QStringLiteral("3/15/2024"), 0, QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"Joined", QStringLiteral("20240315x"), 3421, {}},
        {"Dues", QStringLiteral("12.5"), 0, 12.5},
        {"Dues", QStringLiteral("twelve"), 3421, {}},
        {"Cert", QStringLiteral("A1234567"), 3163, {}},
        {"Cert", QString(), 0, QString()},
        {"Notes", QVariant(), 0, QVariant()},
        {"Mem_ID", 99, 3164, {}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.field);
        EXPECT_EQ(errorOf([&] { rs->Fields(name) = c.value; }), c.error)
            << c.field << " " << c.value.toString().toStdString();
        if (c.error == 0) {
            EXPECT_EQ(rs->Fields(name).Value(), c.stored) << c.field;
        }
    }
    rs->Update();
    auto check = db->OpenRecordset(QStringLiteral("SELECT Tag, Cert, Notes FROM Members ORDER BY Mem_ID"));
    EXPECT_EQ(check->Fields(QStringLiteral("Tag")).Value(), QVariant(false));
    EXPECT_FALSE(check->Fields(QStringLiteral("Cert")).Value().isNull());
    EXPECT_EQ(check->Fields(QStringLiteral("Cert")).Value().toString(), QString());
    EXPECT_TRUE(check->Fields(QStringLiteral("Notes")).Value().isNull());
    auto raw = db->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM Members WHERE Tag = -1"));
    EXPECT_EQ(raw->Fields(0).Value().toInt(), 0);
}

TEST_F(DaoRecordset, FindsWithCriteriaAndBoundValues)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last"));
    rs->FindFirst(QStringLiteral("Cert = ?"), {QStringLiteral("A000003")});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    rs->FindNext(QStringLiteral("Last LIKE '*s' OR First = \"Anna\""));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));
    rs->FindNext(QStringLiteral("Last LIKE '*s' OR First = \"Anna\""));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    rs->FindPrevious(QStringLiteral("Members.Mem_ID = 4"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Adams"));
    rs->FindLast(QStringLiteral("Tag = False"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    rs->FindFirst(QStringLiteral("Cert = ?"), {QStringLiteral("x' OR 'a' = 'a")});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    rs->FindFirst(QStringLiteral("Joined IS NULL AND NOT (Last = 'smith')"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Adams"));
    EXPECT_NE(errorOf([&] { rs->FindFirst(QStringLiteral("Last = = 'x'")); }), 0);

    auto totals = db->OpenRecordset(QStringLiteral("SELECT Tag, Count(*) AS N FROM Members GROUP BY Tag"));
    totals->FindFirst(QStringLiteral("N = 4"));
    EXPECT_FALSE(totals->NoMatch());
}

TEST_F(DaoRecordset, KeysetWalkVisitsEachRowOnceWhileItsSortColumnChanges)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Tag = False ORDER BY Last"));
    QStringList seen;
    while (!rs->EOF_()) {
        seen << rs->Fields(QStringLiteral("Last")).Value().toString();
        rs->Edit();
        rs->Fields(QStringLiteral("Last"))
            = QStringLiteral("Z") + rs->Fields(QStringLiteral("Last")).Value().toString();
        rs->Fields(QStringLiteral("Tag")) = true;
        rs->Update();
        rs->MoveNext();
    }
    EXPECT_EQ(seen, (QStringList {"Adams", "Brown", "Jones", "Smith"}));
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(column(rs, QStringLiteral("Last")), (QStringList {"ZAdams", "ZBrown", "ZJones", "ZSmith"}));
}

TEST_F(DaoRecordset, AddedRowsJoinTheSetAndDeletedRowsLeaveIt)
{
    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Cert, Last FROM Members WHERE Last <> 'Zeta' ORDER BY Last"));
    rs->MoveFirst();
    rs->AddNew();
    const QVariant id = rs->Fields(QStringLiteral("Mem_ID")).Value();
    EXPECT_EQ(id.toInt(), 5);
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Zeta");
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Adams"));
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(rs->Fields(QStringLiteral("Mem_ID")).Value(), id);
    rs->FindFirst(QStringLiteral("Last = 'Zeta'"));
    EXPECT_FALSE(rs->NoMatch());
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Zeta"));

    rs->MoveFirst();
    rs->Delete();
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")).Value(); }), 3167);
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    EXPECT_EQ(column(rs, QStringLiteral("Last")), (QStringList {"Brown", "Jones", "Smith", "Zeta"}));

    rs->MoveFirst();
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Changed");
    rs->CancelUpdate();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);
}

TEST_F(DaoRecordset, ValuesStayCurrentWithChangesMadeElsewhere)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    auto snapshot
        = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"), jet::dbOpenSnapshot);
    db->Execute(QStringLiteral("UPDATE Members SET Last = 'Renamed' WHERE Mem_ID = 1"));
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(snapshot->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    EXPECT_EQ(errorOf([&] { snapshot->Edit(); }), 3027);
    db->Execute(QStringLiteral("DELETE FROM Members WHERE Mem_ID = 1"));
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")).Value(); }), 3167);
}

// Every kind of stored value reads back as written, Null apart from empty
// text; a change made elsewhere renews a row's table columns and keeps its
// computed ones.
TEST_F(DaoRecordset, StoredValuesReadBackByKind)
{
    db->Execute(QStringLiteral(
        "CREATE TABLE Kinds (ID COUNTER PRIMARY KEY, T TEXT(10), M MEMO, L LONG, D DOUBLE, B LONGBINARY)"));
    const QByteArray bytes("\x01\x00\x02", 3);
    auto table = db->OpenRecordset(QStringLiteral("Kinds"), jet::dbOpenTable);
    table->AddNew();
    table->Fields(QStringLiteral("T")) = QString(QLatin1String(""));
    table->Fields(QStringLiteral("M")) = QStringLiteral("F\u00e4hre \u2693");
    table->Fields(QStringLiteral("L")) = -7;
    table->Fields(QStringLiteral("D")) = 2.5;
    table->Fields(QStringLiteral("B")) = bytes;
    table->Update();
    table->AddNew();
    table->Update();

    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT T, M, L, D, B, L * 1000000000 AS Big FROM Kinds ORDER BY ID"));
    const auto value = [&](const char* name) { return rs->Fields(QString::fromLatin1(name)).Value(); };
    EXPECT_FALSE(value("T").isNull());
    EXPECT_EQ(value("T").toString(), QString());
    EXPECT_EQ(value("M").toString(), QStringLiteral("F\u00e4hre \u2693"));
    EXPECT_EQ(value("L"), QVariant(-7));
    EXPECT_EQ(value("D"), QVariant(2.5));
    EXPECT_EQ(value("B").toByteArray(), bytes);
    EXPECT_EQ(value("Big"), QVariant(qlonglong(-7000000000)));
    EXPECT_EQ(rs->Fields(QStringLiteral("Big")).Type(), jet::dbLong);
    rs->MoveNext();
    for (const char* name : {"T", "M", "L", "D", "B", "Big"})
        EXPECT_TRUE(value(name).isNull()) << name;

    rs->MoveFirst();
    db->Execute(QStringLiteral("UPDATE Kinds SET T = 'x' WHERE ID = 1"));
    EXPECT_EQ(value("T").toString(), QStringLiteral("x"));
    EXPECT_EQ(value("B").toByteArray(), bytes);
    EXPECT_EQ(value("Big"), QVariant(qlonglong(-7000000000)));
    rs->Edit();
    EXPECT_EQ(value("M").toString(), QStringLiteral("F\u00e4hre \u2693"));
}

TEST_F(DaoRecordset, JoinedSelectIsUpdatableThroughEachBaseTable)
{
    auto rs = db->OpenRecordset(QStringLiteral(
        "SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID ORDER BY Last"));
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("Members.Mem_ID"));
    EXPECT_EQ(rs->Fields(QStringLiteral("UserFields.Mem_ID")).SourceTable(), QStringLiteral("UserFields"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Boat")).Name(), QStringLiteral("Boat"));
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Mem_ID")); }), 3265);

    rs->FindFirst(QStringLiteral("Members.Mem_ID = 2"));
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Jonas");
    rs->Fields(QStringLiteral("Boat")) = QStringLiteral("Seaspray");
    rs->Update();

    auto members = db->OpenRecordset(QStringLiteral("SELECT Last FROM Members WHERE Mem_ID = 2"));
    auto user = db->OpenRecordset(QStringLiteral("SELECT Boat FROM UserFields WHERE Mem_ID = 2"));
    EXPECT_EQ(members->Fields(0).Value().toString(), QStringLiteral("Jonas"));
    EXPECT_EQ(user->Fields(0).Value().toString(), QStringLiteral("Seaspray"));

    auto projection
        = db->OpenRecordset(QStringLiteral("SELECT Members.Last, Boat FROM Members, UserFields WHERE "
                                           "Members.Mem_ID = UserFields.Mem_ID AND Members.Mem_ID = 3"));
    projection->Edit();
    projection->Fields(QStringLiteral("Boat")) = QStringLiteral("Gull");
    projection->Update();
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT Boat FROM UserFields WHERE Mem_ID = 3"))->Fields(0).Value(),
        QVariant(QStringLiteral("Gull")));
}

TEST_F(DaoRecordset, TableTypeSeeksOnItsIndex)
{
    db->Execute(QStringLiteral("CREATE INDEX ByName ON Members (Last, First)"));
    auto rs = db->OpenRecordset(QStringLiteral("Members"), jet::dbOpenTable);
    EXPECT_EQ(errorOf([&] { rs->Seek(QStringLiteral("="), {1}); }), 3019);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {3});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    rs->setIndex(QStringLiteral("ByName"));
    EXPECT_EQ(column(rs, QStringLiteral("Last")), (QStringList {"Adams", "Brown", "Jones", "Smith"}));
    rs->Seek(QStringLiteral(">="), {QStringLiteral("c")});
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));
    rs->Seek(QStringLiteral("<"), {QStringLiteral("jones")});
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    rs->Seek(QStringLiteral("="), {QStringLiteral("Nobody")});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(errorOf([&] { rs->setIndex(QStringLiteral("Missing")); }), 3015);
    auto dynaset = db->OpenRecordset(QStringLiteral("Members"));
    EXPECT_EQ(errorOf([&] { dynaset->setIndex(QStringLiteral("ByName")); }), 3251);
}

TEST_F(DaoRecordset, FailedUpdateInATransactionLeavesTheRecordsetUsable)
{
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX ByCert ON Members (Cert)"));
    auto& workspace = jet::DBEngine::Workspaces(0);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    workspace.BeginTrans();
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Inside");
    rs->Update();
    rs->MoveNext();
    rs->Edit();
    rs->Fields(QStringLiteral("Cert")) = QStringLiteral("A000001");
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3022);
    workspace.Rollback();
    rs->CancelUpdate();
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("After");
    rs->Update();
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT Last FROM Members WHERE Mem_ID = 1"))->Fields(0).Value(),
        QVariant(QStringLiteral("After")));
}

TEST_F(DaoRecordset, BadSourcesGiveTheEngineErrors)
{
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Nowhere")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Nowhere")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT Nothing FROM Members")); }), 3061);
    EXPECT_EQ(
        errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Members"), jet::dbOpenTable); }), 3219);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("SELECT * FROM Members")); }), 3065);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO Members (Mem_ID) VALUES (1)")); }), 3022);
}

} // namespace
