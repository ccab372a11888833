// The roster's dual (home/away) address: assigning and removing it through
// the address-status dialog, the swap of column 9, the relabel of the
// Tools popup, and the marks that make the address fills recompute.
#include "members/RosterGrid.h"

#include "core/ColorTable.h"
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/TextHelpers.h"
#include "members/DAdialog.h"
#include "members/DualAddress.h"
#include "members/GridDisplay.h"
#include "members/MemberFlags.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ShowModal.h"

namespace kb {

QString RosterGrid::ShowAddressDialog(const QString& mode)
{
    gFormResult = mode;
    {
        DAdialog dialog(this);
        showModal(&dialog);
    }
    // Only a button gives an answer; anything else leaves the member alone.
    if (gFormResult != QLatin1String("Home") && gFormResult != QLatin1String("Away"))
        gFormResult = QStringLiteral("Cancel");
    return gFormResult;
}

void RosterGrid::DualAddressCell()
{
    if (TrimBlanks(Grid->Text()).toUpper() == QLatin1String("Y")) {
        if (ShowAddressDialog(QStringLiteral("Rem")) != QLatin1String("Cancel"))
            RemoveDA();
        return;
    }
    const QString answer = ShowAddressDialog(QStringLiteral("Add"));
    if (answer == QLatin1String("Cancel"))
        return;
    gMemEdit.SB_Status = true;
    gMemEdit.SB_Where = answer == QLatin1String("Home") ? QStringLiteral("H") : QStringLiteral("A");
    UpdateDB(false, kSectionMember);
    FillGrid();
}

void RosterGrid::RemoveDA()
{
    RemoveAddressBlock(gMemEdit, gFormResult.at(0));
    if (UpdateDB(false, kSectionMember)) {
        // The address fields moved or emptied: every address fill of the
        // member is out of date.
        MemberAddressFlags.MarkAll(gMemEdit.Mem_ID);
        gFillsStale = true;
    }
    FillGrid();
}

void RosterGrid::ToggleHA()
{
    if (!WriteAddressSwap(QStringLiteral("Include record in next data upload?")))
        return;
    const QString where = RecordText(gMemOrig, QStringLiteral("SB_Where"));
    const char* const shown[] = {"Address", "Address2", "City", "State", "Zip", "Phone"};
    for (int c = colAddress; c <= colPhone; ++c) {
        QString text = RecordText(gMemOrig, QString::fromLatin1(shown[c - colAddress]));
        if (c == colPhone && Val(text) == 0)
            text.clear();
        Grid->setTextMatrix(Grid->Row(), c, text);
    }
    PaintAddressCells(where);
    Grid->setCol(colSwap);
    Grid->setText(where);
    FinishAddressSwap();
    Grid->SetFocus();
}

void RosterGrid::PaintAddressCells(const QString& where)
{
    const bool ready = State.Ready;
    State.Ready = false;
    const int row = Grid->Row();
    for (int c = colDual; c <= colPhone; ++c) {
        Grid->setCol(c);
        Grid->setCellBackColor(where == QLatin1String("A") ? gColorCellMark : gColorCellPlain);
    }
    Grid->setRow(row);
    State.Ready = ready;
}

void RosterGrid::mnuOptionsHA_Click()
{
    Grid->setCol(colSwap);
    if (TrimBlanks(Grid->Text()).isEmpty())
        return;
    CopyMemberToEdit();
    const QString where = RecordText(gMemOrig, QStringLiteral("SB_Where")) == QLatin1String("A")
        ? QStringLiteral("H")
        : QStringLiteral("A");
    gMemEdit.SB_Where = where;
    const QString before = Grid->Text();
    Grid->setText(where);
    if (!UpdateDB(false, kSectionMember)) {
        Grid->setText(before);
        return;
    }
    PaintAddressCells(where);
    Grid->setCol(colSwap);
}

void RosterGrid::SetAddressFlag()
{
    // An edit in the roster always writes the main fields, which the
    // current-address fills read, whichever label the row shows.
    MemberAddressFlags.Mark(MemberAddressFlags.home, gMemEdit.Mem_ID);
    gFillsStale = true;
}

void RosterGrid::SetStreetFlag()
{
    MemberAddressFlags.Mark(MemberAddressFlags.homeStreet, gMemEdit.Mem_ID);
    gFillsStale = true;
}

} // namespace kb
