#pragma once

// Makes a headquarters folder (HqFolder.h) from a unit database, for demos
// and benchmarks: the unit's account with random passwords, its roster in
// the download's line layout, its course modules (from the database's module
// columns, or made up when it has none), the jobs of its current watch and a
// change-of-watch reply. With `changes` the roster differs from the database
// as a real download does: some members changed, a few added, some left out.

#include <QString>

namespace hqsim {

struct ExportRequest {
    QString database;
    QString folder;
    QString reference; // the reference database (ranks, offices)
    bool changes = false;
};

struct ExportResult {
    bool ok = false;
    QString error;
    int unit = 0;
    QString unitCode;
    QString userId; // an active member's certificate, to enter as the user id
    QString password; // download password
    QString updaterPassword; // download and upload password
    int rosterLines = 0;
};

ExportResult exportUnit(const ExportRequest& request);

// One roster line value as the download writes it: quoted when it holds a
// comma (or always, for the certificate), double quotes turned into
// apostrophes.
QString rosterValue(const QString& value, bool quoted = false);

// A stored date "yyyymmdd" as the roster's "mmddyy"; "999999" for none.
QString rosterDate(const QString& stored);

} // namespace hqsim
