// Name rules of user fields: the characters a name may hold, the names
// already taken, and the checked identifier form for SQL texts.
#include "userfields/UserFieldNames.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"

namespace kb {

bool IsTableColumn(const QString& table, const QString& name)
{
    const QString wanted = TrimBlanks(name);
    for (const jet::FieldPtr& field : Opened(gDB).TableDefs(table)->Fields()) {
        if (field->Name().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsFieldNameTaken(const QString& name)
{
    const QString wanted = TrimBlanks(name).toLower();
    if (IsTableColumn(QStringLiteral("Members"), wanted) || IsTableColumn(QStringLiteral("UserFields"), wanted))
        return true;
    const jet::RecordsetPtr rs
        = Opened(gDB).OpenRecordset(QStringLiteral("SELECT MyFieldName FROM FieldNames"), jet::dbOpenSnapshot);
    bool taken = false;
    for (; !rs->EOF_() && !taken; rs->MoveNext())
        taken = FieldText(rs, QStringLiteral("MyFieldName")).toLower() == wanted;
    rs->Close();
    return taken;
}

QString FieldColumn(const QString& name)
{
    if (TrimBlanks(name).isEmpty() || name.contains(u'[') || name.contains(u']'))
        throw Error(3125, QStringLiteral("'%1' is not a valid name.").arg(name));
    return u'[' + name + u']';
}

} // namespace kb
