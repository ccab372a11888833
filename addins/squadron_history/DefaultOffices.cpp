// The default office list of a squadron report, as data.
#include "addins/squadron_history/DefaultOffices.h"

namespace kbaddin {

namespace {

// Lines that repeat carry their count.
const std::initializer_list<OfficeLine> kLines = {
    {"BROF", "ELECTED OFFICERS:"}, {"1701", "Commander"}, {"1702", "Executive Officer"},
    {"1703", "Educational Officer"}, {"1704", "Administrative Officer"}, {"1705", "Secretary"},
    {"1706", "Treasurer"}, {"5700", "Asst. SEO"}, {"7700", "Asst. Secretary"}, {"8700", "Asst. Treasurer"},
    {"6700", "Asst. Admin. Off."}, {"XGEN", "EXEC & GENERAL:"}, {"2003", "Ch/Rules"}, {"2303", "Rules Mbr", 2},
    {"2001", "Ch/Auditing"}, {"2401", "Auditing 2yr."}, {"2501", "Auditing 3yr."}, {"2300", "Executive", 12},
    {"2002", "Ch/Nominating"}, {"2402", "Nominating 2yr."}, {"2502", "Nominating 3yr."},
    {"2302", "Nominating Mbr.", 5}, {"APOF", "APPOINTED OFFICERS"}, {"3702", "Chaplain"},
    {"3704", "Medical Officer"}, {"3701", "Flag Lt"}, {"4003", "Liaison"}, {"2006", "Law Officer"},
    {"3710", "Parliamentarian"}, {"3003", "Merit Marks"}, {"3700", "Aide to Commander"},
    {"4005", "Radio Technical"}, {"4001", "Co-op Charting"}, {"4004", "Public Relations"}, {"4006", "Safety"},
    {"4002", "Legislative"}, {" ", "Health & Welfare"}, {"6004", "Ch/Member Involvement"},
    {"6005", "Ch/Membership"}, {"6001", "Ch/Boating Activities"}, {"6728", "Operations Training"},
    {"6006", "Leadership Dev'ment"}, {"4009", "Vessel Safety Check"}, {"7002", "Publications Editor"},
    {"7703", "Historian"}, {"7017", "Ships Store"}, {"7001", "Info. Technology"}, {"7011", "Photographer"},
    {"8001", "Ch/Budget"}, {"2004", "Ch/Finance"}, {"8005", "Property officer"}, {"6003", "Member Benefits"},
    {" ", "Calendar Coordinator"}, {" ", "Nat'l Commanders Cup"}, {" ", "Programs"}, {" ", "Entertainment"},
    {"4000", "Boat Show"}, {"2005", "Housing"}, {"6008", "Predicted Log"}, {"6010", "Port Captain"},
    {"7007", "Webmaster"}, {"7008", "BRIVEL Correspondent"}, {"8006", "Supply Officer"},
    {"EDEP", "EDUCATION DEPT:"}, {"5003", "Ch/Public Boating"}, {"5005", "Seamanship"},
    {"5031", "Ch/Boat Handling"}, {"5006", "Piloting"}, {"5007", "Advanced Piloting"},
    {"5032", "Ch/Inland-Coastal Nav."}, {"5008", "Junior Navigation"}, {"5033", "Ch/Offshore Nav."},
    {"5009", "Navigation"}, {"5034", "Ch/Electro-Mechanical"}, {"5011", "Engine Maintenance"},
    {"5013", "Marine Electronics"}, {"5035", "Ch/Marine Environ."}, {"5012", "Instructor Devmt."},
    {"5014", "Sail"}, {"5017", "Learning Guides"}, {"5015", "Weather"}, {"5740", "Seminar Courses"},
    {"5016", "Cruise Planning"}, {"5022", "Teaching Aides"},
};

} // namespace

// Each entry above stands for one line or, with a count, for several equal ones in a row. The 84
// entries give the 100 lines: "Rules Mbr" adds one line, "Executive" eleven and "Nominating Mbr."
// four. Thirteen lines come before "Rules Mbr", so it takes places 14 and 15, "Executive" 19 to 30
// and "Nominating Mbr." 34 to 38. An entry added, removed or moved shifts the places of those
// after it, and K518grid.cpp names two of these ranges by number.
const std::vector<DefaultOffice>& DefaultOfficeList()
{
    // The list is expanded at the first call and kept until the program ends, so callers may hold
    // the reference. It is shared and const: a caller that wants to change lines needs its own
    // copy.
    static const std::vector<DefaultOffice> list = ExpandOffices(kLines);
    return list;
}

} // namespace kbaddin
