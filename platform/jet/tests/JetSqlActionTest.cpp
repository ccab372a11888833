/*
 * Runs Jet's action queries and table definitions, then checks their effect with later SELECTs,
 * the column list or SQLite's own catalogue. The fixture tests start from the sample tables of
 * makeSquadron, while the DDL tests create what they need. Statements inside a test build on one
 * another, so their order matters. run takes Jet SQL, with the schema as an optional second
 * argument, and raw takes SQL already in SQLite's form.
 */
#include "platform/jet/tests/JetSqlTest.h"

namespace {

// googletest builds a new fixture object for each test, so SetUp fills the tables again and no
// test sees the changes of another.
class JetSqlActionTest : public ::testing::Test {
protected:
    void SetUp() override { makeSquadron(db); }

    // Gives the Mem_ID values as text in ascending order, so expected lists do not depend on how
    // rows are stored. Both arguments are pasted in as Jet SQL; the default condition keeps every
    // row. The two-argument arg() replaces both marks in one pass, so a %1 inside the table name
    // would not be replaced again.
    QStringList ids(const QString& table, const QString& where = QStringLiteral("True"))
    {
        return db.run(QStringLiteral("SELECT Mem_ID FROM %1 WHERE %2 ORDER BY Mem_ID").arg(table, where));
    }

