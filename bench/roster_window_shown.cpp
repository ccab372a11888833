// The roster window as the user waits for it, on a display: made, shown,
// filled from the 10,000-member sample squadron and painted, against the
// roster's raw work (bench/RawRoster.h: the squadrons' names, then the same
// columns stepped once through SQLite and made into the roster's texts)
// into a new plain table model in a QTableView, shown and painted the same
// way, every shown cell checked equal to the roster's (target: at most 2x),
// warm and at first opening (a fresh run of this program, which opens the
// window once). Needs an X display: run it under `xvfb-run -a`; without one
// it skips with the reason. Makes its sample with the mkdb program of the
// same build tree.
#include "bench/BenchSample.h"
#include "bench/RawRoster.h"
#include "bench/RawSqlite.h"
#include "core/DBcommon.h"
#include "members/RosterGrid.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QWindow>
#include <algorithm>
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

// The texts a grid shows, a line a row (its cells joined by tabs), its
// caption row first: what each side's check compares.
template<typename Grid> QStringList shownRows(const Grid& grid, int rows, int cols)
{
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << grid.text(r, c);
        lines << cells.join(u'\t');
    }
    return lines;
}

QStringList shownRows(const kb::FlexGrid& grid)
{
    struct Cells {
        const kb::FlexGrid& grid;
        QString text(int r, int c) const { return grid.TextMatrix(r, c); }
    };
    return shownRows(Cells {grid}, grid.Rows(), grid.Cols());
}

