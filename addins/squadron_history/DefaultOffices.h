#pragma once

// The default office list of a squadron report: 100 lines of job code and
// office title in print order.

#include "addins/common/ReportCommon.h"

#include <vector>

namespace kbaddin {

// The 100 lines, Forder 1 to 100.
const std::vector<DefaultOffice>& DefaultOfficeList();

} // namespace kbaddin
