/*
 * Exercises recordsets opened through jet::Database against a small SQLite database holding the
 * Members and UserFields tables. A test opens a set by SQL or table name, moves, finds, edits or
 * writes through it, and then checks the values or the engine error number that results. Changes
 * also reach the data by other routes (statements, second Database objects, raw sqlite3
 * connections, triggers), so that a dynaset's held keys and its rereading of rows are tested as
 * well as its own writes. Expected values depend on the four starting members: Mem_ID 1 Smith, 2
 * Jones, 3 Brown and 4 Adams. Tests that sort by Last therefore walk the rows in the reverse of
 * Mem_ID order.
 */
#include "platform/jet/JetSql.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/jet/tests/DaoFixture.h"

#include <QElapsedTimer>
#include <sqlite3.h>

namespace {

using daotest::errorOf;

// Gives each test its own db handle, filled in SetUp, so a test may add tables, indexes and
// triggers or delete rows. The literal row names, positions and counts in the tests rest on what
// makeDatabase puts there; changing that data shifts many expectations at once.
class DaoRecordset : public daotest::DaoTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since makeDatabase and dbPath come from it.
        DaoTest::SetUp();
        db = makeDatabase();
    }
    jet::DatabasePtr db;
};

TEST_F(DaoRecordset, WalksAndPositions)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last"));
    EXPECT_EQ(rs->RecordCount(), 4);
    // The lookup by "last" finds the column Last, so field names ignore case. The column helper
    // reads from the first row to the end and leaves the set past its last row, which the EOF
    // checks that follow rely on.
    EXPECT_EQ(column(rs, QStringLiteral("last")), (QStringList {"Adams", "Brown", "Jones", "Smith"}));
    EXPECT_TRUE(rs->EOF_());
    EXPECT_FALSE(rs->BOF());
    // Past the last row there is no current row: both moving further and reading a value give
    // 3021, while BOF stays false because the set has rows.
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")).Value(); }), 3021);
    // Stepping back from EOF lands on the last row, Smith, not on the one before it.
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    // Positions and field indexes count from zero. Position 1 in the order Adams, Brown, Jones,
    // Smith is Brown, and field 1 is Cert, after Mem_ID at 0. Move(2) then goes on from there to
    // position 3, and the bookmark brings the set back to Brown.
    rs->setAbsolutePosition(1);
    EXPECT_EQ(rs->Fields(1).Name(), QStringLiteral("Cert"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    const QVariant mark = rs->Bookmark();
    rs->Move(2);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->setBookmark(mark);
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    // A null variant is no bookmark and gives 3159; an unknown field name gives 3265 as soon as it
    // is looked up, before any value is read.
    EXPECT_EQ(errorOf([&] { rs->setBookmark(QVariant()); }), 3159);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Nope")); }), 3265);

    auto empty = db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Mem_ID = 0"));
    // A set without rows is at both ends at once and has position -1. MoveFirst on it is an error,
    // so code that walks a set must test for emptiness first, as everyValue does below.
    EXPECT_TRUE(empty->BOF() && empty->EOF_());
    EXPECT_EQ(empty->AbsolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), 3021);
}

TEST_F(DaoRecordset, IsEmptyRSNeedsBothEnds)
{
    EXPECT_TRUE(jet::IsEmptyRS(db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Last = 'None'"))));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    EXPECT_FALSE(jet::IsEmptyRS(rs));
    // Moving past the last row makes EOF true while BOF stays false, so a test of EOF alone would
    // take this filled set for an empty one.
    rs->MoveLast();
    rs->MoveNext();
    ASSERT_TRUE(rs->EOF_());
    EXPECT_FALSE(jet::IsEmptyRS(rs));
    // A null recordset pointer is reported as error 91 and not as an empty set.
    EXPECT_EQ(errorOf([] { jet::IsEmptyRS(nullptr); }), 91);
}

// Callers walk a recordset's fields to export or show every column.
TEST_F(DaoRecordset, FieldsCollectionHoldsEveryColumnOfEveryKindOfRecordset)
{
    // The names stand in the table's column order, which the index checks below use: Notes is
    // field 7 of 8, and index 8 is the first one out of range.
    const QStringList names {"Mem_ID", "Cert", "Last", "First", "Tag", "Joined", "Dues", "Notes"};
    const jet::RecordsetPtr recordsets[] = {
        db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID")),
        db->OpenRecordset(QStringLiteral("Members"), jet::dbOpenTable),
        db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"), jet::dbOpenSnapshot),
    };
    for (const auto& rs : recordsets) {
        // The second round runs after Requery, so the field collection must still describe the
        // columns and read the first row again once the set has been refilled.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(rs->Fields().Count(), names.size()) << rs->Type();
            QStringList walked, values;
            for (const jet::FieldPtr& field : rs->Fields()) {
                walked << field->Name();
                values << field->Value().toString();
            }
            EXPECT_EQ(walked, names) << rs->Type();
            // mid(1, 3) leaves out Mem_ID at index 0 and compares Cert, Last and First, which is
            // enough to show that the walked fields belong to the row of Mem_ID 1.
            EXPECT_EQ(values.mid(1, 3), (QStringList {"A000001", "Smith", "Anna"})) << rs->Type();
            EXPECT_EQ(rs->Fields()(QStringLiteral("last"))->Value().toString(), QStringLiteral("Smith"));
            EXPECT_EQ(rs->Fields()(7)->Name(), QStringLiteral("Notes"));
            EXPECT_EQ(errorOf([&] { rs->Fields()(8); }), 3265);
            rs->Requery();
        }
    }
}

// A bookmark names a row of one filling: after Requery it is refused, never
// taken to another row.
TEST_F(DaoRecordset, BookmarksDoNotOutliveRequery)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last"));
    rs->MoveLast();
    const QVariant mark = rs->Bookmark();
    // This edit gives the set a LastModified row before the Requery, so that the 3021 below shows
    // the refill forgetting it and not merely that nothing was ever written.
    rs->Edit();
    rs->Fields(QStringLiteral("First")) = QStringLiteral("Sam");
    rs->Update();
    // Removing Adams moves the remaining rows up by one: Smith goes from position 3 to 2. A
    // bookmark that was merely a position would now point past the end or at a different row.
    db->Execute(QStringLiteral("DELETE FROM Members WHERE Last = 'Adams'"));
    rs->Requery();
    EXPECT_EQ(errorOf([&] { rs->setBookmark(mark); }), 3159);
    EXPECT_EQ(errorOf([&] { rs->LastModified(); }), 3021);
    // Requery leaves the set on its first row, now Brown. A bookmark taken after the refill is
    // accepted again.
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    rs->setBookmark(rs->Bookmark());
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
}

TEST_F(DaoRecordset, FieldsDescribeTheirColumns)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    // Sizes are in bytes for fixed types, such as 4 for a long and 8 for a date or currency, but
    // for text they are the declared length: Cert holds 7, which is why an eight-character value
    // is refused in the next test. A memo reports 0.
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
    // Attributes is a set of bits, so the counter flag is tested with a mask and not by equality.
    EXPECT_TRUE(rs->Fields(QStringLiteral("Mem_ID")).Attributes() & jet::dbAutoIncrField);
    EXPECT_EQ(rs->Fields(QStringLiteral("Tag")).Value(), QVariant(false));
    EXPECT_TRUE(rs->Fields(QStringLiteral("Joined")).Value().isNull());
}

