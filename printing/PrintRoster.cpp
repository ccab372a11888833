// The roster printer window: its controls and panels, start-up with its
// refusals, the report-kind list and what choosing a kind switches, and
// closing. The pages, the preview and the options live in the other
// PrintRoster*.cpp files.
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/SharedHelpers.h"
#include "core/ProgramPaths.h"
#include "platform/Error.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "core/QuerySelection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

namespace kb {

namespace {

// Builds the roster printer dialog, loads its data and decides which panels each report kind
// shows. The constructor creates the controls, connects them and then runs Form_Load, which opens
// the member records named by gQuerySQL, restores stored settings and draws a page, or sets
// RefuseLoad so that the window hides itself once shown. A choice in the report list goes through
// cmbReport_Click to PrintOptions, which swaps the panels, prepares the data and starts again at
// page 1. ControlsBusy is set while code changes the controls, and cmbReport_Click does nothing
// during that time. Form_Unload closes the records and resets the printer once.
const QString Startup = QStringLiteral("Startup");

// Places a control in its container, in twips.
void place(QWidget* w, int left, int top, int width, int height)
{
    // Positions count from the corner of the parent widget, so a control inside a group box is
    // measured from that box and moves with it. Widths and heights are converted by separate
    // horizontal and vertical functions.
    w->setGeometry(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

// Creates a widget under its Qt parent, which then owns and deletes it. The object name is what
// findChildren and style rules can use. A caption is applied to buttons, check boxes, radio
// buttons, labels and group boxes; for other types, such as a line edit or a combo box, it is
// ignored.
template <typename T>
T* make(QWidget* parent, const QString& name, const QString& caption = {})
{
    auto* w = new T(parent);
    w->setObjectName(name);
    // The choice is made at compile time, because types such as QScrollBar have neither setText
    // nor setTitle and an ordinary if would not compile for them.
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        w->setText(caption);
    else if constexpr (std::is_same_v<T, QGroupBox>)
        w->setTitle(caption);
    return w;
}

// Makes a horizontal bar that runs from 0 to the given maximum. Single step and page step are both
// 1, so a click beside the thumb moves the value just as little as a click on an arrow.
QScrollBar* spin(QWidget* parent, const QString& name, int maximum)
{
    auto* bar = make<QScrollBar>(parent, name);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    return bar;
}

} // namespace

// The order matters: the controls must exist before connectControls takes their addresses, and
// findChildren must come after them to reach each button, including those inside the group boxes.
// The font is set on the dialog first, and the children take it over from their parent.
PrintRoster::PrintRoster(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintRoster"));
    QFont small = font();
    small.setFamily(QStringLiteral("Liberation Sans"));
    small.setPointSizeF(8);
    setFont(small);
    buildControls();
    connectControls();
    // Enter commits the text being typed; it never presses a button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Runs with the signals already connected, so setting a check box or a list position in
    // Form_Load can call a handler. Form_Load raises ControlsBusy around that work for this
    // reason.
    Form_Load();
}

// The Close button just hides the window, so the records stay open until Form_Unload runs. Calling
// it here covers the case where nothing has called it before; a second call returns at once.
PrintRoster::~PrintRoster()
{
    Form_Unload();
}

// Creates the panels but leaves most of their positions to placePanels, which Form_Load calls
// later. Controls inside a panel are mostly placed as they are made, because their positions
// depend on the panel alone.
void PrintRoster::buildControls()
{
    auto* reportLabel = make<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Report Type"));
    place(reportLabel, 60, 90, 1000, 240);
    cmbReport = make<DropDownCombo>(this, QStringLiteral("cmbReport"));
    place(cmbReport, 1080, 60, 2500, 315);
    ExitBut = make<QPushButton>(this, QStringLiteral("ExitBut"), QStringLiteral("Close"));
    place(ExitBut, 3900, 45, 1200, 345);
    // A box of 15 by 15 twips that serves as a place to send the focus. Form_KeyDown moves the
    // focus here on Enter, which makes the text box being edited lose it and so take effect.
    txtDummy = make<QLineEdit>(this, QStringLiteral("txtDummy"));
    place(txtDummy, 0, 0, 15, 15);
    buildPrintOptions();
    buildLayouts();
    buildPageOptions();
    buildLabels();
    buildRecordContent();
    buildOrganization();
    buildListNotes();
    buildTextPosition();
    AveryStuff = make<QLabel>(this, QStringLiteral("AveryStuff"));
    Picture1 = new PreviewPane(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The pane calls this when its scale is switched. Full scale passes 1.0 to ScalePreview;
    // otherwise 0 is passed, the value Form_Load also starts with. PrintTarget is set before the
    // page is drawn again, so that the drawing goes by the new target.
    Picture1->onScaleSwitched = [this] {
        ScalePreview(Picture1->FullScale() ? 1.0 : 0);
        PrintTarget = QStringLiteral("S");
        RepaintPage();
    };
}

// The index of a PrintBut button is what PrintBut_Click receives: 0 prints the current page, 1
// prints from the current page to the end. The two must keep their slots.
void PrintRoster::buildPrintOptions()
{
    Frame10 = make<QGroupBox>(this, QStringLiteral("Frame10"), QStringLiteral("Print Options"));
    PrintBut[0] = make<QPushButton>(Frame10, QStringLiteral("PrintBut0"), QStringLiteral("Print"));
    PrintBut[0]->setToolTip(QStringLiteral("Print current page only."));
    place(PrintBut[0], 60, 240, 750, 330);
    PrintBut[1] = make<QPushButton>(Frame10, QStringLiteral("PrintBut1"), QStringLiteral("<<Print to end"));
    PrintBut[1]->setToolTip(QStringLiteral("Print current page to end."));
    place(PrintBut[1], 840, 240, 1275, 330);
    cmdPrev = make<QPushButton>(Frame10, QStringLiteral("cmdPrev"), QStringLiteral("<"));
    cmdPrev->setToolTip(QStringLiteral("Previous page"));
    place(cmdPrev, 60, 620, 450, 330);
    cmdP1 = make<QPushButton>(Frame10, QStringLiteral("cmdP1"), QStringLiteral("Pg. 1"));
    cmdP1->setToolTip(QStringLiteral("Show page 1."));
    place(cmdP1, 540, 620, 900, 330);
    cmdNext = make<QPushButton>(Frame10, QStringLiteral("cmdNext"), QStringLiteral(">"));
    cmdNext->setToolTip(QStringLiteral("Next page"));
    place(cmdNext, 1470, 620, 450, 330);
    Label4 = make<QLabel>(Frame10, QStringLiteral("Label4"), QStringLiteral("Pg. 000 of 000"));
    place(Label4, 60, 1020, 1200, 240);
    cmdClearPage = make<QPushButton>(Frame10, QStringLiteral("cmdClearPage"), QStringLiteral("Clear All"));
    cmdClearPage->setToolTip(QStringLiteral("Start over. Clear all category entries. Restore defaults."));
    place(cmdClearPage, 1260, 980, 855, 330);
}

void PrintRoster::buildLayouts()
{
    Frame7 = make<QGroupBox>(this, QStringLiteral("Frame7"), QStringLiteral("Save or Retrieve Page Layout"));
    Combo1 = make<DropDownCombo>(Frame7, QStringLiteral("Combo1"));
    // A stored name is picked, a new one typed.
    Combo1->setEditable(true);
    // An editable combo box would otherwise add typed text to its list on Enter. With this policy
    // a new layout name enters the list just when code puts it there.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    place(Combo1, 60, 240, 2760, 315);
    cmdPLsave = make<QPushButton>(Frame7, QStringLiteral("cmdPLsave"), QStringLiteral("Save"));
    cmdPLsave->setToolTip(QStringLiteral("Save page layout"));
    place(cmdPLsave, 60, 640, 660, 330);
    cmdPLget = make<QPushButton>(Frame7, QStringLiteral("cmdPLget"), QStringLiteral("Get"));
    cmdPLget->setToolTip(QStringLiteral("Get saved page layout"));
    place(cmdPLget, 760, 640, 660, 330);
    cmdPLdelete = make<QPushButton>(Frame7, QStringLiteral("cmdPLdelete"), QStringLiteral("Delete"));
    cmdPLdelete->setToolTip(QStringLiteral("Delete page layout selected in list."));
    place(cmdPLdelete, 1460, 640, 660, 330);
    cmdSample = make<QPushButton>(Frame7, QStringLiteral("cmdSample"), QStringLiteral("Sample"));
    place(cmdSample, 2160, 640, 660, 330);
}

void PrintRoster::buildPageOptions()
{
    Frame1 = make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Page Options"));
    CKHeader = make<QCheckBox>(Frame1, QStringLiteral("CKHeader"), QStringLiteral("Header"));
    place(CKHeader, 60, 240, 900, 270);
    HeaderBox = make<QLineEdit>(Frame1, QStringLiteral("HeaderBox"));
    place(HeaderBox, 960, 225, 2880, 300);
    chkHeadLine = make<QCheckBox>(Frame1, QStringLiteral("chkHeadLine"), QStringLiteral("Line Sep"));
    place(chkHeadLine, 3900, 240, 1150, 270);
    ckHeadBold = make<QCheckBox>(Frame1, QStringLiteral("ckHeadBold"), QStringLiteral("Bold"));
    place(ckHeadBold, 960, 540, 660, 270);
    CKHeadUnder = make<QCheckBox>(Frame1, QStringLiteral("CKHeadUnder"), QStringLiteral("Underline "));
    place(CKHeadUnder, 1620, 540, 1110, 270);
    chkHLF = make<QCheckBox>(Frame1, QStringLiteral("chkHLF"), QStringLiteral("Larger Font"));
    place(chkHLF, 2730, 540, 1160, 270);
    CKalpha = make<QCheckBox>(Frame1, QStringLiteral("CKalpha"), QStringLiteral("Alpha Seps"));
    place(CKalpha, 3900, 540, 1150, 270);
    CKFooter = make<QCheckBox>(Frame1, QStringLiteral("CKFooter"), QStringLiteral("Footer"));
    place(CKFooter, 60, 840, 900, 270);
    FooterBox = make<QLineEdit>(Frame1, QStringLiteral("FooterBox"));
    place(FooterBox, 960, 825, 2880, 300);
    chkFootLine = make<QCheckBox>(Frame1, QStringLiteral("chkFootLine"), QStringLiteral("Line Sep"));
    place(chkFootLine, 3900, 840, 1150, 270);
    CKdate = make<QCheckBox>(Frame1, QStringLiteral("CKdate"), QStringLiteral("Date"));
    place(CKdate, 60, 1140, 840, 270);
    DateBox = make<QLineEdit>(Frame1, QStringLiteral("DateBox"));
    place(DateBox, 900, 1125, 1800, 300);
    cmdToday = make<QPushButton>(Frame1, QStringLiteral("cmdToday"), QStringLiteral("Today"));
    place(cmdToday, 2760, 1125, 900, 315);
    // The menu gets ten entries with empty captions, so the texts have to be filled in before it
    // is shown. Each entry knows its number from 1 to 10, and MnuDate_Click tells them apart by
    // that number alone. The number is captured by value, since the loop variable is gone when the
    // entry is triggered.
    MnuAnchor = new QMenu(this);
    MnuAnchor->setObjectName(QStringLiteral("MnuAnchor"));
    for (int i = 1; i <= 10; ++i) {
        QAction* entry = MnuAnchor->addAction(QString());
        connect(entry, &QAction::triggered, this, [this, i] { MnuDate_Click(i); });
    }
    chkFlip = make<QCheckBox>(Frame1, QStringLiteral("chkFlip"), QStringLiteral("Flip Footer"));
    chkFlip->setToolTip(QStringLiteral("Flips the position of the date and page number on odd/even pages"));
    place(chkFlip, 3900, 1140, 1150, 270);
    CKPageNo = make<QCheckBox>(Frame1, QStringLiteral("CKPageNo"), QStringLiteral("P#"));
    CKPageNo->setToolTip(QStringLiteral("Add page numbers"));
    place(CKPageNo, 60, 1455, 700, 270);
    auto* startLabel = make<QLabel>(Frame1, QStringLiteral("Label3"), QStringLiteral("Start"));
    place(startLabel, 780, 1470, 420, 240);
    UpDown1 = make<QSpinBox>(Frame1, QStringLiteral("UpDown1"));
    // The starting page number cannot fall below 1 or rise above 1000. Form_Load copies it into
    // CurPage and into the hidden Label1.
    UpDown1->setRange(1, 1000);
    place(UpDown1, 1200, 1440, 800, 300);
    Label1 = make<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("1"));
    Label1->hide();
    // The two size buttons are the only radio buttons directly inside Frame1, so Qt makes them
    // exclude each other without a button group. Another radio button added to this frame would
    // join them.
    optSize[0] = make<QRadioButton>(Frame1, QStringLiteral("optSize0"), QStringLiteral("8.5X11"));
    place(optSize[0], 2100, 1455, 950, 270);
    optSize[1] = make<QRadioButton>(Frame1, QStringLiteral("optSize1"), QStringLiteral("5.5X8.5"));
    place(optSize[1], 3050, 1455, 950, 270);
    chkLSP = make<QCheckBox>(Frame1, QStringLiteral("chkLSP"), QStringLiteral("L'scape"));
    chkLSP->setToolTip(QStringLiteral("Print with paper in landscape orientation"));
    place(chkLSP, 4000, 1455, 1050, 270);
    cmdFont = make<QPushButton>(Frame1, QStringLiteral("cmdFont"), QStringLiteral("Font"));
    place(cmdFont, 60, 1790, 800, 330);
    Label19 = make<QLabel>(Frame1, QStringLiteral("Label19"));
    place(Label19, 960, 1830, 2000, 240);
    Label20 = make<QLabel>(Frame1, QStringLiteral("Label20"));
    place(Label20, 3000, 1830, 500, 240);
    Label21 = make<QLabel>(Frame1, QStringLiteral("Label21"));
    place(Label21, 3550, 1830, 900, 240);
}

void PrintRoster::buildLabels()
{
    Frame13 = make<QGroupBox>(this, QStringLiteral("Frame13"), QStringLiteral("Labels Available"));
    // The 30 labels form a grid of 3 columns and 10 rows, counted from left to right and then
    // downwards. Label 7, for example, has 7 % 3 = 1 and 7 / 3 = 2, so it lies in the second
    // column and third row, at left 60 + 500 = 560 and top 240 + 300 = 540.
    for (int i = 0; i < 30; ++i) {
        Label12[i] = make<QLabel>(Frame13, QStringLiteral("Label12_%1").arg(i));
        Label12[i]->setAutoFillBackground(true);
        Label12[i]->setFrameShape(QFrame::Box);
        place(Label12[i], 60 + (i % 3) * 500, 240 + (i / 3) * 150, 480, 135);
        // A QLabel has no clicked signal, so the mouse release is caught in eventFilter, which
        // finds the label's index and passes it to Label12_MouseUp.
        Label12[i]->installEventFilter(this);
    }
    Label16 = make<QLabel>(Frame13, QStringLiteral("Label16"));
    Label16->setWordWrap(true);
    place(Label16, 1620, 240, 3420, 1200);
    cmdRemnant = make<QPushButton>(Frame13, QStringLiteral("cmdRemnant"), QStringLiteral("Clear All"));
    cmdRemnant->setToolTip(QStringLiteral("Clear / Set all labels."));
    place(cmdRemnant, 1620, 1440, 1000, 330);
    Frame17 = make<QGroupBox>(this, QStringLiteral("Frame17"));
    cmdFont2 = make<QPushButton>(Frame17, QStringLiteral("cmdFont2"), QStringLiteral("Font"));
    place(cmdFont2, 0, 0, 700, 315);
    Label27 = make<QLabel>(Frame17, QStringLiteral("Label27"));
    place(Label27, 780, 40, 1800, 240);
    Label26 = make<QLabel>(Frame17, QStringLiteral("Label26"));
    place(Label26, 2600, 40, 400, 240);
    Label25 = make<QLabel>(Frame17, QStringLiteral("Label25"));
    place(Label25, 3020, 40, 760, 240);
}

void PrintRoster::buildRecordContent()
{
    Frame14 = make<QGroupBox>(this, QStringLiteral("Frame14"), QStringLiteral("Record Content"));
    const QStringList contents = {QStringLiteral("Formatted Name"), QStringLiteral("Street Address"),
        QStringLiteral("City State Zip"), QStringLiteral("Database Field"), QStringLiteral("Text Item")};
    // Content and row buttons share the parent Frame14, and Qt would treat them as one exclusive
    // set, so that choosing a row would clear the content choice. The two button groups keep them
    // apart. The ids equal the array indexes, 0 to 4 here and 1 to 6 for the rows.
    contentGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        optContent[i] = make<QRadioButton>(Frame14, QStringLiteral("optContent%1").arg(i), contents[i]);
        place(optContent[i], 60, 240 + i * 300, 1560, 270);
        contentGroup_->addButton(optContent[i], i);
    }
    Combo2 = make<DropDownCombo>(Frame14, QStringLiteral("Combo2"));
    place(Combo2, 1620, 225, 1340, 315);
    Combo6 = make<DropDownCombo>(Frame14, QStringLiteral("Combo6"));
    place(Combo6, 1620, 1005, 1340, 315);
    txtItem = make<QLineEdit>(Frame14, QStringLiteral("txtItem"));
    place(txtItem, 1620, 1320, 1340, 300);
    lineGroup_ = new QButtonGroup(this);
    // Rows are numbered from 1, and no button is made here for slot 0, so loops over optLine must
    // start at 1. Odd rows stand on the left and even rows on the right: row 4 gives (4 - 1) % 2 =
    // 1 and (4 - 1) / 2 = 1, hence left 4000 and top 480.
    for (int i = 1; i <= 6; ++i) {
        optLine[i] = make<QRadioButton>(Frame14, QStringLiteral("optLine%1").arg(i), QStringLiteral("Row %1").arg(i));
        place(optLine[i], 3000 + ((i - 1) % 2) * 1000, 240 + ((i - 1) / 2) * 240, 980, 240);
        lineGroup_->addButton(optLine[i], i);
    }
    cmdAdd = make<QPushButton>(Frame14, QStringLiteral("cmdAdd"), QStringLiteral("Add"));
    place(cmdAdd, 3000, 1320, 980, 330);
    cmdUndo = make<QPushButton>(Frame14, QStringLiteral("cmdUndo"), QStringLiteral("Undo"));
    place(cmdUndo, 4030, 1320, 1000, 330);
    cmdClear = make<QPushButton>(Frame14, QStringLiteral("cmdClear"), QStringLiteral("Clear Row"));
    place(cmdClear, 3000, 1680, 980, 330);
    cmdClearall = make<QPushButton>(Frame14, QStringLiteral("cmdClearall"), QStringLiteral("Clear All"));
    place(cmdClearall, 4030, 1680, 1000, 330);
    // The check boxes from here on, and the organization query button, get their positions in
    // placePanels, because some of them share a spot and appear in turn.
    chkClean = make<QCheckBox>(Frame14, QStringLiteral("chkClean"), QStringLiteral("Cleanup"));
    chkClean->setToolTip(QStringLiteral("Remove empty () or trailing , ; : or -"));
    chkBarcode = make<QCheckBox>(Frame14, QStringLiteral("chkBarcode"), QStringLiteral("Barcode"));
    chkBarcode->setToolTip(QStringLiteral("For address label. Lines 4-6 will not be printed"));
    chkSS = make<QCheckBox>(Frame14, QStringLiteral("chkSS"), QStringLiteral("Single Space"));
    chkSS->setToolTip(QStringLiteral("Tab List single space or fit to 1 page"));
    chkSquadonly = make<QCheckBox>(Frame14, QStringLiteral("chkSquadonly"), QStringLiteral("Other Squadrons Only"));
    chkSquadonly->setToolTip(QStringLiteral("Show only foreign squadron names when squadron field is selected"));
    cmdOrgOpt = make<QPushButton>(Frame14, QStringLiteral("cmdOrgOpt"), QStringLiteral("Organization Query"));
}

void PrintRoster::buildOrganization()
{
    Frame2 = make<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("Formatted Name"));
    Combo3 = make<DropDownCombo>(Frame2, QStringLiteral("Combo3"));
    place(Combo3, 60, 270, 2040, 315);
    Frame4 = make<QGroupBox>(this, QStringLiteral("Frame4"), QStringLiteral("Organization Page Options"));
    const QStringList org = {QStringLiteral("Page Per Department"), QStringLiteral("Underline Dept Names"),
        QStringLiteral("Underline Committee"), QStringLiteral("Underline Chairperson"), QStringLiteral("Bold"),
        QStringLiteral("Larger Font"), QStringLiteral("Bold"), QStringLiteral("Bold")};
    // Boxes 0 to 3 go down the left column. Boxes 4 and 5 stand side by side below them at top
    // 1320, with lefts 60 and 960. Boxes 6 and 7 go to the right column at tops 510 and 780, level
    // with boxes 1 and 2, so the plain caption "Bold" belongs to the line it stands on.
    for (int i = 0; i < 8; ++i) {
        chkorg[i] = make<QCheckBox>(Frame4, QStringLiteral("chkorg%1").arg(i), org[i]);
        if (i < 4)
            place(chkorg[i], 60, 240 + i * 270, 2000, 255);
        else
            place(chkorg[i], i < 6 ? 60 + (i - 4) * 900 : 2060, i < 6 ? 1320 : 240 + (i - 5) * 270, i == 5 ? 1400 : 800,
                255);
    }
    Frame9 = make<QGroupBox>(this, QStringLiteral("Frame9"), QStringLiteral("Include Options"));
    const QStringList include = {QStringLiteral("Bridge Officers"), QStringLiteral("Executive - Standing"),
        QStringLiteral("Commander's Dept."), QStringLiteral("Executive Dept."), QStringLiteral("Educational Dept."),
        QStringLiteral("Administrative Dept."), QStringLiteral("Secretary's Dept."), QStringLiteral("Treasurer's Dept."),
        QStringLiteral("All Com'tee Members")};
    // The array is used from 1 to 9 and no box is made here for slot 0, so a loop that starts at 0
    // would not find a box there. The captions are a list from 0, hence i - 1.
    for (int i = 1; i <= 9; ++i) {
        chkT3[i] = make<QCheckBox>(Frame9, QStringLiteral("chkT3_%1").arg(i), include[i - 1]);
        place(chkT3[i], 60, 240 + (i - 1) * 300, 2040, 270);
    }
    cmdOrgCheck = make<QPushButton>(Frame9, QStringLiteral("cmdOrgCheck"), QStringLiteral("Check All"));
    place(cmdOrgCheck, 60, 3060, 1400, 330);
}

void PrintRoster::buildListNotes()
{
    Frame8 = make<QGroupBox>(this, QStringLiteral("Frame8"), QStringLiteral("List Header / Footer"));
    chkListNoteUp = make<QCheckBox>(Frame8, QStringLiteral("chkListNoteUp"), QStringLiteral("Header"));
    place(chkListNoteUp, 60, 240, 900, 270);
    chkLNUbold = make<QCheckBox>(Frame8, QStringLiteral("chkLNUbold"), QStringLiteral("Bold"));
    place(chkLNUbold, 960, 240, 650, 270);
    chkLNUbig = make<QCheckBox>(Frame8, QStringLiteral("chkLNUbig"), QStringLiteral("LF"));
    chkLNUbig->setToolTip(QStringLiteral("Larger font"));
    place(chkLNUbig, 1620, 240, 500, 270);
    txtListNoteUp = make<QLineEdit>(Frame8, QStringLiteral("txtListNoteUp"));
    place(txtListNoteUp, 60, 540, 2040, 300);
    chkListNoteDn = make<QCheckBox>(Frame8, QStringLiteral("chkListNoteDn"), QStringLiteral("Footer"));
    place(chkListNoteDn, 60, 900, 900, 270);
    chkLNDbold = make<QCheckBox>(Frame8, QStringLiteral("chkLNDbold"), QStringLiteral("Bold"));
    place(chkLNDbold, 960, 900, 650, 270);
    txtListNoteDn = make<QLineEdit>(Frame8, QStringLiteral("txtListNoteDn"));
    place(txtListNoteDn, 60, 1200, 2040, 300);
    chkColHead = make<QCheckBox>(Frame8, QStringLiteral("chkColHead"), QStringLiteral("Col H"));
    chkColHead->setToolTip(QStringLiteral("Insert column headers"));
    place(chkColHead, 60, 1600, 800, 270);
    chkColH_B = make<QCheckBox>(Frame8, QStringLiteral("chkColH_B"), QStringLiteral("Bold"));
    place(chkColH_B, 880, 1600, 650, 270);
    chkColH_UL = make<QCheckBox>(Frame8, QStringLiteral("chkColH_UL"), QStringLiteral("UL"));
    chkColH_UL->setToolTip(QStringLiteral("Underline"));
    place(chkColH_UL, 1540, 1600, 560, 270);
    UpDown6 = make<QSpinBox>(Frame8, QStringLiteral("UpDown6"));
    // With both ends at 1 the spinner cannot move. The range has to be widened before UpDown6 can
    // take another value.
    UpDown6->setRange(1, 1);
    place(UpDown6, 60, 1950, 700, 300);
    txtColHead = make<QLineEdit>(Frame8, QStringLiteral("txtColHead"));
    place(txtColHead, 800, 1950, 1300, 300);
}

void PrintRoster::buildTextPosition()
{
    Frame3 = make<QGroupBox>(this, QStringLiteral("Frame3"), QStringLiteral("Text Position"));
    const QStringList positions
        = {QStringLiteral("Binder Offset LR"), QStringLiteral("Centered"), QStringLiteral("Binder offset R")};
    // The three position buttons sit directly in Frame3 and the column buttons below sit in
    // Frame6. Qt groups radio buttons by parent, so each set keeps its own choice; moving the
    // column buttons into Frame3 would merge the two.
    for (int i = 0; i < 3; ++i) {
        optextpo[i] = make<QRadioButton>(Frame3, QStringLiteral("optextpo%1").arg(i), positions[i]);
        place(optextpo[i], 60, 240 + i * 270, 1800, 255);
    }
    optextpo[0]->setToolTip(QStringLiteral("Print masters for two sided pages"));
    optextpo[2]->setToolTip(QStringLiteral("Offset for 3 hole punch"));
    Frame6 = make<QGroupBox>(Frame3, QStringLiteral("Frame6"), QStringLiteral("Columns"));
    place(Frame6, 1950, 150, 880, 930);
    // The index is one less than the number of columns: OPcols[2] carries the caption 3 and stands
    // for ColumnCount 3.
    for (int i = 0; i < 3; ++i) {
        OPcols[i] = make<QRadioButton>(Frame6, QStringLiteral("OPcols%1").arg(i), QString::number(i + 1));
        place(OPcols[i], 120, 220 + i * 230, 600, 225);
    }
    Label8 = make<QLabel>(Frame3, QStringLiteral("Label8"), QStringLiteral("C1"));
    Label9 = make<QLabel>(Frame3, QStringLiteral("Label9"), QStringLiteral("C2"));
    Label10 = make<QLabel>(Frame3, QStringLiteral("Label10"), QStringLiteral("C3"));
    Label14 = make<QLabel>(Frame3, QStringLiteral("Label14"));
    HS_1 = spin(Frame3, QStringLiteral("HS_1"), 170);
    HS_2 = spin(Frame3, QStringLiteral("HS_2"), 170);
    HS_3 = spin(Frame3, QStringLiteral("HS_3"), 170);
    HS_5 = spin(Frame3, QStringLiteral("HS_5"), 30);
    Label5 = make<QLabel>(Frame3, QStringLiteral("Label5"), QStringLiteral("0.00"));
    Label6 = make<QLabel>(Frame3, QStringLiteral("Label6"), QStringLiteral("0.00"));
    Label7 = make<QLabel>(Frame3, QStringLiteral("Label7"), QStringLiteral("0.00"));
    Label13 = make<QLabel>(Frame3, QStringLiteral("Label13"), QStringLiteral("0.00"));
    // The three arrays belong together by position: entry i names the bar, is the bar and shows
    // its value. They hold copies of the pointers, so they can be filled only after the widgets
    // above exist. The fourth entry is HS_5 with Label14 and Label13.
    const std::array<QLabel*, 4> names = {Label8, Label9, Label10, Label14};
    const std::array<QScrollBar*, 4> bars = {HS_1, HS_2, HS_3, HS_5};
    const std::array<QLabel*, 4> values = {Label5, Label6, Label7, Label13};
    for (int i = 0; i < 4; ++i) {
        // Rows are 280 twips apart, so the fourth one starts at 1110 + 3 * 280 = 1950, which
        // leaves room for the Col Seps box at 2265.
        const int top = 1110 + i * 280;
        place(names[i], 60, top, 900, 255);
        names[i]->setAutoFillBackground(true);
        place(bars[i], 990, top, 600, 255);
        place(values[i], 1620, top, 420, 255);
    }
    Label11 = make<QLabel>(Frame3, QStringLiteral("Label11"), QStringLiteral("|< inches from edge"));
    Label11->setWordWrap(true);
    place(Label11, 2070, 1140, 800, 540);
    chkColSep = make<QCheckBox>(Frame3, QStringLiteral("chkColSep"), QStringLiteral("Col Seps"));
    chkColSep->setTristate(false);
    place(chkColSep, 60, 2265, 1100, 255);
    cmdResetTabs = make<QPushButton>(Frame3, QStringLiteral("cmdResetTabs"), QStringLiteral("Default Tabs"));
    cmdResetTabs->setToolTip(QStringLiteral("Load Default Tabs"));
    place(cmdResetTabs, 1450, 2205, 1380, 315);
}

// Several panels overlap on purpose, because each report kind shows just some of them. Frame13 and
// Frame17 take the place of Frame1 for labels, and Frame14 covers the area that Frame2, Frame4 and
// the upper part of Frame9 use for the organization table. Before moving a panel, check in
// PrintOptions which others are visible with it.
void PrintRoster::placePanels()
{
    resize(toPixelsX(12000), toPixelsY(9400));
    place(Frame10, 30, 450, 2175, 1365);
    place(Frame7, 2250, 450, 2895, 1095);
    place(Frame1, 30, 1830, 5115, 2205);
    place(Frame13, 30, 2210, 5115, 1815);
    place(Frame17, 1350, 1860, 3795, 315);
    place(Frame14, 30, 4080, 5115, 2265);
    place(Frame2, 30, 4170, 2175, 675);
    place(Frame4, 2250, 4170, 2895, 1815);
    place(Frame9, 30, 4890, 2175, 4050);
    place(Frame8, 30, 6390, 2175, 2565);
    place(Frame3, 2250, 6390, 2895, 2565);
    place(Picture1, 5250, 200, 6568, 8500);
    // This note takes the same corner as Frame8. PrintOptions shows the note for labels and Frame8
    // for the two list kinds, so they do not meet.
    place(AveryStuff, 30, 6390, 2220, 1500);
    // From here on the positions are relative to Frame14, the parent of these controls, and no
    // longer to the window.
    place(chkClean, 1620, 1680, 1340, 210);
    // Barcode and Single Space have exactly the same place. PrintOptions hides both and then shows
    // Barcode for labels or Single Space for lists. The next two controls overlap in the same way,
    // so code that shows one of them has to keep the other hidden.
    place(chkBarcode, 1620, 1950, 1340, 210);
    place(chkSS, 1620, 1950, 1340, 210);
    place(chkSquadonly, 3000, 1020, 1995, 210);
    place(cmdOrgOpt, 3000, 990, 1980, 300);
}

void PrintRoster::connectControls()
{
    // This signal also comes when code changes the list, for example on clear, on the first added
    // entry or in SelectKind. That is why cmbReport_Click has to test ControlsBusy. qOverload
    // names the int form, as some Qt versions have a second form with text.
    connect(cmbReport, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cmbReport_Click(); });
    connect(ExitBut, &QPushButton::clicked, this, [this] { ExitBut_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(cmdP1, &QPushButton::clicked, this, [this] { cmdP1_Click(); });
    // The index is captured by value, here and in the loops below, because the loop variable no
    // longer exists when the signal arrives.
    for (int i = 0; i < 2; ++i)
        connect(PrintBut[i], &QPushButton::clicked, this, [this, i] { PrintBut_Click(i); });
    connect(cmdClearPage, &QPushButton::clicked, this, [this] { cmdClearPage_Click(); });
    connect(cmdPLsave, &QPushButton::clicked, this, [this] { cmdPLsave_Click(); });
    connect(cmdPLget, &QPushButton::clicked, this, [this] { cmdPLget_Click(); });
    connect(cmdPLdelete, &QPushButton::clicked, this, [this] { cmdPLdelete_Click(); });
    connect(cmdSample, &QPushButton::clicked, this, [this] { cmdSample_Click(); });

    // Boxes whose change only draws the current page again.
    for (QCheckBox* box : {CKHeader, ckHeadBold, chkHLF, CKHeadUnder, chkHeadLine, CKFooter, chkFootLine, CKdate,
             chkFlip, chkSquadonly, chkListNoteUp, chkLNUbold, chkLNUbig, chkListNoteDn, chkLNDbold, chkColHead,
             chkColH_B, chkColH_UL, chkColSep})
        connect(box, &QCheckBox::toggled, this, [this] { RepaintPage(); });
    // Boxes that start the report again.
    for (QCheckBox* box : {CKalpha, chkClean, chkSS})
        connect(box, &QCheckBox::toggled, this, [this] { ShowPage1(); });
    connect(CKPageNo, &QCheckBox::toggled, this, [this] { CKPageNo_Click(); });
    connect(UpDown1, qOverload<int>(&QSpinBox::valueChanged), this, [this] { UpDown1_Change(); });
    connect(cmdToday, &QPushButton::clicked, this, [this] { cmdToday_Click(); });
    connect(cmdFont, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    connect(cmdFont2, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    // Choosing one radio button sends toggled twice, once for the button going off and once for
    // the one going on. Testing on lets the handler run once, with the index of the new choice.
    // Checking a button that is already checked sends nothing, so the handler does not run then.
    for (int i = 0; i < 2; ++i)
        connect(optSize[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSize_Click(i);
        });
    for (int i = 0; i < 5; ++i)
        connect(optContent[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optContent_Click(i);
        });
    for (int i = 1; i <= 6; ++i)
        connect(optLine[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optLine_Click(i);
        });
    for (int i = 0; i < 3; ++i) {
        connect(optextpo[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optextpo_Click(i);
        });
        connect(OPcols[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OPcols_Click(i);
        });
    }
    connect(Combo2, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Combo2_Click(); });
    connect(Combo3, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Combo3_Click(); });
    connect(Combo6, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Combo6_Click(); });
    // The list is sized at the moment it drops down, so that it goes by the entries it has then.
    // Combo6 is not part of this.
    for (DropDownCombo* combo : {Combo1, Combo2, Combo3})
        connect(combo, &DropDownCombo::DropDown, this, [this, combo] { SizeComboList(combo->parentWidget(), this, combo); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdClearall, &QPushButton::clicked, this, [this] { cmdClearall_Click(); });
    connect(txtItem, &QLineEdit::returnPressed, this, [this] { cmdAdd_Click(); });
    for (QCheckBox* box : chkorg)
        connect(box, &QCheckBox::toggled, this, [this] { chkOrg_Click(); });
    for (int i = 1; i <= 9; ++i)
        connect(chkT3[i], &QCheckBox::toggled, this, [this] { chkOrg_Click(); });
    connect(cmdOrgCheck, &QPushButton::clicked, this, [this] { cmdOrgCheck_Click(); });
    connect(cmdOrgOpt, &QPushButton::clicked, this, [this] { cmdOrgOpt_Click(); });
    connect(UpDown6, qOverload<int>(&QSpinBox::valueChanged), this, [this] { UpDown6_Change(); });
    // There is no HS_4 here, so the array position must be turned into the number in the bar's
    // name: positions 0, 1 and 2 become 1, 2 and 3, and position 3 becomes 5.
    const std::array<QScrollBar*, 4> bars = {HS_1, HS_2, HS_3, HS_5};
    for (int i = 0; i < 4; ++i)
        connect(bars[i], &QScrollBar::valueChanged, this, [this, i] { HS_Change(i == 3 ? 5 : i + 1); });
    connect(cmdResetTabs, &QPushButton::clicked, this, [this] { cmdResetTabs_Click(); });
    connect(cmdRemnant, &QPushButton::clicked, this, [this] { cmdRemnant_Click(); });
    connect(chkBarcode, &QCheckBox::toggled, this, [this] { chkBarcode_Click(); });
    // Text boxes take effect when they lose the focus.
    for (QLineEdit* box : {HeaderBox, FooterBox, DateBox, txtListNoteUp, txtListNoteDn, txtColHead})
        box->installEventFilter(this);
    // Enter in a content list adds the item.
    Combo2->installEventFilter(this);
    Combo6->installEventFilter(this);
}

// Receives events of the widgets that installed this dialog as their filter: the text boxes, two
// combo boxes and the 30 labels. Loss of focus and mouse releases are acted on and then passed
// along, so the widget still does its own work. Enter in a content list is the one event held
// back.
bool PrintRoster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == HeaderBox)
            HeaderBox_LostFocus();
        else if (watched == FooterBox)
            FooterBox_LostFocus();
        else if (watched == txtColHead)
            txtColHead_LostFocus();
        else if (watched == DateBox || watched == txtListNoteUp || watched == txtListNoteDn)
            RepaintPage();
    }
    // The cast to QKeyEvent is valid only after the type test. Key_Return is the main Enter key
    // and Key_Enter the one on the number pad, so both are needed. For Combo6, SquadOnly runs
    // before the item is added. Returning true stops the key here; otherwise it could go on to
    // keyPressEvent, which would move the focus to txtDummy.
    if (event->type() == QEvent::KeyPress && (watched == Combo2 || watched == Combo6)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Combo6)
                SquadOnly();
            cmdAdd_Click();
            return true;
        }
    }
    // Turns the Qt button into the number Label12_MouseUp expects: 1 for left, 2 for right and 4
    // for any other button. A release on some other widget matches no label and does nothing.
    if (event->type() == QEvent::MouseButtonRelease) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        for (int i = 0; i < 30; ++i)
            if (watched == Label12[i])
                Label12_MouseUp(i, button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4);
    }
    return QDialog::eventFilter(watched, event);
}

