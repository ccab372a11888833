/*
 * Copies the read and write permissions of the current database file onto an open output file.
 */
#include "core/PrivateFiles.h"

#include "core/DBcommon.h"

#include <QFileDevice>
#include <QFileInfo>

namespace kb {

void KeepDatabaseMode(QFileDevice& file)
{
    const QFileInfo database(gCurDBPath);
    if (!database.isFile())
        return;
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The owner's read and write are always added and execute bits dropped: a database of mode
    // 0440 gives 0640.
    file.setPermissions(
        (database.permissions() & readWrite) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kb
