#pragma once

// How Tabulo was started, as every part of it reads it: the database path
// it was given (or that was chosen), CURE mode, and the fields that
// main-program mode keeps out of reports and queries. The application
// object (tabulo/app/TabuloApp.h) reads them from the command line.

#include <QString>

namespace tabulo {

class CLaunchFlags {
public:
    QString DatabasePath;
    bool DatabasePathGiven = false;
    bool CureMode = false;

    // Main-program mode: started by Keelbook with a database path.
    bool MainProgramMode() const { return DatabasePathGiven && !CureMode; }
    // Whether the field lists of a data source leave out `field`: started
    // from Keelbook, the members' PIN fields never reach a report or a query.
    bool HidesField(const QString& source, bool sourceIsQuery, const QString& field) const;
};

} // namespace tabulo
