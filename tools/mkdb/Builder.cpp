/*
 * Builds password-protected Jet databases from SQL scripts and CSV files. Both public builds hand
 * a fill step to buildDatabase, which creates the file under a temporary name, runs the step, sets
 * the password, closes the database and only then moves it to the target. Scripts must run before
 * rows are loaded, because each CSV header is checked against the tables they create. Database
 * errors are turned into Failure where the file and line are still known, and a Failure passes
 * through the outer levels unchanged. Any exception leaves the temporary file to be deleted by
 * OutputFile.
 */
#include "tools/mkdb/Builder.h"

#include "platform/Error.h"
#include "platform/Installation.h"
#include "tools/mkdb/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace mkdb {

namespace {

// The relation that a foreign-key statement asks for, or false when the
// statement is of another kind.
bool createRelation(jet::Database& db, const QString& statement)
{
    // The groups are the referring table, the constraint name, the referring field, the table
    // referred to, its key field and the optional cascade. The pattern is anchored at both ends,
    // so a statement with anything more in it does not match and is run as ordinary SQL.
    static const QRegularExpression foreignKey(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+CONSTRAINT\\s+(\\w+)\\s+FOREIGN\\s+KEY\\s*"
                       "\\(\\s*(\\w+)\\s*\\)\\s+REFERENCES\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)"
                       "(\\s+ON\\s+DELETE\\s+CASCADE)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = foreignKey.match(statement);
    if (!m.hasMatch())
        return false;
    const long attributes = m.capturedLength(6) > 0 ? jet::dbRelationDeleteCascade : 0;
    // DAO takes the table referred to first and the referring table second, the reverse of the
    // statement's order. For ALTER TABLE Jobs ADD CONSTRAINT JobCert FOREIGN KEY (Cert) REFERENCES
    // Members (Id), the call gets JobCert, Members, Jobs.
    auto relation = db.CreateRelation(m.captured(2), m.captured(4), m.captured(1), attributes);
    // The field bears the name of the key referred to, and ForeignName that of the referring
    // field: Id and Cert in the same example.
    auto pair = relation->CreateField(m.captured(5));
    pair->setForeignName(m.captured(3));
    // The field pair must be in the relation before the relation is appended, since appending is
    // what creates it in the database.
    relation->Fields().Append(pair);
    db.Relations().Append(relation);
    return true;
}

struct Column {
    QString name;
    int type = jet::dbText;
    long size = 0;
};

// Turns the text of one CSV value into a value of the column's type, or throws a Failure naming
// the column, the text and its place. Empty text gives a null value for every type, so a CSV file
// cannot tell an empty string from no value.
QVariant columnValue(const QString& text, const Column& column, const QString& file, int line)
{
    if (text.isEmpty())
        return {};
    // Always throws, so no case goes on after calling it.
    const auto refuse = [&](const QString& why) {
        throw Failure(at(file, line, QStringLiteral("%1: \"%2\" %3").arg(column.name, text, why)));
    };
    bool ok = true;
    switch (column.type) {
    case jet::dbBoolean: {
        const QString word = text.toLower();
        if (word == QLatin1String("yes") || word == QLatin1String("true") || word == QLatin1String("-1"))
            return true;
        if (word == QLatin1String("no") || word == QLatin1String("false") || word == QLatin1String("0"))
            return false;
        refuse(QStringLiteral("is not Yes or No"));
        break;
    }
    case jet::dbByte:
    case jet::dbInteger:
    case jet::dbLong: {
        // Refuses fractions such as 1.5 and numbers too large for 64 bits. The narrower range of a
        // Byte or Integer column is not checked here.
        const qlonglong number = text.toLongLong(&ok);
        if (!ok)
            refuse(QStringLiteral("is not a whole number"));
        return number;
    }
    case jet::dbSingle:
    case jet::dbDouble:
    case jet::dbCurrency: {
        // QString reads numbers in the C locale, whatever the user's settings: 1.5 is accepted and
        // 1,5 refused.
        const double number = text.toDouble(&ok);
        if (!ok)
            refuse(QStringLiteral("is not a number"));
        return number;
    }
    case jet::dbText:
        // A size of 0 means that no limit is known, and the text passes at any length.
        if (column.size > 0 && text.size() > column.size)
            refuse(QStringLiteral("is longer than the column's %1 characters").arg(column.size));
        break;
    default:
        break;
    }
    return text;
}

QList<Column> columnsFor(jet::Database& db, const CsvFile& csv, const QString& table)
{
    if (!db.TableDefs().Contains(table))
        throw Failure(at(csv.path, 1, QStringLiteral("the database has no table %1").arg(table)));
    auto definition = db.TableDefs(table);
    QList<Column> columns;
    for (const QString& name : csv.header) {
        if (!definition->Fields().Contains(name))
            throw Failure(at(csv.path, 1, QStringLiteral("table %1 has no column %2").arg(table, name)));
        const jet::Field& field = definition->Fields(name);
        columns.append({field.Name(), field.Type(), field.Size()});
    }
    return columns;
}

void addRow(jet::Recordset& rs, const QList<Column>& columns, const CsvFile& csv, const CsvRow& row)
{
    // Checked before AddNew, so that no new record is pending when this throws and the loop below
    // can index both lists alike.
    if (row.values.size() != columns.size())
        throw Failure(at(csv.path, row.line,
            QStringLiteral("%1 values where the header names %2 columns")
                .arg(row.values.size())
                .arg(columns.size())));
    rs.AddNew();
    try {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = columnValue(row.values[i], columns[i], csv.path, row.line);
            // An empty value is not set at all, which leaves the column as AddNew made it.
            if (!value.isNull())
                rs.Fields(columns[i].name).setValue(value);
        }
        rs.Update();
    } catch (const kb::Error& e) {
        // The half-filled record is dropped before the error goes on to loadCsv, which then rolls
        // back the transaction.
        rs.CancelUpdate();
        throw Failure(at(csv.path, row.line, e.Description()));
    } catch (...) {
        // A Failure from columnValue arrives here; it already names its file and line and is
        // passed on as it is.
        rs.CancelUpdate();
        throw;
    }
}

void runScriptsIn(jet::Database& db, const QString& folder)
{
    const QStringList scripts = filesIn(folder, QStringLiteral("sql"));
    // A folder without scripts is taken for a wrong path and refused, as it would otherwise yield
    // a database without tables. A folder without CSV files is no error: loadCsvFolder then adds
    // nothing.
    if (scripts.isEmpty())
        throw Failure(QStringLiteral("%1: no schema scripts (*.sql) in this folder").arg(folder));
    for (const QString& path : scripts)
        runScript(db, readScript(path));
}

void loadCsvFolder(jet::Database& db, const QString& folder)
{
    for (const QString& path : filesIn(folder, QStringLiteral("csv")))
        loadCsv(db, readCsv(path), QFileInfo(path).completeBaseName());
}

// Builds a protected database at the target from what `fill` puts into it.
template<class Fill> void buildDatabase(const QString& target, bool replace, Fill fill)
{
    // Asked for first, so that a missing password setting stops the build before any file is
    // touched.
    const QString connect = systemConnect();
    OutputFile output(target, replace);
    {
        // The inner block ends the life of the database object before commit, which needs the file
        // closed to move it.
        jet::DatabasePtr db;
        try {
            db = jet::CreateDatabase(output.path());
            fill(*db);
            // The new database has no password, hence the empty old one. mid(5) cuts off the five
            // characters of ";pwd=" and leaves the password alone.
            db->NewPassword({}, connect.mid(5));
            db->Close();
        } catch (const kb::Error& e) {
            // Still null if creating the database was what failed.
            if (db)
                db->Close();
            // Names the target, the path the user gave, and not the temporary file.
            throw Failure(QStringLiteral("%1: %2").arg(target, e.Description()));
        } catch (...) {
            if (db)
                db->Close();
            throw;
        }
    }
    output.commit();
}

} // namespace

