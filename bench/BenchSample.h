// The 10,000-member sample squadron that the window benchmarks work on: made
// once per run by mkdb in a throw-away folder, with a copy of the reference
// database beside it and the program state the windows read pointed at both.
#pragma once

#include "bench/BenchProgram.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace benchprogram {

struct SampleUnit {
    QTemporaryDir folder;
    QString path; // the unit database
    QString error; // why the sample could not be made; empty when it was

    explicit SampleUnit(const QString& name = QStringLiteral("DBGWS.mdb"), int members = 10000)
        : path(folder.filePath(name))
    {
        error = makeSample(path, members);
        if (!error.isEmpty())
            return;
        const QString ref = filePath(QStringLiteral("hqref.mdb"));
        if (!QFile::copy(binFolder() + QStringLiteral("hqref.mdb"), ref)) {
            error = QStringLiteral("cannot copy hqref.mdb from the program folder");
            return;
        }
        kb::gRefDB = jet::OpenDatabase(ref, false, true, kb::SystemConnect());
        kb::gDataFolder = folder.path() + u'/';
        kb::gCurDBPath = path;
        kb::gPrimaryDBPath = path;
        kb::gUnitName = QStringLiteral("Gullwing Sound");
        kb::gUnitKind = QStringLiteral("GWS");
        kb::gDistrict = 4;
        kb::gColorScheme = QStringLiteral("mono");
    }

    QString filePath(const QString& name) const { return folder.filePath(name); }

    // False, with the benchmark skipped for the reason, when the sample
    // could not be made.
    bool ready(benchmark::State& state) const
    {
        if (error.isEmpty())
            return true;
        state.SkipWithError(qPrintable(error));
        return false;
    }
};

} // namespace benchprogram
