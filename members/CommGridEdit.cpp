// In-place editing of the communications grid: Enter and double-click on
// the grid, the business-phone flag, the edit box's keys and the commit
// with its phone form, e-mail check and dual-address questions.
#include "members/CommGrid.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/TextHelpers.h"
#include "members/GridDisplay.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kb {

// Carries one communications cell through its edit. Enter goes by column: swap, tag and flag act
// at once, and the others open the edit box. EditText_KeyPress filters what is typed and ends the
// edit, then ProcessEditText lets StoreCell move the value into gMemEdit and writes it only if the
// cell changed. A refused write repaints the row from the stored record, while a malformed e-mail
// address leaves the box open for another try.
void CommGrid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != kKeyEnter || !State.Ready)
        return;
    KeyAscii = 0;
    // CyclePhonetag changes gMemEdit without making this copy itself, so it has to be made before
    // going there.
    CopyMemberToEdit();
    const int col = Grid->Col();
    if (col <= colCert)
        return;
    if (col == colSwap) {
        ToggleHA();
        return;
    }
    PlaceEditBox(EntryText, EntryCol, EntryRow, EditText, Grid);
    if (col == colTag) {
        ToggleTagCell();
    } else if (col == colPhonetag) {
        EditText->setVisible(false);
        GridMode();
        CyclePhonetag();
    } else {
        EditMode();
        EditText->setFocus();
        EditText_GotFocus();
    }
}

void CommGrid::CyclePhonetag()
{
    const int row = Grid->Row();
    // Without a business phone the flag is blanked. With one, a blank or "Y" becomes "N" and "N"
    // becomes "Y", so a flag once set no longer returns to blank.
    if (TrimBlanks(Grid->TextMatrix(row, colBusPhone)).isEmpty())
        Grid->setText(QString());
    else if (Grid->Text().isEmpty() || Grid->Text() == QLatin1String("Y"))
        Grid->setText(QStringLiteral("N"));
    else if (Grid->Text() == QLatin1String("N"))
        Grid->setText(QStringLiteral("Y"));
    gMemEdit.Phonetag = TrimBlanks(Grid->Text());
    if (!WriteEdit(kSectionMember))
        ShowStoredRow(row);
    Grid->setTabStop(true);
    Grid->SetFocus();
}

void CommGrid::Grid_DblClick()
{
    const int col = Grid->Col();
    // The status column is left out here, though Enter still opens it for reading.
    if (State.RightClick || col <= colCert || col == colEmailOK)
        return;
    int key = kKeyEnter;
    Grid_KeyPress(key);
}

void CommGrid::EditText_GotFocus()
{
    if (IsPhoneColumn(EntryCol)) {
        // The box then holds only what its key filter lets the user type: 555-123-4567 opens as
        // 5551234567.
        QString digits = EditText->text();
        DigitsOnly(digits);
        EditText->setText(digits);
    } else if (EntryCol == colEmail) {
        Label1->clear();
    }
    MemberGrid::EditText_GotFocus();
}

void CommGrid::EditText_KeyPress(int& KeyAscii)
{
    LastKey = KeyAscii;
    KeyNoDoubleQuote(KeyAscii);
    switch (KeyAscii) {
    case kKeyEnter:
        KeyAscii = 0;
        if (EntryCol == colEmailOK) {
            // The status column opens for reading; Enter closes it unwritten.
            CancelEdit();
            GridMode();
        } else {
            ProcessEditText();
        }
        return;
    case 27: {
        KeyAscii = 0;
        CancelEdit();
        GridMode();
        if (EntryCol == colEmail) {
            // The label was emptied when the box gained the focus, so a cancelled edit has to
            // bring the address back.
            const QString address = TrimBlanks(Grid->TextMatrix(EntryRow, EntryCol));
            Label1->setText(IsEmailValid(address) ? address : QString());
        }
        return;
    }
    // Tab is swallowed and the box stays open; only Enter and Escape end the edit.
    case 9:
        KeyAscii = 0;
        return;
    default:
        break;
    }
    switch (EntryCol) {
    case colPhone:
    case colFax:
    case colBusPhone:
    case colBusExt:
    case colCellPhone:
    case colMmsi:
        KeyDigits(KeyAscii, false);
        break;
    case colCallSign:
        KeyUpperAlnum(KeyAscii);
        break;
    default:
        break;
    }
}

