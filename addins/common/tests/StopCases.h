#pragma once

// The stops StopGenerator.h found the add-ins losing a save at, or leaving
// files behind after, kept as named cases laid out as each stop leaves the
// data folder; both add-ins' tests take them. With them, the backup renewed
// from the report at each open of the report window, so that "Abandon
// Current Changes" brings back the report as it was opened, and a new report
// that cannot be made, which leaves the report as it was saved.

#include "addins/common/tests/StaleJournal.h"
#include "addins/common/tests/StopGenerator.h"
#include "platform/jet/DaoRecovery.h"

#include <QTemporaryDir>
#include <optional>

namespace addintest {

namespace cases {

using stops::bytesOf;
using stops::put;

// The add-in's files after a start, and what the window and "Abandon Current
// Changes" show.
struct Seen {
    bool started = false;
    QStringList files;
    QString shown, abandoned;
    QStringList told;
};

inline Seen startAndAbandon(const StopsOf& of)
{
    Seen seen;
    gen::Answers answers;
    resetAddinState();
    seen.started = of.start();
    if (!seen.started) {
        seen.told = answers.told;
        return seen;
    }
    seen.files = gen::Folder(of).names();
    seen.shown = of.window()->txtFrom->text();
    of.window()->mnuFileRevert->trigger();
    seen.abandoned = of.window()->txtFrom->text();
    of.discard();
    resetAddinState();
    seen.told = answers.told;
    return seen;
}

inline QStringList pairAnd(const StopsOf& of, const QStringList& others)
{
    QStringList files {of.stem + QStringLiteral(".bak"), of.stem + QStringLiteral(".mdb")};
    files << others;
    files.sort();
    return files;
}

} // namespace cases

// "Start a New" stopped with its note written: the next start finishes the
// new report once the report has become the archive, or keeps the report
// when it had not, and tells which; never the older backup as this year's
// report, never a report without its tables at every start, never
// "damaged" where nothing was.
inline void ANewReportCutShortIsFinishedAtTheNextStart(const StopsOf& of)
{
    using namespace cases;
    const QString report = of.dataFolder + of.stem + QStringLiteral(".mdb");
    const QString backup = of.dataFolder + of.stem + QStringLiteral(".bak");
    const QString archiveName = of.archiveStem + QStringLiteral("2526A.mdb");
    const QString note = report + QStringLiteral(".new-note");
    stops::startTwice(of);
    if (testing::Test::HasFatalFailure())
        return;
    enum Holds { None, Empty, Tableless, Fresh, Before, Saved };
    std::map<Holds, QByteArray> content {{Empty, {}}, {Fresh, bytesOf(report)}};
    gen::setStored(report, gen::kBefore, "Aug 31, 2025");
    content[Before] = bytesOf(report);
    gen::setStored(report, gen::kTyped, "Aug 31, 2026");
    content[Saved] = bytesOf(report);
    {
        // What the engine leaves of a creation whose first commit it rolled
        // back: a file made, with no table.
        QTemporaryDir scratch;
        jet::CreateDatabase(scratch.filePath(QStringLiteral("made.mdb")))->Close();
        content[Tableless] = bytesOf(scratch.filePath(QStringLiteral("made.mdb")));
    }

    const struct {
        const char* after;
        Holds report, backup, archive;
        bool note;
        const char* shown;
        const char* told;
    } cuts[] = {
        {"the note written, the report not yet archived", Saved, Before, None, true, gen::kTyped,
            "no new report was started"},
        {"the report archived, its backup not yet removed", None, Before, Saved, true, "",
            "it was finished now"},
        {"the report archived and its backup removed", None, None, Saved, true, "", "it was finished now"},
        {"the new report's file made, still empty", Empty, None, Saved, true, "", "it was finished now"},
        {"the new report's first commit cut short", Tableless, None, Saved, true, "", "it was finished now"},
        {"the new report made, its backup not yet written", Fresh, None, Saved, true, "",
            "it was finished now"},
        {"the new pair made, the note not yet removed", Fresh, Fresh, Saved, true, "", "it was finished now"},
        // An earlier build's new report, or a first start's, cut short: made
        // again, without a word.
        {"a report without its tables and no note", Tableless, None, None, false, "", nullptr},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.after);
        resetAddinState();
        for (const auto& [path, holds] : {std::pair {report, cut.report}, std::pair {backup, cut.backup},
                 std::pair {of.dataFolder + archiveName, cut.archive}}) {
            QFile::remove(path);
            if (holds != None)
                put(path, content[holds]);
        }
        QFile::remove(note);
        if (cut.note)
            put(note, archiveName.toUtf8() + '\n');

        const Seen seen = startAndAbandon(of);
        EXPECT_EQ(seen.shown, QLatin1String(cut.shown));
        EXPECT_EQ(seen.abandoned, QLatin1String(cut.shown));
        EXPECT_EQ(seen.files, pairAnd(of, cut.archive == None ? QStringList() : QStringList {archiveName}));
        if (cut.archive != None) {
            EXPECT_EQ(gen::fromOf(of.dataFolder + archiveName), QLatin1String(gen::kTyped));
        }
        if (cut.told) {
            EXPECT_EQ(seen.told.size(), 1) << seen.told.join(u'\n').toStdString();
            EXPECT_TRUE(seen.told.join(u'\n').contains(QLatin1String(cut.told)))
                << seen.told.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(seen.told, QStringList());
        }
        // Once settled, a start says nothing more.
        EXPECT_EQ(startAndAbandon(of).told, QStringList());
    }
}

