/*
 * Shows the members table in a grid where tags can be set, columns sorted and names searched. The
 * constructor only builds the widgets; the first Form_Activate() runs fill(), which opens the
 * database and leaves the global recordset gRS open for later tag commands. state.MemIDs runs
 * parallel to the grid rows and ties a row to its member. Grid events go on to shared helpers, and
 * the destructor closes the database objects.
 */
#include "core/tests/MemberGridForm.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/MemberRecord.h"
#include "core/MouseWheel.h"
#include "core/TextHelpers.h"
#include "platform/ui/FlexGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kb;

namespace coretest {

MemberGridForm::MemberGridForm(QWidget* parent)
    : QDialog(parent)
{
    resize(1000, 400);
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, 1000, 30);
    Picture1->setVisible(false);
    txtFind = new QLineEdit(Picture1);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setGeometry(100, 4, 120, 22);
    lblTag = new QLabel(QStringLiteral("0000"), Picture1);
    lblTag->setObjectName(QStringLiteral("lblTag"));
    lblTag->setGeometry(230, 4, 40, 22);
    const char* captions[] = {"", "TA", "CA", "C2T", "IT", "E-mail", "T"};
    // Caption 0 is unused, so that a button's number is also the Index passed to TagCommand(). i
    // is captured by value because the loop variable is gone when a click comes.
    for (int i = 1; i <= 6; ++i) {
        cmdTag[i] = new QPushButton(QString::fromLatin1(captions[i]), Picture1);
        cmdTag[i]->setGeometry(280 + 50 * i, 4, 45, 22);
        connect(cmdTag[i], &QPushButton::clicked, this, [this, i] { cmdTag_Click(i); });
    }
    cmdClose = new QPushButton(Picture1);
    cmdClose->setGeometry(4, 4, 60, 22);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    Grid = new FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    EditText = new QLineEdit(this);
    EditText->setVisible(false);

    connect(Grid, &FlexGrid::RowColChange, this, [this] { Grid_RowColChange(); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });
    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::MouseDown, this,
        [this](int button, int shift, float, float) { Grid_MouseDown(button, shift); });
    connect(Grid, &FlexGrid::MouseUp, this,
        [this](int button, int shift, float, float) { Grid_MouseUp(button, shift); });
    connect(txtFind, &QLineEdit::textChanged, this, [this] { txtFind_Change(); });

    SizeToMain(this);
    state.Resorted = false;
    state.Titles = {QString(), QStringLiteral("Tag"), QStringLiteral("Name_______________"),
        QStringLiteral("Cert_____"), QStringLiteral("Birthday____"), QStringLiteral("Phone_________"),
        QStringLiteral("ZIP_________"), QStringLiteral("Squadron")};
}

MemberGridForm::~MemberGridForm()
{
    // This runs even if the wheel was never hooked, as with an empty table or a grid that needs no
    // scrolling.
    UnhookWheel(this);
    CloseDBObjects();
}

void MemberGridForm::Form_Activate()
{
    if (activated_)
        return;
    // Set before fill(), so that an activation arriving while it runs does not load the table a
    // second time.
    activated_ = true;
    SetMainButton(cmdClose);
    if (!fill()) {
        closedEmpty = true;
        close();
        return;
    }
    Picture1->setVisible(true);
    if (GridNeedsScroll(Grid))
        HookWheel(this);
}

bool MemberGridForm::fill()
{
    Grid->setVisible(false);
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First"));
    if (IsEmptyRS(gRS)) {
        NoRecordsMsg();
        return false;
    }
    // The cursor visits the last record before RecordCount() is read, the order DAO-style
    // recordsets need for a full count. Row 0 holds the headers, so 3 members give 4 rows and 4
    // MemIDs, with slot 0 left at 0. The loop below runs to the end of the records, so the count
    // must cover them all.
    gRS->MoveLast();
    Grid->setCols(colCount);
    Grid->setFixedCols(1);
    Grid->setRows(gRS->RecordCount() + 1);
    state.MemIDs.assign(Grid->Rows(), 0);
    const QStringList headers
        = {QString(), QString(), QStringLiteral("Name"), QStringLiteral("Cert"), QStringLiteral("Birthday"),
            QStringLiteral("Phone"), QStringLiteral("ZIP"), QStringLiteral("Squadron")};
    for (int c = 0; c < colCount; ++c)
        Grid->setTextMatrix(0, c, headers.at(c));
    auto text = [](const char* name) { return FieldText(gRS, QString::fromLatin1(name)); };
    gRS->MoveFirst();
    for (int r = 1; !gRS->EOF_(); ++r, gRS->MoveNext()) {
        const long id = gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
        state.MemIDs[r] = id;
        Grid->setTextMatrix(r, colId, QString::number(id));
        Grid->setTextMatrix(r, colTag, TagMark());
        Grid->setTextMatrix(r, colName, text("Last") + QStringLiteral(", ") + text("First"));
        Grid->setTextMatrix(r, colCert, CertText());
        Grid->setTextMatrix(r, colBirthday, FormatDBDate(text("Birthday")));
        Grid->setTextMatrix(r, colPhone, text("Phone"));
        Grid->setTextMatrix(r, colZip, text("Zip"));
        Grid->setTextMatrix(r, colSquadron, text("Squadron"));
    }
    FitColumnWidths(this, Grid, colId, colCount, state, 60);
    // While Ready is false, Grid_RowColChange() returns at once, so moving the current row does
    // not select a member too early.
    state.Ready = false;
    int row = 0;
    FindMemberRow(state.MemIDs, row, state.Found, state.Ready, Grid, 0);
    CollapseRowSel(Grid);
    CountTags(this, Grid, colTag);
    Grid->setVisible(true);
    Grid->setTabStop(true);
    return true;
}

