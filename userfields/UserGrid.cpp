// The user grid: controls, load, column set-up, fill, cell tracking, modes,
// header sorts and colours. Editing, field storage, fills and the CSV file
// commands are in the other UserGrid*.cpp files.
#include "userfields/UserGrid.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/LoadingCount.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/Twips.h"
#include "userfields/CopyField.h"
#include "userfields/UserField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace kb {

namespace {

constexpr long kHelpTopic = 501;
// A memo cell opened for reading, and a memo column left again.
constexpr int kMemoRowTwips = 1000;
constexpr int kMemoColTwips = 5000;
constexpr int kMemoColRestTwips = 1000;

// Form_Load and LoadHeaders both open this query, and GridOrder fixes which grid column a field
// gets, since LoadHeaders assigns columns by row position.
const QString kDictionarySQL = QStringLiteral("SELECT * FROM FieldNames WHERE GridLocation = 'User' ORDER BY GridOrder");

} // namespace

// The controls must exist before Form_Load, which hides the grid and the picture box, disables the
// memo Close button and fills the combo.
UserGrid::UserGrid(QWidget* parent)
    : MemberGrid(QStringLiteral("UserGrid"), QStringLiteral("User grid"), QStringLiteral("User Fields"), kHelpTopic,
        parent)
{
    buildControls();
    Form_Load();
}

// Form_Unload can run twice for one grid: FillGrid already calls it when no members are found, and
// the destructor calls it again.
UserGrid::~UserGrid()
{
    Form_Unload();
}

void UserGrid::buildControls()
{
    // Frame4 keeps hold of the base grid's frame, because the plain name Frame1 is given to the
    // Refresh frame further down. EditMode and GridMode switch both frames.
    Frame4 = MemberGrid::Frame1;
    txtFind->setToolTip(QStringLiteral("Search last name"));
    // The tag frame stands left of the search frame.
    Frame2 = addTagFrame(QStringLiteral("Tagged Records"),
        {{6, "T", "Tag / Untag current record."}, {5, "E-mail", "Email all tagged records having an Email address"},
            {4, "IT", "Invert tags"}, {3, "C2T", "Add selected column entries to tag list"},
            {2, "CA", "Clear all tags"}, {1, "TA", "Tag all records"}},
        1);
    fitToCaption(cmdTag[5]);
    fitToCaption(cmdTag[3]);
    // Before the tag count.
    cmdT2C = addFrameButton(Frame2, QStringLiteral("T2C"),
        QStringLiteral("Insert tag list into selected user defined 'yes/no' field"), Frame2->layout()->count() - 1);
    buildFillFrame();

    Frame1 = addFrame(QStringLiteral("Refresh"));
    cmdRefFill = addFrameButton(Frame1, QStringLiteral("Fill"), QStringLiteral("Update column data"));
    cmdRefresh = addFrameButton(Frame1, QStringLiteral("Grid"), QStringLiteral("Refresh grid entries, resize columns"));
    cmdOptions = addFrameButton(Frame1, QStringLiteral("Tools"), QStringLiteral("Define, Edit, Delete a user field."));

    Frame5 = addFrame(QStringLiteral("Memo"));
    // A down arrow: all rows back to one line.
    cmdRowHeight = addFrameButton(Frame5, QStringLiteral("\u25BC"), QStringLiteral("Reduce memo to single row"));
    cmdEndMemo = addFrameButton(Frame5, QStringLiteral("Close"), QStringLiteral("Close memo edit session."));
    buildMenu();

    connect(cmdT2C, &QPushButton::clicked, this, [this] { cmdT2C_Click(); });
    connect(cmdRefFill, &QPushButton::clicked, this, [this] { cmdRefFill_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });
    connect(cmdRowHeight, &QPushButton::clicked, this, [this] { cmdRowHeight_Click(); });
    connect(cmdEndMemo, &QPushButton::clicked, this, [this] { cmdEndMemo_Click(); });
    connect(Grid, &FlexGrid::EnterCell, this, [this] { Grid_EnterCell(); });
    connect(Grid, &FlexGrid::LeaveCell, this, [this] { Grid_LeaveCell(); });
}

