/*
 * Gives each education test its own writable copies of the member and reference databases and a
 * known set of global values, and offers helpers to fill tables, drive grids and examine pictures.
 * SetUp resets the globals, copies both files into the test's data folder and opens the reference
 * copy read-only; TearDown resets again before the folder's owner cleans up. The database helpers
 * open connections of their own and close them before returning, so they work on what is stored in
 * the file. The grid helpers send real key and mouse events, and the image helpers compare colours
 * without their alpha part.
 */
#include "education/tests/EducationFixture.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MemberRecord.h"
#include "core/tests/MemberRows.h"
#include "education/GradeGrid.h"
#include "education/RankPick.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

namespace educationtest {

using namespace kb;

namespace {

// Brings the shared globals to one starting point, so no test depends on what an earlier one left
// behind. It runs both before and after a test, and so must cope with objects that were never
// opened.
void resetState()
{
    CloseDBObjects();
    for (jet::RecordsetPtr* rs : {&gSquadRS, &gFieldRS})
        rs->reset();
    gDB.reset();
    gRS.reset();
    gRS2.reset();
    // A test may have closed the reference database itself, so an error from closing it again is
    // skipped.
    if (gRefDB)
        skipErrors([] { gRefDB->Close(); });
    gRefDB.reset();
    gUnitName = QStringLiteral("Gullwing Sound");
    gSquadNo = 412;
    gDistrict = 4;
    gSquadFilterNo = 0;
    gSquadFilterSQL.clear();
    gOmitAffiliates = false;
    gViewTagged = false;
    gMouseWheel = false;
    gColorScheme = QStringLiteral("color");
    gDBchanged = false;
    gMemID = 0;
    gGridRow = 0;
    gGridTopRow = 0;
    gFormResult.clear();
    gRankAbr.clear();
    gEmblemIndex = 0;
    gEdProBar = false;
    ClearMemberRecord(gMemOrig);
    ClearMemberRecord(gMemEdit);
    // The colour table as the main window sets it for "color".
    gColorControlBack = RGB(170, 214, 250);
    gColorPanelBack = RGB(86, 175, 249);
    gColorGridFixed = RGB(170, 214, 250);
    gColorGridBkg = RGB(86, 175, 249);
    gColorCellText = RGB(0, 0, 192);
    gColorCellYellow = RGB(255, 255, 192);
    gColorCellPink = RGB(255, 192, 192);
}

// QFile::copy refuses to overwrite, so the target must not exist yet. It also carries over the
// permissions of the source, and a read-only source would give a copy the tests could not write
// to. A failed assertion ends only this helper, not the SetUp that called it.
void copyWritable(const QString& from, const QString& to)
{
    ASSERT_TRUE(QFile::copy(from, to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

void execOn(const QString& path, const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, SystemConnect());
    db->Execute(sql);
    db->Close();
}

} // namespace

// The base class comes first because dataFolder() is needed for both copies, and the state is
// reset before the new reference database and paths are put into the globals.
void EducationTest::SetUp()
{
    TempHomeTest::SetUp();
    resetState();
    dbPath = dataFolder() + QStringLiteral("DB412.mdb");
    copyWritable(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath);
    refPath = dataFolder() + QStringLiteral("hqref.mdb");
    copyWritable(kbtest::binDir() + QStringLiteral("/hqref.mdb"), refPath);
    gRefDB = jet::OpenDatabase(refPath, false, true, SystemConnect());
    gDataFolder = dataFolder();
    gCurDBPath = dbPath;
    gPrimaryDBPath = dbPath;
}

// resetState closes the databases while their files still exist. It leaves the two paths alone, so
// they are cleared here.
void EducationTest::TearDown()
{
    resetState();
    gCurDBPath.clear();
    gPrimaryDBPath.clear();
    TempHomeTest::TearDown();
}

long EducationTest::addMember(const QVariantMap& values)
{
    return kbtest::addSquadronMember(dbPath, values);
}

// The number is padded to two digits, so up to a hundred names sort in the order of insertion: a
// count of 3 gives Sailor00, Sailor01 and Sailor02.
void EducationTest::addSailors(int count)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    for (int i = 0; i < count; ++i)
        db->Execute(QStringLiteral("INSERT INTO Members (Last, First, Squadron, Tag) VALUES ('Sailor%1', 'Sam', "
                                   "'412', False)")
                        .arg(i, 2, 10, QLatin1Char('0')));
    db->Close();
}

QVariant EducationTest::column(long memId, const QString& name)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(
        QStringLiteral("SELECT * FROM Members WHERE Mem_ID = %1").arg(memId), jet::dbOpenSnapshot);
    // An invalid QVariant means that no member has this number. The value is taken out before the
    // database closes.
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(name).Value();
    db->Close();
    return value;
}

void EducationTest::exec(const QString& sql)
{
    execOn(dbPath, sql);
}

// gRefDB is open read-only, so it is closed, the change is made over a writable connection, and
// the database is opened anew. Recordsets taken from gRefDB before the call should not be used
// after it.
void EducationTest::execReference(const QString& sql)
{
    gRefDB->Close();
    execOn(refPath, sql);
    gRefDB = jet::OpenDatabase(refPath, false, true, SystemConnect());
}

// Expects the member number as text in column 0. The search starts below the header row and gives
// -1 when the member is not listed.
int EducationTest::rowOf(FlexGrid* grid, long memId)
{
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 0) == QString::number(memId))
            return r;
    }
    return -1;
}

