// ImportRoster's job codes: the offices headquarters keeps for the unit's
// members become the current watch's MemberCom rows, marked as on file at
// headquarters. The offices headquarters keeps are erased first; an office
// that admits one holder and is held by another member is put to the user
// (DuplicateJob); duplicate assignments are removed at the end.
#include "hqexchange/ImportRoster.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "organization/DuplicateJob.h"
#include "platform/Error.h"
#include "platform/ui/ShowModal.h"

#include <QFile>

namespace kb {

namespace {

// officeOf fills the first three fields from a code. The last three are set just in
// ExtractJobData, so the offices used for erasing leave them empty.
struct Office {
    QString department, committee, position, level, orgPos, orgName;
};

// An id of 0 stands for nobody; memberWithId returns it so when no row has the id asked for.
struct Holder {
    long id = 0;
    QString cert, name;
};

// Department, position and committee of an office's four-character code.
Office officeOf(const QString& dbCode)
{
    // Code "1070" gives department "1", position "0" and committee "170": the second character is
    // cut out and the first leads the committee too. A blank code gives three empty texts.
    const QString code = TrimBlanks(dbCode);
    Office office;
    office.department = code.left(1);
    office.position = code.mid(1, 1);
    office.committee = office.department + code.mid(2);
    return office;
}

// An office that one member only may hold.
bool singleHolder(const QString& position, const QString& committee)
{
    // Position "0" admits one holder in whatever committee, position "7" just in those listed
    // here. Code "1701" splits into position "7" and committee "101", so it has a single holder;
    // "1702" likewise, but "1707" may be held by several members.
    static const QStringList committees {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
        QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("106"), QStringLiteral("301"),
        QStringLiteral("500"), QStringLiteral("600"), QStringLiteral("609"), QStringLiteral("610"),
        QStringLiteral("700"), QStringLiteral("708"), QStringLiteral("800")};
    return position == QLatin1String("0")
        || (position == QLatin1String("7") && committees.contains(committee));
}

// Makes a text literal for SQL, doubling each quote inside it: O'Neil becomes 'O''Neil'. The text
// is copied first because replace changes it in place.
QString quoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The rows of the offices, by one statement: each statement the database
// reads anew, with the columns of its table, so one per office costs far
// more than the deleting.
void eraseOffices(const std::vector<Office>& offices, const QString& levelCondition)
{
    // Without offices the statement would end in "AND ()", which does not parse.
    if (offices.empty())
        return;
    QStringList matches;
    for (const Office& office : offices)
        matches << QStringLiteral("(Department = ") + quoted(office.department) + QStringLiteral(" AND Position = ")
                + quoted(office.position) + QStringLiteral(" AND Committee = ") + quoted(office.committee) + u')';
    // AND binds tighter than OR, so the parentheses around the joined offices are needed. Without
    // them NewOD and the level condition would hold for the first office alone, and the others
    // would lose rows they should keep.
    gDB->Execute(QStringLiteral("DELETE * FROM MemberCom WHERE NewOD = FALSE") + levelCondition
            + QStringLiteral(" AND (") + matches.join(QStringLiteral(" OR ")) + u')',
        jet::dbFailOnError);
}

// The key a certificate is matched by: blanks around it and case aside.
QString certKey(const QString& cert)
{
    // The SQL condition in membersByCert folds the stored certificate in the same way with UCase
    // and Trim; a change to one needs the same change to the other.
    return TrimBlanks(cert).toUpper();
}

// Reads the current row, so the recordset must stand on one and have Mem_ID, Cert, First and Last
// among its columns.
Holder holderAt(const jet::RecordsetPtr& members)
{
    Holder h;
    h.id = members->Fields(QStringLiteral("Mem_ID")).Value().toInt();
    h.cert = FieldText(members, QStringLiteral("Cert"));
    h.name = FieldText(members, QStringLiteral("First")) + u' ' + FieldText(members, QStringLiteral("Last"));
    return h;
}

// The members a job file names, by certificate key: of the members that
// are not affiliates, the first by Mem_ID. A job file names a few dozen
// members of thousands, so only the rows whose certificate may be one of
// the keys are read, and each is then held to the key exactly.
QHash<QString, Holder> membersByCert(const QSet<QString>& keys)
{
    QHash<QString, Holder> byCert;
    // An empty list would make "IN ()", which is no valid condition.
    if (keys.isEmpty())
        return byCert;
    QStringList listed;
    for (const QString& key : keys)
        listed << quoted(key);
    QString where = QStringLiteral("UCase(Trim(Cert)) IN (") + listed.join(u',') + u')';
    // In SQL a Null matches no list entry, so rows without a certificate have to be asked for
    // separately when a blank key is wanted.
    if (keys.contains(QString()))
        where += QStringLiteral(" OR Cert IS NULL");
    const jet::RecordsetPtr members = gDB->OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Cert, Last, First, OtherMember FROM Members WHERE ") + where
        + QStringLiteral(" ORDER BY Mem_ID"));
    for (; !members->EOF_(); members->MoveNext()) {
        const QString key = certKey(FieldText(members, QStringLiteral("Cert")));
        // Rows come in Mem_ID order and a key already present is not replaced, so of two members
        // with the same certificate the lower Mem_ID wins. The affiliate test stands before the
        // insert, so an affiliate with a lower id does not take the key from a member.
        if (keys.contains(key) && !byCert.contains(key)
            && FieldText(members, QStringLiteral("OtherMember")).isEmpty())
            byCert.insert(key, holderAt(members));
    }
    members->Close();
    return byCert;
}

// Any member, affiliates too, by Mem_ID; an id no member has names nobody.
Holder memberWithId(long id)
{
    const jet::RecordsetPtr members
        = gDB->OpenRecordset(QStringLiteral("SELECT Mem_ID, Cert, Last, First FROM Members WHERE Mem_ID = ")
            + QString::number(id));
    // The default Holder, with id 0 and empty texts, is returned when the id has no row; holderAt
    // needs a current row.
    const Holder h = members->EOF_() ? Holder() : holderAt(members);
    members->Close();
    return h;
}

// The well-formed lines of a job file.
std::vector<JobCodeLine> jobCodeLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(53, QStringLiteral("File not found: ") + path);
    int damagedLine = 0;
    std::vector<JobCodeLine> parsed;
    for (const QString& line : DownloadLines(file.readAll(), damagedLine)) {
        // A line that ParseJobCodeLine gives no value for is dropped without a message, and the
        // rest of the file still counts.
        if (std::optional<JobCodeLine> job = ParseJobCodeLine(line))
            parsed.push_back(*job);
    }
    return parsed;
}

} // namespace

