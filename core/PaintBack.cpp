// Control backgrounds from colour numbers.
#include "core/PaintBack.h"

#include "platform/ui/Colors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace kb {

void PaintBack(QWidget* widget, long color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colorFromNumber(color));
    pal.setColor(QPalette::Button, colorFromNumber(color));
    // A list or entry box shows the colour as the ground of its text; a
    // frame must not pass that role on to the boxes inside it.
    if (qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QLineEdit*>(widget)
        || qobject_cast<QComboBox*>(widget))
        pal.setColor(QPalette::Base, colorFromNumber(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace kb
