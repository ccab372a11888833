// The schema upgrade: the driver with the build it passes, the steps of an
// old layout, the dictionary rows, the committee rows, the relations and
// the commander ranks.
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "dbfiles/CommanderRanks.h"
#include "dbfiles/CommitteeSteps.h"
#include "dbfiles/FieldNameRows.h"
#include "dbfiles/SchemaSteps.h"
#include "dbfiles/SchemaUpdate.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Settings.h"

#include <QFile>

namespace {

using namespace kb;

class SchemaUpdateTest : public dbfilestest::DbFilesTest {
protected:
    QString file;

    void SetUp() override
    {
        DbFilesTest::SetUp();
        file = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"),
            QStringLiteral("GWS"), 1234, 9, 3);
        useDatabase(QStringLiteral("DBGWS.mdb"));
    }

    void deleteColumns(const jet::DatabasePtr& db, const char* table, std::initializer_list<const char*> columns)
    {
        for (const char* column : columns)
            db->TableDefs(QString::fromLatin1(table))->Fields().Delete(QString::fromLatin1(column));
    }

    static void addRelation(const jet::DatabasePtr& db, const QString& name, const QString& table,
        const QString& foreign, long attributes, const QString& field, const QString& foreignField)
    {
        const jet::RelationPtr relation = db->CreateRelation(name, table, foreign, attributes);
        const jet::FieldPtr pair = relation->CreateField(field);
        pair->setForeignName(foreignField);
        relation->Fields().Append(pair);
        db->Relations().Append(relation);
    }

    // The layout of a database that a 9.6.x program last upgraded: no
    // CallSign (Skype instead) and a Yes/No EmailOK, no officer-change,
    // next-watch and CSV tables, no web columns, no build stamp, the legacy
    // tables with rows, the old relations, and the committee list before
    // the later committee steps.
    void makeOldLayout()
    {
        exec(file, QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee, SDN) VALUES (10, '101', 'S')"));
        const jet::DatabasePtr db = jet::OpenDatabase(file, true, false, SystemConnect());
        db->Relations().Delete(QStringLiteral("IDlist"));
        db->Relations().Delete(QStringLiteral("ComList"));
        deleteColumns(db, "Members", {"CallSign", "EmailOK"});
        const jet::TableDefPtr members = db->TableDefs(QStringLiteral("Members"));
        members->Fields().Append(members->CreateField(QStringLiteral("Skype"), jet::dbText, 25));
        members->Fields().Append(members->CreateField(QStringLiteral("EmailOK"), jet::dbBoolean));
        db->Execute(QStringLiteral("UPDATE FieldNames SET MyFieldName = 'Skype', UserFieldName = 'Skype', "
                                   "BDUname = 'Skype', BDUType = 'T25' WHERE MyFieldName = 'CallSign'"));
        deleteColumns(db, "FieldNames", {"UseNN"});
        for (const char* table : {"NextOD_Changes", "CSVfields", "ODupload"})
            db->TableDefs().Delete(QString::fromLatin1(table));
        deleteColumns(db, "HomeSquad", {"DistWeb", "SquadWeb"});
        db->Execute(QStringLiteral("UPDATE HomeSquad SET CurDB = NULL"));
        deleteColumns(db, "CommDesc", {"Sopen", "Dopen"});
        deleteColumns(db, "PageLayout", {"org4_sql"});
        deleteColumns(db, "MemberCom", {"HQ_OD"});
        for (const char* table : {"Addin", "FormsAddin", "MiscData"}) {
            db->Execute(QStringLiteral("CREATE TABLE %1 (Item TEXT(20))").arg(QLatin1String(table)));
            db->Execute(QStringLiteral("INSERT INTO %1 (Item) VALUES ('old')").arg(QLatin1String(table)));
        }
        db->Execute(QStringLiteral("UPDATE CommDept SET Dep_Title = 'Comander''s Department' WHERE Dep_Code = '3'"));
        // Committees that later steps add, rewrite or drop.
        db->Execute(QStringLiteral("DELETE FROM CommDesc WHERE Com_Code IN ('707', '730', '810', '811', '812', "
                                   "'617', '618', '619', '625', '718', '304', '729', '201', '202', '203', "
                                   "'204', '208', '604', '523')"));
        for (const char* code : {"210", "220", "726", "727"})
            db->Execute(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title) VALUES ('%1', 'Old %1')")
                            .arg(QLatin1String(code)));
        db->Execute(QStringLiteral("UPDATE CommDesc SET Com_Title = 'Old gifts', Level_N = True WHERE Com_Code = '306'"));
        db->Execute(QStringLiteral("UPDATE CommDesc SET Com_Title = 'Kept title' WHERE Com_Code = '313'"));
        db->Execute(QStringLiteral("UPDATE CommDesc SET Level_N = True WHERE Com_Code = '406'"));
        for (const char* code : {"210", "410", "406"})
            db->Execute(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee, SDN) VALUES (20, '%1', 'S')")
                            .arg(QLatin1String(code)));
        addRelation(db, QStringLiteral("CommDescMembercom"), QStringLiteral("CommDesc"), QStringLiteral("MemberCom"),
            jet::dbRelationDeleteCascade, QStringLiteral("Com_Code"), QStringLiteral("Committee"));
        addRelation(db, QStringLiteral("MembersMembercom"), QStringLiteral("Members"), QStringLiteral("MemberCom"),
            0, QStringLiteral("Mem_ID"), QStringLiteral("Mem_ID"));
        db->Close();
    }

    QStringList committees(const QString& path)
    {
        return rows(path,
            QStringLiteral("SELECT Com_Code, Com_Title, Level_S, Level_D, Level_N, Com_Mask, Protected "
                           "FROM CommDesc ORDER BY Com_Code"));
    }

    QStringList dictionary(const QString& where)
    {
        return rows(file,
            QStringLiteral("SELECT MyFieldName, UserFieldName, GridLocation, GridOrder, BDUType, BDUorder, "
                           "BDUUpOrder, BDUname FROM FieldNames WHERE %1 ORDER BY GridLocation, GridOrder, BDUorder")
                .arg(where));
    }
};

