// How merit-mark values are stored, the status words, the widening of the
// text columns, and the submitting officer.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MeritMarkRecord.h"
#include "meritmarks/SubmitOfficer.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/ui/DropDownCombo.h"

#include <QComboBox>
#include "testsupport/ui/DialogScript.h"

#include <sqlite3.h>

using namespace kb;
using mmtest::MMTest;
using mmtest::UnitKind;

TEST(MeritMarkRecord, TextsAreStoredTrimmedAtTheirWidthOrAsNull)
{
    struct Case {
        QString text;
        int width;
        QVariant stored;
    };
    const Case cases[] = {
        {QString(500, u'm'), kMMMemoWidth, QString(438, u'm')},
        {QStringLiteral("  Twenty-one letters  "), kMMMemoWidth,
            QStringLiteral("Twenty-one letters") + QString(420, u' ')},
        {QStringLiteral("     "), kMMMemoWidth, QVariant()},
        {QStringLiteral("  "), kMMCourseWidth, QVariant()},
        {QStringLiteral("P"), kMMCourseWidth, QStringLiteral("P ")},
        {QStringLiteral(" s "), kMMStatusWidth, QStringLiteral("s")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredText(c.text, c.width), c.stored) << c.text.toStdString();
}

TEST(MeritMarkRecord, StatusWordsAndTheStatusCombo)
{
    const QStringList letters {"E", "N", "S", "R", "P", "V", "A", "X", "Q", ""};
    QStringList words;
    for (const QString& letter : letters)
        words << StatusWords(letter);
    EXPECT_EQ(words.join(u'|'), QStringLiteral("No Data|No Recommendation|Original|Resubmit|Supplementary|"
                                               "Retroactive|Accepted|Rejected||"));
    EXPECT_EQ(StatusComboEntries().join(u'|'),
        QStringLiteral("Status All|No Data|No Recommendation|Original|Accepted|Rejected|Resubmission|"
                       "Retroactive|Supplementary"));
    EXPECT_EQ(StatusWordsOfEntry(6), QStringLiteral("Resubmit"));
    EXPECT_EQ(StatusWordsOfEntry(0), QString());
    EXPECT_EQ(StatusWordsOfEntry(-1), QString());
}

class FixFieldLengthTest : public MMTest {
protected:
    long size(const QString& table, const QString& field)
    {
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
        const long result = db->TableDefs(table)->Fields(field).Size();
        db->Close();
        return result;
    }
    void run(const QString& table, const QString& field, long width)
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        MMGrid* form = grid.get();
        form->FixFieldLength(table, field, width);
        CloseDBObjects();
    }
};

TEST_F(FixFieldLengthTest, AnOlderNarrowColumnIsWidenedWithItsValues)
{
    exec(QStringLiteral("ALTER TABLE MeritMarks ALTER COLUMN MM_Squadron TEXT(23)"));
    for (int i = 1001; i <= 1030; ++i)
        addMM(i, {{"MM_Squadron", QStringLiteral("Squadron number %1").arg(i, 6, 10, QLatin1Char('0'))}});
    addCommander();
    openGrid();
    EXPECT_EQ(size(QStringLiteral("MeritMarks"), QStringLiteral("MM_Squadron")), 40);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM MeritMarks WHERE MM_Squadron LIKE 'Squadron number 00*'"))
                  .toInt(),
        30);
    // The column takes a full-width name now.
    exec(QStringLiteral("UPDATE MeritMarks SET MM_Squadron = '%1' WHERE Mem_ID = 1001").arg(QString(40, u'n')));
    // Already the right size, or no such column: nothing happens.
    run(QStringLiteral("MeritMarks"), QStringLiteral("MM_Squadron"), 40);
    run(QStringLiteral("MeritMarks"), QStringLiteral("NoSuchColumn"), 40);
    EXPECT_EQ(size(QStringLiteral("MeritMarks"), QStringLiteral("MM_Squadron")), 40);
}

TEST_F(FixFieldLengthTest, AFailureLeavesColumnAndValuesAsTheyWere)
{
    exec(QStringLiteral("ALTER TABLE HomeSquad ALTER COLUMN MM_Org TEXT(80)"));
    const QString longOrg = QString(75, u'o');
    exec(QStringLiteral("UPDATE HomeSquad SET MM_Org = '%1'").arg(longOrg));
    // Another program's rule refuses the shortening of the value.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                  "CREATE TRIGGER KeepOrg BEFORE UPDATE OF MM_Org ON HomeSquad "
                  "WHEN NEW.MM_Org = substr(OLD.MM_Org, 1, 70) BEGIN SELECT RAISE(ABORT, 'kept'); END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("MM grid, form load"));
    grid = std::make_unique<MMGrid>();
    EXPECT_EQ(size(QStringLiteral("HomeSquad"), QStringLiteral("MM_Org")), 80);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_Org FROM HomeSquad")).toString(), longOrg);
    // The window goes on loading.
    EXPECT_EQ(grid->cmbCourses->count(), 17);
    EXPECT_EQ(size(QStringLiteral("MeritMarks"), QStringLiteral("MM_Squadron")), 40);
}

class SubmitOfficerTest : public MMTest {
protected:
    bool find()
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members"));
        gMMOfficerID = 0;
        return FindSubmitOfficer();
    }
};

TEST_F(SubmitOfficerTest, NoCommanderIsToldAndNothingIsWritten)
{
    addMember({{"Last", "Crew"}, {"Rank", "Lt"}});
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot find Squadron Commander.\nIdentify by entering Cdr in roster grid 'SQ Rank'.\n"
                                 "Be sure no other non-affiliated member has 'SQ Rank' = Cdr"));
    EXPECT_FALSE(find());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT MM_Officer FROM HomeSquad")).isNull());
}

TEST_F(SubmitOfficerTest, SquadronRankWinsOverRankAndAnAffiliateCountsOnlyInDistrictNinety)
{
    addMember({{"Last", "ByRank"}, {"Rank", "Cdr"}, {"Cert", "B000001"}});
    addMember({{"Last", "Affiliate"}, {"SquadRank", "Cdr"}, {"OtherMember", "Friends"}, {"District", "05"}});
    const long id = addMember({{"Last", "O'Brien"}, {"SquadRank", "Cdr"}, {"Cert", "B12"}});
    EXPECT_TRUE(find());
    EXPECT_EQ(gMMOfficerID, id);
    EXPECT_EQ(gMMOfficerCert, QStringLiteral("B12    "));
    EXPECT_EQ(gMMOrg, QStringLiteral("Gullwing Sound Korvath"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MM_Officer FROM HomeSquad")).toLongLong(), id);

    makeUnit(UnitKind::District);
    addMember({{"Last", "ByRank"}, {"Rank", "D/C"}});
    const long affiliate = addMember(
        {{"Last", "Affiliate"}, {"SquadRank", "D/C"}, {"OtherMember", "Friends"}, {"District", "90"}});
    EXPECT_TRUE(find());
    EXPECT_EQ(gMMOfficerID, affiliate);
    EXPECT_EQ(gMMOrg, QStringLiteral("District 4"));
}
