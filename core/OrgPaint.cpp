// Colouring of the organization forms' controls.
#include "core/OrgPaint.h"

#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"

#include <QGroupBox>
#include <QPalette>
#include <QWidget>

namespace kb {

// Recolours controls by changing one role in a copy of the widget's current palette and setting it
// back, so the other roles keep their colours. A background also needs autofill, because a child
// widget does not otherwise paint its Window colour. Frames build on that step; grids take the
// colour numbers directly.
void PaintBackground(QWidget* widget, long color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colorFromNumber(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void PaintButton(QWidget* button, long color)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, colorFromNumber(color));
    button->setPalette(pal);
}

void PaintFrame(QGroupBox* frame, long back, long caption)
{
    PaintBackground(frame, back);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::WindowText, colorFromNumber(caption));
    frame->setPalette(pal);
}

void PaintGrid(FlexGrid* grid, long background, long fixed)
{
    grid->setBackColorBkg(background);
    grid->setBackColorFixed(fixed);
}

} // namespace kb
