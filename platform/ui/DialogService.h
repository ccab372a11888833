#pragma once

#include <QFont>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kb {

// Every box, common dialog and modal form of the program passes through this
// one service, so that tests can answer them in place of a user.
enum class DialogKind { MsgBox, InputBox, OpenFile, SaveFile, Printer, PrintSetup, Font, Color, Modal };

// What the program asks. For boxes `text` is the prompt; for file dialogs
// the filter; for a modal form its window title.
struct DialogRequest {
    DialogKind kind = DialogKind::MsgBox;
    QString text;
    QString title;
    int flags = 0;
    QString defaultText; // input box default, file dialog proposed name
    QString initDir;
    int filterIndex = 1;
    QWidget* form = nullptr; // the modal form
};

// The user's answer. `accepted` false is Cancel (or the box closed).
struct DialogAnswer {
    bool accepted = false;
    int button = 0; // message box result (vbOK ... vbNo)
    QString text; // input box answer
    QStringList files; // chosen files, full paths
    int filterIndex = 1;
    int copies = 1;
    // Printer dialog: the pages chosen (0 and 0: all of them) and whether
    // copies are collated.
    int fromPage = 0;
    int toPage = 0;
    bool collate = false;
    // Printer and print set-up dialogs: the paper chosen (invalid: as it
    // was) and the orientation (0: as it was, 1 portrait, 2 landscape). The
    // real dialog sets them on the printer itself.
    QPageSize paper;
    int orientation = 0;
    QFont font;
    long color = 0; // 0x00BBGGRR
};

// The error a common dialog raises on Cancel when its CancelError is set.
constexpr long cdlCancel = 32755;
[[noreturn]] void raiseCancelError();

using DialogHandler = std::function<DialogAnswer(const DialogRequest&)>;

// Replaces the real dialogs (tests); an empty handler brings them back.
void setDialogHandler(DialogHandler handler);

// Whether a handler replaces the real dialogs.
bool dialogHandlerInstalled();

// Asks the installed handler, or runs `real` when none is installed. When the
// environment variable KB_TEST_DIALOGS is set and no handler is installed,
// the program stops with the dialog's text: a test met a dialog it did not
// expect, and must never wait on a real one.
DialogAnswer askDialog(const DialogRequest& request, const std::function<DialogAnswer()>& real);

// One line naming a request (kind, title, text), for failure reports.
QString describeDialog(const DialogRequest& request);

// The program's title: the caption of every box that has no title of its
// own. Defaults to the application's name.
QString appTitle();
void setAppTitle(const QString& title);

} // namespace kb
