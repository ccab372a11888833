// The report windows' sections (see ReportWindow.h): choosing a section,
// the member list with its find box, Add and Rem, and the cell editing in
// the edit box laid over the grid.
#include "addins/common/ReportWindow.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kbaddin {

// Carries the user's actions on the grid through to the report lists behind it. Add and Rem write
// the cells and the list entry side by side, while a cell edit runs from Grid_KeyPress through
// editBoxEvent and Edittext_KeyPress to ProcessEditText, which stores the text and rebuilds the
// grid with FillGrid. The section shown (mSection) decides whether the officer list or the
// window's own section procedures are used, and the cell noted when the edit opens decides where
// its text lands.
void ReportWindow::OptGrid_Click(int)
{
    Grid->hide();
    // Add looks at this flag first; left set, the next member would go to the activity text
    // instead of the grid.
    mActivity.Editing = false;
    mPubTouched = mEmailTouched = mTitleTouched = false;
    FillGrid();
    Grid->show();
}

void ReportWindow::shadeHeadings(int firstCol, long monoShade)
{
    const long shade = gColorScheme == QLatin1String("color") ? kb::RGB(133, 213, 222) : monoShade;
    for (int i = 1; i <= gOfficerList.Count(); ++i) {
        if (!gOfficerList(i).Heading)
            continue;
        Grid->setRow(i);
        Grid->setCol(firstCol);
        Grid->setRowSel(i);
        Grid->setColSel(Grid->Cols() - 1);
        // Fill style 1 spreads the colour over the whole selection, from firstCol to the last
        // column; it goes back to 0 so that later cell formatting touches one cell only.
        Grid->setFillStyle(1);
        Grid->setCellBackColor(shade);
        Grid->setFillStyle(0);
    }
}

void ReportWindow::fitGridHeight(int limit)
{
    const int scrollBar = kb::toTwipsY(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Each row is taken to be as high as row 0. With rows of 240 twips, lines of 15 and a scroll
    // bar of 255, ten rows need 10 * 255 + 255 = 2805 twips; a limit of 2500 would cut that to
    // 2500.
    const int height = (Grid->RowHeight(0) + kb::toTwipsY(Grid->GridLineWidth())) * Grid->Rows() + scrollBar;
    Grid->setHeight(std::min(height, limit));
}

// --- member list

void ReportWindow::txtFind_Change()
{
    cmbName->setCurrentIndex(FindInCombo(cmbName, txtFind->text()));
}

void ReportWindow::cmdAdd_Click()
{
    const int row = Grid->Row();
    if (!mActivity.Editing
        && (Grid->isHidden() || (mSection == 0 && gOfficerList(row).Heading) || (mSection > 0 && row == 0)))
        return;
    const int index = cmbName->currentIndex();
    // The ID list runs one ahead of the combo box: entry 0 has its ID in element 1. No selection,
    // or an entry past the list's end, gives ID 0.
    const long id = index >= 0 && size_t(index + 1) < gMemIDList.size() ? gMemIDList[size_t(index + 1)] : 0;
    MemberFields member;
    bool found = false;
    guarded("cmdAdd_Click", [&] { found = ReadMember(id, member); });
    if (!found)
        return;
    if (mActivity.Editing) {
        // Set before the topic is opened again: a pending name makes ActivityEntry::GotFocus put
        // the caret back where it stood instead of at the end of the text.
        mActivity.PendingName = PasteName(member);
        guarded("cmdAdd_Click", [&] {
            kb::Clipboard::Clear();
            kb::Clipboard::SetText(mActivity.PendingName);
        });
        OptActivities_Click(mActivity.Topic);
        return;
    }
    if (mSection > 0) {
        AddToSection(row, member);
        return;
    }
    // In an officer block the first row with an empty certificate number takes the member: in a
    // block of rows 3 to 6 with 3 and 4 filled, Add on row 4 fills row 5. When the block is full,
    // or the row is in no block, the selected row's holder is replaced.
    int target = row;
    for (const auto& [first, last] : kind_.OfficerBlocks) {
        if (row < first || row > last)
            continue;
        for (int r = first; r <= last; ++r) {
            if (Grid->TextMatrix(r, 1).trimmed().isEmpty()) {
                target = r;
                break;
            }
        }
    }
    if (target > gOfficerList.Count())
        return;
    OfficerRow& o = gOfficerList(target);
    SetHolder(o, member);
    Grid->setRow(target);
    Grid->setTextMatrix(target, 1, o.Cert);
    int c = kind_.OfficerLastCol;
    for (const QString& value : {o.Last, o.First, o.Rank, o.Grade})
        Grid->setTextMatrix(target, c++, value);
}

void ReportWindow::cmdRemove_Click()
{
    const int row = Grid->Row();
    if (Grid->isHidden() || row == 0 || (mSection == 0 && gOfficerList(row).Heading))
        return;
    if (kb::MsgBox(QStringLiteral("Confirm removal"), kb::vbYesNo | kb::vbQuestion, QStringLiteral("Remove Member"))
        != kb::vbYes)
        return;
    const int col = Grid->Col();
    for (int c = 1; c < Grid->Cols(); ++c)
        Grid->setTextMatrix(row, c, QString());
    if (mSection > 0) {
        RemoveFromSection(row);
    } else if (row <= gOfficerList.Count()) {
        OfficerRow& o = gOfficerList(row);
        // Only the holder's fields are emptied. The entry itself stays, so the rows below keep
        // matching their list entries.
        for (QString* value : {&o.Cert, &o.Last, &o.First, &o.Rank, &o.Grade})
            value->clear();
    }
    Grid->setRow(row);
    Grid->setCol(col);
}

// --- cell editing

void ReportWindow::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    const int row = Grid->Row();
    const int col = Grid->Col();
    if (!CellEditable(row, col))
        return;
    mEditCol = col;
    mEditRow = row;
    // The grid's corner is taken in the central widget's pixels, and the cell's position, held in
    // twips, is converted before it is added.
    const QPoint at = Grid->mapTo(centralWidget(), QPoint(0, 0));
    Edittext->setGeometry(at.x() + kb::toPixelsX(Grid->CellLeft()), at.y() + kb::toPixelsY(Grid->CellTop()),
        kb::toPixelsX(Grid->CellWidth()), kb::toPixelsY(Grid->CellHeight()));
    Edittext->setMaxLength(CellLimit(col));
    Edittext->setText(Grid->Text());
    if (kind_.GridDisabledWhileEditing)
        Grid->setEnabled(false);
    else
        Grid->setTabStop(false);
    Edittext->show();
    Edittext->raise();
    Edittext->setFocus();
    Edittext->setCursorPosition(int(Edittext->text().size()));
    EditMode();
}

