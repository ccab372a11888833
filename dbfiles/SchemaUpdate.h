#pragma once

// The schema upgrade driver: brings an opened unit database, in place, up to
// the running program. It owns the order of the upgrade steps, their build
// thresholds and the build stamp; the steps themselves are in SchemaSteps,
// FieldNameRows and CommitteeSteps.

namespace kb {

class KV_Main;

// Clears settings and files of older versions, replaces the two old
// relations, runs the main window's repairs and the step table, and closes
// and opens gDB again. Never stops and never reports by itself.
void UpdateDatabase(KV_Main& main);

// Runs every step whose threshold is above `build`, and the steps that run
// always. A failure that reaches it shows "Error updating database" and ends
// this call.
void RunSchemaUpdates(const long& build);

// Stamps the first HomeSquad row with the running program's build number.
void SetCurDB();

} // namespace kb
