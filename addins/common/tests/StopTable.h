#pragma once

// Save and the close stopped at each of their steps (a kill), laid out as
// the files each stop leaves in the data folder, then the next start: both
// add-ins' start-up tests take it. The start must leave one report and its
// backup, nothing else of theirs; the window shows what the report holds,
// and "Abandon Current Changes" brings back what the backup holds, which
// the start renews from the report it opened. Files of the same look that
// are not the add-in's own stay. (StopGenerator.h stops every command at
// every change; this table keeps the cases found, and an earlier build's.)

#include "addins/common/AddinGlobals.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/ReportWindow.h"
#include "addins/common/tests/AddinFixture.h"
#include "addins/common/tests/StaleJournal.h"
#include "platform/jet/Dao.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <functional>

#include <gtest/gtest.h>

namespace addintest {

// What the table needs of one add-in.
struct StopsOf {
    QString dataFolder;
    // The report's file name without ".mdb", the unit's archive names'
    // beginning and the upload file's name.
    QString stem, archiveStem, uploadName;
    // Starts the add-in as Keelbook does; its report window then.
    std::function<bool()> start;
    std::function<kbaddin::ReportWindow*()> window;
    // Drops the report window as a kill does: no save, no close.
    std::function<void()> discard;
};

namespace stops {

// The two saves a stop lies between: the report as saved before, and as
// the stopped command saved it.
enum Holds { None, Before, Saved, Half };

// The report's journal: a commit's way back, or one stopped at its first
// writes (its header not synced yet).
enum Journal { NoJournal, WayBack, FirstWrites };

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QString storedFrom(const QString& report)
{
    const jet::DatabasePtr db = jet::OpenDatabase(report, false, true);
    const jet::RecordsetPtr rs
        = db->OpenRecordset(QStringLiteral("SELECT From_Date, Year FROM Misc"), jet::dbOpenSnapshot);
    const QString both = rs->Fields(0).Value().toString() + QStringLiteral(" / ") + rs->Fields(1).Value().toString();
    db->Close();
    return both;
}

inline void setDates(const QString& report, const char* from, const char* year)
{
    const jet::DatabasePtr db = jet::OpenDatabase(report);
    db->Execute(
        QStringLiteral("UPDATE Misc SET From_Date = '%1', Year = '%2'").arg(QLatin1String(from), QLatin1String(year)),
        jet::dbFailOnError);
    db->Close();
}

// Two starts, each closed without a word: the second open of a new report
// rebuilds its offices and refreshes its backup, which the stops laid out
// after must not meet.
inline void startTwice(const StopsOf& of)
{
    for (int start = 0; start < 2; ++start) {
        kbtest::DialogScript silent;
        resetAddinState();
        ASSERT_TRUE(of.start());
        of.window()->close();
    }
    resetAddinState();
}

} // namespace stops

inline void EveryStopOfSaveAndCloseLeavesOnePair(const StopsOf& of)
{
    using namespace stops;
    const QString report = of.dataFolder + of.stem + QStringLiteral(".mdb");
    const QString backup = of.dataFolder + of.stem + QStringLiteral(".bak");
    const QString copy = of.dataFolder + QStringLiteral("~~Temp.mdb");
    startTwice(of);
    if (testing::Test::HasFatalFailure())
        return;
    setDates(report, "Sep 1, 2024", "2025");
    const QByteArray before = bytesOf(report);
    setDates(report, "Sep 1, 2025", "2026");
    const QByteArray saved = bytesOf(report);
    const QString beforeFile = of.dataFolder + QStringLiteral("before.db");
    put(beforeFile, before);
    const auto content = [&](Holds holds) {
        return holds == Before ? before : holds == Saved ? saved : saved.left(4096);
    };
    const auto shown = [](Holds holds) {
        return holds == Before ? QStringLiteral("Sep 1, 2024") : QStringLiteral("Sep 1, 2025");
    };
    const auto stored = [](Holds holds) {
        return holds == Before ? QStringLiteral("Sep 1, 2024 / 2025") : QStringLiteral("Sep 1, 2025 / 2026");
    };

    // Not the add-in's own: a user's hidden file, another program's
    // temporary and another unit's half-written report.
    const QStringList others {QStringLiteral(".") + of.stem + QStringLiteral(".bak.backup"),
        QStringLiteral(".") + of.stem + QStringLiteral(".mdb.Ab3xYz"),
        QStringLiteral(".") + of.stem + QStringLiteral("X.mdb.keelbook-Ab3xYz")};
    for (const QString& name : others)
        put(of.dataFolder + name, "not the add-in's");
    // Half-written copies of its own other files: an archive's backup (the
    // chooser's copy) and the upload file.
    const QStringList ownHalves {QStringLiteral(".") + of.archiveStem + QStringLiteral("1617A.bak.keelbook-Zz9Yy8"),
        QStringLiteral(".") + of.uploadName + QStringLiteral(".keelbook-Qw1Er2")};

    const struct {
        const char* after;
        Holds report, backup, backupCopy, compacted, aside;
        Journal reportJournal;
        bool compactedJournal, compactedLock;
        Holds reportThen, backupThen;
    } cuts[] = {
        {"the journal's first writes", Before, Before, None, None, None, FirstWrites, false, false, Before, Before},
        {"the save's commit into the report", Saved, Before, None, None, None, WayBack, false, false, Before,
            Before},
        // The commit is complete and the backup's copy not yet begun: the
        // start renews the backup from the report it has opened, so that
        // "Abandon Current Changes" brings back that save. A start stopped
        // after it removed the half-written copy below leaves this too.
        {"the save's commit done, the backup's copy not begun", Saved, Before, None, None, None, NoJournal, false,
            false, Saved, Saved},
        // The save is complete in the report: the start renews the backup
        // from it, so that "Abandon Current Changes" brings back that save.
        {"the backup's copy half-written (Save's, or the close's)", Saved, Before, Half, None, None, NoJournal,
            false, false, Saved, Saved},
        {"the backup's copy written, before it took the backup's name", Saved, Before, Saved, None, None,
            NoJournal, false, false, Saved, Saved},
        {"the compaction writing its copy", Saved, Saved, None, Half, None, NoJournal, true, false, Saved, Saved},
        {"the compaction checking its copy", Saved, Saved, None, Saved, None, NoJournal, false, true, Saved, Saved},
        {"the compaction's copy over the backup", Saved, Saved, Half, Saved, None, NoJournal, false, false, Saved,
            Saved},
        // What an earlier build's close left: it set the backup aside, moved
        // the report onto the backup's name, then the compacted copy onto
        // the report's. The set-aside backup is older where the close's own
        // backup copy had failed; the report opened renews it.
        {"an earlier close, the backup set aside", Saved, None, None, Saved, Saved, NoJournal, false, false, Saved,
            Saved},
        {"an earlier close, the report on the backup's name", None, Saved, None, Saved, Saved, NoJournal, false,
            false, Saved, Saved},
        {"an earlier close without its backup copy, the backup set aside", Saved, None, None, Saved, Before,
            NoJournal, false, false, Saved, Saved},
        {"an earlier close without its backup copy, the report on the backup's name", None, Saved, None, Saved,
            Before, NoJournal, false, false, Saved, Saved},
        {"an earlier close, the compacted copy on the report's name", Saved, Saved, None, None, Saved, NoJournal,
            false, false, Saved, Saved},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.after);
        resetAddinState();
        const std::pair<QString, Holds> files[] = {{report, cut.report}, {backup, cut.backup},
            {of.dataFolder + QStringLiteral(".") + of.stem + QStringLiteral(".bak.keelbook-Ab3xYz"), cut.backupCopy},
            {copy, cut.compacted}, {backup + QStringLiteral(".old"), cut.aside}};
        for (const auto& [path, holds] : files) {
            QFile::remove(path);
            if (holds != None)
                put(path, content(holds));
        }
        if (cut.reportJournal != NoJournal)
            writeStaleJournal(report, beforeFile, cut.reportJournal == WayBack);
        if (cut.compactedJournal)
            writeStaleJournal(copy, beforeFile);
        if (cut.compactedLock)
            put(of.dataFolder + QStringLiteral("~~Temp.ldb"), {});
        for (const QString& name : ownHalves)
            put(of.dataFolder + name, content(Half));

        {
            kbtest::DialogScript silent;
            ASSERT_TRUE(of.start());
        }
        kbaddin::ReportWindow* window = of.window();
        EXPECT_EQ(window->txtFrom->text(), shown(cut.reportThen));
        EXPECT_EQ(kbaddin::From_Date + QStringLiteral(" / ") + kbaddin::Year, stored(cut.reportThen));
        EXPECT_EQ(storedFrom(report), stored(cut.reportThen));
        EXPECT_EQ(storedFrom(backup), stored(cut.backupThen));
        QStringList left {of.stem + QStringLiteral(".bak"), of.stem + QStringLiteral(".mdb")};
        left << others;
        left.sort();
        QStringList found = QDir(of.dataFolder)
                                .entryList({QStringLiteral("*") + of.stem + QStringLiteral("*"),
                                               QStringLiteral("*") + of.archiveStem + QStringLiteral("*"),
                                               QStringLiteral("*") + of.uploadName + QStringLiteral("*"),
                                               QStringLiteral("~~Temp*")},
                                    QDir::Files | QDir::Hidden);
        found.sort();
        EXPECT_EQ(found, left);
        {
            kbtest::DialogScript silent;
            window->mnuFileRevert->trigger();
        }
        EXPECT_EQ(window->txtFrom->text(), shown(cut.backupThen));
        kbtest::DialogScript silent;
        window->close();
    }
}

} // namespace addintest
