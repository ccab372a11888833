/*
 * Checks translateCriteria, which turns a bare Jet condition into a SQLite expression for a WHERE
 * clause. The tests place the result in a SELECT and run it as it is, bind values to its
 * placeholders, or replace how column names are written. A condition that cannot be read throws,
 * and the error number is compared.
 */
#include "platform/jet/tests/JetSqlTest.h"

namespace {

// The ids are joined by ';' in ascending order, and an empty string means no row. Transfer <> NULL
// finds nothing because a comparison with Null is Null, never true.
struct CriteriaCase {
    const char* criteria;
    const char* ids;
};

class JetSqlCriteriaTest : public ::testing::TestWithParam<CriteriaCase> {
protected:
    void SetUp() override { makeSquadron(db); }
    JetSqlDb db;
};

// A criterion goes into the WHERE of the recordset's own FROM, which is how
// qualified names resolve.
TEST_P(JetSqlCriteriaTest, FindsTheRowsJetFinds)
{
    const CriteriaCase& c = GetParam();
    const QString expression = jet::translateCriteria(QString::fromUtf8(c.criteria));
    EXPECT_EQ(db.raw(QStringLiteral("SELECT Mem_ID FROM Members WHERE (%1) ORDER BY Mem_ID").arg(expression))
                  .join(u';'),
        QString::fromUtf8(c.ids))
        << c.criteria << "\n  as: " << expression.toStdString();
}

const CriteriaCase kCriteria[] = {
    {"Mem_ID = 3", "3"},
    {"Members.Mem_ID = 2", "2"},
    {"Cert = 'a100'", "1"},
    {"Last = \"SMITH\"", "1;2"},
    {"[Last] LIKE 'b*'", "3"},
    {"Last Like \"[!s]*\"", "3;4"},
    {"Birthday IS NULL", "3"},
    {"Rank IS NOT NULL AND NOT Tag", "2"},
    {"(Mem_ID = 1 OR Mem_ID = 4) AND Tag = TRUE", "1"},
    {"Tag = False", "2;4"},
    {"Joined > #1/1/2021#", "2;4"},
    {"[Members].[Squadron] = '123' AND OtherMember Is Null", "1;2"},
    {"Transfer <> NULL", ""},
    {"Left(Cert, 1) = 'b'", "3"},
};

// Each row becomes a test of its own with newly filled tables.
INSTANTIATE_TEST_SUITE_P(Cases, JetSqlCriteriaTest, ::testing::ValuesIn(kCriteria));

TEST(JetSqlCriteria, PlaceholdersStayInOrder)
{
    JetSqlDb db;
    makeSquadron(db);
    const QString expression = jet::translateCriteria(QStringLiteral("Mem_ID > ? AND Last = ?"));
    // The values bind in the order of the question marks. The two Smiths are members 1 and 2, so
    // an id above 2 finds none and an id above 1 finds member 2.
    EXPECT_EQ(db.raw(QStringLiteral("SELECT Mem_ID FROM Members WHERE %1 ORDER BY Mem_ID").arg(expression),
                  {2, QStringLiteral("smith")}),
        QStringList {});
    EXPECT_EQ(db.raw(QStringLiteral("SELECT Mem_ID FROM Members WHERE %1 ORDER BY Mem_ID").arg(expression),
                  {1, QStringLiteral("smith")}),
        QStringList {"2"});
    // A bound text is a value, never SQL.
    EXPECT_TRUE(db.raw(QStringLiteral("SELECT Mem_ID FROM Members WHERE %1").arg(expression),
                      {0, QStringLiteral("x' OR '1'='1")})
                    .isEmpty());
}

TEST(JetSqlCriteria, NamesGoThroughTheNamer)
{
    QStringList seen;
    // Called for each column in the order of the text, with an empty qualifier for a bare name. A
    // name bracketed as a whole, [UserFields.Mem_ID], is split at its dot first. The returned text
    // goes into the SQL unchanged, so the namer does its own quoting.
    const jet::ColumnNamer namer = [&](const QString& qualifier, const QString& column) {
        seen << qualifier + u'/' + column;
        return QStringLiteral("\"%1\"").arg(qualifier.isEmpty() ? column : qualifier + u'.' + column);
    };
    const QString sql = jet::translateCriteria(
        QStringLiteral("Members.Mem_ID = [UserFields.Mem_ID] AND Cert = 'x'"), namer);
    EXPECT_EQ(seen, (QStringList {"Members/Mem_ID", "UserFields/Mem_ID", "/Cert"}));
    EXPECT_TRUE(sql.contains(QLatin1String("\"Members.Mem_ID\" = \"UserFields.Mem_ID\"")))
        << sql.toStdString();
}

// Every cause gives the same number here, while translateSql tells them apart. The whole text must
// be one condition: a leftover parenthesis or a second statement after a semicolon is refused too.
TEST(JetSqlCriteria, WhatDoesNotParseIs3077)
{
    const char* const bad[] = {"", "   ", "Mem_ID =", "Mem_ID 3", "Last = 'abc", "(Mem_ID = 1", "Mem_ID = 1)",
        "Last LIKE", "Cert = = 'x'", "Joined = #2/30/2020#", "[Last = 1", "Mem_ID = 1; DROP TABLE Members",
        "SELECT * FROM Members", "Mem_ID IN ()", "AND", "Left(Cert) = 'a'"};
    for (const char* criteria : bad)
        EXPECT_EQ(errorOf([&] { jet::translateCriteria(QString::fromUtf8(criteria)); }), 3077) << criteria;
}

} // namespace
