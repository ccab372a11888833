// The watch year's counts in the squadron's members (see WatchYearCounts.h).
#include "addins/squadron_history/WatchYearCounts.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "platform/Error.h"

namespace kbaddin {

namespace {

// Members, not affiliates.
const QString kMembersOnly = QStringLiteral(" FROM Members WHERE OtherMember IS NULL");

// One count per column, each a sum over the same rows. The months are digits
// made from dates and the column names the window's own, never typed text.
std::vector<int> countTogether(const QStringList& columns, const QString& from, const QString& to)
{
    QStringList sums;
    for (const QString& column : columns)
        sums << QStringLiteral("Sum(IIf(%1 >= '%2' AND %1 <= '%3', 1, 0))").arg(column, from, to);
    jet::RecordsetPtr rs = gSquadDB->OpenRecordset(QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) + kMembersOnly);
    std::vector<int> counts;
    for (int i = 0; i < columns.size(); ++i)
        counts.push_back(int(NumberOf(rs->Fields(i).Value())));
    rs->Close();
    return counts;
}

} // namespace

std::vector<int> CourseCompletions(const QStringList& columns)
{
    if (From_Date.isEmpty() || To_Date.isEmpty())
        return std::vector<int>(size_t(columns.size()), 0);
    const QString from = ReadDate(From_Date).toString(QStringLiteral("yyyyMM"));
    const QString to = ReadDate(To_Date).toString(QStringLiteral("yyyyMM"));
    try {
        return countTogether(columns, from, to);
    } catch (const kb::Error&) {
        // An older members table may lack a course: count each on its own,
        // so that only the missing one reads 0.
    }
    std::vector<int> counts;
    for (const QString& column : columns) {
        int count = 0;
        kb::skipErrors([&] { count = countTogether({column}, from, to).front(); });
        counts.push_back(count);
    }
    return counts;
}

std::vector<long> NewSeniorIds()
{
    std::vector<long> ids;
    if (From_Date.isEmpty())
        return ids;
    const QString year = ReadDate(From_Date).toString(QStringLiteral("yyyy"));
    jet::RecordsetPtr rs = gSquadDB->OpenRecordset(QStringLiteral("SELECT Mem_ID") + kMembersOnly
        + QStringLiteral(" AND GH_Senior = '") + year + u'\'');
    for (; !rs->EOF_(); rs->MoveNext())
        ids.push_back(long(NumberOf(rs->Fields(0).Value())));
    rs->Close();
    return ids;
}

} // namespace kbaddin
