/*
 * Places member grid windows, fills their name combo, searches and sorts their rows, and lays an
 * edit box over a cell. The functions work on the global recordset gRS and on GridState::MemIDs,
 * where index r holds the Mem_ID shown in grid row r. FindMemberRow positions a filled grid on
 * gMemID, and SelectMemberRow later carries a change of row back into gMemID, gRS and the member
 * record. A sort reorders the grid alone, so it has to rebuild MemIDs before row changes are acted
 * on again. gGridRow and gGridTopRow remember the selection between calls and between forms.
 */
#include "core/GridCommon.h"

#include "core/DBcommon.h"
#include "core/MainServices.h"
#include "core/MemberRecord.h"
#include "core/ProgramPaths.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace kb {

namespace {

// The rectangle is the full screen, not the area left free by a taskbar. A form without a screen
// of its own is measured against the primary one.
QRect screenRect(QWidget* form)
{
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen->geometry();
}

// Goes to the member in gRS; the number is bound, never pasted into the text.
bool findMember(long memId)
{
    gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memId)});
    return !gRS->NoMatch();
}

QString memberCriteria(long memId)
{
    return QStringLiteral("Members.Mem_ID = ") + QString::number(memId);
}

// Starts below the fixed rows, so the column titles are never rewritten.
template<typename Fn> void rewriteColumn(FlexGrid* grid, long column, Fn rewrite)
{
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        grid->setTextMatrix(r, column, rewrite(grid->TextMatrix(r, column)));
}

// The frame the five sorts share; pre and post rewrite the column's cells
// into their sortable form and back (null: the cells stay).
template<typename Pre, typename Post>
void sortColumn(FlexGrid* grid, long column, long lastCol, GridState& state, int setting, long idCol,
    long row, bool resorted, Pre pre, Post post)
{
    // Ready stays false from here until MemIDs matches the new row order; a row change handled in
    // between would pick the wrong member.
    grid->setVisible(false);
    state.Ready = false;
    grid->setCol(column);
    // A lastCol of 0 leaves the selection unextended. The date, phone and ZIP sorts pass 0, as
    // they rewrite only the one column into sortable form.
    if (lastCol > 0)
        grid->setColSel(lastCol);
    rewriteColumn(grid, column, pre);
    grid->setSort(setting);
    // The vector only grows, and indexes below FixedRows keep what they held. Each data row's id
    // is read back from idCol, because the sort moved the cells but not MemIDs.
    state.MemIDs.resize(std::max<size_t>(state.MemIDs.size(), grid->Rows()));
    for (int i = grid->FixedRows(); i < grid->Rows(); ++i)
        state.MemIDs[i] = static_cast<long>(Val(grid->TextMatrix(i, idCol)));
    rewriteColumn(grid, column, post);
    state.Ready = true;
    // Set after Ready is true again, so that a row change raised here is handled with the rebuilt
    // MemIDs.
    grid->setRow(row);
    grid->setTopRow(row);
    state.Resorted = resorted;
    state.RightClick = false;
    grid->setVisible(true);
}

QString same(const QString& text)
{
    return text;
}

// Leading zeros survive because the result stays text: 00501 sorts before 10001 in a string sort.
QString digits(QString text)
{
    DigitsOnly(text);
    return text;
}

// An area code of 000 stands for none and is cut off: a formatted 000-555-1234 is shown as its
// last eight characters, 555-1234.
QString phoneForGrid(QString text)
{
    FormatPhone(text);
    return text.startsWith(QStringLiteral("000")) ? text.right(8) : text;
}

// A ZIP of five zeros is shown as an empty cell. A zero extension is dropped, so 12345-0000
// becomes 12345; a bare 10000 also ends in four zeros, but left(5) keeps it whole.
QString zipForGrid(QString text)
{
    FormatZip(text);
    if (text.startsWith(QStringLiteral("00000")))
        return {};
    return text.endsWith(QStringLiteral("0000")) ? text.left(5) : text;
}

} // namespace

