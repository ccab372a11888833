// Start-up shared by the Tabulo benchmarks: the 10,000-member sample made
// once in a temporary folder, Tabulo's workspace over it, and its enhanced
// members table built.
#pragma once

#include "bench/BenchProgram.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"

#include <QTemporaryDir>
#include <functional>

namespace benchprogram {

inline QTemporaryDir*& sampleFolder()
{
    static QTemporaryDir* folder = nullptr;
    return folder;
}

// A file beside the sample; by default the sample itself.
inline QString sampleFile(const QString& name = QStringLiteral("GWS.mdb"))
{
    return sampleFolder()->filePath(name);
}

// Runs the benchmarks named on the command line over a fresh sample;
// `prepare` then makes what else they need and answers its complaint, or
// nothing.
inline int runOnSample(int argc, char** argv, const std::function<QString()>& prepare = {})
{
    return run(
        argc, argv,
        [&] {
            sampleFolder() = new QTemporaryDir;
            QString error = makeSample(sampleFile());
            if (error.isEmpty() && prepare)
                error = prepare();
            if (!error.isEmpty())
                fprintf(stderr, "%s\n", qPrintable(error));
        },
        [] {
            delete sampleFolder();
            sampleFolder() = nullptr;
        });
}

struct SampleApp {
    explicit SampleApp(bool pathGiven)
    {
        app.DatabasePath = sampleFile();
        app.DatabasePathGiven = pathGiven;
    }
    tabulo::CTabuloApp app;
};

// Tabulo over the sample; with the path given, as the main program starts it.
struct SampleWorkspace : SampleApp {
    explicit SampleWorkspace(bool pathGiven = true)
        : SampleApp(pathGiven)
        , workspace(app)
    {
    }
    tabulo::CWorkspaceWnd workspace;
};

// Opens the sample and builds its enhanced members table.
inline bool buildEnhancedMembers(tabulo::CWorkspaceWnd& workspace)
{
    return workspace.EnsureDatabaseOpen() && workspace.OpenJoinRecordset() && workspace.RebuildEnhancedMembers();
}

} // namespace benchprogram
