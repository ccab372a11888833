/*
 * Opens and closes the one current database shared through gDB, reads columns as trimmed text, and
 * turns the view filters into SELECT statements. gCurDBPath must be set before an open. A database
 * or recordset variable that holds nothing raises error 91 through one common check, so code that
 * goes through Opened needs no null test of its own. The SQL builders only compose text from the
 * filter globals and run nothing.
 */
#include "core/DBcommon.h"

#include "core/ScratchField.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Installation.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QDir>

namespace kb {

QString SystemConnect()
{
    return QStringLiteral(";pwd=") + installSetting(QStringLiteral("DatabasePassword"));
}

// Sets unprotected only when the open without a password succeeds and never clears it, so the
// caller passes it in as false.
void OpenCurrentDB(bool& unprotected)
{
    try {
        gDB = jet::OpenDatabase(gCurDBPath, true, false);
        unprotected = true;
        return;
    } catch (const Error&) {
        // A protected file, or one another program holds open: open it shared.
    }
    gDB = jet::OpenDatabase(gCurDBPath, false, false, SystemConnect());
}

// Recordsets go before the database, and each close is guarded by itself, so one failure does not
// stop the next. The pointers are not reset: afterwards Opened still finds an object, though a
// closed one.
void CloseDBObjects()
{
    for (jet::RecordsetPtr* rs : {&gRS2, &gRS}) {
        if (*rs)
            skipErrors([&] { (*rs)->Close(); });
    }
    if (gDB)
        skipErrors([] { gDB->Close(); });
}

namespace {

template<class T> T& held(const std::shared_ptr<T>& object)
{
    if (!object)
        throw Error(91, QStringLiteral("Object variable or With block variable not set"));
    return *object;
}

} // namespace

jet::Database& Opened(const jet::DatabasePtr& db)
{
    return held(db);
}

jet::Recordset& Opened(const jet::RecordsetPtr& rs)
{
    return held(rs);
}

bool IsEmptyRS(const jet::RecordsetPtr& rs)
{
    return jet::IsEmptyRS(rs);
}

QString FieldText(const jet::RecordsetPtr& rs, const QString& column)
{
    return FieldText(Opened(rs).Fields(column));
}

QString FieldText(const jet::Field& field)
{
    // Nearly every value read this way is a text: read as the field holds
    // it, without a variant.
    return TrimBlanks(field.Text());
}

void NoPasswordMsg(const QString& fileName)
{
    MsgBox(QStringLiteral("The selected database, ") + fileName
            + QStringLiteral(", has no password protection\n")
            + QStringLiteral("so it is suspect as to origin and authenticity.\n")
            + QStringLiteral("To maintain integrity Keelbook will not open this file."),
        vbOKOnly | vbCritical);
}

void GoAppPath()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (!QDir::setCurrent(folder))
        throw Error(76, QStringLiteral("Path not found"), folder);
}

void TouchMembersTable()
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    // One transaction: a program stopped half-way leaves no scratch field
    // behind, which every later touch would trip over.
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    workspace.BeginTrans();
    try {
        DropScratchField(*gDB);
        const jet::TableDefPtr members = gDB->TableDefs(QStringLiteral("Members"));
        members->Fields().Append(members->CreateField(ScratchField, jet::dbLong));
        members->Fields().Delete(ScratchField);
        workspace.CommitTrans();
    } catch (const Error&) {
        // Both steps are guarded so that a failure while cleaning up cannot replace the first
        // error, which is the one thrown on.
        skipErrors([&] { workspace.Rollback(); });
        skipErrors([] { gDB->Close(); });
        throw;
    }
    gDB->Close();
}

namespace {

QString memberListFilter(const QString& order)
{
    QString sql;
    // The squadron clause takes the place of the other two filters: gOmitAffiliates and
    // gViewTagged count only when it is empty.
    if (!gSquadFilterSQL.isEmpty()) {
        sql += gSquadFilterSQL;
    } else if (gOmitAffiliates) {
        sql += QStringLiteral(" WHERE Othermember IS NULL ");
        if (gViewTagged)
            sql += QStringLiteral(" AND Tag = TRUE");
    } else if (gViewTagged) {
        sql += QStringLiteral(" WHERE Tag = TRUE");
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

QString squadronMemberFilter(const QString& order)
{
    QString sql;
    // Here the affiliate and tag tests are added to the squadron test: number 12 with gViewTagged
    // set asks for Squadron = '12' AND Tag = TRUE.
    if (gSquadFilterNo >= 1) {
        sql += QStringLiteral("WHERE Squadron = '%1' ").arg(gSquadFilterNo);
        if (gOmitAffiliates)
            sql += QStringLiteral(" AND Othermember IS NULL ");
        if (gViewTagged)
            sql += QStringLiteral(" AND Tag = TRUE ");
    } else if (gOmitAffiliates) {
        sql += QStringLiteral(" WHERE Othermember IS NULL ");
        if (gViewTagged)
            sql += QStringLiteral(" AND Tag = TRUE ");
    } else if (gViewTagged) {
        sql += QStringLiteral(" WHERE Tag = TRUE ");
    }
    if (!order.isEmpty())
        sql += QStringLiteral("ORDER BY ") + order;
    return sql;
}

// Today eighteen years ago, as "yyyymmdd".
QString adultCutOff()
{
    const long today = Clock::today().toString(QStringLiteral("yyyyMMdd")).toLong();
    // Taking 180000 from a yyyymmdd number lowers the year by 18 and keeps month and day: 20240315
    // becomes 20060315. A 29 February can give a day that does not exist, such as 20060229, which
    // still sorts rightly because Birthday is compared as text.
    return QString::number(today - 180000).rightJustified(8, u'0');
}

} // namespace

void BuildMemberSQL(int view, QString& sql, const QString& order, long district)
{
    const QString members = QStringLiteral("SELECT * FROM Members ");
    switch (view) {
    case 1:
        sql = members + memberListFilter(order);
        break;
    case 2:
        sql = QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_District = %1 "
                             "AND Squad_Disbanded = FALSE ORDER BY Squad_Name")
                  .arg(district);
        break;
    case 3:
        sql = QStringLiteral("SELECT * FROM AllSquadrons ORDER BY Squad_District, Squad_Name");
        break;
    case 5:
        sql = members + squadronMemberFilter(order);
        break;
    case 6:
        // AND binds tighter than OR, so a row needs all three status tests or an OtherMember, and
        // the brackets make the squadron test apply to both. A Null status passes no NOT LIKE. The
        // order must not be empty, as ORDER BY is written regardless.
        sql = members
            + QStringLiteral("WHERE (MemTypeStat NOT LIKE 'WC*' AND MemTypeStat NOT LIKE '0*' "
                             "AND MemTypeStat NOT LIKE 'ST*' OR OtherMember IS NOT NULL) ");
        if (gSquadFilterNo > 0)
            sql += QStringLiteral("AND Squadron = '%1' ").arg(gSquadFilterNo);
        sql += QStringLiteral("ORDER BY ") + order;
        break;
    case 7:
        // Null birthdays and statuses are admitted explicitly, because a comparison with Null
        // would drop them. The view filters and the order argument have no effect here.
        sql = members + QStringLiteral("WHERE (Birthday <= '") + adultCutOff()
            + QStringLiteral("' OR Birthday IS NULL) AND Cert IS NOT NULL "
                             "AND (MemTypeStat NOT LIKE 'ST*' OR MemTypeStat IS NULL) ORDER BY Last, First ");
        break;
    default:
        break;
    }
}

} // namespace kb
