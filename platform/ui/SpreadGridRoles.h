#pragma once

// What SpreadGrid keeps of a cell beside its text: item data roles, for its
// own source files and its one-line accessors.

#include <QString>
#include <QtCore/qnamespace.h>

class QTableWidgetItem;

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

// The text a number or float cell shows: its decimals and separators.
QString numberText(const QTableWidgetItem* item, const QString& text);

// Draws the typed cells and makes their editors.
void installDelegate(SpreadGrid* grid);

} // namespace kb::spread
