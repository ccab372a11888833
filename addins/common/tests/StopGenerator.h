#pragma once

// Every command of the report window that writes a report file, stopped
// before each change it makes to the data folder, then the next start
// stopped before each change of its own, then a start and "Abandon Current
// Changes": one report and one backup come back, holding a state the
// command completed, or the user is told what came back; nothing else of
// the add-in's stays in the folder. Both add-ins' start-up tests take it.
//
// The stops are taken in one process: a kill leaves the folder as it stands
// at that moment, so the folder is kept as it stands before each change
// (StepStops) and put back before the start that follows, which finds it as
// a killed program leaves it. A run of writes to one file is stopped before
// its first write, after it and after its last; the writes between change
// nothing a start tells apart (a journal is whole or not yet the file's way
// back). States met twice are started from once; nothing waits for the
// disk's syncs, which a kill does not undo.

#include "addins/common/AddinGlobals.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/ReportWindow.h"
#include "addins/common/tests/AddinFixture.h"
#include "addins/common/tests/StopTable.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/StepStops.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace addintest {

// The commands that write a report file; "Start a New" also with an archive
// open. A command whose table takes long is cut into parts, each of which
// stops the next start after a share of the command's stops.
enum class Command {
    Save,
    Close,
    Archive,
    StartNew,
    StartNewOnArchive,
    Replace,
    OpenArchive,
    CloseArchive,
    DeleteArchive
};

struct CommandName {
    const char* name;
    Command command;
    int part = 0;
    int parts = 1;
};
inline const CommandName kCommandsThatWrite[] = {{"Save", Command::Save}, {"Close", Command::Close},
    {"Archive", Command::Archive}, {"StartNew1of4", Command::StartNew, 0, 4},
    {"StartNew2of4", Command::StartNew, 1, 4}, {"StartNew3of4", Command::StartNew, 2, 4},
    {"StartNew4of4", Command::StartNew, 3, 4}, {"StartNewOnArchive1of3", Command::StartNewOnArchive, 0, 3},
    {"StartNewOnArchive2of3", Command::StartNewOnArchive, 1, 3},
    {"StartNewOnArchive3of3", Command::StartNewOnArchive, 2, 3},
    {"ReplaceCurrentWithArchive", Command::Replace}, {"OpenArchive", Command::OpenArchive},
    {"CloseArchive", Command::CloseArchive}, {"DeleteArchive", Command::DeleteArchive}};

namespace gen {

// The add-in's own files in the data folder, as a kill leaves them.
struct FolderState {
    std::map<QString, QByteArray> files;
    QByteArray key;
};

class Folder {
public:
    explicit Folder(const StopsOf& of)
        : path_(of.dataFolder)
        , patterns_({QStringLiteral("*") + of.stem + QStringLiteral("*"),
              QStringLiteral("*") + of.archiveStem + QStringLiteral("*"), QStringLiteral("~~Temp*"),
              QStringLiteral("*") + of.uploadName + QStringLiteral("*")})
    {
    }

    QStringList names() const
    {
        QStringList found = QDir(path_).entryList(patterns_, QDir::Files | QDir::Hidden | QDir::System);
        found.sort();
        return found;
    }

    FolderState take() const
    {
        FolderState state;
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& name : names()) {
            QFile file(path_ + name);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            hash.addData(name.toUtf8() + '\0' + QByteArray::number(bytes.size()) + '\0');
            hash.addData(bytes);
            state.files.emplace(name, bytes);
        }
        state.key = hash.result();
        return state;
    }

