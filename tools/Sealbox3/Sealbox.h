#pragma once

// The directory-enciphering program's work: a district directory database
// "<name>.mdb" becomes "<name>.dbe" and back, in one folder. The key is a
// pass phrase: a key is derived from it with a random salt (Argon2id), and
// the file is enciphered in authenticated pieces, so that a wrong key, a
// damaged file or a cut-off file fails. The output replaces a file of the
// same name (letters compared without regard to case) only when the whole
// run succeeded; the answer goes to "DataFlag.dqf" in the same folder: "Y",
// or "N" and the reason.

#include <QByteArray>
#include <QString>

namespace kbseal {

// The answer file in the working folder.
inline const QString kFlagFile = QStringLiteral("DataFlag.dqf");

// Enciphers (".mdb") or deciphers (".dbe") the named file of `folder`.
// Returns "" on success, otherwise the reason in the program's words.
QString SealFile(const QString& folder, const QString& fileName, const QByteArray& key);

// Runs SealFile and writes its answer into the folder's flag file; the
// program's exit code: 0 done, 1 failed.
int RunSealbox(const QString& folder, const QString& fileName, const QByteArray& key);

} // namespace kbseal
