#pragma once

// The committee rows of CommDesc that the upgrade adds, overwrites or
// deletes by committee code, and the committee steps of the step table.

#include "platform/jet/Dao.h"

#include <QString>

namespace kb {

// Adds the committee when `rs` (a recordset on "SELECT * FROM CommDesc")
// has no row with the code; overwrites title, levels, mask and protection of
// the existing row unless `addOnly`. Failures reach the caller.
void SaveCommittee(const jet::RecordsetPtr& rs, const QString& code, const QString& title, bool levelS,
    bool levelD, bool levelN, const QString& mask, bool isProtected, bool addOnly);

// Deletes the committee's row and, when there was one, its assignments in
// MemberCom. Failures reach the caller.
void DeleteCommittee(const jet::RecordsetPtr& rs, const QString& code);

// The committee steps, each on "SELECT * FROM CommDesc" (nothing when it is
// empty); each passes over a failing row and goes on.
void UpgradeCommitteesTo964();
void UpgradeTo967();
void UpgradeTo968();
void UpgradeTo969();
void UpgradeTo971();
void UpgradeTo972();

} // namespace kb
