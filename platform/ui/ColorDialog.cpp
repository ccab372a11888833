#include "platform/ui/ColorDialog.h"

#include "platform/ui/Colors.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QColorDialog>

namespace kb {

namespace {

// A plain colour of the dialog (0x00BBGGRR; higher bits are ignored).
QColor toQColor(long bgr)
{
    return colorFromNumber(bgr & 0xFFFFFF);
}

DialogAnswer showReal(const DialogRequest& request, long start, const QList<long>& custom)
{
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, toQColor(custom[i]));
    const QColor chosen
        = QColorDialog::getColor(toQColor(start), QApplication::activeWindow(), request.title);
    DialogAnswer answer;
    answer.accepted = chosen.isValid();
    answer.color = numberFromColor(chosen);
    return answer;
}

} // namespace

bool ColorDialog::ShowColor()
{
    DialogRequest request;
    request.kind = DialogKind::Color;
    request.title = DialogTitle.isEmpty() ? QStringLiteral("Color") : DialogTitle;
    request.flags = Flags;
    const DialogAnswer answer = askDialog(request, [&] { return showReal(request, Color, CustomColors); });
    if (!answer.accepted) {
        if (CancelError)
            raiseCancelError();
        return false;
    }
    Color = answer.color & 0xFFFFFF;
    return true;
}

} // namespace kb
