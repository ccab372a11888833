// The report database: first start, restore from the backup, damage, a file
// in use, the upgrade of an older layout and the officer rebuild.
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/tests/ReportFixture.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/ReportLeftovers.h"
#include "platform/Error.h"
#include "platform/jet/DaoRecovery.h"
#include "testsupport/FullDisk.h"
#include "testsupport/StepStops.h"
#include "testsupport/ui/DialogScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace kbaddin;

class ReportDBTest : public addintest::ReportTest {
protected:
    QString holderOf(int forder) const
    {
        return stored(QStringLiteral("SELECT Last FROM Officers WHERE Forder = %1").arg(forder)).toString();
    }
    void hold(int forder, const QString& last) const
    {
        storeSql(QStringLiteral("UPDATE Officers SET Last = '%1', First = 'Ann' WHERE Forder = %2").arg(last).arg(forder));
    }
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Runs `work` as the district add-in of the same data folder would, on
    // its own report.
    void asDistrictAddin(const std::function<void()>& work) const
    {
        QString* const globals[] = {
            &gCurrentReportPath, &gCurrentBakPath, &gReportDBPath, &gReportBakPath, &gUploadPath, &Home_Code};
        QStringList ours;
        for (const QString* global : globals)
            ours << *global;
        gCurrentReportPath = gReportDBPath = districtReport();
        gCurrentBakPath = gReportBakPath = dataFolder() + QStringLiteral("k539_D5.bak");
        gUploadPath = dataFolder() + QStringLiteral("k539_upload.txt");
        Home_Code.clear();
        work();
        for (int i = 0; i < ours.size(); ++i)
            *globals[i] = ours.at(i);
    }
    QString districtReport() const { return dataFolder() + QStringLiteral("k539_D5.mdb"); }
};

TEST_F(ReportDBTest, AFirstStartMakesTheReportAndItsBackup)
{
    kbtest::DialogScript script;
    ASSERT_TRUE(CreateReportDB({}));
    EXPECT_TRUE(QFile::exists(bakPath()));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Officers")).toInt(), 100);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Recognized")).toInt(), 168);
    EXPECT_EQ(stored(QStringLiteral("SELECT Office FROM Officers WHERE Forder = 39")).toString(),
        QStringLiteral("APPOINTED OFFICERS"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Officers WHERE DBcode = '2300'")).toInt(), 12);
    EXPECT_EQ(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).toString(), gHistorianURL);
    EXPECT_EQ(stored(QStringLiteral("SELECT AG_S FROM Education")).toInt(), 0);
}

TEST_F(ReportDBTest, FileStatesAtOpen)
{
    ASSERT_TRUE(CreateReportDB({}));
    hold(2, QStringLiteral("Keeper"));
    ASSERT_TRUE(CopyOver(reportPath(), bakPath()));
    struct Case {
        const char* what;
        bool removeFile, damageFile, damageBackup;
        const char* commander; // after the open: restored holder or a new report
    } cases[] = {{"backup only", true, false, false, "Keeper"}, {"damaged, good backup", false, true, false, "Keeper"}};
    const QString good = dataFolder() + QStringLiteral("good.bak");
    ASSERT_TRUE(QFile::copy(bakPath(), good));
    for (const Case& c : cases) {
        if (c.removeFile)
            QFile::remove(reportPath());
        if (c.damageFile)
            damage(reportPath());
        if (c.damageBackup)
            damage(bakPath());
        kbtest::DialogScript silent;
        ASSERT_TRUE(CreateReportDB({})) << c.what;
        EXPECT_EQ(holderOf(2), QLatin1String(c.commander)) << c.what;
        EXPECT_TRUE(QFile::exists(bakPath())) << c.what;
        // Put the good pair back for the next case.
        CopyOver(good, reportPath());
        CopyOver(good, bakPath());
    }
}

// Both files damaged: they are kept aside, the user is told which files,
// and an empty report starts.
TEST_F(ReportDBTest, BothFilesDamagedAreKeptAsideAndTold)
{
    ASSERT_TRUE(CreateReportDB({}));
    damage(reportPath());
    damage(bakPath());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("kept as\n") + reportPath() + QStringLiteral(".bad\n") + bakPath()
            + QStringLiteral(".bad"));
        ASSERT_TRUE(CreateReportDB({}));
    }
    for (const QString& kept : {reportPath() + QStringLiteral(".bad"), bakPath() + QStringLiteral(".bad")}) {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kept.toStdString();
        EXPECT_EQ(file.readAll(), QByteArray(4096, 'x'));
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Officers")).toInt(), 100);
    EXPECT_TRUE(QFile::exists(bakPath()));
}

