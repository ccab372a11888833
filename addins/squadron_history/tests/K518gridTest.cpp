// The squadron report window on a real report and squadron database: load,
// dates and counts, the file commands, the sections with Add, Rem and cell
// editing, the look-ups and Fill, the courses, the submission and closing.
#include "addins/squadron_history/K518grid.h"
#include "addins/common/About.h"
#include "addins/common/AddinStart.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/tests/ReloadWalk.h"
#include "addins/common/tests/StaleJournal.h"
#include "addins/common/tests/WindowFixture.h"
#include "addins/common/tests/WithoutCapabilities.h"
#include "addins/common/MemberLookups.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/WatchYearCounts.h"
#include "platform/Clock.h"
#include "addins/squadron_history/tests/ReportFixture.h"
#include "addins/common/AddinErrors.h"
#include "platform/settings/Keyring.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/HandlerErrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <tuple>

namespace {

using namespace kbaddin;

class K518gridTest : public addintest::WindowTest<addintest::ReportTest, K518grid> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Members: an active historian, a secretary, an affiliate and two
        // with district posts; the current watch's jobs and a merit mark.
        const char* members[] = {
            "(1, 'E100001', 'Adams', 'Ann', 'AP', 'Lt', 'ACTI', NULL, '201609', '2016', '1 Sea Rd', 'Apt 2')",
            "(2, 'E100002', 'Brown', 'Bob', 'P', 'Cdr', 'ACLF', NULL, '201707', NULL, '2 Bay St', NULL)",
            "(3, 'E100003', 'Clark', 'Cy', 'S', '', 'INAC', NULL, '201708', '2016', '3 Cove Ln', NULL)",
            "(4, 'E100004', 'Dunn', 'Di', 'N', '', 'ACTI', 'Affiliate', '201610', '2016', NULL, NULL)",
        };
        for (const char* row : members)
            exec(squadPath(),
                QStringLiteral("INSERT INTO Members (Mem_ID, Cert, Last, First, Grade, SquadRank, MemTypeStat, "
                               "OtherMember, GH_P, GH_Senior, Address, Address2) VALUES ")
                    + QLatin1String(row));
        exec(squadPath(), QStringLiteral("UPDATE Members SET Email = 'ann@example.org', City = 'Gull', ZIP = '12345'"));
        exec(squadPath(), QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title) VALUES ('703', 'Historian')"));
        exec(squadPath(), QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title) VALUES ('200', 'Executive')"));
        const char* jobs[] = {"(1, '7', '703', '7', 'S', False)", "(2, '1', '105', '7', 'S', False)",
            "(3, '2', '200', '3', 'S', False)", "(2, '2', '200', '3', 'S', False)", "(3, '2', '200', '3', 'S', True)",
            "(1, '5', '501', '7', 'D', False)", "(3, '5', '502', '7', 'N', True)"};
        for (const char* row : jobs)
            exec(squadPath(),
                QStringLiteral("INSERT INTO MemberCom (Mem_ID, Department, Committee, Position, SDN, NewOD) VALUES ")
                    + QLatin1String(row));
        exec(squadPath(), QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Prec) VALUES (1, 'A')"));
        ASSERT_TRUE(LoadSquadronData(false));
        kbtest::DialogScript silent;
        ASSERT_TRUE(CreateReportDB({}));
        gColorScheme = QStringLiteral("color");
    }
};

// Active: a status beginning with "AC" once trimmed, in that case; never an
// affiliate.
TEST_F(K518gridTest, ActiveMembersAreThoseWhoseStatusBeginsWithAC)
{
    K518grid& w = open();
    const struct {
        const char* status;
        bool active;
    } cases[] = {{"ACTI", true}, {" ACL", true}, {"acti", false}, {"INAC", false}, {"", false}};
    for (const auto& c : cases) {
        exec(squadPath(), QStringLiteral("UPDATE Members SET MemTypeStat = '%1' WHERE Mem_ID = 2").arg(QLatin1String(c.status)));
        w.FindActMem();
        EXPECT_EQ(No_Active, c.active ? 2 : 1) << c.status;
    }
    exec(squadPath(), QStringLiteral("UPDATE Members SET MemTypeStat = NULL WHERE Mem_ID = 2"));
    w.FindActMem();
    EXPECT_EQ(No_Active, 1);
}

