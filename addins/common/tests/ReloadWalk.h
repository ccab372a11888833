#pragma once

// A user's walk through a report window that both add-ins' tests take: a
// topic's box holds the focus as the user leaves it (typed, then a menu
// command; or only clicked), one of the commands that reload the window
// follows, then one that stores the report. Every activity text of every
// report file must then be what it was before the reload, moved only as
// the reload itself moves files (a new report, a replace).

#include "addins/common/AddinGlobals.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/ReportWindow.h"
#include "platform/jet/Dao.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace addintest {

enum class Reload { Abandon, OpenArchive, CloseArchive, StartNew, Replace, Refresh };
enum class Finish { Save, Preview, Submit, Close };
enum class Leave { TypedThenMenu, Clicked };

struct ReloadCase {
    Reload reload;
    Finish finish;
    Leave leave;
};

inline std::string reloadCaseName(const testing::TestParamInfo<ReloadCase>& info)
{
    static const char* const reloads[] = {"Abandon", "OpenArchive", "CloseArchive", "StartNew", "Replace", "Refresh"};
    static const char* const finishes[] = {"Save", "Preview", "Submit", "Close"};
    const ReloadCase& c = info.param;
    return std::string(reloads[int(c.reload)]) + finishes[int(c.finish)]
        + (c.leave == Leave::TypedThenMenu ? "AfterTyping" : "AfterAClick");
}

inline std::vector<ReloadCase> everyReloadCase()
{
    std::vector<ReloadCase> cases;
    for (Reload r : {Reload::Abandon, Reload::OpenArchive, Reload::CloseArchive, Reload::StartNew, Reload::Replace,
             Reload::Refresh})
        for (Finish f : {Finish::Save, Finish::Preview, Finish::Submit, Finish::Close})
            for (Leave l : {Leave::TypedThenMenu, Leave::Clicked})
                cases.push_back({r, f, l});
    return cases;
}

// The activity texts of each report database in the data folder, by file
// name ("<Null>" for a Null text).
using StoredTexts = std::map<QString, QStringList>;

inline StoredTexts storedTexts(const QString& dataFolder)
{
    StoredTexts all;
    for (const QString& name : QDir(dataFolder).entryList({QStringLiteral("k5*.mdb")}, QDir::Files)) {
        const jet::DatabasePtr db = jet::OpenDatabase(dataFolder + name, false, true);
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Activities"), jet::dbOpenSnapshot);
        QStringList texts;
        for (int i = 0; !rs->EOF_() && i < rs->Fields().Count(); ++i) {
            const QVariant value = rs->Fields(i).Value();
            texts << (value.isNull() ? QStringLiteral("<Null>") : value.toString());
        }
        db->Close();
        all[name] = texts;
    }
    return all;
}

// What a window's walk needs of its add-in.
struct WalkKind {
    // Sets every activity text held to `prefix` and the topic's number.
    std::function<void(const QString& prefix)> setTexts;
    // The topic the walk chooses.
    int topic;
    // The class name of the preview form.
    QString preview;
    QString dataFolder;
};

// "Archive", then texts of this year saved; the archive holds the older ones.
template<class Window> void archiveOlderTexts(Window& w, const WalkKind& kind)
{
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as "));
        w.mnuFileAchive->trigger();
    }
    kind.setTexts(QStringLiteral("This year"));
    w.mnuFileSave->trigger();
}

// "Open Archive" on the chooser's first file.
template<class Window> void openArchive(Window& w)
{
    kbtest::DialogScript script;
    script.modal(QStringLiteral("ChangeDB"), [](QWidget* dialog) {
        auto* chooser = static_cast<kbaddin::ChangeDB*>(dialog);
        chooser->List1->setCurrentRow(0);
        chooser->cmdOpen_Click();
    });
    w.mnuFileOpen->trigger();
}

template<class Window> void walkThroughReload(Window& w, const WalkKind& kind, const ReloadCase& c)
{
    using namespace kbaddin;
    From_Date = QStringLiteral("Sep 1, 2016");
    To_Date = QStringLiteral("Aug 31, 2017");
    kind.setTexts(QStringLiteral("Older"));
    w.mnuFileSave->trigger();
    const bool archive = c.reload == Reload::OpenArchive || c.reload == Reload::CloseArchive
        || c.reload == Reload::Replace;
    if (archive)
        archiveOlderTexts(w, kind);
    if (c.reload == Reload::CloseArchive || c.reload == Reload::Replace)
        openArchive(w);
    const QString open = QFileInfo(gReportDBPath).fileName();
    const QString current = QFileInfo(gCurrentReportPath).fileName();

    // The topic's box keeps the focus as the user leaves it.
    QTest::mouseClick(w.OptActivities[size_t(kind.topic)], Qt::LeftButton);
    ASSERT_TRUE(w.txtActivities->hasFocus());
    if (c.leave == Leave::TypedThenMenu) {
        QTest::keyClicks(w.txtActivities, QStringLiteral(" typed"));
        w.mnuFileSave->trigger();
    }
    StoredTexts expected = storedTexts(kind.dataFolder);
    if (c.leave == Leave::TypedThenMenu) {
        EXPECT_EQ(expected[open].filter(QStringLiteral(" typed")).size(), 1);
    }
    const QStringList before = QDir(kind.dataFolder).entryList({QStringLiteral("k5*.mdb")}, QDir::Files);

    switch (c.reload) {
    case Reload::Abandon:
        w.mnuFileRevert->trigger();
        break;
    case Reload::OpenArchive:
        openArchive(w);
        break;
    case Reload::CloseArchive:
        w.mnuFileCloseArchive->trigger();
        break;
    case Reload::StartNew: {
        w.mnuFileNew->trigger();
        // The report so far is an archive now, and an empty one takes its place.
        for (const QString& name : QDir(kind.dataFolder).entryList({QStringLiteral("k5*.mdb")}, QDir::Files)) {
            if (!before.contains(name))
                expected[name] = expected[current];
        }
        expected[current] = storedTexts(kind.dataFolder)[current];
        EXPECT_EQ(expected[current].count(QStringLiteral("<Null>")), expected[current].size());
        break;
    }
    case Reload::Replace:
        w.mnuFileSaveAs->trigger();
        expected[current] = expected[open];
        break;
    case Reload::Refresh: {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("have been refreshed"));
        w.mnuFileRefresh->trigger();
        break;
    }
    }
    EXPECT_EQ(storedTexts(kind.dataFolder), expected) << "after the reload";

    switch (c.finish) {
    case Finish::Save:
        w.mnuFileSave->trigger();
        break;
    case Finish::Preview: {
        kbtest::DialogScript script;
        script.modal(kind.preview, [](QWidget*) { });
        w.mnuPrintPreview->trigger();
        break;
    }
    case Finish::Submit: {
        SubO_Email = QStringLiteral("hist@example.org");
        gUserPW = QStringLiteral("pw");
        SubmitURL = QStringLiteral("https://127.0.0.1:9/historian/submit.cgi?");
        kbtest::OpenedUrls opened;
        w.mnuSubmit->trigger();
        EXPECT_EQ(opened.urls().size(), 1);
        break;
    }
    case Finish::Close:
        w.close();
        break;
    }
    EXPECT_EQ(storedTexts(kind.dataFolder), expected);
}

} // namespace addintest
