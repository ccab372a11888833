#pragma once

// The squadron report database: its tables and first rows, the default
// office list, opening (with restore from the backup and upgrade of an older
// layout) and creation, and the rebuild of the officer rows.

#include "platform/jet/Dao.h"

#include <QString>

namespace kbaddin {

// Empty mode: opens the report database in use, restoring it from its
// backup or creating it when it is missing or damaged, then upgrades it;
// one in use by another program is told and kept. "NewDB": creates a new
// one. True when a usable file is in place.
bool CreateReportDB(const QString& mode);
// Brings the file in use to the current layout; always true.
bool UpgradeReportDB();
// Rewrites the Officers rows from the default list, keeping the holders, in
// one transaction.
void RebuildOfficers();
// Fills gOfficerList's offices from the default list; with an empty marker
// also writes the list into Officers (failures reach the caller).
void AddDefaultOfficers(const QString& marker);

void MakeMiscTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
void MakeEducationTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
void MakeRecognizedTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table);
void AddMiscRow();
void AddEducationRow();
void AddRecognizedRows();
void AddCategory7Row();

} // namespace kbaddin
