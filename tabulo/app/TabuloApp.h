#pragma once

// Tabulo's application object: the launch flags read from the command line
// (database path, CURE mode), the discovery of a database in the current
// folder, and help.

#include "tabulo/workspace/LaunchFlags.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace tabulo {

class CMainFrame;

// Help commands as the framework passes them.
constexpr long HELP_CONTEXT = 1;
constexpr long HELP_FINDER = 11;
// Help contexts: the main frame, and the designer's topic that replaces it
// while a report is open.
constexpr long HelpMainFrame = 131200;
constexpr long HelpDesigner = 98362;

class CTabuloApp : public CLaunchFlags {
public:
    // Reads the arguments after the program's name and makes the main frame;
    // false when it cannot be made.
    bool InitInstance(const QStringList& arguments);
    // Opens the help at a topic (HELP_CONTEXT) or at its contents.
    void WinHelp(long data, long command);
    CMainFrame* MainFrame() const { return frame_; }
    // Ends the frame (tests make several applications in one run).
    void ExitInstance();

private:
    void ParseCommandLine(const QStringList& arguments);
    void CureTest(const QStringList& arguments);
    void DiscoverDatabase();
    CMainFrame* frame_ = nullptr;
};

// The one application object.
CTabuloApp& theApp();

} // namespace tabulo
