// Copying tagged records into other databases: the options by target kind,
// the column fitting, the one transaction and the target's backup.
#include "dbfiles/tests/DbFilesFixture.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/MemberRecord.h"
#include "dbfiles/Copy2DB.h"
#include "platform/jet/Dao.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// The tests share one source, DBGWS.mdb, and put the target files beside it in the data folder.
// They drive the dialog's controls directly and mostly read the outcome back with rows(), so that
// what counts is what reached the file. A DialogScript is prepared beforehand, because a message
// box comes up while the click is still running.
class Copy2DBTest : public dbfilestest::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        source = makeUnitDatabase(QStringLiteral("DBGWS.mdb"), QStringLiteral("Gullwing Sound"), QStringLiteral("GWS"),
            412, 4, 3);
        // Member 10 and affiliate 20 tagged; member 30 not.
        exec(source, QStringLiteral("UPDATE Members SET Tag = True, City = 'Harbor', Squadron = '412' WHERE Mem_ID <= 20"));
        exec(source, QStringLiteral("UPDATE Members SET OtherMember = 'Sea Scouts' WHERE Mem_ID = 20"));
        useDatabase(QStringLiteral("DBGWS.mdb"));
        gUnitKind = QStringLiteral("GWS");
        gUnitName = QStringLiteral("Gullwing Sound");
        gDistrict = 4;
    }

    // A target database: its unit number and district, and one member
    // holding the certificate of source member 10.
    QString target(const char* name, long number, long district)
    {
        // The target starts without members (the count is 0). The one added below has Mem_ID 7
        // while its certificate belongs to source member 10, so a copy can find it by certificate
        // but not by Mem_ID.
        const QString file = makeUnitDatabase(QString::fromLatin1(name), QStringLiteral("Other"), QStringLiteral("OTH"),
            number, district, 0);
        exec(file, QStringLiteral("INSERT INTO Members (Mem_ID, Cert, [Last], City) VALUES (7, 'C000001', 'Kept', 'Old')"));
        exec(file, QStringLiteral("INSERT INTO UserFields (Mem_ID) VALUES (7)"));
        return file;
    }

    // The list is filled when the form is constructed, so the target file must exist before that.
    // A name that is not listed makes value(0) a null pointer, which leaves the list without a
    // current item.
    void copyTo(Copy2DB& form, const QString& name, int option)
    {
        form.List1->setCurrentItem(form.List1->findItems(name, Qt::MatchExactly).value(0));
        // click() emits clicked as a user's press does; setChecked() would not.
        form.optCopy[option]->click();
        form.cmdCopy_Click();
    }

    QString source;
};

