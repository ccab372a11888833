// The mouse wheel turned over a grid, as a user scrolls it away from its
// current cell before pressing a key.
#include "testsupport/ui/Wheel.h"

#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QWheelEvent>
#include <cstdlib>

namespace kbtest {

void turnWheel(kb::FlexGrid* grid, int notches)
{
    const QPointF at(20, 40);
    for (int n = 0; n < std::abs(notches); ++n) {
        QWheelEvent turn(at, grid->viewport()->mapToGlobal(at), {}, QPoint(0, notches < 0 ? -120 : 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &turn);
    }
}

} // namespace kbtest
