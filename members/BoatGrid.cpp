// The boats grid: controls, load, column layout, fill, row changes, header
// sort, refresh, modes and colours. Editing, the capitals popup and the
// boat-name memory are in BoatGridEdit.cpp.
#include "members/BoatGrid.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/LoadingCount.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Fills a grid with the boat data of the selected members and keeps its buttons in step with the
// current row. Form_Load opens the dictionary rows, LoadFields takes the field names of the boat
// columns from them, and FillGrid reads each record by those names, so the load has to come first.
// Two hidden columns at the right belong to the capitals memory, which is saved before a refresh
// replaces the rows. EditMode and GridMode switch the refresh and tag buttons off and on.
constexpr long kHelpTopic = 1501;

} // namespace

// The controls come first because Form_Load already uses them, among them Lblaro and cmdRefresh.
BoatGrid::BoatGrid(QWidget* parent)
    : MemberGrid(QStringLiteral("BoatGrid"), QStringLiteral("Boat grid"),
        QStringLiteral("KORV SQUADRON DATABASE, BOATS"), kHelpTopic, parent)
{
    buildControls();
    Form_Load();
}

BoatGrid::~BoatGrid()
{
    // The memory is kept before the form's parts go.
    Form_Unload();
}

void BoatGrid::buildControls()
{
    txtFind->setToolTip(QStringLiteral("Search last name"));
    Frame2 = addTagFrame(QStringLiteral("Tagged Records"),
        {{6, "T", "Tag / Untag current record."}, {4, "IT", ""}, {3, "C2T", ""}, {2, "CA", ""},
            {1, "TA", ""}});
    cmdRefresh = addButton(Picture1, QStringLiteral("Refresh"), QStringLiteral("Refill grid, size columns"));
    strip()->addWidget(cmdRefresh);
    auto* hint = new QWidget(Picture1);
    auto* hintLayout = new QVBoxLayout(hint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(0);
    lblBN = new QLabel(QStringLiteral("Right click on Boat's Name for available options."), hint);
    Lblaro = new QLabel(hint);
    hintLayout->addWidget(lblBN);
    hintLayout->addWidget(Lblaro);
    strip()->addWidget(hint);
    strip()->addStretch(1);
    QPalette editPal = EditText->palette();
    editPal.setColor(QPalette::Base, colorFromNumber(RGB(255, 192, 192)));
    EditText->setPalette(editPal);

    mnuCapital = new QMenu(QStringLiteral("Capitalize"), this);
    mnuCapital->setObjectName(QStringLiteral("mnuCapital"));
    const char* captions[] = {"Cancel", "All Caps", "Undo Caps"};
    for (int i = 0; i < 3; ++i) {
        mnuCaps[i] = mnuCapital->addAction(QString::fromLatin1(captions[i]));
        connect(mnuCaps[i], &QAction::triggered, this, [this, i] { mnuCaps_Click(i); });
    }
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(Grid, &FlexGrid::MouseUp, this, [this](int button, int, float, float) { mouseUpOnCell(button); });
}

void BoatGrid::Form_Load()
{
    StartLoad();
    try {
        OpenGridSources(
            QStringLiteral("SELECT * FROM FieldNames WHERE GridLocation = 'Boats' ORDER BY GridOrder"));
        OrderText = QStringLiteral("Last, First");
        LoadFields();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Boat grid, form load"));
        // A failed load does not leave the method: the flag records it, and the lines below still
        // set the buttons, hide the grid and reset the hourglass.
        LoadFailed = true;
    }
    EditText->setVisible(false);
    GridMode();
    Grid->setVisible(false);
    Picture1->setVisible(false);
    FirstActivation = true;
    setHourglass(false);
    // A down arrow under the hint, pointing at the grid.
    QFont arrowFont = Lblaro->font();
    arrowFont.setPointSize(16);
    Lblaro->setFont(arrowFont);
    Lblaro->setText(QStringLiteral("\u25BC"));
}

void BoatGrid::LoadFields()
{
    StartColumns(colCount, colCount + 1);
    FieldNames[colCert] = QStringLiteral("Cert");
    ReadDictionaryColumns(colBoatName, colBerths, QStringLiteral("boats"));
    for (int c = colBoatName; c <= colBerths; ++c) {
        // The titles set here are runs of the letter O, not wording: seven for columns 5, 6, 7, 12
        // and 15, five for the others up to 16.
        const bool wide = c <= colBoatPort || c == 12 || c == 15;
        State.Titles[c] = QString(wide ? 7 : 5, u'O');
    }
}

// Returns false before a row is read when OpenMemberSelection fails; cmdRefresh_Click then skips
// AfterFill.
bool BoatGrid::FillGrid()
{
    BeginFill(false);
    if (!OpenMemberSelection())
        return false;
    const long count = gRS->RecordCount();
    StartFill(count);
    for (int c = colCert; c < colCount; ++c) {
        if (c == colCert)
            ColorHeader(c, gColorCellPink);
        else if (c >= colBoatName && c <= colBoatPort)
            ColorHeader(c, gColorCellGreen);
        else
            ColorHeader(c, gColorCellYellow, gColorCellText);
    }
    LoadingCount loading(*this, QStringLiteral("Loading grid "), Signed);
    gRS->MoveFirst();
    // The first record goes to grid row 1, below the header. The loop stops at the count or at the
    // end of the records, whichever comes first, so it neither writes past the counted rows nor
    // reads past the last record.
    for (int r = 1; r <= count && !gRS->EOF_(); ++r, gRS->MoveNext()) {
        FillFixedColumns(r);
        for (int c = colBoatName; c <= colBerths; ++c) {
            const QString value = FieldText(gRS, FieldNames[c]);
            Grid->setTextMatrix(r, c, value);
            ColWidthTest(value, c);
        }
        loading.row(r);
    }
    loading.end();
    FinishFill();
    return true;
}

void BoatGrid::Grid_RowColChange()
{
    if (!State.Ready)
        return;
    SelectMemberRow(State.MemIDs, State.Criteria, State.Found, Grid, EditText);
    // GridMode enables the tag frame, so it has to run before the next two calls, which set
    // buttons 3 and 6 by the tag column; run later, it could undo them.
    GridMode();
    EnableIfCol(Grid, cmdTag[3], colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
}

// A sort by squadron passes the name as second column, so that members of one squadron come in
// name order.
void BoatGrid::SortByHeader(int column)
{
    if (column == colSquadron)
        SortText(colSquadron, colName);
    else
        SortText(column);
}

void BoatGrid::cmdRefresh_Click()
{
    // This opening's capitals stay with the refilled rows.
    SaveBoatNames();
    if (FillGrid())
        AfterFill();
}

// The counterpart is GridMode: what is turned off here is turned on there, so a control added to
// one belongs in the other.
void BoatGrid::EditMode()
{
    cmdRefresh->setEnabled(false);
    EnableControls(this, Frame2, false);
}

void BoatGrid::GridMode()
{
    cmdRefresh->setEnabled(true);
    EnableControls(this, Frame2, true);
}

void BoatGrid::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Picture1, Frame1, Frame2, cmdClose})
        PaintBack(w, gColorPanelBack);
    Grid->setBackColorBkg(gColorPanelBack);
    Grid->setBackColorFixed(gColorGridFixed);
    PaintBack(cmdRefresh, gColorControlBack);
    // These are the indexes given to addTagFrame in buildControls, where 5 is left out.
    for (int i : {1, 2, 3, 4, 6})
        PaintBack(cmdTag[i], gColorControlBack);
}

} // namespace kb
