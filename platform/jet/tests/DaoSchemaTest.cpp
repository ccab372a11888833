/*
 * Google Test cases for the schema side of the jet layer: tables, fields, indexes, relations, and
 * the size limits of text fields. A test starts from a database that already holds the Members and
 * UserFields tables, changes it through the object collections or through SQL, and then checks the
 * result from the other side, by reading collections, querying rows or catching a refusal. Objects
 * are built in two stages: a Create call makes one that is filled in first, and Append to its
 * collection puts it into the database. Refusals are compared by error number through errorOf. The
 * size tests also open the file directly with SQLite, to show that the limits live in the file and
 * not just in the layer.
 */
#include "platform/jet/tests/DaoFixture.h"

#include <QThread>
#include <sqlite3.h>

namespace {

using daotest::errorOf;

class DaoSchema : public daotest::DaoTest {
protected:
    // The base SetUp runs first, and only then is the database made and kept in db for the test
    // body.
    void SetUp() override
    {
        DaoTest::SetUp();
        db = makeDatabase();
    }
    // Walks TableDefs afresh on each call, so a result shows the tables as they are now, in
    // collection order. Tables with the dbSystemObject bit are left out, which lets tests compare
    // against an exact list.
    QStringList userTables()
    {
        QStringList names;
        for (const auto& table : db->TableDefs())
            if (!(table->Attributes() & jet::dbSystemObject))
                names << table->Name();
        return names;
    }
    // The open database the tests work on. The trigger test closes it, resets it and puts a
    // reopened one in its place, so objects taken from the old handle should not be carried across
    // that point.
    jet::DatabasePtr db;
};

TEST_F(DaoSchema, TablesAreListedInCreationOrderWithSystemTablesFlagged)
{
    auto table = db->CreateTableDef(QStringLiteral("Boats"));
    auto id = table->CreateField(QStringLiteral("Boat_ID"), jet::dbLong);
    // The flag is OR-ed in so that the attribute bits CreateField already set are kept.
    id->setAttributes(id->Attributes() | jet::dbAutoIncrField);
    table->Fields().Append(id);
    auto name = table->CreateField(QStringLiteral("Name"), jet::dbText, 30);
    name->setRequired(true);
    // The default is an expression, so the text value carries its own quotes. The property gives
    // them back unchanged, while a new row shows the evaluated value, Unnamed, without them.
    name->setDefaultValue(QStringLiteral("\"Unnamed\""));
    name->setValidationRule(QStringLiteral("Len([Name]) > 1"));
    name->setValidationText(QStringLiteral("Too short"));
    table->Fields().Append(name);
    // Field names are compared without regard to case, so "name" collides with "Name". The refusal
    // comes from Append, while the table itself is still not in the database, and the count of 2
    // below shows nothing was added.
    EXPECT_EQ(
        errorOf([&] { table->Fields().Append(table->CreateField(QStringLiteral("name"), jet::dbText, 5)); }),
        3191);
    db->TableDefs().Append(table);
    EXPECT_EQ(errorOf([&] { db->TableDefs().Append(table); }), 3010);

    EXPECT_EQ(userTables(), (QStringList {"Members", "UserFields", "Boats"}));
    // Lookup by name ignores case too, for system tables as for "BOATS" below.
    EXPECT_TRUE(db->TableDefs(QStringLiteral("msyskbobjects"))->Attributes() & jet::dbSystemObject);
    auto boats = db->TableDefs(QStringLiteral("BOATS"));
    EXPECT_EQ(boats->Fields().Count(), 2);
    const jet::Field& kept = boats->Fields(QStringLiteral("Name"));
    EXPECT_EQ(kept.Size(), 30);
    EXPECT_TRUE(kept.Required());
    EXPECT_EQ(kept.DefaultValue(), QStringLiteral("\"Unnamed\""));
    EXPECT_EQ(kept.ValidationRule(), QStringLiteral("Len([Name]) > 1"));
    EXPECT_EQ(kept.ValidationText(), QStringLiteral("Too short"));
    EXPECT_TRUE(boats->Fields(0).Attributes() & jet::dbAutoIncrField);

    auto rs = db->OpenRecordset(QStringLiteral("Boats"));
    rs->AddNew();
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Unnamed"));
    // An empty QVariant clears the default to null. The assignment itself goes through; the
    // required rule is applied when the row is saved, so 3314 is expected from Update.
    rs->Fields(QStringLiteral("Name")) = QVariant();
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3314);
    // Abandons the refused new row before its table is deleted.
    rs->CancelUpdate();