// Lays the frame out on a four-column grid: the option list spans the first three columns with OK
// in the fourth, and the four check boxes share the row below.
void UserGrid::buildFillFrame()
{
    auto* layout = new QGridLayout;
    Frame3 = addFrame(QStringLiteral("User Field Fill Options"), -1, layout);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    auto* options = new DropDownCombo(Frame3);
    connect(options, &DropDownCombo::DropDown, this, [this] { SizeComboList(Frame3, this, cmbOpt); });
    cmbOpt = options;
    cmbOpt->setObjectName(QStringLiteral("cmbOpt"));
    cmbOpt->setMinimumWidth(toPixelsX(2600));
    cmdFill = addButton(Frame3, QStringLiteral("OK"), QStringLiteral("Fill selected column with data"));
    chkTagged = new QCheckBox(QStringLiteral("Tagged Only"), Frame3);
    chkTagged->setToolTip(QStringLiteral("Apply selected data to tagged records only"));
    chkUseNN = new QCheckBox(QStringLiteral("Nickname"), Frame3);
    chkUseNN->setToolTip(QStringLiteral("Use nickname when available and preferred."));
    chkSN[0] = new QCheckBox(QStringLiteral("SN"), Frame3);
    chkSN[0]->setToolTip(QStringLiteral("Substitute Senior Navigator for course list when applicable."));
    chkSN[1] = new QCheckBox(QStringLiteral("FC"), Frame3);
    chkSN[1]->setToolTip(QStringLiteral("Substitute Full Certificate for course list when applicable"));
    layout->addWidget(cmbOpt, 0, 0, 1, 3);
    layout->addWidget(cmdFill, 0, 3);
    layout->addWidget(chkTagged, 1, 0);
    layout->addWidget(chkUseNN, 1, 1);
    layout->addWidget(chkSN[0], 1, 2);
    layout->addWidget(chkSN[1], 1, 3);
    // The activated signal comes from a choice the user makes, not from code that fills the list
    // or sets its index, so FillCombo does not trigger cmbOpt_Click through it.
    connect(cmbOpt, qOverload<int>(&QComboBox::activated), this, [this] { cmbOpt_Click(); });
    connect(cmdFill, &QPushButton::clicked, this, [this] { cmdFill_Click(); });
    // Unlike activated, toggled also fires when code changes a box. If handling one box changes
    // the other, chkSN_Click therefore runs again for that other index.
    for (int i = 0; i < 2; ++i)
        connect(chkSN[i], &QCheckBox::toggled, this, [this, i] { chkSN_Click(i); });
}

