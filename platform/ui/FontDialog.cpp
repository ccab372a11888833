/*
 * Builds a starting font and a request from the dialog's fields, and hands askDialog both the
 * request and a callback that runs Qt's font dialog. The answer is copied back into the fields
 * only when it was accepted, so a cancel leaves them as they were.
 */
#include "platform/ui/FontDialog.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QFontDialog>
#include <algorithm>

namespace kb {

namespace {

DialogAnswer showReal(const DialogRequest& request, const QFont& start)
{
    DialogAnswer answer;
    bool ok = false;
    answer.font = QFontDialog::getFont(&ok, start, QApplication::activeWindow(), request.title);
    answer.accepted = ok;
    return answer;
}

} // namespace

bool FontDialog::ShowFont()
{
    QFont start(FontName);
    start.setPointSizeF(FontSize > 0 ? FontSize : 10);
    start.setBold(FontBold);
    start.setItalic(FontItalic);
    DialogRequest request;
    request.kind = DialogKind::Font;
    request.title = DialogTitle.isEmpty() ? QStringLiteral("Font") : DialogTitle;
    request.text = FontName;
    request.flags = Flags;
    const DialogAnswer answer = askDialog(request, [&] { return showReal(request, start); });
    if (!answer.accepted) {
        if (CancelError)
            raiseCancelError();
        return false;
    }
    double size = answer.font.pointSizeF();
    // std::clamp needs Min <= Max, so an inverted or unset range is ignored. With 8 to 20, a
    // choice of 24 becomes 20.
    if ((Flags & cdlCFLimitSize) && Max >= Min && Max > 0)
        size = std::clamp<double>(size, Min, Max);
    FontName = answer.font.family();
    FontSize = size;
    FontBold = answer.font.bold();
    FontItalic = answer.font.italic();
    return true;
}

} // namespace kb
