#pragma once

// A user's walk through a report window that both add-ins' tests take. The
// user leaves one kind of box with the focus in it: a topic's text, a grid
// cell, a date or a plain box, either typed into and saved or only clicked.
// One of the commands that reload the window follows, then one that stores
// the report. Every command is chosen from the menu bar as a user chooses
// it: its popup takes the focus from the box and gives it back before the
// command runs. Every table of every report file and backup must then be
// what it was before the reload, moved only as the reload itself moves
// files (a new report, a replace).

#include "addins/common/AddinGlobals.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/ReportWindow.h"
#include "addins/common/tests/WindowFixture.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace addintest {

enum class Reload { Abandon, OpenArchive, CloseArchive, StartNew, Replace, Refresh };
enum class Finish { Save, Preview, Submit, Close };
// The box that has the focus when the reload is chosen.
enum class Start { Topic, GridCell, Date, Plain };
enum class Leave { TypedThenSaved, Clicked };

struct ReloadCase {
    Reload reload;
    Finish finish;
    Start start;
    Leave leave;
};

inline std::string reloadCaseName(const testing::TestParamInfo<ReloadCase>& info)
{
    static const char* const reloads[] = {"Abandon", "OpenArchive", "CloseArchive", "StartNew", "Replace", "Refresh"};
    static const char* const finishes[] = {"Save", "Preview", "Submit", "Close"};
    static const char* const starts[] = {"FromATopic", "FromAGridCell", "FromADate", "FromAPlainBox"};
    const ReloadCase& c = info.param;
    return std::string(reloads[int(c.reload)]) + finishes[int(c.finish)] + starts[int(c.start)]
        + (c.leave == Leave::TypedThenSaved ? "AfterTyping" : "AfterAClick");
}

// Every reload from every kind of box, typed or clicked. The topic's text
// and the date, which keep an edit of their own through a focus loss, meet
// every finish; a grid cell and a plain box one finish each time, in turn,
// so that each meets every finish over the reloads.
inline std::vector<ReloadCase> everyReloadCase()
{
    std::vector<ReloadCase> cases;
    const Finish finishes[] = {Finish::Save, Finish::Preview, Finish::Submit, Finish::Close};
    for (Reload r : {Reload::Abandon, Reload::OpenArchive, Reload::CloseArchive, Reload::StartNew, Reload::Replace,
             Reload::Refresh})
        for (Start s : {Start::Topic, Start::GridCell, Start::Date, Start::Plain})
            for (Leave l : {Leave::TypedThenSaved, Leave::Clicked})
                for (Finish f : finishes)
                    if (s == Start::Topic || s == Start::Date || f == finishes[(int(r) + 2 * int(l) + int(s)) % 4])
                        cases.push_back({r, f, s, l});
    return cases;
}

// Every table of each report file and backup in the data folder, by file
// name and table name: the rows in their order, each as "column=value"
// pairs ("<Null>" for a Null).
using StoredReports = std::map<QString, std::map<QString, QStringList>>;

inline StoredReports storedReports(const QString& dataFolder)
{
    StoredReports all;
    const QStringList files =
        QDir(dataFolder).entryList({QStringLiteral("k5*.mdb"), QStringLiteral("k5*.bak")}, QDir::Files);
    for (const QString& name : files) {
        const jet::DatabasePtr db = jet::OpenDatabase(dataFolder + name, false, true);
        for (const jet::TableDefPtr& table : db->TableDefs()) {
            if (table->Name().startsWith(QLatin1String("MSys")))
                continue;
            const jet::RecordsetPtr rs = db->OpenRecordset(
                QStringLiteral("SELECT * FROM [") + table->Name() + u']', jet::dbOpenSnapshot);
            QStringList& rows = all[name][table->Name()];
            for (; !rs->EOF_(); rs->MoveNext()) {
                QStringList row;
                for (int i = 0; i < rs->Fields().Count(); ++i) {
                    const QVariant value = rs->Fields(i).Value();
                    row << rs->Fields(i).Name() + u'='
                            + (value.isNull() ? QStringLiteral("<Null>") : value.toString());
                }
                rows << row.join(u'|');
            }
        }
        db->Close();
    }
    return all;
}

