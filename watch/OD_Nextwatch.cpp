// The next-watch officer editor: loading the offices and holders, the grid
// with its marks, and the editing commands. The change-of-watch page and
// the saving of the slate and the queue are in OD_NextwatchSave.cpp.
#include "watch/OD_Nextwatch.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/MainGlobals.h"
#include "core/MainServices.h"
#include "core/MouseWheel.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/Transactions.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace kb {

namespace {

// Topic number that Form_KeyDown hands to ShowHelpTopic when F1 is pressed.
constexpr int kHelpTopic = 24;
// Width and height are in twips. Form_Load and fitToGrid convert them to pixels before resizing.
constexpr int kFormWidth = 9735;
constexpr int kFormHeight = 8655;
// Pixels a grid cell keeps free around its text.
constexpr int kCellPadding = 8;

// This colour is also state: Grid_DblClick compares the Chng cell's background with it to learn
// whether the row is marked, so setMark and that test have to use the same value.
long lightRed()
{
    return RGB(255, 128, 128);
}

QPushButton* button(QWidget* parent, const char* caption, const char* tip)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    // The tip and caption are read as Latin-1, so the literals passed in must stay within that
    // set.
    b->setToolTip(QString::fromLatin1(tip));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would then
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* dateBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Room for nine digits plus 12 pixels, one character more than the eight that txtCOW_KeyUp
    // lets stay in the change-of-watch box.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    return box;
}

} // namespace

// Builds the controls before Form_Load, which paints them, hides the grid and fills the name
// combo. The offices themselves are loaded later, by Form_Activate on the first show.
OD_Nextwatch::OD_Nextwatch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("OD_Nextwatch"));
    setWindowTitle(QStringLiteral("Next Watch"));
    buildControls();
    Form_Load();
}

OD_Nextwatch::~OD_Nextwatch()
{
    Form_Unload();
}

void OD_Nextwatch::buildControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Frame1 = new QGroupBox(Picture1);
    Grid = new FlexGrid(Frame1);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid does not scroll by itself on the wheel; MouseWheel sets its top row instead.
    Grid->setWheelScrolling(false);
    cmbName = new QComboBox(Frame1);
    cmbName->setObjectName(QStringLiteral("cmbName"));
    cmbName->setMinimumContentsLength(22);
    // The combo takes its width from the 22-character minimum above and not from its longest
    // entry, so a long name does not widen the command row that fitToGrid measures.
    cmbName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmdClose = button(Frame1, "Close", "Save changes and returm to main screen");
    cmdAdd = button(Frame1, "Add", "Add or change office holder");
    cmdRemove = button(Frame1, "Remove", "Remove office holder");
    cmdUndo = button(Frame1, "Undo", "Restore selection to entry state.");
    cmdClear = button(Frame1, "Clear Changes", "Clear all entries and history");
    cmdSave = button(Frame1, "Export  to HQ", "Upload changes to pending officers list.");
    txtCOW = dateBox(Frame1, "txtCOW");
    Label6 = new QLabel(QStringLiteral("Next COW"), Frame1);
    Watch_Year = dateBox(Frame1, "Watch_Year");
    Watch_Year->setReadOnly(true);
    Label5 = new QLabel(QStringLiteral("Watch Year"), Frame1);
    Label3 = new QLabel(QStringLiteral("These officers will become current on COW date"), Frame1);
    Label4 = new QLabel(Frame1);
    Label1 = new QLabel(Frame1);
    QPalette red = Label4->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label4->setPalette(red);
    Label1->setMinimumHeight(2 * Label1->fontMetrics().lineSpacing() + 2);

    auto* dates = new QGridLayout;
    dates->setVerticalSpacing(0);
    dates->addWidget(Label6, 0, 0);
    dates->addWidget(txtCOW, 1, 0);
    dates->addWidget(Label5, 0, 1);
    dates->addWidget(Watch_Year, 1, 1);
    // Kept as a member because fitToGrid reads the size hint of this row to find how wide the grid
    // has to be.
    commands = new QHBoxLayout;
    commands->addWidget(cmdClose, 0, Qt::AlignBottom);
    commands->addWidget(cmbName, 1, Qt::AlignBottom);
    for (QPushButton* b : {cmdAdd, cmdRemove, cmdUndo, cmdClear, cmdSave})
        commands->addWidget(b, 0, Qt::AlignBottom);
    commands->addSpacing(12);
    commands->addLayout(dates);
    auto* frame = new QVBoxLayout(Frame1);
    frame->addLayout(commands);
    frame->addWidget(Label3);
    frame->addWidget(Label4);
    frame->addWidget(Label1);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(Grid);
    // The stretch takes up the space to the right, so the grid keeps the fixed width set by
    // fitToGrid and stays at the left.
    gridRow->addStretch();
    frame->addLayout(gridRow, 1);
    auto* picture = new QVBoxLayout(Picture1);
    picture->addWidget(Frame1);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(Picture1);

    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(Grid, &FlexGrid::Click, this, [this] { Grid_Click(); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });
    setKeyFilter(txtCOW, [this](int& KeyAscii) { txtCOW_KeyPress(KeyAscii); });
    // The key filter above sees characters as they are typed. The length limit works on the
    // finished text, so it needs the key releases that arrive through eventFilter.
    txtCOW->installEventFilter(this);
}

