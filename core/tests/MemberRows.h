#pragma once

// Adds a member row to a unit database file as the program's forms add one:
// through a Members recordset, with the UserFields row every member has.

#include "core/DBcommon.h"
#include "platform/jet/Dao.h"

#include <QVariantMap>

namespace kbtest {

// Writes the row's columns through a new Members record of `db`; returns
// its Mem_ID.
inline long writeMemberRow(jet::Database& db, const QVariantMap& values)
{
    const jet::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("Members"));
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->Fields(it.key()) = it.value();
    rs->Update();
    rs->setBookmark(rs->LastModified());
    const long id = rs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
    rs->Close();
    return id;
}

// Adds a member with its UserFields row to the database file at `path`.
inline long addMemberRow(const QString& path, const QVariantMap& values)
{
    const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, kb::SystemConnect());
    const long id = writeMemberRow(*db, values);
    db->Execute(QStringLiteral("INSERT INTO UserFields (Mem_ID) VALUES (%1)").arg(id));
    db->Close();
    return id;
}

// A squadron 412 member whose Yes/No columns start False, as the engine's
// own do, with the given columns over them.
inline long addSquadronMember(const QString& path, const QVariantMap& values)
{
    QVariantMap row {{QStringLiteral("Squadron"), QStringLiteral("412")}};
    for (const char* flag : {"Tag", "BDUchange", "SB_Status", "NickOK", "Seascout", "Partner", "Xcheck"})
        row.insert(QString::fromLatin1(flag), false);
    row.insert(values);
    return addMemberRow(path, row);
}

} // namespace kbtest
