// The district report window on real report and district databases: load,
// the two sections with their editing, Add and Rem, Fill and the council
// look-up, the file commands, the submission and the pictures of the window.
#include "addins/district_history/K536grid.h"
#include "addins/common/About.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/PrintPreview.h"
#include "addins/common/tests/PrintedText.h"
#include "addins/common/tests/ReloadWalk.h"
#include "addins/common/tests/WindowFixture.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/tests/DistrictFixture.h"
#include "addins/common/AddinErrors.h"
#include "platform/settings/Keyring.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/HandlerErrors.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace kbaddin;

// Each test opens the real window on fresh files with open() and then works it either through key
// presses and menu actions or by calling its handlers directly. Results are looked for in three
// places: the widgets, the report values in memory, and the database file. Which of them has
// changed at a given moment is often the point of the test, since some commands write at once and
// others wait for the next save.
class K536gridTest : public addintest::WindowTest<addintest::DistrictTest, K536grid> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startWithReportDB();
        // Set again for each test, because the scheme is a global that a test may change.
        gColorScheme = QStringLiteral("color");
    }
    // Compares only the beginning of each entry, as the entries hold more than the last name. If
    // several match, the last one stays chosen; if none does, the choice is left as it was.
    void selectMember(const QString& last)
    {
        for (int i = 0; i < window->cmbName->count(); ++i)
            if (window->cmbName->itemText(i).startsWith(last))
                window->cmbName->setCurrentIndex(i);
    }
    // Types a text into a box and leaves it, as a user does.
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        // Clears the box by key even when there is nothing to type, so type(box, QString()) leaves
        // it empty.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        // Moving the focus away is part of the entry: it lets the window run what it does when a
        // box is left.
        window->txtFind->setFocus();
    }
    // Chooses an activity topic, pastes a text into it and leaves it.
    void paste(int topic, const QString& text)
    {
        // The topic comes first, since all topics share the one text box and the paste goes to the
        // chosen one.
        window->OptActivities[size_t(topic)]->setChecked(true);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(window->txtActivities, Qt::Key_V, Qt::ControlModifier);
        window->txtFind->setFocus();
    }
    // "Preview and Print", then Print All to a PDF file; the text of each
    // printed page.
    QStringList printFromWindow()
    {
        const QString pdf = dataFolder() + QStringLiteral("k539.pdf");
        {
            // The printer and the script live only in this block, so both are gone before the PDF
            // is read below.
            kbtest::PdfPrinter printer(pdf);
            kbtest::DialogScript script;
            script
                .modal(QStringLiteral("DistrictPreview"),
                    [](QWidget* form) {
                        form->show();
                        static_cast<PrintPreview*>(form)->cmdPrintAll_Click();
                    })
                .printer(QString());
            window->mnuPrintPreview->trigger();
        }
        QStringList pages;
        // Page numbers count from 1 here while the list counts from 0, so printed page 5 is
        // pages[4]. Giving the same number to -f and -l takes out a single page, and trimming lets
        // a test ask what a page starts with.
        for (int p = 1; p <= kbtest::pdfPages(pdf); ++p)
            pages << kbtest::runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"), QString::number(p),
                    QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                         .trimmed();
        // Pictures are kept of the pages around which the breaks of the long texts fall; a shorter
        // print simply has fewer of them.
        for (int p : {5, 6})
            if (p <= pages.size())
                kbtest::keepShot(kbtest::pdfPage(pdf, p, 60, dataFolder() + QStringLiteral("page")),
                    QStringLiteral("k539_window_page%1").arg(p));
        return pages;
    }
    // Long texts for meetings and district awards and `information` words of
    // additional information, typed into the window and printed.
    QStringList printLongTexts(int information)
    {
        open();
        // Topic 0 is meetings, 4 is district awards and 7 is additional information. Only the last
        // length varies between the tests, so the pages before it break in the same places.
        paste(0, addintest::numberedWords(1, 700));
        paste(4, addintest::numberedWords(1000, 450));
        paste(7, addintest::numberedWords(3000, information));
        return printFromWindow();
    }
    // Presses Return on a cell by calling the grid's handler with 13, the code of that key. On an
    // editable cell this opens Edittext.
    void enterOn(int row, int col)
    {
        window->Grid->setRow(row);
        window->Grid->setCol(col);
        int enter = 13;
        window->Grid_KeyPress(enter);
    }
};

