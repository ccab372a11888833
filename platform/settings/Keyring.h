#pragma once

#include <QString>

namespace kb {

// The user's own credentials, kept in the desktop keyring (Secret Service)
// under the application name, with the section and key as the account. When
// no keyring is running, a secret is kept in memory for this run only and
// never written to a file.

// The secret, or "" when none is kept.
QString ReadSecret(const QString& app, const QString& section, const QString& key);

// Keeps a secret. Returns true when the keyring holds it, false when it is
// only kept in memory until the program ends (tell the user keyringNotice()).
bool SaveSecret(const QString& app, const QString& section, const QString& key, const QString& secret);

void DeleteSecret(const QString& app, const QString& section, const QString& key);

// Whether secrets reach the keyring (false after the keyring failed once).
bool keyringAvailable();

// What to tell the user when secrets are only kept for this run.
QString keyringNotice();

// Keeps every secret in memory from now on (tests, and machines whose
// keyring must not be touched).
void useMemoryKeyring();

} // namespace kb
