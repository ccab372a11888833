// The job assignment grid: the form, its menus, its settings and the fill
// of the grid from MemberCom.
#include "organization/JobGrid.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/MouseWheel.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/OrgPaint.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Twips.h"
#include "core/ColorTable.h"
#include "core/ProgramPaths.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kb {

namespace {

// RGB builds each value in the colour order the grid's back colour setters take. colorRow
// alternates blue with yellow for departments and green with white for committees, and paints
// white when the rows stand in name order.
const long kWhite = RGB(255, 255, 255);
const long kLightBlue = RGB(192, 192, 255);
const long kLightYellow = RGB(255, 255, 192);
const long kLightGreen = RGB(192, 255, 192);

const QString kStar = QStringLiteral("*");

// The index is that of mnuLevelO, so this order must match the order of the captions in
// buildMenus: 0 is S for Squadron and 3 is A for All Levels. An index outside 0 to 3 gives an
// empty string, because value() does not fail on a bad index.
QString letterOfLevel(int index)
{
    static const QStringList letters {
        QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("N"), QStringLiteral("A")};
    return letters.value(index);
}

// A push button in a QDialog is auto-default unless told otherwise, and Enter could then click it.
// Enter in the grid toggles a tag, so that behaviour is switched off here.
QPushButton* toolButton(const QString& caption, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    button->setFixedWidth(toPixelsX(450));
    return button;
}

// The level shown when the setting has none.
QString defaultLevel()
{
    if (gUnitName == QLatin1String("District"))
        return gSquadFilterNo != 0 ? QStringLiteral("S") : QStringLiteral("D");
    if (gUnitName == QLatin1String("MM Only"))
        return QStringLiteral("N");
    return QStringLiteral("S");
}

} // namespace

// The order of the four steps matters. buildControls creates the menu bar that buildMenus fills,
// connectControls needs the buttons and actions of both, and Form_Load sets check marks on the
// level items. The rows are not read here but at the first show, through Form_Activate.
JobGrid::JobGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("JobGrid"));
    setWindowTitle(QStringLiteral("Organization"));
    buildControls();
    buildMenus();
    connectControls();
    Form_Load();
}

JobGrid::~JobGrid()
{
    Form_Unload();
}

