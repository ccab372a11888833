// Opening Tabulo's data view on a query over EnhancedMembers that gives the
// 10,000 members of the sample in 30 columns (fill, widths, totals),
// against reading the same recordset through the database layer into a
// QStandardItemModel with the same texts. The data view should take at most
// three times as long.
#include "bench/BenchProgram.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/FormatValue.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <functional>

namespace {

QTemporaryDir* folder = nullptr;
QString samplePath;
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

bool prepare(tabulo::CWorkspaceWnd& workspace)
{
    if (!workspace.EnsureDatabaseOpen() || !workspace.OpenJoinRecordset()
        || !workspace.RebuildEnhancedMembers())
        return false;
    querySql = thirtyColumns(workspace);
    return true;
}

// Runs `body` on a workspace over the sample with EnhancedMembers built.
void onSample(benchmark::State& state, const std::function<void(tabulo::CWorkspaceWnd&)>& body)
{
    tabulo::CTabuloApp app;
    app.DatabasePath = samplePath;
    app.DatabasePathGiven = true;
    tabulo::CWorkspaceWnd workspace(app);
    if (!prepare(workspace)) {
        state.SkipWithError("cannot build EnhancedMembers");
        return;
    }
    body(workspace);
}

void DataViewOpen(benchmark::State& state)
{
    onSample(state, [&](tabulo::CWorkspaceWnd& workspace) {
        for (auto _ : state) {
            workspace.QueryRecordset = workspace.OpenSqlRecordset(querySql, workspace.QueryRecordset);
            tabulo::CDataViewDlg view(workspace, QStringLiteral("EnhancedMembers"));
            if (!view.OnInitDialog() || view.RecordCount != 10000) {
                state.SkipWithError("the data view did not open on 10,000 rows");
                return;
            }
        }
    });
}
BENCHMARK(DataViewOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void LayerIntoItemModel(benchmark::State& state)
{
    onSample(state, [&](tabulo::CWorkspaceWnd& workspace) {
        for (auto _ : state) {
            const jet::RecordsetPtr rs = workspace.Database->OpenRecordset(querySql, jet::dbOpenDynaset);
            rs->MoveLast();
            const int columns = rs->Fields().Count();
            QStandardItemModel model(int(rs->RecordCount()) + 1, columns);
            for (int c = 0; c < columns; ++c)
                model.setItem(0, c, new QStandardItem(rs->Fields(c).Name()));
            rs->MoveFirst();
            for (int row = 1; !rs->EOF_(); ++row, rs->MoveNext())
                for (int c = 0; c < columns; ++c)
                    model.setItem(
                        row, c, new QStandardItem(tabulo::FormatVariant(rs->Fields(c).Value()).trimmed()));
            benchmark::DoNotOptimize(model.rowCount());
        }
    });
}
BENCHMARK(LayerIntoItemModel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(
        argc, argv,
        [] {
            folder = new QTemporaryDir;
            samplePath = folder->filePath(QStringLiteral("GWS.mdb"));
            const QString error = benchprogram::makeSample(samplePath);
            if (!error.isEmpty())
                fprintf(stderr, "%s\n", qPrintable(error));
        },
        [] { delete folder; });
}
