// The rank picker's window: the grid of ranks, the preselection of the
// caller's rank, the keys and buttons that confirm or cancel. Its pictures
// are drawn in RankPickPictures.cpp.
#include "education/RankPick.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "education/EducationGrid.h"
#include "education/RankFigures.h"
#include "platform/Error.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace kb {

namespace {

// The header row and the ten ranks of the longest column. RankNames holds eleven names per column,
// so the two sizes must change together.
constexpr int kRows = 11;
// Ranks per column, National to Squadron.
constexpr int kRanks[3] = {10, 7, 7};
// The pictures' top, below the name label.
constexpr int kPictureTopTwips = 3330;

} // namespace

// Builds the controls, connects them and loads the ranks last. The grid's signals are already
// connected when Form_Load moves the cell about, and Grid_EnterCell ignores them because Loaded is
// still false.
RankPick::RankPick(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RankPick"));
    setWindowTitle(QStringLiteral("Select rank from grid"));
    setFixedSize(toPixelsX(3015), toPixelsY(4590));
    Grid = new FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setGeometry(0, 0, toPixelsX(2925), toPixelsY(2865));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(toPixelsX(30), toPixelsY(2910), toPixelsX(2925), toPixelsY(345));
    pix1 = new DrawingBox(this);
    pix1->setObjectName(QStringLiteral("pix1"));
    Pix2 = new DrawingBox(this);
    Pix2->setObjectName(QStringLiteral("Pix2"));
    cmdCancel = new QPushButton(QStringLiteral("Cncl"), this);
    cmdCancel->setToolTip(QStringLiteral("Cancel selection"));
    cmdCancel->setGeometry(toPixelsX(2430), toPixelsY(3852), toPixelsX(504), toPixelsY(304));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setToolTip(QStringLiteral("Enable selection"));
    cmdOK->setGeometry(toPixelsX(2430), toPixelsY(4200), toPixelsX(504), toPixelsY(304));
    // Without auto-default QDialog does not pick one of these buttons to click on Enter; what
    // Enter does is decided in Form_KeyDown.
    for (QPushButton* button : {cmdCancel, cmdOK}) {
        button->setAutoDefault(false);
        // The design's small buttons: their captions need every pixel.
        button->setStyleSheet(QStringLiteral("padding: 0px;"));
    }
    // The rank figures are measured in pixels, so both surfaces must use that scale before
    // anything is drawn.
    for (DrawingBox* picture : {pix1, Pix2})
        picture->surface().setScaleMode(vbPixels);
    // Each repaint draws afresh from the grid's current cell, so the pictures keep no state of
    // their own.
    pix1->onPaint = [this] { DrawInsignia(); };
    Pix2->onPaint = [this] { DrawFlag(); };

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(Grid, &FlexGrid::EnterCell, this, [this] { Grid_EnterCell(); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::MouseDown, this,
        [this](int button, int shift, float, float) { Grid_MouseDown(button, shift); });
    // The window sees the keys before its controls do.
    for (QWidget* control : std::initializer_list<QWidget*> {Grid, cmdOK, cmdCancel})
        control->installEventFilter(this);
    Form_Load();
}

void RankPick::Form_Load()
{
    try {
        Loaded = false;
        if (gColorScheme != QLatin1String("mono"))
            Paintcontrols();
        Grid->move(0, 0);
        Grid->Clear();
        Grid->setCols(3);
        Grid->setRows(kRows);
        Grid->setFixedRows(1);
        Grid->setFixedCols(0);
        // All eleven rows and the three columns fit the grid: it never
        // scrolls, and no scroll bar takes room from the columns.
        Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The division drops the remainder, so the eleven rows together never exceed the grid's
        // height. At 15 twips to a pixel the grid is 191 pixels high, each row gets 17, and 187
        // are used.
        const int rowHeight = toTwipsY(Grid->height() / kRows);
        for (int r = 0; r < kRows; ++r)
            Grid->setRowHeight(r, rowHeight);
        Grid->setTextMatrix(0, colNational, QStringLiteral("National"));
        Grid->setTextMatrix(0, colDistrict, QStringLiteral("District"));
        Grid->setTextMatrix(0, colSquadron, QStringLiteral("Squadron"));

        // The columns share the window's full width: 3015 twips give three columns of 1005.
        const int outer = toTwipsX(frameGeometry().width());
        Grid->setWidth(outer);
        for (int c = 0; c < 3; ++c)
            Grid->setColWidth(c, static_cast<int>(std::nearbyint(outer / 3.0)));

        // The sort order alone decides which cell a rank lands in. The first ten records fill
        // National, the next seven District and the last seven Squadron, so record 11 becomes
        // District row 1. The table must hold these 24 ranks in that order.
        RankRS = Opened(gRefDB).OpenRecordset(QStringLiteral("SELECT * FROM Rank ORDER BY Rank_Order"));
        RankNames = {};
        RankRS->MoveFirst();
        for (int col = 0; col < 3; ++col) {
            for (int row = 1; row <= kRanks[col]; ++row) {
                // FillGrid takes its arguments by reference, so it gets copies and the loop
                // counters stay out of its reach.
                int r = row;
                int c = col;
                FillGrid(r, c);
            }
        }
        RankRS->Close();

        // The caller's rank, leftmost column first; without it the search
        // ends on the last cell visited, an empty one.
        const QString wanted = TrimBlanks(gRankAbr);
        // The search moves the current cell itself, so stopping at a match leaves the cursor on
        // it. A blank gRankAbr matches the first empty cell: National has none, so that is
        // District row 8, for which no picture is drawn.
        bool found = false;
        for (int col = 0; col < 3 && !found; ++col) {
            Grid->setCol(col);
            for (int row = 1; row < kRows && !found; ++row) {
                Grid->setRow(row);
                found = TrimBlanks(Grid->Text()) == wanted;
            }
        }

        const int top = toPixelsY(kPictureTopTwips);
        pix1->setGeometry(4, top, 43, 79);
        Pix2->setGeometry(52, top, 105, 79);
        pix1->setBackColor(QBColor(0));
        Pix2->setBackColor(RGB(192, 255, 255));
        // Set last, once names, cells and picture boxes are ready; from here on a cell change
        // updates the label and pictures.
        Loaded = true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("Rank Pick, form load"));
        // Hiding now would not stop the caller from showing the dialog later; this flag makes
        // setVisible refuse.
        LoadFailed = true;
        hide();
    }
}

