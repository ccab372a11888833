// The district report window's two sections: the grid built from the
// officer or council list, Add and Rem with the member list and its find
// box, and the cell editing.
#include "addins/district_history/K536grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kbaddin {

namespace {

int oWidth(const QWidget* w, int n, const QString& extra = {})
{
    return kb::toTwipsX(QFontMetrics(w->font()).horizontalAdvance(QString(n, u'O') + extra));
}

} // namespace

void K536grid::OptGrid_Click(int)
{
    Grid->hide();
    mActivity.Editing = false;
    PubPending = TitlePending = false;
    FillGrid();
    Grid->show();
}

void K536grid::GridHeader()
{
    struct Column {
        const char* title;
        int os;
        const char* extra;
    };
    const auto header = [this](std::initializer_list<Column> columns) {
        int c = 0;
        for (const Column& column : columns) {
            Grid->setTextMatrix(0, c, QString::fromLatin1(column.title));
            Grid->setColWidth(c, oWidth(Grid, column.os, QLatin1String(column.extra)));
            ++c;
        }
    };
    kb::skipErrors([&] {
        if (OptGrid[0]->isChecked()) {
            Grid->setRows(std::max(gOfficerList.Count() + 1, 3));
            Grid->setCols(6);
            Grid->setFixedRows(2);
            Grid->setFixedCols(2);
            Grid->setRows(gOfficerList.Count() + 1);
            header({{"Office", 17, ""}, {"Cert.No.", 6, "i"}, {"Last", 10, ""}, {"First", 10, ""}, {"Rnk", 6, ""},
                {"Grd", 3, ""}});
            Grid->setColAlignment(4, 0);
        } else if (OptGrid[1]->isChecked()) {
            Grid->setRows(std::max<int>(SquadCount + 1, 2));
            Grid->setCols(8);
            Grid->setFixedRows(1);
            Grid->setFixedCols(4);
            header({{"Squadron", 18, ""}, {"Sqd No", 6, ""}, {"ActMem", 6, ""}, {"Cert", 6, ""}, {"Last", 10, ""},
                {"First", 10, ""}, {"Rnk", 4, ""}, {"Grd", 3, ""}});
        }
    });
}

