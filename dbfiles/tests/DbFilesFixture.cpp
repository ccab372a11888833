/*
 * Sets up the program's global state for the database-file tests and reads database files back as
 * texts. SetUp() runs the base's setup first, then points the global paths into the temporary
 * installation, opens the reference database and fixes the clock. A test names its own database
 * with useDatabase() and, if it needs gDB, calls openCurrent() after it. The readers open the file
 * themselves, read-only, and close it again, so they do not depend on what the globals have open.
 */
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/ProgramPaths.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Keyring.h"

#include <QDir>
#include <QFile>

namespace dbfilestest {

using namespace kb;

void DbFilesTest::SetUp()
{
    ShellTest::SetUp();
    useMemoryKeyring();
    gDataFolder = dataFolder();
    gRefDBPath = dataFolder() + QStringLiteral("hqref.mdb");
    gTemplatePath = templatePath();
    gHelperResult = dataFolder() + QStringLiteral("DataFlag.dqf");
    gSealboxPath = kbtest::binDir() + QStringLiteral("/Sealbox3");
    gAbortWait = false;
    gFormResult.clear();
    gMemID = 0;
    gColorScheme = QStringLiteral("color");
    window().SetColorScheme();
    gRefDB = jet::OpenDatabase(gRefDBPath, false, false, SystemConnect());
    // 15 December 2026, as the file names of the examples.
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
}

void DbFilesTest::TearDown()
{
    gAbortWait = false;
    ShellTest::TearDown();
}

void DbFilesTest::useDatabase(const QString& file)
{
    gCurDBPath = dataFolder() + file;
    gPrimaryDBPath = gCurDBPath;
    // Takes the name up to its first dot: DBGWS.mdb gives the section DBGWS and the backup
    // DBGWS.bak.
    gDBSection = file.section(u'.', 0, 0);
    gBackupDBPath = dataFolder() + gDBSection + QStringLiteral(".bak");
}

void DbFilesTest::openCurrent()
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
}

QStringList DbFilesTest::rows(const QString& file, const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(file, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(sql, jet::dbOpenSnapshot);
    QStringList result;
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->Fields().Count(); ++i) {
            const QVariant v = rs->Fields(i).Value();
            values << (v.isNull() ? QStringLiteral("~") : TrimBlanks(v.toString()));
        }
        result << values.join(u'|');
    }
    rs->Close();
    db->Close();
    return result;
}

QString DbFilesTest::memberField(const QString& file, long memId, const QString& column)
{
    // A member that does not exist gives an empty text, while a Null column gives "~".
    return rows(file, QStringLiteral("SELECT %1 FROM Members WHERE Mem_ID = %2").arg(column).arg(memId)).value(0);
}

QStringList DbFilesTest::schema(const QString& file)
{
    const jet::DatabasePtr db = jet::OpenDatabase(file, false, true, SystemConnect());
    QStringList lines;
    for (const jet::TableDefPtr& table : db->TableDefs()) {
        if (table->Attributes() & jet::dbSystemObject)
            continue;
        QStringList columns;
        for (const jet::FieldPtr& field : table->Fields())
            columns << QStringLiteral("%1:%2:%3").arg(field->Name()).arg(field->Type()).arg(field->Size());
        // Sorted, so that two schemas are equal even if their columns were added in a different
        // order.
        columns.sort(Qt::CaseInsensitive);
        lines << table->Name() + u' ' + columns.join(u',');
    }
    for (const jet::RelationPtr& relation : db->Relations())
        lines << QStringLiteral("relation %1 %2 %3 %4")
                     .arg(relation->Name(), relation->Table(), relation->ForeignTable())
                     .arg(relation->Attributes());
    db->Close();
    lines.sort(Qt::CaseInsensitive);
    return lines;
}

void DbFilesTest::writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path.contains(u'/') ? path : dataFolder() + path);
    // The assertion leaves only this function; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QStringList DbFilesTest::dataFiles(const QString& pattern)
{
    // QDir::Files alone leaves out hidden files, so a check for those has to list them itself.
    QStringList names = QDir(dataFolder()).entryList({pattern}, QDir::Files, QDir::Name);
    names.removeAll(QStringLiteral("hqref.mdb"));
    return names;
}

} // namespace dbfilestest
