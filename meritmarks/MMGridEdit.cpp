// Editing the worksheet in place: the editor each column opens (edit box,
// course list, session spinner, tag toggle, status pop-up), accepting an
// edit into NewMM and writing it, and the grid's own events.
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/KeyFilters.h"
#include "core/MouseWheel.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMGrid.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace kb {

namespace {

// Runs an in-place edit from the key or click that opens it to the database write. The event
// filter turns key presses into character codes and hands them to the handler of the open editor;
// openEditor picks that editor by column. Whatever the editor, an accepted value ends in
// ProcessEditText, which changes NewMM, derives the status and writes. GridLoaded is the shared
// guard: while it is false, cell moves and list changes made by code are ignored. EditRow and
// EditCol remember the cell to return to.
constexpr int kKeyEscape = 27;
// The spinner's lowest value: counts run from 0 to minus this.
constexpr int kSpinMin = -99;

bool isCountColumn(int col)
{
    return col == MMGrid::colC1taught || col == MMGrid::colC1proct || col == MMGrid::colC2taught
        || col == MMGrid::colC2proct;
}

// The character code a key press stands for: Enter 13, Escape 27,
// backspace 8, a typed character its code; 0 for every other key.
int keyAscii(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyEnter;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Backspace:
        return kKeyBackspace;
    default:
        // Control characters count too (Ctrl+V is 22), as typed keys do.
        return key->text().size() == 1 ? key->text().front().unicode() : 0;
    }
}

QString countCell(long count)
{
    return QString::number(count);
}

} // namespace

void MMGrid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii == kKeyEnter)
        openEditor();
    KeyAscii = 0;
}

// Relies on Grid_MouseDown having noted the button beforehand, so that a double click with the
// right button opens nothing.
void MMGrid::Grid_DblClick()
{
    if (RightButtonDown || Grid->Col() == colSquadron)
        return;
    openEditor();
}

void MMGrid::Grid_MouseDown(int Button)
{
    RightButtonDown = Button == vbRightButton;
}

void MMGrid::Grid_GotFocus()
{
    EditCol = Grid->Col();
    EditRow = Grid->Row();
    if (EditCol == colMemo && EditRow >= kHeaderRows) {
        Grid->setRowHeight(EditRow, kMemoRowHeight);
        tallRow_ = EditRow;
    }
}

void MMGrid::Grid_SelChange()
{
    CollapseRowSel(Grid);
}

// The remembered row may be gone after the list has shrunk, so the index is checked against Rows()
// before its height is touched.
void MMGrid::resetTallRow()
{
    if (tallRow_ >= kHeaderRows && tallRow_ < Grid->Rows())
        Grid->setRowHeight(tallRow_, -1);
    tallRow_ = -1;
}

// Keeps three things in step with the current cell: the one tall memo row, gMemID with the
// position of gMMRS, and the hidden state of the editors. ProcessEditText also calls it directly,
// to stand on the right record before it changes anything.
void MMGrid::Grid_RowColChange()
{
    if (!GridLoaded)
        return;
    try {
        resetTallRow();
        const int row = Grid->Row();
        if (Grid->Col() == colMemo && row >= kHeaderRows) {
            Grid->setRowHeight(row, kMemoRowHeight);
            tallRow_ = row;
        }
        // RowMemID is indexed by the grid row itself, without taking off the header rows; a row
        // outside it gives member 0.
        gMemID = row >= 0 && row < static_cast<int>(RowMemID.size()) ? RowMemID[row] : 0;
        gMMRS->MoveFirst();
        gMMRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(gMemID)});
        hideEditors();
        GridMode();
        CurMM2DB();
    } catch (const Error&) {
        // Selecting a row ends quietly; what was done stays done.
    }
}