// Prepares everything the first page needs, or refuses. A query that names EnhancedMembers, an
// empty member list, missing squadron data or a thrown Error each set RefuseLoad. The constructor
// cannot stop the window from being shown, so Form_Activate looks at that flag and hides it. An
// early return has to switch the hourglass off itself, since it skips the last line.
void PrintRoster::Form_Load()
{
    setHourglass(true);
    RefuseLoad = false;
    // Keeps the value the opener left in gFormResult, because that shared text is cleared in
    // Form_Unload and may be rewritten by other windows such as PageSample.
    SavedListSource = gFormResult;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        if (gQuerySQL.contains(QStringLiteral("EnhancedMembers"), Qt::CaseInsensitive)) {
            MsgBox(QStringLiteral("D&D Roster Printer cannot use Tabulo queries"), vbInformation);
            RefuseLoad = true;
            setHourglass(false);
            return;
        }
        MemberSet = gDB->OpenRecordset(gQuerySQL);
        if (IsEmptyRS(MemberSet)) {
            MsgBox(QStringLiteral("Specified list or query is empty"), vbInformation);
            RefuseLoad = true;
            setHourglass(false);
            return;
        }
        // From here on each way out must clear ControlsBusy again, or cmbReport_Click would ignore
        // all later choices. The two returns above come before it is set, so they need not do so.
        ControlsBusy = true;
        FirstPaint = true;
        Label16->setText(QStringLiteral("To select / deselect label, click label.") + QChar('\n')
            + QStringLiteral("To select / deselect row, right-click row.") + QChar('\n')
            + QStringLiteral("Changes apply to current and to successive pages unless restored. ")
            + QStringLiteral("Consider printing single pages when using remnants."));
        RestartPages = true;
        readPageFont();
        placePanels();
        // Hides what belongs to other report kinds, since LoadcmbReport starts the list on Roster
        // Table without running PrintOptions.
        for (QWidget* w : std::initializer_list<QWidget*> {Frame2, Frame4, Frame8, Frame9, Frame13, Frame17,
                 AveryStuff, cmdOrgOpt, chkSquadonly, chkBarcode})
            w->hide();
        AveryStuff->setText(QStringLiteral("NOTE: If the printer will not\nvertically position a partially\n"
                                           "used label sheet correctly,\nplacing it over sheets of paper\n"
                                           "in the printer tray may help."));
        // Any unit name other than the two special ones counts as a squadron database. DecideNoOrg
        // uses this to choose the level of offices.
        IsSquadronDB = gUnitName != QLatin1String("District") && gUnitName != QLatin1String("MM Only");
        for (int i = 1; i <= 9; ++i)
            chkT3[i]->setChecked(false);
        for (QCheckBox* box : chkorg)
            box->setChecked(false);
        for (QCheckBox* box : {CKPageNo, CKHeader, CKFooter, CKdate, CKalpha, ckHeadBold, chkHLF, CKHeadUnder})
            box->setChecked(false);
        // The starting choices are letter size, centered text and three columns. The last one has
        // to agree with ColumnCount = 3 further down.
        optSize[0]->setChecked(true);
        chkLSP->setEnabled(false);
        optextpo[1]->setChecked(true);
        OPcols[2]->setChecked(true);

        PicPage().FontName = PageFontName;
        // The page is hidden while its cursor and scale are changed, so that the steps in between
        // are not seen.
        Picture1->PicPage->hide();
        Picture1->PicPage->setCursor(Qt::ArrowCursor);
        Picture1->PreviewScale = 0;
        ScalePreview(0);
        Picture1->PicPage->show();

        CurPage = UpDown1->value();
        HeaderBox->setText(gRosterHeader);
        FooterBox->setText(gPrintFooter);
        Label1->setText(QString::number(UpDown1->value()));
        if (gColorScheme != QLatin1String("mono"))
            Paintcontrols();

        // The squadron list comes from the reference database gRefDB and not from the member
        // database. It is sorted by district and then by name. Without it the window is refused,
        // and as ControlsBusy is already set, this return clears it.
        gSquadRS = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons ORDER BY Squad_District, Squad_Name"));
        if (IsEmptyRS(gSquadRS)) {
            MsgBox(QStringLiteral("No squadron data in HQREF.MDB, download a replacement."), vbExclamation,
                QStringLiteral("D&D module load error"));
            RefuseLoad = true;
            ControlsBusy = false;
            setHourglass(false);
            return;
        }
        // Must come before LoadcmbReport, which words or leaves out the organization entries
        // according to NoOrg.
        DecideNoOrg();
        LoadcmbReport();
        LoadCombo1();
        LoadCombo2();
        // Restores a stored list position. Text that is not a number clears ok, and positions run
        // from 0 to count - 1: in a list of five entries "4" is accepted, while "5", "-1" and
        // "abc" leave the present choice alone.
        const auto selectFormat = [](DropDownCombo* combo, const QString& stored) {
            bool ok = false;
            const int position = stored.trimmed().toInt(&ok);
            // A stored position the list does not have is skipped.
            if (ok && position >= 0 && position < combo->count())
                combo->setCurrentIndex(position);
        };
        selectFormat(Combo2, GetSetting(gAppName, Startup, QStringLiteral("NameFormat"), QStringLiteral("0")));
        selectFormat(Combo3, GetSetting(gAppName, Startup, QStringLiteral("OrgFormat"), QStringLiteral("0")));
        // Read back from the lists after the restore, so these hold the positions really in force
        // even if a stored one was skipped.
        LastNameFormat = Combo2->currentIndex();
        LastOrgFormat = Combo3->currentIndex();

        iFillcmbField();
        ColumnCount = 3;
        CountPages();
        DecideRankField();
        // Remembered so that Form_Unload can put the printer's scale mode back.
        SavedScaleMode = Printer().ScaleMode();
        FillBarCode();
        SetDefaultTabs();
        ShowPage();
        setWindowTitle(QStringLiteral("Improved Down & Dirty Roster Printer."));
        cmdClearall_Click();
        CurrentRow = 1;
        optLine[1]->setChecked(true);
        UpDown6->setValue(1);
        txtDummy->lower();
        ControlsBusy = false;
    } catch (const Error&) {
        // An Error thrown anywhere in the load ends here, is reported and turns into a refusal, so
        // the constructor still completes and the opener gets a window it can show and delete. The
        // hourglass is switched off below for this path and for success alike.
        GeneralError(QStringLiteral("PrintRoster Load, Cannot load print module "));
        RefuseLoad = true;
        ControlsBusy = false;
    }
    setHourglass(false);
}

