/*
 * Puts the program's global state into a known condition for each roster-printing test, and gives
 * tests the means to fill the member database, drive the form and read back what it draws. SetUp
 * copies the databases into the test's data folder and points the globals at them. The helpers
 * that write data open their own connection on dbPath and close it before returning. Previewed and
 * printed pages both become PageText in sheet inches, so the two can be compared directly.
 */
#include "printing/tests/PrintRosterFixture.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/OrgSetup.h"
#include "platform/jet/Dao.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"
#include "core/QuerySelection.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QFile>
#include <QPrinter>

namespace printtest {

using namespace kb;

// The text must match exactly, the position only nearly: X of 1.00 equals 1.05 but not 1.07.
// Equality is therefore not transitive, since 1.00 and 1.10 both equal 1.05 but not each other.
bool PageText::operator==(const PageText& other) const
{
    return Text == other.Text && std::abs(X - other.X) < 0.06 && std::abs(Y - other.Y) < 0.03;
}

// GoogleTest finds this by argument lookup, so a failed comparison shows text and position instead
// of raw bytes.
void PrintTo(const PageText& text, std::ostream* os)
{
    *os << '"' << text.Text.toStdString() << "\" at " << text.X << ", " << text.Y;
}

QString wholeRoster()
{
    // The WHERE clause is an inner join: a member without a UserFields row is not in the roster.
    return QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID ORDER BY Last, First ");
}

void PrintRosterTest::SetUp()
{
    TempHomeTest::SetUp();
    dbPath = dataFolder() + QStringLiteral("DBGWS.mdb");
    // A failed assertion leaves SetUp at once; the test body is then skipped, but TearDown still
    // runs. QFile::copy does not overwrite, so an existing target fails here too.
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath));
    // QFile::copy carries the source's permissions over, so a read-only template would give a
    // database no test could write to.
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    const QString ref = dataFolder() + QStringLiteral("hqref.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), ref));
    QFile::setPermissions(ref, QFile::ReadOwner | QFile::WriteOwner);
    gRefDB = jet::OpenDatabase(ref, false, true, SystemConnect());
    gCurDBPath = dbPath;
    gDataFolder = dataFolder();
    gUnitName = QStringLiteral("Gullwing Sound");
    gDistrict = 4;
    gSquadNo = 412;
    gSquadFilterNo = 0;
    gSquadFilterSQL.clear();
    gFormResult.clear();
    // Globals outlive a test, so this also undoes a query that an earlier test put in place.
    gQuerySQL = wholeRoster();
    gQueryName.clear();
    gRosterHeader = QStringLiteral("Gullwing Sound");
    gPrintFooter.clear();
    gOrgPrintHeader.clear();
    gOrgSQL.clear();
    gColorScheme = QStringLiteral("color");
    gColorControlBack = RGB(170, 214, 250);
    gColorText = RGB(0, 0, 192);
}

void PrintRosterTest::TearDown()
{
    CloseDBObjects();
    gSquadRS.reset();
    gDB.reset();
    // Null when SetUp stopped before opening the reference database.
    if (gRefDB)
        gRefDB->Close();
    gRefDB.reset();
    gCurDBPath.clear();
    TempHomeTest::TearDown();
}

std::vector<long> PrintRosterTest::addMembers(const std::vector<QVariantMap>& members)
{
    std::vector<long> ids;
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Members"), jet::dbOpenDynaset);
    // One transaction: a large organization is made in a moment.
    jet::DBEngine::BeginTrans();
    for (const QVariantMap& values : members) {
        rs->AddNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            rs->Fields(it.key()) = it.value();
        rs->Update();
        // After Update, DAO's current record is not the added one; moving to LastModified makes
        // the next line read the new member's Mem_ID.
        rs->setBookmark(rs->LastModified());
        ids.push_back(long(rs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong()));
        // Without this row the join in wholeRoster() would drop the member.
        db->Execute(QStringLiteral("INSERT INTO UserFields (Mem_ID) VALUES (%1)").arg(ids.back()));
    }
    jet::DBEngine::CommitTrans();
    rs->Close();
    db->Close();
    return ids;
}

// Zero-padding to three digits makes name order follow number order: Member002 sorts before
// Member010, where Member2 would sort after Member10. This holds up to 999 members.
std::vector<long> PrintRosterTest::addNumbered(int n, const QString& last)
{
    std::vector<QVariantMap> members;
    for (int i = 1; i <= n; ++i)
        members.push_back({{QStringLiteral("Last"), last + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("First"), QStringLiteral("Pat")}, {QStringLiteral("Squadron"), QStringLiteral("412")}});
    return addMembers(members);
}

