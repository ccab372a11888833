#pragma once

#include <QString>
#include <cstdint>

namespace kb {

// State of the opened database that the main window's set-up derives and
// the other forms read.

// The database has no committee table: organization commands leave
// MemberCom alone.
inline bool gVeryOldDB = false;
// The message-queue client can be used.
inline bool gMQReady = false;
// Officer-listing form of the unit: "K-621" district, "K-622" otherwise.
inline QString gODFormNumber;
// Help file of the historian add-in.
inline QString gAddinHelpPath;
// Default key of the unit's directory export: unit code + a fixed piece.
inline QString gUnitKey;
// The squadron chosen in a district database's squadron filter.
inline QString gSquadFilterCode;
// Exchange file names built from the unit code.
inline QString gCourseFileName;
inline QString gRosterFileName;
inline QString gJobCodeFileName;
inline QString gK604UploadPath;
// Reply time-out of the exchange in seconds (a word the message-queue
// library reads), and its hang-up option.
inline std::int32_t gSendTimeout = 0;
inline QString gHangupOption;

// The unit key's fixed piece comes from the installation, never from code.
QString UnitKey(const QString& unitCode);

// The leading number of a stored text, to the nearest whole number; 0 when
// there is none (numbers of the unit and its database kept as text).
long leadingNumber(const QString& value);

} // namespace kb