// A damaged report whose good backup cannot be copied back (a full disk,
// or a backup that cannot be read) stops with a message that says what
// failed; the backup stays as it is.
TEST_F(ReportDBTest, ARestoreThatFailsKeepsTheBackup)
{
    ASSERT_TRUE(CreateReportDB({}));
    hold(2, QStringLiteral("Keeper"));
    ASSERT_TRUE(CopyOver(reportPath(), bakPath()));
    damage(reportPath());
    const QString told = QStringLiteral(" could not be copied back. Both files were left as they are.\n");
    {
        kbtest::DialogScript script;
        script.msgBox(told + QStringLiteral("61: Cannot write ") + reportPath());
        kbtest::FullDisk full;
        EXPECT_FALSE(CreateReportDB({}));
    }
    {
        // A folder in the backup's place cannot be read (as one the user may
        // not read).
        const QString kept = bakPath() + QStringLiteral(".kept");
        ASSERT_TRUE(QFile::rename(bakPath(), kept));
        ASSERT_TRUE(QDir().mkpath(bakPath()));
        kbtest::DialogScript script;
        script.msgBox(told + QStringLiteral("53: Cannot read ") + bakPath());
        EXPECT_FALSE(CreateReportDB({}));
        ASSERT_TRUE(QDir().rmdir(bakPath()));
        ASSERT_TRUE(QFile::rename(kept, bakPath()));
    }
    EXPECT_EQ(scalar(bakPath(), QStringLiteral("SELECT Last FROM Officers WHERE Forder = 2"), false).toString(),
        QStringLiteral("Keeper"));
    EXPECT_EQ(QFileInfo(reportPath()).size(), 4096);
    kbtest::DialogScript silent;
    ASSERT_TRUE(CreateReportDB({}));
    EXPECT_EQ(holderOf(2), QStringLiteral("Keeper"));
}

// A copy over a report file replaces it whole or not at all: one that fails
// half-way (a full disk) leaves the target and its journal as they were;
// once the copy has the name, the replaced file's journal goes.
TEST_F(ReportDBTest, ACopyOverReplacesItsTargetWholeOrNotAtAll)
{
    ASSERT_TRUE(CreateReportDB({}));
    hold(2, QStringLiteral("Keeper"));
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray backup = bytes(bakPath());
    const QString journal = bakPath() + QStringLiteral("-journal");
    {
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the backup's own");
    }
    QString error;
    {
        kbtest::FullDisk full(4096);
        EXPECT_FALSE(CopyOver(reportPath(), bakPath(), &error));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("61: Cannot write"))) << error.toStdString();
    EXPECT_EQ(bytes(bakPath()), backup);
    EXPECT_TRUE(QFile::exists(journal));
    ASSERT_TRUE(CopyOver(reportPath(), bakPath()));
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(bytes(bakPath()), bytes(reportPath()));
}

// A copy over a file whose journal cannot be removed (here a folder has
// its name) has replaced the file all the same, and says so apart from
// the journal. The report copied back from its backup is told as copied
// back and not opened over that journal, never as "left as they are".
TEST_F(ReportDBTest, ACopyWhoseOldJournalStaysIsToldAsMade)
{
    ASSERT_TRUE(CreateReportDB({}));
    hold(2, QStringLiteral("Keeper"));
    const QString bakJournal = bakPath() + QStringLiteral("-journal");
    ASSERT_TRUE(QDir().mkpath(bakJournal + QStringLiteral("/kept")));
    QString error;
    EXPECT_TRUE(CopyOver(reportPath(), bakPath(), &error));
    EXPECT_EQ(error, QStringLiteral("The journal ") + bakJournal
            + QStringLiteral(" of the file it replaced could not be removed; it would be played back into ")
            + bakPath() + QStringLiteral(" at its next open."));
    ASSERT_TRUE(QDir(bakJournal).removeRecursively());
    EXPECT_EQ(scalar(bakPath(), QStringLiteral("SELECT Last FROM Officers WHERE Forder = 2"), false).toString(),
        QStringLiteral("Keeper"));

    const QString journal = reportPath() + QStringLiteral("-journal");
    ASSERT_TRUE(QFile::remove(reportPath()));
    ASSERT_TRUE(QDir().mkpath(journal + QStringLiteral("/kept")));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("was copied back from its backup ") + bakPath()
            + QStringLiteral(", but it is not opened.\nThe journal ") + journal);
        EXPECT_FALSE(CreateReportDB({}));
    }
    ASSERT_TRUE(QDir(journal).removeRecursively());
    kbtest::DialogScript silent;
    ASSERT_TRUE(CreateReportDB({}));
    EXPECT_EQ(holderOf(2), QStringLiteral("Keeper"));
}

