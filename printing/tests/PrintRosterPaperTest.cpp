// Roster pages on the paper the printer has, A4 as well as Letter: read
// back from the PDF file, every text of the roster table and the list is
// the stored value, whole or cut with the mark, none smaller than 6 points
// nor past the printable edge, and A4 prints what Letter prints; the
// table's entries of six rows stay inside their entries in any font; the
// preview shows the sheet the page prints on; through a real CUPS queue, the
// printer's Properties show the job's paper and the job goes out on the
// paper the user chose.
#include "printing/tests/PrintRosterFixture.h"
#include "printing/tests/PageFontChoice.h"

#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Twips.h"
#include "testsupport/print/CupsQueue.h"
#include "testsupport/print/FullLengthMembers.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/PrinterDialogWalk.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>
#include <map>
#include <set>

using namespace kb;
using namespace printtest;

namespace {

using kbtest::PdfWord;
using kbtest::PdfWords;
using kbtest::readWords;

// Full-length members of the unit's own squadron.
std::vector<QVariantMap> ownSquadronMembers(int n)
{
    std::vector<QVariantMap> members = kbtest::fullLengthMembers(n);
    for (QVariantMap& m : members)
        m[QStringLiteral("Squadron")] = QStringLiteral("412");
    return members;
}

// The members in the order the roster prints them, by last and first name
// whatever their case.
std::vector<QVariantMap> inPrintOrder(std::vector<QVariantMap> members)
{
    std::sort(members.begin(), members.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const auto key = [](const QVariantMap& m) {
            return m[QStringLiteral("Last")].toString().toLower() + u'\t' + m[QStringLiteral("First")].toString().toLower();
        };
        return key(a) < key(b);
    });
    return members;
}

// A member's values as a roster prints them, from what was stored.
QString value(const QVariantMap& m, const char* field)
{
    return m[QLatin1String(field)].toString();
}
QString nameGrade(const QVariantMap& m)
{
    const QString name = value(m, "Last") + QStringLiteral(", ") + value(m, "First");
    return value(m, "Grade").isEmpty() ? name : name + QStringLiteral(", ") + value(m, "Grade");
}
QString street(const QVariantMap& m)
{
    return (value(m, "Address") + u' ' + value(m, "Address2")).simplified();
}
QString cityStateZip(const QVariantMap& m)
{
    const QString zip = value(m, "Zip");
    return value(m, "City") + QStringLiteral(", ") + value(m, "State") + u' ' + zip.left(5) + u'-' + zip.mid(5);
}

// The printed words that are neither one of the texts sought nor furniture.
QStringList notExpected(
    const kbtest::PaperFaults& faults, const std::function<bool(const QString&)>& furniture)
{
    QStringList words = faults.Unsought;
    words.removeIf(furniture);
    return words;
}

// Words that are furniture of every page: those of `titles`, page numbers
// and the letters of alphabetic separators.
std::function<bool(const QString&)> furnitureOf(const QString& titles)
{
    const QStringList known = titles.split(u' ', Qt::SkipEmptyParts);
    return [known](const QString& word) {
        static const QRegularExpression numberOrLetter(QStringLiteral("^(\\d+|[A-Z])$"));
        return known.contains(word) || numberOrLetter.match(word).hasMatch();
    };
}

class PaperTest : public PrintRosterTest {
protected:
    void TearDown() override
    {
        programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        PrintRosterTest::TearDown();
    }

    // Prints every page to a PDF file named `name`, keeps a picture of its
    // first page and reads its words back.
    PdfWords printAll(PrintRoster& form, const QString& name)
    {
        const QString pdf = path(name + QStringLiteral(".pdf"));
        printEveryPage(form, pdf);
        kbtest::keepShot(pdfPage(pdf, 1, 100, path(name)), QStringLiteral("printroster-") + name);
        return readWords(pdf);
    }