// Does the part of the loading that needs no visible window. The hourglass set here stays on until
// Form_Activate has filled the grid. The work is split into separate skipErrors blocks, so an
// error that ends one block does not keep the COW reply or the name list from being read.
void OD_Nextwatch::Form_Load()
{
    setHourglass(true);
    skipErrors([this] {
        resize(toPixelsX(kFormWidth), toPixelsY(kFormHeight));
        if (gColorScheme != QLatin1String("mono"))
            Paintcontrols();
        Grid->hide();
        Level = SlateLevel();
        OpenWatchRecordsets(homeSquad_);
    });
    skipErrors([this] { COWReply = ReadCOWReply(); });
    skipErrors([this] { FillNameCombo(cmbName_IDs, cmbName); });
}

// Runs from showEvent, which comes with every show, so FirstActivation limits the loading to the
// first one. LoadFields must precede FillGrid because it sets the row count, the offices, the
// headings and the width samples that FillGrid uses.
void OD_Nextwatch::Form_Activate()
{
    if (!FirstActivation)
        return;
    Frame1->setTitle(gODFormNumber + QStringLiteral(" - Submit Next Watch Key Office Holders"));
    HookWheel(this);
    GettxtCOW();
    SetMainButton(cmdClose);
    LoadFields();
    FillGrid();
    ImportChanges();
    Grid->show();
    setHourglass(false);
    SetLabelTexts();
    // DimensionGrid has already fitted the grid once, but before SetLabelTexts. The labels' size
    // hints count in the width, so the fit is repeated with their texts in place.
    fitToGrid();
    cmdUndo->setEnabled(false);
    FirstActivation = false;
}

// Called from the destructor, so it also runs for a dialog that was created but not shown, where
// Form_Activate did not hook the wheel.
void OD_Nextwatch::Form_Unload()
{
    CloseWatchRecordsets(homeSquad_);
    UnhookWheel(this);
}

// KeyCode 112 is the value keyPressEvent passes for F1; the shift state is ignored.
void OD_Nextwatch::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, kHelpTopic);
}

// Sizes the grid to one title row plus one row per office and loads the three holders of each
// office: current, pending and next. With no offices it returns before samples_ and headers_ are
// set; FillGrid then writes no headings and DimensionGrid leaves at its size check.
void OD_Nextwatch::LoadFields()
{
    Grid->setCols(9);
    NoOffices = LoadOffices(Offices);
    Grid->setRows(static_cast<int>(Offices.size()) + 1);
    if (Offices.empty())
        return;
    skipErrors([this] { FillCurrent(); });
    skipErrors([this] { FillPending(); });
    skipErrors([this] { FillActive(); });
    Grid->setFixedCols(3);
    Grid->setFixedRows(1);
    // One sample text per column, in the same order as the headings below. A column's starting
    // width is that of its sample, for example twenty letters O for Office. The two empty ones
    // belong to the hidden ID columns.
    samples_ = {QString(20, u'O'), QString(), QString(), QString(15, u'O'), QString(5, u'O'), QString(15, u'O'),
        QString(5, u'O'), QString(15, u'O'), QString(10, u'O')};
    headers_ = {QStringLiteral("Office"), QString(), QString(), QStringLiteral("Pending at HQ"),
        QStringLiteral("Chng"), QStringLiteral("Changes to Pending"), QStringLiteral("< Add"),
        QStringLiteral("Current Watch"), QStringLiteral("Squadron")};
}

