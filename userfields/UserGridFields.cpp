// The user grid's work on whole user columns: reopening its recordsets, a
// new field from a description, a text field widened in place, a column's
// data cleared, the totals row, and the tag list written into a yes/no field.
#include "userfields/UserGrid.h"

#include "core/DBcommon.h"
#include "core/FieldNameList.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/Transactions.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "userfields/UserFieldNames.h"

#include <QComboBox>
#include <QFontMetrics>

namespace kb {

namespace {

// Errors are skipped for each recordset separately, so one that fails to close does not keep the
// other open. The pointers stay set until LoadDB replaces them.
void closeGridRecordsets()
{
    for (jet::RecordsetPtr* rs : {&gRS, &gUserRS}) {
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    }
}

} // namespace

// Walks gUserRS once and leaves it past its last row, so a caller must position it again. The
// field memId is fetched once and reads whichever row is current. The bookmarks belong to this
// opening of gUserRS; after LoadDB the map must be built anew.
QHash<long, QVariant> UserGrid::userRowBookmarks()
{
    QHash<long, QVariant> rows;
    if (IsEmptyRS(gUserRS))
        return rows;
    rows.reserve(gUserRS->RecordCount());
    const jet::Field& memId = gUserRS->Fields(QStringLiteral("Mem_ID"));
    for (gUserRS->MoveFirst(); !gUserRS->EOF_(); gUserRS->MoveNext())
        rows.insert(static_cast<long>(memId.Value().toLongLong()), gUserRS->Bookmark());
    return rows;
}

// Reopens both recordsets but leaves the cells and userRows_ as they were; showing new data takes
// a fill.
void UserGrid::LoadDB()
{
    closeGridRecordsets();
    const bool oneSquadron = gUnitName == QLatin1String("District") && gSquadFilterNo > 0;
    BuildMemberSQL(oneSquadron ? 5 : 1, MemberSQL, OrderText, 0);
    // The grid shows a few of the members' columns; the import looks
    // members up by certificate.
    gRS = gDB->OpenRecordset(MemberSQL, FixedColumnsRead() + QStringList {QStringLiteral("Squad1"), QStringLiteral("Squad2")});
    gUserRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM UserFields"));
}

// The recordsets are closed while the table gains its column and are reopened whether or not that
// worked, so the caller can go on using them after a failure. The grid is not refilled here;
// ImportFile does that.
bool UserGrid::MakeNewField(
    const QString& name, int fieldType, long size, const QString& typeCode, const QString& fillOption)
{
    closeGridRecordsets();
    bool made = true;
    try {
        AddUserField(name, fieldType, size, typeCode, static_cast<qlonglong>(Val(fillOption)));
    } catch (const Error&) {
        GeneralError(QStringLiteral("User grid, MakeNewField"));
        made = false;
    }
    LoadDB();
    return made;
}

// The recordsets are closed first because Jet cannot alter a table that is in use. The size
// changes only once the transaction has gone through, so after an error the caller still has the
// old one.
void UserGrid::AutoResize(const QString& name, long& size)
{
    closeGridRecordsets();
    try {
        InOneTransaction([&] {
            gDB->Execute(QStringLiteral("ALTER TABLE UserFields ALTER COLUMN %1 TEXT(50)").arg(FieldColumn(name)),
                jet::dbFailOnError);
            Opened(gFieldRS).FindFirst(QStringLiteral("UserFieldName = ?"), {name});
            if (!gFieldRS->NoMatch()) {
                gFieldRS->Edit();
                gFieldRS->Fields(QStringLiteral("BDUType")) = QStringLiteral("T50");
                gFieldRS->Update();
            }
        });
        size = 50;
        gDBchanged = true;
    } catch (const Error&) {
        if (gFieldRS && gFieldRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gFieldRS->CancelUpdate(); });
        GeneralError(QStringLiteral("User grid, AutoResize"));
    }
    LoadDB();
}

void UserGrid::mnuDelete_Click()
{
    long column = Grid->Col();
    DeleteCurrentCol(column);
}

