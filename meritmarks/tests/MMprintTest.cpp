// The merit-mark report: memo wrapping, categories and pagination, paging
// through the preview, the pages' texts, and the print job to a recording
// printer and to a PDF file.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMprint.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/Clock.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using mmtest::MMTest;

// Trailing blanks stay on the wrapped line and count towards its forty characters.
TEST(WrapMemoTest, WrapsAtFortyCharactersAndBreaksOverlongWords)
{
    const QString letters = QStringList(60, QStringLiteral("a")).join(u' ');
    // Twenty times "a " is exactly 40 characters, so the 60 letters come out as three lines of 20,
    // the last one 39 long as no blank follows it.
    const QString line20 = QString(QStringLiteral("a ")).repeated(20);
    // Null and blank memos give no line at all. A word over 40 characters is cut when it ends the
    // memo (50 becomes 40 + 10), but stays whole when another word follows: 45 letters and their
    // blank make one line of 46.
    const struct {
        QString memo;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("  "), {}},
        {QStringLiteral("abcd efgh"), {QStringLiteral("abcd efgh")}},
        {QString(40, u'x'), {QString(40, u'x')}},
        {letters, {line20, line20, QString(QStringLiteral("a ")).repeated(19) + u'a'}},
        {QString(50, u'x'), {QString(40, u'x'), QString(10, u'x')}},
        {QStringLiteral("short ") + QString(45, u'y'), {QStringLiteral("short "), QString(40, u'y'), QString(5, u'y')}},
        {QString(45, u'z') + QStringLiteral(" b"), {QString(45, u'z') + u' ', QStringLiteral("b")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapMemo(c.memo), c.lines) << c.memo.toStdString();
    // Cut at 40 characters, 4000 would need 100 lines; the result stops at 40.
    EXPECT_EQ(WrapMemo(QString(4000, u'q')).size(), 40);
}

// Tests fill the worksheet with recommend(), then open() the report window and work its buttons by
// index.
class MMprintTest : public MMTest {
protected:
    void SetUp() override
    {
        MMTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        // Emptied so that a test can see the window fill in the date itself, 03/02/26 by the fixed
        // clock.
        gMMSubmitDate.clear();
        gMMOrg = QStringLiteral("Gullwing Sound");
        // Rank and grade are given because the cover prints them around the name: "Cdr Ann
        // Aaronson, AP".
        gMMOfficerID = addMember({{"Last", "Aaronson"}, {"First", "Ann"}, {"SquadRank", "Cdr"}, {"Grade", "AP"}});
    }

    // `n` members with the status letter and the memo.
    void recommend(int n, const QString& letter, const QString& memo = QStringLiteral("Ran the raffle"))
    {
        for (int i = 0; i < n; ++i) {
            // The name is M, the status letter and a three-digit serial that runs on over several
            // calls: after 41 members with S, the first with X is MX041.
            const long id = addMember({{"Last", QStringLiteral("M%1%2").arg(letter).arg(serial_++, 3, 10, QChar(u'0'))}});
            addMM(id, {{"MM_Prec", letter}, {"MM_C1name", "PC"}, {"MM_C1taught", 12}, {"MM_C1proct", 0}, {"MM_Memo", memo}});
        }
    }

    // A memo that wraps into `lines` lines of one 21-letter word each.
    static QString wrapping(int lines)
    {
        // Two words with their blank need 21 + 1 + 21 = 43 characters, over the limit of 40, so
        // each word gets a line to itself.
        return QString(QStringLiteral("abcdefghijklmnopqrstu ")).repeated(lines).trimmed();
    }

    std::unique_ptr<MMprint> open()
    {
        auto window = std::make_unique<MMprint>();
        window->show();
        // Lets the pending show and paint events run, so the tests find a window that is already
        // on screen.
        QCoreApplication::processEvents();
        return window;
    }

    // Starts at 0 in each test, since googletest builds a new fixture object every time; the names
    // expected in the page texts depend on it.
    int serial_ = 0;
};

// A list page holds 40 records, so 43 and 41 records need two pages and 2 records need one.
TEST_F(MMprintTest, CategoriesAreCountedAndChooseTheRecordsAndPages)
{
    recommend(41, "S");
    recommend(2, "A");
    recommend(2, "N");
    auto w = open();
    EXPECT_EQ(w->chkContent[0]->text(), "Submit........41 records");
    EXPECT_EQ(w->chkContent[4]->text(), "Accepted......2 records");
    EXPECT_EQ(w->chkContent[1]->text(), "Re-Submit.....no records");
    EXPECT_FALSE(w->chkContent[1]->isEnabled());
    EXPECT_FALSE(w->chkContent[1]->isChecked());
    // 41 + 2 = 43: the two members with status N are in none of the ticked categories.
    EXPECT_EQ(w->RecordTotal, 43);
    EXPECT_EQ(w->ListPages, 2);
    EXPECT_EQ(w->Label3->text(), "Cover");
    EXPECT_EQ(gMMSubmitDate, "03/02/26");
    // Changing a tick recounts records and pages at once, with no further command.
    w->chkContent[4]->setChecked(false);
    EXPECT_EQ(w->RecordTotal, 41);
    EXPECT_EQ(w->ListPages, 2);
    w->chkContent[0]->setChecked(false);
    EXPECT_EQ(w->RecordTotal, 0);
    // With no category ticked there is nothing to page through; ticking one again brings the
    // commands back.
    EXPECT_FALSE(w->Button1[1]->isEnabled());
    w->chkContent[4]->setChecked(true);
    EXPECT_EQ(w->RecordTotal, 2);
    EXPECT_EQ(w->ListPages, 1);
    EXPECT_TRUE(w->Button1[6]->isEnabled());
}

TEST_F(MMprintTest, AnEmptyWorksheetIsToldAndNothingCanBePaged)
{
    // The message comes while the window opens, so the answer must be queued before open().
    kbtest::DialogScript script;
    script.msgBox("There are no records to print.");
    auto w = open();
    EXPECT_FALSE(w->Button1[1]->isEnabled());
    // Calls the handler directly, past the disabled button: it must do nothing either.
    w->Button1_Click(1);
    EXPECT_EQ(w->RecordTotal, 0);
}

TEST_F(MMprintTest, DetailPagesHoldWholeRecordsAndTheCommandsBrowseBothSections)
{
    // Memos of 12 wrapped lines take 13 lines: three to a page.
    recommend(4, "S", wrapping(12));
    auto w = open();
    // Sets the current record by hand, so that ParseMemo() can be checked for the 12 lines on
    // which the page count rests.
    w->CurMM.MM_Memo = wrapping(12);
    EXPECT_EQ(w->ParseMemo(), 12);
    // Three records of 13 lines fill the first page and the fourth goes to a second one.
    EXPECT_EQ(w->DetailPages, 2);
    EXPECT_EQ(w->ListPages, 1);
    // Button 1 goes forward, 4 back, 5 to the last page and 3 to the cover. The list's single page
    // is followed by the detail pages as one sequence. Both ends hold: forward from the last
    // detail page stays there, and so does back from the first list page. Back from the cover
    // shows the first list page.
    const struct {
        int button;
        const char* shows;
    } steps[] = {{1, " 1 page of 1"}, {1, " 1 page of 2"}, {1, " 2 page of 2"}, {1, " 2 page of 2"},
        {4, " 1 page of 2"}, {4, " 1 page of 1"}, {4, " 1 page of 1"}, {5, " 2 page of 2"}, {3, "Cover"},
        {4, " 1 page of 1"}};
    for (const auto& s : steps) {
        w->Button1_Click(s.button);
        EXPECT_EQ(w->Label3->text(), s.shows) << "after button " << s.button;
    }
}

TEST_F(MMprintTest, EveryPageCommandShowsThePageItDrew)
{
    // 45 records give two list pages and, at three to a page, 15 detail pages, enough for the
    // steps below to move each time.
    recommend(45, "S", wrapping(12));
    auto w = open();
    // True when what is on screen matches the page image, which catches a page that was drawn but
    // not shown.
    const auto shown = [&] { return kbtest::showsOnScreen(*w->PicPage, w->PicPage->image()); };
    EXPECT_TRUE(shown());
    QImage before = kbtest::screenShot(*w->PicPage);
    // Chosen so that each step lands on another page: list 1, list 2, list 1, cover, detail 15,
    // 14, 15. A step that stayed in place would fail the comparison with the screen before it.
    for (const int button : {1, 1, 4, 3, 5, 4, 1}) {
        w->Button1_Click(button);
        const QImage after = kbtest::screenShot(*w->PicPage);
        EXPECT_TRUE(shown()) << "after button " << button << ", " << w->Label3->text().toStdString();
        EXPECT_NE(after, before) << "after button " << button;
        before = after;
    }
    kbtest::keepShot(before, "mm-print-screen-after-paging");
}

TEST_F(MMprintTest, PrintAllPrintsEveryPageWithItsTexts)
{
    // 41 + 1 records, one list page of 40 and a second with the last S and the X, so the second
    // page has to show a new category heading.
    recommend(41, "S");
    recommend(1, "X", wrapping(5));
    auto w = open();
    PrinterRecorder printer;
    kbtest::DialogScript script;
    script.printer("Print");
    w->Button1_Click(6);
    const SurfaceRecording& rec = printer.recording();
    EXPECT_EQ(rec.documentsEnded(), 1);
    // One cover, two list pages, then the details. Fatal on failure, because the texts are read by
    // page number below: 1 the cover, 2 and 3 the list, 4 the first detail page.
    ASSERT_EQ(rec.pagesPrinted(), 1 + 2 + w->DetailPages);
    const QStringList cover = [&] {
        QStringList t;
        for (const RecordedOp& op : rec.texts(1))
            t << op.Text;
        return t;
    }();
    for (const char* text : {"KORVATH", "Gullwing Sound Korvath", "Submitting Officer", "Cdr Ann Aaronson, AP",
             "Keelbook Merit Mark Status for 03/02/26", "Submit.", "41 records.", "Rejected.", "1 record.", "Content:"})
        EXPECT_TRUE(cover.contains(QString::fromLatin1(text))) << text;
    QStringList list;
    for (const RecordedOp& op : rec.texts(2))
        list << op.Text;
    EXPECT_TRUE(list.contains("MERIT MARK RECOMMENDATIONS FOR YEAR  2026"));
    EXPECT_TRUE(list.contains("From:  Gullwing Sound"));
    EXPECT_TRUE(list.contains("Page 1 of 2"));
    EXPECT_TRUE(list.contains("Submit"));
    EXPECT_TRUE(list.contains("MS000, Ann"));
    // One squadron entry per row of a full page; the "From:" line is a different text and isn't
    // counted.
    EXPECT_EQ(list.count("Gullwing Sound"), 40);
    QStringList last;
    for (const RecordedOp& op : rec.texts(3))
        last << op.Text;
    EXPECT_TRUE(last.contains("Rejected"));
    EXPECT_TRUE(last.contains("MX041, Ann"));
    QStringList detail;
    for (const RecordedOp& op : rec.texts(4))
        detail << op.Text;
    // The 12 class sessions taught that recommend() gives each member.
    EXPECT_TRUE(detail.contains(" 12 "));
    EXPECT_TRUE(detail.contains("PC"));
    EXPECT_TRUE(detail.contains("ST - Class Sessions Taught;  SP - Class Sessions Proctored;  CT - Course Title"));
    // The numbers stand at the last pages printed; the preview keeps the cover.
    EXPECT_EQ(w->CurListPage, 2);
    EXPECT_EQ(w->CurDetailPage, w->DetailPages);
    EXPECT_EQ(w->Label3->text(), "Cover");
}

TEST_F(MMprintTest, AFailingPageStopsTheJobWithOneMessage)
{
    recommend(45, "S");
    auto w = open();
    PrinterRecorder printer;
    // Makes one call in the middle of the job fail; the message names PrintList, so the failure
    // falls in the list section.
    printer.recording().failOnCall(60, Error(75, QStringLiteral("Disk full"), QStringLiteral("Printer")));
    kbtest::DialogScript script;
    // A single message is queued for the failure, and the job must then be killed rather than
    // ended.
    script.printer("Print").msgBox("MM Print, PrintList");
    w->Button1_Click(6);
    EXPECT_EQ(printer.recording().documentsKilled(), 1);
    EXPECT_EQ(printer.recording().documentsEnded(), 0);
    EXPECT_FALSE(printer.recording().inDocument());

    kbtest::DialogScript cancel;
    // Cancelling the print dialog must not finish a document either.
    cancel.cancel("Print");
    w->Button1_Click(2);
    EXPECT_EQ(printer.recording().documentsEnded(), 0);
}

TEST_F(MMprintTest, WithoutAPrinterTheReportSaysSoUnderItsOwnName)
{
    // The missing printer can't be staged on a machine that has one, so the test is skipped there.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    recommend(2, "S");
    auto w = open();
    // programPrinter() is shared by the whole program, so its file name is saved here and put back
    // for the tests that follow.
    const QString saved = programPrinter().outputFileName();
    programPrinter().setOutputFileName(QString());
    kbtest::DialogScript script;
    script.printer("Print").msgBox("482: No printer is installed");
    w->Button1_Click(6);
    programPrinter().setOutputFileName(saved);
    EXPECT_EQ(script.seen().back().title, QStringLiteral("Print Merit Mark Submittal"));
    EXPECT_FALSE(Printer().InDocument());
}

TEST_F(MMprintTest, ThePreviewAndThePrintedPdfShowTheReport)
{
    // Five short records fit on one list page and one detail page, three pages with the cover. The
    // serial runs on, so the first member with R is MR003.
    recommend(3, "S", wrapping(3));
    recommend(2, "R");
    auto w = open();
    kbtest::grabShot(*w, "mm-print-cover");
    EXPECT_THAT(kbtest::layoutFaults(*w), IsEmpty());
    w->Button1_Click(1);
    kbtest::keepShot(w->PicPage->image(), "mm-print-list-preview");
    w->Button1_Click(1);
    kbtest::grabShot(*w, "mm-print-detail");
    EXPECT_THAT(kbtest::layoutFaults(*w), IsEmpty());
    w->Picture2->SwitchScale();
    EXPECT_TRUE(w->Picture2->FullScale());
    kbtest::keepShot(w->PicPage->image(), "mm-print-detail-full");

    const QString pdf = path("report.pdf");
    kbtest::PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    script.printer("Print");
    w->Button1_Click(6);
    // Fatal on failure, as the page count, the text and the images are all read from this file.
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(kbtest::pdfPages(pdf), 3);
    const QString text = kbtest::pdfText(pdf);
    EXPECT_TRUE(text.contains("Substantial Service Performed"));
    EXPECT_TRUE(text.contains("MR003, Ann"));
    for (int page = 1; page <= 3; ++page) {
        const QImage image = kbtest::pdfPage(pdf, page, 60, path(QStringLiteral("page")));
        // Stops before an unreadable page is saved as a picture.
        ASSERT_FALSE(image.isNull());
        kbtest::keepShot(image, QStringLiteral("mm-print-pdf-page%1").arg(page));
    }
}