// An error raised in a handler, ours or any other, is told in the add-in's
// words and the window stays.
TEST_F(K536gridTest, AHandlerThatRaisesIsToldAndTheWindowStays)
{
    auto& w = open();
    // Covers two kinds of error: a database error with its own number, and a C++ exception from
    // outside the add-in, which is told under number 51 with the exception's own text.
    kbtest::expectHandlerErrorsTold(ReportHandlerError, QStringLiteral("3021: No current record.\nIn: a window event"),
        QStringLiteral("51: Unexpected error: map::at"));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(K536gridTest, LoadShowsTheReportWithNoSectionChosen)
{
    K536grid& w = open();
    EXPECT_EQ(w.lblDist->text(), QStringLiteral("23"));
    EXPECT_EQ(w.lblSno->text(), QStringLiteral("2300"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form ") + districtReport());
    // Until a section is chosen there is nothing for the grid to show, so it stays hidden and the
    // frame keeps its general title.
    EXPECT_TRUE(w.Grid->isHidden());
    EXPECT_EQ(w.Frame2->title(), QStringLiteral("Members Recognized By Name"));
    EXPECT_EQ(w.txtDate->text(), ShowDate(QDate::currentDate()));
    EXPECT_EQ(w.txtTitle->text(), QStringLiteral("Historian"));
    EXPECT_EQ(SubO_Address, QStringLiteral("5 Dune Rd"));
    // Members with their squadron's code in a district database.
    EXPECT_EQ(w.cmbName->count(), 6);
    // Open and Close Archive exclude each other: with the current report in use only Open is
    // offered.
    EXPECT_TRUE(w.mnuFileOpen->isEnabled());
    EXPECT_FALSE(w.mnuFileCloseArchive->isEnabled());
}

TEST_F(K536gridTest, TheWindowInBothSchemesWithEachSection)
{
    for (const char* scheme : {"color", "mono"}) {
        // Set before open(), so that the window is built in this scheme; closing it at the end of
        // the round makes the next one start anew.
        gColorScheme = QLatin1String(scheme);
        K536grid& w = open();
        for (int section = 0; section < 2; ++section) {
            w.OptGrid[size_t(section)]->setChecked(true);
            // Section 0 goes with topic 0 and section 1 with topic 4, so the pictures show two
            // different topics as well.
            w.OptActivities[size_t(section * 4)]->setChecked(true);
            // Edittext is passed as an exception because it is the edit box that opens over a grid
            // cell.
            EXPECT_EQ(kbtest::layoutFaults(w, {w.Edittext}), QStringList()) << scheme << section;
            kbtest::grabShot(w, QStringLiteral("k536grid_%1_%2").arg(QLatin1String(scheme)).arg(section));
        }
        closeWindow();
    }
}

// The columns reach the vertical scroll bar (the officers) or the grid's
// edge (the council, whose rows all show): no empty band at the right, and
// no horizontal bar while every column shows, from the moment the section
// is chosen.
TEST_F(K536gridTest, TheColumnsFillTheGridUpToItsScrollBar)
{
    K536grid& w = open();
    for (int section : {0, 1}) {
        w.OptGrid[size_t(section)]->setChecked(true);
        // Checked once before any event has run and once after, so a layout that only comes right
        // later fails in the first round.
        for (bool eventsRun : {false, true}) {
            if (eventsRun)
                QApplication::processEvents();
            // The 121 officer rows need the vertical bar; the six council rows do not.
            EXPECT_EQ(w.Grid->verticalScrollBar()->isVisible(), section == 0) << section << eventsRun;
            EXPECT_FALSE(w.Grid->horizontalScrollBar()->isVisible()) << section << eventsRun;
            int columns = 0;
            // Each width is turned from twips into pixels by itself and then added. Converting the
            // sum instead could round differently and miss the viewport's width by a few pixels.
            for (int c = 0; c < w.Grid->Cols(); ++c)
                columns += kb::toPixelsX(w.Grid->ColWidth(c));
            EXPECT_EQ(columns, w.Grid->viewport()->width()) << section << eventsRun;
        }
        kbtest::grabShot(*w.Grid, QStringLiteral("k536grid_columns_%1").arg(section));
    }
}

TEST_F(K536gridTest, OfficerSectionEditingKeepsOnlyNamesRankAndGrade)
{
    K536grid& w = open();
    w.OptGrid[0]->setChecked(true);
    EXPECT_EQ(w.Frame2->title(), QStringLiteral("Elected,  Appointed and Other Officers "));
    // Grid rows and list places agree: what is typed in row 2 arrives in gOfficerList(2). Heading
    // rows such as row 1 take a place too, so they must not be left out when counting.
    EXPECT_EQ(w.Grid->Rows(), 121);
    EXPECT_EQ(w.Grid->TextMatrix(1, 0), QStringLiteral("BRIDGE OFFICERS:"));
    // A heading row opens no edit box.
    enterOn(1, 2);
    EXPECT_TRUE(w.Edittext->isHidden());
    enterOn(2, 2);
    ASSERT_TRUE(w.Edittext->isVisible());
    // Add is switched off while a cell is being edited and comes back once the edit has ended.
    EXPECT_FALSE(w.cmdAdd->isEnabled());
    // The blanks around the name are dropped when Return takes the edit over.
    w.Edittext->setText(QStringLiteral("  Keel  "));
    QTest::keyClick(w.Edittext, Qt::Key_Return);
    EXPECT_EQ(gOfficerList(2).Last, QStringLiteral("Keel"));
    EXPECT_TRUE(w.cmdAdd->isEnabled());
    // An edit of the office or certificate vanishes; Escape keeps the cell.
    enterOn(3, 1);
    w.Edittext->setText(QStringLiteral("E999999"));
    // Tab ends an edit just as Return does, so the refused column is tried with this key.
    QTest::keyClick(w.Edittext, Qt::Key_Tab);
    EXPECT_EQ(w.Grid->TextMatrix(3, 1), QString());
    enterOn(2, 3);
    w.Edittext->setText(QStringLiteral("Nobody"));
    QTest::keyClick(w.Edittext, Qt::Key_Escape);
    EXPECT_EQ(w.Grid->TextMatrix(2, 3), QString());
    EXPECT_TRUE(w.Edittext->isHidden());
}

TEST_F(K536gridTest, AddFillsTheFirstFreeNominatingRowAndTheCouncilSavesAtOnce)
{
    K536grid& w = open();
    w.OptGrid[0]->setChecked(true);
    selectMember(QStringLiteral("Adams"));
    // The chosen row lies among the nominating rows, 22 to 30, where Add looks for the first free
    // one. Row 22 is empty, so the name goes there and row 25 stays free.
    w.Grid->setRow(25);
    w.cmdAdd_Click();
    EXPECT_EQ(gOfficerList(22).Last, QStringLiteral("Adams"));
    EXPECT_EQ(w.Grid->TextMatrix(22, 1), QStringLiteral("E100001"));
    EXPECT_TRUE(gOfficerList(25).Last.isEmpty());
    // Row 31 is outside that range, so here the name goes into the chosen row itself.
    w.Grid->setRow(31);
    w.cmdAdd_Click();
    EXPECT_EQ(gOfficerList(31).Last, QStringLiteral("Adams"));

    w.OptGrid[1]->setChecked(true);
    // One heading row and the five squadrons; row 2 is Heron Quay.
    EXPECT_EQ(w.Grid->Rows(), 6);
    w.Grid->setRow(2);
    selectMember(QStringLiteral("Clark"));
    w.cmdAdd_Click();
    // No save command was given: in the council section Add writes to the file itself, and so does
    // Rem below.
    EXPECT_EQ(stored(QStringLiteral("SELECT Last FROM SqdCdr WHERE Squadron = 'Heron Quay'")).toString(),
        QStringLiteral("Clark"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Confirm removal"), kb::vbYes);
        w.cmdRemove_Click();
    }
    // The removed name is stored as NULL and not as an empty text.
    EXPECT_TRUE(stored(QStringLiteral("SELECT Last FROM SqdCdr WHERE Squadron = 'Heron Quay'")).isNull());
    // The squadron's number comes back with the refill.
    EXPECT_EQ(w.Grid->TextMatrix(2, 1), QStringLiteral("2324"));
    // A click in the From box leaves no member for Add.
    QTest::mouseClick(w.txtFrom, Qt::LeftButton);
    EXPECT_EQ(w.cmbName->currentIndex(), -1);
}

TEST_F(K536gridTest, FillTakesTheDistrictPostsAndTheCouncil)
{
    K536grid& w = open();
    // Every nominating row gets a name first, so that the rows Fill leaves alone can be told from
    // the ones it writes.
    for (int row = 22; row <= 30; ++row)
        gOfficerList(row).Last = QStringLiteral("Earlier");
    {
        kbtest::DialogScript script;
        // Without dates Fill stops before it asks about overwriting, and nothing has changed.
        script.msgBox(QStringLiteral("Cannot search database without watch year dates."));
        w.mnuFileFill_Click();
    }
    EXPECT_EQ(gOfficerList(22).Last, QStringLiteral("Earlier"));
    // The posts are looked up for a watch year, so both dates must be set before Fill gets as far
    // as its question.
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("This action will overwrite"), kb::vbYes);
        w.mnuFileFill_Click();
    }
    // Three district nominating members in MemberCom order; the rest kept.
    EXPECT_EQ(gOfficerList(22).Last, QStringLiteral("Brown"));
    // Three members are found for nine rows: 22 to 24 are replaced, while 25 and those after it
    // keep what they had.
    EXPECT_EQ(gOfficerList(23).Last, QStringLiteral("Clark"));
    EXPECT_EQ(gOfficerList(24).Last, QStringLiteral("Ford"));
    EXPECT_EQ(gOfficerList(25).Last, QStringLiteral("Earlier"));
    EXPECT_EQ(gOfficerList(6).Last, QStringLiteral("Brown"));
    // Active members written at once; commanders at the next save.
    EXPECT_EQ(stored(QStringLiteral("SELECT ActMem FROM SqdCdr WHERE Squadron = 'Briarport'")).toString(),
        QStringLiteral("2"));
    // This commander is checked in memory only, as Fill has not yet written it to the file.
    EXPECT_EQ(gCouncilList(1).Last, QStringLiteral("Adams"));
    EXPECT_EQ(gCouncilList(2).ActMem, QStringLiteral("1"));
    // A squadron for which no commander is found ends up with an empty name.
    EXPECT_TRUE(gCouncilList(3).Last.isEmpty());
    EXPECT_TRUE(w.OptGrid[0]->isChecked());
    // Fill also chooses the officer section and fills the grid again, so the new names show
    // without a further click.
    EXPECT_EQ(w.Grid->TextMatrix(22, 2), QStringLiteral("Brown"));
}

TEST_F(K536gridTest, TheSubmittedAddressDecodesBackToItsValues)
{
    K536grid& w = open();
    // These characters have a meaning in a web address. Put in as they are, the & would end the
    // value after "a" and the # would cut off all that follows, so the values match only if they
    // were encoded.
    SubO_Email = QStringLiteral("a&b=c#d@example.org");
    SubO_Cert = QStringLiteral("E100005");
    gUserPW = QStringLiteral("p&ss=w#rd");
    Year = QStringLiteral("2017");
    // Collects the addresses the window opens, so the test can take them apart.
    kbtest::OpenedUrls opened;
    w.mnuSubmit_Click();
    ASSERT_EQ(opened.urls().size(), 1);
    EXPECT_EQ(submitted(opened, "OrgNum"), QStringLiteral("2300"));
    EXPECT_EQ(submitted(opened, "Email"), SubO_Email);
    EXPECT_EQ(submitted(opened, "PassWord"), gUserPW);
    EXPECT_EQ(submitted(opened, "HistYear"), QStringLiteral("2017"));
    EXPECT_EQ(submitted(opened, "FileName"), dataFolder() + QStringLiteral("k539_upload.txt"));
    // The upload file is written as part of submitting, since the address only names it.
    EXPECT_TRUE(QFile::exists(gUploadPath));
    // Without the password nothing is saved or opened.
    gUserPW.clear();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot submit without updater password"));
    w.mnuSubmit_Click();
    // The list still holds the address from the first submission, so 1 means that nothing was
    // added.
    EXPECT_EQ(opened.urls().size(), 1);
}

TEST_F(K536gridTest, ADatabaseErrorInALookUpIsToldAndTheWindowStays)
{
    K536grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    // Closed after open(), so the window is already up and the look-up in Fill is the first to
    // meet the closed recordset.
    gMemberComRS->Close();
    kbtest::DialogScript script;
    // The question comes first and is answered Yes; the error is raised after it, and its message
    // names the handler.
    script.msgBox(QStringLiteral("This action will overwrite"), kb::vbYes).msgBox(QStringLiteral("mnuFileFill_Click"));
    w.mnuFileFill_Click();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(K536gridTest, ArchiveOpenAndCloseKeepTheCurrentReportInUse)
{
    K536grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    // The years 2016 and 2017 of the two dates give the 1617 in the name.
    const QString archive = dataFolder() + QStringLiteral("k539_DTT_1617A.mdb");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as ") + archive);
        w.mnuFileAchive_Click();
    }
    EXPECT_TRUE(QFile::exists(archive));
    // The test takes the archive into use by hand instead of through the chooser. Both paths must
    // be set, and MenuControl called after them, for the menu to follow.
    gReportDBPath = archive;
    gReportBakPath = dataFolder() + QStringLiteral("k539_DTT_1617A.bak");
    CopyOver(archive, gReportBakPath);
    w.MenuControl();
    EXPECT_TRUE(w.mnuFileCloseArchive->isEnabled());
    w.mnuFileCloseArchive_Click();
    // Closing the archive puts the current report's path back and deletes the archive's backup,
    // which was needed only while it was open.
    EXPECT_EQ(gReportDBPath, districtReport());
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("k539_DTT_1617A.bak")));
    EXPECT_FALSE(w.mnuFileCloseArchive->isEnabled());
}

