#pragma once

// The starters of the uploads of officer changes and K-604 reports.

namespace kb {

class KV_Main;

// Set by the exchange just before it calls DeleteOD after a successful
// officer-changes upload; DeleteOD clears it.
inline bool gODUploadDone = false;

// Starts the transfer of the officer-changes upload file gODUploadPath.
void SendODupload(KV_Main& main);
// Upload menu, current-watch officer changes: writes the file and, when
// there is one, sends it.
void mnuExportOD_Click(KV_Main& main);
// Upload menu, K-604 form changes: writes their upload file and sends it.
void mnuExportK604_Click(KV_Main& main);

} // namespace kb