TEST_F(DaoRecordset, WritesAreConvertedOrRefused)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    // A field can be set only between Edit or AddNew and Update; outside of that the assignment
    // itself fails with 3020, before any conversion of the value.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")) = QStringLiteral("X"); }), 3020);
    rs->Edit();
    // An error of 0 means the write must be accepted and read back as stored. Otherwise the number
    // tells why it was refused: 3421 for a value that does not convert to the column's type, 3163
    // for text longer than the column and 3164 for a column that cannot be written, here the
    // counter.
    const struct {
        const char* field;
        QVariant value;
        long error;
        QVariant stored;
    } cases[] = {
        {"Tag", true, 0, true},
        {"Tag", QStringLiteral("No"), 0, false},
        {"Tag", QStringLiteral("maybe"), 3421, {}},
        {"Tag", QStringLiteral(" ON "), 0, true},
        {"Tag", QStringLiteral("Off"), 0, false},
        {"Tag", QStringLiteral("0"), 0, false},
        {"Joined", QStringLiteral("2024/03/15"), 0, QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"Joined", QStringLiteral("3/15/2024"), 0, QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"Joined", QStringLiteral("20240315x"), 3421, {}},
        {"Dues", QStringLiteral("12.5"), 0, 12.5},
        {"Dues", QStringLiteral("twelve"), 3421, {}},
        {"Dues", QStringLiteral("-42"), 0, -42.0},
        {"Dues", QStringLiteral(" 1,234 "), 0, 1234.0},
        {"Dues", QStringLiteral("12-3"), 3421, {}},
        {"Cert", QStringLiteral("A1234567"), 3163, {}},
        {"Cert", QString(), 0, QString()},
        {"Notes", QVariant(), 0, QVariant()},
        {"Mem_ID", 99, 3164, {}},
    };
    // The cases share one open edit, so a refused write must leave that edit usable for the next
    // case. Later writes to a field replace earlier ones: Tag is set several times and ends as
    // False from "0", and Dues ends as 1234 because the refused "12-3" changes nothing.
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.field);
        EXPECT_EQ(errorOf([&] { rs->Fields(name) = c.value; }), c.error)
            << c.field << " " << c.value.toString().toStdString();
        if (c.error == 0) {
            EXPECT_EQ(rs->Fields(name).Value(), c.stored) << c.field;
        }
    }
    rs->Update();
    // A second recordset reads what reached the table. Assigning an empty QString stores empty
    // text, whereas an invalid QVariant stores Null; the two must stay distinct in the database
    // and not just in the edited row.
    auto check = db->OpenRecordset(QStringLiteral("SELECT Tag, Cert, Notes FROM Members ORDER BY Mem_ID"));
    EXPECT_EQ(check->Fields(QStringLiteral("Tag")).Value(), QVariant(false));
    EXPECT_FALSE(check->Fields(QStringLiteral("Cert")).Value().isNull());
    EXPECT_EQ(check->Fields(QStringLiteral("Cert")).Value().toString(), QString());
    EXPECT_TRUE(check->Fields(QStringLiteral("Notes")).Value().isNull());
    // A text holding a NUL is written whole.
    const QString withNul = QStringLiteral("A1") + QChar(0) + QStringLiteral("B");
    rs->Edit();
    rs->Fields(QStringLiteral("Cert")) = withNul;
    rs->Update();
    auto reread = db->OpenRecordset(QStringLiteral("SELECT Cert FROM Members ORDER BY Mem_ID"));
    EXPECT_EQ(reread->Fields(0).Value().toString(), withNul);
    // Jet's True is -1. The last accepted write to Tag was False, so no row may match.
    auto raw = db->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM Members WHERE Tag = -1"));
    EXPECT_EQ(raw->Fields(0).Value().toInt(), 0);
}

