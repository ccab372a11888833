/*
 * Carries out the tag commands of the member grids, keeping the star in the grid's tag column and
 * the Tag field of the recordset in step. TagCommand picks the operation, then recounts the stars
 * and puts gRS back on its row, because the bulk operations walk or search through it. Operations
 * that change tags also raise gDBchanged. The last functions turn a stored tag into its mark, and
 * a mark back into the member record being edited.
 */
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MainServices.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/WebShell.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"

#include <QLabel>
#include <QPushButton>

namespace kb {

namespace {

const QString kStar = QStringLiteral("*");

// Needs a current row. Edit opens that row for change and Update stores it; a field assigned
// outside this pair is not saved.
void setTag(const jet::RecordsetPtr& rs, bool tagged)
{
    rs->Edit();
    rs->Fields(QStringLiteral("Tag")) = tagged;
    rs->Update();
}

bool hasRow(const jet::RecordsetPtr& rs)
{
    return !rs->BOF() && !rs->EOF_();
}

// Turns the current row's tag the other way. Before the user has chosen a
// row the recordset may stand on none; then there is nothing to turn.
void toggleRow(const jet::RecordsetPtr& rs, FlexGrid* grid, int tagCol)
{
    if (!hasRow(rs))
        return;
    const int row = grid->Row();
    // The grid cell, not the stored field, decides the direction. The record is written first, so
    // a write that throws leaves the star as it was.
    const bool tagging = grid->TextMatrix(row, tagCol).isEmpty();
    setTag(rs, tagging);
    grid->setTextMatrix(row, tagCol, tagging ? kStar : QString());
    gDBchanged = true;
}

// The hourglass and a hidden grid while every row is rewritten.
class BulkRewrite {
public:
    // Works by scope: the destructor also runs when an Error leaves the operation, so the grid is
    // visible and the hourglass gone before TagCommand's handler reports it. It shows the grid
    // whatever its state was before.
    explicit BulkRewrite(FlexGrid* grid)
        : grid_(grid)
    {
        setHourglass(true);
        grid_->setVisible(false);
    }
    ~BulkRewrite()
    {
        grid_->setVisible(true);
        setHourglass(false);
    }

private:
    FlexGrid* grid_;
};

} // namespace

void TagCommand(
    QWidget* form, const jet::RecordsetPtr& rs, FlexGrid* grid, int tagCol, long idCol, int command)
{
    // gRS may stand past its last row after a fill; it then has no bookmark.
    const bool onRow = hasRow(gRS);
    const QVariant bookmark = onRow ? gRS->Bookmark() : QVariant();
    // Only command 6 records the current cell. After the other commands the cell goes to column 0,
    // row 0.
    int savedCol = 0;
    int savedRow = 0;
    try {
        switch (command) {
        case 1:
            TagAllRows(gRS, grid, tagCol, 1);
            break;
        case 2:
            TagAllRows(gRS, grid, tagCol, 2);
            if (KV_Main* main = MainWindow())
                ClearViewTag(*main);
            break;
        case 3:
            // The current column is read as an argument, before anything in the grid is touched.
            TagGridRows(grid, grid->Col(), idCol, tagCol);
            break;
        case 4:
            InvertTags(gRS, grid, tagCol);
            break;
        case 5:
            EmailTagList();
            break;
        case 6:
            savedCol = grid->Col();
            savedRow = grid->Row();
            toggleRow(rs, grid, tagCol);
            break;
        default:
            break;
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("GridCommon, TagCommand"));
    }
    // Runs after a caught error too, so the label counts the stars that are really in the grid.
    CountTags(form, grid, tagCol);
    grid->setCol(savedCol);
    grid->setRow(savedRow);
    grid->SetFocus();
    // A bookmark taken from a recordset on no row would be invalid, hence the same test as at the
    // start.
    if (onRow)
        gRS->setBookmark(bookmark);
}

void TagAllRows(const jet::RecordsetPtr& rs, FlexGrid* grid, int tagCol, int mode)
{
    BulkRewrite bulk(grid);
    if (mode == 1 || mode == 2) {
        // All rows get the same mark, so grid and recordset need no pairing and may be in
        // different orders. Each pass runs over its own rows.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            grid->setTextMatrix(r, tagCol, mode == 1 ? kStar : QString());
    }
    if (!IsEmptyRS(rs)) {
        // Leaves rs past its last row; TagCommand restores the position through its bookmark.
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            rs->Edit();
            if (mode == 1 || mode == 2)
                rs->Fields(QStringLiteral("Tag")) = mode == 1;
            rs->Update();
        }
    }
    gDBchanged = true;
}

// Only adds tags: a row with a blank source cell keeps the tag it had. Each row is looked up by
// the id in idCol, since a sorted grid no longer follows the order of gRS.
void TagGridRows(FlexGrid* grid, int sourceCol, long idCol, int tagCol)
{
    BulkRewrite bulk(grid);
    for (int i = grid->FixedRows(); i < grid->Rows(); ++i) {
        if (TrimBlanks(grid->TextMatrix(i, sourceCol)).isEmpty())
            continue;
        const long memId = static_cast<long>(Val(grid->TextMatrix(i, idCol)));
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memId)});
        // A row whose member is not in gRS gets no star, so the grid shows no tag that was not
        // stored.
        if (gRS->NoMatch())
            continue;
        grid->setTextMatrix(i, tagCol, kStar);
        setTag(gRS, true);
    }
    gDBchanged = true;
}

void InvertTags(const jet::RecordsetPtr& rs, FlexGrid* grid, int tagCol)
{
    BulkRewrite bulk(grid);
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        grid->setTextMatrix(r, tagCol, grid->TextMatrix(r, tagCol).isEmpty() ? kStar : QString());
    if (!IsEmptyRS(rs)) {
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            const QVariant tag = rs->Fields(QStringLiteral("Tag")).Value();
            setTag(rs, !tag.isNull() && !tag.toBool());
        }
    }
    gDBchanged = true;
}

// Counts cells that are exactly the star. The grid is hidden while it is read and is visible
// afterwards, even if it was hidden on entry. A form without the label is passed over.
void CountTags(QWidget* form, FlexGrid* grid, int tagCol)
{
    grid->setVisible(false);
    long count = 0;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, tagCol) == kStar)
            ++count;
    }
    if (auto* lblTag = form->findChild<QLabel*>(QStringLiteral("lblTag")))
        lblTag->setText(QString::number(count));
    grid->setVisible(true);
}

void SetTagButton(FlexGrid* grid, QPushButton* button, int tagCol)
{
    button->setText(
        grid->TextMatrix(grid->Row(), tagCol) == kStar ? QStringLiteral("U") : QStringLiteral("T"));
}

QString TagMark()
{
    return TagMark(gRS->Fields(QStringLiteral("Tag")).Value());
}

QString TagMark(const QVariant& tag)
{
    // A null Tag counts as untagged.
    return !tag.isNull() && tag.toBool() ? kStar : QString();
}

void SetTagFromGrid(FlexGrid* grid)
{
    // Blanks around the star are ignored; any other text reads as untagged.
    const bool tagged = TrimBlanks(grid->Text()) == kStar;
    gMemEdit.Tag = tagged;
    gMemOrig.Tag = !tagged;
}

} // namespace kb