    void put(const FolderState& state) const
    {
        for (const QString& name : names())
            if (!state.files.count(name))
                QFile::remove(path_ + name);
        for (const auto& [name, bytes] : state.files) {
            QFile file(path_ + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }

    // Whether a step changes one of the add-in's own files.
    bool owns(const QString& step) const
    {
        const QString paths = step.mid(step.indexOf(u' ') + 1);
        for (const QString& path : paths.split(QStringLiteral(" -> ")))
            if (path.startsWith(path_) && QDir::match(patterns_, path.mid(path_.size())))
                return true;
        return false;
    }

    // A step named without the folder.
    QString shortStep(const QString& step) const { return QString(step).remove(path_); }

private:
    QString path_;
    QStringList patterns_;
};

// The folder as it stands before each change of the add-in's own files:
// what a kill there leaves. Runs of writes are cut as the header says.
class Stops {
public:
    struct Stop {
        QString step;
        std::shared_ptr<const FolderState> state;
    };

    Stops(const Folder& folder, std::vector<Stop>& into)
        : folder_(folder)
        , into_(into)
        , stops_([this](const QString& step) { reach(step); }, kbtest::StepStops::Steps::EveryChange)
    {
    }

private:
    void reach(const QString& step)
    {
        if (!folder_.owns(step))
            return;
        const bool sameRun = step.startsWith(QStringLiteral("write ")) && step == last_;
        run_ = sameRun ? run_ + 1 : 1;
        last_ = step;
        if (run_ > 2)
            return;
        auto state = std::make_shared<FolderState>(folder_.take());
        if (into_.empty() || into_.back().state->key != state->key)
            into_.push_back({folder_.shortStep(step), std::move(state)});
    }

    const Folder& folder_;
    std::vector<Stop>& into_;
    QString last_;
    int run_ = 0;
    kbtest::StepStops stops_;
};

// The user's answers while the table runs: every box is noted and answered
// with OK (Yes to a question); a modal form is driven by `drive`, or left
// as it is shown.
class Answers {
public:
    explicit Answers(std::function<void(QWidget*)> drive = {})
        : drive_(std::move(drive))
    {
        kb::setDialogHandler([this](const kb::DialogRequest& request) {
            kb::DialogAnswer answer;
            answer.accepted = true;
            if (request.kind == kb::DialogKind::Modal) {
                if (drive_)
                    drive_(request.form);
                return answer;
            }
            told << request.text;
            const int buttons = request.flags & 7;
            answer.button = buttons == kb::vbYesNo || buttons == kb::vbYesNoCancel ? kb::vbYes : kb::vbOK;
            return answer;
        });
    }
    ~Answers() { kb::setDialogHandler({}); }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    QStringList told;

private:
    std::function<void(QWidget*)> drive_;
};

// What a start brings back: the report shown, the report "Abandon Current
// Changes" brings back, the archives with their From dates, the add-in's
// files after the start, and what the user was told.
struct Outcome {
    bool started = false;
    QString shown, abandoned;
    std::map<QString, QString> archives;
    QStringList files;
    QStringList told;

    bool sameAs(const Outcome& other) const
    {
        return started == other.started && shown == other.shown && abandoned == other.abandoned
            && archives == other.archives && files == other.files;
    }
    QString describe() const
    {
        if (!started)
            return QStringLiteral("no start; told: ") + told.join(QStringLiteral(" | "));
        QStringList held;
        for (const auto& [name, from] : archives)
            held << name + QStringLiteral(": ") + from;
        return QStringLiteral("shown \"%1\", abandoned to \"%2\", archives {%3}, files {%4}, told {%5}")
            .arg(shown, abandoned, held.join(QStringLiteral(", ")), files.join(QStringLiteral(", ")),
                told.join(QStringLiteral(" | ")));
    }
};

// A state the command completed: the report's From date and the archives'.
struct Completed {
    QString from;
    std::map<QString, QString> archives;
};

// Whether the report in a folder state holds a report, as the engine finds
// it there (a commit cut off in it rolled back).
inline bool holdsReport(const FolderState& state, const QString& report)
{
    if (!state.files.count(report))
        return false;
    QTemporaryDir scratch;
    for (const QString& name : {report, report + QStringLiteral("-journal")}) {
        if (!state.files.count(name))
            continue;
        QFile file(scratch.filePath(name));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(state.files.at(name)) != state.files.at(name).size())
            return false;
    }
    try {
        const jet::DatabasePtr db = jet::OpenDatabase(scratch.filePath(report), true, false);
        const bool holds = db->TableDefs().Contains(QStringLiteral("Misc"));
        db->Close();
        return holds;
    } catch (const kb::Error&) {
        return false;
    }
}

inline QString fromOf(const QString& file)
{
    const jet::DatabasePtr db = jet::OpenDatabase(file, false, true);
    const jet::RecordsetPtr rs
        = db->OpenRecordset(QStringLiteral("SELECT From_Date FROM Misc"), jet::dbOpenSnapshot);
    const QString from = rs->Fields(0).Value().toString();
    db->Close();
    return from;
}

// Types a date's six digits into a date box as a user does and ends the
// entry with Enter.
inline void typeDate(QLineEdit* box, const char* digits)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QLatin1String(digits));
    QTest::keyClick(box, Qt::Key_Return);
}

