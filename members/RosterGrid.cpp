// The member roster: controls, load, column layout, fill, header sort,
// modes, colours and the Tools popup. Editing is in RosterGridEdit.cpp, the
// dual address in RosterGridAddress.cpp.
#include "members/RosterGrid.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/LoadingCount.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "members/GridDisplay.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace kb {

namespace {

constexpr long kHelpTopic = 12;

// Width seeds of columns 5 to 25, in "O" characters.
constexpr int kWidthSeeds[] = {7, 7, 5, 3, 5, 5, 5, 5, 4, 6, 9, 8, 4, 11, 7, 7, 8, 8, 6, 7, 11};

} // namespace

// The controls must exist before Form_Load runs, because it hides, relabels and enables them. An
// Error in the load does not leave the constructor: Form_Load catches it, so the object is still
// built and LoadFailed tells the failure.
RosterGrid::RosterGrid(QWidget* parent)
    : MemberGrid(QStringLiteral("RosterGrid"), QStringLiteral("Roster grid"),
        QStringLiteral("KORV SQUADRON DATABASE, ROSTER"), kHelpTopic, parent)
{
    buildControls();
    Form_Load();
}

RosterGrid::~RosterGrid() = default;

void RosterGrid::buildControls()
{
    cmdOptions = addFrameButton(Frame1, QStringLiteral("Tools"), QStringLiteral("Various database editing tools"));
    // The numbers are button indexes, not positions: Paintcontrols reaches the buttons as
    // cmdTag[1], [2], [3], [4] and [6]. There is no 5, so a loop over a plain range would meet an
    // index that is not set up here.
    Frame3 = addTagFrame(QStringLiteral("Tagged Records "),
        {{6, "T", "Tag / Untag current record."}, {4, "IT", "Invert tags"},
            {3, "C2T", "Add selected column entries to tag list"}, {2, "CA", "Clear tags on all records"},
            {1, "TA", "Tag all records"}});
    cmdTBA = addFrameButton(Frame3, QStringLiteral("TBA"), QStringLiteral("Add to tag list by affiliation"), 0);
    Frame2 = addFrame(QStringLiteral("Edit / Add / Delete Records"));
    cmdDelTag = addFrameButton(Frame2, QStringLiteral("DT"), QStringLiteral("Delete tagged records."));
    cmdDelete = addFrameButton(Frame2, QStringLiteral("Delete"), QStringLiteral("Delete selected record"));
    cmdBDU = addFrameButton(
        Frame2, QStringLiteral("Members"), QStringLiteral("Access all official members upload fields."));
    cmdAffil
        = addFrameButton(Frame2, QStringLiteral("Affiliates"), QStringLiteral("Edit or add affiliated member"));
    Label1 = new QLabel(QStringLiteral("0000 Records"), Picture1);
    strip()->addWidget(Label1);
    strip()->addStretch(1);

    // The actions and separators are kept as members because Form_Load hides some of them by unit
    // settings. A separator is hidden together with the entry below it, as mnuSep4 with
    // mnuSQrank2HQrank, so that no stray line ends the menu.
    mnuOptions = new QMenu(QStringLiteral("Options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOptionsSpouse = mnuOptions->addAction(QStringLiteral("Create / Edit spousal relationship"));
    mnuSep1 = mnuOptions->addSeparator();
    mnuOptionsHA = mnuOptions->addAction(QStringLiteral("Swap H <> A Labels, current record"));
    mnuSep2 = mnuOptions->addSeparator();
    mnuOptionsTBA = mnuOptions->addAction(QStringLiteral("Add to tags by affiliation"));
    mnuOptionsRNA = mnuOptions->addAction(QStringLiteral("Rename tagged  members affiliation"));
    mnuSep3 = mnuOptions->addSeparator();
    mnuMarkAffil = mnuOptions->addAction(QStringLiteral("Mark current record as affiliate"));
    mnuSep4 = mnuOptions->addSeparator();
    mnuSQrank2HQrank = mnuOptions->addAction(QStringLiteral("Tagged Members SQ_Rank = HQ_Rank"));

    connect(cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });
    connect(mnuOptionsHA, &QAction::triggered, this, [this] { mnuOptionsHA_Click(); });
    connect(Grid, &FlexGrid::EnterCell, this, [this] { Grid_EnterCell(); });
    connectCommands();
}

// Opens the sources, fits the commands to the unit's settings, sets up the columns and leaves the
// grid and its strip hidden. No rows are read here; that is FillGrid's work. FirstActivation is
// set on success and on failure alike, while LoadFailed is set only in the handler, so the two
// together tell a form that is ready from one that is not.
void RosterGrid::Form_Load()
{
    try {
        StartLoad();
        OpenGridSources(QStringLiteral("SELECT * FROM FieldNames WHERE (FieldNames.GridLocation = 'Roster' "
                                       "OR FieldNames.GridLocation = 'Roster2') ORDER BY GridOrder "));
        // For this unit the member upload editor is not offered, and the affiliate button takes
        // over the caption "Members".
        if (gUnitName == QLatin1String("MM Only")) {
            cmdBDU->setVisible(false);
            cmdAffil->setText(QStringLiteral("Members"));
        }
        if (gOmitAffiliates)
            mnuOptionsRNA->setVisible(false);
        LoadFields();
        OrderText = QStringLiteral("Last, First");
        GridMode();
        EditText->setVisible(false);
        setHourglass(false);
        Grid->setVisible(false);
        Picture1->setVisible(false);
        FirstActivation = true;
        if (!gDistrictDirectory) {
            mnuSep4->setVisible(false);
            mnuSQrank2HQrank->setVisible(false);
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Roster grid, form load"));
        setHourglass(false);
        LoadFailed = true;
        FirstActivation = true;
    }
}

// Sets up the columns from colRank to colMemType in two passes: the dictionary is read first, then
// captions and type codes are replaced where the roster wants its own. Turned round, the
// dictionary pass could overwrite the replacements.
void RosterGrid::LoadFields()
{
    StartColumns(colCount, colCount + 1);
    ReadDictionaryColumns(colRank, colMemType, QStringLiteral("roster"), QStringLiteral("GridOrder = 4"));
    Captions[colSwap] = QStringLiteral("Swap");
    Captions[colUseNN] = QStringLiteral("Use NN");
    for (int c = colRank; c <= colMemType; ++c) {
        // Builds a run of "O" as long as the column's seed: colRank takes index 0, whose seed is
        // 7, and so gets "OOOOOOO". A column added between colRank and colMemType needs its own
        // seed at the matching place, or the later columns shift and the last one reads past the
        // table.
        State.Titles[c] = QString(kWidthSeeds[c - colRank], u'O');
        switch (c) {
        case colAddress:
        case colAddress2:
        case colCity:
        case colState:
        case colSpouse:
        case colNickname:
            break; // the dictionary's type code
        case colZip:
            TypeCodes[c] = QStringLiteral("T9");
            break;
        case colPhone:
            TypeCodes[c] = QStringLiteral("T10");
            break;
        case colSpoCert:
            TypeCodes[c] = QStringLiteral("T7");
            break;
        default:
            TypeCodes[c] = QStringLiteral("Z");
            break;
        }
    }
}

QStringList RosterGrid::ColumnsShown() const
{
    // The second argument of mid is a length, not an end: starting at colRank, colCount - colRank
    // names reach up to column colCount - 1. OtherMember is asked for in addition, although it has
    // no column of its own in that range.
    return FieldNames.mid(colRank, colCount - colRank) + QStringList {QStringLiteral("OtherMember")};
}

// Returns false when the selection cannot be opened, before the record label and the rows are
// touched. Otherwise it sizes the grid by the record count, colours the headers, writes one row
// for each record and then paints the marks.
bool RosterGrid::FillGrid()
{
    BeginFill(true);
    if (!OpenMemberSelection(ColumnsShown()))
        return false;
    const long count = gRS->RecordCount();
    Label1->setText(Signed(count) + QStringLiteral(" Records "));
    StartFill(count);
    for (int c = colCert; c < colCount; ++c) {
        switch (c) {
        case colCert:
        case colRank:
        case colGrade:
        case colMemType:
            ColorHeader(c, gColorCellPink);
            break;
        case colTag:
        case colDual:
        case colSwap:
        case colWedding:
            ColorHeader(c, gColorCellYellow, gColorCellText);
            break;
        default:
            ColorHeader(c, gColorCellGreen);
            break;
        }
    }
    // The dictionary's columns, looked up once for the whole fill.
    std::vector<jet::Field*> fields(colCount, nullptr);
    // The pointers belong to the recordset gRS holds now and are read again after each MoveNext,
    // giving the current record's values. They must not be used once gRS is reopened or replaced.
    for (int c = colRank; c < colCount; ++c)
        fields[c] = &gRS->Fields(FieldNames[c]);
    // Read as text, without a variant a cell (a Null as nothing).
    const auto read = [&](int c) { return FieldText(*fields[c]); };
    LoadingCount loading(*this, QStringLiteral("Loading Grid "), Signed);
    gRS->MoveFirst();
    // Row 0 is the header, so records start at row 1. Both limits are tested: the grid has rows
    // for count records only, and the recordset may end sooner.
    for (int r = 1; r <= count && !gRS->EOF_(); ++r, gRS->MoveNext()) {
        FillFixedColumns(r);
        ShowMemberColumns(r, read);
        loading.row(r + 1);
    }
    loading.end();
    for (int r = 1; r <= count; ++r) {
        // Tests the shown cell, not the stored field. ShowMemberColumns blanks Swap when Dual is
        // blank, so a stored "A" without a dual address leaves the row unmarked.
        if (Grid->TextMatrix(r, colSwap) == QLatin1String("A"))
            PaintRowCells(r, colDual, colPhone, gColorCellMark);
    }
    FinishFill();
    return true;
}

// Writes one row from whatever source the callback reads: the open recordset in FillGrid, gMemOrig
// in ShowStoredRow. Both therefore show a member in the same form. The id, certificate, name and
// squadron columns are not written here.
void RosterGrid::ShowMemberColumns(int r, const std::function<QString(int column)>& field)
{
    const auto put = [&](int c, const QString& text) {
        Grid->setTextMatrix(r, c, text);
        ColWidthTest(text, c);
    };
    // Looks at the cell already in the grid, so the column it depends on must be put first: Dual
    // before Swap, Spouse before SpoSex, Nickname before UseNN. In another order it would test the
    // row's former content.
    const auto blankAfter = [&](int other, const QString& text) {
        return Grid->TextMatrix(r, other).isEmpty() ? QString() : text;
    };
    put(colRank, field(colRank));
    put(colSquadRank, field(colSquadRank));
    const QString grade = field(colGrade);
    // Only the display changes: a stored "FC" appears as "SN", so the cell's text is not proof of
    // the stored grade.
    put(colGrade, grade == QLatin1String("FC") ? QStringLiteral("SN") : grade);
    put(colDual, FlagDisplay(field(colDual)));
    put(colSwap, blankAfter(colDual, field(colSwap)));
    for (int c : {colAddress, colAddress2, colCity, colState})
        put(c, field(c));
    put(colZip, ZipDisplay(field(colZip)));
    put(colPhone, PhoneDisplay(field(colPhone)));
    put(colBirthday, DateDisplay(field(colBirthday)));
    put(colSex, field(colSex));
    put(colSpouse, field(colSpouse));
    put(colSpoCert, field(colSpoCert));
    put(colSpoSex, blankAfter(colSpouse, field(colSpoSex)));
    put(colWedding, DateDisplay(field(colWedding)));
    put(colNickname, field(colNickname));
    put(colUseNN, blankAfter(colNickname, FlagDisplay(field(colUseNN))));
    put(colSeascout, FlagDisplay(field(colSeascout)));
    put(colMemType, field(colMemType));
}

// Redraws a row from gMemOrig, which must already hold the member that stands in row r; nothing
// here checks that they match.
void RosterGrid::ShowStoredRow(int r)
{
    Grid->setTextMatrix(r, colTag, gMemOrig.Tag ? QStringLiteral("*") : QString());
    ShowMemberColumns(r, [this](int c) { return RecordText(gMemOrig, FieldNames[c]); });
}

// Zip, phone and date cells hold formatted text, so they go to sorters of their own instead of the
// plain text sort. Squadron passes the name as a second column, which orders members within the
// same squadron.
void RosterGrid::SortByHeader(int column)
{
    switch (column) {
    case colSquadron:
        SortText(colSquadron, colName);
        break;
    case colZip:
        SortZipColumn(Grid, column, State, SortAscending, colId, 1);
        break;
    case colPhone:
        SortPhoneColumn(Grid, column, State, SortAscending, colId, 1);
        break;
    case colBirthday:
    case colWedding:
        SortDateColumn(Grid, column, State, SortAscending, colId, 1);
        break;
    default:
        SortText(column);
        break;
    }
}

void RosterGrid::EditMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdBDU, cmdDelete, cmdOptions})
        w->setEnabled(false);
    EnableControls(this, Frame2, false);
    EnableControls(this, Frame3, false);
    if (gOmitAffiliates)
        cmdAffil->setEnabled(false);
}