void PrintRoster::readPageFont()
{
    PageFontName = GetSetting(gAppName, Startup, QStringLiteral("Fname"), QStringLiteral("Arial"));
    // The stored size may have a fraction and is rounded to a whole number, halves upwards: "9.5"
    // becomes 10. Text that is not a number converts to 0, and the test below replaces zero and
    // negative sizes with 9.
    PageFontSize = std::lround(GetSetting(gAppName, Startup, QStringLiteral("Fsize"), QStringLiteral("9")).toDouble());
    if (PageFontSize <= 0)
        PageFontSize = 9;
    // Just the word True, in upper or lower case, switches bold on; any other stored text, such as
    // "1", counts as off. Italic below follows the same rule.
    PageFontBold = GetSetting(gAppName, Startup, QStringLiteral("Fbold"), QStringLiteral("False"))
                       .compare(QLatin1String("True"), Qt::CaseInsensitive)
        == 0;
    PageFontItalic = GetSetting(gAppName, Startup, QStringLiteral("Fital"), QStringLiteral("False"))
                         .compare(QLatin1String("True"), Qt::CaseInsensitive)
        == 0;
    showFont();
}

// Writes name and size into two sets of labels, one in Frame1 and one in Frame17. The label report
// shows Frame17 in place of Frame1, so both must be kept equal for the font to read the same after
// a change of report kind. FontStuff comes last, when both sets are up to date.
void PrintRoster::showFont()
{
    Label19->setText(PageFontName);
    Label20->setText(QString::number(PageFontSize));
    Label27->setText(PageFontName);
    Label26->setText(QString::number(PageFontSize));
    FontStuff();
}

