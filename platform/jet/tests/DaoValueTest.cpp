// Values written row after row through one kept statement arrive whole,
// whatever the sizes of the texts bound before them; dates read and written
// as the local zone has them, on both sides of its clock changes.
#include "platform/jet/tests/DaoFixture.h"

#include <QScopeGuard>
#include <cstdlib>
#include <ctime>

namespace {

class DaoValue : public daotest::DaoTest { };

// Sets TZ for the rest of a test and puts the old one back at its end.
[[nodiscard]] auto zoneForTest(const char* zone)
{
    const QByteArray old = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    tzset();
    return qScopeGuard([old, had] {
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
        tzset();
    });
}

TEST_F(DaoValue, TextsWrittenRowAfterRowArriveWhole)
{
    const jet::DatabasePtr db = jet::CreateDatabase(dbPath());
    db->Execute(QStringLiteral("CREATE TABLE Notes (ID COUNTER PRIMARY KEY, A TEXT(255), B MEMO, C MEMO, N LONG)"));
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Notes"));
    // Short and empty texts, texts that fill several of the statement's
    // rooms in one row, one longer than any room, and short ones again.
    const int sizes[] = {3, 0, 200, 3000, 9000, 70000, 40000, 5, 1};
    QList<QStringList> written;
    int n = 0;
    for (const int size : sizes) {
        const QString a = QString(std::min(size, 255), QChar(u'a' + n % 26));
        const QString b = QString(size, QChar(u'A' + n % 26)) + QStringLiteral("é");
        const QString c = QString(size / 2, QChar(u'0' + n % 10));
        rs->AddNew();
        rs->Fields(QStringLiteral("A")) = a;
        rs->Fields(QStringLiteral("B")) = b;
        rs->Fields(QStringLiteral("C")) = c;
        rs->Fields(QStringLiteral("N")) = ++n;
        rs->Update();
        written << QStringList {a, b, c};
    }
    const auto check = db->OpenRecordset(QStringLiteral("SELECT A, B, C FROM Notes ORDER BY N"), jet::dbOpenSnapshot);
    QList<QStringList> read;
    for (; !check->EOF_(); check->MoveNext())
        read << QStringList {check->Fields(0).Value().toString(), check->Fields(1).Value().toString(),
            check->Fields(2).Value().toString()};
    EXPECT_TRUE(read == written);
}

// Days on both sides of New York's and Berlin's clock changes, written as
// days and as the file's text, read back as local midnight with the offset
// of that day; the same rows read again after the zone changed follow it.
TEST_F(DaoValue, DatesReadAsLocalMidnightOfTheirOwnDay)
{
    const auto zone = zoneForTest("America/New_York");
    const jet::DatabasePtr db = jet::CreateDatabase(dbPath());
    db->Execute(QStringLiteral("CREATE TABLE Days (ID COUNTER PRIMARY KEY, D DATETIME)"));
    struct Case {
        QDate day;
        int newYorkHours;
        int berlinHours;
    };
    const Case cases[] = {{QDate(2024, 1, 15), -5, 1}, {QDate(2024, 3, 9), -5, 1}, {QDate(2024, 3, 10), -5, 1},
        {QDate(2024, 3, 11), -4, 1}, {QDate(2024, 3, 31), -4, 1}, {QDate(2024, 4, 1), -4, 2},
        {QDate(2024, 7, 4), -4, 2}, {QDate(2024, 10, 27), -4, 2}, {QDate(2024, 10, 28), -4, 1},
        {QDate(2024, 11, 3), -4, 1}, {QDate(2024, 11, 4), -5, 1}, {QDate(1952, 6, 1), -4, 1}};
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Days ORDER BY ID"));
    for (const Case& c : cases) {
        for (const QVariant& value : {QVariant(c.day), QVariant(c.day.toString(Qt::ISODate))}) {
            rs->AddNew();
            rs->Fields(QStringLiteral("D")) = value;
            rs->Update();
        }
    }
    const auto readAll = [&](int Case::*hours) {
        const auto read = db->OpenRecordset(QStringLiteral("SELECT D FROM Days ORDER BY ID"), jet::dbOpenSnapshot);
        for (const Case& c : cases) {
            for (int copy = 0; copy < 2; ++copy, read->MoveNext()) {
                ASSERT_FALSE(read->EOF_());
                const QVariant value = read->Fields(0).Value();
                ASSERT_EQ(value.typeId(), QMetaType::QDateTime) << qPrintable(c.day.toString());
                const QDateTime moment = value.toDateTime();
                EXPECT_EQ(moment.timeSpec(), Qt::LocalTime);
                EXPECT_EQ(moment.date(), c.day);
                EXPECT_EQ(moment.time(), QTime(0, 0));
                EXPECT_EQ(moment.offsetFromUtc(), c.*hours * 3600) << qPrintable(c.day.toString());
                EXPECT_EQ(moment, QDateTime(c.day, QTime(0, 0)));
            }
        }
    };
    readAll(&Case::newYorkHours);
    qputenv("TZ", "Europe/Berlin");
    tzset();
    readAll(&Case::berlinHours);
}

// Dates kept as text read as their day, whether in the file's own form
// (read from the bytes kept) or near it (read through the general parse).
TEST_F(DaoValue, DatesKeptAsTextReadAsTheirDay)
{
    const jet::DatabasePtr db = jet::CreateDatabase(dbPath());
    db->Execute(QStringLiteral("CREATE TABLE Days (ID COUNTER PRIMARY KEY, D DATETIME)"));
    const struct {
        const char* kept;
        QDateTime read;
    } cases[] = {{"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"0999-12-31", QDateTime(QDate(999, 12, 31), QTime(0, 0))},
        {" 2024-01-05", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {"2024-01-05 10:30:00", QDateTime(QDate(2024, 1, 5), QTime(10, 30))},
        {"2024/1/5", QDateTime(QDate(2024, 1, 5), QTime(0, 0))}};
    for (const auto& c : cases)
        db->Execute(QStringLiteral("INSERT INTO Days (D) VALUES ('%1')").arg(QLatin1String(c.kept)));
    const auto read = db->OpenRecordset(QStringLiteral("SELECT D FROM Days ORDER BY ID"), jet::dbOpenSnapshot);
    for (const auto& c : cases) {
        ASSERT_FALSE(read->EOF_());
        EXPECT_EQ(read->Fields(0).Value(), QVariant(c.read)) << c.kept;
        read->MoveNext();
    }
}

// A date written to a number field is its day number and the clock's time
// of day, in summer as in winter; a day number written to a date field is
// that day and time, on the days the clock changes too.
TEST_F(DaoValue, DatesInNumberFieldsCountCalendarDaysAndClockTime)
{
    const auto zone = zoneForTest("America/New_York");
    const jet::DatabasePtr db = jet::CreateDatabase(dbPath());
    db->Execute(QStringLiteral(
        "CREATE TABLE Numbers (ID COUNTER PRIMARY KEY, D DOUBLE, S SINGLE, C CURRENCY, T DATETIME)"));
    struct Case {
        QVariant value;
        double serial;
    };
    const Case cases[] = {
        {QDate(2024, 1, 15), 45306},
        {QDate(2024, 7, 4), 45477},
        {QDateTime(QDate(2024, 7, 4), QTime(18, 0)), 45477.75},
        {QDateTime(QDate(2024, 3, 10), QTime(12, 0)), 45361.5},
        {QDateTime(QDate(2024, 11, 3), QTime(6, 0)), 45599.25},
        {QDate(1899, 12, 30), 0},
    };
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Numbers ORDER BY ID"));
    for (const Case& c : cases) {
        rs->AddNew();
        for (const char* name : {"D", "S", "C"})
            rs->Fields(QString::fromLatin1(name)) = c.value;
        rs->Fields(QStringLiteral("T")) = c.serial;
        rs->Update();
    }
    const auto read = db->OpenRecordset(QStringLiteral("SELECT D, S, C, T FROM Numbers ORDER BY ID"), jet::dbOpenSnapshot);
    for (const Case& c : cases) {
        ASSERT_FALSE(read->EOF_());
        const QString what = c.value.toString();
        EXPECT_EQ(read->Fields(0).Value().toDouble(), c.serial) << qPrintable(what);
        EXPECT_FLOAT_EQ(read->Fields(1).Value().toFloat(), float(c.serial)) << qPrintable(what);
        EXPECT_EQ(read->Fields(2).Value().toDouble(), c.serial) << qPrintable(what);
        EXPECT_EQ(read->Fields(3).Value().toDateTime(), c.value.toDateTime()) << qPrintable(what);
        read->MoveNext();
    }
}

// Santiago skipped the midnight of 8 September 2019: the day is still a
// day, written as it is (the local moment of its midnight does not exist),
// and read as a date, from the moment its clock started.
TEST_F(DaoValue, DayWhoseMidnightTheZoneSkipsIsWritten)
{
    const auto zone = zoneForTest("America/Santiago");
    const jet::DatabasePtr db = jet::CreateDatabase(dbPath());
    db->Execute(QStringLiteral("CREATE TABLE Days (ID COUNTER PRIMARY KEY, D DATETIME, T TEXT(20))"));
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Days"));
    rs->AddNew();
    rs->Fields(QStringLiteral("D")) = QDate(2019, 9, 8);
    rs->Fields(QStringLiteral("T")) = QDate(2019, 9, 8);
    // Read before it is saved, the day is already the moment it starts.
    EXPECT_EQ(rs->Fields(QStringLiteral("D")).Value(), QVariant(QDateTime(QDate(2019, 9, 8), QTime(1, 0))));
    EXPECT_EQ(daotest::errorOf([&] { rs->Update(); }), 0);
    // The file keeps a day, not the hour its clock starts it.
    EXPECT_EQ(outsideText("SELECT D FROM Days"), QStringLiteral("2019-09-08"));
    const auto read = db->OpenRecordset(QStringLiteral("SELECT D, T FROM Days"), jet::dbOpenSnapshot);
    ASSERT_FALSE(read->EOF_());
    const QVariant day = read->Fields(0).Value();
    EXPECT_EQ(day.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(day.toDateTime(), QDateTime(QDate(2019, 9, 8), QTime(1, 0)));
    EXPECT_EQ(read->Fields(1).Value().toString(), QStringLiteral("2019-09-08"));
}

} // namespace
