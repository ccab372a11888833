// Filling the grade grid in "All Data" mode and the member history grid,
// each against the same work done directly through the database layer:
// opening the grid's member selection and reading the columns the grid
// shows, row by row. On the 10,000-member sample of `mkdb` (build
// everything first: the benchmark runs the build tree's mkdb).

#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "education/GradeGrid.h"
#include "education/HistoryGrid.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

benchprogram::SampleUnit& sample()
{
    static benchprogram::SampleUnit s;
    return s;
}

// A grid window loaded and filled once, as its first activation leaves it.
template<typename Form> std::unique_ptr<Form> openedGrid()
{
    auto form = std::make_unique<Form>();
    form->resize(1100, 600);
    form->show();
    form->Form_Activate();
    return form;
}

std::unique_ptr<kb::GradeGrid> allDataGrid()
{
    auto form = openedGrid<kb::GradeGrid>();
    form->cmbDisplay->setCurrentIndex(kb::GradeGrid::dmAllData);
    return form;
}

template<typename Form> void FillThroughWindow(benchmark::State& state, std::unique_ptr<Form> form)
{
    for ([[maybe_unused]] auto _ : state)
        form->FillGrid();
    state.counters["rows"] = form->Grid->Rows() - 1;
    state.counters["cols"] = form->Grid->Cols();
}

// Opens the window's member selection afresh and reads its shown columns,
// on a database opened once, as the window works on the open one.
void ReadThroughLayer(benchmark::State& state, const QString& sql, const QStringList& columns)
{
    long rows = 0;
    const jet::DatabasePtr db = jet::OpenDatabase(kb::gCurDBPath, false, false, kb::SystemConnect());
    for ([[maybe_unused]] auto _ : state) {
        const jet::RecordsetPtr rs = db->OpenRecordset(sql);
        rs->MoveLast();
        rows = rs->RecordCount();
        std::vector<QStringList> cells;
        cells.reserve(static_cast<size_t>(rows));
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            QStringList row;
            for (const QString& column : columns)
                row << kb::FieldText(rs, column);
            cells.push_back(row);
        }
        benchmark::DoNotOptimize(cells);
        rs->Close();
    }
    db->Close();
    state.counters["rows"] = rows;
    state.counters["cols"] = columns.size();
}

// The Members columns behind a grid's cells: the standard ones and the
// dictionary's field columns from `first` on.
QStringList shownColumns(const QStringList& fieldNames, int first, const QStringList& standard)
{
    return standard + fieldNames.mid(first);
}

void GradeGridAllData(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    FillThroughWindow(state, allDataGrid());
}

void GradeGridAllDataLayer(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    QString sql;
    QStringList columns;
    {
        const auto form = allDataGrid();
        sql = form->MemberSQL;
        columns = shownColumns(form->FieldNames, kb::GradeGrid::colFirstField,
            {QStringLiteral("Mem_ID"), QStringLiteral("Squadron"), QStringLiteral("Last"), QStringLiteral("First"),
                QStringLiteral("Cert"), QStringLiteral("MemTypeStat"), QStringLiteral("Tag"),
                QStringLiteral("GH_Merit"), QStringLiteral("Grade")});
    }
    ReadThroughLayer(state, sql, columns);
}

void HistoryGridFill(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    FillThroughWindow(state, openedGrid<kb::HistoryGrid>());
}

void HistoryGridLayer(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    QString sql;
    QStringList columns;
    {
        const auto form = openedGrid<kb::HistoryGrid>();
        sql = form->MemberSQL;
        columns = shownColumns(form->FieldNames, kb::HistoryGrid::colFirstField,
            {QStringLiteral("Mem_ID"), QStringLiteral("Squadron"), QStringLiteral("Last"), QStringLiteral("First"),
                QStringLiteral("Cert"), QStringLiteral("MemTypeStat"), QStringLiteral("Tag")});
    }
    ReadThroughLayer(state, sql, columns);
}

} // namespace

BENCHMARK(GradeGridAllData)->Unit(benchmark::kMillisecond);
BENCHMARK(GradeGridAllDataLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryGridFill)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryGridLayer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