// Without a main window the form keeps its place and size. The main window's frame width, compared
// with the screen's, decides between copying its geometry and covering the screen.
void SizeToMain(QWidget* form)
{
    KV_Main* main = MainWindow();
    if (!main)
        return;
    const QWidget& window = MainWidget(*main);
    const QRect screen = screenRect(form);
    const QRect mainRect = window.frameGeometry();
    if (mainRect.width() < screen.width()) {
        form->setGeometry(window.geometry());
        return;
    }
    // A window that fills the screen can have a frame starting slightly outside it, such as at -8;
    // the corner is then raised to 0.
    form->move(std::max(0, mainRect.left()), std::max(0, mainRect.top()));
    form->resize(screen.size());
}

// Icon and text are set as a pair, since a push button shows both when both are present. The left
// edge is fixed at 60 twips and the vertical position is kept.
void SetMainButton(QPushButton* button)
{
    KV_Main* main = MainWindow();
    if (gTextButtons || !main) {
        button->setIcon(QIcon());
        button->setText(QStringLiteral("<Main"));
    } else {
        button->setIcon(QIcon(MainButtonPicture(*main)));
        button->setText(QString());
    }
    button->move(toPixelsX(60), button->y());
}

QString MemberListName(const jet::RecordsetPtr& squadrons)
{
    QString name = FieldText(gRS, QStringLiteral("Last")) + QStringLiteral(", ")
        + FieldText(gRS, QStringLiteral("First"));
    // The lookup moves the current row of squadrons but leaves gRS where it is. A squadron that is
    // not found leaves the plain name.
    if (gUnitName == QLatin1String("District") && squadrons) {
        const long squadron = static_cast<long>(Val(FieldText(gRS, QStringLiteral("Squadron"))));
        squadrons->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(squadron)});
        if (!squadrons->NoMatch())
            name += QStringLiteral("  (") + FieldText(squadrons, QStringLiteral("Squad_Code")) + u')';
    }
    return name;
}

// An empty gRS returns early and leaves both the combo and ids as they were. Otherwise gRS ends
// past its last row, so a caller that needs a current member must position it again.
void FillNameCombo(std::vector<long>& ids, QComboBox* combo)
{
    if (IsEmptyRS(gRS))
        return;
    // A recordset may count only the rows visited so far; going to the last one first makes
    // RecordCount complete.
    gRS->MoveLast();
    // One more than the count, because ids[0] stays 0: three members give four elements, and list
    // entry 0 belongs to ids[1].
    ids.assign(gRS->RecordCount() + 1, 0);
    combo->clear();
    gRS->MoveFirst();
    for (size_t i = 1; !gRS->EOF_() && i < ids.size(); ++i, gRS->MoveNext()) {
        combo->addItem(MemberListName(gSquadRS));
        ids[i] = gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
    }
    combo->setCurrentIndex(0);
}

// Scans down for the first name that begins with the typed text, ignoring case. The column must be
// in ascending order, because a name with a later first letter ends the search. Only the first
// letter decides that: with Lee, Mason and Nolan in rows 1 to 3, typing "Md" passes Mason, stops
// at Nolan and steps back to row 2.
int FindInGrid(QWidget* form, long column)
{
    auto* grid = form->findChild<FlexGrid*>(QStringLiteral("Grid"));
    auto* txtFind = form->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    const QString typed = txtFind->text();
    if (typed.isEmpty())
        return grid->FixedRows();
    const QChar initial = typed.at(0).toUpper();
    int r = grid->FixedRows();
    try {
        for (; r < grid->Rows(); ++r) {
            const QString start = grid->TextMatrix(r, column).left(typed.size());
            if (start.compare(typed, Qt::CaseInsensitive) == 0)
                break;
            // A cell without a first letter ends the search where it stands.
            if (start.isEmpty())
                break;
            if (start.at(0).toUpper() > initial) {
                --r;
                break;
            }
        }
    } catch (const Error&) {
    }
    // The step back can land on a header row, and a search that runs out ends at Rows(). Both are
    // pulled into the data rows. The inner max keeps the upper bound from falling below the lower
    // one when the grid has no data rows, which std::clamp requires.
    return std::clamp(r, grid->FixedRows(), std::max(grid->FixedRows(), grid->Rows() - 1));
}

QString CertText()
{
    return CertText(FieldText(gRS, QStringLiteral("Cert")), FieldText(gRS, QStringLiteral("MemTypeStat")));
}