// Picks a file in the chooser with a click and presses its action button;
// in delete mode the file goes to the recycle bin without a question and the
// chooser is closed after.
inline void pickInChooser(QWidget* form, const QString& name)
{
    auto* chooser = static_cast<kbaddin::ChangeDB*>(form);
    chooser->show();
    const QList<QListWidgetItem*> items = chooser->List1->findItems(name, Qt::MatchFixedString);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    QTest::mouseClick(chooser->List1->viewport(), Qt::LeftButton, {},
        chooser->List1->visualItemRect(items.first()).center());
    const bool deleting = chooser->chkConfirm->isVisible();
    if (deleting)
        chooser->chkConfirm->setChecked(true);
    QTest::mouseClick(chooser->cmdOpen, Qt::LeftButton);
    if (deleting)
        QTest::mouseClick(chooser->cmdExit, Qt::LeftButton);
}

// The values of the table: the report as saved before the command, the
// report as the user changed it, an archive and that archive as changed.
constexpr const char* kBefore = "Sep 1, 2024";
constexpr const char* kTyped = "Sep 1, 2025";
constexpr const char* kArchived = "Sep 1, 2022";
constexpr const char* kArchiveTyped = "Sep 1, 2021";

inline void setStored(const QString& report, const char* from, const char* to)
{
    const jet::DatabasePtr db = jet::OpenDatabase(report);
    db->Execute(QStringLiteral("UPDATE Misc SET From_Date = '%1', To_Date = '%2', Year = NULL")
                    .arg(QLatin1String(from), QLatin1String(to)),
        jet::dbFailOnError);
    db->Close();
}

} // namespace gen

