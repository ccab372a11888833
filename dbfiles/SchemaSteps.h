#pragma once

// The upgrade steps that change the structure of a unit database on gDB:
// missing tables, appended columns, converted or swapped columns, legacy
// tables and the two relations. The driver (SchemaUpdate) calls them.

namespace kb {

// Table checks: a table that cannot be found is created with its columns
// and no rows; a failure while creating it reaches the caller.
void CheckNextODTable();
void CheckCSVfieldsTable();
void CheckODuploadTable();

// Appends Members.CallSign unless the dictionary already names it.
void AddCallSignColumn();

// Columns of the 9.6.4 layout, the member columns and their dictionary rows
// (when the dictionary has no Nickname row), the legacy rows and the
// department title. Passes over every failing statement.
void UpgradeTo964();

// A Yes/No Members.EmailOK becomes a Text 2 column (its values are gone).
void ConvertEmailOK();

// The Skype column and its dictionary row become CallSign. Failures reach
// the caller.
void UpgradeTo970();

// The unit's web-address columns, the committee open flags and committee 730.
void AddWebFields();

// Drops the tables Addin, Formsaddin and MiscData, each on its own.
void DropLegacyTables();

// Replaces the relations CommDescMembercom and MembersMembercom by ComList
// and IDlist, each pair in one transaction, so that a failure keeps the old
// one. A failure is shown ("number:  description").
void MakeRelations();

} // namespace kb