// Whether any office of the printed level is held, and, for tagged
// members, held by one of them.
void PrintRoster::DecideNoOrg()
{
    // Chooses which offices count. A squadron database uses level S and "MM Only" uses N. What
    // remains is the district, which uses S when gSquadFilterNo selects a squadron and D when it
    // is 0. Each text ends in a space, because the AND part is joined directly to it in the query.
    QString level;
    if (IsSquadronDB)
        level = QStringLiteral("WHERE SDN = 'S' ");
    else if (gUnitName == QLatin1String("MM Only"))
        level = QStringLiteral("WHERE SDN = 'N' ");
    else
        level = gSquadFilterNo != 0 ? QStringLiteral("WHERE SDN = 'S' ") : QStringLiteral("WHERE SDN = 'D' ");
    FillJobNameArray();
    FillSquadArray();
    const jet::RecordsetPtr offices
        = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom ") + level + QStringLiteral("AND NewOD = FALSE "));
    if (IsEmptyRS(offices)) {
        NoOrg = true;
    } else if (gFormResult == QLatin1String("tags")) {
        // Starts from "none" and looks up each listed member in the offices; the first hit settles
        // it. With members 4 and 9, and an office held by 9 alone, the first lookup finds nothing,
        // the second sets NoOrg to false and the loop stops.
        NoOrg = true;
        for (MemberSet->MoveFirst(); !MemberSet->EOF_(); MemberSet->MoveNext()) {
            offices->FindFirst(QStringLiteral("Mem_ID = ?"), {MemberSet->Fields(QStringLiteral("Members.Mem_ID")).Value()});
            if (!offices->NoMatch()) {
                NoOrg = false;
                break;
            }
        }
        // MemberSet is shared with the rest of the window, and the loop leaves it on the matching
        // member or past the end. It goes back to the first record for whoever reads it next.
        // Form_Load has already refused an empty set, so there is a first record.
        MemberSet->MoveFirst();
    } else {
        NoOrg = false;
    }
    offices->Close();
}

