#pragma once

// "Start a New K-5xx" as one step that a stop never leaves half-way: the
// report in use becomes an archive and a new, empty report is made under
// its name. Before the report is moved aside, a note beside it
// ("<report>.new-note") names the archive it becomes; the note goes once
// the new report and its backup are in place. The next start finds a note
// a stop left and finishes the new report when the report had become the
// archive, or drops the note when it had not, and tells the user which.

#include <QString>
#include <functional>

namespace kbaddin {

// Saves the report with `save`, archives it under the next free archive name
// (`prefix`, the unit code and "_"...) and makes the new one with `create`
// (at gReportDBPath, with its backup). When the new one cannot be made (told
// by `create`), the report is put back as saved. True when the report in
// use is to be loaded again: the new one, or the one put back.
bool StartNewReport(
    const QString& prefix, const std::function<bool()>& save, const std::function<bool()>& create);

// At a start, before the report is opened: settles the notes a stop left
// beside this year's report and the unit's archives (`archivePrefix`).
// Where the archive was made, the backup of the report it was made from goes
// and the new report is opened with `open` (which makes it when it is
// missing or was not finished); an archive's new report keeps no backup.
// False when that could not be done (told): the start then ends.
bool SettleNewReports(const QString& archivePrefix, const std::function<bool()>& open);

} // namespace kbaddin
