// The field-dictionary rows written by the upgrade for the member columns
// of the 9.6.4 layout.
#include "dbfiles/FieldNameRows.h"

#include "core/DBcommon.h"

#include <QVariant>

namespace kb {

namespace {

// One dictionary row; a negative number leaves its column empty.
struct DictionaryRow {
    const char* MyFieldName;
    const char* UserFieldName;
    const char* GridLocation;
    const char* BDUType;
    long BDUorder;
    long BDUUpOrder;
    const char* BDUname;
};

const DictionaryRow kNickname {"Nickname", "Nickname", "Roster", "T12", 60, 30, "Nickname"};
const DictionaryRow kNickOK {"NickOK", "NN Prf", "Roster", "B", 61, 31, "NickOK"};
const DictionaryRow kSeaScout {"SeaScout", "Seascout", "Roster", "B", 69, 35, "SeaScout"};
const DictionaryRow kEmailOK {"EmailOK", "< Test", "Comm", "B", 59, 0, "EmailOK"};
const DictionaryRow kMMSInum {"MMSInum", "MMSI", "Comm", "L", 62, 32, "MMSInum"};
const DictionaryRow kSkype {"Skype", "Skype", "Comm", "T25", 63, 33, "Skype"};
const DictionaryRow kTransfer {"Transfer", "Transfer", "History", "D", 68, -1, "Transfer Date"};
const DictionaryRow kPinRows[] = {
    {"PinNumber", nullptr, nullptr, "T8", 65, -1, "PinNumber"},
    {"PinQuest", nullptr, nullptr, "L", 66, -1, "PinQuest"},
    {"PinAns", nullptr, nullptr, "T25", 67, -1, "PinAns"},
};

QVariant textOrNull(const char* text)
{
    return text ? QVariant(QString::fromLatin1(text)) : QVariant();
}

QVariant numberOrNull(long number)
{
    return number < 0 ? QVariant() : QVariant(qlonglong(number));
}

void addRow(const jet::RecordsetPtr& rs, const DictionaryRow& row, long gridOrder)
{
    rs->AddNew();
    rs->Fields(QStringLiteral("MyFieldName")) = textOrNull(row.MyFieldName);
    rs->Fields(QStringLiteral("UserFieldName")) = textOrNull(row.UserFieldName);
    rs->Fields(QStringLiteral("FieldTable")) = QStringLiteral("Members");
    rs->Fields(QStringLiteral("GridLocation")) = textOrNull(row.GridLocation);
    rs->Fields(QStringLiteral("GridOrder")) = numberOrNull(gridOrder);
    rs->Fields(QStringLiteral("BDUType")) = textOrNull(row.BDUType);
    rs->Fields(QStringLiteral("BDUorder")) = numberOrNull(row.BDUorder);
    rs->Fields(QStringLiteral("BDUUpOrder")) = numberOrNull(row.BDUUpOrder);
    rs->Fields(QStringLiteral("BDUname")) = textOrNull(row.BDUname);
    rs->Update();
}

jet::RecordsetPtr gridRows(const char* location)
{
    return gDB->OpenRecordset(QStringLiteral("SELECT * FROM Fieldnames ") + QStringLiteral("WHERE GridLocation = '")
        + QLatin1String(location) + QStringLiteral("' ") + QStringLiteral("ORDER BY GridOrder"));
}

long gridOrder(const jet::RecordsetPtr& rs)
{
    return long(rs->Fields(QStringLiteral("GridOrder")).Value().toLongLong());
}

void addToGridOrder(const jet::RecordsetPtr& rs, long places)
{
    const long order = gridOrder(rs);
    rs->Edit();
    rs->Fields(QStringLiteral("GridOrder")) = qlonglong(order + places);
    rs->Update();
}

// Moves every row of a grid three places on; returns the old order of its
// last row. An empty grid fails on its first row.
long shiftWholeGrid(const char* location)
{
    const jet::RecordsetPtr rs = gridRows(location);
    rs->MoveLast();
    rs->MoveFirst();
    long last = 0;
    do {
        last = gridOrder(rs);
        addToGridOrder(rs, 3);
        rs->MoveNext();
    } while (!rs->EOF_());
    rs->Close();
    return last;
}

} // namespace

void AddRosterFieldRows()
{
    long O = shiftWholeGrid("Roster2");
    const jet::RecordsetPtr rs = gridRows("Roster");
    rs->FindFirst(QStringLiteral("MyFieldName = 'Wedding'"));
    if (!rs->NoMatch()) {
        O = gridOrder(rs) + 1;
        rs->MoveNext();
        do {
            addToGridOrder(rs, 3);
            rs->MoveNext();
        } while (!rs->EOF_());
    }
    addRow(rs, kNickname, O);
    addRow(rs, kNickOK, O + 1);
    addRow(rs, kSeaScout, O + 2);
    rs->Close();
}

void AddCommFieldRows()
{
    long O = shiftWholeGrid("Comm2");
    long L = 0;
    const jet::RecordsetPtr rs = gridRows("Comm");
    rs->FindFirst(QStringLiteral("MyFieldName = 'Email'"));
    if (!rs->NoMatch()) {
        O = gridOrder(rs) + 1;
        rs->MoveNext();
        do {
            L = gridOrder(rs);
            rs->MoveNext();
        } while (!rs->EOF_());
    }
    addRow(rs, kEmailOK, O);
    addRow(rs, kMMSInum, L + 1);
    addRow(rs, kSkype, L + 2);
    rs->Close();
}

void AddHistoryFieldRow()
{
    const jet::RecordsetPtr rs = gridRows("History");
    long count = 0;
    if (!IsEmptyRS(rs)) {
        rs->MoveLast();
        count = rs->RecordCount();
    }
    addRow(rs, kTransfer, count + 1);
    rs->Close();
    gDBchanged = true;
}

void AddPinFieldRows()
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Fieldnames "));
    rs->FindFirst(QStringLiteral("MyFieldName = 'PinNumber'"));
    if (rs->NoMatch())
        for (const DictionaryRow& row : kPinRows)
            addRow(rs, row, -1);
    rs->Close();
}

} // namespace kb
