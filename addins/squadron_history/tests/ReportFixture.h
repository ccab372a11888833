#pragma once

// A squadron add-in with its start-up values set as Main leaves them, for
// the report procedures: the squadron and reference databases open, the
// report paths named, no report database made yet.

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/tests/AddinFixture.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportData.h"
#include "testsupport/ui/DialogScript.h"

namespace addintest {

class ReportTest : public AddinTest {
protected:
    void SetUp() override
    {
        AddinTest::SetUp();
        using namespace kbaddin;
        gProgramName = QStringLiteral("K518form");
        gUploadFileName = QStringLiteral("K518_Upload.txt");
        gAppName = QStringLiteral("Keelbookv3");
        gPrimaryDBPath = QStringLiteral("DBGWS.mdb");
        gRefDBPath = QStringLiteral("hqref.mdb");
        ASSERT_TRUE(GetDataFolder());
        gRefDB = OpenSystemDatabase(gRefDBPath);
        ASSERT_TRUE(LoadSquadronData(false));
        gCurrentReportPath = gReportDBPath = reportPath();
        gCurrentBakPath = gReportBakPath = bakPath();
        gHistorianURL = QStringLiteral("http://127.0.0.1:8765/historian/submit.cgi?");
        ClearReportData();
    }

    // The empty report database a first start makes, and its officers.
    void makeReportDB()
    {
        kbtest::DialogScript silent;
        ASSERT_TRUE(kbaddin::CreateReportDB({}));
        kbaddin::LoadOfficers();
    }

    // A report value in the report database.
    QVariant stored(const QString& sql) const { return scalar(reportPath(), sql, false); }
    void storeSql(const QString& sql) const { exec(reportPath(), sql, false); }
};

} // namespace addintest
