#pragma once

// The upload files of the exchange (K-604 reports, member changes): written
// whole or not at all, readable by their owner only, since each record
// carries the unit's updater password.

#include <QByteArray>
#include <QString>

namespace kb {

// Replaces the file at `path` with `bytes`; raises kb::Error 75 naming
// `source` when it cannot, leaving any earlier file as it was.
void WriteUploadFile(const QString& path, const QByteArray& bytes, const QString& source);

} // namespace kb