// How often a text stands on the pages.
int timesOn(const QStringList& pages, const QString& text)
{
    // Counted page by page, so a heading printed again on a later page shows up as a second one.
    int n = 0;
    for (const QString& page : pages)
        n += int(page.count(text));
    return n;
}

TEST_F(K536gridTest, SectionSixAndTheOfficerBlockStartPagesOfTheirOwnOnPaper)
{
    // Section V ends on page 4 below its line 41: Section VI starts page 5;
    // Section VI ends on page 5 below its line 41: the officer block starts
    // page 6.
    const QStringList pages = printLongTexts(150);
    // Stops the test here if a page is missing, as the lines below index the list without
    // checking.
    ASSERT_EQ(pages.size(), 6);
    EXPECT_FALSE(pages[3].contains(QStringLiteral("SECTION VI")));
    EXPECT_TRUE(pages[4].startsWith(QStringLiteral("SECTION VI - AWARDS OR RECOGNITION MADE OR RECEIVED")));
    EXPECT_TRUE(pages[5].startsWith(QStringLiteral("Submitting Officer:")));
    EXPECT_EQ(timesOn(pages, QStringLiteral("Submitting Officer:")), 1);
    // A section moved to a new page as a whole is not a continuation and gets no such line.
    EXPECT_EQ(timesOn(pages, QStringLiteral("Continued:")), 0);
}

