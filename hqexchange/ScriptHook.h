#pragma once

namespace kb {

class KV_Main;

// Runs the optional script file of the program folder.
void ServerPing(KV_Main& main);

} // namespace kb