// Works in two passes over the reference table. National offices are erased at the national level
// alone, then the offices with a positive FOrder at whatever level they are stored. Rows with
// NewOD set are kept by both.
void ImportRoster::Erase_Existing_HQ()
{
    std::vector<Office> offices;
    const jet::RecordsetPtr national
        = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta WHERE SDN = 'N'"));
    for (; !national->EOF_(); national->MoveNext()) {
        const QString code = FieldText(national, QStringLiteral("DBcode"));
        // A blank code would become an office with empty department, position and committee, and
        // the statement would look for rows like that.
        if (!code.isEmpty())
            offices.push_back(officeOf(code));
    }
    national->Close();
    eraseOffices(offices, QStringLiteral(" AND SDN = 'N'"));
    // The second statement has no level condition. National offices left in the list would be
    // erased at the district and squadron levels as well.
    offices.clear();
    const jet::RecordsetPtr listed
        = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta WHERE FOrder > 0"));
    for (; !listed->EOF_(); listed->MoveNext())
        offices.push_back(officeOf(FieldText(listed, QStringLiteral("DBcode"))));
    listed->Close();
    eraseOffices(offices, QString());
}

// Adds one assignment to the given recordset. NewOD is false, which puts the row in the same set
// that the erasing, the matching and the purge work on.
void ImportRoster::RSupdate(const jet::RecordsetPtr& rs, long memId, const QString& level,
    const QString& committee, const QString& department, const QString& position, long unit)
{
    rs->AddNew();
    rs->Fields(QStringLiteral("Mem_ID")) = QVariant::fromValue(memId);
    rs->Fields(QStringLiteral("SDN")) = level;
    rs->Fields(QStringLiteral("Committee")) = committee;
    rs->Fields(QStringLiteral("Department")) = department;
    rs->Fields(QStringLiteral("Position")) = position;
    rs->Fields(QStringLiteral("NewOD")) = false;
    // The squadron number is kept for squadron offices and is 0 for the other levels.
    // ExtractJobData searches by Sqd_no for level "S" alone, in keeping with this.
    rs->Fields(QStringLiteral("Sqd_No")) = QVariant::fromValue(level == QLatin1String("S") ? unit : 0L);
    rs->Fields(QStringLiteral("HQ_OD")) = true;
    rs->Update();
    gDBchanged = true;
}

