#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kb {

// The per-user settings store: one INI file per application name,
// $XDG_CONFIG_HOME/Keelbook/<application>.ini, a group per section, text
// values. Section and key names match without regard to case ("DataPath"
// and "Datapath" are one key); a write keeps the spelling already in the
// file. No secret belongs here: see Keyring.h.

// The value, or `defaultValue` when the key is absent.
QString GetSetting(
    const QString& app, const QString& section, const QString& key, const QString& defaultValue = {});

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);

// Deletes one key; with an empty key, the whole section.
void DeleteSetting(const QString& app, const QString& section, const QString& key = {});

// Every key of a section with its value, in the order of the file.
QList<QPair<QString, QString>> GetAllSettings(const QString& app, const QString& section);

// The INI file of an application.
QString settingsFilePath(const QString& app);

} // namespace kb