void JobGrid::buildControls()
{
    client = new QWidget(this);
    Picture1 = new QWidget(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Frame4 = new QGroupBox(QStringLiteral("Tag Options"), Picture1);
    cmdRemove = toolButton(QStringLiteral("DT"), QStringLiteral("Remove tagged records from assignment list"), Frame4);
    cmdTagAll = toolButton(QStringLiteral("TA"), QStringLiteral("Clear all tags and retag all members with jobs."), Frame4);
    cmdTagClear = toolButton(QStringLiteral("CA"), QStringLiteral("Clear all tags"), Frame4);
    cmdTagList = toolButton(QStringLiteral("TL"), QStringLiteral("Add list selection to tag list."), Frame4);
    cmb2 = new DropDownCombo(Frame4);
    cmb2->setMinimumWidth(toPixelsX(2400));
    lblTag = new QLabel(QStringLiteral("0000"), Frame4);
    lblTag->setObjectName(QStringLiteral("lblTag"));
    auto* tags = new QHBoxLayout(Frame4);
    tags->setContentsMargins(4, 0, 4, 2);
    // The list's type is spelled out because the pointers are of different classes, buttons, a
    // combo and a label, from which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*> {cmdRemove, cmdTagAll, cmdTagClear, cmdTagList, cmb2, lblTag})
        tags->addWidget(w);

    Frame1 = new QGroupBox(QStringLiteral("Make Custom Assignment List"), Picture1);
    Label1 = new QLabel(QStringLiteral("Tag each assignment required and then save >"), Frame1);
    cmdSave = toolButton(QStringLiteral("Save"), QString(), Frame1);
    CmdCancel = toolButton(QStringLiteral("Cancel"), QString(), Frame1);
    // These two captions are words, so the narrow width that toolButton sets for two-letter
    // captions is replaced.
    cmdSave->setFixedWidth(toPixelsX(700));
    CmdCancel->setFixedWidth(toPixelsX(700));
    auto* custom = new QHBoxLayout(Frame1);
    custom->setContentsMargins(4, 0, 4, 2);
    custom->addWidget(Label1);
    custom->addWidget(cmdSave);
    custom->addWidget(CmdCancel);
    // Frame1 shares the strip with the tag options and starts hidden. A hidden widget takes no
    // room in the layout, so the strip closes up over it.
    Frame1->hide();

    cmdExit = new QPushButton(QStringLiteral("<Main"), Picture1);
    cmdExit->setToolTip(QStringLiteral("Return to main screen"));
    cmdExit->setAutoDefault(false);
    Label2 = new QLabel(Picture1);
    auto* strip = new QHBoxLayout(Picture1);
    strip->setContentsMargins(toPixelsX(60), 2, 8, 2);
    strip->addWidget(cmdExit);
    strip->addWidget(Frame4);
    strip->addWidget(Frame1);
    strip->addStretch();
    strip->addWidget(Label2);
    // As high as its frames' titles and buttons need, so no caption is cut.
    Picture1->setFixedHeight(std::max(toPixelsY(650), strip->sizeHint().height()));

    Grid = new FlexGrid(client);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Picture1 and Grid are children of client without a layout of their own, so nothing would
    // resize them with it. The filter lets the form follow client's size changes.
    client->installEventFilter(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    menuBar = new QMenuBar(this);
    outer->setMenuBar(menuBar);
    outer->addWidget(client);
    resize(toPixelsX(14400), toPixelsY(8400));
}

void JobGrid::buildMenus()
{
    const auto item = [](QMenu* menu, const QString& caption) { return menu->addAction(caption); };
    mnuReport = menuBar->addMenu(QStringLiteral("Reports"));
    MnuReportPrint = item(mnuReport, QStringLiteral("Print List of Tagged Records"));
    mnuReportFile = item(mnuReport, QStringLiteral("Export Excel csv, Tagged Records"));
    mnuOrgCSV = item(mnuReport, QStringLiteral("Export Excel csv, Organization"));

    mnuLevel = menuBar->addMenu(QStringLiteral("Show Level"));
    const QStringList levels {QStringLiteral("Squadron"), QStringLiteral("District"), QStringLiteral("National"),
        QStringLiteral("All Levels")};
    // The four items are checkable but not in an exclusive action group, so mnuLevelO_Click has to
    // clear the old mark itself.
    for (int i = 0; i < 4; ++i) {
        mnuLevelO[i] = item(mnuLevel, levels[i]);
        mnuLevelO[i]->setCheckable(true);
    }

    mnuAssign = menuBar->addMenu(QStringLiteral("Assignment Options"));
    mnuAssignMake = item(mnuAssign, QStringLiteral("Make Individual Assignments"));
    mnuAssignSave = mnuAssign->addMenu(QStringLiteral("Save Assignments"));
    mnuAssignExport = item(mnuAssignSave, QStringLiteral("Save All "));
    mnuSaveSquad = item(mnuAssignSave, QStringLiteral("Save Squadron"));
    mnuSaveDist = item(mnuAssignSave, QStringLiteral("Save District"));
    mnuSaveNat = item(mnuAssignSave, QStringLiteral("Save National"));
    mnuSaveAdhoc = item(mnuAssignSave, QStringLiteral("Save Ad-Hoc"));
    mnuAssignSaveTag = item(mnuAssign, QStringLiteral("Save Custom Assignment File"));
    mnuAssignImport = item(mnuAssign, QStringLiteral("Import Assignment File"));
    mnuAssignClearMenu = mnuAssign->addMenu(QStringLiteral("Clear Assignments"));
    mnuAssignClear = item(mnuAssignClearMenu, QStringLiteral("Clear All"));
    mnuClearSquad = item(mnuAssignClearMenu, QStringLiteral("Clear Squadron"));
    mnuClearDist = item(mnuAssignClearMenu, QStringLiteral("Clear District"));
    mnuClearNat = item(mnuAssignClearMenu, QStringLiteral("Clear National"));
    mnuAssignDelete = item(mnuAssign, QStringLiteral("Delete Unwanted Assignment Files"));

    mnuSort = menuBar->addMenu(QStringLiteral("Sort Options"));
    mnuSortName = item(mnuSort, QStringLiteral("Sort by name"));
    mnuSortOrg = item(mnuSort, QStringLiteral("Sort by organization"));
    mnuSortName->setCheckable(true);
    mnuSortOrg->setCheckable(true);

    mnuCommittees = menuBar->addMenu(QStringLiteral("Committees"));
    mnuCommAdd = item(mnuCommittees, QStringLiteral("Add a committee"));
    mnuCommDel = item(mnuCommittees, QStringLiteral("Delete a committee"));

    mnuGrid = menuBar->addMenu(QStringLiteral("Grid Options"));
    mnuGridColor = item(mnuGrid, QStringLiteral("Add Color Organizer"));
    mnuGridMerge = item(mnuGrid, QStringLiteral("Merge Cells"));
}

// The helpers take a member function without arguments and wrap it in a lambda, which drops the
// checked flag that clicked and triggered send. The level items are connected apart from the
// others because their handler needs the item's index.
void JobGrid::connectControls()
{
    const auto click = [this](QPushButton* button, void (JobGrid::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(cmdExit, &JobGrid::cmdExit_Click);
    click(CmdCancel, &JobGrid::CmdCancel_Click);
    click(cmdRemove, &JobGrid::cmdRemove_Click);
    click(cmdTagAll, &JobGrid::cmdTagAll_Click);
    click(cmdTagClear, &JobGrid::cmdTagClear_Click);
    click(cmdTagList, &JobGrid::cmdTagList_Click);
    click(cmdSave, &JobGrid::cmdSave_Click);
    connect(cmb2, &DropDownCombo::DropDown, this, [this] { cmb2_DropDown(); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::RowColChange, this, [this] { Grid_RowColChange(); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });

    const auto menu = [this](QAction* action, void (JobGrid::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    for (int i = 0; i < 4; ++i)
        connect(mnuLevelO[i], &QAction::triggered, this, [this, i] { mnuLevelO_Click(i); });
    menu(MnuReportPrint, &JobGrid::MnuReportPrint_Click);
    menu(mnuReportFile, &JobGrid::mnuReportFile_Click);
    menu(mnuOrgCSV, &JobGrid::mnuOrgCSV_Click);
    menu(mnuAssignMake, &JobGrid::mnuAssignMake_Click);
    menu(mnuAssignExport, &JobGrid::mnuAssignExport_Click);
    menu(mnuSaveSquad, &JobGrid::mnuSaveSquad_Click);
    menu(mnuSaveDist, &JobGrid::mnuSaveDist_Click);
    menu(mnuSaveNat, &JobGrid::mnuSaveNat_Click);
    menu(mnuSaveAdhoc, &JobGrid::mnuSaveAdhoc_Click);
    menu(mnuAssignSaveTag, &JobGrid::mnuAssignSaveTag_Click);
    menu(mnuAssignImport, &JobGrid::mnuAssignImport_Click);
    menu(mnuAssignClear, &JobGrid::mnuAssignClear_Click);
    menu(mnuClearSquad, &JobGrid::mnuClearSquad_Click);
    menu(mnuClearDist, &JobGrid::mnuClearDist_Click);
    menu(mnuClearNat, &JobGrid::mnuClearNat_Click);
    menu(mnuAssignDelete, &JobGrid::mnuAssignDelete_Click);
    menu(mnuSortName, &JobGrid::mnuSortName_Click);
    menu(mnuSortOrg, &JobGrid::mnuSortOrg_Click);
    menu(mnuCommAdd, &JobGrid::mnuCommAdd_Click);
    menu(mnuCommDel, &JobGrid::mnuCommDel_Click);
    menu(mnuGridColor, &JobGrid::mnuGridColor_Click);
    menu(mnuGridMerge, &JobGrid::mnuGridMerge_Click);
}

// The strip is stretched to client's new width and keeps the height fixed in buildControls. The
// event is passed on afterwards, so client still handles its own resize.
bool JobGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client && event->type() == QEvent::Resize)
        Picture1->setGeometry(0, 0, client->width(), Picture1->height());
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ opening

void JobGrid::Form_Load()
{
    setHourglass(true);
    SizeToMain(this);
    // The client area gets its size now, so a fill before the form is shown
    // fits the grid to it.
    layout()->activate();
    Picture1->setGeometry(0, 0, client->width(), Picture1->height());
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    // The program's own wheel scrolling moves the grid by three rows; the
    // grid's own scrolling would move it a second time.
    Grid->setWheelScrolling(!gMouseWheel);
    try {
        OrgDB = jet::OpenDatabase(gCurDBPath, false, false, SystemConnect());
        const jet::RecordsetPtr queries = OrgDB->OpenRecordset(QStringLiteral("SELECT * from Queryorg"));
        LoadHeaders();
        GridReady = false;
        ShownLevel = GetSetting(gAppName, gDBSection, QStringLiteral("OrgLevel")).trimmed();
        if (ShownLevel.isEmpty())
            ShownLevel = defaultLevel();
        // A stored value that matches none of the four letters leaves all level items unchecked.
        for (int i = 0; i < 4; ++i)
            mnuLevelO[i]->setChecked(letterOfLevel(i) == ShownLevel);
        // Lab3Cap also saves ShownLevel, so a default chosen just above becomes the stored level
        // at the first opening.
        Lab3Cap();
        cmb2->clear();
        // QuerySQL runs parallel to the combo: entry n holds the SQL for item n. An item added to
        // one without the other would shift every later query.
        QuerySQL.clear();
        for (; !queries->EOF_(); queries->MoveNext()) {
            cmb2->addItem(FieldText(queries, QStringLiteral("Q_Legend")));
            QuerySQL << FieldText(queries, QStringLiteral("Q_SQL"));
        }
        queries->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("JobGrid setRecordsets, error opening organization database"));
    }
    // The last item has an empty query text to keep the two lists equally long. It is added
    // outside the try block, so the combo has an item to select even when the database could not
    // be opened.
    cmb2->addItem(QStringLiteral("All Offices"));
    QuerySQL << QString();
    cmb2->setCurrentIndex(0);
    ColorOn = false;
    Grid->hide();
    Picture1->hide();
    // Row 0 is the header, so 1 puts the first record at the top. Grid_RowColChange later updates
    // this, and FillGrid uses it to return to the same place after a refill.
    SavedTopRow = 1;
    GridReady = true;
    FirstActivate = true;
    setHourglass(false);
}

// Must run before FillGrid, since SortKind, ColorOn and MergeOn decide how the rows are merged,
// coloured and ordered.
void JobGrid::readSettings()
{
    const QString sortMode = GetSetting(gAppName, gDBSection, QStringLiteral("SortMode"));
    const long sort = static_cast<long>(Val(sortMode));
    // SortKind has two values in this form: 8 for organization order and 1 for name order. A
    // stored 0 or 8 gives 8, and any other number, such as 5, gives 1.
    SortKind = (sort == 0 || sort == 8) ? 8 : 1;
    mnuSortOrg->setChecked(SortKind == 8);
    mnuSortName->setChecked(SortKind == 1);
    ColorOn = GetSetting(gAppName, gDBSection, QStringLiteral("colorsort")) == QLatin1String("True");
    mnuGridColor->setText(ColorOn ? QStringLiteral("Remove Color Organizer") : QStringLiteral("Add Color Organizer"));
    MergeOn = GetSetting(gAppName, gDBSection, QStringLiteral("merge")) == QLatin1String("True");
    mnuGridMerge->setText(MergeOn ? QStringLiteral("UnMerge Cells") : QStringLiteral("Merge Cells"));
}

void JobGrid::writeSetting(const QString& key, const QString& value)
{
    SaveSetting(gAppName, gDBSection, key, value);
}

// showEvent comes here each time the form is shown, but the work is done once. Because
// cmdExit_Click hides the form rather than closing it, showing the same object again brings back
// the grid as it was, without a new read of the database.
void JobGrid::Form_Activate()
{
    if (!FirstActivate)
        return;
    FirstActivate = false;
    // The prefix and the date, written as month, day and two-digit year without separators, are
    // set once and keep their values while the form exists.
    JobFilePrefix = gDataFolder + gUnitKind.trimmed();
    JobFileDate = Clock::today().toString(QStringLiteral("MMddyy"));
    readSettings();
    SetMainButton(cmdExit);
    FillGrid();
    SetDBCaption(this);
    Picture1->show();
    if (GridNeedsScroll(Grid))
        HookWheel(this);
}

void JobGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// The enabled state of cmdExit is the one switch for leaving the form. While the button is
// disabled, closeEvent refuses the close and keyPressEvent drops Escape, so code that disables it
// must enable it again.
bool JobGrid::Form_QueryUnload()
{
    return cmdExit->isEnabled();
}

void JobGrid::closeEvent(QCloseEvent* event)
{
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Runs from the destructor, so it must cope with a form that never filled its grid. Null pointers
// are passed over, and each Close skips its own error, since FillGrid has usually closed JobsRS
// and CommDescRS already. The database comes last, after the recordsets opened on it.
void JobGrid::Form_Unload()
{
    UnhookWheel(this);
    for (jet::RecordsetPtr* rs : {&MembersRS, &JobsRS, &CommDescRS})
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    if (OrgDB)
        skipErrors([this] { OrgDB->Close(); });
}

void JobGrid::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, 15);
}

void JobGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    // QDialog answers Escape by rejecting, which hides the dialog without a close event, so
    // closeEvent could not stop it. The test has to be made here as well.
    if (event->key() == Qt::Key_Escape && !Form_QueryUnload())
        return;
    QDialog::keyPressEvent(event);
}

void JobGrid::cmdExit_Click()
{
    hide();
}

void JobGrid::cmb2_DropDown()
{
    SizeComboList(Frame4, this, cmb2);
}

// ------------------------------------------------------------------ the fill

bool JobGrid::setRecordsets()
{
    try {
        CommDescRS = OrgDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc ORDER BY Com_Code"));
        jet::RecordsetPtr positions = OrgDB->OpenRecordset(QStringLiteral("SELECT * FROM CommPos ORDER BY Pos_Code"));
        // Titles are stored by row order, not by the value of Pos_Code: the first row goes to slot
        // 0. fillRow looks them up by position number, so the codes have to run from 0 without
        // gaps for a title to meet its number.
        for (int i = 0; i < 9 && !positions->EOF_(); ++i, positions->MoveNext())
            PosTitle[i] = FieldText(positions, QStringLiteral("Pos_Title"));
        positions->Close();
        jet::RecordsetPtr departments
            = OrgDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDept ORDER BY Dep_Code"));
        // The same holds for departments, except that the first row goes to slot 1, because
        // department numbers start at 1.
        for (int i = 1; i <= 8 && !departments->EOF_(); ++i, departments->MoveNext())
            DeptTitle[i] = FieldText(departments, QStringLiteral("Dep_Title"));
        departments->Close();
        // MembersRS is opened once and stays open between fills, since Grid_RowColChange still
        // searches it when the user moves through the rows.
        if (!MembersRS)
            MembersRS = OrgDB->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
        QString sql = QStringLiteral("SELECT DISTINCTROW * ")
            + QStringLiteral("FROM Members INNER JOIN MemberCom ON Members.Mem_ID = MemberCom.Mem_ID ");
        if (gSquadFilterNo < 1) {
            sql += QStringLiteral("WHERE NewOD = FALSE ");
        } else {
            // With filter 12 a job is taken if its own Sqd_No is 12, or if its Sqd_No is 0 and the
            // member belongs to squadron '12'. Members.Squadron is text, hence the quotes, while
            // Sqd_No is compared as a number.
            const QString n = QString::number(gSquadFilterNo);
            sql += QStringLiteral("WHERE ((((MemberCom.Sqd_No)= ") + n + QStringLiteral(") ")
                + QStringLiteral("AND ((MemberCom.NewOD)=False)) ")
                + QStringLiteral("OR (((MemberCom.Sqd_No)=0) AND ((MemberCom.NewOD)=False) ")
                + QStringLiteral("AND ((Members.Squadron)='") + n + QStringLiteral("'))) ");
        }
        // The squadron condition above is wrapped in outer brackets, so this AND limits both sides
        // of its OR. Level A, or any other value, adds no condition and all levels are read.
        if (ShownLevel == QLatin1String("S") || ShownLevel == QLatin1String("D") || ShownLevel == QLatin1String("N"))
            sql += QStringLiteral("AND ((MemberCom.SDN) = '") + ShownLevel + QStringLiteral("') ");
        // Rows of one level, committee and position come out next to each other. colorRow depends
        // on this, as it compares a row just with the one before, and so does the merging of equal
        // neighbouring cells.
        sql += QStringLiteral("ORDER BY SDN, Committee, Position, Last, First;");
        JobsRS = OrgDB->OpenRecordset(sql);
        QString squadrons;
        BuildMemberSQL(3, squadrons, QString(), 0);
        gSquadRS = gRefDB->OpenRecordset(squadrons);
        return true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("JobGrid setRecordsets, error opening organization database"));
        hide();
        return false;
    }
}

void JobGrid::LoadHeaders()
{
    Grid->setCols(14);
    Grid->setFixedCols(2);
    HeadText = {QStringLiteral("ID"), QString(), QStringLiteral("Tag"), QStringLiteral("Level"),
        QStringLiteral("Department"), QStringLiteral("Committee"), QStringLiteral("Position"),
        QStringLiteral("Name"), QStringLiteral("DC"), QStringLiteral("CC"), QStringLiteral("PC"),
        QStringLiteral("Cert. No."), QStringLiteral("Squadron"), QStringLiteral("HQ"), QString()};
    // Each number is a column's least width in letters O. The columns with 0 have an empty
    // template: ID and the DC, CC and PC columns that hold codes rather than text for the user.
    const int templates[] = {0, 2, 3, 3, 10, 9, 10, 11, 0, 0, 0, 7, 9, 3, 0};
    ColTemplate.clear();
    for (int width : templates)
        ColTemplate << QString(width, u'O');
    // A header wider than its template widens it too.
    for (int k = 1; k < 14; ++k)
        if (!ColTemplate.at(k).isEmpty())
            ColWidthTest(HeadText.at(k), k);
    // The format has twelve left-aligned sections, one here and eleven from the loop, while the
    // grid has fourteen columns. FillGrid therefore sets the column count again after applying it.
    GridFormat = QStringLiteral("<O");
    for (int i = 0; i < 11; ++i)
        GridFormat += QStringLiteral("|<O");
}

// Widens a column's template to a cell's text. Widths are compared as the
// grid's font draws them, so a text of few wide letters is not cut.
void JobGrid::ColWidthTest(const QString& text, int col)
{
    const QFontMetrics metrics(Grid->font());
    const QString padded = text + u'O';
    if (metrics.horizontalAdvance(padded) > metrics.horizontalAdvance(ColTemplate.at(col)))
        ColTemplate[col] = padded;
}

// Rebuilds the whole grid from the database. It is called at the first show and after every change
// of level, sort order, colour or merging, so those handlers just set their state and call it.
void JobGrid::FillGrid()
{
    if (!setRecordsets())
        return;
    setHourglass(true);
    Grid->setRedraw(false);
    Grid->hide();
    if (MergeOn) {
        Grid->setMergeCells(flexMergeRestrictColumns);
        // In name order, neighbouring rows with the same department or committee are there by
        // chance, so these two columns are merged in organization order alone.
        Grid->setMergeCol(colDepartment, SortKind != 1);
        Grid->setMergeCol(colCommittee, SortKind != 1);
        for (int col : {colCert, colName, colLevel})
            Grid->setMergeCol(col, true);
    } else {
        Grid->setMergeCells(flexMergeNever);
    }
    // Setting cells moves the grid's current row and column. While GridReady is false,
    // Grid_RowColChange ignores those moves and leaves gMemID and SavedTopRow alone.
    GridReady = false;
    skipErrors([this] {
        // One fixed header row and one ordinary row. The second is the blank line that remains
        // when there are no jobs.
        Grid->setRows(2);
        Grid->setFixedRows(1);
        Grid->setFormatString(GridFormat);
        Grid->setCols(14);
        Grid->setFixedCols(2);
        for (int k = 0; k < 14; ++k)
            Grid->setTextMatrix(0, k, HeadText.at(k));
        Grid->setTextMatrix(1, colTag, QString());
        Grid->setRow(0);
        for (int k = colLevel; k <= colHQ; ++k) {
            Grid->setCol(k);
            Grid->setCellBackColor(gColorCellPink);
        }
        Grid->setCol(colTag);
        Grid->setCellBackColor(gColorCellYellow);
        Grid->setCellForeColor(gColorCellText);
    });
    // Starting from the same state makes a refill give each row the same colour as before, as long
    // as the data is unchanged.
    deptColor_ = commColor_ = 0;
    lastDept_ = lastComm_ = 0;
    int i = 1;
    if (IsEmptyRS(JobsRS)) {
        skipErrors([this] { Grid->setRow(1); });
        GridEmpty = true;
        mnuReport->menuAction()->setEnabled(false);
        // RowMemID runs parallel to the grid's rows, header included. For an empty list both the
        // header and the blank row get member 0.
        RowMemID.assign(2, 0);
    } else {
        GridEmpty = false;
        mnuReport->menuAction()->setEnabled(true);
        RowMemID.assign(1, 0);
        // Back to the header alone. Each job then adds its own row, so no blank line is left at
        // the end.
        Grid->setRows(1);
        for (JobsRS->MoveFirst(); !JobsRS->EOF_(); JobsRS->MoveNext()) {
            const long id = static_cast<long>(Val(FieldText(JobsRS, QStringLiteral("MemberCom.Mem_ID"))));
            MembersRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(id)});
            // A job whose member is not found gets no row. Since i and RowMemID are not advanced
            // either, the rows stay without gaps and RowMemID[i] still belongs to grid row i.
            if (MembersRS->NoMatch())
                continue;
            Grid->setRows(i + 1);
            RowMemID.push_back(id);
            fillRow(i, id);
            ++i;
        }
    }
    // The widths are set after the rows are filled because fillRow has widened the templates by
    // then. DC, CC and PC are set to 0 after the fitting, which hides them while their text stays
    // readable for sorting.
    skipErrors([this] {
        GridState widths;
        widths.Titles = ColTemplate;
        FitColumnWidths(client, Grid, colID, 14, widths, 0);
        for (int col : {colDC, colCC, colPC})
            Grid->setColWidth(col, 0);
    });
    // The query delivers organization order, so name order needs a sort of the finished grid.
    if (!GridEmpty && SortKind == 1)
        SortMode(colName);
    skipErrors([this] { Grid->setTopRow(SavedTopRow); });
    Grid->setRedraw(true);
    GridReady = true;
    Grid->show();
    skipErrors([this] {
        Grid->setRow(1);
        Grid->setCol(colTag);
    });
    // MembersRS is left out on purpose of this list, as the row handler needs it after the fill.
    // The other three are opened again by setRecordsets at the next one.
    for (jet::RecordsetPtr* rs : {&CommDescRS, &JobsRS, &gSquadRS})
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    CountTags(this, Grid, colTag);
    setHourglass(false);
}

