// In-place editing of the user grid: the edit box over a cell, its key
// filters by the column's type code, and the commit that converts the text
// and stores it in the member's UserFields row or, for the tag and the two
// squadron columns, in the member record.
#include "userfields/UserGrid.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace kb {

namespace {

// A typed date completed for the cell ("mm/dd/yyyy") and its stored form
// ("yyyymmdd"); both empty for fewer than five characters.
void completeDate(const QString& typed, QString& cell, QString& stored)
{
    cell = typed.left(8);
    FixDateEntry(cell);
    QString digits = cell;
    stored = DateToDB(digits);
}

// A typed telephone number in its stored form and as the cell shows it;
// both empty for fewer than seven digits.
void completePhone(const QString& typed, QString& cell, QString& stored)
{
    stored = typed.left(12);
    FormatPhone(stored);
    // Leading zeros in place of an area code are not shown: a stored 000-555-1234 appears in the
    // cell as its last eight characters, 555-1234.
    cell = stored.startsWith(QStringLiteral("000")) ? stored.right(8) : stored;
}

} // namespace

// Enter on a cell edits it in one of three ways: a yes/no field flips and is stored at once, the
// tag is toggled, and any other editable cell gets the edit box. EntryText, EntryCol and EntryRow
// are set first, because the commit works from them.
void UserGrid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != kKeyEnter || !State.Ready)
        return;
    KeyAscii = 0;
    const int col = Grid->Col();
    if ((col >= colSquadron && col <= colCert) || Grid->Row() < rowFirstMember)
        return;
    EntryText = Grid->Text();
    EntryCol = col;
    EntryRow = Grid->Row();
    if (col >= colFirstUser && TypeLetter(col) == u'B') {
        // The opposite value, Yes for an empty cell and empty text for a filled one, goes through
        // the usual commit, so storing and totals need no second path.
        EditText->setText(EntryText.isEmpty() ? QStringLiteral("Yes") : QString());
        ProcessEditText();
        return;
    }
    PlaceEditBox(EntryText, EntryCol, EntryRow, EditText, Grid);
    if (col == colTag) {
        ToggleTagCell();
        TagMode();
        FillMode();
        return;
    }
    EditMode();
    EditText->setFocus();
    EditText_GotFocus();
}

void UserGrid::Grid_DblClick()
{
    if (State.RightClick)
        return;
    int key = kKeyEnter;
    Grid_KeyPress(key);
}

// A date or telephone number is edited as bare digits: 07/04/1999 opens as 07041999, and the
// commit puts the separators back. The text then differs from EntryText even if nothing is typed,
// so Enter on such a user field stores it again.
void UserGrid::EditText_GotFocus()
{
    const QString code = EntryCol < TypeCodes.size() ? TypeCodes[EntryCol] : QString();
    if (code == QLatin1String("D") || code == QLatin1String("N")) {
        QString digits = EditText->text();
        DigitsOnly(digits);
        EditText->setText(digits);
    }
    MemberGrid::EditText_GotFocus();
}

void UserGrid::EditText_KeyPress(int& KeyAscii)
{
    // LastKey takes the key before a filter can change it; below, setting KeyAscii to 0 swallows
    // the key.
    LastKey = KeyAscii;
    KeyNoDoubleQuote(KeyAscii);
    const QString code = EntryCol < TypeCodes.size() ? TypeCodes[EntryCol] : QString();
    if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        // A memo takes Enter without ending: "Close" ends it.
        if (code != QLatin1String("M"))
            ProcessEditText();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        CancelEdit();
        GridMode();
    } else if (KeyAscii == 9) {
        // Tab neither commits nor cancels.
        KeyAscii = 0;
    } else if (code == QLatin1String("L") || code == QLatin1String("D") || code == QLatin1String("N")) {
        KeyDigits(KeyAscii, true);
    } else if (code == QLatin1String("C")) {
        KeyDecimal(EditText->text(), KeyAscii);
    }
}

// Returning true keeps the double click from the line edit, which would otherwise select the word
// under the pointer.
bool UserGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditText && event->type() == QEvent::MouseButtonDblClick) {
        int key = kKeyEnter;
        EditText_KeyPress(key);
        return true;
    }
    return MemberGrid::eventFilter(watched, event);
}

void UserGrid::cmdEndMemo_Click()
{
    if (EditText->isVisible())
        ProcessEditText();
}

// Changes only gMemEdit and the cell. The caller must have loaded gMemEdit and moved the grid to
// the entry cell, and it saves the member afterwards.
void UserGrid::storeSquadValue(const QString& typed)
{
    FixedText& field = EntryCol == colSquad1 ? gMemEdit.Squad1 : gMemEdit.Squad2;
    const QString letter = TypeLetter(EntryCol);
    QString cell = typed;
    QString stored;
    if (letter == u'T') {
        cell = TrimBlanks(typed).left(field.width());
        field = cell;
    } else if (letter == u'D' && !typed.isEmpty()) {
        completeDate(typed, cell, stored);
        if (!stored.isEmpty())
            field = stored;
    } else if (letter == u'N' && !typed.isEmpty()) {
        completePhone(typed, cell, stored);
        if (!stored.isEmpty())
            field = stored;
    }
    Grid->setText(cell);
}

