/*
 * Puts user fields and their values into the test database and reads them back. A user field is a
 * column of UserFields together with a row of FieldNames, so adding one writes both. The database
 * helpers open their own connection on dbPath and close it before returning, so they see what is
 * stored and not what an open window holds. The grid helpers work on the window instead, finding
 * columns by caption and typing through key presses.
 */
#include "userfields/tests/UserFieldsFixture.h"

#include "core/DBcommon.h"
#include "platform/jet/Dao.h"

#include <QLineEdit>
#include <QTest>

namespace userfieldstest {

using namespace kb;

void UserFieldsTest::addField(const QString& name, const QString& sqlType, const QString& typeCode, int fillOption)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    db->Execute(QStringLiteral("ALTER TABLE UserFields ADD COLUMN [%1] %2").arg(name, sqlType));
    const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("FieldNames"));
    // The highest order among the User rows decides the new one: with 2 as the highest the field
    // gets 3, and with no such row it gets 1.
    long order = 0;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (FieldText(rs, QStringLiteral("GridLocation")) == QLatin1String("User"))
            order = std::max<long>(order, rs->Fields(QStringLiteral("GridOrder")).Value().toLongLong());
    }
    rs->AddNew();
    rs->Fields(QStringLiteral("MyFieldName")) = name;
    rs->Fields(QStringLiteral("UserFieldName")) = name;
    rs->Fields(QStringLiteral("FieldTable")) = QStringLiteral("UserFields");
    rs->Fields(QStringLiteral("GridLocation")) = QStringLiteral("User");
    rs->Fields(QStringLiteral("GridOrder")) = static_cast<qlonglong>(order + 1);
    rs->Fields(QStringLiteral("BDUType")) = typeCode;
    // 0 stands for no fill option and leaves StufferIndex unwritten.
    if (fillOption != 0)
        rs->Fields(QStringLiteral("StufferIndex")) = fillOption;
    rs->Update();
    db->Close();
}

void UserFieldsTest::addEveryType()
{
    addField(QStringLiteral("Paid"), QStringLiteral("YESNO"), QStringLiteral("B"));
    addField(QStringLiteral("Count"), QStringLiteral("LONG"), QStringLiteral("L"));
    addField(QStringLiteral("Amount"), QStringLiteral("DOUBLE"), QStringLiteral("C"));
    addField(QStringLiteral("Joined"), QStringLiteral("TEXT(10)"), QStringLiteral("D"));
    addField(QStringLiteral("Cell"), QStringLiteral("TEXT(12)"), QStringLiteral("N"));
    addField(QStringLiteral("Note"), QStringLiteral("TEXT(20)"), QStringLiteral("T20"));
    addField(QStringLiteral("Remarks"), QStringLiteral("MEMO"), QStringLiteral("M"));
}

// Needs the member's UserFields row to exist, since it edits the current record and adds none.
void UserFieldsTest::setUser(long memId, const QString& field, const QVariant& value)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM UserFields WHERE Mem_ID = %1").arg(memId));
    rs->Edit();
    rs->Fields(field) = value;
    rs->Update();
    db->Close();
}

QVariant UserFieldsTest::user(long memId, const QString& field)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(
        QStringLiteral("SELECT * FROM UserFields WHERE Mem_ID = %1").arg(memId), jet::dbOpenSnapshot);
    // The value is read before the connection closes. No row gives an invalid QVariant, so
    // isNull() holds there as it does for an unset field.
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(field).Value();
    db->Close();
    return value;
}

// Compares MyFieldName with regard to case and takes the last match. A name without a row gives an
// invalid QVariant, which tests use to see that a row is gone.
QVariant UserFieldsTest::dictionary(const QString& name, const QString& column)
{
    const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("FieldNames"), jet::dbOpenSnapshot);
    QVariant value;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (FieldText(rs, QStringLiteral("MyFieldName")) == name)
            value = rs->Fields(column).Value();
    }
    db->Close();
    return value;
}

int UserFieldsTest::colOf(FlexGrid* grid, const QString& caption)
{
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->TextMatrix(UserGrid::rowCaptions, c) == caption)
            return c;
    }
    return -1;
}

void UserFieldsTest::edit(UserGrid* form, long memId, int col, const QString& typed)
{
    goTo(form->Grid, rowOf(form->Grid, memId), col);
    press(form->Grid, Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(form->EditText->isVisible()) << col;
    // The box may open with the cell's present value, so it is emptied before typing.
    form->EditText->clear();
    type(form->EditText, typed);
    press(form->EditText, Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace userfieldstest