TEST_F(K536gridTest, ATextLongerThanAPageContinuesOnPaper)
{
    const QStringList pages = printLongTexts(1400);
    ASSERT_EQ(pages.size(), 7);
    // These are printed pages 6 and 7, hence the p + 1 in the message. The text begins earlier,
    // and its heading is printed just that once.
    for (int p : {5, 6})
        EXPECT_TRUE(pages[p].startsWith(QStringLiteral("Continued:"))) << p + 1;
    EXPECT_EQ(timesOn(pages, QStringLiteral("D. ADDITIONAL INFORMATION:")), 1);
    EXPECT_EQ(timesOn(pages, QStringLiteral("Submitting Officer:")), 1);
    // The officer block follows the end of the text on the last page, so here it does not start a
    // page of its own.
    EXPECT_TRUE(pages[6].contains(QStringLiteral("Submitting Officer:")));
}

TEST_F(K536gridTest, AbandonGoesBackToTheLastSaveAndNewStartsAnEmptyReport)
{
    K536grid& w = open();
    // The date boxes take six digits, month first: 090116 is Sep 1, 2016. With 083117 in the other
    // box the archive below is named 1617.
    type(w.txtFrom, QStringLiteral("090116"));
    type(w.txtTo, QStringLiteral("083117"));
    type(w.txtPub, QStringLiteral("Saved Log"));
    w.mnuFileSave->trigger();
    type(w.txtPub, QStringLiteral("Edited"));
    w.mnuFileRevert->trigger();
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("Saved Log"));
    // Both are checked because going back has to reset the value in memory as well as the box;
    // otherwise the next save would bring the edit back.
    EXPECT_EQ(PubName, QStringLiteral("Saved Log"));
    // "Start a New K-539" archives the report and shows an empty one.
    w.mnuFileNew->trigger();
    const QString archive = dataFolder() + QStringLiteral("k539_DTT_1617A.mdb");
    EXPECT_EQ(scalar(archive, QStringLiteral("SELECT PubName FROM Misc"), false).toString(), QStringLiteral("Saved Log"));
    EXPECT_TRUE(w.txtPub->text().isEmpty());
    EXPECT_TRUE(stored(QStringLiteral("SELECT PubName FROM Misc")).isNull());
    // The new report takes over the path of the old one, so only the archive has a name of its
    // own.
    EXPECT_EQ(gReportDBPath, districtReport());
}

