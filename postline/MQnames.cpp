// The library's configuration: MQnames.ini in the library's own folder (the
// program folder), verified and kept by VerifyMQ. Besides the names the link
// needs, the section in use may name the certificates trusted for the server
// (CAFile, relative to the file's folder), ask for plain AMQP
// (Encryption=None), which the link accepts only to a loopback address, and
// name the broker's login (UserName), whose password is read from the
// keyring here, on the caller's thread.

#include "postline/PostlineApp.h"

#include "platform/settings/ProfileFile.h"
#include "platform/ui/MsgBox.h"

#include <QDir>

namespace postline {

namespace {

QString withoutTrailingAts(QString text)
{
    while (text.endsWith(u'@'))
        text.chop(1);
    return text;
}

} // namespace

MQConfig CPostlineApp::config() const
{
    std::lock_guard lock(configLock_);
    return config_;
}

int32_t CPostlineApp::VerifyMQ()
{
    const QString file = folder_.isEmpty() ? QString() : QDir(folder_).filePath(QStringLiteral("MQnames.ini"));
    auto read = [&](const QString& section, const QString& key, qsizetype limit) {
        return kb::GetPrivateProfileString(section, key, QStringLiteral("?"), file).left(limit);
    };
    auto invalid = [&] {
        if (int32_t* word = quietWord_.load(std::memory_order_acquire))
            store(word, -9);
        else
            box(QStringLiteral("Ini file is missing or invalid"), kb::vbCritical | kb::vbOKOnly);
        return 0;
    };
    if (file.isEmpty())
        return invalid();
    const QString mode = read(QStringLiteral("Mode"), QStringLiteral("ProcessMode"), 16);
    if (mode.startsWith(u'?'))
        return invalid();

    const std::pair<const char*, QString MQConfig::*> names[] = {{"GetQueue", &MQConfig::getQueue},
        {"PutQueue", &MQConfig::putQueue}, {"ResponseQueueMgr", &MQConfig::responseQueueManager},
        {"ResponseQueue", &MQConfig::responseQueue}, {"QueueMgr", &MQConfig::queueManager},
        {"ConnectionName", &MQConfig::connectionName}, {"ChannelName", &MQConfig::channelName}};
    for (const auto& [key, field] : names) {
        const QString value = read(mode, QString::fromLatin1(key), 63);
        {
            std::lock_guard lock(configLock_);
            config_.*field = value;
        }
        if (value.size() == 1)
            return invalid();
    }
    const QString message = read(mode, QStringLiteral("VerificationMsg"), 127);
    if (message.startsWith(u'?'))
        return invalid();
    const QString response = read(mode, QStringLiteral("VerificationResponse"), 127);
    {
        std::lock_guard lock(configLock_);
        config_.verificationMessage = withoutTrailingAts(message).toLatin1();
    }
    if (response.startsWith(u'?'))
        return invalid();
    const QString trusted = kb::GetPrivateProfileString(mode, QStringLiteral("CAFile"), {}, file);
    const QString encryption = kb::GetPrivateProfileString(mode, QStringLiteral("Encryption"), {}, file);
    const QString user = kb::GetPrivateProfileString(mode, QStringLiteral("UserName"), {}, file).trimmed();
    const QString password = user.isEmpty() ? QString() : readSecret_(user);
    {
        std::lock_guard lock(configLock_);
        config_.userName = user;
        config_.password = password;
        config_.verificationResponse = withoutTrailingAts(response).toLatin1();
        config_.trustedCertificates = trusted.isEmpty() ? QString() : QDir(folder_).absoluteFilePath(trusted);
        config_.plain = encryption.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
    }
    verified_ = true;
    return 1;
}

} // namespace postline
