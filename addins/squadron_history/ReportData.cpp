// The squadron report's load, save, clear and renewal, and the squadron
// data it draws on.
#include "addins/squadron_history/ReportData.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/StartNew.h"
#include "addins/squadron_history/ReportDB.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kbaddin {

namespace {

// Moves the squadron report between its variables in memory and the report database. Loading fills
// the count arrays, the shared Misc values, the activity texts and the recognition lists; saving
// writes the same variables back as one list of table writers. The column arrays tie a place in a
// count array to a column, so their order has to agree with the code that uses the counts by
// index. A new report saves first, then clears the memory and creates an empty database.
const std::array<const char*, 5> kAG = {"AG_S", "AG_P", "AG_AP", "AG_JN", "AG_N"};
const std::array<const char*, 6> kEG = {"EG_EM", "EG_ME", "EG_SA", "EG_WE", "EG_ID", "EG_CP"};
const std::array<const char*, 3> kPB = {"PB_SVC", "PB_HWC", "PB_SBC"};
// PB_TGC belongs to this group in spite of its prefix. SaveReport, the upload file and page 3 take
// these counts by position, so the order cannot be changed here alone.
const std::array<const char*, 4> kOC = {"PB_TGC", "OC_OT", "OC_LD", "OC_Sem"};

QVariant field(const jet::RecordsetPtr& rs, const char* column)
{
    return rs->Fields(QLatin1String(column)).Value();
}

// The shared size N makes the compiler refuse a column list and a count array of different
// lengths.
template<size_t N> void readCounts(const jet::RecordsetPtr& rs, const std::array<const char*, N>& columns,
    std::array<long, N>& counts)
{
    for (size_t i = 0; i < N; ++i)
        counts[i] = long(NumberOf(field(rs, columns[i])));
}

template<size_t N> void writeCounts(const jet::RecordsetPtr& rs, const std::array<const char*, N>& columns,
    const std::array<long, N>& counts)
{
    for (size_t i = 0; i < N; ++i)
        rs->Fields(QLatin1String(columns[i])) = qlonglong(counts[i]);
}

// Takes off line breaks only: "Text\r\n\r\n" becomes "Text", but a blank after the last break
// stops the loop and stays, with the breaks before it.
QString removeTrailingBreaks(QString text)
{
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

// Returns a reference into ActivityText, so a caller can change the stored text through it. The
// name must match exactly, case included.
QString& Activity(const char* column)
{
    for (size_t i = 0; i < kActivityColumns.size(); ++i)
        if (qstrcmp(kActivityColumns[i], column) == 0)
            return ActivityText[i];
    // 3265 is the error DAO gives for an unknown column, so a wrong name here looks the same to a
    // caller as a wrong field name.
    throw kb::Error(3265, QStringLiteral("Item not found in this collection."));
}

void LoadRecognized()
{
    // Emptied before the read, so that after a failed read no entry of an earlier report is left.
    for (auto& category : gRecognized)
        for (RecognizedEntry& entry : category)
            entry = {};
    kb::skipErrors([] {
        OpenReportDB();
        // Blank rows are left out and the rest sorted by name, so the people of a category move up
        // to places 1, 2, 3 and so on, whatever rows they were stored in.
        jet::RecordsetPtr rs = gReportDB->OpenRecordset(
            QStringLiteral("SELECT * FROM Recognized WHERE Last IS NOT NULL ORDER BY Category, Last"));
        long current = -1;
        int place = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const long category = long(NumberOf(field(rs, "Category")));
            // A new category starts again at place 1. Rows of categories 1, 1 and 3 go to [1][1],
            // [1][2] and [3][1].
            if (category != current) {
                current = category;
                place = 0;
            }
            ++place;
            // Guards the array bounds: a category outside 1 to 7 or a 25th name in a category is
            // passed over and the reading goes on.
            if (category < 1 || category > kCategories || place > kPlaces)
                continue;
            RecognizedEntry& entry = gRecognized[size_t(category)][size_t(place)];
            entry.Cert = TextOf(field(rs, "Cert"));
            entry.Last = TextOf(field(rs, "Last"));
            entry.First = TextOf(field(rs, "First"));
            entry.Rank = TextOf(field(rs, "Rank"));
            entry.Grade = TextOf(field(rs, "Grade"));
            entry.Office = TextOf(field(rs, "Office"));
            entry.Category = category;
        }
        rs->Close();
    });
    CloseReportDB();
}

void LoadReportValues()
{
    // Keeps gReportDB open for the three reads below, which is why no open or close call stands in
    // this function.
    const ReportDBScope open;
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Education"));
    readCounts(rs, kAG, AG);
    readCounts(rs, kEG, EG);
    readCounts(rs, kPB, PB);
    readCounts(rs, kOC, OC);
    // Jet stores Yes as -1, so the test is for any number but 0; toBool also accepts a value that
    // arrives as a boolean.
    PB_HWR = NumberOf(field(rs, "PB_HWR")) != 0 || field(rs, "PB_HWR").toBool();
    rs->Close();

    rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
    ReadSharedMisc(rs);
    No_MM = long(NumberOf(field(rs, "No_MM")));
    No_Senior = long(NumberOf(field(rs, "No_Senior")));
    No_Active = long(NumberOf(field(rs, "No_Active")));
    rs->Close();

    rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Activities"));
    for (size_t i = 0; i < kActivityColumns.size(); ++i)
        ActivityText[i] = TextOf(field(rs, kActivityColumns[i]));
    rs->Close();
}

bool SaveReport()
{
    // Changes the texts in memory too, so what is held after the save is what was written.
    for (QString& text : ActivityText)
        text = removeTrailingBreaks(text);
    return WriteReportTables({
        {"SELECT * FROM Education",
            [](const jet::RecordsetPtr& rs) {
                rs->Edit();
                writeCounts(rs, kAG, AG);
                writeCounts(rs, kEG, EG);
                writeCounts(rs, kPB, PB);
                // The OC counts are written one by one, and their indexes must follow kOC: OC[0]
                // is PB_TGC and OC[3] is OC_Sem. Otherwise a save and a load would exchange
                // counts.
                rs->Fields(QStringLiteral("PB_TGC")) = qlonglong(OC[0]);
                rs->Fields(QStringLiteral("PB_HWR")) = PB_HWR;
                rs->Fields(QStringLiteral("OC_OT")) = qlonglong(OC[1]);
                rs->Fields(QStringLiteral("OC_LD")) = qlonglong(OC[2]);
                rs->Fields(QStringLiteral("OC_Sem")) = qlonglong(OC[3]);
                rs->Update();
            }},
        {"SELECT * FROM Misc",
            [](const jet::RecordsetPtr& rs) {
                rs->Edit();
                WriteSharedMisc(rs);
                rs->Fields(QStringLiteral("No_MM")) = qlonglong(No_MM);
                rs->Fields(QStringLiteral("No_Active")) = qlonglong(No_Active);
                rs->Fields(QStringLiteral("No_Senior")) = qlonglong(No_Senior);
                rs->Update();
            }},
        {"SELECT * FROM Officers", WriteOfficerHolders},
        {"SELECT * FROM Activities",
            [](const jet::RecordsetPtr& rs) {
                rs->Edit();
                for (size_t i = 0; i < kActivityColumns.size(); ++i)
                    PutMemoField(rs, ActivityText[i], QLatin1String(kActivityColumns[i]));
                rs->Update();
            }},
        {"SELECT * FROM Recognized",
            [](const jet::RecordsetPtr& rs) {
                rs->MoveFirst();
                // Rows are matched by position alone and Category is not checked or written.
                // Category c, place k goes to row (c - 1) * 24 + k, so category 2, place 1 is the
                // 25th row. Blank entries are written as well, which clears a name that was
                // removed.
                for (int c = 1; c <= kCategories; ++c) {
                    for (int k = 1; k <= kPlaces; ++k) {
                        // A table with fewer than 168 rows ends the walk here without an error.
                        if (rs->EOF_())
                            return;
                        RecognizedEntry& entry = gRecognized[size_t(c)][size_t(k)];
                        rs->Edit();
                        PutTextField(rs, entry.Cert, QStringLiteral("Cert"));
                        PutTextField(rs, entry.Last, QStringLiteral("Last"));
                        PutTextField(rs, entry.First, QStringLiteral("First"));
                        PutTextField(rs, entry.Rank, QStringLiteral("Rank"));
                        PutTextField(rs, entry.Grade, QStringLiteral("Grade"));
                        PutTextField(rs, entry.Office, QStringLiteral("Office"));
                        rs->Update();
                        rs->MoveNext();
                    }
                }
            }},
    });
}

// Clears memory only; the database is not touched. The officer list is emptied too, and is filled
// again when CreateReportDB adds the default officers.
void ClearReportData()
{
    gOfficerList.clear();
    for (auto& category : gRecognized)
        for (RecognizedEntry& entry : category)
            entry = {};
    AG.fill(0);
    EG.fill(0);
    PB.fill(0);
    OC.fill(0);
    for (QString& text : ActivityText)
        text.clear();
    for (QString* text : {&Sub_Date, &To_Date, &From_Date, &Year, &PubName})
        text->clear();
    // The fields hold pointers to the variables, so this loop clears the variables themselves.
    for (const SubOField& f : SubOFields())
        f.value->clear();
    PB_HWR = false;
    Incorp = false;
    No_MM = No_Senior = No_Active = 0;
}

bool NewReport()
{
    return StartNewReport(QStringLiteral("k518_"), SaveReport, [] {
        // The clearing belongs in this last step. SaveReport writes from the same variables, so
        // clearing them any earlier would store a blank report over the one to be archived.
        ClearReportData();
        return CreateReportDB(QStringLiteral("NewDB"));
    });
}

} // namespace kbaddin
