// The report file (see ReportFile.h).
#include "tabulo/report/ReportFile.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/ReportSnapshot.h"

#include <QFile>
#include <new>

namespace tabulo {

// Moves a report between memory and its file as a record block followed directly by a text block.
// MakeSnapshot fills the blocks and WriteReportFile puts them out in that order; ReadReportFile
// checks the bytes and finds where the text begins, and LoadReport splits them there. LoadReport
// does no checking itself, so it must follow a successful read.
bool MakeSnapshot(CReport& report, ReportSnapshot& snapshot, int dpiX, int dpiY)
{
    qsizetype records = 0, texts = 0;
    report.GetBlockSizes(records, texts);
    try {
        snapshot.RecordBlock = QByteArray(records, '\0');
        snapshot.TextBlock = QByteArray(texts, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    report.WriteBlocks(snapshot.RecordBlock, snapshot.TextBlock);
    // Written after WriteBlocks so that filling the block cannot overwrite the resolution.
    WriteInt32(snapshot.RecordBlock, HeaderDpiX, dpiX);
    WriteInt32(snapshot.RecordBlock, HeaderDpiY, dpiY);
    return true;
}

ReportFileResult WriteReportFile(const QString& path, const ReportSnapshot& snapshot)
{
    kb::WholeFile file(path, kb::OwnerOnly, QStringLiteral("SaveReport"));
    try {
        file.create();
    } catch (const kb::Error&) {
        return ReportFileResult::CannotOpen;
    }
    try {
        file.put(snapshot.RecordBlock);
        file.put(snapshot.TextBlock);
        file.commit();
    } catch (const kb::Error&) {
        // Drops the partly written file, so the one under the real name stays.
        file.discard();
        return ReportFileResult::Damaged;
    }
    return ReportFileResult::Done;
}

ReportFileResult ReadReportFile(const QString& path, QByteArray& file, qsizetype& textStart)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ReportFileResult::CannotOpen;
    file = in.readAll();
    textStart = 0;
    // readAll reports no failure itself, so the device's error state is checked as well as the
    // content.
    if (in.error() != QFileDevice::NoError || !CheckReportFile(file, textStart))
        return ReportFileResult::Damaged;
    return ReportFileResult::Done;
}

void LoadReport(CReport& report, QByteArray file, qsizetype textStart, int dpiX, int dpiY)
{
    // The area count is settled in this function's own copy before AddStoredAreas reads it.
    WriteInt32(file, HeaderAreaCount, StoredAreaCount(file));
    report.AddStoredAreas(file);
    const qint32 storedX = ReadInt32(file, HeaderDpiX);
    const qint32 storedY = ReadInt32(file, HeaderDpiY);
    // A scale of 0 means that axis is left alone. A file stored at 96 and opened at 120 gets 1.25.
    double scaleX = 0, scaleY = 0;
    if (storedX != 0 && storedX != qint32(AbsentField)) {
        if (dpiX != storedX)
            scaleX = double(dpiX) / storedX;
        if (storedY > 0 && storedY != qint32(AbsentField) && dpiY != storedY)
            scaleY = double(dpiY) / storedY;
    }
    report.ReadBlocks(file.left(textStart), file.mid(textStart), scaleX, scaleY);
}

} // namespace tabulo