QStringList EducationTest::columnTexts(FlexGrid* grid, int col)
{
    QStringList texts;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        texts << grid->TextMatrix(r, col);
    return texts;
}

void EducationTest::goTo(FlexGrid* grid, int row, int col)
{
    grid->setRow(row);
    grid->setCol(col);
}

// sendEvent delivers each event before it returns, so a test can check the effect straight after
// the call.
void EducationTest::press(QWidget* widget, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

namespace {

// The middle of a cell in the grid's viewport, the grid unscrolled past
// its first rows and columns.
QPoint cellCentre(FlexGrid* grid, int row, int col)
{
    // Adds up the sizes of the fixed cells and of those from the first scrolled-in one up to the
    // target, then half the target. With one fixed row, first row 3, target 4 and rows of 20
    // pixels, rows 0 and 3 count: 40 + 10 = 50. The target must not be scrolled out at the top or
    // left.
    const auto along = [](int fixed, int first, int index, auto size) {
        int start = 0;
        for (int i = 0; i < index; ++i) {
            if (i < fixed || i >= first)
                start += size(i);
        }
        return start + size(index) / 2;
    };
    const int x = along(grid->FixedCols(), grid->LeftCol(), col, [grid](int c) { return toPixelsX(grid->ColWidth(c)); });
    const int y = along(grid->FixedRows(), grid->TopRow(), row, [grid](int r) { return toPixelsY(grid->RowHeight(r)); });
    return {x, y};
}

} // namespace

// The events go to the viewport because a scroll area receives its mouse input there, and
// cellCentre measures from its corner.
void EducationTest::clickCell(FlexGrid* grid, int row, int col, Qt::MouseButton button)
{
    const QPoint at = cellCentre(grid, row, col);
    QTest::mousePress(grid->viewport(), button, {}, at);
    QTest::mouseRelease(grid->viewport(), button, {}, at);
}

void EducationTest::doubleClickCell(FlexGrid* grid, int row, int col)
{
    const QPoint at = cellCentre(grid, row, col);
    // A double click's first press selects the cell, as on screen.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Probes the database by opening a table. Only error 3420 counts as closed; a successful opening
// or any other error number gives false. No database at all counts as closed.
bool EducationTest::dbClosed()
{
    if (!gDB)
        return true;
    try {
        gDB->OpenRecordset(QStringLiteral("Members"));
    } catch (const Error& e) {
        return e.Number() == 3420;
    }
    return false;
}

// Drops the alpha byte, so opaque white 0xFFFFFFFF becomes 0xFFFFFF. Colours compared with the
// result must have no alpha either.
QRgb dot(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Counts the pixels that differ from the background. QRect's bottom() and right() are the last row
// and column inside it, hence the <=. The area must lie within the image.
int inkIn(const QImage& image, const QRect& area, QRgb background)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += dot(image, x, y) != background;
    return count;
}

// Counts the matching pixels as the total less the differing ones: 100 pixels with 30 of other
// colours give 70.
int countOf(const QImage& image, QRgb colour)
{
    return image.rect().isEmpty() ? 0 : image.width() * image.height() - inkIn(image, image.rect(), colour);
}

} // namespace educationtest