// Current holders are the MemberCom rows of this slate with NewOD false. FillActive reads the same
// table with NewOD true for the next watch.
void OD_Nextwatch::FillCurrent()
{
    const jet::RecordsetPtr slate = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE SDN = '")
        + Level + QStringLiteral("' AND NewOD = FALSE ORDER BY Mem_ID"));
    for (NextWatchOffice& office : Offices)
        office.CurrentID = SlateHolder(slate, office);
    slate->Close();
}

void OD_Nextwatch::FillActive()
{
    const jet::RecordsetPtr slate = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE SDN = '")
        + Level + QStringLiteral("' AND NewOD = TRUE ORDER BY Mem_ID"));
    // Both IDs start equal, so an office counts as unchanged until NextID is edited. EntryID is
    // the value that IsCellChanged compares with and that Undo restores.
    for (NextWatchOffice& office : Offices)
        office.NextID = office.EntryID = SlateHolder(slate, office);
    slate->Close();
}

// Rebuilds the whole grid from Offices after each edit. The edited NextID values live in Offices,
// but the change marks live in the Chng cells, so they are carried across the Clear by GetChanges
// before it and FillPombo after it.
void OD_Nextwatch::FillGrid()
{
    // Must come before Clear: it copies the "Yes" texts into ChangeMark, and once the cells are
    // emptied each mark would read as off.
    GetChanges();
    Grid->hide();
    Grid->Clear();
    Grid->setRow(0);
    Grid->setCol(0);
    for (int c = 0; c < headers_.size() && c < Grid->Cols(); ++c)
        Grid->setTextMatrix(0, c, headers_[c]);
    for (size_t i = 0; i < Offices.size(); ++i) {
        Grid->setTextMatrix(static_cast<int>(i) + 1, colOffice, Offices[i].OfficeName);
        // Each text shown goes through ColWidthTest together with its column's sample, because
        // DimensionGrid measures the samples and not the cells.
        ColWidthTest(samples_[colOffice], Grid->fontMetrics(), Offices[i].OfficeName);
    }
    if (!Offices.empty()) {
        FillGridCols(colCurrent);
        if (PendingListValid)
            FillGridCols(colPending);
        FillGridCols(colNext);
    }
    DimensionGrid();
    // Filling and shading moved the current cell, so it is set back to the one stored by the last
    // Grid_Click. The bounds test covers a grid that has fewer rows or columns than that position.
    if (savedRow_ < Grid->Rows() && savedCol_ < Grid->Cols()) {
        Grid->setRow(savedRow_);
        Grid->setCol(savedCol_);
    }
    // Has to follow DimensionGrid, which shades the whole Chng column and would paint over the
    // light red of the marks.
    FillPombo();
    Grid->show();
}

// Fills one name column from the matching ID of each office; any column other than current and
// pending shows NextID. The IDs of those two are also written to their hidden columns, where
// Grid_Click and Grid_DblClick read them back.
void OD_Nextwatch::FillGridCols(int col)
{
    Grid->setCol(col);
    for (size_t i = 0; i < Offices.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const NextWatchOffice& office = Offices[i];
        long id = office.NextID;
        if (col == colCurrent) {
            id = office.CurrentID;
            Grid->setTextMatrix(row, colCurrentID, QString::number(id));
        } else if (col == colPending) {
            id = office.PendingID;
            Grid->setTextMatrix(row, colPendingID, QString::number(id));
        }
        QString name, squadron;
        // An ID for which ListedMember returns false leaves the name cell blank, but its hidden ID
        // has already been written above.
        if (!ListedMember(id, name, squadron))
            continue;
        // The squadron belongs to the current holder and is filled at level D alone; at other
        // levels DimensionGrid gives that column no width.
        if (col == colCurrent && Level == QLatin1String("D")) {
            Grid->setTextMatrix(row, colSquadron, squadron);
            ColWidthTest(samples_[colSquadron], Grid->fontMetrics(), squadron);
        }
        Grid->setTextMatrix(row, col, name);
        ColWidthTest(samples_[col], Grid->fontMetrics(), name);
    }
}

