// The query builder's buttons: Close, Reset All and FIND, and what a FIND's
// result is used for: the tags, a saved query of the database, a CSV file
// and the roster printer.

#include "query/QueryDB.h"

#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "core/SharedHelpers.h"
#include "core/Transactions.h"
#include "platform/Error.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/Twips.h"
#include "printing/PrintRoster.h"
#include "query/ExportCSV.h"

#include <QPushButton>

namespace kb {

namespace {

// Error of the engine when a stored query of that name exists.
constexpr long NameExists = 3012;

// The squadron a district database's window shows, as FIND's statement
// limits it.
QString squadronCondition()
{
    if (gUnitName != QLatin1String("District") || gSquadFilterNo == 0)
        return {};
    return QStringLiteral(" AND Members.Squadron = '") + QString::number(gSquadFilterNo) + QStringLiteral("' ");
}

} // namespace

void QueryDB::setResultButtons(bool enabled)
{
    for (int i = 3; i <= 6; ++i)
        Button1[i]->setEnabled(enabled);
}

void QueryDB::Button1_Click(int Index)
{
    switch (Index) {
    case 0:
        hide();
        break;
    case 1:
        ResetAll();
        break;
    case 2:
        setHourglass(true);
        FindQuery();
        setResultButtons(!NoRecords);
        setHourglass(false);
        break;
    case 3:
        if (gQueryName.isEmpty())
            gQueryName = QStringLiteral("Filtered List");
        reopenAfter([this] {
            ExportCSV form(this);
            showModal(&form);
        });
        break;
    case 4:
        reopenAfter([this] {
            PrintRoster form(this);
            showModal(&form);
        });
        break;
    case 5:
        CloseDBObjects();
        Query2Tag();
        break;
    case 6:
        SaveQuery();
        break;
    case 7:
        ClearAllTags();
        break;
    default:
        break;
    }
}

// The other window opens its own rows from gQuerySQL; afterwards FIND runs
// again, so the list shows what the export or printing left.
void QueryDB::reopenAfter(const std::function<void()>& show)
{
    CloseDBObjects();
    show();
    SetupRefDB();
    Button1_Click(2);
}

void QueryDB::SaveQuery()
{
    gQueryName.clear();
    gQueryName = InputBox(QStringLiteral("Name Query.\nName chosen will be offered as the header text in roster printer."),
        QStringLiteral("Query Definition"), QString(), toTwipsX(x()), toTwipsY(y()));
    gRosterHeader = gQueryName;
    if (gQueryName.isEmpty())
        return;
    try {
        try {
            gDB->CreateQueryDef(gQueryName, gQuerySQL)->Close();
        } catch (const Error& error) {
            if (error.Number() != NameExists)
                throw;
            if (MsgBox(QStringLiteral("Name already exists, replace."), vbYesNo | vbQuestion, QStringLiteral("Save Query"))
                != vbYes)
                return;
            InOneTransaction([] {
                gDB->QueryDefs().Delete(gQueryName);
                gDB->CreateQueryDef(gQueryName, gQuerySQL)->Close();
            });
        }
        gDBchanged = true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("Query DB, Button1"));
    }
}

// Tags the members of the last FIND, all or none of them.
void QueryDB::Query2Tag()
{
    jet::RecordsetPtr rs;
    setHourglass(true);
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ")
            + QStringLiteral("INNER JOIN Userfields ON Members.Mem_ID = Userfields.Mem_ID ")
            + QStringLiteral("Where Members.Mem_ID <> 0 ") + squadronCondition() + CriteriaClause);
        if (!IsEmptyRS(rs)) {
            InOneTransaction([&] {
                for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                    rs->Edit();
                    rs->Fields(QStringLiteral("Tag")) = true;
                    rs->Update();
                }
            });
            gDBchanged = true;
        }
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("QueryDB query2tag. "));
    }
    if (rs)
        skipErrors([&] { rs->Close(); });
    setHourglass(false);
}

void QueryDB::ClearAllTags()
{
    try {
        CloseDBObjects();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gDB->Execute(QStringLiteral("UPDATE Members SET Tag = FALSE"));
        gDBchanged = true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("QueryDB, clear all tags"));
    }
}

} // namespace kb
