// Fill values of the user fields (names, mailing-list names, course lists,
// birthdays, address lines) and the refresh that keeps bound fields current.
#include "userfields/UserFieldFills.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "members/MemberFlags.h"
#include "members/SpouseCheck.h"
#include "platform/Error.h"
#include "platform/jet/JetFunctions.h"
#include "userfields/UserFieldNames.h"

#include <QSet>
#include <algorithm>

namespace kb {

namespace {

// Works out what a user field bound to a fill option should hold for each member and writes it to
// UserFields. RefreshUserFields drives the full pass: it opens the members as gRS, reads the bound
// fields from the dictionary, loads the members into a FillMembers and then takes one field at a
// time, asking refreshedValue about each row. That function picks a rule by option number and
// calls the formatters, which work on loaded FillMember data and read no recordset. So gRS must be
// open before Read or Load, and the lookups by id, certificate and spouse answer only after Load.
const std::array<const char*, kCourses> kCourseColumns = {"GH_S", "GH_P", "GH_AP", "GH_JN", "GH_N", "GH_CP",
    "GH_EM", "ID_001", "GH_IQ", "GH_IT", "GH_IA", "GH_ME", "GH_Sail", "GH_W", "GH_OT"};

// The columns the fills read of a member, by their place in FillColumns.
enum FillColumn {
    // The order must match kFillColumns and the texts table in readMember, as both are indexed by
    // these values. fcFirstCourse stays last because the course columns follow from there: course
    // 0 has place 24.
    fcId, fcCert, fcLast, fcFirst, fcNickname, fcGrade, fcSquadRank, fcMemTypeStat, fcOtherMember, fcSpouse,
    fcSpoCert, fcBirthday, fcCertDate, fcAddress, fcAddress2, fcCity, fcState, fcZip, fcSbAddress, fcSbAddress2,
    fcSbCity, fcSbState, fcSbZip, fcNickOK, fcFirstCourse
};
const char* const kFillColumns[fcFirstCourse] = {"Mem_ID", "Cert", "Last", "First", "Nickname", "Grade",
    "SquadRank", "MemTypeStat", "OtherMember", "Spouse", "SpoCert", "Birthday", "CertDate", "Address", "Address2",
    "City", "State", "Zip", "SB_Address", "SB_Address2", "SB_City", "SB_State", "SB_Zip", "NickOK"};

// Where each of those columns is among gRS's fields; -1 for one it lacks.
using FillPlaces = std::array<int, fcFirstCourse + kCourses>;

// Finds the columns by name once, so that Load can read every row by position. Case is ignored,
// and the first field that matches is kept.
FillPlaces fillPlaces()
{
    FillPlaces at;
    at.fill(-1);
    const jet::FieldCollection& fields = gRS->Fields();
    const int count = fields.Count();
    for (size_t c = 0; c < at.size(); ++c) {
        // Places below fcFirstCourse are member columns and the rest are courses: place 26 is
        // kCourseColumns[2], GH_AP.
        const QString name = QString::fromLatin1(
            c < fcFirstCourse ? kFillColumns[c] : kCourseColumns[c - fcFirstCourse]);
        for (int f = 0; f < count && at[c] < 0; ++f) {
            if (fields(f)->Name().compare(name, Qt::CaseInsensitive) == 0)
                at[c] = f;
        }
    }
    return at;
}

// The value of a column of gRS's current row; a column the recordset must
// have raises its missing-field error.
QVariant placeValue(const FillPlaces& at, FillColumn column)
{
    const int place = at[column];
    return place >= 0 ? gRS->Fields(place).Value() : gRS->Fields(QString::fromLatin1(kFillColumns[column])).Value();
}

// The trimmed text of a column of gRS's current row; empty for Null and
// when the recordset has no such column.
QString placeText(const FillPlaces& at, size_t column)
{
    if (at[column] < 0)
        return {};
    const QVariant value = gRS->Fields(at[column]).Value();
    return value.isNull() ? QString() : TrimBlanks(value.toString());
}

// Reads gRS's current row into `m`; the stored SpoCert as it is.
QVariant readMember(const FillPlaces& at, FillMember& m)
{
    m.id = static_cast<long>(placeValue(at, fcId).toLongLong());
    // One slot for each column from fcId to fcSbZip, in the order of the enum. The two null slots
    // are read separately: the id as a number, and SpoCert because its raw value is also returned.
    QString* const texts[] = {nullptr, &m.cert, &m.last, &m.first, &m.nickname, &m.grade, &m.squadRank,
        &m.memTypeStat, &m.otherMember, &m.spouse, nullptr, &m.birthday, &m.certDate, &m.address, &m.address2,
        &m.city, &m.state, &m.zip, &m.sbAddress, &m.sbAddress2, &m.sbCity, &m.sbState, &m.sbZip};
    for (size_t c = fcCert; c < fcNickOK; ++c) {
        if (texts[c])
            *texts[c] = placeText(at, c);
    }
    const QVariant spoCert = at[fcSpoCert] < 0 ? QVariant() : gRS->Fields(at[fcSpoCert]).Value();
    m.spoCert = spoCert.isNull() ? QString() : TrimBlanks(spoCert.toString());
    // Like the id, this goes through placeValue, so a recordset without NickOK raises an error.
    // The other columns just come out empty when they are missing.
    const QVariant nickOK = placeValue(at, fcNickOK);
    m.nickOK = !nickOK.isNull() && nickOK.toBool();
    // A course counts for the member when its column holds any text other than blanks.
    for (size_t i = 0; i < kCourses; ++i)
        m.courses[i] = !placeText(at, fcFirstCourse + i).isEmpty();
    // Returned as stored because Load has to tell Null from an empty text.
    return spoCert;
}

// Compares the text alone and ignores the id. listedAsSpouse must search with the same order that
// sorted the list, or equal_range gives wrong bounds.
bool jetTextBefore(const std::pair<QString, long>& a, const std::pair<QString, long>& b)
{
    return jet::compareJetText(a.first, b.first) < 0;
}

bool isNameFormat(int option)
{
    return (option >= 2 && option <= 11) || option == 22;
}

// The refresh rule of an address line: which flag of the member marks it
// stale.
const std::vector<bool>* addressFlag(int option)
{
    // The vectors are indexed by member id. A null result tells refreshedValue that the option is
    // not one of these four address lines.
    switch (option) {
    case 27:
        return &MemberAddressFlags.homeStreet;
    case 28:
        return &MemberAddressFlags.home;
    case 24:
        return &MemberAddressFlags.awayStreet;
    case 25:
        return &MemberAddressFlags.away;
    default:
        return nullptr;
    }
}

// One bound field as the refresh walks it.
struct BoundField {
    int option = 0;
    QString name;
    long size = 0;
    bool useNickname = false;
    bool seniorNavigator = false;
    bool fullCertificate = false;
};

bool flagOf(const jet::RecordsetPtr& rs, const char* column)
{
    const QVariant value = rs->Fields(QString::fromLatin1(column)).Value();
    return !value.isNull() && value.toBool();
}

// The new value of one member's field, or nothing when the rule leaves the
// field as it is.
std::optional<QVariant> refreshedValue(const BoundField& field, const QString& present, const FillMember& member,
    const FillMembers& members, const QSet<long>& meritMarks)
{
    // The rules differ in when they write: name formats when the result changes, course lists (14
    // to 19) and merit marks (20) at every run, the mailing name (21) only into an empty field,
    // the birthday (23) only when the member has one, and address lines when empty or flagged.
    // Other options, such as 26, are left alone.
    const int option = field.option;
    if (isNameFormat(option)) {
        const QString value = RefreshNameFormat(option, present, member, field.useNickname);
        // No value means the row is not touched, whereas the empty QVariant further down is
        // written and clears the field. The two results must not be swapped.
        if (value == present)
            return std::nullopt;
        return QVariant(value);
    }
    QString value;
    if (option >= 14 && option <= 19)
        value = MemberFillValue(option, member, members, field.seniorNavigator, field.fullCertificate);
    else if (option == 20)
        return QVariant(meritMarks.contains(member.id));
    else if (option == 21 && present.isEmpty())
        value = MailListName(member, members);
    else if (option == 23 && !member.birthday.isEmpty())
        value = MemberFillValue(option, member, members, false, false);
    else if (const std::vector<bool>* flags = addressFlag(option)) {
        // The error reaches the row's skipErrors in RefreshUserFields, so this member's field
        // keeps its value and the pass goes on.
        if (member.id < 0 || static_cast<size_t>(member.id) >= flags->size())
            throw Error(9, QStringLiteral("Subscript out of range"));
        // An empty field is filled even without a flag; a filled one is rewritten only when the
        // member's address is flagged.
        if (!present.isEmpty() && !(*flags)[static_cast<size_t>(member.id)])
            return std::nullopt;
        value = MemberFillValue(option, member, members, false, false);
    } else {
        return std::nullopt;
    }
    // Cut to the field's size, not filled up; an empty value stores none.
    if (value.isEmpty())
        return QVariant();
    // With a size of 10, a text of 14 characters keeps its first 10; a size of 0 sets no limit.
    // Name formats have already returned above and are not cut here.
    return QVariant(field.size > 0 && !isNameFormat(option) ? value.left(field.size) : value);
}

std::vector<BoundField> readBoundFields()
{
    std::vector<BoundField> fields;
    jet::RecordsetPtr rs;
    // If the dictionary cannot be read, rs stays null and the empty list makes the refresh do
    // nothing.
    skipErrors([&] {
        rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames WHERE GridLocation = 'User' "
                                               "AND StufferIndex IS NOT NULL ORDER BY StufferIndex"),
            jet::dbOpenSnapshot);
    });
    if (!rs)
        return fields;
    const jet::TableDefPtr table = gDB->TableDefs(QStringLiteral("UserFields"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        // Errors are caught for each field separately, so a dictionary row whose column is missing
        // from UserFields drops out and the rest still count. The push_back comes last to keep a
        // half-read field out of the list.
        skipErrors([&] {
            BoundField field;
            field.option = static_cast<int>(rs->Fields(QStringLiteral("StufferIndex")).Value().toLongLong());
            field.name = FieldText(rs, QStringLiteral("MyFieldName"));
            field.size = table->Fields(field.name).Size();
            field.useNickname = flagOf(rs, "UseNN");
            field.seniorNavigator = flagOf(rs, "UserSN");
            field.fullCertificate = flagOf(rs, "UserFC");
            fields.push_back(field);
        });
    }
    rs->Close();
    return fields;
}

// An error leaves the ids read so far, perhaps none. RefreshUserFields then treats an empty set as
// a reason to leave the merit-mark fields alone.
QSet<long> acceptedMeritMarks()
{
    QSet<long> ids;
    skipErrors([&] {
        const jet::RecordsetPtr rs = gDB->OpenRecordset(
            QStringLiteral("SELECT Mem_ID FROM MeritMarks WHERE MM_Prec = 'A'"), jet::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext())
            ids.insert(static_cast<long>(rs->Fields(0).Value().toLongLong()));
        rs->Close();
    });
    return ids;
}

} // namespace