// The menu belongs to the window but sits in no menu bar; cmdOptions_Click pops it up under the
// Tools button.
void UserGrid::buildMenu()
{
    mnuOptions = new QMenu(QStringLiteral("Options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuFields = mnuOptions->addAction(QStringLiteral("User Field Options"));
    mnuOptions->addSeparator();
    mnuDelete = mnuOptions->addAction(QStringLiteral("Delete Column Data"));
    mnuOptions->addSeparator();
    mnuCopy = mnuOptions->addAction(QStringLiteral("Copy Existing Field to User Field"));
    mnuOptions->addSeparator();
    mnuExport = mnuOptions->addAction(QStringLiteral("Export User Defined Field"));
    mnuOptions->addSeparator();
    mnuImport = mnuOptions->addAction(QStringLiteral("Import User Defined Field"));
    connect(mnuFields, &QAction::triggered, this, [this] { mnuFields_Click(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { mnuDelete_Click(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { mnuCopy_Click(); });
    connect(mnuExport, &QAction::triggered, this, [this] { mnuExport_Click(); });
    connect(mnuImport, &QAction::triggered, this, [this] { mnuImport_Click(); });
}

void UserGrid::Form_Load()
{
    StartLoad();
    try {
        // A database error here is reported and recorded in LoadFailed rather than leaving the
        // constructor, so the rest of the set-up still runs and the window object is complete.
        OpenGridSources(kDictionarySQL);
        OrderText = QStringLiteral("Last, First");
    } catch (const Error&) {
        GeneralError(QStringLiteral("User grid, Form_Load"));
        LoadFailed = true;
    }
    EditText->setVisible(false);
    GridMode();
    Grid->setVisible(false);
    Picture1->setVisible(false);
    FirstActivation = true;
    cmdEndMemo->setEnabled(false);
    ComboIndexArray();
    FillCombo();
    setHourglass(false);
    // A remembered top row of 1 becomes 2, as this grid has a totals row besides its captions.
    // Zero stays zero. BeforeUnload holds the counterpart for the first member row.
    if (gGridTopRow > 0)
        ++gGridTopRow;
}

// Rebuilds the column tables from the field dictionary: captions, type codes, field names,
// starting titles and the alignment string. FillGrid calls it before it sizes the grid or reads
// user rows, since both depend on ColCount and FieldNames.
void UserGrid::LoadHeaders()
{
    // The dictionary may already be closed by now, so an error from closing it must not stop the
    // reload.
    if (gFieldRS)
        skipErrors([] { gFieldRS->Close(); });
    gFieldRS = gDB->OpenRecordset(kDictionarySQL);
    // RecordCount covers the rows visited so far, so the set is run to its end before the count is
    // used for ColCount.
    if (!IsEmptyRS(gFieldRS))
        gFieldRS->MoveLast();
    // Two dictionary rows describe the squad columns that lie before colFirstUser, hence the minus
    // 2. With 7 rows there are 5 user columns and ColCount is colFirstUser + 5. An empty
    // dictionary leaves out the squad columns too, which is why loops over them also test
    // ColCount.
    ColCount = static_cast<int>(gFieldRS->RecordCount()) + colFirstUser - 2;
    StartColumns(ColCount, ColCount + 1);
    // One alignment mark for each of the five leading columns, with the tag column centred. The
    // loop below appends one more per dictionary row.
    FormatString = QStringLiteral("<|<|<|<|^");
    State.Titles[colSquadron] = QString(8, u'O');
    FieldNames[colName].clear();
    FieldNames[colCert] = QStringLiteral("Cert");
    FieldNames[colTag] = QStringLiteral("Tag");
    if (IsEmptyRS(gFieldRS))
        return;
    gFieldRS->MoveFirst();
    // Columns are handed out by position, so the dictionary rows for Squad1 and Squad2 must come
    // first in GridOrder; FillGrid reads those two columns from gRS whatever their captions say.
    for (int c = colSquad1; c < ColCount && !gFieldRS->EOF_(); ++c, gFieldRS->MoveNext()) {
        Captions[c] = FieldText(gFieldRS, QStringLiteral("UserFieldName"));
        TypeCodes[c] = FieldText(gFieldRS, QStringLiteral("BDUType"));
        FieldNames[c] = Captions[c];
        const bool numeric = TypeCodes[c] == QLatin1String("C") || TypeCodes[c] == QLatin1String("L");
        FormatString += numeric ? QStringLiteral("|>") : QStringLiteral("|<");
        State.Titles[c] = startTitle(c);
    }
}

// The starting title is eight letters O for a yes/no column, otherwise the caption plus one O:
// "Dues" gives "DuesO". FillGrid sends no member cells of a "B" column to ColWidthTest.
QString UserGrid::startTitle(int column) const
{
    return TypeCodes[column] == QLatin1String("B") ? QString(8, u'O') : Captions[column] + u'O';
}

// Gives an empty text for a column before the squad columns or past the type list, so a handler
// may ask about a remembered column without checking its range first.
QString UserGrid::TypeLetter(int column) const
{
    if (column < colSquad1 || column >= TypeCodes.size())
        return {};
    return TypeCodes[column].left(1);
}

// Turns a stored value into its cell text by the first letter of the type code. Null, an unknown
// letter, a false yes/no value and a zero number or amount all give an empty cell.
QString UserGrid::CellText(const QVariant& value, const QString& typeCode)
{
    if (value.isNull())
        return {};
    const QChar letter = typeCode.isEmpty() ? QChar() : typeCode.front();
    const QString text = TrimBlanks(value.toString());
    if (letter == u'T' || letter == u'M')
        return text;
    // A phone number whose area code is 000 is shown without it: "000-555-1234" becomes
    // "555-1234".
    if (letter == u'N')
        return text.startsWith(QStringLiteral("000")) ? text.right(8) : text;
    if (letter == u'D')
        return FormatDBDate(text);
    if (letter == u'B')
        return value.toBool() ? QStringLiteral("Yes") : QString();
    if (letter == u'L') {
        // The cast drops decimals before the zero test, so 12.7 shows as 12 and 0.4 shows as an
        // empty cell.
        const long number = static_cast<long>(value.toDouble());
        return number == 0 ? QString() : Signed(number);
    }
    if (letter == u'C') {
        const double amount = value.toDouble();
        return amount == 0 ? QString() : FormatMoney(amount);
    }
    return {};
}

// Reads gUserRS once into a hash keyed by Mem_ID, so that FillGrid needs no search per member. The
// position in userColumns_ and in each row's list is the same, the grid column minus colFirstUser;
// both must be built in the same order.
void UserGrid::readUserRows()
{
    userRows_.clear();
    userColumns_.clear();
    QList<int> at;
    const jet::FieldCollection& fields = gUserRS->Fields();
    for (int c = colFirstUser; c < ColCount; ++c) {
        userColumns_ << FieldNames[c];
        // A dictionary field without a matching column in gUserRS keeps -1 and later yields null
        // values. The list therefore stays in step with the grid columns.
        int index = -1;
        for (int f = 0; f < fields.Count(); ++f) {
            if (fields(f)->Name().compare(FieldNames[c], Qt::CaseInsensitive) == 0)
                index = f;
        }
        at << index;
    }
    // The column names are already filled in at this point, so with no user rows a lookup finds
    // the column but no member and returns null.
    if (IsEmptyRS(gUserRS))
        return;
    // The field is fetched once and its Value read anew on each pass, giving the id of whichever
    // row is current.
    const jet::Field& memId = gUserRS->Fields(QStringLiteral("Mem_ID"));
    userRows_.reserve(gUserRS->RecordCount());
    for (gUserRS->MoveFirst(); !gUserRS->EOF_(); gUserRS->MoveNext()) {
        QVariantList values;
        values.reserve(at.size());
        for (int index : std::as_const(at))
            values << (index < 0 ? QVariant() : gUserRS->Fields(index).Value());
        // Should two rows carry the same Mem_ID, the later one replaces the earlier.
        userRows_.insert(static_cast<long>(memId.Value().toLongLong()), values);
    }
}

// A null result can mean an unknown member, an unknown field or a stored null; the caller cannot
// tell them apart. The name must match FieldNames in case as well, unlike the comparison in
// readUserRows.
QVariant UserGrid::storedUserValue(long memId, const QString& field) const
{
    const auto row = userRows_.constFind(memId);
    const qsizetype index = userColumns_.indexOf(field);
    if (row == userRows_.constEnd() || index < 0)
        return {};
    return row->at(index);
}

// Reloads the recordsets, rebuilds the columns and writes all cells, then totals and widths.
// Returns false when there are no members; by then Form_Unload has run, so a caller must not go on
// using the loaded data.
bool UserGrid::FillGrid()
{
    BeginFill(true);
    LoadDB();
    if (IsEmptyRS(gRS)) {
        setHourglass(false);
        NoRecordsMsg();
        Form_Unload();
        return false;
    }
    // Needed for a full RecordCount, which sizes both MemIDs and the grid. The set goes back to
    // its first row before the fill loop.
    gRS->MoveLast();
    const int count = static_cast<int>(gRS->RecordCount());
    // MemIDs is indexed by grid row, not by member number, so the heading rows take up entries of
    // their own that hold 0.
    State.MemIDs.assign(static_cast<size_t>(count) + rowFirstMember, 0);
    LoadHeaders();
    Grid->setRows(count + rowFirstMember);
    Grid->setFixedRows(rowFirstMember);
    Grid->setFormatString(FormatString);
    // The format string built by LoadHeaders carries alignments without texts, so the captions are
    // written separately.
    for (int c = 0; c < ColCount; ++c)
        Grid->setTextMatrix(rowCaptions, c, Captions[c]);
    Grid->setTextMatrix(rowTotals, colName, QStringLiteral("Numeric Column Totals >>"));
    Grid->setRow(rowTotals);
    Grid->setCol(colName);
    Grid->setCellAlignment(flexAlignRightCenter);
    ColorHeader(colTag, gColorCellYellow, gColorCellText);
    for (int c = colSquad1; c < ColCount; ++c) {
        if (c < colFirstUser)
            ColorHeader(c, gColorCellGreen);
        else
            ColorHeader(c, gColorCellYellow, gColorCellText);
    }
    // Must follow LoadHeaders, whose FieldNames and ColCount decide which values are kept and in
    // what order.
    readUserRows();
    LoadingCount loading(*this, QStringLiteral("Loading grid "), Signed);
    gRS->MoveFirst();
    for (int r = rowFirstMember; r < count + rowFirstMember && !gRS->EOF_(); ++r, gRS->MoveNext()) {
        // This has to come first in the row, because the user-value lookup below takes the
        // member's id from MemIDs at this row.
        FillFixedColumns(r);
        for (int c = colSquad1; c < colFirstUser && c < ColCount; ++c) {
            const QString letter = TypeLetter(c);
            const QVariant value = gRS->Fields(c == colSquad1 ? QStringLiteral("Squad1") : QStringLiteral("Squad2")).Value();
            // Squad columns get date or phone formatting when typed so; with other types they
            // appear as plain text. A stored 0 thus stays visible as "0" where a numeric user
            // column would be blank.
            const QString text = letter == u'D' || letter == u'N' ? CellText(value, letter) : CellText(value, QStringLiteral("T"));
            Grid->setTextMatrix(r, c, text);
            ColWidthTest(text, c);
        }
        const auto row = userRows_.constFind(State.MemIDs[static_cast<size_t>(r)]);
        // A member without a user row simply keeps blank user cells.
        if (row != userRows_.constEnd()) {
            for (int c = colFirstUser; c < ColCount; ++c) {
                const QString text = CellText(row->at(c - colFirstUser), TypeCodes[c]);
                Grid->setTextMatrix(r, c, text);
                if (TypeCodes[c] != QLatin1String("B"))
                    ColWidthTest(text, c);
            }
        }
        loading.row(r);
    }
    loading.end();
    // The totals are sized with the cells, so they show whole.
    FillGridSumation();
    ColWidthTest(Grid->TextMatrix(rowTotals, colName), colName);
    for (int c = colFirstUser; c < ColCount; ++c)
        ColWidthTest(Grid->TextMatrix(rowTotals, c), c);
    FinishFill();
    return true;
}

// Remembers the text and position of the cell as it was on entry. Moves made while the grid is not
// Ready are ignored, so filling it does not overwrite them.
void UserGrid::Grid_EnterCell()
{
    if (!State.Ready)
        return;
    EntryText = Grid->Text();
    EntryCol = Grid->Col();
    EntryRow = Grid->Row();
}

// Records the cell being left, which Grid_RowColChange needs to shrink the old memo row and column
// after the move.
void UserGrid::Grid_LeaveCell()
{
    if (!State.Ready)
        return;
    PrevRow = Grid->Row();
    PrevCol = Grid->Col();
}

void UserGrid::Grid_RowColChange()
{
    if (!State.Ready)
        return;
    const int column = Grid->Col();
    // The remembered row may no longer exist after a refill with fewer members, hence the upper
    // bound.
    if (PrevRow >= rowFirstMember && PrevRow < Grid->Rows())
        Grid->setRowHeight(PrevRow, -1);
    // Shrinking comes before widening: moving down within one memo column first sets it to 1000
    // twips and then back to 5000, so the open column ends up wide.
    if (TypeLetter(PrevCol) == u'M')
        Grid->setColWidth(PrevCol, kMemoColRestTwips);
    // The memo opens only while the mouse is over a member row, so a click on the headings does
    // not enlarge anything.
    if (TypeLetter(column) == u'M' && Grid->MouseRow() >= rowFirstMember) {
        Grid->setRowHeight(Grid->Row(), kMemoRowTwips);
        Grid->setColWidth(column, kMemoColTwips);
    }
    const QString letter = TypeLetter(column);
    if (column >= colFirstUser && (letter == u'B' || letter == u'L' || letter == u'C'))
        SumNumberCol();
    SelectMemberRow(State.MemIDs, State.Criteria, State.Found, Grid, EditText);
    // GridMode enables all the frames again, so it must run before TagMode, which then switches
    // off the buttons that do not suit the current column.
    GridMode();
    TagMode();
    FillMode();
    SetTagButton(Grid, cmdTag[6], colTag);
}

// Locks the grid's commands during a memo edit. Frame5 is left out of the frame list because it
// holds the Close button, the way out of the session; its other button is disabled by name.
void UserGrid::EditMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdClose, cmdRowHeight, cmdOptions})
        w->setEnabled(false);
    for (QWidget* frame : std::initializer_list<QWidget*> {Frame1, Frame2, Frame3, Frame4})
        EnableControls(this, frame, false);
    cmdEndMemo->setEnabled(true);
}

// Exact reverse of EditMode. It also enables buttons that depend on the column, so TagMode has to
// run after it when a cell is selected.
void UserGrid::GridMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdClose, cmdRowHeight, cmdOptions})
        w->setEnabled(true);
    for (QWidget* frame : std::initializer_list<QWidget*> {Frame1, Frame2, Frame3, Frame4})
        EnableControls(this, frame, true);
    cmdEndMemo->setEnabled(false);
}

