// The historians' add-ins' report pages printed whole: K518form's over a
// squadron, K539form's over a district, each report database filled with
// full-length values and loaded as the report window loads it; the texts
// the pages print are those values.
#include "testsupport/print/tests/ReportPrints.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/tests/AddinFixture.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictPreview.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PreviewPane.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/print/PreviewCheck.h"
#include "testsupport/print/tests/PaperSamples.h"
#include "testsupport/ui/DialogScript.h"

#include <QDir>

namespace papertest::addins {

using namespace kbaddin;

namespace {

// An add-in as its start leaves it over the unit database `primary` in
// `folder`, its report database made, until it is closed again.
class AddinUnit {
public:
    // The steps depend on each other: the settings and global paths come first, then the data
    // folder and the reference database, then the unit's own data, and last the report database,
    // whose file name is built from that data.
    AddinUnit(const QString& folder, const QString& primary, bool district)
    {
        addintest::resetAddinState();
        kb::useMemoryKeyring();
        QDir documents(folder);
        // DataPath is saved as the parent of `folder`, not `folder` itself: for a unit folder
        // x/data the setting holds x.
        documents.cdUp();
        kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"),
            documents.path());
        kb::SaveSetting(
            QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("PrimaryDB"), primary);
        gProgramName = district ? QStringLiteral("K539form") : QStringLiteral("K518form");
        gUploadFileName = district ? QStringLiteral("k539_upload.txt") : QStringLiteral("K518_Upload.txt");
        gUnitDatabaseName
            = district ? QStringLiteral("district database") : QStringLiteral("squadron database");
        gAppName = QStringLiteral("Keelbookv3");
        gPrimaryDBPath = primary;
        gRefDBPath = QStringLiteral("hqref.mdb");
        // Runs once DataPath is saved and the primary path is set, and before gDataFolder is used
        // to build the report paths.
        GetDataFolder();
        gRefDB = OpenSystemDatabase(gRefDBPath);
        LoadSquadronData(false);
        // Home_Dist and Home_Code are read here, so LoadSquadronData has to run before this line.
        // District 4 gives k539_D4.mdb, squadron code GWS gives k518_GWS.mdb.
        const QString name
            = district ? QStringLiteral("k539_D%1").arg(Home_Dist) : QStringLiteral("k518_") + Home_Code;
        // The current and the report path start out equal, and so do the two backup paths;
        // eachRow() opens gReportDBPath.
        gCurrentReportPath = gReportDBPath = gDataFolder + name + QStringLiteral(".mdb");
        gCurrentBakPath = gReportBakPath = gDataFolder + name + QStringLiteral(".bak");
        // Lives to the end of the constructor, so it covers the making of either report database;
        // no answer is scripted.
        kbtest::DialogScript silent;
        if (district) {
            CreateDistrictReportDB({});
        } else {
            ClearReportData();
            CreateReportDB({});
        }
    }
    ~AddinUnit() { addintest::resetAddinState(); }
    AddinUnit(const AddinUnit&) = delete;
    AddinUnit& operator=(const AddinUnit&) = delete;
};

// Writes the report database's rows through `write`, one recordset of
// `sql` at a time.
void eachRow(const QString& sql, const std::function<void(const jet::RecordsetPtr&, int)>& write)
{
    // Works on the database of the AddinUnit alive at the time, over a connection of its own that
    // is closed before returning. `write` also gets the row's position, counted from 0; a SELECT
    // without rows never calls it.
    const jet::DatabasePtr db = jet::OpenDatabase(gReportDBPath);
    const jet::RecordsetPtr rs = db->OpenRecordset(sql);
    for (int i = 0; !rs->EOF_(); rs->MoveNext(), ++i) {
        // As in DAO, a row takes new values between Edit and Update, and moving on without Update
        // would drop them. `write` therefore just assigns fields and must not move the recordset.
        rs->Edit();
        write(rs, i);
        rs->Update();
    }
    rs->Close();
    db->Close();
}

// The row must already be in Edit or AddNew, and the caller does the Update. With the prefix SubO_
// the values go to SubO_Cert, SubO_Last and so on; without one, to the plain columns.
void putPerson(const jet::RecordsetPtr& rs, const Person& p, const QString& prefix = {})
{
    rs->Fields(prefix + QStringLiteral("Cert")) = p.Cert;
    rs->Fields(prefix + QStringLiteral("Last")) = p.Last;
    rs->Fields(prefix + QStringLiteral("First")) = p.First;
    rs->Fields(prefix + QStringLiteral("Rank")) = p.Rank;
    rs->Fields(prefix + QStringLiteral("Grade")) = p.Grade;
}

// A text column's full length.
QString filled(
    const jet::RecordsetPtr& rs, const char* column, const QString& seed, const QStringList& words = {})
{
    // The length is taken from the column's definition in the open recordset, so the text follows
    // the table if a column is made wider or narrower.
    return fullLength(seed, int(rs->Fields(QLatin1String(column)).Size()),
        words.isEmpty() ? QStringList {QStringLiteral("Harbor"), QStringLiteral("Landing")} : words);
}

// A report text of paragraphs of plain words, a fifth of them in
// capitals, some `words` long.
QString reportText(int words, int seed)
{
    // There are 29 words and the loop steps by 7, which shares no factor with 29, so each word
    // comes up once before any repeats. With seed 0 the text starts: the guest care Oxford
    // SQUADRONS with.
    const QStringList vocabulary = QStringLiteral(
        "the squadron held monthly dinner meetings with guest speakers on weather navigation and engine care "
        "members cruised to Annapolis Solomons and Oxford in company with the neighbouring district "
        "squadrons")
                                       .split(u' ');
    QStringList paragraphs;
    QStringList paragraph;
    for (int i = 0; i < words; ++i) {
        const QString& word = vocabulary[(i * 7 + seed) % vocabulary.size()];
        paragraph << (i % 5 == 4 ? word.toUpper() : word);
        // A paragraph ends at 60 words, and the last word closes whatever is left: 90 words make
        // paragraphs of 60 and 30, 130 make 60, 60 and 10. Without the second test the remainder
        // would be lost.
        if (paragraph.size() == 60 || i == words - 1) {
            paragraphs << paragraph.join(u' ');
            paragraph.clear();
        }
    }
    return paragraphs.join(QStringLiteral("\r\n"));
}

// The submitting officer, the publication and the dates of both reports'
// Misc row; every activity text long.
void fillShared()
{
    eachRow(QStringLiteral("SELECT * FROM Misc"), [](const jet::RecordsetPtr& rs, int) {
        putPerson(rs, personAt(7), QStringLiteral("SubO_"));
        rs->Fields(QStringLiteral("SubO_Address"))
            = filled(rs, "SubO_Address", QStringLiteral("10007 North Shoreline Boulevard"));
        rs->Fields(QStringLiteral("SubO_City"))
            = filled(rs, "SubO_City", QStringLiteral("Rancho Santa Margarita Heights"));
        rs->Fields(QStringLiteral("SubO_State")) = QStringLiteral("CA");
        rs->Fields(QStringLiteral("SubO_Zip")) = QStringLiteral("92681-1007");
        rs->Fields(QStringLiteral("SubO_Title"))
            = filled(rs, "SubO_Title", QStringLiteral("Squadron Historian and Archivist"));
        rs->Fields(QStringLiteral("SubO_Phone")) = QStringLiteral("228 555-1007");
        // Cut to 36 characters before the ending is added, which makes 40 in all and keeps the
        // ending whole.
        rs->Fields(QStringLiteral("SubO_Email"))
            = QStringLiteral("wilhelmina-grace.7@chesapeakebayboatingassociation").left(36)
            + QStringLiteral(".com");
        rs->Fields(QStringLiteral("PubName"))
            = filled(rs, "PubName", QStringLiteral("The Windward Passage Gazette"));
        rs->Fields(QStringLiteral("Sub_Date")) = QStringLiteral("10/02/2014");
        rs->Fields(QStringLiteral("From_Date")) = QStringLiteral("07/01/2013");
        rs->Fields(QStringLiteral("To_Date")) = QStringLiteral("06/30/2014");
        rs->Fields(QStringLiteral("Year")) = QStringLiteral("2014");
    });
    // Fields are picked by type, not by name, so a new memo column is filled too. Length and seed
    // both follow the field's index: field 3 gets 90 + 40 * 3 = 210 words from seed 3, which keeps
    // the texts different from each other.
    eachRow(QStringLiteral("SELECT * FROM Activities"), [](const jet::RecordsetPtr& rs, int) {
        for (int f = 0; f < rs->Fields().Count(); ++f)
            if (rs->Fields(f).Type() == jet::dbMemo)
                rs->Fields(f) = reportText(90 + 40 * f, f);
    });
    // The order by Forder decides who holds which office: the first row gets personAt(0), the next
    // personAt(1).
    eachRow(QStringLiteral("SELECT * FROM Officers ORDER BY Forder"),
        [](const jet::RecordsetPtr& rs, int i) { putPerson(rs, personAt(i)); });
}

// The name of an officer row as the pages print it after its title.
QString holder(const OfficerRow& row)
{
    // An empty rank takes its space with it and an empty grade its comma, so a holder with neither
    // is just first and last name.
    return (row.Rank.isEmpty() ? QString() : row.Rank + u' ') + row.First + u' ' + row.Last
        + (row.Grade.isEmpty() ? QString() : QStringLiteral(", ") + row.Grade);
}

// The texts both reports print of the officers (rows `printed`), the
// submitting officer, the publication and the activity texts (each word).
QStringList sharedTexts(std::initializer_list<std::pair<int, int>> printed, const QStringList& activities)
{
    // Reads the globals, not the database, so the caller must have run its Load functions after
    // the last row was written. Both ends of a range are included, and heading rows inside it are
    // passed over.
    QStringList texts;
    for (const auto& [first, last] : printed)
        for (int i = first; i <= last; ++i)
            if (!gOfficerList(i).Heading)
                texts << holder(gOfficerList(i));
    const QString officer = MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank);
    texts << officer << officer << SubO_Address
          << SubO_City + QStringLiteral(", ") + SubO_State + u' ' + SubO_Zip << SubO_Phone << SubO_Email
          << SubO_Title << PubName;
    // The texts go in word by word because a long paragraph is broken into lines on the page;
    // splitting at any white space also removes the paragraph breaks reportText() put in.
    for (const QString& text : activities)
        texts << text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return texts;
}

