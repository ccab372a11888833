// The history grid's window: dictionary columns, fill with dates and
// member-type words, sorts, tag toggle and the squadron box.
#include "education/HistoryGrid.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/LoadingCount.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Twips.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>

namespace kb {

namespace {

// A stored date: eight digits, "yyyymmdd".
bool isStoredDate(const QString& text)
{
    // Only the shape is tested: 20249999 passes as well as 20240131, while an empty text or a
    // seven-digit one does not. The pattern is built on the first call and kept for the cells that
    // follow.
    static const QRegularExpression date(QStringLiteral("^\\d{8}$"));
    return date.match(text).hasMatch();
}

} // namespace

HistoryGrid::HistoryGrid(QWidget* parent)
    : EducationGrid(QStringLiteral("HistoryGrid"), QStringLiteral("KORV SQUADRON DATABASE, History"),
          QStringLiteral("History, form load"), 2, parent)
{
    addTagFrame("Add selected column entries ti tag list");
    Label1->setText(QStringLiteral("Double Click squadron to read name."));
    strip()->addWidget(Label1);
    strip()->addStretch();
    // The box shows a squadron's name; nothing typed into it is kept.
    EditText->setReadOnly(true);

    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::MouseDown, this,
        [this](int button, int shift, float, float) { Grid_MouseDown(button, shift); });
    connect(Grid, &FlexGrid::Scroll, this, [this] { Grid_Scroll(); });
    setKeyFilter(EditText, [this](int& key) { EditText_KeyPress(key); });
}

// The numbers are places in the grid, not field names. The first dictionary row lands in column 5,
// so the dates are expected in rows 1, 8, 9 and 12 of the "History" rows. A changed GridOrder
// moves a field to another column, and these numbers have to follow it.
bool HistoryGrid::IsDateColumn(int column)
{
    return column == 5 || column == 12 || column == 13 || column == 16;
}

// Columns 7 to 11 hold dictionary rows 3 to 7, the two squadron-number columns among them. The
// answer only chooses the sort; the cells show the stored text.
bool HistoryGrid::IsNumberColumn(int column)
{
    return column >= 7 && column <= 11;
}

// LoadFields reads FieldRS, so it comes last. SquadronRS stays open for the fill and for
// ShowSquadron, while MemberTypeRS is opened by FillGrid.
void HistoryGrid::LoadSources()
{
    FieldRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * ") + QStringLiteral("FROM FieldNames ")
        + QStringLiteral("WHERE GridLocation = 'History' ") + QStringLiteral("ORDER BY GridOrder"));
    SquadronRS = Opened(gRefDB).OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons "));
    LoadFields();
}

void HistoryGrid::BeforeUnload()
{
    for (jet::RecordsetPtr* rs : {&SquadronRS, &MemberTypeRS, &FieldRS}) {
        // Each close is guarded on its own, so a recordset that fails to close does not keep the
        // next ones from being closed and released.
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
        rs->reset();
    }
}

void HistoryGrid::LoadFields()
{
    // A dictionary with fewer than twelve rows gives fewer columns.
    QStringList captions;
    QStringList names;
    // MoveFirst needs a row to go to, so an empty dictionary skips the loop and leaves the five
    // fixed columns. Otherwise at most 16 - 5 + 1 = 12 rows are read, which fills columns 5 to 16.
    if (!IsEmptyRS(FieldRS)) {
        for (FieldRS->MoveFirst(); !FieldRS->EOF_() && captions.size() < colLast - colFirstField + 1;
             FieldRS->MoveNext()) {
            captions << FieldText(FieldRS, QStringLiteral("UserFieldName"));
            names << FieldText(FieldRS, QStringLiteral("MyFieldName"));
        }
    }
    const int columns = colFirstField + static_cast<int>(captions.size());
    Grid->setCols(columns);
    Grid->setFixedCols(3);
    Captions = QStringList {QStringLiteral("ID"), QStringLiteral("Squadron"), QStringLiteral("Name"),
                   QStringLiteral("Cert. No."), QStringLiteral("Tag")}
        + captions;
    // Captions and FieldNames run parallel and are indexed by grid column, so the first dictionary
    // row is entry 5 in both. The empty names for columns 2 and 4 hold those places; without them
    // the later names would shift against their columns.
    FieldNames = QStringList {QStringLiteral("Mem_ID"), QStringLiteral("Squadron"), QString(), QStringLiteral("Cert"),
                     QString()}
        + names;
    // One sample text per column, in grid order. The status column gets eighteen extra letters
    // because its cells show the member-type description in place of the code.
    State.Titles = QStringList {QString(), QString(13, u'O'), QString(18, u'O'), QString(7, u'O'), QString(3, u'O')};
    for (int c = colFirstField; c < columns; ++c) {
        const QString& caption = Captions[c];
        if (IsDateColumn(c))
            State.Titles << caption + QStringLiteral("OOO");
        else if (c == colStatus)
            State.Titles << caption + QString(18, u'O');
        else
            State.Titles << caption + u'O';
    }
}

