// The database chooser in each mode, on a data folder whose names mix
// upper and lower case, with today fixed at 15 December 2026.
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "dbfiles/ChangeDB.h"
#include "members/MemberFlags.h"
#include "core/ProgramPaths.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/settings/Settings.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

class ChangeDBTest : public dbfilestest::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        primary = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"),
            412, 4, 2);
        for (const char* name : {"DBGWS.bak", "dbgws_old.MDB", "A121526GWS.mdb", "b121526gws.mdb", "C120126GWS.MDB",
                 "A121526XYZ.mdb", "DB12D.mdb", "DBD12.mdb", "DBD60.mdb", "notes.mdb"})
            QFile::copy(primary, dataFolder() + QLatin1String(name));
        useDatabase(QStringLiteral("DBGWS.mdb"));
        gUnitKind = QStringLiteral("GWS");
        gUnitName = QStringLiteral("Gullwing Sound");
    }

    std::unique_ptr<ChangeDB> chooser(const char* mode)
    {
        gFormResult = QString::fromLatin1(mode);
        return std::make_unique<ChangeDB>();
    }

    static QStringList listed(ChangeDB& form)
    {
        QStringList names;
        for (int i = 0; i < form.List1->count(); ++i)
            names << form.List1->item(i)->text();
        return names;
    }

    void select(ChangeDB& form, const QString& name)
    {
        const auto found = form.List1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        form.List1->setCurrentItem(found.front());
    }

    QString primary;
};

TEST_F(ChangeDBTest, EachModeListsItsFilesAndHighlightsTheNewestBackup)
{
    auto p = chooser("P");
    EXPECT_EQ(listed(*p), (QStringList {QStringLiteral("DB12D.mdb"), QStringLiteral("DBD12.mdb"),
                              QStringLiteral("DBD60.mdb"), QStringLiteral("dbgws_old.MDB")}));
    EXPECT_EQ(p->cmdOpen->text(), QStringLiteral("Change Database"));

    for (const char* mode : {"B", "E"}) {
        auto form = chooser(mode);
        EXPECT_EQ(listed(*form), (QStringList {QStringLiteral("C120126GWS.MDB"), QStringLiteral("A121526GWS.mdb"),
                                     QStringLiteral("b121526gws.mdb")}));
        EXPECT_EQ(form->List1->currentItem()->text(), QStringLiteral("b121526gws.mdb"));
        EXPECT_EQ(form->File1->currentItem()->text(), QStringLiteral("b121526gws.mdb"));
    }
    auto e = chooser("E");
    EXPECT_TRUE(e->Label1->text().startsWith(
        QStringLiteral(" Select file to exchange with primary database.\n  Prior to exchange, the current database\n"
                       "  will be saved as C121526GWS.mdb\n")));

    auto d = chooser("D");
    EXPECT_EQ(listed(*d), (QStringList {QStringLiteral("dbgws_old.MDB"), QStringLiteral("C120126GWS.MDB"),
                              QStringLiteral("A121526GWS.mdb"), QStringLiteral("b121526gws.mdb")}));
    EXPECT_FALSE(d->optDelete[1]->isHidden());
    d->show();
    QApplication::processEvents();
    kbtest::grabShot(*d, QStringLiteral("ChangeDB-delete"));
    EXPECT_THAT(kbtest::layoutFaults(*d), IsEmpty());

    for (const char* name : {"A121526GWS.mdb", "b121526gws.mdb", "C120126GWS.MDB"})
        QFile::remove(dataFolder() + QLatin1String(name));
    auto empty = chooser("B");
    EXPECT_EQ(empty->List1->count(), 0);
    EXPECT_TRUE(empty->Label1->text().isEmpty());
}

TEST_F(ChangeDBTest, BackupsSortByDateThenLetter)
{
    QStringList names {QStringLiteral("B121526GWS.mdb"), QStringLiteral("A010127GWS.mdb"),
        QStringLiteral("C121526GWS.mdb"), QStringLiteral("A121526GWS.mdb"), QStringLiteral("Z123125GWS.mdb"),
        QStringLiteral("A120126GWS.mdb")};
    ChangeDB::ShellSort(names);
    EXPECT_EQ(names, (QStringList {QStringLiteral("Z123125GWS.mdb"), QStringLiteral("A120126GWS.mdb"),
                         QStringLiteral("A121526GWS.mdb"), QStringLiteral("B121526GWS.mdb"),
                         QStringLiteral("C121526GWS.mdb"), QStringLiteral("A010127GWS.mdb")}));
}

