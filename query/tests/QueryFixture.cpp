/*
 * Gives each test its own copies of two databases and resets the shared globals that the program's
 * code reads, then offers small helpers to arrange and check rows. SetUp has to run first, since
 * it fills dbPath, the file the helpers work on. The SQL helpers exec, scalar and ids each open a
 * connection and close it again before returning, so none of them depends on gDB. TearDown closes
 * and drops the shared database handles before the base fixture's own teardown runs.
 */
#include "query/tests/QueryFixture.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "core/tests/MemberRows.h"
#include "platform/jet/Dao.h"
#include "platform/ui/Colors.h"
#include "printing/PrintRoster.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>

namespace querytest {

using namespace kb;

QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

void QueryDbTest::SetUp()
{
    TempHomeTest::SetUp();
    dbPath = dataFolder() + QStringLiteral("DBGWS.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath));
    // QFile::copy carries the source's permissions over, so a read-only template would give a copy
    // that exec and addMember could not write to.
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    const QString ref = dataFolder() + QStringLiteral("hqref.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), ref));
    QFile::setPermissions(ref, QFile::ReadOwner | QFile::WriteOwner);
    // Opened read-only and left open for the whole test; TearDown closes it.
    gRefDB = jet::OpenDatabase(ref, false, true, SystemConnect());
    gCurDBPath = dbPath;
    gDataFolder = dataFolder();
    gUnitName = QStringLiteral("Gullwing Sound");
    gDistrict = 4;
    gSquadNo = 412;
    // Zero with an empty clause means no squadron filter, the same pair that becomeDistrict(0)
    // sets.
    gSquadFilterNo = 0;
    gSquadFilterSQL.clear();
    gDBchanged = false;
    // These globals outlive a test, so a value left by one would otherwise reach the next in the
    // same process.
    gFormResult.clear();
    gQuerySQL.clear();
    gQueryName.clear();
    gRosterHeader.clear();
    gExportFromMain = false;
    gColorScheme = QStringLiteral("color");
    // The "color" scheme's palette, as the main window sets it.
    gColorControlBack = RGB(170, 214, 250);
    gColorPanelBack = RGB(86, 175, 249);
    gColorDialogBack = RGB(77, 208, 227);
    gColorText = RGB(0, 0, 192);
}

void QueryDbTest::TearDown()
{
    CloseDBObjects();
    gDB.reset();
    gRS.reset();
    // TearDown also runs after a failed ASSERT in SetUp, which can return before the reference
    // database was opened.
    if (gRefDB)
        gRefDB->Close();
    gRefDB.reset();
    gCurDBPath.clear();
    TempHomeTest::TearDown();
}

void QueryDbTest::becomeDistrict(long squadron)
{
    gUnitName = QStringLiteral("District");
    gSquadFilterNo = squadron;
    // For squadron 412 this gives WHERE (squadron = '412'OR OtherMember IS NOT NULL) with a space
    // at the end, which keeps it apart from any text appended to it.
    gSquadFilterSQL = squadron == 0 ? QString()
                                    : QStringLiteral("WHERE (squadron = '") + QString::number(squadron)
            + QStringLiteral("'OR OtherMember IS NOT NULL) ");
}

long QueryDbTest::addMember(const QVariantMap& values)
{
    return kbtest::addMemberRow(dbPath, values);
}

void QueryDbTest::exec(const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    db->Execute(sql);
    db->Close();
}

QVariant QueryDbTest::scalar(const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(sql);
    // Only the first field of the first row counts. No row gives an invalid QVariant, which a test
    // can tell from a stored zero.
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    db->Close();
    return value;
}

QList<long> QueryDbTest::ids(const QString& sql, const QString& column)
{
    QList<long> found;
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(sql);
    for (; !rs->EOF_(); rs->MoveNext())
        found << rs->Fields(column).Value().toLongLong();
    rs->Close();
    db->Close();
    return found;
}

QList<long> QueryDbTest::tagged()
{
    // The column is named because this select yields a plain Mem_ID, not the qualified default of
    // ids. The fixed order lets a test compare against a literal list.
    return ids(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = True ORDER BY Mem_ID"), QStringLiteral("Mem_ID"));
}

} // namespace querytest
