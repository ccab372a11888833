/*
 * Shows a form and holds the caller until it is gone. Without a dialog handler, runModal spins a
 * nested event loop that HideWatcher or the form's destruction ends; with one, the form is shown
 * and the handler runs in place of the loop. QPointer guards cover a form deleted meanwhile.
 */
#include "platform/ui/ShowModal.h"

#include "platform/ui/DialogService.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace kb {

namespace {

// Ends the modal loop when the form is hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop)
        : loop_(loop)
    {
    }
    // Remembers a hide that comes during show(), before the loop runs; quit() has no effect on a
    // loop not yet started.
    bool done = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A close that the form refuses leaves it shown; an accepted one hides it.
        if (event->type() == QEvent::Hide) {
            done = true;
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

DialogAnswer runModal(QWidget* form)
{
    QPointer<QWidget> guard(form);
    QEventLoop loop;
    HideWatcher watcher(loop);
    form->installEventFilter(&watcher);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality before = form->windowModality();
    if (!form->isWindow())
        form->setWindowFlag(Qt::Window);
    // Set before show(), because Qt does not apply a new modality to a window already visible.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    if (!watcher.done && guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(before);
    }
    return {};
}

} // namespace

void showModal(QWidget* form)
{
    if (!form)
        return;
    DialogRequest request;
    request.kind = DialogKind::Modal;
    request.text = QString::fromLatin1(form->metaObject()->className());
    request.title = form->windowTitle();
    request.form = form;
    if (!dialogHandlerInstalled()) {
        askDialog(request, [&] { return runModal(form); });
        return;
    }
    QPointer<QWidget> guard(form);
    form->show();
    askDialog(request, {});
    if (guard && guard->isVisible())
        guard->hide();
}

} // namespace kb