// Where two sets of stored reports differ: a file or table on one side
// only, or a row that is not the same, with both versions.
inline QStringList differences(const StoredReports& actual, const StoredReports& expected)
{
    QStringList found;
    std::set<QString> files;
    for (const auto* side : {&actual, &expected})
        for (const auto& [file, tables] : *side)
            files.insert(file);
    for (const QString& file : files) {
        const auto a = actual.find(file);
        const auto e = expected.find(file);
        if (a == actual.end() || e == expected.end()) {
            found << file + (a == actual.end() ? QStringLiteral(" is missing") : QStringLiteral(" is left over"));
            continue;
        }
        std::set<QString> tables;
        for (const auto* side : {&a->second, &e->second})
            for (const auto& [table, rows] : *side)
                tables.insert(table);
        for (const QString& table : tables) {
            const QStringList rows = a->second.count(table) ? a->second.at(table) : QStringList();
            const QStringList wanted = e->second.count(table) ? e->second.at(table) : QStringList();
            for (qsizetype i = 0; i < std::max(rows.size(), wanted.size()); ++i) {
                const QStringList is = rows.value(i).split(u'|');
                const QStringList was = wanted.value(i).split(u'|');
                for (qsizetype k = 0; k < std::max(is.size(), was.size()); ++k)
                    if (is.value(k) != was.value(k))
                        found << QStringLiteral("%1 %2 row %3: %4, not %5")
                                     .arg(file, table)
                                     .arg(i + 1)
                                     .arg(is.value(k), was.value(k));
            }
        }
    }
    return found;
}

// Whether a stored report holds a text in one of its rows.
inline bool holds(const std::map<QString, QStringList>& report, const QString& text)
{
    for (const auto& [table, rows] : report)
        for (const QString& row : rows)
            if (row.contains(text))
                return true;
    return false;
}

inline QString backupOf(const QString& report)
{
    return report.left(report.lastIndexOf(u'.')) + QStringLiteral(".bak");
}

// The submission page of the walks: one the submission accepts.
inline const QString kWalkPage = QStringLiteral("https://127.0.0.1:9/historian/submit.cgi?");

// What a window's walk needs of its add-in.
struct WalkKind {
    // Sets every activity text held to `prefix` and the topic's number.
    std::function<void(const QString& prefix)> setTexts;
    // The topic the walk chooses.
    int topic;
    // A cell of the officer section whose holder's last name is typed, and
    // the question its edit asks (answered No), if any.
    int row, col;
    QString editQuestion;
    // The program's save of the report held.
    std::function<bool()> save;
    // The class name of the preview form.
    QString preview;
    QString dataFolder;
};

// Types digits into a date box and commits them with Enter.
inline void typeDate(QLineEdit* box, const QString& digits)
{
    QTest::mouseClick(box, Qt::LeftButton);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, digits);
    QTest::keyClick(box, Qt::Key_Return);
}

// Clicks a cell of the grid shown.
inline void clickCell(kb::FlexGrid* grid, int row, int col)
{
    grid->setRow(row);
    grid->setCol(col);
    const QPoint at(kb::toPixelsX(grid->CellLeft()) + 4, kb::toPixelsY(grid->CellTop()) + 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->mapFrom(grid, at));
}

