// The roster window as the user waits for it, on a display: made, shown,
// filled from the 10,000-member sample squadron and painted, against a plain
// SQLite read of the same columns in the same order into a plain table model
// in a QTableView, shown and painted the same way (target: at most 2x).
// Needs an X display: run it under `xvfb-run -a`; without one it skips with
// the reason. Makes its sample with the mkdb program of the same build tree.
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "members/RosterGrid.h"
#include "platform/ui/FlexGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTableView>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

benchprogram::SampleUnit& sample()
{
    static benchprogram::SampleUnit s;
    return s;
}

bool onDisplay(benchmark::State& state)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return sample().ready(state);
    state.SkipWithError("no X display: run under xvfb-run -a");
    return false;
}

// Shown, then every event the display sends handled and the window's
// drawing sent to it and answered.
void waitPainted(QWidget& window)
{
    const QDeadlineTimer deadline(5000);
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        if (deadline.hasExpired())
            qFatal("the window was never shown");
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();
    QGuiApplication::sync();
    QApplication::processEvents();
}

// The Mem_ID and name of each grid row, top to bottom, for the raw side's
// check.
QStringList rowKeys(const kb::FlexGrid& grid)
{
    QStringList keys;
    for (int r = 1; r < grid.Rows(); ++r)
        keys << grid.TextMatrix(r, kb::GridWindow::colId) + u'|'
                + grid.TextMatrix(r, kb::GridWindow::colName);
    return keys;
}

QStringList& programKeys()
{
    static QStringList keys;
    return keys;
}

// The window made, shown and filled as its first activation does, and
// painted; its closing is not timed.
void RosterWindowShown(benchmark::State& state)
{
    if (!onDisplay(state))
        return;
    for (auto _ : state) {
        auto form = std::make_unique<kb::RosterGrid>();
        form->resize(1200, 700);
        form->show();
        form->Form_Activate();
        waitPainted(*form);
        state.PauseTiming();
        programKeys() = rowKeys(*form->Grid);
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(programKeys().size());
}
BENCHMARK(RosterWindowShown)->Unit(benchmark::kMillisecond);

// The columns the roster reads for each row, in the order of its name
// index.
const char* const kSelect = "SELECT Mem_ID, Squadron, Last, First, Cert, MemTypeStat, Tag, Rank, SquadRank, "
                            "Grade, SB_Status, SB_Where, "
                            "Address, Address2, City, State, Zip, Phone, Birthday, Memsex, Spouse, SpoCert, "
                            "Sposex, Wedding, Nickname, "
                            "NickOK, Seascout, OtherMember FROM Members ORDER BY Last, First";

// The texts of a table in one vector, row by row, shown by a plain view.
class TextModel : public QAbstractTableModel {
public:
    TextModel(std::vector<QString> cells, int columns)
        : cells_(std::move(cells))
        , columns_(columns)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(cells_.size()) / columns_;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return cells_[size_t(index.row()) * size_t(columns_) + size_t(index.column())];
    }
    QString text(int row, int column) const
    {
        return cells_[size_t(row) * size_t(columns_) + size_t(column)];
    }

private:
    std::vector<QString> cells_;
    int columns_;
};

QStringList rowKeys(const TextModel& model)
{
    QStringList keys;
    for (int r = 0; r < model.rowCount(); ++r)
        keys << model.text(r, 0) + u'|' + model.text(r, 2);
    return keys;
}

// The same rows read raw into a plain table model, one cell a column as the
// grid shows them (the name one cell), in a plain view shown and painted.
void RawReadIntoTableShown(benchmark::State& state)
{
    if (!onDisplay(state))
        return;
    sqlite3* db = benchprogram::openRaw(sample().path);
    QStringList keys;
    for (auto _ : state) {
        auto view = std::make_unique<QTableView>();
        view->resize(1200, 700);
        view->show();
        sqlite3_stmt* stmt = benchprogram::prepareRaw(db, kSelect);
        const int columns = sqlite3_column_count(stmt) - 1;
        const auto text = [stmt](int c) {
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
        };
        std::vector<QString> cells;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            cells.push_back(text(0));
            cells.push_back(text(1));
            cells.push_back(text(2) + QStringLiteral(", ") + text(3));
            for (int c = 4; c <= columns; ++c)
                cells.push_back(text(c));
        }
        sqlite3_finalize(stmt);
        auto model = std::make_unique<TextModel>(std::move(cells), columns);
        view->setModel(model.get());
        waitPainted(*view);
        state.PauseTiming();
        keys = rowKeys(*model);
        view.reset();
        model.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    sqlite3_close(db);
    if (!programKeys().isEmpty() && keys != programKeys())
        state.SkipWithError("the raw table's rows are not the roster's");
    state.counters["rows"] = double(keys.size());
}
BENCHMARK(RawReadIntoTableShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return benchprogram::run(
        argc, argv, [] {}, [] { kb::CloseDBObjects(); });
}
