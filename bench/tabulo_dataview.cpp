// Opening Tabulo's data view on a query over EnhancedMembers that gives the
// 10,000 members of the sample in 30 columns (fill, widths, totals),
// against reading the same recordset through the database layer into a
// QStandardItemModel with the same texts. The data view should take at most
// three times as long.
#include "bench/TabuloSample.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/FormatValue.h"

#include <QStandardItemModel>

namespace {

QString querySql;

// The first 30 columns of EnhancedMembers, over the sample's 10,000 members
// (its affiliates, members of other units, left out as a designed query
// leaves them out).
QString thirtyColumns(tabulo::CWorkspaceWnd& workspace)
{
    jet::FieldCollection& fields = workspace.Database->TableDefs(QStringLiteral("EnhancedMembers"))->Fields();
    QStringList names;
    for (int i = 0; i < fields.Count() && names.size() < 30; ++i)
        names << QStringLiteral("[") + fields(i)->Name() + u']';
    return QStringLiteral("SELECT ") + names.join(u',')
        + QStringLiteral(" FROM EnhancedMembers WHERE (([OtherMember] Is Null))");
}

// Times `pass` on a workspace over the sample with EnhancedMembers built.
// The first pass in a program pays for growing its heap, which is slow on
// this machine, so each side makes one untimed pass first and neither pays
// for running first. A pass answers false when it went wrong.
void onSample(benchmark::State& state, const std::function<bool(tabulo::CWorkspaceWnd&)>& pass)
{
    benchprogram::SampleWorkspace sample;
    if (!benchprogram::buildEnhancedMembers(sample.workspace)) {
        state.SkipWithError("cannot build EnhancedMembers");
        return;
    }
    querySql = thirtyColumns(sample.workspace);
    bool done = pass(sample.workspace);
    for (auto _ : state)
        done = done && pass(sample.workspace);
    if (!done)
        state.SkipWithError("the pass went wrong");
}

void DataViewOpen(benchmark::State& state)
{
    onSample(state, [](tabulo::CWorkspaceWnd& workspace) {
        workspace.QueryRecordset = workspace.OpenSqlRecordset(querySql, workspace.QueryRecordset);
        tabulo::CDataViewDlg view(workspace, QStringLiteral("EnhancedMembers"));
        // The view opens on 10,000 rows.
        return view.OnInitDialog() && view.RecordCount == 10000;
    });
}
BENCHMARK(DataViewOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void LayerIntoItemModel(benchmark::State& state)
{
    onSample(state, [](tabulo::CWorkspaceWnd& workspace) {
        const jet::RecordsetPtr rs = workspace.Database->OpenRecordset(querySql, jet::dbOpenDynaset);
        rs->MoveLast();
        const int columns = rs->Fields().Count();
        QStandardItemModel model(int(rs->RecordCount()) + 1, columns);
        for (int c = 0; c < columns; ++c)
            model.setItem(0, c, new QStandardItem(rs->Fields(c).Name()));
        rs->MoveFirst();
        for (int row = 1; !rs->EOF_(); ++row, rs->MoveNext())
            for (int c = 0; c < columns; ++c)
                model.setItem(row, c, new QStandardItem(tabulo::FormatVariant(rs->Fields(c).Value()).trimmed()));
        benchmark::DoNotOptimize(model.rowCount());
        return true;
    });
}
BENCHMARK(LayerIntoItemModel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv);
}
