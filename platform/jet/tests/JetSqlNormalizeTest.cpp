/*
 * Checks normalizeQuerySql, which lays out a query's text with one clause a line, CRLF line ends
 * and a closing semicolon. The result is compared character by character, shaped a second time,
 * and run once to show that it still translates.
 */
#include "platform/jet/tests/JetSqlTest.h"

namespace {

struct ShapeCase {
    const char* sql;
    const char* shaped;
};

// Line breaks and runs of blanks between words become one blank, but the blanks in 'a   b' stay
// because they are inside a string. Joins stay on the FROM line, SET on the UPDATE line and a
// subquery on the line of its condition. Keywords keep their case. A blank is put between a
// closing bracket and DESC, but not after the parenthesis in Year([DOB])DESC.
const ShapeCase kShapes[] = {
    {"SELECT DISTINCTROW\nMembers.*,UserFields.*\nFROM Members\nINNER JOIN UserFields\nON Members.Mem_ID = "
     "UserFields.Mem_ID",
        "SELECT DISTINCTROW Members.*,UserFields.*\r\nFROM Members INNER JOIN UserFields ON Members.Mem_ID = "
        "UserFields.Mem_ID;\r\n"},
    {"select Members.Cert into Target from Members where Last = 'a   b' order by Members.Cert DESC;",
        "select Members.Cert into Target\r\nfrom Members\r\nwhere Last = 'a   b'\r\norder by Members.Cert "
        "DESC;\r\n"},
    {"SELECT [A],[B]\r\nFROM T\r\nWHERE (([B] > 5))\r\nORDER BY [A]\r\n",
        "SELECT [A],[B]\r\nFROM T\r\nWHERE (([B] > 5))\r\nORDER BY [A];\r\n"},
    {"SELECT Squadron, Count(*) FROM Members WHERE Mem_ID IN (SELECT Mem_ID FROM Userfields WHERE Skype IS "
     "NULL) "
     "GROUP BY Squadron HAVING Count(*) > 1",
        "SELECT Squadron, Count(*)\r\nFROM Members\r\nWHERE Mem_ID IN (SELECT Mem_ID FROM Userfields WHERE "
        "Skype IS "
        "NULL)\r\nGROUP BY Squadron\r\nHAVING Count(*) > 1;\r\n"},
    {"SELECT [Members.Cert],[Last] FROM Members ORDER BY [Members.Cert]DESC,[Last]ASC,Year([DOB])DESC",
        "SELECT [Members.Cert],[Last]\r\nFROM Members\r\nORDER BY [Members.Cert] DESC,[Last] "
        "ASC,Year([DOB])DESC;\r\n"},
    {"INSERT INTO Userfields SELECT Mem_ID FROM Members;",
        "INSERT INTO Userfields\r\nSELECT Mem_ID\r\nFROM Members;\r\n"},
    {"UPDATE Members SET Tag = FALSE WHERE Tag = TRUE",
        "UPDATE Members SET Tag = FALSE\r\nWHERE Tag = TRUE;\r\n"},
};

TEST(JetSqlNormalize, OneClauseALineEndedByCrLfAndASemicolon)
{
    for (const ShapeCase& c : kShapes) {
        const QString shaped = jet::normalizeQuerySql(QString::fromUtf8(c.sql));
        EXPECT_EQ(shaped, QString::fromUtf8(c.shaped)) << c.sql;
        // A text that is already shaped must not gain another semicolon or line end.
        EXPECT_EQ(jet::normalizeQuerySql(shaped), shaped) << "shaping twice changes nothing: " << c.sql;
    }
}

TEST(JetSqlNormalize, TheShapedTextStillRuns)
{
    JetSqlDb db;
    makeSquadron(db);
    const QString shaped = jet::normalizeQuerySql(
        QStringLiteral("SELECT Mem_ID FROM Members WHERE Last = 'Smith' ORDER BY Mem_ID"));
    // The closing semicolon and line end must not stop the translation.
    EXPECT_EQ(db.run(shaped), (QStringList {"1", "2"}));
}

} // namespace