    db->TableDefs().Delete(QStringLiteral("boats"));
    EXPECT_EQ(userTables(), (QStringList {"Members", "UserFields"}));
    EXPECT_EQ(errorOf([&] { db->TableDefs(QStringLiteral("Boats")); }), 3265);
    EXPECT_EQ(errorOf([&] { db->TableDefs().Delete(QStringLiteral("Boats")); }), 3265);
}

TEST_F(DaoSchema, FieldsAreAddedRenamedAndDeletedOnExistingTables)
{
    auto members = db->TableDefs(QStringLiteral("Members"));
    const QDateTime created = members->DateCreated();
    const QDateTime before = members->LastUpdated();
    EXPECT_TRUE(created.isValid());
    // LastUpdated must come out strictly later than before. Without the pause both times could
    // fall on the same clock reading and the comparison would fail.
    QThread::msleep(5);

    members->Fields().Append(members->CreateField(QStringLiteral("Temp"), jet::dbLong));
    // An appended field goes to the end, so the last position, Count() - 1, must be Temp.
    EXPECT_EQ(members->Fields(members->Fields().Count() - 1).Name(), QStringLiteral("Temp"));
    EXPECT_GT(members->LastUpdated(), before);
    EXPECT_EQ(members->DateCreated(), created);
    members->Fields().Delete(QStringLiteral("Temp"));
    EXPECT_FALSE(members->Fields().Contains(QStringLiteral("Temp")));

    // The rename acts on the existing table at once: SQL finds the column under its new name, the
    // rows keep their values, and the field keeps its place at the end of the order checked below.
    members->Fields(QStringLiteral("Notes")).setName(QStringLiteral("Remarks"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Remarks, Last FROM Members"));
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("Remarks"));
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("Smith"));

    const QStringList order {"Mem_ID", "Cert", "Last", "First", "Tag", "Joined", "Dues", "Remarks"};
    QStringList names;
    for (const auto& field : members->Fields())
        names << field->Name();
    EXPECT_EQ(names, order);
    // Mem_ID is the field of the PrimaryKey index, and a field an index uses cannot be deleted.
    EXPECT_EQ(errorOf([&] { members->Fields().Delete(QStringLiteral("Mem_ID")); }), 3280);

    // The index is made before the column is altered, so that the checks below show a change of
    // size keeping the unique index, the field count and the stored values.
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX ByCert ON Members (Cert)"));
    db->Execute(QStringLiteral("ALTER TABLE Members ALTER COLUMN Cert TEXT(12)"));
    EXPECT_EQ(members->Fields(QStringLiteral("Cert")).Size(), 12);
    EXPECT_EQ(members->Fields().Count(), 8);
    EXPECT_TRUE(members->Indexes(QStringLiteral("ByCert"))->Unique());
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT Cert FROM Members WHERE Mem_ID = 2"))->Fields(0).Value(),
        QVariant(QStringLiteral("A000002")));
    EXPECT_EQ(errorOf([&] { members->Fields().Delete(QStringLiteral("Nothing")); }), 3265);
}

