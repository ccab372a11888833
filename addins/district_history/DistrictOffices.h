#pragma once

// The default office list of a district report: 120 lines of job code and
// office title in print order.

#include "addins/common/ReportCommon.h"

#include <vector>

namespace kbaddin {

// The 120 lines, Forder 1 to 120.
const std::vector<DefaultOffice>& DistrictOfficeList();

} // namespace kbaddin
