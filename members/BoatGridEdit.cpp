// In-place editing of the boats grid, the boat-name capitals popup and the
// boat-name memory that carries the hidden columns 17 and 18 from one
// opening of the grid to the next in a program run.
#include "members/BoatGrid.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/TextHelpers.h"
#include "members/GridDisplay.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

namespace kb {

namespace {

// Takes a boat cell from keystroke to record: Enter or a double-click lays the edit box over the
// cell, and ProcessEditText puts the typed text into gMemEdit and has it written. A refused write
// puts the old cells back, in the grid as in the capitals menu. Each name has two hidden
// companions in its row, colRemembered for the name as typed and colCaps for whether capitals are
// on. AfterFill loads them from gBoatNameMemory by member id, and SaveBoatNames stores them again
// before the form unloads.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The Members column each boat column writes, whatever the dictionary names.
const char* const kBoatFields[] = {"BoatName", "BoatType", "BoatPort", "BoatOAL", "BoatBeam", "BoatDraft",
    "BoatPower", "BoatFuelCap", "BoatSpeed", "BoatRange", "BoatClearance", "BoatBerths"};

// The column must lie between colBoatName and colBerths, since it indexes kBoatFields directly:
// colBoatName gives entry 0, "BoatName", and colBoatName + 3 gives "BoatOAL".
FixedText& boatField(MemberRecord& record, int column)
{
    return record.*MemberFieldNamed(QString::fromLatin1(kBoatFields[column - BoatGrid::colBoatName])).text;
}

} // namespace

void BoatGrid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != kKeyEnter || !State.Ready)
        return;
    KeyAscii = 0;
    const int col = Grid->Col();
    if (col <= colCert || col > colBerths)
        return;
    // Comes before the tag test because committing a cell relies on EntryText, EntryCol and
    // EntryRow, whichever way the edit goes on.
    PlaceEditBox(EntryText, EntryCol, EntryRow, EditText, Grid);
    if (col == colTag) {
        ToggleTagCell();
        return;
    }
    EditMode();
    EditText->setFocus();
    EditText_GotFocus();
}

void BoatGrid::Grid_DblClick()
{
    if (State.RightClick || Grid->Col() <= colCert)
        return;
    int key = kKeyEnter;
    Grid_KeyPress(key);
}

void BoatGrid::EditText_KeyPress(int& KeyAscii)
{
    // LastKey takes the key as pressed, before the filter below can alter it.
    LastKey = KeyAscii;
    KeyNoDoubleQuote(KeyAscii);
    if (KeyAscii == kKeyEnter || KeyAscii == 9) {
        KeyAscii = 0;
        ProcessEditText();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        CancelEdit();
        GridMode();
    }
}

void BoatGrid::ProcessEditText()
{
    QuietlyToEntryCell();
    Grid->setVisible(false);
    CopyMemberToEdit();
    const int row = EntryRow;
    // ShowStoredRow refills only the tag and the boat columns, so the two hidden cells are kept
    // here for a refused write.
    const QString remembered = Grid->TextMatrix(row, colRemembered);
    const QString caps = Grid->TextMatrix(row, colCaps);
    const QString text = TrimBlanks(EditText->text());
    Grid->setText(text);
    skipErrors([&] {
        if (EntryCol == colTag) {
            SetTagFromGrid(Grid);
        } else {
            boatField(gMemEdit, EntryCol) = text;
            if (EntryCol == colBoatName) {
                // The typed name becomes the one that switching capitals off returns to.
                Grid->setTextMatrix(row, colRemembered, text);
                if (text.isEmpty())
                    Grid->setTextMatrix(row, colCaps, kFalse);
            }
        }
    });
    EditText->setVisible(false);
    GridMode();
    Grid->setTabStop(true);
    // An unchanged cell is not written at all.
    if (Grid->Text() != EntryText && !WriteEdit(kSectionBoat)) {
        ShowStoredRow(row);
        Grid->setTextMatrix(row, colRemembered, remembered);
        Grid->setTextMatrix(row, colCaps, caps);
    }
    ReturnToEntryCell();
    Grid->setVisible(true);
    Grid->SetFocus();
}

void BoatGrid::ShowStoredRow(int r)
{
    Grid->setTextMatrix(r, colTag, gMemOrig.Tag ? QStringLiteral("*") : QString());
    for (int c = colBoatName; c <= colBerths; ++c)
        Grid->setTextMatrix(r, c, RecordText(gMemOrig, QString::fromLatin1(kBoatFields[c - colBoatName])));
}