QStringList shownRows(const benchprogram::TextTable& table)
{
    return shownRows(table, table.rowCount(), table.columnCount());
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

// A window's closing is not timed: the pass before each closes the window
// of the one before.
template<typename Window> void closeShown(std::unique_ptr<Window>& window)
{
    window.reset();
    QApplication::processEvents();
}

// The rows the roster showed at its last opening.
QStringList& programRows()
{
    static QStringList rows;
    return rows;
}

// The rows the roster shows, from an opening made now when none was yet:
// a raw side that runs first is checked too.
const QStringList& rosterRows()
{
    if (programRows().isEmpty()) {
        auto form = showRoster();
        programRows() = shownRows(*form->Grid);
        closeShown(form);
    }
    return programRows();
}

// The first row where a side's texts differ from the roster's; empty when
// they are the same.
QString differenceFromRoster(const QStringList& rows)
{
    if (rows == rosterRows())
        return {};
    for (qsizetype r = 0; r < std::max(rows.size(), programRows().size()); ++r)
        if (rows.value(r) != programRows().value(r))
            return QStringLiteral("row %1 shows \"%2\", the roster \"%3\"")
                .arg(r)
                .arg(rows.value(r), programRows().value(r));
    return {};
}

void RosterWindowShown(benchmark::State& state)
{
    if (!onDisplay(state))
        return;
    std::unique_ptr<kb::RosterGrid> form;
    benchprogram::timePasses(state, [&] { closeShown(form); }, [&] { form = showRoster(); });
    if (form)
        programRows() = shownRows(*form->Grid);
    closeShown(form);
    state.counters["rows"] = double(programRows().size() - 1);
}
TIMED_BENCHMARK(RosterWindowShown, 10);

// The roster's caption row, read before the raw side is timed: the raw
// window shows the same captions as its first row.
QStringList rosterCaptions()
{
    return rosterRows().value(0).split(u'\t');
}

// A raw window: the squadrons' names read, as each roster window reads them
// when it loads, and the roster's columns read raw into a new plain table
// model, as each opening of the roster fills a new grid, in a plain view
// shown and painted. `db` and `ref` are the unit and reference databases.
struct RawWindow {
    benchprogram::TextTable table;
    QTableView view;
};

std::unique_ptr<RawWindow> showRawTable(sqlite3* db, sqlite3* ref, const QStringList& captions)
{
    auto window = std::make_unique<RawWindow>();
    window->view.resize(1200, 700);
    window->view.show();
    benchprogram::rawRoster(db, window->table, captions, benchprogram::rawSquadronNames(ref));
    window->view.setModel(&window->table);
    waitPainted(window->view);
    return window;
}

void RawReadIntoTableShown(benchmark::State& state)
{
    if (!onDisplay(state))
        return;
    const QStringList captions = rosterCaptions();
    sqlite3* db = benchprogram::openRaw(sample().path);
    sqlite3* ref = benchprogram::openRaw(sample().filePath(QStringLiteral("hqref.mdb")));
    std::unique_ptr<RawWindow> window;
    benchprogram::timePasses(state, [&] { closeShown(window); }, [&] { window = showRawTable(db, ref, captions); });
    QStringList rows;
    if (window)
        rows = shownRows(window->table);
    closeShown(window);
    sqlite3_close(ref);
    sqlite3_close(db);
    state.counters["rows"] = double(rows.size() - 1);
    if (const QString differs = differenceFromRoster(rows); !differs.isEmpty())
        state.SkipWithError(qPrintable(differs));
}
TIMED_BENCHMARK(RawReadIntoTableShown, 10);

// At first opening: a fresh run of this program makes its own sample, shows
// the window (or the raw table, its databases opened as the program opens
// its own) once and answers the time it took, wall and CPU, in
// milliseconds, and the rows it showed, checked as the warm runs check
// theirs. The CPU time is the fresh run's, as the counter "cpu_ms". A window
// of text stands for the program's main window, on the display before the
// roster opens. The raw run is given the roster's captions (tab-separated
// after the side's name), so that it reads nothing of the program's.
const QString kFirstOpening = QStringLiteral("--first-opening=");

double cpuMilliseconds()
{
    timespec cpu {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
}

// In the fresh run: the first opening of `side` ("roster", or "raw" and
// the captions), its times and rows printed; the program's answer.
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
    QStringList rows;
    if (side == QLatin1String("roster")) {
        const auto form = showRoster();
        stop();
        rows = shownRows(*form->Grid);
    } else {
        const QStringList captions = side.split(u'\t').mid(1);
        sqlite3* db = benchprogram::openRaw(sample().path);
        sqlite3* ref = benchprogram::openRaw(sample().filePath(QStringLiteral("hqref.mdb")));
        const auto window = showRawTable(db, ref, captions);
        stop();
        rows = shownRows(window->table);
        sqlite3_close(ref);
        sqlite3_close(db);
    }
    printf("%f %f\n", took, used);
    printf("%s\n", qPrintable(rows.join(u'\n')));
    kb::CloseDBObjects();
    return 0;
}

// The times and the shown rows of a fresh run of `side`; false when it
// showed nothing.
bool runFresh(const QString& side, double& wall, double& cpu, QStringList& rows)
{
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(), {kFirstOpening + side});
    const bool ran = run.waitForFinished(300000) && run.exitCode() == 0;
    rows = QString::fromLocal8Bit(run.readAllStandardOutput()).split(u'\n');
    const QStringList times = rows.takeFirst().split(u' ');
    if (!ran || times.size() != 2)
        return false;
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    wall = times[0].toDouble();
    cpu = times[1].toDouble();
    return true;
}

void FirstOpening(benchmark::State& state, bool roster)
{
    if (!onDisplay(state))
        return;
    const QString side = roster ? QStringLiteral("roster") : QStringLiteral("raw\t") + rosterCaptions().join(u'\t');
    double cpu = 0;
    int passes = 0;
    QStringList rows;
    benchprogram::timePasses(state, [&] {
        double wall = 0, used = 0;
        if (!runFresh(side, wall, used, rows)) {
            state.SkipWithError("the fresh run showed nothing: run under xvfb-run -a");
            return;
        }
        // The first pass is not timed.
        if (passes++ > 0) {
            state.SetIterationTime(wall / 1e3);
            cpu += used;
        }
    });
    if (state.error_occurred())
        return;
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["rows"] = double(rows.size() - 1);
    if (roster)
        programRows() = rows;
    else if (const QString differs = differenceFromRoster(rows); !differs.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("the fresh run: ") + differs));
}
[[maybe_unused]] const auto* const firstOpeningRoster
    = benchprogram::timed("FirstOpening/RosterWindow", [](benchmark::State& state) { FirstOpening(state, true); }, 1)
          ->UseManualTime();
[[maybe_unused]] const auto* const firstOpeningRaw
    = benchprogram::timed("FirstOpening/RawTable", [](benchmark::State& state) { FirstOpening(state, false); }, 1)
          ->UseManualTime();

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