TEST_F(DaoRecordset, FindsWithCriteriaAndBoundValues)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last"));
    // In order of Last the rows are Adams, Brown, Jones, Smith. The value is bound to the question
    // mark, and A000003 belongs to Brown, where the search leaves the set.
    rs->FindFirst(QStringLiteral("Cert = ?"), {QStringLiteral("A000003")});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    // The search goes on after Brown. Adams also ends in s but lies behind, so Jones is next; the
    // same call again reaches Smith through First = "Anna", where double quotes mark a text as Jet
    // allows.
    rs->FindNext(QStringLiteral("Last LIKE '*s' OR First = \"Anna\""));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));
    rs->FindNext(QStringLiteral("Last LIKE '*s' OR First = \"Anna\""));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    rs->FindPrevious(QStringLiteral("Members.Mem_ID = 4"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Adams"));
    rs->FindLast(QStringLiteral("Tag = False"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    // The quotes inside a bound value are part of the text compared and do not extend the
    // criterion, so nothing matches. A search that fails here leaves the set on the row it was on,
    // Smith.
    rs->FindFirst(QStringLiteral("Cert = ?"), {QStringLiteral("x' OR 'a' = 'a")});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    // Comparison ignores case, so 'smith' excludes Smith and the first remaining row is Adams. A
    // criterion that does not parse gives 3077.
    rs->FindFirst(QStringLiteral("Joined IS NULL AND NOT (Last = 'smith')"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Adams"));
    EXPECT_EQ(errorOf([&] { rs->FindFirst(QStringLiteral("Last = = 'x'")); }), 3077);

    auto totals = db->OpenRecordset(QStringLiteral("SELECT Tag, Count(*) AS N FROM Members GROUP BY Tag"));
    // A grouped set can be searched by its alias N. Last is a column of Members but not a field of
    // this set, so naming it gives 3070 and does not fall back to the table.
    totals->FindFirst(QStringLiteral("N = 4"));
    EXPECT_FALSE(totals->NoMatch());
    EXPECT_EQ(errorOf([&] { totals->FindFirst(QStringLiteral("Last = 'Smith'")); }), 3070);
}

// Find compares text as Jet does (case and trailing blanks ignored) on
// recordsets with and without keys, on computed and renamed columns, and a
// name in the criterion means the recordset's field of that name.
TEST_F(DaoRecordset, FindComparesTextAsJetOnEveryKindOfField)
{
    // Stored with two trailing blanks, this name checks both directions: blanks in the stored
    // value are ignored when the criterion has none, and a later case has them in the criterion
    // but not in the row.
    db->Execute(QStringLiteral("UPDATE Members SET Last = 'Smith  ' WHERE Mem_ID = 1"));
    // The pairs that reuse the name Last show which meaning wins. With Left(Last, 1) AS Last, 'j'
    // finds Mem_ID 2, while 'Jones' finds nothing because the field holds just "J". With First AS
    // Last, 'CORA' finds Mem_ID 3 and the table's own 'Brown' finds nothing.
    const struct {
        const char* sql;
        const char* criteria;
        const char* field;
        const char* found; // the field's value on the row found; "" for none
    } cases[] = {
        {"SELECT Last, Count(*) AS N FROM Members GROUP BY Last ORDER BY Last", "Last = 'SMITH'", "Last",
            "Smith  "},
        {"SELECT DISTINCT Last FROM Members ORDER BY Last", "Last = 'jones  '", "Last", "Jones"},
        {"SELECT Mem_ID, Last & '' AS L2 FROM Members ORDER BY Mem_ID", "L2 = 'BROWN'", "Mem_ID", "3"},
        {"SELECT Mem_ID, UCase(Last) AS U FROM Members ORDER BY Mem_ID", "U = 'adams'", "Mem_ID", "4"},
        {"SELECT Mem_ID, Left(Last, 1) AS Last FROM Members ORDER BY Mem_ID", "Last = 'j'", "Mem_ID", "2"},
        {"SELECT Mem_ID, Left(Last, 1) AS Last FROM Members ORDER BY Mem_ID", "Last = 'Jones'", "Mem_ID", ""},
        {"SELECT Mem_ID, First AS Last FROM Members ORDER BY Mem_ID", "Last = 'CORA'", "Mem_ID", "3"},
        {"SELECT Mem_ID, First AS Last FROM Members ORDER BY Mem_ID", "Last = 'Brown'", "Mem_ID", ""},
        {"SELECT Members.Mem_ID, Boat FROM Members INNER JOIN UserFields ON Members.Mem_ID = "
         "UserFields.Mem_ID ORDER BY Last",
            "Boat = 'BOAT JONES'", "Mem_ID", "2"},
        {"SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID ORDER BY Last",
            "UserFields.Mem_ID = 3 AND Boat LIKE 'boat b*'", "Members.Mem_ID", "3"},
    };
    for (const auto& c : cases) {
        auto rs = db->OpenRecordset(QString::fromUtf8(c.sql));
        rs->FindFirst(QString::fromUtf8(c.criteria));
        // No match is turned into an empty string, the same as the table's "" for none, so one
        // comparison covers both outcomes.
        const QString found
            = rs->NoMatch() ? QString() : rs->Fields(QString::fromUtf8(c.field)).Value().toString();
        EXPECT_EQ(found, QString::fromUtf8(c.found)) << c.sql << "\n  " << c.criteria;
    }
}

// Currency is exact to four decimal places: totals, arithmetic, comparisons
// and stored values alike, through statements, recordsets and Find.
TEST_F(DaoRecordset, CurrencyIsExactToFourDecimalPlaces)
{
    // Ten rows of 0.1 are used because binary floating point gets them wrong: adding 0.1 ten times
    // as doubles gives 0.9999999999999999, and 0.1 * 3 gives 0.30000000000000004. The exact
    // comparisons with 1.0 and 0.3 pass only if the amounts are handled as decimals.
    db->Execute(QStringLiteral("CREATE TABLE Fees (ID COUNTER PRIMARY KEY, Kind TEXT(10), Dues CURRENCY)"));
    for (int i = 0; i < 10; ++i)
        db->Execute(QStringLiteral("INSERT INTO Fees (Kind, Dues) VALUES ('Annual', 0.1)"));
    const auto value = [&](const char* sql) {
        return db->OpenRecordset(QString::fromUtf8(sql))->Fields(0).Value().toDouble();
    };
    EXPECT_EQ(value("SELECT Sum(Dues) FROM Fees"), 1.0);
    EXPECT_EQ(value("SELECT Avg(Dues * 3) FROM Fees"), 0.3);
    EXPECT_EQ(value("SELECT Count(*) FROM Fees WHERE Dues * 3 = 0.3"), 10);
    EXPECT_EQ(value("SELECT Count(*) FROM Fees AS F WHERE F.Dues + F.Dues + F.Dues = 0.3"), 10);
    EXPECT_EQ(value("SELECT Count(*) FROM Fees WHERE -(Dues * 3) = -0.3"), 10);

    // Storing rounds to four places: 0.1 / 3 becomes 0.0333 and 1.23456 becomes 1.2346. Later
    // expectations build on the rounded amounts and not on the exact quotient.
    db->Execute(QStringLiteral("UPDATE Fees SET Dues = Dues / 3 WHERE ID = 1"));
    db->Execute(QStringLiteral("INSERT INTO Fees (Kind, Dues) VALUES ('Odd', 1.23456)"));
    EXPECT_EQ(value("SELECT Dues FROM Fees WHERE ID = 1"), 0.0333);
    EXPECT_EQ(value("SELECT Dues FROM Fees WHERE Kind = 'Odd'"), 1.2346);

    auto totals
        = db->OpenRecordset(QStringLiteral("SELECT Kind, Sum(Dues) AS Total FROM Fees GROUP BY Kind"));
    // The Annual group now holds nine rows of 0.1 and one of 0.0333, which is 0.9333 exactly.
    totals->FindFirst(QStringLiteral("Total = 0.9333"));
    EXPECT_EQ(totals->NoMatch() ? QString() : totals->Fields(QStringLiteral("Kind")).Value().toString(),
        QStringLiteral("Annual"));
    auto fees = db->OpenRecordset(QStringLiteral("SELECT * FROM Fees ORDER BY ID"));
    // The criterion calculates on the row's value: 0.0333 * 3 is 0.0999, found at ID 1. The next
    // search starts after that row and meets the first unchanged 0.1 at ID 2. A failed search
    // would show as 0, which is no ID here.
    fees->FindFirst(QStringLiteral("Dues * 3 = 0.0999"));
    EXPECT_EQ(fees->NoMatch() ? 0 : fees->Fields(QStringLiteral("ID")).Value().toInt(), 1);
    fees->FindNext(QStringLiteral("Dues * 3 = 0.3"));
    EXPECT_EQ(fees->NoMatch() ? 0 : fees->Fields(QStringLiteral("ID")).Value().toInt(), 2);
}

TEST_F(DaoRecordset, KeysetWalkVisitsEachRowOnceWhileItsSortColumnChanges)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Tag = False ORDER BY Last"));
    QStringList seen;
    while (!rs->EOF_()) {
        seen << rs->Fields(QStringLiteral("Last")).Value().toString();
        rs->Edit();
        // The new name moves the row to the end of the sort order, and setting Tag takes it out of
        // the WHERE clause. Were the query evaluated again during the walk, rows could be skipped
        // or met twice; the set holds to the rows and the order it was opened with.
        rs->Fields(QStringLiteral("Last"))
            = QStringLiteral("Z") + rs->Fields(QStringLiteral("Last")).Value().toString();
        rs->Fields(QStringLiteral("Tag")) = true;
        rs->Update();
        rs->MoveNext();
    }
    EXPECT_EQ(seen, (QStringList {"Adams", "Brown", "Jones", "Smith"}));
    EXPECT_EQ(rs->RecordCount(), 4);
    // The rows keep their places and show their new values, even though none of them meets Tag =
    // False any longer.
    EXPECT_EQ(column(rs, QStringLiteral("Last")), (QStringList {"ZAdams", "ZBrown", "ZJones", "ZSmith"}));
}

TEST_F(DaoRecordset, AddedRowsJoinTheSetAndDeletedRowsLeaveIt)
{
    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Cert, Last FROM Members WHERE Last <> 'Zeta' ORDER BY Last"));
    rs->MoveFirst();
    rs->AddNew();
    // The counter value is given at AddNew, before Update, so it can be read at once and used for
    // related rows. With four members present the next one is 5.
    const QVariant id = rs->Fields(QStringLiteral("Mem_ID")).Value();
    EXPECT_EQ(id.toInt(), 5);
    // Zeta is the one name the WHERE clause shuts out, so this shows that a row added through the
    // set joins it whether or not it meets the query.
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Zeta");
    rs->Update();
    // After Update the set is back on the row it was on before AddNew, not on the new one.
    // LastModified gives the bookmark that leads to the added row, which stands at the end of the
    // set.
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Adams"));
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(rs->Fields(QStringLiteral("Mem_ID")).Value(), id);
    rs->FindFirst(QStringLiteral("Last = 'Zeta'"));
    EXPECT_FALSE(rs->NoMatch());
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Zeta"));

    rs->MoveFirst();
    // Delete does not move the set. The current row stays the deleted one and reads as 3167 until
    // the set moves; MoveNext then goes to Brown, and later walks pass over the removed row.
    rs->Delete();
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Last")).Value(); }), 3167);
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    EXPECT_EQ(column(rs, QStringLiteral("Last")), (QStringList {"Brown", "Jones", "Smith", "Zeta"}));

    rs->MoveFirst();
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Changed");
    // Giving up the edit brings back the stored value and ends it, so an Update afterwards has
    // nothing to write and fails with 3020.
    rs->CancelUpdate();
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);
}

// Another Database object on the file, or another program, changes and
// deletes rows: a dynaset shows the current values of a row when it moves
// to it, and a row deleted elsewhere reads as deleted.
TEST_F(DaoRecordset, ValuesStayCurrentWithChangesMadeElsewhere)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    auto snapshot
        = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"), jet::dbOpenSnapshot);
    const auto last = [&] { return rs->Fields(QStringLiteral("Last")).Value().toString(); };
    EXPECT_EQ(last(), QStringLiteral("Smith"));

    auto other = jet::OpenDatabase(dbPath());
    other->Execute(QStringLiteral("UPDATE Members SET Last = 'Renamed' WHERE Mem_ID = 2"));
    rs->MoveNext();
    EXPECT_EQ(last(), QStringLiteral("Renamed"));
    // The set goes back to position 0 so that FindNext has to find the row by its renamed value.
    // The match at position 1 shows that Find judges the current data and not the values read when
    // the set was opened.
    rs->MoveFirst();
    rs->FindNext(QStringLiteral("Last = 'renamed'"));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    // A snapshot keeps the values it was filled with, so it still reads Jones where the dynaset
    // reads Renamed, and it refuses Edit with 3027.
    snapshot->MoveNext();
    EXPECT_EQ(snapshot->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));
    EXPECT_EQ(errorOf([&] { snapshot->Edit(); }), 3027);

    // The set stands at position 1 and the deleted row is at 2. The row keeps its place in the
    // set, so the move succeeds and it is the reading or editing that gives 3167; one more move
    // reaches Adams.
    other->Execute(QStringLiteral("DELETE FROM Members WHERE Mem_ID = 3"));
    rs->MoveNext();
    EXPECT_EQ(errorOf([&] { last(); }), 3167);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3167);
    rs->MoveNext();
    EXPECT_EQ(last(), QStringLiteral("Adams"));
    other->Close();

    // A program outside this one: its commit shows within moments.
    sqlite3* outside = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &outside), SQLITE_OK);
    jet::registerJetFunctions(outside);
    ASSERT_EQ(sqlite3_exec(
                  outside, "UPDATE Members SET Last = 'Outside' WHERE Mem_ID = 4", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(outside);
    QElapsedTimer waited;
    waited.start();
    // Stepping back and forward makes the set arrive at the row again, which is when it may be
    // read anew. The loop gives up after 2000 ms, and the check after it then fails with the old
    // value instead of hanging.
    while (last() != QStringLiteral("Outside") && waited.elapsed() < 2000) {
        rs->MovePrevious();
        rs->MoveNext();
    }
    EXPECT_EQ(last(), QStringLiteral("Outside"));
}

// An edit reads the row as it was when the edit began, whatever changes it
// meanwhile; the update writes only the fields set, a computed field keeps
// the value it had, and the next row's edit of other fields writes those.
TEST_F(DaoRecordset, AnEditReadsTheRowAsItWasWhenItBeganAndWritesOnlyWhatWasSet)
{
    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT *, Last & ', ' & First AS Name FROM Members ORDER BY Mem_ID"));
    const auto field = [&](const char* name) { return rs->Fields(QLatin1String(name)).Value().toString(); };
    auto other = jet::OpenDatabase(dbPath());
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Dropped");
    rs->CancelUpdate();
    EXPECT_EQ(field("Last"), QStringLiteral("Smith"));

    rs->Edit();
    other->Execute(QStringLiteral("UPDATE Members SET First = 'Elsewhere' WHERE Mem_ID = 1"));
    // First was changed in the table after Edit, yet the edit still reads Anna. Since only Last
    // was set, Update must not write that Anna back: the row then reads Elsewhere for First and
    // Edited for Last.
    EXPECT_EQ(field("First"), QStringLiteral("Anna"));
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Edited");
    EXPECT_EQ(field("Last"), QStringLiteral("Edited"));
    EXPECT_EQ(field("Name"), QStringLiteral("Smith, Anna"));
    rs->Update();
    EXPECT_EQ(field("Last"), QStringLiteral("Edited"));
    EXPECT_EQ(field("First"), QStringLiteral("Elsewhere"));
    // The computed Name is not worked out again after the write, so it still reads "Smith, Anna"
    // although both of its parts have changed.
    EXPECT_EQ(field("Name"), QStringLiteral("Smith, Anna"));

    // These edits set First alone. If the Last set in the earlier edit were carried over, Jones
    // and Brown would be renamed too; the check below expects "Jones Second" and "Brown Third".
    for (const char* first : {"Second", "Third"}) {
        rs->MoveNext();
        rs->Edit();
        rs->Fields(QStringLiteral("First")) = QString::fromLatin1(first);
        rs->Update();
    }
    other->Close();
    auto check = db->OpenRecordset(QStringLiteral("SELECT Last & ' ' & First FROM Members ORDER BY Mem_ID"));
    // The joined expression has no alias, so its column name is asked of the recordset instead of
    // being written down here.
    EXPECT_EQ(column(check, check->Fields(0).Name()),
        (QStringList {QStringLiteral("Edited Elsewhere"), QStringLiteral("Jones Second"),
            QStringLiteral("Brown Third"), QStringLiteral("Adams Dirk")}));
}

// A dynaset's own writes need not make it read its other rows again, but a
// row that a trigger changed with such a write, or that another statement
// changed before or after it, shows its new values.
TEST_F(DaoRecordset, OwnWritesLeaveOtherChangesVisible)
{
    sqlite3* outside = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &outside), SQLITE_OK);
    jet::registerJetFunctions(outside);
    // The trigger fires when Last of Mem_ID 1 is written and changes First of Mem_ID 2, a row the
    // writing recordset did not touch itself. It is made on a separate connection, which is closed
    // before the recordset is opened.
    ASSERT_EQ(sqlite3_exec(outside,
                  "CREATE TRIGGER follow AFTER UPDATE OF Last ON Members WHEN NEW.Mem_ID = 1 "
                  "BEGIN UPDATE Members SET First = 'Trig' WHERE Mem_ID = 2; END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(outside);

    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    const auto field = [&](const char* name) { return rs->Fields(QLatin1String(name)).Value().toString(); };
    // Makes one write through the recordset at a zero-based position and leaves the set on that
    // row. With the set in Mem_ID order, position 2 is Mem_ID 3.
    const auto rename = [&](long position, const QString& last) {
        rs->setAbsolutePosition(position);
        rs->Edit();
        rs->Fields(QStringLiteral("Last")) = last;
        rs->Update();
    };
    rename(2, QStringLiteral("Own"));
    rs->MoveNext();
    EXPECT_EQ(field("Last"), QStringLiteral("Adams"));
    rs->MovePrevious();
    EXPECT_EQ(field("Last"), QStringLiteral("Own"));

    // The statement changes Mem_ID 4 just before the set's own write to Mem_ID 3. The own write
    // must not make the set count its other rows as up to date, or Adams would still be shown
    // here.
    db->Execute(QStringLiteral("UPDATE Members SET Last = 'Before' WHERE Mem_ID = 4"));
    rename(2, QStringLiteral("Own again"));
    rs->MoveNext();
    EXPECT_EQ(field("Last"), QStringLiteral("Before"));

    // Position 0 is Mem_ID 1, the one row whose renaming fires the trigger, so the next row must
    // show Trig.
    rename(0, QStringLiteral("Fires"));
    rs->MoveNext();
    EXPECT_EQ(field("First"), QStringLiteral("Trig"));

    rs->AddNew();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("New");
    rs->Update();
    // The statement now follows an own write, an added row. Position 2 must show the statement's
    // value, and the new row must read back at the end of the set.
    db->Execute(QStringLiteral("UPDATE Members SET Last = 'After' WHERE Mem_ID = 3"));
    rs->setAbsolutePosition(2);
    EXPECT_EQ(field("Last"), QStringLiteral("After"));
    rs->MoveLast();
    EXPECT_EQ(field("Last"), QStringLiteral("New"));
}

// A dynaset's rows are read again when the tables they come from were
// written, however the write reached them: a statement, another recordset,
// a trigger of another table, a DELETE of every row (which SQLite does
// without visiting the rows), a rollback, another connection's commit just
// after one of this connection's own.
TEST_F(DaoRecordset, WritesAreSeenByTheRecordsetsOfTheTablesTheyReach)
{
    sqlite3* outside = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &outside), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outside,
                  "CREATE TABLE Ranks (Rank TEXT PRIMARY KEY, Title TEXT); "
                  "CREATE TRIGGER retitle AFTER INSERT ON Ranks "
                  "BEGIN UPDATE UserFields SET Rank = NEW.Rank WHERE Mem_ID = 4; END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(outside);
    auto other = jet::OpenDatabase(dbPath());
    auto users = db->OpenRecordset(QStringLiteral("SELECT * FROM UserFields ORDER BY Mem_ID"));

    // One way of writing, and where its effect must be seen. The write is given the joined set so
    // that a case can read through it in the middle, which the rollback case needs; the other
    // cases ignore it.
    struct Case {
        const char* what;
        std::function<void(const jet::RecordsetPtr& joined)> write;
        long row; // in Mem_ID order
        const char* field;
        QString expected;
    };
    const std::vector<Case> cases {
        {"a statement on the other table of the join",
            [&](auto&) { db->Execute(QStringLiteral("UPDATE userfields SET Boat = 'Gull' WHERE Mem_ID = 1")); }, 0,
            "Boat",
            QStringLiteral("Gull")},
        {"another recordset",
            [&](auto&) {
                users->setAbsolutePosition(1);
                users->Edit();
                users->Fields(QStringLiteral("Boat")) = QStringLiteral("Tern");
                users->Update();
            },
            1, "Boat", QStringLiteral("Tern")},
        {"a trigger of a table the set does not read",
            [&](auto&) { db->Execute(QStringLiteral("INSERT INTO Ranks (Rank, Title) VALUES ('C', 'Commander')")); },
            3,
            "Rank", QStringLiteral("C")},
        {"a rolled back write, read before the rollback",
            [&](const jet::RecordsetPtr& joined) {
                // The uncommitted name is read through the joined set before the rollback, so the
                // set really holds Undone by then. Afterwards it must notice that the value was
                // taken back and show Brown again.
                jet::DBEngine::BeginTrans();
                db->Execute(QStringLiteral("UPDATE Members SET Last = 'Undone' WHERE Mem_ID = 3"));
                joined->setAbsolutePosition(2);
                EXPECT_EQ(joined->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Undone"));
                jet::DBEngine::Rollback();
            },
            2, "Last", QStringLiteral("Brown")},
        {"another connection's commit after this one's",
            [&](auto&) {
                // Two commits follow one another, the first from this connection and the second
                // from the other. Noticing the first must not hide the second, which is the one
                // that changes a row of the joined set.
                db->Execute(QStringLiteral("UPDATE Ranks SET Title = 'Cdr'"));
                other->Execute(QStringLiteral("UPDATE Members SET First = 'Dora' WHERE Mem_ID = 4"));
            },
            3, "First", QStringLiteral("Dora")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto joined = db->OpenRecordset(QStringLiteral(
            "SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID ORDER BY "
            "Members.Mem_ID"));
        // Reads through the set before the write, so that its rows have been visited once and a
        // value kept too long would show up afterwards.
        column(joined, QStringLiteral("Last"));
        c.write(joined);
        joined->setAbsolutePosition(c.row);
        EXPECT_EQ(joined->Fields(QLatin1String(c.field)).Value().toString(), c.expected);
    }

    auto members = db->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    column(members, QStringLiteral("Last"));
    column(users, QStringLiteral("Boat"));
    // Both sets have been read through before this. The rows of users must then read as deleted,
    // while members, from a table the statement did not touch, still reads Smith.
    db->Execute(QStringLiteral("DELETE FROM UserFields"));
    users->MoveFirst();
    EXPECT_EQ(errorOf([&] { users->Fields(QStringLiteral("Boat")).Value(); }), 3167);
    members->MoveFirst();
    EXPECT_EQ(members->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Smith"));
    other->Close();
}

// Every kind of stored value reads back as written, Null apart from empty
// text; a change made elsewhere renews a row's table columns and keeps its
// computed ones.
TEST_F(DaoRecordset, StoredValuesReadBackByKind)
{
    db->Execute(QStringLiteral(
        "CREATE TABLE Kinds (ID COUNTER PRIMARY KEY, T TEXT(10), M MEMO, L LONG, D DOUBLE, B LONGBINARY, W DATETIME)"));
    // The length is given because the second byte is zero: without it the array would end after
    // the first byte.
    const QByteArray bytes("\x01\x00\x02", 3);
    auto table = db->OpenRecordset(QStringLiteral("Kinds"), jet::dbOpenTable);
    table->AddNew();
    // An empty text that is not a null string, so that the column holds empty text and can be told
    // from the Null in the next row.
    table->Fields(QStringLiteral("T")) = QString(QLatin1String(""));
    table->Fields(QStringLiteral("M")) = QStringLiteral("F\u00e4hre \u2693");
    table->Fields(QStringLiteral("L")) = -7;
    table->Fields(QStringLiteral("D")) = 2.5;
    table->Fields(QStringLiteral("B")) = bytes;
    table->Fields(QStringLiteral("W")) = QDate(2024, 3, 5);
    table->Update();
    // Nothing is set before this second Update, so the row holds only its counter value and the
    // other columns are Null, as is the product computed from L.
    table->AddNew();
    table->Update();
    // Another program's text may begin with a byte order mark, which is not
    // read as a character.
    ASSERT_EQ(outsideText("UPDATE Kinds SET M = char(65279) || M WHERE ID = 1 RETURNING hex(substr(M, 1, 1))"),
        QStringLiteral("EFBBBF"));

    // L * 1000000000 with L at -7 gives -7000000000, which does not fit in 32 bits. The value must
    // come back whole although the field's type is still reported as dbLong.
    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT T, M, L, D, B, W, L * 1000000000 AS Big FROM Kinds ORDER BY ID"));
    const auto value = [&](const char* name) { return rs->Fields(QString::fromLatin1(name)).Value(); };
    // A field read as text gives what its value gives as text, whatever it
    // holds, and the same when read into a string that has room from a longer
    // text read before, or that shares its characters with another.
    const auto textsAgree = [&] {
        for (const char* name : {"T", "M", "L", "D", "B", "W", "Big"}) {
            const jet::Field& field = rs->Fields(QString::fromLatin1(name));
            const QString text = field.Text();
            EXPECT_EQ(text, value(name).toString()) << name;
            // The string starts with 64 filler characters, longer than most of the texts read, so
            // leftover characters would show if the length were not set anew.
            QString into(64, u'#');
            field.TextInto(into);
            EXPECT_EQ(into, text) << name;
            QString shared(64, u'#');
            // The copy shares its characters with the original, as Qt strings do until one is
            // changed. TextInto must detach before writing, or the filler in sharer would be
            // overwritten too.
            const QString sharer = shared;
            field.TextInto(shared);
            EXPECT_EQ(shared, text) << name;
            EXPECT_EQ(sharer, QString(64, u'#')) << name;
        }
    };
    textsAgree();
    EXPECT_FALSE(value("T").isNull());
    EXPECT_EQ(value("T").toString(), QString());
    EXPECT_EQ(value("M").toString(), QStringLiteral("F\u00e4hre \u2693"));
    EXPECT_EQ(value("L"), QVariant(-7));
    EXPECT_EQ(value("D"), QVariant(2.5));
    EXPECT_EQ(value("B").toByteArray(), bytes);
    EXPECT_EQ(value("Big"), QVariant(qlonglong(-7000000000)));
    EXPECT_EQ(rs->Fields(QStringLiteral("Big")).Type(), jet::dbLong);
    rs->MoveNext();
    for (const char* name : {"T", "M", "L", "D", "B", "W", "Big"})
        EXPECT_TRUE(value(name).isNull()) << name;
    textsAgree();

    rs->MoveFirst();
    // The table column T is renewed in the current row without a move, while the bytes in B and
    // the computed Big must come through the renewal unchanged.
    db->Execute(QStringLiteral("UPDATE Kinds SET T = 'x' WHERE ID = 1"));
    EXPECT_EQ(rs->Fields(QStringLiteral("T")).Text(), QStringLiteral("x"));
    EXPECT_EQ(value("B").toByteArray(), bytes);
    EXPECT_EQ(value("Big"), QVariant(qlonglong(-7000000000)));
    textsAgree();
    // During an edit the field that was set reads its new value and the untouched ones still read
    // the row's, both as values and as text.
    rs->Edit();
    rs->Fields(QStringLiteral("T")) = QStringLiteral("y");
    EXPECT_EQ(value("M").toString(), QStringLiteral("F\u00e4hre \u2693"));
    EXPECT_EQ(rs->Fields(QStringLiteral("T")).Text(), QStringLiteral("y"));
    textsAgree();
    // A field of a closed recordset gives 3420 when it is read.
    rs->Close();
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("T")).Text(); }), 3420);
}

