// Feeds arbitrary bytes to the merit-mark file's import as records and
// writes each record read back as the file holds it: what the import takes
// must be written as one 529-byte record that the import takes again.
#include "meritmarks/MeritMarkRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kb;

namespace {

constexpr int kOldRecordLength = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (file.size() < 5)
        return 0;
    const int length = file.at(1) == 'N' ? kMMRecordLength : kOldRecordLength;
    for (qsizetype at = 0; at + length <= file.size(); at += length) {
        const QByteArray record = file.mid(at, length);
        if (!IsFileStatusByte(static_cast<unsigned char>(record.at(0))))
            return 0;
        const std::optional<MeritMarkRecord> read = ReadFileRecord(record, length, true);
        if (!read)
            continue;
        const QByteArray written = AnsiBytes(FileRecordText(*read));
        if (written.size() != kMMRecordLength || written.at(1) != 'N'
            || !IsFileStatusByte(static_cast<unsigned char>(written.at(0)))
            || !ReadFileRecord(written, kMMRecordLength, true))
            std::abort();
    }
    return 0;
}
