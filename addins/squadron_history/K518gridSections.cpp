// The squadron report window's member sections: the grid built from the
// officer list or a recognition category, Add and Rem with the member list
// and its find box, and the cell editing with grade completion.
#include "addins/squadron_history/K518grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportData.h"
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

const char* const kSectionCaptions[8] = {"Elected,  Appointed and Other Officers ",
    "Members Holding District Assignments", "Members Holding National Assignments", "New 25 Year Members",
    "New Life Members", "New Senior Navigators", "Members Deceased During Report Year", "New Senior Members"};

// A member's fields passed between Add, the cell editing and the unify.
MemberFields gMemberData;

RecognizedEntry& entry(int category, int row)
{
    return gRecognized[size_t(category)][size_t(row)];
}

} // namespace

int K518grid::SelectedSection() const
{
    for (int i = 0; i < 8; ++i)
        if (OptGrid[size_t(i)]->isChecked())
            return i;
    return -1;
}

void K518grid::OptGrid_Click(int Index)
{
    for (int i = 0; i < 8; ++i) {
        QPalette pal = OptGrid[size_t(i)]->palette();
        pal.setColor(QPalette::Window, i == Index ? QColor(255, 128, 128)
                : gColorScheme == QLatin1String("color")   ? QColor(133, 213, 222)
                                                            : QPalette().color(QPalette::Window));
        OptGrid[size_t(i)]->setPalette(pal);
        OptGrid[size_t(i)]->setAutoFillBackground(true);
    }
    Grid->hide();
    mActivity.Editing = false;
    mPubTouched = mEmailTouched = mTitleTouched = false;
    FillGrid();
    Grid->show();
}

namespace {

int widthOf(const QWidget* w, const QString& text)
{
    return kb::toTwipsX(QFontMetrics(w->font()).horizontalAdvance(text));
}

int oWidth(const QWidget* w, int n)
{
    return widthOf(w, QString(n, u'O'));
}

} // namespace

void K518grid::GridHeaderCommon()
{
    const auto header = [this](int col, const char* text, int width) {
        Grid->setCol(col);
        Grid->setRow(0);
        Grid->setText(QString::fromLatin1(text));
        Grid->setColWidth(col, width);
    };
    header(1, "Cert.No.", oWidth(Grid, 6) + widthOf(Grid, QStringLiteral("i")));
    header(3, "Last", oWidth(Grid, 10));
    header(4, "First", oWidth(Grid, 10));
    header(5, "Rnk", oWidth(Grid, 6));
    Grid->setColAlignment(5, 0);
    header(6, "Grd", oWidth(Grid, 3));
    Grid->setColWidth(0, 0);
    Grid->setColWidth(2, 0);
}

void K518grid::GridHeader()
{
    kb::skipErrors([&] {
        Grid->setFixedRows(1);
        Grid->setRows(25);
        if (mSection == 0) {
            Grid->setCols(7);
            Grid->setFixedCols(2);
            Grid->setRows(gOfficerList.Count() + 1);
            Grid->setTextMatrix(0, 0, QStringLiteral("Office"));
            GridHeaderCommon();
            Grid->setColWidth(0, oWidth(Grid, 17));
        } else if (mSection == 1 || mSection == 2) {
            Grid->setCols(8);
            Grid->setFixedCols(2);
            GridHeaderCommon();
            Grid->setTextMatrix(0, 7, QStringLiteral("Assignment"));
            Grid->setColWidth(7, oWidth(Grid, 10));
        } else if (mSection == 6) {
            Grid->setCols(7);
            Grid->setFixedCols(1);
            GridHeaderCommon();
        } else {
            Grid->setCols(7);
            Grid->setFixedCols(2);
            GridHeaderCommon();
        }
    });
}

