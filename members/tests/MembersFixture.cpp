/*
 * Gives member-grid tests a private copy of the template database and of the reference database,
 * with the shared globals put back to fixed values. SetUp resets the globals first, then copies
 * the files, opens the reference database and points the path globals at the copy; TearDown runs
 * the same reset before the base class finishes. The helpers that read or write members open their
 * own connection to dbPath and close it again, so a result comes from the file and not from a
 * recordset held by the form under test. The raw sqlite3 helpers work beneath the jet layer, to
 * see stored bytes and to plant triggers that make writes fail.
 */
#include "members/tests/MembersFixture.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MemberRecord.h"
#include "core/tests/MemberRows.h"
#include "education/RankPick.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <sqlite3.h>

namespace memberstest {

using namespace kb;

namespace {

// Runs both before and after a test, so a global listed here cannot carry a value from one test
// into the next. A new global that the grids write to needs a line here, or a reset in the
// TearDown of the test class that uses it.
void resetState()
{
    CloseDBObjects();
    for (jet::RecordsetPtr* rs : {&gSquadRS, &gFieldRS})
        rs->reset();
    gDB.reset();
    gRS.reset();
    gRS2.reset();
    // An earlier reset leaves gRefDB empty, so Close is called only when there is something to
    // close. The pointer is dropped afterwards in either case.
    if (gRefDB)
        skipErrors([] { gRefDB->Close(); });
    gRefDB.reset();
    gUnitName = QStringLiteral("Gullwing Sound");
    gSquadFilterNo = 0;
    gSquadFilterSQL.clear();
    gOmitAffiliates = false;
    gViewTagged = false;
    gDistrictDirectory = false;
    gUpdater = true;
    gMouseWheel = false;
    gColorScheme = QStringLiteral("color");
    gDBchanged = false;
    gBDUflagged = false;
    gFillsStale = false;
    gBoatGridKept = false;
    gBoatNameMemory.clear();
    MemberAddressFlags.Resize(300);
    gMemID = 0;
    gGridRow = 0;
    gGridTopRow = 0;
    gFormResult.clear();
    gRankAbr.clear();
    ClearMemberRecord(gMemOrig);
    ClearMemberRecord(gMemEdit);
    // The colour table as the main window sets it for "color".
    gColorControlBack = RGB(170, 214, 250);
    gColorPanelBack = RGB(86, 175, 249);
    gColorGridFixed = RGB(170, 214, 250);
    gColorCellText = RGB(0, 0, 192);
    gColorCellGreen = RGB(192, 255, 192);
    gColorCellYellow = RGB(255, 255, 192);
    gColorCellPink = RGB(255, 192, 192);
    gColorCellMark = RGB(192, 255, 192);
    gColorCellPlain = RGB(255, 255, 255);
}

} // namespace

void MembersTest::SetUp()
{
    TempHomeTest::SetUp();
    resetState();
    dbPath = dataFolder() + QStringLiteral("DB412.mdb");
    // QFile::copy does not overwrite, so this also fails when the data folder already holds a file
    // of that name.
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath));
    // QFile::copy carries over the permissions of its source, so a read-only template would
    // otherwise give a copy that the tests cannot write to.
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    const QString refPath = dataFolder() + QStringLiteral("hqref.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), refPath));
    QFile::setPermissions(refPath, QFile::ReadOwner | QFile::WriteOwner);
    gRefDB = jet::OpenDatabase(refPath, false, true, SystemConnect());
    gDataFolder = dataFolder();
    gCurDBPath = dbPath;
    gPrimaryDBPath = dbPath;
}

void MembersTest::TearDown()
{
    // Has to come before the base TearDown, because the reference database opened in SetUp is
    // still open until this call.
    resetState();
    gCurDBPath.clear();
    gPrimaryDBPath.clear();
    TempHomeTest::TearDown();
}

long MembersTest::addMember(const QVariantMap& values)
{
    return kbtest::addSquadronMember(dbPath, values);
}