void PrintRosterTest::exec(const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    db->Execute(sql);
    db->Close();
}

// Changes globals only; the next SetUp puts them back.
void PrintRosterTest::becomeDistrict(long squadron)
{
    gUnitName = QStringLiteral("District");
    gSquadFilterNo = squadron;
}

std::unique_ptr<PrintRoster> PrintRosterTest::open()
{
    auto form = std::make_unique<PrintRoster>();
    // A form that refused to load is returned untouched, so a test can check the refusal.
    if (!form->RefuseLoad) {
        // Set before ShowPage1, so that the first page is already laid out with this row.
        form->TableRows[1] = QStringLiteral("\"0\",");
        form->ShowPage1();
    }
    return form;
}

std::unique_ptr<PrintRoster> PrintRosterTest::openLabels()
{
    auto form = open();
    choose(*form, KindLabel);
    form->LabelRows[1] = QStringLiteral("\"1\",");
    form->LabelRows[2] = QStringLiteral("\"A\",");
    form->LabelRows[3] = QStringLiteral("\"S\",");
    form->chkBarcode->setChecked(true);
    return form;
}

void PrintRosterTest::choose(PrintRoster& form, int kind)
{
    // Looks the entry up by its data, so its place in the list doesn't matter; an unlisted kind
    // gives index -1.
    form.cmbReport->setCurrentIndex(form.cmbReport->findData(kind));
}

void PrintRosterTest::printEveryPage(PrintRoster& form, const QString& pdf)
{
    kbtest::DialogScript script;
    PdfPrinter printer(pdf);
    // The answer must be queued before PrintBut_Click brings up the dialog.
    script.printer(QStringLiteral("Print"));
    form.cmdP1_Click();
    form.PrintBut_Click(1);
}

std::vector<PageText> PrintRosterTest::previewPage(PrintRoster& form)
{
    // A picture of the preview page's size, so that its fonts measure as
    // the preview's do.
    const PageGeometry g = form.PicPage().Geometry();
    auto recording = std::make_unique<SurfaceRecording>(g, false);
    // The surface takes ownership of the recording; this pointer stays good while `surface` lives,
    // to the end of the function.
    SurfaceRecording* rec = recording.get();
    PrintSurface surface(std::move(recording));
    surface.Scale(0, 0, 8.5, 11);
    // The form's own target is kept and put back, so that a test can go on to print after looking
    // at the preview.
    const QString target = form.PrintTarget;
    form.Repainting = true;
    form.PrintTarget = QStringLiteral("S");
    form.RenderPage(surface);
    form.Repainting = false;
    form.PrintTarget = target;
    std::vector<PageText> page;
    // Device units become inches by proportion: on a page 850 units wide, a left edge at 425 is
    // 425 * 8.5 / 850 = 4.25 in.
    for (const RecordedOp& op : rec->texts())
        page.push_back({op.Text, op.Box.left() * 8.5 / g.Page.width(), op.Box.top() * 11.0 / g.Page.height()});
    return page;
}

std::vector<PageText> PrintRosterTest::printedPage(const SurfaceRecording& printed, int page)
{
    const PageGeometry g = printed.geometry();
    // Printed positions count from the printable area's corner. With that corner 75 dots in at 300
    // dpi, 0.25 in is added, and a text at 1.00 lies at 1.25 on the sheet.
    const double left = double(g.Printable.left()) / g.DpiX;
    const double top = double(g.Printable.top()) / g.DpiY;
    std::vector<PageText> texts;
    for (const RecordedOp& op : printed.texts(page))
        texts.push_back({op.Text, printed.inchesX(op.Box.left()) + left, printed.inchesY(op.Box.top()) + top});
    return texts;
}

// Keeps drawing order but drops empty texts, so an index here may differ from the one in `page`.
QStringList PrintRosterTest::texts(const std::vector<PageText>& page)
{
    QStringList found;
    for (const PageText& t : page)
        if (!t.Text.isEmpty())
            found << t.Text;
    return found;
}

double PrintRosterTest::xOf(const std::vector<PageText>& page, const QString& text)
{
    for (const PageText& t : page)
        if (t.Text == text)
            return t.X;
    return -1;
}

// Takes the first match as xOf does, so for a repeated text both describe the same occurrence.
double PrintRosterTest::yOf(const std::vector<PageText>& page, const QString& text)
{
    for (const PageText& t : page)
        if (t.Text == text)
            return t.Y;
    return -1;
}

} // namespace printtest
