// SpreadGrid: drawing of the typed cells, their editors, and the user's
// clicks, drags, edits and tips, which raise the grid's events.
#include "platform/ui/SpreadGrid.h"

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

namespace {

Qt::Alignment alignmentOf(const QModelIndex& index)
{
    const QVariant align = index.data(HAlign);
    const int kind = index.data(Kind).toInt();
    const int h = align.isValid() ? align.toInt()
                                  : (kind == spreadCellNumber || kind == spreadCellFloat ? spreadAlignRight
                                                                                         : spreadAlignLeft);
    const Qt::Alignment horizontal
        = h == spreadAlignRight ? Qt::AlignRight : (h == spreadAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    return horizontal | Qt::AlignVCenter;
}

} // namespace

class SpreadDelegate : public QStyledItemDelegate {
public:
    explicit SpreadDelegate(SpreadGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int kind = index.data(Kind).toInt();
        if (kind != spreadCellCheckBox && kind != spreadCellButton && kind != spreadCellComboBox
            && kind != spreadCellNumber && kind != spreadCellFloat) {
            QStyleOptionViewItem opt(option);
            opt.displayAlignment = alignmentOf(index);
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        painter->save();
        const QVariant back = index.data(Qt::BackgroundRole);
        painter->fillRect(option.rect,
            option.state & QStyle::State_Selected && kind != spreadCellButton
                ? option.palette.highlight()
                : (back.isValid() ? back.value<QBrush>() : option.palette.base()));
        const QVariant fore = index.data(Qt::ForegroundRole);
        const QColor textColor = option.state & QStyle::State_Selected
            ? option.palette.highlightedText().color()
            : (fore.isValid() ? fore.value<QBrush>().color() : option.palette.text().color());
        QStyle* style = grid_->style();
        const QRect inner = option.rect.adjusted(2, 1, -2, -1);
        if (kind == spreadCellCheckBox) {
            QStyleOptionButton box;
            box.rect = inner;
            box.state = QStyle::State_Enabled
                | (index.data(Qt::DisplayRole).toString() == QLatin1String("1") ? QStyle::State_On
                                                                                : QStyle::State_Off);
            box.text = index.data(CheckText).toString();
            box.palette = option.palette;
            box.palette.setColor(QPalette::WindowText, textColor);
            style->drawControl(QStyle::CE_CheckBox, &box, painter, grid_);
        } else if (kind == spreadCellButton) {
            QStyleOptionButton button;
            button.rect = inner;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.palette = option.palette;
            const QVariant face = index.data(ButtonColor);
            if (face.isValid())
                button.palette.setColor(QPalette::Button, face.value<QColor>());
            style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, grid_);
            const QVariant caption = index.data(ButtonTextColor);
            painter->setPen(caption.isValid() ? caption.value<QColor>() : option.palette.buttonText().color());
            painter->setFont(option.font);
            painter->drawText(inner, Qt::AlignCenter, index.data(ButtonText).toString());
        } else {
            QRect textRect = inner;
            if (kind == spreadCellComboBox) {
                const int arrow = std::min(inner.height(), 16);
                const QRect arrowRect(inner.right() - arrow + 1, inner.top(), arrow, inner.height());
                QStyleOption opt;
                opt.rect = arrowRect.adjusted(3, 3, -3, -3);
                opt.palette = option.palette;
                opt.palette.setColor(QPalette::ButtonText, textColor);
                style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, painter, grid_);
                textRect.setRight(arrowRect.left() - 2);
            }
            const QTableWidgetItem* item = grid_->itemFromIndex(index);
            const QString text = kind == spreadCellComboBox || !item
                ? index.data(Qt::DisplayRole).toString()
                : numberText(item, item->text());
            painter->setPen(textColor);
            painter->setFont(index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>()
                                                                 : option.font);
            painter->drawText(textRect, int(alignmentOf(index)),
                painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        }
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.data(Locked).toBool())
            return nullptr;
        switch (index.data(Kind).toInt()) {
        case spreadCellNumber:
        case spreadCellFloat: {
            auto* spin = new QDoubleSpinBox(parent);
            const int kind = index.data(Kind).toInt();
            const QVariant places = index.data(Decimals);
            spin->setDecimals(places.isValid() ? places.toInt() : (kind == spreadCellFloat ? 2 : 0));
            spin->setRange(index.data(Min).isValid() ? index.data(Min).toDouble() : -1e12,
                index.data(Max).isValid() ? index.data(Max).toDouble() : 1e12);
            spin->setGroupSeparatorShown(index.data(Separator).toBool());
            spin->setButtonSymbols(
                index.data(Spin).toBool() ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
            spin->setSingleStep(index.data(SpinInc).isValid() ? index.data(SpinInc).toDouble() : 1.0);
            spin->setWrapping(index.data(SpinWrap).toBool());
            spin->setAlignment(alignmentOf(index));
            return spin;
        }
        case spreadCellComboBox: {
            auto* combo = new QComboBox(parent);
            combo->addItems(index.data(Entries).toStringList());
            if (index.data(MaxDrop).isValid())
                combo->setMaxVisibleItems(std::max(1, index.data(MaxDrop).toInt()));
            return combo;
        }
        case spreadCellStatic:
        case spreadCellCheckBox:
        case spreadCellButton:
            return nullptr;
        default: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            if (index.data(MaxLen).isValid())
                edit->setMaxLength(std::max(1, index.data(MaxLen).toInt()));
            edit->setAlignment(alignmentOf(index));
            return edit;
        }
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            spin->setValue(index.data(Qt::DisplayRole).toString().toDouble());
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(index.data(Selection).isValid() ? index.data(Selection).toInt() : -1);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(index.data(Qt::DisplayRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            grid_->userSetText(index.column(), index.row(), QString::number(spin->value(), 'f', spin->decimals()));
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            grid_->userSelectEntry(index.column(), index.row(), combo->currentIndex());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            grid_->userSetText(index.column(), index.row(), edit->text());
    }

private:
    SpreadGrid* grid_;
};

void spread::installDelegate(SpreadGrid* grid)
{
    grid->setItemDelegate(new SpreadDelegate(grid));
}

void SpreadGrid::userClick(int col, int row)
{
    if (QTableWidgetItem* item = cell(col, row, false); item && !item->data(Locked).toBool()) {
        const int kind = item->data(Kind).toInt();
        if (kind == spreadCellCheckBox) {
            const bool ticked = item->text() != QLatin1String("1");
            item->setText(ticked ? QStringLiteral("1") : QStringLiteral("0"));
            emit ButtonClicked(col, row, ticked ? 1 : 0);
        } else if (kind == spreadCellButton) {
            emit ButtonClicked(col, row, 0);
        }
    }
    emit CellClick(col, row);
}

void SpreadGrid::userSetText(int col, int row, const QString& text)
{
    QTableWidgetItem* item = cell(col, row);
    if (item->data(Locked).toBool() || item->text() == text)
        return;
    // A number or float cell refuses a value outside its range.
    const int kind = item->data(Kind).toInt();
    if (kind == spreadCellNumber || kind == spreadCellFloat) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        const QVariant low = item->data(Min), high = item->data(Max);
        if (ok && ((low.isValid() && value < low.toDouble()) || (high.isValid() && value > high.toDouble())))
            return;
    }
    const QVariant max = item->data(MaxLen);
    item->setText(max.isValid() ? text.left(std::max(1, max.toInt())) : text);
    recalc();
    emit Change(col, row);
}

void SpreadGrid::userSelectEntry(int col, int row, int index)
{
    QTableWidgetItem* item = cell(col, row);
    const QStringList entries = item->data(Entries).toStringList();
    if (item->data(Locked).toBool() || index < -1 || index >= entries.size()
        || index == (item->data(Selection).isValid() ? item->data(Selection).toInt() : -1))
        return;
    item->setData(Selection, index);
    item->setText(entries.value(index));
    emit ComboSelChange(col, row, index);
}

// The grid's own move happens only when no handler cancels it.
void SpreadGrid::userDropBlock(int col, int row, int col2, int row2, int newCol, int newRow)
{
    bool cancel = false;
    emit DragDropBlock(col, row, col2, row2, newCol, newRow, cancel);
    if (cancel)
        return;
    const int c1 = std::min(col, col2), r1 = std::min(row, row2);
    const int width = std::abs(col2 - col) + 1, height = std::abs(row2 - row) + 1;
    std::vector<QTableWidgetItem*> moved;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            moved.push_back(takeItem(r1 + r, c1 + c));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            QTableWidgetItem* item = moved[r * width + c];
            if (newRow + r < rowCount() && newCol + c < columnCount())
                setItem(newRow + r, newCol + c, item);
            else
                delete item;
        }
    recalc();
}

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
    return QTableWidget::viewportEvent(event);
}

void SpreadGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    dragging_ = false;
    pressCell_ = index.isValid() ? QPoint(index.column(), index.row()) : QPoint(-1, -1);
    if (index.isValid() && event->button() == Qt::RightButton) {
        emit RightClick(index.column(), index.row(), event->globalPosition().toPoint());
        return;
    }
    // A press inside the selected block may start dragging the block.
    if (index.isValid() && event->button() == Qt::LeftButton && selectionModel()->isSelected(index)
        && selectedRanges().size() == 1 && !(selectedRanges().first().rowCount() == 1
            && selectedRanges().first().columnCount() == 1)) {
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void SpreadGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton && pressCell_.x() >= 0 && !selectedRanges().isEmpty()
        && selectionModel()->isSelected(model()->index(pressCell_.y(), pressCell_.x()))) {
        dragging_ = true;
        const bool inside = indexAt(event->position().toPoint()).isValid();
        viewport()->setCursor(inside ? dragCursor_ : refusedCursor_);
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (dragging_) {
        dragging_ = false;
        viewport()->unsetCursor();
        const QTableWidgetSelectionRange block = selectedRanges().first();
        if (index.isValid())
            userDropBlock(block.leftColumn(), block.topRow(), block.rightColumn(), block.bottomRow(),
                index.column(), index.row());
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid()
        && QPoint(index.column(), index.row()) == pressCell_)
        userClick(index.column(), index.row());
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton)
        emit CellDblClick(index.column(), index.row());
}

void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex index = currentIndex();
    if (event->key() == Qt::Key_Space && index.isValid() && event->modifiers() == Qt::NoModifier) {
        const int kind = index.data(Kind).toInt();
        if (kind == spreadCellCheckBox || kind == spreadCellButton) {
            userClick(index.column(), index.row());
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace kb
