// Feeds arbitrary bytes to the user grid's one-field import as it reads a
// file: the header, then every member line as the header's field takes it.
// Refusing the file (kb::Error) is the answer to bad input; anything else
// that escapes, or a fault, fails.
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "userfields/OneFieldFile.h"

#include <cstddef>
#include <cstdint>

using namespace kb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text
        = decodeWindows1252(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QList<QStringView> lines = FileLines(text);
    try {
        const FieldHeader header = ParseFieldHeader(lines.first());
        ParseMemberLines(lines, header.type, header.size, header.code);
    } catch (const Error&) {
    }
    return 0;
}