TEST_F(K536gridTest, RefreshReadsTheDistrictAgainAndKeepsTheReport)
{
    K536grid& w = open();
    // Typed but not saved. The refresh has to read the district again without dropping it.
    type(w.txtPub, QStringLiteral("Kept"));
    // Added behind the window's back: its open recordset is expected to show the row after the
    // refresh.
    exec(districtPath(),
        QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Last, First, Squadron, District) "
                       "VALUES (7, 'E100007', 'Gray', 'Gil', '2330', '23')"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("have been refreshed"));
        w.mnuFileRefresh->trigger();
    }
    // As in DAO, the count is complete only once the last row has been reached. The six members
    // and the new one make seven.
    gMembersRS->MoveLast();
    EXPECT_EQ(gMembersRS->RecordCount(), 7);
    EXPECT_EQ(PubName, QStringLiteral("Kept"));
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("Kept"));
}

TEST_F(K536gridTest, TheChooserOpensAnArchiveThatCanBecomeTheCurrentReportAndDeletesIt)
{
    K536grid& w = open();
    type(w.txtFrom, QStringLiteral("090116"));
    type(w.txtTo, QStringLiteral("083117"));
    type(w.txtPub, QStringLiteral("Old year"));
    const QString archive = dataFolder() + QStringLiteral("k539_DTT_1617A.mdb");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as ") + archive);
        w.mnuFileAchive->trigger();
    }
    // Typed after archiving, so the archive and the current report now differ and the checks can
    // tell which one is shown.
    type(w.txtPub, QStringLiteral("This year"));
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("ChangeDB"), [](QWidget* dialog) {
            auto* chooser = static_cast<ChangeDB*>(dialog);
            chooser->show();
            // The chooser lists the archive alone; the current report is not among its entries.
            ASSERT_EQ(chooser->List1->count(), 1);
            EXPECT_EQ(chooser->List1->item(0)->text(), QStringLiteral("k539_DTT_1617A.mdb"));
            chooser->List1->setCurrentRow(0);
            EXPECT_EQ(kbtest::layoutFaults(*chooser), QStringList());
            kbtest::grabShot(*chooser, QStringLiteral("k539_chooser_open"));
            chooser->cmdOpen_Click();
        });
        w.mnuFileOpen->trigger();
    }
    // From here on the window works on the archive, and the title and the menu follow: it can be
    // saved as the current report, but no other archive can be opened.
    EXPECT_EQ(gReportDBPath, archive);
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("Old year"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form ") + archive);
    EXPECT_TRUE(w.mnuFileSaveAs->isEnabled());
    EXPECT_FALSE(w.mnuFileOpen->isEnabled());
    // "Save Archive As Current": the archive as opened becomes this year's
    // report, and its pair is in use again.
    w.mnuFileSaveAs->trigger();
    EXPECT_EQ(gReportDBPath, districtReport());
    EXPECT_EQ(gReportBakPath, districtBak());
    // "This year" is gone from the current report, replaced by the archive's contents, and the
    // backup has been brought in line with it.
    EXPECT_EQ(stored(QStringLiteral("SELECT PubName FROM Misc")).toString(), QStringLiteral("Old year"));
    EXPECT_EQ(scalar(districtBak(), QStringLiteral("SELECT PubName FROM Misc"), false).toString(),
        QStringLiteral("Old year"));
    EXPECT_FALSE(w.mnuFileSaveAs->isEnabled());
    EXPECT_TRUE(QFile::exists(archive));
    // Delete mode lists the archive and removes it with its backup.
    deleteTheArchive(QStringLiteral("k539_chooser_delete"));
    // The archive outlived being made the current report; only the delete removes it, together
    // with its backup.
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("k539_DTT_1617A.bak")));
}

