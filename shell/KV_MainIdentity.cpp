#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/MeritMarkGlobals.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kb {

namespace {

jet::RecordsetPtr squadronRow()
{
    return gRefDB->OpenRecordset(
        QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_No = %1").arg(gSquadNo));
}

} // namespace

void KV_Main::UpdateHomeSquad()
{
    jet::RecordsetPtr rs;
    skipErrors([&] {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        if (IsEmptyRS(rs)) {
            rs->AddNew();
        } else {
            rs->MoveFirst();
            rs->Edit();
        }
        rs->Fields(QStringLiteral("Home_Name")) = gUnitName;
        rs->Fields(QStringLiteral("Home_Code")) = gUnitKind.left(3);
        rs->Fields(QStringLiteral("Home_No")) = qlonglong(gSquadNo);
        rs->Fields(QStringLiteral("Home_Dist")) = qlonglong(gDistrict);
        rs->Update();
    });
    if (rs)
        skipErrors([&] { rs->Close(); });
    if (gDB)
        skipErrors([] { gDB->Close(); });
}

QString KV_Main::CheckSquadName()
{
    const jet::RecordsetPtr rs = squadronRow();
    QString name;
    if (!IsEmptyRS(rs))
        name = FieldText(rs, QStringLiteral("Squad_Name"));
    rs->Close();
    return name;
}

long KV_Main::CheckDistrictNumber()
{
    const jet::RecordsetPtr rs = squadronRow();
    // Without a row the placeholder stays, so the set-up changes nothing.
    long district = 90;
    if (!IsEmptyRS(rs))
        district = leadingNumber(FieldText(rs, QStringLiteral("Squad_District")));
    rs->Close();
    return district;
}

void KV_Main::MMsquadChange(const QString& newName)
{
    // The old name is bound, not quoted into the SQL: unit names hold
    // apostrophes ("Captain's Cove").
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MeritMarks"));
    const QString criteria = QStringLiteral("MM_Squadron = ?");
    const QVariantList oldName {gUnitName};
    if (!IsEmptyRS(rs)) {
        for (rs->FindFirst(criteria, oldName); !rs->NoMatch(); rs->FindNext(criteria, oldName)) {
            rs->Edit();
            rs->Fields(QStringLiteral("MM_Squadron")) = newName;
            rs->Update();
            gMMChanged = true;
        }
    }
    rs->Close();
}

void KV_Main::CheckCurrentDatabase(long& stamp, int& build)
{
    build = BuildNumber();
    jet::RecordsetPtr rs;
    try {
        rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        stamp = leadingNumber(FieldText(rs, QStringLiteral("CurDB")));
        rs->Close();
    } catch (const Error&) {
        if (rs)
            skipErrors([&] { rs->Close(); });
        const jet::TableDefPtr table = gDB->TableDefs(QStringLiteral("HomeSquad"));
        table->Fields().Append(table->CreateField(QStringLiteral("CurDB"), jet::dbLong));
        stamp = 0;
    }
}

void KV_Main::TestNewOrg()
{
    gVeryOldDB = false;
    try {
        gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc"))->Close();
    } catch (const Error&) {
        gVeryOldDB = true;
        try {
            if (QFile::exists(gNewOrgPath) && !QFile::remove(gNewOrgPath))
                throw Error(75, QStringLiteral("Path/File access error"), gNewOrgPath);
            MsgBox(QStringLiteral("This very old database cannot be fully updated\n"
                                  "to run in Windows XP+ compatible versions of Keelbook.\n"
                                  "It may be viewed for general membership content\n"
                                  "but many Keelbook functions will be inoperative."),
                vbOKOnly | vbExclamation);
        } catch (const Error&) {
            GeneralError(QStringLiteral("KV_Main Deleting NewOrg.exe"));
        }
    }
}

bool KV_Main::TestDistrictContent(int district)
{
    QString sql;
    BuildMemberSQL(2, sql, QString(), district);
    const jet::RecordsetPtr rs = gRefDB->OpenRecordset(sql);
    const bool none = IsEmptyRS(rs);
    rs->Close();
    return none;
}

bool KV_Main::IsDBMT()
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
    const bool empty = IsEmptyRS(rs);
    skipErrors([&] { rs->Close(); });
    skipErrors([] { gDB->Close(); });
    return empty;
}

} // namespace kb
