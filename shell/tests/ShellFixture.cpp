/*
 * Gives the shell tests their surroundings: scripted replies to message boxes, a temporary home
 * with database files, SQL helpers and a driver that picks menu items with real mouse events.
 * SetUp copies the files and resets the globals; window() makes the main window on demand, and
 * start() loads and then activates it. TearDown destroys the window before the databases are
 * closed and the home is removed. The globals and the dialog handler are shared by the whole
 * process, so each has to be put back between tests.
 */
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/MeritMarkGlobals.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "members/MemberFlags.h"
#include "platform/jet/Dao.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "shell/Mainsub.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <vector>

namespace shelltest {

using namespace kb;

// The handler keeps a pointer to this object, so the object must stay where it is until the
// destructor takes the handler away.
Boxes::Boxes()
{
    setDialogHandler([this](const DialogRequest& request) { return answer(request); });
}

Boxes::~Boxes()
{
    setDialogHandler({});
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // queue.
    EXPECT_TRUE(answers_.empty()) << "unanswered: " << answers_.front().first.toStdString();
}

Boxes& Boxes::expect(const QString& piece, int button)
{
    answers_.emplace_back(piece, button);
    return *this;
}

DialogAnswer Boxes::answer(const DialogRequest& request)
{
    // Recorded before any check, so unexpected boxes appear in the lists as well.
    seen << request.text;
    titles << request.title;
    DialogAnswer result;
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << describeDialog(request).toStdString();
        // The default answer lets the calling code run on, so the test fails without hanging.
        return result;
    }
    // The binding holds a copy, which stays valid after pop_front destroys the queued element.
    const auto [piece, button] = answers_.front();
    answers_.pop_front();
    // A piece matches anywhere in the text but only as the whole title. The answer is used up even
    // on a mismatch, so a later box meets the next one.
    EXPECT_TRUE(request.text.contains(piece) || request.title == piece)
        << "expected \"" << piece.toStdString() << "\", got " << describeDialog(request).toStdString();
    result.accepted = button != vbCancel;
    result.button = button;
    return result;
}

// The base set-up comes first because the folders below lie in the temporary home. A failed copy
// ends the set-up, and the test body is then not run.
void ShellTest::SetUp()
{
    TempHomeTest::SetUp();
    QDir().mkpath(programFolder());
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), templatePath()));
    ASSERT_TRUE(QFile::copy(
        kbtest::binDir() + QStringLiteral("/hqref.mdb"), dataFolder() + QStringLiteral("hqref.mdb")));
    setProgramFolder(programFolder());
    // These globals survive from one test to the next within a process, so each is returned to its
    // starting value here.
    gFirstActivation = true;
    gUnitKind = QStringLiteral("   ");
    gUnitName.clear();
    gDBchanged = false;
    gMMChanged = false;
    gUpdater = false;
    gViewTagged = false;
    gOmitAffiliates = false;
    gSquadFilterSQL.clear();
    gSquadFilterNo = 0;
    gFillsStale = false;
    gVeryOldDB = false;
    gDistrictDirectory = false;
    gDataPath.clear();
    gTemplatePath.clear();
}

void ShellTest::TearDown()
{
    // The window goes first, while the database handles it may use still exist.
    main_.reset();
    ReleasePrimaryClaim();
    CloseDBObjects();
    if (gRefDB) {
        gRefDB->Close();
        gRefDB.reset();
    }
    gDB.reset();
    setProgramFolder({});
    TempHomeTest::TearDown();
}

QString ShellTest::makeUnitDatabase(const QString& fileName, const QString& unitName, const QString& code,
    long number, long district, int members)
{
    const QString file = dataFolder() + fileName;
    // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(templatePath(), file));
    // A copy takes over the permissions of its source; without this, a read-only template would
    // give a database that cannot be written.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // Quotes in the unit name are doubled, so "O'Hara" becomes "O''Hara". The code is inserted as
    // it is and must not contain a quote.
    exec(file,
        QStringLiteral(
            "INSERT INTO HomeSquad (Home_Name, Home_Code, Home_No, Home_Dist) VALUES ('%1', '%2', %3, %4)")
            .arg(QString(unitName).replace(u'\'', QStringLiteral("''")), code)
            .arg(number)
            .arg(district));
    // For i = 2 the row has Mem_ID 20, Cert "C000002" and Last "Sailor20", as %1 is filled in at
    // both places.
    for (int i = 1; i <= members; ++i)
        exec(file,
            QStringLiteral(
                "INSERT INTO Members (Mem_ID, Cert, First, Last) VALUES (%1, 'C%2', 'Ann', 'Sailor%1')")
                .arg(i * 10)
                .arg(i, 6, 10, QLatin1Char('0')));
    return file;
}