// What an archive open when the program stopped left beside it goes at the
// next start, and a commit cut off in the archive is rolled back: the
// archive holds what it held before that commit.
inline void WhatAnOpenArchiveLeftGoesAtTheNextStart(const StopsOf& of)
{
    using namespace cases;
    const QString report = of.dataFolder + of.stem + QStringLiteral(".mdb");
    const QString archiveName = of.archiveStem + QStringLiteral("2223A.mdb");
    const QString archive = of.dataFolder + archiveName;
    const QString lock = of.dataFolder + of.archiveStem + QStringLiteral("2223A.ldb");
    const QString archiveBackup = of.dataFolder + of.archiveStem + QStringLiteral("2223A.bak");
    stops::startTwice(of);
    if (testing::Test::HasFatalFailure())
        return;
    gen::setStored(report, gen::kArchived, "Aug 31, 2023");
    const QByteArray archived = bytesOf(report);
    const QString earlier = of.dataFolder + QStringLiteral("earlier.db");
    put(earlier, archived);
    gen::setStored(report, gen::kArchiveTyped, "Aug 31, 2023");
    const QByteArray typed = bytesOf(report);
    gen::setStored(report, gen::kBefore, "Aug 31, 2025");

    const struct {
        const char* after;
        bool archive, backup, lock, wayBack, journalAlone;
        const char* holds;
    } cuts[] = {
        {"the archive's backup, made when it was opened", true, true, false, false, false, gen::kArchived},
        {"the archive's lock file", true, false, true, false, false, gen::kArchived},
        {"a commit into the archive cut off", true, true, true, true, false, gen::kArchived},
        {"a journal whose archive has gone", false, false, true, false, true, nullptr},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.after);
        for (const QString& path : {archive, archiveBackup, lock, jet::JournalPath(archive)})
            QFile::remove(path);
        if (cut.archive)
            put(archive, cut.wayBack ? typed : archived);
        if (cut.backup)
            put(archiveBackup, archived);
        if (cut.lock)
            put(lock, {});
        if (cut.wayBack || cut.journalAlone)
            writeStaleJournal(archive, earlier);

        const Seen seen = startAndAbandon(of);
        EXPECT_EQ(seen.shown, QLatin1String(gen::kBefore));
        EXPECT_EQ(seen.files, pairAnd(of, cut.archive ? QStringList {archiveName} : QStringList()));
        if (cut.holds) {
            EXPECT_EQ(gen::fromOf(archive), QLatin1String(cut.holds));
        }
        EXPECT_EQ(seen.told, QStringList());
    }
}

