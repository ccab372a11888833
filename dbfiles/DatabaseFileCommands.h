#pragma once

namespace kb {

class KV_Main;

// The File menu's database-file commands and the district directory
// options. Each makes, copies, compares or opens another database file.
void mnuFileSaveAs_Click(KV_Main& main);
void mnuFileSelectDB_Click(KV_Main& main);
void mnuFileOpenBack_Click(KV_Main& main);
void mnuFileRestorePri_Click(KV_Main& main);
void mnuFilePri2Bak_Click(KV_Main& main);
void mnuFileStartNew_Click(KV_Main& main);
void mnuFileDelete_Click(KV_Main& main);
void mnuFileCopy2Target_Click(KV_Main& main);
void mnuFileCompare2Backup_Click(KV_Main& main);
void mnuFileDDinstall_Click(KV_Main& main);
void mnuFileDDencrypt_Click(KV_Main& main);
void mnuFileNameAsDD_Click(KV_Main& main);
void mnuFileDDupdate_Click(KV_Main& main);

} // namespace kb