// Status is assigned in the last step, so an error on the way there leaves the code as it was
// passed in, and the cell then shows the code.
void HistoryGrid::StatusDescription(QString& Status)
{
    // The code is a bound value: an apostrophe in it is only a character.
    skipErrors([&] {
        Opened(MemberTypeRS).FindFirst(QStringLiteral("Status = ?"), {Status});
        if (!MemberTypeRS->NoMatch())
            Status = FieldText(MemberTypeRS, QStringLiteral("Description"));
    });
}

QString HistoryGrid::FieldCell(int column, const QString& stored)
{
    // A date column's text that is not eight digits is shown as stored, so an incomplete date
    // stays readable in the grid.
    if (IsDateColumn(column))
        return isStoredDate(stored) ? FormatDBDate(stored) : stored;
    if (column != colStatus || stored.isEmpty())
        return stored;
    // Each distinct code is searched once per fill. A code without a description is kept too,
    // standing for itself: 500 members with six codes among them cost six searches, not 500.
    const auto known = descriptions_.constFind(stored);
    if (known != descriptions_.constEnd())
        return *known;
    QString description = stored;
    StatusDescription(description);
    descriptions_.insert(stored, description);
    return description;
}

bool HistoryGrid::FillGrid()
{
    Grid->Clear();
    Grid->setVisible(false);
    setHourglass(true);
    setWindowTitle(QStringLiteral("Loading Grid "));
    // Grid_RowColChange returns at once while Ready is false, so the cell changes of the fill do
    // not select members from half-filled rows.
    State.Ready = false;
    if (!OpenMemberSelection())
        return false;
    if (MemberTypeRS)
        skipErrors([this] { MemberTypeRS->Close(); });
    // The old recordset is dropped before the new one is opened. When the opening fails the
    // pointer is empty, and the status cells fall back to their codes.
    MemberTypeRS.reset();
    skipErrors([this] { MemberTypeRS = Opened(gRefDB).OpenRecordset(QStringLiteral("SELECT * FROM MemberType")); });
    // The kept descriptions come from the previous reading of MemberType and must go with it, or
    // changed words would not show after a refill.
    descriptions_.clear();
    ReadSquadronNames(SquadronRS);

    // The list is indexed by grid column like FieldNames. The same field pointers are read again
    // after every MoveNext and then give the new record's values; a null entry leaves its column
    // blank.
    const std::vector<jet::Field*> fields = MemberColumns(FieldNames, colFirstField);
    const int count = static_cast<int>(gRS->RecordCount());
    for (int c = 0; c < Grid->Cols(); ++c)
        Grid->setColAlignment(c, c == colTag ? flexAlignCenterCenter : flexAlignLeftCenter);
    StartFill(count);
    LoadingCount loading(*this, QStringLiteral("Loading Grid "));
    gRS->MoveFirst();
    for (int r = 1; r <= count && !gRS->EOF_(); ++r) {
        FillFixedColumns(r);
        for (int c = colFirstField; c < Grid->Cols(); ++c) {
            if (fields[c])
                Grid->setTextMatrix(r, c, FieldCell(c, TrimBlanks(fields[c]->Value().toString())));
        }
        gRS->MoveNext();
        loading.row(r);
    }
    loading.end();
    FinishFill();
    return true;
}

void HistoryGrid::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Picture1, Frame1, Frame2, cmdClose})
        PaintBack(w, gColorPanelBack);
    for (int i : {1, 2, 3, 4, 6})
        PaintBack(cmdTag[i], gColorControlBack);
    Grid->setBackColorBkg(gColorControlBack);
    Grid->setBackColorFixed(gColorGridFixed);
}

void HistoryGrid::Grid_RowColChange()
{
    if (!State.Ready || Grid->Row() < Grid->FixedRows())
        return;
    // The box names the squadron of the cell just left, so it must not stay over the grid once
    // another cell is current.
    EditText->setVisible(false);
    SelectMemberRow(State.MemIDs, State.Criteria, State.Found, Grid, EditText);
    EnableIfCol(Grid, cmdTag[3], colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
}

// Shared by Enter and the double-click. Cells outside the tag column and the two squadron-number
// columns do nothing, and neither does a current cell in the header rows.
void HistoryGrid::EnterCurrentCell()
{
    if (Grid->Row() < Grid->FixedRows())
        return;
    const int column = Grid->Col();
    if (column == colTag)
        ToggleTag();
    else if (column == colPrevSquad || column == colOrigSquad)
        ShowSquadron();
}

void HistoryGrid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13)
        EnterCurrentCell();
}

