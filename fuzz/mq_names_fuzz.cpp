// Feeds arbitrary bytes to the reading of MQnames.ini: its sections and
// keys, as the link's set-up reads them, and the connection name it gives.
#include "fuzz/FuzzInput.h"
#include "platform/mq/ConnectionName.h"
#include "platform/settings/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kb;
using kb::mq::HostPort;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = kbfuzz::inputFile(QStringLiteral("MQnames.ini"), data, size);
    const QString mode = GetPrivateProfileString(
        QStringLiteral("Mode"), QStringLiteral("ProcessMode"), QStringLiteral("?"), path).left(16);
    for (const char* key : {"GetQueue", "PutQueue", "ResponseQueueMgr", "ResponseQueue", "QueueMgr",
             "ChannelName", "VerificationMsg", "VerificationResponse", "CAFile", "Encryption", "UserName"})
        GetPrivateProfileString(mode, QString::fromLatin1(key), QStringLiteral("?"), path);
    const QString name
        = GetPrivateProfileString(mode, QStringLiteral("ConnectionName"), QStringLiteral("?"), path).left(63);
    const HostPort address = mq::parseConnectionName(name, mq::kAmqpsPort);
    if (address.valid && (address.host.isEmpty() || address.port < 0 || address.port > 65535))
        std::abort();
    return 0;
}
