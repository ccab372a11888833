#pragma once

namespace kb {

class KV_Main;

// Brings the opened database up to the program's build; leaves gDB open
// (closed and opened again).
void UpdateDatabase(KV_Main& main);

// Reconciles the commanders' squadron ranks.
void FixCommanderRanks();

} // namespace kb
