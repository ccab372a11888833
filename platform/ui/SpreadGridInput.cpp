// SpreadGrid: drawing of the typed cells, their editors, and the user's
// clicks, drags, edits and tips, which raise the grid's events.
#include "platform/ui/SpreadGrid.h"

#include "platform/ui/SpreadGridModel.h"
#include "platform/ui/SpreadGridRoles.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

namespace kb {


using namespace spread;

// Every setting of a cell is read through the grid, which holds those given
// to blocks.
class SpreadDelegate : public QStyledItemDelegate {
public:
    // The grid is the parent and so deletes the delegate, which asks it for settings and hands the
    // user's edits back to it.
    explicit SpreadDelegate(SpreadGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }

    // Check box, button, combo box, number and float cells are drawn here piece by piece; other
    // kinds go to the base class, which picks up their look through initStyleOption().
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int kind = setting(index, Kind).toInt();
        if (kind != spreadCellCheckBox && kind != spreadCellButton && kind != spreadCellComboBox
            && kind != spreadCellNumber && kind != spreadCellFloat) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The pen and font set below would otherwise carry over to whatever the painter draws
        // next.
        painter->save();
        const QVariant back = setting(index, Qt::BackgroundRole);
        // The highlight wins over a cell's own background, except for a button, which looks the
        // same selected or not.
        painter->fillRect(option.rect,
            option.state & QStyle::State_Selected && kind != spreadCellButton
                ? option.palette.highlight()
                : (back.isValid() ? back.value<QBrush>() : option.palette.base()));
        const QVariant fore = setting(index, Qt::ForegroundRole);
        const QColor textColor = option.state & QStyle::State_Selected
            ? option.palette.highlightedText().color()
            : (fore.isValid() ? fore.value<QBrush>().color() : option.palette.text().color());
        QStyle* style = grid_->style();
        const QRect inner = option.rect.adjusted(2, 1, -2, -1);
        if (kind == spreadCellCheckBox) {
            QStyleOptionButton box;
            box.rect = inner;
            // The text "1" alone counts as ticked, the same test userClick() uses to flip the box;
            // an empty cell is drawn unticked.
            box.state = QStyle::State_Enabled
                | (index.data(Qt::DisplayRole).toString() == QLatin1String("1") ? QStyle::State_On
                                                                                : QStyle::State_Off);
            box.text = setting(index, CheckText).toString();
            box.palette = option.palette;
            // The style takes the label's colour from the palette, not from the painter's pen.
            box.palette.setColor(QPalette::WindowText, textColor);
            style->drawControl(QStyle::CE_CheckBox, &box, painter, grid_);
        } else if (kind == spreadCellButton) {
            QStyleOptionButton button;
            button.rect = inner;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.palette = option.palette;
            const QVariant face = setting(index, ButtonColor);
            if (face.isValid())
                button.palette.setColor(QPalette::Button, face.value<QColor>());
            // The style draws just the bevel; the caption follows as plain text so that it can
            // have a colour of its own.
            style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, grid_);
            const QVariant caption = setting(index, ButtonTextColor);
            painter->setPen(caption.isValid() ? caption.value<QColor>() : option.palette.buttonText().color());
            painter->setFont(option.font);
            painter->drawText(inner, Qt::AlignCenter, setting(index, ButtonText).toString());
        } else {
            QRect textRect = inner;
            if (kind == spreadCellComboBox) {
                // The arrow takes a strip at the right, at most 16 pixels wide. With inner 20 high
                // and its right edge at 97, the strip is 82 to 97 and the text ends at 80.
                const int arrow = std::min(inner.height(), 16);
                const QRect arrowRect(inner.right() - arrow + 1, inner.top(), arrow, inner.height());
                QStyleOption opt;
                opt.rect = arrowRect.adjusted(3, 3, -3, -3);
                opt.palette = option.palette;
                opt.palette.setColor(QPalette::ButtonText, textColor);
                style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, painter, grid_);
                textRect.setRight(arrowRect.left() - 2);
            }
            // Number and float cells show their formatted text, not the stored one: a float cell
            // holding 1234.5 with separators and no Decimals set shows 1,234.50.
            const QString text = grid_->shownText(index.column(), index.row());
            const QVariant font = setting(index, Qt::FontRole);
            painter->setPen(textColor);
            painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
            // The text is cut by the painter's own metrics, so the font has to be set before this.
            painter->drawText(textRect, int(alignment(index)),
                painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        }
        painter->restore();
    }

    // Returning null means that the cell cannot be edited in place. The editor is set up here but
    // gets its value later, in setEditorData().
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (setting(index, Locked).toBool())
            return nullptr;
        // Tells a setting that is missing from one that is 0: a Min of 0 stays 0, while an absent
        // Min gives the fallback.
        const auto number = [&](int role, double otherwise) {
            const QVariant value = setting(index, role);
            return value.isValid() ? value.toDouble() : otherwise;
        };
        const int kind = setting(index, Kind).toInt();
        switch (kind) {
        case spreadCellNumber:
        case spreadCellFloat: {
            auto* spin = new QDoubleSpinBox(parent);
            // Decimals come before the range because the spin box rounds its limits to them. The
            // defaults of 2 and 0 match those in shownText().
            spin->setDecimals(int(number(Decimals, kind == spreadCellFloat ? 2 : 0)));
            // Without a range of its own the cell needs these wide limits, since a spin box
            // otherwise stops at 99.99.
            spin->setRange(number(Min, -1e12), number(Max, 1e12));
            spin->setGroupSeparatorShown(setting(index, Separator).toBool());
            spin->setButtonSymbols(
                setting(index, Spin).toBool() ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
            spin->setSingleStep(number(SpinInc, 1.0));
            spin->setWrapping(setting(index, SpinWrap).toBool());
            spin->setAlignment(alignment(index));
            return spin;
        }
        case spreadCellComboBox: {
            auto* combo = new QComboBox(parent);
            combo->addItems(setting(index, Entries).toStringList());
            if (setting(index, MaxDrop).isValid())
                combo->setMaxVisibleItems(std::max(1, setting(index, MaxDrop).toInt()));
            return combo;
        }
        // Check boxes and buttons react to clicks and the space bar through userClick() instead of
        // an editor.
        case spreadCellStatic:
        case spreadCellCheckBox:
        case spreadCellButton:
            return nullptr;
        default: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            if (setting(index, MaxLen).isValid())
                edit->setMaxLength(std::max(1, setting(index, MaxLen).toInt()));
            edit->setAlignment(alignment(index));
            return edit;
        }
        }
    }

    // A stored text that is no number starts the spin box from 0, moved into its range if 0 lies
    // outside.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // A combo box is set by the stored index, not by the text, so equal entries stay apart:
        // with entries A, B, A and Selection 2 the third one is current. No Selection gives -1,
        // nothing chosen.
        const QVariant selected = setting(index, Selection);
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            spin->setValue(index.data(Qt::DisplayRole).toString().toDouble());
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(selected.isValid() ? selected.toInt() : -1);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(index.data(Qt::DisplayRole).toString());
    }

    // Edits go through the grid rather than into the model, so that locks, ranges and length
    // limits apply and the grid's events are raised.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            grid_->userSetText(index.column(), index.row(), QString::number(spin->value(), 'f', spin->decimals()));
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            grid_->userSelectEntry(index.column(), index.row(), combo->currentIndex());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            grid_->userSetText(index.column(), index.row(), edit->text());
    }