void CommGrid::ProcessEditText()
{
    QuietlyToEntryCell();
    Grid->setVisible(false);
    EditText->setVisible(false);
    CopyMemberToEdit();
    // The e-mail cell is left alone until StoreCell has accepted the address, so a rejected one
    // never reaches the grid.
    if (EntryCol != colEmail)
        Grid->setText(TrimBlanks(EditText->text()));
    bool done = true;
    skipErrors([&] { done = StoreCell(); });
    // StoreCell has already shown the grid and the box again, so the edit simply goes on.
    if (!done)
        return;
    GridMode();
    Grid->setVisible(true);
    Grid->setTabStop(true);
    // StoreCell has put the cell in its display form by now, so retyping the same digits with
    // other punctuation does not count as a change.
    if (Grid->Text() != EntryText && !WriteEdit(kSectionMember))
        ShowStoredRow(EntryRow);
    ReturnToEntryCell();
}

bool CommGrid::StoreCell()
{
    MemberRecord& e = gMemEdit;
    const int row = EntryRow;
    const QString typed = EditText->text();
    switch (EntryCol) {
    case colTag:
        SetTagFromGrid(Grid);
        break;
    case colPhone:
    case colFax:
    case colBusPhone:
    case colCellPhone: {
        // Clearing the business phone clears its extension and flag too, in record and grid alike,
        // since ShowMemberColumns shows neither without a phone.
        if (EntryCol == colBusPhone && TrimBlanks(typed).isEmpty()) {
            e.Phonetag = QString();
            e.BusExt = QString();
            Grid->setTextMatrix(row, colPhonetag, QString());
            Grid->setTextMatrix(row, colBusExt, QString());
        }
        const QString phone = StoredPhone(typed);
        FixedText& field = EntryCol == colPhone ? e.Phone
            : EntryCol == colFax                ? e.Fax
            : EntryCol == colBusPhone           ? e.BusPhone
                                                : e.CellPhone;
        field = phone;
        Grid->setText(PhoneCell(phone));
        // Asked only for a member with SB_Status set, and only when the two cell numbers differ.
        if (EntryCol == colCellPhone && e.SB_Status
            && RecordText(e, QStringLiteral("CellPhone")) != RecordText(e, QStringLiteral("SB_CellPhone"))
            && MsgBox(QStringLiteral("Do you wish to make the cellphone number the same in both locations."),
                   vbYesNo | vbQuestion, QStringLiteral("Dual Address Member"))
                == vbYes)
            e.SB_CellPhone = e.CellPhone;
        break;
    }
    case colEmail: {
        const QString address = TrimBlanks(typed);
        // Set before the check, but harmless if the address is rejected: returning false skips the
        // write, and the next commit copies the member afresh.
        e.Email = address;
        if (!address.isEmpty() && !IsEmailValid(address)) {
            Grid->setVisible(true);
            EditText->setVisible(true);
            // Lets the grid and box repaint before the message covers them.
            QApplication::processEvents();
            BadEmailMsg();
            EditText->setFocus();
            return false;
        }
        if (e.SB_Status && address != RecordText(e, QStringLiteral("SB_Email"))
            && MsgBox(
                   QStringLiteral("Do you wish to make the Email Address the same in both home locations."),
                   vbYesNo | vbQuestion, QStringLiteral("Dual Address Member"))
                == vbYes
            && !address.isEmpty())
            e.SB_Email = address;
        Grid->setText(address);
        Label1->setText(address);
        // The old status code described the previous address.
        e.EmailOK = QStringLiteral("0");
        Grid->setTextMatrix(row, colEmailOK, QString());
        break;
    }
    case colBusExt:
        e.BusExt = Grid->Text();
        break;
    case colMmsi:
        // Nine digits fit, as 999999999 is below the limit of 2147483647. An empty cell stores 0,
        // which the grid shows as blank.
        e.mmsinum = static_cast<qint32>(Val(Grid->Text()));
        break;
    case colCallSign:
        e.CallSign = Grid->Text().toUpper();
        break;
    default:
        break;
    }
    return true;
}

} // namespace kb