// The year the walks start from, typed and saved: the watch year 2016-17,
// a publication and a submitting officer's e-mail, and the older texts.
// The submission address comes from kWalkPage by the open of the report, as
// every later open of a report file sets it.
template<class Window> void startYear(Window& w, const WalkKind& kind, MenuWay way)
{
    using namespace kbaddin;
    typeDate(w.txtFrom, QStringLiteral("090116"));
    typeDate(w.txtTo, QStringLiteral("083117"));
    for (const auto& [box, text] : {std::pair {w.txtPub, "Pub"}, std::pair {w.txtEmail, "hist@example.org"}}) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QLatin1String(text));
    }
    gUserPW = QStringLiteral("pw");
    kind.setTexts(QStringLiteral("Older"));
    chooseFromMenu(w, w.mnuFileSave, way);
    ASSERT_EQ(From_Date, QStringLiteral("Sep 1, 2016"));
    ASSERT_EQ(SubO_Email, QStringLiteral("hist@example.org"));
}

// "Archive", then texts of this year saved; the archive holds the older ones.
template<class Window> void archiveOlderTexts(Window& w, const WalkKind& kind, MenuWay way)
{
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as "));
        chooseFromMenu(w, w.mnuFileAchive, way);
    }
    kind.setTexts(QStringLiteral("This year"));
    chooseFromMenu(w, w.mnuFileSave, way);
}

// "Open Archive" on the chooser's first file, the command run by `run`.
template<class Window> void openArchive(Window& w, const std::function<void(QAction*)>& run)
{
    kbtest::DialogScript script;
    script.modal(QStringLiteral("ChangeDB"), [](QWidget* dialog) {
        auto* chooser = static_cast<kbaddin::ChangeDB*>(dialog);
        chooser->List1->setCurrentRow(0);
        chooser->cmdOpen_Click();
    });
    run(w.mnuFileOpen);
}

// Gives a box of the walk the focus with a click, as a user does.
template<class Window> void clickBox(Window& w, const WalkKind& kind, Start box)
{
    switch (box) {
    case Start::Topic:
        QTest::mouseClick(w.OptActivities[size_t(kind.topic)], Qt::LeftButton);
        EXPECT_TRUE(w.txtActivities->hasFocus());
        break;
    case Start::GridCell:
        QTest::mouseClick(w.OptGrid[0], Qt::LeftButton);
        clickCell(w.Grid, kind.row, kind.col);
        EXPECT_TRUE(w.Grid->hasFocus());
        break;
    case Start::Date:
        QTest::mouseClick(w.txtFrom, Qt::LeftButton);
        EXPECT_TRUE(w.txtFrom->hasFocus());
        EXPECT_EQ(w.txtFrom->text(), QStringLiteral("090116"));
        break;
    case Start::Plain:
        QTest::mouseClick(w.txtPub, Qt::LeftButton);
        EXPECT_TRUE(w.txtPub->hasFocus());
        break;
    }
}

// Types into the box just clicked; what a stored report then holds of it.
template<class Window> QString typeInto(Window& w, const WalkKind& kind, Start box)
{
    switch (box) {
    case Start::Topic:
        QTest::keyClicks(w.txtActivities, QStringLiteral(" typed in its topic"));
        return QStringLiteral(" typed in its topic");
    case Start::GridCell: {
        QTest::keyClick(w.Grid, Qt::Key_Return);
        EXPECT_TRUE(w.Edittext->hasFocus());
        QTest::keyClicks(w.Edittext, QStringLiteral("Typedname"));
        kbtest::DialogScript script;
        if (!kind.editQuestion.isEmpty())
            script.msgBox(kind.editQuestion, kb::vbNo);
        QTest::keyClick(w.Edittext, Qt::Key_Return);
        EXPECT_TRUE(w.Grid->hasFocus());
        return QStringLiteral("Last=Typedname");
    }
    case Start::Date:
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(w.txtFrom, Qt::Key_Backspace);
        QTest::keyClicks(w.txtFrom, QStringLiteral("090216"));
        return QStringLiteral("From_Date=Sep 2, 2016");
    case Start::Plain:
        QTest::keyClick(w.txtPub, Qt::Key_End);
        QTest::keyClicks(w.txtPub, QStringLiteral(" typed"));
        return QStringLiteral("PubName=Pub typed");
    }
    return {};
}

