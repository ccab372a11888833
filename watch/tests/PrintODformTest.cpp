/*
 * Checks the officer listing form in its on-screen preview and on paper. The fixture seeds two
 * officers for both watches, and open() picks the watch through a global before it builds the
 * form. Printing is examined in two ways: PrinterRecorder keeps the texts, fonts and positions of
 * a print job for exact comparison, while printAllToPdf() produces a real file whose pages are
 * counted and kept as pictures. In both, the recorder or PDF printer and the scripted Print dialog
 * must be ready before a print command is called. After printing, cancelling or failing, the form
 * has to be back on its preview target.
 */
#include "watch/tests/WatchFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/tests/HelpCatcher.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/print/FullLengthMembers.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/PrintODform.h"

#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;

namespace watchtest {

namespace {

// Returns the first operation whose whole text is equal, so "Page 1" would not find "Page 1 of 3",
// and null if there is none. The pointer leads into the given vector and is good only as long as
// that vector lives.
const RecordedOp* find(const std::vector<RecordedOp>& texts, const QString& text)
{
    for (const RecordedOp& op : texts) {
        if (op.Text == text)
            return &op;
    }
    return nullptr;
}

} // namespace

class PrintODformTest : public WatchTest {
protected:
    // Commander Abbot (with a second address line and a grade), Executive
    // Officer Baker (a phone in parentheses, no grade); Abbot completes the
    // form; the next watch is installed on 1 July 2025.
    void listing()
    {
        exec(QStringLiteral("UPDATE Members SET Grade = 'AP', Address = '1 Quay St', Address2 = 'Apt 2', City = 'Portland', "
                            "State = 'ME', Zip = '04101', Phone = '207-555-0101', Email = 'ann@example.org' WHERE Mem_ID = 10"));
        exec(QStringLiteral("UPDATE Members SET Address = '2 Quay St', City = 'Portland', State = 'ME', Zip = '04102', "
                            "Phone = '(207)5550102' WHERE Mem_ID = 20"));
        // The same two officers go into the current and the next watch, so a test can open either
        // listing on the same data.
        for (bool next : {false, true}) {
            addJob(kAbbot, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, next);
            addJob(kBaker, QStringLiteral("S"), QStringLiteral("102"), QStringLiteral("7"), -1, next);
        }
        // Emptied first so that the table holds exactly one row. Its date 20250701 is printed as
        // 07/01/2025, and officer 10 is Abbot, whose name goes on the completion line.
        exec(QStringLiteral("DELETE * FROM HomeSquad"));
        exec(QStringLiteral("INSERT INTO HomeSquad (ODinstall, MM_Officer) VALUES ('20250701', 10)"));
    }
    // The form takes no argument for the watch: gFormResult must be set before it is constructed,
    // "1" for the current watch and "2" for the next. The caller owns the form, and show() is
    // called even if loading failed.
    std::unique_ptr<PrintODform> open(const char* watch)
    {
        gFormResult = QString::fromLatin1(watch);
        auto form = std::make_unique<PrintODform>();
        form->show();
        return form;
    }
    // Print All of a watch's listing into a PDF file of `pages` pages, each
    // kept as a picture named `shot` and its page number.
    void printAllToPdf(const char* watch, int pages, const QString& shot)
    {
        const QString pdf = path(shot + QStringLiteral(".pdf"));
        {
            // The block ends the form, the script and the printer before the file is looked at, so
            // the PDF is examined after printing is completely over.
            kbtest::PdfPrinter printer(pdf);
            kbtest::DialogScript script;
            auto form = open(watch);
            script.printer(QStringLiteral("Print"));
            form->cmdPrintall_Click();
        }
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(kbtest::pdfPages(pdf), pages);
        for (int p = 1; p <= pages; ++p) {
            const QImage page = kbtest::pdfPage(pdf, p, 100, path(shot));
            ASSERT_FALSE(page.isNull()) << p;
            kbtest::keepShot(page, shot + QStringLiteral("-page%1").arg(p));
        }
    }
};

TEST_F(PrintODformTest, TheNextWatchListingIsPrintedOnThreePagesWithItsHeadingRowsAndCompletionLine)
{
    listing();
    // Created before the form, so that it is already in place when the form prints.
    PrinterRecorder printer;
    kbtest::DialogScript script;
    auto form = open("2");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Review / Print K-622 Content"));
    EXPECT_EQ(form->OfficeCount, 27);
    script.printer(QStringLiteral("Print"));
    form->cmdPrintall_Click();
    const SurfaceRecording& rec = printer.recording();
    ASSERT_EQ(rec.documentsEnded(), 1);
    EXPECT_EQ(rec.pagesPrinted(), 3);
    const auto page1 = rec.texts(1);
    // Recorded horizontal positions start 0.25 inch further right than the form's tab stops: the
    // address column at 3.2 is recorded at 2.95 and the phone column at 5.6 at 5.35. Vertical
    // positions are compared without this shift.
    const double margin = 0.25;
    // The name is followed by a comma and the grade, and the comma stays when there is no grade,
    // hence "Bob Baker, ". Phone and mail labels are likewise printed when they have no value.
    for (const char* text : {"KORVATH", "Listing of Squadron Officers and Committee Chairmen for 2025",
             "District # 4    Squadron Gullwing Sound    Acct # 74", "Bridge Officers Will be installed 07/01/2025",
             "Position, Name, Cert", "Address", "Communication", "51701 - Commander", "Ann Abbot, AP", "C100010",
             "1 Quay St", "Apt 2", "Portland", "ME   04101", "(H) 207-555-0101", "(B)", "(E) ann@example.org",
             "Bob Baker, ", "(H)", "(E) ", "51703 - Educational Officer", "Keelbook K-622", "Page 1 of 3"})
        EXPECT_TRUE(find(page1, QString::fromLatin1(text))) << text;
    const RecordedOp* title = find(page1, QStringLiteral("KORVATH"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->Font.Bold());
    EXPECT_NEAR(title->Font.Size, 10, 0.01);
    const RecordedOp* address = find(page1, QStringLiteral("Address"));
    ASSERT_TRUE(address);
    EXPECT_NEAR(rec.inchesX(address->Box.left()), 3.2 - margin, 0.01);
    EXPECT_TRUE(address->Font.Underline);
    const RecordedOp* phone = find(page1, QStringLiteral("(H) 207-555-0101"));
    ASSERT_TRUE(phone);
    EXPECT_NEAR(rec.inchesX(phone->Box.left()), 5.6 - margin, 0.01);
    EXPECT_NEAR(phone->Font.Size, 9, 0.01);
    const RecordedOp* office = find(page1, QStringLiteral("51701 - Commander"));
    // The first line of each column starts at the same height, so the phone stands level with the
    // office title.
    EXPECT_NEAR(rec.inchesY(phone->Box.top()), rec.inchesY(office->Box.top()), 0.01);
    const RecordedOp* footer = find(page1, QStringLiteral("Keelbook K-622"));
    EXPECT_NEAR(rec.inchesY(footer->Box.top()), 10, 0.01);
    EXPECT_NEAR(rec.inchesX(footer->Box.left()), 0.4 - margin, 0.01);
    // The list ends on page 3: only there the completion line.
    const QString completion = QStringLiteral("Date Completed 07/01/2025:  Ann Abbot, AP") + QString(30, u'_');
    EXPECT_FALSE(find(page1, completion));
    EXPECT_FALSE(find(rec.texts(2), completion));
    const RecordedOp* done = find(rec.texts(3), completion);
    ASSERT_TRUE(done);
    EXPECT_NEAR(rec.inchesY(done->Box.top()), 9.7, 0.01);
    EXPECT_TRUE(find(rec.texts(3), QStringLiteral("Page 3 of 3")));
    // Two offices pin down where the second page begins and ends: 51710 must not be on it, 52002
    // must.
    EXPECT_TRUE(find(rec.texts(2), QStringLiteral("51710 - Administrative Officer")) == nullptr);
    EXPECT_TRUE(find(rec.texts(2), QStringLiteral("52002 - Nominating Committee")));
    // After printing the preview is the target again, on page 1.
    EXPECT_EQ(form->TargetFlag, QStringLiteral("S"));
    EXPECT_EQ(form->CurrentPage, 1);
    // The address column was printed at 2.95, so finding 3.2 here shows that the shift for the
    // paper was taken back for the preview.
    EXPECT_NEAR(form->Tabs[1], 3.2, 1e-6);
}

// Every office of the next watch held by a member whose values are as long
// as their fields allow, two office titles of full length, one in
// capitals: printed on A4 and on Letter, every text reads back from the
// paper as stored, whole or cut with the mark, none under 6 points nor past
// the printable edge.
TEST_F(PrintODformTest, EveryListingTextReadsBackWholeOrMarkedWithinThePrintableEdge)
{
    // The titles are changed before the offices are read below, so the expected texts and the
    // printed ones come from the same rows.
    gRefDB->Execute(QStringLiteral("UPDATE Rosetta SET OrgName = 'Vessel Safety Check Committee and Program Examiner' "
                                   "WHERE OrgNum = '54006'"));
    gRefDB->Execute(QStringLiteral("UPDATE Rosetta SET OrgName = 'PUBLIC BOATING COURSE COMMITTEE AND CLASS SCHEDULE' "
                                   "WHERE OrgNum = '55001'"));
    const std::vector<QVariantMap> members = kbtest::fullLengthMembers(27);
    QStringList expected;
    const jet::RecordsetPtr offices
        = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta WHERE SDN = 'S' AND Forder > 0 ORDER BY Forder"));
    // Pairs the offices, in listing order, with the members one by one: the first office gets
    // member 1000, the second 1001. The ASSERT stops the test before an index past the 27 members
    // is used.
    for (size_t i = 0; !offices->EOF_(); ++i, offices->MoveNext()) {
        ASSERT_LT(i, members.size());
        const QVariantMap& m = members[i];
        const auto v = [&](const char* field) { return m[QLatin1String(field)].toString(); };
        const long id = long(1000 + i);
        addMember(id, v("Cert"), v("Last"), v("First"), m);
        // Splits the office code into the two values a job is stored with: 1701 gives "101" from
        // its first, third and fourth characters and "7" from its second.
        const QString code = FieldText(offices, QStringLiteral("DBCode"));
        addJob(id, QStringLiteral("S"), code.left(1) + code.mid(2), code.mid(1, 1), -1, true);
        // These strings must be put together exactly as the form prints them, with three spaces
        // between state and zip and the label in front of each phone and mail value.
        expected << FieldText(offices, QStringLiteral("OrgNum")) + QStringLiteral(" - ")
                + FieldText(offices, QStringLiteral("OrgName"))
                 << kbtest::firstLastGrade(m) << v("Cert") << v("Address") << v("Address2") << v("City")
                 << v("State") + QStringLiteral("   ") + v("Zip") << QStringLiteral("(H) ") + v("Phone")
                 << QStringLiteral("(B) ") + v("BusPhone") << QStringLiteral("(E) ") + v("Email");
    }
    offices->Close();
    exec(QStringLiteral("DELETE * FROM HomeSquad"));
    // Member 1000 holds the first office and also completes the form, so members[0] supplies the
    // name on the completion line.
    exec(QStringLiteral("INSERT INTO HomeSquad (ODinstall, MM_Officer) VALUES ('20250701', 1000)"));
    expected << QStringLiteral("Date Completed 07/01/2025:  ") + kbtest::firstLastGrade(members[0])
            + QString(30, u'_');
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        const QString name = paper == QPageSize::A4 ? QStringLiteral("PrintODform-full-a4")
                                                    : QStringLiteral("PrintODform-full-letter");
        // The page size is set before printAllToPdf() builds its form, so that the listing is laid
        // out for this paper.
        programPrinter().setPageSize(QPageSize(paper));
        printAllToPdf("2", 3, name);
        const kbtest::PdfWords printed = kbtest::readWords(path(name + QStringLiteral(".pdf")));
        // The printable area is worked out from the sheet size found in the PDF itself, so the
        // same check serves A4 and Letter.
        const kbtest::PaperFaults read = kbtest::checkPaper(
            printed, expected, kbtest::printableArea(printed.Sheet), kbtest::Standing::Apart);
        // programPrinter() is shared beyond this loop, so Letter is put back before the results
        // are checked. The preview picture at the end is taken with that size too.
        programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        const std::string what = (name + QStringLiteral(": ") + kbtest::summary(read)).toStdString();
        EXPECT_EQ(read.notWholeNorMarked(), QStringList()) << what;
        EXPECT_EQ(read.PastEdge, QStringList()) << what;
        EXPECT_EQ(read.Small, QStringList()) << what;
        // The office title in capitals is too wide even at 6 points.
        EXPECT_EQ(read.Cut, 1) << what;
    }
    auto form = open("2");
    kbtest::keepShot(form->Picture1->PicPage->grab().toImage(), QStringLiteral("PrintODform-full-preview"));
}

TEST_F(PrintODformTest, TheCurrentWatchPreviewPagesThroughAndSwitchesScale)
{
    listing();
    auto form = open("1");
    // The blanks at both ends belong to the label's text and count in the comparison.
    EXPECT_EQ(form->lblPageNo->text(), QStringLiteral(" Page 1 of 3 pages "));
    EXPECT_FALSE(form->cmdPrev->isEnabled());
    kbtest::grabShot(*form, QStringLiteral("PrintODform"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    const QImage page = form->Picture1->PicPage->grab().toImage();
    kbtest::keepShot(page, QStringLiteral("PrintODform-page1"));
    form->cmdNext_Click();
    EXPECT_TRUE(form->cmdPrev->isEnabled());
    form->cmdNext_Click();
    EXPECT_EQ(form->lblPageNo->text(), QStringLiteral(" Page 3 of 3 pages "));
    kbtest::keepShot(form->Picture1->PicPage->grab().toImage(), QStringLiteral("PrintODform-page3"));
    // From the last page Next goes round to page 1, whereas Previous is disabled on page 1 and
    // does not go round to the last.
    form->cmdNext_Click();
    EXPECT_EQ(form->CurrentPage, 1);
    form->cmdNext_Click();
    form->cmdPrev_Click();
    EXPECT_EQ(form->CurrentPage, 1);
    EXPECT_FALSE(form->cmdPrev->isEnabled());
    // At full scale the page is larger than its pane on purpose.
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());

    // Full scale: the page is dragged within the viewport only.
    form->Picture1->SwitchScale();
    EXPECT_GT(form->PreviewRatio(), 0.7);
    kbtest::grabShot(*form, QStringLiteral("PrintODform-fullscale"));
    QWidget* pic = form->Picture1->PicPage;
    // The press starts one drag that both moves below belong to. Pulled far up and left, the page
    // must stop while its right and bottom edges still reach those of the pane; pulled far down
    // and right, its top left corner must not come inside.
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(pic, QPoint(-2000, -3000));
    EXPECT_GE(pic->x() + pic->width(), form->Picture1->width());
    EXPECT_GE(pic->y() + pic->height(), form->Picture1->height());
    QTest::mouseMove(pic, QPoint(3000, 3000));
    EXPECT_LE(pic->x(), 0);
    EXPECT_LE(pic->y(), 0);
    QTest::mouseRelease(pic, Qt::LeftButton);

    kbtest::HelpCatcher help;
    // The key goes to a button and not to the window, so this also shows that help for the form is
    // reached from one of its controls.
    QTest::keyClick(form->cmdNext, Qt::Key_F1);
    EXPECT_EQ(help.context, 3508);
}

TEST_F(PrintODformTest, ADistrictListingHasFourPagesAndTheHoldersSquadrons)
{
    useDistrict();
    gSquadNo = kbtest::HqSim::kUnit;
    addJob(kCarver, QStringLiteral("D"), QStringLiteral("101"), QStringLiteral("7"), 0);
    {
        // The recorder lives in this block only, so it is gone when printAllToPdf() below sets up
        // its own PDF printer.
        PrinterRecorder printer;
        kbtest::DialogScript script;
        auto form = open("1");
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Review / Print K-621 Content"));
        // Three steps from page 1 reach page 4, the last one of a district listing; a squadron
        // listing has three.
        for (int i = 0; i < 3; ++i)
            form->cmdNext_Click();
        EXPECT_EQ(form->lblPageNo->text(), QStringLiteral(" Page 4 of 4 pages "));
        kbtest::grabShot(*form, QStringLiteral("PrintODform-district-page4"));
        EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
        script.printer(QStringLiteral("Print"));
        form->cmdPrintall_Click();
        const SurfaceRecording& rec = printer.recording();
        EXPECT_EQ(rec.pagesPrinted(), 4);
        const auto page1 = rec.texts(1);
        // The current watch has its own headings, and a district's unit line leaves out the
        // squadron name. Each holder's squadron is added to the first column instead.
        for (const char* text : {"Listing of Current District Officers and Committee Chairmen.",
                 "District # 4    Acct # 74", "Currently Serving Officers", "Position, Name, Cert, Squadron",
                 "41701 - District Commander", "Tern Harbor"})
            EXPECT_TRUE(find(page1, QString::fromLatin1(text))) << text;
        EXPECT_FALSE(find(page1, QStringLiteral("District # 4    Acct # 74"))->Font.Bold());
        EXPECT_TRUE(find(rec.texts(4), QStringLiteral("Page 4 of 4")));
    }
    printAllToPdf("1", 4, QStringLiteral("PrintODform-district-pdf"));
}

// Goes through a real PDF file where the first test uses the recorder, and expects the same three
// pages.
TEST_F(PrintODformTest, PrintAllMakesAPdfOfThreePages)
{
    listing();
    printAllToPdf("2", 3, QStringLiteral("PrintODform-pdf"));
}

TEST_F(PrintODformTest, APrintFailureEndsTheJobAndIsToldWhileCancelStaysSilent)
{
    listing();
    PrinterRecorder printer;
    kbtest::DialogScript script;
    auto form = open("1");
    // Moves off page 1 so that the two cancelled commands can be told apart: Print Page leaves
    // page 2 in view, Print All ends on page 1.
    form->cmdNext_Click();
    script.cancel(QStringLiteral("Print"));
    form->cmdPrintpage_Click();
    EXPECT_EQ(form->CurrentPage, 2);
    script.cancel(QStringLiteral("Print"));
    form->cmdPrintall_Click();
    EXPECT_EQ(form->CurrentPage, 1);
    // Cancelling must happen before anything is sent to the printer, so not even a document has
    // been started.
    EXPECT_EQ(printer.recording().calls(), 0);

    // The third call to the printer fails, in the middle of the job. The document must then be
    // killed and not left open, the error shown, and the form returned to its preview.
    printer.recording().failOnCall(3, Error(75, QStringLiteral("Disk full"), QStringLiteral("Printer")));
    script.printer(QStringLiteral("Print"));
    script.msgBox(QStringLiteral("Print OD form, Print Page"));
    form->cmdPrintpage_Click();
    EXPECT_EQ(printer.recording().documentsKilled(), 1);
    EXPECT_FALSE(printer.recording().inDocument());
    EXPECT_EQ(form->TargetFlag, QStringLiteral("S"));
    // The preview's own tab stop is back at 0.4, so the shift made for the paper is undone after a
    // failure too.
    EXPECT_NEAR(form->Tabs[0], 0.4, 1e-6);
}

TEST_F(PrintODformTest, AHolderOutsideTheRosterShownPrintsAsAVacancy)
{
    listing();
    // Tags Abbot alone, so with gViewTagged set Baker is outside the roster shown although he
    // still holds his office.
    exec(QStringLiteral("UPDATE Members SET Tag = (Mem_ID = 10)"));
    gViewTagged = true;
    auto form = open("1");
    // The flag is global and is cleared as soon as the form has loaded; the lists checked below
    // are already filled by then.
    gViewTagged = false;
    EXPECT_EQ(form->HolderName.value(1), QStringLiteral("Ann Abbot, AP"));
    EXPECT_EQ(form->OfficeText.value(2), QStringLiteral("51702 - Executive Officer"));
    // Entries are numbered from 1, so 2 is the Executive Officer. The office title stays while the
    // holder's details are blank. value() also gives an empty string for an index past the end, so
    // a list that is too short would pass as well.
    for (const QStringList* row : {&form->HolderName, &form->HolderCert, &form->HolderAddress, &form->HolderHomePhone,
             &form->HolderEmail})
        EXPECT_TRUE(row->value(2).isEmpty());
}

TEST_F(PrintODformTest, WithoutOfficesOrAUnitRowTheListingHasItsFrameAndBlanksOnly)
{
    gRefDB->Execute(QStringLiteral("DELETE * FROM Rosetta"));
    // A stored holder does not bring his office into the listing: with no offices in the reference
    // table the count stays 0.
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"), -1, true);
    exec(QStringLiteral("DELETE * FROM HomeSquad"));
    PrinterRecorder printer;
    kbtest::DialogScript script;
    auto form = open("2");
    EXPECT_EQ(form->OfficeCount, 0);
    EXPECT_TRUE(form->InstallDate.isEmpty());
    EXPECT_TRUE(form->CompletingOfficer.isEmpty());
    script.printer(QStringLiteral("Print"));
    form->cmdPrintall_Click();
    const SurfaceRecording& rec = printer.recording();
    // The number of pages does not depend on the number of offices: an empty squadron listing
    // still has three.
    EXPECT_EQ(rec.pagesPrinted(), 3);
    // Without a HomeSquad row both the date and the name are empty, which leaves the two blanks
    // after the colon and then the line of 30 underscores.
    const QString completion = QStringLiteral("Date Completed :  ") + QString(30, u'_');
    // The exact count shows that page 1 holds its frame and nothing else, such as a stray label
    // for an office that is not there.
    EXPECT_EQ(rec.texts(1).size(), 11u);
    for (const QString& text : {QStringLiteral("Listing of Squadron Officers and Committee Chairmen for "),
             QStringLiteral("Bridge Officers Will be installed ") + QString(12, u'_'), completion})
        EXPECT_TRUE(find(rec.texts(1), text)) << text.toStdString();
    // The list ends on page 1, so every page carries the completion line.
    for (int p = 2; p <= 3; ++p)
        EXPECT_TRUE(find(rec.texts(p), completion)) << p;
}

TEST_F(PrintODformTest, WithoutAPrinterThePreviewIsALetterPageAndPrintingSaysSo)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    listing();
    const QString saved = programPrinter().outputFileName();
    // Clearing the output file leaves the shared printer with neither a device nor a file to print
    // to. The name is put back once the print command has returned.
    programPrinter().setOutputFileName(QString());
    kbtest::DialogScript script;
    auto form = open("1");
    // About 0.537, the scale at which the whole page fits the preview.
    EXPECT_NEAR(form->PreviewRatio(), 8500.0 / 15840, 0.01);
    // The Print dialog is still accepted first; the message that no printer is installed comes
    // after it, which fixes the order of the script.
    script.printer(QStringLiteral("Print"));
    script.msgBox(QStringLiteral("482: No printer is installed"));
    form->cmdPrintpage_Click();
    programPrinter().setOutputFileName(saved);
    // The box names this window, not the roster printer.
    EXPECT_EQ(script.seen().back().title, QStringLiteral("Review / Print K-622 Content"));
    EXPECT_TRUE(script.seen().back().text.contains(QStringLiteral("Print to File (PDF)")));
    EXPECT_EQ(form->TargetFlag, QStringLiteral("S"));
    EXPECT_EQ(form->CurrentPage, 1);
}

TEST_F(PrintODformTest, AnUnreadableReferenceDatabaseKeepsTheWindowClosed)
{
    // Closed before the form is built, so the failure happens while it loads. open() still calls
    // show(), and the window must stay hidden all the same.
    gRefDB->Close();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Print OD form, form load"));
    auto form = open("1");
    EXPECT_TRUE(form->LoadFailed);
    EXPECT_FALSE(form->isVisible());
}

} // namespace watchtest
