// The per-user settings store on QSettings INI files (see Settings.h).
#include "platform/settings/Settings.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace kb {

namespace {

std::unique_ptr<QSettings> open(const QString& app)
{
    return std::make_unique<QSettings>(settingsFilePath(app), QSettings::IniFormat);
}

// The spelling under which a name is stored, or the name itself when it is
// not stored yet.
QString storedName(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return name;
}

QString storedSection(QSettings& s, const QString& section)
{
    return storedName(s.childGroups(), section);
}

QString asText(const QVariant& value)
{
    // A value written by hand with a comma reads back as a list.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// The settings hold the user's id and e-mail address, so the file is the
// user's alone, and is so before the store writes it: a rewrite keeps the
// mode the file has.
void makePrivate(const QString& path)
{
    constexpr QFile::Permissions ownerOnly {QFile::ReadOwner | QFile::WriteOwner};
    QFile file(path);
    if (!file.exists()) {
        // The folders too are the user's alone from their making, a
        // missing configuration folder included.
        MakeOwnerOnlyFolder(QFileInfo(path).absolutePath());
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    } else if (file.permissions()
        & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)) {
        file.setPermissions(ownerOnly);
    }
}

} // namespace

QString settingsFilePath(const QString& app)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Keelbook/") + app + QStringLiteral(".ini");
}

QString GetSetting(
    const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    auto s = open(app);
    s->beginGroup(storedSection(*s, section));
    const QString stored = storedName(s->childKeys(), key);
    if (!s->contains(stored))
        return defaultValue;
    return asText(s->value(stored));
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    makePrivate(settingsFilePath(app));
    auto s = open(app);
    s->beginGroup(storedSection(*s, section));
    s->setValue(storedName(s->childKeys(), key), value);
    s->endGroup();
    s->sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    makePrivate(settingsFilePath(app));
    auto s = open(app);
    const QString group = storedSection(*s, section);
    if (key.isEmpty()) {
        s->remove(group);
    } else {
        s->beginGroup(group);
        s->remove(storedName(s->childKeys(), key));
        s->endGroup();
    }
    s->sync();
}

QList<QPair<QString, QString>> GetAllSettings(const QString& app, const QString& section)
{
    auto s = open(app);
    s->beginGroup(storedSection(*s, section));
    QList<QPair<QString, QString>> result;
    for (const QString& k : s->childKeys())
        result.append({k, asText(s->value(k))});
    return result;
}

} // namespace kb