// The table of one command, or of one part of it (see above).
inline void EveryStopOfTheCommandAndTheNextStart(const StopsOf& of, const CommandName& which)
{
    using namespace gen;
    const Command command = which.command;
    const kbtest::SkippedSyncs noWaits;
    const Folder folder(of);
    const QString report = of.stem + QStringLiteral(".mdb");
    const QString backup = of.stem + QStringLiteral(".bak");
    const QString archive = of.archiveStem + QStringLiteral("2223A.mdb");
    const QString typedArchive = of.archiveStem + QStringLiteral("2526A.mdb");
    const QString archiveArchived = of.archiveStem + QStringLiteral("2223B.mdb");
    const bool withArchive = command != Command::Save && command != Command::Close
        && command != Command::Archive && command != Command::StartNew;
    const bool archiveOpen = command == Command::Replace || command == Command::CloseArchive
        || command == Command::StartNewOnArchive;

    // The report as saved before, and its backup; an archive beside them.
    stops::startTwice(of);
    if (testing::Test::HasFatalFailure())
        return;
    setStored(of.dataFolder + report, kBefore, "Aug 31, 2025");
    QFile::remove(of.dataFolder + backup);
    ASSERT_TRUE(QFile::copy(of.dataFolder + report, of.dataFolder + backup));
    if (withArchive) {
        ASSERT_TRUE(QFile::copy(of.dataFolder + report, of.dataFolder + archive));
        setStored(of.dataFolder + archive, kArchived, "Aug 31, 2023");
    }
    using Archives = std::map<QString, QString>;
    const Archives archived = withArchive ? Archives {{archive, QLatin1String(kArchived)}} : Archives {};

    // What the command completes, in order; for a new report, the file made
    // new and the archive its report became.
    std::vector<Completed> completed {{QLatin1String(kBefore), archived}};
    QString madeNew, madeArchive;
    switch (command) {
    case Command::Save:
    case Command::Close:
    case Command::OpenArchive:
        completed.push_back({QLatin1String(kTyped), archived});
        break;
    case Command::Archive:
        completed.push_back({QLatin1String(kTyped), {}});
        completed.push_back({QLatin1String(kTyped), {{typedArchive, QLatin1String(kTyped)}}});
        break;
    case Command::StartNew:
        completed.push_back({QLatin1String(kTyped), {}});
        completed.push_back({QString(), {{typedArchive, QLatin1String(kTyped)}}});
        madeNew = report;
        madeArchive = typedArchive;
        break;
    case Command::StartNewOnArchive:
        completed.push_back(
            {QLatin1String(kBefore), {{archive, QString()}, {archiveArchived, QLatin1String(kArchived)}}});
        madeNew = archive;
        madeArchive = archiveArchived;
        break;
    case Command::Replace:
        completed.push_back({QLatin1String(kArchived), archived});
        break;
    case Command::CloseArchive:
        completed.push_back({QLatin1String(kBefore), {{archive, QLatin1String(kArchiveTyped)}}});
        break;
    case Command::DeleteArchive:
        completed.push_back({QLatin1String(kBefore), {}});
        break;
    }

    // The command, stopped before each of its changes.
    std::vector<Stops::Stop> firsts;
    {
        Answers answers([&](QWidget* form) { pickInChooser(form, archive); });
        ASSERT_TRUE(of.start());
        kbaddin::ReportWindow* window = of.window();
        QApplication::setActiveWindow(window);
        if (archiveOpen)
            window->mnuFileOpen->trigger();
        if (command == Command::CloseArchive) {
            typeDate(window->txtFrom, "090121");
        } else if (!withArchive || command == Command::OpenArchive) {
            typeDate(window->txtFrom, "090125");
            typeDate(window->txtTo, "083126");
        }
        ASSERT_EQ(answers.told, QStringList());
        QAction* const item = command == Command::Save                              ? window->mnuFileSave
            : command == Command::Close                                             ? window->mnuFileClose
            : command == Command::Archive                                           ? window->mnuFileAchive
            : command == Command::StartNew || command == Command::StartNewOnArchive ? window->mnuFileNew
            : command == Command::Replace                                           ? window->mnuFileSaveAs
            : command == Command::OpenArchive                                       ? window->mnuFileOpen
            : command == Command::CloseArchive ? window->mnuFileCloseArchive
                                               : window->mnuFileDelete;
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        {
            const Stops stops(folder, firsts);
            item->trigger();
        }
        firsts.push_back(
            {QStringLiteral("(the command done)"), std::make_shared<FolderState>(folder.take())});
        of.discard();
    }

    // Each stop, then the next start stopped before each of its changes.
    std::map<QByteArray, Outcome> outcomes;
    const auto startFrom = [&](const FolderState& state, std::vector<Stops::Stop>* seconds) {
        resetAddinState();
        folder.put(state);
        Outcome outcome;
        Answers answers;
        if (seconds) {
            const Stops stops(folder, *seconds);
            outcome.started = of.start();
        } else {
            outcome.started = of.start();
        }
        if (outcome.started) {
            kbaddin::ReportWindow* window = of.window();
            outcome.files = folder.names();
            outcome.shown = window->txtFrom->text();
            for (const QString& name : outcome.files)
                if (name.startsWith(of.archiveStem) && name.endsWith(QStringLiteral(".mdb")))
                    outcome.archives[name] = fromOf(of.dataFolder + name);
            window->mnuFileRevert->trigger();
            outcome.abandoned = window->txtFrom->text();
            of.discard();
        }
        outcome.told = answers.told;
        resetAddinState();
        return outcome;
    };

    int failures = 0;
    const auto fail = [&](const QString& what) {
        if (++failures <= 12)
            ADD_FAILURE() << what.toStdString();
    };
    const auto told = [](const Outcome& outcome) { return !outcome.told.isEmpty(); };
    const bool newReport = !madeNew.isEmpty();
    std::set<QByteArray> enumerated;
    int reached = 0;
    int seconds = 0;
    for (size_t i = 0; i < firsts.size(); ++i) {
        const FolderState& state = *firsts[i].state;
        const QString where = QStringLiteral("stopped before %1 (stop %2)").arg(firsts[i].step).arg(i + 1);
        const bool mine = int(i) % which.parts == which.part;
        std::vector<Stops::Stop> starts;
        if (mine ? enumerated.insert(state.key).second : !outcomes.count(state.key))
            outcomes[state.key] = startFrom(state, mine ? &starts : nullptr);
        const Outcome first = outcomes[state.key];

        // One pair, a state completed, never one before a state an earlier
        // stop brought back; the command done brings back its last.
        int index = -1;
        for (int k = 0; k < int(completed.size()); ++k) {
            QStringList files {backup, report};
            for (const auto& [name, from] : completed[size_t(k)].archives)
                files << name;
            files.sort();
            if (first.started && first.shown == completed[size_t(k)].from && first.abandoned == first.shown
                && first.archives == completed[size_t(k)].archives && first.files == files)
                index = k;
        }
        if (index < 0)
            fail(where + QStringLiteral(": the next start brought back no state the command completed: ")
                + first.describe());
        else if (index < reached)
            fail(where + QStringLiteral(": the next start brought back an earlier state than a stop before: ")
                + first.describe());
        reached = std::max(reached, index);
        if (i + 1 == firsts.size() && index + 1 != int(completed.size()))
            fail(where + QStringLiteral(": the command done is not what the next start brought back: ")
                + first.describe());
        // A new report begun, its archive made and the new report not yet
        // whole: the start that finishes it says so. A stop of any other
        // command comes back without a word.
        if (newReport && state.files.count(madeArchive) && !holdsReport(state, madeNew) && !told(first))
            fail(where + QStringLiteral(": a new report cut short came back without a word: ")
                + first.describe());
        if (!newReport && told(first))
            fail(where + QStringLiteral(": a stop is told: ") + first.describe());

        // The next start stopped before each of its changes, then a start:
        // what comes back is what the start without a stop brought back.
        for (const Stops::Stop& second : starts) {
            ++seconds;
            if (!outcomes.count(second.state->key))
                outcomes.emplace(second.state->key, startFrom(*second.state, nullptr));
            const Outcome& then = outcomes[second.state->key];
            if (!then.sameAs(first))
                fail(where + QStringLiteral(", the next start before %1: ").arg(second.step) + then.describe()
                    + QStringLiteral("; without that stop: ") + first.describe());
            else if (!newReport && told(then))
                fail(where + QStringLiteral(", the next start before %1: a stop is told: ").arg(second.step)
                    + then.describe());
        }
    }
    EXPECT_EQ(failures, 0) << failures << " stops failed of " << firsts.size() << " stops of the command and "
                           << seconds << " of the start after them (" << outcomes.size() << " states)";
    std::cout << firsts.size() << " stops of the command, " << seconds << " of the start after them, "
              << outcomes.size() << " states started from\n";
}

} // namespace addintest