QString CertText(const QString& cert, const QString& memTypeStat)
{
    return memTypeStat == QLatin1String("ST10") ? cert.toLower() : cert;
}

void NoRecordsMsg()
{
    MsgBox(QStringLiteral("No records in this selection."), vbOKOnly | vbInformation);
}

void FitColumnWidths(
    QWidget* form, FlexGrid* grid, long hiddenCol, long colCount, GridState& state, long margin)
{
    int start = 0;
    // A hiddenCol of 100 or more means no column is hidden. Otherwise measuring starts at column
    // 1, so the zero width lasts only for column 0; any other column below colCount would get its
    // title's width back.
    if (hiddenCol < 100) {
        grid->setColWidth(hiddenCol, 0);
        start = 1;
    }
    const QFontMetrics metrics(form->font());
    long sum = 0;
    for (int k = start; k < colCount; ++k) {
        // A column without a title gets an empty text and thus zero width.
        const QString title = k < state.Titles.size() ? state.Titles.at(k) : QString();
        const int width = toTwipsX(metrics.horizontalAdvance(title));
        grid->setColWidth(k, width);
        sum += width;
    }
    auto* picture1 = form->findChild<QWidget*>(QStringLiteral("Picture1"));
    const int stripHeight = picture1 ? toTwipsY(picture1->height()) : 0;
    const long width = std::min<long>(sum + 250, toTwipsX(form->width()) - margin);
    const int scrollBar = TwipsPerPixelY() * form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The height takes every row to be as tall as row 0 and leaves space for a horizontal scroll
    // bar. It is capped at what remains of the form below the strip.
    const long height = std::min<long>(
        static_cast<long>(grid->RowHeight(0) + grid->GridLineWidth()) * grid->Rows() + scrollBar,
        toTwipsY(form->height()) - stripHeight);
    grid->Move(margin, stripHeight, width, height);
}

// The search starts at index 1, as index 0 belongs to no member. When gMemID is not in the list,
// the first data row is selected and row keeps the value the caller passed. On return found is
// true in either case, so it does not tell whether the member was there.
void FindMemberRow(
    const std::vector<long>& MemIDs, int& row, bool& found, bool& ready, FlexGrid* grid, int colOffset)
{
    found = false;
    if (gMemID != 0) {
        for (size_t i = 1; i < MemIDs.size(); ++i) {
            if (MemIDs[i] == gMemID) {
                row = static_cast<int>(i);
                found = true;
                // A window that opens its members only when a command
                // wants them has none to position yet.
                if (gRS)
                    findMember(gMemID);
                break;
            }
        }
    } else {
        row = grid->FixedRows();
        found = true;
    }
    if (!found) {
        grid->setTopRow(grid->FixedRows());
        grid->setRow(grid->FixedRows());
    } else {
        grid->setRow(row);
        grid->setTopRow(gGridTopRow != 0 ? gGridTopRow : row);
    }
    // Raised only after the row is set, so that positioning the grid does not count as the user
    // choosing a member.
    ready = true;
    grid->setCol(grid->FixedCols() + colOffset);
    grid->setColSel(grid->Cols() - 1);
    found = true;
}

void SelectMemberRow(
    const std::vector<long>& MemIDs, QString& criteria, bool& found, FlexGrid* grid, QWidget* editBox)
{
    const int row = grid->Row();
    // Moving within one row does nothing. Code that needs the member reloaded although the row
    // number is the same resets gGridRow to 0 first, as GridWindow does.
    if (row != gGridRow) {
        // A row outside MemIDs gives member 0. If the lookup in gRS then fails, gMemOrig is
        // cleared instead of loaded.
        gMemID = row >= 0 && static_cast<size_t>(row) < MemIDs.size() ? MemIDs[row] : 0;
        gGridTopRow = grid->TopRow();
        criteria = memberCriteria(gMemID);
        found = findMember(gMemID);
        if (found)
            LoadMemberRecord();
        else
            ClearMemberRecord(gMemOrig);
        editBox->setVisible(false);
    }
    gGridRow = row;
}

void EnableIfCol(FlexGrid* grid, QPushButton* button, int column)
{
    button->setEnabled(grid->Col() > column);
}

