// The user grid's fill options: the option list, the fill of one user
// column with a computed value for every listed (or tagged) member, its
// binding in the field dictionary, the merit-mark fill and the refresh
// button.
#include "userfields/UserGrid.h"

#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "userfields/UserFieldFills.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSet>

namespace kb {

namespace {

// The number is the option's fixed identity, saved in the field dictionary and tested throughout
// the fill code, while the place in the list is only display order. The two part company after
// entry 11: list position 12 holds number 22, and position 14 holds number 12. Reordering the list
// is harmless, renumbering is not, because saved bindings carry the numbers.
struct FillOption {
    int number;
    const char* caption;
    const char* description;
};

// The options in list order.
const std::array<FillOption, UserGrid::kFillOptions> kFillOptionList = {{
    {0, "", "Insert Data into selected user defined field"},
    {1, "Tag List to yes/no Column", "Transfer tag list to user Boolean field"},
    {2, "Name: L, F", "Format Name: Last, First"},
    {3, "Name: F L", "Format Name: First Last"},
    {4, "Name: L, F, G R", "Format Name: Last, First, Grade Rank"},
    {5, "Name: F L, G R", "Format Name: First Last, Grade Rank"},
    {6, "Name: L, F, G", "Format Name: Last, First, Grade"},
    {7, "Name: F L, G", "Format Name: First Last, Grade"},
    {8, "Name: R L, F", "Format Name: Rank Last, First"},
    {9, "Name: R F L", "Format Name: Rank First Last"},
    {10, "Name: R L, F, G", "Format Name: Rank Last, First, Grade"},
    {11, "Name: R F L, G", "Format Name: Rank First Last, Grade"},
    {22, "Name: L, R F, G", "Format Name: Last, Rank First, Grade"},
    {21, "Name: Mail List", "Mail List Name: Member First & Spouse First Last"},
    {12, "Squadron Name", "Full squadron name"},
    {13, "Squadron Name w/o Sail &", "Squadron Name without 'Sail &'"},
    {14, "Member courses all", "List member's course completions"},
    {15, "Member courses advanced", "List member's advanced courses"},
    {16, "Member courses elective", "List member's elective courses"},
    {17, "Spouse courses all", "List member's spouses courses completions"},
    {18, "Spouse courses advanced", "List member's spouses advanced courses"},
    {19, "Spouse courses elective", "List member's spouses elective courses"},
    {20, "Merit Mark, current year", "List members with a current year merit mark"},
    {23, "Birthday mm/dd", "List birthday sans year of birth, mm/dd"},
    {27, "Current Address1/Address2", "Current street address1/address2"},
    {28, "Current City/State/Zip", "Current City/State/Zipcode"},
    {24, "D/A Address1/Address2", "Dual Address other address1/address2"},
    {25, "D/A City/State/Zip", "Dual Address other city/State/Zip"},
    {26, "Member Since", "Member since year"},
    {29, "User Text", "Any text, possible query item"},
}};

// Options whose result is a person's name; fillWith leaves entries that already hold text alone
// for these. Option 21 belongs here but is absent from the nickname tests in bindFill and
// fillValue, since MailListName builds its text instead of NameFormat.
bool isNameOption(int option)
{
    return (option >= 2 && option <= 11) || option == 21 || option == 22;
}

} // namespace

// Maps each list position to its option number. This has to run before a fill or GetNameFormat, as
// both look up the chosen option through this array.
void UserGrid::ComboIndexArray()
{
    for (size_t i = 0; i < kFillOptionList.size(); ++i)
        OptionNumbers[i] = kFillOptionList[i].number;
}

// Adds the captions in the same order as ComboIndexArray copies the numbers, so that one
// currentIndex serves both. The click handler is called directly at the end to set the tooltip for
// the blank first entry.
void UserGrid::FillCombo()
{
    cmbOpt->clear();
    for (const FillOption& option : kFillOptionList)
        cmbOpt->addItem(QString::fromLatin1(option.caption));
    cmbOpt->setCurrentIndex(0);
    cmbOpt_Click();
}

// Follows the grid's current column: the fill controls work only from colFirstUser on, the same
// limit that FillColumn checks again before it writes.
void UserGrid::FillMode()
{
    const bool userColumn = Grid->Col() >= colFirstUser;
    Frame3->setEnabled(userColumn);
    cmbOpt->setEnabled(userColumn);
    cmdFill->setEnabled(userColumn);
}

// After a fill the index is -1, so the lower bound matters here: without it the cast would turn -1
// into a huge subscript. The previous tooltip then stays.
void UserGrid::cmbOpt_Click()
{
    const int position = cmbOpt->currentIndex();
    if (position >= 0 && position < kFillOptions)
        cmbOpt->setToolTip(QString::fromLatin1(kFillOptionList[static_cast<size_t>(position)].description));
}

// Makes the two boxes exclude each other. 1 - Index turns 0 into 1 and 1 into 0; clearing a box
// leaves the other as it is, so both may be off.
void UserGrid::chkSN_Click(int Index)
{
    if (chkSN[static_cast<size_t>(Index)]->isChecked())
        chkSN[static_cast<size_t>(1 - Index)]->setChecked(false);
}

void UserGrid::cmdFill_Click()
{
    // Position 0 is the blank entry and -1 is the state left by a finished fill; neither names an
    // option.
    const int position = cmbOpt->currentIndex();
    if (position <= 0)
        return;
    const int option = OptionNumbers[static_cast<size_t>(position)];
    // Options 14 to 16 and 17 to 19 repeat the same three kinds, all, advanced and elective.
    // Option 18 gives (18 - 14) % 3 + 1 = 2, the same as option 15; any option outside the range
    // gives 0.
    CourseKind = option >= 14 && option <= 19 ? (option - 14) % 3 + 1 : 0;
    if (option == 29) {
        UserText = InputBox(QStringLiteral("Enter the text required and click OK.\n"
                                           "Click Cancel to abort function.\n"
                                           "NOTE: May be used to provide special database\n"
                                           "query expressions used with 'Tabulo'.\n"
                                           "Use with the 'Tagged Only' option to place different\n"
                                           "expressions into groups of selected records."),
            QStringLiteral("User Text"));
        // An empty text ends the fill before a binding is saved or a row is touched.
        if (UserText.isEmpty())
            return;
    }
    FillColumn(Grid->Col(), false);
}

// Formats the name of the member that FillMembers::Read returns, through the same NameFormat call
// that fillValue uses. With nothing selected the option passed is 0.
QString UserGrid::GetNameFormat()
{
    const int position = cmbOpt->currentIndex();
    const int option = position >= 0 ? OptionNumbers[static_cast<size_t>(position)] : 0;
    const FillMember member = FillMembers::Read();
    return NameFormat(
        option, member.last, FormatFirstName(member, chkUseNN->isChecked()), member.grade, member.squadRank);
}

// Checks that the column's type suits the option, then hands over to Tag2Col or fillWith. A tag
// transfer needs no selected option, as it is treated as option 1 whatever the list shows. Errors
// from the whole run end in the catch block here, and the grid and pointer are restored after it.
void UserGrid::FillColumn(long Col, bool IsTagTransfer)
{
    const int position = cmbOpt->currentIndex();
    if (Col < colFirstUser || (!IsTagTransfer && position <= 0))
        return;
    const int column = static_cast<int>(Col);
    setHourglass(true);
    try {
        LoadDB();
        Grid->setVisible(false);
        const QString name = Grid->TextMatrix(rowCaptions, column);
        const jet::FieldPtr field = gDB->TableDefs(QStringLiteral("UserFields"))->Fields()(name);
        const bool yesNo = field->Type() == jet::dbBoolean;
        // A memo field is given size 0 so that the size test below refuses it along with other
        // fields without a usable width.
        long size = field->Type() == jet::dbMemo ? 0 : field->Size();
        const int option = IsTagTransfer ? 1 : OptionNumbers[static_cast<size_t>(position)];
        if (IsTagTransfer) {
            if (yesNo)
                Tag2Col(name);
            else
                MsgBox(QStringLiteral("Field for transfer must be Boolean (yes/no)"), vbOKOnly | vbInformation);
        } else if (size < 1) {
            // The grid was hidden above, so it is brought back before this message waits for an
            // answer.
            Grid->setVisible(true);
            MsgBox(QStringLiteral("Selected field is unsuitable for this purpose."), vbOKOnly | vbExclamation);
        } else if ((option == 1 || option == 20) && !yesNo) {
            // Options 1 and 20 store yes or no, the others store text. Option 12 on a yes/no
            // column therefore passes this test and is refused by the next one.
            MsgBox(QStringLiteral("Field for transfer must be Boolean (yes/no)"), vbOKOnly | vbInformation);
        } else if (option != 1 && option != 20 && field->Type() != jet::dbText) {
            MsgBox(QStringLiteral("Field for transfer must be text"), vbOKOnly | vbInformation);
        } else if (option == 1) {
            Tag2Col(name);
        } else {
            // Course lists run long, so a text column narrower than 50 goes through AutoResize
            // first; one of exactly 50 does not.
            if (option >= 14 && option <= 19 && size < 50)
                AutoResize(name, size);
            fillWith(option, name, size, column);
        }
    } catch (const Error&) {
        // The recordset may still be null if the error came early. An edit left open is dropped
        // first, and a failure in doing so must not hide the error being reported.
        if (gUserRS && gUserRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gUserRS->CancelUpdate(); });
        GeneralError(QStringLiteral("User grid, FillColumn"));
    }
    // Once the form is unloaded the grid must not be touched. The row is capped at Rows() - 1 so
    // that a grid without member rows still gets a valid selection.
    if (!Unloaded) {
        Grid->setCol(column);
        Grid->setRow(std::min(static_cast<int>(rowFirstMember), Grid->Rows() - 1));
        Grid->setVisible(true);
    }
    setHourglass(false);
}