TEST_F(ChangeDBTest, TheSelectedFileIsDescribedFromItsName)
{
    struct Case {
        const char* mode;
        const char* file;
        const char* description;
    };
    const Case cases[] = {
        {"P", "DB12D.mdb", " Primary database:\n  District 12 directory database."},
        {"P", "DBD12.mdb", " Primary database:\n  District 12"},
        {"P", "DBD60.mdb", " Primary database:\n  National merit mark database"},
        {"P", "dbgws_old.MDB",
            " User named database:\n This database cannot be loaded as a primary,\n it can be used in the same way "
            "as a dated backup.\n  Squadron: Gullwing Sound, District 4"},
        {"B", "C120126GWS.MDB", " Backup file \n  Squadron: Gullwing Sound, District 4"},
        {"D", "dbgws_old.MDB", " User named database:\n  Squadron: Gullwing Sound, District 4"},
    };
    for (const Case& c : cases) {
        auto form = chooser(c.mode);
        select(*form, QString::fromLatin1(c.file));
        EXPECT_EQ(form->Label1->text(), form->Message + u'\n' + QString::fromLatin1(c.description)) << c.file;
        // The path as it is: the file it names exists.
        const QString path = form->Label2->text().section(QStringLiteral("\r\n"), 0, 0);
        EXPECT_EQ(path, dataFolder() + QLatin1String(c.file));
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(form->Label2->text().startsWith(path + QStringLiteral("\r\nCreated: ")));
    }
}

TEST_F(ChangeDBTest, PrimaryModeMakesAPrimaryOrOpensAUserNamedCopy)
{
    {
        auto form = chooser("P");
        select(*form, QStringLiteral("DBD12.mdb"));
        form->cmdOpen_Click();
        EXPECT_TRUE(form->isHidden());
    }
    EXPECT_EQ(gFormResult, QStringLiteral("P"));
    EXPECT_EQ(gCurDBPath, dataFolder() + QStringLiteral("DBD12.mdb"));
    EXPECT_EQ(gPrimaryDBPath, gCurDBPath);
    EXPECT_EQ(gBackupDBPath, dataFolder() + QStringLiteral("DBD12.bak"));
    EXPECT_EQ(gDBSection, QStringLiteral("DBD12"));
    EXPECT_TRUE(QFile::exists(gBackupDBPath));
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB")), QStringLiteral("DBD12.mdb"));

    useDatabase(QStringLiteral("DBGWS.mdb"));
    gBoatGridKept = true;
    {
        auto form = chooser("P");
        select(*form, QStringLiteral("dbgws_old.MDB"));
        form->cmdOpen_Click();
    }
    EXPECT_EQ(gCurDBPath, dataFolder() + QStringLiteral("dbgws_old.MDB"));
    EXPECT_EQ(gPrimaryDBPath, dataFolder() + QStringLiteral("DBGWS.mdb"));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("dbgws_old.bak")));
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("PrimaryDB")), QStringLiteral("DBD12.mdb"));
    EXPECT_FALSE(gBoatGridKept);
}

TEST_F(ChangeDBTest, BackupModeOpensTheBackupWithItsCompanion)
{
    auto form = chooser("B");
    form->cmdOpen_Click();
    EXPECT_EQ(gCurDBPath, dataFolder() + QStringLiteral("b121526gws.mdb"));
    EXPECT_EQ(gBackupDBPath, dataFolder() + QStringLiteral("b121526gws.bak"));
    EXPECT_EQ(gPrimaryDBPath, primary);
    EXPECT_TRUE(QFile::exists(gBackupDBPath));
}