// Tag and status are handled on the spot, the memo has its own editor, and the remaining columns
// share EditText, with the course list or the spinner on top where the column calls for it.
// Columns left of colTag and the header rows cannot be edited.
void MMGrid::openEditor()
{
    const int col = Grid->Col();
    if (col < colTag || Grid->Row() < kHeaderRows)
        return;
    // A cell moved to from code is not scrolled to by the grid itself.
    BringCellIntoView(Grid);
    // The cell's position is relative to the grid and in twips, so the grid's own offset is added
    // before converting to pixels.
    const int gridLeft = toPixelsX(Grid->Left() + Grid->CellLeft());
    const int gridTop = toPixelsY(Grid->Top() + Grid->CellTop());
    if (col == colTag) {
        // The new tag is the opposite of what the cell shows: a blank cell gives a star and true,
        // a star gives a blank and false. UpdateTag then stores NewTagValue.
        NewTagValue = TrimBlanks(Grid->Text()).isEmpty();
        Grid->setText(NewTagValue ? QStringLiteral("*") : QString());
        UpdateTag();
        return;
    }
    if (col == colStatus) {
        if (Grid->Text() == QStringLiteral("No Data"))
            return;
        SetPopup();
        NewMMclear();
        NewMM2CurMM();
        mnuMMstatus->popup(Client->mapToGlobal(QPoint(gridLeft - mnuMMstatus->sizeHint().width(), gridTop)));
        return;
    }
    if (col == colMemo) {
        openMemoEditor(gridLeft, gridTop);
        return;
    }
    if (col == colC1name || col == colC2name) {
        // With GridLoaded false, cmbCourses_Click returns at once, so positioning the list below
        // is not mistaken for a choice.
        GridLoaded = false;
        cmbCourses->move(gridLeft, gridTop);
        QString name;
        const QString code = TrimBlanks(Grid->Text());
        // The cell holds the course's abbreviation but the list shows names, so the code is
        // translated first. takeCourse does the reverse.
        for (courseRS_->MoveFirst(); !courseRS_->EOF_(); courseRS_->MoveNext()) {
            if (FieldText(courseRS_, QStringLiteral("Course_Abrv")) == code) {
                name = FieldText(courseRS_, QStringLiteral("Course_Name"));
                break;
            }
        }
        // findText gives -1 for an unknown name, which max turns into entry 0. The index is then
        // remembered so that Enter on an unmoved list can be told from a choice.
        cmbCourses->setCurrentIndex(std::max(0, cmbCourses->findText(name, Qt::MatchExactly)));
        courseOpenIndex_ = cmbCourses->currentIndex();
        cmbCourses->show();
        cmbCourses->raise();
        GridLoaded = true;
    } else if (isCountColumn(col)) {
        // As tall as the cell and as wide as the style draws it, so that it
        // stands inside the cell's right edge from the first opening on
        // (a bar never shown still has the size of a new widget).
        VScroll1->resize(VScroll1->sizeHint().width(), toPixelsY(Grid->CellHeight()));
        VScroll1->move(gridLeft + toPixelsX(Grid->CellWidth()) - VScroll1->width(), gridTop);
        if (Val(Grid->Text()) > -kSpinMin)
            Grid->setText(QString::number(-kSpinMin));
        // The bar holds the count negated, because a scroll bar's up arrow lowers its value: a
        // count of 5 is stored as -5, and one step up gives -6, shown as 6 by VScroll1_Change.
        VScroll1->setValue(-static_cast<int>(Val(Grid->Text())));
        VScroll1->show();
    }
    PlaceEditBox(EditCellText, EditCol, EditRow, EditText, Grid);
    Grid->setEnabled(false);
    EditMode();
    EditText->raise();
    VScroll1->raise();
    cmbCourses->raise();
    // Focus goes to EditText first; for a course column EditText_GotFocus passes it on to the
    // list, and for a count column the spinner takes it below.
    EditText->setFocus();
    if (isCountColumn(col))
        VScroll1->setFocus();
}

