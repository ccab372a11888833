// The district report's upload file (see DistrictUploadFile.h).
#include "addins/district_history/DistrictUploadFile.h"

#include "addins/common/UploadRecords.h"
#include "addins/common/UploadWriter.h"

namespace kbaddin {

namespace {

void council(UploadWriter& w)
{
    // Every field of a council record is quoted text with its comma, the
    // last one too.
    w.eachRow(QStringLiteral("SELECT * FROM SqdCdr ORDER BY Squadron"), [&](const jet::RecordsetPtr& rs) {
        for (const char* column : {"Squadron", "SqdNo", "ActMem", "Cert", "Last", "First", "Rank", "Grade"})
            w.text(rs, column);
        w.record(RecordCodes(QStringLiteral("II"), QStringLiteral("A")));
    });
}

} // namespace

bool WriteDistrictUploadFile()
{
    return WriteUploadWith([](UploadWriter& w) {
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) {
            w.head(rs, rs->Fields(QStringLiteral("Squad_No")).Value().toString(), QStringLiteral("D"));
        });
        // The heading texts have to equal the titles in the default office list, punctuation
        // included: "GENERAL COMMITTEES:" has a colon, "STANDING COMMITTEES" has none.
        w.officers({{"BRIDGE OFFICERS:", "I", "A"}, {"GENERAL COMMITTEES:", "I", "B"}}, {},
            QStringLiteral("COMMANDERS STAFF"));
        council(w);
        w.officers({{"COMMANDERS STAFF", "III", "A"}, {"STANDING COMMITTEES", "III", "B"},
                       {"DEPARTMENT HEADS", "III", "C"}, {"EDUCATION DEPT:", "IV", "A"}},
            QStringLiteral("COMMANDERS STAFF"), {});
        w.firstRow(QStringLiteral("Activities"), [&](const jet::RecordsetPtr& rs) {
            // Section VI follows the order of page 4, with Award_C first and Award_D third, not
            // the order of the table's columns.
            w.freeTexts(rs, {{"V", "A", "Meetings"}, {"V", "B", "Cruise"}, {"V", "C", "National"},
                                {"V", "D", "Community"}, {"VI", "A", "Award_C"}, {"VI", "B", "Award_N"},
                                {"VI", "C", "Award_D"}, {"VI", "D", "Award_O"}});
        });
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) { w.closing(rs, QStringLiteral("VII")); });
    });
}

} // namespace kbaddin
