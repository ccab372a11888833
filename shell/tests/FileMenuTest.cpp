// The File menu as the data changes under it, each item run through the menu
// bar as a user runs it: Save Current Changes and Discard Current Changes
// usable exactly while there are changes to save, whatever made or ended
// them, and Clear all tags when the tags cannot be cleared.
#include "shell/tests/ShellFixture.h"

#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "printing/PageSample.h"
#include "printing/PrintRoster.h"
#include "testsupport/OtherProgram.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QPushButton>
#include <functional>
#include <sqlite3.h>

using namespace kb;
using namespace shelltest;

namespace {

class FileMenuTest : public ShellTest {
protected:
    void startSquadron()
    {
        db_ = makeUnitDatabase(
            QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"), 412, 4, 2);
        rememberPrimary(QStringLiteral("DBGWS.mdb"));
        startUnit();
    }
    QString backup() const { return dataFolder() + QStringLiteral("DBGWS.bak"); }

    // Reports > Print Roster Info. > Complete Roster; `work` is done on the
    // roster printer's layouts, which Close then closes. `answers` are the
    // boxes and forms that the work meets.
    void inRosterPrinter(const std::function<void(kbtest::DialogScript&)>& answers,
        const std::function<void(PrintRoster&)>& work)
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("kb::PrintRoster"), [&work](QWidget* form) {
            auto* printer = static_cast<PrintRoster*>(form);
            work(*printer);
            printer->ExitBut->click();
        });
        answers(script);
        ASSERT_TRUE(choose(window().mnuReportsRosterPrint[2]));
        EXPECT_EQ(script.pending(), 0u);
    }
    // The sample directory page, saved under a name.
    void saveSampleLayout(const QString& name)
    {
        inRosterPrinter(
            [](kbtest::DialogScript& script) {
                script.modal(QStringLiteral("PageSample"), [](QWidget* form) {
                    auto* picker = static_cast<PageSample*>(form);
                    picker->Combo1->setCurrentIndex(picker->Combo1->findText(QStringLiteral("Sample Directory Page")));
                    picker->cmdOK->click();
                });
                script.msgBox(QStringLiteral("Edit page layout to suit the need."));
            },
            [&name](PrintRoster& printer) {
                printer.cmdSample->click();
                printer.Combo1->setEditText(name);
                printer.cmdPLsave->click();
            });
    }
    void deleteLayout(const QString& name)
    {
        inRosterPrinter(
            [&name](kbtest::DialogScript& script) { script.msgBox(QStringLiteral("Delete ") + name, vbYes); },
            [&name](PrintRoster& printer) {
                printer.Combo1->setCurrentIndex(printer.Combo1->findText(name));
                printer.cmdPLdelete->click();
            });
    }
    // The names of the page layouts a database file holds.
    QStringList layouts(const QString& file)
    {
        QStringList names;
        const jet::DatabasePtr db = jet::OpenDatabase(file, false, true, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT PageName FROM PageLayout"));
        for (; !rs->EOF_(); rs->MoveNext())
            names << rs->Fields(0).Value().toString().trimmed();
        rs->Close();
        db->Close();
        return names;
    }
    int tagged() { return scalar(db_, QStringLiteral("SELECT Count(*) FROM Members WHERE Tag = TRUE")).toInt(); }
    void sqlite(const QString& statement)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db_).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    QString db_;
    const QStringList none {};
    const QStringList harbour {QStringLiteral("Harbour directory")};
};

} // namespace

