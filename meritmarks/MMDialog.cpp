// The merit-mark dialogs' help key and colour painting.
#include "meritmarks/MMDialog.h"

#include "core/ColorTable.h"
#include "core/HelpSupport.h"
#include "platform/ui/Colors.h"

#include <QGroupBox>
#include <QKeyEvent>

namespace kb {

MMDialog::MMDialog(const QString& name, const QString& caption, long helpContext, QWidget* parent)
    : QDialog(parent)
    , helpContext_(helpContext)
{
    setObjectName(name);
    setWindowTitle(caption);
}

void MMDialog::keyPressEvent(QKeyEvent* event)
{
    // With help context 0 there is no topic, so F1 goes on to QDialog like the other keys.
    if (event->key() == Qt::Key_F1 && helpContext_ != 0) {
        ShowHelpTopic(this, helpContext_);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each palette is copied, changed in the roles named here and set back, which leaves the widget's
// other colours alone. The pointers must not be null.
void PaintLight(std::initializer_list<QWidget*> widgets, std::initializer_list<QWidget*> captions)
{
    const QColor light = colorFromNumber(gColorControlBack);
    const QColor text = colorFromNumber(gColorFrameText);
    for (QWidget* w : widgets) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, light);
        pal.setColor(QPalette::Button, light);
        // A group box draws its title in WindowText.
        if (qobject_cast<QGroupBox*>(w))
            pal.setColor(QPalette::WindowText, text);
        w->setPalette(pal);
        // Without this a child widget does not fill its own background, and the Window colour set
        // above would not show.
        w->setAutoFillBackground(true);
    }
    for (QWidget* w : captions) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, text);
        w->setPalette(pal);
    }
}

} // namespace kb