TEST_F(DaoSchema, IndexesAreCreatedListedAndDeleted)
{
    auto members = db->TableDefs(QStringLiteral("Members"));
    auto index = members->CreateIndex(QStringLiteral("ByCert"));
    index->setUnique(true);
    index->setIgnoreNulls(true);
    index->Fields().Append(index->CreateField(QStringLiteral("Cert")));
    members->Indexes().Append(index);
    auto names = members->CreateIndex(QStringLiteral("ByName"));
    names->Fields().Append(names->CreateField(QStringLiteral("Last")));
    // A leading minus in the name asks for descending order; it is read back as the dbDescending
    // attribute on the second field.
    names->Fields().Append(names->CreateField(QStringLiteral("-First")));
    members->Indexes().Append(names);
    EXPECT_EQ(errorOf([&] { members->Indexes().Append(names); }), 3284);

    // Three are the primary key and the two just added. This is an ASSERT because the lines after
    // it fetch indexes by position and name.
    ASSERT_EQ(members->Indexes().Count(), 3);
    auto primary = members->Indexes(0);
    EXPECT_EQ(primary->Name(), QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(primary->Primary());
    EXPECT_EQ(primary->Fields(0).Name(), QStringLiteral("Mem_ID"));
    auto byCert = members->Indexes(QStringLiteral("bycert"));
    EXPECT_TRUE(byCert->Unique());
    EXPECT_TRUE(byCert->IgnoreNulls());
    EXPECT_FALSE(byCert->Primary());
    auto byName = members->Indexes(QStringLiteral("ByName"));
    EXPECT_EQ(byName->Fields().Count(), 2);
    EXPECT_TRUE(byName->Fields(1).Attributes() & jet::dbDescending);
    // Giving every member the same Cert breaks the unique index. The same statement passes once
    // ByCert is deleted, which shows that the index alone caused the refusal.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("UPDATE Members SET Cert = 'A000001'")); }), 3022);

    members->Indexes().Delete(QStringLiteral("ByCert"));
    db->Execute(QStringLiteral("UPDATE Members SET Cert = 'A000001'"));
    EXPECT_EQ(members->Indexes().Count(), 2);
}

TEST_F(DaoSchema, EnforcedRelationsKeepIntegrityAndCascadeDeletes)
{
    auto relation = db->CreateRelation(QStringLiteral("MembersUserFields"), QStringLiteral("Members"),
        QStringLiteral("UserFields"), jet::dbRelationDeleteCascade);
    // A relation field pairs two columns: its name is the column in Members, its foreign name the
    // column in UserFields.
    auto pair = relation->CreateField(QStringLiteral("Mem_ID"));
    pair->setForeignName(QStringLiteral("Mem_ID"));
    relation->Fields().Append(pair);
    db->Relations().Append(relation);
    EXPECT_EQ(errorOf([&] { db->Relations().Append(relation); }), 3012);

    ASSERT_EQ(db->Relations().Count(), 1);
    auto kept = db->Relations(0);
    EXPECT_EQ(kept->Table(), QStringLiteral("Members"));
    EXPECT_EQ(kept->ForeignTable(), QStringLiteral("UserFields"));
    EXPECT_EQ(kept->Attributes(), jet::dbRelationDeleteCascade);
    EXPECT_EQ(kept->Fields(0).ForeignName(), QStringLiteral("Mem_ID"));

    // No member has the number 99, so the row would have no parent.
    EXPECT_EQ(
        errorOf([&] { db->Execute(QStringLiteral("INSERT INTO UserFields (Mem_ID) VALUES (99)")); }), 3201);
    db->Execute(QStringLiteral("DELETE FROM Members WHERE Mem_ID = 1"));
    // UserFields starts with four rows, and one belonged to member 1. The cascade removes it with
    // the member, leaving three.
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("UserFields"))->RecordCount(), 3);
    // While the relation stands, neither the table nor the field it rests on can be deleted, and
    // each refusal has its own number.
    EXPECT_EQ(errorOf([&] { db->TableDefs().Delete(QStringLiteral("UserFields")); }), 3281);
    EXPECT_EQ(errorOf([&] {
        db->TableDefs(QStringLiteral("UserFields"))->Fields().Delete(QStringLiteral("Mem_ID"));
    }),
        3303);

    db->Relations().Delete(QStringLiteral("MembersUserFields"));
    auto loose = db->CreateRelation(QStringLiteral("Loose"), QStringLiteral("Members"),
        QStringLiteral("UserFields"), jet::dbRelationDontEnforce);
    auto loosePair = loose->CreateField(QStringLiteral("Mem_ID"));
    loosePair->setForeignName(QStringLiteral("Mem_ID"));
    loose->Fields().Append(loosePair);
    db->Relations().Append(loose);
    // The same insert that gave 3201 above now passes, since dbRelationDontEnforce records the
    // relation without checking rows.
    db->Execute(QStringLiteral("INSERT INTO UserFields (Mem_ID) VALUES (99)"));

    // Attributes of 0 mean enforced without cascade: member 2 still has a row in UserFields, so
    // deleting the member is refused instead of taking the row along. The unmatched row for 99 is
    // still present when this relation is appended.
    auto restricted = db->CreateRelation(
        QStringLiteral("Restricted"), QStringLiteral("Members"), QStringLiteral("UserFields"), 0);
    auto restrictedPair = restricted->CreateField(QStringLiteral("Mem_ID"));
    restrictedPair->setForeignName(QStringLiteral("Mem_ID"));
    restricted->Fields().Append(restrictedPair);
    db->Relations().Append(restricted);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("DELETE FROM Members WHERE Mem_ID = 2")); }), 3200);
}

