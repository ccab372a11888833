// The member upload-field editor: its rows, loading and showing a member,
// the commands, the field checks of the in-place editing and the write.
#include "members/BDUfields.h"

#include "core/ColorTable.h"
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "education/RankPick.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace kb {

namespace {

// Shows one member at a time as a grid of captions and values, and writes edited values back. The
// table kRows drives it: a row number selects a column name and a Kind, and the Kind decides how a
// value is shown and how its cell is read back. NavRS gives the order of the members and gMemID
// the current one. FillGrid loads that member into gMemOrig; NewBDUrecord builds gMemEdit from the
// cells, compares the two records, writes if they differ and calls FillGrid again.
constexpr long kHelpTopic = 25;

// A Kind must fit the type of its column's MemberField: Flag goes through the flag pointer, Mmsi
// through longValue, and the others are shown through text. Phone and Cell are written alike and
// differ in what shownValue blanks.
enum class Kind { Text, Zip, Date, Phone, Cell, Email, Flag, Mmsi, CallSign };

struct FieldRow {
    const char* caption;
    const char* column;
    Kind kind;
};

// Rows 2 to 29.
constexpr FieldRow kRows[] = {{"Member Sex", "Memsex", Kind::Text}, {"Address", "Address", Kind::Text},
    {"Address 2", "Address2", Kind::Text}, {"City", "City", Kind::Text}, {"State", "State", Kind::Text},
    {"Zip Code", "Zip", Kind::Zip}, {"Birth Date", "Birthday", Kind::Date}, {"Home Phone", "Phone", Kind::Phone},
    {"Business Phone", "BusPhone", Kind::Phone}, {"Business Extension", "BusExt", Kind::Text},
    {"OK to call Business Phone", "Phonetag", Kind::Text}, {"Fax Phone", "Fax", Kind::Phone},
    {"Cell Phone", "CellPhone", Kind::Cell}, {"Email Address", "Email", Kind::Email},
    {"Boat type", "BoatType", Kind::Text}, {"Boat Name", "BoatName", Kind::Text},
    {"Home Port", "BoatPort", Kind::Text}, {"Spouse First Name", "Spouse", Kind::Text},
    {"Spouse sex", "Sposex", Kind::Text}, {"Spouse Certificate", "SpoCert", Kind::Text},
    {"Squadron Rank", "SquadRank", Kind::Text}, {"Nickname", "Nickname", Kind::Text},
    {"OK to use nickname", "NickOK", Kind::Flag}, {"Is a Sea Scout", "Seascout", Kind::Flag},
    {"MMSI Number", "mmsinum", Kind::Mmsi}, {"Ham Radio Call Sign", "CallSign", Kind::CallSign},
    {"Squadron 1", "Squad1", Kind::Text}, {"Squadron 2", "Squad2", Kind::Text}};

// The index is the row less 2, with no range check: row 2 gives kRows[0], row 22 gives kRows[20],
// the squadron rank, and row 29 gives kRows[27]. A new entry needs a larger kLastRow, and one put
// in the middle also shifts kRankRow and the row numbers written out in filterKey, checkKey,
// completeText and gotFocus.
const FieldRow& rowSpec(int row)
{
    return kRows[row - BDUfields::kFirstRow];
}

const MemberField& fieldOf(int row)
{
    return MemberFieldNamed(QString::fromLatin1(rowSpec(row).column));
}

// A stored phone of zeros in this layout counts as no number and shows as an empty cell.
const QString kNoPhone = QStringLiteral("000 000-0000");

// What row r shows of a record.
QString shownValue(int row, const MemberRecord& record)
{
    const MemberField& field = fieldOf(row);
    switch (rowSpec(row).kind) {
    case Kind::Flag:
        return record.*field.flag ? QStringLiteral("Y") : QString();
    case Kind::Mmsi:
        return record.*field.longValue != 0 ? QString::number(record.*field.longValue) : QString();
    case Kind::Date:
        return FormatDBDate((record.*field.text).trimmed());
    case Kind::Phone: {
        const QString phone = (record.*field.text).trimmed();
        return phone == kNoPhone ? QString() : phone;
    }
    case Kind::Cell: {
        const QString phone = (record.*field.text).trimmed();
        // A cell phone is also blank when Val reads it as 0, so zeros in another layout, such as
        // 0000000000, do not show.
        return phone == kNoPhone || Val(phone) == 0 ? QString() : phone;
    }
    default:
        return (record.*field.text).trimmed();
    }
}

bool oneOf(const QString& text, std::initializer_list<const char*> allowed)
{
    for (const char* a : allowed) {
        if (text == QLatin1String(a))
            return true;
    }
    return false;
}

} // namespace

