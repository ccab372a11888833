/*
 * Runs Jet expressions as translated SELECTs in a JetSqlDb, and calls the C++ helpers for
 * patterns, text order and dates directly. Query results come back as text: one string a row,
 * columns joined by '|', Null as the word NULL. The case tables are walked with EXPECT, so a
 * mismatch is reported and the remaining cases still run. The clock test changes state that
 * outlives it and has to put it back.
 */
#include "platform/jet/JetFunctions.h"
#include "platform/jet/tests/JetSqlTest.h"

#include "platform/Clock.h"

namespace {

// Some cases join several calls with & to check them in one row: 203 is InStr finding 2, then 0
// because the case differs, then 3 because the search starts at the second character. Halves tell
// the roundings apart: CInt(2.5) goes to the even 2, while Format(2.5, '0') gives 3.
struct FunctionCase {
    const char* expression;
    const char* value;
};

// Each Jet expression, translated and run on a file, gives Jet's value.
const FunctionCase kFunctions[] = {
    {"Left('Hello', 2)", "He"},
    {"Left$('Hi', 5)", "Hi"},
    {"Right('Hello', 3)", "llo"},
    {"Mid('Hello', 2, 3)", "ell"},
    {"Mid('Hello', 4)", "lo"},
    {"Mid('Hi', 5)", ""},
    {"Len('abc ')", "4"},
    {"Len(12345)", "5"},
    {"InStr('Hello', 'L')", "3"},
    {"InStr(4, 'Hello', 'l')", "4"},
    {"InStr('abc', 'z')", "0"},
    // A binary compare: case counts, the start and an empty text as above,
    // for plain ASCII and for other text alike.
    {"InStr(1, 'xACy', 'AC', 0) & InStr(1, 'ac', 'AC', 0) & InStr(2, 'ACAC', 'AC', 0)", "203"},
    {"InStr(4, 'abc', '', 0) & InStr(5, 'abc', '', 0) & InStr(1, '', '', 0)", "401"},
    {"InStr(1, 'éAC', 'AC', 0) & InStr(1, '\U0001F600AC', 'AC', 0) & InStr(1, 12345, '34', 0)", "233"},
    {"InStr(1, Trim('  ACTI '), 'AC', 0)", "1"},
    {"UCase('abc') & LCase('DEF')", "ABCdef"},
    {"'[' & Trim('  a b  ') & '|' & LTrim('  a ') & '|' & RTrim(' a  ') & ']'", "[a b|a | a]"},
    {"'[' & Trim('  é ') & '|' & LTrim('\t a') & '|' & RTrim('   ') & '|' & Trim(12) & ']'", "[é|\t a||12]"},
    {"Val('  12.5abc')", "12.5"},
    {"Val('1 2 3')", "123"},
    {"Val('abc')", "0"},
    {"Val('-3e2x')", "-300"},
    {"'[' & Str(5) & '|' & Str(-5) & ']'", "[ 5|-5]"},
    {"CStr(12) & CStr(1.5)", "121.5"},
    {"CInt(2.5) & ' ' & CInt(3.5) & ' ' & CInt('-7')", "2 4 -7"},
    {"CLng('42') + 1", "43"},
    {"CDbl('1.5') * 2", "3.0"},
    {"CDate('1/5/2024')", "2024-01-05"},
    {"CDate('2024-01-05 13:04:00')", "2024-01-05 13:04:00"},
    {"Format(#1/5/2024#, 'yyyymmdd')", "20240105"},
    {"Format('2024-01-05', 'mm/dd/yyyy')", "01/05/2024"},
    {"Format(#1/5/2024#, 'mm/dd/yy')", "01/05/24"},
    {"Format(#1/5/2024#, 'mmm d, yyyy')", "Jan 5, 2024"},
    {"Format(#1/5/2024#, 'mmddyy')", "010524"},
    {"Format(#1/5/2024#, 'yyyymm')", "202401"},
    {"Format(#1/5/2024#, 'Short Date')", "1/5/2024"},
    {"Format(#1/5/2024#, 'Long Date')", "Friday, January 5, 2024"},
    {"Format(#12/31/2022 10:30:00 PM#, 'h:nn AM/PM')", "10:30 PM"},
    {"Format(#1/5/2024 09:07:00#, 'hh:mm')", "09:07"},
    {"Format(42, '0000')", "0042"},
    {"Format(7, '0')", "7"},
    {"Format(2.5, '0')", "3"},
    {"Format(1234.5, '#,##0.00')", "1,234.50"},
    {"Format(1234.5, 'Standard')", "1,234.50"},
    {"Format(-1234.5, 'Currency')", "($1,234.50)"},
    {"Format(0.256, 'Percent')", "25.60%"},
    {"Format(5551234567, '000 000-0000')", "555 123-4567"},
    {"Format(12, '0000000000')", "0000000012"},
    {"Format(-3, '0.0')", "-3.0"},
    {"Format('abc', '>')", "ABC"},
    {"Format(3.5)", "3.5"},
    {"Year(#3/4/2021#) & '-' & Month(#3/4/2021#) & '-' & Day('2021-03-04')", "2021-3-4"},
    {"'[' & Space(3) & ']'", "[   ]"},
    {"Replace('a-b-c', '-', '+')", "a+b+c"},
    {"Chr(65) & Asc('a')", "A97"},
    {"Int(-2.5) & ' ' & Int(2.7)", "-3 2"},
    {"Abs(-2)", "2"},
    {"Round(2.5) & ' ' & Round(3.5) & ' ' & Round(1.2345, 2)", "2 4 1.23"},
    {"Left(Null, 2)", "NULL"},
    {"Len(Null)", "NULL"},
    {"Null & Null", "NULL"},
    {"Null + 1", "NULL"},
    {"'a' + 'b'", "ab"},
    {"1 + '2'", "3"},
    {"IIf(Null, 'yes', 'no')", "no"},
    {"Nz(Null, 0) + 1", "1"},
    {"IsNull(Null) & IsNull('')", "-10"},
    {"'abc' Like 'A*'", "-1"},
    {"'a*c' Like 'a[*]c' AND 'abc' Like 'a[*]c'", "0"},
};

TEST(JetFunctions, GiveJetsValues)
{
    JetSqlDb db;
    for (const FunctionCase& c : kFunctions) {
        const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.expression);
        // A SELECT without FROM gives one row, so value(0) is the whole result. The text shows the
        // number's type too: CDbl('1.5') * 2 reads 3.0, but CLng('42') + 1 reads 43.
        EXPECT_EQ(db.run(sql).value(0), QString::fromUtf8(c.value))
            << c.expression << "\n  as: " << jet::translateSql(sql).toStdString();
    }
}

