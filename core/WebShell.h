#pragma once

#include <QString>

namespace kb {

// How the program reaches the world outside its database: web pages, the
// desktop's documents and mail, the outside programs it starts.

// The body of a web page; "" when no whole page arrived (no reply, an error
// status such as 404 or 500, a reply cut short), and then `failed` (when
// given) is set, so a page's own text is never taken for a failure, nor an
// error page for the page.
QString OpenURL(const QString& url, bool* failed = nullptr);

// Opens a document with its program, or tells the user why not.
void OpenDocument(const QString& path);

// Deletes a file to the recycle bin, asking first unless `noConfirm`; true
// when it went there.
bool RecycleFile(const QString& path, bool noConfirm);

// Hands a file to the outside e-mail utility; without it, the recipient
// goes to the clipboard and the user is told how to send the file.
void EmailFile(const QString& path, const QString& recipient, const QString& subject);

// Opens a mail message to the tagged members of gRS that have a usable
// address; the list also goes to the clipboard.
void EmailTagList();

// How long RunHelperWait waits for the directory-enciphering program's
// answer, in milliseconds.
inline int gHelperTimeoutMs = 600000;

// Runs the directory-enciphering program on a data-folder file (the name
// only) in the data folder, hands it the key (or the unit's key) on its
// standard input, and waits for its answer in the flag file while window
// events run; true when it answered "Y". It gives up, stopping the program,
// after gHelperTimeoutMs or when gAbortWait is set, and fails when the
// program ends without answering or cannot be started. `reason` (when
// given) gets why it failed: the program's own words after its "N", or what
// ended the wait.
bool RunHelperWait(const QString& file, const QString& key, QString* reason = nullptr);

// Writes "MQlog.txt" in the data folder, the library log cut into lines by
// date, and opens it when `show`.
void ViewMQLog(bool show);

// Keeps the user's e-mail address in step between the user's own member
// row (gRS's current row) and the per-database setting "UserEM".
void SaveUserEmail();

} // namespace kb