TEST_F(DaoSchema, SchemaChangesRollBackWithTheCallersTransaction)
{
    auto& workspace = jet::DBEngine::Workspaces(0);
    workspace.BeginTrans();
    // Taken inside the transaction and used again after the rollback, so the check below also
    // shows that an object already held follows the restored schema.
    auto members = db->TableDefs(QStringLiteral("Members"));
    members->Fields().Append(members->CreateField(QStringLiteral("Scratch"), jet::dbText, 10));
    db->Execute(QStringLiteral("CREATE TABLE Scratch (X LONG)"));
    // The rollback has to bring back the rows as well as the table, hence the count of 4 at the
    // end.
    db->TableDefs().Delete(QStringLiteral("UserFields"));
    workspace.Rollback();

    EXPECT_FALSE(members->Fields().Contains(QStringLiteral("Scratch")));
    EXPECT_EQ(userTables(), (QStringList {"Members", "UserFields"}));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("UserFields"))->RecordCount(), 4);
}

// A text field never holds more than its size: statements, recordsets and
// other programs on the file are refused alike, the statement changes
// nothing, and the limits follow the fields as the table changes.
TEST_F(DaoSchema, TextLongerThanItsFieldIsRefusedWhicheverWayItIsWritten)
{
    db->Execute(QStringLiteral("CREATE TABLE V (ID LONG, T TEXT(10))"));
    db->Execute(QStringLiteral("CREATE TABLE W (Wide TEXT(20))"));
    db->Execute(QStringLiteral("CREATE TABLE N (Narrow TEXT(5))"));
    // This text is exactly 10 characters but 11 bytes in UTF-8, so accepting it shows that the
    // limit counts characters.
    db->Execute(QStringLiteral("INSERT INTO V (ID, T) VALUES (1, 'Émile Zola')"));
    db->Execute(QStringLiteral("INSERT INTO W (Wide) VALUES ('short')"));
    db->Execute(QStringLiteral("INSERT INTO W (Wide) VALUES ('sixteen letters!')"));
    // Each statement goes over a limit in its own way: an 11-character literal for TEXT(10), a
    // computed 10 + 1 characters, and a copy between tables. In the copy 'short' fits TEXT(5) and
    // the 16-character text does not, so N staying empty shows the whole statement is undone.
    const char* refused[] = {
        "INSERT INTO V (ID, T) VALUES (2, 'SQL45678901')",
        "UPDATE V SET T = 'UPD45678901'",
        "UPDATE V SET T = T & '!'",
        "INSERT INTO N (Narrow) SELECT Wide FROM W",
        "UPDATE Members SET Last = Last & ' of the long family name'",
    };
    for (const char* sql : refused)
        EXPECT_EQ(errorOf([&] { db->Execute(QString::fromUtf8(sql)); }), 3163) << sql;
    EXPECT_EQ(column(db->OpenRecordset(QStringLiteral("SELECT T FROM V")), QStringLiteral("T")),
        QStringList {"Émile Zola"});
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM N"))->RecordCount(), 0);
    EXPECT_EQ(db->TableDefs(QStringLiteral("N"))->Fields(QStringLiteral("Narrow")).Size(), 5);
    EXPECT_EQ(column(db->OpenRecordset(QStringLiteral("SELECT Last FROM Members ORDER BY Mem_ID")),
                  QStringLiteral("Last")),
        (QStringList {"Smith", "Jones", "Brown", "Adams"}));

    // Another program writing the file meets the same limit.
    sqlite3* outside = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &outside), SQLITE_OK);
    EXPECT_NE(
        sqlite3_exec(outside, "INSERT INTO V (ID, T) VALUES (3, '12345678901')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(outside);

    // Widened, added, renamed and dropped fields.
    db->Execute(QStringLiteral("ALTER TABLE V ALTER COLUMN T TEXT(12)"));
    // The same 11 characters refused above now fit the widened TEXT(12).
    db->Execute(QStringLiteral("UPDATE V SET T = 'UPD45678901'"));
    auto v = db->TableDefs(QStringLiteral("V"));
    v->Fields().Append(v->CreateField(QStringLiteral("Code"), jet::dbText, 3));
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("UPDATE V SET Code = 'ABCD'")); }), 3163);
    // The limit of 3 must follow the column to its new name: 'ABCD' is still refused and 'ABC'
    // accepted.
    v->Fields(QStringLiteral("Code")).setName(QStringLiteral("Kode"));
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO V (Kode) VALUES ('ABCD')")); }), 3163);
    db->Execute(QStringLiteral("UPDATE V SET Kode = 'ABC'"));
    v->Fields().Delete(QStringLiteral("Kode"));
    // Dropping T and adding it again must leave no trace of the old limit of 12; the new one is 2,
    // so 'abc' fails and 'ab' passes.
    db->Execute(QStringLiteral("ALTER TABLE V DROP COLUMN T"));
    db->Execute(QStringLiteral("ALTER TABLE V ADD COLUMN T TEXT(2)"));
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("UPDATE V SET T = 'abc'")); }), 3163);
    db->Execute(QStringLiteral("UPDATE V SET T = 'ab'"));
}

