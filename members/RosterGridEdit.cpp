// In-place editing of the member roster: the grid's Enter and double-click,
// the toggled columns, the rank picker, the edit box's keys and the commit
// that writes the cell's field through UpdateDB.
#include "members/RosterGrid.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/TextHelpers.h"
#include "education/RankPick.h"
#include "members/GridDisplay.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ShowModal.h"

#include <QLineEdit>
#include <QPushButton>

namespace kb {

namespace {

// Columns that Enter and double-click leave alone. Both Grid_KeyPress and Grid_DblClick ask here,
// so a column added to this list is closed to either way in.
bool isLocked(int column)
{
    return column == MemberGrid::colCert || column == RosterGrid::colRank || column == RosterGrid::colGrade
        || column == RosterGrid::colMemType;
}

} // namespace

void RosterGrid::Grid_RowColChange()
{
    // Row and column events that arrive before the roster is ready are dropped, so no member is
    // selected from a half-filled grid.
    if (!State.Ready)
        return;
    SelectMemberRow(State.MemIDs, State.Criteria, State.Found, Grid, EditText);
    GridMode();
    EnableIfCol(Grid, cmdTag[3], colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
}

// Remembers the text and place of the cell being entered. ProcessEditText later compares the cell
// with EntryText to decide whether anything needs writing.
void RosterGrid::Grid_EnterCell()
{
    // While the box is open its cell stays the one a commit writes.
    if (!State.Ready || EditText->isVisible())
        return;
    EntryText = Grid->Text();
    EntryCol = Grid->Col();
    EntryRow = Grid->Row();
}

// Enter on a cell works in two passes. The first switch handles the columns whose new value needs
// no typing, changing the cell and EntryText together; the second sends that value through
// ProcessEditText, or opens the rank picker or the edit box.
void RosterGrid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != kKeyEnter || !State.Ready)
        return;
    // The key is consumed here, before the column is tested, so Enter on a locked column does
    // nothing further.
    KeyAscii = 0;
    const int col = Grid->Col();
    if (col < colCert || isLocked(col))
        return;
    EntryText = Grid->Text();
    EntryCol = col;
    EntryRow = Grid->Row();
    CopyMemberToEdit();
    const int row = Grid->Row();
    switch (col) {
    case colDual:
        DualAddressCell();
        return;
    case colSwap:
        ToggleHA();
        return;
    case colSex:
    case colSpoSex: {
        // Anything but M becomes M, an empty cell included. EntryText is set to the opposite
        // letter, not the old text, so an empty cell ends as M against F and ProcessEditText sees
        // a change to write.
        const bool wasM = Grid->Text() == QLatin1String("M");
        Grid->setText(wasM ? QStringLiteral("F") : QStringLiteral("M"));
        EntryText = wasM ? QStringLiteral("M") : QStringLiteral("F");
        // Without a spouse name there is no spouse sex to keep, so that cell is emptied whichever
        // of the two sex columns was toggled.
        if (TrimBlanks(Grid->TextMatrix(row, colSpouse)).isEmpty())
            Grid->setTextMatrix(row, colSpoSex, QString());
        break;
    }
    case colUseNN:
    case colSeascout: {
        const bool wasEmpty = TrimBlanks(Grid->Text()).isEmpty();
        Grid->setText(wasEmpty ? QStringLiteral("Y") : QString());
        EntryText = wasEmpty ? QString() : QStringLiteral("Y");
        // A nickname can't be in use when there is none. The cell goes back to empty, and
        // EntryText is forced to Y so the two still differ and the cleared flag is written.
        if (col == colUseNN && TrimBlanks(Grid->TextMatrix(row, colNickname)).isEmpty()) {
            Grid->setText(QString());
            EntryText = QStringLiteral("Y");
        }
        break;
    }
    default:
        break;
    }
    switch (col) {
    case colTag:
        ToggleTagCell();
        break;
    case colSquadRank: {
        PlaceEditBox(EntryText, EntryCol, EntryRow, EditText, Grid);
        // gRankAbr carries the rank both ways: it holds the cell's text when the picker opens and
        // is read back once the picker has closed.
        gRankAbr = Grid->Text();
        RankPick picker(this);
        showModal(&picker);
        EditText->setText(gRankAbr);
        EditText->setVisible(false);
        GridMode();
        ProcessEditText();
        if (EntryText != Grid->TextMatrix(EntryRow, EntryCol))
            gFillsStale = true;
        break;
    }
    case colSex:
    case colSpoSex:
    case colUseNN:
    case colSeascout:
        // ProcessEditText takes its text from the box, not the cell, so the toggled value is
        // copied into the box, which stays hidden.
        EditText->setText(Grid->Text());
        EditText->setVisible(false);
        GridMode();
        ProcessEditText();
        break;
    default:
        PlaceEditBox(EntryText, EntryCol, EntryRow, EditText, Grid);
        EditMode();
        EditText->setFocus();
        EditText_GotFocus();
        break;
    }
}

void RosterGrid::Grid_DblClick()
{
    if (State.RightClick || isLocked(Grid->Col()))
        return;
    // Grid_KeyPress takes the key by reference and zeroes it, so it needs a variable here.
    int key = kKeyEnter;
    Grid_KeyPress(key);
}