void MMGrid::openMemoEditor(int left, int top)
{
    EditCellText = Grid->Text();
    EditCol = Grid->Col();
    EditRow = Grid->Row();
    // The row must be tall before CellHeight is read, since the editor takes its size from the
    // cell.
    Grid->setRowHeight(EditRow, kMemoRowHeight);
    tallRow_ = EditRow;
    // The tall cell, as far as the window reaches below it.
    const int height = std::min(toPixelsY(Grid->CellHeight()), Client->height() - top);
    // For example, a cell 133 pixels high with 50 pixels left below its top gives an editor 50
    // high; with only 10 left, it still gets two lines of text and runs past the edge.
    MemoText->setGeometry(left, top, toPixelsX(Grid->CellWidth()), std::max(height, fontMetrics().height() * 2));
    MemoText->setPlainText(Grid->Text().trimmed());
    MemoText->moveCursor(QTextCursor::End);
    Grid->setTabStop(false);
    Grid->setEnabled(false);
    EditMode();
    MemoText->show();
    MemoText->raise();
    MemoText->setFocus();
}

void MMGrid::hideEditors()
{
    EditText->hide();
    MemoText->hide();
    VScroll1->hide();
    cmbCourses->hide();
}

// Drops the edit without touching NewMM or the record. The grid is enabled before it is given the
// focus, as a disabled widget cannot take it.
void MMGrid::cancelEdit()
{
    hideEditors();
    GridMode();
    Grid->setEnabled(true);
    Grid->setFocus();
}

// Accepts the open edit. The text is still readable after Grid_RowColChange has hidden the
// editors, since hiding does not clear them. One field of NewMM is changed according to the
// current column, then the counts and the status are brought into line with it, and the record is
// written only if Changed was set.
void MMGrid::ProcessEditText()
{
    Grid_RowColChange();
    // From here on NewMM must hold the row's stored values, because the cases below compare the
    // typed text with them and leave the other fields as they are.
    NewMMclear();
    NewMM2CurMM();
    bool Changed = false;
    switch (Grid->Col()) {
    case colC1name:
        EnterCourseName(NewMM.MM_C1name, Changed);
        break;
    case colC2name:
        EnterCourseName(NewMM.MM_C2name, Changed);
        break;
    case colC1taught:
        EnterCourseData(NewMM.MM_C1taught, Changed);
        break;
    case colC1proct:
        EnterCourseData(NewMM.MM_C1proct, Changed);
        break;
    case colC2taught:
        EnterCourseData(NewMM.MM_C2taught, Changed);
        break;
    case colC2proct:
        EnterCourseData(NewMM.MM_C2proct, Changed);
        break;
    case colMemo: {
        QString text = MemoText->toPlainText();
        QString cleaned;
        StripCRLF(text, cleaned);
        MemoText->setPlainText(cleaned);
        const QString memo = cleaned.left(kMMMemoWidth);
        // A memo that differs only in the blanks TrimBlanks removes keeps its stored text, yet
        // Changed is set either way, so accepting a memo leads to a write.
        if (TrimBlanks(memo) != TrimBlanks(NewMM.MM_Memo))
            NewMM.MM_Memo = memo;
        if (!TrimBlanks(NewMM.MM_Memo).isEmpty() && TrimBlanks(NewMM.MM_Prec) == QStringLiteral("E"))
            NewMM.MM_Prec = QStringLiteral("N");
        Grid->setText(NewMM.MM_Memo);
        Changed = true;
        break;
    }
    default:
        break;
    }
    // The code below moves the current cell itself. Without this guard each move could make
    // Grid_RowColChange look up the record again in the middle of the edit.
    GridLoaded = false;
    // A course without a code keeps no sessions.
    const int row = Grid->Row();
    // This covers a code just blanked as well as sessions typed where no course stands: entering 5
    // as taught beside an empty code sets it straight back to 0.
    const auto clearCounts = [&](const QString& code, long& proct, int proctCol, long& taught, int taughtCol) {
        if (!TrimBlanks(code).isEmpty())
            return;
        for (auto [count, column] : {std::pair<long*, int> {&proct, proctCol}, {&taught, taughtCol}}) {
            if (*count > 0) {
                *count = 0;
                Grid->setTextMatrix(row, column, QStringLiteral("0"));
                Changed = true;
            }
        }
    };
    clearCounts(NewMM.MM_C1name, NewMM.MM_C1proct, colC1proct, NewMM.MM_C1taught, colC1taught);
    clearCounts(NewMM.MM_C2name, NewMM.MM_C2proct, colC2proct, NewMM.MM_C2taught, colC2taught);
    Grid->setEnabled(true);
    if (Changed) {
        // The sum only tells an empty record from a filled one. No codes, no sessions and no memo
        // give 0 and status E; a memo of four characters alone gives 4, which turns E into N.
        // Other statuses are left alone when there is data.
        const long data = TrimBlanks(NewMM.MM_C1name).size() + TrimBlanks(NewMM.MM_C2name).size()
            + NewMM.MM_C1taught + NewMM.MM_C2taught + NewMM.MM_C1proct + NewMM.MM_C2proct
            + TrimBlanks(NewMM.MM_Memo).size();
        if (data == 0)
            NewMM.MM_Prec = QStringLiteral("E");
        else if (TrimBlanks(NewMM.MM_Prec) == QStringLiteral("E"))
            NewMM.MM_Prec = QStringLiteral("N");
        Grid->setCol(colStatus);
        StatusText(QStringLiteral("ET"));
        // CurMM still holds the values from before the edit, so after a failed write the row is
        // redrawn from it and does not show what was not stored.
        if (!UpdateMM())
            showRecord(row, CurMM);
    }
    Grid->setRow(EditRow);
    Grid->setCol(EditCol);
    Grid->setFocus();
    GridLoaded = true;
}