TEST_F(SchemaUpdateTest, StepsOneToTenBringAnOldLayoutToTheTemplateAndChangeNothingOnARerun)
{
    makeOldLayout();
    openCurrent();
    MakeRelations();
    RunSchemaUpdates(963);
    CloseDBObjects();

    // Structure as the template's, build stamp written.
    EXPECT_EQ(schema(file), schema(templatePath()));
    EXPECT_EQ(rows(file, QStringLiteral("SELECT CurDB FROM HomeSquad")), QStringList {QStringLiteral("978")});
    EXPECT_EQ(rows(file, QStringLiteral("SELECT MyFieldName, UserFieldName, BDUname, BDUType FROM FieldNames "
                                        "WHERE BDUorder = 63")),
        QStringList {QStringLiteral("CallSign|Call Sign|CallSign|T7")});
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Dep_Title FROM CommDept WHERE Dep_Code = '3'")),
        QStringList {QStringLiteral("Commander's Department")});

    // Later steps win (410 as 9.6.9 writes it, 629 as 9.6.8, 406 and 604 as
    // 9.7.1); the existing 312 keeps its group as it was, 306 is rewritten.
    QStringList expected = committees(templatePath());
    expected.replaceInStrings(QStringLiteral("313|Medical Officer - First Aid Team"), QStringLiteral("313|Kept title"));
    EXPECT_EQ(committees(file), expected);
    // Deleted committees take their assignments along; rewritten ones keep them.
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Mem_ID, Committee FROM MemberCom ORDER BY Committee")),
        (QStringList {QStringLiteral("10|101"), QStringLiteral("20|406")}));

    const QStringList before = schema(file);
    const QStringList committeesBefore = committees(file);
    const QStringList dictionaryBefore = dictionary(QStringLiteral("True"));
    // A rerun as every later set-up makes it.
    openCurrent();
    MakeRelations();
    RunSchemaUpdates(977);
    CloseDBObjects();
    EXPECT_EQ(schema(file), before);
    EXPECT_EQ(committees(file), committeesBefore);
    EXPECT_EQ(dictionary(QStringLiteral("True")), dictionaryBefore);
}