// Puts the current record into the given cell and steps to the next one, so the order of the calls
// matters. Alignment and text apply to the current cell, which is why row and column are set
// first.
void RankPick::FillGrid(int& Row, int& Col)
{
    Grid->setRow(Row);
    Grid->setCol(Col);
    Grid->setCellAlignment(flexAlignLeftTop);
    Grid->setText(FieldText(RankRS, QStringLiteral("Rank_Abr")));
    RankNames[Col][Row] = FieldText(RankRS, QStringLiteral("Rank_Name"));
    RankRS->MoveNext();
}

void RankPick::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Label1, cmdCancel, cmdOK})
        PaintBack(w, gColorControlBack);
    Grid->setBackColorBkg(gColorControlBack);
    Grid->setBackColorFixed(gColorControlBack);
    Grid->setBackColor(RGB(255, 255, 255));
}

// A request to show a picker whose load failed becomes a hide, while a request to hide passes
// unchanged.
void RankPick::setVisible(bool visible)
{
    QDialog::setVisible(visible && !LoadFailed);
}

void RankPick::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// The cell events during the load did nothing, so the label and pictures for the preselected rank
// are filled in here, when the window is shown.
void RankPick::Form_Activate()
{
    Grid_EnterCell();
}

void RankPick::Grid_EnterCell()
{
    if (!Loaded)
        return;
    Label1->setText(RankNames[Grid->Col()][Grid->Row()]);
    DrawFlag();
    DrawInsignia();
    Pix2->update();
    pix1->update();
    Grid->SetFocus();
}

// The double-click signal is handled without a button, so a right press is noted here and
// Grid_DblClick uses the note up instead of confirming.
void RankPick::Grid_MouseDown(int Button, int)
{
    if (Button == vbRightButton)
        RightClick = true;
}

void RankPick::Grid_DblClick()
{
    if (RightClick) {
        RightClick = false;
        return;
    }
    cmdOK_Click();
}

// Takes the current cell as it stands; on an empty cell the caller gets an empty abbreviation.
void RankPick::cmdOK_Click()
{
    gRankAbr = Grid->Text();
    Form_Unload();
}

void RankPick::cmdCancel_Click()
{
    Form_Unload();
}

// Form_Load normally has closed the recordset already, and it stays open only if the load broke
// off in between. Errors from a second Close are therefore skipped.
void RankPick::Form_Unload()
{
    if (RankRS)
        skipErrors([this] { RankRS->Close(); });
    hide();
}

// Setting KeyCode to 0 tells the callers that the key is used up. Enter and Tab both confirm, even
// while the Cancel button has the focus, so Tab does not move between the controls.
void RankPick::Form_KeyDown(int& KeyCode, int)
{
    switch (KeyCode) {
    case 13:
    case 9:
        cmdOK_Click();
        break;
    case 27:
        cmdCancel_Click();
        break;
    case vbKeyF1:
        ShowHelpTopic(this, 35);
        break;
    default:
        return;
    }
    KeyCode = 0;
}

// Returning true keeps a used key from the control that has the focus. Other keys, such as the
// arrows, go on to it.
bool RankPick::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = KeyCodeOf(key->key());
        Form_KeyDown(code, ShiftOf(key->modifiers()));
        if (code == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles keys that reach the window itself. A used key is not passed to QDialog, so Escape runs
// cmdCancel_Click and not the dialog's own reject.
void RankPick::keyPressEvent(QKeyEvent* event)
{
    int code = KeyCodeOf(event->key());
    Form_KeyDown(code, ShiftOf(event->modifiers()));
    if (code != 0)
        QDialog::keyPressEvent(event);
}

void RankPick::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

} // namespace kb
