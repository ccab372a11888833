#pragma once

namespace kb {
class FlexGrid;
}

namespace kbtest {

// Turns the mouse wheel over a grid's cells, notch by notch: a negative
// count toward the user (the rows move up), a positive one away.
void turnWheel(kb::FlexGrid* grid, int notches);

} // namespace kbtest