void PrintRoster::DecideRankField()
{
    // Finds which rank column the query uses by looking at the first place where "Rank" occurs. In
    // "SELECT SquadRank" it is at position 12, and the nine letters from 12 - 5 = 7 read
    // "SquadRank". The test p >= 5 keeps the start from going negative. A query without the word
    // gets SquadRank.
    const int p = int(gQuerySQL.indexOf(QStringLiteral("Rank"), 0, Qt::CaseInsensitive));
    if (p < 0)
        RankField = QStringLiteral("SquadRank");
    else if (p >= 5 && gQuerySQL.mid(p - 5, 9) == QLatin1String("SquadRank"))
        RankField = QStringLiteral("SquadRank");
    else
        RankField = QStringLiteral("Rank");
}

void PrintRoster::showEvent(QShowEvent* event)
{
    // The base class handles the event first; then Form_Activate runs, on each show of the window
    // and not just the first.
    QDialog::showEvent(event);
    Form_Activate();
}

void PrintRoster::Form_Activate()
{
    if (RefuseLoad) {
        setHourglass(false);
        // Hidden once the show is done, which ends the opener's modal show.
        QTimer::singleShot(0, this, [this] { hide(); });
        return;
    }
    // The first page is drawn when the window appears. Clearing the flag keeps a later show from
    // drawing it again.
    if (FirstPaint) {
        RepaintPage();
        FirstPaint = false;
    }
}