// One grid row from JobsRS's current row; MembersRS stands on its member.
void JobGrid::fillRow(int i, long memId)
{
    const auto cell = [this, i](int col, const QString& text) {
        // A failure in one cell leaves that cell as it was and the rest of the row is still
        // filled.
        skipErrors([&] { Grid->setTextMatrix(i, col, text); });
    };
    const auto widthCell = [&](int col, const QString& text) {
        cell(col, text);
        ColWidthTest(text, col);
    };
    cell(colID, QString::number(memId));
    skipErrors([&] {
        long squadron = static_cast<long>(Val(FieldText(MembersRS, QStringLiteral("Squadron"))));
        const long sqdNo = JobsRS->Fields(QStringLiteral("Sqd_No")).Value().toLongLong();
        // The job's squadron goes before the member's own. For a member of squadron 12, a job with
        // Sqd_No 7 shows the name of squadron 7, and one with Sqd_No 0 shows that of 12.
        if (sqdNo >= 1 && sqdNo != squadron)
            squadron = sqdNo;
        gSquadRS->MoveFirst();
        gSquadRS->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(squadron)});
        widthCell(colSquadron, gSquadRS->NoMatch() ? QString() : FieldText(gSquadRS, QStringLiteral("Squad_Name")));
    });
    widthCell(colName,
        FieldText(MembersRS, QStringLiteral("Last")) + QStringLiteral(", ") + FieldText(MembersRS, QStringLiteral("First")));
    widthCell(colCert, FieldText(MembersRS, QStringLiteral("Cert")));
    // The tag belongs to the member, not to the job, so a member with three jobs gets the star in
    // three rows.
    cell(colTag, MembersRS->Fields(QStringLiteral("Tag")).Value().toBool() ? kStar : QString());
    cell(colLevel, FieldText(JobsRS, QStringLiteral("SDN")));
    const QString committee = FieldText(JobsRS, QStringLiteral("Committee"));
    // The number follows the first character of the code: D3100 gives 3100. The number serves
    // colouring and the hidden CC column, while the title is looked up below with the full code.
    const long cn = static_cast<long>(Val(committee.mid(1)));
    const long d = static_cast<long>(Val(FieldText(JobsRS, QStringLiteral("Department"))));
    cell(colCC, QString::number(cn));
    cell(colPC, FieldText(JobsRS, QStringLiteral("Position")));
    cell(colDC, QString::number(d));
    // DeptTitle is filled from 1 to 8. For a department outside that range, 0 for example, the
    // cell stays empty and the array is not read.
    if (d >= 1 && d <= 8)
        widthCell(colDepartment, DeptTitle[d]);
    skipErrors([&] {
        CommDescRS->FindFirst(QStringLiteral("Com_Code = ?"), {committee});
        if (!CommDescRS->NoMatch())
            widthCell(colCommittee, FieldText(CommDescRS, QStringLiteral("Com_Title")));
    });
    const long p = static_cast<long>(Val(FieldText(JobsRS, QStringLiteral("Position"))));
    if (p >= 0 && p <= 9)
        widthCell(colPosition, PosTitle[p]);
    cell(colHQ, JobsRS->Fields(QStringLiteral("HQ_OD")).Value().toBool() ? QStringLiteral("yes") : QString());
    colorRow(i, d, cn);
}