// Saves the option and its check boxes in the column's FieldNames row. It runs before fillWith
// opens its transaction, so rolling back the values does not take the binding back. A false result
// means no dictionary row has this name, and the fill stops.
bool UserGrid::bindFill(int option, const QString& name)
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames"));
    rs->FindFirst(QStringLiteral("MyFieldName = ?"), {name});
    if (rs->NoMatch()) {
        rs->Close();
        MsgBox(QStringLiteral("Cannot find target field"), vbOKOnly | vbExclamation);
        return false;
    }
    rs->Edit();
    rs->Fields(QStringLiteral("StufferIndex")) = option;
    // The merit-mark fill uses none of the three check boxes, so Null replaces whatever an earlier
    // binding stored.
    if (option == 20) {
        for (const char* column : {"UserFC", "UserSN", "UseNN"})
            rs->Fields(QString::fromLatin1(column)) = QVariant();
    } else if (option >= 14 && option <= 19) {
        rs->Fields(QStringLiteral("UserSN")) = chkSN[0]->isChecked();
        rs->Fields(QStringLiteral("UserFC")) = chkSN[1]->isChecked();
    } else {
        if ((option >= 2 && option <= 11) || option == 22)
            rs->Fields(QStringLiteral("UseNN")) = chkUseNN->isChecked();
        // These two flags are stored for the course options only; Null clears those left from an
        // earlier course binding.
        rs->Fields(QStringLiteral("UserSN")) = QVariant();
        rs->Fields(QStringLiteral("UserFC")) = QVariant();
    }
    rs->Update();
    rs->Close();
    return true;
}