TEST_F(SchemaUpdateTest, TheDriverRunsTheLastStepsWhateverTheStampAndRemovesOldSettingsAndFiles)
{
    exec(file, QStringLiteral("UPDATE HomeSquad SET CurDB = 999"));
    {
        const jet::DatabasePtr db = jet::OpenDatabase(file, true, false, SystemConnect());
        db->TableDefs().Delete(QStringLiteral("NextOD_Changes"));
        db->TableDefs().Delete(QStringLiteral("CSVfields"));
        db->Execute(QStringLiteral("CREATE TABLE Addin (Item TEXT(20))"));
        db->Close();
    }
    gDBSection = QStringLiteral("DBGWS");
    SaveSetting(gAppName, gDBSection, QStringLiteral("UserEM"), QStringLiteral("a@b.test"));
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("MQcon"), QStringLiteral("1"));
    SaveSetting(gAppName, QStringLiteral("DBdist"), QStringLiteral("Timeout"), QStringLiteral("30"));
    writeFile(programFolder() + QStringLiteral("/keelbook.mt"), "old");

    shelltest::Boxes noBoxes;
    openCurrent();
    UpdateDatabase(window());
    ASSERT_TRUE(gDB);
    EXPECT_TRUE(gDB->TableDefs().Contains(QStringLiteral("NextOD_Changes")));
    CloseDBObjects();

    EXPECT_EQ(schema(file), schema(templatePath()));
    EXPECT_EQ(rows(file, QStringLiteral("SELECT CurDB FROM HomeSquad")), QStringList {QStringLiteral("978")});
    EXPECT_TRUE(GetSetting(gAppName, gDBSection, QStringLiteral("UserEM")).isEmpty());
    EXPECT_TRUE(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("MQcon")).isEmpty());
    EXPECT_TRUE(GetSetting(gAppName, QStringLiteral("DBdist"), QStringLiteral("Timeout")).isEmpty());
    EXPECT_FALSE(QFile::exists(programFolder() + QStringLiteral("/keelbook.mt")));
    EXPECT_TRUE(noBoxes.seen.isEmpty());
}

TEST_F(SchemaUpdateTest, AFailingStepEndsTheCallWithItsMessage)
{
    // No HomeSquad row: the stamp fails, the legacy tables stay.
    exec(file, QStringLiteral("DELETE FROM HomeSquad"));
    exec(file, QStringLiteral("CREATE TABLE MiscData (Item TEXT(20))"));
    shelltest::Boxes boxes;
    boxes.expect(QStringLiteral("Error updating database"));
    openCurrent();
    RunSchemaUpdates(977);
    CloseDBObjects();
    EXPECT_TRUE(schema(file).join(u'\n').contains(QStringLiteral("MiscData ")));
}

TEST_F(SchemaUpdateTest, DictionaryRowsMakeRoomInTheGridOrders)
{
    exec(file, QStringLiteral("DELETE FROM FieldNames"));
    struct Row {
        const char* name;
        const char* grid;
        int order;
    };
    for (const Row& r : {Row {"MemTypeStat", "Roster2", 21}, Row {"Squad1", "Roster2", 22},
             Row {"Squad2", "Roster2", 23}, Row {"Rank", "Roster", 4}, Row {"Wedding", "Roster", 15},
             Row {"Phone", "Roster", 16}, Row {"Fax", "Roster", 17}, Row {"Cell", "Comm", 4},
             Row {"Email", "Comm", 5}, Row {"Phone", "Comm", 6}, Row {"Fax", "Comm", 7},
             Row {"BoatOAL", "Comm2", 8}, Row {"CertDate", "History", 1}, Row {"PCert", "History", 2}})
        exec(file,
            QStringLiteral("INSERT INTO FieldNames (MyFieldName, FieldTable, GridLocation, GridOrder) "
                           "VALUES ('%1', 'Members', '%2', %3)")
                .arg(QLatin1String(r.name), QLatin1String(r.grid))
                .arg(r.order));
    openCurrent();
    gDBchanged = false;
    UpgradeTo964();
    CloseDBObjects();

    EXPECT_EQ(dictionary(QStringLiteral("GridLocation LIKE 'Roster*'")),
        (QStringList {QStringLiteral("Rank|~|Roster|4|~|~|~|~"), QStringLiteral("Wedding|~|Roster|15|~|~|~|~"),
            QStringLiteral("Nickname|Nickname|Roster|16|T12|60|30|Nickname"),
            QStringLiteral("NickOK|NN Prf|Roster|17|B|61|31|NickOK"),
            QStringLiteral("SeaScout|Seascout|Roster|18|B|69|35|SeaScout"), QStringLiteral("Phone|~|Roster|19|~|~|~|~"),
            QStringLiteral("Fax|~|Roster|20|~|~|~|~"), QStringLiteral("MemTypeStat|~|Roster2|24|~|~|~|~"),
            QStringLiteral("Squad1|~|Roster2|25|~|~|~|~"), QStringLiteral("Squad2|~|Roster2|26|~|~|~|~")}));
    EXPECT_EQ(dictionary(QStringLiteral("GridLocation LIKE 'Comm*'")),
        (QStringList {QStringLiteral("Cell|~|Comm|4|~|~|~|~"), QStringLiteral("Email|~|Comm|5|~|~|~|~"),
            QStringLiteral("Phone|~|Comm|6|~|~|~|~"), QStringLiteral("EmailOK|< Test|Comm|6|B|59|0|EmailOK"),
            QStringLiteral("Fax|~|Comm|7|~|~|~|~"), QStringLiteral("MMSInum|MMSI|Comm|8|L|62|32|MMSInum"),
            QStringLiteral("Skype|Skype|Comm|9|T25|63|33|Skype"), QStringLiteral("BoatOAL|~|Comm2|11|~|~|~|~")}));
    EXPECT_EQ(dictionary(QStringLiteral("GridLocation = 'History' AND GridOrder > 2")),
        QStringList {QStringLiteral("Transfer|Transfer|History|3|D|68|~|Transfer Date")});
    EXPECT_EQ(dictionary(QStringLiteral("GridLocation IS NULL")),
        (QStringList {QStringLiteral("PinNumber|~|~|~|T8|65|~|PinNumber"),
            QStringLiteral("PinQuest|~|~|~|L|66|~|PinQuest"), QStringLiteral("PinAns|~|~|~|T25|67|~|PinAns")}));
    EXPECT_TRUE(gDBchanged);
}

