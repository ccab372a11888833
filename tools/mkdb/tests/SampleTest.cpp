// Sample squadron databases: complete, consistent with the schema and with
// each other's rows, and the same for the same seed.
#include "tools/mkdb/Sample.h"
#include "platform/jet/Dao.h"
#include "testsupport/KbTest.h"
#include "tools/mkdb/Builder.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Samples are built into the fixture's temporary folder from the real template and reference, then
// reopened read-only and examined through SQL. The helpers turn rows into text or a number so that
// whole tables can be compared in one assertion.
class SampleTest : public kbtest::TempHomeTest {
protected:
    // The name is a parameter because a test that compares several samples needs them side by side
    // in one folder.
    QString make(int members, quint64 seed, const QString& name = QStringLiteral("DBGWS.mdb"))
    {
        mkdb::SampleRequest request;
        request.members = members;
        // Given in lower case; the finished database is expected to carry it as GWS.
        request.unitCode = QStringLiteral("gws");
        request.seed = seed;
        request.templatePath = kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb");
        request.referencePath = kbtest::binDir() + QStringLiteral("/hqref.mdb");
        const QString path = this->path(name);
        mkdb::buildSample(request, path, false);
        return path;
    }

    static jet::DatabasePtr open(const QString& path)
    {
        return jet::OpenDatabase(path, false, true, mkdb::systemConnect());
    }

    // The named columns of a query, row by row, as one text.
    static QString dump(jet::Database& db, const QString& sql, const QStringList& columns)
    {
        // A Null and an empty string both come out as empty text, so a dump does not tell them
        // apart.
        QStringList lines;
        auto rs = db.OpenRecordset(sql, jet::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (const QString& column : columns)
                values.append(rs->Fields(column).Value().toString());
            lines.append(values.join(QLatin1Char('|')));
        }
        // Lines are joined, not ended, so one row gives no line break and no rows give an empty
        // string. Tests use both facts to check for exactly one row or none.
        return lines.join(QLatin1Char('\n'));
    }

    static QStringList columnsOf(jet::Database& db, const QString& table)
    {
        QStringList names;
        for (const auto& field : db.TableDefs(table)->Fields())
            names.append(field->Name());
        return names;
    }

    // Meant for Count(*) queries, which return one row even when nothing matches; it reads that
    // row without testing EOF.
    static long count(jet::Database& db, const QString& sql)
    {
        auto rs = db.OpenRecordset(sql, jet::dbOpenSnapshot);
        return rs->Fields(0).Value().toInt();
    }
};