void BringCellIntoView(FlexGrid* grid)
{
    // A grid not on screen has no view to scroll.
    if (!grid->isVisible())
        return;
    const int row = grid->Row();
    if (row >= grid->FixedRows()) {
        if (row < grid->TopRow())
            grid->setTopRow(row);
        // One row at a time, so the cell ends up at the bottom edge, as a
        // keyboard move scrolls; a row taller than the view stops at the top.
        while (!grid->RowIsVisible(row) && grid->TopRow() < row) {
            // A top row that refuses to move, as at the end of the scroll range, would otherwise
            // keep the loop running forever. The column loop has the same guard.
            const int top = grid->TopRow();
            grid->setTopRow(top + 1);
            if (grid->TopRow() == top)
                break;
        }
    }
    const int col = grid->Col();
    if (col >= grid->FixedCols()) {
        if (col < grid->LeftCol())
            grid->setLeftCol(col);
        while (!grid->ColIsVisible(col) && grid->LeftCol() < col) {
            const int left = grid->LeftCol();
            grid->setLeftCol(left + 1);
            if (grid->LeftCol() == left)
                break;
        }
    }
}

// Text, column and row are handed back so that the caller knows which cell the edit belongs to
// even after the grid's current cell moves.
void PlaceEditBox(QString& cellText, int& column, int& row, QLineEdit* editBox, FlexGrid* grid)
{
    cellText = grid->Text();
    column = grid->Col();
    row = grid->Row();
    // Must come before the geometry is read, because scrolling changes CellLeft and CellTop.
    BringCellIntoView(grid);
    editBox->setGeometry(toPixelsX(grid->Left() + grid->CellLeft()), toPixelsY(grid->Top() + grid->CellTop()),
        toPixelsX(grid->CellWidth()), toPixelsY(grid->CellHeight()));
    editBox->setText(grid->Text());
    grid->setTabStop(false);
    editBox->setVisible(true);
}

QString StarIfEmpty(FlexGrid* grid)
{
    return grid->Text().isEmpty() ? QStringLiteral("*") : QString();
}

QString DateFromGrid(QString text)
{
    if (TrimBlanks(text).isEmpty())
        return {};
    DigitsOnly(text);
    // With month and day at two digits each, 03/15/2024 becomes 03152024 and then 20240315, whose
    // numeric order is the order of the dates.
    return text.right(4) + text.left(2) + text.mid(2, 2);
}

QString DateToGrid(QString text)
{
    if (TrimBlanks(text).isEmpty())
        return {};
    // The reverse cut: 20240315 gives 03, 15 and 2024, joined as 03/15/2024.
    return text.mid(4, 2) + u'/' + text.right(2) + u'/' + text.left(4);
}

void SortDateColumn(FlexGrid* grid, long column, GridState& state, bool ascending, long idCol, long row)
{
    sortColumn(grid, column, 0, state, ascending ? flexSortNumericAscending : flexSortNumericDescending,
        idCol, row, true, DateFromGrid, DateToGrid);
}

void SortNumberColumn(
    FlexGrid* grid, long column, long lastCol, GridState& state, bool ascending, long idCol, long row)
{
    sortColumn(grid, column, lastCol, state, ascending ? flexSortNumericAscending : flexSortNumericDescending,
        idCol, row, false, same, same);
}

void SortTextColumn(
    FlexGrid* grid, long column, long lastCol, GridState& state, bool ascending, long idCol, long row)
{
    sortColumn(grid, column, lastCol, state,
        ascending ? flexSortStringNoCaseAscending : flexSortStringNoCaseDescending, idCol, row, false, same,
        same);
}

void SortPhoneColumn(FlexGrid* grid, long column, GridState& state, bool ascending, long idCol, long row)
{
    sortColumn(grid, column, 0, state,
        ascending ? flexSortStringNoCaseAscending : flexSortStringNoCaseDescending, idCol, row, true, digits,
        phoneForGrid);
}

void SortZipColumn(FlexGrid* grid, long column, GridState& state, bool ascending, long idCol, long row)
{
    sortColumn(grid, column, 0, state,
        ascending ? flexSortStringNoCaseAscending : flexSortStringNoCaseDescending, idCol, row, true, digits,
        zipForGrid);
}

} // namespace kb