// The colour organizer: in organization order each department and within
// it each committee gets the other of two colours than the one before.
void JobGrid::colorRow(int i, long department, long committee)
{
    if (!ColorOn || SortKind == 1) {
        deptColor_ = kWhite;
        commColor_ = kWhite;
    } else if (SortKind == 8) {
        // Suppose rows 3/3100, 3/3200 and 4/3200 as department/committee. The first gives blue and
        // green, the second keeps blue and turns white, the third turns yellow and green. Without
        // 100000 the third would keep white, since its committee number equals the one before.
        long compared = committee;
        if (department != lastDept_) {
            compared = 100000; // a new department starts a new committee too
            deptColor_ = deptColor_ == kLightBlue ? kLightYellow : kLightBlue;
        }
        if (compared != lastComm_)
            commColor_ = commColor_ == kLightGreen ? kWhite : kLightGreen;
        lastDept_ = department;
        // The real committee number is kept, not 100000, so the next row of the same committee
        // compares equal and keeps the colour.
        lastComm_ = committee;
    }
    if (!ColorOn)
        return;
    skipErrors([&] {
        Grid->setRow(i);
        Grid->setCol(colDepartment);
        Grid->setCellBackColor(deptColor_);
        for (int col : {colCommittee, colPosition, colName, colCert, colSquadron, colHQ}) {
            Grid->setCol(col);
            Grid->setCellBackColor(commColor_);
        }
    });
}

