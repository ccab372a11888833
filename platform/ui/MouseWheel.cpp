// The report and grid windows' own wheel scrolling (see MouseWheel.h).
#include "platform/ui/MouseWheel.h"

#include "platform/ui/FlexGrid.h"

#include <QPointer>
#include <QWheelEvent>

namespace kb {

namespace {

void callMouseWheel(QWidget* form, long rotation)
{
    // A form without the procedure simply ignores the wheel.
    QMetaObject::invokeMethod(form, "MouseWheel", Q_ARG(long, rotation));
}

// Passes each wheel turn over the hooked form to its MouseWheel; the event
// itself goes on as before. Turns over the grid come through the grid's
// Wheel signal, so the filter takes only those elsewhere on the form.
class WheelFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && watched == form) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (!overGrid(wheel->globalPosition().toPoint()))
                callMouseWheel(form, wheel->angleDelta().y());
        }
        return false;
    }
    bool overGrid(const QPoint& global) const
    {
        return grid && grid->isVisible() && grid->rect().contains(grid->mapFromGlobal(global));
    }
    QPointer<QWidget> form;
    QPointer<FlexGrid> grid;
    QMetaObject::Connection gridWheel;
};

WheelFilter& filter()
{
    static WheelFilter instance;
    return instance;
}

FlexGrid* hookedGrid()
{
    return filter().form ? filter().grid.data() : nullptr;
}

} // namespace

void HookWheel(QWidget* form, bool wheelOn)
{
    if (!wheelOn)
        return;
    if (filter().form)
        UnhookWheel(filter().form, wheelOn);
    WheelFilter& hook = filter();
    hook.form = form;
    hook.grid = form->findChild<FlexGrid*>(QStringLiteral("Grid"));
    form->installEventFilter(&hook);
    if (hook.grid) {
        hook.grid->setWheelScrolling(false);
        hook.gridWheel = QObject::connect(
            hook.grid, &FlexGrid::Wheel, form, [form](int rotation) { callMouseWheel(form, rotation); });
    }
}

void UnhookWheel(QWidget* form, bool wheelOn)
{
    if (!wheelOn || !form || form != filter().form)
        return;
    WheelFilter& hook = filter();
    if (hook.grid) {
        QObject::disconnect(hook.gridWheel);
        hook.grid->setWheelScrolling(true);
    }
    form->removeEventFilter(&hook);
    hook.form = nullptr;
    hook.grid = nullptr;
}

bool GridNeedsScroll(FlexGrid* grid)
{
    const int last = grid->Rows() - 1;
    return !(grid->TopRow() == grid->FixedRows() && grid->RowIsVisible(last));
}

long ScrollGrid(long rotation)
{
    FlexGrid* grid = hookedGrid();
    if (!grid)
        return 0;
    if (rotation < 1)
        return std::min<long>(grid->TopRow() + 3, grid->Rows() - 1);
    return std::max<long>(grid->TopRow() - 3, 1);
}

} // namespace kb