    // Finds each of `texts` on the paper read, in their order: whole or
    // cut with the mark, with only words that `furniture` accepts (a
    // header, a footer, a page number, a letter) between and after them;
    // no word under 6 points nor past the printable area. Returns how many
    // were cut.
    static int expectInOrder(const PdfWords& read, const QStringList& texts,
        const std::function<bool(const QString&)>& furniture, const std::string& what)
    {
        const kbtest::PaperFaults faults = kbtest::checkPaper(read, texts, kbtest::printableArea(read.Sheet),
            kbtest::Standing::InWords, kbtest::Order::AsGiven);
        EXPECT_EQ(faults.notWholeNorMarked(), QStringList()) << what;
        EXPECT_EQ(notExpected(faults, furniture), QStringList()) << what;
        EXPECT_EQ(faults.PastEdge, QStringList()) << what;
        EXPECT_EQ(faults.Small, QStringList()) << what;
        return faults.Cut;
    }
};

// The words of a column that come within `gap` points of the next column
// (`starts`: where the columns begin, in points); the page's furniture, as
// the header across them, aside.
QStringList intoTheNextColumn(const PdfWords& read, const std::vector<double>& starts, double gap,
    const std::function<bool(const QString&)>& furniture)
{
    QStringList close;
    for (const PdfWord& word : read.Words)
        for (size_t c = 0; c + 1 < starts.size() && !furniture(word.Text); ++c)
            if (word.Left >= starts[c] - 0.05 && word.Left < starts[c + 1] && word.Right > starts[c + 1] - gap + 0.05)
                close << QStringLiteral("%1 (page %2, %3 pt)").arg(word.Text).arg(word.Page).arg(word.Right);
    return close;
}

struct Paper {
    QPageSize::PageSizeId Id;
    const char* Name;
    QSizeF Points;
};
const Paper Papers[] = {{QPageSize::A4, "a4", {595.3, 841.9}}, {QPageSize::Letter, "letter", {612, 792}}};

// Through a real CUPS queue whose own paper is A4 while the system's is
// Letter: the papers the printer's Properties show in the real printer
// dialog, and the sheet of the PDF file that cups-pdf writes for the job.
// The user has a default printer of their own, which the queue must not
// depend on.
class QueuePaperTest : public PaperTest {
protected:
    void SetUp() override
    {
        PaperTest::SetUp();
        QDir().mkpath(path(QStringLiteral(".cups")));
        QFile options(path(QStringLiteral(".cups/lpoptions")));
        ASSERT_TRUE(options.open(QIODevice::WriteOnly) && options.write("Default PDF\n") > 0);
        options.close();
        QString why;
        queue_ = kbtest::CupsQueue::shared(&why);
        if (queue_ == nullptr)
            GTEST_SKIP() << why.toStdString();
        if (!QPrinterInfo::availablePrinterNames().contains(kbtest::CupsQueue::name()))
            GTEST_SKIP() << "CUPS was asked before the test's scheduler started: run the test in a program of its "
                            "own, as ctest does";
        ASSERT_EQ(QPrinterInfo::defaultPrinterName(), kbtest::CupsQueue::name());
        qunsetenv("KB_TEST_DIALOGS");
    }

    void TearDown() override
    {
        qputenv("KB_TEST_DIALOGS", "1");
        PaperTest::TearDown();
    }

    // Prints the page shown through the printer dialog, walked through
    // `visits`: the papers the Properties showed, and the sheet of the PDF
    // file, kept as a picture under `name`.
    QSizeF printShown(PrintRoster& form, const std::vector<kbtest::PropertiesVisit>& visits,
        QStringList* shown, const QString& name)
    {
        const kbtest::PrinterDialogWalk walk = kbtest::walkPrinterDialog(visits, [&] { form.PrintBut_Click(0); });
        EXPECT_EQ(walk.fault, QString()) << name.toStdString();
        *shown = walk.shown;
        const QString pdf = path(name + QStringLiteral(".pdf"));
        QString why;
        if (!queue_->takePdf(pdf, &why)) {
            ADD_FAILURE() << name.toStdString() << ": " << why.toStdString();
            return {};
        }
        kbtest::keepShot(pdfPage(pdf, 1, 50, path(name)), QStringLiteral("printroster-queue-") + name);
        return kbtest::pdfSheet(pdf);
    }

private:
    kbtest::CupsQueue* queue_ = nullptr;
};

} // namespace

