// K539form's start-up: the shared road of both add-ins with the district's
// name tests, report names and window.
#include "addins/district_history/K539Main.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/K536grid.h"

namespace kbaddin {

bool RefusedForDistrictRegistration(const QString& name)
{
    // The search starts at the second character, so the first D of "DBD23.mdb" is passed over. d
    // counts places from 1: that name gives 3, and a name without a further D gives 0 and is
    // refused below.
    const int d = int(name.indexOf(u'D', 1, Qt::CaseSensitive)) + 1;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (d == 3)
        return !(name.size() > 3 && digit(name.at(3)));
    if (d == 4 || d == 5) {
        // d - 2 is the index of the character just before that D; code 58, the colon, still
        // passes.
        const QChar before = name.at(d - 2);
        return before.unicode() > 58 || digit(before);
    }
    return true;
}

bool RefusedForDistrictStart(const QString& name)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (name.indexOf(u'D', 1, Qt::CaseSensitive) == 2 && !(name.size() > 3 && digit(name.at(3))))
        return true;
    return name.size() > 2 && digit(name.at(2));
}

bool K539Main(const QString& commandLine)
{
    // Built once, but the lambdas read their values only when called: the report name takes the
    // Home_Dist of that moment, so 23 gives "k539_D23".
    static const StartKind kind {QStringLiteral("K539form"), QStringLiteral("k539_upload.txt"),
        QStringLiteral("district database"), QStringLiteral("k539form.exe"), QStringLiteral("K539form.chm"), RefusedForDistrictRegistration,
        RefusedForDistrictStart, [] { return QStringLiteral("k539_D") + QString::number(Home_Dist); },
        [] { return CreateDistrictReportDB({}); }, []() -> QWidget* { return gDistrictWindow = new K536grid; },
        QStringLiteral("k539_")};
    return AddinMain(commandLine, kind);
}

} // namespace kbaddin