// An open keeps the address the report stored when the reference database
// has none, or one too long for the report; the long one is told once.
TEST_F(ReportDBTest, AnOpenKeepsTheStoredSubmissionAddress)
{
    ASSERT_TRUE(CreateReportDB({}));
    const QString first = gHistorianURL;
    gHistorianURL.clear();
    ASSERT_TRUE(CreateReportDB({}));
    EXPECT_EQ(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).toString(), first);
    gHistorianURL = QStringLiteral("http://") + QString(120, u'x');
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("longer than 100 characters"));
        ASSERT_TRUE(CreateReportDB({}));
    }
    kbtest::DialogScript silent;
    ASSERT_TRUE(CreateReportDB({}));
    EXPECT_EQ(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).toString(), first);
}

TEST_F(ReportDBTest, AReportInUseIsToldAndKept)
{
    ASSERT_TRUE(CreateReportDB({}));
    hold(2, QStringLiteral("Keeper"));
    const jet::DatabasePtr other = jet::OpenDatabase(reportPath());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The report database ") + reportPath() + QStringLiteral(" is in use"));
        EXPECT_FALSE(CreateReportDB({}));
    }
    other->Close();
    EXPECT_EQ(holderOf(2), QStringLiteral("Keeper"));
}

TEST_F(ReportDBTest, AnOldLayoutIsUpgradedAndItsHoldersKeptByCode)
{
    ASSERT_TRUE(CreateReportDB({}));
    // An older file: no version tag, no category 7, BC_Sem in place of OC_Sem.
    storeSql(QStringLiteral("ALTER TABLE Misc DROP COLUMN Keelbookv6"));
    storeSql(QStringLiteral("ALTER TABLE Education DROP COLUMN OC_Sem"));
    storeSql(QStringLiteral("ALTER TABLE Education ADD COLUMN BC_Sem LONG"));
    storeSql(QStringLiteral("DELETE * FROM Recognized WHERE Category = 7"));
    storeSql(QStringLiteral("UPDATE Officers SET Last = 'Cmdr', First = 'Ann' WHERE Forder = 2"));
    for (const auto& [forder, last] : std::initializer_list<std::pair<int, const char*>> {{20, "Zeta"}, {25, "Alpha"},
             {30, "Mid"}, {71, "Programmer"}})
        hold(forder, QLatin1String(last));

    kbtest::DialogScript silent;
    ASSERT_TRUE(CreateReportDB({}));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Recognized WHERE Category = 7")).toInt(), 24);
    EXPECT_TRUE(stored(QStringLiteral("SELECT OC_Sem FROM Education")).isNull());
    EXPECT_EQ(holderOf(2), QStringLiteral("Cmdr"));
    // Twelve Executive lines with three holders: nine empty, then the three
    // by last name.
    for (int forder = 19; forder <= 27; ++forder)
        EXPECT_TRUE(holderOf(forder).isEmpty()) << forder;
    EXPECT_EQ(holderOf(28), QStringLiteral("Alpha"));
    EXPECT_EQ(holderOf(29), QStringLiteral("Mid"));
    EXPECT_EQ(holderOf(30), QStringLiteral("Zeta"));
    // A holder on a line without a code is dropped.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Officers WHERE Last = 'Programmer'")).toInt(), 0);

    ASSERT_TRUE(CreateReportDB({}));
    EXPECT_EQ(stored(QStringLiteral("SELECT Keelbookv6 FROM Misc")).toString(), QStringLiteral("7.0.0"));
    EXPECT_EQ(holderOf(30), QStringLiteral("Zeta"));
}

