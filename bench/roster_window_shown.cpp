// The roster window as the user waits for it, on a display: made, shown,
// filled from the 10,000-member sample squadron and painted, against a plain
// SQLite read of the same columns in the same order into a plain table model
// in a QTableView, shown and painted the same way (target: at most 2x),
// warm and at first opening (a fresh run of this program, which opens the
// window once). Needs an X display: run it under `xvfb-run -a`; without one it skips with
// the reason. Makes its sample with the mkdb program of the same build tree.
#include "bench/BenchSample.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "members/RosterGrid.h"
#include "platform/ui/FlexGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <ctime>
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
// painted.
std::unique_ptr<kb::RosterGrid> showRoster()
{
    auto form = std::make_unique<kb::RosterGrid>();
    form->resize(1200, 700);
    form->show();
    form->Form_Activate();
    waitPainted(*form);
    return form;
}

// Its closing is not timed.
void RosterWindowShown(benchmark::State& state)
{
    if (!onDisplay(state))
        return;
    for (auto _ : state) {
        auto form = showRoster();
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

// The texts of a table in one vector, row by row, shown by a plain view;
// the texts of the roster's columns as its grid shows them (the name one
// cell). Kept between openings, as a program keeps its table: each fill
// takes the room the one before left rather than growing a new vector.
class TextModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || columns_ == 0 ? 0 : int(cells_.size()) / columns_;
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
    // The statement's rows, stepped once.
    void fill(sqlite3_stmt* stmt)
    {
        const auto text = [stmt](int c) {
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
        };
        beginResetModel();
        columns_ = sqlite3_column_count(stmt) - 1;
        cells_.clear();
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            cells_.push_back(text(0));
            cells_.push_back(text(1));
            cells_.push_back(text(2) + QStringLiteral(", ") + text(3));
            for (int c = 4; c <= columns_; ++c)
                cells_.push_back(text(c));
        }
        endResetModel();
    }

private:
    std::vector<QString> cells_;
    int columns_ = 0;
};

QStringList rowKeys(const TextModel& model)
{
    QStringList keys;
    for (int r = 0; r < model.rowCount(); ++r)
        keys << model.text(r, 0) + u'|' + model.text(r, 2);
    return keys;
}

// The same rows read raw into `model`, in a plain view shown and painted.
std::unique_ptr<QTableView> showRawTable(sqlite3* db, TextModel& model)
{
    auto view = std::make_unique<QTableView>();
    view->resize(1200, 700);
    view->show();
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db, kSelect);
    model.fill(stmt);
    sqlite3_finalize(stmt);
    view->setModel(&model);
    waitPainted(*view);
    return view;
}

void RawReadIntoTableShown(benchmark::State& state)
{
    if (!onDisplay(state))
        return;
    sqlite3* db = benchprogram::openRaw(sample().path);
    TextModel model;
    QStringList keys;
    for (auto _ : state) {
        auto view = showRawTable(db, model);
        state.PauseTiming();
        keys = rowKeys(model);
        view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    sqlite3_close(db);
    if (!programKeys().isEmpty() && keys != programKeys())
        state.SkipWithError("the raw table's rows are not the roster's");
    state.counters["rows"] = double(keys.size());
}
BENCHMARK(RawReadIntoTableShown)->Unit(benchmark::kMillisecond);

// At first opening: a fresh run of this program makes its own sample, shows
// the window (or the raw table, its database opened as it opens) once and
// answers the time it took, wall and CPU, in milliseconds, and the rows it
// showed, checked as the warm runs check theirs. The CPU time is the fresh
// run's, as the counter "cpu_ms". A window of text stands for the program's
// main window, on the display before the roster opens.
const QString kFirstOpening = QStringLiteral("--first-opening=");

double cpuMilliseconds()
{
    timespec cpu {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
}

// In the fresh run: the first opening of `side`, its times and rows
// printed; the program's answer.
int openFirst(const QString& side)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !sample().error.isEmpty())
        return 1;
    QLabel mainWindow(QStringLiteral("Keelbook"));
    mainWindow.resize(800, 600);
    mainWindow.show();
    waitPainted(mainWindow);
    QElapsedTimer wall;
    const double cpu = cpuMilliseconds();
    wall.start();
    double took = 0, used = 0;
    const auto stop = [&] {
        took = double(wall.nsecsElapsed()) / 1e6;
        used = cpuMilliseconds() - cpu;
    };
    QStringList keys;
    if (side == QLatin1String("roster")) {
        const auto form = showRoster();
        stop();
        keys = rowKeys(*form->Grid);
    } else {
        sqlite3* db = benchprogram::openRaw(sample().path);
        TextModel model;
        const auto view = showRawTable(db, model);
        stop();
        keys = rowKeys(model);
        sqlite3_close(db);
    }
    printf("%f %f\n", took, used);
    printf("%s\n", qPrintable(keys.join(u'\t')));
    kb::CloseDBObjects();
    return 0;
}

void FirstOpening(benchmark::State& state, const char* side)
{
    if (!onDisplay(state))
        return;
    double cpu = 0;
    QStringList keys;
    for (auto _ : state) {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {kFirstOpening + QString::fromLatin1(side)});
        const bool ran = run.waitForFinished(300000) && run.exitCode() == 0;
        const QStringList lines = QString::fromLocal8Bit(run.readAllStandardOutput()).split(u'\n');
        const QStringList times = lines.value(0).split(u' ');
        if (!ran || times.size() != 2) {
            state.SkipWithError("the fresh run showed nothing: run under xvfb-run -a");
            return;
        }
        state.SetIterationTime(times[0].toDouble() / 1e3);
        cpu += times[1].toDouble();
        keys = lines.value(1).split(u'\t');
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["rows"] = double(keys.size());
    if (QLatin1String(side) == QLatin1String("roster"))
        programKeys() = keys;
    else if (!programKeys().isEmpty() && keys != programKeys())
        state.SkipWithError("the fresh run's rows are not the roster's");
}
BENCHMARK_CAPTURE(FirstOpening, RosterWindow, "roster")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(FirstOpening, RawTable, "raw")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc == 2 && QString::fromLocal8Bit(argv[1]).startsWith(kFirstOpening))
        return benchprogram::runInApplication(
            argc, argv, [&] { return openFirst(QString::fromLocal8Bit(argv[1]).mid(kFirstOpening.size())); });
    return benchprogram::run(
        argc, argv, [] {}, [] { kb::CloseDBObjects(); });
}
