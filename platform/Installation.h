#pragma once

#include <QString>

namespace kb {

// Settings of the installation (the file "keelbook.conf" in the program
// folder): the keys and addresses that the system ships with, which are never
// literals in code. The environment variable KEELBOOK_CONF names another file
// (tests).
QString installSetting(const QString& key, const QString& defaultValue = {});

// The path of the installation's settings file.
QString installSettingsPath();

} // namespace kb