// Hiding ends a modal show but keeps the object and its open records alive; they are released in
// Form_Unload.
void PrintRoster::ExitBut_Click()
{
    hide();
}

void PrintRoster::Form_Unload()
{
    // The destructor also calls Form_Unload, so this flag keeps records and database from being
    // closed twice.
    if (unloaded_)
        return;
    unloaded_ = true;
    gFormResult.clear();
    // After a refused or failed load some of these objects may not exist, hence the null tests.
    // The record sets are closed before the database they were opened from. Each step has its own
    // skipErrors, so that trouble in one does not keep the next from running.
    if (MemberSet)
        skipErrors([&] { MemberSet->Close(); });
    if (LayoutSet)
        skipErrors([&] { LayoutSet->Close(); });
    skipErrors([] {
        if (gDB)
            gDB->Close();
    });
    skipErrors([&] { Printer().setScaleMode(SavedScaleMode); });
    skipErrors([&] { UseStockPaper(); });
}

// Enter, key code 13, moves the focus to txtDummy. The text box that had it then gets a FocusOut
// event, and eventFilter applies the text. The second parameter is not used.
void PrintRoster::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == vbKeyF1)
        ShowHelpTopic(this, 3502);
    else if (KeyCode == 13)
        txtDummy->setFocus();
}

