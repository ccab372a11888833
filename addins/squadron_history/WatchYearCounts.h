#pragma once

// What "Fill From Keelbook" and the update buttons count in the squadron's
// members for the report's watch year: the course completions and the new
// senior members. Each is one query over the members, however many courses
// are counted, so a fill reads the members table once for all of them.

#include <QString>
#include <QStringList>
#include <vector>

namespace kbaddin {

// The members (not affiliates) whose course column holds a month from
// From_Date's to To_Date's, for each column in the order given; all 0
// without both dates. A column the members table lacks counts 0.
std::vector<int> CourseCompletions(const QStringList& columns);

// The Mem_IDs of the members (not affiliates) made senior in From_Date's
// year, in the members table's order; none without a date.
std::vector<long> NewSeniorIds();

} // namespace kbaddin
