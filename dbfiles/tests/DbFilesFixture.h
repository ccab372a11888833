#pragma once

// The database-file tests: the shell's temporary installation (program
// folder with the template, the reference database in the data folder) and
// a few readers of database files.

#include "shell/tests/ShellFixture.h"

#include <QString>
#include <QStringList>

namespace dbfilestest {

class DbFilesTest : public shelltest::ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the data folder's file the current and primary database (with
    // its ".bak" companion path) and the program's paths as the start sets
    // them, without opening it.
    void useDatabase(const QString& file);
    // Opens gCurDBPath into gDB.
    void openCurrent();

    // Every row of a query as "a|b|c" texts (Null as "~", texts without the
    // blanks that pad them to their column's width), in query order.
    QStringList rows(const QString& file, const QString& sql);
    // One column of a member's row in a database file, as rows() shows it.
    QString memberField(const QString& file, long memId, const QString& column);
    // Tables with their columns (by name, with type and size), and the
    // relations, one text a line: what a schema change shows.
    QStringList schema(const QString& file);

    // Writes a small file (the data folder's when `name` has no folder).
    void writeFile(const QString& path, const QByteArray& content);
    // The data folder's file names matching a pattern, sorted.
    QStringList dataFiles(const QString& pattern = QStringLiteral("*"));
};

} // namespace dbfilestest