void MMGrid::showRecord(int row, const MeritMarkRecord& record)
{
    Grid->setTextMatrix(row, colC1name, TrimBlanks(record.MM_C1name));
    Grid->setTextMatrix(row, colC1taught, countCell(record.MM_C1taught));
    Grid->setTextMatrix(row, colC1proct, countCell(record.MM_C1proct));
    Grid->setTextMatrix(row, colC2name, TrimBlanks(record.MM_C2name));
    Grid->setTextMatrix(row, colC2taught, countCell(record.MM_C2taught));
    Grid->setTextMatrix(row, colC2proct, countCell(record.MM_C2proct));
    Grid->setTextMatrix(row, colMemo, record.MM_Memo);
    Grid->setTextMatrix(row, colPrec, TrimBlanks(record.MM_Prec));
    Grid->setTextMatrix(row, colStatus, StatusWords(TrimBlanks(record.MM_Prec)));
}

// The typed code is cut and padded to kMMCourseWidth before the comparison. Code has to be held at
// that same width, or an untouched code would count as a change.
void MMGrid::EnterCourseName(QString& Code, bool& Changed)
{
    const QString typed = FixedWidth(EditText->text().left(kMMCourseWidth), kMMCourseWidth);
    if (typed == Code)
        return;
    Code = typed;
    Grid->setText(TrimBlanks(typed));
    if (TrimBlanks(NewMM.MM_Prec) == QStringLiteral("E"))
        NewMM.MM_Prec = QStringLiteral("N");
    Changed = true;
}

// The ceiling is applied to the box before the value is read, so 120 becomes 99 in the box, in
// Count and in the cell alike. An equal value leaves Changed alone and causes no write.
void MMGrid::EnterCourseData(long& Count, bool& Changed)
{
    if (Val(EditText->text()) > -kSpinMin)
        EditText->setText(QString::number(-kSpinMin));
    const double typed = Val(EditText->text());
    if (typed == Count)
        return;
    Count = std::lround(typed);
    Grid->setText(EditText->text());
    Changed = true;
}