TEST_F(SchemaUpdateTest, DictionaryWritersEndWhereTheirGridIsEmptyOrItsAnchorIsLast)
{
    exec(file, QStringLiteral("DELETE FROM FieldNames"));
    for (const char* values : {"'Wedding', 'Roster', 15", "'Squad1', 'Roster2', 20", "'PinNumber', NULL, NULL"})
        exec(file,
            QStringLiteral("INSERT INTO FieldNames (MyFieldName, GridLocation, GridOrder) VALUES (%1)")
                .arg(QLatin1String(values)));
    openCurrent();
    EXPECT_FALSE(skipErrors(AddRosterFieldRows));
    EXPECT_FALSE(skipErrors(AddCommFieldRows));
    EXPECT_TRUE(skipErrors(AddPinFieldRows));
    CloseDBObjects();
    // Roster2 moved, nothing added behind the last Wedding, no second PIN row.
    EXPECT_EQ(rows(file, QStringLiteral("SELECT MyFieldName, GridOrder FROM FieldNames ORDER BY MyFieldName")),
        (QStringList {QStringLiteral("PinNumber|~"), QStringLiteral("Squad1|23"), QStringLiteral("Wedding|15")}));
}

TEST_F(SchemaUpdateTest, CommitteeRowsAreAddedRewrittenKeptOrDeletedWithTheirAssignments)
{
    // Without the relation, an assignment may name a committee that is not there.
    {
        const jet::DatabasePtr db = jet::OpenDatabase(file, true, false, SystemConnect());
        db->Relations().Delete(QStringLiteral("ComList"));
        db->Close();
    }
    exec(file, QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee) VALUES (10, '406')"));
    exec(file, QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee) VALUES (20, '409')"));
    exec(file, QStringLiteral("INSERT INTO MemberCom (Mem_ID, Committee) VALUES (30, '999')"));
    openCurrent();
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc"));
    SaveCommittee(rs, QStringLiteral("406"), QStringLiteral("Safety Checks"), false, true, false,
        QStringLiteral("000000011"), false, false);
    SaveCommittee(rs, QStringLiteral("409"), QStringLiteral("Not this"), false, false, false,
        QStringLiteral("000000000"), false, true);
    SaveCommittee(rs, QStringLiteral("901"), QStringLiteral("New O'Brien Committee"), true, false, false,
        QStringLiteral("100000000"), true, true);
    DeleteCommittee(rs, QStringLiteral("409"));
    DeleteCommittee(rs, QStringLiteral("999"));
    rs->Close();
    CloseDBObjects();

    EXPECT_EQ(rows(file, QStringLiteral("SELECT Com_Code, Com_Title, Level_S, Level_D, Level_N, Com_Mask, "
                                        "Protected FROM CommDesc WHERE Com_Code IN ('406', '409', '901') ORDER BY Com_Code")),
        (QStringList {QStringLiteral("406|Safety Checks|false|true|false|000000011|false"),
            QStringLiteral("901|New O'Brien Committee|true|false|false|100000000|true")}));
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Committee FROM MemberCom ORDER BY Committee")),
        (QStringList {QStringLiteral("406"), QStringLiteral("999")}));
}