BDUfields::BDUfields(QWidget* parent)
    : RecordEditor(QStringLiteral("BDUfields"), QStringLiteral("Update Members"), QStringLiteral("Update Members"),
        kHelpTopic, kFirstRow, kLastRow, parent)
{
    setButton(0, QStringLiteral("<Roster"), QStringLiteral("Return to Roster Grid"));
    setButton(1, QStringLiteral("First"), QStringLiteral("Go to first record"));
    setButton(2, QStringLiteral("Next"), QStringLiteral("Go to next record"));
    setButton(3, QStringLiteral("Prior"), QStringLiteral("Go to previous record"));
    setButton(4, QStringLiteral("Last"), QStringLiteral("Go to last record"));
    setButton(8, QStringLiteral("Find A"), QStringLiteral("Find first record with selected letter"));
    setButton(5, QStringLiteral("Edit"), QStringLiteral("Edit all fields "));
    setButton(6, QStringLiteral("OK"), QStringLiteral("Accept changes"));
    setButton(7, QStringLiteral("Cancel"), QStringLiteral("Cancel all changes to this record"));
    setButton(9, QStringLiteral("Mark"), QStringLiteral("Include unchanged record in next upload."));
    buildFrames({{&Frame3, "Finish", 750, {0}}, {&Frame2, "Navigation", 2700, {1, 2, 3, 4, -1, 8}},
                    {&Frame1, "Edit", 2300, {5, 6, 7, 9}}},
        0);
    Combo4 = new QComboBox(this);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    watchList(Combo4);
    for (int i = 0; i < static_cast<int>(Button1.size()); ++i)
        connect(Button1[i], &QPushButton::clicked, this, [this, i] { Button1_Click(i); });
    Form_Load();
}

void BDUfields::Form_Load()
{
    setHourglass(true);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    QString sql = QStringLiteral("SELECT * FROM Members  ");
    // A squadron sees its own members; a district sees the squadron chosen in gSquadFilterNo, or
    // all squadrons when that is 0. The condition on Othermember leaves out affiliates in all
    // three cases.
    if (gUnitName != QLatin1String("District"))
        sql += QStringLiteral("WHERE Squadron = '") + QString::number(gSquadNo)
            + QStringLiteral("'  AND Othermember IS NULL ");
    else if (gSquadFilterNo != 0)
        sql += QStringLiteral("WHERE Squadron = '") + QString::number(gSquadFilterNo)
            + QStringLiteral("'  AND Othermember IS NULL ");
    else
        sql += QStringLiteral(" WHERE Othermember IS NULL ");
    sql += QStringLiteral("ORDER BY Last, First ");
    try {
        NavRS = gDB->OpenRecordset(sql);
        if (IsEmptyRS(NavRS)) {
            MsgBox(QStringLiteral("No records to edit"), vbOKOnly | vbInformation);
            setHourglass(false);
            for (int i = 1; i <= 9; ++i)
                Button1[i]->setEnabled(false);
            return;
        }
        FillCombo4();
        Combo4->setVisible(false);
        FillGrid();
        EditText->setVisible(false);
        Grid->setRow(kFirstRow);
        Button1[6]->setEnabled(false);
        Button1[7]->setEnabled(false);
        HScroll1_Change();
        gBDUflagged = false;
    } catch (const Error&) {
        GeneralError(QStringLiteral("Update Members, form load"));
    }
    setHourglass(false);
}

void BDUfields::FillCombo4()
{
    FillRankList(Combo4);
}

void BDUfields::FieldName()
{
    for (int row = kFirstRow; row <= kLastRow; ++row)
        captionRow(row, QString::fromLatin1(rowSpec(row).caption));
}

