// Feeds arbitrary bytes to the roster download's reading: the lines of the
// file, each line's 69 values, and the dates, numbers and phone numbers the
// import takes from them. Only a memory or undefined-behaviour fault fails.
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
        const QStringList values = SplitLine(line, 69);
        for (const QString& value : values) {
            QString date = value;
            FormatDate(date, 26, true, 99);
            QString zeros = value;
            RLZ(zeros, 3);
            PhoneLayout(value);
            qint64 number = 0;
            RoundedValue(value, -2147483648LL, 2147483647LL, number);
        }
    }
    return 0;
}
