// Feeds arbitrary bytes to the job-code and module downloads' reading: the
// file's lines, a job-code line's code, certificate and unit, and a module
// line's three values.
#include "hqexchange/RosterLine.h"

#include <cstddef>
#include <cstdint>

using namespace kb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int damagedLine = 0;
    const QStringList lines
        = DownloadLines(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), damagedLine);
    for (const QString& line : lines) {
        ParseJobCodeLine(line);
        SplitLine(line, 3);
    }
    return 0;
}
