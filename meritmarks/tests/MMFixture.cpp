/*
 * Builds the surroundings for the merit-mark tests: a data folder with copies of the reference and
 * unit databases, and the program's globals pointing at them. SetUp makes a squadron unit, and a
 * test may replace it with makeUnit, which discards the rows added so far. The helpers that add
 * and read rows open dbPath on a connection of their own and close it again, so they work whatever
 * state gDB is in and see what is really stored. openGrid creates the worksheet last, from the
 * rows and globals prepared before it.
 */
#include "meritmarks/tests/MMFixture.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MemberRecord.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MeritMarkFile.h"
#include "core/MeritMarkGlobals.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DialogService.h"
#include "core/ColorTable.h"
#include "core/ProgramPaths.h"
#include "core/tests/MemberRows.h"

#include <QCoreApplication>
#include <QFile>

namespace mmtest {

using namespace kb;

namespace {

// What sets one kind of unit apart: its file in the data folder, and the name, code, number and
// district that go into HomeSquad and the globals.
struct Unit {
    const char* file;
    const char* name;
    const char* code;
    long number;
    long district;
};

Unit unitOf(UnitKind kind)
{
    switch (kind) {
    case UnitKind::District:
        return {"DBD4.mdb", "District", "D4", 4, 4};
    case UnitKind::MMOnly:
        return {"dbd60.mdb", "MM Only", "D60", 9960, 60};
    default:
        return {"DBGWS.mdb", "Gullwing Sound", "GWS", 412, 4};
    }
}

jet::DatabasePtr openFile(const QString& path)
{
    return jet::OpenDatabase(path, false, false, SystemConnect());
}

} // namespace

// Recordsets are closed before the shared database objects, and an error while closing must not
// stop the rest, as a window may have closed them already. gRefDB is left open, so makeUnit can
// call this in the middle of a test.
void resetMeritMarkState()
{
    if (gMMRS)
        skipErrors([] { gMMRS->Close(); });
    gMMRS.reset();
    if (gSquadRS)
        skipErrors([] { gSquadRS->Close(); });
    gSquadRS.reset();
    CloseDBObjects();
    gDB.reset();
    gRS.reset();
    gRS2.reset();
    gMMChanged = false;
    gDBchanged = false;
    gMMOfficerID = 0;
    gMMOfficerCert.clear();
    gMMOfficerName.clear();
    gMMOrg.clear();
    gMMOrgNum.clear();
    gMMCommittee.clear();
    gMMOrgChosen = false;
    gMemID = 0;
    gGridRow = 0;
    gGridTopRow = 0;
    gFormResult.clear();
    gMouseWheel = false;
    gDistrictDirectory = false;
    // FillFileMM keeps the value of a field it cannot read, so a record left from an earlier test
    // could show through.
    gFileMM = MeritMarkRecord();
}

// The colours the main window sets for the scheme "color".
void setColorScheme()
{
    gColorScheme = QStringLiteral("color");
    gColorControlBack = RGB(170, 214, 250);
    gColorPanelBack = RGB(86, 175, 249);
    gColorGridFixed = RGB(170, 214, 250);
    gColorFrameText = RGB(0, 0, 192);
}

void MMTest::SetUp()
{
    TempHomeTest::SetUp();
    resetMeritMarkState();
    setColorScheme();
    const QString ref = dataFolder() + QStringLiteral("hqref.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), ref));
    // QFile::copy takes over the permissions of its source; a read-only original would give a
    // database that cannot be written.
    QFile::setPermissions(ref, QFile::ReadOwner | QFile::WriteOwner);
    gRefDB = openFile(ref);
    gDataFolder = dataFolder();
    makeUnit(UnitKind::Squadron);
}

void MMTest::TearDown()
{
    // The window goes first, while the recordsets it closes still exist. The base class comes
    // last, after the databases in its folder are closed.
    grid.reset();
    setDialogHandler({});
    resetMeritMarkState();
    if (gRefDB)
        gRefDB->Close();
    gRefDB.reset();
    gCurDBPath.clear();
    gPrimaryDBPath.clear();
    gDataFolder.clear();
    gUnitName.clear();
    gUnitKind.clear();
    TempHomeTest::TearDown();
}

void MMTest::makeUnit(UnitKind kind)
{
    grid.reset();
    resetMeritMarkState();
    const Unit unit = unitOf(kind);
    dbPath = dataFolder() + QString::fromLatin1(unit.file);
    // QFile::copy does not overwrite, so a second unit of the same kind would fail without this.
    QFile::remove(dbPath);
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath));
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    // exec opens dbPath, which is already set; the globals for the current database follow only
    // below.
    exec(QStringLiteral("INSERT INTO HomeSquad (Home_Name, Home_Code, Home_No, Home_Dist) VALUES ('%1', '%2', %3, %4)")
             .arg(QString::fromLatin1(unit.name), QString::fromLatin1(unit.code))
             .arg(unit.number)
             .arg(unit.district));
    gCurDBPath = dbPath;
    gPrimaryDBPath = dbPath;
    gUnitName = QString::fromLatin1(unit.name);
    // The code is kept padded to three characters, but file names use it trimmed: "D4" is held as
    // "D4 " and gives MMD4.dat and D4_MMsubmit.dat.
    gUnitKind = QString::fromLatin1(unit.code).leftJustified(3, u' ');
    gSquadNo = unit.number;
    gDistrict = unit.district;
    gDBSection = QStringLiteral("DB") + QString::fromLatin1(unit.code);
    const QString code = gUnitKind.trimmed();
    gMMFilePath = gDataFolder + QStringLiteral("MM") + code + QStringLiteral(".dat");
    gMMBackupPath = gDataFolder + QStringLiteral("MM") + code + QStringLiteral(".bak");
    gMMSubmitPath = gDataFolder + code + QStringLiteral("_MMsubmit.dat");
}