// Undoes EditMode. The affiliate button is set last because it sits in Frame2, and enabling that
// frame's controls would otherwise offer it again.
void RosterGrid::GridMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdBDU, cmdDelete, cmdOptions})
        w->setEnabled(true);
    EnableControls(this, Frame2, true);
    EnableControls(this, Frame3, true);
    // The affiliate editor is not offered while affiliates are left out.
    if (gOmitAffiliates)
        cmdAffil->setEnabled(false);
}

void RosterGrid::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Picture1, Frame1, Frame2, Frame3, cmdClose})
        PaintBack(w, gColorPanelBack);
    Grid->setBackColorBkg(gColorPanelBack);
    Grid->setBackColorFixed(gColorGridFixed);
    for (int i : {1, 2, 3, 4, 6})
        PaintBack(cmdTag[i], gColorControlBack);
    for (QWidget* w : std::initializer_list<QWidget*> {cmdTBA, cmdOptions, cmdBDU, cmdAffil})
        PaintBack(w, gColorControlBack);
}

void RosterGrid::cmdOptions_Click()
{
    // x() and y() are relative to the button's parent, so the parent must do the mapping to the
    // screen. A button at (6, 20) that is 24 high gives (6, 44) plus the small gap; mapping
    // through the button itself would add its offset twice.
    const QPoint below(cmdOptions->x(), cmdOptions->y() + cmdOptions->height() + toPixelsY(10));
    mnuOptions->popup(cmdOptions->parentWidget()->mapToGlobal(below));
}

} // namespace kb
