#pragma once

#include <QString>
#include <QStringList>

namespace kb {

// Opens a document or an address in the user's default program. Only
// http, https and mailto addresses and existing local files are opened.
// The result is 33 or more on success; below 33 it is an error code whose
// text ShellErrorText gives (2: no such file, 5: refused, 31: no program
// to open it).
long ShellOpen(const QString& target);

// Opens an http or https address in the browser through a page written for
// it, so that the address (which may carry a password) is never an argument
// on a command line that other users can list: the page is readable by the
// user alone, lies in the user's runtime folder and is removed after
// `keepMs` or when the program ends. Returns ShellOpen's code (5 for an
// address of another kind, 2 when the page cannot be written).
long ShellOpenThroughPage(const QString& address, int keepMs = 60000);

// Removes the pages of ShellOpenThroughPage that a stopped program left:
// those older than `keepMs`, which their program would have removed by now.
void RemoveLeftoverPages(int keepMs = 60000);

// The text of an error code of ShellOpen; "Unknown error" for any other.
QString ShellErrorText(long code);

// Moves a file to the user's trash. The trash folder of the user's data home
// is made first where it is missing, so that the file never lands in folders
// beside the working directory. True when it was moved.
bool MoveToRecycleBin(const QString& path);
// Asks whether the file goes to the trash (the desktop's trash asks nothing
// itself); true on OK.
bool ConfirmRecycle(const QString& path);

// Special folders by their shell number: 5 the documents folder, 16 the
// desktop, 26 the application data folder, 17 the computer (no file-system
// path: ""). Any other number gives "".
QString SpecialFolder(int folder);

// Window style of a started program.
enum WindowStyle : int {
    vbHide = 0,
    vbNormalFocus = 1,
    vbMinimizedFocus = 2,
    vbNormalNoFocus = 4,
    vbMinimizedNoFocus = 6
};

// Starts a program with its arguments, each handed over as it stands (never
// through a command shell), and returns its process id. A minimised style
// sets KB_WINDOW_STYLE=minimized in the program's environment. Raises
// kb::Error 53 ("File not found") when the program does not exist and 5 when
// it cannot be started.
qint64 StartProgram(const QString& program, const QStringList& arguments, int style = vbNormalFocus);

// Starts a program as StartProgram does and waits for it to end while window
// events and timers keep running. Returns its exit code; raises kb::Error
// like StartProgram, and 6 ("Timed out") after `timeoutMs` (never, when <0).
int RunProgramWait(
    const QString& program, const QStringList& arguments, int style = vbNormalFocus, int timeoutMs = -1);

} // namespace kb
