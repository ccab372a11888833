#pragma once

// The roster import's tests: a started main window on a squadron database
// of district 4 (Gullwing Sound, 412), roster lines built value by value,
// and the import window run over downloads handed to it as bytes.

#include "hqexchange/ImportRoster.h"
#include "hqexchange/tests/ExchangeFixture.h"

#include <map>
#include <memory>

namespace importtest {

// A roster line: value k of the 69 from the map, the certificate quoted.
QByteArray rosterLine(const QString& cert, const QString& last, const QString& first,
    const std::map<int, QString>& values = {});

class ImportTest : public exchangetest::ExchangeTest {
protected:
    // Opens the unit (members C000001.. as "Ann Sailor10".. with Mem_ID
    // 10, 20, ...) in the main window.
    void openUnit(
        int members = 3, const QString& unitName = QStringLiteral("Gullwing Sound"), long number = 412);
    // The window over these downloads (each gets its two zero bytes).
    std::unique_ptr<kb::ImportRoster> window(
        const QByteArray& roster, const QByteArray& modules = {}, const QByteArray& jobs = {});
    // Runs the import with the window's options as they stand.
    std::unique_ptr<kb::ImportRoster> runImport(
        const QByteArray& roster, const QByteArray& modules = {}, const QByteArray& jobs = {});
    // One column of the member with that certificate, as text ("" for Null).
    QString member(const QString& cert, const QString& column);
    QString text(const QString& sql);
    long count(const QString& sql);
    // The rows of the tables an import writes, as text, to compare before
    // and after.
    QString tables();
    // Runs raw SQL (a trigger, say) on the unit's file.
    void sqlite(const QString& sql);
};

} // namespace importtest
