#pragma once

// A layout that places its widgets left to right and starts a new row when
// the next one does not fit, so that a tool strip of fixed-width buttons and
// frames is never squeezed into overlapping controls in a narrow window.

#include <QLayout>
#include <QList>

namespace kb {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // As a box layout's: inserts before the item at `index` (at the end
    // when out of range).
    void insertWidget(int index, QWidget* widget);
    // Rows are packed to the left: a stretch adds nothing.
    void addStretch(int = 0) { }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `apply` is false);
    // returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
};

} // namespace kb
