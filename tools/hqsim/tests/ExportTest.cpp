// A headquarters folder made from a sample unit database: the account, the
// roster lines in the download's layout read back value by value, modules,
// jobs and the change-of-watch reply; and the changes a demo download shows.

#include "platform/Installation.h"
#include "platform/jet/Dao.h"
#include "testsupport/KbTest.h"
#include "tools/hqsim/Export.h"
#include "tools/hqsim/HqFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace hqsim;

// Splits a roster line as the import does: a value in quotes runs to the
// next quote followed by a comma, any other value to the next comma.
QStringList split(QString line)
{
    // The added carriage return gives the last value on a line something to end at, since no comma
    // follows it. It also keeps an empty last value: "a," becomes "a,\r", which splits into "a"
    // and an empty string.
    line += u'\r';
    QStringList values;
    // Reading stops after 69 values, so text beyond them is not seen. The size check in the roster
    // test therefore catches a line with too few values, not one with too many.
    while (!line.isEmpty() && values.size() < 69) {
        qsizetype end = 0;
        if (line.startsWith(u'"')) {
            // end is the index of the comma after the closing quote, so the value is two
            // characters shorter than end. For "AB",5 the quote and comma are found at 3, end is
            // 4, and mid(1, 2) gives AB. A comma inside the quotes does not end the value.
            end = line.indexOf(QLatin1String("\","), 1) + 1;
            values << line.mid(1, end - 2);
        } else {
            end = line.indexOf(u',');
            if (end < 0)
                end = line.indexOf(u'\r');
            values << line.left(end);
        }
        line = line.mid(end + 1);
    }
    return values;
}

// A file that cannot be opened gives an empty list, the same as an empty file, so callers that
// need lines must check for them. The piece after the final line end is dropped; without that,
// every properly ended file would show one empty line too many.
QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

class ExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, because the database must outlast this function: the folder is deleted with the
        // object, and the tests open the database later.
        static QTemporaryDir dir;
        database_ = dir.filePath(QStringLiteral("DBGWS.mdb"));
        QProcess mkdb;
        // The fixed seed is meant to keep the sample the same from run to run. One database serves
        // the whole suite, as the tests only read it and write their results elsewhere.
        mkdb.start(kbtest::binDir() + QStringLiteral("/mkdb"),
            {QStringLiteral("--sample"), QStringLiteral("60"), QStringLiteral("--unit"), QStringLiteral("GWS"),
                QStringLiteral("--seed"), QStringLiteral("7"), database_});
        ASSERT_TRUE(mkdb.waitForFinished(60000));
        ASSERT_EQ(mkdb.exitCode(), 0) << mkdb.readAllStandardError().toStdString();
    }

    ExportResult run(bool changes)
    {
        // The export goes to out_, which is new for each test because GoogleTest makes a fresh
        // fixture object every time. One test's accounts and roster cannot show up in another's.
        ExportRequest request {database_, out_.path(), kbtest::binDir() + QStringLiteral("/hqref.mdb"), changes};
        return exportUnit(request);
    }

    // Members of the database (not affiliates) by certificate.
    QMap<QString, QMap<QString, QString>> members() const
    {
        QMap<QString, QMap<QString, QString>> all;
        // Opened shared and read-only, with the installation's password, so that looking up the
        // expected values cannot alter what is exported.
        const jet::DatabasePtr db = jet::OpenDatabase(database_, false, true,
            QStringLiteral(";pwd=") + kb::installSetting(QStringLiteral("DatabasePassword")));
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE OtherMember IS NULL"));
        for (; !rs->EOF_(); rs->MoveNext()) {
            QMap<QString, QString> row;
            for (const char* c : {"Last", "First", "Zip", "CertDate", "Phone", "TotYrs", "Address"})
                row[QString::fromLatin1(c)] = rs->Fields(QString::fromLatin1(c)).Value().toString().trimmed();
            // Keys and values are trimmed here, so the roster must carry them without padding to
            // compare equal. A null column becomes an empty string.
            all[rs->Fields(QStringLiteral("Cert")).Value().toString().trimmed()] = row;
        }
        db->Close();
        return all;
    }

    QString unitFile(const ExportResult& result, const char* name) const
    {
        return HqFolder(out_.path()).unitFolder(result.unit) + u'/' + QString::fromLatin1(name);
    }

    static inline QString database_;
    QTemporaryDir out_;
};

