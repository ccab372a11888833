#pragma once

#include <QString>
#include <vector>

namespace kb {

// Buttons, icon and default button of a message box, added together.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The button that closed a message box.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

// Shows a message box and returns the button pressed. An empty title shows
// the program's title (appTitle). Lines of the prompt are joined by "\n".
// Closing the box without a button counts as Cancel where there is one, else
// as the only or last button.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

// The buttons a message box of that style offers, left to right.
std::vector<int> msgBoxButtons(int style);

// The answer of a box of that style closed without a button: Cancel where
// there is one, else the last button.
int msgBoxClosedResult(int style);

} // namespace kb