// Print All into `pdf`; then every page shown on the preview at both
// scales, what it shows wrong into `onScreen`. Every page's footer joins
// `texts`.
void printAll(PrintPreview& form, const QString& pdf, QStringList& texts, QStringList& onScreen)
{
    form.show();
    {
        // The scripted dialog and the PDF printer last for this block, so both are gone before the
        // preview is stepped through.
        kbtest::DialogScript script;
        kbtest::PdfPrinter printer(pdf);
        script.printer(QString());
        form.cmdPrintAll_Click();
    }
    for (int page = 1; page <= form.PageCount; ++page)
        texts << form.FooterText << QStringLiteral("Page %1 of %2 pages").arg(page).arg(form.PageCount)
              << Sub_Date;
    // Set up after the printing, so that it records the preview's drawing alone. It is destroyed
    // on return, while the caller's form and its page still exist, as the recorder requires.
    kbtest::PreviewRecorder shown(*form.PicPage());
    // The Next button shows the page after CurPage, so setting CurPage to 0 first makes it show
    // page 1.
    const auto first = [&] {
        form.CurPage = 0;
        form.cmdNext_Click();
    };
    kbtest::showEveryPage(*form.Picture1, form.PageCount, first, [&] { form.cmdNext_Click(); });
    onScreen = kbtest::previewFaults(shown);
}

} // namespace

