#pragma once

// The values that the fill options compute for a member, shared by the
// user grid's fill of one column and by the refresh of every bound field,
// and the refresh itself, which the main window runs after a grid closed
// with an address changed and after a roster import.

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace kb {

// The course columns of Members in list order and the codes the course
// lists show; the first five are the grade courses, the rest electives.
inline constexpr int kGradeCourses = 5;
inline constexpr int kCourses = 15;

// One member as the fills read it: the trimmed texts of the columns they
// use.
struct FillMember {
    long id = 0;
    QString cert, last, first, nickname, grade, squadRank, memTypeStat, otherMember, spouse, spoCert;
    QString birthday, certDate;
    QString address, address2, city, state, zip;
    QString sbAddress, sbAddress2, sbCity, sbState, sbZip;
    bool nickOK = false;
    // A completion date is held in course column i (order of CourseCodes).
    std::array<bool, kCourses> courses {};
};

// Course codes in list order ("S", "P", "AP", "JN", "N", "CP", ...).
const std::array<const char*, kCourses>& CourseCodes();

// The members of gRS, read once, found by Mem_ID and by certificate
// (case not counting), as the fills look members and spouses up.
class FillMembers {
public:
    // Reads every row of gRS; gRS ends past its last row.
    void Load();
    // gRS's current row.
    static FillMember Read();
    const FillMember* byId(long id) const;
    const FillMember* byCert(const QString& cert) const;
    // Whether another member of the set gives this member's certificate as
    // the spouse's, compared as the database compares texts: what
    // IsListedAsSpouse finds on gRS, without a search per member.
    bool listedAsSpouse(const FillMember& member) const;

private:
    std::vector<FillMember> rows_;
    QHash<long, int> ids_;
    QHash<QString, int> certs_;
    // Each stored SpoCert with its member's Mem_ID, in the database's text
    // order.
    std::vector<std::pair<QString, long>> spouseCerts_;
};

// A name in one of the name formats (fill options 2 to 11 and 22); an
// empty text for any other option. first is the first name or nickname.
QString NameFormat(int option, const QString& last, const QString& first, const QString& grade,
    const QString& rank);

// The first name a name format shows: the nickname when asked for,
// present and allowed.
QString FormatFirstName(const FillMember& member, bool useNickname);

// The mailing-list name of a member and spouse ("John & Mary Smith");
// empty for a member who is someone's listed spouse or an excluded type.
// The spouse is looked up in `members`; gRS holds the same rows.
QString MailListName(const FillMember& member, const FillMembers& members);

// Appends the codes of the member's completed courses of a kind (1 all,
// 2 grade courses, 3 electives), separated by ", ".
void CourseGradeList(int kind, const FillMember& member, QString& result);

// The course list of the member ("Cert") or of the member's spouse
// ("SpoCert"), empty when the spouse is not found.
QString CourseList(int kind, const QString& who, const FillMember& member, const FillMembers& members);

// A city line "City, ST 12345" of a city, state and ZIP; placeholder ZIPs
// left out, an extension "-0000" dropped.
QString CityLine(const QString& city, const QString& state, const QString& zip);

// The value of a fill option computed from the member record alone or with
// its spouse: the course lists (14 to 19, with the Senior Navigator or Full
// Certificate substitution for a member of grade "SN"), the birthday (23),
// the address lines (24, 25, 27, 28) and the year of joining (26). Empty
// for other options.
QString MemberFillValue(int option, const FillMember& member, const FillMembers& members, bool seniorNavigator,
    bool fullCertificate);

// A stored name without its rank title and a trailing ", " and grade code.
QString StripRankGrade(const QString& stored);

// The refreshed text of a name field bound to a name format, from its
// present text; raises error 5 for a format-22 text without a comma.
QString RefreshNameFormat(int option, const QString& present, const FillMember& member, bool useNickname);

// Recomputes the bound user fields of every member on the open gDB. Closes
// gRS and gUserRS at the end.
void RefreshUserFields();

} // namespace kb
