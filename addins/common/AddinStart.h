#pragma once

// The start-up road both add-ins share: the single running copy, the command
// line's shape, the name test on the primary database, the system's
// database password, the registration row, and the ending sequence.

#include "platform/jet/Dao.h"
#include "platform/shell/SingleInstance.h"

#include <QString>
#include <memory>

namespace kbaddin {

// This copy's claim to be the one running copy (kept while it runs).
inline std::unique_ptr<kb::SingleInstance> gInstance;

// When another copy of the program already runs, asks it to come to the
// front and returns true: this copy ends. False: start-up goes on.
bool ActivatePrevInstance();

// The number of commas in the command line.
int CountCommas(const QString& commandLine);

// True when the primary database's file name is one the add-in refuses: a
// district database ("DBD" and a digit) or a district directory database
// (a digit third).
bool RefusedByNameTest(const QString& name);

// The connect string of the system's protected databases.
QString SystemConnect();

// Opens a squadron, district or reference database: shared, read-write,
// with the system's password.
jet::DatabasePtr OpenSystemDatabase(const QString& path);

// Writes the add-in's row of FormsAddin in gSquadDB (the table "FormsAddIn"
// is made when missing). False when adding the row failed.
bool RegisterAddin(const QString& programFile);

// The ending sequence of a start that does not go on: errors ignored, the
// databases the start opened closed.
void EndStart();

// Tells that a database the start needs cannot be opened, naming the file
// and the reason (call it inside the catch).
void CannotOpenMsg(const QString& what, const QString& path);

} // namespace kbaddin