void HistoryGrid::Grid_DblClick()
{
    if (!State.RightClick)
        EnterCurrentCell();
}

void HistoryGrid::Grid_MouseDown(int Button, int)
{
    // DblClick carries no button, so the press that comes before it leaves a note here, and
    // Grid_DblClick ignores a double-click of the right button.
    State.RightClick = Button == vbRightButton;
}

void HistoryGrid::Grid_Scroll()
{
    // The box is placed once, in pixels over its cell, and does not move along when the cells
    // scroll beneath it.
    EditText->setVisible(false);
}

void HistoryGrid::ShowSquadron()
{
    const long number = static_cast<long>(Val(Grid->Text()));
    // Stays false when the search fails as well as when no squadron has the number; either way the
    // method ends without touching the box.
    bool found = false;
    skipErrors([&] {
        Opened(SquadronRS).FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(number)});
        found = !SquadronRS->NoMatch();
    });
    if (!found)
        return;
    // A second Enter on the same cell closes the box again.
    if (EditText->isVisible()) {
        HideEditBox();
        return;
    }
    QString name = FieldText(SquadronRS, QStringLiteral("Squad_Name"));
    // A name stored as "North &" is completed to "North & KV".
    if (name.endsWith(u'&'))
        name += QStringLiteral(" KV");
    SquadronText = name + QStringLiteral(", district ") + FieldText(SquadronRS, QStringLiteral("Squad_District"));
    EditCol = Grid->Col();
    EditRow = Grid->Row();
    // A cell scrolled away (wheel, scroll bar) is not brought back by the grid itself.
    BringCellIntoView(Grid);
    // The box is measured and placed only after the cell has been brought into view: scrolling
    // changes CellLeft and CellTop, and Grid_Scroll would hide a box already shown.
    EditText->setText(SquadronText);
    const QFontMetrics metrics(EditText->font());
    const int textWidth = metrics.horizontalAdvance(SquadronText + u'O');
    const int cellWidth = toPixelsX(Grid->CellWidth());
    // The box keeps the cell's width unless the text is wider. With a cell of 60 pixels, a text of
    // 150 and a letter O of 10, it becomes 160 wide.
    const int width = std::max(cellWidth, metrics.horizontalAdvance(SquadronText) > cellWidth ? textWidth : cellWidth);
    // A box wider than its cell near the view's right edge moves left over
    // the cells beside it rather than running out of the grid's view.
    const QRect view = Grid->viewport()->geometry().translated(Grid->pos());
    // With a view from 10 to 409, a cell at 330 and a box 160 wide, the box starts at 410 - 160 =
    // 250 and ends on the last visible pixel. A box wider than the view starts at the view's left
    // edge and is cut to its width.
    const int left = std::max(view.left(), std::min(Grid->x() + toPixelsX(Grid->CellLeft()), view.right() + 1 - width));
    EditText->setGeometry(left, Grid->y() + toPixelsY(Grid->CellTop()), std::min(width, view.width()),
        toPixelsY(Grid->CellHeight()));
    EditText->raise();
    EditText->setVisible(true);
}

// The focus goes back to the grid so that the next Enter reaches Grid_KeyPress again.
void HistoryGrid::HideEditBox()
{
    EditText->setVisible(false);
    Grid->setTabStop(true);
    Grid->SetFocus();
}

void HistoryGrid::EditText_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13 || KeyAscii == 27)
        HideEditBox();
}

void HistoryGrid::EditText_DblClick()
{
    HideEditBox();
}

bool HistoryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditText) {
        // Escape types no character: it reaches the key handler as its code.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            int key = 27;
            EditText_KeyPress(key);
            // The event is consumed here, so Escape closes the box and is not passed on to the
            // window.
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            EditText_DblClick();
            return true;
        }
    }
    return EducationGrid::eventFilter(watched, event);
}

// The date and number columns do not overlap, so the order of these tests does not matter. Numbers
// need their own sort because as text 10 would come before 9.
void HistoryGrid::SortByHeader(int column)
{
    if (column == colSquadron)
        SortTextColumn(Grid, colName, colSquadron, State, SortAscending, colId, 1);
    else if (IsDateColumn(column))
        SortDateColumn(Grid, column, State, SortAscending, colId, 1);
    else if (IsNumberColumn(column))
        SortNumberColumn(Grid, column, 0, State, SortAscending, colId, 1);
    else
        SortTextColumn(Grid, column, 0, State, SortAscending, colId, 1);
}

} // namespace kb