const std::array<const char*, kCourses>& CourseCodes()
{
    // Kept in the same order as kCourseColumns, because one index serves both: courses[7] is read
    // from ID_001 and written as ID.
    static const std::array<const char*, kCourses> codes = {
        "S", "P", "AP", "JN", "N", "CP", "EM", "ID", "IQ", "IT", "IA", "ME", "SL", "W", "OT"};
    return codes;
}

FillMember FillMembers::Read()
{
    // Reads the row gRS stands on, without moving it. The columns are looked up again at each
    // call, which suits one member; Load does it once for all rows.
    FillMember m;
    readMember(fillPlaces(), m);
    return m;
}

// Throws away the earlier contents first, so pointers handed out by byId or byCert must not be
// kept across a call. It leaves gRS after its last row; with no rows, every lookup finds nothing.
void FillMembers::Load()
{
    rows_.clear();
    ids_.clear();
    certs_.clear();
    spouseCerts_.clear();
    if (IsEmptyRS(gRS))
        return;
    const FillPlaces at = fillPlaces();
    for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
        const int index = static_cast<int>(rows_.size());
        FillMember& m = rows_.emplace_back();
        const QVariant spoCert = readMember(at, m);
        // An index stays right while rows_ is still growing, which a pointer into it might not.
        ids_.insert(m.id, index);
        const QString cert = m.cert.toLower();
        // The first row with a certificate wins, and a later duplicate can be reached only by its
        // id. The lower case here must match that in byCert.
        if (!cert.isEmpty() && !certs_.contains(cert))
            certs_.insert(cert, index);
        if (!spoCert.isNull())
            spouseCerts_.emplace_back(spoCert.toString(), m.id);
    }
    // Sorted once, after the last row, so that listedAsSpouse can use a binary search instead of
    // going through all members each time.
    std::sort(spouseCerts_.begin(), spouseCerts_.end(), jetTextBefore);
}

