// The worksheet's records and statuses: the stored row (CurMM) and its
// working copy (NewMM), writing the copy's changes back, the status words
// and counts, and the widening of the table's text columns at load.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMGrid.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"

#include <QLabel>

namespace kb {

namespace {

// Writes one text field when the copy differs from the stored record.
void writeText(QString& stored, const QString& edited, const QString& column, int width)
{
    // An unchanged value is not written. Otherwise the stored copy is changed along with the
    // column, so UpdateMM has to put CurMM back if a later step fails. gMMRS must be in Edit.
    if (stored == edited)
        return;
    stored = edited;
    gMMRS->Fields(column) = StoredText(edited, width);
}

void writeCount(long& stored, long edited, const QString& column)
{
    if (stored == edited)
        return;
    stored = edited;
    gMMRS->Fields(column) = static_cast<int>(edited);
}

} // namespace

void MMGrid::CurMMclear()
{
    CurMM = MeritMarkRecord();
}

void MMGrid::NewMMclear()
{
    NewMM = MeritMarkRecord();
}

// The copy runs from CurMM to NewMM: edits start from the stored values, and UpdateMM later finds
// the differences by comparing the two.
void MMGrid::NewMM2CurMM()
{
    NewMM = CurMM;
}

// Reads the current record of gMMRS into CurMM; nothing is written to the table. With no
// recordset, or an empty one, CurMM is left cleared.
void MMGrid::CurMM2DB()
{
    CurMMclear();
    if (!gMMRS || IsEmptyRS(gMMRS))
        return;
    const auto text = [](const char* column) { return FieldText(gMMRS, QLatin1String(column)); };
    const auto count = [&](long& field, const char* column) {
        // Each field has its own skipErrors, so one that cannot be read keeps its cleared value
        // and the rest are still loaded.
        skipErrors([&] { field = static_cast<long>(Val(text(column))); });
    };
    skipErrors([this] { CurMM.Mem_ID = gMMRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(); });
    // Brought to a fixed width here, so NewMM's names must have the same width or they count as
    // changed.
    skipErrors([&] { CurMM.MM_C1name = FixedWidth(text("MM_C1name"), kMMCourseWidth); });
    skipErrors([&] { CurMM.MM_C2name = FixedWidth(text("MM_C2name"), kMMCourseWidth); });
    count(CurMM.MM_C1taught, "MM_C1taught");
    count(CurMM.MM_C2taught, "MM_C2taught");
    count(CurMM.MM_C1proct, "MM_C1proct");
    count(CurMM.MM_C2proct, "MM_C2proct");
    skipErrors([&] { CurMM.MM_Prec = FixedWidth(text("MM_Prec"), kMMStatusWidth); });
    skipErrors([&] { CurMM.MM_Memo = text("MM_Memo"); });
}

// Writes the fields in which NewMM differs from CurMM to the current record, in one transaction.
// On success CurMM equals NewMM; on failure it is as before and the result is false, which tells
// the caller to redraw the row.
bool MMGrid::UpdateMM()
{
    // A failed write leaves CurMM as it was, so the row's next command
    // works from what is stored.
    const MeritMarkRecord stored = CurMM;
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        workspace.BeginTrans();
        // If BeginTrans itself fails there is nothing to roll back.
        inTransaction = true;
        gMMRS->Edit();
        writeText(CurMM.MM_C1name, NewMM.MM_C1name, QStringLiteral("MM_C1name"), kMMCourseWidth);
        writeText(CurMM.MM_C2name, NewMM.MM_C2name, QStringLiteral("MM_C2name"), kMMCourseWidth);
        writeCount(CurMM.MM_C1taught, NewMM.MM_C1taught, QStringLiteral("MM_C1taught"));
        writeCount(CurMM.MM_C2taught, NewMM.MM_C2taught, QStringLiteral("MM_C2taught"));
        writeCount(CurMM.MM_C1proct, NewMM.MM_C1proct, QStringLiteral("MM_C1proct"));
        writeCount(CurMM.MM_C2proct, NewMM.MM_C2proct, QStringLiteral("MM_C2proct"));
        writeText(CurMM.MM_Prec, NewMM.MM_Prec, QStringLiteral("MM_Prec"), kMMStatusWidth);
        writeText(CurMM.MM_Memo, NewMM.MM_Memo, QStringLiteral("MM_Memo"), kMMMemoWidth);
        gMMRS->Update();
        workspace.CommitTrans();
        gDBchanged = true;
        gMMChanged = true;
        return true;
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        // The helpers above change CurMM field by field, so a failure at the fourth field has
        // already altered the first three.
        CurMM = stored;
        // Closing the recordset also drops an edit left pending by the failure.
        if (gMMRS)
            skipErrors([] { gMMRS->Close(); });
        GeneralError(QStringLiteral("MM grid, UpdateMM"));
        return false;
    }
}