// Rows of many columns (Nulls on both sides of the 64th) and values larger
// than the store's blocks read back as written: when the set is filled,
// after its own writes, and after a change made elsewhere renews the row.
TEST_F(DaoRecordset, WideRowsAndLargeValuesReadBackThroughWritesAndRereads)
{
    constexpr int kColumns = 70;
    QStringList columns;
    for (int c = 1; c <= kColumns; ++c)
        columns << QStringLiteral("C%1 TEXT(20)").arg(c);
    db->Execute(QStringLiteral("CREATE TABLE Wide (ID COUNTER PRIMARY KEY, %1, N LONG, Big MEMO, Bin LONGBINARY)")
                    .arg(columns.join(QStringLiteral(", "))));
    // The letter takes two bytes in UTF-8, so this text is about 3 MB when stored although it has
    // 1.5 million characters; the plain ending shows whether the tail was lost.
    const QString big = QString(1500000, QChar(u'\u00e9')) + QStringLiteral("end");
    QByteArray bin(1200000, '\0');
    // The bytes repeat every 251, a prime number, so a block of a power-of-two size that was
    // repeated, dropped or misplaced would not line up with the pattern. Zero bytes are among
    // them.
    for (qsizetype i = 0; i < bin.size(); ++i)
        bin[i] = char(i % 251);
    // Column c holds a text where c is not a multiple of three.
    const auto expected = [](int c) { return c % 3 ? QVariant(QStringLiteral("v%1").arg(c)) : QVariant(); };
    auto table = db->OpenRecordset(QStringLiteral("Wide"), jet::dbOpenTable);
    table->AddNew();
    for (int c = 1; c <= kColumns; ++c)
        table->Fields(QStringLiteral("C%1").arg(c)) = expected(c);
    table->Fields(QStringLiteral("N")) = -3;
    table->Fields(QStringLiteral("Big")) = big;
    table->Fields(QStringLiteral("Bin")) = bin;
    table->Update();
    table->AddNew();
    table->Update();
    // The third row has just C64 set. With the full first row and the empty second one, this shows
    // a value alone among Nulls, where a shift by one column would be seen at once.
    table->AddNew();
    table->Fields(QStringLiteral("C64")) = QStringLiteral("last");
    table->Update();

    for (const char* sql : {"SELECT * FROM Wide ORDER BY ID", "SELECT *, N * 2 AS Twice FROM Wide ORDER BY ID"}) {
        SCOPED_TRACE(sql);
        auto rs = db->OpenRecordset(QLatin1String(sql));
        const auto value = [&](const QString& name) { return rs->Fields(name).Value(); };
        // Checks the whole first row. C64 is passed in because it is the one column edited during
        // the round; the rest must stay as first written, including the two large values.
        const auto checkFirst = [&](const QString& c64) {
            for (int c = 1; c <= kColumns; ++c)
                EXPECT_EQ(value(QStringLiteral("C%1").arg(c)), c == 64 ? QVariant(c64) : expected(c)) << c;
            EXPECT_EQ(value(QStringLiteral("N")), QVariant(-3));
            EXPECT_EQ(value(QStringLiteral("Big")).toString(), big);
            EXPECT_EQ(value(QStringLiteral("Bin")).toByteArray(), bin);
        };
        checkFirst(QStringLiteral("v64"));
        rs->MoveNext();
        // Starts at 1 because field 0 is the counter, the one value the empty row has. In the
        // second query the computed Twice is included and is Null as well.
        for (int f = 1; f < rs->Fields().Count(); ++f)
            EXPECT_TRUE(rs->Fields(f).Value().isNull()) << f;
        rs->MoveNext();
        EXPECT_EQ(value(QStringLiteral("C64")).toString(), QStringLiteral("last"));
        EXPECT_TRUE(value(QStringLiteral("C65")).isNull());

        rs->MoveFirst();
        rs->Edit();
        rs->Fields(QStringLiteral("C64")) = QStringLiteral("edited");
        rs->Update();
        checkFirst(QStringLiteral("edited"));
        auto other = jet::OpenDatabase(dbPath());
        // Changes row 3 from another connection: C65 goes from Null to a text while C63 stays
        // Null, so the renewed row must have its Nulls worked out again and not keep those of the
        // old one.
        other->Execute(QStringLiteral("UPDATE Wide SET C64 = 'v64', C65 = 'outside' WHERE ID = 3"));
        other->Close();
        rs->MoveLast();
        EXPECT_EQ(value(QStringLiteral("C64")).toString(), QStringLiteral("v64"));
        EXPECT_EQ(value(QStringLiteral("C65")).toString(), QStringLiteral("outside"));
        EXPECT_TRUE(value(QStringLiteral("C63")).isNull());
        rs->MoveFirst();
        checkFirst(QStringLiteral("edited"));
        // Both rows are put back to their starting values, since the next query runs the same
        // checks, and the partial reading below also expects "v64" and "last".
        db->Execute(QStringLiteral("UPDATE Wide SET C64 = 'v64' WHERE ID = 1"));
        db->Execute(QStringLiteral("UPDATE Wide SET C64 = 'last', C65 = NULL WHERE ID = 3"));
    }

    // Read in part: columns on both sides of the 64th with the rows (a Null
    // among them), the others when wanted.
    QStringList named {QStringLiteral("ID")};
    for (int c : {2, 63, 64, 65, 70})
        named << QStringLiteral("C%1").arg(c);
    auto part = db->OpenRecordset(QStringLiteral("SELECT * FROM Wide ORDER BY ID"), named);
    const auto value = [&](int c) { return part->Fields(QStringLiteral("C%1").arg(c)).Value(); };
    for (int c : {2, 63, 65, 70, 1, 66})
        EXPECT_EQ(value(c), expected(c)) << c;
    EXPECT_EQ(value(64), QVariant(QStringLiteral("v64")));
    part->MoveLast();
    EXPECT_EQ(value(64), QVariant(QStringLiteral("last")));
    EXPECT_TRUE(value(65).isNull());
    EXPECT_TRUE(value(2).isNull());
}