template<class Window> void walkThroughReload(Window& w, const WalkKind& kind, const ReloadCase& c)
{
    using namespace kbaddin;
    // Both ways of choosing from the menu, each from every kind of box.
    const MenuWay way = (int(c.reload) + int(c.start) + int(c.leave)) % 2 ? MenuWay::Keyboard : MenuWay::Mouse;
    startYear(w, kind, way);
    if (testing::Test::HasFatalFailure())
        return;
    const bool archive = c.reload == Reload::OpenArchive || c.reload == Reload::CloseArchive
        || c.reload == Reload::Replace;
    if (archive)
        archiveOlderTexts(w, kind, way);
    const auto fromMenu = [&](QAction* item) { chooseFromMenu(w, item, way); };
    if (c.reload == Reload::CloseArchive || c.reload == Reload::Replace)
        openArchive(w, fromMenu);
    const QString open = QFileInfo(gReportDBPath).fileName();
    const QString current = QFileInfo(gCurrentReportPath).fileName();

    // The user leaves the box with the focus in it: clicked, or typed into
    // and saved from the menu.
    clickBox(w, kind, c.start);
    QString typed;
    if (c.leave == Leave::TypedThenSaved) {
        typed = typeInto(w, kind, c.start);
        chooseFromMenu(w, w.mnuFileSave, way);
    }
    StoredReports expected = storedReports(kind.dataFolder);
    if (!typed.isEmpty()) {
        EXPECT_TRUE(holds(expected[open], typed)) << typed.toStdString();
    }
    const QStringList before = QDir(kind.dataFolder).entryList({QStringLiteral("k5*.mdb")}, QDir::Files);

    switch (c.reload) {
    case Reload::Abandon:
        chooseFromMenu(w, w.mnuFileRevert, way);
        break;
    case Reload::OpenArchive:
        openArchive(w, fromMenu);
        // The archive opens with a fresh backup of itself.
        expected[backupOf(QFileInfo(gReportDBPath).fileName())] = expected[QFileInfo(gReportDBPath).fileName()];
        break;
    case Reload::CloseArchive:
        chooseFromMenu(w, w.mnuFileCloseArchive, way);
        // This year's report is opened again and backed up as it is.
        expected.erase(backupOf(open));
        expected[backupOf(current)] = expected[current];
        break;
    case Reload::StartNew: {
        chooseFromMenu(w, w.mnuFileNew, way);
        // The report so far is an archive now, and an empty one takes its
        // place, holding what the window shows of it.
        for (const QString& name : QDir(kind.dataFolder).entryList({QStringLiteral("k5*.mdb")}, QDir::Files)) {
            if (!before.contains(name))
                expected[name] = expected[current];
        }
        const QString bak = backupOf(current);
        expected[bak] = storedReports(kind.dataFolder)[bak];
        EXPECT_TRUE(kind.save());
        expected[current] = storedReports(kind.dataFolder)[current];
        for (const char* empty : {"From_Date=<Null>", "To_Date=<Null>", "Year=<Null>"})
            EXPECT_TRUE(holds(expected[current], QLatin1String(empty))) << empty;
        break;
    }
    case Reload::Replace:
        chooseFromMenu(w, w.mnuFileSaveAs, way);
        // The archive's report is this year's, backed up as it is opened;
        // the archive's own backup goes, as at "Close Archive".
        expected[current] = expected[open];
        expected[backupOf(current)] = expected[open];
        expected.erase(backupOf(open));
        break;
    case Reload::Refresh: {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("have been refreshed"));
        chooseFromMenu(w, w.mnuFileRefresh, way);
        break;
    }
    }
    EXPECT_EQ(differences(storedReports(kind.dataFolder), expected), QStringList()) << "after the reload";

    const QString reloaded = QFileInfo(gReportDBPath).fileName();
    switch (c.finish) {
    case Finish::Save:
        chooseFromMenu(w, w.mnuFileSave, way);
        expected[backupOf(reloaded)] = expected[reloaded];
        break;
    case Finish::Preview: {
        kbtest::DialogScript script;
        script.modal(kind.preview, [](QWidget*) { });
        chooseFromMenu(w, w.mnuPrintPreview, way);
        break;
    }
    case Finish::Submit: {
        kbtest::OpenedUrls opened;
        chooseFromMenu(w, w.mnuSubmit, way);
        EXPECT_EQ(opened.urls().size(), 1);
        break;
    }
    case Finish::Close:
        // The window's close box: no focus moves first.
        w.close();
        expected[backupOf(reloaded)] = expected[reloaded];
        break;
    }
    EXPECT_EQ(differences(storedReports(kind.dataFolder), expected), QStringList());
}

