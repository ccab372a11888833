// The template and reference databases that the build makes: what the member
// record, the member grids and the schema upgrade expect of them.
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "testsupport/KbTest.h"
#include "tools/mkdb/Builder.h"

#include <QSet>

namespace {

// The connect string comes from the builder itself, so these tests keep opening the files if the
// builder changes how it locks them.
QString connect()
{
    return mkdb::systemConnect();
}

// Takes the bare file name of a database in the build's output folder. The third argument asks for
// read-only opening, as in DAO, because several tests read the same built files and none may
// change them.
jet::DatabasePtr openBuilt(const QString& name)
{
    return jet::OpenDatabase(kbtest::binDir() + QLatin1Char('/') + name, false, true, connect());
}

// Reads one column of a query as trimmed text, numbers included, so expected values are written as
// strings. EOF is tested before the first read, so a query without rows gives an empty list. With
// SELECT * the default field 0 is simply the first column, which is enough to ask whether a table
// has rows.
QStringList column(jet::Database& db, const QString& sql, int field = 0)
{
    QStringList values;
    auto rs = db.OpenRecordset(sql, jet::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext())
        values.append(rs->Fields(field).Value().toString().trimmed());
    return values;
}

// The size follows DAO's Field.Size: characters for a text column, bytes for the others, which is
// why a Long stands with 4, an Integer with 2 and a Boolean with 1.
struct ColumnKind {
    const char* name;
    int type;
    long size;
};

constexpr int T = jet::dbText;
constexpr int L = jet::dbLong;
constexpr int I = jet::dbInteger;
constexpr int B = jet::dbBoolean;

// The member record's fields, in record order, with their kinds and widths.
const ColumnKind kMemberRecord[] = {{"Mem_ID", L, 4}, {"Cert", T, 7}, {"Last", T, 25}, {"First", T, 16},
    {"Rank", T, 8}, {"Grade", T, 2}, {"District", T, 2}, {"Squadron", T, 4}, {"MemTypeStat", T, 4},
    {"Memsex", T, 1}, {"Address", T, 30}, {"Address2", T, 30}, {"City", T, 30}, {"State", T, 2},
    {"Zip", T, 10}, {"CertDate", T, 8}, {"Birthday", T, 8}, {"GH_Senior", T, 4}, {"GH_Life", T, 4},
    {"Phone", T, 12}, {"BusPhone", T, 12}, {"BusExt", T, 5}, {"Phonetag", T, 1}, {"Fax", T, 12},
    {"Email", T, 40}, {"PCert", T, 7}, {"BoatType", T, 30}, {"BoatName", T, 30}, {"BoatPort", T, 30},
    {"PD", T, 2}, {"PS", T, 4}, {"OD", T, 2}, {"OS", T, 4}, {"TotYrs", I, 2}, {"GH_Merit", I, 2},
    {"Spouse", T, 30}, {"SpoCert", T, 7}, {"Sposex", T, 1}, {"SquadRank", T, 8}, {"Squad1", T, 30},
    {"Squad2", T, 30}, {"GH_S", T, 6}, {"GH_P", T, 6}, {"GH_AP", T, 6}, {"GH_JN", T, 6}, {"GH_N", T, 6},
    {"GH_EM", T, 6}, {"GH_IQ", T, 6}, {"GH_ME", T, 6}, {"GH_Sail", T, 6}, {"GH_W", T, 6}, {"GH_IT", T, 6},
    {"GH_IA", T, 6}, {"GH_OT", T, 6}, {"GH_CP", T, 6}, {"LastBDU", T, 8}, {"LastHQ", T, 8}, {"EmailOK", T, 2},
    {"Nickname", T, 12}, {"NickOK", B, 1}, {"mmsinum", L, 4}, {"CallSign", T, 7}, {"CellPhone", T, 12},
    {"PinNumber", T, 8}, {"PinQuest", L, 4}, {"PinAns", T, 25}, {"Transfer", T, 8}, {"Seascout", B, 1},
    {"SB_Status", B, 1}, {"SB_Where", T, 1}, {"SB_Address", T, 30}, {"SB_Address2", T, 30},
    {"SB_City", T, 25}, {"SB_State", T, 2}, {"SB_Zip", T, 10}, {"SB_Phone", T, 12}, {"SB_BusPhone", T, 12},
    {"SB_BusExt", T, 5}, {"SB_BusOK", T, 1}, {"SB_Fax", T, 12}, {"SB_Email", T, 40}, {"SB_CellPhone", T, 12},
    {"ED_PRO", T, 8}, {"BoatOAL", T, 6}, {"BoatBeam", T, 6}, {"BoatDraft", T, 6}, {"BoatPower", T, 15},
    {"BoatFuelCap", T, 10}, {"BoatSpeed", T, 10}, {"BoatRange", T, 10}, {"BoatClearance", T, 6},
    {"BoatBerths", T, 15}, {"BDUchange", B, 1}, {"OtherMember", T, 20}, {"Tag", B, 1}, {"Wedding", T, 8},
    {"Partner", B, 1}, {"Xcheck", B, 1}};

// Each test gets its own opening of the template and closes it again, so no recordset position or
// open handle passes from one test to the next.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { db = openBuilt(QStringLiteral("KeelbookMT.mdb")); }
    void TearDown() override { db->Close(); }