// Writes to the eligible members in gRS, not to the merit-mark record. If the member is not found
// there, the star that openEditor has already drawn is taken back.
void MMGrid::UpdateTag()
{
    try {
        const qlonglong id = static_cast<qlonglong>(Val(Grid->TextMatrix(Grid->Row(), colID)));
        ensureEligible();
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {id});
        if (gRS->NoMatch()) {
            Grid->setText(QString());
            return;
        }
        gRS->Edit();
        gRS->Fields(QStringLiteral("Tag")) = NewTagValue;
        gDBchanged = true;
        gRS->Update();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, UpdateTag"));
    }
}

void MMGrid::MouseWheel(long Delta)
{
    skipErrors([&] { Grid->setTopRow(ScrollGrid(Delta)); });
}

void MMGrid::EditText_KeyPress(int& KeyAscii)
{
    EditLastKey = KeyAscii;
    if (KeyAscii == kKeyEnter) {
        ProcessEditText();
        return;
    }
    if (KeyAscii == kKeyEscape) {
        cancelEdit();
        return;
    }
    // KeyAscii is passed by reference: the filter may alter it, and eventFilter swallows the key
    // when it comes back as 0.
    if (isCountColumn(Grid->Col()))
        KeyDigits(KeyAscii, false);
}

void MMGrid::EditText_KeyUp()
{
    if (EditLastKey == kKeyBackspace || EditLastKey == 0 || EditLastKey == kKeyEnter)
        return;
    if (isCountColumn(Grid->Col()))
        EditText->end(false);
}

void MMGrid::MemoText_KeyPress(int& KeyAscii)
{
    EditLastKey = KeyAscii;
    if (KeyAscii == kKeyEnter) {
        ProcessEditText();
        return;
    }
    if (KeyAscii == kKeyEscape)
        cancelEdit();
}

// QPlainTextEdit has no length limit of its own, so surplus text is cut once a key is released.
// Text that gets in without a key, such as a paste by mouse, is cut by ProcessEditText at the
// latest.
void MMGrid::MemoText_KeyUp()
{
    if (EditLastKey == kKeyBackspace || EditLastKey == 0 || EditLastKey == kKeyEnter)
        return;
    if (MemoText->toPlainText().size() <= kMMMemoWidth)
        return;
    MemoText->setPlainText(MemoText->toPlainText().left(kMMMemoWidth));
    MemoText->moveCursor(QTextCursor::End);
    QApplication::beep();
}

void MMGrid::EditText_DblClick()
{
    if (Grid->Col() != colStatus)
        ProcessEditText();
}

void MMGrid::EditText_GotFocus()
{
    const int col = Grid->Col();
    if (col == colC1name || col == colC2name)
        cmbCourses->setFocus();
    else
        EditText->end(false);
}

// Keys other than Enter mark the next list change as mere movement, which cmbCourses_Click then
// does not accept.
void MMGrid::cmbCourses_KeyDown(int KeyCode)
{
    CourseKeyNav = KeyCode != kKeyEnter;
}

void MMGrid::cmbCourses_KeyPress(int KeyAscii)
{
    if (KeyAscii == kKeyEnter) {
        CourseKeyNav = false;
        // Enter on the list as it opened chooses nothing: a code the list
        // does not know opens on the blank entry and must not be wiped
        // with its sessions. A list moved by key is a choice, even back to
        // the entry it opened on.
        if (cmbCourses->currentIndex() == courseOpenIndex_)
            cancelEdit();
        else
            cmbCourses_Click();
    } else if (KeyAscii == kKeyEscape) {
        cancelEdit();
    }
}

// Pressing the down arrow sets CourseKeyNav, so the change it causes only clears the flag and the
// list stays open. A click with the mouse, or Enter on a moved list, finds the flag clear and
// takes the course.
void MMGrid::cmbCourses_Click()
{
    if (!GridLoaded)
        return;
    if (CourseKeyNav) {
        CourseKeyNav = false;
        return;
    }
    takeCourse();
}

