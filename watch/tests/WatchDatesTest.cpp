/*
 * Drives the current-watch and next-watch editors with canned headquarters replies and checks the
 * dates, watch years, pending officers and queued changes that result. The date test hands a reply
 * straight to the parsing methods, while the site test shows the dialogs and lets them fetch it
 * from the simulator or go on without it. Both editors work from the same reply, and the fixed
 * clock decides whether its date is past or still to come, so today has to be set before they
 * compute anything. Database rows supply the fallback date and the offices.
 */
#include "watch/tests/WatchFixture.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"

#include "core/KeyFilters.h"
#include "platform/ui/FlexGrid.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OD_Currentwatch.h"
#include "watch/OD_Nextwatch.h"
#include "watch/OfficerUpload.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kb;

namespace watchtest {

class WatchDatesTest : public WatchTest {};

// The change-of-watch date of the reply as each editor takes it: the
// current watch's last change and the next watch's coming one.
TEST_F(WatchDatesTest, TheReplyDateGivesTheLastAndTheNextChangeOfWatchAndTheirWatchYears)
{
    // Matches none of the dates the replies can lead to, so an expected 20260704 proves that the
    // stored date was used.
    storeInstallDate(QStringLiteral("20260704"));
    // A reply date still ahead is the next change, and the last one lies a year earlier:
    // 09/15/2026 seen on 1 May 2026 gives 20250915 and 20260915. Once it has passed it is the last
    // change, the next follows a year later and the pending list is not valid. On the day itself
    // it serves as both. In these cases April to August dates keep their own year as watch year,
    // while September ones take the following year. A date without its closing bar counts as none.
    const struct {
        const char* reply;
        QDate today;
        const char* last;
        const char* lastYear;
        const char* next;
        bool pendingValid;
        const char* nextYear;
    } cases[] = {
        {"COWDATE09/15/2026|", QDate(2026, 5, 1), "20250915", "2026", "20260915", true, "2027"},
        {"COWDATE09/15/2026|", QDate(2026, 10, 1), "20260915", "2027", "20270915", false, "2028"},
        {"COWDATE08/01/2026|", QDate(2026, 10, 1), "20260801", "2026", "20270801", false, "2027"},
        {"COWDATE05/15/2026|", QDate(2026, 4, 1), "20250515", "2025", "20260515", true, "2026"},
        {"COWDATE05/15/2026|", QDate(2026, 6, 1), "20260515", "2026", "20270515", false, "2027"},
        {"COWDATE04/01/2026|", QDate(2026, 4, 1), "20260401", "2026", "20260401", true, "2026"},
        // No date: the current watch has none, the next takes the stored one.
        {"COWDATE05/15/2026", QDate(2026, 4, 1), "", "", "20260704", false, "2026"},
        {"ERROR: unit unknown|", QDate(2026, 4, 1), "", "", "20260704", false, "2026"},
        {"", QDate(2026, 4, 1), "", "", "20260704", false, "2026"},
    };
    for (const auto& c : cases) {
        today(c.today);
        const QString label = QString::fromLatin1(c.reply) + u' ' + c.today.toString(Qt::ISODate);
        OD_Currentwatch current;
        // Setting the reply by hand keeps the simulator out of this test.
        current.COWReply = QString::fromLatin1(c.reply);
        current.GetLastCOW();
        EXPECT_EQ(current.LastCOW->text(), QString::fromLatin1(c.last)) << label.toStdString();
        EXPECT_EQ(current.WatchYear, QString::fromLatin1(c.lastYear)) << label.toStdString();
        OD_Nextwatch next;
        next.COWReply = QString::fromLatin1(c.reply);
        next.GettxtCOW();
        EXPECT_EQ(next.txtCOW->text(), QString::fromLatin1(c.next)) << label.toStdString();
        EXPECT_EQ(next.PendingListValid, c.pendingValid) << label.toStdString();
        EXPECT_EQ(next.Watch_Year->text(), QString::fromLatin1(c.nextYear)) << label.toStdString();
    }
}

TEST_F(WatchDatesTest, TheDateBoxesTakeOnlyDigitsThatCanMakeADate)
{
    // The verdict depends on the digits already there: the year must start with 20, a month's
    // first digit is 0 or 1, and after 20261 a 3 would make month 13. Likewise 2026123 takes 1 but
    // not 2, as no month has 32 days. A ninth digit passes here because the length is limited by
    // the box, not by this function.
    const struct {
        const char* text;
        char key;
        bool accepted;
    } cases[] = {
        {"", '3', false}, {"", '2', true}, {"2", '1', false}, {"2", '0', true}, {"20", '9', true},
        {"2026", '2', false}, {"2026", '1', true}, {"20260", '9', true}, {"20261", '3', false},
        {"20261", '2', true}, {"202612", '4', false}, {"202612", '3', true}, {"2026123", '2', false},
        {"2026123", '1', true}, {"2026121", '9', true}, {"20261231", '5', true}, {"2026", 'a', false},
        {"2026", '-', false}, {"2026", char(kKeyBackspace), true}, {"", char(kKeyEnter), true},
    };
    for (const auto& c : cases) {
        // Key_COW refuses a key by setting it to 0, so it needs a variable it can change.
        int key = c.key;
        Key_COW(key, QString::fromLatin1(c.text));
        EXPECT_EQ(key != 0, c.accepted) << c.text << " + " << int(c.key);
    }

    // Typed or pasted, a box keeps its first eight characters.
    OD_Currentwatch current;
    OD_Nextwatch next;
    for (QLineEdit* box : {current.LastCOW, next.txtCOW}) {
        // The leading 3 is refused, the next eight digits fill the box and the final 9 no longer
        // fits.
        QTest::keyClicks(box, QStringLiteral("3202605159"));
        EXPECT_EQ(box->text(), QStringLiteral("20260515")) << box->objectName().toStdString();
    }
}

TEST_F(WatchDatesTest, TheSiteIsAskedForTheUnitAndWhenItDoesNotAnswerTheEditorsGoOnQuietly)
{
    // Today is 1 April 2026, so this date has passed and the next change is expected a year later.
    // The certificate is Baker's, which must be resolved to his member id.
    serveCOW("COWDATE09/15/2025|" + pending("C100020", "51701"));
    {
        OD_Currentwatch current;
        current.show();
        EXPECT_EQ(current.LastCOW->text(), QStringLiteral("20250915"));
        OD_Nextwatch next;
        next.show();
        EXPECT_EQ(next.txtCOW->text(), QStringLiteral("20260915"));
        EXPECT_EQ(next.Offices.at(0).PendingID, kBaker);
    }

    // From here the request gets no answer, leaving the stored date as the next editor's only
    // source.
    sim->stop();
    storeInstallDate(QStringLiteral("20260704"));
    kbtest::DialogScript script;
    OD_Currentwatch current;
    current.show();
    EXPECT_EQ(current.LastCOW->text(), QString());
    EXPECT_EQ(current.WatchYear, QString());
    OD_Nextwatch next;
    next.show();
    EXPECT_EQ(next.txtCOW->text(), QStringLiteral("20260704"));
    EXPECT_FALSE(next.PendingListValid);
    EXPECT_EQ(next.Offices.at(0).PendingID, 0);
    EXPECT_EQ(next.Label1->text(), QStringLiteral("No pending Educational Officers via the K-680 form"));
    // The script expects no dialog, so a failed request must not raise a message.
    EXPECT_TRUE(script.seen().empty());
}

TEST_F(WatchDatesTest, WithoutOfficesBothEditorsHaveNoRowsAndQueueNothing)
{
    // Without Rosetta rows the editors find no offices to list.
    gRefDB->Execute(QStringLiteral("DELETE * FROM Rosetta"));
    // A current slate row that has to survive all the clicks below.
    addJob(kAbbot, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("There are no officers to export"));
    {
        OD_Currentwatch current;
        current.show();
        EXPECT_TRUE(current.NoOffices);
        // The one remaining row is the heading.
        EXPECT_EQ(current.Grid->Rows(), 1);
        current.cmdAdd_Click();
        current.cmdClose_Click();
    }
    OD_Nextwatch next;
    next.show();
    EXPECT_EQ(next.Grid->Rows(), 1);
    next.cmdAdd_Click();
    next.cmdSave_Click();
    next.cmdClose_Click();
    EXPECT_FALSE(gODChanged);
    EXPECT_TRUE(queued(true).isEmpty());
    EXPECT_EQ(slate(false).size(), 1);
}

} // namespace watchtest