    // The MyFieldName of one grid's rows, in the order the grid reads them.
    QStringList grid(const QString& locations)
    {
        // The locations go into the SQL as they stand, so the caller supplies the quotes and
        // commas, as in 'Comm', 'Comm2'. Two locations come back as one list, merged by GridOrder.
        return column(*db,
            QStringLiteral("SELECT MyFieldName FROM FieldNames WHERE GridLocation IN (%1) ORDER BY GridOrder")
                .arg(locations));
    }

    jet::DatabasePtr db;
};

// The check runs one way: a listed field must exist with its type and width, while further columns
// in Members pass unnoticed. Widening a field here means changing the builder's schema as well.
TEST_F(TemplateTest, MembersHasEveryMemberRecordFieldWithItsWidth)
{
    auto members = db->TableDefs(QStringLiteral("Members"));
    for (const ColumnKind& kind : kMemberRecord) {
        SCOPED_TRACE(kind.name);
        // Fatal, because the lines below need the field; the first missing column therefore ends
        // the test and later ones are not reported.
        ASSERT_TRUE(members->Fields().Contains(QString::fromLatin1(kind.name)));
        const jet::Field& field = members->Fields(QString::fromLatin1(kind.name));
        EXPECT_EQ(field.Type(), kind.type);
        EXPECT_EQ(field.Size(), kind.size);
    }
    // An AutoNumber is an ordinary Long with a flag in its attributes, so the type check in the
    // loop cannot tell the two apart. The attributes are a sum of bits, hence the mask.
    EXPECT_TRUE(members->Fields(QStringLiteral("Mem_ID")).Attributes() & jet::dbAutoIncrField);
}