TEST(JetFunctions, DateAndNowReadTheSystemClock)
{
    JetSqlDb db;
    // Date() and Now() must take their time from this clock, or the exact texts expected below
    // could not match.
    kb::Clock::setFixed(QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(db.run(QStringLiteral("SELECT Date(), Now(), Format(Date(), 'yyyymmdd')")),
        QStringList {"2024-03-04|2024-03-04 05:06:07|20240304"});
    // EXPECT_EQ goes on after a mismatch, so this line is reached either way and the fixed moment
    // does not leak into later tests.
    kb::Clock::setFixed({});
}

// These statements translate without error and fail only when SQLite runs them, so the test calls
// sqlite3_exec itself to get at the return code and message. CInt(40000) overflows because Jet's
// Integer ends at 32767.
TEST(JetFunctions, WrongValuesFailInJetsWords)
{
    JetSqlDb db;
    const char* const bad[][2] = {
        {"SELECT CInt('abc')", "Data type mismatch in criteria expression."},
        {"SELECT CInt(40000)", "Overflow."},
        {"SELECT 5 Mod 0", "Division by zero."},
        {"SELECT Left('abc', -1)", "Invalid procedure call or argument."},
        {"SELECT CDate('no date')", "Data type mismatch in criteria expression."},
    };
    for (const auto& b : bad) {
        char* error = nullptr;
        const int rc = sqlite3_exec(
            db.handle(), jet::translateSql(QString::fromUtf8(b[0])).toUtf8(), nullptr, nullptr, &error);
        EXPECT_NE(rc, SQLITE_OK) << b[0];
        EXPECT_STREQ(error, b[1]) << b[0];
        // SQLite allocates the message, so it must go back through sqlite3_free; a pointer still
        // null is allowed there.
        sqlite3_free(error);
    }
}

// Group a holds 2, 4, 4, 4, 5, 7, 9: the mean is 5 and the squared deviations add up to 32, so Var
// is 32/6 = 5.3333 and VarP 32/7 = 4.5714. Group b has one number, which leaves Var Null but makes
// VarP 0. Last(X) of b is Null because First and Last take a row as it is, while Sum and Count
// skip Nulls.
TEST(JetFunctions, Aggregates)
{
    JetSqlDb db;
    db.run(QStringLiteral("CREATE TABLE N (G TEXT(1), X DOUBLE)"));
    // First and Last expect this insertion order. The 'A' row must fall into group a, which is why
    // G is a Jet text column.
    for (const char* row : {"('a', 2)", "('a', 4)", "('A', 4)", "('a', 4)", "('b', 5)", "('b', Null)",
             "('c', Null)", "('a', 5)", "('a', 7)", "('a', 9)"})
        db.run(QStringLiteral("INSERT INTO N VALUES ") + QLatin1String(row));
    EXPECT_EQ(db.run(QStringLiteral(
                  "SELECT G, Round(StDev(X), 4), Round(StDevP(X), 4), Round(Var(X), 4), Round(VarP(X), 4), "
                  "First(X), Last(X), Sum(X), Count(X) FROM N GROUP BY G ORDER BY G")),
        (QStringList {"a|2.3094|2.1381|5.3333|4.5714|2.0|9.0|35.0|7", "b|NULL|0.0|NULL|0.0|5.0|NULL|5.0|1",
            "c|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0"}));
}

TEST(JetFunctions, LikeMatchesJetPatterns)
{
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"AC01", "AC*", true},
        {"ac01", "AC??", true},
        {"AC1", "AC??", false},
        {"A5", "A#", true},
        {"AB", "A#", false},
        {"b", "[a-c]", true},
        {"B", "[a-c]", true},
        {"d", "[!a-c]", true},
        {"a", "[!a-c]", false},
        {"50%", "50%", true},
        {"500", "50%", false},
        {"a_b", "a_b", true},
        {"axb", "a_b", false},
        {"", "*", true},
        {"abc", "*b*", true},
        {"[x", "[x", true},
        {"Smith", "s*h", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jet::jetLike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
            << c.text << " like " << c.pattern;
    }
}