namespace {

// Every value of every row, in order, as text ("~" for Null).
QStringList everyValue(const jet::RecordsetPtr& rs)
{
    QStringList rows;
    // MoveFirst on a set without rows raises 3021, so an empty set returns before the walk.
    if (rs->RecordCount() == 0)
        return rows;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int f = 0; f < rs->Fields().Count(); ++f) {
            const QVariant value = rs->Fields(f).Value();
            values << (value.isNull() ? QStringLiteral("~") : value.toString());
        }
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace

// A dynaset that reads a few columns with its rows and each row's others
// when first wanted gives what one reading every column gives: in any
// order of reading, through writes made elsewhere, its own edits (which
// must not write the columns not yet read) and Requery.
TEST_F(DaoRecordset, ColumnsReadLaterGiveWhatReadingEveryColumnGives)
{
    // More rows than are read again together, so that rows are read in
    // several rounds and some far from the row wanted.
    for (int i = 0; i < 150; ++i)
        db->Execute(QStringLiteral("INSERT INTO Members (Cert, Last, First, Tag, Dues, Notes) VALUES ('B%1', "
                                   "'Last%2', 'First%1', True, %1.25, 'note %1')")
                        .arg(i)
                        .arg(i % 17));
    // Mem_ID > 1 leaves out Smith, so 3 starting members and the 150 added ones make 153 rows.
    // Last repeats every 17 rows, but First differs between the added ones, which fixes the order;
    // the comparisons by position between separately opened sets need that.
    const QString sql = QStringLiteral("SELECT * FROM Members WHERE Mem_ID > 1 ORDER BY Last, First");
    const QStringList shown {QStringLiteral("Mem_ID"), QStringLiteral("last"), QStringLiteral("Tag")};
    // open reads the shown columns with the rows and leaves the others for later; whole opens a
    // fresh set with every column and is the standard the former is measured by.
    const auto open = [&] { return db->OpenRecordset(sql, shown); };
    const auto whole = [&] { return everyValue(db->OpenRecordset(sql)); };
    const auto text = [](const jet::RecordsetPtr& rs, const char* name) {
        return rs->Fields(QLatin1String(name)).Value().toString();
    };

    auto walked = open();
    EXPECT_EQ(walked->Fields().Count(), 8);
    EXPECT_EQ(walked->RecordCount(), 153);
    EXPECT_EQ(everyValue(walked), whole());

    // From the end backwards, and by bookmark.
    auto backwards = open();
    backwards->MoveLast();
    const QVariant last = backwards->Bookmark();
    const QString lastNotes = text(backwards, "Notes");
    QStringList reversed;
    // Cert is not among the shown columns, so each step back needs a value that was not read with
    // the row. Prepending turns the backward walk into forward order, to compare with the Cert
    // parts cut from whole().
    for (; !backwards->BOF(); backwards->MovePrevious())
        reversed.prepend(text(backwards, "Cert"));
    backwards->setBookmark(last);
    EXPECT_EQ(text(backwards, "Notes"), lastNotes);
    QStringList certs;
    for (const QString& row : whole())
        certs << row.section(u'|', 1, 1);
    EXPECT_EQ(reversed, certs);

    // Written elsewhere before the rows were read whole: new values in both
    // kinds of column; a row deleted among rows read together is 3167 when
    // it is reached, its neighbours read on.
    auto changed = open();
    auto other = jet::OpenDatabase(dbPath());
    // Notes is read later and Tag with the rows, so both kinds of column change, in every third
    // member. Neither is part of the sort order, so positions still agree with a fresh set.
    other->Execute(QStringLiteral("UPDATE Members SET Notes = 'outside ' & Mem_ID, Tag = Not Tag WHERE Mem_ID Mod 3 = 0"));
    changed->setAbsolutePosition(4);
    const QString gone = text(changed, "Mem_ID");
    other->Execute(QStringLiteral("DELETE FROM Members WHERE Mem_ID = %1").arg(gone));
    other->Close();
    // Notes is wanted at position 3, next to the row deleted at position 4. The missing neighbour
    // must not disturb this reading, and it gives its own 3167 only when the set gets there.
    changed->setAbsolutePosition(3);
    const QString before = text(changed, "Notes");
    changed->MoveNext();
    EXPECT_EQ(errorOf([&] { text(changed, "Notes"); }), 3167);
    changed->MoveNext();
    EXPECT_FALSE(text(changed, "Cert").isEmpty());
    const QStringList afterDelete = whole();
    // Having been found deleted, the row is passed over in the walk, so the older set gives the
    // same rows as one opened after the deletion.
    EXPECT_EQ(everyValue(changed), afterDelete);
    EXPECT_TRUE(afterDelete.join(u'\n').contains(QStringLiteral("outside")));
    // The deleted row was at index 4, so index 3 still names the same row in the fresh result;
    // section 7 is its Notes.
    EXPECT_EQ(afterDelete[3].section(u'|', 7, 7), before);

    // Its own edits: an edited row keeps the values it had not yet read; a
    // row copied from keeps them too; an added row reads back.
    auto edited = open();
    edited->setAbsolutePosition(100);
    const QString id = text(edited, "Mem_ID");
    edited->Edit();
    EXPECT_FALSE(text(edited, "Notes").isEmpty()) << "the row being edited has all its values";
    edited->Fields(QStringLiteral("Last")) = QStringLiteral("Zed");
    edited->Update();
    const auto check = db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Mem_ID = %1").arg(id));
    EXPECT_EQ(text(check, "Last"), QStringLiteral("Zed"));
    // Cert was not asked for before the Update. An Update that wrote the unread columns too would
    // have emptied it in the table.
    EXPECT_FALSE(text(check, "Cert").isEmpty());
    EXPECT_FALSE(text(check, "Notes").isEmpty());
    auto target = db->OpenRecordset(QStringLiteral("SELECT * FROM UserFields"));
    auto source = open();
    source->setAbsolutePosition(120);
    target->AddNew();
    // Field 1 is Cert in the source and Boat in the target. Cert is not among the shown columns
    // and was not read beforehand, so the copy itself must fetch it.
    target->CopyFields(*source, {{0, 0}, {1, 1}});
    target->Update();
    target->MoveLast();
    EXPECT_EQ(text(target, "Boat"), text(source, "Cert"));
    edited->AddNew();
    edited->Fields(QStringLiteral("Last")) = QStringLiteral("Added");
    edited->Fields(QStringLiteral("Notes")) = QStringLiteral("new row");
    edited->Update();
    edited->setBookmark(edited->LastModified());
    EXPECT_EQ(text(edited, "Notes"), QStringLiteral("new row"));
    // Searches by a column that is not among the shown ones. The criterion needs the whole text,
    // so B8 is found and not B80 to B89.
    edited->FindFirst(QStringLiteral("Cert = 'B8'"));
    EXPECT_EQ(text(edited, "Notes"), QStringLiteral("note 8"));

    edited->Requery();
    EXPECT_EQ(everyValue(edited), whole());
}

// Sources whose rows cannot be read again by key one table at a time, or
// whose select list cannot be narrowed, read every column with the rows;
// a name the recordset has no field of is 3265.
TEST_F(DaoRecordset, SourcesThatCannotReadColumnsLaterReadThemAll)
{
    const QStringList shown {QStringLiteral("Last")};
    // The join has rows from two tables. ORDER BY 3 counts places in the select list, so leaving
    // columns out would sort by another one. The third has a computed column beside the star, and
    // the last names its columns itself.
    for (const char* sql : {"SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID",
             "SELECT * FROM Members ORDER BY 3 DESC", "SELECT Members.*, Len(Last) AS Length FROM Members",
             "SELECT Last, First FROM Members ORDER BY Last"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(everyValue(db->OpenRecordset(QLatin1String(sql), shown)),
            everyValue(db->OpenRecordset(QLatin1String(sql))));
    }
    EXPECT_EQ(everyValue(db->OpenRecordset(QStringLiteral("Members"), shown, jet::dbOpenSnapshot)),
        everyValue(db->OpenRecordset(QStringLiteral("Members"), jet::dbOpenSnapshot)));
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Members"), {QStringLiteral("Nope")}); }), 3265);
}

// Query designers write joins nested to the right; SQLite names no key of a
// table inside the parentheses, so only the outer table's columns update.
TEST_F(DaoRecordset, ARightNestedJoinOpensWithItsInnerTablesReadOnly)
{
    db->Execute(QStringLiteral("CREATE TABLE Ranks (Rank TEXT(10) PRIMARY KEY, Title TEXT(20))"));
    // The starting UserFields rows have rank R, so this single rank is enough for the inner join
    // to keep all four members.
    db->Execute(QStringLiteral("INSERT INTO Ranks (Rank, Title) VALUES ('R', 'Rear')"));
    auto rs = db->OpenRecordset(QStringLiteral(
        "SELECT Members.Last, UserFields.Boat, Ranks.Title FROM Members INNER JOIN (UserFields INNER JOIN "
        "Ranks ON UserFields.Rank = Ranks.Rank) ON Members.Mem_ID = UserFields.Mem_ID ORDER BY Members.Last"));
    EXPECT_EQ(column(rs, QStringLiteral("Last")),
        (QStringList {QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("Jones"), QStringLiteral("Smith")}));
    rs->FindFirst(QStringLiteral("Boat = 'Boat Jones'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Title")).Value().toString(), QStringLiteral("Rear"));
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Jonas");
    // The refused Boat leaves the edit open: Update still writes the new Last to Members.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Boat")) = QStringLiteral("Gull"); }), 3164);
    rs->Update();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Last FROM Members WHERE Mem_ID = 2"))->Fields(0).Value(),
        QVariant(QStringLiteral("Jonas")));

