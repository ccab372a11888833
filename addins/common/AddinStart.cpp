// The add-ins' shared start-up steps: single copy, command line, name test,
// registration and the ending sequence.
#include "addins/common/AddinStart.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/Installation.h"
#include "platform/shell/SingleInstance.h"
#include "platform/ui/MsgBox.h"

namespace kbaddin {

bool ActivatePrevInstance()
{
    if (gInstance)
        return false;
    auto instance = std::make_unique<kb::SingleInstance>(gProgramName);
    if (!instance->claim())
        return true;
    gInstance = std::move(instance);
    return false;
}

int CountCommas(const QString& commandLine)
{
    return int(commandLine.count(u','));
}

bool RefusedByNameTest(const QString& name)
{
    const int d = name.indexOf(u'D', 1, Qt::CaseSensitive);
    if (d == 2 && name.size() > 3 && name.at(3).isDigit() && name.at(3).unicode() < 128)
        return true;
    return name.size() > 2 && name.at(2) >= u'0' && name.at(2) <= u'9';
}

QString SystemConnect()
{
    return QStringLiteral(";pwd=") + kb::installSetting(QStringLiteral("DatabasePassword"));
}

jet::DatabasePtr OpenSystemDatabase(const QString& path)
{
    return jet::OpenDatabase(path, false, false, SystemConnect());
}

namespace {

void fillRow(const jet::RecordsetPtr& rs)
{
    rs->Fields(QStringLiteral("MenuName")) = QStringLiteral("Historian Form");
    rs->Fields(QStringLiteral("ComLine")) = QStringLiteral("2,4,18,22");
    rs->Fields(QStringLiteral("Window")) = 1;
}

void makeFormsAddinTable()
{
    jet::TableDefPtr table = gSquadDB->CreateTableDef(QStringLiteral("FormsAddIn"));
    table->Fields().Append(table->CreateField(QStringLiteral("MenuName"), jet::dbText, 50));
    table->Fields().Append(table->CreateField(QStringLiteral("Addinexe"), jet::dbText, 50));
    table->Fields().Append(table->CreateField(QStringLiteral("ComLine"), jet::dbText, 250));
    table->Fields().Append(table->CreateField(QStringLiteral("Window"), jet::dbLong));
    gSquadDB->TableDefs().Append(table);
}

} // namespace

bool RegisterAddin(const QString& programFile)
{
    const QString sql = QStringLiteral("SELECT * FROM FormsAddin");
    jet::RecordsetPtr rs;
    try {
        rs = gSquadDB->OpenRecordset(sql);
    } catch (const kb::Error&) {
        if (!kb::skipErrors(makeFormsAddinTable))
            return false;
    }
    if (rs) {
        bool updated = false;
        kb::skipErrors([&] {
            if (!jet::IsEmptyRS(rs)) {
                rs->FindFirst(QStringLiteral("Addinexe = ?"), {programFile});
                if (!rs->NoMatch()) {
                    rs->Edit();
                    fillRow(rs);
                    rs->Update();
                    updated = true;
                }
            }
        });
        kb::skipErrors([&] { rs->Close(); });
        if (updated)
            return true;
    }
    return kb::skipErrors([&] {
        jet::RecordsetPtr added = gSquadDB->OpenRecordset(sql);
        added->AddNew();
        fillRow(added);
        added->Fields(QStringLiteral("Addinexe")) = programFile;
        added->Update();
        added->Close();
    });
}

void EndStart()
{
    for (jet::DatabasePtr* db : {&gRefDB, &gSquadDB}) {
        if (*db)
            kb::skipErrors([&] { (*db)->Close(); });
        db->reset();
    }
}

void CannotOpenMsg(const QString& what, const QString& path)
{
    kb::MsgBox(QStringLiteral("Cannot open the ") + what + QStringLiteral(" ") + path + u'\n' + CaughtErrorText(),
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

} // namespace kbaddin
