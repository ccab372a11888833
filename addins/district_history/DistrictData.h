#pragma once

// The district report held in memory while the report window is open (the
// values both reports share live in ReportCommon.h), and its moves to and
// from the district report database in use: load, save and a new report.

#include "addins/common/ReportCommon.h"

#include <QString>
#include <array>

namespace kbaddin {

// The number of council rows (SqdCdr rows) of the report.
inline long SquadCount = 0;

// The activity texts, in the order of kDistrictActivityColumns.
inline const std::array<const char*, 8> kDistrictActivityColumns
    = {"Meetings", "Cruise", "National", "Community", "Award_D", "Award_N", "Award_C", "Award_O"};
inline std::array<QString, 8> DistrictActivityText;

// One squadron of the district council: its name and number (four digits
// once loaded), active members and commander.
struct CouncilRow {
    QString Squadron, SqdNo, ActMem, Cert, Last, First, Rank, Grade;
};
// Rows 1 to SquadCount in squadron-name order.
inline NumberedList<CouncilRow> gCouncilList;

// Fills the report values from Misc and Activities; failures reach the
// caller.
void LoadDistrictReportValues();
// Fills the council list from SqdCdr: the rows there are, SquadCount
// following them.
void LoadSqdCdr();
// Writes the report back in one transaction. A table without its row is
// left out; a report database that cannot be opened or a write that fails
// is told by name and nothing of the save is kept. Returns whether the
// report was stored.
bool SaveDistrictReport();
// Archives the report database in use and creates a new one (see
// StartNew.h); stops with a message unless the save and the archive both
// succeeded. Returns whether the report in use is to be loaded again.
bool NewDistrictReport();

} // namespace kbaddin