// The grids take their columns from FieldNames by position, so a row moved or added in the
// dictionary shifts what follows it. The roster, Comm, Boats and User lists are compared in order
// for that reason.
TEST_F(TemplateTest, MemberGridsFindTheirColumnsInTheDictionary)
{
    // Roster columns 5 to 25: the positions the in-place editor writes.
    const QStringList roster = column(*db,
        QStringLiteral(
            "SELECT MyFieldName FROM FieldNames WHERE (GridLocation = 'Roster' OR GridLocation = 'Roster2') "
            "AND GridOrder >= 4 ORDER BY GridOrder"));
    // Columns 5 to 25, both ends included, make 21 rows. The size is settled first because the
    // loop below indexes as far as roster[19].
    ASSERT_EQ(roster.size(), 21);
    // The empty second entry holds the place of column 7, whose name is not checked; without it
    // the names after it would slip by one column.
    const QStringList edited {QStringLiteral("SquadRank"), {}, QStringLiteral("SB_Status"),
        QStringLiteral("SB_Where"), QStringLiteral("Address"), QStringLiteral("Address2"),
        QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Phone"),
        QStringLiteral("Birthday"), QStringLiteral("Memsex"), QStringLiteral("Spouse"),
        QStringLiteral("SpoCert"), QStringLiteral("Sposex"), QStringLiteral("Wedding"),
        QStringLiteral("Nickname"), QStringLiteral("NickOK"), QStringLiteral("Seascout")};
    for (int i = 0; i < edited.size(); ++i) {
        if (!edited[i].isEmpty()) {
            // roster[0] is column 5, so edited[0], SquadRank, is compared with roster[1], which is
            // column 6. The last entry, Seascout, has i = 18 and falls on roster[19], column 24.
            EXPECT_EQ(roster[i + 1], edited[i]) << "roster column " << i + 6;
        }
    }
    // Whole lists are compared here, so an extra row fails the test just as a missing or misplaced
    // one does.
    EXPECT_EQ(grid(QStringLiteral("'Comm', 'Comm2'")),
        QStringList({QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Email"),
            QStringLiteral("EmailOK"), QStringLiteral("BusPhone"), QStringLiteral("BusExt"),
            QStringLiteral("Phonetag"), QStringLiteral("CellPhone"), QStringLiteral("mmsinum"),
            QStringLiteral("CallSign")}));
    EXPECT_EQ(grid(QStringLiteral("'Boats'")),
        QStringList({QStringLiteral("BoatName"), QStringLiteral("BoatType"), QStringLiteral("BoatPort"),
            QStringLiteral("BoatOAL"), QStringLiteral("BoatBeam"), QStringLiteral("BoatDraft"),
            QStringLiteral("BoatPower"), QStringLiteral("BoatFuelCap"), QStringLiteral("BoatSpeed"),
            QStringLiteral("BoatRange"), QStringLiteral("BoatClearance"), QStringLiteral("BoatBerths")}));
    const QStringList history = grid(QStringLiteral("'History'"));
    // Fatal, since the next lines read index 9 and the last entry.
    ASSERT_EQ(history.size(), 12);
    EXPECT_EQ(history[9], QStringLiteral("MemTypeStat")); // shown as its description
    EXPECT_EQ(history.last(), QStringLiteral("Transfer"));
    EXPECT_EQ(
        grid(QStringLiteral("'User'")), QStringList({QStringLiteral("Squad1"), QStringLiteral("Squad2")}));
    // For these two locations it is enough that the dictionary has rows; their names and order are
    // left open.
    for (const QString& location : {QStringLiteral("'Grade'"), QStringLiteral("'Misc'")})
        EXPECT_FALSE(grid(location).isEmpty()) << qPrintable(location);
}

// Two rules of the dictionary: what it says about Members must exist there, and its download
// positions must form one unbroken layout.
TEST_F(TemplateTest, DictionaryRowsNameExistingColumnsAndTheDownloadLayout)
{
    // A row whose column is missing would be deleted at the first set-up.
    auto members = db->TableDefs(QStringLiteral("Members"));
    for (const QString& name :
        column(*db, QStringLiteral("SELECT MyFieldName FROM FieldNames WHERE FieldTable = 'Members'")))
        EXPECT_TRUE(members->Fields().Contains(name)) << qPrintable(name);
    // Download positions 1 to 69, once each; 9 and 16 are joined into 8 and 15.
    const QStringList orders = column(*db,
        QStringLiteral(
            "SELECT BDUorder FROM FieldNames WHERE BDUorder > 0 AND BDUorder < 70 ORDER BY BDUorder"));
    // Built as text because column() returns text. The list runs 1 to 8, 10 to 15 and 17 to 69, 67
    // entries in all, so a gap, a duplicate or a stray 9 or 16 makes the two lists differ.
    QStringList expected;
    for (int k = 1; k <= 69; ++k) {
        if (k != 9 && k != 16)
            expected.append(QString::number(k));
    }
    EXPECT_EQ(orders, expected);
}

