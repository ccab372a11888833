#pragma once

// The fixture of the exchange's tests: a started main window on a squadron
// database of the simulator's unit, the simulator and the message-queue
// library in the program folder, the user's credentials, and a driver that
// steps the exchange tick by tick as the main window's timer would.

#include "shell/tests/ShellFixture.h"
#include "testsupport/HqSim.h"

#include <QStringList>
#include <cstdint>
#include <memory>

namespace exchangetest {

// A file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);

class ExchangeTest : public shelltest::ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator (with its switches) and the main window on the
    // unit's database with `members` members; the user is an updater.
    void startUnitWithHq(const QStringList& switches = {}, int members = 3);
    // Restarts the simulator (on new ports) and points the program
    // folder's MQnames.ini at it.
    void restartHq(const QStringList& switches = {});
    // Steps the exchange until it ends: each tick waits (briefly, the
    // library answers from its threads) for the word it looks at. The
    // progress window's state names, in the order the ticks left them.
    QStringList runExchange();
    // The uploads the simulator stored for the unit, oldest first.
    QList<QByteArray> storedUploads() const;

    // Waits until no link or request of the test is still under way.
    void settleLink();

    // The exchange word's value until a test starts a link or a request.
    static constexpr std::int32_t kNoRequest = -32768;

    std::unique_ptr<kbtest::HqSim> hq;
    QString db;
};

} // namespace exchangetest
