/*
 * Builds roster lines as bytes, opens a unit database under a fixed clock and drives the import
 * window over the downloads. openUnit has to come first, because it sets db, the file that the
 * query helpers read. window puts the downloads into globals before it constructs the form, and
 * runImport presses Import on that form. member, text and count ask through scalar, while tables
 * and sqlite open the same file straight through SQLite.
 */
#include "hqexchange/tests/ImportFixture.h"

#include "core/DBcommon.h"
#include "hqexchange/ExchangeState.h"
#include "platform/Clock.h"
#include "platform/jet/JetFunctions.h"

#include <QDateTime>
#include <sqlite3.h>

namespace importtest {

using namespace kb;

QByteArray rosterLine(
    const QString& cert, const QString& last, const QString& first, const std::map<int, QString>& values)
{
    // Map key k lands at index k - 1, so {7, "0412"} fills v[6]. Keys 1 to 3 replace the
    // certificate or a name, and a key outside 1 to 69 has no slot.
    QStringList v(69);
    v[0] = u'"' + cert + u'"';
    v[1] = last;
    v[2] = first;
    for (const auto& [k, value] : values)
        v[k - 1] = value;
    return v.join(u',').toLatin1() + "\r\n";
}

void ImportTest::openUnit(int members, const QString& unitName, long number)
{
    // The tests' dates follow from this clock: the download date 07-04-2026 and the 070426 in the
    // names of the safety copies.
    Clock::setFixed(QDateTime(QDate(2026, 7, 4), QTime(10, 0)));
    db = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), unitName, QStringLiteral("GWS"), number, 4, members);
    rememberPrimary(QStringLiteral("DBGWS.mdb"));
    startUnit();
    gUpdater = true;
}

std::unique_ptr<ImportRoster> ImportTest::window(
    const QByteArray& roster, const QByteArray& modules, const QByteArray& jobs)
{
    const QByteArray end(2, '\0');
    gRosterBytes = roster + end;
    gModuleBytes = modules + end;
    gJobCodeBytes = jobs + end;
    return std::make_unique<ImportRoster>();
}

std::unique_ptr<ImportRoster> ImportTest::runImport(
    const QByteArray& roster, const QByteArray& modules, const QByteArray& jobs)
{
    auto form = window(roster, modules, jobs);
    form->cmdImport_Click();
    return form;
}

QString ImportTest::member(const QString& cert, const QString& column)
{
    // An expression is taken as it stands.
    const QString expression = column.contains(u'(') ? column : u'[' + column + u']';
    return text(QStringLiteral("SELECT %1 FROM Members WHERE Cert = '%2'").arg(expression, cert));
}

QString ImportTest::text(const QString& sql)
{
    // Null and a value of blanks both read as "", so a test that has to see a blank must put
    // something after it.
    const QVariant value = scalar(db, sql);
    return value.isNull() ? QString() : value.toString().trimmed();
}

long ImportTest::count(const QString& sql)
{
    return scalar(db, sql).toInt();
}

QString ImportTest::tables()
{
    QString out;
    sqlite3* raw = nullptr;
    // SQLite keeps collations per connection, so JETTEXT is registered on this one before a query
    // sorts by it.
    sqlite3_open_v2(db.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Text columns order by the program's own collation.
    sqlite3_create_collation(raw, "JETTEXT", SQLITE_UTF8, nullptr,
        [](void*, int la, const void* a, int lb, const void* b) {
            return jet::compareJetTextUtf8(static_cast<const char*>(a), la, static_cast<const char*>(b), lb);
        });
    for (const char* table :
        {"Members", "UserFields", "MemberCom", "ODupload", "FieldNames", "HomeSquad", "MeritMarks"}) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, (QByteArray("SELECT * FROM ") + table + " ORDER BY 1").constData(),
                      -1, &stmt, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(raw);
        out += QLatin1String(table) + u'\n';
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // sqlite3_column_text gives a null pointer for NULL, which becomes empty text, so NULL
            // and '' look the same in the dump.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))) + u'|';
            out += u'\n';
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(raw);
    return out;
}

void ImportTest::sqlite(const QString& sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // sqlite3_exec allocates the message, so it is freed here; on success it is still null, which
    // sqlite3_free accepts.
    sqlite3_free(message);
    sqlite3_close(raw);
}

} // namespace importtest