// Empties a column but keeps the column itself, with its name and type. The squadron columns are
// cleared in Members, the others in UserFields. Pass the grid's current column, as mnuDelete_Click
// does, because SumNumberCol at the end totals that one.
void UserGrid::DeleteCurrentCol(long& column)
{
    if (column < colSquad1 || column >= ColCount)
        return;
    const QString name = Grid->TextMatrix(rowCaptions, static_cast<int>(column));
    const QString letter = TypeLetter(static_cast<int>(column));
    if (MsgBox(QStringLiteral("Confirm delete ") + name + QStringLiteral(" column data"), vbYesNo | vbQuestion,
            QStringLiteral("Delete User Data"))
        != vbYes)
        return;
    Grid->setVisible(false);
    try {
        InOneTransaction([&] {
            if (column < colFirstUser) {
                // The squadron columns by their own names: only the members
                // that had a value go to headquarters with the change.
                const QString field = column == colSquad1 ? QStringLiteral("Squad1") : QStringLiteral("Squad2");
                // The members are marked before the values go: after the second update the WHERE
                // clause would find none of them.
                gDB->Execute(QStringLiteral("UPDATE Members SET BDUchange = True WHERE %1 IS NOT NULL").arg(field),
                    jet::dbFailOnError);
                gDB->Execute(QStringLiteral("UPDATE Members SET %1 = NULL").arg(field), jet::dbFailOnError);
                return;
            }
            const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames"));
            rs->FindFirst(QStringLiteral("MyFieldName = ?"), {name});
            if (!rs->NoMatch()) {
                rs->Edit();
                // The field's dictionary row stays; only the settings that bind it to a fill are
                // emptied along with the data.
                for (const char* binding : {"StufferIndex", "UserFC", "UserSN", "UseNN"})
                    rs->Fields(QString::fromLatin1(binding)) = QVariant();
                rs->Update();
            }
            rs->Close();
            const QString empty = letter == u'B' ? QStringLiteral("False")
                : letter == u'L' || letter == u'C' ? QStringLiteral("0")
                                                   : QStringLiteral("Null");
            gDB->Execute(QStringLiteral("UPDATE UserFields SET %1 = %2").arg(FieldColumn(name), empty),
                jet::dbFailOnError);
        });
    } catch (const Error&) {
        GeneralError(QStringLiteral("User grid, DeleteCurrentCol"));
        Grid->setVisible(true);
        return;
    }
    for (int r = rowFirstMember; r < Grid->Rows(); ++r)
        Grid->setTextMatrix(r, static_cast<int>(column), QString());
    if (column >= colFirstUser) {
        // Read again before the total is made, because the total of an amount column comes from
        // userRows_ and would otherwise be the old sum.
        readUserRows();
        if (letter == u'B' || letter == u'C' || letter == u'L')
            SumNumberCol();
    }
    gDBchanged = true;
    gFieldChanged = true;
    Grid->setVisible(true);
}

// Amounts are added up from the stored values, since their cells hold formatted money; whole
// numbers and yes/no marks are read from the cells. Cells of Yes, empty and Yes count as 2.
QString UserGrid::ColumnTotal(int column)
{
    const QString type = column < TypeCodes.size() ? TypeCodes[column] : QString();
    if (type == QLatin1String("C")) {
        double sum = 0;
        for (int r = rowFirstMember; r < Grid->Rows(); ++r)
            sum += storedUserValue(State.MemIDs[static_cast<size_t>(r)], FieldNames[column]).toDouble();
        return QStringLiteral("Tot = ") + FormatMoney(sum);
    }
    if (type == QLatin1String("L")) {
        qint32 sum = 0;
        for (int r = rowFirstMember; r < Grid->Rows(); ++r)
            sum = static_cast<qint32>(static_cast<qint64>(sum) + static_cast<qint64>(Val(Grid->TextMatrix(r, column))));
        return QStringLiteral("Tot = ") + QString::number(sum);
    }
    if (type == QLatin1String("B")) {
        long count = 0;
        for (int r = rowFirstMember; r < Grid->Rows(); ++r)
            count += Grid->TextMatrix(r, column) == QLatin1String("Yes") ? 1 : 0;
        return QStringLiteral("Yes = ") + Signed(count);
    }
    return {};
}

void UserGrid::FillGridSumation()
{
    for (int c = colFirstUser; c < ColCount; ++c) {
        const QString total = ColumnTotal(c);
        // An empty total marks a column of a type that has none, and its totals cell is left
        // alone.
        if (!total.isEmpty())
            Grid->setTextMatrix(rowTotals, c, total);
    }
}

void UserGrid::SumNumberCol()
{
    const int column = Grid->Col();
    const QString total = ColumnTotal(column);
    if (total.isEmpty())
        return;
    // The former state is kept and put back, rather than simply set to true, so this can also run
    // inside work that has already turned Ready off.
    const bool ready = State.Ready;
    State.Ready = false;
    Grid->setTextMatrix(rowTotals, column, total);
    ColWidthTest(total, column);
    Grid->setColWidth(column, toTwipsX(QFontMetrics(font()).horizontalAdvance(total + QStringLiteral("OO"))));
    State.Ready = ready;
}

void UserGrid::cmdT2C_Click()
{
    FillColumn(Grid->Col(), true);
}

// Sets the yes/no field for tagged members only. Untagged members keep the value they had, so a
// transfer adds to earlier Yes marks and does not replace them. Tagged members without a
// UserFields row are passed over.
void UserGrid::Tag2Col(const QString& fieldName)
{
    try {
        InOneTransaction([&] {
            for (int r = rowFirstMember; r < Grid->Rows(); ++r) {
                if (Grid->TextMatrix(r, colTag) != QLatin1String("*"))
                    continue;
                gUserRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(State.MemIDs[static_cast<size_t>(r)])});
                if (gUserRS->NoMatch())
                    continue;
                gUserRS->Edit();
                gUserRS->Fields(fieldName) = true;
                gUserRS->Update();
            }
        });
    } catch (const Error&) {
        // The failure may have come between Edit and Update, so a pending edit is dropped before
        // the message.
        if (gUserRS && gUserRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gUserRS->CancelUpdate(); });
        GeneralError(QStringLiteral("User grid, Tag2Col"));
        return;
    }
    cmbOpt->setCurrentIndex(-1);
    gDBchanged = true;
    // The values went straight into the table, so the cells and totals show them only after a new
    // fill.
    FillGrid();
}

} // namespace kb
