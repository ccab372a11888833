#pragma once

// What SpreadGrid keeps of a cell beside its text: item data roles, for its
// own source files and its one-line accessors.

#include <QString>
#include <QtCore/qnamespace.h>

namespace kb {
class SpreadGrid;
}

namespace kb::spread {

enum Role {
    Kind = Qt::UserRole + 1,
    MaxLen,
    Min,
    Max,
    Decimals,
    Separator,
    Spin,
    SpinInc,
    SpinWrap,
    Entries,
    Selection,
    MaxDrop,
    CheckText,
    ButtonText,
    ButtonColor,
    ButtonTextColor,
    Tag,
    Locked,
    HAlign,
    Face,
};

// Draws the typed cells and makes their editors.
void installDelegate(SpreadGrid* grid);

} // namespace kb::spread
