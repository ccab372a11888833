#pragma once

// The district report database: its four tables and first rows, the
// default district office list, the council rows of the district's
// squadrons, opening (with restore from the backup) and creation, and the
// upgrade of an older file.

#include "platform/jet/Dao.h"

#include <QString>

namespace kbaddin {

// Empty mode: opens the report database in use, restoring it from its
// backup or creating it when it is missing or damaged; one in use by
// another program is told and kept. "NewDB": creates a new one. True when
// a usable file is in place.
bool CreateDistrictReportDB(const QString& mode);
// Adds the Misc columns an older file lacks and sets its SubmitURL from
// the reference database; failures are passed over.
void UpgradeDistrictReportDB();
// Fills gOfficerList's offices from the default district list; with an
// empty marker also writes the list into Officers (failures reach the
// caller).
void AddDefaultDistrictOfficers(const QString& marker);
// Adds one SqdCdr row per squadron of the district that is not disbanded,
// in name order, and sets SquadCount to their number.
void FillSqdCdr();
void AddDistrictMiscRow();

void MakeDistrictMiscTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
void MakeSqdCdrTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
void MakeDistrictActivitiesTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);

} // namespace kbaddin