protected:
    // The base class fills the option from the model, which knows just the cells' own settings.
    // Those given to blocks are laid over it here, so the base call has to come first.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = alignment(index);
        if (const QVariant back = setting(index, Qt::BackgroundRole); back.isValid())
            option->backgroundBrush = back.value<QBrush>();
        if (const QVariant fore = setting(index, Qt::ForegroundRole); fore.isValid())
            option->palette.setBrush(QPalette::Text, fore.value<QBrush>());
        if (const QVariant font = setting(index, Qt::FontRole); font.isValid()) {
            option->font = font.value<QFont>();
            // The metrics must follow the font, or the text would be laid out and cut by the old
            // font's widths.
            option->fontMetrics = QFontMetrics(option->font);
        }
    }

private:
    // An invalid result means that neither the cell nor a block has the setting. Mind the order:
    // the grid takes the column first, a model index is made row first.
    QVariant setting(const QModelIndex& index, int role) const
    {
        return grid_->format(index.column(), index.row(), role);
    }

    // Painting and editors share this, so a text keeps its place when editing starts. Without
    // HAlign, numbers and floats stand right and other kinds left.
    Qt::Alignment alignment(const QModelIndex& index) const
    {
        const QVariant align = setting(index, HAlign);
        const int kind = setting(index, Kind).toInt();
        const int h = align.isValid() ? align.toInt()
                                      : (kind == spreadCellNumber || kind == spreadCellFloat ? spreadAlignRight
                                                                                             : spreadAlignLeft);
        const Qt::Alignment horizontal
            = h == spreadAlignRight ? Qt::AlignRight : (h == spreadAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft);
        return horizontal | Qt::AlignVCenter;
    }

    // Not owned; it is the delegate's parent.
    SpreadGrid* grid_;
};