TEST_F(Copy2DBTest, OptionsByTargetKind)
{
    // option is the index into optCopy. copied is the number the closing message must name, and
    // rows lists the target's members afterwards, separated by semicolons, in the form rows()
    // returns.
    struct Case {
        const char* file;
        long number;
        long district;
        int option;
        bool keepAffiliation;
        const char* affiliation;
        int copied;
        const char* rows; // Cert|Last|City|OtherMember, by Cert
    };
    // Option 1 leaves the existing C000001 as it is and adds C000002, so 1 is copied; option 2
    // overwrites C000001 as well, so 2 are. In the second case the affiliation text is empty, and
    // the date of the fixed clock takes its place. In the fourth the target has the source's
    // number 412, and Sea Scouts stays although the box is not checked; with option 0 the same
    // target receives Friend.
    const Case cases[] = {
        {"DBTNH.mdb", 418, 4, 1, true, "Friend", 1,
            "C000001|Kept|Old|~;C000002|Sailor20|Harbor|Sea Scouts"},
        {"DBTNH.mdb", 418, 4, 1, false, "", 1,
            "C000001|Kept|Old|~;C000002|Sailor20|Harbor|Date: 12/15/2026"},
        {"DBTNH.mdb", 418, 4, 2, false, "Friend", 2,
            "C000001|Sailor10|Harbor|Friend;C000002|Sailor20|Harbor|Friend"},
        {"DBGWS_copy.mdb", 412, 4, 1, false, "Friend", 1,
            "C000001|Kept|Old|~;C000002|Sailor20|Harbor|Sea Scouts"},
        {"DBGWS_copy.mdb", 412, 4, 0, false, "Friend", 1,
            "C000001|Kept|Old|~;C000002|Sailor20|Harbor|Friend"},
        {"DBD4.mdb", 6409, 4, 2, true, "Friend", 2,
            "C000001|Sailor10|Harbor|~;C000002|Sailor20|Harbor|Sea Scouts"},
    };
    // Each case needs a new form because the list of targets is read at construction, and the file
    // is removed at the end so that the next case can create DBTNH.mdb again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = target(c.file, c.number, c.district);
        Copy2DB form;
        form.chkKeepAffil->setChecked(c.keepAffiliation);
        form.cmbAffil->setCurrentText(QString::fromLatin1(c.affiliation));
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Complete, %1 records copied.").arg(c.copied));
        copyTo(form, QString::fromLatin1(c.file), c.option);
        EXPECT_EQ(rows(file, QStringLiteral("SELECT Cert, [Last], City, OtherMember FROM Members ORDER BY Cert")),
            QString::fromLatin1(c.rows).split(u';'));
        // Member 7's row plus one for the added member: an overwritten member must not gain a
        // second user-field row.
        EXPECT_EQ(rows(file, QStringLiteral("SELECT Count(*) FROM UserFields")), QStringList {QStringLiteral("2")});
        QFile::remove(file);
    }
}

TEST_F(Copy2DBTest, TextIsFittedToTheTargetsColumnsAndTheBackupFollowsTheCopy)
{
    // The city has 25 characters. Cut to the target's 10 it ends in a blank after "of", which
    // rows() trims, hence the 9 characters expected below.
    exec(source, QStringLiteral("UPDATE Members SET City = 'Harbor of the North Shore', Nickname = 'Al' WHERE Mem_ID = 10"));
    const QString file = target("DBTNH.mdb", 418, 4);
    {
        // The target's City is shorter and it has no Nickname column.
        const jet::DatabasePtr db = jet::OpenDatabase(file, true, false, SystemConnect());
        const jet::TableDefPtr members = db->TableDefs(QStringLiteral("Members"));
        members->Fields().Delete(QStringLiteral("City"));
        members->Fields().Append(members->CreateField(QStringLiteral("City"), jet::dbText, 10));
        members->Fields().Delete(QStringLiteral("Nickname"));
        db->Close();
    }
    // The backup is taken before the copy and so holds the old row; it can equal the target at the
    // end only if the copy wrote it anew.
    QFile::copy(file, dataFolder() + QStringLiteral("DBTNH.BAK"));
    Copy2DB form;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Complete, 2 records copied."));
    copyTo(form, QStringLiteral("DBTNH.mdb"), 2);
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Cert, City FROM Members ORDER BY Cert")),
        (QStringList {QStringLiteral("C000001|Harbor of"), QStringLiteral("C000002|Harbor")}));
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("DBTNH.BAK"), QStringLiteral("SELECT Cert, City FROM Members ORDER BY Cert")),
        rows(file, QStringLiteral("SELECT Cert, City FROM Members ORDER BY Cert")));
}

