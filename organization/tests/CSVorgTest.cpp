// The organization CSV export: the available columns, the two orders, the
// clean-up of telephone numbers and zip codes, quoting, and files written
// whole.
#include "core/DBcommon.h"
#include "organization/CSVorg.h"
#include "organization/tests/OrgFixture.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

QStringList listItems(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

class CSVorgTest : public orgtest::OrgTest {
protected:
    void SetUp() override
    {
        OrgTest::SetUp();
        addMember(10, QStringLiteral("C100001"), QStringLiteral("Able"), QStringLiteral("Ann"),
            {{QStringLiteral("Phone"), QStringLiteral("000 555-1234")}, {QStringLiteral("Fax"), QStringLiteral("000 000-0000")},
                {QStringLiteral("Zip"), QStringLiteral("12345-0000")}, {QStringLiteral("SB_Zip"), QStringLiteral("99999")},
                {QStringLiteral("Address"), QStringLiteral("Box 10000")}, {QStringLiteral("mmsinum"), 366123456}});
        addMember(20, QStringLiteral("C100002"), QStringLiteral("O\"Neil"), QStringLiteral("Bob"),
            {{QStringLiteral("Zip"), QStringLiteral("00000")}});
        addMember(30, QStringLiteral("C100003"), QStringLiteral("Carr"), QStringLiteral("Cid"),
            {{QStringLiteral("OtherMember"), QStringLiteral("Coast Guard")}});
        addMember(40, QStringLiteral("C100004"), QStringLiteral("Dunn"), QStringLiteral("Dee"),
            {{QStringLiteral("Squadron"), QStringLiteral("418")}});
        addJob(10, QStringLiteral("S"), QStringLiteral("204"), QStringLiteral("3"));
        addJob(10, QStringLiteral("S"), QStringLiteral("101"), QStringLiteral("7"));
        addJob(10, QStringLiteral("D"), QStringLiteral("404"), QStringLiteral("0"));
        addJob(30, QStringLiteral("S"), QStringLiteral("202"), QStringLiteral("0"));
        addJob(40, QStringLiteral("S"), QStringLiteral("203"), QStringLiteral("0"), 418);
        outPath = dataFolder() + QStringLiteral("org.csv");
    }

    std::unique_ptr<CSVorg> open(const QString& opener = QStringLiteral("O"))
    {
        gFormResult = opener;
        return std::make_unique<CSVorg>();
    }

    void select(CSVorg& form, const QStringList& captions)
    {
        for (const QString& caption : captions) {
            const QList<QListWidgetItem*> found = form.List1->findItems(caption, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
            form.List1->setCurrentItem(found.first());
            form.cmdRight_Click();
        }
    }

    QStringList written()
    {
        QFile file(outPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromLatin1(file.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    QString outPath;
};

TEST_F(CSVorgTest, OffersTheOrganizationColumnsAndTheDictionarysCaptionsByGrid)
{
    auto form = open();
    const QStringList available = listItems(form->List1);
    EXPECT_EQ(available.mid(0, 7),
        (QStringList {QStringLiteral("Org: Level(SDN)"), QStringLiteral("Org: Department"), QStringLiteral("Org: Committee"),
            QStringLiteral("Org: Position"), QStringLiteral("HQ Rank"), QStringLiteral("SQ Rank"), QStringLiteral("Grade")}));
    for (const char* hidden : {"NN Prf", "< Test", "Mem Type"})
        EXPECT_FALSE(available.contains(QString::fromLatin1(hidden))) << hidden;
    EXPECT_LT(available.indexOf(QStringLiteral("Email")), available.indexOf(QStringLiteral("Boat Name")))
        << "Comm before Boats";
    EXPECT_FALSE(form->cmdMake->isEnabled());
    EXPECT_FALSE(form->chkAll->isEnabled()) << "organization order at opening";
    EXPECT_TRUE(form->optLevel[0]->isChecked());
}

TEST_F(CSVorgTest, TelephoneAndZipRulesApplyOnlyToTheirColumnsAndTextIsQuoted)
{
    auto form = open();
    form->optSort[1]->setChecked(true);
    form->chkAll->setChecked(true);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("No records with current job level option"));
        form->optLevel[2]->setChecked(true);
    }
    select(*form, {QStringLiteral("Last Name"), QStringLiteral("Home Phone"), QStringLiteral("Fax"), QStringLiteral("Zip"),
                      QStringLiteral("Away Zip"), QStringLiteral("Address"), QStringLiteral("MMSI No"),
                      QStringLiteral("Org: Committee")});
    ASSERT_TRUE(form->WriteFile(outPath));
    const QStringList lines = written();
    EXPECT_EQ(lines,
        (QStringList {QStringLiteral("\"Last Name\",\"Home Phone\",\"Fax\",\"Zip\",\"Away Zip\",\"Address\",\"MMSI No\","
                                     "\"Org: Committee\""),
            QStringLiteral("\"Able\",\"555-1234\",,\"12345\",,\"Box 10000\",366123456,"),
            QStringLiteral("\"Carr\",,,,,,,"), QStringLiteral("\"Dunn\",,,,,,,"), QStringLiteral("\"O'Neil\",,,,,,,")}))
        << "an address ending in 0000 is no zip code; a double quote becomes an apostrophe";
}

TEST_F(CSVorgTest, TextOutsideLatin1IsWrittenInTheWindowsCodePage)
{
    exec(QStringLiteral("UPDATE Members SET Address = 'Harbor\u2019s End \u2013 Slip 4' WHERE Mem_ID = 30"));
    auto form = open();
    form->optSort[1]->setChecked(true);
    select(*form, {QStringLiteral("Address")});
    ASSERT_TRUE(form->WriteFile(outPath));
    QFile file(outPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"Harbor\x92s End \x96 Slip 4\""));
}

TEST_F(CSVorgTest, NameOrderWritesALinePerAssignmentAndOptionallyEveryMember)
{
    auto form = open();
    form->chkSort->setChecked(false);
    form->optLevel[3]->setChecked(true);
    form->optSort[1]->setChecked(true);
    select(*form, {QStringLiteral("Last Name"), QStringLiteral("Org: Level(SDN)"), QStringLiteral("Last Name")});
    ASSERT_TRUE(form->WriteFile(outPath));
    EXPECT_EQ(written(), (QStringList {QStringLiteral("\"Last Name\",\"Org: Level(SDN)\",\"Last Name\""),
                             QStringLiteral("\"Able\",\"S\",\"Able\""), QStringLiteral("\"Able\",\"S\",\"Able\""),
                             QStringLiteral("\"Able\",\"D\",\"Able\""), QStringLiteral("\"Carr\",\"S\",\"Carr\""),
                             QStringLiteral("\"Dunn\",\"S\",\"Dunn\"")}));
    form->chkAll->setChecked(true);
    form->chkAffil->setChecked(true);
    form->chkHeaders->setChecked(false);
    ASSERT_TRUE(form->WriteFile(outPath));
    EXPECT_EQ(written(), (QStringList {QStringLiteral("\"Able\",\"S\",\"Able\""), QStringLiteral("\"Able\",\"S\",\"Able\""),
                             QStringLiteral("\"Able\",\"D\",\"Able\""), QStringLiteral("\"Dunn\",\"S\",\"Dunn\""),
                             QStringLiteral("\"O'Neil\",,\"O'Neil\"")}))
        << "every member, the affiliate left out";
}

TEST_F(CSVorgTest, OrganizationOrderWritesEachAssignmentAffiliatesIncluded)
{
    auto form = open();
    select(*form, {QStringLiteral("Org: Department"), QStringLiteral("Org: Committee"), QStringLiteral("Org: Position"),
                      QStringLiteral("Last Name")});
    form->optSort[1]->setChecked(true);
    form->chkAll->setChecked(true);
    form->optSort[0]->setChecked(true);
    EXPECT_FALSE(form->chkAll->isChecked());
    EXPECT_FALSE(form->chkAll->isEnabled());
    ASSERT_TRUE(form->WriteFile(outPath));
    EXPECT_EQ(written().mid(1),
        (QStringList {QStringLiteral("\"Bridge Officers\",\"Commander\",\"Individual Position\",\"Able\""),
            QStringLiteral("\"Executive & General Committees\",\"Nominating Committee\",\"Committee Chair\",\"Carr\""),
            QStringLiteral("\"Executive & General Committees\",\"Rules Committee\",\"Committee Chair\",\"Dunn\""),
            QStringLiteral("\"Executive & General Committees\",\"Finance Committee\",\"Official Member\",\"Able\"")}));
}

TEST_F(CSVorgTest, ADistrictsChosenSquadronWritesOnlyItsMembers)
{
    useDistrict(418, QStringLiteral("TNH"));
    auto form = open();
    EXPECT_TRUE(form->optLevel[1]->isChecked()) << "a district starts at its own level";
    form->optLevel[0]->setChecked(true);
    select(*form, {QStringLiteral("Last Name")});
    ASSERT_TRUE(form->WriteFile(outPath));
    EXPECT_EQ(written(), (QStringList {QStringLiteral("\"Last Name\""), QStringLiteral("\"Dunn\"")}));
    form->optSort[1]->setChecked(true);
    form->chkAll->setChecked(true);
    ASSERT_TRUE(form->WriteFile(outPath));
    EXPECT_EQ(written(), (QStringList {QStringLiteral("\"Last Name\""), QStringLiteral("\"Dunn\"")}));
}

TEST_F(CSVorgTest, TheOrderIsTakenWhenALevelIsChosen)
{
    auto form = open();
    select(*form, {QStringLiteral("Org: Level(SDN)"), QStringLiteral("Org: Committee")});
    form->optLevel[3]->setChecked(true);
    form->chkSort->setChecked(false);
    ASSERT_TRUE(form->WriteFile(outPath));
    EXPECT_EQ(written().at(1), QStringLiteral("\"D\",\"Public Relations Committee\"")) << "still SDN first";
    form->optLevel[0]->setChecked(true);
    form->optLevel[3]->setChecked(true);
    ASSERT_TRUE(form->WriteFile(outPath));
    EXPECT_EQ(written().at(1), QStringLiteral("\"S\",\"Commander\""));
}

TEST_F(CSVorgTest, AnEmptyLevelIsToldAndWritesNoFileInOrganizationOrder)
{
    exec(QStringLiteral("DELETE * FROM MemberCom WHERE SDN = 'S'"));
    std::unique_ptr<CSVorg> form;
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("No records with current job level option"));
        form = open();
    }
    select(*form, {QStringLiteral("Last Name")});
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No records with current job level option"));
    EXPECT_FALSE(form->WriteFile(outPath));
    EXPECT_FALSE(QFile::exists(outPath));
}