TEST_F(ChangeDBTest, ExchangeKeepsThePrimaryAsANewBackupOrUndoesEverything)
{
    exec(dataFolder() + QStringLiteral("b121526gws.mdb"), QStringLiteral("UPDATE HomeSquad SET Home_Name = 'From backup'"));
    const QStringList before = dataFiles();

    // The primary's companion cannot be written: both renames are undone.
    gBackupDBPath = dataFolder() + QStringLiteral("missing/DBGWS.bak");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("cannot process action"));
        auto form = chooser("E");
        form->cmdOpen_Click();
    }
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(rows(primary, QStringLiteral("SELECT Home_Name FROM HomeSquad")),
        QStringList {QStringLiteral("Gullwing Sound")});

    useDatabase(QStringLiteral("DBGWS.mdb"));
    {
        auto form = chooser("E");
        form->cmdOpen_Click();
    }
    EXPECT_EQ(rows(primary, QStringLiteral("SELECT Home_Name FROM HomeSquad")),
        QStringList {QStringLiteral("From backup")});
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("C121526GWS.mdb"), QStringLiteral("SELECT Home_Name FROM HomeSquad")),
        QStringList {QStringLiteral("Gullwing Sound")});
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("DBGWS.bak"), QStringLiteral("SELECT Home_Name FROM HomeSquad")),
        QStringList {QStringLiteral("From backup")});
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("b121526gws.mdb")));
}

TEST_F(ChangeDBTest, DeleteModeRemovesTheFileAndItsCompanionButNeverAFileInUse)
{
    QFile::copy(primary, dataFolder() + QStringLiteral("dbgws_old.bak"));
    QFile::copy(primary, dataFolder() + QStringLiteral("A121526GWS.BAK"));
    {
        // Held open by another program of the system: told, kept.
        const jet::DatabasePtr other = jet::OpenDatabase(dataFolder() + QStringLiteral("A121526GWS.mdb"), false,
            false, SystemConnect());
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("file already in use"));
        auto form = chooser("D");
        select(*form, QStringLiteral("A121526GWS.mdb"));
        form->cmdOpen_Click();
        other->Close();
    }
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("A121526GWS.mdb")));

    auto form = chooser("D");
    form->show();
    {
        // Into the recycle bin after the question; the companion goes for good.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("to the Recycle Bin?"), vbOK);
        select(*form, QStringLiteral("dbgws_old.MDB"));
        form->cmdOpen_Click();
    }
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("dbgws_old.MDB")));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("dbgws_old.bak")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->List1->currentRow(), 0);

    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Confirm delete ") + dataFolder() + QStringLiteral("A121526GWS.mdb"), vbOK);
        select(*form, QStringLiteral("A121526GWS.mdb"));
        form->optDelete[1]->setChecked(true);
        form->cmdOpen_Click();
    }
    EXPECT_EQ(listed(*form), (QStringList {QStringLiteral("C120126GWS.MDB"), QStringLiteral("b121526gws.mdb")}));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("A121526GWS.mdb")));
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("A121526GWS.BAK")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(gFormResult, QStringLiteral("D"));
    EXPECT_EQ(gCurDBPath, primary);
}

TEST_F(ChangeDBTest, AFileWithoutThePasswordOrNoDatabaseIsRefusedAndLeftAlone)
{
    const QString unprotected = makeUnprotected(QStringLiteral("C121526GWS.mdb"));
    writeFile(QStringLiteral("D121526GWS.mdb"), "not a database");
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case {"C121526GWS.mdb", "has no password protection"},
             Case {"D121526GWS.mdb", "Cannot open selected database\nD121526GWS.mdb: "}}) {
        kbtest::DialogScript script;
        script.msgBox(QString::fromLatin1(c.message));
        auto form = chooser("D");
        form->chkConfirm->setChecked(true);
        select(*form, QString::fromLatin1(c.file));
        form->cmdOpen_Click();
        EXPECT_TRUE(form->isHidden());
        EXPECT_TRUE(QFile::exists(dataFolder() + QLatin1String(c.file)));
    }
    EXPECT_EQ(gFormResult, QStringLiteral("D"));

    auto form = chooser("B");
    form->cmdExit_Click();
    EXPECT_TRUE(gFormResult.isEmpty());
}

} // namespace