// Both C2T and T2C work on the selected field column, so they are off while the cursor is in the
// leading columns.
void UserGrid::TagMode()
{
    const bool fieldColumn = Grid->Col() >= colSquad1;
    cmdTag[3]->setEnabled(fieldColumn);
    cmdT2C->setEnabled(fieldColumn);
}

// Picks the sort by type letter. The squadron test must come first, since the next condition would
// catch that column too and sort it without the name column. Squad columns sort as text even when
// typed as dates or phones, and memo columns are refused with a message.
void UserGrid::SortByHeader(int column)
{
    const QString type = column >= colFirstUser ? TypeCodes[column] : QString();
    const QString letter = type.left(1);
    if (column == colSquadron)
        SortTextColumn(Grid, colSquadron, colName, State, SortAscending, colId, rowFirstMember);
    else if (column < colFirstUser || letter == u'T' || letter == u'B')
        SortTextColumn(Grid, column, 0, State, SortAscending, colId, rowFirstMember);
    else if (letter == u'L' || letter == u'C')
        SortNumberColumn(Grid, column, 0, State, SortAscending, colId, rowFirstMember);
    else if (letter == u'D')
        SortDateColumn(Grid, column, State, SortAscending, colId, rowFirstMember);
    else if (letter == u'N')
        SortPhoneColumn(Grid, column, State, SortAscending, colId, rowFirstMember);
    else if (letter == u'M')
        MsgBox(QStringLiteral("Cannot sort a 'Memo' field"), vbOKOnly);
}

