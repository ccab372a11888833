#pragma once

// The count a grid window's fill shows in its caption as it reads its rows.
// Each caption goes to the display as a title-bar change, which for
// thousands of rows costs more than the rows: the count is shown a few times
// a second, and the last one exactly once the rows are read.

#include <QElapsedTimer>
#include <QString>

class QWidget;

namespace kb {

class LoadingCount {
public:
    // The caption of a count: `prefix` and the count as `number` writes it.
    LoadingCount(QWidget& window, const QString& prefix, QString (*number)(long) = decimal);
    // The count after a row: shown when the last one shown is old enough.
    void row(long count);
    // The last count given, shown unless it already is.
    void end();

private:
    static QString decimal(long count) { return QString::number(count); }
    void show();

    QWidget& window_;
    QString prefix_;
    QString (*number_)(long);
    QElapsedTimer sinceShown_;
    long count_ = 0;
    bool pending_ = false;
};

} // namespace kb