// Rebuilds the whole grid for gMemID. Writing the headings moves the grid's current row, so a
// caller that wants to keep its place saves Row() first and sets it again afterwards, as OK and
// Cancel do.
void BDUfields::FillGrid()
{
    Grid->Clear();
    Grid->setVisible(false);
    Ready = false;
    skipErrors([this] {
        // gMemID is shared, so it can be 0 or name a member outside this recordset. Both cases
        // fall back to the first record, and gMemID is then set to the row actually reached, so
        // that the load below and a later write use the same member.
        if (gMemID != 0)
            NavRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(gMemID)});
        if (gMemID == 0 || NavRS->NoMatch())
            NavRS->MoveFirst();
        gMemID = NavRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
    });
    // The member is read from its own row, whatever the roster shows.
    skipErrors([] { LoadMemberById(gMemID); });
    if (gMemOrig.SB_Status) {
        Label1->setText(QStringLiteral("Dual Address") + (gMemOrig.SB_Where.trimmed() == QLatin1String("H")
                                                               ? QStringLiteral(" Home")
                                                               : QStringLiteral(" Away")));
        Label1->setVisible(true);
    } else {
        Label1->setVisible(false);
    }
    Button1[9]->setEnabled(!gMemOrig.BDUchange);
    Grid->setRows(kLastRow + 1);
    Grid->setFixedRows(2);
    QString cert = gMemOrig.Cert.trimmed();
    // Only a district shows the squadron's name, after the certificate and a comma. If the lookup
    // fails or finds nothing, the certificate stands alone.
    if (gUnitName == QLatin1String("District") && gSquadRS) {
        skipErrors([&] {
            gSquadRS->FindFirst(
                QStringLiteral("Squad_No = ?"), {QVariant::fromValue(static_cast<long>(Val(gMemOrig.Squadron)))});
            if (!gSquadRS->NoMatch())
                cert += QStringLiteral(", ") + FieldText(gSquadRS, QStringLiteral("Squad_Name"));
        });
    }
    const auto head = [this](int row, int col, const QString& text, int alignment, long fore, long back) {
        Grid->setRow(row);
        Grid->setCol(col);
        Grid->setText(text);
        Grid->setCellFontBold(true);
        Grid->setCellAlignment(alignment);
        if (fore != 0)
            Grid->setCellForeColor(fore);
        if (back != 0)
            Grid->setCellBackColor(back);
    };
    head(0, 0, gMemOrig.Last.trimmed() + QStringLiteral(", ") + gMemOrig.First.trimmed(), flexAlignRightCenter, 0,
        0xFFFFFF);
    head(0, 1, cert, flexAlignLeftCenter, 0, 0xFFFFFF);
    head(1, 0, QStringLiteral("DESCRIPTION"), flexAlignRightCenter, 0x0000FF, 0);
    head(1, 1, QStringLiteral("RECORD CONTENT"), flexAlignLeftCenter, 0x0000FF, 0);
    FieldName();
    for (int row = kFirstRow; row <= kLastRow; ++row)
        valueRow(row, shownValue(row, gMemOrig));
    placeGrid(0);
    Grid->setVisible(true);
    Ready = true;
}

// Button 9 is enabled here without regard to the member's mark; OK and Cancel go on to FillGrid,
// which sets it from BDUchange.
void BDUfields::setViewMode()
{
    for (int i : {0, 1, 2, 3, 4, 5, 8})
        Button1[i]->setEnabled(true);
    Ready = true;
    Button1[6]->setEnabled(false);
    Button1[7]->setEnabled(false);
    Button1[9]->setEnabled(true);
    setTabOrderAll(true);
    Combo4->setVisible(false);
}

