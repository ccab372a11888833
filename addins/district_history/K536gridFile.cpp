// The district report window's look-ups: the council's active members and
// commanders, and "Fill From Keelbook". Values read from the databases go
// into criteria as bound values, never into SQL text.
#include "addins/district_history/K536grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/CouncilLookup.h"
#include "addins/district_history/DistrictData.h"

namespace kbaddin {

// --- look-ups

void K536grid::FindCouncil()
{
    LookUpCouncil();
}

void K536grid::mnuFileFill_Click()
{
    if (!FillConfirmed())
        return;
    guarded("mnuFileFill_Click", [&] {
        FillOfficeHolders(QStringLiteral("D"));
        FindCouncil();
        FindHistorian();
    });
    ShowOfficers();
}

} // namespace kbaddin