QStringList printK518(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    makeSquadron(folder, 30);
    // Declared before the form, so it outlives it: the form is destroyed first, then the add-in
    // state is reset.
    const AddinUnit unit(folder, QStringLiteral("DBGWS.mdb"), false);
    fillShared();
    // Four places of each recognition list, district and national
    // assignments with their offices.
    {
        // Empties the table first, so that the rows added below, 6 categories of 4 places, are the
        // 24 it holds.
        const jet::DatabasePtr db = jet::OpenDatabase(gReportDBPath);
        db->Execute(QStringLiteral("DELETE * FROM Recognized"));
        db->Close();
    }
    {
        const jet::DatabasePtr db = jet::OpenDatabase(gReportDBPath);
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Recognized"));
        for (int category = 1; category <= 6; ++category) {
            for (int place = 0; place < 4; ++place) {
                rs->AddNew();
                // Category 1 takes persons 10 to 13 and category 6 takes 60 to 63, so no two
                // places share an index.
                putPerson(rs, personAt(category * 10 + place));
                rs->Fields(QStringLiteral("Category")) = category;
                rs->Fields(QStringLiteral("Office"))
                    = filled(rs, "Office", QStringLiteral("Assistant District Educational Officer for"),
                        {QStringLiteral("Public"), QStringLiteral("Boating"), QStringLiteral("Courses")});
                rs->Update();
            }
        }
        rs->Close();
        db->Close();
    }
    // The report database is complete from here on; loading any earlier would leave the globals
    // without the rows written above.
    LoadOfficers();
    LoadRecognized();
    LoadReportValues();
    // Rows 1, 39 and 80 lie outside the ranges, so their texts are not looked for on the paper.
    QStringList texts
        = sharedTexts({{2, 38}, {40, 79}, {81, 100}}, QStringList(ActivityText.begin(), ActivityText.end()));
    texts << Home_Name << gSquadNoText;
    for (int category = 1; category <= 6; ++category) {
        // Places count from 1. Just four of them were filled in each category, so any further one
        // has an empty last name and is skipped.
        for (int place = 1; place <= kPlaces; ++place) {
            const RecognizedEntry& e = gRecognized[size_t(category)][size_t(place)];
            if (e.Last.isEmpty())
                continue;
            texts << MakeFullName(e.Last, e.First, e.Grade, e.Rank);
            // Every row was given an office, but it is expected on paper for categories 1 and 2
            // alone.
            if (category <= 2)
                texts << e.Office;
        }
    }
    SquadronPreview form;
    printAll(form, pdf, texts, onScreen);
    return texts;
}