void BDUfields::Button1_Click(int Index)
{
    Ready = true;
    switch (Index) {
    case 0:
        hide();
        break;
    case 5:
        EditMode = true;
        for (int i : {0, 1, 2, 3, 4, 8, 5, 9})
            Button1[i]->setEnabled(false);
        Button1[6]->setEnabled(true);
        Button1[7]->setEnabled(true);
        setTabOrderAll(false);
        if (Grid->Row() < kFirstRow)
            Grid->setRow(kFirstRow);
        Grid->setCol(1);
        {
            // Editing starts by passing key 13, Enter, to the grid's own key handler, as if the
            // user had pressed it on the value column. The row and column must therefore be set
            // first.
            int enter = 13;
            Grid_KeyPress(enter);
        }
        break;
    case 6: {
        EditMode = false;
        // Text still in the open editor has to reach its cell before NewBDUrecord reads the cells,
        // or the last entry would be lost.
        commitOpenEditor();
        const int row = Grid->Row();
        EditText->setVisible(false);
        setViewMode();
        try {
            NewBDUrecord();
        } catch (const Error&) {
            GeneralError(QStringLiteral("Update Members, OK"));
        }
        Grid->setRow(row);
        Grid->setTabStop(true);
        break;
    }
    case 7: {
        EditMode = false;
        EditText->setVisible(false);
        const int row = Grid->Row();
        setViewMode();
        FillGrid();
        Combo4->setVisible(false);
        Grid->setRow(row);
        Grid->setTabStop(true);
        break;
    }
    case 9:
        if (gMemOrig.BDUchange)
            return;
        // Copying first means the write carries the stored values with just the mark changed.
        // FillGrid then reloads the member, which turns the Mark button off.
        CopyMemberToEdit();
        gMemEdit.BDUchange = true;
        WriteMemberById(gMemID, kSectionMember);
        FillGrid();
        break;
    default:
        Navigate(Index);
        break;
    }
}

// gMemEdit starts as a copy of gMemOrig and takes over the changed cells, so columns that have no
// row keep their loaded values. gMemOrig must still hold the member on screen, since the copy and
// the later comparison both rest on it.
void BDUfields::NewBDUrecord()
{
    Grid->setVisible(false);
    CopyMemberToEdit();
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        // A cell that shows what was loaded keeps the stored value: rebuilt
        // from the shown text, a cell phone of zeros or an unusual zip would
        // change with nothing typed.
        if (showsLoaded(row))
            continue;
        const MemberField& field = fieldOf(row);
        QString cell = Grid->TextMatrix(row, 1);
        switch (rowSpec(row).kind) {
        case Kind::Zip:
            DigitsOnly(cell);
            FormatZip(cell);
            Grid->setTextMatrix(row, 1, cell);
            gMemEdit.*field.text = cell;
            break;
        case Kind::Date:
            DigitsOnly(cell);
            FixDateEntry(cell);
            Grid->setTextMatrix(row, 1, cell);
            gMemEdit.*field.text = DateToDB(cell);
            break;
        case Kind::Phone:
        case Kind::Cell:
            DigitsOnly(cell);
            FormatPhone(cell);
            Grid->setTextMatrix(row, 1, cell);
            gMemEdit.*field.text = cell;
            break;
        case Kind::Email:
            // An invalid address is reported and not taken over: gMemEdit keeps the stored one,
            // the other fields can still be saved, and FillGrid puts the stored address back in
            // the cell.
            if (TrimBlanks(cell).isEmpty())
                gMemEdit.Email = QString();
            else if (IsEmailValid(cell))
                gMemEdit.Email = cell;
            else
                BadEmailMsg();
            break;
        case Kind::Flag:
            gMemEdit.*field.flag = cell == QLatin1String("Y");
            break;
        case Kind::Mmsi:
            // An empty cell gives 0, which shownValue shows as empty again. checkKey cuts the
            // entry to nine digits, and 999999999 fits in the 32-bit value.
            gMemEdit.*field.longValue = static_cast<qint32>(std::lround(Val(cell)));
            break;
        case Kind::CallSign:
            gMemEdit.*field.text = cell.toUpper();
            break;
        case Kind::Text:
            gMemEdit.*field.text = cell;
            break;
        }
    }
    if (gMemEdit.SB_Status && !(gMemEdit.Email == gMemEdit.SB_Email)
        && MsgBox(QStringLiteral("Do you wish to make the Email Address the same in both locations."),
               vbYesNo | vbQuestion, QStringLiteral("Dual Address Member"))
            == vbYes)
        gMemEdit.SB_Email = gMemEdit.Email.text();
    FlagBDUchange();
    // The edits are written whenever a field differs, whether or not this
    // user marks changes for the upload.
    bool changed = false;
    // Texts are compared trimmed, so a difference in outer blanks alone causes no write. A field
    // without a text pointer, such as a flag or the MMSI number, is compared by its own differs.
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        const MemberField& field = fieldOf(row);
        changed = changed
            || (field.text != nullptr ? (gMemEdit.*field.text).trimmed() != (gMemOrig.*field.text).trimmed()
                                      : field.differs(gMemEdit, gMemOrig));
    }
    // SB_Email has no row in kRows, so the loop above cannot see the copy made after Yes.
    changed = changed || gMemEdit.SB_Email.trimmed() != gMemOrig.SB_Email.trimmed();
    if (changed)
        WriteMemberById(gMemID, kSectionMember);
    FillGrid();
    Grid->setTabStop(true);
    Grid->setVisible(true);
    Grid->SetFocus();
    EditText->setVisible(false);
}

