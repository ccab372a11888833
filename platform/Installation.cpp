/*
 * Reads one setting per call from an INI file whose path is worked out afresh each time.
 */
#include "platform/Installation.h"

#include <QCoreApplication>
#include <QSettings>

namespace kb {

QString installSettingsPath()
{
    // A variable set to an empty text counts as not set.
    const QString overridden = qEnvironmentVariable("KEELBOOK_CONF");
    if (!overridden.isEmpty())
        return overridden;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/keelbook.conf");
}

QString installSetting(const QString& key, const QString& defaultValue)
{
    // The key "x" is read as x in the [Keelbook] section.
    QSettings conf(installSettingsPath(), QSettings::IniFormat);
    return conf.value(QStringLiteral("Keelbook/") + key, defaultValue).toString();
}

} // namespace kb