TEST_F(Copy2DBTest, AFailedCopyLeavesTheTargetAsItWasAndNamesIt)
{
    const QString file = target("DBTNH.mdb", 418, 4);
    // Without UserFields the copy cannot finish. Option 2 would overwrite C000001, so a member row
    // written before the failure has to be undone for the comparison with before to hold.
    exec(file, QStringLiteral("DROP TABLE UserFields"));
    QFile::copy(file, dataFolder() + QStringLiteral("DBTNH.bak"));
    writeFile(QStringLiteral("DBBAD.mdb"), "no database");
    const QStringList before = rows(file, QStringLiteral("SELECT Cert, City FROM Members ORDER BY Cert"));
    Copy2DB form;
    kbtest::DialogScript script;
    // The boxes are expected in this order, one for each copyTo() below; the second comes from the
    // same form after its failed copy.
    script.msgBox(QStringLiteral("Copy Tagged Records to Another DB, DBTNH.MDB"))
        .msgBox(QStringLiteral("Copy Tagged Records to Another DB, DBBAD.MDB"));
    copyTo(form, QStringLiteral("DBTNH.mdb"), 2);
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Cert, City FROM Members ORDER BY Cert")), before);
    EXPECT_EQ(rows(dataFolder() + QStringLiteral("DBTNH.bak"), QStringLiteral("SELECT Cert, City FROM Members")), before);
    copyTo(form, QStringLiteral("DBBAD.mdb"), 2);
}

// Every column of a copied row holds its source's value, Nulls included:
// the overwritten row loses what the target held.
TEST_F(Copy2DBTest, ACopiedRowHoldsItsSourceValuesColumnByColumn)
{
    QStringList columns;
    {
        const jet::DatabasePtr db = jet::OpenDatabase(source, false, false, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Mem_ID = 10"));
        rs->Edit();
        int n = 0;
        for (const jet::FieldPtr& field : db->TableDefs(QStringLiteral("Members"))->Fields()) {
            const QString name = field->Name();
            if (name == QStringLiteral("Mem_ID"))
                continue;
            columns << name;
            // Cert finds the row in the target and Tag selects it in the source, so both keep
            // their values; they are still compared at the end.
            if (name == QStringLiteral("Cert") || name == QStringLiteral("Tag"))
                continue;
            QVariant value;
            // Every seventh column becomes Null, whatever its type. A text is its column's name
            // with a suffix, cut to 0 to 2 characters less than the width but to no fewer than 1:
            // with n = 8 and a width of 6, 6 - 2 leaves 4 characters. Numbers get n * 101, which
            // differs from column to column.
            if (++n % 7 == 0)
                value = QVariant();
            else if (field->Type() == jet::dbText)
                value = (name + QStringLiteral("-value")).left(std::max(1, int(field->Size()) - n % 3));
            else if (field->Type() == jet::dbBoolean)
                value = name != QStringLiteral("Partner");
            else
                value = n * 101;
            rs->Fields(name) = value;
        }
        rs->Update();
        db->Close();
    }
    const QString file = target("DBGWS_copy.mdb", 412, 4);
    // These values differ from the source's, so a column the copy passed over would show in the
    // comparison.
    exec(file, QStringLiteral("UPDATE Members SET Phone = '555', TotYrs = 9, Nickname = 'Old' WHERE Mem_ID = 7"));
    Copy2DB form;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Complete, 2 records copied."));
    copyTo(form, QStringLiteral("DBGWS_copy.mdb"), 2);

    const jet::DatabasePtr from = jet::OpenDatabase(source, false, true, SystemConnect());
    const jet::DatabasePtr into = jet::OpenDatabase(file, false, true, SystemConnect());
    // The first certificate is the overwritten row, the second the added one.
    for (const char* cert : {"C000001", "C000002"}) {
        const QString where = QStringLiteral(" FROM Members WHERE Cert = '%1'").arg(QLatin1String(cert));
        const jet::RecordsetPtr a = from->OpenRecordset(QStringLiteral("SELECT *") + where);
        const jet::RecordsetPtr b = into->OpenRecordset(QStringLiteral("SELECT *") + where);
        ASSERT_FALSE(b->EOF_()) << cert;
        for (const QString& name : columns) {
            // Texts arrive filled with blanks to their column's width.
            QVariant want = a->Fields(name).Value();
            if (want.typeId() == QMetaType::QString) {
                QString text = want.toString();
                PadToWidth(text, int(b->Fields(name).Size()));
                want = text;
            }
            const QVariant got = b->Fields(name).Value();
            // A Null must arrive as Null: an empty text in its place fails, because a variant
            // holding one is not null.
            EXPECT_TRUE(want.isNull() ? got.isNull() : got == want)
                << cert << " " << name.toStdString() << ": " << got.toString().toStdString() << " for "
                << want.toString().toStdString();
        }
    }
    from->Close();
    into->Close();
}

// A target that does not say its unit cannot be copied into; the user is
// told in words and the target is left alone.
TEST_F(Copy2DBTest, ATargetWithoutItsUnitIsRefusedWithAMessage)
{
    const QString file = target("DBTNH.mdb", 418, 4);
    exec(file, QStringLiteral("DELETE FROM HomeSquad"));
    Copy2DB form;
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("DBTNH.MDB does not say which unit it belongs to, so nothing was copied."));
    copyTo(form, QStringLiteral("DBTNH.mdb"), 2);
    // Option 2 would have overwritten this row, so its old name and city show that nothing was
    // written.
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Cert, [Last], City FROM Members")),
        QStringList {QStringLiteral("C000001|Kept|Old")});
}

