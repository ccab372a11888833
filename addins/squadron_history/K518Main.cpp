// K518form's start-up: the shared road of both add-ins with the squadron's
// name test, report names and window.
#include "addins/squadron_history/K518Main.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/squadron_history/K518grid.h"
#include "addins/squadron_history/ReportDB.h"

namespace kbaddin {

bool Main(const QString& commandLine)
{
    static const StartKind kind {QStringLiteral("K518form"), QStringLiteral("K518_Upload.txt"),
        QStringLiteral("squadron database"), QStringLiteral("k518form.exe"), QStringLiteral("k518form.chm"),
        RefusedByNameTest, RefusedByNameTest, [] { return QStringLiteral("k518_") + Home_Code; },
        [] { return CreateReportDB({}); }, []() -> QWidget* { return gReportWindow = new K518grid; },
        QStringLiteral("k518_")};
    return AddinMain(commandLine, kind);
}

} // namespace kbaddin