    // Nested to the left, as Jet's own designer writes joins, every table
    // keeps its key and updates.
    auto left = db->OpenRecordset(QStringLiteral(
        "SELECT Members.Last, UserFields.Boat FROM ((Members INNER JOIN UserFields ON Members.Mem_ID = "
        "UserFields.Mem_ID) INNER JOIN Ranks ON UserFields.Rank = Ranks.Rank) WHERE Members.Mem_ID = 2"));
    // Boat comes from UserFields, which stands inside the parentheses here too, but this nesting
    // lets it be written.
    left->Edit();
    left->Fields(QStringLiteral("Boat")) = QStringLiteral("Gull");
    left->Update();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Boat FROM UserFields WHERE Mem_ID = 2"))->Fields(0).Value(),
        QVariant(QStringLiteral("Gull")));
}

TEST_F(DaoRecordset, JoinedSelectIsUpdatableThroughEachBaseTable)
{
    auto rs = db->OpenRecordset(QStringLiteral(
        "SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID ORDER BY Last"));
    // Both tables have Mem_ID, so those two fields carry their table's name, while a name held by
    // one table, such as Boat, stays plain. The bare Mem_ID matches neither field and gives 3265.
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("Members.Mem_ID"));
    EXPECT_EQ(rs->Fields(QStringLiteral("UserFields.Mem_ID")).SourceTable(), QStringLiteral("UserFields"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Boat")).Name(), QStringLiteral("Boat"));
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Mem_ID")); }), 3265);

    rs->FindFirst(QStringLiteral("Members.Mem_ID = 2"));
    // One edit sets a column of each table, and the single Update must write both rows; they are
    // read back from their own tables.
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
    // The select list has no key column in it, yet the row can still be edited, so the set must
    // know the key of UserFields without showing it.
    projection->Edit();
    projection->Fields(QStringLiteral("Boat")) = QStringLiteral("Gull");
    projection->Update();
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT Boat FROM UserFields WHERE Mem_ID = 3"))->Fields(0).Value(),
        QVariant(QStringLiteral("Gull")));
}