// The sample directory page, with page numbers, over full-length values:
// every text reads back from the paper as stored, or cut with the mark;
// none is printed under 6 points nor past the printable edge; A4 prints
// exactly what Letter prints.
TEST_F(PaperTest, EveryRosterTableTextReadsBackWholeOrMarkedAndA4PrintsWhatLetterPrints)
{
    const std::vector<QVariantMap> members = ownSquadronMembers(60);
    addMembers(members);
    QStringList expected;
    for (const QVariantMap& m : inPrintOrder(members)) {
        const QString spouse = value(m, "Spouse");
        expected << nameGrade(m) << street(m) << cityStateZip(m)
                 << value(m, "Phone") + (spouse.isEmpty() ? QString() : QStringLiteral(" (") + spouse + u')')
                 << QStringLiteral("Gullwing Sound (%1)").arg(value(m, "Cert")) << value(m, "Email");
    }
    const auto furniture = furnitureOf(QStringLiteral("DIRECTORY OF OFFICERS & COMMITTEES 2015-16 Watch Year"));
    std::map<QString, PdfWords> printed;
    for (const Paper& paper : Papers) {
        programPrinter().setPageSize(QPageSize(paper.Id));
        auto form = open();
        form->SampleDir();
        form->CKPageNo->setChecked(true);
        const QString name = QStringLiteral("table-%1").arg(QLatin1String(paper.Name));
        kbtest::keepShot(form->Picture1->PicPage->image(), QStringLiteral("printroster-%1-preview").arg(name));
        const PdfWords& read = printed[paper.Name] = printAll(*form, name);
        EXPECT_NEAR(read.Sheet.width(), paper.Points.width(), 0.5) << paper.Name;
        EXPECT_NEAR(read.Sheet.height(), paper.Points.height(), 0.5) << paper.Name;
        EXPECT_EQ(read.Words.back().Page, 3) << paper.Name;
        // The columns keep their Letter widths, moved left on A4, and a
        // text stops a tenth of an inch short of the next column.
        const double shift = std::max(0.0, 8.5 - read.Sheet.width() / 72);
        std::vector<double> starts;
        for (const double position : {17, 66, 118})
            starts.push_back((position / 20 - shift) * 72);
        EXPECT_EQ(intoTheNextColumn(read, starts, 7.2, furniture), QStringList()) << paper.Name;
        // The longest streets in capitals are cut even at 6 points.
        EXPECT_GT(expectInOrder(read, expected, furniture, paper.Name), 0) << paper.Name;
        ASSERT_FALSE(read.sizes().isEmpty());
        EXPECT_LT(read.sizes().first(), 9) << paper.Name;
    }
    EXPECT_EQ(printed["a4"].texts(), printed["letter"].texts());
    EXPECT_EQ(printed["a4"].sizes(), printed["letter"].sizes());
}

// A list of full-length values, far too wide for the paper: each cell
// reads back as stored, on one line or, where the lines are far enough
// apart, on two, or cut with the mark; none is printed under 6 points nor
// past the printable edge.
TEST_F(PaperTest, EveryListTextReadsBackWholeOrMarkedAtSixPointsOrMore)
{
    // More than a page of single-spaced lines, which is not put on one.
    const std::vector<QVariantMap> members = ownSquadronMembers(60);
    addMembers(members);
    QStringList expected;
    for (const QVariantMap& m : inPrintOrder(members))
        expected << value(m, "Last") + QStringLiteral(", ") + value(m, "First") << street(m) << cityStateZip(m)
                 << value(m, "Email") << value(m, "Phone");
    const auto furniture = furnitureOf(QStringLiteral("Gullwing Sound"));
    const struct {
        bool single;
        const char* name;
    } spacings[] = {{true, "single"}, {false, "double"}};
    for (const Paper& paper : Papers) {
        programPrinter().setPageSize(QPageSize(paper.Id));
        for (const auto& spacing : spacings) {
            auto form = open();
            choose(*form, KindRosterList);
            form->ListRow = QStringLiteral("\"0\",\"A\",\"S\",\"Email\",\"Phone\",");
            form->chkSS->setChecked(spacing.single);
            const QString name = QStringLiteral("list-full-%1-%2").arg(QLatin1String(paper.Name), QLatin1String(spacing.name));
            const std::string what = name.toStdString();
            const int cut = expectInOrder(printAll(*form, name), expected, furniture, what);
            // Single-spaced lines leave no room for a second line: what
            // does not fit is cut; double-spaced ones take it whole.
            if (spacing.single)
                EXPECT_GT(cut, 0) << what;
            else
                EXPECT_EQ(cut, 0) << what;
        }
    }
}

