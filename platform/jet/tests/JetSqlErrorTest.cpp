/*
 * Checks that SQL which cannot be translated throws an error with Jet's number and wording.
 * Nothing is run in a database; the failures come from translateSql and translateCriteria alone.
 * errorOf gives the number of the error thrown, or 0 when there is none.
 */
#include "platform/jet/tests/JetSqlTest.h"

namespace {

struct ErrorCase {
    const char* sql;
    long number;
};

// The number depends on the clause where reading stops: a broken condition gives 3075, but a FROM
// without a table gives 3131. TEXT(300) fails because Jet's TEXT ends at 255 characters.
const ErrorCase kErrors[] = {
    {"SELECT * FROM Members WHERE Cert = = 1", 3075},
    {"SELECT * FROM Members WHERE Last = 'abc", 3075},
    {"SELECT * FROM Members WHERE Joined = #13/45/2020#", 3075},
    {"SELECT Left(Last) FROM Members", 3075},
    {"SELECT FROM Members", 3075},
    {"SELECT * FROM Members WHERE Foo(1) = 2", 3085},
    {"SELECT * FROM", 3131},
    {"SELECT * FROM Members INNER JOIN", 3131},
    {"SELECT * FROM Members INNER JOIN Userfields ON", 3135},
    {"SELECT * FROM Members ORDER BY", 3138},
    {"SELECT TOP x Mem_ID FROM Members", 3141},
    {"SELECT * FROM Members extra words", 3142},
    {"SELECT * FROM Members; DROP TABLE Members", 3142},
    {"FROB Members", 3129},
    {"", 3129},
    {"INSERT INTO Members (Mem_ID VALUES (1)", 3134},
    {"INSERT Members VALUES (1)", 3134},
    {"UPDATE Members Tag = 1", 3144},
    {"DELETE FROM", 3128},
    {"CREATE TABLE T (A FOO)", 3292},
    {"CREATE TABLE T (A TEXT(300))", 3292},
    {"CREATE TABLE T (A LONG, CONSTRAINT K FOREIGN KEY (A))", 3289},
    {"CREATE TABLE T A LONG", 3290},
    {"CREATE INDEX ON T (A)", 3291},
    {"ALTER TABLE T FOO", 3293},
    {"ALTER TABLE T ADD COLUMN N COUNTER", 3293},
    {"DROP VIEW V", 3295},
    {"DROP INDEX I", 3295},
};

TEST(JetSqlError, EachFailureHasJetsNumber)
{
    for (const ErrorCase& c : kErrors)
        EXPECT_EQ(errorOf([&] { jet::translateSql(QString::fromUtf8(c.sql)); }), c.number) << c.sql;
}

// Nesting is cut off at some depth between 30 and 5000, before recursion can exhaust the stack.
// The number is that of the place: 3075 in an expression, 3131 in FROM, 3077 in a criterion.
TEST(JetSqlError, DeepNestingIsRefusedNotACrash)
{
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    EXPECT_EQ(errorOf([&] { jet::translateSql(QStringLiteral("SELECT ") + deep); }), 3075);
    // A row of minus signs nests as well, without any parenthesis.
    EXPECT_EQ(errorOf([&] { jet::translateCriteria(QString(5000, u'-') + u'1'); }), 3077);
    EXPECT_EQ(
        errorOf([&] { jet::translateSql(QStringLiteral("SELECT * FROM ") + QString(5000, u'(') + u'T'); }),
        3131);
    // What people write nests far less deeply and passes.
    EXPECT_EQ(errorOf([&] {
        jet::translateSql(QStringLiteral("SELECT ") + QString(30, u'(') + u'1' + QString(30, u')'));
    }),
        0);
}

TEST(JetSqlError, MessagesAreJetsWords)
{
    // An empty result means that nothing was thrown.
    const auto message = [](const char* sql) {
        try {
            jet::translateSql(QString::fromUtf8(sql));
        } catch (const kb::Error& e) {
            return e.Description();
        }
        return QString();
    };
    // The message quotes the condition alone and stops before ORDER BY.
    EXPECT_EQ(message("SELECT * FROM Members WHERE Cert = = 1 ORDER BY Last"),
        QStringLiteral("Syntax error (missing operator) in query expression 'Cert = = 1'."));
    EXPECT_EQ(message("SELECT * FROM"), QStringLiteral("Syntax error in FROM clause."));
    EXPECT_EQ(message("SELECT * FROM Members WHERE Frob(Last)"),
        QStringLiteral("Undefined function 'Frob' in expression."));
}

} // namespace