// The size triggers of the tables that have them, by table, read by another
// program on the file.
QMap<QString, int> sizeTriggers(const QString& file)
{
    sqlite3* outside = nullptr;
    sqlite3_open(file.toUtf8().constData(), &outside);
    sqlite3_stmt* list = nullptr;
    // In LIKE a bare underscore matches any one character, so it is escaped with '!' to match only
    // names that begin with kbcheck_size_.
    sqlite3_prepare_v2(outside,
        "SELECT tbl_name, count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'kbcheck!_size!_%' "
        "ESCAPE '!' GROUP BY tbl_name",
        -1, &list, nullptr);
    QMap<QString, int> triggers;
    // A table without such triggers gives no row and so no entry, which lets callers prove absence
    // by comparing the whole map.
    while (sqlite3_step(list) == SQLITE_ROW)
        triggers[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)))]
            = sqlite3_column_int(list, 1);
    // The statement is finalized first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(list);
    sqlite3_close(outside);
    return triggers;
}

// A file an earlier copy of the layer made, or a table made outside it:
// Text columns without their own size check. Opened, such a table gets the
// triggers, and is refused too long a text as a new table is; made again
// through the layer, its columns carry their checks and the triggers go.
TEST_F(DaoSchema, TableWhoseColumnsLackTheirSizeCheckIsCheckedByTriggers)
{
    db->Close();
    db.reset();
    sqlite3* outside = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &outside), SQLITE_OK);
    // SQLite does not enforce the 5 in TEXT(5), so Old starts with no limit at all. The layer's
    // own handle is closed meanwhile, because opening the file again is the step that must add the
    // triggers.
    ASSERT_EQ(sqlite3_exec(outside,
                  "CREATE TABLE Old (ID LONG, T TEXT(5)); INSERT INTO Old VALUES (1, 'abc'); "
                  "PRAGMA user_version = 0",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(outside);
    db = jet::OpenDatabase(dbPath());
    db->Execute(QStringLiteral("CREATE TABLE Fresh (ID LONG, T TEXT(5))"));
    db->Execute(QStringLiteral("INSERT INTO Fresh VALUES (1, 'abc')"));
    // The exact map says two things: Old got two triggers, and Fresh, made through the layer, has
    // none.
    EXPECT_EQ(sizeTriggers(dbPath()), (QMap<QString, int> {{"Old", 2}}));

    // Both tables go through the same writes, so a caller cannot tell a trigger from a column's
    // own check. 'abcdef' is 6 characters against a limit of 5, whether given whole or made from
    // 'abc' & 'def'.
    for (const QString& table : {QStringLiteral("Old"), QStringLiteral("Fresh")}) {
        for (const QString& sql : {QStringLiteral("INSERT INTO %1 (T) VALUES ('abcdef')"),
                 QStringLiteral("UPDATE %1 SET T = T & 'def'")})
            EXPECT_EQ(errorOf([&] { db->Execute(sql.arg(table)); }), 3163) << qPrintable(sql.arg(table));
        const auto rs = db->OpenRecordset(table);
        rs->AddNew();
        // In a recordset a text that is too long is refused at the assignment, before any Update,
        // unlike the null in a required field.
        EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("T")) = QStringLiteral("abcdef"); }), 3163);
        rs->CancelUpdate();
        ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &outside), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(outside, qPrintable(QStringLiteral("UPDATE %1 SET T = 'abcdef'").arg(table)),
                      nullptr, nullptr, nullptr),
            SQLITE_CONSTRAINT)
            << sqlite3_errmsg(outside);
        sqlite3_close(outside);
        // One row with 'abc' means that none of the refused inserts or updates left anything
        // behind.
        EXPECT_EQ(column(db->OpenRecordset(table), QStringLiteral("T")), QStringList {"abc"});
    }

    // Made again with a wider field: the checks are the columns' own.
    db->Execute(QStringLiteral("ALTER TABLE Old ALTER COLUMN T TEXT(4)"));
    EXPECT_TRUE(sizeTriggers(dbPath()).isEmpty());
    // The new limit is 4: five characters are refused and four accepted. The row 'abcd' also sets
    // up the next step, where it is too long for TEXT(3).
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO Old (T) VALUES ('abcde')")); }), 3163);
    db->Execute(QStringLiteral("INSERT INTO Old (T) VALUES ('abcd')"));
    // Narrower than a text it holds: refused, and the field keeps its size.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("ALTER TABLE Old ALTER COLUMN T TEXT(3)")); }), 3163);
    EXPECT_EQ(db->TableDefs(QStringLiteral("Old"))->Fields(QStringLiteral("T")).Size(), 4);
    EXPECT_EQ(column(db->OpenRecordset(QStringLiteral("SELECT T FROM Old ORDER BY T")), QStringLiteral("T")),
        (QStringList {"abc", "abcd"}));
}

} // namespace
