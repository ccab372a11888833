/*
 * Checks that a user-defined field is created as a column of UserFields together with its row in
 * the FieldNames dictionary, and that the lists of field names come out complete and sorted. The
 * fixture stands in for the form: it holds the name, size and type controls that MakeUserField
 * reads, and keeps gFieldRS open on the user's dictionary rows. Results come back through the
 * missing flag, gFormResult and gDBchanged, so the tests look at these as well as at the database.
 */
#include "core/FieldNameList.h"
#include "core/DBcommon.h"
#include "core/tests/CoreDbFixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace kb;
using coretest::BoxRecorder;
using coretest::CoreDbTest;

namespace {

class UserFieldTest : public CoreDbTest {
protected:
    void SetUp() override
    {
        CoreDbTest::SetUp();
        // The order matters: make() uses the kind constants as indexes into this list, so an item
        // moved here would create a field of another kind.
        for (const char* kind : {"Text Field", "Number Field", "Yes/No Field", "Date Field", "Memo Field",
                 "Telephone Number", "Currency"})
            type.addItem(QString::fromLatin1(kind));
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        openFieldRS();
    }

    // Opened afresh after each new field so that its row is included. MoveLast needs a record to
    // go to, hence the check for an empty set; in DAO the record count is complete only once the
    // last row has been reached.
    void openFieldRS()
    {
        gFieldRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames WHERE GridLocation = 'User'"));
        if (!gFieldRS->EOF_())
            gFieldRS->MoveLast();
    }

    // Returns only whether the name was missing. A field that could not be created also gives
    // false, so success has to be read from gFormResult.
    bool make(const QString& fieldName, int kind, const QString& size = {})
    {
        name.setText(fieldName);
        this->size.setText(size);
        type.setCurrentIndex(kind);
        bool missing = false;
        MakeUserField(&name, &this->size, missing, &type);
        return missing;
    }

    // Gives a null QVariant when the dictionary has no such field, which lets a test tell a
    // missing row from an empty value.
    QVariant dictionary(const QString& fieldName, const QString& column)
    {
        jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames"));
        rs->FindFirst(QStringLiteral("MyFieldName = ?"), {fieldName});
        return rs->NoMatch() ? QVariant() : rs->Fields(column).Value();
    }

    QLineEdit name, size;
    QComboBox type;
};

} // namespace

// The size box counts for text fields only: " 40 " is trimmed and becomes 40 with code T40,
// whereas the 99 typed for a date is ignored and the column is text of 10.
TEST_F(UserFieldTest, EachKindGetsItsColumnAndCode)
{
    struct Case {
        const char* name;
        int kind;
        const char* size;
        int columnType;
        long columnSize;
        const char* code;
    };
    const Case cases[] = {
        {"Hobby", kTextField, " 40 ", jet::dbText, 40, "T40"},
        {"Dues", kNumberField, "", jet::dbLong, 0, "L"},
        {"Paid", kYesNoField, "", jet::dbBoolean, 0, "B"},
        {"Joined", kDateField, "99", jet::dbText, 10, "D"},
        {"Notes", kMemoField, "", jet::dbMemo, 0, "M"},
        {"Pager", kTelephoneField, "", jet::dbText, 12, "N"},
        {"Fee", kCurrencyField, "", jet::dbDouble, 0, "C"},
    };
    long order = 0;
    for (const Case& c : cases) {
        const QString fieldName = QString::fromLatin1(c.name);
        // Cleared on each pass, so that "new" can only come from this call.
        gFormResult.clear();
        EXPECT_FALSE(make(fieldName, c.kind, QString::fromLatin1(c.size)));
        EXPECT_EQ(gFormResult, QStringLiteral("new"));
        // The collections are read again so that the column just added is found in them.
        gDB->TableDefs().Refresh();
        const jet::TableDefPtr table = gDB->TableDefs(QStringLiteral("UserFields"));
        table->Fields().Refresh();
        jet::Field& column = table->Fields(fieldName);
        EXPECT_EQ(column.Type(), c.columnType) << c.name;
        // Only text columns have their size compared; the 0 given for the other kinds is not
        // checked.
        if (c.columnType == jet::dbText) {
            EXPECT_EQ(column.Size(), c.columnSize) << c.name;
        }
        EXPECT_EQ(dictionary(fieldName, QStringLiteral("BDUType")).toString(), QString::fromLatin1(c.code));
        EXPECT_EQ(dictionary(fieldName, QStringLiteral("GridLocation")).toString(), QStringLiteral("User"));
        // Each new field goes to the end of the grid, so the order runs from 1 for Hobby to 7 for
        // Fee.
        EXPECT_EQ(dictionary(fieldName, QStringLiteral("GridOrder")).toLongLong(), ++order) << c.name;
        openFieldRS();
    }
    EXPECT_TRUE(gDBchanged);
}

TEST_F(UserFieldTest, BlankNameIsToldAndNothingWritten)
{
    BoxRecorder boxes;
    EXPECT_TRUE(make(QStringLiteral("   "), kTextField, QStringLiteral("10")));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Must have a field name"));
    EXPECT_FALSE(gDBchanged);
}

// Column and dictionary row must stand or fall together, since a row without its column would list
// a field that has no data behind it.
TEST_F(UserFieldTest, FailureLeavesNeitherColumnNorDictionaryRow)
{
    // A name the table already has: the column cannot be added.
    BoxRecorder boxes;
    EXPECT_FALSE(make(QStringLiteral("Mem_ID"), kNumberField));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith(QStringLiteral("\nUserField, cannot make new field.")));
    EXPECT_TRUE(dictionary(QStringLiteral("Mem_ID"), QStringLiteral("BDUType")).isNull());
    EXPECT_TRUE(gFormResult.isEmpty());
    EXPECT_FALSE(gDBchanged);
}

TEST_F(UserFieldTest, ListFieldNamesSortsWithoutRegardToCase)
{
    make(QStringLiteral("aardvark"), kTextField, QStringLiteral("5"));
    QStringList names;
    ListFieldNames(names, false, false);
    EXPECT_TRUE(names[0].isEmpty());
    EXPECT_EQ(names[1], QStringLiteral("aardvark"));
    EXPECT_TRUE(names.contains(QStringLiteral("Members.Mem_ID")));
    EXPECT_FALSE(names.contains(QStringLiteral("Mem_ID")));
    EXPECT_FALSE(names.contains(QStringLiteral("Dep_Title")));
    // Starts at 2 because entry 0 is the blank one and each pass looks back at its predecessor.
    for (int i = 2; i < names.size(); ++i)
        EXPECT_LE(names[i - 1].toLower(), names[i].toLower());
    const qsizetype plain = names.size();
    ListFieldNames(names, true, true);
    // The exact count also shows that the list is refilled: appending to the old content would
    // give twice the plain names plus 13.
    EXPECT_EQ(names.size(), plain + 13);
    EXPECT_TRUE(names.contains(QStringLiteral("MM_Memo")) && names.contains(QStringLiteral("Sqd_No")));

    // A blank and a single name leave nothing to sort, the smallest list in which the blank must
    // keep its place.
    QStringList one {QString(), QStringLiteral("Only")};
    SortNameList(one);
    EXPECT_EQ(one, (QStringList {QString(), QStringLiteral("Only")}));
}