TEST_F(PaperTest, ThePreviewShowsTheSheetThePagePrintsOn)
{
    addNumbered(30);
    programPrinter().setPageSize(QPageSize(QPageSize::A4));
    kbtest::DialogScript script;
    auto form = open();
    form->show();
    const auto shape = [&] {
        const QSize page = form->Picture1->PicPage->size();
        return double(page.width()) / page.height();
    };
    const double a4 = 210.0 / 297;
    const double letter = 8.5 / 11;
    EXPECT_NEAR(shape(), a4, 0.005);
    EXPECT_NEAR(form->PicPage().ScaleWidth(), 210 / 25.4, 0.01);
    // The table keeps its Letter columns, moved left by what A4 lacks.
    EXPECT_NEAR(xOf(previewPage(*form), QStringLiteral("Member019, Pat")), 5.8 - (8.5 - 210 / 25.4), 0.02);
    kbtest::grabShot(*form, QStringLiteral("printroster-preview-a4"));
    // At full size, an inch of the sheet is an inch of the page.
    form->Picture1->SwitchScale();
    EXPECT_NEAR(form->Picture1->PicPage->width(), toPixelsX(210 / 25.4 * TwipsPerInch), 1);
    EXPECT_NEAR(form->PreviewScale(), 1.0, 0.001);
    form->Picture1->SwitchScale();
    // Label stock shows its Letter sheet, the list the printer's A4 again.
    choose(*form, KindLabel);
    EXPECT_NEAR(shape(), letter, 0.005);
    choose(*form, KindRosterList);
    EXPECT_NEAR(shape(), a4, 0.005);

    // A4 chosen in the printer dialog for a Letter page: the page prints on
    // A4, and the preview shows A4 after.
    programPrinter().setPageSize(QPageSize(QPageSize::Letter));
    choose(*form, KindRosterTable);
    form->ScalePreview(0);
    EXPECT_NEAR(shape(), letter, 0.005);
    const QString pdf = path(QStringLiteral("chosen-a4.pdf"));
    {
        PdfPrinter printer(pdf);
        setDialogHandler([](const DialogRequest& request) {
            DialogAnswer answer;
            answer.accepted = request.kind == DialogKind::Printer;
            answer.paper = QPageSize(QPageSize::A4);
            return answer;
        });
        form->PrintBut_Click(0);
        setDialogHandler({});
    }
    const QString info = kbtest::runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_NEAR(shape(), a4, 0.005);
    kbtest::grabShot(*form, QStringLiteral("printroster-preview-chosen-a4"));
}

// The paper a label job shows in the printer's Properties, on a CUPS queue
// whose own paper is A4, after A4 was chosen for an earlier job.
TEST_F(QueuePaperTest, ThePrintersPropertiesShowTheLabelStocksPaper)
{
    addNumbered(3);
    programPrinter().setPageSize(QPageSize(QPageSize::A4));
    auto form = openLabels();
    QStringList shown;
    const QSizeF sheet = printShown(*form, {{QPageSize::Custom, false, QStringLiteral("printroster-label-properties")}},
        &shown, QStringLiteral("labels"));
    EXPECT_EQ(shown, QStringList {QStringLiteral("Letter")});
    EXPECT_NEAR(sheet.width(), 612, 1);
    EXPECT_NEAR(sheet.height(), 792, 1);
}

