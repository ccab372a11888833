#pragma once

// What "Fill From Keelbook" and the recount and update buttons count in the
// squadron's members: the active members, the course completions of the
// report's watch year and the new senior members. However many courses are
// counted, the counts of a fill are one pass over the members table.

#include <QString>
#include <QStringList>
#include <vector>

namespace kbaddin {

// The members (not affiliates) whose status begins with "AC" once trimmed,
// in that case.
long ActiveMemberCount();

// The members (not affiliates) whose course column holds a month from
// From_Date's to To_Date's, for each column in the order given; all 0
// without both dates. A column the members table lacks counts 0.
std::vector<int> CourseCompletions(const QStringList& columns);

// A fill's counts: ActiveMemberCount and CourseCompletions, read together.
struct MemberCounts {
    long Active = 0;
    std::vector<int> Courses;
};
MemberCounts FillCounts(const QStringList& columns);

// The Mem_IDs of the members (not affiliates) made senior in From_Date's
// year, in the members table's order; none without a date.
std::vector<long> NewSeniorIds();

} // namespace kbaddin