// Sorts the grid's text over the columns from colPC to col. GridReady is off meanwhile, since
// moving the current column would otherwise reach Grid_RowColChange.
void JobGrid::SortMode(long col)
{
    Grid->hide();
    GridReady = false;
    const int kept = Grid->Col();
    Grid->setCol(colPC);
    Grid->setColSel(col);
    Grid->setSort(flexSortGenericAscending);
    // The sort moves grid rows but not RowMemID, which would then name the wrong members. The ID
    // column moved with its row, so the list is read back from there.
    for (int r = 1; r < Grid->Rows() && r < static_cast<int>(RowMemID.size()); ++r)
        RowMemID[r] = static_cast<long>(Val(Grid->TextMatrix(r, colID)));
    Grid->setCol(kept);
    GridReady = true;
    Grid->show();
}

// Any level other than S, D or N is shown as all three, just as setRecordsets does not filter for
// it.
void JobGrid::Lab3Cap()
{
    if (ShownLevel == QLatin1String("S"))
        Label2->setText(QStringLiteral("S Only"));
    else if (ShownLevel == QLatin1String("D"))
        Label2->setText(QStringLiteral("D Only"));
    else if (ShownLevel == QLatin1String("N"))
        Label2->setText(QStringLiteral("N Only"));
    else
        Label2->setText(QStringLiteral("S D N"));
    writeSetting(QStringLiteral("OrgLevel"), ShownLevel);
}