QStringList printK539(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    makeDistrict(folder, 30);
    const AddinUnit unit(folder, QStringLiteral("DBD4.mdb"), true);
    fillShared();
    // The commanders start at person 40, and the member count is the same four digits for each
    // squadron.
    eachRow(QStringLiteral("SELECT * FROM SqdCdr"), [](const jet::RecordsetPtr& rs, int i) {
        putPerson(rs, personAt(40 + i));
        rs->Fields(QStringLiteral("ActMem")) = QStringLiteral("9999");
    });
    LoadOfficers();
    LoadDistrictReportValues();
    LoadSqdCdr();
    // Rows 1, 12, 40, 51, 64 and 100 lie outside the ranges and are not looked for.
    QStringList texts = sharedTexts({{2, 11}, {13, 39}, {41, 50}, {52, 63}, {65, 99}, {101, 120}},
        QStringList(DistrictActivityText.begin(), DistrictActivityText.end()));
    // The council list counts from 1. Unlike holder(), this joins rank and grade without testing
    // for empty ones, so it relies on putPerson() having written both.
    for (int k = 1; k <= SquadCount; ++k) {
        const CouncilRow& r = gCouncilList(k);
        texts << r.Squadron << r.Rank + u' ' + r.First + u' ' + r.Last + QStringLiteral(", ") + r.Grade
              << r.ActMem;
    }
    DistrictPreview form;
    printAll(form, pdf, texts, onScreen);
    return texts;
}

} // namespace papertest::addins