// The template must already look as a database does after the upgrade: the newer tables and
// columns present, the legacy ones gone. A schema change made in the upgrade has to reach the
// builder too, or a new database starts behind.
TEST_F(TemplateTest, IsAtTheCurrentBuildSoTheUpgradeAddsNothing)
{
    for (const QString& table : {QStringLiteral("NextOD_Changes"), QStringLiteral("CSVfields"),
             QStringLiteral("ODupload"), QStringLiteral("K604"), QStringLiteral("MeritMarks"),
             QStringLiteral("PageLayout"), QStringLiteral("Queryorg"), QStringLiteral("UserFields"),
             QStringLiteral("CommPos"), QStringLiteral("CommDept")})
        EXPECT_TRUE(db->TableDefs().Contains(table)) << qPrintable(table);
    for (const QString& legacy :
        {QStringLiteral("Addin"), QStringLiteral("FormsAddin"), QStringLiteral("MiscData")})
        EXPECT_FALSE(db->TableDefs().Contains(legacy)) << qPrintable(legacy);
    // Columns whose tables may exist without them, so a look at the table names alone would not
    // show that they are absent.
    const struct {
        const char* table;
        const char* column;
    } added[] = {{"HomeSquad", "CurDB"}, {"HomeSquad", "DistWeb"}, {"HomeSquad", "SquadWeb"},
        {"CommDesc", "Sopen"}, {"CommDesc", "Dopen"}, {"MemberCom", "HQ_OD"}, {"FieldNames", "UseNN"},
        {"PageLayout", "org4_sql"}};
    for (const auto& a : added)
        EXPECT_TRUE(
            db->TableDefs(QString::fromLatin1(a.table))->Fields().Contains(QString::fromLatin1(a.column)))
            << a.column;
    EXPECT_EQ(
        db->TableDefs(QStringLiteral("Members"))->Fields(QStringLiteral("EmailOK")).Type(), jet::dbText);
    EXPECT_FALSE(db->TableDefs(QStringLiteral("Members"))->Fields().Contains(QStringLiteral("Skype")));
    // Three names are asked for and four rows expected, so at least one of these fields stands in
    // the dictionary more than once.
    EXPECT_EQ(column(*db,
                  QStringLiteral("SELECT MyFieldName FROM FieldNames WHERE MyFieldName IN ('Nickname', "
                                 "'CallSign', 'PinNumber')"))
                  .size(),
        4);
    EXPECT_TRUE(
        column(*db, QStringLiteral("SELECT Com_Code FROM CommDesc WHERE Com_Code IN ('707', '730')")).size()
        == 2);
    // The table exists but has no row, since the template belongs to no unit; a sample database
    // gets its identity row when it is made.
    EXPECT_TRUE(column(*db, QStringLiteral("SELECT * FROM HomeSquad")).isEmpty());
    // The ordered codes are joined without a separator, so one comparison covers their number,
    // order and values: a missing 5 would give 1234678.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT Dep_Code FROM CommDept ORDER BY Dep_Code")).join(QString()),
        QStringLiteral("12345678"));
    // Positions start at 0, unlike the departments, and serve as indexes into a committee's
    // Com_Mask.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT Pos_Code FROM CommPos ORDER BY Pos_Code")).join(QString()),
        QStringLiteral("012345678"));
}

// The two relations differ on purpose in what a deletion does: removing a member does not sweep
// away his MemberCom rows, whereas removing a committee takes its assignments with it.
TEST_F(TemplateTest, AssignmentsAreTiedToMembersAndCommittees)
{
    auto idList = db->Relations(QStringLiteral("IDlist"));
    EXPECT_EQ(idList->Table(), QStringLiteral("Members"));
    EXPECT_EQ(idList->ForeignTable(), QStringLiteral("MemberCom"));
    EXPECT_EQ(idList->Attributes() & jet::dbRelationDeleteCascade, 0);
    auto comList = db->Relations(QStringLiteral("ComList"));
    EXPECT_EQ(comList->Table(), QStringLiteral("CommDesc"));
    EXPECT_EQ(comList->Fields(0).Name(), QStringLiteral("Com_Code"));
    // The key has a different name at each end, Com_Code in CommDesc and Committee in MemberCom,
    // so both names are checked.
    EXPECT_EQ(comList->Fields(0).ForeignName(), QStringLiteral("Committee"));
    EXPECT_NE(comList->Attributes() & jet::dbRelationDeleteCascade, 0);
}

