/*
 * Prepares the state the watch editors read and offers helpers that write and read back their
 * tables. Setup builds on the organization fixture, then resets the shared globals, fixes the
 * clock and adds the members. The simulator starts only when a test first serves a reply, and
 * teardown removes it before the base fixture goes.
 */
#include "watch/tests/WatchFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "platform/Clock.h"
#include "watch/OfficerUpload.h"

namespace watchtest {

using namespace kb;

void WatchTest::SetUp()
{
    // Has to come first, as the members below go into the database it prepares.
    OrgTest::SetUp();
    gSquadNo = kbtest::HqSim::kUnit;
    gODFormNumber = QStringLiteral("K-622");
    // These globals outlive a single test, so a change flagged by an earlier one would otherwise
    // carry over.
    gODChanged = false;
    gNextODQueued = false;
    today(QDate(2026, 4, 1));
    addMember(kAbbot, QStringLiteral("C100010"), QStringLiteral("Abbot"), QStringLiteral("Ann"));
    addMember(kBaker, QStringLiteral("C100020"), QStringLiteral("Baker"), QStringLiteral("Bob"));
    addMember(kCarver, QStringLiteral("C400001"), QStringLiteral("Carver"), QStringLiteral("Cy"),
        {{QStringLiteral("Squadron"), QStringLiteral("418")}});
    // Born in 2015, Dent is 11 on the fixed date.
    addMember(kDent, QStringLiteral("C100050"), QStringLiteral("Dent"), QStringLiteral("Dee"),
        {{QStringLiteral("Birthday"), QStringLiteral("20150101")}});
}

void WatchTest::TearDown()
{
    sim.reset();
    // An empty date and time releases the fixed clock for later tests.
    Clock::setFixed({});
    OrgTest::TearDown();
}

void WatchTest::serveCOW(const QByteArray& reply)
{
    // Later calls keep the running simulator and just replace the page.
    if (!sim) {
        sim = std::make_unique<kbtest::HqSim>(path(QStringLiteral("hq")));
        ASSERT_TRUE(sim->start()) << sim->error().toStdString();
    }
    sim->writeDownload(QStringLiteral("cow.txt"), reply);
}

void WatchTest::today(const QDate& date)
{
    Clock::setFixed(QDateTime(date, QTime(9, 0)));
}

QByteArray WatchTest::pending(const QByteArray& cert, const QByteArray& code, char type)
{
    // 30 characters before the ignored one: the office code at 8-12
    // (L - 22 with L = 30) and the type at 30.
    return cert.leftJustified(7, ' ') + code + QByteArray(17, '-') + type + "x|";
}

void WatchTest::queue(
    const QString& natCode, const QString& year, const QString& date, const QString& cert, bool current)
{
    // NULL must go in without quotes, or the column would hold the word instead of being Null.
    const auto text = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("NULL") : u'\'' + value + u'\'';
    };
    exec(QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                        "VALUES (%1, %2, %3, %4, '1', %5)")
             .arg(text(natCode), text(year), text(date), text(cert),
                 current ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

void WatchTest::storeInstallDate(const QString& date)
{
    // Clearing the table first leaves the new row as the only one, even after repeated calls.
    exec(QStringLiteral("DELETE * FROM HomeSquad"));
    exec(QStringLiteral("INSERT INTO HomeSquad (ODinstall) VALUES ('%1')").arg(date));
}

QStringList WatchTest::queued(bool current)
{
    // A Null certificate reads back as the text NULL, which tells it apart from an empty one.
    return rows(QStringLiteral("SELECT NatCode, [Year], [Date], IIf(Cert IS NULL, 'NULL', Cert), Action FROM ODupload "
                               "WHERE IsCurrent = %1 ORDER BY NatCode")
                    .arg(current ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

QStringList WatchTest::slate(bool next)
{
    // The sort makes the list comparable whatever order the rows were inserted in.
    return rows(QStringLiteral("SELECT Mem_ID, Committee, Position, SDN, Sqd_No, HQ_OD FROM MemberCom "
                               "WHERE NewOD = %1 ORDER BY Committee, Position, Mem_ID")
                    .arg(next ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

} // namespace watchtest
