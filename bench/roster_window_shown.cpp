// The roster window as the user waits for it, on a display: made, shown,
// filled from the 10,000-member sample squadron and painted, against a plain
// SQLite read of the same columns in the same order into a plain
// QTableWidget shown and painted the same way (target: at most 2x). Needs an
// X display: run it under `xvfb-run -a`; without one it skips with the
// reason. Makes its sample with the mkdb program of the same build tree.
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "members/RosterGrid.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QTableWidget>
#include <QDeadlineTimer>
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

QStringList rowKeys(const QTableWidget& table)
{
    QStringList keys;
    for (int r = 0; r < table.rowCount(); ++r)
        keys << table.item(r, 0)->text() + u'|' + table.item(r, 2)->text();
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

// The same rows read raw into a plain table widget, one cell a column as
// the grid shows them (the name one cell), shown and painted.
void RawReadIntoTableShown(benchmark::State& state)
{
    if (!onDisplay(state))
        return;
    sqlite3* db = benchprogram::openRaw(sample().path);
    QStringList keys;
    for (auto _ : state) {
        auto table = std::make_unique<QTableWidget>();
        table->resize(1200, 700);
        table->show();
        sqlite3_stmt* count = benchprogram::prepareRaw(db, "SELECT count(*) FROM Members");
        sqlite3_step(count);
        table->setRowCount(sqlite3_column_int(count, 0));
        sqlite3_finalize(count);
        sqlite3_stmt* stmt = benchprogram::prepareRaw(db, kSelect);
        const int columns = sqlite3_column_count(stmt);
        table->setColumnCount(columns - 1);
        const auto text = [stmt](int c) {
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
        };
        int r = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            table->setItem(r, 0, new QTableWidgetItem(text(0)));
            table->setItem(r, 1, new QTableWidgetItem(text(1)));
            table->setItem(r, 2, new QTableWidgetItem(text(2) + QStringLiteral(", ") + text(3)));
            for (int c = 4; c < columns; ++c)
                table->setItem(r, c - 1, new QTableWidgetItem(text(c)));
            ++r;
        }
        sqlite3_finalize(stmt);
        waitPainted(*table);
        state.PauseTiming();
        keys = rowKeys(*table);
        table.reset();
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
