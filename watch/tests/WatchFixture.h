#pragma once

// A squadron database (of the organization tests) for the watch editors:
// the unit of the headquarters simulator, whose web site serves the
// change-of-watch reply a test writes, a fixed today, and members of whom
// one has an id above 32767 and one is too young for office.

#include "organization/tests/OrgFixture.h"
#include "testsupport/HqSim.h"

#include <QDate>
#include <memory>

namespace watchtest {

class WatchTest : public orgtest::OrgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator serving `reply` as the change-of-watch page.
    void serveCOW(const QByteArray& reply);
    // Fixes today.
    void today(const QDate& date);
    // An officer pending at headquarters as one reply field: certificate,
    // office code and record type at their places, then the ignored
    // character and "|".
    static QByteArray pending(const QByteArray& cert, const QByteArray& code, char type = 'N');

    // Queues a change; an empty year or certificate is Null.
    void queue(const QString& natCode, const QString& year, const QString& date, const QString& cert, bool current);
    // The unit's HomeSquad row with an installation date.
    void storeInstallDate(const QString& date);

    // The queued changes of one watch, each "NatCode|Year|Date|Cert|Action".
    QStringList queued(bool current);
    // A watch's slate rows, each "Mem_ID|Committee|Position|SDN|Sqd_No|HQ_OD".
    QStringList slate(bool next);

    std::unique_ptr<kbtest::HqSim> sim;

    // Members (certificates): Abbot 10 (C100010), Baker 20 (C100020),
    // Carver 40001 (C400001), Dent 50 (C100050, under 18).
    static constexpr long kAbbot = 10, kBaker = 20, kCarver = 40001, kDent = 50;
};

} // namespace watchtest