// Sets the column widths from the samples, shades the columns that are not typed into, and works
// out the grid's outer size for fitToGrid. Widths are summed in twips and turned into pixels at
// the end.
void OD_Nextwatch::DimensionGrid()
{
    if (samples_.size() < Grid->Cols())
        return;
    int width = 0;
    for (int c = 0; c < Grid->Cols(); ++c) {
        const bool hidden
            = c == colCurrentID || c == colPendingID || (c == colSquadron && Level != QLatin1String("D"));
        const int twips = hidden ? 0 : toTwipsX(Grid->fontMetrics().horizontalAdvance(samples_[c]) + kCellPadding);
        Grid->setColWidth(c, twips);
        // Each visible column adds one pixel for its grid line; hidden columns add nothing.
        width += hidden ? 0 : twips + toTwipsX(1);
    }
    if (Grid->Rows() > 1) {
        // The range is set from code: the selection handler must not
        // collapse it.
        const QSignalBlocker quiet(Grid);
        // With the repeat style one colour assignment fills the selected range, here rows 1 to the
        // last of a single column.
        Grid->setFillStyle(flexFillRepeat);
        for (int c : {colPending, colChng, colAdd, colCurrent, colSquadron}) {
            Grid->setRow(1);
            Grid->setCol(c);
            Grid->setRowSel(Grid->Rows() - 1);
            Grid->setColSel(c);
            Grid->setCellBackColor(shadedColor());
        }
        // Back to single, or setMark would go on colouring whatever range is selected instead of
        // one cell.
        Grid->setFillStyle(flexFillSingle);
    }
    // Reserves room for a vertical scroll bar, so that its appearance does not cover the last
    // column.
    width += toTwipsX(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * Grid->frameWidth());
    gridWidth_ = toPixelsX(width);
    gridHeight_ = toPixelsY((Grid->RowHeight(0) + 2 * toTwipsY(Grid->GridLineWidth())) * Grid->Rows()) + 4;
    fitToGrid();
}

void OD_Nextwatch::fitToGrid()
{
    // Where the commands and notes above need more room than the columns,
    // the name columns share the rest, so that the grid is as wide as they are.
    const int widest = std::max({commands->sizeHint().width(), Label3->sizeHint().width(),
        Label4->sizeHint().width(), Label1->sizeHint().width()});
    const int spare = widest - gridWidth_;
    if (spare > 0) {
        const std::array<int, 3> names = {colPending, colNext, colCurrent};
        for (size_t i = 0; i < names.size(); ++i) {
            // The first column takes the remainder so that no pixel is lost: a spare of 100 gives
            // 34, 33 and 33.
            const int share = spare / 3 + (i == 0 ? spare % 3 : 0);
            Grid->setColWidth(names[i], Grid->ColWidth(names[i]) + toTwipsX(share));
        }
        // Records the widening, so that a second call without a new DimensionGrid finds no spare
        // and does not widen the columns again.
        gridWidth_ = widest;
    }
    // The grid shows all its rows as far as the form's height leaves room
    // for them under the commands and notes, and scrolls beyond.
    Grid->setFixedWidth(gridWidth_);
    Grid->setMaximumHeight(gridHeight_);
    // At least four rows stay visible, or the full height when the grid is smaller than that.
    Grid->setMinimumHeight(std::min(gridHeight_, toPixelsY(4 * Grid->RowHeight(0))));
    // The width can grow here but not shrink, while the height returns to the form's fixed height.
    resize(std::max(width(), sizeHint().width()), toPixelsY(kFormHeight));
    if (QWidget* main = parentWidget())
        move(main->geometry().center() - rect().center());
}

// Writes the marks saved by GetChanges back into the cleared grid. Unmarked rows need nothing,
// since Clear left their cells empty and DimensionGrid shaded them.
void OD_Nextwatch::FillPombo()
{
    for (size_t i = 0; i < Offices.size(); ++i) {
        if (Offices[i].ChangeMark)
            setMark(static_cast<int>(i) + 1, true);
    }
}

// Sets the current row's mark from the comparison of NextID with EntryID. With EntryID 12,
// choosing member 30 marks the row and choosing 12 again takes the mark off. On the title row it
// does nothing and returns false.
bool OD_Nextwatch::IsCellChanged()
{
    NextWatchOffice* office = currentOffice();
    if (!office)
        return false;
    const bool changed = office->NextID != office->EntryID;
    setMark(Grid->Row(), changed);
    return changed;
}

// Reads the marks from the grid, which holds their latest state, into Offices. ChangesPending ends
// up false when no office is marked and none has StoredChanged set. An office whose stored change
// has been unmarked therefore still counts as pending.
void OD_Nextwatch::GetChanges()
{
    ChangesPending = false;
    for (size_t i = 0; i < Offices.size() && static_cast<int>(i) + 1 < Grid->Rows(); ++i) {
        NextWatchOffice& office = Offices[i];
        office.ChangeMark = Grid->TextMatrix(static_cast<int>(i) + 1, colChng) == QLatin1String("Yes");
        if (office.ChangeMark || office.ChangeMark != office.StoredChanged)
            ChangesPending = true;
    }
}