// A view does not take ownership of its delegate; the parent passed here is what gets it deleted.
void spread::installDelegate(SpreadGrid* grid)
{
    grid->setItemDelegate(new SpreadDelegate(grid));
}

// Reached from a mouse release and from the space bar. A locked cell neither flips nor raises
// ButtonClicked, but CellClick is raised for it all the same, and after ButtonClicked where both
// apply.
void SpreadGrid::userClick(int col, int row)
{
    checkCell(col, row);
    if (cells_->holds(col, row) && !format(col, row, Locked).toBool()) {
        const int kind = format(col, row, Kind).toInt();
        if (kind == spreadCellCheckBox) {
            // A text other than "1", an empty one included, becomes "1"; "1" becomes "0". The
            // event carries the new state.
            const bool ticked = cells_->text(col, row) != QLatin1String("1");
            write(col, row, ticked ? QStringLiteral("1") : QStringLiteral("0"));
            emit ButtonClicked(col, row, ticked ? 1 : 0);
        } else if (kind == spreadCellButton) {
            emit ButtonClicked(col, row, 0);
        }
    }
    emit CellClick(col, row);
}

// Locked cells and unchanged texts are dropped without an event. Otherwise the text is written and
// the formulas worked out before Change is raised, so a handler sees the new results.
void SpreadGrid::userSetText(int col, int row, const QString& text)
{
    if (format(col, row, Locked).toBool() || TextAt(col, row) == text)
        return;
    // A number or float cell refuses a value outside its range.
    const int kind = format(col, row, Kind).toInt();
    // A text that is no number skips the range test and is written as it is; a limit that is not
    // set does not count.
    if (kind == spreadCellNumber || kind == spreadCellFloat) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        const QVariant low = format(col, row, Min), high = format(col, row, Max);
        if (ok && ((low.isValid() && value < low.toDouble()) || (high.isValid() && value > high.toDouble())))
            return;
    }
    // Too long a text is cut, not refused, and a limit below 1 counts as 1.
    const QVariant max = format(col, row, MaxLen);
    write(col, row, max.isValid() ? text.left(std::max(1, max.toInt())) : text);
    recalc();
    emit Change(col, row);
}

// An index of -1 is allowed and clears the choice. Choosing the current entry again does nothing,
// so ComboSelChange stands for a real change.
void SpreadGrid::userSelectEntry(int col, int row, int index)
{
    checkCell(col, row);
    const QStringList entries = format(col, row, Entries).toStringList();
    const QVariant selected = format(col, row, Selection);
    if (format(col, row, Locked).toBool() || index < -1 || index >= entries.size()
        || index == (selected.isValid() ? selected.toInt() : -1))
        return;
    // The index and the entry's text are stored together: the editor reads the index, painting the
    // text. For -1, value() gives an empty text.
    setOwn(col, row, Selection, index);
    write(col, row, entries.value(index));
    emit ComboSelChange(col, row, index);
}