void K536grid::FillGrid()
{
    Grid->Clear();
    Grid->setEnabled(true);
    Grid->hide();
    GridHeader();
    if (OptGrid[0]->isChecked()) {
        GridSection = 0;
        Frame2->setTitle(QStringLiteral("Elected,  Appointed and Other Officers "));
        for (int i = 1; i <= gOfficerList.Count(); ++i) {
            const OfficerRow& o = gOfficerList(i);
            int c = 0;
            for (const QString& value : {o.Office, o.Cert, o.Last, o.First, o.Rank, o.Grade})
                Grid->setTextMatrix(i, c++, value);
        }
        const long shade = gColorScheme == QLatin1String("color") ? kb::RGB(133, 213, 222)
                                                                    : kb::vbMenuBar;
        for (int i = 1; i <= gOfficerList.Count(); ++i) {
            if (!gOfficerList(i).Heading)
                continue;
            Grid->setRow(i);
            Grid->setCol(1);
            Grid->setRowSel(i);
            Grid->setColSel(Grid->Cols() - 1);
            Grid->setFillStyle(1);
            Grid->setCellBackColor(shade);
            Grid->setFillStyle(0);
        }
        Grid->setRow(Grid->FixedRows() < Grid->Rows() ? Grid->FixedRows() : 0);
        Grid->setColSel(Grid->Col());
        Grid->setRowSel(Grid->Row());
    } else if (OptGrid[1]->isChecked()) {
        GridSection = 1;
        Frame2->setTitle(QStringLiteral("Council Members - The Council also Includes the District Bridge Officers"));
        for (int i = 1; i <= gCouncilList.Count(); ++i) {
            const CouncilRow& r = gCouncilList(i);
            int c = 0;
            for (const QString& value : {r.Squadron, r.SqdNo, r.ActMem, r.Cert, r.Last, r.First, r.Rank, r.Grade})
                Grid->setTextMatrix(i, c++, value);
        }
    }
    const int scrollBar = kb::toTwipsY(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int line = kb::toTwipsY(Grid->GridLineWidth());
    const int height = (Grid->RowHeight(0) + line) * Grid->Rows() + scrollBar;
    Grid->setHeight(std::min(height, kb::toTwipsY(Frame2->height()) - 400));
    int width = 750;
    for (int c = 0; c < Grid->Cols(); ++c)
        width += Grid->ColWidth(c) + kb::toTwipsX(Grid->GridLineWidth());
    Grid->setWidth(std::min(width, kb::toTwipsX(Frame2->width()) - 1236));
    Grid->show();
}

// --- member list

void K536grid::txtFind_Change()
{
    cmbName->setCurrentIndex(FindInCombo(cmbName, txtFind->text()));
}

void K536grid::cmdAdd_Click()
{
    const int row = Grid->Row();
    const bool officers = OptGrid[0]->isChecked();
    if (!mActivity.Editing
        && (Grid->isHidden() || (officers && gOfficerList(row).Heading) || (!officers && row == 0)))
        return;
    const int index = cmbName->currentIndex();
    const long id = index >= 0 && size_t(index + 1) < gMemIDList.size() ? gMemIDList[size_t(index + 1)] : 0;
    MemberFields member;
    bool found = false;
    guarded("cmdAdd_Click", [&] { found = ReadMember(id, member); });
    if (!found)
        return;
    if (mActivity.Editing) {
        mActivity.PendingName = PasteName(member);
        guarded("cmdAdd_Click", [&] {
            kb::Clipboard::Clear();
            kb::Clipboard::SetText(mActivity.PendingName);
        });
        optActivities_Click(mActivity.Topic);
        return;
    }
    if (!officers) {
        if (row > gCouncilList.Count())
            return;
        CouncilRow& r = gCouncilList(row);
        r.Cert = member.Cert;
        r.Last = member.Last;
        r.First = member.First;
        r.Rank = member.Rank;
        r.Grade = member.Grade;
        int c = 3;
        for (const QString& value : {r.Cert, r.Last, r.First, r.Rank, r.Grade})
            Grid->setTextMatrix(row, c++, value);
        SaveDistrictReport();
        FillGrid();
        return;
    }
    int target = row;
    for (const auto& [first, last] : {std::pair {22, 30}, std::pair {32, 39}}) {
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
    o.Cert = member.Cert;
    o.Last = member.Last;
    o.First = member.First;
    o.Rank = member.Rank;
    o.Grade = member.Grade;
    Grid->setRow(target);
    int c = 1;
    for (const QString& value : {o.Cert, o.Last, o.First, o.Rank, o.Grade})
        Grid->setTextMatrix(target, c++, value);
}

void K536grid::cmdRemove_Click()
{
    const int row = Grid->Row();
    const bool officers = OptGrid[0]->isChecked();
    if (Grid->isHidden() || row == 0 || (officers && gOfficerList(row).Heading))
        return;
    if (kb::MsgBox(QStringLiteral("Confirm removal"), kb::vbYesNo | kb::vbQuestion, QStringLiteral("Remove Member"))
        != kb::vbYes)
        return;
    const int col = Grid->Col();
    for (int c = 1; c < Grid->Cols(); ++c)
        Grid->setTextMatrix(row, c, QString());
    if (officers) {
        if (row <= gOfficerList.Count()) {
            OfficerRow& o = gOfficerList(row);
            for (QString* value : {&o.Cert, &o.Last, &o.First, &o.Rank, &o.Grade})
                value->clear();
        }
    } else if (row <= gCouncilList.Count()) {
        CouncilRow& r = gCouncilList(row);
        for (QString* value : {&r.Cert, &r.Last, &r.First, &r.Rank, &r.Grade})
            value->clear();
        SaveDistrictReport();
        FillGrid();
    }
    Grid->setRow(row);
    Grid->setCol(col);
}

// --- cell editing

void K536grid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    const int row = Grid->Row();
    const int col = Grid->Col();
    if (row == 0 || (OptGrid[0]->isChecked() && gOfficerList(row).Heading))
        return;
    EditCol = col;
    EditRow = row;
    const QPoint at = Grid->mapTo(centralWidget(), QPoint(0, 0));
    Edittext->setGeometry(at.x() + kb::toPixelsX(Grid->CellLeft()), at.y() + kb::toPixelsY(Grid->CellTop()),
        kb::toPixelsX(Grid->CellWidth()), kb::toPixelsY(Grid->CellHeight()));
    Edittext->setText(Grid->Text());
    Grid->setEnabled(false);
    Edittext->show();
    Edittext->raise();
    Edittext->setFocus();
    Edittext->setCursorPosition(int(Edittext->text().size()));
    EditMode();
}

void K536grid::Grid_DblClick()
{
    if (mRightClick) {
        mRightClick = false;
        return;
    }
    int enter = 13;
    Grid_KeyPress(enter);
}

void K536grid::EditMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdAdd, cmdRemove, txtFind, cmbName, OptGrid[0], OptGrid[1]})
        w->setEnabled(false);
    mnuFile->setEnabled(false);
    mnuPrintPreview->setEnabled(false);
}

