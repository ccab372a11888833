// The saved queries of a database, text side (see SavedQueryStore.h).
#include "tabulo/querytext/SavedQueryStore.h"

#include "platform/Codepage.h"

namespace tabulo {

QString ReadQueryText(jet::Database& database, const QString& name, bool* makesTable)
{
    const jet::QueryDefPtr query = database.QueryDefs(name);
    const QString text = query->SQL();
    // The type is looked up only on request; a caller who wants just the text passes null.
    if (makesTable)
        *makesTable = query->Type() == jet::dbQMakeTable;
    return text;
}

void StoreQueryText(jet::Database& database, const QString& sql, const QString& name, const QString& replacing)
{
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    workspace.BeginTrans();
    try {
        // The deletion goes first so that `name` may equal `replacing`, as when a query is saved
        // over itself.
        if (!replacing.isEmpty())
            database.QueryDefs().Delete(replacing);
        database.CreateQueryDef(name, sql);
        workspace.CommitTrans();
    } catch (...) {
        // Undoes the deletion along with the failed store, then passes the same error on to the
        // caller.
        workspace.Rollback();
        throw;
    }
}

QByteArray QueryFileBytes(const QString& text)
{
    return kb::encodeWindows1252(text);
}

QString QueryFileText(QByteArray bytes)
{
    // Cut before decoding: the bytes "SELECT", NUL, "xy" give "SELECT", and bytes without a NUL
    // are decoded whole.
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    return kb::decodeWindows1252(bytes);
}

} // namespace tabulo