void OD_Nextwatch::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Picture1, Frame1, cmdClose, cmdRemove, cmdAdd, cmdUndo, cmdClear})
        PaintBack(w, gColorControlBack);
    PaintBack(cmdSave, lightRed());
    Grid->setBackColorFixed(gColorGridFixed);
    Grid->setBackColorBkg(gColorControlBack);
    // A selection colour of 0 leaves the grid's own colour in place.
    if (gColorGridSel)
        Grid->setBackColorSel(gColorGridSel);
}

void OD_Nextwatch::MouseWheel(long Delta)
{
    Grid->setTopRow(static_cast<int>(ScrollGrid(Delta)));
}

// Grid row 1 is Offices[0], since row 0 holds the titles. The pointer leads into Offices and must
// not be kept across a reload of the list.
OD_Nextwatch::NextWatchOffice* OD_Nextwatch::currentOffice()
{
    const int row = Grid->Row();
    if (row < 1 || row > static_cast<int>(Offices.size()))
        return nullptr;
    return &Offices[static_cast<size_t>(row - 1)];
}

void OD_Nextwatch::setMark(int row, bool marked)
{
    // The cell colour applies to the current cell, so the grid is moved to the Chng cell and then
    // back. Callers such as FillPombo and cmdAdd_Click rely on the position being unchanged.
    const int keepRow = Grid->Row();
    const int keepCol = Grid->Col();
    Grid->setRow(row);
    Grid->setCol(colChng);
    // The exact text "Yes" matters, because GetChanges compares with it to rebuild ChangeMark.
    Grid->setTextMatrix(row, colChng, marked ? QStringLiteral("Yes") : QString());
    Grid->setCellBackColor(marked ? lightRed() : shadedColor());
    Grid->setRow(keepRow);
    Grid->setCol(keepCol);
}

// Form_Load skips Paintcontrols in the mono scheme, and the cells likewise get 0 there instead of
// the fixed-column colour.
long OD_Nextwatch::shadedColor() const
{
    return gColorScheme == QLatin1String("mono") ? 0 : gColorGridFixed;
}

long OD_Nextwatch::hiddenId(int row, int col) const
{
    // The leading zero makes an empty cell read as 0 and does not change a number: "57" becomes
    // "057", which is still 57.
    return static_cast<long>(Val(u'0' + Grid->TextMatrix(row, col)));
}

void OD_Nextwatch::Grid_Click()
{
    // Stored even for a click on the title row, since FillGrid returns to this cell after each
    // rebuild.
    savedCol_ = Grid->Col();
    savedRow_ = Grid->Row();
    if (savedRow_ < 1 || (savedCol_ != colCurrent && savedCol_ != colPending))
        return;
    const long id = hiddenId(savedRow_, savedCol_ == colCurrent ? colCurrentID : colPendingID);
    // IDs in cmbName_IDs sit one place after their list entry, so 1 is subtracted to get the
    // combo's zero-based index.
    if (id >= 1)
        cmbName->setCurrentIndex(cmbName_ID(cmbName_IDs, id) - 1);
}

void OD_Nextwatch::Grid_DblClick()
{
    NextWatchOffice* office = currentOffice();
    if (!office)
        return;
    const int row = Grid->Row();
    // A double click acts by column: Chng switches the mark by hand, the next-watch column takes
    // the member selected in the combo, and Add copies the current holder over.
    switch (Grid->Col()) {
    case colChng:
        if (Grid->CellBackColor() == lightRed()) {
            setMark(row, false);
            Grid->setTextMatrix(row, colNext, QString());
        } else {
            setMark(row, true);
        }
        break;
    case colNext:
        cmdAdd_Click();
        IsCellChanged();
        FillGrid();
        break;
    case colAdd: {
        const long current = hiddenId(row, colCurrentID);
        // Copies only when there is a current holder who is not already the pending one. An empty
        // pending cell reads as 0 and so counts as different.
        if (current > 0 && current != hiddenId(row, colPendingID)) {
            // cmdAdd_Click takes the new holder from the combo, so the current holder must be
            // selected there before the call.
            cmbName->setCurrentIndex(cmbName_ID(cmbName_IDs, current) - 1);
            Grid->setCol(colNext);
            office->NextID = current;
            cmdAdd_Click();
            IsCellChanged();
        }
        break;
    }
    default:
        break;
    }
}