void UserGrid::cmdRefresh_Click()
{
    FillGrid();
}

void UserGrid::cmdRowHeight_Click()
{
    // Hidden during the loop so that the grid does not redraw for each row; a height of -1 puts a
    // row back to its default.
    Grid->setVisible(false);
    for (int r = rowCaptions; r < Grid->Rows(); ++r)
        Grid->setRowHeight(r, -1);
    Grid->setVisible(true);
}

void UserGrid::cmdOptions_Click()
{
    // The button's x and y are relative to its parent, so it is the parent that maps the point to
    // the screen. The menu opens one pixel below the button.
    const QPoint below(cmdOptions->x(), cmdOptions->y() + cmdOptions->height() + 1);
    mnuOptions->popup(cmdOptions->parentWidget()->mapToGlobal(below));
}

void UserGrid::mnuFields_Click()
{
    // Cleared first so that a result left by an earlier dialog is not taken for this one's. A
    // non-empty result afterwards rebuilds the grid; otherwise the recordsets are reloaded and the
    // cells stay as they are.
    gFormResult.clear();
    {
        // The inner block destroys the dialog before the grid or the recordsets are loaded again.
        UserField dialog(this);
        showModal(&dialog);
    }
    if (!gFormResult.isEmpty())
        FillGrid();
    else
        LoadDB();
}

