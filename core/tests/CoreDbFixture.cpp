#include "core/tests/CoreDbFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MemberRecord.h"
#include "core/tests/MemberRows.h"
#include "platform/Installation.h"
#include "tools/mkdb/Builder.h"

namespace coretest {

BoxRecorder::BoxRecorder(int button)
{
    kb::setDialogHandler([this, button](const kb::DialogRequest& request) {
        boxes_.push_back(request);
        kb::DialogAnswer answer;
        answer.accepted = true;
        answer.button = button;
        return answer;
    });
}

BoxRecorder::~BoxRecorder()
{
    kb::setDialogHandler({});
}

void makeUnitDatabase(const QString& path, bool protect)
{
    jet::DatabasePtr db = jet::CreateDatabase(path);
    for (const char* file : {"10-unit.sql", "20-members.sql", "30-dictionary.sql"})
        mkdb::runScript(*db,
            mkdb::readScript(kbtest::sourceDir() + QStringLiteral("/data/schema/") + QLatin1String(file)));
    if (protect)
        db->NewPassword({}, kb::installSetting(QStringLiteral("DatabasePassword")));
    db->Close();
}

void resetCoreState()
{
    kb::CloseDBObjects();
    kb::gDB.reset();
    kb::gRS.reset();
    kb::gRS2.reset();
    kb::gFieldRS.reset();
    kb::gCurDBPath.clear();
    kb::gPrimaryDBPath.clear();
    kb::gDataFolder.clear();
    kb::gUnitName.clear();
    kb::gUnitKind.clear();
    kb::gDistrict = 0;
    kb::gDistrictDirectory = false;
    kb::gSquadFilterSQL.clear();
    kb::gSquadFilterNo = 0;
    kb::gOmitAffiliates = false;
    kb::gViewTagged = false;
    kb::gFieldChanged = false;
    kb::gDBchanged = false;
    kb::gBDUflagged = false;
    kb::gUpdater = false;
    kb::gMemID = 0;
    kb::gFormResult.clear();
    kb::gUserID = QString(8, u' ');
    kb::gUserPW = QString(8, u' ');
    kb::ClearMemberRecord(kb::gMemOrig);
    kb::ClearMemberRecord(kb::gMemEdit);
}

void CoreDbTest::SetUp()
{
    TempHomeTest::SetUp();
    resetCoreState();
    dbPath = dataFolder() + QStringLiteral("DBQZX.mdb");
    makeUnitDatabase(dbPath, true);
    kb::gDataFolder = dataFolder();
    kb::gCurDBPath = dbPath;
    kb::gPrimaryDBPath = dbPath;
}

void CoreDbTest::TearDown()
{
    resetCoreState();
    TempHomeTest::TearDown();
}

long CoreDbTest::addMember(const QVariantMap& values)
{
    return kbtest::addMemberRow(dbPath, values);
}

QVariant CoreDbTest::column(long memId, const QString& name)
{
    jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, kb::SystemConnect());
    jet::RecordsetPtr rs = db->OpenRecordset(
        QStringLiteral("SELECT * FROM Members WHERE Mem_ID = %1").arg(memId), jet::dbOpenSnapshot);
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(name).Value();
    db->Close();
    return value;
}

void CoreDbTest::openMembersAt(long memId)
{
    bool unprotected = false;
    kb::OpenCurrentDB(unprotected);
    kb::gRS = kb::gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    kb::gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memId)});
}

} // namespace coretest