TEST_F(K518gridTest, TheFirstActivationLoadsTheReportAndCountsFromKeelbook)
{
    K518grid& w = open();
    EXPECT_EQ(w.lblSquad->text(), QStringLiteral("Gull Wing Sound"));
    EXPECT_EQ(w.lblSno->text(), QStringLiteral("0042"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form ") + reportPath());
    // Today's date, the two active members (not the affiliate), the merit
    // mark, and the historian as submitting officer.
    EXPECT_EQ(w.txtDate->text(), ShowDate(QDate::currentDate()));
    EXPECT_EQ(No_Active, 2);
    EXPECT_EQ(w.txtMM->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lblSubO->text(), QStringLiteral("Lt Ann Adams, AP"));
    EXPECT_EQ(w.txtTitle->text(), QStringLiteral("Historian"));
    EXPECT_EQ(SubO_Address, QStringLiteral("1 Sea Rd Apt 2"));
    EXPECT_EQ(w.cmbName->count(), 4);
    // Only this year's report is there: the archive pattern matches it.
    EXPECT_TRUE(w.mnuFileOpen->isEnabled());
    EXPECT_FALSE(w.mnuFileCloseArchive->isEnabled());
    w.OptGrid[3]->setChecked(true);
    w.OptActivities[0]->setChecked(true);
    // Nothing clipped or overlapping: the course options, the section
    // options, the activity options, the dates.
    EXPECT_EQ(kbtest::layoutFaults(w, {w.Edittext}), QStringList());
    kbtest::grabShot(w, QStringLiteral("k518grid_color"));
}

TEST_F(K518gridTest, MonoKeepsTheDesignColours)
{
    gColorScheme = QStringLiteral("mono");
    K518grid& w = open();
    EXPECT_FALSE(w.Frame1->autoFillBackground());
    w.OptGrid[0]->setChecked(true);
    w.OptActivities[12]->setChecked(true);
    EXPECT_EQ(kbtest::layoutFaults(w, {w.Edittext}), QStringList());
    kbtest::grabShot(w, QStringLiteral("k518grid_mono"));
}

// The squadron data rows follow each other without an empty row between
// them, and each count's caption sits on the line of its box, before it.
TEST_F(K518gridTest, SquadronDataLeavesNoEmptyRow)
{
    K518grid& w = open();
    QList<QRect> controls;
    for (QWidget* child : w.Frame1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            controls << child->geometry();
    std::sort(controls.begin(), controls.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    const int halfRow = w.txtPub->height() / 2;
    int covered = controls.front().bottom();
    for (const QRect& control : controls) {
        EXPECT_LT(control.top() - covered, halfRow) << "empty band above " << control.top();
        covered = std::max(covered, control.bottom());
    }
    for (const auto& [caption, box] : {std::pair {w.Label6, w.txtActMem}, std::pair {w.Label7, w.txtMM},
             std::pair {w.Label11, w.txtNewSenior}}) {
        EXPECT_NEAR(caption->geometry().center().y(), box->geometry().center().y(), 2) << caption->text().toStdString();
        EXPECT_LE(caption->geometry().right(), box->x()) << caption->text().toStdString();
    }
    // The note is read at the captions' size, whole.
    EXPECT_GE(QFontInfo(w.Label12->font()).pointSizeF(), 8.0);
    EXPECT_EQ(kbtest::layoutFaults(*w.Frame1), QStringList());
    kbtest::grabShot(*w.Frame1, QStringLiteral("k518grid_squadron_data"));
}

// Each course row's scroll bar keeps the style's thickness, and the six
// options of the elective row leave its bar room for both arrows and a
// slider at least as long as the bar is thick.
TEST_F(K518gridTest, CourseScrollBarsKeepTheStylesSize)
{
    K518grid& w = open();
    for (CourseSection* s : {&w.AGsection, &w.EGsection, &w.BCsection, &w.OCsection}) {
        const int extent = s->Scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, s->Scroll);
        EXPECT_EQ(s->Scroll->height(), extent) << s->Frame->title().toStdString();
        EXPECT_GE(s->Scroll->width(), 3 * extent) << s->Frame->title().toStdString();
    }
    EXPECT_EQ(kbtest::layoutFaults(w, {w.Edittext}), QStringList());
    kbtest::grabShot(*w.Frame7, QStringLiteral("k518grid_courses"));
}

TEST_F(K518gridTest, EveryKeyInTheToBoxSetsTheArchiveMenus)
{
    K518grid& w = open();
    w.txtTo->setFocus();
    for (Qt::Key key : {Qt::Key_1, Qt::Key_Delete, Qt::Key_Backspace}) {
        w.mnuFileOpen->setEnabled(false);
        QTest::keyClick(w.txtTo, key);
        EXPECT_TRUE(w.mnuFileOpen->isEnabled()) << key;
    }
    // Outside digit entry the Delete key is dropped.
    w.txtTo->clear();
    QTest::keyClicks(w.txtTo, QStringLiteral("083117"));
    QTest::keyClick(w.txtTo, Qt::Key_Return);
    ASSERT_EQ(w.txtTo->text(), QStringLiteral("Aug 31, 2017"));
    w.txtTo->setCursorPosition(0);
    QTest::keyClick(w.txtTo, Qt::Key_Delete);
    EXPECT_EQ(w.txtTo->text(), QStringLiteral("Aug 31, 2017"));
}

TEST_F(K518gridTest, DateEntryTakesDigitsAndShowsDates)
{
    K518grid& w = open();
    struct Case {
        const char* before;
        const char* typed;
        bool enter;
        const char* shown;
        const char* year;
    } cases[] = {{"Sep 1, 2016", "083117", true, "Aug 31, 2017", "2017"},
        {"Sep 1, 2016", "9117", true, "Sep 1, 2017", "2018"}, {"Sep 1, 2016", "9117", false, "Sep 1, 2016", "2017"},
        {"Sep 1, 2016", "133416", true, "Sep 1, 2016", "2017"}, {"Aug 1, 2016", "123", true, "", "2017"}};
    for (const Case& c : cases) {
        // Digits that name no date are told; the date stays as it was.
        kbtest::DialogScript script;
        if (QLatin1String(c.typed) == QLatin1String("133416"))
            script.msgBox(QStringLiteral("133416 is not a date"));
        From_Date = QLatin1String(c.before);
        w.txtFrom->setText(From_Date);
        w.txtActMem->setFocus();
        w.txtFrom->setFocus();
        EXPECT_EQ(w.txtFrom->text(),
            QString(QLatin1String(c.before)).startsWith(u'S') ? QStringLiteral("090116") : QStringLiteral("080116"));
        w.txtFrom->clear();
        QTest::keyClicks(w.txtFrom, QLatin1String(c.typed));
        if (c.enter)
            QTest::keyClick(w.txtFrom, Qt::Key_Return);
        else
            w.txtActMem->setFocus();
        EXPECT_EQ(w.txtFrom->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(From_Date, QLatin1String(c.shown)) << c.typed;
        w.txtActMem->setFocus();
        EXPECT_EQ(Year, QLatin1String(c.year)) << c.typed;
    }
    // A seventh digit goes at once; Escape brings back the digits of entry.
    w.txtTo->setFocus();
    QTest::keyClicks(w.txtTo, QStringLiteral("0831177"));
    EXPECT_EQ(w.txtTo->text().size(), 6);
    QTest::keyClick(w.txtTo, Qt::Key_Escape);
    EXPECT_TRUE(w.txtFind->hasFocus());
}

// A date box left with nothing typed keeps the date it showed, by Enter or
// by a click elsewhere, even one whose two-digit year reads as another
// century today.
TEST_F(K518gridTest, ADateLeftWithNothingTypedKeepsWhatItShowed)
{
    K518grid& w = open();
    for (bool enter : {true, false}) {
        From_Date = QStringLiteral("Sep 1, 1960");
        w.txtFrom->setText(From_Date);
        QTest::mouseClick(w.txtFrom, Qt::LeftButton);
        ASSERT_EQ(w.txtFrom->text(), QStringLiteral("090160"));
        if (enter)
            QTest::keyClick(w.txtFrom, Qt::Key_Return);
        else
            QTest::mouseClick(w.txtPub, Qt::LeftButton);
        EXPECT_EQ(w.txtFrom->text(), QStringLiteral("Sep 1, 1960")) << enter;
        EXPECT_EQ(From_Date, QStringLiteral("Sep 1, 1960")) << enter;
        EXPECT_EQ(Year, QStringLiteral("1961")) << enter;
    }
}

// A click into a date box begins its entry with the caret at the end of the
// digits, wherever in them the mouse landed: six Backspaces clear them, and
// the digits typed then are the date stored.
TEST_F(K518gridTest, AClickIntoADateBoxPutsTheCaretAfterItsDigits)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    w.txtFrom->setText(From_Date);
    // Where the mouse lands after the second digit, once the box shows them.
    w.txtFrom->setFocus();
    ASSERT_EQ(w.txtFrom->text(), QStringLiteral("090116"));
    const int middle = w.txtFrom->height() / 2;
    int x = 0;
    while (x < w.txtFrom->width() && w.txtFrom->cursorPositionAt(QPoint(x, middle)) != 2)
        ++x;
    ASSERT_LT(x, w.txtFrom->width());
    w.txtActMem->setFocus();
    ASSERT_EQ(w.txtFrom->text(), QStringLiteral("Sep 1, 2016"));

    QTest::mouseClick(w.txtFrom, Qt::LeftButton, {}, QPoint(x, middle));
    EXPECT_EQ(w.txtFrom->cursorPosition(), 6);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(w.txtFrom, Qt::Key_Backspace);
    QTest::keyClicks(w.txtFrom, QStringLiteral("083117"));
    QTest::keyClick(w.txtFrom, Qt::Key_Return);
    EXPECT_EQ(w.txtFrom->text(), QStringLiteral("Aug 31, 2017"));
    w.mnuFileSave_Click();
    EXPECT_EQ(scalar(reportPath(), QStringLiteral("SELECT From_Date FROM Misc"), false).toString(),
        QStringLiteral("Aug 31, 2017"));
}

// The 2029-30 watch year is typed as it is written: a two-digit year lies
// within fifty years of today's, for typed and stored dates alike.
TEST_F(K518gridTest, TheWatchYear2029To30)
{
    kb::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    K518grid& w = open();
    for (const auto& [box, digits, shown] : {std::tuple {w.txtFrom, "090129", "Sep 1, 2029"},
             std::tuple {w.txtTo, "083130", "Aug 31, 2030"}}) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QLatin1String(digits));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), QLatin1String(shown));
    }
    w.txtActMem->setFocus();
    EXPECT_EQ(From_Date, QStringLiteral("Sep 1, 2029"));
    EXPECT_EQ(To_Date, QStringLiteral("Aug 31, 2030"));
    EXPECT_EQ(Year, QStringLiteral("2030"));
    EXPECT_EQ(ReadDate(QStringLiteral("8/31/30")), QDate(2030, 8, 31));
    EXPECT_EQ(ReadDate(QStringLiteral("9/1/76")), QDate(1976, 9, 1));
    EXPECT_EQ(ReadDate(QStringLiteral("9/1/75")), QDate(2075, 9, 1));
    EXPECT_EQ(ReadDate(QStringLiteral("2/29/00")), QDate(2000, 2, 29));
}

