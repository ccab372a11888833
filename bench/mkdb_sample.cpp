// How long `mkdb --sample 10000` takes: it makes the benchmark databases of
// the other benchmarks and must finish in under 5 seconds. Runs the program
// of the same build tree (build everything first), into a fresh file each
// time.
#include "bench/BenchReport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void MkdbSample10000(benchmark::State& state)
{
    const QString mkdb = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/mkdb");
    QTemporaryDir folder;
    int run = 0;
    benchprogram::timePasses(state, [&] {
        QProcess process;
        process.start(mkdb,
            {QStringLiteral("--sample"), QStringLiteral("10000"), QStringLiteral("--unit"),
                QStringLiteral("GWS"), folder.filePath(QStringLiteral("DB%1.mdb").arg(++run))});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            state.SkipWithError(process.readAllStandardError().constData());
    });
}

} // namespace

TIMED_BENCHMARK(MkdbSample10000, 3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int code = benchprogram::runBenchmarks(argc, argv);
    return code;
}
