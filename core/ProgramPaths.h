#pragma once

#include <QString>

namespace kb {

// The program's settings name: the application of every setting of the
// main program, also read by the historian add-ins.
inline const QString gAppName = QStringLiteral("Keelbookv3");

// Settings and paths that the main window's Assign_Values reads and builds
// at every start.
inline QString gDataPath;
inline QString gCompPath;
inline QString gDBSection;
inline QString gRefDBName;
inline QString gRefDBPath;
inline QString gTemplatePath;
inline QString gHelperResult;
inline QString gEmailExePath;
inline QString gNewOrgPath;
inline QString gSealboxPath;
inline QString gMQLogPath;
inline QString gMQViewLogPath;
inline QString gTabuloPath;
inline QString gPostlinePath;
inline QString gDiagExePath;
inline QString gDiagLogPath;
inline QString gHelpFile;
inline QString gVersionText;
inline int gMMYearIndex = 0;

// The user's choices of the Settings menu.
inline bool gTextButtons = false;
inline bool gSpellCheck = false;
inline bool gEmailOption = false;

// Outside programs found in the program folder.
inline bool gSealboxPresent = false;

// The program folder, without a trailing "/": the running program's folder
// unless another was set (tests run from a folder of their own).
QString ProgramFolder();
void setProgramFolder(const QString& folder);

// Program version parts, and the build number Major*100 + Minor*10 + Revision.
int VersionMajor();
int VersionMinor();
int VersionRevision();
int BuildNumber();

} // namespace kb
