// The default office list of a district report, as data.
#include "addins/district_history/DistrictOffices.h"

namespace kbaddin {

// Holds the office lines a new district report starts with and hands out one shared, read-only
// list of them. The table has one entry for a line or a run of equal lines, and ExpandOffices
// turns it into the final list on the first call; later calls return the same object.
// AddDefaultDistrictOfficers fills the officer list from it. The report pages and the window's row
// ranges address offices by position, so inserting, removing or reordering an entry shifts numbers
// that are used elsewhere.
const std::vector<DefaultOffice>& DistrictOfficeList()
{
    static const std::vector<DefaultOffice> list = ExpandOffices({
        {"BROF", "BRIDGE OFFICERS:"}, {"1701", "Commander"}, {"1702", "Executive Officer"},
        {"1703", "Educational Officer"}, {"1704", "Administrative Officer"}, {"1705", "Secretary"},
        {"1706", "Treasurer"}, {"5700", "Asst. SEO"}, {"7700", "Asst. Secretary"}, {"8700", "Asst. Treasurer"},
        {"6700", "Asst. Admin. Off."}, {"XGEN", "GENERAL COMMITTEES:"}, {"2003", "Ch/Rules"}, {"2303", "Rules Mbr", 2},
        {"2001", "Ch/Auditing"}, {"2401", "Auditing 2yr."}, {"2501", "Auditing 3yr."}, {"2002", "Ch/Nominating"},
        {"2402", "Nominating 2yr."}, {"2502", "Nominating 3yr."}, {"2302", "Nominating Mbr.", 9},
        {"2008", "Ch/Planning"}, {"2308", "Planning Mbr", 8}, {"DCST", "COMMANDERS STAFF"}, {"3702", "Chaplain"},
        {"3701", "Flag Lt"}, {"6009", "Fleet Captain"}, {"3700", "Aide to the D/C", 2},
        {" ", "Advisor to the D/C:", 4}, {"3007", "Auxiliary Advisor"}, {"STCM", "STANDING COMMITTEES"},
        {"8001", "Ch/Budget"}, {"8301", "Budget Mbr", 2}, {"2004", "Ch/Finance"}, {"2304", "Finance Mbr", 2},
        {"2006", "Ch/Law Committee"}, {"2306", "Law Committee Mbr", 2}, {"3009", "Ch/Personnel Cmte"},
        {"3309", "Personnel Cmte Mbr", 2}, {"APOF", "DEPARTMENT HEADS"}, {"7002", "Publications Editor"},
        {"4003", "Liaison"}, {"7703", "Historian"}, {"2006", "Law Officer"}, {"8006", "Supply Officer"},
        {"3710", "Parliamentarian"}, {"7001", "Info. Technology"}, {"3003", "Merit Marks"},
        {"7011", "Photographer"}, {" ", "Roster"}, {" ", "Meetings/Programs"}, {"4005", "Radio Technical"},
        {"6011", "Conference"}, {"4001", "Co-op Charting"}, {"8005", "Property officer"},
        {"4004", "Public Relations"}, {" ", "Memorial Service"}, {"4006", "Safety Officer"},
        {" ", "Calendar Coord."}, {"4002", "Legislative"}, {" ", "Nat'l Commanders Cup"},
        {" ", "Health & Welfare"}, {" ", "Programs"}, {"6004", "Mem. Involvement"}, {" ", "Entertainment"},
        {"6005", "Membership"}, {"4000", "Boat Show"}, {"6001", "Boating Activities"}, {"2005", "Housing"},
        {"6006", "Leadership Devmt."}, {"7008", "BRIVEL Correspondent"}, {"4009", "Vessel Safety Chk"},
        {"6003", "Member Benefits"}, {"7017", "Ships Store"}, {"7007", "Website"}, {"EDEP", "EDUCATION DEPT:"},
        {"5003", "Ch/Boating"}, {"5031", "Ch/Boat Handling"}, {"5005", "Seamanship"}, {"5014", "Sail"},
        {"5032", "Ch/Inland-Coastal Nav."}, {"5006", "Piloting"}, {"5007", "Advanced Piloting"},
        {"5033", "Ch/Offshore Nav."}, {"5008", "Junior Navigation"}, {"5008", "Navigation"},
        {"5034", "Ch/Electro-Mechanical"}, {"5011", "Engine Maintenance"}, {"5013", "Marine Electronics"},
        {"5035", "Ch/Marine Environ."}, {"5015", "Weather"}, {"5016", "Cruise Planning"},
        {"5012", "Instructor Development"}, {"5017", "Learning Guides"}, {" ", "Seminar Courses"},
        {"5022", "Teaching Aides"},
    });
    return list;
}

} // namespace kbaddin
