#pragma once

// The rules of the organization model that several organization forms
// share: who may hold an elective office, which offices admit one current
// holder, and the office code that names an office without its level.

#include "platform/jet/Dao.h"

#include <QString>
#include <QStringList>

namespace kb {

// Whether the member may take a post of the department (a number) and
// committee: a post of the bridge, of the standing committees 201, 202,
// 203 and 208, or of committees 500 and 600 is elective, and an affiliate,
// an apprentice ("AP" certificate) or a member of the women's certificate
// ("W" or a digit first) of this district may not hold it. Members under
// eighteen, without a certificate or of a student status are not in the
// adult list and pass. On a refusal `reason` holds the word for the
// message ("Apprentice", "Womens Certificate" or "Inactive"). Reads gDB.
bool CheckElected(int department, const QString& committee, long memId, QString& reason);

// Whether an office admits a single current holder per level (and per
// squadron at squadron level): every committee chair, and the individual
// position of the bridge and of committees 301, 500, 600, 609, 610, 700,
// 704, 707, 708 and 800.
bool IsSingleHolderJob(const QString& position, const QString& committee);

// The office code: department digit, position code and the committee's
// two-digit number ("2", "0", "201" give "2001").
QString OfficeCode(const QString& department, const QString& position, const QString& committee);

// The committee code of an office code: its first, third and fourth
// characters ("1704" gives "104").
QString CommitteeOfOffice(const QString& officeCode);

// The department list of the committee dialogs: the trimmed titles of the
// CommDept rows in stored order, without the bridge ("Bridge officers",
// which has no committees to add or delete).
QStringList CommitteeDepartments(const jet::RecordsetPtr& departments);

// The department digit of a place in that list: "2" for the first entry to
// "8" for the seventh; an empty text for any other place.
QString DepartmentDigit(int listIndex);

} // namespace kb
