// Writing an upload file of the exchange.
#include "hqexchange/UploadFiles.h"

#include "platform/Error.h"

#include <QSaveFile>

namespace kb {

void WriteUploadFile(const QString& path, const QByteArray& bytes, const QString& source)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(75, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString(), source);
}

} // namespace kb
