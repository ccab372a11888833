/*
 * Gives each test its own copies of two databases and a known set of program globals, and clears
 * the globals again afterwards. They are cleared before the set-up as well, because they outlive a
 * test and could still hold an open database. The SQL helpers do not use the program's gDB: exec()
 * and rows() open the file at dbPath for one statement and close it, so they work only once
 * SetUp() has set that path. The helpers that add data build INSERT statements for exec(), and
 * those that read go through rows().
 */
#include "organization/tests/OrgFixture.h"

#include "core/DBcommon.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "core/ColorTable.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"

#include <QFile>

namespace orgtest {

using namespace kb;

namespace {

void resetState()
{
    CloseDBObjects();
    // The list holds addresses, so the loop empties the global pointers themselves and not copies
    // of them.
    for (jet::RecordsetPtr* rs : {&gSquadRS, &gFieldRS, &gUserRS})
        rs->reset();
    // An error from Close() is swallowed so that the remaining globals are still reset.
    if (gRefDB)
        skipErrors([] { gRefDB->Close(); });
    gRefDB.reset();
    gDB.reset();
    gFormResult.clear();
    gDBchanged = false;
    gMemID = 0;
    gSquadFilterNo = 0;
    gSquadFilterSQL.clear();
    gSquadFilterCode.clear();
    gDistrictDirectory = false;
    gMouseWheel = false;
    gUpdater = false;
}

// The colour table as the main window sets it for the scheme "color".
void colorTable()
{
    gColorControlBack = RGB(170, 214, 250);
    gColorPanelBack = RGB(86, 175, 249);
    gColorMainBack = RGB(0, 120, 255);
    gColorDialogBack = RGB(77, 208, 227);
    gColorText = RGB(0, 0, 192);
    gColorGridFixed = RGB(170, 214, 250);
    gColorCellText = RGB(0, 0, 192);
    gColorCellYellow = RGB(255, 255, 192);
    gColorCellPink = RGB(255, 192, 192);
    gColorFrameBack = RGB(170, 214, 250);
    gColorFrameText = RGB(0, 0, 192);
}

} // namespace

void OrgTest::SetUp()
{
    // Must run first, as dataFolder() is used from here on.
    TempHomeTest::SetUp();
    resetState();
    dbPath = dataFolder() + QStringLiteral("DBGWS.mdb");
    // QFile::copy() does not overwrite: it returns false if the target exists, and the ASSERT then
    // ends this function.
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath));
    // QFile::copy() takes the permissions over from its source, so a read-only template would give
    // a copy that refuses the INSERT statements.
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    const QString ref = dataFolder() + QStringLiteral("hqref.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), ref));
    QFile::setPermissions(ref, QFile::ReadOwner | QFile::WriteOwner);
    // Stays open for the whole test, until resetState() closes it. gDB, in contrast, is left null
    // here.
    gRefDB = jet::OpenDatabase(ref, false, false, SystemConnect());
    gCurDBPath = dbPath;
    gPrimaryDBPath = dbPath;
    gDataFolder = dataFolder();
    gDBSection = QStringLiteral("DBGWS");
    gUnitName = QStringLiteral("Gullwing Sound");
    gUnitKind = QStringLiteral("GWS");
    // addMember() and addJob() have 412 as their own default, and district 4 likewise, so these
    // numbers must change together.
    gSquadNo = 412;
    gDistrict = 4;
    gColorScheme = QStringLiteral("color");
    colorTable();
}

void OrgTest::TearDown()
{
    resetState();
    TempHomeTest::TearDown();
}

// Changes globals only, not the database file, and so belongs before the form or dialog under test
// is built. gSquadNo then holds the district's number, 4.
void OrgTest::useDistrict(long squadron, const QString& code)
{
    gUnitName = QStringLiteral("District");
    gUnitKind = QStringLiteral("D04");
    gSquadNo = 4;
    gSquadFilterNo = squadron;
    gSquadFilterCode = code;
}

void OrgTest::addMember(long id, const QString& cert, const QString& last, const QString& first,
    const QVariantMap& more)
{
    QVariantMap values {{QStringLiteral("Mem_ID"), QVariant::fromValue(id)}, {QStringLiteral("Cert"), cert},
        {QStringLiteral("Last"), last}, {QStringLiteral("First"), first},
        {QStringLiteral("Squadron"), QStringLiteral("412")}, {QStringLiteral("District"), QStringLiteral("4")}};
    // The caller's values replace the defaults of the same name: {"District", "11"} takes the
    // place of "4".
    for (auto it = more.begin(); it != more.end(); ++it)
        values[it.key()] = it.value();
    QStringList names, texts;
    // Names and values are collected in one pass, which keeps the two lists in step.
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        // Text is quoted with its apostrophes doubled, so O'Neil becomes 'O''Neil'; other types,
        // such as the numeric id, go in bare.
        texts << (it.value().typeId() == QMetaType::QString
                ? u'\'' + it.value().toString().replace(u'\'', QStringLiteral("''")) + u'\''
                : it.value().toString());
    }
    exec(QStringLiteral("INSERT INTO Members (%1) VALUES (%2)").arg(names.join(u','), texts.join(u',')));
    // The organization list joins UserFields with an INNER JOIN, so a member without a row there
    // would drop out of its results.
    exec(QStringLiteral("INSERT INTO UserFields (Mem_ID) VALUES (%1)").arg(id));
}

void OrgTest::addJob(long memId, const QString& level, const QString& committee, const QString& position,
    long squadron, bool nextWatch, bool atHQ)
{
    // A negative number means "not given" and becomes 412 at level S and 0 at the others. An
    // explicit 0 is kept.
    if (squadron < 0)
        squadron = level == QLatin1String("S") ? 412 : 0;
    // The department is the first character of the committee code: 204 is stored under department
    // 2.
    exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
                        "VALUES (%1, %2, '%3', '%4', '%5', '%6', %7, %8)")
             .arg(memId)
             .arg(squadron)
             .arg(committee.left(1), committee, position, level, atHQ ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                 nextWatch ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

void OrgTest::exec(const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    // With dbFailOnError a failing statement raises an error instead of passing unnoticed.
    db->Execute(sql, jet::dbFailOnError);
    db->Close();
}

// Returns the first row as text, whatever the column's type, or an invalid QVariant if there is no
// row.
QVariant OrgTest::scalar(const QString& sql)
{
    const QStringList found = rows(sql);
    return found.isEmpty() ? QVariant() : QVariant(found.first());
}

QStringList OrgTest::rows(const QString& sql)
{
    // Opened read-only, unlike in exec().
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(sql, jet::dbOpenSnapshot);
    QStringList result;
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList columns;
        // Columns by index until there is none: the recordset's field
        // collection does not count them.
        for (int i = 0;; ++i) {
            QVariant value;
            // skipErrors() gives false when the read fails, which at the first index past the last
            // column ends the row.
            if (!skipErrors([&] { value = rs->Fields(i).Value(); }))
                break;
            // Truth values become "1" or "0", and blanks around other values are dropped, so that
            // rows can be compared as plain text.
            columns << (value.typeId() == QMetaType::Bool ? QString::number(value.toBool()) : value.toString().trimmed());
        }
        result << columns.join(u'|');
    }
    rs->Close();
    db->Close();
    return result;
}

QStringList OrgTest::jobs()
{
    // The sort makes the result independent of the order in which the rows were inserted.
    return rows(QStringLiteral("SELECT Mem_ID, SDN, Committee, Position, Sqd_No FROM MemberCom WHERE NewOD = FALSE "
                               "ORDER BY Mem_ID, SDN, Committee, Position"));
}

} // namespace orgtest
