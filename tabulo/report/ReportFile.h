#pragma once

// The report file (".tbr") on disk: a report's two snapshot blocks written
// whole or not at all, and a file checked and read back into a report.

#include <QByteArray>
#include <QString>

namespace tabulo {

class CReport;
struct ReportSnapshot;

// A report's blocks with the screen resolution they were laid out for;
// false when there is no memory for them.
bool MakeSnapshot(CReport& report, ReportSnapshot& snapshot, int dpiX, int dpiY);

enum class ReportFileResult { Done, CannotOpen, Damaged };

// Writes the snapshot to a temporary file in the same folder that takes the
// name only when whole: a failed write leaves the saved report as it was.
// CannotOpen when the file cannot be made, Damaged when a write failed.
ReportFileResult WriteReportFile(const QString& path, const ReportSnapshot& snapshot);

// Reads and checks a whole report file. Every count, record and text offset
// is checked before the caller gives up the open report; `textStart` is
// where the text block begins.
ReportFileResult ReadReportFile(const QString& path, QByteArray& file, qsizetype& textStart);

// Builds `report` from a checked file, scaling its positions when it was
// laid out for another screen resolution than dpiX by dpiY.
void LoadReport(CReport& report, QByteArray file, qsizetype textStart, int dpiX, int dpiY);

} // namespace tabulo