// Save stopped at its backup's copy, then a start that stops short of
// opening the report (the reference database lists no submission address;
// another program holds the report): the start after brings back the save,
// and so does "Abandon Current Changes".
inline void AStartThatOpensNoReportLosesNoSave(const StopsOf& of)
{
    using namespace cases;
    const QString report = of.dataFolder + of.stem + QStringLiteral(".mdb");
    const QString backup = of.dataFolder + of.stem + QStringLiteral(".bak");
    const QString reference = of.dataFolder + QStringLiteral("hqref.mdb");
    const QString keptReference = of.dataFolder + QStringLiteral("kept reference");
    stops::startTwice(of);
    if (testing::Test::HasFatalFailure())
        return;
    gen::setStored(report, gen::kBefore, "Aug 31, 2025");
    const QByteArray before = bytesOf(report);
    gen::setStored(report, gen::kTyped, "Aug 31, 2026");
    const QByteArray saved = bytesOf(report);
    put(keptReference, bytesOf(reference));

    enum Short { NoAddress, ReportHeld };
    for (const Short why : {NoAddress, ReportHeld}) {
        SCOPED_TRACE(why == NoAddress ? "no submission address" : "the report held by another program");
        put(report, saved);
        put(backup, before);
        put(of.dataFolder + QStringLiteral(".") + of.stem + QStringLiteral(".bak.keelbook-Ab3xYz"),
            saved.left(4096));
        {
            std::optional<jet::FileClaim> held;
            if (why == NoAddress) {
                const jet::DatabasePtr db
                    = jet::OpenDatabase(reference, false, false, kbaddin::SystemConnect());
                db->Execute(QStringLiteral("DELETE * FROM url_list"), jet::dbFailOnError);
                db->Close();
            } else {
                held.emplace(report, true);
            }
            EXPECT_FALSE(startAndAbandon(of).started);
        }
        put(reference, bytesOf(keptReference));
        const Seen seen = startAndAbandon(of);
        EXPECT_EQ(seen.shown, QLatin1String(gen::kTyped));
        EXPECT_EQ(seen.abandoned, QLatin1String(gen::kTyped));
        EXPECT_EQ(seen.files, pairAnd(of, {}));
    }
}

// Each open of the report window's report renews its backup: "Abandon
// Current Changes" brings back the report as it was opened, not as it was
// at the save or open before.
inline void AbandonBringsBackTheReportAsItWasOpened(const StopsOf& of)
{
    using namespace cases;
    const QString report = of.dataFolder + of.stem + QStringLiteral(".mdb");
    const QString backup = of.dataFolder + of.stem + QStringLiteral(".bak");
    const QString archiveName = of.archiveStem + QStringLiteral("2223A.mdb");
    const QString archive = of.dataFolder + archiveName;
    stops::startTwice(of);
    if (testing::Test::HasFatalFailure())
        return;
    gen::setStored(report, gen::kArchived, "Aug 31, 2023");
    // An archive made by an earlier year's program: its submission address
    // is the one of that year, which its open refreshes.
    {
        const jet::DatabasePtr db = jet::OpenDatabase(report);
        db->Execute(QStringLiteral("UPDATE Misc SET SubmitURL = 'https://old.example/historian?'"),
            jet::dbFailOnError);
        db->Close();
    }
    const QByteArray archived = bytesOf(report);
    gen::setStored(report, gen::kBefore, "Aug 31, 2025");
    const QByteArray before = bytesOf(report);
    const auto storedUrl = [&] {
        const jet::DatabasePtr db = jet::OpenDatabase(archive, false, true);
        const QString url
            = db->OpenRecordset(QStringLiteral("SELECT SubmitURL FROM Misc"), jet::dbOpenSnapshot)
                  ->Fields(0)
                  .Value()
                  .toString();
        db->Close();
        return url;
    };

    enum Open { OpenArchive, CloseArchive, Replace };
    for (const Open open : {OpenArchive, CloseArchive, Replace}) {
        SCOPED_TRACE(open == OpenArchive ? "Open Archive"
                : open == CloseArchive   ? "Close Archive"
                                         : "Replace");
        put(report, before);
        put(backup, before);
        put(archive, archived);
        resetAddinState();
        gen::Answers answers([&](QWidget* form) {
            if (qobject_cast<kbaddin::ChangeDB*>(form))
                gen::pickInChooser(form, archiveName);
        });
        ASSERT_TRUE(of.start());
        kbaddin::ReportWindow* window = of.window();
        QApplication::setActiveWindow(window);
        QString expected;
        switch (open) {
        case OpenArchive: {
            window->mnuFileOpen->trigger();
            const QString opened = storedUrl();
            window->mnuFileRevert->trigger();
            EXPECT_EQ(storedUrl(), opened);
            expected = QLatin1String(gen::kArchived);
            break;
        }
        case CloseArchive:
            // The typed date is saved into this year's report as the archive
            // is opened, and the report is opened again as it is closed.
            gen::typeDate(window->txtFrom, "090125");
            window->mnuFileOpen->trigger();
            window->mnuFileCloseArchive->trigger();
            expected = QLatin1String(gen::kTyped);
            break;
        case Replace:
            // The date typed into the archive is saved into it by the
            // preview, then the archive replaces this year's report.
            window->mnuFileOpen->trigger();
            gen::typeDate(window->txtFrom, "090121");
            window->mnuPrintPreview->trigger();
            window->mnuFileSaveAs->trigger();
            expected = QLatin1String(gen::kArchiveTyped);
            break;
        }
        EXPECT_EQ(window->txtFrom->text(), expected);
        window->mnuFileRevert->trigger();
        EXPECT_EQ(window->txtFrom->text(), expected);
        EXPECT_EQ(answers.told, QStringList());
        of.discard();
    }
}