TEST_F(SchemaUpdateTest, RelationsAreReplacedInPlaceOrKeptWhenTheNewOneCannotBeMade)
{
    const auto relations = [&] { return schema(file).filter(QStringLiteral("relation ")); };
    // The template has the new relations already: nothing changes.
    openCurrent();
    MakeRelations();
    CloseDBObjects();
    const QStringList current = relations();
    EXPECT_EQ(current,
        (QStringList {QStringLiteral("relation ComList CommDesc MemberCom 4096"),
            QStringLiteral("relation IDlist Members MemberCom 0")}));

    // A name already taken by another relation: the old relation stays.
    {
        const jet::DatabasePtr db = jet::OpenDatabase(file, true, false, SystemConnect());
        db->Relations().Delete(QStringLiteral("IDlist"));
        addRelation(db, QStringLiteral("MembersMembercom"), QStringLiteral("Members"), QStringLiteral("MemberCom"), 0,
            QStringLiteral("Mem_ID"), QStringLiteral("Mem_ID"));
        db->Relations().Delete(QStringLiteral("ComList"));
        addRelation(db, QStringLiteral("CommDescMembercom"), QStringLiteral("CommDesc"), QStringLiteral("MemberCom"),
            jet::dbRelationDeleteCascade, QStringLiteral("Com_Code"), QStringLiteral("Committee"));
        addRelation(db, QStringLiteral("ComList"), QStringLiteral("Members"), QStringLiteral("UserFields"), 0,
            QStringLiteral("Mem_ID"), QStringLiteral("Mem_ID"));
        db->Close();
    }
    {
        shelltest::Boxes boxes;
        boxes.expect(QStringLiteral("3012:  "));
        openCurrent();
        MakeRelations();
        CloseDBObjects();
    }
    EXPECT_EQ(relations(),
        (QStringList {QStringLiteral("relation ComList Members UserFields 0"),
            QStringLiteral("relation CommDescMembercom CommDesc MemberCom 4096"),
            QStringLiteral("relation MembersMembercom Members MemberCom 0")}));
}

TEST_F(SchemaUpdateTest, CommanderRanksFollowTheCommandersRank)
{
    struct Case {
        const char* kind;
        // Rank, SquadRank of members 10, 20, 30 before and SquadRank after.
        const char* ranks[3][2];
        const char* after[3];
    };
    const Case cases[] = {
        {"Gullwing Sound", {{"Cdr", "P/C"}, {"Lt", "Cdr"}, {"Lt", "Lt"}}, {"Cdr", "P/C", "Lt"}},
        {"Gullwing Sound", {{"Lt", "Lt"}, {"Lt", "Cdr"}, {"Lt", "Lt"}}, {"Lt", "Cdr", "Lt"}},
        {"Gullwing Sound", {{"Cdr", "Lt"}, {"Cdr", "Cdr"}, {"Lt", "Cdr"}}, {"Cdr", "P/C", "P/C"}},
        {"District", {{"Cdr", "Cdr"}, {"D/C", "Lt"}, {"Lt", "D/C"}}, {"Cdr", "D/C", "P/D/C"}},
        {"MM Only", {{"Cdr", "P/C"}, {"Lt", "Cdr"}, {"Lt", "Lt"}}, {"P/C", "Cdr", "Lt"}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            exec(file, QStringLiteral("UPDATE Members SET Rank = '%1', SquadRank = '%2' WHERE Mem_ID = %3")
                           .arg(QLatin1String(c.ranks[i][0]), QLatin1String(c.ranks[i][1]))
                           .arg((i + 1) * 10));
        gUnitName = QString::fromLatin1(c.kind);
        openCurrent();
        FixCommanderRanks();
        CloseDBObjects();
        EXPECT_EQ(rows(file, QStringLiteral("SELECT SquadRank FROM Members ORDER BY Mem_ID")),
            (QStringList {QLatin1String(c.after[0]), QLatin1String(c.after[1]), QLatin1String(c.after[2])}))
            << c.kind << ' ' << c.ranks[0][0];
    }
}

} // namespace