OutputFile::OutputFile(const QString& target, bool replace)
    : target_(QFileInfo(target).absoluteFilePath())
    , replace_(replace)
{
    const QFileInfo info(target_);
    const QFileInfo folder(info.absolutePath());
    if (info.exists() && !replace_)
        throw Failure(QStringLiteral("%1: the file exists (--force replaces it)").arg(target_));
    // For unit.mdb this is unit-building.mdb in the same folder, so the final rename does not have
    // to cross file systems.
    temp_ = info.dir().filePath(info.completeBaseName() + QStringLiteral("-building.mdb"));
    // Clears away what an interrupted earlier build may have left under this name.
    QFile::remove(temp_);
    // Writing is tried, not asked: permission bits do not tell for every
    // user and file system.
    QFile probe(temp_);
    if (!folder.isDir() || !probe.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("%1: cannot write to this folder").arg(folder.filePath()));
    probe.close();
    // The probe is deleted again, so that the database is created where no file exists.
    probe.remove();
}

OutputFile::~OutputFile()
{
    // Also runs when commit throws, as committed_ is set only after the rename has succeeded.
    if (!committed_)
        QFile::remove(temp_);
}

void OutputFile::commit()
{
    // The old file has to go first, because QFile::rename does not overwrite an existing one.
    if (QFile::exists(target_) && !QFile::remove(target_))
        throw Failure(QStringLiteral("%1: cannot replace the file").arg(target_));
    if (!QFile::rename(temp_, target_))
        throw Failure(QStringLiteral("%1: cannot move the finished database into place").arg(target_));
    committed_ = true;
}