// Mode "FG" takes the letter from the current record of gMMRS, "ET" from NewMM. The words go into
// the grid's current cell, so the caller must first stand on the status column.
void MMGrid::StatusText(const QString& Mode)
{
    QString letter;
    if (Mode == QStringLiteral("FG"))
        letter = FieldText(gMMRS, QStringLiteral("MM_Prec"));
    else if (Mode == QStringLiteral("ET"))
        letter = TrimBlanks(NewMM.MM_Prec);
    const QString words = StatusWords(letter);
    // A letter without words leaves the cell's text alone.
    if (!words.isEmpty())
        Grid->setText(words);
    if (Mode == QStringLiteral("ET")) {
        // "ET" also writes the letter column, which sorting by status uses, and leaves that column
        // current.
        Grid->setCol(colPrec);
        Grid->setText(letter);
    }
}

// An empty result means no filter: CountStatus and cmdTagStatus_Click then take every row.
QString MMGrid::GetStatus() const
{
    return StatusWordsOfEntry(cmbCount->currentIndex());
}

void MMGrid::FillcmbCount()
{
    cmbCount->clear();
    cmbCount->addItems(StatusComboEntries());
    cmbCount->setCurrentIndex(0);
    lblCount->clear();
}

// Counts grid rows and not table records, so it has to run after the grid is filled.
void MMGrid::CountStatus()
{
    const QString words = GetStatus();
    int counted = 0;
    for (int r = kHeaderRows; r < Grid->Rows(); ++r) {
        if (words.isEmpty() || Grid->TextMatrix(r, colStatus) == words)
            ++counted;
    }
    lblCount->setText(QString::number(counted));
}

// Does nothing if the column is missing or already has the wanted size, so repeated calls cost
// just the check.
void MMGrid::FixFieldLength(const QString& Table, const QString& Field, long Size)
{
    try {
        const jet::TableDefPtr table = gDB->TableDefs(Table);
        if (!table->Fields().Contains(Field) || table->Fields(Field).Size() == Size)
            return;
        // The engine changes the column in place, values and all; with the
        // shortening of longer values it is one transaction.
        jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
        workspace.BeginTrans();
        try {
            const QString size = QString::number(Size);
            // Values are cut before the column is altered so that they fit it. With Size 50, a
            // text of 60 characters keeps its first 50, while one of exactly 50 or a Null is not
            // touched.
            gDB->Execute(QStringLiteral("UPDATE [%1] SET [%2] = Left([%2], %3) WHERE Len([%2]) > %3")
                             .arg(Table, Field, size),
                jet::dbFailOnError);
            gDB->Execute(
                QStringLiteral("ALTER TABLE [%1] ALTER COLUMN [%2] TEXT(%3)").arg(Table, Field, size),
                jet::dbFailOnError);
            workspace.CommitTrans();
        } catch (const Error&) {
            // A failing rollback is ignored so that the first error is the one passed on. The
            // inner catch undoes the work, the outer one reports it.
            skipErrors([&] { workspace.Rollback(); });
            throw;
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, form load"));
    }
}

} // namespace kb