void K518grid::FillGrid()
{
    Grid->Clear();
    Grid->setTabStop(true);
    Grid->hide();
    const int selected = SelectedSection();
    if (selected > 0) {
        mSection = selected;
        Frame2->setTitle(QString::fromLatin1(kSectionCaptions[selected]));
        GridHeader();
        for (int r = 1; r <= kPlaces; ++r) {
            const RecognizedEntry& e = entry(selected, r);
            Grid->setTextMatrix(r, 1, e.Cert);
            Grid->setTextMatrix(r, 3, e.Last);
            Grid->setTextMatrix(r, 4, e.First);
            Grid->setTextMatrix(r, 5, e.Rank);
            Grid->setTextMatrix(r, 6, e.Grade);
            if (selected <= 2)
                Grid->setTextMatrix(r, 7, e.Office);
        }
        if (selected <= 2) {
            int width = 0;
            for (int r = 1; r <= kPlaces; ++r)
                width = std::max(width, widthOf(Grid, entry(selected, r).Office + u'O'));
            Grid->setColWidth(7, std::max(width, oWidth(Grid, 10)));
        }
    } else {
        mSection = 0;
        Frame2->setTitle(QString::fromLatin1(kSectionCaptions[0]));
        GridHeader();
        for (int i = 1; i <= gOfficerList.Count(); ++i) {
            const OfficerRow& o = gOfficerList(i);
            Grid->setTextMatrix(i, 0, o.Office);
            Grid->setTextMatrix(i, 1, o.Cert);
            Grid->setTextMatrix(i, 3, o.Last);
            Grid->setTextMatrix(i, 4, o.First);
            Grid->setTextMatrix(i, 5, o.Rank);
            Grid->setTextMatrix(i, 6, o.Grade);
        }
        const long shade = gColorScheme == QLatin1String("color") ? kb::RGB(133, 213, 222)
                                                                    : kb::RGB(240, 240, 240);
        for (int i = 1; i <= gOfficerList.Count(); ++i) {
            if (!gOfficerList(i).Heading)
                continue;
            Grid->setRow(i);
            Grid->setCol(3);
            Grid->setRowSel(i);
            Grid->setColSel(Grid->Cols() - 1);
            Grid->setFillStyle(1);
            Grid->setCellBackColor(shade);
            Grid->setFillStyle(0);
        }
        Grid->setColSel(Grid->Col());
        Grid->setRowSel(Grid->Row());
    }
    const int scrollBar = kb::toTwipsY(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int height = (Grid->RowHeight(0) + kb::toTwipsY(Grid->GridLineWidth())) * Grid->Rows() + scrollBar;
    const int limit = kb::toTwipsY(Frame2->height()) - kb::toTwipsY(Frame3->height()) - 400;
    Grid->setHeight(std::min(height, limit));
    Grid->show();
}

// --- member list

void K518grid::txtFind_Change()
{
    cmbName->setCurrentIndex(FindInCombo(cmbName, txtFind->text()));
}

void K518grid::cmdAdd_Click()
{
    const int row = Grid->Row();
    if (!mActivity.Editing
        && (Grid->isHidden() || (mSection == 0 && gOfficerList(row).Heading) || (mSection > 0 && row == 0)))
        return;
    const int index = cmbName->currentIndex();
    const long id = index >= 0 && size_t(index + 1) < gMemIDList.size() ? gMemIDList[size_t(index + 1)] : 0;
    bool found = false;
    guarded("cmdAdd_Click", [&] { found = ReadMember(id, gMemberData); });
    if (!found)
        return;
    if (mActivity.Editing) {
        const QString name = PasteName(gMemberData);
        mActivity.PendingName = name;
        kb::Clipboard::Clear();
        kb::Clipboard::SetText(name);
        OptActivities_Click(mActivity.Topic);
        return;
    }
    if (mSection > 0) {
        RecognizedEntry& e = entry(mSection, row);
        e.Cert = gMemberData.Cert;
        e.Last = gMemberData.Last;
        e.First = gMemberData.First;
        e.Grade = gMemberData.Grade;
        e.Rank = gMemberData.Rank;
        SaveReport();
        guarded("LoadRecognized", [&] { LoadRecognized(); });
        FillGrid();
        return;
    }
    int target = row;
    for (const auto& [first, last] : {std::pair {19, 30}, std::pair {34, 38}}) {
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
    o.Cert = gMemberData.Cert;
    o.Last = gMemberData.Last;
    o.First = gMemberData.First;
    o.Rank = gMemberData.Rank;
    o.Grade = gMemberData.Grade;
    Grid->setRow(target);
    for (const auto& [col, value] : {std::pair {1, o.Cert}, std::pair {3, o.Last}, std::pair {4, o.First},
             std::pair {5, o.Rank}, std::pair {6, o.Grade}})
        Grid->setTextMatrix(target, col, value);
}

void K518grid::cmdRemove_Click()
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
    if (mSection == 0) {
        if (row <= gOfficerList.Count()) {
            OfficerRow& o = gOfficerList(row);
            o.Cert.clear();
            o.Last.clear();
            o.First.clear();
            o.Rank.clear();
            o.Grade.clear();
        }
    } else {
        entry(mSection, row) = RecognizedEntry {};
        SaveReport();
        guarded("LoadRecognized", [&] { LoadRecognized(); });
        FillGrid();
    }
    Grid->setRow(row);
    Grid->setCol(col);
}

// --- cell editing

void K518grid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    const int row = Grid->Row();
    const int col = Grid->Col();
    if ((mSection == 0 && gOfficerList(row).Heading) || col == 2 || row == 0)
        return;
    mEditCol = col;
    mEditRow = row;
    const QPoint at = Grid->mapTo(this->centralWidget(), QPoint(0, 0));
    Edittext->setGeometry(at.x() + kb::toPixelsX(Grid->CellLeft()), at.y() + kb::toPixelsY(Grid->CellTop()),
        kb::toPixelsX(Grid->CellWidth()), kb::toPixelsY(Grid->CellHeight()));
    Edittext->setText(Grid->Text());
    Grid->setTabStop(false);
    Edittext->show();
    Edittext->raise();
    Edittext->setFocus();
    Edittext->setCursorPosition(int(Edittext->text().size()));
    EditMode();
}

void K518grid::Grid_DblClick()
{
    if (mRightClick) {
        mRightClick = false;
        return;
    }
    int enter = 13;
    Grid_KeyPress(enter);
}

