#include "platform/ui/FlexGrid.h"

namespace kb {

FlexGrid::FlexGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
}

FlexGrid::~FlexGrid() = default;

} // namespace kb
