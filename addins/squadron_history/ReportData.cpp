// The squadron report's load, save, clear and renewal, and the squadron
// data it draws on.
#include "addins/squadron_history/ReportData.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportDB.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kbaddin {

namespace {

const std::array<const char*, 5> kAG = {"AG_S", "AG_P", "AG_AP", "AG_JN", "AG_N"};
const std::array<const char*, 6> kEG = {"EG_EM", "EG_ME", "EG_SA", "EG_WE", "EG_ID", "EG_CP"};
const std::array<const char*, 3> kPB = {"PB_SVC", "PB_HWC", "PB_SBC"};
const std::array<const char*, 4> kOC = {"PB_TGC", "OC_OT", "OC_LD", "OC_Sem"};

struct SubOField {
    const char* column;
    QString* value;
};

std::array<SubOField, 12> subOFields()
{
    return {{{"SubO_Cert", &SubO_Cert}, {"SubO_Last", &SubO_Last}, {"SubO_First", &SubO_First},
        {"SubO_Grade", &SubO_Grade}, {"SubO_Rank", &SubO_Rank}, {"SubO_Address", &SubO_Address},
        {"SubO_City", &SubO_City}, {"SubO_State", &SubO_State}, {"SubO_Zip", &SubO_Zip},
        {"SubO_Title", &SubO_Title}, {"SubO_Phone", &SubO_Phone}, {"SubO_Email", &SubO_Email}}};
}

QVariant field(const jet::RecordsetPtr& rs, const char* column)
{
    return rs->Fields(QLatin1String(column)).Value();
}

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

QString removeTrailingBreaks(QString text)
{
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

void saveFailedMsg(const QString& error)
{
    kb::MsgBox(QStringLiteral("The report could not be saved in ") + gReportDBPath + u'\n' + error,
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

void closeView(jet::RecordsetPtr& rs)
{
    if (rs)
        kb::skipErrors([&] { rs->Close(); });
    rs.reset();
}

} // namespace

QString& Activity(const char* column)
{
    for (size_t i = 0; i < kActivityColumns.size(); ++i)
        if (qstrcmp(kActivityColumns[i], column) == 0)
            return ActivityText[i];
    throw kb::Error(3265, QStringLiteral("Item not found in this collection."));
}

void LoadRecognized()
{
    for (auto& category : gRecognized)
        for (RecognizedEntry& entry : category)
            entry = {};
    kb::skipErrors([] {
        OpenReportDB();
        jet::RecordsetPtr rs = gReportDB->OpenRecordset(
            QStringLiteral("SELECT * FROM Recognized WHERE Last IS NOT NULL ORDER BY Category, Last"));
        long current = -1;
        int place = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const long category = long(NumberOf(field(rs, "Category")));
            if (category != current) {
                current = category;
                place = 0;
            }
            ++place;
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
    OpenReportDB();
    struct Closer {
        ~Closer() { CloseReportDB(); }
    } closer;
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Education"));
    readCounts(rs, kAG, AG);
    readCounts(rs, kEG, EG);
    readCounts(rs, kPB, PB);
    readCounts(rs, kOC, OC);
    PB_HWR = NumberOf(field(rs, "PB_HWR")) != 0 || field(rs, "PB_HWR").toBool();
    rs->Close();

    rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Misc"));
    Sub_Date = TextOf(field(rs, "Sub_Date"));
    To_Date = TextOf(field(rs, "To_Date"));
    From_Date = TextOf(field(rs, "From_Date"));
    Year = TextOf(field(rs, "Year"));
    SetReportYear();
    No_MM = long(NumberOf(field(rs, "No_MM")));
    No_Senior = long(NumberOf(field(rs, "No_Senior")));
    Incorp = field(rs, "Incorp").toBool();
    PubName = TextOf(field(rs, "PubName"));
    for (const SubOField& f : subOFields())
        *f.value = TextOf(field(rs, f.column));
    No_Active = long(NumberOf(field(rs, "No_Active")));
    SubmitURL = TextOf(field(rs, "SubmitURL"));
    rs->Close();

    rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Activities"));
    for (size_t i = 0; i < kActivityColumns.size(); ++i)
        ActivityText[i] = TextOf(field(rs, kActivityColumns[i]));
    rs->Close();
}

bool SaveReport()
{
    try {
        OpenReportDB();
    } catch (const kb::Error&) {
        saveFailedMsg(CaughtErrorText());
        return false;
    }
    QString failure;
    // One table's write; a table without its row is left out.
    const auto table = [&](const char* sql, const std::function<void(const jet::RecordsetPtr&)>& write) {
        if (!failure.isEmpty())
            return;
        try {
            jet::RecordsetPtr rs = gReportDB->OpenRecordset(QLatin1String(sql));
            if (!jet::IsEmptyRS(rs))
                write(rs);
            rs->Close();
        } catch (const kb::Error&) {
            failure = CaughtErrorText();
        }
    };
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    table("SELECT * FROM Education", [](const jet::RecordsetPtr& rs) {
        rs->Edit();
        writeCounts(rs, kAG, AG);
        writeCounts(rs, kEG, EG);
        writeCounts(rs, kPB, PB);
        rs->Fields(QStringLiteral("PB_TGC")) = qlonglong(OC[0]);
        rs->Fields(QStringLiteral("PB_HWR")) = PB_HWR;
        rs->Fields(QStringLiteral("OC_OT")) = qlonglong(OC[1]);
        rs->Fields(QStringLiteral("OC_LD")) = qlonglong(OC[2]);
        rs->Fields(QStringLiteral("OC_Sem")) = qlonglong(OC[3]);
        rs->Update();
    });
    table("SELECT * FROM Misc", [](const jet::RecordsetPtr& rs) {
        rs->Edit();
        QString squadron = Home_Name;
        PutTextField(rs, squadron, QStringLiteral("Squadron"));
        rs->Fields(QStringLiteral("Squad_No")) = qlonglong(Home_No);
        rs->Fields(QStringLiteral("District")) = qlonglong(Home_Dist);
        PutTextField(rs, Sub_Date, QStringLiteral("Sub_Date"));
        PutTextField(rs, To_Date, QStringLiteral("To_Date"));
        PutTextField(rs, From_Date, QStringLiteral("From_Date"));
        PutTextField(rs, Year, QStringLiteral("Year"));
        rs->Fields(QStringLiteral("No_MM")) = qlonglong(No_MM);
        rs->Fields(QStringLiteral("Incorp")) = Incorp;
        rs->Fields(QStringLiteral("No_Active")) = qlonglong(No_Active);
        rs->Fields(QStringLiteral("No_Senior")) = qlonglong(No_Senior);
        for (const SubOField& f : subOFields())
            PutTextField(rs, *f.value, QLatin1String(f.column));
        PutTextField(rs, PubName, QStringLiteral("PubName"));
        PutTextField(rs, SubmitURL, QStringLiteral("SubmitURL"));
        rs->Update();
    });
    table("SELECT * FROM Officers", [](const jet::RecordsetPtr& rs) {
        rs->MoveFirst();
        for (int i = 1; i <= gOfficerList.Count() && !rs->EOF_(); ++i, rs->MoveNext()) {
            OfficerRow& row = gOfficerList(i);
            rs->Edit();
            PutTextField(rs, row.Cert, QStringLiteral("Cert"));
            PutTextField(rs, row.Last, QStringLiteral("Last"));
            PutTextField(rs, row.First, QStringLiteral("First"));
            PutTextField(rs, row.Rank, QStringLiteral("Rank"));
            PutTextField(rs, row.Grade, QStringLiteral("Grade"));
            rs->Update();
        }
    });
    for (QString& text : ActivityText)
        text = removeTrailingBreaks(text);
    table("SELECT * FROM Activities", [](const jet::RecordsetPtr& rs) {
        rs->Edit();
        for (size_t i = 0; i < kActivityColumns.size(); ++i)
            PutMemoField(rs, ActivityText[i], QLatin1String(kActivityColumns[i]));
        rs->Update();
    });
    table("SELECT * FROM Recognized", [](const jet::RecordsetPtr& rs) {
        rs->MoveFirst();
        for (int c = 1; c <= kCategories; ++c) {
            for (int k = 1; k <= kPlaces; ++k) {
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
    });
    if (failure.isEmpty() && !kb::skipErrors([&] { ws.CommitTrans(); }))
        failure = QStringLiteral("The changes could not be committed.");
    if (!failure.isEmpty())
        kb::skipErrors([&] { ws.Rollback(); });
    CloseReportDB();
    if (!failure.isEmpty()) {
        saveFailedMsg(failure);
        return false;
    }
    return true;
}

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
    for (const SubOField& f : subOFields())
        f.value->clear();
    PB_HWR = false;
    Incorp = false;
    No_MM = No_Senior = No_Active = 0;
}

bool NewReport()
{
    int letter = 0;
    const QString name = ArchiveFileName(letter, QStringLiteral("k518_"));
    if (name.isEmpty())
        return false;
    if (!SaveReport())
        return false;
    const QString archive = gDataFolder + name + QStringLiteral(".mdb");
    if (jet::DatabaseInUse(gReportDBPath) || !QFile::rename(gReportDBPath, archive)) {
        kb::MsgBox(QStringLiteral("A new report was not started: the report database ") + gReportDBPath
                + QStringLiteral(" could not be archived as ") + archive
                + QStringLiteral(".\nIt may be in use by another program."),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return false;
    }
    if (QFile::exists(gReportBakPath))
        QFile::remove(gReportBakPath);
    ClearReportData();
    return CreateReportDB(QStringLiteral("NewDB"));
}

bool LoadSquadronData(bool showMessage)
{
    for (jet::RecordsetPtr* rs : {&gMembersRS, &gSquadronsRS, &gMemberComRS})
        closeView(*rs);
    if (gSquadDB)
        kb::skipErrors([] { gSquadDB->Close(); });
    gSquadDB.reset();
    try {
        gSquadDB = OpenSystemDatabase(gPrimaryDBPath);
    } catch (const kb::Error&) {
        CannotOpenMsg(QStringLiteral("squadron database"), gPrimaryDBPath);
        return false;
    }
    kb::skipErrors([] {
        jet::RecordsetPtr rs = gSquadDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        if (!jet::IsEmptyRS(rs)) {
            Home_Name = TextOf(field(rs, "Home_Name"));
            Home_Code = TextOf(field(rs, "Home_Code"));
            Home_No = long(NumberOf(field(rs, "Home_No")));
            gSquadNoText = QString::number(Home_No).rightJustified(4, u'0');
            Home_Dist = long(NumberOf(field(rs, "Home_Dist")));
        }
        rs->Close();
    });
    kb::skipErrors([] {
        gSquadronsRS = gRefDB->OpenRecordset(
            QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_District = ") + QString::number(Home_Dist));
    });
    kb::skipErrors([] {
        gMembersRS = gSquadDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First"));
    });
    kb::skipErrors([] {
        gMemberComRS = gSquadDB->OpenRecordset(
            QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = False ORDER BY Department, Position"));
    });
    if (showMessage)
        kb::MsgBox(QStringLiteral("Data tables and variables derived from Keelbook have been refreshed\n"
                                  "If changes made in Keelbook affect member's data, they must be reentered\n"
                                  "in the appropriate grid for the changes to become effective."),
            kb::vbInformation, gProgramName);
    return true;
}

} // namespace kbaddin
