#pragma once

#include <QString>

namespace kb {

// How the program reaches the world outside its database: web pages, the
// desktop's documents and mail, the outside programs it starts.

// The body of a web page; "" when no reply arrived, and then `failed`
// (when given) is set, so a page's own text is never taken for a failure.
QString OpenURL(const QString& url, bool* failed = nullptr);

// Escapes "%", "+" and "&" of a query value; nothing else.
QString URLEncode(const QString& text);

// Opens a document with its program, or tells the user why not.
void OpenDocument(const QString& path);

// Deletes a file to the recycle bin; true when it went there.
bool RecycleFile(const QString& path, bool noConfirm);

// Hands a file to the outside e-mail utility; without it, the recipient
// goes to the clipboard and the user is told how to send the file.
void EmailFile(const QString& path, const QString& recipient, const QString& subject);

// Opens a mail message to the tagged members of gRS that have a usable
// address; the list also goes to the clipboard.
void EmailTagList();

// Runs the directory-enciphering program on a file (with the key, or the
// unit's key) and waits for its answer in the flag file; true when it
// answered "Y". Gives up after `timeoutMs` or when gAbortWait is set.
bool RunHelperWait(const QString& file, const QString& key, int timeoutMs = 600000);

// Writes "MQlog.txt" in the data folder, the library log cut into lines by
// date, and opens it when `show`.
void ViewMQLog(bool show);

// Keeps the user's e-mail address in step between the user's own member
// row (gRS's current row) and the per-database setting "UserEM".
void SaveUserEmail();

} // namespace kb