TEST_F(ReportDBTest, AFailedRebuildLosesNoHolder)
{
    ASSERT_TRUE(CreateReportDB({}));
    hold(2, QStringLiteral("Keeper"));
    // A short Office column refuses the rebuilt rows' titles half-way.
    storeSql(QStringLiteral("ALTER TABLE Officers DROP COLUMN Office"));
    storeSql(QStringLiteral("ALTER TABLE Officers ADD COLUMN Office TEXT(12)"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Problem updating old database."));
    RebuildOfficers();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Officers")).toInt(), 100);
    EXPECT_EQ(holderOf(2), QStringLiteral("Keeper"));
}

TEST_F(ReportDBTest, AFailedDefaultListWriteReachesTheCreation)
{
    ASSERT_TRUE(CreateReportDB({}));
    storeSql(QStringLiteral("ALTER TABLE Officers DROP COLUMN Office"));
    storeSql(QStringLiteral("ALTER TABLE Officers ADD COLUMN Office TEXT(12)"));
    EXPECT_THROW(AddDefaultOfficers({}), kb::Error);
}

TEST_F(ReportDBTest, HistorianAddressesThatMiscCannotKeepAreStoredAsNull)
{
    gHistorianURL.clear();
    {
        kbtest::DialogScript silent;
        ASSERT_TRUE(CreateReportDB(QStringLiteral("NewDB")));
    }
    EXPECT_TRUE(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).isNull());
    gHistorianURL = QStringLiteral("http://") + QString(120, u'x');
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("longer than 100 characters"));
    ASSERT_TRUE(CreateReportDB(QStringLiteral("NewDB")));
    EXPECT_TRUE(stored(QStringLiteral("SELECT SubmitURL FROM Misc")).isNull());
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Recognized")).toInt(), 168);
}

// The district add-in started or closed at each step of the compaction,
// from the opening of the report for the copy to the compacted copy taking
// the report's name, finds the report and the copy held and leaves the copy
// alone; the compaction then finishes whole: the backup is the report as it
// was, the report its compacted copy.
TEST_F(ReportDBTest, TheOtherAddinAtEachStepOfTheCompactionLeavesItsCopyAlone)
{
    makeReportDB();
    hold(2, QStringLiteral("Keeper"));
    // Pages for the compaction to give back.
    storeSql(QStringLiteral("UPDATE Activities SET Meetings = '%1'").arg(QString(60000, u'm')));
    storeSql(QStringLiteral("UPDATE Activities SET Meetings = Null"));
    const QByteArray before = contentOf(reportPath());
    ASSERT_TRUE(QFile::copy(reportPath(), districtReport()));
    const QString copy = dataFolder() + QStringLiteral("~~Temp.mdb");

    // The report opened for the copy, the copy begun and half-way through
    // (its journal opened), the copy opened for its check, the backup and
    // the compacted copy about to take their names.
    const QStringList steps {QStringLiteral("open k518_GWS.mdb"), QStringLiteral("open ~~Temp.mdb"),
        QStringLiteral("open ~~Temp.mdb-journal"), QStringLiteral("open ~~Temp.mdb"),
        QStringLiteral("name k518_GWS.bak"), QStringLiteral("name k518_GWS.mdb")};
    QStringList reached;
    {
        const kbtest::StepStops stops([&](const QString& step) {
            SCOPED_TRACE(step.toStdString());
            reached << step;
            EXPECT_TRUE(jet::DatabaseInUse(reportPath()));
            const QByteArray copied = contentOf(copy);
            asDistrictAddin([] {
                SettleLeftovers(QStringLiteral("k539_"));
                CompactReportDB();
            });
            EXPECT_TRUE(contentOf(copy) == copied) << "the other add-in touched the copy";
        });
        CompactReportDB();
    }
    EXPECT_EQ(reached, steps);
    EXPECT_FALSE(jet::DatabaseInUse(reportPath()));
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("~~Temp*")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(contentOf(bakPath()) == before) << "the backup is not the report as it was";
    EXPECT_LT(QFileInfo(reportPath()).size(), before.size());
    EXPECT_EQ(holderOf(2), QStringLiteral("Keeper"));
    EXPECT_TRUE(contentOf(districtReport()) == before) << "the other add-in compacted into the held copy";
}

TEST_F(ReportDBTest, CompactionKeepsTheReportAndLeavesBothFilesOnFailure)
{
    ASSERT_TRUE(CreateReportDB({}));
    hold(2, QStringLiteral("Keeper"));
    CompactReportDB();
    EXPECT_EQ(holderOf(2), QStringLiteral("Keeper"));
    EXPECT_EQ(scalar(bakPath(), QStringLiteral("SELECT Last FROM Officers WHERE Forder = 2"), false).toString(),
        QStringLiteral("Keeper"));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("~~Temp.mdb")));

    damage(reportPath());
    const qint64 bakSize = QFileInfo(bakPath()).size();
    CompactReportDB();
    EXPECT_EQ(QFileInfo(reportPath()).size(), 4096);
    EXPECT_EQ(QFileInfo(bakPath()).size(), bakSize);
}

} // namespace
