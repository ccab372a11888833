#pragma once

#include "platform/jet/Dao.h"

#include <QString>
#include <functional>

namespace kb {

// The shared database state of the main program: one current database and
// the recordsets that forms share over it. Only OpenCurrentDB assigns gDB.
inline QString gCurDBPath;
inline jet::DatabasePtr gDB;
// The member recordset: its current row is the current member.
inline jet::RecordsetPtr gRS;
// Organization rows (MemberCom, CommDept).
inline jet::RecordsetPtr gRS2;
// The reference database "hqref.mdb", open from start-up to shutdown.
inline jet::DatabasePtr gRefDB;
inline jet::RecordsetPtr gFieldRS;
inline jet::RecordsetPtr gMMRS;
inline jet::RecordsetPtr gSquadRS;
inline jet::RecordsetPtr gUserRS;

// The main window's view filters, read by BuildMemberSQL. gSquadFilterSQL is
// a whole WHERE clause for one squadron of a district database (and all
// affiliates); gSquadFilterNo that squadron's number, 0 for all.
inline QString gSquadFilterSQL;
inline long gSquadFilterNo = 0;
inline bool gOmitAffiliates = false;
inline bool gViewTagged = false;

// The open unit and its files.
inline QString gPrimaryDBPath;
inline QString gBackupDBPath;
// The data folder, ending in "/".
inline QString gDataFolder;
// "District", "MM Only", or the squadron's name.
inline QString gUnitName;
// The unit's three-character code, left-aligned and blank-padded.
inline QString gUnitKind;
inline long gSquadNo = 0;
inline long gDistrict = 0;
inline bool gDistrictDirectory = false;
inline QString gColorScheme = QStringLiteral("color");
inline bool gMouseWheel = false;

// The database was changed since it was opened, saved or discarded. It is
// read and set as a plain flag; whoever shows it (the main window's Save
// and Discard items) listens and hears every setting, so no command that
// writes or restores the file need know who shows the flag.
class DBChangedFlag {
public:
    DBChangedFlag() = default;
    DBChangedFlag(const DBChangedFlag&) = delete;
    DBChangedFlag& operator=(const DBChangedFlag&) = delete;
    DBChangedFlag& operator=(bool value)
    {
        value_ = value;
        if (listener_)
            listener_();
        return *this;
    }
    operator bool() const { return value_; }
    // One listener at a time; an empty one ends the listening.
    void listen(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    bool value_ = false;
    std::function<void()> listener_;
};

// Change state: a field was written (PIN texts excepted); the database was
// changed since it was opened or saved; a member was marked for upload.
inline bool gFieldChanged = false;
inline DBChangedFlag gDBchanged;
inline bool gBDUflagged = false;
// The user is the unit's updater: only then are edits marked for upload.
inline bool gUpdater = false;
// Mem_ID of the current member, 0 when none.
inline long gMemID = 0;
// A short result word handed between a form and its opener.
inline QString gFormResult;

// The connect string that opens a database of the system: the installation's
// database password.
QString SystemConnect();

// Opens gCurDBPath into gDB: exclusively without a password when that works
// (unprotected becomes true), otherwise shared with the system's password.
// A failure of the shared open reaches the caller with gDB unchanged.
void OpenCurrentDB(bool& unprotected);

// Closes gRS2, gRS and gDB, ignoring whatever fails.
void CloseDBObjects();

// What a database or recordset variable holds. One whose open failed holds
// nothing: that is the runtime's error 91, which the caller's error handling
// meets like any other failure.
jet::Database& Opened(const jet::DatabasePtr& db);
jet::Recordset& Opened(const jet::RecordsetPtr& rs);

// True when the recordset has no rows (BOF and EOF both true).
bool IsEmptyRS(const jet::RecordsetPtr& rs);

// A column of the recordset's current row as text without the blanks at
// its ends; empty for Null.
QString FieldText(const jet::RecordsetPtr& rs, const QString& column);
// The same of a field held (a fill that reads many rows looks its columns
// up once).
QString FieldText(const jet::Field& field);

// Refuses a database file that has no password protection.
void NoPasswordMsg(const QString& fileName);

// Makes the program folder the current folder.
void GoAppPath();

// A schema write on Members (a scratch field added and removed), so that
// programs sharing the file see it as changed; closes gDB afterwards.
void TouchMembersTable();

// The SELECT of a member or squadron view into sql: 1 member list, 2 the
// active squadrons of a district, 3 every squadron, 5 the members of the
// district's chosen squadron, 6 members of active statuses and affiliates,
// 7 members of eighteen or more. Another code leaves sql as it was.
void BuildMemberSQL(int view, QString& sql, const QString& order, long district);

} // namespace kb