void K536grid::GridMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdAdd, cmdRemove, txtFind, cmbName, OptGrid[0], OptGrid[1]})
        w->setEnabled(true);
    mnuFile->setEnabled(true);
    mnuPrintPreview->setEnabled(true);
}

void K536grid::Edittext_KeyPress(int& KeyAscii)
{
    // Every other key passes: the district grid has no column with a
    // certificate or grade key rule.
    if (KeyAscii == 13 || KeyAscii == 9) {
        KeyAscii = 0;
        ProcessEditText();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        Edittext->hide();
        GridMode();
        Grid->setEnabled(true);
        Grid->setFocus();
    }
}

bool K536grid::editBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
            : key->key() == Qt::Key_Tab                                         ? 9
            : key->key() == Qt::Key_Escape                                      ? 27
                                                                                : 0;
        if (!code)
            return false;
        Edittext_KeyPress(code);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        ProcessEditText();
        return true;
    case QEvent::FocusOut:
        // An edit ends only by Enter, Tab, Escape or a double-click.
        if (Edittext->isVisible() && !unloaded_)
            QMetaObject::invokeMethod(Edittext, [this] {
                if (Edittext->isVisible())
                    Edittext->setFocus();
            }, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

void K536grid::ProcessEditText()
{
    const QString t = Edittext->text().trimmed();
    Grid->setTextMatrix(EditRow, EditCol, t);
    // Only the holder's name, rank and grade are kept; the grid is rebuilt
    // from the lists, so an edit of another column vanishes.
    QString* field = nullptr;
    if (GridSection == 1 && EditRow <= gCouncilList.Count()) {
        CouncilRow& r = gCouncilList(EditRow);
        field = EditCol == 4 ? &r.Last : EditCol == 5 ? &r.First : EditCol == 6 ? &r.Rank
            : EditCol == 7                                                     ? &r.Grade
                                                                               : nullptr;
    } else if (GridSection == 0 && EditRow <= gOfficerList.Count()) {
        OfficerRow& o = gOfficerList(EditRow);
        field = EditCol == 2 ? &o.Last : EditCol == 3 ? &o.First : EditCol == 4 ? &o.Rank
            : EditCol == 5                                                     ? &o.Grade
                                                                               : nullptr;
    }
    if (field)
        *field = t;
    Edittext->hide();
    GridMode();
    FillGrid();
    Grid->setRow(EditRow);
    Grid->setCol(EditCol);
    Grid->show();
    Grid->setEnabled(true);
    Grid->setFocus();
}

} // namespace kbaddin