// Computes one member's text. The row is needed because the squadron name comes from the grid
// cell, not from the member record.
QString UserGrid::fillValue(int option, int row, const FillMember& member, const FillMembers& members)
{
    if ((option >= 2 && option <= 11) || option == 22)
        return NameFormat(option, member.last, FormatFirstName(member, chkUseNN->isChecked()), member.grade,
            member.squadRank);
    if (option == 21)
        return MailListName(member, members);
    if (option == 12 || option == 13) {
        const QString squadron = Grid->TextMatrix(row, colSquadron);
        // Option 13 drops everything from "Sail" on: in "Rockland Sail & Power Squadron" it is
        // found at 9, which leaves "Rockland " with its trailing blank. Not found (-1) or found at
        // the very start (0) keeps the full name, so the cut never yields an empty text.
        const qsizetype sail = squadron.indexOf(QStringLiteral("Sail"));
        return option == 13 && sail > 0 ? squadron.left(sail) : squadron;
    }
    if (option == 29)
        return UserText;
    return MemberFillValue(option, member, members, chkSN[0]->isChecked(), chkSN[1]->isChecked());
}

// Binds the column, then writes all rows in one transaction, so an error leaves no half-filled
// column. Option 20 branches off to GetCurrentMM, which runs a transaction of its own.
void UserGrid::fillWith(int option, const QString& name, long size, int column)
{
    if (!bindFill(option, name))
        return;
    if (option == 20) {
        GetCurrentMM(name);
        return;
    }
    FillMembers members;
    members.Load();
    const QHash<long, QVariant> userRows = userRowBookmarks();
    bool told = false;
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    try {
        for (int r = rowFirstMember; r < Grid->Rows(); ++r) {
            if (chkTagged->isChecked() && Grid->TextMatrix(r, colTag) != QLatin1String("*"))
                continue;
            const long id = static_cast<long>(Val(Grid->TextMatrix(r, colId)));
            const FillMember* member = members.byId(id);
            const auto userRow = userRows.constFind(id);
            // A grid row needs both a member record and a UserFields row; without either it is
            // passed over and no row is created.
            if (!member || userRow == userRows.constEnd())
                continue;
            gUserRS->setBookmark(*userRow);
            // Name options fill blank entries only, so an existing name must be cleared before it
            // can be rebuilt. The other options overwrite.
            if (isNameOption(option) && !FieldText(gUserRS, name).isEmpty())
                continue;
            QString value = fillValue(option, r, *member, members);
            gUserRS->Edit();
            // An empty result is stored as Null, not as a string of blanks.
            if (value.isEmpty()) {
                gUserRS->Fields(name) = QVariant();
            } else {
                // The warning appears once per fill, at the first value that is too long; a value
                // of exactly the field's size does not raise it.
                if (value.size() > size && !told) {
                    told = true;
                    MsgBox(QStringLiteral("Target field is too small, data will be truncated."),
                        vbOKOnly | vbInformation);
                }
                PadToWidth(value, static_cast<int>(size));
                gUserRS->Fields(name) = value;
            }
            gUserRS->Update();
            Grid->setTextMatrix(r, column, value.trimmed());
        }
        ws.CommitTrans();
    } catch (const Error&) {
        // The open edit is cancelled before the rollback. Both steps swallow their own errors so
        // that the rethrow passes the original one to FillColumn.
        if (gUserRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gUserRS->CancelUpdate(); });
        skipErrors([&] { ws.Rollback(); });
        throw;
    }
    gDBchanged = true;
    cmdRefresh_Click();
    cmbOpt->setCurrentIndex(-1);
}