void RosterGrid::EditText_KeyPress(int& KeyAscii)
{
    // Kept before the filters below change or zero the key, so EditText_KeyUp can still tell that
    // Enter or Backspace was pressed.
    LastKey = KeyAscii;
    KeyNoDoubleQuote(KeyAscii);
    switch (KeyAscii) {
    case 9:
    case kKeyEnter:
        KeyAscii = 0;
        ProcessEditText();
        return;
    case 27:
        KeyAscii = 0;
        CancelEdit();
        GridMode();
        return;
    default:
        break;
    }
    // The filter follows EntryCol, the column the box was opened on, and not the grid's current
    // column.
    switch (EntryCol) {
    case colState:
        KeyUpper(KeyAscii);
        break;
    case colZip:
    case colPhone:
    case colBirthday:
    case colWedding:
        KeyDigits(KeyAscii, false);
        break;
    case colSpoCert:
        KeyCertChar(KeyAscii, EditText->text());
        break;
    default:
        break;
    }
}

void RosterGrid::EditText_KeyUp()
{
    // After Backspace (8) or Enter, or when no key was recorded, the text is left as it is: no
    // date check, no length limit.
    if (LastKey == 8 || LastKey == kKeyEnter || LastKey == 0)
        return;
    if (EntryCol == colBirthday || EntryCol == colWedding) {
        QString typed = EditText->text();
        CheckDateText(typed);
        if (typed != EditText->text())
            EditText->setText(typed);
        EditText->setCursorPosition(typed.size());
    }
    LimitEditLength();
}

void RosterGrid::EditText_GotFocus()
{
    // These columns accept digits only while typing, so the punctuation of the displayed value is
    // stripped before editing starts.
    if (EntryCol == colZip || EntryCol == colPhone || EntryCol == colBirthday || EntryCol == colWedding) {
        QString digits = EditText->text();
        DigitsOnly(digits);
        EditText->setText(digits);
    }
    MemberGrid::EditText_GotFocus();
}

void RosterGrid::ProcessEditText()
{
    // The box writes the cell it was opened on, wherever the grid moved.
    QuietlyToEntryCell();
    Grid->setVisible(false);
    CopyMemberToEdit();
    // StoreCell reads most values from the grid cell, so the trimmed box text has to be there
    // first.
    Grid->setText(TrimBlanks(EditText->text()));
    // An error while storing must not stop the steps below, which hide the box and show the grid
    // again.
    skipErrors([this] { StoreCell(); });
    EditText->setVisible(false);
    GridMode();
    Grid->setVisible(true);
    Grid->setTabStop(true);
    // The comparison comes after StoreCell has put the value in its display form, so a zip or
    // phone retyped to the same number writes nothing. If the write fails, the row is shown again
    // as stored.
    if (Grid->Text() != EntryText && !WriteEdit(kSectionMember))
        ShowStoredRow(EntryRow);
    ReturnToEntryCell();
}

// Puts the cell's text into the matching gMemEdit field and rewrites the cell in its final form.
// Nothing reaches the database here; ProcessEditText does that afterwards through WriteEdit.
void RosterGrid::StoreCell()
{
    const int row = Grid->Row();
    const QString text = Grid->Text();
    MemberRecord& e = gMemEdit;
    switch (Grid->Col()) {
    case colTag:
        SetTagFromGrid(Grid);
        break;
    case colSquadRank:
        e.SquadRank = text;
        break;
    case colAddress:
        e.Address = text;
        SetStreetFlag();
        break;
    case colAddress2:
        e.Address2 = text;
        SetStreetFlag();
        break;
    case colCity:
        e.City = text;
        SetAddressFlag();
        break;
    case colState: {
        // The state is held at exactly two characters: "Texas" becomes "Te", "T" becomes "T" and a
        // blank, and an empty entry becomes two blanks.
        const QString state = text.left(2).leftJustified(2, u' ');
        Grid->setText(state);
        e.State = state;
        SetAddressFlag();
        break;
    }
    case colZip: {
        const QString zip = StoredZip(text);
        e.Zip = zip;
        Grid->setText(ZipCell(zip));
        SetAddressFlag();
        break;
    }
    case colPhone: {
        const QString phone = StoredPhone(text);
        e.Phone = phone;
        Grid->setText(PhoneCell(phone));
        break;
    }
    case colBirthday:
    case colWedding: {
        QString date = text;
        FixDateEntry(date);
        Grid->setText(date);
        (Grid->Col() == colBirthday ? e.Birthday : e.Wedding) = DateToDB(date);
        if (Grid->Col() == colBirthday)
            gFillsStale = true;
        break;
    }
    case colSex:
        e.Memsex = text;
        break;
    case colSpouse:
        e.Spouse = text;
        // Removing the spouse's name removes the sex too, in the record and in its grid cell, so
        // the two stay in step.
        if (text.isEmpty()) {
            e.Sposex = QString();
            Grid->setTextMatrix(row, colSpoSex, QString());
        }
        break;
    case colSpoCert: {
        // Read from the box because the cell's text was already trimmed; blanks at either end
        // count towards the 7 characters here.
        const QString cert = EditText->text().left(7).toUpper();
        Grid->setText(cert);
        e.SpoCert = cert;
        // Another certificate number points to another spouse record, so what Partner and Xcheck
        // said about the former one is dropped.
        if (cert != EntryText) {
            e.Partner = false;
            e.Xcheck = false;
        }
        break;
    }
    case colSpoSex:
        e.Sposex = text;
        break;
    case colNickname:
        e.Nickname = text;
        if (text.isEmpty()) {
            e.NickOK = false;
            Grid->setTextMatrix(row, colUseNN, QString());
        }
        break;
    case colUseNN:
    case colSeascout: {
        // Only an exact Y sets the flag; any other text clears both the flag and the cell.
        const bool yes = text == QLatin1String("Y");
        if (!yes)
            Grid->setText(QString());
        (Grid->Col() == colUseNN ? e.NickOK : e.Seascout) = yes;
        break;
    }
    default:
        break;
    }
}

} // namespace kb