// Accents, hyphens and apostrophes decide only when the rest is equal: Émile comes before emilia
// because e precedes i in the fifth letter, but after Emile. Oakley precedes O'Brien because a is
// compared with B, not with the apostrophe. Leading blanks do count.
TEST(JetFunctions, TextComparesWithoutCaseAndTrailingBlanksInJetsSortOrder)
{
    const struct {
        const char* a;
        const char* b;
        int order; // -1: a sorts first, 0: equal
    } cases[] = {
        {"Smith  ", "SMITH", 0},
        {"adams", "Brown", -1},
        {" a", "a", -1},
        {"Émile", "Zed", -1},
        {"Émile", "emilia", -1},
        {"Emile", "Émile", -1},
        {"ÉMILE", "émile ", 0},
        {"Oakley", "O'Brien", -1},
        {"Smithers", "Smith-Jones", -1},
        {"Smith-Jones", "Smith-Jonas", 1},
        {"SmithJones", "Smith-Jones", 1},
    };
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(jet::compareJetText(a, b)), c.order) << c.a << " : " << c.b;
        // Swapping the arguments must flip the sign, otherwise a sort or an index built on this
        // order would be inconsistent.
        EXPECT_EQ(sign(jet::compareJetText(b, a)), -c.order) << c.b << " : " << c.a;
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        // The lengths are bytes, not characters: Émile has five letters but six bytes in UTF-8.
        EXPECT_EQ(sign(jet::compareJetTextUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()))),
            c.order)
            << c.a << " : " << c.b << " (UTF-8)";
    }
    // The collation agrees, also beyond ASCII.
    JetSqlDb db;
    db.run(QStringLiteral("CREATE TABLE W (T TEXT(10))"));
    // The value differs from the searched text in the case of an accented letter and a trailing
    // blank. SQLite's NOCASE folds ASCII letters only and would miss it.
    db.run(QStringLiteral("INSERT INTO W VALUES ('Émile ')"));
    EXPECT_EQ(db.run(QStringLiteral("SELECT Count(*) FROM W WHERE T = 'émile'")), QStringList {"1"});
}

// Each text is parsed and written back. Midnight is written without a time, a time alone falls on
// 1899-12-30, and two-digit years split between centuries: 24 is 2024, 45 is 1945.
TEST(JetFunctions, DatesReadAsJetReadsThem)
{
    const struct {
        const char* text;
        const char* date;
    } cases[] = {
        {"1/5/2024", "2024-01-05"},
        {"2024-01-05", "2024-01-05"},
        {"1/5/24", "2024-01-05"},
        {"1/5/45", "1945-01-05"},
        {"Jan 5, 2024", "2024-01-05"},
        {"12/31/2022 10:30:00 PM", "2022-12-31 22:30:00"},
        {"10:30", "1899-12-30 10:30:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jet::jetDateText(jet::parseJetDate(QString::fromUtf8(c.text))), QString::fromUtf8(c.date))
            << c.text;
    // Only the first element names std::pair; the list's element type is deduced from it. Years
    // are padded to four digits, so the texts sort in date order.
    for (const auto& [day, text] : {std::pair {QDate(1, 1, 1), "0001-01-01"}, {QDate(2024, 3, 5), "2024-03-05"},
             {QDate(9999, 12, 31), "9999-12-31"}})
        EXPECT_EQ(jet::jetDayText(day), QString::fromLatin1(text));
    EXPECT_EQ(jet::jetDateText(QDateTime(QDate(1987, 11, 30), QTime(0, 0))), QStringLiteral("1987-11-30"));
    // An impossible day is refused, not rolled over into March, and eight digits without
    // separators are not taken for a date.
    EXPECT_FALSE(jet::parseJetDate(QStringLiteral("2/30/2020")).isValid());
    EXPECT_FALSE(jet::parseJetDate(QStringLiteral("20240105")).isValid());
}

} // namespace
