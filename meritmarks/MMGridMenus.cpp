// The worksheet's menus: the status pop-up on one row, the bulk status
// changes and removals, the sort toggle, import, save, exit and the find box.
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/Transactions.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMimport.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace kb {

// Puts the chosen status into NewMM and lets UpdateMM store it. The clicked row must be the
// current record of gMMRS, with CurMM and NewMM loaded from it, since UpdateMM writes to whichever
// record is current.
void MMGrid::mnuMMstat_Click(int Index)
{
    mnuMMstatus->hide();
    Grid->hide();
    GridLoaded = false;
    const int col = Grid->Col();
    const int row = Grid->Row();
    // Indexed by menu item: 2 gives "S", 5 gives "A". Items 0 and 6 have no letter, and the test
    // below keeps them out.
    static const char* const letters[] = {"", "N", "S", "R", "X", "A", "", "P", "V"};
    if (Index >= 1 && Index <= 8 && Index != 6) {
        NewMM.MM_Prec = QString::fromLatin1(letters[Index]);
    } else if (Index == 10) {
        // Item 10 empties the record. The names are padded blanks, the form in which CurMM2DB
        // loads them, so an already blank name compares equal and is not rewritten.
        NewMM.MM_C1name = FixedWidth(QString(), kMMCourseWidth);
        NewMM.MM_C2name = FixedWidth(QString(), kMMCourseWidth);
        NewMM.MM_C1taught = NewMM.MM_C1proct = NewMM.MM_C2taught = NewMM.MM_C2proct = 0;
        NewMM.MM_Memo.clear();
        NewMM.MM_Prec = QStringLiteral("E");
        // These cells are blanked before the write is known to succeed; if it fails, showRecord
        // below puts the stored values back.
        for (const int c : {colC1taught, colC1proct, colC2taught, colC2proct})
            Grid->setTextMatrix(row, c, QStringLiteral("0"));
        for (const int c : {colC1name, colC2name, colMemo, colStatus})
            Grid->setTextMatrix(row, c, QString());
    }
    // StatusText writes into the current cell and then moves to colPrec, which is why the row and
    // column are set again below. On failure UpdateMM has already restored CurMM, so showRecord
    // shows what is stored.
    if (UpdateMM())
        StatusText(QStringLiteral("ET"));
    else
        showRecord(row, CurMM);
    Grid->setRow(row);
    Grid->setCol(col);
    GridLoaded = true;
    Grid->show();
}

// Rewrites MM_Prec in every qualifying row, then refills and recounts. The four bulk status
// commands differ only in the letters they pass.
void MMGrid::changeAllStatus(const QString& from, const QString& to)
{
    try {
        InOneTransaction([&] {
            // Leaves the lambda and not the method, so the refill and the recount below still run
            // for an empty list.
            if (IsEmptyRS(gMMRS))
                return;
            for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
                const QString letter = FieldText(gMMRS, QStringLiteral("MM_Prec"));
                // An empty `from` takes every status but "No Data".
                const bool qualifies = from.isEmpty() ? letter != QStringLiteral("E") : letter == from;
                // With `from` "N" a row holding "S" is skipped. With `from` empty, "S", "X" and
                // "A" qualify and "E" does not.
                if (!qualifies)
                    continue;
                gMMRS->Edit();
                gMMRS->Fields(QStringLiteral("MM_Prec")) = to;
                gMMRS->Update();
            }
        });
        FillGrid();
        gDBchanged = true;
        gMMChanged = true;
        cmbCount->setCurrentIndex(0);
        CountStatus();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Change Status"));
    }
}

void MMGrid::mnuStatusOrg_Click()
{
    changeAllStatus(QStringLiteral("N"), QStringLiteral("S"));
}

void MMGrid::mnuStatusResub_Click()
{
    changeAllStatus(QStringLiteral("X"), QStringLiteral("R"));
}

// Sets every row that has a status back to "N", accepted and rejected ones included; "E" rows stay
// as they are.
void MMGrid::mnuClearStatus_Click()
{
    changeAllStatus(QString(), QStringLiteral("N"));
}

// Takes letter "S" alone: rows with "R", "P" or "V" keep their status.
void MMGrid::mnuSubmit2Accept_Click()
{
    changeAllStatus(QStringLiteral("S"), QStringLiteral("A"));
}

void MMGrid::mnuStatusRemNE_Click()
{
    RemoveEm(QStringLiteral("E"));
}

void MMGrid::mnuStatusRemRej_Click()
{
    RemoveEm(QStringLiteral("X"));
}

void MMGrid::mnuStatusRemNR_Click()
{
    RemoveEm(QStringLiteral("N"));
}

// Deletes the merit mark records of the rows starred in the grid. The Tag field in the roster is
// not changed.
void MMGrid::mnuStatRemTag_Click()
{
    if (MsgBox(QStringLiteral("Remove all tagged MM records?"), vbYesNo | vbQuestion, QStringLiteral("Remove"))
        != vbYes)
        return;
    try {
        Grid->hide();
        GridLoaded = false;
        for (int r = kHeaderRows; r < Grid->Rows(); ++r) {
            if (Grid->TextMatrix(r, colTag) != QStringLiteral("*"))
                continue;
            // The grid is not refilled until the loop ends, so its rows stay fixed while records
            // disappear from gMMRS. A row whose record is gone is passed over, and the flags are
            // raised only for an actual deletion.
            gMMRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(Val(Grid->TextMatrix(r, colID)))});
            if (!gMMRS->NoMatch()) {
                gMMRS->Delete();
                gMMChanged = true;
                gDBchanged = true;
            }
        }
        FillGrid();
        GridLoaded = true;
        Grid->show();
    } catch (const Error& e) {
        Grid->show();
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vbOKOnly);
    }
}

void MMGrid::mnuFileSBS_Click()
{
    SortByStatus = !SortByStatus;
    Grid->hide();
    GridLoaded = false;
    if (Grid->Rows() > kHeaderRows) {
        Grid->setRow(kHeaderRows);
        if (SortByStatus) {
            // The FlexGrid sorts by the selected columns, so the selection from colPrec to colName
            // brings the columns between them into the order as well. Sorting by name needs just
            // the one column.
            Grid->setCol(colPrec);
            Grid->setColSel(colName);
        } else {
            Grid->setCol(colName);
        }
        Grid->setSort(flexSortGenericAscending);
        // Sorting moves the rows but not RowMemID. Unless it is reread, cmdRemove_Click would take
        // another member's id for the selected row.
        readRowMemIDs();
    }
    // The caption names the order that the next click will give, not the present one.
    mnuFileSBS->setText(SortByStatus ? QStringLiteral("Sort by name") : QStringLiteral("Sort by status"));
    GridLoaded = true;
    // Another member may now stand in the current row.
    Grid_RowColChange();
    Grid->show();
}

void MMGrid::mnuImport_Click()
{
    {
        // The block ends the dialog's life before the grid is refilled. The refill follows however
        // the dialog was closed.
        MMimport import(this);
        showModal(&import);
    }
    try {
        FillGrid();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Import MM File"));
    }
}

void MMGrid::mnuSave_Click()
{
    OpenFileDialog(false);
}

void MMGrid::mnuSaveTag_Click()
{
    OpenFileDialog(true);
}

void MMGrid::mnuExit_Click()
{
    cmdClose_Click();
}

void MMGrid::txtFind_Change()
{
    // Runs at every change of the text, so the list scrolls along as a name is typed.
    Grid->setTopRow(FindInGrid(this, colName));
}

void MMGrid::txtFind_Click()
{
    txtFind->clear();
}

} // namespace kb