// Both files are opened without a connect string and must refuse with error 3031. Another number,
// from a missing file for instance, fails the test, so a refusal for the wrong reason does not
// count.
TEST(BuiltDatabases, OpenOnlyWithTheSystemPassword)
{
    for (const QString& name : {QStringLiteral("KeelbookMT.mdb"), QStringLiteral("hqref.mdb")}) {
        try {
            jet::OpenDatabase(kbtest::binDir() + QLatin1Char('/') + name, false, true)->Close();
            // Reached only when the opening succeeded. It records the failure without leaving the
            // loop, so the second file is still tried.
            ADD_FAILURE() << qPrintable(name) << " opened without the password";
        } catch (const kb::Error& e) {
            EXPECT_EQ(e.Number(), 3031) << qPrintable(name);
        }
    }
}

// Ties the two built databases together: an office in the reference that names a code must lead to
// a committee of the template, and to a position which that committee allows.
TEST(BuiltDatabases, ReferenceOfficesNameCommitteesAndPositionsOfTheTemplate)
{
    auto reference = openBuilt(QStringLiteral("hqref.mdb"));
    auto unit = openBuilt(QStringLiteral("KeelbookMT.mdb"));
    // Maps a committee code to its mask, a string whose character at index n is 1 when position n
    // exists there.
    QHash<QString, QString> masks;
    auto committees
        = unit->OpenRecordset(QStringLiteral("SELECT Com_Code, Com_Mask FROM CommDesc"), jet::dbOpenSnapshot);
    for (; !committees->EOF_(); committees->MoveNext())
        masks.insert(committees->Fields(0).Value().toString(), committees->Fields(1).Value().toString());
    auto offices = reference->OpenRecordset(
        QStringLiteral("SELECT OrgNum, DBCode FROM Rosetta WHERE DBCode IS NOT NULL"), jet::dbOpenSnapshot);
    int count = 0;
    for (; !offices->EOF_(); offices->MoveNext(), ++count) {
        const QString code = offices->Fields(1).Value().toString();
        // The position digit sits second in the code and the rest is the committee. A code 7307
        // would split into committee 707 and position 3, so the mask of 707 must have a 1 at index
        // 3.
        const QString committee = code.left(1) + code.mid(2);
        SCOPED_TRACE(qPrintable(offices->Fields(0).Value().toString()));
        // Fatal, because operator[] on an absent key would insert an empty mask, and the next line
        // would index past its end.
        ASSERT_TRUE(masks.contains(committee)) << qPrintable(committee);
        EXPECT_EQ(masks[committee][code.mid(1, 1).toInt()], QLatin1Char('1'))
            << "position " << qPrintable(code.mid(1, 1));
    }
    // Without this a query that returned no offices would pass, as the loop body would never run.
    EXPECT_GT(count, 29);
    reference->Close();
    unit->Close();
}

// Minimum contents of the reference tables. Ranks may grow beyond 24, but the other two counts are
// exact and change with the reference data.
TEST(BuiltDatabases, ReferenceTablesHoldWhatTheirReadersNeed)
{
    auto db = openBuilt(QStringLiteral("hqref.mdb"));
    EXPECT_GE(column(*db, QStringLiteral("SELECT Rank_Abr FROM Rank")).size(), 24);
    EXPECT_EQ(
        column(*db, QStringLiteral("SELECT Squad_No FROM AllSquadrons WHERE Squad_Disbanded = TRUE")).size(),
        1);
    EXPECT_EQ(
        column(*db, QStringLiteral("SELECT OrgNum FROM Rosetta WHERE SDN = 'S' AND Forder > 0")).size(), 27);
    // The web pages name no host: the programs find them on the
    // installation's site, wherever it is.
    auto urls = db->OpenRecordset(QStringLiteral("SELECT * FROM url_list"), jet::dbOpenSnapshot);
    // Fatal, since reading a page needs a current record. Together with the EOF check after
    // MoveNext it pins the table to exactly one row.
    ASSERT_FALSE(urls->EOF_());
    for (const QString& page : {QStringLiteral("mm_submission"), QStringLiteral("em_roster_request"),
             QStringLiteral("historian"), QStringLiteral("keelbook_update"), QStringLiteral("Course_Codes")})
        EXPECT_TRUE(urls->Fields(page).Value().toString().startsWith(QLatin1Char('/'))) << qPrintable(page);
    urls->MoveNext();
    EXPECT_TRUE(urls->EOF_());
    db->Close();
}

} // namespace