void BDUfields::Paintcontrols()
{
    PaintEditor({});
}

std::vector<QComboBox*> BDUfields::lists() const
{
    return {Combo4};
}

QComboBox* BDUfields::listOf(int row) const
{
    return row == kRankRow ? Combo4 : nullptr;
}

// Starts the list at the cell's current rank; a text that is not in the list starts at the first
// item. The text also goes to gRankAbr, which is shared.
bool BDUfields::openList(int, QComboBox* list)
{
    gRankAbr = Grid->Text();
    const int at = list->findText(gRankAbr, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(at >= 0 ? at : 0);
    return true;
}

// Judges one key at a time by row: capitals for the state and the one-letter answers, digits for
// zip, date, phones, extension and MMSI number. Rows not listed take keys as typed.
void BDUfields::filterKey(int row, int& KeyAscii)
{
    switch (row) {
    case 2:
    case 6:
    case 12:
    case 20:
    case 24:
    case 25:
        KeyUpper(KeyAscii);
        break;
    case 7:
    case 8: // the date is edited as bare digits
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 26:
        KeyDigits(KeyAscii, false);
        break;
    case 21:
        KeyCertChar(KeyAscii, EditText->text());
        break;
    case 27:
        KeyUpperAlnum(KeyAscii);
        break;
    default:
        break;
    }
}

// Works on the whole text of the editor: a one-letter answer outside its list is cleared, and an
// overlong entry is cut from the right. The test for F, M, Y and N is case-sensitive and relies on
// filterKey having made capitals of the keys.
void BDUfields::checkKey(int row)
{
    const QString text = EditText->text();
    const auto cut = [this](int length, bool upper) {
        QString t = EditText->text().left(length);
        EditText->setText(upper ? t.toUpper() : t);
        EditText->setCursorPosition(static_cast<int>(EditText->text().size()));
    };
    switch (row) {
    case 2:
    case 20:
        if (!oneOf(text, {"F", "M"}))
            EditText->clear();
        break;
    case 12:
        if (!oneOf(text, {"Y", "N"}))
            EditText->clear();
        break;
    case 24:
    case 25:
        if (text != QLatin1String("Y"))
            EditText->clear();
        break;
    case 21:
        if (text.size() > 7)
            cut(7, false);
        break;
    case 26:
        // left(9) leaves a shorter text as it is, so the number can be typed digit by digit;
        // 3661234567 becomes 366123456.
        if (text.size() != 9)
            cut(9, false);
        break;
    case 27:
        if (text.size() > 7)
            cut(7, true);
        break;
    default:
        break;
    }
}

// Gives bare digits their display layout again, the counterpart of gotFocus. The extension and
// MMSI rows take digits too but have no layout to restore, so they are in neither method.
void BDUfields::completeText(int row, QString& text)
{
    switch (row) {
    case 7:
        FormatZip(text);
        break;
    case 8:
        FixDateEntry(text);
        break;
    case 9:
    case 10:
    case 13:
    case 14:
        FormatPhone(text);
        break;
    default:
        break;
    }
}

// Strips the layout so that editing works on digits alone: 612 555-0100 becomes 6125550100.
void BDUfields::gotFocus(int row)
{
    if (oneOf(QString::number(row), {"7", "8", "9", "10", "13", "14"})) {
        QString text = EditText->text();
        DigitsOnly(text);
        EditText->setText(text);
    }
}

} // namespace kb
