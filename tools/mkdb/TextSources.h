#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mkdb {

// One statement of a schema script and where it starts.
struct Statement {
    QString text;
    QString file;
    int line = 0;
};

// The statements of a Jet DDL script: each ends with ";"; lines starting
// with "--" are comments.
QList<Statement> readScript(const QString& path);

struct CsvRow {
    int line = 0;
    QStringList values;
};

// A CSV file of rows for one table: the first line names the columns.
// Values may be quoted ("..." with "" for a quote inside); an empty value
// stands for Null.
struct CsvFile {
    QString path;
    QStringList header;
    QList<CsvRow> rows;
};

CsvFile readCsv(const QString& path);

// The files of a folder with one extension, in name order.
QStringList filesIn(const QString& folder, const QString& extension);

} // namespace mkdb
