// FlowLayout: rows of widgets at their own sizes, wrapped at the width.
#include "platform/ui/FlowLayout.h"

#include <QWidget>

namespace kb {

FlowLayout::FlowLayout(QWidget* parent)
    : QLayout(parent)
{
}

FlowLayout::~FlowLayout()
{
    // takeAt unlinks each item before it is deleted and returns null once the list is empty, which
    // ends the loop. Deleting a QWidgetItem leaves its widget alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    if (index < 0 || index > items_.size())
        items_.append(item);
    else
        items_.insert(index, item);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    // Runs the same pass as setGeometry without moving anything, so the height promised matches
    // the rows later placed. The zero height is harmless because arrange reads only the position
    // and width of its area.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The widest single item: anything narrower cannot be shown whole.
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything in one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // spacing() can be -1 when no spacing is set, which would pull neighbours over each other.
    const int gap = std::max(spacing(), 0);
    // The items of each row first, then placed centred on the row's height.
    QList<QList<QLayoutItem*>> rows(1);
    int x = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const int width = item->sizeHint().width();
        // With a width of 100, a gap of 6 and three items of 40, the second ends at 86 and the
        // third would end at 132, so it wraps. The x > 0 test lets an item wider than the area
        // take a row of its own without leaving an empty row before it.
        if (x > 0 && x + gap + width > area.width()) {
            rows.append(QList<QLayoutItem*>());
            x = 0;
        }
        x += (x > 0 ? gap : 0) + width;
        rows.last().append(item);
    }
    const QMargins m = contentsMargins();
    if (rows.first().isEmpty())
        return m.top() + m.bottom();
    int y = area.y();
    for (const QList<QLayoutItem*>& row : rows) {
        if (row.isEmpty())
            continue;
        int height = 0;
        for (const QLayoutItem* item : row)
            height = std::max(height, item->sizeHint().height());
        int left = area.x();
        for (QLayoutItem* item : row) {
            const QSize size = item->sizeHint();
            // The spare height is halved: an item 20 high in a row of 30 sits 5 below the row's
            // top.
            if (apply)
                item->setGeometry(QRect(QPoint(left, y + (height - size.height()) / 2), size));
            left += size.width() + gap;
        }
        y += height + gap;
    }
    // The loop adds a gap after the last row too, so one is taken off. Rows of 30 and 20 with a
    // gap of 6 bring y to 62, giving 56 plus the margins.
    return y - gap - area.y() + m.top() + m.bottom();
}

} // namespace kb