// Each box and the grid's edit box take no more than their columns hold; a
// longer value from the squadron database is told when it is stored cut.
TEST_F(K518gridTest, TextsStopAtWhatTheirColumnsHold)
{
    K518grid& w = open();
    for (const auto& [box, limit] : {std::pair {w.txtPub, 30}, std::pair {w.txtTitle, 25}, std::pair {w.txtEmail, 40}}) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QString(limit + 5, u'a'));
        EXPECT_EQ(box->text().size(), limit);
    }
    w.OptGrid[0]->setChecked(true);
    w.Grid->setRow(2);
    w.Grid->setCol(3);
    int enter = 13;
    w.Grid_KeyPress(enter);
    ASSERT_TRUE(w.Edittext->isVisible());
    w.Edittext->clear();
    QTest::keyClicks(w.Edittext, QString(30, u'z'));
    EXPECT_EQ(w.Edittext->text().size(), 25);
    QTest::keyClick(w.Edittext, Qt::Key_Escape);

    // Two full address lines make one of 61 characters; the report keeps 60.
    exec(squadPath(), QStringLiteral("UPDATE Members SET Address = '%1', Address2 = '%2' WHERE Mem_ID = 1")
                          .arg(QString(30, u'a'), QString(29, u'b') + u'Z'));
    ASSERT_TRUE(LoadSquadronData(false));
    ASSERT_TRUE(TakeMemberAsSubO(1));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("SubO_Address: ") + QString(30, u'a') + u' ' + QString(29, u'b') + u'Z');
    ASSERT_TRUE(SaveReport());
    EXPECT_EQ(SubO_Address, QString(30, u'a') + u' ' + QString(29, u'b'));
    // Stored cut once, it is not told again.
    ASSERT_TRUE(SaveReport());
}

TEST_F(K518gridTest, CountBoxesTakeDigitsAndRefuseWhatLongCannotHold)
{
    K518grid& w = open();
    w.txtMM->setFocus();
    w.txtMM->clear();
    QTest::keyClicks(w.txtMM, QStringLiteral("1x2"));
    EXPECT_EQ(w.txtMM->text(), QStringLiteral("12"));
    w.txtNewSenior->setFocus();
    EXPECT_EQ(No_MM, 12);
    w.txtMM->setText(QStringLiteral("99999999999"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("cannot be larger"));
    w.countLostFocus(w.txtMM);
    EXPECT_EQ(No_MM, 12);
    EXPECT_EQ(w.txtMM->text(), QStringLiteral("12"));
}

TEST_F(K518gridTest, SaveRevertAndArchives)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    PubName = QStringLiteral("Saved");
    w.mnuFileSave_Click();
    PubName = QStringLiteral("Edited");
    SaveReport();
    w.mnuFileRevert_Click();
    EXPECT_EQ(PubName, QStringLiteral("Saved"));
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("Saved"));
    const QString a = dataFolder() + QStringLiteral("k518_GWS_1617A.mdb");
    const QString b = dataFolder() + QStringLiteral("k518_GWS_1617B.mdb");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as ") + a);
        w.mnuFileAchive_Click();
    }
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("A previous archive"), kb::vbNo).msgBox(QStringLiteral("File saved as ") + b);
        w.mnuFileAchive_Click();
    }
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("A previous archive"), kb::vbYes).msgBox(QStringLiteral("File saved as ") + b);
        w.mnuFileAchive_Click();
    }
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("k518_GWS_1617C.mdb")));
    // Without a backup, Abandon changes nothing and says so.
    QFile::remove(bakPath());
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("There is no backup"));
    w.mnuFileRevert_Click();
    EXPECT_TRUE(QFile::exists(reportPath()));
}

