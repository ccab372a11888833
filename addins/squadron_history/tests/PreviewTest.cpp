// The squadron report's preview and printing: the page plan, continuation
// pages and the line-41 rule, paging, the two scales and the drag, printing
// to the recording target and to PDF, and the print failures.
#include "addins/common/ReportCommon.h"
#include "addins/common/tests/PrintedText.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "addins/squadron_history/tests/ReportFixture.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

namespace {

using namespace kbaddin;
using addintest::numberedWords;
using addintest::pageTexts;

// Fixture for the tests of the squadron report's preview form. SetUp makes a report database and
// fills the shared report globals with names the tests later look for in the drawn text. A test
// then sets its activity texts, shows the form, which must have its page plan ready by then, and
// prints while a recording or PDF printer is in scope. Dialogs are answered by a DialogScript that
// has to be alive during the click. What was printed is read back from the recording or from the
// PDF file.
class PreviewTest : public addintest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        makeReportDB();
        Year = QStringLiteral("2014");
        Sub_Date = QStringLiteral("10/2/2014");
        // Entry 2 is the officer printed as commander: these four values come out as "Commander:
        // Cdr Ann Helm, AP".
        gOfficerList(2).Last = QStringLiteral("Helm");
        gOfficerList(2).First = QStringLiteral("Ann");
        gOfficerList(2).Rank = QStringLiteral("Cdr");
        gOfficerList(2).Grade = QStringLiteral("AP");
        for (int k = 1; k <= 4; ++k)
            gRecognized[3][k].Last = QStringLiteral("Member%1").arg(k);
        // The last and first names come out as "Submitting Officer:  Hal Writer", the line by
        // which the tests find the signature part.
        SubO_Last = QStringLiteral("Writer");
        SubO_First = QStringLiteral("Hal");
        SubO_Title = QStringLiteral("Historian");
    }
    // Every line of every page the last document printed.
    static QStringList printed(kb::SurfaceRecording& rec) { return rec.textStrings(); }
    // Print All, the printer dialog answered with the printer as it is.
    static void printAll(SquadronPreview& form)
    {
        // The script is declared before the click because the printer dialog opens inside
        // cmdPrintAll_Click and takes its answer from there.
        kbtest::DialogScript script;
        script.printer(QString());
        form.cmdPrintAll_Click();
    }
    // Fills three activity columns with words whose numbers run on from column to column, so a
    // lost or doubled word can be named. Each column gets `words` words, a line break and 20 more.
    // With 900, Meetings holds w1 to w920, Cruise w921 to w1840 and OtherPart w1841 to w2760,
    // which is the 3 * 920 the tests count up to.
    void longTexts(int words)
    {
        int next = 1;
        for (const char* column : {"Meetings", "Cruise", "OtherPart"}) {
            Activity(column) = numberedWords(next, words) + QStringLiteral("\r\n") + numberedWords(next + words, 20);
            next += words + 20;
        }
    }
};

TEST_F(PreviewTest, AShortReportPutsTheSignatureOnPageFiveAndNextWraps)
{
    // With every text empty, block 13 ends on line 41: the signature part
    // moves to a page of its own.
    SquadronPreview form;
    form.show();
    EXPECT_EQ(form.PageCount, 5);
    EXPECT_EQ(form.CurPage, 1);
    EXPECT_FALSE(form.cmdPrev->isEnabled());
    EXPECT_EQ(form.lblPageNo->text(), QStringLiteral(" Page 1 of 5 pages "));
    // Five clicks from page 1 visit 2, 3, 4 and 5 and then wrap to 1. The two clicks after the
    // loop reach page 3, and one step back gives page 2.
    for (int page : {2, 3, 4, 5, 1}) {
        form.cmdNext_Click();
        EXPECT_EQ(form.CurPage, page);
    }
    form.cmdNext_Click();
    form.cmdNext_Click();
    form.cmdPrev_Click();
    EXPECT_EQ(form.CurPage, 2);
    EXPECT_EQ(form.lblPageNo->text(), QStringLiteral(" Page 2 of 5 pages "));
}