TEST_F(CSVorgTest, SavingAsksBeforeReplacingAFileAndLeavesItOnAFailure)
{
    {
        QFile old(outPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, FieldTable, GridLocation, GridOrder, BDUType) "
                        "VALUES ('BoatName', 'Skipper''s Boat', 'Members', 'Boats', 20, 'T30')"));
    exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, FieldTable, GridLocation, GridOrder, BDUType) "
                        "VALUES ('NoSuchColumn', 'Ghost', 'Members', 'Boats', 21, 'T30')"));
    auto form = open(QStringLiteral("M"));
    select(*form, {QStringLiteral("Skipper's Boat")});
    kbtest::DialogScript script;
    script.file(QStringLiteral("Excel Files (*.csv)"), {outPath});
    script.msgBox(QStringLiteral("File already exists, overwrite it?"), vbNo);
    form->cmdMake_Click();
    EXPECT_EQ(written(), QStringList {QStringLiteral("old")});

    select(*form, {QStringLiteral("Ghost")});
    script.file(QStringLiteral("Excel Files (*.csv)"), {outPath});
    script.msgBox(QStringLiteral("File already exists, overwrite it?"), vbYes);
    script.msgBox(QStringLiteral("CSV org., cmdMake"));
    form->cmdMake_Click();
    EXPECT_EQ(written(), QStringList {QStringLiteral("old")}) << "a failed save leaves the old file";

    form->List2->setCurrentRow(1);
    form->cmdLeft_Click();
    script.file(QStringLiteral("Excel Files (*.csv)"), {outPath});
    script.msgBox(QStringLiteral("File already exists, overwrite it?"), vbYes);
    script.msgBox(QStringLiteral("File completed"));
    form->cmdMake_Click();
    EXPECT_EQ(written().first(), QStringLiteral("\"Skipper's Boat\"")) << "a caption with an apostrophe finds its column";
    EXPECT_EQ(QFile::permissions(outPath) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    const QStringList complete = written();
    script.file(QStringLiteral("Excel Files (*.csv)"), {outPath});
    script.msgBox(QStringLiteral("File already exists, overwrite it?"), vbYes);
    script.msgBox(QStringLiteral("CSV org., cmdMake"));
    {
        kbtest::FullDisk full(3);
        form->cmdMake_Click();
    }
    EXPECT_EQ(written(), complete) << "a full disk leaves the old file";
}

