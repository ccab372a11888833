/*
 * Saves the member being edited to the database by comparing gMemEdit with gMemOrig, the copy as
 * loaded, and writing the fields that differ to the current row of gRS. UpdateDB drives this: it
 * opens a transaction and the row, runs the field groups its section selects, then updates and
 * commits. The groups report through gFieldChanged and gDBchanged, which UpdateDB merges after the
 * commit. FlagBDUchange compares the same two records, so it has to run before UpdateDB makes them
 * equal. UpdateSpouseLink works on a different row, with its own pair of records.
 */
#include "core/DBControl.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"

namespace kb {

namespace {

// How a field of a group is written: as text through SetMemberField, or
// directly as its own kind, raising gFieldChanged or gDBchanged.
enum class Write { Text, DirectField, DirectDB };

// An entry given only a name is written as text, so fields not held as text must state their Write
// kind.
struct GroupField {
    const char* name;
    Write write = Write::Text;
};

// A stored text never holds the zero characters of a cleared field.
QString storedText(const FixedText& text)
{
    QString t = text.text();
    t.replace(QChar(0), u' ');
    return t;
}

// A group's field with its entry in the member record, found once: a roster
// import writes the groups for every member it changes.
struct FieldWrite {
    const MemberField* field;
    Write write;
};

// The list keeps the addresses of the entries MemberFieldNamed returns. Callers hold their lists
// in statics, so those entries must stay in place until the program ends.
std::vector<FieldWrite> fieldWrites(std::initializer_list<GroupField> fields)
{
    std::vector<FieldWrite> list;
    for (const GroupField& f : fields)
        list.push_back({&MemberFieldNamed(QString::fromLatin1(f.name)), f.write});
    return list;
}

void writeField(const FieldWrite& entry)
{
    const MemberField& field = *entry.field;
    const QString& name = field.name;
    if (!field.differs(gMemEdit, gMemOrig))
        return;
    // Bringing gMemOrig level here means a second write of the same field finds nothing to do. It
    // is also why UpdateDB has to put gMemOrig back when the write fails.
    field.copy(gMemEdit, gMemOrig);
    if (entry.write == Write::Text) {
        SetMemberField(TrimBlanks(storedText(gMemEdit.*field.text)), name);
        return;
    }
    // Unlike the path above, text written directly keeps its outer blanks; only zero characters
    // are replaced.
    gRS->Fields(name) = field.kind == MemberFieldKind::Text ? QVariant(storedText(gMemEdit.*field.text))
                                                            : field.value(gMemEdit);
    // gDBchanged is raised before anything is committed, so UpdateDB restores it on failure.
    // gFieldChanged only reaches gDBchanged after the commit.
    if (entry.write == Write::DirectDB)
        gDBchanged = true;
    else
        gFieldChanged = true;
}

void writeGroup(const std::vector<FieldWrite>& fields)
{
    for (const FieldWrite& f : fields)
        writeField(f);
}

// Runs for every section, even kSectionNone, so a mark set by FlagBDUchange is stored whichever
// section is saved.
void writeAlwaysCompared()
{
    static const std::vector<FieldWrite> fields = fieldWrites({{"BDUchange", Write::DirectDB},
        {"Tag", Write::DirectDB}, {"BoatName"}, {"BoatType"}, {"BoatPort"}, {"Squad1"}, {"Squad2"}});
    writeGroup(fields);
}

// A changed field outside the chosen section is not written and still differs from gMemOrig
// afterwards. For example, kSectionBoat compares the nine boat measurements and the seven fields
// common to all sections, but not Address.
void writeSections(int section)
{
    switch (section) {
    case kSectionNone:
        break;
    case kSectionFull:
        UpdateMembershipFields();
        UpdateContactFields();
        UpdatePersonalFields();
        break;
    case kSectionBoat:
        UpdateBoatFields();
        break;
    default:
        UpdateContactFields();
        UpdateSnowbirdFields();
        UpdatePersonalFields();
        break;
    }
    writeAlwaysCompared();
}

// Open UserFieldRowsAtEnd guards.
int gUserFieldRowsHeld = 0;

// Covers every member without a row, not just the current one, so a single call can serve a whole
// batch of new members.
void addMissingUserFieldRows()
{
    gDB->Execute(QStringLiteral("INSERT INTO Userfields SELECT Mem_ID FROM Members "
                                "WHERE Mem_ID NOT IN (SELECT Mem_ID FROM Userfields)"),
        jet::dbFailOnError);
}

} // namespace

// Like the other groups below, this needs gRS already in Edit or AddNew and leaves the Update to
// the caller.
void UpdateMembershipFields()
{
    static const std::vector<FieldWrite> fields = fieldWrites({{"Cert"}, {"Last"}, {"First"}, {"Rank"},
        {"Grade"}, {"District"}, {"Squadron"}, {"MemTypeStat"}, {"CertDate"}, {"GH_Senior"}, {"GH_Life"},
        {"PCert"}, {"PD"}, {"PS"}, {"OD"}, {"OS"}, {"TotYrs", Write::DirectDB}, {"GH_Merit", Write::DirectDB},
        {"GH_S"}, {"GH_P"}, {"GH_AP"}, {"GH_JN"}, {"GH_N"}, {"GH_EM"}, {"GH_IQ"}, {"GH_ME"}, {"GH_Sail"},
        {"GH_W"}, {"GH_IT"}, {"GH_IA"}, {"GH_OT"}, {"GH_CP"}, {"LastHQ"}});
    writeGroup(fields);
}

void UpdateContactFields()
{
    static const std::vector<FieldWrite> fields = fieldWrites({{"Memsex"}, {"Address"}, {"Address2"},
        {"City"}, {"State"}, {"Zip"}, {"Birthday"}, {"Phone"}, {"BusPhone"}, {"BusExt"}, {"Phonetag"},
        {"Fax"}, {"Email"}, {"Spouse"}, {"SpoCert"}, {"Sposex"}, {"SquadRank"}, {"LastBDU"}, {"OtherMember"},
        {"Wedding"}, {"CellPhone"}, {"Partner", Write::DirectDB}, {"Xcheck", Write::DirectDB}});
    writeGroup(fields);
}

void UpdatePersonalFields()
{
    static const std::vector<FieldWrite> fields = fieldWrites({{"Nickname"}, {"Transfer"}, {"CallSign"},
        {"EmailOK", Write::DirectField}, {"NickOK", Write::DirectField}, {"Seascout", Write::DirectField},
        {"PinNumber"}, {"PinAns"}, {"PinQuest", Write::DirectField}, {"mmsinum", Write::DirectField}});
    writeGroup(fields);
}

void UpdateBoatFields()
{
    static const std::vector<FieldWrite> fields = fieldWrites({{"BoatOAL"}, {"BoatBeam"}, {"BoatDraft"},
        {"BoatPower"}, {"BoatFuelCap"}, {"BoatSpeed"}, {"BoatRange"}, {"BoatClearance"}, {"BoatBerths"}});
    writeGroup(fields);
}

void UpdateSnowbirdFields()
{
    static const std::vector<FieldWrite> fields = fieldWrites({{"SB_Status", Write::DirectDB}, {"SB_Where"},
        {"SB_Address"}, {"SB_Address2"}, {"SB_City"}, {"SB_State"}, {"SB_Zip"}, {"SB_Fax"}, {"SB_Phone"},
        {"SB_BusPhone"}, {"SB_BusExt"}, {"SB_BusOK"}, {"SB_Email"}, {"SB_CellPhone"}});
    writeGroup(fields);
}

// Returns true once the row is committed, even if a later step fails; that failure is only
// reported.
bool UpdateDB(bool isNew, int section)
{
    // A write-back that fails stores nothing, so the loaded copy and the
    // change flag must not claim otherwise.
    const MemberRecord origBefore = gMemOrig;
    const bool dbChangedBefore = gDBchanged;
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    bool stored = false;
    try {
        ws.BeginTrans();
        try {
            if (isNew)
                gRS->AddNew();
            else
                gRS->Edit();
            // Cleared here so that, after the commit, it speaks for this row alone.
            gFieldChanged = false;
            writeSections(section);
            gRS->Update();
            ws.CommitTrans();
        } catch (const Error&) {
            GeneralError(QStringLiteral("DB Control, UpdateDB"));
            // The pending edit is dropped before the rollback, and errors from either are skipped
            // so the saved state below is still restored.
            if (gRS && gRS->EditMode() != jet::dbEditNone)
                skipErrors([] { gRS->CancelUpdate(); });
            skipErrors([&] { ws.Rollback(); });
            gMemOrig = origBefore;
            gDBchanged = dbChangedBefore;
            return false;
        }
        stored = true;
        if (gFieldChanged)
            gDBchanged = true;
        if (isNew) {
            // After an added row is updated, DAO leaves the current record where it was. The move
            // is needed to read the new Mem_ID, and it relies on the new row being last in gRS.
            gRS->MoveLast();
            gMemID = static_cast<long>(Val(gRS->Fields(QStringLiteral("Mem_ID")).Value().toString()));
        }
        if (gUserFieldRowsHeld == 0)
            addMissingUserFieldRows();
    } catch (const Error&) {
        GeneralError(QStringLiteral("DB Control, UpdateDB"));
    }
    return stored;
}

UserFieldRowsAtEnd::UserFieldRowsAtEnd()
{
    ++gUserFieldRowsHeld;
}

// A guard that goes out of scope without Finish, as when an error unwinds, only gives up its hold
// and adds no rows.
UserFieldRowsAtEnd::~UserFieldRowsAtEnd()
{
    if (!finished_)
        --gUserFieldRowsHeld;
}

void UserFieldRowsAtEnd::Finish()
{
    if (finished_)
        return;
    // Set before the insert, so if that throws, the destructor does not lower the count a second
    // time.
    finished_ = true;
    // With two guards open, the first Finish takes the count from 2 to 1 and returns; the second
    // reaches 0 and adds the rows.
    if (--gUserFieldRowsHeld > 0 || !gDB)
        return;
    addMissingUserFieldRows();
}

namespace {

// The fields headquarters keeps, which mark a member for upload.
const char* const kUploadFields[] = {"Memsex", "Address", "Address2", "City", "State", "Zip", "Phone",
    "BusPhone", "BusExt", "Phonetag", "Fax", "Email", "BoatType", "BoatName", "BoatPort", "Birthday",
    "Spouse", "SpoCert", "Sposex", "SquadRank", "Squad1", "Squad2", "Nickname", "NickOK", "mmsinum",
    "CallSign", "CellPhone", "Seascout"};

// The fields of the headquarters roster, which decide whether a merged
// member is written at all.
const char* const kRosterFields[]
    = {"Cert", "Last", "First", "Rank", "Grade", "District", "Squadron", "MemTypeStat", "Memsex", "Address",
        "Address2", "City", "State", "Zip", "CertDate", "Birthday", "GH_Senior", "GH_Life", "Phone",
        "BusPhone", "BusExt", "Phonetag", "Fax", "Email", "PCert", "PD", "PS", "OD", "OS", "TotYrs",
        "GH_Merit", "Spouse", "SpoCert", "Sposex", "SquadRank", "Squad1", "Squad2", "GH_S", "GH_P", "GH_AP",
        "GH_JN", "GH_N", "GH_EM", "GH_IQ", "GH_IA", "GH_IT", "GH_ME", "GH_Sail", "GH_W", "GH_OT", "GH_CP",
        "LastBDU", "LastHQ", "BoatName", "BoatPort", "BoatType", "Nickname", "NickOK", "EmailOK", "Seascout",
        "mmsinum", "CallSign", "CellPhone", "PinNumber", "PinQuest", "PinAns", "Transfer", "OtherMember"};

// Text is compared trimmed, so a change in outer blanks alone does not mark a member for upload.
bool uploadFieldDiffers(const MemberField& field)
{
    if (field.kind == MemberFieldKind::Text)
        return TrimBlanks(gMemEdit.*field.text) != TrimBlanks(gMemOrig.*field.text);
    return field.differs(gMemEdit, gMemOrig);
}

} // namespace

void FlagBDUchange()
{
    if (!gUpdater)
        return;
    // The mark is worked out afresh from the current differences, whereas gBDUflagged is only ever
    // raised here.
    gMemEdit.BDUchange = false;
    for (const char* name : kUploadFields) {
        if (uploadFieldDiffers(MemberFieldNamed(QString::fromLatin1(name))))
            gMemEdit.BDUchange = true;
    }
    if (gMemEdit.BDUchange)
        gBDUflagged = true;
}

// Stops at the first difference and then leaves gFieldChanged alone; it is cleared only when no
// listed field differs. Fields outside the list, such as BoatOAL or SB_City, do not count.
bool IsMemberChanged()
{
    // Looked up once: a roster import asks this for every member.
    static const std::vector<const MemberField*> fields = [] {
        std::vector<const MemberField*> list;
        for (const char* name : kRosterFields)
            list.push_back(&MemberFieldNamed(QString::fromLatin1(name)));
        return list;
    }();
    for (const MemberField* field : fields) {
        if (field->differs(gMemEdit, gMemOrig))
            return true;
    }
    gFieldChanged = false;
    return false;
}

bool UpdateSpouseLink(SpouseRecord& stored, const SpouseRecord& edited)
{
    // This moves gRS to the spouse's row and nothing here moves it back, so a caller that still
    // needs the earlier row must return to it.
    gRS->setBookmark(edited.Bookmark);
    gFieldChanged = false;
    gRS->Edit();
    try {
        bool linkChanged = false;
        const struct {
            const char* name;
            QString SpouseRecord::*member;
            bool marksLink;
        } texts[] = {{"Spouse", &SpouseRecord::Spouse, true}, {"SpoCert", &SpouseRecord::SpoCert, true},
            {"Wedding", &SpouseRecord::Wedding, false}, {"Memsex", &SpouseRecord::Memsex, true},
            {"Sposex", &SpouseRecord::Sposex, true}};
        for (const auto& [name, member, marksLink] : texts) {
            if (edited.*member == stored.*member)
                continue;
            stored.*member = edited.*member;
            SetMemberField(edited.*member, QString::fromLatin1(name));
            linkChanged = linkChanged || marksLink;
        }
        // Partner bypasses SetMemberField, so gFieldChanged is raised here. It leaves linkChanged
        // alone: a new Partner by itself sets Xcheck but not BDUchange.
        if (edited.Partner != stored.Partner) {
            stored.Partner = edited.Partner;
            gRS->Fields(QStringLiteral("Partner")) = edited.Partner;
            gFieldChanged = true;
        }
        if (linkChanged)
            gRS->Fields(QStringLiteral("BDUchange")) = true;
        if (gFieldChanged)
            gRS->Fields(QStringLiteral("Xcheck")) = true;
        gRS->Update();
        return gFieldChanged;
    } catch (...) {
        // Errors from the cancel are skipped so that the caller receives the original one.
        skipErrors([] { gRS->CancelUpdate(); });
        throw;
    }
}

} // namespace kb