TEST_F(PreviewTest, PagesOnTheRecordingTarget)
{
    kb::PrinterRecorder printer;
    SquadronPreview form;
    form.show();
    printAll(form);
    kb::SurfaceRecording& rec = printer.recording();
    ASSERT_EQ(rec.pagesPrinted(), 5);
    const auto page = [&](int n) { return pageTexts(rec, n); };
    EXPECT_TRUE(page(1).contains(QStringLiteral("ANNUAL SQUADRON HISTORY REPORT FOR YEAR 2014")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("Commander:  Cdr Ann Helm, AP")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("IS SQUADRON INCORPORATED?  No.")));
    EXPECT_TRUE(page(2).contains(QStringLiteral("Chaplain:  None")));
    EXPECT_TRUE(page(3).contains(QStringLiteral("  Member4")));
    EXPECT_TRUE(page(4).contains(QStringLiteral("None")));
    // The signature part must be on page 5 and nowhere on page 4. It moved there whole, so page 5
    // does not open with "Continued:", which marks a text cut by the page end.
    EXPECT_FALSE(page(4).contains(QStringLiteral("Submitting Officer:  Hal Writer")));
    EXPECT_TRUE(page(5).contains(QStringLiteral("Submitting Officer:  Hal Writer")));
    EXPECT_FALSE(page(5).contains(QStringLiteral("Continued:")));
    EXPECT_TRUE(page(5).contains(QStringLiteral("Page 5 of 5 pages")));
    // On paper the page is where the preview shows it: left edge 0.7 inch
    // less the printer's quarter-inch margin.
    for (const kb::RecordedOp& op : rec.texts(4)) {
        if (op.Text == QLatin1String("A. Meetings:")) {
            EXPECT_NEAR(rec.inchesX(op.Box.left()), 0.45, 0.01);
        }
    }
    for (const kb::RecordedOp& op : rec.texts(5)) {
        if (op.Text.startsWith(QLatin1String("Submitting Officer:"))) {
            EXPECT_NEAR(rec.inchesX(op.Box.left()), 0.45, 0.01);
        }
    }
}

TEST_F(PreviewTest, LongTextsFlowOntoContinuationPagesWithoutLosingAWord)
{
    // The texts are set before the form is shown, since the page count is read directly after
    // show().
    longTexts(900);
    // A word wider than a line, of a wide letter, is cut where the line ends.
    Activity("CoopChart") = QString(150, u'@');
    SquadronPreview form;
    form.show();
    ASSERT_GT(form.PageCount, 5);
    kb::PrinterRecorder printer;
    printAll(form);
    kb::SurfaceRecording& rec = printer.recording();
    EXPECT_EQ(rec.pagesPrinted(), form.PageCount);
    const QStringList all = rec.textStrings();
    EXPECT_TRUE(all.contains(QStringLiteral("Continued:")));
    // Lines are joined with a space before the split, so the last word of one line does not merge
    // with the first of the next. The count below compares whole words, so w1 is not found in w10.
    const QStringList words = all.join(u' ').split(u' ', Qt::SkipEmptyParts);
    for (int i = 1; i <= 3 * 920; ++i)
        ASSERT_EQ(words.count(QStringLiteral("w%1").arg(i)), 1) << i;
    // Here the lines are joined with nothing between them: the pieces of the cut word must add up
    // to the 150 characters put in, wherever the cuts fell.
    EXPECT_EQ(all.join(QString()).count(u'@'), 150);
    // However many continuation pages there are, the signature is printed once.
    EXPECT_EQ(all.count(QStringLiteral("Submitting Officer:  Hal Writer")), 1);
    // Every line ends inside the printable area less its right margin.
    for (int page = 1; page <= rec.pagesPrinted(); ++page)
        for (const kb::RecordedOp& op : rec.texts(page))
            EXPECT_LE(rec.inchesX(op.Box.right()), 8.0) << page << ": " << op.Text.toStdString();
}

TEST_F(PreviewTest, APrinterWithWiderMarginsIsPlannedAgain)
{
    longTexts(900);
    SquadronPreview form;
    {
        // This recorder is the printer only while the form is first shown, so the first plan is
        // made for its margins. It is gone before the printer with wider margins takes its place.
        kb::PrinterRecorder planned;
        form.show();
    }
    // An inch on every side: the text's lines end at 6.5 inches on the
    // sheet, 5.5 from the printable area's corner, not at 8.
    kb::PrinterRecorder printer(kb::letterPage(600, 1.0));
    printAll(form);
    kb::SurfaceRecording& rec = printer.recording();
    // PageCount is read after printing, so it must be the count of the new plan and not the one
    // made at show().
    EXPECT_EQ(rec.pagesPrinted(), form.PageCount);
    const QStringList words = rec.textStrings().join(u' ').split(u' ', Qt::SkipEmptyParts);
    for (int i = 1; i <= 3 * 920; ++i)
        ASSERT_EQ(words.count(QStringLiteral("w%1").arg(i)), 1) << i;
    double widest = 0;
    for (int page = 4; page <= rec.pagesPrinted(); ++page)
        for (const kb::RecordedOp& op : rec.texts(page))
            if (op.Text.startsWith(u'w'))
                widest = std::max(widest, rec.inchesX(op.Box.right()));
    // The two bounds belong together: the upper one fails if lines keep the width of the first
    // plan, the lower one if the text is broken far short of the new right edge.
    EXPECT_LE(widest, 5.5);
    EXPECT_GT(widest, 5.0);
}