void ImportRoster::ExtractJobData()
{
    // Without a job file nothing is erased, so the assignments already stored stay as they are.
    if (!QFile::exists(JobCodeFile))
        return;
    gDB->Execute(QStringLiteral("DELETE * FROM ODupload"), jet::dbFailOnError);
    Erase_Existing_HQ();
    // Opened after the erasing, so that the searches below do not meet the rows just deleted.
    gRS2 = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = FALSE ORDER BY Mem_ID"));

    QHash<QString, Office> offices;
    const jet::RecordsetPtr rosetta
        = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta ORDER BY OrgNum"));
    for (; !rosetta->EOF_(); rosetta->MoveNext()) {
        const QString number = FieldText(rosetta, QStringLiteral("OrgNum"));
        // The first row read for an OrgNum decides its office; later rows with the same number are
        // passed over.
        if (offices.contains(number))
            continue;
        Office office = officeOf(FieldText(rosetta, QStringLiteral("DBcode")));
        office.level = FieldText(rosetta, QStringLiteral("SDN"));
        office.orgPos = FieldText(rosetta, QStringLiteral("OrgPos"));
        office.orgName = FieldText(rosetta, QStringLiteral("OrgName"));
        offices.insert(number, office);
    }
    rosetta->Close();
    const QHash<long, QString> squadrons = districtSquadrons();
    if (squadrons.isEmpty())
        return;

    const std::vector<JobCodeLine> lines = jobCodeLines(JobCodeFile);
    // The keys are gathered before the main loop so that one query reads the members of the whole
    // file, not one query per line.
    QSet<QString> certs;
    for (const JobCodeLine& line : lines)
        certs.insert(certKey(line.cert));
    const QHash<QString, Holder> byCert = membersByCert(certs);
    const bool squadronDB = gUnitName != QLatin1String("District") && gUnitName != QLatin1String("MM Only");
    for (const JobCodeLine& line : lines) {
        const QString& code = line.code;
        const long unit = line.unit;
        // A squadron's own database takes codes beginning with 1 or 2 for its own unit alone. With
        // gSquadNo 45, such a line for unit 46 is skipped, while a code beginning with 3 is taken
        // whatever its unit.
        if (squadronDB && (code.startsWith(u'1') || code.startsWith(u'2')) && unit != gSquadNo)
            continue;
        if (!offices.contains(code))
            continue;
        const Office office = offices.value(code);
        const auto member = byCert.constFind(certKey(line.cert));
        if (member == byCert.constEnd())
            continue;
        // The same condition serves two searches: with a member in front, whether this member has
        // the office, and alone, whether anybody has it. The values must stay in the order of the
        // question marks. Department needs no test, as officeOf makes it the first character of
        // the committee.
        QString criteria = QStringLiteral("Committee = ? AND SDN = ? AND NewOD = FALSE AND Position = ?");
        QVariantList values {office.committee, office.level, office.position};
        // Each squadron has its own set of squadron offices, so the unit must match too; otherwise
        // the holder in one squadron would block the same office in another.
        if (office.level == QLatin1String("S")) {
            criteria += QStringLiteral(" AND Sqd_no = ?");
            values << QVariant::fromValue(unit);
        }
        gRS2->FindFirst(QStringLiteral("Mem_ID = ? AND ") + criteria,
            QVariantList {QVariant::fromValue(member->id)} + values);
        // The member already has the office, so the row is just marked as on file. This must come
        // before the holder test, or a member would be reported as conflicting with himself.
        if (!gRS2->NoMatch()) {
            gRS2->Edit();
            gRS2->Fields(QStringLiteral("HQ_OD")) = true;
            gRS2->Update();
            gDBchanged = true;
            continue;
        }
        gRS2->FindFirst(criteria, values);
        // A vacant office, or one that several may hold, simply gets another row. Past this point
        // gRS2 stands on the row of the present holder, which is read below.
        if (gRS2->NoMatch() || !singleHolder(office.position, office.committee)) {
            RSupdate(
                gRS2, member->id, office.level, office.committee, office.department, office.position, unit);
            continue;
        }
        // The question shows the squadron's name. For a unit outside the district's list it is not
        // asked, and the stored holder remains.
        if (!squadrons.contains(unit))
            continue;
        const Holder previous = memberWithId(long(gRS2->Fields(QStringLiteral("Mem_ID")).Value().toInt()));
        // The dialog's facts travel in these globals, so they are filled before it is constructed.
        gDupNatCode = code;
        gDupNewID = member->id;
        gDupNewCert = member->cert;
        gDupNewName = member->name;
        gDupOldID = previous.id;
        gDupOldCert = previous.cert;
        gDupOldName = previous.name;
        gDupSquadName = squadrons.value(unit);
        const QString title = office.orgPos + u' ' + office.orgName + u'\n';
        if (office.level == QLatin1String("S"))
            gDupOffice = gDupSquadName + QStringLiteral(": ") + title;
        else if (office.level == QLatin1String("D"))
            gDupOffice = QStringLiteral("District: ") + title;
        else
            gDupOffice = QStringLiteral("National: ") + title;
        DuplicateJob dialog(this);
        showModal(&dialog);
    }
}

