#pragma once

// This Keelbook's claim on its primary database: while one Keelbook has a
// database as its primary, a second one (another session of the user's on
// the same data folder) is told that it is in use and changes none of its
// files. The claim follows the primary as the user switches it and is
// given up at exit; the add-ins and Tabulo take none and open the file
// beside it.

#include <QString>

#include <functional>

namespace kb {

// The program's name in the claim's lock file ("DBGWS.Keelbook.ldb").
inline const QString PrimaryClaimName = QStringLiteral("Keelbook");

// Takes this Keelbook's claim on `path`, giving up the one it held once the
// new one is taken. False, after telling the user (and that the program
// ends, at its start), when another Keelbook has `path` as its primary; the
// claim held stays then.
bool ClaimPrimaryDatabase(const QString& path, bool programEnds = false);

// True, after telling the user, when another Keelbook has `path` as its
// primary, so that this one must not write, rename or replace it.
bool InAnotherKeelbook(const QString& path);

// Runs `work` on files of the primary database `path` (its leftovers) unless
// another Keelbook has it as its primary, holding it claimed meanwhile.
void UnlessInAnotherKeelbook(const QString& path, const std::function<void()>& work);

// Gives up the claim, at exit.
void ReleasePrimaryClaim();

} // namespace kb