// Find on a joined dynaset finds the rows the set holds and only those:
// rows its WHERE left out stay out, a held row that no longer meets the
// WHERE or the join is still found, rows added and deleted through the set
// come and go, and an outer join's missing side reads as Null.
TEST_F(DaoRecordset, FindOnAJoinSearchesTheRowsTheSetHolds)
{
    const auto lastFound = [](const jet::RecordsetPtr& rs) {
        return rs->NoMatch() ? QString() : rs->Fields(QStringLiteral("Last")).Value().toString();
    };
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members, UserFields WHERE Members.Mem_ID = "
                                               "UserFields.Mem_ID AND Last <> 'Brown' ORDER BY Last"));
    rs->FindFirst(QStringLiteral("Members.Mem_ID = ?"), {3});
    EXPECT_EQ(lastFound(rs), QString());
    rs->FindFirst(QStringLiteral("Members.Mem_ID = ?"), {2});
    EXPECT_EQ(lastFound(rs), QStringLiteral("Jones"));
    // Renaming Jones to Brown makes the row fail the set's own WHERE clause. It stays in the set
    // and is found by the new name, whereas the original Brown, left out at opening, was not found
    // above.
    rs->Edit();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Brown");
    rs->Update();
    rs->MoveFirst();
    rs->FindNext(QStringLiteral("Last = 'brown'"));
    EXPECT_EQ(lastFound(rs), QStringLiteral("Brown"));
    rs->FindFirst(QStringLiteral("Rank = 'R' AND Last = 'Smith'"));
    EXPECT_EQ(lastFound(rs), QStringLiteral("Smith"));

    rs->AddNew();
    rs->Fields(QStringLiteral("Last")) = QStringLiteral("Evans");
    // The new member's counter value is already there after AddNew, so it can be copied to the
    // other table's key to tie the two new rows together before the Update.
    rs->Fields(QStringLiteral("UserFields.Mem_ID")) = rs->Fields(QStringLiteral("Members.Mem_ID")).Value();
    rs->Fields(QStringLiteral("Boat")) = QStringLiteral("Tern");
    rs->Update();
    rs->FindFirst(QStringLiteral("Boat = 'tern'"));
    EXPECT_EQ(lastFound(rs), QStringLiteral("Evans"));
    rs->FindFirst(QStringLiteral("Last = 'Smith'"));
    rs->Delete();
    rs->FindFirst(QStringLiteral("Members.Mem_ID = 1"));
    EXPECT_TRUE(rs->NoMatch());

    auto joined = db->OpenRecordset(QStringLiteral(
        "SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID ORDER BY Last"));
    // This breaks the join for Adams after the set was opened. The set still holds the row, so the
    // search finds it.
    db->Execute(QStringLiteral("UPDATE UserFields SET Mem_ID = 99 WHERE Boat = 'Boat Adams'"));
    joined->FindLast(QStringLiteral("Members.Mem_ID = 4"));
    EXPECT_EQ(lastFound(joined), QStringLiteral("Adams"));

    db->Execute(QStringLiteral("INSERT INTO Members (Cert, Last, Tag) VALUES ('A000009', 'Ford', False)"));
    auto outer = db->OpenRecordset(QStringLiteral(
        "SELECT * FROM Members LEFT JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID ORDER BY Last"));
    // Adams lost its match through the statement above and Ford never had one, so both have a Null
    // Boat. The last search finds Brown since Mem_ID 2, once Jones, was renamed earlier while its
    // boat is still "Boat Jones".
    outer->FindFirst(QStringLiteral("Boat IS NULL"));
    EXPECT_EQ(lastFound(outer), QStringLiteral("Adams"));
    outer->FindNext(QStringLiteral("Boat IS NULL"));
    EXPECT_EQ(lastFound(outer), QStringLiteral("Ford"));
    outer->FindFirst(QStringLiteral("Boat LIKE 'boat j*'"));
    EXPECT_EQ(lastFound(outer), QStringLiteral("Brown"));
}

