/*
 * Turns a message box style into a request for askDialog and returns the button's number. The
 * style packs three fields: the low three bits choose the buttons, 0x70 the icon and bits 8 and 9
 * the default button. So 292 (4 + 32 + 256) gives Yes and No, the question icon and No as default.
 */
#include "platform/ui/MsgBox.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <vector>

namespace kb {

namespace {

QMessageBox::StandardButton qtButton(int result)
{
    switch (result) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

QMessageBox::Icon qtIcon(int style)
{
    // The field is compared whole, since 48 (vbExclamation) contains the bits of both 16 and 32.
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

DialogAnswer showReal(const QString& prompt, int style, const QString& title)
{
    const auto buttons = msgBoxButtons(style);
    QMessageBox box(qtIcon(style), title, prompt, QMessageBox::NoButton, QApplication::activeWindow());
    // Prompts carry names, addresses and replies from outside the program:
    // shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    for (int b : buttons)
        box.addButton(qtButton(b));
    // The index is held to the last button: vbDefaultButton3 with OK and Cancel gives min(2, 1),
    // so Cancel.
    const size_t defaultIndex = std::min<size_t>((style >> 8) & 3, buttons.size() - 1);
    box.setDefaultButton(qtButton(buttons[defaultIndex]));
    const int closed = msgBoxClosedResult(style);
    box.setEscapeButton(qtButton(closed));
    const int chosen = box.exec();
    DialogAnswer answer;
    // Stands unless exec() returns one of the offered buttons.
    answer.button = closed;
    for (int b : buttons)
        if (chosen == qtButton(b))
            answer.button = b;
    answer.accepted = answer.button != vbCancel;
    return answer;
}

} // namespace

std::vector<int> msgBoxButtons(int style)
{
    switch (style & 7) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int msgBoxClosedResult(int style)
{
    const std::vector<int> buttons = msgBoxButtons(style);
    for (int b : buttons)
        if (b == vbCancel)
            return b;
    // msgBoxButtons returns at least one button, so back() is valid.
    return buttons.back();
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    DialogRequest request;
    request.kind = DialogKind::MsgBox;
    request.text = prompt;
    // Settled before askDialog, so the request and the real box carry the same title.
    request.title = title.isEmpty() ? appTitle() : title;
    request.flags = buttons;
    return askDialog(request, [&] { return showReal(request.text, buttons, request.title); }).button;
}

} // namespace kb