TEST_F(CSVorgTest, TheSelectedListIsEditedInPlace)
{
    auto form = open();
    select(*form, {QStringLiteral("Zip"), QStringLiteral("City"), QStringLiteral("State")});
    form->List2->setCurrentRow(2);
    form->cmdUp_Click();
    EXPECT_EQ(form->L2, (QStringList {QStringLiteral("Zip"), QStringLiteral("State"), QStringLiteral("City")}));
    EXPECT_EQ(form->List2->currentRow(), 1);
    form->List2->setCurrentRow(0);
    form->cmdUp_Click();
    form->cmdDown_Click();
    EXPECT_EQ(form->L2, (QStringList {QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("City")}));
    form->cmdDelAll_Click();
    EXPECT_FALSE(form->cmdMake->isEnabled());
    form->cmdSelAll_Click();
    EXPECT_EQ(form->List2->count(), form->List1->count());
    form->show();
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("CSVorg-from-grid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    form->hide();
    auto fromMain = open(QStringLiteral("M"));
    fromMain->show();
    QApplication::processEvents();
    kbtest::grabShot(*fromMain, QStringLiteral("CSVorg-from-main"));
    EXPECT_THAT(kbtest::layoutFaults(*fromMain), IsEmpty());
    fromMain->hide();
}

} // namespace
