// The office list, slate holders, change-of-watch page, date-box filter and
// installation date that the current-watch and next-watch editors share.
#include "watch/WatchCommon.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/KeyFilters.h"
#include "core/TextHelpers.h"

#include <QRegularExpression>
#include "core/WebShell.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Installation.h"

namespace kb {

QString SlateLevel()
{
    return gUnitName == QLatin1String("District") ? QStringLiteral("D") : QStringLiteral("S");
}

// An empty Rosetta and a Rosetta without offices for this level are different results: the first
// returns false, the second returns true with an empty list. That is why the whole table is asked
// for before the filtered rows.
bool FillJobArray(std::vector<WatchOffice>& offices, int& reading)
{
    offices.clear();
    reading = 0;
    const jet::RecordsetPtr all = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta"));
    const bool any = !IsEmptyRS(all);
    all->Close();
    if (!any)
        return false;
    const jet::RecordsetPtr rs = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta WHERE SDN = '")
        + SlateLevel() + QStringLiteral("' AND Forder > 0 ORDER BY Forder"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        // Counted before the fields are read, so that after an exception the number is that of the
        // office that failed; 0 means that no office had been reached.
        ++reading;
        const QString code = FieldText(rs, QStringLiteral("DBCode"));
        // A DBCode of "1701" is split into CommCode "101" and PosCode "7", the two parts that
        // SlateHolder searches for.
        offices.push_back({FieldText(rs, QStringLiteral("OrgName")), FieldText(rs, QStringLiteral("OrgNum")),
            code.left(1) + code.mid(2), code.mid(1, 1)});
    }
    rs->Close();
    return true;
}

// The result is turned round from FillJobArray's: true means that there are no offices.
bool LoadOffices(std::vector<WatchOffice>& offices)
{
    int reading = 0;
    try {
        return !FillJobArray(offices, reading);
    } catch (const Error& e) {
        // Offices read before the error are dropped, so an editor does not work on part of a
        // slate.
        offices.clear();
        GeneralError(QStringLiteral("OD Form ") + e.Description() + QStringLiteral(": For =  ")
            + QString::number(reading));
        return true;
    }
}

void OpenWatchRecordsets(jet::RecordsetPtr& homeSquad)
{
    bool unprotected = false;
    // Comes first, since the queries on gDB below need the current database to be open.
    OpenCurrentDB(unprotected);
    gSquadRS = gRefDB->OpenRecordset(
        QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_District = ") + QString::number(gDistrict));
    QString sql;
    BuildMemberSQL(7, sql, QStringLiteral("Last, First"), gDistrict);
    gRS = gDB->OpenRecordset(sql);
    homeSquad = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
}

void CloseWatchRecordsets(jet::RecordsetPtr& homeSquad)
{
    // Each close has its own guard, so a failure in the first does not keep gRS from being closed.
    if (homeSquad)
        skipErrors([&] { homeSquad->Close(); });
    if (gRS)
        skipErrors([] { gRS->Close(); });
}

// Moves gRS to the member found and gSquadRS to the squadron, so callers must not count on either
// keeping its place.
bool ListedMember(long memId, QString& name, QString& squadron)
{
    name.clear();
    squadron.clear();
    if (memId == 0 || IsEmptyRS(gRS))
        return false;
    gRS->MoveFirst();
    gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memId)});
    if (gRS->NoMatch())
        return false;
    name = FieldText(gRS, QStringLiteral("Last")) + QStringLiteral(", ") + FieldText(gRS, QStringLiteral("First"));
    // A missing squadron does not undo the find: the result is still true, with the squadron name
    // empty.
    if (gSquadRS && !IsEmptyRS(gSquadRS)) {
        gSquadRS->FindFirst(QStringLiteral("Squad_No = ?"),
            {QVariant::fromValue(static_cast<long>(Val(FieldText(gRS, QStringLiteral("Squadron")))))});
        if (!gSquadRS->NoMatch())
            squadron = FieldText(gSquadRS, QStringLiteral("Squad_Name"));
    }
    return true;
}

long SlateHolder(const jet::RecordsetPtr& slate, const WatchOffice& office, bool* onFile)
{
    // Cleared before the early returns, so a vacant office reports false rather than what the
    // caller's variable held.
    if (onFile)
        *onFile = false;
    if (IsEmptyRS(slate))
        return 0;
    // The department is the committee code's first character, "1" for "101". FindFirst takes the
    // first match, so the order in which the slate was opened decides between two holders.
    slate->FindFirst(QStringLiteral("Department = ? AND Position = ? AND Committee = ?"),
        {office.CommCode.left(1), office.PosCode, office.CommCode});
    if (slate->NoMatch())
        return 0;
    if (onFile)
        *onFile = slate->Fields(QStringLiteral("HQ_OD")).Value().toBool();
    return static_cast<long>(slate->Fields(QStringLiteral("Mem_ID")).Value().toLongLong());
}