const FillMember* FillMembers::byId(long id) const
{
    const auto it = ids_.constFind(id);
    return it == ids_.constEnd() ? nullptr : &rows_[static_cast<size_t>(*it)];
}

const FillMember* FillMembers::byCert(const QString& cert) const
{
    const auto it = certs_.constFind(cert.toLower());
    return it == certs_.constEnd() ? nullptr : &rows_[static_cast<size_t>(*it)];
}

bool FillMembers::listedAsSpouse(const FillMember& member) const
{
    // Without this, a member with no certificate would match the rows whose SpoCert is an empty
    // text.
    if (member.cert.isEmpty())
        return false;
    const auto [from, to]
        = std::equal_range(spouseCerts_.begin(), spouseCerts_.end(), std::pair(member.cert, 0L), jetTextBefore);
    // A member whose SpoCert is his own certificate does not count as listed; the entry must come
    // from another id.
    return std::any_of(from, to, [&](const std::pair<QString, long>& entry) { return entry.second != member.id; });
}

// From 2 to 11 the even options put the last name first and the odd ones the first name, a rule
// RefreshNameFormat relies on. An option that is not a name format gives an empty text.
QString NameFormat(int option, const QString& last, const QString& first, const QString& grade,
    const QString& rank)
{
    const QString lastFirst = last + QStringLiteral(", ") + first;
    const QString firstLast = first + u' ' + last;
    const QString withGrade = grade.isEmpty() ? QString() : QStringLiteral(", ") + grade;
    const QString rankBefore = rank.isEmpty() ? QString() : rank + u' ';
    // Grade AP with rank Lt gives ", AP Lt", a grade alone ", AP" and a rank alone ", Lt", so
    // option 4 reads "Smith, John, AP Lt".
    QString gradeRank = withGrade;
    if (!rank.isEmpty())
        gradeRank += (grade.isEmpty() ? QStringLiteral(", ") : QStringLiteral(" ")) + rank;
    switch (option) {
    case 2:
        return lastFirst;
    case 3:
        return firstLast;
    case 4:
        return lastFirst + gradeRank;
    case 5:
        return firstLast + gradeRank;
    case 6:
        return lastFirst + withGrade;
    case 7:
        return firstLast + withGrade;
    case 8:
        return rankBefore + lastFirst;
    case 9:
        return rankBefore + firstLast;
    case 10:
        return rankBefore + lastFirst + withGrade;
    case 11:
        return rankBefore + firstLast + withGrade;
    case 22:
        // The rank goes between the names here: "Smith, Lt John, AP".
        return last + QStringLiteral(", ") + rankBefore + first + withGrade;
    default:
        return {};
    }
}