TEST_F(K518gridTest, AFailedArchiveCopyIsToldNotReportedAsSaved)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    // A folder of the archive's name cannot be replaced by a file.
    QDir().mkpath(dataFolder() + QStringLiteral("k518_GWS_1617A.mdb/x"));
    QDir().mkpath(dataFolder() + QStringLiteral("k518_GWS_1617A.mdb"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("A previous archive"), kb::vbYes).msgBox(QStringLiteral("could not be written"));
    // The name A is taken by the folder, so B is offered; Yes means A.
    w.mnuFileAchive_Click();
}

namespace {

// "Archive", then "Open Archive" on the one archive of 2016-17.
void archiveAndOpen(K518grid& w, const std::function<void(ChangeDB&)>& look = {})
{
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    PubName = QStringLiteral("Old year");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as "));
        w.mnuFileAchive_Click();
    }
    PubName = QStringLiteral("This year");
    w.mnuFileSave_Click();
    kbtest::DialogScript script;
    script.modal(QStringLiteral("ChangeDB"), [&](QWidget* dialog) {
        auto* chooser = static_cast<ChangeDB*>(dialog);
        chooser->List1->setCurrentRow(0);
        if (look)
            look(*chooser);
        chooser->cmdOpen_Click();
    });
    w.mnuFileOpen_Click();
    ASSERT_TRUE(w.ArchiveOpen());
}

} // namespace

TEST_F(K518gridTest, ArchivesOpenCloseAndReplaceTheCurrentReport)
{
    K518grid& w = open();
    archiveAndOpen(w, [](ChangeDB& chooser) {
        ASSERT_EQ(chooser.List1->count(), 1);
        EXPECT_EQ(chooser.List1->item(0)->text(), QStringLiteral("k518_GWS_1617A.mdb"));
        kbtest::grabShot(chooser, QStringLiteral("k518_chooser_open"));
    });
    EXPECT_TRUE(w.ArchiveOpen());
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("Old year"));
    EXPECT_TRUE(w.mnuFileCloseArchive->isEnabled());
    EXPECT_FALSE(w.mnuFileOpen->isEnabled());
    w.mnuFileCloseArchive_Click();
    EXPECT_FALSE(w.ArchiveOpen());
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("This year"));
    // Delete mode lists the archive and removes it with its backup.
    deleteTheArchive(QStringLiteral("k518_chooser_delete"));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("k518_GWS_1617A.mdb")));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("k518_GWS_1617A.bak")));
}


// A journal left beside an archive by a stop during a save into it belongs
// to that file alone: archiving the same year again over it, the new copy
// opens whole.
TEST_F(K518gridTest, AJournalLeftBesideAnArchiveIsNotPlayedIntoItsNewCopy)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    PubName = QStringLiteral("Old year");
    const QString archive = dataFolder() + QStringLiteral("k518_GWS_1617A.mdb");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as ") + archive);
        w.mnuFileAchive_Click();
    }
    const QString earlier = dataFolder() + QStringLiteral("earlier.db");
    ASSERT_TRUE(QFile::copy(archive, earlier));
    PubName = QStringLiteral("This year");
    w.mnuFileSave_Click();
    addintest::writeStaleJournal(archive, earlier);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("A previous archive"), kb::vbYes).msgBox(QStringLiteral("File saved as ") + archive);
        w.mnuFileAchive_Click();
    }
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral("-journal")));
    kbtest::DialogScript script;
    script.modal(QStringLiteral("ChangeDB"), [](QWidget* dialog) {
        auto* chooser = static_cast<ChangeDB*>(dialog);
        chooser->List1->setCurrentRow(0);
        chooser->cmdOpen_Click();
    });
    w.mnuFileOpen_Click();
    ASSERT_EQ(gReportDBPath, archive);
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("This year"));
    EXPECT_EQ(scalar(gReportBakPath, QStringLiteral("SELECT PubName FROM Misc"), false).toString(),
        QStringLiteral("This year"));
}

// Replace keeps this year's report and its backup until the new pair is in
// place: a backup that cannot be replaced leaves both as they were.
TEST_F(K518gridTest, AFailedReplaceLeavesTheCurrentPairAsItWas)
{
    K518grid& w = open();
    archiveAndOpen(w);
    const QString pub = QStringLiteral("SELECT PubName FROM Misc");
    const QStringList leftovers {
        QStringLiteral("*.old"), QStringLiteral("*.replace-*"), QStringLiteral(".k518*")};
    // A folder in the backup's place cannot be replaced by a file.
    QFile::remove(bakPath());
    QDir().mkpath(bakPath() + QStringLiteral("/kept"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("the current report and its backup were left as they are"));
        w.mnuFileSaveAs_Click();
    }
    EXPECT_TRUE(w.ArchiveOpen());
    EXPECT_EQ(scalar(reportPath(), pub, false).toString(), QStringLiteral("This year"));
    EXPECT_TRUE(QFileInfo::exists(bakPath() + QStringLiteral("/kept")));
    EXPECT_EQ(QDir(dataFolder()).entryList(leftovers, QDir::Files | QDir::Hidden), QStringList());
    QDir(bakPath()).removeRecursively();
    ASSERT_TRUE(CopyOver(reportPath(), bakPath()));

    // A report that cannot be replaced after its new backup is in place: the
    // old backup is put back, and nothing is left aside.
    const QString reportKept = dataFolder() + QStringLiteral("report.kept");
    ASSERT_TRUE(QFile::rename(reportPath(), reportKept));
    QDir().mkpath(reportPath() + QStringLiteral("/kept"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("the current report and its backup were left as they are"));
        w.mnuFileSaveAs_Click();
    }
    EXPECT_TRUE(w.ArchiveOpen());
    EXPECT_EQ(scalar(bakPath(), pub, false).toString(), QStringLiteral("This year"));
    EXPECT_EQ(QDir(dataFolder()).entryList(leftovers, QDir::Files | QDir::Hidden), QStringList());
    QDir(reportPath()).removeRecursively();
    ASSERT_TRUE(QFile::rename(reportKept, reportPath()));

    // An archive without a backup brings a backup of itself: Abandon then
    // never brings back the report it replaced.
    QFile::remove(gReportBakPath);
    w.mnuFileSaveAs_Click();
    EXPECT_FALSE(w.ArchiveOpen());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form ") + reportPath());
    EXPECT_EQ(scalar(reportPath(), pub, false).toString(), QStringLiteral("Old year"));
    EXPECT_EQ(scalar(bakPath(), pub, false).toString(), QStringLiteral("Old year"));
}

