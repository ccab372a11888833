// The comparison of tagged members with dated backups, and the transfer of
// single values back from a backup.
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "dbfiles/Compare2Back.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

class Compare2BackTest : public dbfilestest::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        primary = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"),
            412, 4, 3);
        exec(primary, QStringLiteral("UPDATE Members SET Tag = True, City = 'Harbor', GH_Life = '1999', "
                                     "GH_Senior = '2001', ED_PRO = '20200101' WHERE Mem_ID IN (10, 20)"));
        exec(primary, QStringLiteral("UPDATE Members SET OtherMember = 'Friend', Tag = True WHERE Mem_ID = 30"));
        exec(primary, QStringLiteral("UPDATE Members SET BDUchange = False"));
        // Yesterday's backup, and an older one made before two columns came.
        for (const char* name : {"C121426GWS.mdb", "A121526GWS.mdb"})
            QFile::copy(primary, dataFolder() + QLatin1String(name));
        const jet::DatabasePtr old
            = jet::OpenDatabase(dataFolder() + QStringLiteral("A121526GWS.mdb"), true, false, SystemConnect());
        old->TableDefs(QStringLiteral("Members"))->Fields().Delete(QStringLiteral("CellPhone"));
        old->TableDefs(QStringLiteral("Members"))->Fields().Delete(QStringLiteral("ED_PRO"));
        old->Close();
        // Since the backups: member 10 moved and got a cell phone and a course.
        exec(primary, QStringLiteral("UPDATE Members SET City = 'Bay Town', GH_Life = '2020', GH_Senior = '2021', "
                                     "CellPhone = '555-0100', ED_PRO = '20240101' WHERE Mem_ID = 10"));
        useDatabase(QStringLiteral("DBGWS.mdb"));
        gUnitKind = QStringLiteral("GWS");
        gUnitName = QStringLiteral("Gullwing Sound");
    }

    std::unique_ptr<Compare2Back> open()
    {
        auto form = std::make_unique<Compare2Back>();
        form->show();
        form->Form_Activate();
        return form;
    }

    static QStringList gridRows(FlexGrid* grid)
    {
        QStringList lines;
        for (int r = 1; grid->isVisible() && r < grid->Rows(); ++r)
            lines << QStringList {grid->TextMatrix(r, 1), grid->TextMatrix(r, 2), grid->TextMatrix(r, 3)}.join(u'|');
        return lines;
    }

    // Puts grid 1 on the row of a caption and transfers it.
    void transfer(Compare2Back& form, const QString& caption)
    {
        for (int r = 1; r < form.Grid1->Rows(); ++r)
            if (form.Grid1->TextMatrix(r, 1) == caption)
                form.Grid1->setRow(r);
        form.cmdCopy1_Click();
    }

    QString primary;
};

TEST_F(Compare2BackTest, ShowsTheDifferencesOfEachTaggedMemberAndTransfersValuesBack)
{
    QFile::copy(primary, dataFolder() + QStringLiteral("C121526GWS.mdb"));
    exec(dataFolder() + QStringLiteral("C121526GWS.mdb"), QStringLiteral("UPDATE Members SET City = 'Cove' WHERE Mem_ID = 10"));
    auto form = open();
    // Two backups of today (A and C): C is the newest whatever the order.
    EXPECT_EQ(form->cmbDatabase->currentText(), QStringLiteral("C121526GWS.mdb"));
    EXPECT_EQ(form->cmbName->count(), 2);
    EXPECT_EQ(gridRows(form->Grid1), QStringList {QStringLiteral("City|Bay Town|Cove")});
    EXPECT_FALSE(form->Grid2->isVisible());

    form->cmbDatabase->setCurrentText(QStringLiteral("C121426GWS.mdb"));
    EXPECT_EQ(gridRows(form->Grid1),
        (QStringList {QStringLiteral("City|Bay Town|Harbor"), QStringLiteral("Senior Yr|2021|2001"),
            QStringLiteral("Life Yr|2020|1999"), QStringLiteral("Cell Phone|555-0100|")}));
    EXPECT_EQ(gridRows(form->Grid2), QStringList {QStringLiteral("Ed Pro|20240101|20200101")});
    EXPECT_TRUE(form->Label1->isVisible());
    kbtest::grabShot(*form, QStringLiteral("Compare2Back"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());

    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Confirm that Senior Yr:\n'2021' replaced by '2001'"), vbYes)
            .msgBox(QStringLiteral("Confirm that Life Yr:\n'2020' replaced by '1999'"), vbYes)
            .msgBox(QStringLiteral("Confirm that City:"), vbNo);
        transfer(*form, QStringLiteral("Senior Yr"));
        EXPECT_EQ(memberField(primary, 10, QStringLiteral("BDUchange")), QStringLiteral("false"));
        transfer(*form, QStringLiteral("Life Yr"));
        transfer(*form, QStringLiteral("City"));
    }
    EXPECT_TRUE(gDBchanged);
    EXPECT_EQ(gridRows(form->Grid1),
        (QStringList {QStringLiteral("City|Bay Town|Harbor"), QStringLiteral("Cell Phone|555-0100|")}));
    EXPECT_EQ(memberField(primary, 10, QStringLiteral("GH_Senior")), QStringLiteral("2001"));
    EXPECT_EQ(memberField(primary, 10, QStringLiteral("GH_Life")), QStringLiteral("1999"));
    EXPECT_EQ(memberField(primary, 10, QStringLiteral("BDUchange")), QStringLiteral("true"));

    // The next member is the same in the backup: no grids.
    form->cmdNext_Click();
    EXPECT_FALSE(form->Grid1->isVisible());
    EXPECT_FALSE(form->Grid2->isVisible());
    form->cmdNext_Click();
    EXPECT_EQ(form->cmbName->currentIndex(), 1);
}

