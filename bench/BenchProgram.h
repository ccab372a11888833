// Start-up shared by the benchmark programs that drive the program's windows:
// the offscreen platform, a throw-away home for the settings the windows
// keep, the build tree's installation settings (the database password) and
// the offscreen platform's notices kept out of the figures.
#pragma once

#include "bench/BenchReport.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace benchprogram {

// A print to a file is one iteration of seconds, and single prints vary by
// half again on a shared machine: the printing benchmarks run this many
// repetitions of one print each (interleaved with --benchmark_enable_random_
// interleaving), whose median decides a 2x target either way.
inline constexpr int kPrintRepetitions = 9;

inline QtMessageHandler& qtHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// The offscreen platform says, for every window shown, what it cannot do.
inline void dropPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (qtHandler())
        qtHandler()(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// The build tree's program folder: mkdb, hqsim and hqref.mdb.
inline QString binFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
}

// Makes the sample squadron "GWS" of 10,000 members (or `members`) at
// `path`: empty when made, else mkdb's complaint.
inline QString makeSample(const QString& path, int members = 10000)
{
    QProcess mkdb;
    mkdb.start(binFolder() + QStringLiteral("mkdb"),
        {QStringLiteral("--sample"), QString::number(members), QStringLiteral("--unit"), QStringLiteral("GWS"), path});
    if (mkdb.waitForFinished(300000) && mkdb.exitCode() == 0)
        return {};
    return QStringLiteral("mkdb failed: ") + QString::fromLocal8Bit(mkdb.readAllStandardError());
}

// The application as the benchmarks have it, and `body` run in it: its
// answer is the program's. A benchmark that times a fresh process runs its
// own program this way, without the benchmarks.
template<typename Body> int runInApplication(int& argc, char** argv, Body body)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qtHandler() = qInstallMessageHandler(dropPlatformNotices);
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KEELBOOK_CONF"))
        qputenv("KEELBOOK_CONF",
            (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/keelbook.conf")).toLocal8Bit());
    return body();
}

// Runs the benchmarks named on the command line; `setUp` runs once the
// application exists and the options are read, `tearDown` after the last
// benchmark. Answers as runBenchmarks: an option not known ends the run
// before anything is set up.
template<typename SetUp = void (*)(), typename TearDown = void (*)()>
int run(int argc, char** argv, SetUp setUp = [] {}, TearDown tearDown = [] {})
{
    return runInApplication(argc, argv, [&] {
        bool aggregatesOnly = false;
        if (!readOptions(argc, argv, aggregatesOnly))
            return kUnknownOption;
        setUp();
        const int code = runReadBenchmarks(aggregatesOnly);
        tearDown();
        return code;
    });
}

} // namespace benchprogram
