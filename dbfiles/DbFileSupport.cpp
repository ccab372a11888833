// Procedures shared by the database-file commands and the schema upgrade.
#include "dbfiles/DbFileSupport.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/PrimaryClaim.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/MsgBox.h"

#include <QFileInfo>

namespace kb {

void AppendColumn(const QString& table, const QString& column, int type, long size)
{
    const jet::TableDefPtr definition = gDB->TableDefs(table);
    definition->Fields().Append(definition->CreateField(column, type, size));
}

jet::DatabasePtr OpenOtherDatabase(const QString& path)
{
    return jet::OpenDatabase(path, false, false, SystemConnect());
}

bool SameDataFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

bool FileHeldOpen(const QString& path)
{
    if (InAnotherKeelbook(path))
        return true;
    CloseDBObjects();
    // Only another process: this program's own grids and recordsets keep
    // connections of their own, which the commands here do not mind.
    if (!jet::DatabaseInUseElsewhere(ResolveFileName(path)))
        return false;
    MsgBox(path + QStringLiteral(" is open in another program of Keelbook.\n")
            + QStringLiteral("Close it there and try again."),
        vbOKOnly | vbExclamation);
    return true;
}

} // namespace kb
