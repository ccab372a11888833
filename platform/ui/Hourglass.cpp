/*
 * Remembers whether the wait cursor is on, so repeated calls never stack a second override on Qt's
 * cursor stack.
 */
#include "platform/ui/Hourglass.h"

#include <QGuiApplication>

namespace kb {

namespace {
bool shown = false;
}

void setHourglass(bool on)
{
    if (on == shown)
        return;
    shown = on;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

bool hourglass()
{
    return shown;
}

} // namespace kb
