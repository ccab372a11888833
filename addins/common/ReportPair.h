#pragma once

// This year's report and its backup replaced by another pair as one step.
// "Abandon Current Changes" brings back the report from its backup, so the
// two must always belong together: a stop at any point leaves either the old
// pair or the new one, and the next open settles what the stop left.
//
// The steps: both new copies are written beside their targets
// ("<name>.replace-new"), the old backup is kept beside it
// ("<backup>.replace-old"), and a note beside the report
// ("<report>.replace-note") marks the point from which the replace is
// finished rather than undone. Then the backup and the report take their
// names, the kept backup goes and the note goes last. A rename that fails
// is undone: before anything is moved or removed the note becomes the
// undo's ("<report>.replace-undo"), from which point the replace is undone
// rather than finished; the kept backup takes the backup's name again, the
// copies go and the note goes last.

#include <QString>

namespace kbaddin {

// Replaces `report` and `backup` by copies of `fromReport` and `fromBackup`
// (which are only read); each rename drops the journal of the file it
// replaces. What an earlier replace left beside them is settled first.
// Raises error 75 (or the error of the copy that failed); the old pair is
// then in place, unless putting it back failed too: then the replace is
// still pending, and the next open finishes it.
void ReplaceReportPair(
    const QString& report, const QString& backup, const QString& fromReport, const QString& fromBackup);

// Settles what a replace cut short left beside `report`: after its note the
// replace is finished, or undone when a rename fails; an undo begun is
// undone to its end; before the note its copies go. `error` gets what failed
// or was undone (empty when the replace was simply finished or never begun).
void SettleReportPair(const QString& report, const QString& backup, QString& error);

// Whether a replace beside `report` is still pending after a failure: the
// report and its backup may then not belong together.
bool ReportPairPending(const QString& report);

} // namespace kbaddin
