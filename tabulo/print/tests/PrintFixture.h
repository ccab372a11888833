#pragma once

// What the preview tests share: a squadron database whose "Roster" table
// holds members with a name, a squadron, a boat count and dues, a report
// over it, the workspace whose print set-up the previews print with, and the
// recording in place of its printer.

#include "platform/jet/Dao.h"
#include "platform/print/SurfaceRecording.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/report/CReport.h"
#include "testsupport/KbTest.h"

#include <optional>

namespace printtest {

class PrintTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        db = jet::CreateDatabase(path(QStringLiteral("DB0123.mdb")));
        auto table = db->CreateTableDef(QStringLiteral("Roster"));
        table->Fields().Append(table->CreateField(QStringLiteral("Name"), jet::dbText, 30));
        table->Fields().Append(table->CreateField(QStringLiteral("Squadron"), jet::dbText, 30));
        table->Fields().Append(table->CreateField(QStringLiteral("Boats"), jet::dbLong));
        table->Fields().Append(table->CreateField(QStringLiteral("Dues"), jet::dbDouble));
        db->TableDefs().Append(table);
        report.DatabasePath = path(QStringLiteral("DB0123.mdb"));
        report.Title = QStringLiteral("Roster");
    }
    void TearDown() override
    {
        if (rs)
            rs->Close();
        db->Close();
        TempHomeTest::TearDown();
    }
    // Members "Member 001".. in squadrons of `perSquadron`, with 1000 or
    // 1001 boats and `dues` each, read in name order.
    void fillRoster(int members, int perSquadron = 1000, double dues = 10.0)
    {
        auto add = db->OpenRecordset(QStringLiteral("Roster"), jet::dbOpenTable);
        for (int i = 1; i <= members; ++i) {
            add->AddNew();
            add->Fields(0) = QStringLiteral("Member %1").arg(i, 3, 10, QLatin1Char('0'));
            add->Fields(1) = QStringLiteral("Squadron %1").arg((i - 1) / perSquadron + 1);
            add->Fields(2) = 1000 + i % 2;
            add->Fields(3) = dues;
            add->Update();
        }
        add->Close();
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Roster ORDER BY Name"), jet::dbOpenDynaset);
    }

    std::optional<kb::PrinterRecorder> recorder {std::in_place};
    tabulo::CWorkspaceWnd workspace {tabulo::theApp()};
    jet::DatabasePtr db;
    jet::RecordsetPtr rs;
    tabulo::CReport report;
};

} // namespace printtest
