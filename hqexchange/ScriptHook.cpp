#include "hqexchange/ScriptHook.h"

#include "core/MainServices.h"
#include "core/ProgramPaths.h"
#include "platform/Error.h"
#include "platform/inet/Http.h"
#include "platform/script/ScriptControl.h"
#include "platform/shell/FileLookup.h"

#include <QFile>

namespace kb {

QString ServerPage::GetPage(const QString& url)
{
    const HttpReply reply = HttpGet(url);
    return reply.ok ? reply.body : QString();
}

void ServerPing(KV_Main& main)
{
    const QString path = ResolveFileName(ProgramFolder() + QStringLiteral("/korv.mig"));
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QString code = QString::fromUtf8(file.readAll());
    file.close();
    try {
        ServerPage server;
        ScriptControl script;
        script.setLanguage(QStringLiteral("JavaScript"));
        script.AddObject(QStringLiteral("RunJava"), &MainWidget(main), true);
        script.AddObject(QStringLiteral("Server"), &server, true);
        script.AddCode(code);
        script.Run(QStringLiteral("begin"));
    } catch (const Error&) {
        // The script is an optional extra of the installation: its failure
        // leaves the start as it was.
    }
}

} // namespace kb
