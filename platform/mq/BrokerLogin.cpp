/*
 * Finds the broker's user name through two look-ups in the ini file, and passes its password to
 * and from the keyring under one fixed pair of names, so that saving, reading and deleting meet
 * the same entry.
 */
#include "platform/mq/BrokerLogin.h"

#include "platform/settings/Keyring.h"
#include "platform/settings/ProfileFile.h"

namespace kb::mq {

namespace {

// The keyring entry: service "Keelbookv3", account "hqbroker/<user>".
const QString kApp = QStringLiteral("Keelbookv3");
const QString kSection = QStringLiteral("HQBroker");

} // namespace

QString BrokerUserName(const QString& iniFile)
{
    const QString mode = GetPrivateProfileString(QStringLiteral("Mode"), QStringLiteral("ProcessMode"), {}, iniFile);
    // Without a mode there is no section to look in.
    if (mode.isEmpty())
        return {};
    return GetPrivateProfileString(mode, QStringLiteral("UserName"), {}, iniFile).trimmed();
}

QString ReadBrokerPassword(const QString& user)
{
    return ReadSecret(kApp, kSection, user);
}

bool SaveBrokerPassword(const QString& user, const QString& password)
{
    return SaveSecret(kApp, kSection, user, password);
}

void DeleteBrokerPassword(const QString& user)
{
    DeleteSecret(kApp, kSection, user);
}

} // namespace kb::mq