// The grid's own move happens only when no handler cancels it.
void SpreadGrid::userDropBlock(int col, int row, int col2, int row2, int newCol, int newRow)
{
    // The handler gets the flag by reference and its answer is read straight after the signal, so
    // it must be connected directly.
    bool cancel = false;
    emit DragDropBlock(col, row, col2, row2, newCol, newRow, cancel);
    if (cancel)
        return;
    // The corners may come in either order: from column 4, row 5 to column 2, row 3 gives a start
    // of 2, 3 and a size of 3 by 3.
    const int c1 = std::min(col, col2), r1 = std::min(row, row2);
    const int width = std::abs(col2 - col) + 1, height = std::abs(row2 - row) + 1;
    // take() carries just what a cell holds itself, so block settings are first written into the
    // cells. Doing the same at the target cuts its blocks there; otherwise a moved cell without,
    // say, a background would take on that of its new place.
    ownBlockFormats({c1, r1, c1 + width - 1, r1 + height - 1});
    ownBlockFormats({newCol, newRow, newCol + width - 1, newRow + height - 1});
    std::vector<Model::Cell> moved;
    // The whole block is lifted before the first cell is put down, because source and target may
    // overlap: moved one column right, the first column would otherwise overwrite the second.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            moved.push_back(cells_->take(c1 + c, r1 + r));
    // The cells were stored row by row, hence r * width + c. Those that would land beyond the last
    // row or column are dropped.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (newRow + r < rowCount() && newCol + c < columnCount())
                cells_->put(newCol + c, newRow + r, std::move(moved[size_t(r * width + c)]));
    // take() and put() do not keep the measured widths up to date. For columns 2 to 3 moved to 6,
    // columns 2 to 7 are forgotten and measured again when asked for.
    forgetWidths(std::min(c1, newCol), std::max(c1, newCol) + width - 1);
    cellsChanged(0, 0, columnCount() - 1, rowCount() - 1);
    recalc();
}

// Tips come from the TextTipFetch handler, which fills in the text. An empty answer hides a tip
// still showing, and a long one is cut to 50 characters.
bool SpreadGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid())
            emit TextTipFetch(index.column(), index.row(), tip);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip.left(50), viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

// Notes where the press began; mouseMoveEvent() and mouseReleaseEvent() decide from that between a
// drag and a click.
void SpreadGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    dragging_ = false;
    // Column in x, row in y; -1, -1 stands for a press outside the cells.
    pressCell_ = index.isValid() ? QPoint(index.column(), index.row()) : QPoint(-1, -1);
    if (index.isValid() && event->button() == Qt::RightButton) {
        emit RightClick(index.column(), index.row(), event->globalPosition().toPoint());
        return;
    }
    // A press inside the selected block may start dragging the block.
    const QItemSelection selected = selectionModel()->selection();
    // The base class would reduce the selection to the pressed cell, so it is not told of the
    // press. This holds for one block of several cells; a single selected cell takes the normal
    // way.
    if (index.isValid() && event->button() == Qt::LeftButton && selectionModel()->isSelected(index)
        && selected.size() == 1 && !(selected.first().height() == 1 && selected.first().width() == 1)) {
        return;
    }
    QTableView::mousePressEvent(event);
}

void SpreadGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton && pressCell_.x() >= 0 && !selectionModel()->selection().isEmpty()
        && selectionModel()->isSelected(model()->index(pressCell_.y(), pressCell_.x()))) {
        dragging_ = true;
        // Leaving the cells changes the cursor but does not end the drag, so the user can come
        // back; the release decides.
        const bool inside = indexAt(event->position().toPoint()).isValid();
        viewport()->setCursor(inside ? dragCursor_ : refusedCursor_);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

// Ends a drag with a drop, or turns a press and release on the same cell into a click.
void SpreadGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (dragging_) {
        dragging_ = false;
        viewport()->unsetCursor();
        const QItemSelectionRange block = selectionModel()->selection().first();
        // The cell under the pointer becomes the block's top left corner: columns 2 to 3 dropped
        // on column 6 land in 6 to 7. A release outside the cells moves nothing.
        if (index.isValid())
            userDropBlock(block.left(), block.top(), block.right(), block.bottom(), index.column(), index.row());
        return;
    }
    QTableView::mouseReleaseEvent(event);
    // The base class has finished with the release by now, so handlers of the click find the
    // selection settled.
    if (event->button() == Qt::LeftButton && index.isValid()
        && QPoint(index.column(), index.row()) == pressCell_)
        userClick(index.column(), index.row());
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton)
        emit CellDblClick(index.column(), index.row());
}

// Space without modifiers works a check box or button like a click, CellClick included. In other
// kinds of cell the key goes to the base class.
void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex index = currentIndex();
    if (event->key() == Qt::Key_Space && index.isValid() && event->modifiers() == Qt::NoModifier) {
        const int kind = format(index.column(), index.row(), Kind).toInt();
        if (kind == spreadCellCheckBox || kind == spreadCellButton) {
            userClick(index.column(), index.row());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace kb
