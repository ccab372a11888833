#pragma once

#include <QString>

namespace kbdiag {

// The data folder of the main program: the folder of its setting
// "DataPath" (the documents folder by default) and "Keelbookv3/".
QString DataFolder();

// What a help desk needs to know about an installation: the program's
// version, Qt and the operating system, the files of the program folder,
// the databases of the data folder and the section names of the settings
// file. Never a setting's value, so no secret can get into it.
QString DiagnosticText(const QString& programFolder, const QString& dataFolder);

// Writes DiagnosticText to "Diagnostic.log" in the data folder, making the
// folder when needed. Returns "" or why the log could not be written.
QString WriteDiagnosticLog(const QString& programFolder, const QString& dataFolder);

} // namespace kbdiag
