// The squadron members' counts (see WatchYearCounts.h).
#include "addins/squadron_history/WatchYearCounts.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "platform/Error.h"

#include <optional>
#include <utility>

namespace kbaddin {

namespace {

// Members, not affiliates.
const QString kMembersOnly = QStringLiteral(" FROM Members WHERE OtherMember IS NULL");

// InStr's binary compare keeps the case of "AC".
const QString kActive = QStringLiteral("InStr(1, Trim(MemTypeStat), 'AC', 0) = 1");

// The watch year's first and last months as "yyyymm"; none without both
// dates.
std::optional<std::pair<QString, QString>> watchMonths()
{
    if (From_Date.isEmpty() || To_Date.isEmpty())
        return std::nullopt;
    return std::pair(ReadDate(From_Date).toString(QStringLiteral("yyyyMM")),
        ReadDate(To_Date).toString(QStringLiteral("yyyyMM")));
}

// A course completed in the watch year: the months, both inclusive,
// compared as text. The months are digits made from dates and the column
// names the window's own, never typed text.
QString inWatch(const QString& column, const std::pair<QString, QString>& months)
{
    return QStringLiteral("%1 >= '%2' AND %1 <= '%3'").arg(column, months.first, months.second);
}

// For each condition the number of members that meet it, all in one pass.
std::vector<long> countTogether(const QStringList& conditions)
{
    QStringList sums;
    for (const QString& condition : conditions)
        sums << QStringLiteral("Sum(IIf(%1, 1, 0))").arg(condition);
    jet::RecordsetPtr rs = SquadDB().OpenRecordset(QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) + kMembersOnly);
    std::vector<long> counts;
    for (int i = 0; i < conditions.size(); ++i)
        counts.push_back(long(NumberOf(rs->Fields(i).Value())));
    rs->Close();
    return counts;
}

} // namespace

long ActiveMemberCount()
{
    return countTogether({kActive}).front();
}

std::vector<int> CourseCompletions(const QStringList& columns)
{
    const auto months = watchMonths();
    if (!months)
        return std::vector<int>(size_t(columns.size()), 0);
    QStringList conditions;
    for (const QString& column : columns)
        conditions << inWatch(column, *months);
    try {
        const std::vector<long> counts = countTogether(conditions);
        return std::vector<int>(counts.begin(), counts.end());
    } catch (const kb::Error&) {
        // An older members table may lack a course: count each on its own,
        // so that only the missing one reads 0.
    }
    std::vector<int> counts;
    for (const QString& condition : conditions) {
        int count = 0;
        kb::skipErrors([&] { count = int(countTogether({condition}).front()); });
        counts.push_back(count);
    }
    return counts;
}

MemberCounts FillCounts(const QStringList& columns)
{
    if (const auto months = watchMonths()) {
        QStringList conditions {kActive};
        for (const QString& column : columns)
            conditions << inWatch(column, *months);
        try {
            const std::vector<long> counts = countTogether(conditions);
            return {counts.front(), std::vector<int>(counts.begin() + 1, counts.end())};
        } catch (const kb::Error&) {
            // A course the members table lacks: counted apart below.
        }
    }
    return {ActiveMemberCount(), CourseCompletions(columns)};
}

std::vector<long> NewSeniorIds()
{
    std::vector<long> ids;
    if (From_Date.isEmpty())
        return ids;
    const QString year = ReadDate(From_Date).toString(QStringLiteral("yyyy"));
    jet::RecordsetPtr rs = SquadDB().OpenRecordset(QStringLiteral("SELECT Mem_ID") + kMembersOnly
        + QStringLiteral(" AND GH_Senior = '") + year + u'\'');
    for (; !rs->EOF_(); rs->MoveNext())
        ids.push_back(long(NumberOf(rs->Fields(0).Value())));
    rs->Close();
    return ids;
}

} // namespace kbaddin
