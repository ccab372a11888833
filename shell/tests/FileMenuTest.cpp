// The File menu as the data changes under it, each item run through the menu
// bar as a user runs it: Save Current Changes and Discard Current Changes
// usable exactly while there are changes to save, whatever made or ended
// them.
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
#include <QMenu>
#include <QTest>
#include <QPushButton>
#include <functional>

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
    QString db_;
    const QStringList none;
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