// The course travels through EditText, where EnterCourseName picks it up. A blank choice empties
// the code, and ProcessEditText then sets that course's sessions to 0 as well.
void MMGrid::takeCourse()
{
    const QString chosen = TrimBlanks(cmbCourses->currentText());
    if (chosen.isEmpty()) {
        EditText->clear();
    } else {
        for (courseRS_->MoveFirst(); !courseRS_->EOF_(); courseRS_->MoveNext()) {
            if (FieldText(courseRS_, QStringLiteral("Course_Name")) == chosen) {
                EditText->setText(FieldText(courseRS_, QStringLiteral("Course_Abrv")));
                break;
            }
        }
    }
    ProcessEditText();
}

void MMGrid::VScroll1_Change()
{
    EditText->setText(QString::number(-VScroll1->value()));
}

void MMGrid::VScroll1_KeyPress(int KeyAscii)
{
    if (KeyAscii == kKeyEscape || KeyAscii == kKeyEnter)
        EditText_KeyPress(KeyAscii);
}

// Returning true ends a key here, so neither the editor nor the dialog sees it; returning false
// lets the widget handle it as usual. Enter and Escape are ended this way in each editor.
bool MMGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyPress = event->type() == QEvent::KeyPress;
    if (watched == EditText) {
        if (keyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            int code = keyAscii(key);
            // Keys without a character code, such as the arrows, go straight to the edit box and
            // leave EditLastKey as it was.
            if (code == 0)
                return false;
            if (code == u'"')
                KeyNoDoubleQuote(code);
            const int typed = code;
            EditText_KeyPress(code);
            if (typed == kKeyEnter || typed == kKeyEscape || code == 0)
                return true;
            // If a filter replaced the character, the substitute is inserted by hand and the
            // original key is swallowed; otherwise both would appear.
            if (code != keyAscii(key)) {
                EditText->insert(QString(QChar(code)));
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::KeyRelease)
            EditText_KeyUp();
        else if (event->type() == QEvent::MouseButtonDblClick)
            EditText_DblClick();
        else if (event->type() == QEvent::FocusIn)
            EditText_GotFocus();
        return false;
    }
    if (watched == MemoText) {
        if (keyPress) {
            int code = keyAscii(static_cast<QKeyEvent*>(event));
            if (code == u'"') {
                KeyNoDoubleQuote(code);
                MemoText->insertPlainText(QString(QChar(code)));
                return true;
            }
            const int typed = code;
            MemoText_KeyPress(code);
            return typed == kKeyEnter || typed == kKeyEscape;
        }
        if (event->type() == QEvent::KeyRelease)
            MemoText_KeyUp();
        return false;
    }
    if (watched == cmbCourses && keyPress) {
        // Once the keys so far moved the list, it no longer stands as it
        // opened, wherever it ends.
        if (cmbCourses->currentIndex() != courseOpenIndex_)
            courseOpenIndex_ = -1;
        const int code = keyAscii(static_cast<QKeyEvent*>(event));
        cmbCourses_KeyDown(code);
        if (code == kKeyEnter || code == kKeyEscape) {
            cmbCourses_KeyPress(code);
            return true;
        }
        return false;
    }
    if (watched == VScroll1 && keyPress) {
        const int code = keyAscii(static_cast<QKeyEvent*>(event));
        if (code == kKeyEnter || code == kKeyEscape) {
            VScroll1_KeyPress(code);
            return true;
        }
        return false;
    }
    // The click is not swallowed: after txtFind_Click has run, the event goes on to the base
    // class.
    if (watched == txtFind && event->type() == QEvent::MouseButtonPress)
        txtFind_Click();
    return QDialog::eventFilter(watched, event);
}

} // namespace kb