TEST_F(PreviewTest, EveryFormOfLineBreakStartsANewLine)
{
    // CR LF, LF alone and CR alone each end one line. CR CR LF and LF CR also count as a single
    // break, so they leave no empty line between the two words. The last case has no break and
    // stays whole.
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {{"one\r\ntwo", {"one", "two"}}, {"one\ntwo\rthree", {"one", "two", "three"}},
        {"one\r\r\ntwo", {"one", "two"}}, {"one\n\rtwo", {"one", "two"}}, {"one two", {"one two"}}};
    // Each case gets its own recorder and form, so the texts searched hold one printing only.
    for (const auto& c : cases) {
        Activity("Meetings") = QLatin1String(c.text);
        kb::PrinterRecorder printer;
        SquadronPreview form;
        form.show();
        printAll(form);
        const QStringList texts = printed(printer.recording());
        const qsizetype at = texts.indexOf(QStringLiteral("A. Meetings:"));
        // Without the heading the index would be -1, and the comparison below would start at the
        // first text of the document.
        ASSERT_GE(at, 0);
        EXPECT_EQ(texts.mid(at + 1, c.lines.size()), c.lines) << c.text;
        // The next block's heading must follow at once, which shows that no extra line was drawn
        // after the expected ones.
        EXPECT_EQ(texts.value(at + 1 + c.lines.size()), QStringLiteral("B. Boating Activities:")) << c.text;
    }
}

TEST_F(PreviewTest, ABlockStartingPastLine41MovesWholeToTheNextPage)
{
    // Block 1 ends on line 42; block 2 needs more than the rest of the page.
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Activity("Meetings") = lines.join(QStringLiteral("\r\n"));
    Activity("Cruise") = QStringList(30, QStringLiteral("cruise")).join(QStringLiteral("\r\n"));
    SquadronPreview form;
    form.show();
    ASSERT_GE(form.PageCount, 5);
    // Page 5 begins with a block of its own and not with the rest of a cut one: its carried text
    // is empty, and its first printed line is the heading of block B.
    EXPECT_EQ(form.ResumeBlock[5], 1);
    EXPECT_TRUE(form.ContText[5].isEmpty());
    kb::PrinterRecorder printer;
    printAll(form);
    QStringList page4, page5;
    for (const kb::RecordedOp& op : printer.recording().texts(4))
        page4 << op.Text;
    for (const kb::RecordedOp& op : printer.recording().texts(5))
        page5 << op.Text;
    EXPECT_FALSE(page4.contains(QStringLiteral("B. Boating Activities:")));
    EXPECT_FALSE(page5.contains(QStringLiteral("Continued:")));
    // value(0) gives an empty string for an empty list, so a page without text fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(page5.value(0), QStringLiteral("B. Boating Activities:"));
}

TEST_F(PreviewTest, AShortOfficerListPreviewsAndPrints)
{
    // With the officer list cut to 12 entries, the plan and the printing must still give the same
    // five pages as with the full list.
    gOfficerList.resize(12);
    SquadronPreview form;
    form.show();
    EXPECT_EQ(form.PageCount, 5);
    kb::PrinterRecorder printer;
    printAll(form);
    EXPECT_EQ(printer.recording().pagesPrinted(), 5);
}

TEST_F(PreviewTest, ScalesAndTheDrag)
{
    longTexts(200);
    SquadronPreview form;
    form.show();
    // Page 4, so that the pictures show the flowing text's right edge.
    for (int page = 2; page <= 4; ++page)
        form.cmdNext_Click();
    kbtest::grabShot(form, QStringLiteral("k518_preview_reduced"));
    // 0.7 is only a dividing line between the two scales: the form opens below it, a double click
    // goes above it and a second one comes back.
    EXPECT_LT(form.PreviewScale(), 0.7);
    form.PicPage_DblClick();
    EXPECT_GT(form.PreviewScale(), 0.7);
    EXPECT_TRUE(form.PicPage()->toolTip().isEmpty());
    kbtest::grabShot(form, QStringLiteral("k518_preview_full"));
    kb::PreviewPane& pane = *form.Picture1;
    // The page must be larger than the pane here. With no room to pan, PanMaxX would be 0 and the
    // drag checks on PanX would pass without any movement.
    ASSERT_GT(pane.PanMaxX, 0);
    form.PicPage()->onMouseDown(1, 0, 1, 1);
    // Both moves go further than the page can follow. From the press at 1, 1 a drag to -20, -20
    // stops at the largest pan, and one to 40, 40 stops at 0.
    form.PicPage()->onMouseMove(1, 0, -20, -20);
    EXPECT_DOUBLE_EQ(pane.PanX, pane.PanMaxX);
    EXPECT_DOUBLE_EQ(pane.PanY, pane.PanMaxY);
    form.PicPage()->onMouseMove(1, 0, 40, 40);
    EXPECT_DOUBLE_EQ(pane.PanX, 0);
    EXPECT_DOUBLE_EQ(pane.PanY, 0);
    form.PicPage_DblClick();
    EXPECT_LT(form.PreviewScale(), 0.7);
    EXPECT_TRUE(form.PicPage()->toolTip().isEmpty());
}