TEST_F(Compare2BackTest, AColumnTheBackupLacksIsShownMissingAndNotTransferred)
{
    auto form = open();
    form->cmbDatabase->setCurrentText(QStringLiteral("A121526GWS.mdb"));
    EXPECT_EQ(gridRows(form->Grid1),
        (QStringList {QStringLiteral("City|Bay Town|Harbor"), QStringLiteral("Senior Yr|2021|2001"),
            QStringLiteral("Life Yr|2020|1999"), QStringLiteral("Cell Phone|555-0100|Field Missing")}));
    EXPECT_EQ(gridRows(form->Grid2), QStringList {QStringLiteral("Ed Pro|20240101|Field Missing")});

    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("The backup database has no field Cell Phone."));
    transfer(*form, QStringLiteral("Cell Phone"));
    EXPECT_EQ(memberField(primary, 10, QStringLiteral("CellPhone")), QStringLiteral("555-0100"));
}

TEST_F(Compare2BackTest, ABackupThatCannotBeReadOrLacksTheMemberIsTold)
{
    // Yesterday's backup lost member 10 and holds a year too long for today's column.
    const QString yesterday = dataFolder() + QStringLiteral("C121426GWS.mdb");
    exec(yesterday, QStringLiteral("DELETE FROM Members WHERE Mem_ID = 10"));
    {
        const jet::DatabasePtr db = jet::OpenDatabase(yesterday, true, false, SystemConnect());
        const jet::TableDefPtr members = db->TableDefs(QStringLiteral("Members"));
        members->Fields().Delete(QStringLiteral("GH_Life"));
        members->Fields().Append(members->CreateField(QStringLiteral("GH_Life"), jet::dbText, 10));
        db->Close();
    }
    exec(yesterday, QStringLiteral("UPDATE Members SET GH_Life = '19999' WHERE Mem_ID = 20"));
    writeFile(QStringLiteral("B121526GWS.mdb"), "damaged");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot open the backup database B121526GWS.mdb:\n"));
    auto form = open();
    EXPECT_EQ(form->cmbDatabase->currentText(), QStringLiteral("B121526GWS.mdb"));
    EXPECT_FALSE(form->Grid1->isVisible());

    form->cmbDatabase->setCurrentText(QStringLiteral("C121426GWS.mdb"));
    EXPECT_TRUE(form->Label2->isVisible());
    EXPECT_FALSE(form->cmdCopy1->isEnabled());

    // A value the column cannot take is refused and the window goes on.
    form->cmdNext_Click();
    EXPECT_FALSE(form->Label2->isVisible());
    script.msgBox(QStringLiteral("Confirm that Life Yr"), vbYes).msgBox(QStringLiteral("'19999' cannot be stored in Life Yr"));
    transfer(*form, QStringLiteral("Life Yr"));
    EXPECT_EQ(memberField(primary, 20, QStringLiteral("GH_Life")), QStringLiteral("1999"));
    EXPECT_TRUE(form->Grid1->isVisible());
}

TEST_F(Compare2BackTest, NothingToCompareClosesTheWindowWithItsMessage)
{
    exec(primary, QStringLiteral("UPDATE Members SET Tag = False WHERE OtherMember IS NULL"));
    for (const char* name : {"C121426GWS.mdb", "A121526GWS.mdb"})
        QFile::remove(dataFolder() + QLatin1String(name));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No qualifying tagged records")).msgBox(QStringLiteral("No backup files found"));
    auto form = open();
    EXPECT_TRUE(form->isHidden());
}

} // namespace
