// KeelbookDiag: writes "Diagnostic.log" about this installation into the
// data folder, for the help desk.
#include "tools/KeelbookDiag/DiagnosticLog.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString failure
        = kbdiag::WriteDiagnosticLog(QCoreApplication::applicationDirPath(), kbdiag::DataFolder());
    if (failure.isEmpty())
        return 0;
    std::fprintf(stderr, "KeelbookDiag: %s\n", failure.toLocal8Bit().constData());
    return 1;
}
