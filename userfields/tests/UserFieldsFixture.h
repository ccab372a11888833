#pragma once

// A squadron database from the template with user fields of every type,
// for driving the user grid, its fills and its field dialogs.

#include "members/tests/MembersFixture.h"
#include "userfields/UserGrid.h"

namespace userfieldstest {

class UserFieldsTest : public memberstest::MembersTest {
protected:
    // Adds a user field: its UserFields column of a SQL type and its
    // dictionary row last in the user grid, with an optional fill option.
    void addField(const QString& name, const QString& sqlType, const QString& typeCode, int fillOption = 0);
    // The fields Paid (B), Count (L), Amount (C), Joined (D), Cell (N),
    // Note (T20) and Remarks (M), in that order from grid column 7.
    void addEveryType();
    // Writes one user-field value of a member.
    void setUser(long memId, const QString& field, const QVariant& value);
    // Reads one user-field value of a member afresh.
    QVariant user(long memId, const QString& field);
    // One column of the field dictionary row of a name.
    QVariant dictionary(const QString& name, const QString& column);
    // The grid column of a caption; -1 when none.
    static int colOf(kb::FlexGrid* grid, const QString& caption);
    // Opens the cell's edit box, types into it and presses Enter.
    void edit(kb::UserGrid* form, long memId, int col, const QString& typed);
};

} // namespace userfieldstest
