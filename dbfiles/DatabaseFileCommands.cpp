#include "dbfiles/DatabaseFileCommands.h"

namespace kb {

void mnuFileSaveAs_Click(KV_Main&) { }
void mnuFileSelectDB_Click(KV_Main&) { }
void mnuFileOpenBack_Click(KV_Main&) { }
void mnuFileRestorePri_Click(KV_Main&) { }
void mnuFilePri2Bak_Click(KV_Main&) { }
void mnuFileStartNew_Click(KV_Main&) { }
void mnuFileDelete_Click(KV_Main&) { }
void mnuFileCopy2Target_Click(KV_Main&) { }
void mnuFileCompare2Backup_Click(KV_Main&) { }
void mnuFileDDinstall_Click(KV_Main&) { }
void mnuFileDDencrypt_Click(KV_Main&) { }
void mnuFileNameAsDD_Click(KV_Main&) { }
void mnuFileDDupdate_Click(KV_Main&) { }

} // namespace kb