TEST_F(Copy2DBTest, TargetsAreListedAndDescribed)
{
    // All these are copies of one file, so the differences in the descriptions below come from
    // their names.
    for (const char* name : {"DB12D_09.mdb", "DB9D_x.mdb", "DBD12.mdb", "A121526GWS.mdb", "dbgws_old.mdb",
             "DBD60.mdb", "k518_GWS.mdb", "DBQQQ.mdb"})
        QFile::copy(source, dataFolder() + QLatin1String(name));
    Copy2DB form;
    QStringList listed;
    for (int i = 0; i < form.List1->count(); ++i)
        listed << form.List1->item(i)->text();
    // The current database, the reference database and k518_GWS.mdb must be missing, and the order
    // ignores letter case: dbgws_old.mdb stands between DBD60.mdb and DBQQQ.mdb.
    EXPECT_EQ(listed, (QStringList {QStringLiteral("A121526GWS.mdb"), QStringLiteral("DB12D_09.mdb"),
                          QStringLiteral("DB9D_x.mdb"), QStringLiteral("DBD12.mdb"), QStringLiteral("DBD60.mdb"),
                          QStringLiteral("dbgws_old.mdb"), QStringLiteral("DBQQQ.mdb")}));
    struct Case {
        const char* file;
        const char* description;
    };
    const Case cases[] = {
        {"DB12D_09.mdb", "District 12 Directory."},
        {"DB9D_x.mdb", "District 9 Directory."},
        {"DBD12.mdb", "Primary database:\nDistrict 12"},
        {"DBD60.mdb", "Primary database:\nNational"},
        {"A121526GWS.mdb", "Backup file dated 12/15/26:\nSquadron: Gullwing Sound, District 4"},
        {"dbgws_old.mdb", "Squadron: Gullwing Sound, District 4\nUser named copy."},
        {"DBQQQ.mdb", "Primary database:\nUnknown database, open at your own risk."},
    };
    for (const Case& c : cases) {
        form.List1->setCurrentItem(form.List1->findItems(QString::fromLatin1(c.file), Qt::MatchExactly).value(0));
        EXPECT_EQ(form.Label4->text(), QString::fromLatin1(c.description)) << c.file;
    }
    EXPECT_EQ(form.Label2->text(), QStringLiteral("2"));
    form.optCopy[1]->click();
    EXPECT_TRUE(form.Label6->text().contains(
        QStringLiteral("\n  record squadron numbers match.  Existing records will not be copied.\n")));
    form.show();
    kbtest::grabShot(form, QStringLiteral("Copy2DB"));
    EXPECT_THAT(kbtest::layoutFaults(form), IsEmpty());

    exec(source, QStringLiteral("UPDATE Members SET Tag = False"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No records are tagged."));
    Copy2DB none;
    // A form that was never shown also counts as hidden, so without show() the last check would
    // prove nothing.
    none.show();
    none.Form_Activate();
    EXPECT_TRUE(none.isHidden());
}

} // namespace