// The roster table's jobs in one run: the system's Letter until A4 is
// accepted in the Properties, whatever the queue's own paper; a paper
// accepted there holds for the jobs after it, and the preview shows it.
TEST_F(QueuePaperTest, TheRosterGoesOutOnThePaperTheUserChose)
{
    using kbtest::PropertiesVisit;
    addNumbered(30);
    auto form = open();
    form->show();
    const auto shape = [&] {
        const QSize page = form->Picture1->PicPage->size();
        return double(page.width()) / page.height();
    };
    const Paper& a4 = Papers[0];
    const Paper& letter = Papers[1];
    const struct {
        const char* job;
        std::vector<PropertiesVisit> visits;
        QStringList shown;
        const Paper& paper;
    } jobs[] = {
        {"the first", {}, {}, letter},
        {"properties cancelled", {{QPageSize::Custom, false, QStringLiteral("printroster-table-properties")}},
            {"Letter"}, letter},
        {"the next", {}, {}, letter},
        {"A4 chosen then cancelled, opened again and cancelled", {{QPageSize::A4, false, {}}, {QPageSize::Custom, false, {}}},
            {"Letter", "Letter"}, letter},
        {"A4 accepted", {{QPageSize::A4, true, {}}}, {"Letter"}, a4},
        {"the last", {}, {}, a4},
    };
    int n = 0;
    for (const auto& job : jobs) {
        QStringList shown;
        const QSizeF sheet = printShown(*form, job.visits, &shown, QStringLiteral("table-job%1").arg(++n));
        EXPECT_EQ(shown, job.shown) << job.job;
        EXPECT_NEAR(sheet.width(), job.paper.Points.width(), 1) << job.job;
        EXPECT_NEAR(sheet.height(), job.paper.Points.height(), 1) << job.job;
        EXPECT_NEAR(shape(), job.paper.Points.width() / job.paper.Points.height(), 0.005) << job.job;
    }
    kbtest::grabShot(*form, QStringLiteral("printroster-preview-after-jobs"));
}

namespace {

// A roster table of six-row entries in a page font of `Points`, on the
// printer's paper `Paper`, on a half-letter page or a full one.
struct SixRowEntries {
    kbtest::Paper Paper;
    bool Half;
    int Points;
};

void PrintTo(const SixRowEntries& c, std::ostream* os)
{
    *os << c.Paper.Name << (c.Half ? " half-letter " : " ") << c.Points << " pt";
}

std::vector<SixRowEntries> sixRowEntryCases()
{
    std::vector<SixRowEntries> cases;
    for (const kbtest::Paper& paper : kbtest::Papers)
        for (const bool half : {false, true})
            for (const int points : {8, 10, 12, 14})
                cases.push_back({paper, half, points});
    return cases;
}

// Where the entries of a roster table page stand, in sheet inches: their
// columns' left edges and right ends, the first entry's top and the
// distance from one entry to the next.
struct EntryGrid {
    std::vector<double> Lefts;
    std::vector<double> Rights;
    int PerColumn;
    double FirstTop;
    double Distance;

    // The entry slot (column * PerColumn + slot in it) of a text whose top
    // left corner is at (x, y); -1 for none, a page number or a header.
    int slotAt(double x, double y) const
    {
        const int slot = int(std::floor((y - FirstTop + 0.02) / Distance));
        if (y < FirstTop - 0.02 || slot >= PerColumn)
            return -1;
        for (size_t c = Lefts.size(); c-- > 0;)
            if (x >= Lefts[c] - 0.02)
                return int(c) * PerColumn + slot;
        return -1;
    }
    // An entry's own room, within the printable area `printable`.
    QRectF room(int at, const QRectF& printable) const
    {
        const size_t c = size_t(at / PerColumn);
        const double top = FirstTop + Distance * (at % PerColumn);
        return QRectF(QPointF(Lefts[c], top), QPointF(std::min(Rights[c], printable.right()), top + Distance))
            .intersected(printable);
    }
};

// The default columns of the roster table: three on Letter (moved left on
// a narrower sheet, keeping their widths), two on the half-letter page,
// which ends the printer's right margin short of its own edge; each text
// stops a tenth of an inch short of the next column.
EntryGrid entryGrid(bool half, double sheetWidth, double printableRight)
{
    if (half)
        return {{0.8, 3.0}, {2.9, 5.5 - (sheetWidth - printableRight)}, 6, 1.0, 1.05};
    const double shift = std::max(0.0, 8.5 - sheetWidth);
    return {{1.0 - shift, 3.4 - shift, 5.8 - shift}, {3.3 - shift, 5.7 - shift, printableRight}, 9, 0.8, 1.03};
}

class SixRowEntriesTest : public PaperTest, public ::testing::WithParamInterface<SixRowEntries> { };

} // namespace

