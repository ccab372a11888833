/*
 * Packs the prompt into a request and passes it to askDialog with a callback that runs a modal
 * QInputDialog.
 */
#include "platform/ui/InputBox.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QInputDialog>

namespace kb {

namespace {

DialogAnswer showReal(const DialogRequest& request, int left, int top)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setLabelText(request.text);
    box.setTextValue(request.defaultText);
    // Both defaults are -1, which leaves the placing to Qt; one coordinate alone is not enough to
    // move the box.
    if (left >= 0 && top >= 0)
        box.move(toPixelsX(left), toPixelsY(top));
    DialogAnswer answer;
    answer.accepted = box.exec() == QDialog::Accepted;
    if (answer.accepted)
        answer.text = box.textValue();
    return answer;
}

} // namespace

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, int left, int top)
{
    DialogRequest request;
    request.kind = DialogKind::InputBox;
    request.text = prompt;
    request.title = title.isEmpty() ? appTitle() : title;
    request.defaultText = defaultText;
    const DialogAnswer answer = askDialog(request, [&] { return showReal(request, left, top); });
    // Cancel and an accepted empty entry both come back as an empty string, so isEmpty() does not
    // tell them apart.
    return answer.accepted ? answer.text : QString();
}

} // namespace kb
