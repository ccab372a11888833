// Writing an upload file of the exchange.
#include "hqexchange/UploadFiles.h"

#include "platform/WholeFile.h"

namespace kb {

void WriteUploadFile(const QString& path, const QByteArray& bytes, const QString& source)
{
    WriteWholeFile(path, bytes, OwnerOnly, source);
}

} // namespace kb