TEST_F(K518gridTest, CloseArchiveAfterAFailedSaveOffersToStay)
{
    K518grid& w = open();
    archiveAndOpen(w);
    const QString archiveBak = gReportBakPath;
    jet::DatabasePtr other = jet::OpenDatabase(gReportDBPath, true, false);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("could not be saved")).msgBox(QStringLiteral("Close the archive all the same?"), kb::vbNo);
        w.mnuFileCloseArchive->trigger();
    }
    other->Close();
    EXPECT_TRUE(w.ArchiveOpen());
    EXPECT_TRUE(QFile::exists(archiveBak));
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("Old year"));
    w.mnuFileCloseArchive->trigger();
    EXPECT_FALSE(w.ArchiveOpen());
    EXPECT_EQ(w.txtPub->text(), QStringLiteral("This year"));
}

// A refresh that cannot open the squadron database, or opens it but not
// its views or its unit row, is told and keeps what was read before: every
// look-up still answers. A view that is missing is told by the look-up,
// never reached.
TEST_F(K518gridTest, ARefusedRefreshLeavesEveryLookUpWorking)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Jul 1, 2016");
    To_Date = QStringLiteral("Jun 30, 2017");
    QString title = QStringLiteral("Historian");
    int position = 0;
    const auto lookUpsAnswer = [&](const char* refusal) {
        ASSERT_TRUE(gSquadDB && gMembersRS && gMemberComRS) << refusal;
        w.FindMM();
        EXPECT_EQ(No_MM, 1) << refusal;
        w.FindDNOffices(QStringLiteral("D"));
        EXPECT_EQ(gRecognized[1][1].Last, QStringLiteral("Adams")) << refusal;
        EXPECT_EQ(w.FindNewSen(), 2) << refusal;
        EXPECT_EQ(w.FindCourseCompletion(QStringLiteral("GH_P")), 1) << refusal;
        EXPECT_EQ(ActiveMemberCount(), 2) << refusal;
        EXPECT_TRUE(TakeMemberAsSubO(1)) << refusal;
        EXPECT_EQ(SubO_Title, QStringLiteral("Historian")) << refusal;
        EXPECT_TRUE(FindOfficeHolder(title, QStringLiteral("S"), position)) << refusal;
        EXPECT_EQ(Home_Code, QStringLiteral("GWS")) << refusal;
    };
    const QString aside = squadPath() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(squadPath(), aside));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("DBGWS.mdb"));
        w.mnuFileRefresh->trigger();
    }
    lookUpsAnswer("no database");
    ASSERT_TRUE(QFile::rename(aside, squadPath()));
    // The database opens, its assignments cannot be read.
    exec(squadPath(), QStringLiteral("UPDATE HomeSquad SET Home_Code = 'XYZ'"));
    exec(squadPath(), QStringLiteral("SELECT * INTO MemberKept FROM MemberCom"));
    exec(squadPath(), QStringLiteral("DROP TABLE MemberCom"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("could not be read; the data read before stay in use"));
        w.mnuFileRefresh->trigger();
    }
    exec(squadPath(), QStringLiteral("SELECT * INTO MemberCom FROM MemberKept"));
    lookUpsAnswer("no views");
    // The views open, the unit's row cannot be read: never "refreshed".
    exec(squadPath(), QStringLiteral("SELECT * INTO HomeKept FROM HomeSquad"));
    exec(squadPath(), QStringLiteral("DROP TABLE HomeSquad"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The unit row (HomeSquad) of the squadron database ") + squadPath()
            + QStringLiteral(" could not be read; the data read before stay in use"));
        w.mnuFileRefresh->trigger();
    }
    exec(squadPath(), QStringLiteral("SELECT * INTO HomeSquad FROM HomeKept"));
    lookUpsAnswer("no unit row");

    // Views that are missing: each look-up raises, the window tells it.
    for (jet::RecordsetPtr* view : {&gMembersRS, &gMemberComRS})
        view->reset();
    EXPECT_THROW(TakeMemberAsSubO(1), kb::Error);
    EXPECT_THROW(FindOfficeHolder(title, QStringLiteral("S"), position), kb::Error);
    EXPECT_THROW(w.FindDNOffices(QStringLiteral("D")), kb::Error);
    EXPECT_EQ(gRecognized[1][1].Last, QStringLiteral("Adams"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("is not open for this look-up"));
    w.cmdSubOSearch_Click();
    EXPECT_TRUE(w.isVisible());
}

// "Recycle Bin" asks first unless "No Confirmation Necessary" is ticked, and
// the archive lands in the user's trash even where the data home is
// missing. The chooser names the file as it stands.
TEST_F(K518gridTest, DeletingToTheRecycleBinAsksAndReachesTheUsersTrash)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as "));
        w.mnuFileAchive_Click();
    }
    QDir(path(QStringLiteral(".local/share"))).removeRecursively();
    const QString archive = dataFolder() + QStringLiteral("k518_GWS_1617A.mdb");
    kbtest::DialogScript script;
    script
        .modal(QStringLiteral("ChangeDB"),
            [&](QWidget* dialog) {
                auto* chooser = static_cast<ChangeDB*>(dialog);
                chooser->List1->setCurrentRow(0);
                EXPECT_TRUE(chooser->Label1->text().startsWith(archive + QStringLiteral("\r\n")))
                    << chooser->Label1->text().toStdString();
                chooser->cmdOpen_Click();
                EXPECT_EQ(chooser->List1->count(), 1);
                chooser->List1->setCurrentRow(0);
                chooser->cmdOpen_Click();
                EXPECT_EQ(chooser->List1->count(), 0);
                chooser->cmdExit_Click();
            })
        .msgBox(QStringLiteral("move k518_GWS_1617A.mdb to the Recycle Bin?"), kb::vbCancel)
        .msgBox(QStringLiteral("move k518_GWS_1617A.mdb to the Recycle Bin?"), kb::vbOK);
    w.mnuFileDelete->trigger();
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral(".local/share/Trash/files/k518_GWS_1617A.mdb"))));
}

