#pragma once

#include "platform/jet/Dao.h"
#include "tools/mkdb/TextSources.h"

#include <QString>

namespace mkdb {

// A database file made under a temporary name beside its target and put in
// its place only when complete, so that a failed build leaves no half-made
// database behind.
class OutputFile {
public:
    // Refuses a folder that cannot be written, and an existing target
    // unless it may be replaced.
    OutputFile(const QString& target, bool replace);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where the database is built.
    const QString& path() const { return temp_; }
    // Moves the finished (closed) file to the target.
    void commit();

private:
    QString target_;
    QString temp_;
    bool replace_;
    bool committed_ = false;
};

// The connect text of every database of the system: the installation's
// database password.
QString systemConnect();

// Runs each statement of a script on a database. Foreign keys, written as
// "ALTER TABLE t ADD CONSTRAINT name FOREIGN KEY (f) REFERENCES p (k)
// [ON DELETE CASCADE]", become relations of the database.
void runScript(jet::Database& db, const QList<Statement>& script);

// Adds the rows of a CSV file to a table.
void loadCsv(jet::Database& db, const CsvFile& csv, const QString& table);

// The template of every unit database: the scripts of the schema folder and
// the rows of its "rows" folder (one CSV file per table, named after it).
void buildTemplate(const QString& schemaFolder, const QString& target, bool replace);

// The reference database: the scripts and the CSV files of one folder. Its
// web addresses name no host: the programs take them on the installation's
// site (its "HQSite" setting), wherever the installation is.
void buildReference(const QString& folder, const QString& target, bool replace);

} // namespace mkdb
