#pragma once

// The start-up road both add-ins share: the single running copy, the command
// line's shape, the name test on the primary database, the system's
// database password, the registration row, the unit's database and views,
// the normal and registration runs, and the ending sequence.

#include "platform/jet/Dao.h"
#include "platform/shell/SingleInstance.h"

#include <QString>
#include <memory>

class QWidget;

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

// Opens gSquadDB and the three views and sets the unit's values; with
// `showMessage` tells that they were refreshed. A unit database that
// cannot be opened, or whose unit row (HomeSquad) or views cannot be read,
// is told by name, the database, views and unit values read before stay in
// use, and the result is false. A HomeSquad without a row keeps the unit
// values read before.
bool LoadSquadronData(bool showMessage);

// The unit's database and its views for a look-up. One that is not open (a
// view that failed to open) raises error 91 with a text that says so, which
// the look-up's handler tells; nothing reaches a missing one.
jet::Database& SquadDB();
jet::Recordset& MembersRS();
jet::Recordset& MemberComRS();
// Closes the views, the unit's database and the reference database.
void CloseUnitDatabases();

// What one add-in program brings to the shared start-up road.
struct StartKind {
    QString ProgramName;
    QString UploadFileName;
    // What its unit's database is called in messages.
    QString UnitDatabaseName;
    // The program file name its registration row carries.
    QString RegisterFile;
    // The help file's name in the data folder.
    QString HelpFileName;
    // Name tests on the primary database: true refuses it.
    bool (*RefusedAtRegistration)(const QString& name);
    bool (*RefusedAtStart)(const QString& name);
    // The report database's name without folder and extension, from the
    // unit's values.
    QString (*ReportName)();
    // Opens, restores or creates the report database; false ends the start.
    bool (*OpenReport)();
    // Creates the report window (shown by the start).
    QWidget* (*MakeWindow)();
    // The archive file names' prefix ("k518_"), before the unit code.
    QString ArchivePrefix;
};

// Starts an add-in from its command line: the registration run (one value)
// or the normal run (four values from Keelbook), which settles what a
// stopped run left beside the add-in's files (ReportLeftovers.h, and a new
// report begun, StartNew.h) before it opens the report, and renews the
// report's backup once it has opened (RenewBackup). True when the report
// window is shown and the program goes on, false when it ends.
bool AddinMain(const QString& commandLine, const StartKind& kind);

} // namespace kbaddin
