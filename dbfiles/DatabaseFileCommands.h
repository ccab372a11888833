#pragma once

// The File menu's database-file commands and the district directory
// options, each a click handler of the main window's menu item. Each makes,
// copies, compares or opens another database file; the main window is set
// up again where the current database changed.

namespace kb {

class KV_Main;

// The chooser's commands, back to the primary, Save As, Start New, and the
// comparison and copy windows (DatabaseFileCommands.cpp).
void mnuFileSaveAs_Click(KV_Main& main);
void mnuFileSelectDB_Click(KV_Main& main);
void mnuFileOpenBack_Click(KV_Main& main);
void mnuFileRestorePri_Click(KV_Main& main);
void mnuFilePri2Bak_Click(KV_Main& main);
void mnuFileStartNew_Click(KV_Main& main);
void mnuFileDelete_Click(KV_Main& main);
void mnuFileCopy2Target_Click(KV_Main& main);
void mnuFileCompare2Backup_Click(KV_Main& main);

// District Directory Options: install and export through the enciphering
// window (ImportDD.cpp), copy as a directory (DistrictDirectory.cpp), the
// update from the district database (DirectoryUpdate.cpp).
void mnuFileDDinstall_Click(KV_Main& main);
void mnuFileDDencrypt_Click(KV_Main& main);
void mnuFileNameAsDD_Click(KV_Main& main);
void mnuFileDDupdate_Click(KV_Main& main);

} // namespace kb