long MMTest::addMember(const QVariantMap& values)
{
    // Counts on through the tests of one run, so default certificates ("B000001", "B000002") and
    // last names differ. A test should not count on a particular number.
    static int serial = 0;
    ++serial;
    QVariantMap row {{QStringLiteral("Cert"), QStringLiteral("B%1").arg(serial, 6, 10, QLatin1Char('0'))},
        {QStringLiteral("Squadron"), QStringLiteral("412")}, {QStringLiteral("Last"), QStringLiteral("Sailor%1").arg(serial)},
        {QStringLiteral("First"), QStringLiteral("Ann")}, {QStringLiteral("MemTypeStat"), QStringLiteral("AC10")}};
    // The caller's values replace defaults of the same name and add further columns.
    for (auto it = values.begin(); it != values.end(); ++it)
        row[it.key()] = it.value();
    const jet::DatabasePtr db = openFile(dbPath);
    const long id = kbtest::writeMemberRow(*db, row);
    db->Close();
    return id;
}

long MMTest::addCommander()
{
    // Reads the unit from gUnitName, so makeUnit has to come first. The rank goes into SquadRank,
    // the column FindSubmitOfficer searches first.
    const bool district = gUnitName == QStringLiteral("District");
    return addMember({{QStringLiteral("Last"), QStringLiteral("Aaronson")},
        {QStringLiteral("SquadRank"), district ? QStringLiteral("D/C") : QStringLiteral("Cdr")}});
}

void MMTest::addMM(long memId, const QVariantMap& values)
{
    QVariantMap row {{QStringLiteral("Mem_ID"), qlonglong(memId)}, {QStringLiteral("MM_Prec"), QStringLiteral("E")},
        {QStringLiteral("MM_Squadron"), QStringLiteral("Gullwing Sound")}};
    for (auto it = values.begin(); it != values.end(); ++it)
        row[it.key()] = it.value();
    const jet::DatabasePtr db = openFile(dbPath);
    const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("MeritMarks"));
    rs->AddNew();
    for (auto it = row.begin(); it != row.end(); ++it)
        rs->Fields(it.key()) = it.value();
    rs->Update();
    db->Close();
}

void MMTest::exec(const QString& sql)
{
    const jet::DatabasePtr db = openFile(dbPath);
    // dbFailOnError turns a failing statement into an error, so a test does not go on with rows
    // that were never written.
    db->Execute(sql, jet::dbFailOnError);
    db->Close();
}

QVariant MMTest::scalar(const QString& sql)
{
    const jet::DatabasePtr db = openFile(dbPath);
    const jet::RecordsetPtr rs = db->OpenRecordset(sql, jet::dbOpenSnapshot);
    // Read before the database is closed. No row gives an invalid QVariant, which toInt() turns
    // into 0, just like a stored 0.
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    db->Close();
    return value;
}

QVariant MMTest::mm(long memId, const QString& column)
{
    const jet::DatabasePtr db = openFile(dbPath);
    const jet::RecordsetPtr rs = db->OpenRecordset(
        QStringLiteral("SELECT * FROM MeritMarks WHERE Mem_ID = %1").arg(memId), jet::dbOpenSnapshot);
    // A missing row gives the text "<no row>", so a test can tell it from a column that is Null.
    const QVariant value = rs->EOF_() ? QVariant(QStringLiteral("<no row>")) : rs->Fields(column).Value();
    db->Close();
    return value;
}

MMGrid& MMTest::openGrid()
{
    // The window being replaced unloads first, as it closes its recordsets.
    grid.reset();
    grid = std::make_unique<MMGrid>();
    grid->show();
    QCoreApplication::processEvents();
    return *grid;
}

int MMTest::rowOf(long memId)
{
    // Starts below the header rows and compares the ID as text, as the grid's cells hold it; -1
    // means the member is not listed.
    for (int r = MMGrid::kHeaderRows; r < grid->Grid->Rows(); ++r) {
        if (grid->Grid->TextMatrix(r, MMGrid::colID) == QString::number(memId))
            return r;
    }
    return -1;
}

} // namespace mmtest