void K518grid::EditMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdAdd, cmdRemove, txtFind, cmbName})
        w->setEnabled(false);
    for (QRadioButton* o : OptGrid)
        o->setEnabled(false);
    mnuFile->setEnabled(false);
    mnuPrintPreview->setEnabled(false);
}

void K518grid::GridMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdAdd, cmdRemove, txtFind, cmbName})
        w->setEnabled(true);
    for (QRadioButton* o : OptGrid)
        o->setEnabled(true);
    mnuFile->setEnabled(true);
    mnuPrintPreview->setEnabled(true);
}

void K518grid::Edittext_KeyPress(int& KeyAscii)
{
    mLastEditKey = KeyAscii;
    if (KeyAscii == 13 || KeyAscii == 9) {
        KeyAscii = 0;
        ProcessEditText();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        Edittext->hide();
        GridMode();
        Grid->setTabStop(true);
        Grid->setFocus();
    } else if (mEditCol == 6) {
        KeyUpper(KeyAscii, Edittext);
    }
}

void K518grid::Edittext_KeyUp()
{
    if (mLastEditKey == 8 || mEditCol != 6)
        return;
    const QString t = Edittext->text().trimmed();
    QString completed;
    if (t == QLatin1String("S") || t == QLatin1String("SN") || t == QLatin1String("AP") || t == QLatin1String("JN"))
        completed = Edittext->text();
    else if (t == QLatin1String("P") || t == QLatin1String("N"))
        completed = t + u' ';
    else if (t == QLatin1String("A"))
        completed = QStringLiteral("AP");
    else if (t == QLatin1String("J"))
        completed = QStringLiteral("JN");
    Edittext->setText(completed);
    Edittext->setCursorPosition(int(completed.size()));
}

bool K518grid::editBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
            : key->key() == Qt::Key_Tab                                         ? 9
            : key->key() == Qt::Key_Escape                                      ? 27
            : key->key() == Qt::Key_Backspace                                   ? 8
            : key->text().isEmpty()                                             ? -1
                                                                                : key->text().at(0).unicode();
        if (code < 0)
            return false;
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
        if (Edittext->isVisible() && !closing_)
            QMetaObject::invokeMethod(Edittext, [this] {
                if (Edittext->isVisible())
                    Edittext->setFocus();
            }, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

void K518grid::ProcessEditText()
{
    const QString t = Edittext->text().trimmed();
    Grid->setTextMatrix(mEditRow, mEditCol, t);
    if (mSection == 0) {
        if (mEditRow <= gOfficerList.Count()) {
            OfficerRow& o = gOfficerList(mEditRow);
            QString* field = mEditCol == 3 ? &o.Last : mEditCol == 4 ? &o.First : mEditCol == 5 ? &o.Rank
                : mEditCol == 6                                                  ? &o.Grade
                                                                                 : nullptr;
            if (field)
                *field = t;
        }
    } else {
        RecognizedEntry& e = entry(mSection, mEditRow);
        QString* field = mEditCol == 1 ? &e.Cert : mEditCol == 3 ? &e.Last : mEditCol == 4 ? &e.First
            : mEditCol == 5                                                     ? &e.Rank
            : mEditCol == 6                                                     ? &e.Grade
            : mEditCol == 7                                                     ? &e.Office
                                                                                : nullptr;
        if (field)
            *field = t;
    }
    if (mSection != 6 && mEditCol < 6
        && kb::MsgBox(QStringLiteral("Change all instances of this member?"), kb::vbYesNo | kb::vbQuestion,
               QStringLiteral("Change member data."))
            == kb::vbYes) {
        if (mSection == 0) {
            const OfficerRow& o = gOfficerList(mEditRow);
            gMemberData = {o.Cert, o.Last, o.First, o.Rank, o.Grade};
        } else {
            const RecognizedEntry& e = entry(mSection, mEditRow);
            gMemberData = {e.Cert, e.Last, e.First, e.Rank, e.Grade};
        }
        UnifyMemberDataChange();
    }
    Edittext->hide();
    kb::skipErrors([&] {
        GridMode();
        FillGrid();
        Grid->setRow(mEditRow);
        Grid->setCol(mEditCol);
        Grid->show();
        Grid->setTabStop(true);
        Grid->setFocus();
    });
}

void K518grid::UnifyMemberDataChange()
{
    if (gMemberData.Cert.isEmpty())
        return;
    for (int i = 1; i <= gOfficerList.Count(); ++i) {
        OfficerRow& o = gOfficerList(i);
        if (o.Cert == gMemberData.Cert) {
            o.Last = gMemberData.Last;
            o.First = gMemberData.First;
            o.Rank = gMemberData.Rank;
            o.Grade = gMemberData.Grade;
        }
    }
    for (int c = 1; c <= kCategories; ++c) {
        for (int r = 1; r <= kPlaces; ++r) {
            RecognizedEntry& e = entry(c, r);
            if (e.Cert == gMemberData.Cert) {
                e.Last = gMemberData.Last;
                e.First = gMemberData.First;
                e.Rank = gMemberData.Rank;
                e.Grade = gMemberData.Grade;
            }
        }
    }
}

} // namespace kbaddin