QString FormatFirstName(const FillMember& member, bool useNickname)
{
    // The nickname needs all three: the option, a nickname on file and the member's NickOK.
    // Otherwise the first name is used.
    return useNickname && !member.nickname.isEmpty() && member.nickOK ? member.nickname : member.first;
}

// Aims at one line for a couple: a member of type WC, or of no type, who is listed as another's
// spouse gets an empty text, and the other member's line can carry both names. Types other than WC
// and AC get none either.
QString MailListName(const FillMember& member, const FillMembers& members)
{
    const QString type = member.memTypeStat;
    const QString prefix = type.left(2);
    if (prefix == QLatin1String("WC") || type.isEmpty()) {
        if (members.listedAsSpouse(member))
            return {};
    } else if (prefix == QLatin1String("AC")) {
        // AC11 and AC12 need something in OtherMember; the other AC types go on without it.
        if ((type == QLatin1String("AC11") || type == QLatin1String("AC12")) && member.otherMember.isEmpty())
            return {};
    } else {
        return {};
    }
    const QString memberLast = member.last;
    QString memberFirst = StripInitial(member.first);
    const QString spouseFirstTyped = StripInitial(member.spouse);
    QString spouseFirst;
    // When SpoCert is empty or matches no loaded member, spouseFirst stays empty and the line
    // names the member alone, as in "John Smith".
    if (const FillMember* spouse = member.spoCert.isEmpty() ? nullptr : members.byCert(member.spoCert)) {
        QString spouseLast = spouse->last;
        if (spouse->memTypeStat.startsWith(QStringLiteral("AC")) && spouse->memTypeStat != QLatin1String("AC11"))
            return memberFirst + u' ' + memberLast;
        // Treats a shared part of a double name as the same name: a spouse Jones-Smith counts as
        // Smith beside a member Smith, and a spouse Smith counts as Smith-Jones beside a member of
        // that name.
        const qsizetype hyphen = spouseLast.indexOf(u'-');
        if (hyphen >= 0 && memberLast.contains(spouseLast.mid(hyphen + 1)))
            spouseLast = memberLast;
        if (memberLast.contains(spouseLast))
            spouseLast = memberLast;
        // Last names that still differ are both written out: "John Smith & Mary Jones".
        if (spouseLast != memberLast)
            return memberFirst + u' ' + memberLast + QStringLiteral(" & ") + StripInitial(spouse->first) + u' '
                + spouseLast;
        // The spouse's first name as given in the member's own row comes before the one in the
        // spouse's row.
        spouseFirst = spouseFirstTyped.isEmpty() ? StripInitial(spouse->first) : spouseFirstTyped;
        // The spouse's row may give the member another first name: if it holds Bill and the
        // member's is William, the line becomes "Bill & Mary Smith".
        if (!spouse->spouse.isEmpty() && !spouse->spouse.contains(memberFirst))
            memberFirst = StripInitial(spouse->spouse);
    }
    if (!spouseFirst.isEmpty())
        return memberFirst + QStringLiteral(" & ") + spouseFirst + u' ' + memberLast;
    return memberFirst + u' ' + memberLast;
}