// The numbers are padded to two digits, so 60 sailors run from Sailor00 to Sailor59 and sort by
// name in the order they were added; from 100 on that order would break. One transaction covers
// all the inserts.
void MembersTest::addSailors(int count, const QString& prefix)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    for (int i = 0; i < count; ++i)
        db->Execute(QStringLiteral("INSERT INTO Members (Last, First, Squadron, Tag, SB_Status) "
                                   "VALUES ('%1%2', 'Sam', '412', False, False)")
                        .arg(prefix)
                        .arg(i, 2, 10, QLatin1Char('0')));
    // Picks up every member that still lacks a UserFields row, not just the new ones, so a second
    // call adds no duplicates.
    db->Execute(QStringLiteral("INSERT INTO UserFields (Mem_ID) SELECT Mem_ID FROM Members "
                               "WHERE Mem_ID NOT IN (SELECT Mem_ID FROM UserFields)"));
    ws.CommitTrans();
    db->Close();
}

// A missing row gives an invalid QVariant, whose isNull() is true. Asking for Mem_ID therefore
// tells whether the member still exists.
QVariant MembersTest::column(long memId, const QString& name)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(
        QStringLiteral("SELECT * FROM Members WHERE Mem_ID = %1").arg(memId), jet::dbOpenSnapshot);
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(name).Value();
    db->Close();
    return value;
}

namespace {

// The columns of a statement's row, each "name=type:hex bytes".
QStringList storedColumns(sqlite3_stmt* stmt)
{
    QStringList columns;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        // The blob is fetched before its length is asked for, so that the length belongs to the
        // same form of the value. A NULL column has no bytes, and its entry ends at the colon.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        columns << QStringLiteral("%1=%2:%3")
                       .arg(QString::fromUtf8(sqlite3_column_name(stmt, i)))
                       .arg(sqlite3_column_type(stmt, i))
                       .arg(QString::fromLatin1(QByteArray(bytes, sqlite3_column_bytes(stmt, i)).toHex()));
    }
    return columns;
}

} // namespace

QStringList MembersTest::storedRow(long memId)
{
    QStringList row;
    sqlite3* db = nullptr;
    // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
    EXPECT_EQ(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM Members WHERE Mem_ID = ?", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_int64(stmt, 1, memId);
    // An unknown member leaves the list empty.
    if (sqlite3_step(stmt) == SQLITE_ROW)
        row = storedColumns(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return row;
}

QStringList MembersTest::storedTables()
{
    QStringList rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QStringList tables;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &stmt,
                  nullptr),
        SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    // The names are collected and their statement finalized first, since stmt is used again for
    // each table. A table without rows adds nothing to the result.
    for (const QString& table : tables) {
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sql.constData();
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows << table + QStringLiteral(": ") + storedColumns(stmt).join(u' ');
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

void MembersTest::refuseWrites()
{
    refuseWrites(QStringLiteral("UPDATE ON Members"));
}

void MembersTest::refuseWrites(const QString& event)
{
    // Trigger names must be unique within a database, so the counter lets one test refuse several
    // kinds of write.
    static int triggers = 0;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
    // ABORT undoes the failing statement but leaves an open transaction open, so rolling back the
    // earlier statements is up to the code under test. The trigger fires per row: an event with a
    // WHEN clause refuses only the matching rows.
    const QString sql = QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %2 "
                                       "BEGIN SELECT RAISE(ABORT, 'database is locked'); END")
                            .arg(++triggers)
                            .arg(event);
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void MembersTest::exec(const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    db->Execute(sql);
    db->Close();
}

// Row 0 is the header, and column 0 holds the Mem_ID as text.
int MembersTest::rowOf(FlexGrid* grid, long memId)
{
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 0) == QString::number(memId))
            return r;
    }
    return -1;
}

void MembersTest::goTo(FlexGrid* grid, int row, int col)
{
    grid->setRow(row);
    grid->setCol(col);
}

void MembersTest::press(QWidget* widget, int key, const QString& text)
{
    // sendEvent returns after the handlers have run, so callers can check the outcome at once. The
    // widget need not have the focus.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

void MembersTest::rightClickHeader(FlexGrid* grid, int col)
{
    // Column widths are in twips: with widths 600 and 900, column 1 is clicked at 600 + 450 = 1050
    // twips, then converted to pixels.
    int left = 0;
    for (int c = 0; c < col; ++c)
        left += grid->ColWidth(c);
    const QPoint at(toPixelsX(left + grid->ColWidth(col) / 2), toPixelsY(grid->RowHeight(0) / 2));
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
}

void MembersTest::type(QWidget* widget, const QString& text)
{
    // Digits get their own key code, so '7' becomes Key_7. Any other character goes out as Key_A
    // with the real character in the event's text, so a handler must read the text to tell them
    // apart.
    for (QChar c : text)
        press(widget, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

} // namespace memberstest
