// The add-ins' shared small procedures: GetField, MakeFullName,
// GetDataFolder and the value readers the report procedures use.
#include "addins/common/FormSubs.h"

#include "addins/common/AddinGlobals.h"
#include "platform/settings/Settings.h"

namespace kbaddin {

QString GetField(const QString& text, const QString& delimiter, int& index)
{
    if (index == 0)
        index = 1;
    QString work = text + delimiter;
    for (int i = 1; i < index; ++i) {
        const int found = work.indexOf(delimiter);
        if (found >= 0)
            work = work.mid(found + delimiter.size());
    }
    const int end = work.indexOf(delimiter);
    return end >= 0 ? work.left(end) : work;
}

QString MakeFullName(const QString& last, const QString& first, const QString& grade, const QString& rank)
{
    QString name = rank + u' ' + first + u' ' + last;
    if (!grade.isEmpty())
        name += QStringLiteral(", ") + grade;
    return name;
}

bool GetDataFolder()
{
    const QString dataPath
        = kb::GetSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"));
    if (dataPath.isEmpty())
        return false;
    gDataFolder = dataPath + (dataPath.endsWith(u'/') ? QString() : QStringLiteral("/"))
        + QStringLiteral("Keelbookv3/");
    gPrimaryDBPath = gDataFolder + gPrimaryDBPath;
    gRefDBPath = gDataFolder + gRefDBPath;
    gUploadPath = gDataFolder + gUploadFileName;
    return true;
}

double NumberOf(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (ok)
        return number;
    return value.typeId() == QMetaType::Bool ? (value.toBool() ? -1 : 0) : 0;
}

QString TextOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace kbaddin