// Reduces a selection of several rows made by the user. DimensionGrid blocks the grid's signals
// while it needs such a range.
void OD_Nextwatch::Grid_SelChange()
{
    CollapseRowSel(Grid);
}

void OD_Nextwatch::cmdAdd_Click()
{
    NextWatchOffice* office = currentOffice();
    if (!office)
        return;
    cmdUndo->setEnabled(true);
    const int index = cmbName->currentIndex() + 1;
    // cmbName_IDs is offset by one from the list: entry 4 gives index 5 and so cmbName_IDs[5].
    // With nothing selected, currentIndex is -1, index is 0 and the office becomes vacant.
    office->NextID = index >= 1 && index < static_cast<int>(cmbName_IDs.size()) ? cmbName_IDs[index] : 0;
    // The mark has to be in the cell before FillGrid runs, because FillGrid first reads the marks
    // back from the grid.
    IsCellChanged();
    FillGrid();
}

void OD_Nextwatch::cmdRemove_Click()
{
    NextWatchOffice* office = currentOffice();
    if (!office)
        return;
    cmdUndo->setEnabled(true);
    // 0 stands for a vacant office. EntryID is left alone, so Undo can bring back the holder from
    // when the editor opened.
    office->NextID = 0;
    setMark(Grid->Row(), false);
    FillGrid();
}

// Restores the current row's office only. The button stays enabled, so changes to other offices
// can be undone in turn.
void OD_Nextwatch::cmdUndo_Click()
{
    NextWatchOffice* office = currentOffice();
    if (!office)
        return;
    if (office->NextID != office->EntryID) {
        office->NextID = office->EntryID;
        // The mark returns to its stored state rather than to off, since a change may already have
        // been on record for this office.
        setMark(Grid->Row(), office->StoredChanged);
    }
    FillGrid();
}

void OD_Nextwatch::cmdClear_Click()
{
    if (MsgBox(QStringLiteral("Confirm clearing next watch officers list.\n"
                              "This action will remove all reference to\n"
                              "the next watch from the database.\n"),
            vbYesNo | vbExclamation, QStringLiteral("Clear Next Watch"))
        != vbYes)
        return;
    try {
        // The delete and saveCOW succeed or fail together. Offices and the grid are touched after
        // the transaction, so on an error the editor still shows what it held before.
        InOneTransaction([this] {
            // There is no SDN condition, so next-watch rows of every slate go, not just those of
            // Level. dbFailOnError turns a failed delete into an error, which rolls back the pair.
            gDB->Execute(QStringLiteral("DELETE FROM MemberCom WHERE NewOD = TRUE"), jet::dbFailOnError);
            saveCOW();
        });
    } catch (const Error&) {
        GeneralError(QStringLiteral("OD Form, cmdClear"));
        return;
    }
    for (size_t i = 0; i < Offices.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        Grid->setRow(row);
        Offices[i].NextID = 0;
        Offices[i].ChangeMark = false;
        // The text must be emptied as well as ChangeMark, because FillGrid sets ChangeMark again
        // from this cell.
        Grid->setTextMatrix(row, colChng, QString());
    }
    cmdUndo->setEnabled(false);
    IsCellChanged();
    FillGrid();
}

void OD_Nextwatch::txtCOW_KeyPress(int& KeyAscii)
{
    // Key_COW receives the key by reference, so the Enter test below sees the code as the filter
    // leaves it.
    Key_COW(KeyAscii, txtCOW->text());
    if (KeyAscii == kKeyEnter)
        cmdUndo->setFocus();
}

// Cuts the date to eight characters after each key release, so "12/31/2024" becomes "12/31/20",
// and puts the cursor at the end.
void OD_Nextwatch::txtCOW_KeyUp()
{
    if (txtCOW->text().size() > 8) {
        txtCOW->setText(txtCOW->text().left(8));
        txtCOW->setCursorPosition(8);
    }
}

void OD_Nextwatch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// F1 is handled here and goes no further; other keys keep QDialog's behaviour, such as Escape
// rejecting the dialog.
void OD_Nextwatch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool OD_Nextwatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCOW && event->type() == QEvent::KeyRelease)
        txtCOW_KeyUp();
    // The release is observed and not consumed, so the edit box still receives it.
    return QDialog::eventFilter(watched, event);
}

} // namespace kb