// Each reload ends the topic being edited and the date boxes' entry (see
// the squadron window's walk).
class K536WalkTest : public K536gridTest {
protected:
    // The first activation's upgrade puts the walk's page into the report.
    void SetUp() override
    {
        K536gridTest::SetUp();
        // Must be set after the base SetUp and before a test calls open(), as the upgrade copies
        // the value into the file when the window is first activated.
        gHistorianURL = addintest::kWalkPage;
    }
    addintest::WalkKind walkKind() const
    {
        return {[](const QString& prefix) {
                    // Every topic gets a text with its own number, such as " text 3" for index 3,
                    // so a text stored under the wrong topic is noticed.
                    for (size_t i = 0; i < DistrictActivityText.size(); ++i)
                        DistrictActivityText[i] = prefix + QStringLiteral(" text %1").arg(i);
                },
            7, 2, 2, QString(), [] { return SaveDistrictReport(); }, QStringLiteral("DistrictPreview"), dataFolder()};
    }
};

class K536ReloadTest : public K536WalkTest, public testing::WithParamInterface<addintest::ReloadCase> { };

TEST_P(K536ReloadTest, EveryStoredTableStaysAsItWas)
{
    K536grid& w = open();
    // The steps are shared with other windows; walkKind() supplies what is particular to this one,
    // including how its texts are filled and saved.
    addintest::walkThroughReload(w, walkKind(), GetParam());
}

