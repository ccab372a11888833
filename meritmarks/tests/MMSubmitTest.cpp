// The submission dialog: year lists by month, added retroactive years, the
// content of each type, and the hand-over to the web pages with its checks.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/ProgramPaths.h"
#include "core/WebLinks.h"
#include "hqexchange/ExchangeState.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMSubmit.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/Clock.h"
#include "platform/settings/Keyring.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PasswordBox.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QUrlQuery>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using mmtest::MMTest;

namespace {

// Keeps the order of the list, so that the tests can compare contents and order in one step.
QStringList entries(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

class MMSubmitTest : public MMTest {
protected:
    void SetUp() override
    {
        MMTest::SetUp();
        // The keyring in memory must be in place before the next line, or the deletion would go to
        // the user's real one.
        useMemoryKeyring();
        DeleteSecret(gAppName, gDBSection, QStringLiteral("UserMM"));
        // The day lies in August, when the merit mark year before the calendar year is still open;
        // a submission therefore goes out for 2025 unless a test sets another day.
        Clock::setFixed(QDateTime(QDate(2026, 8, 14), QTime(10, 0)));
        gMMSubmitURL = QStringLiteral("https://hq.example.test/mm/submit.cgi?");
        gMMReviewURL = QStringLiteral("https://hq.example.test/mm/review.cgi?");
        // Eight blanks stand for a password not yet entered, and make the submission ask for one.
        gUserMM = QString(8, u' ');
        gMMSubmitDate.clear();
        gMMRetroYear.clear();
        gMMYearIndex = 0;
        gMMRetroYearIndex = -1;
        gMMSubmitterID = 0;
        gSquadNo = 57;
        // The addresses of the officer and the reviewer hold a plus sign and an ampersand. Both
        // have a meaning of their own in a query string, so a value put in without encoding would
        // arrive changed or cut.
        gMMOfficerID = addMember({{"Last", "Aaronson"}, {"First", "Ann"}, {"SquadRank", "Cdr"}, {"Cert", "C100001"},
            {"Email", "cdr+mm@example.test"}});
        gMMOfficerCert = QStringLiteral("C100001");
        reviewer = addMember({{"Last", "Reed"}, {"First", "Rita"}, {"Cert", "C100002"}, {"Email", "rita&co@example.test"}});
        pastCdr = addMember({{"Last", "Elder"}, {"First", "Ed"}, {"SquadRank", "P/C"}, {"Cert", "C100003"}});
        // Two rows with status S make up the original submission, which explains the counts of 2
        // in the tests. The V and N rows must stay out of it.
        for (const char* status : {"S", "S", "V", "N"})
            addMM(addMember({{"Last", QStringLiteral("Crew%1").arg(serial_++)}}), {{"MM_Prec", status}, {"MM_Memo", "memo"}});
        // The worksheet is opened last, so that its first fill finds the members and rows added
        // above.
        openGrid();
    }

    void TearDown() override
    {
        // The dialog was built on a pointer to the worksheet, so it has to go before the base
        // class cleans up.
        form.reset();
        MMTest::TearDown();
    }

    // Makes a new dialog and shows it, replacing any earlier one. The reference is good until form
    // is reset or this is called again.
    MMSubmit& open()
    {
        form = std::make_unique<MMSubmit>(grid.get());
        form->show();
        // Lets the events that showing has queued run, so that a test meets the dialog after them.
        QCoreApplication::processEvents();
        return *form;
    }

    std::unique_ptr<MMSubmit> form;
    long reviewer = 0;
    long pastCdr = 0;
    int serial_ = 0;
};

// A switch of database closes the shared connection the worksheet opened.
TEST_F(MMSubmitTest, TheDialogReadsTheCurrentDatabaseAnew)
{
    // The dialog must open a connection of its own when it finds the shared one closed, and still
    // list the members and the two names.
    CloseDBObjects();
    MMSubmit& w = open();
    EXPECT_GE(w.cmbName->findText(QStringLiteral("Reed, Rita"), Qt::MatchStartsWith), 0);
    EXPECT_EQ(w.lstNames->count(), 2);
}

TEST_F(MMSubmitTest, YearListsFollowTheMonth)
{
    // The cases are the two sides of the change of year. On 31 August 2025 is still open beside
    // 2026; a day later it has moved to the retroactive years, and 2022 has dropped off their
    // other end.
    const struct {
        QDate day;
        QStringList years;
        QStringList retro;
    } cases[] = {
        {QDate(2026, 8, 31), {"2025", "2026"}, {"2022", "2023", "2024"}},
        {QDate(2026, 9, 1), {"2026"}, {"2023", "2024", "2025"}},
    };
    for (const auto& c : cases) {
        Clock::setFixed(QDateTime(c.day, QTime(9, 0)));
        // The retroactive officer is chosen before the dialog opens, so the click below finds one
        // and asks for the year.
        gMMSubmitterID = pastCdr;
        MMSubmit& w = open();
        EXPECT_EQ(entries(w.cmbRdate), c.years);
        kbtest::DialogScript script;
        script.msgBox("Select year for retroactive submission");
        w.cmbRetro_Click();
        // The click on the officer list also switches the type to retroactive, which in turn
        // replaces the years in the list.
        EXPECT_TRUE(w.optType[3]->isChecked());
        EXPECT_EQ(entries(w.cmbRdate), c.retro);
        EXPECT_TRUE(w.cmdAdd->isVisibleTo(&w));
        form.reset();
    }
}

TEST_F(MMSubmitTest, AnAddedRetroactiveYearIsCheckedAgainstTheMonth)
{
    const struct {
        QDate day;
        QString typed;
        // A refused year brings the prompt up again with this text at its head.
        QString refusal; // empty: accepted
    } cases[] = {
        {QDate(2026, 8, 14), "2024", ""},
        {QDate(2026, 8, 14), "2025", "2025 is not a valid year for a Retroactive submission."},
        {QDate(2026, 10, 2), "2025", ""},
        {QDate(2026, 8, 14), "20a4", "20a4 You must add the required year as 4 digits only."},
        {QDate(2026, 8, 14), "3001", "3001 is not a valid date."},
        {QDate(2026, 8, 14), "202", "202? You must enter the required year as 4 digits only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Clock::setFixed(QDateTime(c.day, QTime(9, 0)));
        // An accepted year is kept in this global, so it is emptied to keep one case from adding
        // to the next.
        gMMRetroYear.clear();
        gMMSubmitterID = pastCdr;
        MMSubmit& w = open();
        kbtest::DialogScript script;
        script.msgBox("Select year for retroactive submission");
        w.cmbRetro_Click();
        script.input("To add a date to the list enter 4 digit year below.", c.typed);
        // The empty answer to the repeated prompt gives up, and nothing is added.
        if (!c.refusal.isEmpty())
            script.input(c.refusal, "");
        w.cmdAdd_Click();
        EXPECT_EQ(gMMRetroYear, c.refusal.isEmpty() ? c.typed : QString());
        // The list starts with three retroactive years. An accepted year makes a fourth entry even
        // if it is one of the three, as 2024 is in August.
        EXPECT_EQ(w.cmbRdate->count(), c.refusal.isEmpty() ? 4 : 3);
        form.reset();
    }
}

TEST_F(MMSubmitTest, TheContentFollowsTheChosenType)
{
    MMSubmit& w = open();
    kbtest::grabShot(w, "mm-submit");
    EXPECT_THAT(kbtest::layoutFaults(w), IsEmpty());
    EXPECT_TRUE(w.optType[0]->isChecked());
    EXPECT_EQ(w.lstNames->count(), 2);
    EXPECT_EQ(w.lstSubOff->item(1)->text(), " Cdr Ann Aaronson");
    EXPECT_EQ(w.lstSubOff->item(5)->text(), " Original Submittal");
    EXPECT_EQ(w.lstSubOff->item(6)->text(), " Number of records: 2");
    EXPECT_TRUE(w.cmdSubmitWeb->isEnabled());
    // The first entry is a caption. The officer is offered as P/C too, although the roster has the
    // rank Cdr.
    EXPECT_EQ(entries(w.cmbRetro), QStringList({"Retroactive Officer", "P/C Aaronson, Ann", "P/C Elder, Ed"}));
    // No row has the status this type collects, so the list is empty and there is nothing to send
    // or draft.
    w.optType[1]->setChecked(true);
    EXPECT_EQ(w.lstNames->count(), 0);
    EXPECT_FALSE(w.cmdSubmitWeb->isEnabled());
    EXPECT_FALSE(w.cmdDraft->isEnabled());
    kbtest::DialogScript script;
    // No retroactive officer is chosen here, so the type cannot be kept: after the message the
    // dialog returns to the original submission and its two names.
    script.msgBox("Select officer for retroactive submission");
    w.optType[3]->setChecked(true);
    EXPECT_TRUE(w.optType[0]->isChecked());
    EXPECT_EQ(w.lstNames->count(), 2);
}

TEST_F(MMSubmitTest, SubmissionWritesTheFileAndOpensThePageWithEveryValueEncoded)
{
    MMSubmit& w = open();
    kbtest::OpenedUrls opened;
    kbtest::DialogScript script;
    script.input("Enter password for electronic submission", "mm1pass0");
    script.msgBox("No keyring is running");
    script.msgBox("The path to the MM file is on the clipboard.");
    w.cmdSubmitWeb_Click();
    EXPECT_EQ(script.seen().at(0).flags, PasswordInput);
    EXPECT_EQ(script.seen().at(0).title, "MM Password");
    EXPECT_EQ(gUserMM, "MMIPASSO");
    EXPECT_EQ(ReadSecret(gAppName, gDBSection, "UserMM"), "MMIPASSO");
    // Two records of 529 bytes each, with nothing before, between or after them.
    EXPECT_EQ(QFile(gMMSubmitPath).size(), 2 * 529);
    EXPECT_EQ(Clipboard::GetText(), gMMSubmitPath);
    // The address carries the password: it reaches the browser through a
    // page of the user's own, not on a command line.
    ASSERT_EQ(opened.urls().size(), 1);
    const QUrl url = kbtest::OpenedUrls::throughPage(opened.urls().front());
    EXPECT_EQ(url.host(), "hq.example.test");
    EXPECT_EQ(url.path(), "/mm/submit.cgi");
    const QUrlQuery query(url);
    // QUrlQuery leaves a plus sign as it is, so the helper turns it into a blank. It does so after
    // decoding and cannot tell an encoded plus from a blank, which is why the e-mail below is
    // compared in its encoded form.
    const auto value = [&](const char* key) { return query.queryItemValue(key, QUrl::FullyDecoded).replace('+', ' '); };
    // The unit number 57 is filled up with zeros to four digits.
    EXPECT_EQ(value("OrgNum"), "0057");
    EXPECT_EQ(query.queryItemValue("Email", QUrl::FullyEncoded), "cdr%2Bmm%40example.test");
    EXPECT_EQ(value("FileName"), gMMSubmitPath);
    EXPECT_EQ(value("SubCert"), "C100001");
    EXPECT_EQ(value("SubName"), "Cdr Ann Aaronson");
    EXPECT_EQ(value("MMYear"), "2025");
    EXPECT_EQ(value("PassWord"), "MMIPASSO");
    EXPECT_EQ(value("SubType"), "S");
    EXPECT_EQ(value("RecCount"), "2");

    // A draft goes to the chosen member, with the review page; the kept
    // password is not asked again.
    w.cmbName->setCurrentIndex(w.cmbName->findText("Reed, Rita", Qt::MatchStartsWith));
    script.msgBox("The path to the MM file is on the clipboard.");
    w.cmdDraft_Click();
    ASSERT_EQ(opened.urls().size(), 2);
    const QUrl draft = kbtest::OpenedUrls::throughPage(opened.urls().back());
    EXPECT_EQ(draft.path(), "/mm/review.cgi");
    EXPECT_EQ(QUrlQuery(draft).queryItemValue("Email", QUrl::FullyDecoded), "rita&co@example.test");
    // The flag is set back once the draft has gone out, so the next submission is not taken for a
    // draft.
    EXPECT_FALSE(w.Draft);
}

TEST_F(MMSubmitTest, WithoutABrowserTheUserGetsTheAddressButNotThePassword)
{
    MMSubmit& w = open();
    // With a password already held there is no prompt, and the script starts with the message
    // about the clipboard.
    gUserMM = QStringLiteral("MMIPASSO");
    kbtest::DialogScript script;
    script.msgBox("The path to the MM file is on the clipboard.");
    script.msgBox("No web browser could be started");
    w.cmdSubmitWeb_Click(); // no URL handler: the test platform has no browser
    // The last box is the one about the browser; the clipboard message comes before it, so the
    // file was already written by then.
    const kb::DialogRequest& told = script.seen().back();
    EXPECT_EQ(told.title, "Upload MM Submission");
    EXPECT_TRUE(told.text.contains("https://hq.example.test/mm/submit.cgi")) << told.text.toStdString();
    EXPECT_FALSE(told.text.contains("MMIPASSO"));
}

TEST_F(MMSubmitTest, EachMissingPieceStopsBeforeTheBrowser)
{
    const struct {
        const char* name;
        // Runs after the password has been blanked and before the dialog opens, so the dialog is
        // built on the changed state.
        std::function<void()> arrange;
        // The officer's e-mail is checked before the password is asked, hence the nullptr in that
        // case; the file and the committee are checked after it.
        const char* password; // typed at the prompt; nullptr when not asked
        const char* message;
    } cases[] = {
        {"no password", [] {}, "", "Cannot submit without MM password"},
        {"file not written", [] { gMMSubmitPath = QStringLiteral("/nonexistent/folder/MM_submit.dat"); }, "secret",
            "The submission file could not be written"},
        {"no committee", [] { gUnitName = QStringLiteral("MM Only"); gMMOrgNum.clear(); }, "secret",
            "Must have a reporting committee."},
        // Last: the e-mail stays gone.
        {"no officer e-mail", [this] { exec(QStringLiteral("UPDATE Members SET Email = Null WHERE Mem_ID = %1").arg(gMMOfficerID)); },
            nullptr, "Cannot submit without submitting officer's email address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One case points the path at a folder that does not exist, so it is saved here and put
        // back for the next.
        const QString savedPath = gMMSubmitPath;
        gUserMM = QString(8, u' ');
        c.arrange();
        MMSubmit& w = open();
        // Emptied in advance, so that text found there afterwards could only come from this
        // attempt.
        Clipboard::Clear();
        kbtest::OpenedUrls opened;
        kbtest::DialogScript script;
        if (c.password)
            script.input("Enter password", QString::fromLatin1(c.password));
        // A password that is not empty is stored, and storing it brings up the keyring message; an
        // empty one stops the submission first.
        if (c.password && *c.password)
            script.msgBox("No keyring is running");
        script.msgBox(QString::fromLatin1(c.message));
        w.cmdSubmitWeb_Click();
        EXPECT_TRUE(opened.urls().isEmpty());
        // The path goes to the clipboard only when all checks have passed.
        EXPECT_TRUE(Clipboard::GetText().isEmpty());
        form.reset();
        gMMSubmitPath = savedPath;
        gUnitName = QStringLiteral("Gullwing Sound");
    }
}

TEST_F(MMSubmitTest, TheWorksheetsReviewButtonOpensTheDialog)
{
    kbtest::DialogScript script;
    // The handler closes the dialog itself, which lets the worksheet's click return.
    script.modal("MMSubmit", [](QWidget* w) {
        auto* d = static_cast<MMSubmit*>(w);
        EXPECT_EQ(d->lstNames->count(), 2);
        d->cmdClose_Click();
    });
    grid->cmdPrint_Click();
    // Nothing left in the script shows that the dialog did open; without this check a click that
    // does nothing would go unnoticed here.
    EXPECT_EQ(script.pending(), 0u);
}
