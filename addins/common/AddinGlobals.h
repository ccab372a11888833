#pragma once

// The start-up values both historian add-ins share: names and paths set once
// by their start-up, the open databases, and the unit's values and views.
// Each program's own report values live beside its report procedures.

#include "platform/jet/Dao.h"

#include <QString>

namespace kbaddin {

// The program's own name ("K518form", "K539form"): the title of its
// messages and the name its single running copy goes by.
inline QString gProgramName;

// Settings application name (first command-line value), colour scheme
// ("mono" or any other), the updater password, mouse-wheel support.
inline QString gAppName;
inline QString gColorScheme;
inline QString gUserPW;
inline bool gMouseWheel = false;

// The data folder (ending in "/"), the upload file, the help file and the
// historian submission address.
inline QString gDataFolder;
inline QString gUploadPath;
inline QString gHelpFile;
inline QString gHistorianURL;
// The upload file's name in the data folder: each program sets its own.
inline QString gUploadFileName;
// What the unit's database is called in messages ("squadron database",
// "district database").
inline QString gUnitDatabaseName = QStringLiteral("squadron database");

// The primary (squadron or district) database and the reference database:
// file names until GetDataFolder puts the data folder in front of them.
inline QString gPrimaryDBPath;
inline QString gRefDBPath;
inline jet::DatabasePtr gSquadDB;
inline jet::DatabasePtr gRefDB;

// This year's report database and its backup; the report database in use
// (this year's, or an archive) and its backup; the handle each report
// procedure opens and closes again.
inline QString gCurrentReportPath;
inline QString gCurrentBakPath;
inline QString gReportDBPath;
inline QString gReportBakPath;
inline jet::DatabasePtr gReportDB;

// The report-database chooser's mode: "O" open an archive, "D" delete;
// emptied when the user leaves the chooser without acting.
inline QString gChooserMode;

// The unit's values from its HomeSquad row, and the number as four digits.
inline QString Home_Name;
inline QString Home_Code;
inline long Home_No = 0;
inline long Home_Dist = 0;
inline QString gSquadNoText;

// The views the report windows search: members, the district's squadrons,
// and the current watch's assignments.
inline jet::RecordsetPtr gMembersRS;
inline jet::RecordsetPtr gSquadronsRS;
inline jet::RecordsetPtr gMemberComRS;

} // namespace kbaddin