// "Start a New" whose new report cannot be made (here its backup cannot be
// written, a folder having taken the backup's name as the copy is begun):
// the report goes back as it was saved, the window shows it again, and the
// note and the archive name go with the failure, told.
inline void ANewReportThatCannotBeMadeLeavesTheReportAsSaved(const StopsOf& of)
{
    using namespace cases;
    const QString report = of.dataFolder + of.stem + QStringLiteral(".mdb");
    const QString backup = of.dataFolder + of.stem + QStringLiteral(".bak");
    stops::startTwice(of);
    if (testing::Test::HasFatalFailure())
        return;
    gen::setStored(report, gen::kBefore, "Aug 31, 2025");
    gen::Answers answers;
    ASSERT_TRUE(of.start());
    kbaddin::ReportWindow* window = of.window();
    QApplication::setActiveWindow(window);
    gen::typeDate(window->txtFrom, "090125");
    gen::typeDate(window->txtTo, "083126");
    {
        const QString backupCopy = QStringLiteral("make ") + of.dataFolder + QStringLiteral(".") + of.stem
            + QStringLiteral(".bak.keelbook-XXXXXX");
        const kbtest::StepStops stops(
            [&](const QString& step) {
                if (step == backupCopy)
                    QDir().mkdir(backup);
            },
            kbtest::StepStops::Steps::EveryChange);
        window->mnuFileNew->trigger();
    }
    EXPECT_EQ(window->txtFrom->text(), QLatin1String(gen::kTyped));
    EXPECT_EQ(gen::fromOf(report), QLatin1String(gen::kTyped));
    ASSERT_TRUE(QDir().rmdir(backup));
    EXPECT_EQ(gen::Folder(of).names(), QStringList {of.stem + QStringLiteral(".mdb")});
    ASSERT_EQ(answers.told.size(), 2) << answers.told.join(u'\n').toStdString();
    EXPECT_TRUE(answers.told[0].startsWith(QStringLiteral("Error making database")))
        << answers.told[0].toStdString();
    EXPECT_TRUE(answers.told[1].contains(QStringLiteral("could not be renewed")))
        << answers.told[1].toStdString();
    // The next save makes the backup again.
    window->mnuFileSave->trigger();
    EXPECT_EQ(gen::Folder(of).names(), pairAnd(of, {}));
    EXPECT_EQ(gen::fromOf(backup), QLatin1String(gen::kTyped));
    of.discard();
}

} // namespace addintest