// Entries of six full-length rows (name, street, city-state-zip, e-mail,
// home and business telephone), with the alphabetic separator before
// them, fill an entry at 9 points. In a larger font they print smaller,
// down to 6 points, and where that were still taller than the entry the
// rows below it would be left off, the last row shown ending in the mark.
// Read back from the PDF file, each entry's rows are its member's values in
// their order, whole or cut with the mark, a row missing only after a
// marked one, every word inside its own entry and the printable area, none
// under 6 points. The preview draws the first page's rows inside their
// entries too, and draws red the rows of exactly the entries cut on paper.
TEST_P(SixRowEntriesTest, RowsStayInsideTheirEntryWholeSmallerOrMarked)
{
    const SixRowEntries& c = GetParam();
    const std::vector<QVariantMap> members = inPrintOrder(ownSquadronMembers(30));
    addMembers(members);
    programPrinter().setPageSize(QPageSize(c.Paper.Id));
    kbtest::DialogScript script;
    auto form = open();
    form->show();
    form->TableRows = {QString(), QStringLiteral("\"0\","), QStringLiteral("\"A\","), QStringLiteral("\"S\","),
        QStringLiteral("\"Email\","), QStringLiteral("\"Phone\","), QStringLiteral("\"BusPhone\",")};
    form->CKalpha->setChecked(true);
    form->optSize[c.Half ? 1 : 0]->setChecked(true);
    choosePageFontSize(*form, c.Points, &script);
    ASSERT_EQ(form->PageFontSize, c.Points);
    form->cmdP1_Click();

    // Every member's name begins with G: the separator opens the first
    // page alone.
    std::vector<QStringList> entries = {{QStringLiteral("G")}};
    for (const QVariantMap& m : members)
        entries.push_back({value(m, "Last") + QStringLiteral(", ") + value(m, "First"), street(m), cityStateZip(m),
            value(m, "Email"), value(m, "Phone"), value(m, "BusPhone")});

    const QString name = QStringLiteral("six-rows-%1%2-%3pt")
                             .arg(QLatin1String(c.Paper.Name), c.Half ? QStringLiteral("-half") : QString())
                             .arg(c.Points);
    const std::string what = name.toStdString();
    if (c.Points == 12)
        kbtest::grabShot(*form->Picture1, QStringLiteral("printroster-table-%1-preview").arg(name));
    // The first page as the preview draws it: its texts' boxes in sheet
    // inches, and whether each is red.
    const PageGeometry g = form->PicPage().Geometry();
    const double sheetWidth = form->PicPage().ScaleWidth();
    const double sheetHeight = form->PicPage().ScaleHeight();
    auto recording = std::make_unique<SurfaceRecording>(g, false);
    const SurfaceRecording* shown = recording.get();
    PrintSurface surface(std::move(recording));
    surface.Scale(0, 0, sheetWidth, sheetHeight);
    form->Repainting = true;
    form->RenderPage(surface);
    form->Repainting = false;
    const auto inches = [&](const QRectF& box) {
        return QRectF(box.left() * sheetWidth / g.Page.width(), box.top() * sheetHeight / g.Page.height(),
            box.width() * sheetWidth / g.Page.width(), box.height() * sheetHeight / g.Page.height());
    };

    const QString pdf = path(name + QStringLiteral(".pdf"));
    printEveryPage(*form, pdf);
    if (c.Points == 12)
        kbtest::keepShot(pdfPage(pdf, 1, 100, path(name)), QStringLiteral("printroster-table-%1").arg(name));
    const PdfWords printed = readWords(pdf);
    const QRectF printable = kbtest::printableArea(printed.Sheet);
    const EntryGrid grid = entryGrid(c.Half, printed.Sheet.width() / 72, printable.right() / 72);
    const int perPage = grid.PerColumn * int(grid.Lefts.size());

    // The printed lines of each entry, by page and slot.
    std::map<std::pair<int, int>, std::vector<int>> byEntry;
    for (size_t i = 0; i < printed.Lines.size(); ++i) {
        const kbtest::PdfLine& line = printed.Lines[i];
        const int at = grid.slotAt(line.Left / 72, line.Top / 72);
        if (at >= 0)
            byEntry[{line.Page, at}].push_back(int(i));
    }
    ASSERT_EQ(byEntry.size(), entries.size()) << what;
    std::set<int> cutOnFirstPage;
    for (size_t k = 0; k < entries.size(); ++k) {
        const int page = int(k) / perPage + 1;
        const int at = int(k) % perPage;
        const std::string where = what + ", entry " + std::to_string(k);
        const QStringList& expected = entries[k];
        const QRectF room = grid.room(at, QRectF(printable.topLeft() / 72, printable.bottomRight() / 72));
        const QRectF edges(room.topLeft() * 72, (room.bottomRight() + QPointF(0.005, 0)) * 72);
        const kbtest::PaperFaults entry = kbtest::checkPaper(printed.only(byEntry[{page, at}]), expected, edges,
            kbtest::Standing::InWords, kbtest::Order::AsGiven);
        EXPECT_EQ(entry.CutUnmarked + entry.RunTogether, QStringList()) << where;
        EXPECT_EQ(entry.Unsought, QStringList()) << where;
        EXPECT_EQ(entry.PastEdge, QStringList()) << where;
        EXPECT_EQ(entry.Small, QStringList()) << where;
        // Rows left off are the last, after a row that carries the mark.
        const qsizetype rowsShown = expected.size() - entry.Missing.size();
        EXPECT_EQ(entry.Missing, expected.mid(rowsShown)) << where;
        if (rowsShown < expected.size() && rowsShown > 0) {
            EXPECT_EQ(entry.Texts[size_t(rowsShown - 1)].Kind, kbtest::Found::Marked) << where;
        }
        if (page == 1 && (entry.Cut > 0 || !entry.Missing.isEmpty()))
            cutOnFirstPage.insert(at);
    }
    // The preview's rows stand inside their entries, to a dot of its
    // picture, and those of the entries cut on paper are red.
    const double dot = sheetHeight / g.Page.height() + 0.001;
    std::set<int> redOnPreview;
    for (const RecordedOp& op : shown->texts()) {
        const QRectF box = inches(op.Box);
        const int at = grid.slotAt(box.left(), box.top());
        if (at < 0 || op.Text.trimmed().isEmpty())
            continue;
        const QRectF room = grid.room(at, QRectF(0, 0, sheetWidth, sheetHeight));
        EXPECT_GE(box.top(), room.top() - dot) << what << ": " << op.Text.toStdString();
        EXPECT_LE(box.bottom(), room.bottom() + dot) << what << ": " << op.Text.toStdString();
        if (op.Color == QColor(Qt::red))
            redOnPreview.insert(at);
    }
    EXPECT_EQ(redOnPreview, cutOnFirstPage) << what;
}

INSTANTIATE_TEST_SUITE_P(PapersAndSizes, SixRowEntriesTest, ::testing::ValuesIn(sixRowEntryCases()),
    [](const ::testing::TestParamInfo<SixRowEntries>& info) {
        const SixRowEntries& c = info.param;
        return std::string(c.Paper.Name) + (c.Half ? "HalfLetter" : "") + "At" + std::to_string(c.Points)
            + "Points";
    });
