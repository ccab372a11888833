// Control backgrounds from colour numbers.
#include "core/PaintBack.h"

#include "platform/ui/Colors.h"

#include <QPalette>
#include <QWidget>

namespace kb {

void PaintBack(QWidget* widget, long color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colorFromNumber(color));
    pal.setColor(QPalette::Button, colorFromNumber(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace kb
