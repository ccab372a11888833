#include "shell/KV_Main.h"

#include "dbfiles/DatabaseFileCommands.h"
#include "hqexchange/ExchangeMenus.h"
#include "hqexchange/ExchangeState.h"

#include <QAction>
#include <QTimer>

namespace kb {

// The commands that the database-file and exchange subsystems carry out
// for the main window.
void KV_Main::connectExchangeMenus()
{
    const std::pair<QAction*, void (*)(KV_Main&)> commands[] = {
        {mnuFileSaveAs, mnuFileSaveAs_Click},
        {mnuFileSelectDB, mnuFileSelectDB_Click},
        {mnuFileOpenBack, mnuFileOpenBack_Click},
        {mnuFileRestorePri, mnuFileRestorePri_Click},
        {mnuFilePri2Bak, mnuFilePri2Bak_Click},
        {mnuFileStartNew, mnuFileStartNew_Click},
        {mnuFileDelete, mnuFileDelete_Click},
        {mnuFileCopy2Target, mnuFileCopy2Target_Click},
        {mnuFileCompare2Backup, mnuFileCompare2Backup_Click},
        {mnuFileDDinstall, mnuFileDDinstall_Click},
        {mnuFileDDencrypt, mnuFileDDencrypt_Click},
        {mnuFileNameAsDD, mnuFileNameAsDD_Click},
        {mnuFileDDupdate, mnuFileDDupdate_Click},
        {mnuUpdate, mnuUpdate_Click},
        {mnuExportBDU, mnuExportBDU_Click},
        {mnuHelpMQloggingED, mnuHelpMQloggingED_Click},
        {mnuHelpMQloggingView, mnuHelpMQloggingView_Click},
        {mnuHelpMQloggingEmail, mnuHelpMQloggingEmail_Click},
        {mnuHelpMQloggingHelp, mnuHelpMQloggingHelp_Click},
        {mnuGetMQ, mnuGetMQ_Click},
    };
    for (auto [action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] { command(*this); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(*this); });
}

} // namespace kb
