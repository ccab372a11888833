#pragma once

// The login to a headquarters message broker: the user name that the
// section in use of MQnames.ini gives (UserName), and its password, which is
// never written in that file but kept in the desktop keyring under the
// program's name, as the account "hqbroker/" followed by the user name in
// lower case. The settings window stores it, the link reads it.

#include <QString>

namespace kb::mq {

// The UserName of the section that ProcessMode names in `iniFile`, trimmed;
// empty when there is none (the link then logs in anonymously).
QString BrokerUserName(const QString& iniFile);

// The password kept for `user`; empty when none is kept.
QString ReadBrokerPassword(const QString& user);

// Keeps the password of `user`; false when the keyring could not take it and
// it lasts only for this run (tell the user keyringNotice()).
bool SaveBrokerPassword(const QString& user, const QString& password);

void DeleteBrokerPassword(const QString& user);

} // namespace kb::mq