// Sets the yes/no column to true for members with an accepted merit mark. Rows of other members
// are not written, so they keep their value, and the tagged-only box is not consulted.
void UserGrid::GetCurrentMM(const QString& fieldName)
{
    QSet<long> accepted;
    const jet::RecordsetPtr rs = gDB->OpenRecordset(
        QStringLiteral("SELECT Mem_ID FROM MeritMarks WHERE MM_Prec = 'A'"), jet::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext())
        accepted.insert(static_cast<long>(rs->Fields(0).Value().toLongLong()));
    rs->Close();
    // With no accepted marks nothing is written, and the grid and the option list stay as they
    // are.
    if (accepted.isEmpty())
        return;
    const QHash<long, QVariant> userRows = userRowBookmarks();
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    try {
        for (int r = rowFirstMember; r < Grid->Rows(); ++r) {
            const long id = static_cast<long>(Val(Grid->TextMatrix(r, colId)));
            const auto userRow = userRows.constFind(id);
            if (!accepted.contains(id) || userRow == userRows.constEnd())
                continue;
            gUserRS->setBookmark(*userRow);
            gUserRS->Edit();
            gUserRS->Fields(fieldName) = true;
            gUserRS->Update();
        }
        ws.CommitTrans();
    } catch (const Error&) {
        if (gUserRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gUserRS->CancelUpdate(); });
        skipErrors([&] { ws.Rollback(); });
        throw;
    }
    // The loop wrote to the table only, so FillGrid has to reload the cells; fillWith sets each
    // cell as it goes.
    cmbOpt->setCurrentIndex(-1);
    gDBchanged = true;
    FillGrid();
}

// The stored values are recomputed before the grid is filled from them; in the reverse order the
// grid would show the old ones.
void UserGrid::cmdRefFill_Click()
{
    setHourglass(true);
    try {
        RefreshUserFields();
        FillGrid();
    } catch (const Error&) {
        GeneralError(QStringLiteral("User grid, cmdRefFill"));
    }
    setHourglass(false);
}

} // namespace kb