// Each level is cleaned apart, so the same committee at district and national level is not taken
// for a duplicate. The sorting matters: CleanMemberCom keeps the earlier of two rows, which within
// a committee is the one with the lower position.
void ImportRoster::PurgeMemberCom()
{
    for (const QString& level : {QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("S")}) {
        const jet::RecordsetPtr rs
            = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = FALSE AND SDN = '")
                + level + QStringLiteral("' ORDER BY Department, Committee, Position"));
        // CleanMemberCom begins with MoveFirst, which needs at least one row.
        if (!IsEmptyRS(rs))
            CleanMemberCom(rs, level);
        rs->Close();
    }
}

// Copies the rows into memory, marks the surplus ones by comparing pairs, and deletes them last.
// The recordset must be sorted as PurgeMemberCom opens it, since the order decides which row
// stays.
void ImportRoster::CleanMemberCom(const jet::RecordsetPtr& rs, const QString& level)
{
    struct Row {
        QVariant bookmark;
        long id;
        QString committee, position;
        long squadron;
        bool deleted = false;
    };
    std::vector<Row> rows;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
        rows.push_back({rs->Bookmark(), long(rs->Fields(QStringLiteral("Mem_ID")).Value().toInt()),
            FieldText(rs, QStringLiteral("Committee")), FieldText(rs, QStringLiteral("Position")),
            long(Val(FieldText(rs, QStringLiteral("Sqd_No"))))});
    const bool squadronLevel = level == QLatin1String("S");
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row already marked removes no others; only rows that will stay are compared with those
        // after them.
        if (rows[i].deleted)
            continue;
        for (size_t j = i + 1; j < rows.size(); ++j) {
            Row& later = rows[j];
            if (later.deleted || later.committee != rows[i].committee
                || (squadronLevel && later.squadron != rows[i].squadron))
                continue;
            // A member keeps one row per committee, the first in order: with positions 0 and 7 in
            // the same committee, the row with 0 stays.
            if (later.id == rows[i].id || later.position == QLatin1String("0")
                || (later.position == QLatin1String("7") && singleHolder(later.position, later.committee)))
                later.deleted = true;
        }
    }
    for (const Row& row : rows) {
        if (!row.deleted)
            continue;
        // The bookmark leads back to the row in this same recordset. Deleting waits until the
        // marking is done, so the walk that reads the rows is not disturbed.
        rs->setBookmark(row.bookmark);
        rs->Delete();
        gDBchanged = true;
    }
}

} // namespace kb