// Kind 1 takes all courses, 2 only the first kGradeCourses of them and 3 only those after. The
// codes are appended to result, so the caller passes in an empty text.
void CourseGradeList(int kind, const FillMember& member, QString& result)
{
    for (int i = 0; i < kCourses; ++i) {
        const bool grade = i < kGradeCourses;
        const bool wanted = grade ? (kind == 1 || kind == 2) : (kind == 1 || kind == 3);
        if (wanted && member.courses[static_cast<size_t>(i)])
            result += QString::fromLatin1(CourseCodes()[static_cast<size_t>(i)]) + QStringLiteral(", ");
    }
    // Each code brings its own separator, so the last one is cut off: "S, AP, " becomes "S, AP".
    if (result.endsWith(QStringLiteral(", ")))
        result.chop(2);
}

QString CourseList(int kind, const QString& who, const FillMember& member, const FillMembers& members)
{
    const FillMember* whose = &member;
    // A spouse who is not among the loaded members gives an empty list, not the member's own. Any
    // other value of who means the member.
    if (who == QLatin1String("SpoCert"))
        whose = member.spoCert.isEmpty() ? nullptr : members.byCert(member.spoCert);
    QString list;
    if (whose)
        CourseGradeList(kind, *whose, list);
    return list;
}

QString CityLine(const QString& city, const QString& state, const QString& zip)
{
    QString code = zip.trimmed();
    // A code that starts with five zeros or five nines is treated as no code at all.
    if (code.left(5) == QLatin1String("00000") || code.left(5) == QLatin1String("99999"))
        code.clear();
    QString line = city.trimmed() + QStringLiteral(", ") + state.trimmed();
    if (!code.isEmpty())
        line += u' ' + code;
    // With city, state and code all empty only the comma is left, and the result is an empty text.
    if (line.trimmed() == QLatin1String(","))
        return {};
    if (line.endsWith(QStringLiteral("0000")))
        line.chop(5);
    return line;
}

