#pragma once

#include <QAbstractScrollArea>

namespace kb {

// A flexible grid of text cells with fixed header rows and columns.
// Properties are read through a member named as the property and written
// through set<Property>.
class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;
};

} // namespace kb