TEST_F(K518gridTest, SectionsAddRemAndEditTheLists)
{
    K518grid& w = open();
    w.OptGrid[0]->setChecked(true);
    EXPECT_EQ(w.Grid->Rows(), gOfficerList.Count() + 1);
    EXPECT_EQ(w.Grid->TextMatrix(1, 0), QStringLiteral("ELECTED OFFICERS:"));
    // Add on row 25 of the Executive block fills its first free row.
    for (int r : {19, 20})
        gOfficerList(r).Cert = QStringLiteral("E9");
    w.FillGrid();
    w.cmbName->setCurrentIndex(1);
    w.Grid->setRow(25);
    w.cmdAdd_Click();
    EXPECT_EQ(gOfficerList(21).Last, QStringLiteral("Brown"));
    EXPECT_EQ(w.Grid->TextMatrix(21, 3), QStringLiteral("Brown"));
    // Add on a heading does nothing.
    w.Grid->setRow(12);
    w.cmdAdd_Click();
    EXPECT_TRUE(gOfficerList(12).Last.isEmpty());
    // A category: two members added on rows 10 and 1 come back packed.
    w.OptGrid[3]->setChecked(true);
    w.Grid->setRow(10);
    w.cmbName->setCurrentIndex(2);
    w.cmdAdd_Click();
    w.Grid->setRow(10);
    w.cmbName->setCurrentIndex(0);
    w.cmdAdd_Click();
    EXPECT_EQ(w.Grid->TextMatrix(1, 3), QStringLiteral("Adams"));
    EXPECT_EQ(w.Grid->TextMatrix(2, 3), QStringLiteral("Clark"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Confirm removal"), kb::vbYes);
        w.Grid->setRow(1);
        w.cmdRemove_Click();
    }
    EXPECT_EQ(w.Grid->TextMatrix(1, 3), QStringLiteral("Clark"));
    EXPECT_TRUE(w.Grid->TextMatrix(2, 3).isEmpty());
}

TEST_F(K518gridTest, GradeCompletionAndTheUnify)
{
    K518grid& w = open();
    gOfficerList(2) = {QStringLiteral("Commander"), QStringLiteral("1701"), 2, false, QStringLiteral("Brown"),
        QStringLiteral("Bob"), QStringLiteral("E100002"), QStringLiteral("Cdr"), QStringLiteral("P")};
    gRecognized[7][1] = {QStringLiteral("E100002"), QStringLiteral("Brown"), QStringLiteral("Bob"), {}, {}, {}, 7};
    w.OptGrid[0]->setChecked(true);
    const auto edit = [&](int col, const QString& keys) {
        w.Grid->setRow(2);
        w.Grid->setCol(col);
        int enter = 13;
        w.Grid_KeyPress(enter);
        EXPECT_TRUE(w.Edittext->isVisible());
        EXPECT_FALSE(w.mnuPrintPreview->isEnabled());
        w.Edittext->clear();
        QTest::keyClicks(w.Edittext, keys);
        return w.Edittext->text();
    };
    struct Case {
        const char* keys;
        const char* shown;
    } grades[] = {{"a", "AP"}, {"j", "JN"}, {"p", "P "}, {"px", ""}, {"sn", "SN"}, {"x", ""}, {"5", ""}};
    for (const Case& c : grades) {
        EXPECT_EQ(edit(6, QLatin1String(c.keys)), QLatin1String(c.shown)) << c.keys;
        QTest::keyClick(w.Edittext, Qt::Key_Escape);
    }
    edit(6, QStringLiteral("p"));
    QTest::keyClick(w.Edittext, Qt::Key_Return);
    EXPECT_EQ(gOfficerList(2).Grade, QStringLiteral("P"));
    edit(3, QStringLiteral("Browne"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Change all instances of this member?"), kb::vbYes);
    QTest::keyClick(w.Edittext, Qt::Key_Return);
    EXPECT_EQ(gOfficerList(2).Last, QStringLiteral("Browne"));
    EXPECT_EQ(gRecognized[7][1].Last, QStringLiteral("Browne"));
    EXPECT_TRUE(w.mnuPrintPreview->isEnabled());
}

TEST_F(K518gridTest, LookUpsAndFillFromKeelbook)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Jul 1, 2016");
    To_Date = QStringLiteral("Jun 30, 2017");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("This action will overwrite"), kb::vbYes);
        w.mnuFileFill_Click();
    }
    // The two Executive holders of the current watch fill the first two
    // Executive lines; the next watch's third does not.
    EXPECT_EQ(QSet<QString>({gOfficerList(19).Last, gOfficerList(20).Last}),
        QSet<QString>({QStringLiteral("Brown"), QStringLiteral("Clark")}));
    EXPECT_TRUE(gOfficerList(21).Last.isEmpty());
    EXPECT_EQ(gOfficerList(6).Last, QStringLiteral("Brown"));
    EXPECT_EQ(gRecognized[1][1].Last, QStringLiteral("Adams"));
    EXPECT_EQ(gRecognized[2][1].Last, QStringLiteral("Clark"));
    // Piloting in Sep 2016 and Jul 2017: the watch year ends in June.
    EXPECT_EQ(AG[1], 1);
    EXPECT_EQ(No_Senior, 2);
    EXPECT_EQ(w.AGsection.Total->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.OptGrid[0]->isChecked());
    // The secretary is the fall-back of the historian search.
    exec(squadPath(), QStringLiteral("DELETE FROM MemberCom WHERE Committee = '703'"));
    ASSERT_TRUE(LoadSquadronData(false));
    w.FindHistorian();
    EXPECT_EQ(w.txtTitle->text(), QStringLiteral("Secretary"));
    EXPECT_EQ(SubO_Last, QStringLiteral("Brown"));
}

// A fill reads the squadron database in one transaction; a step that fails
// ends it all the same, so that Keelbook can write there again and the
// report's own save reaches its file.
TEST_F(K518gridTest, AFillThatFailsHalfWayEndsItsReading)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Jul 1, 2016");
    To_Date = QStringLiteral("Jun 30, 2017");
    exec(squadPath(), QStringLiteral("DROP TABLE MeritMarks"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("mnuFileFill_Click"));
        w.FillFromKeelbook();
    }
    EXPECT_EQ(No_Active, 2);
    EXPECT_EQ(AG[1], 1);
    exec(squadPath(), QStringLiteral("UPDATE Members SET City = 'Tern'"));
    PubName = QStringLiteral("After the fill");
    SaveReport();
    EXPECT_EQ(stored(QStringLiteral("SELECT PubName FROM Misc")).toString(), PubName);
}