QString ShellTest::makeUnprotected(const QString& fileName)
{
    const QString file = dataFolder() + fileName;
    EXPECT_TRUE(QFile::copy(templatePath(), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    jet::SetPassword(file, SystemConnect(), QString());
    return file;
}

void ShellTest::exec(const QString& file, const QString& sql)
{
    // A connection of its own, closed before returning, so the statement does not depend on the
    // window's open database.
    const jet::DatabasePtr db = jet::OpenDatabase(file, false, false, SystemConnect());
    db->Execute(sql);
    db->Close();
}

QVariant ShellTest::scalar(const QString& file, const QString& sql)
{
    const jet::DatabasePtr db = jet::OpenDatabase(file, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(sql);
    // No row gives an invalid QVariant, whose isNull() is true, so callers cannot tell it from a
    // Null field that way. The value is taken before the recordset closes.
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    db->Close();
    return value;
}

KV_Main& ShellTest::window()
{
    // Made late so that a test can fill the settings store before the window exists.
    if (!main_)
        main_ = std::make_unique<KV_Main>();
    return *main_;
}

void ShellTest::start()
{
    // A failed load leaves this function only: activation is skipped, but the calling test goes
    // on.
    ASSERT_TRUE(window().Form_Load());
    window().Form_Activate();
}

void ShellTest::startUnit()
{
    // Local on purpose: its destructor checks that the box did appear, and boxes raised later need
    // a new handler.
    Boxes boxes;
    boxes.expect(QStringLiteral("postline.dll file not found"));
    start();
}

void ShellTest::rememberPrimary(const QString& fileName)
{
    kb::SaveSetting(kb::gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB"), fileName);
}

namespace {

// The actions that lead from `actions` down to `item`, the item last.
bool pathTo(const QList<QAction*>& actions, QAction* item, std::vector<QAction*>& path)
{
    // Depth-first search: an action is pushed before its submenu is searched and popped on a miss,
    // so a failed search leaves the path as it was.
    for (QAction* action : actions) {
        path.push_back(action);
        if (action == item || (action->menu() != nullptr && pathTo(action->menu()->actions(), item, path)))
            return true;
        path.pop_back();
    }
    return false;
}

void closeMenus()
{
    // Nested menus are separate popups, so closing repeats until none is active.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

bool ShellTest::choose(QAction* item)
{
    KV_Main& w = window();
    closeMenus();
    if (!w.isVisible())
        w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    // The window system may activate the window some time after the request, so the result is
    // waited for.
    if (!QTest::qWaitFor([&w] { return w.isActiveWindow(); })) {
        ADD_FAILURE() << "the main window is not active";
        return false;
    }
    // The actions from the bar down to the item.
    std::vector<QAction*> path;
    if (!pathTo(w.menuBar()->actions(), item, path)) {
        ADD_FAILURE() << "no menu holds " << item->text().toStdString();
        return false;
    }
    QWidget* container = w.menuBar();
    for (QAction* step : path) {
        // In the first round the container is the menu bar, the cast gives null and the bar's
        // geometry is used; later rounds work on the submenu just opened.
        auto* menu = qobject_cast<QMenu*>(container);
        const QRect at = menu ? menu->actionGeometry(step) : w.menuBar()->actionGeometry(step);
        // No failure is recorded here, unlike at the other false returns, so a test can assert
        // that an item is not available.
        if (!step->isEnabled() || !step->isVisible() || at.isEmpty()) {
            closeMenus();
            return false;
        }
        QTest::mouseMove(container, at.center());
        QTest::mouseClick(container, Qt::LeftButton, {}, at.center());
        if (QMenu* sub = step->menu()) {
            // The next click needs the submenu on screen, so it waits for that before going one
            // level down.
            if (!QTest::qWaitFor([sub] { return sub->isVisible(); })) {
                ADD_FAILURE() << "the menu " << sub->title().toStdString() << " does not open";
                closeMenus();
                return false;
            }
            container = sub;
        }
    }
    return true;
}

} // namespace shelltest
