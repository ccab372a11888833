#pragma once

// What the two watch editors share: the unit's office list from Rosetta,
// the holder of an office in a slate, the change-of-watch page of the
// organization's web site and its date, the key filter of the date boxes,
// the installation date of HomeSquad and a holder's certificate.

#include "platform/jet/Dao.h"

#include <QFontMetrics>
#include <QString>
#include <QVariant>
#include <vector>

namespace kb {

// One office of the slate, in the office list's order.
struct WatchOffice {
    QString OfficeName; // OrgName
    QString OfficeCode; // OrgNum, headquarters' job code
    QString CommCode;   // DBCode's first character and its third onward
    QString PosCode;    // DBCode's second character
};

// The slate's level letter: "D" in a district database, "S" otherwise.
QString SlateLevel();

// Reads the office list of the slate's level (Forder above 0, in Forder
// order). Returns false when Rosetta has no row at all. `reading` is the
// 1-based number of the office being read, for the caller's error message.
bool FillJobArray(std::vector<WatchOffice>& offices, int& reading);

// Reads the office list into an editor's offices (types derived from
// WatchOffice); on a read error the general error box names the office
// being read and the editor has no offices. Returns the no-offices flag.
template<class Office> bool LoadOffices(std::vector<Office>& offices);
bool LoadOffices(std::vector<WatchOffice>& offices);

// What a watch editor opens at load: the current database, the district's
// squadrons (gSquadRS), the members eligible for office (gRS) and the
// HomeSquad row; and closes at unload.
void OpenWatchRecordsets(jet::RecordsetPtr& homeSquad);
void CloseWatchRecordsets(jet::RecordsetPtr& homeSquad);

// Finds a member among the eligible members of gRS: "Last, First" and the
// name of the member's squadron (empty when not in gSquadRS); false when
// the member is not listed.
bool ListedMember(long memId, QString& name, QString& squadron);

// The office's holder among the rows of a slate recordset opened in Mem_ID
// order (so the lowest Mem_ID wins), 0 when vacant; `onFile` gets its HQ_OD.
long SlateHolder(const jet::RecordsetPtr& slate, const WatchOffice& office, bool* onFile = nullptr);

// The 1-based place of a member in a name list's ids (ids[k + 1] is entry
// k), the last one when it is there twice; 0 when absent.
int cmbName_ID(const std::vector<long>& ids, long memId);

// Widens a column's width sample when the text is wider in the grid's font.
void ColWidthTest(QString& sample, const QFontMetrics& metrics, const QString& text);

// The change-of-watch page of the unit, and its text ("" when the site does
// not answer).
QString COWaddress();
QString ReadCOWReply();

// The date of the reply's first field as ccyymmdd; "" when the reply has
// no "|" or the field holds no date.
QString ReplyCOWDate(const QString& reply);

// Today as the number yyyymmdd.
long TodayNumber();

// The watch year of a change of watch on a ccyymmdd date: a change in
// September or later belongs to the next year's watch.
QString WatchYearOf(const QString& date);

// The key filter of a date box (ccyymmdd): sets KeyAscii to 0 to refuse the
// key; `text` is the box's text before the key. Enter passes.
void Key_COW(int& KeyAscii, const QString& text);

// Whether an 8-character text is a calendar date ccyymmdd.
bool IsCOWDate(const QString& text);

// Stores the installation date in the unit's one HomeSquad row (added when
// the table has none); Null for an empty text. Raises gDBchanged.
void StoreODinstall(const QString& date);

// The stored installation date, trimmed ("" for Null or no row).
QString StoredODinstall();

// The certificate of a member, looked up in Members; Null for 0, for a
// member that is gone or one without a certificate.
QVariant HolderCert(long memId);

template<class Office> bool LoadOffices(std::vector<Office>& offices)
{
    std::vector<WatchOffice> read;
    const bool noOffices = LoadOffices(read);
    offices.assign(read.size(), Office());
    for (size_t i = 0; i < read.size(); ++i)
        static_cast<WatchOffice&>(offices[i]) = read[i];
    return noOffices;
}

} // namespace kb