void BoatGrid::mouseUpOnCell(int button)
{
    if (button == vbRightButton && Grid->MouseRow() > 0)
        Grid_Click();
}

void BoatGrid::Grid_Click()
{
    // The menu acts on the grid's current row, so a click with the pointer over another row opens
    // nothing.
    if (!State.RightClick || Grid->Col() != colBoatName || Grid->MouseRow() != Grid->Row())
        return;
    const QString name = TrimBlanks(Grid->Text());
    if (name.isEmpty())
        return;
    const bool inCaps = Grid->TextMatrix(Grid->Row(), colCaps) == kTrue;
    // Only a name with small letters (past "a") has capitals to give.
    const bool small = std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() > 97; });
    // A name already switched to capitals still gets the menu, since it can be switched back.
    if (!inCaps && !small)
        return;
    SetPopup();
    // The cell's offsets count from the grid's own corner, so the grid's position is added to
    // reach the top right of the cell within the form.
    const QPoint at(toPixelsX(Grid->Left() + Grid->CellLeft() + Grid->CellWidth()),
        toPixelsY(Grid->Top() + Grid->CellTop()));
    mnuCapital->popup(mapToGlobal(at));
}

void BoatGrid::SetPopup()
{
    const bool inCaps = Grid->TextMatrix(Grid->Row(), colCaps) == kTrue;
    mnuCaps[1]->setVisible(!inCaps);
    mnuCaps[2]->setVisible(inCaps);
}

void BoatGrid::mnuCaps_Click(int Index)
{
    if (Index == 0)
        return;
    const int row = Grid->Row();
    const QString before = Grid->Text();
    const QString caps = Grid->TextMatrix(row, colCaps);
    CopyMemberToEdit();
    if (Index == 1) {
        Grid->setTextMatrix(row, colCaps, kTrue);
        // colRemembered stays untouched, which makes this reversible: "Sea Wolf" becomes "SEA
        // WOLF", and the other menu entry copies "Sea Wolf" back.
        Grid->setText(Grid->Text().toUpper());
        // Capitals go to headquarters with the next upload, whoever the
        // member is.
        gMemEdit.BDUchange = true;
    } else {
        Grid->setText(Grid->TextMatrix(row, colRemembered));
        Grid->setTextMatrix(row, colCaps, kFalse);
        // The member may be marked for other changes: the mark stays.
    }
    gMemEdit.BoatName = Grid->Text();
    if (!UpdateDB(false, kSectionNone)) {
        Grid->setText(before);
        Grid->setTextMatrix(row, colCaps, caps);
    }
}

void BoatGrid::AfterFill()
{
    if (!gBoatGridKept)
        gBoatNameMemory.clear();
    for (int r = 1; r < Grid->Rows(); ++r) {
        const long id = State.MemIDs[static_cast<size_t>(r)];
        const auto kept = gBoatNameMemory.constFind(id);
        if (gBoatGridKept && kept != gBoatNameMemory.constEnd()) {
            Grid->setTextMatrix(r, colRemembered, kept->name);
            Grid->setTextMatrix(r, colCaps, kept->caps ? kTrue : kFalse);
        } else {
            // A member new to the memory starts with the name as read.
            const QString name = Grid->TextMatrix(r, colBoatName);
            gBoatNameMemory.insert(id, {name, false});
            Grid->setTextMatrix(r, colRemembered, name);
            Grid->setTextMatrix(r, colCaps, kFalse);
        }
    }
    // Set after the loop, which still needs the old value to tell a first fill from a later one.
    // Until it is set, SaveBoatNames stores nothing.
    gBoatGridKept = true;
}

void BoatGrid::SaveBoatNames()
{
    if (!gBoatGridKept)
        return;
    // The smaller of the two counts keeps the loop inside both the grid and MemIDs; row 0 is the
    // heading.
    const int rows = std::min<int>(Grid->Rows(), static_cast<int>(State.MemIDs.size()));
    for (int r = 1; r < rows; ++r) {
        const long id = State.MemIDs[static_cast<size_t>(r)];
        if (id != 0)
            gBoatNameMemory.insert(
                id, {Grid->TextMatrix(r, colRemembered), Grid->TextMatrix(r, colCaps) == kTrue});
    }
}

void BoatGrid::BeforeUnload()
{
    SaveBoatNames();
}

} // namespace kb