void JobGrid::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, client, Picture1, cmdExit})
        PaintBackground(w, gColorPanelBack);
    PaintFrame(Frame4, gColorPanelBack, gColorText);
    PaintFrame(Frame1, gColorPanelBack, gColorText);
    for (QWidget* b : std::initializer_list<QWidget*> {cmdTagAll, cmdTagClear, cmdTagList, cmdSave, CmdCancel})
        PaintButton(b, gColorControlBack);
    PaintGrid(Grid, gColorPanelBack, gColorGridFixed);
}

void JobGrid::MouseWheel(long rotation)
{
    skipErrors([&] { Grid->setTopRow(ScrollGrid(rotation)); });
}

// ------------------------------------------------------------------ menus

void JobGrid::mnuLevelO_Click(int Index)
{
    // Qt has already toggled the clicked item when this runs, so clicking the checked level would
    // leave it unchecked. All marks are cleared and the right one is set again. setChecked does
    // not send triggered, so this does not call itself.
    for (QAction* item : mnuLevelO)
        item->setChecked(false);
    ShownLevel = letterOfLevel(Index);
    mnuLevelO[Index]->setChecked(true);
    Lab3Cap();
    FillGrid();
}

// Both marks are set explicitly because a click on the item already checked would have cleared it.
// The number saved is what readSettings expects, 1 here and 8 for organization order.
void JobGrid::mnuSortName_Click()
{
    SortKind = 1;
    writeSetting(QStringLiteral("SortMode"), QStringLiteral("1"));
    mnuSortName->setChecked(true);
    mnuSortOrg->setChecked(false);
    FillGrid();
}

