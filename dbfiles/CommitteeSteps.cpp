// The committee rows written by the upgrade: the two row operations and the
// rows of each committee step, kept as tables.
#include "dbfiles/CommitteeSteps.h"

#include "core/DBcommon.h"
#include "platform/Error.h"

#include <span>

namespace kb {

namespace {

// Brings the committee list in CommDesc up to date in steps, each a set of constant tables that
// runCommitteeStep works through on one open recordset. A step deletes, then saves, then deletes
// again, and both row operations find their row by Com_Code. Errors are skipped row by row, so one
// failing committee does not hold up the rest. Later steps overwrite what earlier ones saved, so
// the order of the steps matters: 406 gets Level_N in the 967 step and loses it again in the 971
// step.
constexpr bool Y = true;
constexpr bool N = false;

// One committee as a step saves it. A row with a group code is saved only
// when CommDesc had no row with that code before the group's first row.
struct CommitteeRow {
    // The code is the key a row is found by; title, levels, mask and protection overwrite what an
    // existing row holds, unless addOnly is set, which leaves such a row untouched. A null group
    // means the row does not depend on any other code.
    const char* code;
    const char* title;
    bool levelS, levelD, levelN;
    const char* mask;
    bool isProtected;
    bool addOnly;
    const char* group = nullptr;
};

// A step: committees deleted first, rows saved, committees deleted last.
struct CommitteeStep {
    std::span<const char* const> deleteFirst;
    std::span<const CommitteeRow> rows;
    std::span<const char* const> deleteLast;
};

// Deleting a code also removes its MemberCom rows. Code 523 goes here and is saved again by the
// 971 step under another title, so members listed under the old 523 are not carried into the new
// one.
const char* const kDelete964[] = {"210", "213", "214", "215", "523", "524", "525", "526", "527", "623", "624", "627"};
// Each group is named after the code of its own first row. If 312 already exists, 312 to 319 are
// all passed over, while ungrouped rows such as 306 and 405 are still saved. In group 808 addOnly
// applies as well: with 808 absent but 809 present, 808 is added and 809 stays as it is.
const CommitteeRow kRows964[] = {
    {"216", "Gov Board - Member Emeritus", N, N, Y, "000100000", Y, N, "216"},
    {"217", "Law Staff Emeritus", N, N, Y, "000000010", Y, N, "216"},
    {"220", "Chairman Educational Fund", N, N, Y, "000000010", Y, N, "216"},
    {"221", "Chairman Emeritus Educational Fund", N, N, Y, "000000010", Y, N, "216"},
    {"222", "Trustee Educational Fund", N, N, Y, "000000010", Y, N, "216"},
    {"306", "Gifts and Bequests Committee", Y, Y, N, "111100100", Y, N},
    {"312", "Special Asst to C/C", N, N, Y, "000000010", Y, N, "312"},
    {"313", "Medical Officer - First Aid Team", N, N, Y, "101100000", Y, N, "312"},
    {"314", "National photographer", N, N, Y, "000000010", Y, N, "312"},
    {"315", "Chairman Area Monitors", N, N, Y, "000000010", Y, N, "312"},
    {"316", "Past Chief Commander", N, N, Y, "000000010", Y, N, "312"},
    {"317", "Past Vice Commander", N, N, Y, "000000010", Y, N, "312"},
    {"318", "Past District Commander", N, Y, N, "000000010", Y, N, "312"},
    {"319", "Past Squadron Commander", Y, N, N, "000000010", Y, N, "312"},
    {"405", "Radio Technical Committee", Y, Y, N, "100111100", Y, N},
    {"406", "Vessel Safety Check Committee", Y, Y, N, "111100100", Y, N},
    {"409", "Boating Safety Committee", Y, Y, N, "111100100", Y, N},
    {"410", "New Squadron Development", N, Y, Y, "111100100", Y, N},
    {"412", "Environmental Committee", Y, Y, Y, "111100100", Y, N, "412"},
    {"413", "Gvmt & Partners Relations Committee", N, N, Y, "111100100", Y, N, "412"},
    {"414", "Dept R/Cs & Other NXO Recommendations", N, N, Y, "000000010", Y, N, "412"},
    {"415", "Marketing & Public Relations Committee", N, N, Y, "101100000", Y, N, "412"},
    {"416", "National Meetings Committee", N, N, Y, "101100000", Y, N, "412"},
    {"417", "National Safety Committee", N, N, Y, "101100000", Y, N, "412"},
    {"542", "Special Asst to NEO", N, N, Y, "000000010", Y, N, "542"},
    {"543", "Certifier, Master Advanced", N, N, Y, "000000010", Y, N, "542"},
    {"544", "Certifier, Advanced", N, N, Y, "000000010", Y, N, "542"},
    {"545", "Ch/Advanced Grade Div", Y, N, N, "000000010", Y, N, "542"},
    {"546", "Ch/Elective Courses Div", Y, N, N, "000000010", Y, N, "542"},
    {"547", "Video Boating Course Contact", Y, N, N, "000000010", Y, N, "542"},
    {"548", "Certifier, Regional", N, N, Y, "000000011", Y, N, "542"},
    {"549", "Educational Outreach Committee", N, N, Y, "000000011", Y, N, "542"},
    {"550", "Educational Publications", N, N, Y, "000000011", Y, N, "542"},
    {"551", "Boat Operator Certification Committee", N, N, Y, "100111100", Y, N, "542"},
    {"600", "Assistant Administrative Officer", Y, Y, N, "000000010", Y, N},
    {"622", "Auxiliary Advisory Committee", N, N, Y, "100111100", Y, N},
    {"708", "THE BRIVEL Correspondent", Y, Y, Y, "000000010", Y, N},
    {"712", "Publications Judging Committee", N, Y, N, "111100100", Y, N},
    {"717", "Ship Store Committee", Y, Y, Y, "000000010", Y, N},
    {"722", "Public Contact", Y, Y, Y, "000000010", Y, N, "722"},
    {"723", "Aide to Secretary", Y, Y, Y, "000000010", Y, N, "722"},
    {"724", "Special Asst to Secretary", N, N, Y, "000000010", Y, N, "722"},
    {"725", "THE BRIVEL Committee", N, N, Y, "000000010", Y, N, "722"},
    {"726", "Flag and Etiquette Committee", N, N, Y, "000000010", Y, N, "722"},
    {"727", "Historian Committee", N, N, Y, "000000010", Y, N, "722"},
    {"728", "Communications Committee", N, N, Y, "000000010", Y, N, "722"},
    {"808", "Planned Giving Committee", N, N, Y, "101100000", Y, Y, "808"},
    {"809", "Asst to Treasurer", N, N, Y, "000000010", Y, Y, "808"},
};

const char* const kDelete967[] = {"220", "221", "222", "543", "544"};
const CommitteeRow kRows967[] = {
    {"810", "Education Fund Chairman", N, N, Y, "000000010", Y, N},
    {"811", "Education Fund Chairman Emeritus", N, N, Y, "000000010", Y, N},
    {"812", "Education Fund Trustee", N, N, Y, "000000010", Y, N},
    {"406", "Vessel Safety Check Committee", Y, Y, Y, "111100100", Y, N},
    {"604", "Member Involvement Committee", Y, Y, Y, "111100100", Y, N},
    {"729", "Heritage & Protocol Committee", N, N, Y, "101100000", Y, N},
    {"629", "Squadron Development Committee", N, N, Y, "101100000", Y, N},
    {"548", "Regional Director BOC", N, N, Y, "000000011", Y, N},
};

// Shared by the 968 and 969 steps. The 969 step saves 410 right after deleting it, so the row is
// built anew and starts without members.
const char* const kDelete410[] = {"410"};
const CommitteeRow kRows968[] = {
    {"304", "Medical Officer or Advisor", Y, Y, N, "000000011", Y, N},
    {"718", "Education Fund Representative", N, Y, N, "000000011", N, N},
    {"629", "Squadron Development Committee", N, Y, Y, "101100000", Y, N},
};

const CommitteeRow kRows969[] = {
    {"410", "New Squadron Development", N, Y, N, "111100100", Y, N},
    {"617", "District Conf Comm: Hostess", N, Y, N, "000000011", N, N},
    {"618", "District Conf Comm: Reservations", N, Y, N, "000000011", N, N},
    {"619", "District Conf Comm: Registrations", N, Y, N, "000000011", N, N},
    {"625", "District Conf Comm: Donations", N, Y, N, "000000011", N, N},
};

// No row has a group or addOnly, so existing committees are overwritten: 415, for one, gets a
// shorter title and a different mask than the 964 step gave it.
const CommitteeRow kRows971[] = {
    {"201", "Auditing Committee", Y, Y, Y, "100111100", Y, N},
    {"202", "Nominating Committee", Y, Y, Y, "100111100", Y, N},
    {"203", "Rules Committee", Y, Y, Y, "100111100", Y, N},
    {"204", "Finance Committee", Y, Y, Y, "100111100", Y, N},
    {"208", "Planning Committee", Y, Y, Y, "100111100", Y, N},
    {"404", "Public Relations Committee", Y, Y, Y, "111100100", Y, N},
    {"415", "Marketing Committee", N, N, Y, "111100100", Y, N},
    {"523", "Program Partner Relations", N, N, Y, "101000000", Y, N},
    {"604", "Member Involvement Committee", Y, Y, N, "111100100", Y, N},
    {"406", "Vessel Safety Check Committee", Y, Y, N, "111100100", Y, N},
};
const char* const kDeleteAfter971[] = {"726", "727"};

const CommitteeRow kRows972[] = {
    {"707", "Webmaster", Y, Y, N, "000000011", Y, N},
};

// Moves the recordset's current row, so callers must not count on the position they had before.
bool hasCommittee(const jet::RecordsetPtr& rs, const char* code)
{
    rs->FindFirst(QStringLiteral("Com_Code = ?"), {QString::fromLatin1(code)});
    return !rs->NoMatch();
}

// Each code has its own error guard, so a failed delete does not keep the following codes from
// being tried.
void deleteEach(const jet::RecordsetPtr& rs, std::span<const char* const> codes)
{
    for (const char* code : codes)
        skipErrors([&] { DeleteCommittee(rs, QString::fromLatin1(code)); });
}

void runCommitteeStep(const CommitteeStep& step)
{
    skipErrors([&] {
        const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc"));
        // An empty CommDesc is left empty: the step adds no rows to it either.
        if (IsEmptyRS(rs)) {
            rs->Close();
            return;
        }
        deleteEach(rs, step.deleteFirst);
        const char* group = nullptr;
        bool groupWanted = true;
        for (const CommitteeRow& row : step.rows) {
            // The names are compared as text, since equal literals need not share one address.
            if (row.group && (!group || qstrcmp(group, row.group) != 0)) {
                group = row.group;
                // Set before the lookup, so that a group whose lookup fails counts as wanted and
                // its rows are still tried.
                groupWanted = true;
                // Asked once, before the group's first row is saved, and kept for the rows after
                // it. Asked again for 543, it would find the 542 just added and drop the rest of
                // that group. For the same reason a group's rows must stand together in the table.
                skipErrors([&] { groupWanted = !hasCommittee(rs, row.group); });
            }
            if (row.group && !groupWanted)
                continue;
            skipErrors([&] {
                SaveCommittee(rs, QString::fromLatin1(row.code), QString::fromLatin1(row.title), row.levelS,
                    row.levelD, row.levelN, QString::fromLatin1(row.mask), row.isProtected, row.addOnly);
            });
        }
        deleteEach(rs, step.deleteLast);
        rs->Close();
    });
}

} // namespace

// Adds the committee or overwrites the one with this code. The search comes first because its
// outcome decides between AddNew and Edit, and the field assignments below serve both.
void SaveCommittee(const jet::RecordsetPtr& rs, const QString& code, const QString& title, bool levelS,
    bool levelD, bool levelN, const QString& mask, bool isProtected, bool addOnly)
{
    rs->FindFirst(QStringLiteral("Com_Code = ?"), {code});
    if (rs->NoMatch()) {
        rs->AddNew();
        // Only a new row needs its code set; an existing one was found by it.
        rs->Fields(QStringLiteral("Com_Code")) = code;
    } else if (addOnly) {
        // Leaves before Edit, so no change is begun on the existing row.
        return;
    } else {
        rs->Edit();
    }
    rs->Fields(QStringLiteral("Com_Title")) = title;
    rs->Fields(QStringLiteral("Level_S")) = levelS;
    rs->Fields(QStringLiteral("Level_D")) = levelD;
    rs->Fields(QStringLiteral("Level_N")) = levelN;
    rs->Fields(QStringLiteral("Com_Mask")) = mask;
    rs->Fields(QStringLiteral("Protected")) = isProtected;
    rs->Update();
}

// Removes a committee together with its member assignments. An unknown code ends the call early,
// and MemberCom is then not touched.
void DeleteCommittee(const jet::RecordsetPtr& rs, const QString& code)
{
    rs->FindFirst(QStringLiteral("Com_Code = ?"), {code});
    if (rs->NoMatch())
        return;
    rs->Delete();
    gDB->Execute(QStringLiteral("DELETE FROM MemberCom WHERE Committee = '") + code + QStringLiteral("'"));
}

void UpgradeCommitteesTo964()
{
    runCommitteeStep({kDelete964, kRows964, {}});
}

void UpgradeTo967()
{
    runCommitteeStep({kDelete967, kRows967, {}});
}

void UpgradeTo968()
{
    runCommitteeStep({kDelete410, kRows968, {}});
}

void UpgradeTo969()
{
    // 410 is deleted here even when the 968 step has already done so; a missing code is simply
    // passed over.
    runCommitteeStep({kDelete410, kRows969, {}});
}

void UpgradeTo971()
{
    // The empty first list means nothing is deleted before the rows are saved; 726 and 727 go
    // last.
    runCommitteeStep({{}, kRows971, kDeleteAfter971});
}

void UpgradeTo972()
{
    runCommitteeStep({{}, kRows972, {}});
}

} // namespace kb
