#include "platform/ui/DialogService.h"

#include "platform/Error.h"

#include <QCoreApplication>

namespace kb {

namespace {

DialogHandler& handler()
{
    static DialogHandler h;
    return h;
}

QString& titleOverride()
{
    static QString t;
    return t;
}

const char* kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::MsgBox:
        return "message box";
    case DialogKind::InputBox:
        return "input box";
    case DialogKind::OpenFile:
        return "open file dialog";
    case DialogKind::SaveFile:
        return "save file dialog";
    case DialogKind::Printer:
        return "printer dialog";
    case DialogKind::PrintSetup:
        return "print set-up dialog";
    case DialogKind::Font:
        return "font dialog";
    case DialogKind::Color:
        return "colour dialog";
    case DialogKind::Modal:
        return "modal form";
    }
    return "dialog";
}

} // namespace

QString describeDialog(const DialogRequest& request)
{
    return QStringLiteral("%1: title \"%2\", text \"%3\"")
        .arg(QString::fromLatin1(kindName(request.kind)), request.title, request.text);
}

void raiseCancelError()
{
    throw Error(cdlCancel, QStringLiteral("Cancel was selected."), QStringLiteral("CommonDialog"));
}

void setDialogHandler(DialogHandler h)
{
    handler() = std::move(h);
}

bool dialogHandlerInstalled()
{
    return bool(handler());
}

DialogAnswer askDialog(const DialogRequest& request, const std::function<DialogAnswer()>& real)
{
    if (handler())
        return handler()(request);
    if (!qEnvironmentVariableIsEmpty("KB_TEST_DIALOGS"))
        qFatal("Unscripted %s", qUtf8Printable(describeDialog(request)));
    return real();
}

QString appTitle()
{
    if (!titleOverride().isEmpty())
        return titleOverride();
    return QCoreApplication::applicationName();
}

void setAppTitle(const QString& title)
{
    titleOverride() = title;
}

} // namespace kb