void MemberGridForm::Grid_RowColChange()
{
    if (!state.Ready)
        return;
    SelectMemberRow(state.MemIDs, state.Criteria, state.Found, Grid, EditText);
    EnableIfCol(Grid, cmdTag[3], colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
}

void MemberGridForm::Grid_SelChange()
{
    CollapseRowSel(Grid);
}

// In the tag column any key changes the tag: the key is set to 0, and the new mark goes through
// the hidden EditText, from which commitTag() takes it. In other columns the edit box is placed
// over the grid instead.
void MemberGridForm::Grid_KeyPress(int& KeyAscii)
{
    if (Grid->Col() == colTag) {
        KeyAscii = 0;
        CopyMemberToEdit();
        EditText->setText(StarIfEmpty(Grid));
        commitTag();
        return;
    }
    PlaceEditBox(editText_, editCol_, editRow_, EditText, Grid);
}

void MemberGridForm::commitTag()
{
    if (!state.Found)
        return;
    // The cell is written first because SetTagFromGrid() works from the grid; the count and the
    // buttons follow once the change is saved.
    Grid->setText(TrimBlanks(EditText->text()));
    SetTagFromGrid(Grid);
    UpdateDB(false, kSectionNone);
    CountTags(this, Grid, colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
    EnableIfCol(Grid, cmdTag[3], colTag);
}

void MemberGridForm::Grid_MouseDown(int Button, int)
{
    state.RightClick = Button == vbRightButton;
}

void MemberGridForm::Grid_MouseUp(int Button, int Shift)
{
    if (Button != vbRightButton || (Shift & vbShiftMask))
        return;
    Grid->setRow(Grid->MouseRow());
    Grid->setCol(Grid->MouseCol());
    sortBy(Grid->MouseCol());
}

void MemberGridForm::sortBy(int column)
{
    // The same column again flips the direction, and another column starts ascending: Name, Name,
    // ZIP gives up, down, up if Name was not the last one sorted.
    ascending_ = column == lastSortCol_ ? !ascending_ : true;
    lastSortCol_ = column;
    // Plain text order would put 10 before 9, so dates and numbers have sorts of their own. MemIDs
    // is indexed by row and must still match after a sort, so each helper gets state and the id
    // column.
    switch (column) {
    case colBirthday:
        SortDateColumn(Grid, column, state, ascending_, colId, 1);
        break;
    case colPhone:
        SortPhoneColumn(Grid, column, state, ascending_, colId, 1);
        break;
    case colZip:
        SortZipColumn(Grid, column, state, ascending_, colId, 1);
        break;
    case colSquadron:
        SortNumberColumn(Grid, column, 0, state, ascending_, colId, 1);
        break;
    default:
        SortTextColumn(Grid, column, 0, state, ascending_, colId, 1);
        break;
    }
}

void MemberGridForm::txtFind_Change()
{
    Grid->setTopRow(FindInGrid(this, colName));
}

void MemberGridForm::cmdTag_Click(int Index)
{
    // Works on the recordset that fill() opened, so gRS must stay open as long as the form lives.
    TagCommand(this, gRS, Grid, colTag, colId, Index);
    SetTagButton(Grid, cmdTag[6], colTag);
}

void MemberGridForm::cmdClose_Click()
{
    // A row position fits only the order in which fill() loaded the members, so after a sort 0 is
    // kept instead. It is stored before the form closes.
    gGridTopRow = state.Resorted ? 0 : Grid->TopRow();
    close();
}

void MemberGridForm::MouseWheel(long rotation)
{
    Grid->setTopRow(ScrollGrid(rotation));
}

void MemberGridForm::keyPressEvent(QKeyEvent* event)
{
    // F1 is used up here; other keys go on to QDialog, which closes the form on Escape.
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(this, kHelpContext);
    else
        QDialog::keyPressEvent(event);
}

} // namespace coretest