// Uses gFormResult in the same way as mnuFields_Click: empty means the columns need no rebuilding.
void UserGrid::mnuCopy_Click()
{
    gFormResult.clear();
    {
        CopyField dialog(this);
        showModal(&dialog);
    }
    if (!gFormResult.isEmpty())
        FillGrid();
    else
        LoadDB();
}

void UserGrid::BeforeUnload()
{
    // A top row equal to this grid's first member row is stored as 1; other values are kept.
    // Form_Load adds one again on the next opening.
    if (gGridTopRow == rowFirstMember)
        gGridTopRow = 1;
    // The recordset may be closed already, and that must not interrupt the unloading.
    if (gUserRS)
        skipErrors([] { gUserRS->Close(); });
}

void UserGrid::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Picture1, Frame1, Frame2, Frame3, Frame4, Frame5,
             cmdClose, chkSN[0], chkSN[1], chkUseNN, chkTagged})
        PaintBack(w, gColorPanelBack);
    Grid->setBackColorBkg(gColorPanelBack);
    Grid->setBackColorFixed(gColorGridFixed);
    // Tag buttons are numbered from 1 to 6, as in the list given to addTagFrame; index 0 has no
    // button there.
    for (int i = 1; i <= 6; ++i)
        PaintBack(cmdTag[i], gColorControlBack);
    for (QWidget* w : std::initializer_list<QWidget*> {cmdT2C, cmdRefresh, cmdFill, cmdRefFill, cmdRowHeight, cmdOptions})
        PaintBack(w, gColorControlBack);
}

} // namespace kb
