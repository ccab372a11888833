/*
 * Runs the query chooser against a small database and checks what it reports when it has nothing
 * to offer, which names it lists and what it leaves in gQueryName. A test first saves queries
 * through keelbookQuery and tabuloQuery, then calls choose, where a DialogScript takes the place
 * of the user. The choice comes back through the global gQueryName, not through a return value.
 */
#include "query/QueryOp.h"
#include "core/DBcommon.h"
#include "platform/jet/Dao.h"
#include "platform/ui/ShowModal.h"
#include "core/QuerySelection.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"

#include <QComboBox>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;

// A database holding saved queries of the program and of Tabulo, open as gDB.
class QueryOpTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        gDB = jet::CreateDatabase(path(QStringLiteral("queries.mdb")));
        gDB->Execute(QStringLiteral("CREATE TABLE Members (Mem_ID LONG, Last TEXT(30))"));
        gDB->Execute(QStringLiteral("CREATE TABLE EnhancedMembers (Mem_ID LONG)"));
        gQueryName = QStringLiteral("left over");
    }
    void TearDown() override
    {
        gDB->Close();
        gDB.reset();
        TempHomeTest::TearDown();
    }
    // The two query helpers differ in the table they select from, and the tests expect those on
    // EnhancedMembers to be counted as Tabulo's and left out of the list. A named QueryDef is
    // saved in the database on creation, so closing the handle does not lose it.
    void keelbookQuery(const QString& name)
    {
        gDB->CreateQueryDef(name, QStringLiteral("SELECT * FROM Members WHERE Last = 'Sailor'"))->Close();
    }
    void tabuloQuery(const QString& name)
    {
        gDB->CreateQueryDef(name, QStringLiteral("SELECT * FROM EnhancedMembers"))->Close();
    }
    // Makes and shows the chooser as its callers do; `drive` works it.
    void choose(kbtest::DialogScript& script, const std::function<void(QueryOp&)>& drive)
    {
        // Cleared before each run, so a name found afterwards was put there by this run of the
        // form.
        gQueryName.clear();
        QueryOp form;
        // The handler must be registered before showModal brings the form up. It holds the form by
        // reference, which works because both are used only within this call.
        script.modal(QStringLiteral("kb::QueryOp"), [&](QWidget*) {
            // A chooser with nothing to choose stays hidden.
            if (form.isVisible()) {
                EXPECT_THAT(kbtest::layoutFaults(form), IsEmpty());
            }
            // Runs for a hidden form too, which is how a test can observe that it stayed hidden.
            drive(form);
        });
        showModal(&form);
    }
};

TEST_F(QueryOpTest, NothingToChooseIsToldAndTheChooserStaysHidden)
{
    struct Case {
        int tabulo;
        const char* message;
    };
    // The cases share one database and queries are only ever added, so the counts must rise from
    // case to case.
    const Case cases[] = {
        {0, "There are no queries in this database"},
        {1, "There are no Keelbook queries in this database.\nThere is one Tabulo query."},
        {3, "There are no Keelbook queries in this database.\nThere are 3 Tabulo queries."},
    };
    int made = 0;
    for (const Case& c : cases) {
        // Tops the database up to the count wanted: the last case finds Labels1 there and adds
        // Labels2 and Labels3.
        while (made < c.tabulo)
            tabuloQuery(QStringLiteral("Labels%1").arg(++made));
        kbtest::DialogScript script;
        script.msgBox(QString::fromLatin1(c.message));
        // Starts as true so that the check below fails if the callback never runs.
        bool shown = true;
        choose(script, [&](QueryOp& form) { shown = form.isVisible(); });
        EXPECT_EQ(script.seen()[0].text, QString::fromLatin1(c.message));
        EXPECT_FALSE(shown) << c.message;
        EXPECT_TRUE(gQueryName.isEmpty());
    }
}

TEST_F(QueryOpTest, OffersTheProgramsQueriesAndHandsBackTheChosenName)
{
    keelbookQuery(QStringLiteral("Boaters"));
    tabuloQuery(QStringLiteral("Labels"));
    keelbookQuery(QStringLiteral("Affiliates"));
    // Taken from the database's own enumeration, so the test demands the same order as QueryDefs
    // without assuming how that is sorted.
    QStringList expected;
    for (const jet::QueryDefPtr& query : gDB->QueryDefs()) {
        if (query->Name() != QStringLiteral("Labels"))
            expected << query->Name();
    }

    kbtest::DialogScript script;
    choose(script, [&](QueryOp& form) {
        QStringList listed;
        for (int i = 0; i < form.Combo1->count(); ++i)
            listed << form.Combo1->itemText(i);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(form.Combo1->currentIndex(), 0);
        // Picks the second entry because the first is already selected; handing back the default
        // would then fail the test.
        form.Combo1->setCurrentIndex(1);
        form.cmdOK_Click();
    });
    EXPECT_EQ(gQueryName, expected[1]);

    // The earlier choice was cleared by choose, so an empty name here shows that Cancel handed
    // nothing back.
    choose(script, [](QueryOp& form) { form.cmdCancel_Click(); });
    EXPECT_TRUE(gQueryName.isEmpty());
}