// One test for each case in the shared list, so a case added there runs here without a change.
INSTANTIATE_TEST_SUITE_P(
    Walks, K536ReloadTest, testing::ValuesIn(addintest::everyReloadCase()), addintest::reloadCaseName);

class K536TypedReloadTest : public K536WalkTest, public testing::WithParamInterface<addintest::TypedCase> { };

TEST_P(K536TypedReloadTest, WhatWasTypedIsSavedFirst)
{
    K536grid& w = open();
    // Unlike the walk above, this one leaves typed text behind when the reload comes, and it must
    // reach the file first.
    addintest::typeThenReload(w, walkKind(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Walks, K536TypedReloadTest, testing::ValuesIn(addintest::everyTypedCase()), addintest::typedCaseName);

// A click on the topic already chosen gives its box the focus back with
// the caret at the end, so that what is typed next is kept.
TEST_F(K536gridTest, AClickOnTheChosenTopicTypesAtTheEndOfItsText)
{
    open();
    typeAfterAClickOnTheChosenTopic();
    // The typed word stands behind the stored text. With the caret at the start it would come in
    // front, and with the text selected it would replace it.
    EXPECT_EQ(stored(QStringLiteral("SELECT Meetings FROM Activities")).toString(),
        QStringLiteral("Ten meetings Ocelot"));
}

TEST_F(K536gridTest, SubmissionRefusals)
{
    K536grid& w = open();
    kbtest::OpenedUrls opened;
    // The password is given so that the missing email address is the only reason left for the
    // refusal.
    gUserPW = QStringLiteral("pw");
    type(w.txtEmail, QString());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Cannot submit without submitting officer's email address"));
        w.mnuSubmit->trigger();
    }
    // The refusal comes before any work is done, so not even the upload file has been written.
    EXPECT_FALSE(QFile::exists(gUploadPath));
    // Put back so that the refusals below depend on the web address alone.
    type(w.txtEmail, QStringLiteral("eve@example.org"));
    // No address, or one the browser may not be given: nothing is opened.
    const struct {
        const char* url;
        const char* told;
    } refusals[] = {
        {"", "Unable to log on to website"},
        {"file:///etc/passwd?", "Your password is sent only to a secure web address"},
        {"http://hq.example.test/historian/submit.cgi?", "Your password is sent only to a secure web address"},
    };
    for (const auto& r : refusals) {
        // Set in memory only, since the submission takes the address from there; each round
        // replaces the one before.
        SubmitURL = QLatin1String(r.url);
        kbtest::DialogScript script;
        script.msgBox(QString::fromLatin1(r.told));
        w.mnuSubmit->trigger();
    }
    // The same collector has watched the refusal for the email address and the three in the loop,
    // so one check covers them all.
    EXPECT_TRUE(opened.urls().isEmpty());
}

TEST_F(K536gridTest, TheAboutBoxIsWhole)
{
    K536grid& w = open();
    // The box has the window as its parent but lives on the stack. It is gone when the test
    // returns, before the fixture takes the window down, so it is not deleted twice.
    About box(&w);
    box.show();
    // The version's shadow lies under it on the picture on purpose.
    EXPECT_EQ(kbtest::layoutFaults(box, {box.Label1, box.Label2}), QStringList());
    // right() of a rectangle is its last pixel column, one less than left plus width. That is why
    // it is compared with width() - 1.
    EXPECT_LE(box.PicShow->geometry().right(), box.width() - 1);
    kbtest::grabShot(box, QStringLiteral("k539_about"));
}

} // namespace
