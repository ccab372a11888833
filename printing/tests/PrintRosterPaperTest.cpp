// Roster pages on the paper the printer has, A4 as well as Letter: read
// back from the PDF file word by word, no text of the roster table or the
// list ends past the printable edge, and every list line prints whole; the
// preview shows the sheet the page prints on; through a real CUPS queue, the
// printer's Properties show the job's paper and the job goes out on the
// paper the user chose.
#include "printing/tests/PrintRosterFixture.h"

#include "platform/print/PreviewPane.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Twips.h"
#include "testsupport/print/CupsQueue.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/PrinterDialogWalk.h"

#include <QCheckBox>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>

using namespace kb;
using namespace printtest;

namespace {

// One word of a PDF page as pdftotext places it, in points from the
// sheet's top-left corner.
struct PdfWord {
    QString Text;
    int Page = 0;
    double Right = 0;
};

struct PdfWords {
    QSizeF Sheet; // points, of the first page
    std::vector<PdfWord> Words;
    // The words in their order, one blank between them.
    QString Stream;
};

PdfWords readWords(const QString& pdf)
{
    const QString html
        = kbtest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    PdfWords read;
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" "
                       "xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    int page = 0;
    QStringList texts;
    for (const QRegularExpressionMatch& m : pageOrWord.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            if (++page == 1)
                read.Sheet = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString text = m.captured(4);
        // The words are XML text.
        static const std::pair<const char*, const char*> entities[]
            = {{"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
        for (const auto& [entity, character] : entities)
            text.replace(QLatin1String(entity), QLatin1String(character));
        read.Words.push_back({text, page, m.captured(3).toDouble()});
        texts << text;
    }
    read.Stream = texts.join(u' ');
    return read;
}

// Long values of every kind a roster prints: names, e-mail addresses and
// streets at their columns' full length, and streets ending in a number
// that a cut would change.
std::vector<QVariantMap> longMembers(int n)
{
    const QStringList lasts = {QStringLiteral("Worthington-Fairweather"), QStringLiteral("Oyelaran-Castellanos"),
        QStringLiteral("Brightwater"), QStringLiteral("MacGillivray-Sorensen")};
    const QStringList firsts = {QStringLiteral("Alexandra-Maria"), QStringLiteral("Bartholomew"),
        QStringLiteral("Wilhelmina"), QStringLiteral("Maximiliano")};
    const QStringList streets = {QStringLiteral("7416 Sternpost Avenue Apt 12"), QStringLiteral("12 Harbor View"),
        QStringLiteral("1039 Windward Passage Unit 48"), QStringLiteral("88 Mainsail Court Apt 1107")};
    const QStringList cities = {QStringLiteral("Rancho Santa Margarita Hts"), QStringLiteral("Eelgrass Point"),
        QStringLiteral("Port Washington North"), QStringLiteral("Saint Marys")};
    std::vector<QVariantMap> members;
    for (int i = 0; i < n; ++i) {
        const QString last = lasts[i % 4].left(22) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        members.push_back({{QStringLiteral("Last"), last}, {QStringLiteral("First"), firsts[(i / 4) % 4]},
            {QStringLiteral("Address"), streets[i % 4]},
            {QStringLiteral("Address2"), i % 3 == 0 ? QStringLiteral("Building 7") : QString()},
            {QStringLiteral("City"), cities[(i + 1) % 4]}, {QStringLiteral("State"), QStringLiteral("MD")},
            {QStringLiteral("Zip"), QStringLiteral("21403%1").arg(1000 + i)},
            {QStringLiteral("Phone"), QStringLiteral("410-555-%1").arg(1000 + i)},
            {QStringLiteral("Email"), QStringLiteral("%1.%2@harbourmasters.org").arg(firsts[i % 4], lasts[(i + 2) % 4]).left(40)}});
    }
    return members;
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
        kbtest::DialogScript script;
        {
            PdfPrinter printer(pdf);
            script.printer(QStringLiteral("Print"));
            form.cmdP1_Click();
            form.PrintBut_Click(1);
        }
        kbtest::keepShot(pdfPage(pdf, 1, 100, path(name)), QStringLiteral("printroster-") + name);
        return readWords(pdf);
    }

    // The words that end past the printer's printable edge (points, with a
    // twentieth of a point for pdftotext's rounding).
    static QStringList pastTheEdge(const PdfWords& read)
    {
        const double edge = (GetPrinterMargins().Left + GetPrinterMargins().Width) * 72 + 0.05;
        QStringList past;
        for (const PdfWord& word : read.Words)
            if (word.Right > edge)
                past << QStringLiteral("%1 (page %2, %3 pt)").arg(word.Text).arg(word.Page).arg(word.Right);
        return past;
    }
};

struct Paper {
    QPageSize::PageSizeId Id;
    const char* Name;
    QSizeF Points;
};
const Paper Papers[] = {{QPageSize::A4, "a4", {595.3, 841.9}}, {QPageSize::Letter, "letter", {612, 792}}};

// Through a real CUPS queue whose own paper is A4 while the system's is
// Letter: the papers the printer's Properties show in the real printer
// dialog, and the sheet of the PDF file that cups-pdf writes for the job.
class QueuePaperTest : public PaperTest {
protected:
    void SetUp() override
    {
        PaperTest::SetUp();
        QString why;
        queue_ = kbtest::CupsQueue::shared(&why);
        if (queue_ == nullptr)
            GTEST_SKIP() << why.toStdString();
        if (programPrinter().printerName() != kbtest::CupsQueue::name())
            GTEST_SKIP() << "CUPS was asked before the test's scheduler started: run the test in a program of its "
                            "own, as ctest does";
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

TEST_F(PaperTest, TheRosterTableEndsWithinThePrintableEdgeOfEachPaper)
{
    addMembers(longMembers(60));
    for (const Paper& paper : Papers) {
        programPrinter().setPageSize(QPageSize(paper.Id));
        auto form = open();
        form->TableRows[2] = QStringLiteral("\"A\",");
        form->TableRows[3] = QStringLiteral("\"S\",");
        form->TableRows[4] = QStringLiteral("\"Email\",");
        const PdfWords read = printAll(*form, QStringLiteral("table-%1").arg(QLatin1String(paper.Name)));
        EXPECT_NEAR(read.Sheet.width(), paper.Points.width(), 0.5) << paper.Name;
        EXPECT_NEAR(read.Sheet.height(), paper.Points.height(), 0.5) << paper.Name;
        EXPECT_EQ(read.Words.back().Page, 3) << paper.Name;
        EXPECT_EQ(pastTheEdge(read), QStringList()) << paper.Name;
    }
}

TEST_F(PaperTest, EveryListLinePrintsWholeWithinThePrintableEdgeOfEachPaper)
{
    addMembers(longMembers(70));
    for (const Paper& paper : Papers) {
        programPrinter().setPageSize(QPageSize(paper.Id));
        auto form = open();
        choose(*form, KindRosterList);
        form->ListRow = QStringLiteral("\"0\",\"A\",\"S\",\"Email\",\"Phone\",");
        form->chkSS->setChecked(true);
        QStringList cells;
        for (form->MemberSet->MoveFirst(); !form->MemberSet->EOF_(); form->MemberSet->MoveNext())
            for (const QString& key : {QStringLiteral("0"), QStringLiteral("A"), QStringLiteral("S"),
                     QStringLiteral("Email"), QStringLiteral("Phone")})
                cells << form->GetData(key).simplified();
        const PdfWords read = printAll(*form, QStringLiteral("list-%1").arg(QLatin1String(paper.Name)));
        EXPECT_NEAR(read.Sheet.width(), paper.Points.width(), 0.5) << paper.Name;
        EXPECT_EQ(read.Words.back().Page, 2) << paper.Name;
        EXPECT_EQ(pastTheEdge(read), QStringList()) << paper.Name;
        // Each cell whole, not followed by more of a number or a word.
        QStringList cut;
        for (const QString& cell : cells) {
            const QRegularExpression whole(QRegularExpression::escape(cell) + QStringLiteral("(?![\\w-])"));
            if (!whole.match(read.Stream).hasMatch())
                cut << cell;
        }
        EXPECT_EQ(cut, QStringList()) << paper.Name;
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
    EXPECT_NEAR(xOf(previewPage(*form), QStringLiteral("Member019, Pat")), 5.8, 0.02);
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