TEST_F(ExportTest, RosterLinesReadBackAsTheMembers)
{
    const ExportResult result = run(false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto expected = members();
    const QStringList roster = lines(unitFile(result, "roster.dat"));
    // With equal sizes and each line's certificate looked up below, a surplus or missing line
    // shows here and an unknown member shows there.
    ASSERT_EQ(roster.size(), expected.size());
    EXPECT_EQ(result.rosterLines, expected.size());
    for (const QString& line : roster) {
        EXPECT_EQ(line.mid(1, 7).size(), 7);
        const QStringList v = split(line);
        ASSERT_EQ(v.size(), 69) << line.toStdString();
        ASSERT_TRUE(expected.contains(v[0])) << line.toStdString();
        const auto& m = expected[v[0]];
        EXPECT_EQ(v[1], m["Last"]);
        EXPECT_EQ(v[2], m["First"]);
        EXPECT_EQ(v[6].size(), 4);
        // The two parts of the zip are separate values in the roster and one in the database:
        // 12345 and 6789 are joined to 12345-6789, while an empty second part leaves 12345 with no
        // hyphen.
        const QString zip = v[15].isEmpty() ? v[14] : v[14] + u'-' + v[15];
        EXPECT_EQ(zip, m["Zip"]);
        const QString certDate = m["CertDate"];
        // The expected value is characters 5 to 8 of the stored date followed by characters 3 and
        // 4, so 04071998 is expected as 199807. A member without a date must read 999999.
        EXPECT_EQ(v[16], certDate.isEmpty() ? QStringLiteral("999999") : certDate.mid(4, 4) + certDate.mid(2, 2));
        // Only the digits are compared: a stored (555) 010-1234 must be exported as 5550101234.
        EXPECT_EQ(v[20], QString(m["Phone"]).remove(QRegularExpression(QStringLiteral("\\D"))));
        EXPECT_EQ(v[34], m["TotYrs"]);
        EXPECT_TRUE(v[60] == QLatin1String("Y") || v[60] == QLatin1String("N"));
    }

    const QList<Account> accounts = HqFolder(out_.path()).accounts();
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0].unit, result.unit);
    EXPECT_EQ(accounts[0].code, QStringLiteral("GWS"));
    // Eight characters from capitals and digits, without I, O, 0 and 1, which are easily mistaken
    // for each other.
    static const QRegularExpression password(QStringLiteral("^[A-HJ-NP-Z2-9]{8}$"));
    EXPECT_TRUE(password.match(accounts[0].password).hasMatch());
    EXPECT_EQ(accounts[0].updaterPassword, result.updaterPassword);
    EXPECT_NE(accounts[0].password, accounts[0].updaterPassword);
    EXPECT_TRUE(expected.contains(result.userId));

    for (const QString& line : lines(unitFile(result, "modules.cc"))) {
        // value() gives an empty string when a line has too few values, so a short line fails the
        // expectation instead of reading past the end of the list.
        const QStringList v = split(line);
        EXPECT_GE(line.size(), 10);
        EXPECT_TRUE(expected.contains(v.value(0))) << line.toStdString();
        EXPECT_TRUE(v.value(1).contains(u'-')) << line.toStdString();
    }
    const QStringList jobs = lines(unitFile(result, "jobcodes.dat"));
    EXPECT_FALSE(jobs.isEmpty());
    for (const QString& line : jobs) {
        // The job lines are checked by position: a comma at index 7, the certificate at 9 to 15,
        // and a number from 18 to the end. toInt gives 0 for text that is not a number, so that
        // fails the last check too.
        EXPECT_EQ(line.indexOf(u','), 7) << line.toStdString();
        EXPECT_TRUE(expected.contains(line.mid(9, 7))) << line.toStdString();
        EXPECT_GT(line.mid(18).toInt(), 0) << line.toStdString();
    }
    const QStringList cow = lines(unitFile(result, "cow.txt"));
    ASSERT_EQ(cow.size(), 1);
    // The date is cut out by position: in COWDATE05/15/2027| the month is at 7, the day at 10 and
    // the year at 13.
    const QDate date(cow[0].mid(13, 4).toInt(), cow[0].mid(7, 2).toInt(), cow[0].mid(10, 2).toInt());
    EXPECT_TRUE(date.isValid()) << cow[0].toStdString();
    EXPECT_GE(date, QDate::currentDate());
    EXPECT_TRUE(cow[0].endsWith(u'|'));
}

TEST_F(ExportTest, ChangesLeaveOutAddAndChangeMembers)
{
    const ExportResult result = run(true);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto expected = members();
    // Starts with every member in the database and loses each one found in the roster, so what
    // remains is the members the export left out.
    QStringList left = expected.keys();
    int changed = 0;
    int added = 0;
    for (const QString& line : lines(unitFile(result, "roster.dat"))) {
        const QStringList v = split(line);
        left.removeOne(v[0]);
        // An unknown certificate counts 1 if it starts with N90000 and 100 otherwise. One stray
        // among the new members thus spoils the total: two proper ones and a stray give 102, not
        // 3.
        if (!expected.contains(v[0]))
            added += v[0].startsWith(QLatin1String("N90000")) ? 1 : 100;
        else if (v[34] != expected[v[0]]["TotYrs"] || v[10] != expected[v[0]]["Address"])
            ++changed;
    }
    EXPECT_EQ(added, 3);
    // Integer division: 60 members would mean 2 left out, and fewer than 25 would mean none.
    EXPECT_EQ(left.size(), expected.size() / 25);
    EXPECT_GT(changed, 0);

    // A database that does not exist must come back as a result with ok false and an error naming
    // the file, not as an exception, which would end the test.
    ExportRequest missing {out_.filePath(QStringLiteral("none.mdb")), out_.path(), {}, false};
    const ExportResult failed = exportUnit(missing);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(QLatin1String("none.mdb"))) << failed.error.toStdString();
}

} // namespace