// Converts the text by the first letter of the type code. False comes only from a refused number
// or amount, before anything is written; a database error leaves as an exception for
// ProcessEditText to handle.
bool UserGrid::storeUserValue(const QString& typed)
{
    const QString name = Captions[EntryCol];
    const QString code = TypeCodes[EntryCol];
    const QString letter = code.left(1);
    // T50 gives 50. A code of one letter gives 0, which does no harm because only text uses the
    // size.
    const long size = code.size() > 1 ? static_cast<long>(Val(code.mid(1))) : 0;
    QVariant value;
    bool write = true;
    QString cell = typed;
    QString stored;
    if (letter == u'L') {
        const double number = Val(typed);
        // Checked before the cast, because converting a double outside the 32-bit range is
        // undefined in C++; 3000000000 is refused here.
        if (number > std::numeric_limits<qint32>::max() || number < std::numeric_limits<qint32>::min()) {
            MsgBox(QStringLiteral("The number is too large for a Number Field.\n"
                                  "Enter a whole number from -2147483648 to 2147483647."),
                vbOKOnly | vbInformation);
            return false;
        }
        value = static_cast<qint32>(number);
    } else if (letter == u'C') {
        bool ok = true;
        const double amount = typed.isEmpty() ? 0 : typed.toDouble(&ok);
        if (!ok) {
            MsgBox(QStringLiteral("Enter an amount, such as 12.50 or -3."), vbOKOnly | vbInformation);
            return false;
        }
        value = amount;
        cell = typed.isEmpty() ? QString() : FormatMoney(amount);
    } else if (letter == u'D' && !typed.isEmpty()) {
        completeDate(typed, cell, stored);
        write = !stored.isEmpty();
        value = stored;
    } else if (letter == u'N' && !typed.isEmpty()) {
        completePhone(typed, cell, stored);
        write = !stored.isEmpty();
        value = stored;
    } else if (letter == u'T' && !typed.isEmpty()) {
        value = typed.left(size);
    } else if (letter == u'M' && !typed.isEmpty()) {
        value = typed;
    } else if (letter == u'B') {
        value = typed == QLatin1String("Yes");
    } else if (letter != u'T' && letter != u'M' && letter != u'D' && letter != u'N') {
        // A column with none of the known letters only has its cell set. Emptied text, memo, date
        // and telephone columns do not come here: their value stays null and is written, which
        // clears the field.
        write = false;
    }
    if (write) {
        const long memId = State.MemIDs[static_cast<size_t>(EntryRow)];
        Opened(gUserRS).FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memId)});
        if (gUserRS->NoMatch()) {
            MsgBox(QStringLiteral("This member has no row of user fields yet; nothing was stored.\n"
                                  "Reopen the database to add it."),
                vbOKOnly | vbInformation);
            // The former text goes back into the cell, so the grid does not show a value that was
            // not stored.
            cell = EntryText;
        } else {
            gUserRS->Edit();
            gUserRS->Fields(name) = value;
            gUserRS->Update();
            gDBchanged = true;
            // ColumnTotal adds up amounts from userRows_, not from the cells, so without this the
            // total would still count the old amount.
            auto row = userRows_.find(memId);
            const qsizetype index = userColumns_.indexOf(name);
            if (row != userRows_.end() && index >= 0)
                (*row)[index] = value;
        }
    }
    Grid->setText(cell);
    return true;
}

// Commits the edit box. The grid is first moved to the entry cell, since Grid->setText writes to
// the current one, and gMemEdit is loaded before a squadron is changed in it. User fields are
// stored at once; the tag and squadrons are saved further down by UpdateDB.
void UserGrid::ProcessEditText()
{
    QuietlyToEntryCell();
    CopyMemberToEdit();
    const QString typed = EditText->text();
    try {
        if (EntryCol == colTag) {
            Grid->setText(typed);
            SetTagFromGrid(Grid);
        } else if (EntryCol == colSquad1 || EntryCol == colSquad2) {
            storeSquadValue(typed);
        } else if (EntryCol >= colFirstUser && typed != EntryText) {
            if (!storeUserValue(typed)) {
                EditText->setFocus();
                return;
            }
        }
    } catch (const Error&) {
        // A failure between Edit and Update leaves the recordset in edit mode, so the pending edit
        // is dropped. Putting EntryText back also makes the comparison below skip UpdateDB.
        if (gUserRS && gUserRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gUserRS->CancelUpdate(); });
        GeneralError(QStringLiteral("User grid, ProcessEditText"));
        Grid->setText(EntryText);
    }
    EditText->setVisible(false);
    GridMode();
    Grid->setTabStop(true);
    if (EntryCol <= colSquad2 && Grid->Text() != EntryText) {
        // Only members' further squadrons go to headquarters.
        const bool squadChanged = !(gMemEdit.Squad1 == gMemOrig.Squad1) || !(gMemEdit.Squad2 == gMemOrig.Squad2);
        if (gMemEdit.OtherMember.trimmed().isEmpty() && squadChanged)
            gMemEdit.BDUchange = true;
        if (!UpdateDB(false, kSectionNone))
            Grid->setText(EntryText);
    }
    const QString letter = TypeLetter(EntryCol);
    ReturnToEntryCell();
    // SumNumberCol totals the grid's current column, so it has to come after ReturnToEntryCell.
    if (EntryCol >= colFirstUser && (letter == u'B' || letter == u'C' || letter == u'L'))
        SumNumberCol();
    Grid->SetFocus();
}

} // namespace kb