QString MemberFillValue(int option, const FillMember& member, const FillMembers& members, bool seniorNavigator,
    bool fullCertificate)
{
    if (option >= 14 && option <= 19) {
        if (member.grade == QLatin1String("SN") && seniorNavigator)
            return QStringLiteral("Senior Navigator");
        if (member.grade == QLatin1String("SN") && fullCertificate)
            return QStringLiteral("Full Certificate");
        // Folds six options into three kinds, first for the member and then for the spouse: 14, 15
        // and 16 give 1, 2 and 3, and so do 17, 18 and 19. For 18 that is (18 - 14) % 3 + 1 = 2.
        const int kind = (option - 14) % 3 + 1;
        return CourseList(kind, option >= 17 ? QStringLiteral("SpoCert") : QStringLiteral("Cert"), member, members);
    }
    switch (option) {
    case 23:
        // Takes the fifth to eighth characters of the stored text: 19500723 gives 07/23.
        return member.birthday.isEmpty() ? QString() : member.birthday.mid(4, 2) + u'/' + member.birthday.mid(6, 2);
    case 27:
        return member.address + u' ' + member.address2;
    case 24:
        return member.sbAddress + u' ' + member.sbAddress2;
    case 28:
        return CityLine(member.city, member.state, member.zip);
    case 25:
        return CityLine(member.sbCity, member.sbState, member.sbZip);
    case 26:
        // Takes the third and fourth characters of the stored text: 19980412 gives 98.
        return member.certDate.mid(2, 2);
    default:
        return {};
    }
}

// Gets back the bare name from a formatted one: "Lt John Smith, AP" loses the title, then the
// grade, and leaves "John Smith".
QString StripRankGrade(const QString& stored)
{
    QString rest;
    // The first title found anywhere in the text ends the search, so the order of gRankTitles
    // decides when one title is part of another.
    for (const QString& entry : gRankTitles) {
        const QString title = entry.trimmed();
        const qsizetype at = stored.indexOf(title);
        if (at < 0)
            continue;
        // A title at the very start stands before the name, so what follows it is kept. One
        // further on is taken to stand behind the name, and everything from there on is dropped.
        rest = at == 0 ? stored.mid(title.size()).trimmed() : stored.left(at).trimmed();
        break;
    }
    // Applies when no title was found, and also when nothing but the title was stored.
    if (rest.isEmpty())
        rest = stored;
    // Only a grade code after ", " goes: a first name in capitals stays.
    for (const char* grade : {"AP", "JN", "SN", "S", "P", "N"}) {
        // The comma and blank keep the codes apart: a text ending in ", AP" does not end in ", P".
        // At most one grade is removed.
        const QString tail = QStringLiteral(", ") + QString::fromLatin1(grade);
        if (rest.endsWith(tail)) {
            rest = rest.left(rest.size() - tail.size()).trimmed();
            break;
        }
    }
    return rest;
}