QString systemConnect()
{
    const QString password = kb::installSetting(QStringLiteral("DatabasePassword"));
    if (password.isEmpty())
        throw Failure(QStringLiteral("%1: no DatabasePassword setting").arg(kb::installSettingsPath()));
    return QStringLiteral(";pwd=") + password;
}

void runScript(jet::Database& db, const QList<Statement>& script)
{
    for (const Statement& statement : script) {
        try {
            // dbFailOnError makes a failing statement raise an error, where DAO could otherwise
            // pass over rows it cannot change.
            if (!createRelation(db, statement.text))
                db.Execute(statement.text, jet::dbFailOnError);
        } catch (const kb::Error& e) {
            // Statements already run are not undone here; in a build, buildDatabase discards the
            // whole file.
            throw Failure(at(statement.file, statement.line, e.Description()));
        }
    }
}

void loadCsv(jet::Database& db, const CsvFile& csv, const QString& table)
{
    // Looked up before the transaction begins, so that a wrong header leaves no transaction open.
    const QList<Column> columns = columnsFor(db, csv, table);
    auto& workspace = jet::DBEngine::Workspaces(0);
    // One transaction covers the whole file: if row 50 is refused, the 49 before it are rolled
    // back too.
    workspace.BeginTrans();
    try {
        auto rs = db.OpenRecordset(table);
        for (const CsvRow& row : csv.rows)
            addRow(*rs, columns, csv, row);
        rs->Close();
        workspace.CommitTrans();
    } catch (const kb::Error& e) {
        workspace.Rollback();
        throw Failure(at(csv.path, 1, e.Description()));
    } catch (...) {
        workspace.Rollback();
        throw;
    }
}

void buildTemplate(const QString& schemaFolder, const QString& target, bool replace)
{
    // The rows come from a subfolder here, while buildReference finds scripts and CSV files side
    // by side.
    buildDatabase(target, replace, [&](jet::Database& db) {
        runScriptsIn(db, schemaFolder);
        loadCsvFolder(db, QDir(schemaFolder).filePath(QStringLiteral("rows")));
    });
}

void buildReference(const QString& folder, const QString& target, bool replace)
{
    buildDatabase(target, replace, [&](jet::Database& db) {
        runScriptsIn(db, folder);
        loadCsvFolder(db, folder);
    });
}

} // namespace mkdb