    JetSqlDb db;
};

TEST_F(JetSqlActionTest, UpdatesAsWritten)
{
    db.run(QStringLiteral("UPDATE Members SET Transfer = NULL WHERE Transfer = '0'"));
    // The rows that held '0' join those that were Null before, which makes all four members.
    EXPECT_EQ(ids(QStringLiteral("Members"), QStringLiteral("Transfer IS NULL")).size(), 4);

    // This has to run before BDUchange is cleared: the next statement resets the very flag that
    // picks the rows here.
    db.run(QStringLiteral("UPDATE Members SET LastBDU = '20240105' WHERE BDUchange = TRUE"));
    db.run(QStringLiteral("UPDATE Members SET BDUchange = FALSE WHERE BDUchange = TRUE"));
    EXPECT_EQ(
        ids(QStringLiteral("Members"), QStringLiteral("LastBDU = '20240105'")), (QStringList {"2", "3"}));
    EXPECT_TRUE(ids(QStringLiteral("Members"), QStringLiteral("BDUchange = True")).isEmpty());

    // A comparison written as a value stores Jet's True.
    db.run(QStringLiteral("UPDATE Members SET Tag = (Mem_ID > 2)"));
    EXPECT_EQ(ids(QStringLiteral("Members"), QStringLiteral("Tag = True")), (QStringList {"3", "4"}));
    // The whole OR is the assigned value, not a condition on the rows. Every member gets a new
    // Tag, so 3 keeps True, 1 gains it and 4 loses it.
    db.run(QStringLiteral("UPDATE Members SET Tag = (Mem_ID = 1) OR (Mem_ID = 3)"));

    db.run(QStringLiteral("UPDATE Members SET SquadRank = Rank WHERE Tag = TRUE"));
    // Only members 1 and 3 are tagged now. Member 1 copies Lt, member 3 has no Rank to copy, and
    // member 2 has a Rank but no Tag, so its SquadRank stays Null and shows as '-'.
    EXPECT_EQ(db.run(QStringLiteral("SELECT Nz(SquadRank, '-') FROM Members ORDER BY Mem_ID")),
        (QStringList {"Lt", "-", "-", "-"}));

    // A qualified column in SET, and brackets around it.
    db.run(QStringLiteral("UPDATE Userfields SET [Userfields.Skype] = Null"));
    EXPECT_TRUE(ids(QStringLiteral("Userfields"), QStringLiteral("Skype IS NOT NULL")).isEmpty());
}

// Each DELETE works on what the one before left, so the expected lists shrink from 1 and 2 to
// nothing.
TEST_F(JetSqlActionTest, DeletesInEachOfJetsForms)
{
    db.run(QStringLiteral("DELETE * FROM MemberCom WHERE NewOD = TRUE"));
    EXPECT_EQ(ids(QStringLiteral("MemberCom")), (QStringList {"1", "2"}));
    db.run(QStringLiteral("DELETE MemberCom.* FROM MemberCom WHERE SDN = 'd'"));
    EXPECT_EQ(ids(QStringLiteral("MemberCom")), (QStringList {"1"}));
    db.run(QStringLiteral("DELETE from MemberCom WHERE Mem_ID = 1"));
    EXPECT_TRUE(ids(QStringLiteral("MemberCom")).isEmpty());
    // Members 2 and 4 have Tag False, while Userfields holds rows for 1 and 3. Neither is in the
    // subquery's list, so both rows go.
    db.run(QStringLiteral(
        "DELETE FROM Userfields WHERE Mem_ID NOT IN (SELECT Mem_ID FROM Members WHERE Tag = False)"));
    EXPECT_TRUE(ids(QStringLiteral("Userfields")).isEmpty());
}

// Jet appends by column name: the one output column goes into Mem_ID of the
// wider table, not into its first column by chance.
TEST_F(JetSqlActionTest, InsertSelectMatchesColumnsByName)
{
    // Skype comes first on purpose: a copy by position would put the member number there and leave
    // Mem_ID Null.
    db.run(QStringLiteral("CREATE TABLE Wide (Skype TEXT(20), Mem_ID LONG)"));
    db.run(QStringLiteral(
        "INSERT INTO Wide SELECT Mem_ID FROM Members WHERE Mem_ID NOT IN (SELECT Mem_ID FROM Userfields)"));
    // Members 2 and 4 are the ones without a Userfields row. The column that the SELECT does not
    // supply stays Null.
    EXPECT_EQ(db.run(QStringLiteral("SELECT Nz(Skype, '-'), Mem_ID FROM Wide ORDER BY Mem_ID")),
        (QStringList {"-|2", "-|4"}));

    db.run(QStringLiteral("INSERT INTO Userfields SELECT Mem_ID FROM Members WHERE Mem_ID NOT IN (SELECT "
                          "Mem_ID FROM Userfields)"));
    EXPECT_EQ(ids(QStringLiteral("Userfields")), (QStringList {"1", "2", "3", "4"}));

    // SELECT * needs the schema to know the names.
    db.run(QStringLiteral("CREATE TABLE Narrow (Mem_ID LONG, Skype TEXT(20))"));
    db.run(QStringLiteral("INSERT INTO Narrow VALUES (7, 'n7')"));
    // Narrow has the two columns in the opposite order to Wide, so matching by position would swap
    // 7 and 'n7'. The schema is fetched here, after both tables have been created.
    db.run(QStringLiteral("INSERT INTO Wide SELECT * FROM Narrow"), db.schema());
    EXPECT_EQ(db.run(QStringLiteral("SELECT Skype FROM Wide WHERE Mem_ID = 7")), QStringList {"n7"});
}

TEST_F(JetSqlActionTest, MakeTableKeepsDeclaredTypesWhenTheSchemaIsKnown)
{
    db.run(
        QStringLiteral("SELECT Mem_ID, Last AS Surname, Left(First, 1) AS Initial INTO Target FROM Members "
                       "WHERE Tag = TRUE"),
        db.schema());
    EXPECT_EQ(db.run(QStringLiteral("SELECT Mem_ID, Surname, Initial FROM Target ORDER BY Mem_ID")),
        (QStringList {"1|Smith|J", "3|Brown|Z"}));
    const auto columns = db.columns(QStringLiteral("Target"));
    // ASSERT ends the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].declaredType, QStringLiteral("LONG"));
    // The type comes from Members.Last even though the output column is renamed.
    EXPECT_EQ(columns[1].declaredType, QStringLiteral("TEXT(30)"));
    // The copied text column still compares as Jet text.
    EXPECT_EQ(
        db.run(QStringLiteral("SELECT Mem_ID FROM Target WHERE Surname = 'BROWN '")), QStringList {"3"});

    // Without the schema the table is still made, from the rows.
    db.run(QStringLiteral("SELECT * INTO Copy FROM Members"));
    EXPECT_EQ(db.run(QStringLiteral("SELECT Count(*) FROM Copy")), QStringList {"4"});
}

// Synonyms collapse into one declared name, so CHAR(3) becomes TEXT(3), INTEGER becomes LONG and a
// TEXT without a length becomes TEXT(255). The counter is the exception: SQLite numbers rows
// itself only for a column declared INTEGER PRIMARY KEY.
TEST(JetSqlDdl, CreatesJetTypesWithTheirDeclaredNames)
{
    JetSqlDb db;
    db.run(QStringLiteral(
        "CREATE TABLE AllTypes (ID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, T TEXT(12) NOT NULL, Plain "
        "TEXT, "
        "C CHAR(3), V VARCHAR(40), M MEMO, LT LONGTEXT, B1 YESNO, B2 BIT, B3 LOGICAL, BT BYTE, S1 SHORT, "
        "S2 SMALLINT, S3 INTEGER2, L1 LONG, L2 INTEGER, L3 INT, CU CURRENCY, MO MONEY, SI SINGLE, RE REAL, "
        "D1 DOUBLE, D2 FLOAT, DT DATETIME, DA DATE, LB LONGBINARY, OL OLEOBJECT, IM IMAGE)"));
    QStringList types;
    for (const jet::ColumnInfo& c : db.columns(QStringLiteral("AllTypes")))
        types << c.declaredType;
    EXPECT_EQ(types.join(u' '),
        QStringLiteral(
            "INTEGER TEXT(12) TEXT(255) TEXT(3) TEXT(40) LONGTEXT LONGTEXT YESNO YESNO YESNO BYTE SHORT "
            "SHORT SHORT LONG LONG LONG CURRENCY CURRENCY SINGLE SINGLE DOUBLE DOUBLE DATETIME DATETIME "
            "LONGBINARY LONGBINARY LONGBINARY"));
    // sqlite_master keeps the text of the CREATE statement, which shows the key and collation
    // clauses that the column list above does not check.
    const QString schema
        = db.raw(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'AllTypes'")).value(0);
    EXPECT_TRUE(schema.contains(QLatin1String("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT")))
        << schema.toStdString();
    // The six are T, Plain, C, V, M and LT: memo columns compare as Jet text just like short ones.
    EXPECT_EQ(schema.count(QLatin1String("COLLATE JETTEXT")), 6) << schema.toStdString();

    // The counter numbers rows; NOT NULL holds.
    db.run(QStringLiteral("INSERT INTO AllTypes (T) VALUES ('a')"));
    db.run(QStringLiteral("INSERT INTO AllTypes (T) VALUES ('b')"));
    EXPECT_EQ(db.run(QStringLiteral("SELECT ID, T FROM AllTypes")), (QStringList {"1|a", "2|b"}));
    sqlite3* h = db.handle();
    // The row leaves out T, which is NOT NULL and has no default. Only the return code matters, so
    // no message is asked for.
    EXPECT_NE(sqlite3_exec(h,
                  jet::translateSql(QStringLiteral("INSERT INTO AllTypes (Plain) VALUES ('x')")).toUtf8(),
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
}

// The checks run as one sequence on the same tables; a row that is accepted in one step is there
// for the next.
TEST(JetSqlDdl, KeysAndIndexes)
{
    JetSqlDb db;
    sqlite3* h = db.handle();
    // True means that SQLite refused the statement. A translation error would throw instead of
    // returning, and false means the statement has taken effect.
    const auto fails = [&](const char* jetSql) {
        return sqlite3_exec(
                   h, jet::translateSql(QString::fromUtf8(jetSql)).toUtf8(), nullptr, nullptr, nullptr)
            != SQLITE_OK;
    };
    db.run(QStringLiteral(
        "CREATE TABLE Pairs (A LONG, B TEXT(5), N COUNTER, CONSTRAINT PK PRIMARY KEY (A, B))"));
    db.run(QStringLiteral("INSERT INTO Pairs (A, B) VALUES (1, 'x')"));
    EXPECT_TRUE(fails("INSERT INTO Pairs (A, B) VALUES (1, 'X ')")) << "the key compares as Jet text";
    EXPECT_FALSE(fails("INSERT INTO Pairs (A, B) VALUES (1, 'y')"));

    db.run(QStringLiteral("CREATE TABLE Cards (Cert TEXT(8), Code TEXT(4))"));
    // Cert must be unique by Jet's comparison, so 'A1' collides with the stored 'a1'. Rows without
    // a Cert do not collide, which the two Null inserts below show.
    db.run(QStringLiteral("CREATE UNIQUE INDEX CertIndex ON Cards (Cert DESC) WITH IGNORE NULL"));
    // Each table has its own index names in Jet.
    db.run(QStringLiteral("CREATE TABLE Other (Cert TEXT(8))"));
    // SQLite keeps index names in one space for the whole database, so the plain name could not be
    // used twice. sqliteIndexName makes the stored name from the table and the index name.
    db.run(QStringLiteral("CREATE INDEX CertIndex ON Other (Cert)"));
    db.run(QStringLiteral("INSERT INTO Cards VALUES ('a1', NULL)"));
    EXPECT_TRUE(fails("INSERT INTO Cards VALUES ('A1', NULL)"));
    EXPECT_FALSE(fails("INSERT INTO Cards VALUES (NULL, NULL)"));
    EXPECT_FALSE(fails("INSERT INTO Cards VALUES (NULL, NULL)"));

    db.run(QStringLiteral("ALTER TABLE Cards ADD COLUMN Note TEXT(10)"));
    db.run(QStringLiteral("ALTER TABLE Cards ADD Flag YESNO"));
    db.run(QStringLiteral("UPDATE Cards SET Note = 'Hi', Flag = True WHERE Cert = 'A1'"));
    // Finding 'Hi' by 'HI' shows that an added column gets the Jet collation too, and Flag = -1
    // shows how True was stored.
    EXPECT_EQ(
        db.run(QStringLiteral("SELECT Cert FROM Cards WHERE Note = 'HI' AND Flag = -1")), QStringList {"a1"});
    db.run(QStringLiteral("ALTER TABLE Cards DROP COLUMN Code"));
    // Cert, Note and Flag remain.
    EXPECT_EQ(db.columns(QStringLiteral("Cards")).size(), 3u);

    db.run(QStringLiteral("DROP INDEX CertIndex ON Cards"));
    // The same duplicate was refused while the index existed.
    EXPECT_FALSE(fails("INSERT INTO Cards (Cert) VALUES ('A1')"));
    db.run(QStringLiteral("DROP TABLE Cards"));
    EXPECT_TRUE(db.columns(QStringLiteral("Cards")).empty());
    // Dropping the index of Cards and then Cards itself must leave the index of the same Jet name
    // on Other in place.
    EXPECT_EQ(db.raw(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                  {jet::sqliteIndexName(QStringLiteral("Other"), QStringLiteral("CertIndex"))}),
        QStringList {"1"});
}

// SQLite cannot change a column's type in place, so translateSql refuses the statement with 3293
// and alterColumnOf reads out what a rebuild needs.
TEST(JetSqlDdl, AlterColumnIsLeftToATableRebuild)
{
    const QString sql = QStringLiteral("ALTER TABLE Members ALTER COLUMN Cert TEXT(12) NOT NULL;");
    EXPECT_EQ(errorOf([&] { jet::translateSql(sql); }), 3293);
    const auto change = jet::alterColumnOf(sql);
    // Stops here when nothing was parsed, since the lines below dereference the optional.
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->table, QStringLiteral("Members"));
    EXPECT_EQ(change->column, QStringLiteral("Cert"));
    EXPECT_EQ(change->declaredType, QStringLiteral("TEXT(12)"));
    EXPECT_TRUE(change->notNull);
    // Other forms of ALTER TABLE give no value instead of throwing, so a caller can ask about such
    // a statement first.
    EXPECT_FALSE(jet::alterColumnOf(QStringLiteral("ALTER TABLE Members ADD COLUMN X LONG")).has_value());
}

} // namespace