// Typed, not saved, then one of the reloads that save first: a topic's
// text, a date and a plain box are typed into, `last` the last of them (it
// still has the focus); the command runs from the menu, or with no focus
// moving first, as the window's close box and a command run from elsewhere
// do. What was typed must be in the file the command saved.
enum class SavingFirst { Archive, OpenArchive, CloseArchive, StartNew };

struct TypedCase {
    SavingFirst command;
    Start last;
    bool fromMenu;
};

inline std::vector<TypedCase> everyTypedCase()
{
    std::vector<TypedCase> cases;
    for (SavingFirst r :
        {SavingFirst::Archive, SavingFirst::OpenArchive, SavingFirst::CloseArchive, SavingFirst::StartNew}) {
        for (Start last : {Start::Topic, Start::Date, Start::Plain})
            cases.push_back({r, last, false});
        cases.push_back({r, Start::Date, true});
    }
    return cases;
}

inline std::string typedCaseName(const testing::TestParamInfo<TypedCase>& info)
{
    static const char* const reloads[] = {"Archive", "OpenArchive", "CloseArchive", "StartNew"};
    static const char* const starts[] = {"ATopic", "", "ADate", "APlainBox"};
    const TypedCase& c = info.param;
    return std::string(reloads[int(c.command)]) + "After" + starts[int(c.last)] + "TypedLast"
        + (c.fromMenu ? "FromTheMenu" : "WithNoFocusMoved");
}

template<class Window> void typeThenReload(Window& w, const WalkKind& kind, const TypedCase& c)
{
    using namespace kbaddin;
    const MenuWay way = MenuWay::Mouse;
    startYear(w, kind, way);
    if (testing::Test::HasFatalFailure())
        return;
    if (c.command == SavingFirst::OpenArchive || c.command == SavingFirst::CloseArchive)
        archiveOlderTexts(w, kind, way);
    if (c.command == SavingFirst::CloseArchive)
        openArchive(w, [&](QAction* item) { chooseFromMenu(w, item, way); });

    QStringList typed;
    for (Start box : {Start::Topic, Start::Date, Start::Plain}) {
        if (box != c.last) {
            clickBox(w, kind, box);
            typed << typeInto(w, kind, box);
        }
    }
    clickBox(w, kind, c.last);
    typed << typeInto(w, kind, c.last);

    const auto run = [&](QAction* command) {
        if (c.fromMenu)
            chooseFromMenu(w, command, way);
        else
            command->trigger();
    };
    switch (c.command) {
    case SavingFirst::Archive: {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("File saved as "));
        run(w.mnuFileAchive);
        break;
    }
    case SavingFirst::OpenArchive:
        openArchive(w, run);
        break;
    case SavingFirst::CloseArchive:
        run(w.mnuFileCloseArchive);
        break;
    case SavingFirst::StartNew:
        run(w.mnuFileNew);
        break;
    }
    // The file saved holds all three texts typed.
    const StoredReports stored = storedReports(kind.dataFolder);
    const auto holdsAll = [&](const auto& file) {
        return std::all_of(typed.begin(), typed.end(), [&](const QString& t) { return holds(file.second, t); });
    };
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), holdsAll)) << typed.join(u',').toStdString();
}

} // namespace addintest