TEST_F(DaoRecordset, TableTypeSeeksOnItsIndex)
{
    db->Execute(QStringLiteral("CREATE INDEX ByName ON Members (Last, First)"));
    auto rs = db->OpenRecordset(QStringLiteral("Members"), jet::dbOpenTable);
    // Seek needs a current index; without one it gives 3019 even for a plain key value.
    EXPECT_EQ(errorOf([&] { rs->Seek(QStringLiteral("="), {1}); }), 3019);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {3});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    // Choosing an index also sets the order in which the table is walked, here by Last and First.
    rs->setIndex(QStringLiteral("ByName"));
    EXPECT_EQ(column(rs, QStringLiteral("Last")), (QStringList {"Adams", "Brown", "Jones", "Smith"}));
    // The seek gives just the first part of the two-column key. With >= it takes the first row at
    // or after 'c', which is Jones; with < 'jones' it takes the row directly before, Brown.
    rs->Seek(QStringLiteral(">="), {QStringLiteral("c")});
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));
    rs->Seek(QStringLiteral("<"), {QStringLiteral("jones")});
    EXPECT_EQ(rs->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Brown"));
    rs->Seek(QStringLiteral("="), {QStringLiteral("Nobody")});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(errorOf([&] { rs->setIndex(QStringLiteral("Missing")); }), 3015);
    auto dynaset = db->OpenRecordset(QStringLiteral("Members"));
    // The index does exist, but a set opened by table name without a type is a dynaset and cannot
    // use one.
    EXPECT_EQ(errorOf([&] { dynaset->setIndex(QStringLiteral("ByName")); }), 3251);
}

TEST_F(DaoRecordset, FailedUpdateInATransactionLeavesTheRecordsetUsable)
{
    // The unique index makes a second A000001 fail in Update with 3022.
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
    // The rollback undoes the first, successful update as well, so row 1 must read Smith again
    // although this set wrote Inside to it. The pending edit of row 2 is then given up, after
    // which moving and editing work as before.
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

// The transaction statements are kept per connection and run again: nested
// levels still commit and undo exactly their own writes, round after round,
// also after a failed write undid its own savepoint.
TEST_F(DaoRecordset, NestedTransactionsRunAgainKeepEachLevelsWrites)
{
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX ByCert ON Members (Cert)"));
    auto& workspace = jet::DBEngine::Workspaces(0);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
    // Writes one marked row through rs, which stays open over all rounds, so it lives through each
    // commit and rollback.
    const auto add = [&](const QString& cert) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Cert")) = cert;
        rs->Fields(QStringLiteral("Last")) = QStringLiteral("Nested");
        rs->Update();
    };
    const auto certs = [&] {
        return column(db->OpenRecordset(QStringLiteral("SELECT Cert FROM Members WHERE Last = 'Nested' ORDER BY Cert")),
            QStringLiteral("Cert"));
    };
    for (const bool keepRound : {false, true, true}) {
        // The number of kept rows names the round. The first round is undone, so the second starts
        // at 0 again and its names do not clash; it keeps two rows, which makes the third round's
        // names start with 2.
        const QString round = QString::number(certs().size());
        workspace.BeginTrans();
        for (const char* level : {"a", "b", "c"}) {
            workspace.BeginTrans();
            add(round + QLatin1String(level));
            // Level b first adds its own row, then fails on the duplicate, and is rolled back. The
            // failed write must undo no more than itself, and the rollback must take the b row but
            // leave the a row committed before it.
            if (QLatin1String(level) == QLatin1String("b")) {
                EXPECT_EQ(errorOf([&] { add(QStringLiteral("A000001")); }), 3022);
                rs->CancelUpdate();
                workspace.Rollback();
            } else {
                // Committing an inner level hands its rows to the outer transaction, whose end
                // decides whether they stay: 0a and 0c vanish in the first round and are kept in
                // the second.
                workspace.CommitTrans();
            }
        }
        if (keepRound)
            workspace.CommitTrans();
        else
            workspace.Rollback();
    }
    EXPECT_EQ(certs(), (QStringList {"0a", "0c", "2a", "2c"}));
}

// A table or saved query whose name holds a blank opens by its name as one
// without does, in every kind of recordset; the table type writes to it.
TEST_F(DaoRecordset, ANameWithABlankOpensTheTableOrQueryItNames)
{
    db->Execute(QStringLiteral("SELECT Last, First INTO [Crew List] FROM Members WHERE Mem_ID < 3"));
    db->CreateQueryDef(QStringLiteral("Crew Query"), QStringLiteral("SELECT Last FROM [Crew List] ORDER BY Last"));
    const QStringList crew {"Jones", "Smith"};
    // Tables opened by name come in no stated order, so their names are sorted before comparing.
    // The saved query has its own ORDER BY and is compared as it comes.
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    for (const QString& name : {QStringLiteral("Crew List"), QStringLiteral("[Crew List]"), QStringLiteral("crew list")})
        for (int type : {jet::dbOpenTable, jet::dbOpenDynaset, jet::dbOpenSnapshot})
            EXPECT_EQ(sorted(column(db->OpenRecordset(name, type), QStringLiteral("Last"))), crew)
                << name.toStdString() << type;
    EXPECT_EQ(sorted(column(db->TableDefs(QStringLiteral("Crew List"))->OpenRecordset(jet::dbOpenTable),
                  QStringLiteral("Last"))),
        crew);
    EXPECT_EQ(column(db->OpenRecordset(QStringLiteral("Crew Query")), QStringLiteral("Last")), crew);
    // The table type needs a real table. A saved query gives 3219, and so does a name that matches
    // nothing, such as Crew Lists below.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Crew Query"), jet::dbOpenTable); }), 3219);

    auto table = db->TableDefs(QStringLiteral("Crew List"))->OpenRecordset(jet::dbOpenTable);
    table->AddNew();
    table->Fields(QStringLiteral("Last")) = QStringLiteral("Adams");
    table->Update();
    EXPECT_EQ(column(db->OpenRecordset(QStringLiteral("Crew Query")), QStringLiteral("Last")),
        (QStringList {"Adams", "Jones", "Smith"}));
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Crew Lists"), jet::dbOpenTable); }), 3219);
}

TEST_F(DaoRecordset, BadSourcesGiveTheEngineErrors)
{
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Nowhere")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Nowhere")); }), 3078);
    // An unknown name in a select list is taken for a parameter without a value and gives 3061,
    // unlike an unknown table, which gives 3078.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT Nothing FROM Members")); }), 3061);
    EXPECT_EQ(
        errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Members"), jet::dbOpenTable); }), 3219);
    // Execute is for statements that change data; a SELECT given to it is refused with 3065.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("SELECT * FROM Members")); }), 3065);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO Members (Mem_ID) VALUES (1)")); }), 3022);
}

// A field that more than one table of the FROM clause holds is told as
// such, with its name, wherever the text is run: a table named twice
// without another name, or a shared field named without its table. A
// criterion naming one is still judged on the set's own fields.
TEST_F(DaoRecordset, AFieldTwoTablesHoldIsNamedInTheError)
{
    const struct {
        const char* sql;
        const char* field;
    } cases[] = {
        {"SELECT Members.Last FROM Members INNER JOIN Members ON Members.Mem_ID = Members.Mem_ID",
            "Members.Last"},
        {"SELECT Mem_ID, Boat FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID",
            "Mem_ID"},
        {"SELECT Last FROM Members, UserFields WHERE Members.Mem_ID = UserFields.Mem_ID AND Mem_ID > 1",
            "Mem_ID"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        const QString told
            = QStringLiteral("The specified field '%1' could refer to more than one table listed in "
                             "the FROM clause of your SQL statement.")
                  .arg(QLatin1String(c.field));
        // The same text is run as a dynaset, as a snapshot and through an unnamed query
        // definition, since all three must report the same error.
        for (const auto& run : std::vector<std::function<void()>> {
                 [&] { db->OpenRecordset(sql, jet::dbOpenDynaset); },
                 [&] { db->OpenRecordset(sql, jet::dbOpenSnapshot); },
                 [&] { db->CreateQueryDef(QString(), sql)->OpenRecordset(); },
             }) {
            // The exception is caught here instead of using errorOf because the description, with
            // the field's name in it, is compared as well as the number. Reaching the line after
            // run() means that nothing was thrown.
            try {
                run();
                ADD_FAILURE() << c.sql << " ran";
            } catch (const kb::Error& e) {
                EXPECT_EQ(e.Number(), 3079) << c.sql;
                EXPECT_EQ(e.Description(), told) << c.sql;
            }
        }
    }
    auto joined = db->OpenRecordset(
        QStringLiteral("SELECT * FROM Members INNER JOIN UserFields ON Members.Mem_ID = UserFields.Mem_ID"));
    // In a criterion the bare Mem_ID is simply no field of the joined set, so it gives 3070 and
    // not the 3079 of the statements above; with its table's name it finds Jones.
    EXPECT_EQ(errorOf([&] { joined->FindFirst(QStringLiteral("Mem_ID = 2")); }), 3070);
    joined->FindFirst(QStringLiteral("Members.Mem_ID = 2"));
    EXPECT_EQ(joined->Fields(QStringLiteral("Last")).Value().toString(), QStringLiteral("Jones"));
}

} // namespace
