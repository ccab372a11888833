// Opening a report over Tabulo's enhanced members table of the 10,000-member
// sample (File > Open > Report: reading the file, opening the table,
// validating the fields, measuring every field of every record), against
// reading the same table through the database layer and measuring the same
// texts with QFontMetrics. The open should take at most twice as long, and
// so should the new report's field selection step, which lists and
// measures every field of the same table.
#include "bench/TabuloSample.h"
#include "platform/Installation.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DialogService.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/report/ReportSnapshot.h"

#include <QFile>
#include <QFontMetrics>

namespace {

QString reportPath;

// Builds the enhanced members table once and a report over it with a few
// of its fields.
QString prepare()
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    if (!benchprogram::buildEnhancedMembers(workspace))
        return QStringLiteral("the enhanced members table was not built");
    tabulo::CReport report;
    report.DatabasePath = benchprogram::sampleFile();
    report.SetDataSource(QStringLiteral("EnhancedMembers"), 0);
    int left = 0;
    for (const char* name : {"Last", "First", "Cert", "City"}) {
        auto field = std::make_unique<tabulo::CReportObject>(tabulo::KindField, QString::fromLatin1(name));
        field->FieldType = 10;
        field->FieldIndex = workspace.Database->TableDefs(QStringLiteral("EnhancedMembers"))
                                ->Fields(QString::fromLatin1(name))
                                .OrdinalPosition();
        field->Rect = {left, 0, left + 100, 16};
        left += 110;
        report.AddObject(tabulo::AreaDetail, std::move(field));
    }
    qsizetype records = 0, texts = 0;
    report.GetBlockSizes(records, texts);
    QByteArray r(records, '\0'), t(texts, '\0');
    report.WriteBlocks(r, t);
    tabulo::WriteInt32(r, tabulo::HeaderDpiX, 96);
    tabulo::WriteInt32(r, tabulo::HeaderDpiY, 96);
    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(r + t) != r.size() + t.size())
        return QStringLiteral("the report file was not written");
    return {};
}

void OpenReportOverEnhancedMembers(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    kb::setDialogHandler([](const kb::DialogRequest&) {
        kb::DialogAnswer answer;
        answer.accepted = true;
        answer.files = {reportPath};
        answer.button = 1;
        return answer;
    });
    for (auto _ : state) {
        workspace.OpenReport();
        if (!workspace.ReportOpen) {
            state.SkipWithError("the report did not open");
            break;
        }
        state.PauseTiming();
        workspace.ReportRecordset.reset();
        workspace.DeleteCurrentReport();
        workspace.ReportOpen = false;
        state.ResumeTiming();
    }
    kb::setDialogHandler({});
}
BENCHMARK(OpenReportOverEnhancedMembers)->Unit(benchmark::kMillisecond)->Iterations(3);

void FieldSelectionOverEnhancedMembers(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    if (!workspace.EnsureDatabaseOpen()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    workspace.CurrentReport = std::make_unique<tabulo::CReport>();
    for (auto _ : state) {
        tabulo::CFieldSelectionDlg step(workspace, QStringLiteral("EnhancedMembers"), false, 0);
        if (!step.Init()) {
            state.SkipWithError("the field selection did not open");
            break;
        }
        benchmark::DoNotOptimize(workspace.SourceFields.back()->MeasuredWidth);
    }
}
BENCHMARK(FieldSelectionOverEnhancedMembers)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadAndMeasureThroughTheLayer(benchmark::State& state)
{
    const jet::DatabasePtr db = jet::OpenDatabase(benchprogram::sampleFile(), false, false,
        QStringLiteral(";PWD=") + kb::installSetting(QStringLiteral("DatabasePassword")));
    QFont arial(QStringLiteral("Liberation Sans"));
    arial.setPointSize(10);
    const QFontMetrics metrics(arial);
    for (auto _ : state) {
        const jet::RecordsetPtr rs = db->TableDefs(QStringLiteral("EnhancedMembers"))->OpenRecordset(jet::dbOpenTable);
        const int count = rs->Fields().Count();
        std::vector<int> widest(size_t(count), 0);
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            for (int i = 0; i < count; ++i) {
                const QString text = tabulo::FormatVariant(rs->Fields(i).Value(), 0).trimmed();
                widest[size_t(i)] = std::max(widest[size_t(i)], metrics.horizontalAdvance(text));
            }
        benchmark::DoNotOptimize(widest);
        rs->Close();
    }
    db->Close();
}
BENCHMARK(ReadAndMeasureThroughTheLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv, [] {
        reportPath = benchprogram::sampleFile(QStringLiteral("Roster.tbr"));
        return prepare();
    });
}
