// The district report's pages: page 1's officer forms, page 2's council at
// 49 and 50 squadrons, page 4's breaks before Section VI and the officer
// block, the officer's address lines, and every page printed to PDF and
// rasterised.
#include "addins/district_history/DistrictPreview.h"
#include "addins/common/tests/PrintedText.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/tests/DistrictFixture.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QPageSize>
#include <QPrinter>

namespace {

using namespace kbaddin;
using addintest::numberedWords;
using addintest::pageTexts;

// Prints the preview form from lists and globals that each test sets in memory, then checks the
// texts recorded page by page or the PDF that comes out. SetUp gives a small report that fits on
// four pages; a test that needs more squadrons or longer texts changes the globals before it
// creates its form and prints.
class DistrictPreviewTest : public addintest::DistrictTest {
protected:
    void SetUp() override
    {
        DistrictTest::SetUp();
        // The report database has to exist before the three loads that follow.
        startWithReportDB();
        LoadOfficers();
        LoadDistrictReportValues();
        LoadSqdCdr();
        // These values are set after the loads so that no load can replace them. Nothing here
        // saves them, so they exist in memory only.
        Year = QStringLiteral("2014");
        Sub_Date = QStringLiteral("Oct 2, 2014");
        gOfficerList(2).Last = QStringLiteral("Helm");
        gOfficerList(2).First = QStringLiteral("Ann");
        gOfficerList(2).Rank = QStringLiteral("Cdr");
        gOfficerList(2).Grade = QStringLiteral("AP");
        gCouncilList(1).Last = QStringLiteral("Adams");
        gCouncilList(1).First = QStringLiteral("Ann");
        gCouncilList(1).ActMem = QStringLiteral("2");
        SubO_Last = QStringLiteral("Evans");
        SubO_First = QStringLiteral("Eve");
        SubO_Title = QStringLiteral("Historian");
    }
    // Replaces the whole council list with numbered rows. SquadCount is set with it, because the
    // list and the count have to agree. The member count of row k is k itself, so the text "49" on
    // the page can be traced to row 49.
    void council(int count)
    {
        std::vector<CouncilRow> rows;
        for (int k = 1; k <= count; ++k) {
            CouncilRow row;
            row.Squadron = QStringLiteral("Squadron %1").arg(k);
            row.ActMem = QString::number(k);
            rows.push_back(row);
        }
        gCouncilList.assign(rows);
        SquadCount = count;
    }
    void printAll(DistrictPreview& form)
    {
        form.show();
        // The script has to be alive when Print All is clicked, since it supplies the answer to
        // the print dialog that the click opens.
        kbtest::DialogScript script;
        script.printer(QString());
        form.cmdPrintAll_Click();
    }
};

TEST_F(DistrictPreviewTest, AShortReportOnFourPages)
{
    // The recorder is created before the form prints, and its recording is read back by page
    // number, starting from 1.
    kb::PrinterRecorder printer;
    DistrictPreview form;
    printAll(form);
    kb::SurfaceRecording& rec = printer.recording();
    ASSERT_EQ(rec.pagesPrinted(), 4);
    EXPECT_TRUE(pageTexts(rec, 1).contains(QStringLiteral("DISTRICT 23 HISTORY REPORT FOR YEAR 2014")));
    // Sub_Date "Oct 2, 2014" is printed with the month as a number and the day in two digits.
    EXPECT_TRUE(pageTexts(rec, 1).contains(QStringLiteral("DATE 10 02, 2014")));
    EXPECT_TRUE(pageTexts(rec, 1).contains(QStringLiteral("IS DISTRICT INCORPORATED?  No.")));
    EXPECT_TRUE(pageTexts(rec, 1).contains(QStringLiteral("Commander:  Cdr Ann Helm, AP")));
    // Offices and texts left empty are printed as "None", not left out.
    EXPECT_TRUE(pageTexts(rec, 1).contains(QStringLiteral("CH/ None")));
    EXPECT_TRUE(pageTexts(rec, 1).contains(QStringLiteral("2 yr/ None")));
    EXPECT_TRUE(pageTexts(rec, 2).contains(QStringLiteral("Briarport")));
    EXPECT_TRUE(pageTexts(rec, 2).contains(QStringLiteral("Ann Adams")));
    EXPECT_TRUE(pageTexts(rec, 3).contains(QStringLiteral("Chaplain:  None")));
    EXPECT_TRUE(pageTexts(rec, 3).contains(QStringLiteral("Teaching Aides:  None")));
    EXPECT_TRUE(
        pageTexts(rec, 4).contains(QStringLiteral("SECTION VI - AWARDS OR RECOGNITION MADE OR RECEIVED")));
    EXPECT_TRUE(pageTexts(rec, 4).contains(QStringLiteral("Submitting Officer:  Eve Evans")));
    EXPECT_TRUE(pageTexts(rec, 4).contains(QStringLiteral("Form K-539, Keelbook(7.0.0)")));
}

TEST_F(DistrictPreviewTest, PageTwoHoldsFortyNineSquadronsAndCutsTheFiftieth)
{
    // Each count gets its own recorder and form, so the texts of the first print cannot satisfy
    // the checks on the second.
    for (int count : {49, 50}) {
        council(count);
        kb::PrinterRecorder printer;
        DistrictPreview form;
        printAll(form);
        const QStringList texts = pageTexts(printer.recording(), 2);
        EXPECT_TRUE(texts.contains(QStringLiteral("Squadron 49"))) << count;
        EXPECT_TRUE(texts.contains(QStringLiteral("49"))) << count;
        // With 50 squadrons the name of the last one is still among the page's texts, but its
        // member count is not. QStringList::contains compares whole entries, so "Squadron 50" does
        // not count as "50" in the next check.
        EXPECT_EQ(texts.contains(QStringLiteral("Squadron 50")), count == 50);
        EXPECT_FALSE(texts.contains(QStringLiteral("50")));
    }
}

TEST_F(DistrictPreviewTest, LongTextsBreakBeforeSectionSixAndTheOfficerBlock)
{
    // The two texts use separate number ranges, w1 to w700 and w1000 to w1499, so a word found on
    // a page shows which text it came from.
    DistrictActivityText[3] = numberedWords(1, 700);
    DistrictActivityText[7] = numberedWords(1000, 500);
    kb::PrinterRecorder printer;
    DistrictPreview form;
    printAll(form);
    kb::SurfaceRecording& rec = printer.recording();
    ASSERT_GE(rec.pagesPrinted(), 5);
    QString all;
    // The spaces put between texts and after each page mark off every word, so " w1 " does not
    // match w10 or w100. A word at the very start of the joined text has no space before it, which
    // is why startsWith is added to the count below.
    for (int p = 4; p <= rec.pagesPrinted(); ++p)
        all += pageTexts(rec, p).join(u' ') + u' ';
    // No word lost or doubled at a break.
    for (int w : {1, 350, 700, 1000, 1250, 1499})
        EXPECT_EQ(all.count(QStringLiteral(" w%1 ").arg(w)) + all.startsWith(QStringLiteral("w%1 ").arg(w)), 1) << w;
    // The officer block has to follow the texts onto the last page, whatever its number is.
    const QStringList last = pageTexts(rec, rec.pagesPrinted());
    EXPECT_TRUE(last.contains(QStringLiteral("Submitting Officer:  Eve Evans")));
}

TEST_F(DistrictPreviewTest, TheOfficerAddressPrintsOnlyWhatItHas)
{
    SubO_Address = QStringLiteral("12 Dock St");
    SubO_Phone = QStringLiteral("555-0100");
    // line is the expected city line, or nullptr where no line at all may be printed. The last
    // case holds single blanks, which have to count as empty. With the state missing, the comma
    // still stands between city and zip: "Annapolis, 21401".
    const struct {
        const char *city, *state, *zip, *line;
    } cases[] = {{"Annapolis", "MD", "21401", "Annapolis, MD 21401"}, {"", "", "", nullptr},
        {"Annapolis", "", "", "Annapolis"}, {"", "MD", "21401", "MD 21401"}, {"Annapolis", "", "21401", "Annapolis, 21401"},
        {" ", " ", " ", nullptr}};
    for (const auto& c : cases) {
        SubO_City = QLatin1String(c.city);
        SubO_State = QLatin1String(c.state);
        SubO_Zip = QLatin1String(c.zip);
        kb::PrinterRecorder printer;
        DistrictPreview form;
        printAll(form);
        // The lines between the officer's name and the signature line.
        const QStringList texts = pageTexts(printer.recording(), 4);
        const qsizetype from = texts.indexOf(QStringLiteral("Submitting Officer:  Eve Evans"));
        const qsizetype to = texts.indexOf(QString(42, u'_'));
        // If either marker is missing, indexOf gives -1 and the slice below would mean nothing, so
        // the test stops here.
        ASSERT_TRUE(from >= 0 && to > from) << c.city;
        QStringList expected {QStringLiteral("12 Dock St")};
        if (c.line)
            expected << QLatin1String(c.line);
        expected << QStringLiteral("555-0100    ");
        // The slice leaves out both markers: with from at 10 and to at 14 it takes the three texts
        // 11 to 13. Comparing the whole list also catches an empty line printed between address
        // and phone.
        EXPECT_EQ(texts.mid(from + 1, to - from - 1), expected) << c.city << "/" << c.state << "/" << c.zip;
    }
    // The page with the empty line, to look at.
    SubO_City.clear();
    SubO_State.clear();
    SubO_Zip.clear();
    const QString pdf = dataFolder() + QStringLiteral("k539_officer.pdf");
    {
        // The inner block ends the printer's life before the PDF is read back.
        kbtest::PdfPrinter printer(pdf);
        DistrictPreview form;
        printAll(form);
    }
    const QImage image = kbtest::pdfPage(pdf, 4, 60, dataFolder() + QStringLiteral("officer"));
    ASSERT_FALSE(image.isNull());
    kbtest::keepShot(image, QStringLiteral("k539_officer_block"));
}

TEST_F(DistrictPreviewTest, EveryPagePrintedToPdf)
{
    // 2500 words are more than the first text's own page can take, which forces the continuation
    // page that the "Continued:" check looks for.
    DistrictActivityText[0] = numberedWords(1, 2500);
    council(50);
    // The form is declared outside the printer's block because its PageCount is compared with the
    // finished PDF.
    DistrictPreview form;
    const QString pdf = dataFolder() + QStringLiteral("k539.pdf");
    {
        kbtest::PdfPrinter printer(pdf);
        printAll(form);
    }
    ASSERT_EQ(kbtest::pdfPages(pdf), form.PageCount);
    ASSERT_GT(form.PageCount, 4);
    EXPECT_TRUE(kbtest::pdfText(pdf).contains(QStringLiteral("Continued:")));
    // Five pages are certain to exist here, since PageCount was asserted to be above 4.
    for (int p = 1; p <= 5; ++p) {
        const QImage image = kbtest::pdfPage(pdf, p, 60, dataFolder() + QStringLiteral("page"));
        ASSERT_FALSE(image.isNull());
        kbtest::keepShot(image, QStringLiteral("k539_page%1").arg(p));
    }
}

// The forms are Letter: on a system whose paper is A4 the preview shows the
// Letter sheet from its opening, and Print All, on the printer as it is or
// on A4 chosen in the print dialog, leaves the page drawn as it was.
TEST_F(DistrictPreviewTest, ThePageKeepsItsSizeAfterPrintAll)
{
    // A default QPageSize is invalid and stands for no paper chosen in the dialog. printed is
    // looked for in pdfinfo's output: 612 x 792 points is Letter, 8.5 by 11 inches at 72 points
    // each.
    const struct {
        const char* name;
        QPageSize chosen;
        const char* printed;
    } cases[] = {{"printer as it is", QPageSize(), "612 x 792"}, {"A4 chosen", QPageSize(QPageSize::A4), "(A4)"}};
    for (const auto& c : cases) {
        // Set again in each round and before the form is created, so that both cases open the
        // preview with A4 as the printer's paper.
        kb::programPrinter().setPageSize(QPageSize(QPageSize::A4));
        DistrictPreview form;
        form.show();
        // Letter is 11 inches high and A4 about 11.69, so the tolerance of 0.01 tells them apart.
        EXPECT_NEAR(form.PicPage()->surface().ScaleHeight(), 11, 0.01) << c.name;
        const QImage before = form.PicPage()->grab().toImage();
        const QString pdf = dataFolder() + QStringLiteral("k539_all.pdf");
        {
            kbtest::PdfPrinter printer(pdf);
            // A handler is used here because the answer has to carry a paper size. Only the
            // printer dialog is accepted; a request of another kind gets accepted as false.
            kb::setDialogHandler([&](const kb::DialogRequest& request) {
                kb::DialogAnswer answer;
                answer.accepted = request.kind == kb::DialogKind::Printer;
                answer.paper = c.chosen;
                return answer;
            });
            form.cmdPrintAll_Click();
            // The handler refers to this round's c, so it is removed before the round ends.
            kb::setDialogHandler({});
        }
        EXPECT_TRUE(kbtest::runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String(c.printed))) << c.name;
        // c is a reference into cases, so the pointer difference is its index, 0 or 1, and each
        // case keeps its own picture.
        kbtest::keepShot(kbtest::pdfPage(pdf, 1, 60, dataFolder() + QStringLiteral("page")),
            QStringLiteral("k539_print_all_") + QString::number(&c - cases));
        EXPECT_EQ(form.CurPage, 1) << c.name;
        // The page is compared pixel by pixel with the picture taken before printing, so a change
        // of scale or a redraw for the other paper would show.
        EXPECT_TRUE(form.PicPage()->grab().toImage() == before) << c.name;
        kbtest::grabShot(form, QStringLiteral("k539_preview_after_print_all"));
    }
    // The program's printer outlives this test, so it is not left on A4 for the tests that run
    // after it.
    kb::programPrinter().setPageSize(QPageSize(QPageSize::Letter));
}

} // namespace