void ReportWindow::Grid_DblClick()
{
    // The flag is used up here, so a right click suppresses one double-click and the next one
    // edits again.
    if (mRightClick) {
        mRightClick = false;
        return;
    }
    int enter = 13;
    Grid_KeyPress(enter);
}

void ReportWindow::enableCommands(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdAdd, cmdRemove, txtFind, cmbName})
        w->setEnabled(enabled);
    // Sections stay locked during an edit because the noted row and column belong to the section
    // shown; after a switch the text would be stored in another list.
    for (QRadioButton* o : OptGrid)
        o->setEnabled(enabled);
    mnuFile->setEnabled(enabled);
    mnuPrintPreview->setEnabled(enabled);
}

void ReportWindow::EditMode()
{
    enableCommands(false);
}

void ReportWindow::GridMode()
{
    enableCommands(true);
}

void ReportWindow::gridBack()
{
    Grid->setEnabled(true);
    Grid->setTabStop(true);
    Grid->setFocus();
}

void ReportWindow::Edittext_KeyPress(int& KeyAscii)
{
    mLastEditKey = KeyAscii;
    if (KeyAscii == 13 || KeyAscii == 9) {
        KeyAscii = 0;
        ProcessEditText();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        // Nothing was written to the cell or its list yet, so hiding the box is all it takes to
        // drop the edit. It is hidden before the grid gets the focus, as a visible box takes the
        // focus back.
        Edittext->hide();
        GridMode();
        gridBack();
    } else {
        EditKey(KeyAscii);
    }
}

bool ReportWindow::editBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
            : key->key() == Qt::Key_Tab                                        ? 9
            : key->key() == Qt::Key_Escape                                     ? 27
            : key->key() == Qt::Key_Backspace                                  ? 8
            : key->text().isEmpty()                                            ? -1
                                                                               : key->text().at(0).unicode();
        if (code < 0)
            return false;
        // Edittext_KeyPress may change the code: 0 means the key is used up, another value
        // replaces the typed character, and an unchanged one is left to the box. If EditKey turned
        // 97 into 65, "A" would be inserted and the typed "a" dropped.
        const int typed = code;
        Edittext_KeyPress(code);
        if (code == 0)
            return true;
        if (code != typed) {
            Edittext->insert(QString(QChar(code)));
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        if (Edittext->isVisible())
            Edittext_KeyUp();
        return false;
    case QEvent::MouseButtonDblClick:
        ProcessEditText();
        return true;
    case QEvent::FocusOut:
        // An edit ends only by Enter, Tab, Escape or a double-click.
        if (Edittext->isVisible() && !unloaded_)
            QMetaObject::invokeMethod(
                Edittext,
                [this] {
                    // Runs from the event queue, once the focus change is over, so the edit may
                    // have ended by then and the box is tested again.
                    if (Edittext->isVisible())
                        Edittext->setFocus();
                },
                Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

void ReportWindow::ProcessEditText()
{
    const QString t = Edittext->text().trimmed();
    Grid->setTextMatrix(mEditRow, mEditCol, t);
    // Must come before FillGrid, which reads the lists; the other way round the grid would show
    // the old value again.
    StoreEdit(t);
    Edittext->hide();
    // The grid is rebuilt from the lists; an error doing so leaves the
    // window in grid mode.
    kb::skipErrors([&] {
        GridMode();
        FillGrid();
        Grid->setRow(mEditRow);
        Grid->setCol(mEditCol);
        Grid->show();
        gridBack();
    });
}

} // namespace kbaddin
