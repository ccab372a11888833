// The input box for a password: the typing shows as dots.
#include "platform/ui/PasswordBox.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace kb {

QString PasswordBox(const QString& prompt, const QString& title)
{
    DialogRequest request;
    request.kind = DialogKind::InputBox;
    request.text = prompt;
    request.title = title.isEmpty() ? appTitle() : title;
    // Marks the request as masked for whoever answers it; the real box below sets its own echo
    // mode.
    request.flags = PasswordInput;
    const DialogAnswer answer = askDialog(request, [&] {
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(request.title);
        box.setLabelText(request.text);
        box.setTextEchoMode(QLineEdit::Password);
        DialogAnswer typed;
        typed.accepted = box.exec() == QDialog::Accepted;
        if (typed.accepted)
            typed.text = box.textValue();
        return typed;
    });
    // Cancel gives a null string and OK on an empty field an empty one, so isEmpty() is true for
    // both and does not tell them apart.
    return answer.accepted ? answer.text : QString();
}

} // namespace kb
