#pragma once

// A district as the district add-in finds it: a district database
// "DBD23.mdb" made from the template (unit "District", code DTT, district 23
// of the reference database, whose squadrons include a disbanded one), with
// members in three squadrons, their commanders and district posts of the
// current watch, and Keelbook's settings naming it. The start-up values are
// set as the district Main leaves them, the report database not yet made.

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/tests/AddinFixture.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictReportDB.h"
#include "testsupport/ui/DialogScript.h"

namespace addintest {

class DistrictTest : public AddinTest {
protected:
    void SetUp() override
    {
        AddinTest::SetUp();
        using namespace kbaddin;
        ASSERT_TRUE(QFile::rename(squadPath(), districtPath()));
        exec(districtPath(),
            QStringLiteral("UPDATE HomeSquad SET Home_Name = 'District', Home_Code = 'DTT', Home_No = 2300, "
                           "Home_Dist = 23"));
        // Members of Briarport (2330), Heron Quay (2324) and Stonereach
        // (2318); two commanders; district posts (SDN 'D') for three
        // nominating members, the historian and the secretary.
        const char* members[] = {
            "(1, 'E100001', 'Adams', 'Ann', 'AP', 'Cdr', 'ACTI', '2330', '23', 'ann@example.org', '1 Sea Rd', 'Apt 2')",
            "(2, 'E100002', 'Brown', 'Bob', 'P', 'Lt', 'ACLF', '2330', '23', NULL, '2 Bay St', NULL)",
            "(3, 'E100003', 'Clark', 'Cy', 'S', 'Cdr', 'ACTI', '2324', '23', NULL, NULL, NULL)",
            "(4, 'E100004', 'Dunn', 'Di', 'N', '', 'INAC', '2324', '23', NULL, NULL, NULL)",
            "(5, 'E100005', 'Evans', 'Eve', 'JN', 'Lt', 'ACTI', '2318', '23', 'eve@example.org', '5 Dune Rd', NULL)",
            "(6, 'E100006', 'Ford', 'Fay', '', '', 'ACTI', '2318', '23', NULL, NULL, NULL)",
        };
        for (const char* row : members)
            exec(districtPath(),
                QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Last, First, Grade, SquadRank, MemTypeStat, "
                               "Squadron, District, Email, Address, Address2) VALUES ")
                    + QLatin1String(row));
        const char* jobs[] = {"(2, '2', '202', '3', 'D', False)", "(3, '2', '202', '3', 'D', False)",
            "(6, '2', '202', '3', 'D', False)", "(5, '7', '703', '7', 'D', False)", "(2, '1', '105', '7', 'D', False)",
            "(4, '2', '202', '3', 'D', True)", "(1, '7', '703', '7', 'S', False)"};
        exec(districtPath(), QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title) VALUES ('703', 'Historian')"));
        for (const char* row : jobs)
            exec(districtPath(),
                QStringLiteral("INSERT INTO MemberCom (Mem_ID, Department, Committee, Position, SDN, NewOD) VALUES ")
                    + QLatin1String(row));
        kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("PrimaryDB"),
            QStringLiteral("DBD23.mdb"));
    }

    // Sets the start-up values as the district Main does.
    void startValues()
    {
        using namespace kbaddin;
        gProgramName = QStringLiteral("K539form");
        gUploadFileName = QStringLiteral("k539_upload.txt");
        gUnitDatabaseName = QStringLiteral("district database");
        gAppName = QStringLiteral("Keelbookv3");
        gPrimaryDBPath = QStringLiteral("DBD23.mdb");
        gRefDBPath = QStringLiteral("hqref.mdb");
        ASSERT_TRUE(GetDataFolder());
        gRefDB = OpenSystemDatabase(gRefDBPath);
        ASSERT_TRUE(LoadSquadronData(false));
        gCurrentReportPath = gReportDBPath = districtReport();
        gCurrentBakPath = gReportBakPath = districtBak();
        gHistorianURL = QStringLiteral("http://127.0.0.1:8765/historian/submit.cgi?");
    }

    // The start-up values and the empty report database a first start makes.
    void startWithReportDB()
    {
        startValues();
        kbtest::DialogScript silent;
        ASSERT_TRUE(kbaddin::CreateDistrictReportDB({}));
    }

    static QString districtLine(const QString& scheme = QStringLiteral("color"))
    {
        return QStringLiteral("Keelbookv3,DBD23.mdb,hqref.mdb,") + scheme;
    }
    QString districtPath() const { return dataFolder() + QStringLiteral("DBD23.mdb"); }
    QString districtReport() const { return dataFolder() + QStringLiteral("k539_D23.mdb"); }
    QString districtBak() const { return dataFolder() + QStringLiteral("k539_D23.bak"); }
    QVariant stored(const QString& sql) const { return scalar(districtReport(), sql, false); }
    void storeSql(const QString& sql) const { exec(districtReport(), sql, false); }
};

} // namespace addintest