TEST_F(PreviewTest, PrintAllToPdf)
{
    longTexts(700);
    SquadronPreview form;
    form.show();
    // More than four pages means at least five, which the loop over pages 1 to 5 below relies on.
    ASSERT_GT(form.PageCount, 4);
    const QString pdf = dataFolder() + QStringLiteral("k518.pdf");
    {
        // The PDF printer goes out of scope before the file is read.
        kbtest::PdfPrinter printer(pdf);
        printAll(form);
    }
    ASSERT_EQ(kbtest::pdfPages(pdf), form.PageCount);
    const QString text = kbtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("SECTION VII - ACTIVITIES")));
    EXPECT_TRUE(text.contains(QStringLiteral("Continued:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Form K-518, Keelbook(9.6.9)")));
    for (int page = 1; page <= 5; ++page) {
        const QImage image = kbtest::pdfPage(pdf, page, 60, dataFolder() + QStringLiteral("page"));
        ASSERT_FALSE(image.isNull());
        kbtest::keepShot(image, QStringLiteral("k518_page%1").arg(page));
    }
    // Printing every page must leave the preview on the page it showed before.
    EXPECT_EQ(form.CurPage, 1);
}

// The forms are Letter, as the preview draws them: a system whose paper is
// A4 still gets them on Letter.
TEST_F(PreviewTest, TheReportPrintsOnThePaperItsPreviewShows)
{
    kb::programPrinter().setPageSize(QPageSize(QPageSize::A4));
    SquadronPreview form;
    form.show();
    const QString pdf = dataFolder() + QStringLiteral("letter.pdf");
    {
        kbtest::PdfPrinter printer(pdf);
        printAll(form);
    }
    const QString info = kbtest::runTool(QStringLiteral("pdfinfo"), {pdf});
    // The size is in points, 72 to the inch: 8.5 x 11 inches give 612 x 792, where A4 would be
    // about 595 x 842.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792"))) << info.toStdString();
    // The program's printer is shared, so Letter is put back for the tests that follow. The check
    // above is an EXPECT, so this line is reached even when it fails.
    kb::programPrinter().setPageSize(QPageSize(QPageSize::Letter));
}

TEST_F(PreviewTest, PrintFailuresAreToldAndTheJobAbandoned)
{
    // One form goes through all three cases, so each also shows that the form can still print
    // after the failure before it.
    SquadronPreview form;
    form.show();
    {
        kb::PrinterRecorder printer;
        // The failure comes in the middle of the drawing, when a document is already open: it must
        // be killed and never ended as if complete.
        printer.recording().failOnCall(40);
        kbtest::DialogScript script;
        script.printer(QString()).msgBox(QStringLiteral("482: The printer could not print."));
        form.cmdPrintAll_Click();
        EXPECT_EQ(printer.recording().documentsKilled(), 1);
        EXPECT_EQ(printer.recording().documentsEnded(), 0);
    }
    {
        // The folder does not exist, so the PDF cannot be written. This case goes through
        // cmdPrintPage_Click, so the single page command has to report its failures too.
        kbtest::PdfPrinter printer(dataFolder() + QStringLiteral("no such folder/k518.pdf"));
        kbtest::DialogScript script;
        script.printer(QString()).msgBox(QStringLiteral("75: "));
        form.cmdPrintPage_Click();
    }
    kb::PrinterRecorder printer;
    kbtest::DialogScript script;
    script.cancel(QString());
    form.cmdPrintPage_Click();
    // Cancelling the printer dialog must stop before anything reaches the printer, and TargetFlag
    // must read "S" once the command is over.
    EXPECT_EQ(printer.recording().calls(), 0);
    EXPECT_EQ(form.TargetFlag, QStringLiteral("S"));
}

} // namespace