void JobGrid::mnuSortOrg_Click()
{
    SortKind = 8;
    writeSetting(QStringLiteral("SortMode"), QStringLiteral("8"));
    mnuSortOrg->setChecked(true);
    mnuSortName->setChecked(false);
    FillGrid();
}

// The caption names what the next click will do, so it is the reverse of the current state. The
// setting is stored as the text True or False, and readSettings compares it with exactly True.
void JobGrid::mnuGridColor_Click()
{
    ColorOn = !ColorOn;
    mnuGridColor->setText(ColorOn ? QStringLiteral("Remove Color Organizer") : QStringLiteral("Add Color Organizer"));
    writeSetting(QStringLiteral("colorsort"), ColorOn ? QStringLiteral("True") : QStringLiteral("False"));
    FillGrid();
}

void JobGrid::mnuGridMerge_Click()
{
    MergeOn = !MergeOn;
    mnuGridMerge->setText(MergeOn ? QStringLiteral("Unmerge Cells") : QStringLiteral("Merge Cells"));
    writeSetting(QStringLiteral("merge"), MergeOn ? QStringLiteral("True") : QStringLiteral("False"));
    FillGrid();
}

// ------------------------------------------------------------------ the grid

void JobGrid::Grid_RowColChange()
{
    if (!GridReady)
        return;
    skipErrors([this] {
        const int row = Grid->Row();
        if (row < 1 || row >= static_cast<int>(RowMemID.size()))
            return;
        gMemID = RowMemID[row];
        SavedTopRow = Grid->TopRow();
        MembersRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(gMemID)});
    });
}

void JobGrid::Grid_SelChange()
{
    CollapseRowSel(Grid);
}

void JobGrid::Grid_DblClick()
{
    // Grid_KeyPress takes the key by reference, so a variable is needed. A double click thus
    // follows the same path and the same tests as Enter, key 13.
    int enter = 13;
    Grid_KeyPress(enter);
}

void JobGrid::Grid_KeyPress(int& KeyAscii)
{
    // A tag changes by Enter in the Tag column of a data row. The GridEmpty test is needed because
    // the blank line of an empty list is also row 1.
    if (KeyAscii != 13 || Grid->Col() != colTag || Grid->Row() < 1 || GridEmpty)
        return;
    const bool tagging = Grid->TextMatrix(Grid->Row(), colTag).trimmed().isEmpty();
    Grid->setTextMatrix(Grid->Row(), colTag, tagging ? kStar : QString());
    // UpdateTag takes no argument, so the new state is handed over in TagValue and must be set
    // before the call.
    TagValue = tagging;
    UpdateTag();
}

} // namespace kb