QString RefreshNameFormat(int option, const QString& present, const FillMember& member, bool useNickname)
{
    // Stored text without the member's present last name is treated as empty and the name is built
    // anew. Otherwise the stored name is the base, so a first name changed by hand survives the
    // refresh.
    const QString current = present.contains(member.last) ? present : QString();
    const QString& grade = member.grade;
    const QString& rank = member.squadRank;
    // The rank stands inside the name in this format, so StripRankGrade would not do: cutting
    // "Smith, Lt John" at Lt leaves only "Smith,". The stored text goes through ParseLastFirst
    // instead.
    if (option == 22) {
        QString last = member.last;
        QString first = member.first;
        if (!current.isEmpty())
            ParseLastFirst(current, last, first);
        return NameFormat(22, last, first, grade, rank);
    }
    QString base;
    if (current.isEmpty()) {
        const QString first = FormatFirstName(member, useNickname);
        // Follows the even and odd rule of NameFormat: option 6 starts from "Smith, John" and
        // option 7 from "John Smith".
        base = option % 2 == 0 ? member.last + QStringLiteral(", ") + first : first + u' ' + member.last;
    } else {
        base = StripRankGrade(current);
    }
    const QString withGrade = grade.isEmpty() ? QString() : QStringLiteral(", ") + grade;
    const QString rankBefore = rank.isEmpty() ? QString() : rank + u' ';
    switch (option) {
    case 4:
    case 5:
        return base + withGrade + (rank.isEmpty() ? QString() : u' ' + rank);
    case 6:
    case 7:
        return base + withGrade;
    case 8:
    case 9:
        return rankBefore + base;
    case 10:
    case 11:
        return rankBefore + base + withGrade;
    default:
        return base;
    }
}

// Takes over the shared recordsets gRS and gUserRS and closes both at the end, so a caller must
// open its own again afterwards.
void RefreshUserFields()
{
    skipErrors([] {
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First "));
    });
    const QSet<long> meritMarks = acceptedMeritMarks();
    const std::vector<BoundField> fields = gRS ? readBoundFields() : std::vector<BoundField>();
    FillMembers members;
    // The members are read once for all fields, and not at all when no field is bound.
    if (!fields.empty())
        skipErrors([&] { members.Load(); });
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    for (const BoundField& field : fields) {
        // A merit-mark field stays as it is while no merit mark is accepted.
        if (field.option == 20 && meritMarks.isEmpty())
            continue;
        // Each field's writes are one change, so a stop leaves whole fields.
        // The field is read with its key alone, so that no row is read again
        // after another field's write.
        if (gUserRS)
            skipErrors([] { gUserRS->Close(); });
        ws.BeginTrans();
        try {
            gUserRS = gDB->OpenRecordset(
                QStringLiteral("SELECT Mem_ID, %1 FROM UserFields").arg(FieldColumn(field.name)));
            for (; !gUserRS->EOF_(); gUserRS->MoveNext()) {
                // A row whose Mem_ID has no loaded member is passed over and keeps its value.
                const FillMember* member = members.byId(static_cast<long>(gUserRS->Fields(0).Value().toLongLong()));
                if (!member)
                    continue;
                skipErrors([&] {
                    const QVariant stored = gUserRS->Fields(1).Value();
                    const QString present = stored.isNull() ? QString() : TrimBlanks(stored.toString());
                    const std::optional<QVariant> value
                        = refreshedValue(field, present, *member, members, meritMarks);
                    if (!value)
                        return;
                    gUserRS->Edit();
                    gUserRS->Fields(1) = *value;
                    gUserRS->Update();
                });
                // A row that failed between Edit and Update leaves its edit open. Dropping it lets
                // the loop move on, and the field's other rows are still committed.
                if (gUserRS->EditMode() != jet::dbEditNone)
                    gUserRS->CancelUpdate();
            }
            ws.CommitTrans();
        } catch (const Error&) {
            // Reached when opening, moving through or committing the recordset fails: this field
            // goes back to its old values, and the next one starts its own transaction.
            skipErrors([&] { ws.Rollback(); });
        }
    }
    for (jet::RecordsetPtr* rs : {&gUserRS, &gRS}) {
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    }
}

} // namespace kb