TEST_F(K518gridTest, ADatabaseErrorInALookUpIsToldAndTheWindowStays)
{
    K518grid& w = open();
    exec(squadPath(), QStringLiteral("DROP TABLE MeritMarks"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("FindMM"));
    w.cmdUpdateMM_Click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(No_MM, 1);
}

TEST_F(K518gridTest, CourseSectionsKeepTheirCountsAndTotals)
{
    K518grid& w = open();
    CourseSection& oc = w.OCsection;
    oc.Scroll->setValue(7);
    EXPECT_EQ(OC[0], 0);
    oc.Options[3]->setChecked(true);
    oc.Scroll->setValue(4);
    EXPECT_EQ(OC[3], 4);
    EXPECT_EQ(oc.Total->text(), QStringLiteral("4"));
    EXPECT_EQ(w.BCsection.Scroll->maximum(), 2500);
    // A reload with the option still selected stores no section sum.
    OC[0] = 3;
    SaveReport();
    w.LoadFormData(false);
    EXPECT_EQ(OC[3], 4);
    EXPECT_EQ(oc.Total->text(), QStringLiteral("7"));
    EXPECT_EQ(w.lblEdTot->text(), QStringLiteral("7"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("does not support"));
    From_Date = QStringLiteral("Jul 1, 2016");
    To_Date = QStringLiteral("Jun 30, 2017");
    w.courseUpdate_Click(oc);
}

TEST_F(K518gridTest, TheSubmittedAddressCarriesEachValueAsTyped)
{
    K518grid& w = open();
    SubO_Email = QStringLiteral("a&b=c#d@example.org");
    SubO_Cert = QStringLiteral("E1+2");
    Year = QStringLiteral("2017");
    gUserPW = QStringLiteral("p&w=x#y%z");
    SubmitURL = QStringLiteral("https://127.0.0.1:9/historian/submit.cgi?");
    kbtest::OpenedUrls opened;
    w.mnuSubmit_Click();
    ASSERT_EQ(opened.urls().size(), 1);
    EXPECT_EQ(submitted(opened, "OrgNum"), QStringLiteral("0042"));
    EXPECT_EQ(submitted(opened, "Email"), SubO_Email);
    EXPECT_EQ(submitted(opened, "SubCert"), SubO_Cert);
    EXPECT_EQ(submitted(opened, "FileName"), gUploadPath);
    EXPECT_EQ(submitted(opened, "PassWord"), gUserPW);
    EXPECT_TRUE(QFile::exists(gUploadPath));
}

TEST_F(K518gridTest, SubmissionRefusals)
{
    K518grid& w = open();
    kbtest::OpenedUrls opened;
    SubO_Email.clear();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Cannot submit without submitting officer's email address"));
        w.mnuSubmit_Click();
    }
    SubO_Email = QStringLiteral("ann@example.org");
    gUserPW.clear();
    {
        // The tests' keyring is in memory only, as without a keyring.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Start the desktop keyring"));
        w.mnuSubmit_Click();
    }
    EXPECT_FALSE(QFile::exists(gUploadPath));
    gUserPW = QStringLiteral("pw");
    SubmitURL.clear();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Unable to log on to website"));
        w.mnuSubmit_Click();
    }
    // The page would receive the password: an address that is not https
    // is refused and told before anything is written.
    QFile::remove(gUploadPath);
    for (const char* page : {"http://hq.example.test/historian/submit.cgi?", "hq.example.test/submit.cgi?"}) {
        SubmitURL = QString::fromLatin1(page);
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Your password is sent only to a secure web address"));
        w.mnuSubmit_Click();
        EXPECT_FALSE(QFile::exists(gUploadPath)) << page;
    }
    // An upload file that cannot be written stops the submission.
    QDir().mkpath(gUploadPath);
    SubmitURL = QStringLiteral("https://127.0.0.1:9/x?");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("could not be written"));
        w.mnuSubmit_Click();
    }
    EXPECT_TRUE(opened.urls().isEmpty());
}

TEST_F(K518gridTest, ActivityTextsKeepTheirTopicAndLoseTrailingBreaks)
{
    K518grid& w = open();
    w.OptActivities[0]->setChecked(true);
    w.txtActivities->setPlainText(QStringLiteral("Ten meetings\nand a dinner\n\n"));
    // A click on another topic takes the focus from the text first.
    QTest::mouseClick(w.OptActivities[1], Qt::LeftButton);
    EXPECT_EQ(Activity("Meetings"), QStringLiteral("Ten meetings\r\nand a dinner"));
    EXPECT_TRUE(w.txtActivities->toPlainText().isEmpty());
    EXPECT_EQ(w.Frame11->title(), QStringLiteral("Boating Activities: Cruises, rendezvous, predicted logs"));
    QTest::keyClicks(w.txtActivities, QStringLiteral("say \"hi\""));
    EXPECT_EQ(w.txtActivities->toPlainText(), QStringLiteral("say 'hi'"));
}

TEST_F(K518gridTest, ClosingSavesOrOffersToStayWhenTheSaveFails)
{
    K518grid& w = open();
    PubName = QStringLiteral("Kept");
    w.txtPub->setFocus();
    w.txtPub->setText(QStringLiteral("Typed"));
    // Another program holds the report database: the save fails.
    jet::DatabasePtr other = jet::OpenDatabase(reportPath(), true, false);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("could not be saved")).msgBox(QStringLiteral("Close all the same?"), kb::vbNo);
        w.close();
    }
    EXPECT_TRUE(w.isVisible());
    other->Close();
    w.close();
    EXPECT_EQ(
        scalar(reportPath(), QStringLiteral("SELECT PubName FROM Misc"), false).toString(), QStringLiteral("Typed"));
}