int cmbName_ID(const std::vector<long>& ids, long memId)
{
    int position = 0;
    // Entry 0 is skipped because 0 is the answer for an absent member. With ids of 0, 20, 10, 20,
    // member 20 gives 3.
    for (size_t k = 1; k < ids.size(); ++k) {
        if (ids[k] == memId)
            position = static_cast<int>(k);
    }
    return position;
}

void ColWidthTest(QString& sample, const QFontMetrics& metrics, const QString& text)
{
    // The added letter leaves some spare width. Later texts are compared with the padded sample,
    // so one that is only slightly wider does not replace it.
    if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(sample))
        sample = text + u'O';
}

QString COWaddress()
{
    return installSetting(QStringLiteral("HQSite")) + QStringLiteral("/cgi-bin-nat/ajax/ajaxcow.cgi?")
        + QString::number(gSquadNo);
}

QString ReadCOWReply()
{
    return OpenURL(COWaddress());
}

QString ReplyCOWDate(const QString& reply)
{
    const qsizetype bar = reply.indexOf(u'|');
    if (bar < 0)
        return {};
    // Cutting at the bar keeps a short first field from borrowing characters of the next one.
    const QString field = reply.left(bar + 1);
    // The date is taken by position: "COWDATE09/15/2025|" has the month at 7, the day at 10 and
    // the year at 13, which gives "20250915".
    const QString date = field.mid(13, 4) + field.mid(7, 2) + field.mid(10, 2);
    // A first field that is not a date (an error page) gives no date rather
    // than a box of stray characters that would be stored.
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    // Only the eight digits are checked here, not whether they form a calendar date; IsCOWDate
    // does that.
    return digits.match(date).hasMatch() ? date : QString();
}

long TodayNumber()
{
    return Clock::today().toString(QStringLiteral("yyyyMMdd")).toLong();
}

QString WatchYearOf(const QString& date)
{
    const QString year = date.left(4);
    // "20250915" gives 2026 and "20260412" gives 2026 as well. An empty date has no month above 8,
    // so its year comes back empty.
    if (Val(date.mid(4, 2)) > 8)
        return QString::number(static_cast<long>(Val(year)) + 1);
    return year;
}

void Key_COW(int& KeyAscii, const QString& text)
{
    if (KeyAscii == kKeyBackspace || KeyAscii == kKeyEnter)
        return;
    // Other control characters are refused along with letters, as only Backspace and Enter were
    // let through above.
    if (KeyAscii < '0' || KeyAscii > '9') {
        KeyAscii = 0;
        return;
    }
    const QChar k(KeyAscii);
    const auto oneOf = [&](const char* allowed) { return QString::fromLatin1(allowed).contains(k); };
    bool accepted = true;
    // The length of the text tells which digit is being typed: the year must start with 20, the
    // month's second digit depends on its first, and so does the day's. After "2026043" only 0 or
    // 1 passes. Days are not matched to months, so "20260231" can be typed and is left for
    // IsCOWDate to refuse.
    switch (text.size()) {
    case 0:
        accepted = k == u'2';
        break;
    case 1:
        accepted = k == u'0';
        break;
    case 4:
        accepted = oneOf("01");
        break;
    case 5:
        accepted = text.at(4) != u'1' || oneOf("012");
        break;
    case 6:
        accepted = oneOf("0123");
        break;
    case 7:
        accepted = text.at(6) != u'3' || oneOf("01");
        break;
    default:
        break;
    }
    if (!accepted)
        KeyAscii = 0;
}

bool IsCOWDate(const QString& text)
{
    return text.size() == 8 && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

void StoreODinstall(const QString& date)
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
    // DAO takes field values only between AddNew or Edit and Update, so one of the two must be
    // called before the assignment.
    if (IsEmptyRS(rs))
        rs->AddNew();
    else
        rs->Edit();
    rs->Fields(QStringLiteral("ODinstall")) = date.isEmpty() ? QVariant() : QVariant(date);
    rs->Update();
    rs->Close();
    gDBchanged = true;
}

QString StoredODinstall()
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
    const QString date = IsEmptyRS(rs) ? QString() : FieldText(rs, QStringLiteral("ODinstall"));
    rs->Close();
    return date;
}

QVariant HolderCert(long memId)
{
    if (memId == 0)
        return {};
    // Looks in Members rather than in gRS, so a holder who is not among the eligible members still
    // gets a certificate.
    const jet::RecordsetPtr rs = gDB->OpenRecordset(
        QStringLiteral("SELECT Cert FROM Members WHERE Mem_ID = ") + QString::number(memId), jet::dbOpenSnapshot);
    const QString cert = IsEmptyRS(rs) ? QString() : FieldText(rs, QStringLiteral("Cert"));
    rs->Close();
    return cert.isEmpty() ? QVariant() : QVariant(cert);
}

} // namespace kb
