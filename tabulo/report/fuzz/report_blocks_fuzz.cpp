// Feeds arbitrary bytes to the report file reader as File > Open > Report
// does: the structural check, then reading the blocks into a report and
// writing it back. A crash, a hang or a read outside the buffer is a fault;
// a refused file is not. What was written must open and write again to the
// same bytes. Every box is answered No.
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/ReportSnapshot.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "report_blocks_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool answered = [] {
        kb::setDialogHandler([](const kb::DialogRequest&) {
            kb::DialogAnswer answer;
            answer.button = kb::vbNo;
            return answer;
        });
        return true;
    }();
    (void)answered;

    QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype textStart = 0;
    if (!tabulo::CheckReportFile(file, textStart))
        return 0;
    tabulo::CReport report;
    report.DatabasePath = QStringLiteral("/fuzz/DB0123.mdb");
    report.AddStoredAreas(file);
    report.ReadBlocks(file.left(textStart), file.mid(textStart), 1.25, 0.8);
    qsizetype records = 0, texts = 0;
    report.GetBlockSizes(records, texts);
    QByteArray r(records, '\0'), t(texts, '\0');
    report.WriteBlocks(r, t);

    // What was written opens again and is written to the same bytes.
    const QByteArray once = r + t;
    qsizetype onceTexts = 0;
    if (!tabulo::CheckReportFile(once, onceTexts))
        std::abort();
    tabulo::CReport reopened;
    reopened.DatabasePath = report.DatabasePath;
    reopened.AddStoredAreas(once);
    reopened.ReadBlocks(once.left(onceTexts), once.mid(onceTexts), 0, 0);
    reopened.GetBlockSizes(records, texts);
    QByteArray r2(records, '\0'), t2(texts, '\0');
    reopened.WriteBlocks(r2, t2);
    if (r2 != r || t2 != t)
        std::abort();
    return 0;
}