// Save in a data folder the user may not write is told as that, not as a
// read-only report named by its file; the report stays as it was saved.
TEST_F(K518gridTest, SaveInAFolderThatCannotBeWrittenSaysSo)
{
    K518grid& w = open();
    w.txtPub->setFocus();
    w.txtPub->setText(QStringLiteral("Typed"));
    const QFile::Permissions mode = QFile::permissions(dataFolder());
    ASSERT_TRUE(QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::ExeOwner));
    {
        const addintest::WithoutCapabilities user({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The report could not be saved: the folder ") + dataFolder().chopped(1)
            + QStringLiteral(" cannot be written; the report is kept as it was last saved."));
        w.mnuFileSave->trigger();
    }
    ASSERT_TRUE(QFile::setPermissions(dataFolder(), mode));
    EXPECT_TRUE(scalar(reportPath(), QStringLiteral("SELECT PubName FROM Misc"), false).isNull());
    w.mnuFileSave->trigger();
    EXPECT_EQ(scalar(bakPath(), QStringLiteral("SELECT PubName FROM Misc"), false).toString(), QStringLiteral("Typed"));
}

// Each reload ends the topic being edited and the date boxes' entry: what
// was typed before it is stored by the reloads that save first and dropped
// by Abandon, and no later save, preview, submission or close writes a box
// of the report before into the one loaded.
class K518WalkTest : public K518gridTest {
protected:
    void SetUp() override
    {
        K518gridTest::SetUp();
        // The report as an open leaves it, the walk's page in it: opening an
        // archive copied from it changes nothing then.
        gHistorianURL = addintest::kWalkPage;
        kbtest::DialogScript silent;
        ASSERT_TRUE(CreateReportDB({}));
    }
    addintest::WalkKind walkKind() const
    {
        return {[](const QString& prefix) {
                    for (size_t i = 0; i < ActivityText.size(); ++i)
                        ActivityText[i] = prefix + QStringLiteral(" text %1").arg(i);
                },
            0, 2, 3, QStringLiteral("Change all instances of this member?"), [] { return SaveReport(); },
            QStringLiteral("SquadronPreview"), dataFolder()};
    }
};

class K518ReloadTest : public K518WalkTest, public testing::WithParamInterface<addintest::ReloadCase> { };

TEST_P(K518ReloadTest, EveryStoredTableStaysAsItWas)
{
    K518grid& w = open();
    addintest::walkThroughReload(w, walkKind(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Walks, K518ReloadTest, testing::ValuesIn(addintest::everyReloadCase()), addintest::reloadCaseName);

class K518TypedReloadTest : public K518WalkTest, public testing::WithParamInterface<addintest::TypedCase> { };

TEST_P(K518TypedReloadTest, WhatWasTypedIsSavedFirst)
{
    K518grid& w = open();
    addintest::typeThenReload(w, walkKind(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Walks, K518TypedReloadTest, testing::ValuesIn(addintest::everyTypedCase()), addintest::typedCaseName);

// A click on the topic already chosen gives its box the focus back with
// the caret at the end, so that what is typed next is kept.
TEST_F(K518gridTest, AClickOnTheChosenTopicTypesAtTheEndOfItsText)
{
    open();
    typeAfterAClickOnTheChosenTopic();
    EXPECT_EQ(stored(QStringLiteral("SELECT Meetings FROM Activities")).toString(),
        QStringLiteral("Ten meetings Ocelot"));
}

// The chosen section and the chosen topic show a red background; every
// other option the scheme's teal.
TEST_F(K518gridTest, TheChosenSectionAndTopicShowARedBackground)
{
    K518grid& w = open();
    QTest::mouseClick(w.OptGrid[2], Qt::LeftButton);
    QTest::mouseClick(w.OptActivities[4], Qt::LeftButton);
    const auto background = [](QRadioButton* option) {
        const QImage image = option->grab().toImage();
        return image.pixelColor(image.width() - 2, image.height() / 2).name();
    };
    for (const auto& [options, chosen] : {std::pair {&w.OptGrid, 2}, std::pair {&w.OptActivities, 4}}) {
        for (int i = 0; i < int(options->size()); ++i)
            EXPECT_EQ(background((*options)[size_t(i)]), i == chosen ? QStringLiteral("#ff8080") : QStringLiteral("#85d5de"))
                << (*options)[size_t(i)]->text().toStdString();
    }
    kbtest::grabShot(*w.Frame11, QStringLiteral("k518grid_chosen_topic"));
}

// After a reload no section or topic is chosen: the options lose their
// highlight and both frames show their design captions again.
TEST_F(K518gridTest, StartANewShowsNoChosenSectionOrTopic)
{
    K518grid& w = open();
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    QTest::mouseClick(w.OptGrid[2], Qt::LeftButton);
    QTest::mouseClick(w.OptActivities[6], Qt::LeftButton);
    ASSERT_NE(w.Frame2->title(), QStringLiteral("Members Recognized By Name"));
    w.mnuFileNew->trigger();
    EXPECT_EQ(w.Frame2->title(), QStringLiteral("Members Recognized By Name"));
    EXPECT_EQ(w.Frame11->title(), QStringLiteral("Activities and Awards"));
    const QColor teal(133, 213, 222);
    for (QRadioButton* option : w.OptGrid)
        EXPECT_EQ(option->palette().color(QPalette::Window), teal) << option->text().toStdString();
    for (QRadioButton* option : w.OptActivities)
        EXPECT_EQ(option->palette().color(QPalette::Window), teal) << option->text().toStdString();
    kbtest::grabShot(w, QStringLiteral("k518grid_after_new"));
}

// An error raised in a handler, ours or any other, is told in the add-in's
// words and the window stays.
TEST_F(K518gridTest, AHandlerThatRaisesIsToldAndTheWindowStays)
{
    auto& w = open();
    kbtest::expectHandlerErrorsTold(ReportHandlerError, QStringLiteral("3021: No current record.\nIn: a window event"),
        QStringLiteral("51: Unexpected error: map::at"));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(K518gridTest, TheAboutBoxShowsTheVersionAndClosesOnAClick)
{
    About box;
    box.show();
    EXPECT_EQ(box.Label1->text(), About::VersionText());
    EXPECT_TRUE(box.Label1->text().startsWith(QStringLiteral("Version ")));
    for (int i = 0; i < 45; ++i)
        box.Timer1_Timer();
    EXPECT_EQ(box.mAnimFrame, 5);
    // The version's shadow lies under it on the picture on purpose.
    EXPECT_EQ(kbtest::layoutFaults(box, {box.Label1, box.Label2}), QStringList());
    EXPECT_LE(box.PicShow->geometry().right(), box.width() - 1);
    kbtest::grabShot(box, QStringLiteral("k518_about"));
    QTest::mouseClick(box.Label1, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