// A roster layout saved and deleted in the roster printer changes the
// database: Save and Discard become usable as it closes. A successful Save
// or Discard leaves nothing to save or discard, and both grey again.
TEST_F(FileMenuTest, SaveAndDiscardAreUsableExactlyWhileThereAreChanges)
{
    startSquadron();
    EXPECT_FALSE(choose(window().mnuFileSaveCur)) << "the start's compaction left nothing to save";
    EXPECT_FALSE(choose(window().mnuFileDiscardCur));

    saveSampleLayout(harbour[0]);
    EXPECT_EQ(layouts(db_), harbour);
    EXPECT_EQ(layouts(backup()), none);
    QMenu* file = window().mnuFile->menu();
    file->popup(window().mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    kbtest::grabShot(*file, QStringLiteral("file-menu-with-changes"));
    file->close();
    ASSERT_TRUE(choose(window().mnuFileSaveCur));
    EXPECT_EQ(layouts(backup()), harbour);
    EXPECT_FALSE(choose(window().mnuFileSaveCur)) << "saved: nothing left to save";
    EXPECT_FALSE(choose(window().mnuFileDiscardCur));

    deleteLayout(harbour[0]);
    EXPECT_EQ(layouts(db_), none);
    ASSERT_TRUE(choose(window().mnuFileDiscardCur));
    EXPECT_EQ(layouts(db_), harbour) << "the saved layout is back";
    EXPECT_FALSE(choose(window().mnuFileSaveCur));
    EXPECT_FALSE(choose(window().mnuFileDiscardCur));
}

// Exit > Yes while another Keelbook holds the backup: the save is refused,
// and the user who stays to try again finds Save usable and saves.
TEST_F(FileMenuTest, AfterAnExitThatCouldNotSaveTheUserStaysAndSaves)
{
    startSquadron();
    saveSampleLayout(harbour[0]);
    {
        const kbtest::OtherProgramHolds other(backup());
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Save changes to current database "), vbYes)
            .msgBox(QStringLiteral("Another program of Keelbook holds the database ") + backup())
            .msgBox(QStringLiteral("Keelbook could not save or discard the changes."), vbYes);
        ASSERT_TRUE(choose(window().mnuFileClose));
        EXPECT_EQ(script.pending(), 0u);
    }
    ASSERT_FALSE(window().Unloaded);
    EXPECT_EQ(layouts(backup()), none);
    ASSERT_TRUE(choose(window().mnuFileSaveCur)) << "Save, to try again";
    EXPECT_EQ(layouts(backup()), harbour);
    EXPECT_FALSE(choose(window().mnuFileSaveCur));
    EXPECT_FALSE(choose(window().mnuFileDiscardCur));
}

// Clear all tags refused by the database: the user is told, the tagged view
// stays on with the tags it shows, and the item stays for another try,
// which clears them once the database allows it.
TEST_F(FileMenuTest, TagsThatCannotBeClearedAreToldAndStayShown)
{
    startSquadron();
    exec(db_, QStringLiteral("UPDATE Members SET Tag = TRUE"));
    sqlite(QStringLiteral("CREATE TRIGGER KeepTags BEFORE UPDATE OF Tag ON Members WHEN NEW.Tag = 0 "
                          "BEGIN SELECT RAISE(ABORT, 'the tags are kept'); END"));
    window().IsTags();
    window().show();
    window().chkViewTag->click();
    ASSERT_TRUE(gViewTagged);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The tags could not be cleared: "));
        ASSERT_TRUE(choose(window().mnuFileClearTags));
        ASSERT_EQ(script.seen().size(), 1u);
        EXPECT_TRUE(script.seen()[0].text.endsWith(QStringLiteral("\nEvery tag is as it was.")))
            << script.seen()[0].text.toStdString();
    }
    EXPECT_TRUE(window().chkViewTag->isChecked());
    EXPECT_TRUE(gViewTagged);
    EXPECT_EQ(tagged(), 2);

    sqlite(QStringLiteral("DROP TRIGGER KeepTags"));
    ASSERT_TRUE(choose(window().mnuFileClearTags)) << "the item stays for another try";
    EXPECT_FALSE(window().chkViewTag->isChecked());
    EXPECT_FALSE(gViewTagged);
    EXPECT_EQ(tagged(), 0);
    EXPECT_FALSE(choose(window().mnuFileClearTags));
}