void PrintRoster::keyPressEvent(QKeyEvent* event)
{
    const int keyCode = KeyCodeOf(event->key());
    // F1 and Enter end here and do not reach QDialog, which would use Enter to press a default
    // button. Other keys go on, so Escape keeps its usual effect in a dialog.
    if (keyCode == vbKeyF1 || keyCode == 13) {
        Form_KeyDown(keyCode, ShiftOf(event->modifiers()));
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each entry carries its kind, so that "Squadron K-622" is kind 5 whether
// or not the organization kinds are listed.
void PrintRoster::LoadcmbReport()
{
    cmbReport->clear();
    cmbReport->addItem(QStringLiteral("Roster Table"), KindRosterTable);
    // Without organization data this entry stays in the list as a notice, while Organization List
    // is left out altogether. Choosing the notice is possible; PrintOptions then goes back to
    // Roster Table.
    cmbReport->addItem(NoOrg ? QStringLiteral("No Org. Available") : QStringLiteral("Organization Table"), KindOrgTable);
    cmbReport->addItem(QStringLiteral("Label (Avery 8160)"), KindLabel);
    cmbReport->addItem(QStringLiteral("Roster List"), KindRosterList);
    if (!NoOrg)
        cmbReport->addItem(QStringLiteral("Organization List"), KindOrgList);
    if (gUnitName == QLatin1String("District"))
        cmbReport->addItem(QStringLiteral("Squadron K-622"), KindK622);
    // SetOptPrint is called directly and not left to the signal: the first added entry has already
    // become the current one, so choosing index 0 changes nothing, and cmbReport_Click is silent
    // while Form_Load holds ControlsBusy.
    cmbReport->setCurrentIndex(0);
    SetOptPrint(KindRosterTable);
}

// Keeps the rule that exactly one flag in ReportKind is true, by clearing the whole array first.
// The kind must be 0 to 5, as it is used as an index; Q_ASSERT tests this in debug builds alone,
// so callers have to keep to it.
void PrintRoster::SetOptPrint(int kind)
{
    Q_ASSERT(kind >= 0 && kind <= 5);
    ReportKind.fill(false);
    ReportKind[kind] = true;
}

// Reads the kind stored with the entry and not its position. In a district without organization
// data, "Squadron K-622" stands at position 4, yet the result is KindK622. With nothing selected
// the index is -1 and Roster Table is assumed.
int PrintRoster::ChosenKind() const
{
    return cmbReport->currentIndex() < 0 ? KindRosterTable : cmbReport->currentData().toInt();
}

// The reverse of ChosenKind. A kind that is not listed gives -1 and falls back to the first entry.
// If the position changes and ControlsBusy is off, this also sets off cmbReport_Click and with it
// PrintOptions.
void PrintRoster::SelectKind(int kind)
{
    const int position = cmbReport->findData(kind);
    cmbReport->setCurrentIndex(position < 0 ? 0 : position);
}

void PrintRoster::cmbReport_Click()
{
    if (ControlsBusy)
        return;
    // The flags are set before PrintOptions runs, because its first test reads them.
    SetOptPrint(ChosenKind());
    PrintOptions();
}

void PrintRoster::PrintOptions()
{
    // Catches the choice of the "No Org. Available" entry. When ControlsBusy is off, SelectKind
    // starts a nested PrintOptions through the list's signal. That call does not enter this branch
    // again, since the flags now say Roster Table. Afterwards this call goes on and sets up the
    // same kind.
    if (NoOrg && (ReportKind[KindOrgTable] || ReportKind[KindOrgList])) {
        SetOptPrint(KindRosterTable);
        SelectKind(KindRosterTable);
        // Held just long enough to reset the layout list without side effects, and cleared again
        // before cmdClearPage_Click. The count is tested because the list may have no entries.
        ControlsBusy = true;
        if (Combo1->count() > 0)
            Combo1->setCurrentIndex(0);
        ControlsBusy = false;
        cmdClearPage_Click();
    }
    // The label kind disables two of these buttons, so all three are enabled here before a kind
    // makes its own restrictions.
    for (QRadioButton* option : optextpo)
        option->setEnabled(true);
    AveryStuff->hide();
    // Stays on through the whole switch, where header, sizes and positions are set by code. Both
    // branches at the end clear it.
    ControlsBusy = true;
    SourceEmpty = false;
    ListRows(true);
    // Starts from a blank state, so each case below names only what it shows and need not know
    // which kind was active before. The print, layout and text position panels and the preview are
    // not in this list and stay visible for each kind.
    for (QWidget* w : std::initializer_list<QWidget*> {Frame1, Frame2, Frame4, Frame8, Frame9, Frame13, Frame14,
             Frame17, chkSS, chkClean, chkBarcode, chkColSep, chkSquadonly, CKalpha, cmdOrgOpt})
        w->hide();
    const int kind = ChosenKind();
    switch (kind) {
    case KindRosterTable:
        SetMainDB();
        for (QWidget* w : std::initializer_list<QWidget*> {Frame1, Frame14, chkClean, CKalpha, chkColSep})
            w->show();
        // Replaces whatever header was typed with the stored one for this kind. The organization
        // table does the same with its own header, while the remaining kinds leave the box as it
        // is.
        HeaderBox->setText(gRosterHeader);
        optSize[1]->setEnabled(true);
        break;
    case KindOrgTable:
        SetMainDB();
        for (QWidget* w : std::initializer_list<QWidget*> {Frame1, Frame2, Frame4, Frame9, chkColSep})
            w->show();
        optSize[1]->setEnabled(true);
        HeaderBox->setText(gOrgPrintHeader);
        MakeOrgArrays();
        break;
    case KindLabel:
        SetMainDB();
        for (QWidget* w : std::initializer_list<QWidget*> {Frame13, Frame14, Frame17, chkClean, chkBarcode, AveryStuff})
            w->show();
        LabelsAllFree();
        // Labels are printed on 8.5X11 sheets with centered text. The allowed buttons are checked
        // first and the others disabled after that, so that no disabled button stays the chosen
        // one. The branches for the tables and lists enable the small size again.
        optSize[0]->setChecked(true);
        optSize[1]->setEnabled(false);
        optextpo[1]->setChecked(true);
        optextpo[0]->setEnabled(false);
        optextpo[2]->setEnabled(false);
        break;
    case KindRosterList:
    case KindOrgList:
        if (kind == KindRosterList)
            SetMainDB();
        for (QWidget* w : std::initializer_list<QWidget*> {Frame1, Frame8, Frame14, chkSS})
            w->show();
        if (kind == KindOrgList)
            cmdOrgOpt->show();
        // Reverses the ListRows(true) made before the switch. Row 1 is then chosen, so that the
        // list kinds begin with the first row as the active one.
        ListRows(false);
        optLine[1]->setChecked(true);
        optextpo[1]->setChecked(true);
        optSize[1]->setEnabled(true);
        if (kind == KindOrgList)
            SetMainDB();
        break;
    case KindK622:
        SetMainDB();
        Frame1->show();
        MakeK622Table();
        break;
    default:
        break;
    }
    // SourceEmpty was cleared before the switch, so a true value means that preparing this kind's
    // data found nothing. The page setup and drawing are then skipped, and the panels alone have
    // changed.
    if (!SourceEmpty) {
        UseStockPaper();
        iFillcmbField();
        SetColumns(kind);
        SetDefaultTabs();
        // Cleared before ShowPage1, so the page is started with the controls live again. The other
        // branch must clear it too, or the user could not choose another report kind.
        ControlsBusy = false;
        ShowPage1();
    } else {
        ControlsBusy = false;
    }
}

} // namespace kb
