#pragma once

// The cells of a SpreadGrid, for its own source files: every cell's text in
// one array, row by row, and the few settings given to single cells, kept by
// cell. A grid of many thousand texts is so one array and no item per cell.

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace kb::spread {

class Model final : public QAbstractTableModel {
public:
    using Settings = QMap<int, QVariant>;
    // What moves when a cell moves.
    struct Cell {
        QString text;
        Settings own;
    };

    explicit Model(QObject* parent)
        : QAbstractTableModel(parent)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    // The text, and a cell's own settings by their roles.
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString& text(int col, int row) { return texts_[size_t(row) * size_t(cols_) + size_t(col)]; }
    const QString& text(int col, int row) const { return texts_[size_t(row) * size_t(cols_) + size_t(col)]; }
    bool hasOwn() const { return !own_.isEmpty(); }
    QVariant own(int col, int row, int role) const;
    // An invalid value drops the setting; answers whether anything changed.
    bool setOwn(int col, int row, int role, const QVariant& value);
    // The cells holding settings of their own, by column and row.
    QList<QPoint> ownCells() const;
    // A cell given a text or a setting of its own, though the text be empty.
    bool holds(int col, int row) const;

    // The cell's text and settings, leaving it empty; put them back anywhere.
    Cell take(int col, int row);
    void put(int col, int row, Cell cell);

    void resize(int cols, int rows);
    void insertRows(int row, int count);
    // The columns behind move left; an empty column is added at the end.
    void removeColumn(int col);
    void changed(int col1, int row1, int col2, int row2);

private:
    static quint64 key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
    // Settings follow their cells when rows or columns move.
    void moveOwn(const std::function<QPoint(QPoint)>& to);

    int rows_ = 0, cols_ = 0;
    std::vector<QString> texts_;
    QHash<quint64, Settings> own_;
};

} // namespace kb::spread