// Checks the text forms of dates, months, phones and ZIPs row by row. Most fields may be empty,
// but what is filled must have the exact form.
TEST_F(SampleTest, RowsKeepTheFormsTheProgramReadsAndWrites)
{
    auto db = open(make(300, 7));
    // The request's 300 counts the unit's own members, those with OtherMember Null. Twelve more
    // records come on top, making 312 rows.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT Count(*) FROM Members WHERE OtherMember IS NULL")), 300);
    EXPECT_EQ(count(*db, QStringLiteral("SELECT Count(*) FROM Members WHERE OtherMember IS NOT NULL")), 12);
    const QRegularExpression day(QStringLiteral("^\\d{8}$"));
    const QRegularExpression month(QStringLiteral("^\\d{6}$"));
    const QRegularExpression phone(QStringLiteral("^\\d{3} \\d{3}-\\d{4}$"));
    const QRegularExpression zip(QStringLiteral("^\\d{5}-\\d{4}$"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members"), jet::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        SCOPED_TRACE(qPrintable(rs->Fields("Mem_ID").Value().toString()));
        // Members keep what a roster import of their own download leaves:
        // the ZIP with its four more digits, a missing cell phone as zeros.
        if (rs->Fields(QStringLiteral("OtherMember")).Value().isNull()) {
            EXPECT_TRUE(zip.match(rs->Fields(QStringLiteral("Zip")).Value().toString()).hasMatch());
            EXPECT_TRUE(phone.match(rs->Fields(QStringLiteral("CellPhone")).Value().toString()).hasMatch());
        }
        for (const char* name : {"Birthday", "CertDate", "Wedding", "LastHQ", "Transfer", "ID_001"}) {
            const QString value = rs->Fields(QString::fromLatin1(name)).Value().toString();
            if (!value.isEmpty()) {
                // Eight digits alone are not enough: 20230231 matches the pattern but is no date,
                // so the value is parsed as well.
                EXPECT_TRUE(day.match(value).hasMatch()
                    && QDate::fromString(value, QStringLiteral("yyyyMMdd")).isValid())
                    << name << " " << qPrintable(value);
            }
        }
        for (const char* name : {"GH_S", "GH_P", "GH_AP", "GH_JN", "GH_N", "GH_EM", "GH_CP"}) {
            const QString value = rs->Fields(QString::fromLatin1(name)).Value().toString();
            if (!value.isEmpty()) {
                EXPECT_TRUE(month.match(value).hasMatch()) << name << " " << qPrintable(value);
            }
        }
        for (const char* name : {"Phone", "CellPhone", "Fax", "BusPhone"}) {
            const QString value = rs->Fields(QString::fromLatin1(name)).Value().toString();
            if (!value.isEmpty()) {
                // The accepted form is three digits, a space, three digits, a hyphen and four
                // digits, as in 555 555-0123.
                EXPECT_TRUE(phone.match(value).hasMatch()) << name << " " << qPrintable(value);
            }
        }
    }
    db->Close();
}

// Looks for orphans between the tables by counting rows whose key has no partner; each such count
// must be 0.
TEST_F(SampleTest, RelatedRowsAgree)
{
    auto db = open(make(300, 3));
    // Every member has its user-field row, every assignment and merit mark a
    // member, every assignment a committee of the catalogue.
    EXPECT_EQ(count(*db,
                  QStringLiteral(
                      "SELECT Count(*) FROM Members WHERE Mem_ID NOT IN (SELECT Mem_ID FROM UserFields)")),
        0);
    // The 300 members asked for and the 12 others. With the check above, which finds no member
    // without a row, the total also rules out surplus rows.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT Count(*) FROM UserFields")), 312);
    EXPECT_EQ(count(*db,
                  QStringLiteral(
                      "SELECT Count(*) FROM MemberCom WHERE Mem_ID NOT IN (SELECT Mem_ID FROM Members)")),
        0);
    EXPECT_EQ(
        count(*db,
            QStringLiteral(
                "SELECT Count(*) FROM MemberCom WHERE Committee NOT IN (SELECT Com_Code FROM CommDesc)")),
        0);
    EXPECT_EQ(count(*db,
                  QStringLiteral(
                      "SELECT Count(*) FROM MeritMarks WHERE Mem_ID NOT IN (SELECT Mem_ID FROM Members)")),
        0);
    // The orphan checks pass on an empty table too, so these counts make sure that there were rows
    // to check.
    EXPECT_GT(count(*db, QStringLiteral("SELECT Count(*) FROM MeritMarks")), 0);
    EXPECT_GT(count(*db, QStringLiteral("SELECT Count(*) FROM MemberCom WHERE NewOD = TRUE")), 0);
    // Both records of a couple name each other.
    EXPECT_GT(count(*db, QStringLiteral("SELECT Count(*) FROM Members WHERE Partner = TRUE")), 0);
    // Counts partners without a counterpart: for record a there must be a record b whose Cert is
    // a's SpoCert and whose SpoCert is a's Cert.
    EXPECT_EQ(
        count(*db,
            QStringLiteral("SELECT Count(*) FROM Members AS a WHERE a.Partner = TRUE AND NOT EXISTS "
                           "(SELECT * FROM Members AS b WHERE b.Cert = a.SpoCert AND b.SpoCert = a.Cert)")),
        0);
    // The unit's identity, its commander as submitting officer, the stamp.
    EXPECT_EQ(dump(*db, QStringLiteral("SELECT * FROM HomeSquad"),
                  {QStringLiteral("Home_Name"), QStringLiteral("Home_Code"), QStringLiteral("Home_No"),
                      QStringLiteral("Home_Dist"), QStringLiteral("CurDB")}),
        QStringLiteral("Gullwing Sound|GWS|412|4|978"));
    // MM_Officer holds a Mem_ID. The answer must be the single line Cdr, so a number that matches
    // no member fails as well.
    EXPECT_EQ(dump(*db,
                  QStringLiteral(
                      "SELECT m.SquadRank FROM Members AS m, HomeSquad AS h WHERE m.Mem_ID = h.MM_Officer"),
                  {QStringLiteral("SquadRank")}),
        QStringLiteral("Cdr"));
    // The user fields are in the dictionary after Squad1 and Squad2.
    EXPECT_EQ(dump(*db,
                  QStringLiteral(
                      "SELECT MyFieldName FROM FieldNames WHERE GridLocation = 'User' ORDER BY GridOrder"),
                  {QStringLiteral("MyFieldName")}),
        QStringLiteral("Squad1\nSquad2\nDues Paid\nDinner Choice\nJoined Club\nVolunteer Hours"));
    db->Close();
}

// Two samples with seed 42 must agree in members and assignments, and one with seed 43 must
// differ, which shows that the seed is really used. Anything in the generator that depends on the
// clock or on hash order would break this.
TEST_F(SampleTest, ASeedGivesTheSameDatabase)
{
    auto first = open(make(120, 42, QStringLiteral("DB1.mdb")));
    auto again = open(make(120, 42, QStringLiteral("DB2.mdb")));
    auto other = open(make(120, 43, QStringLiteral("DB3.mdb")));
    // Without ORDER BY the engine promises no row order, and equal tables could give different
    // dumps.
    const QString members = QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID");
    const QStringList memberColumns = columnsOf(*first, QStringLiteral("Members"));
    // A member can hold several assignments, so Mem_ID alone would leave their order open;
    // committee and NewOD settle it further.
    const QString offices = QStringLiteral("SELECT * FROM MemberCom ORDER BY Mem_ID, Committee, NewOD");
    const QStringList officeColumns = columnsOf(*first, QStringLiteral("MemberCom"));
    EXPECT_EQ(dump(*first, members, memberColumns), dump(*again, members, memberColumns));
    EXPECT_EQ(dump(*first, offices, officeColumns), dump(*again, offices, officeColumns));
    EXPECT_NE(dump(*first, members, memberColumns), dump(*other, members, memberColumns));
    for (auto& db : {first, again, other})
        db->Close();
}

// A district sample: the district's squadrons' members, each squadron with
// its commander, and the district posts of the current watch, under the
// district's own identity.
TEST_F(SampleTest, ADistrictSampleHoldsItsSquadronsCommandersAndPosts)
{
    // Setting district in place of a unit code asks for a district sample. The seed stays at the
    // request's default.
    mkdb::SampleRequest request;
    request.members = 120;
    request.district = 4;
    request.templatePath = kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb");
    request.referencePath = kbtest::binDir() + QStringLiteral("/hqref.mdb");
    const QString file = path(QStringLiteral("DBD4.mdb"));
    mkdb::buildSample(request, file, false);
    auto db = open(file);
    EXPECT_EQ(dump(*db, QStringLiteral("SELECT * FROM HomeSquad"), {"Home_Name", "Home_Code", "Home_Dist"}),
        QStringLiteral("District|D4|4"));
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM Members WHERE District <> '4'")), 0);
    // Runs a query for squadrons and returns them as a list. Empty parts are skipped because
    // splitting an empty dump would otherwise give one empty entry.
    const auto lines = [&](const char* sql) {
        return dump(*db, QLatin1String(sql), {QStringLiteral("Squadron")}).split(u'\n', Qt::SkipEmptyParts);
    };
    const QStringList squadrons = lines("SELECT DISTINCT Squadron FROM Members WHERE OtherMember IS NULL ORDER BY Squadron");
    EXPECT_EQ(squadrons.size(), 6);
    // Equality with the list above means that each of the six squadrons has a commander and that
    // no commander belongs to another squadron.
    EXPECT_EQ(lines("SELECT DISTINCT Squadron FROM Members WHERE SquadRank = 'Cdr' ORDER BY Squadron"), squadrons);
    EXPECT_GT(count(*db, QStringLiteral("SELECT COUNT(*) FROM MemberCom WHERE SDN = 'D' AND NewOD = False")), 10);
    // No certificate may appear twice. Nulls are left out first, since GROUP BY would gather them
    // into one group and report it as a duplicate.
    EXPECT_EQ(dump(*db, QStringLiteral("SELECT Cert FROM Members WHERE Cert IS NOT NULL GROUP BY Cert HAVING COUNT(*) > 1"),
                  {QStringLiteral("Cert")}),
        QString());
    db->Close();
}

} // namespace
