// The current-watch officer editor: loading the slate, the grid, the
// commands and the save of the changed offices.
#include "watch/OD_Currentwatch.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/MainGlobals.h"
#include "core/MouseWheel.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/Transactions.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "watch/OfficerUpload.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kb {

namespace {

constexpr int kHelpTopic = 24;
// These sizes and kGridGap are in twips and go through toPixelsX or toPixelsY before Qt sees them;
// the two constants after them are in pixels.
constexpr int kFormWidth = 8325;
constexpr int kFormHeight = 8655;
constexpr int kGridGap = 140;
// Pixels between the window's edge and the frame.
constexpr int kMargin = 8;
// Pixels a grid cell keeps free around its text.
constexpr int kCellPadding = 8;

QPushButton* button(QWidget* parent, const char* caption, const char* tip)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setToolTip(QString::fromLatin1(tip));
    // Qt makes push buttons in a dialog react to Enter by default. That is switched off here, and
    // Form_Activate names the main button itself.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The controls come first because Form_Load paints, hides and fills them. The offices themselves
// are loaded when the dialog is first shown.
OD_Currentwatch::OD_Currentwatch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("OD_Currentwatch"));
    setWindowTitle(QStringLiteral("Current Watch"));
    buildControls();
    Form_Load();
}

// cmdClose just hides the dialog, so the recordsets opened by Form_Load and the wheel hook stay in
// use until the object is destroyed.
OD_Currentwatch::~OD_Currentwatch()
{
    Form_Unload();
}

// Creates the widgets, each owned by its Qt parent, and connects them to their handlers. Frame1
// arranges its children by a layout, while Picture1, the frame and the grid get their places from
// DimensionGrid.
void OD_Currentwatch::buildControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Frame1 = new QGroupBox(Picture1);
    cmdClose = button(Frame1, "Close", "Save changes and returm to main screen");
    cmbName = new QComboBox(Frame1);
    cmbName->setObjectName(QStringLiteral("cmbName"));
    cmbName->setMinimumContentsLength(24);
    cmbName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmdAdd = button(Frame1, "Add", "Add or change office holder");
    cmdRemove = button(Frame1, "Remove", "Remove office holder");
    cmdUndo = button(Frame1, "Undo", "Restore selection to entry state.");
    Label1 = new QLabel(QStringLiteral("Last COW"), Frame1);
    Label2 = new QLabel(QStringLiteral("ccyymmdd"), Frame1);
    LastCOW = new QLineEdit(Frame1);
    LastCOW->setObjectName(QStringLiteral("LastCOW"));
    // Room for nine digits, one more than the eight of a date, plus 12 pixels for the borders.
    LastCOW->setFixedWidth(LastCOW->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    Label3 = new QLabel(Frame1);
    Label3->setWordWrap(true);
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(red);

    auto* dateBox = new QVBoxLayout;
    dateBox->setSpacing(0);
    dateBox->addWidget(Label1);
    dateBox->addWidget(Label2);
    dateBox->addWidget(LastCOW);
    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(cmdClose, 0, 0, Qt::AlignBottom);
    frame->addWidget(cmbName, 0, 1, Qt::AlignBottom);
    frame->addWidget(cmdAdd, 0, 2, Qt::AlignBottom);
    frame->addWidget(cmdRemove, 0, 3, Qt::AlignBottom);
    frame->addWidget(cmdUndo, 0, 4, Qt::AlignBottom);
    frame->addLayout(dateBox, 0, 5, Qt::AlignRight);
    frame->addWidget(Label3, 1, 0, 1, 6);
    frame->setColumnStretch(1, 1);

    Grid = new FlexGrid(Picture1);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Wheel turns are handled by MouseWheel, so the grid's own scrolling is off.
    Grid->setWheelScrolling(false);
    // Lies over the header cell of the status column as a child of the grid; PlaceStatHeader keeps
    // it there when widths change.
    txtStatus = new QLineEdit(QStringLiteral("Status"), Grid);
    txtStatus->setAlignment(Qt::AlignCenter);
    txtStatus->setReadOnly(true);
    txtStatus->setToolTip(QStringLiteral("Clicking cells in this column will position list box"));

    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(Grid, &FlexGrid::Click, this, [this] { Grid_Click(); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });
    // Two hooks serve this field: the key filter sees a key before it is entered, and the event
    // filter sees its release, when the text has already changed.
    setKeyFilter(LastCOW, [this](int& KeyAscii) { LastCOW_KeyPress(KeyAscii); });
    LastCOW->installEventFilter(this);
}

void OD_Currentwatch::Form_Load()
{
    // The hourglass set here stays until Form_Activate has filled the grid.
    setHourglass(true);
    skipErrors([this] {
        resize(toPixelsX(kFormWidth), toPixelsY(kFormHeight));
        Picture1->setGeometry(rect());
        if (gColorScheme != QLatin1String("mono"))
            Paintcontrols();
        Grid->hide();
        // Level decides which slate is read and written, and whether the squadron column is shown,
        // so it is set before the offices are loaded.
        Level = SlateLevel();
        OpenWatchRecordsets(homeSquad_);
        FillNameCombo(cmbName_IDs, cmbName);
    });
}

// Runs at each show of the dialog but does its work the first time alone, so a dialog shown again
// keeps the offices and changes it had. The order matters: LoadFields builds the offices that
// FillGrid shows, and COWReply must be read before GetLastCOW takes the date from it.
void OD_Currentwatch::Form_Activate()
{
    if (!FirstActivation)
        return;
    Frame1->setTitle(gODFormNumber + QStringLiteral(" - Submit Changes to Current Office Holders"));
    LoadFields();
    HookWheel(this);
    skipErrors([this] {
        COWReply = ReadCOWReply();
        GetLastCOW();
    });
    // The stored date is fetched just when no installation date is set yet.
    if (InstallDate.isEmpty())
        skipErrors([this] { InstallDate = StoredODinstall(); });
    SetMainButton(cmdClose);
    Label3->setText(QStringLiteral("IMPORTANT: Changes to Educational Officers must ")
        + QStringLiteral("be submitted online using the K-680 form. ")
        + QStringLiteral("Keelbook no longer makes changes to these officers."));
    FillGrid();
    Grid->show();
    setHourglass(false);
    FirstActivation = false;
}

void OD_Currentwatch::Form_Unload()
{
    CloseWatchRecordsets(homeSquad_);
    UnhookWheel(this);
}

void OD_Currentwatch::Form_KeyDown(int KeyCode, int)
{
    // 112 is the Windows key code of F1, which keyPressEvent passes on in place of Qt's own value.
    if (KeyCode == 112)
        ShowHelpTopic(this, kHelpTopic);
}

// Row 0 holds the titles and row i + 1 shows Offices[i], a rule that FillGrid and currentOffice
// share. Without offices the method ends before it sets the titles and width samples;
// DimensionGrid returns when the samples are fewer than the columns.
void OD_Currentwatch::LoadFields()
{
    Grid->setCols(7);
    NoOffices = LoadOffices(Offices);
    Grid->setRows(static_cast<int>(Offices.size()) + 1);
    if (Offices.empty())
        return;
    skipErrors([this] {
        FillJobs();
        FillActive();
    });
    Grid->setFixedCols(3);
    Grid->setFixedRows(1);
    // Sample texts that give each column its starting width, for instance twenty letters O for the
    // office. FillGrid hands them to ColWidthTest together with the real texts, and DimensionGrid
    // measures the result. The empty ones belong to columns 0, 2 and 5, which are hidden.
    templates_ = {QString(), QString(20, u'O'), QString(), QString(10, u'O'), QString(15, u'O'), QString(),
        QString(7, u'O')};
    titles_ = {QString(), QStringLiteral("Office"), QStringLiteral("ID"), QStringLiteral("Squadron"),
        QStringLiteral("Name"), QStringLiteral("Cert. No."), QStringLiteral("Status")};
}

// Finds the holder of each office in one recordset that is opened once for the whole list.
// EntryHolder keeps the holder found here as the reference for Undo, for the status "Changed" and
// for the decision whether there is anything to save.
void OD_Currentwatch::FillJobs()
{
    const jet::RecordsetPtr slate = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE SDN = '")
        + Level + QStringLiteral("' AND NewOD = FALSE ORDER BY Mem_ID"));
    for (Office& office : Offices) {
        office.Holder = office.EntryHolder = SlateHolder(slate, office, &office.OnFile);
    }
    slate->Close();
}

// Removes the upload rows that are not for the current watch. SaveCurrent removes the current ones
// before it writes its own, so after a save the queue holds just what that save put there.
void OD_Currentwatch::FillActive()
{
    gDB->Execute(QStringLiteral("DELETE FROM ODupload WHERE IsCurrent = FALSE"));
}

// Rebuilds the whole grid from Offices after a change, so the grid is a view and the vector of
// offices holds the truth. gridReady_ is off meanwhile, which keeps Grid_SelChange from reacting
// to the cell moves made here.
void OD_Currentwatch::FillGrid()
{
    gridReady_ = false;
    Grid->hide();
    Grid->Clear();
    Grid->setRow(0);
    if (Grid->Cols() > 1)
        Grid->setCol(1);
    for (int c = 1; c < 7 && c < titles_.size(); ++c)
        Grid->setTextMatrix(0, c, titles_[c]);
    for (size_t i = 0; i < Offices.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const Office& office = Offices[i];
        Grid->setTextMatrix(row, 1, office.OfficeName);
        ColWidthTest(templates_[1], Grid->fontMetrics(), office.OfficeName);
        QString name, squadron;
        // ListedMember also leaves gRS on the member it found, and the certificate below is read
        // from there, so nothing may move gRS in between. For a vacant office or an unlisted
        // holder the cells stay blank.
        if (ListedMember(office.Holder, name, squadron)) {
            Grid->setTextMatrix(row, 2, QString::number(office.Holder));
            Grid->setTextMatrix(row, 3, squadron);
            Grid->setTextMatrix(row, 4, name);
            Grid->setTextMatrix(row, 5, FieldText(gRS, QStringLiteral("Cert")));
            ColWidthTest(templates_[3], Grid->fontMetrics(), squadron);
            ColWidthTest(templates_[4], Grid->fontMetrics(), name);
        }
        // A holder who differs from the entry holder shows "Changed", even when the office was
        // just vacated. Otherwise "HQ" appears for a holder who is on file. A vacant office that
        // was vacant before stays blank, and so does a holder not on file.
        QString status;
        if (office.Holder != office.EntryHolder)
            status = QStringLiteral("Changed");
        else if (office.OnFile && office.Holder != 0)
            status = QStringLiteral("HQ");
        Grid->setTextMatrix(row, 6, status);
    }
    // The widths depend on the samples that the loop above may have enlarged, so the columns are
    // measured after it.
    DimensionGrid();
    // Puts the cursor back on the cell last clicked, so that Add, Remove and Undo go on working on
    // the same office after the rebuild.
    if (clickedRow_ < Grid->Rows() && clickedCol_ < Grid->Cols()) {
        Grid->setRow(clickedRow_);
        Grid->setCol(clickedCol_);
    }
    gridReady_ = true;
    Grid->show();
}

// Sizes the columns, the frame, the grid and finally the form around them. Grid widths and heights
// are in twips while Qt geometry is in pixels, so each value is converted where it crosses over.
void OD_Currentwatch::DimensionGrid()
{
    if (templates_.size() < Grid->Cols())
        return;
    const bool district = Level == QLatin1String("D");
    int width = 0;
    for (int c = 0; c < Grid->Cols(); ++c) {
        // Hidden columns get the width 0 but keep their data: Grid_Click reads the member id from
        // column 2. The squadron column matters at the district level alone, where holders come
        // from several squadrons.
        const bool hidden = c == 0 || c == 2 || c == 5 || (c == 3 && !district);
        const int twips = hidden ? 0 : toTwipsX(Grid->fontMetrics().horizontalAdvance(templates_[c]) + kCellPadding);
        Grid->setColWidth(c, twips);
        // One pixel for the grid line beside each visible column.
        width += hidden ? 0 : twips + toTwipsX(1);
    }
    width += toTwipsX(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * Grid->frameWidth());
    // As wide as the grid or what the frame's controls need, whichever is
    // wider: the frame's notes wrap rather than widen the form.
    const int formWidth = std::max(
        {toPixelsX(kFormWidth), toPixelsX(width) + 2 * kMargin, Frame1->minimumSizeHint().width() + 2 * kMargin});
    const int frameWidth = formWidth - 2 * kMargin;
    // Where the frame's controls need more room than the columns, the name
    // column takes the rest, so that the grid is as wide as the form.
    const int spare = frameWidth - toPixelsX(width);
    if (spare > 0) {
        Grid->setColWidth(4, Grid->ColWidth(4) + toTwipsX(spare));
        width += toTwipsX(spare);
    }
    // The note in the frame wraps, so the height it needs is known only once the frame's width is
    // fixed.
    Frame1->setGeometry(
        kMargin, kMargin, frameWidth, std::max(Frame1->sizeHint().height(), Frame1->heightForWidth(frameWidth)));
    const int rowHeight = Grid->RowHeight(0) + 2 * toTwipsY(Grid->GridLineWidth());
    const int frameBottom = Frame1->geometry().bottom() + 1;
    // What the nominal form height leaves below the frame and the gap. A short slate gets a grid
    // of just its rows; a long one is held to this height and scrolls.
    const int room = toTwipsY(toPixelsY(kFormHeight) - frameBottom) - kGridGap;
    const int height = std::min(rowHeight * Grid->Rows() + toTwipsY(4), room);
    Grid->Move(toTwipsX(Frame1->x()), toTwipsY(frameBottom) + kGridGap, width, height);
    resize(formWidth, Grid->y() + Grid->height() + toPixelsY(kGridGap));
    Picture1->setGeometry(rect());
    // Comes last because it reads the final column widths.
    PlaceStatHeader();
}

// Adds up the columns left of the status column, where hidden ones count 0. The viewport's own
// offset is added because the field is a child of the grid and not of its viewport.
void OD_Currentwatch::PlaceStatHeader()
{
    int x = 0;
    for (int c = 0; c < 6 && c < Grid->Cols(); ++c)
        x += toPixelsX(Grid->ColWidth(c));
    txtStatus->setGeometry(
        Grid->viewport()->x() + x, Grid->viewport()->y(), toPixelsX(Grid->ColWidth(6)), toPixelsY(Grid->RowHeight(0)));
    txtStatus->raise();
}

// Answers whether there is anything to save and also sets Marked, which SaveCurrent relies on, so
// it has to run first. An office is marked when its holder changed, or when it has a holder who is
// not on file, even without an edit. The loop does not stop at the first hit, since later offices
// need their marks too. A mark once set is not taken back here.
bool OD_Currentwatch::IsCurrentChanged()
{
    bool any = false;
    for (Office& office : Offices) {
        if (office.Holder != office.EntryHolder || (office.Holder != 0 && !office.OnFile))
            office.Marked = true;
        any = any || office.Marked;
    }
    return any;
}

// Writes the upload queue and the slate in one transaction, so a failure leaves neither half
// changed. The queue gets a row for each marked office, vacated ones included; the slate gets a
// row for each office that has a holder. On an error the user is told and false is returned, which
// keeps the dialog open.
bool OD_Currentwatch::SaveCurrent()
{
    try {
        InOneTransaction([this] {
            // With dbFailOnError a failed statement raises an error instead of passing silently,
            // and that error is what ends the transaction.
            gDB->Execute(QStringLiteral("DELETE * FROM ODupload WHERE IsCurrent = TRUE"), jet::dbFailOnError);
            const jet::RecordsetPtr queue = gDB->OpenRecordset(QStringLiteral("SELECT * FROM ODupload"));
            for (const Office& office : Offices) {
                if (!office.Marked)
                    continue;
                queue->AddNew();
                queue->Fields(QStringLiteral("NatCode")) = office.OfficeCode;
                queue->Fields(QStringLiteral("Year")) = WatchYear;
                queue->Fields(QStringLiteral("Date")) = QStringLiteral("00000000");
                queue->Fields(QStringLiteral("Cert")) = HolderCert(office.Holder);
                queue->Fields(QStringLiteral("Action")) = QStringLiteral("1");
                queue->Fields(QStringLiteral("IsCurrent")) = true;
                queue->Update();
            }
            queue->Close();
            // The old rows of all offices go before the first new one is added, so a later delete
            // cannot hit a row just written. The condition NewOD = FALSE matches the one in
            // FillJobs and spares the other rows of MemberCom.
            for (const Office& office : Offices) {
                gDB->Execute(QStringLiteral("DELETE FROM MemberCom WHERE NewOD = FALSE AND Department = '")
                        + office.CommCode.left(1) + QStringLiteral("' AND Position = '") + office.PosCode
                        + QStringLiteral("' AND Committee = '") + office.CommCode + QStringLiteral("' AND SDN = '")
                        + Level + u'\'',
                    jet::dbFailOnError);
            }
            const jet::RecordsetPtr slate = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom"));
            for (const Office& office : Offices) {
                if (office.Holder == 0)
                    continue;
                slate->AddNew();
                slate->Fields(QStringLiteral("Mem_ID")) = QVariant::fromValue(office.Holder);
                slate->Fields(QStringLiteral("SDN")) = Level;
                slate->Fields(QStringLiteral("Committee")) = office.CommCode;
                slate->Fields(QStringLiteral("Department")) = office.CommCode.left(1);
                slate->Fields(QStringLiteral("Position")) = office.PosCode;
                slate->Fields(QStringLiteral("NewOD")) = false;
                slate->Fields(QStringLiteral("Sqd_No"))
                    = QVariant::fromValue(Level == QLatin1String("D") ? 0L : gSquadNo);
                // Stays true just for a holder who was on file and has not been replaced; a new
                // holder starts as not on file.
                slate->Fields(QStringLiteral("HQ_OD")) = office.Holder == office.EntryHolder && office.OnFile;
                slate->Update();
            }
            slate->Close();
        });
    } catch (const Error&) {
        GeneralError(QStringLiteral("OD Form, SaveCurrent"));
        return false;
    }
    // Set after the transaction has succeeded, so that a failed save does not report a change.
    gODChanged = true;
    gDBchanged = true;
    return true;
}

void OD_Currentwatch::Paintcontrols()
{
    for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Frame1),
             static_cast<QWidget*>(cmdClose), static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdRemove),
             static_cast<QWidget*>(cmdUndo)})
        PaintBack(w, gColorControlBack);
    Grid->setBackColorFixed(gColorGridFixed);
    // A colour of 0 means that none is set: the background then takes the control colour, and the
    // selection keeps the grid's own.
    Grid->setBackColorBkg(gColorGridBkg ? gColorGridBkg : gColorControlBack);
    if (gColorGridSel)
        Grid->setBackColorSel(gColorGridSel);
}

void OD_Currentwatch::MouseWheel(long Delta)
{
    Grid->setTopRow(static_cast<int>(ScrollGrid(Delta)));
}

// Takes the month and day of the last change of watch from the reply and settles the year. A date
// still ahead of today is moved back one year: on 20250301 a reply of 20250614 becomes 20240614.
// Without a date the field and WatchYear stay as they are.
void OD_Currentwatch::GetLastCOW()
{
    QString date = ReplyCOWDate(COWReply);
    if (date.isEmpty())
        return;
    if (TodayNumber() < date.toLong())
        date = QString::number(date.left(4).toLong() - 1) + date.mid(4);
    LastCOW->setText(date);
    WatchYear = WatchYearOf(date);
}

void OD_Currentwatch::LastCOW_KeyPress(int& KeyAscii)
{
    // Key_COW may alter the key, and the test for Enter below looks at what it leaves.
    Key_COW(KeyAscii, LastCOW->text());
    if (KeyAscii == kKeyEnter)
        cmdUndo->setFocus();
}

// Cuts text longer than eight characters, such as a pasted one, and takes a complete date over
// into InstallDate, the value that cmdClose stores. A shorter text leaves InstallDate at its
// former value.
void OD_Currentwatch::LastCOW_KeyUp()
{
    if (LastCOW->text().size() > 8) {
        LastCOW->setText(LastCOW->text().left(8));
        LastCOW->setCursorPosition(8);
    }
    if (LastCOW->text().size() == 8 && LastCOW->text() != InstallDate)
        InstallDate = QString::number(static_cast<long>(Val(LastCOW->text())));
}

// Row r belongs to Offices[r - 1]. The title row and rows beyond the list give a null pointer,
// which the command handlers check for.
OD_Currentwatch::Office* OD_Currentwatch::currentOffice()
{
    const int row = Grid->Row();
    if (row < 1 || row > static_cast<int>(Offices.size()))
        return nullptr;
    return &Offices[static_cast<size_t>(row - 1)];
}

void OD_Currentwatch::cmdAdd_Click()
{
    Office* office = currentOffice();
    if (!office)
        return;
    // The ids are kept from index 1 while the combo box counts from 0, so item 0 belongs to
    // cmbName_IDs[1]. With nothing selected, currentIndex is -1, the index becomes 0 and the
    // office is left vacant.
    const int index = cmbName->currentIndex() + 1;
    office->Holder = index >= 1 && index < static_cast<int>(cmbName_IDs.size()) ? cmbName_IDs[index] : 0;
    FillGrid();
}

void OD_Currentwatch::cmdRemove_Click()
{
    Office* office = currentOffice();
    if (!office)
        return;
    // 0 means vacant. The database is not touched until the dialog is closed and the changes are
    // confirmed.
    office->Holder = 0;
    FillGrid();
}

void OD_Currentwatch::cmdUndo_Click()
{
    Office* office = currentOffice();
    if (!office)
        return;
    // The grid is rebuilt only when there is a change to take back.
    if (office->Holder != office->EntryHolder) {
        office->Holder = office->EntryHolder;
        FillGrid();
    }
}

void OD_Currentwatch::cmdClose_Click()
{
    const QString typed = LastCOW->text().trimmed();
    // Only a full-length entry is checked. An incomplete one passes, since LastCOW_KeyUp has not
    // taken it into InstallDate.
    if (typed.size() == 8 && !IsCOWDate(typed)) {
        MsgBox(QStringLiteral("Must have a valid installation date\nEnter as ccyymmdd"), vbInformation);
        LastCOW->setFocus();
        return;
    }
    if (!InstallDate.trimmed().isEmpty()) {
        // A failure to store the date is reported, but closing goes on to the office holders.
        try {
            StoreODinstall(InstallDate.trimmed());
        } catch (const Error&) {
            GeneralError(QStringLiteral("OD Form, cmdClose"));
        }
    }
    // The order of the conditions carries the logic: IsCurrentChanged sets the marks, then the
    // user is asked, and SaveCurrent runs on Yes. The dialog stays open just when that save fails;
    // after No it closes without writing.
    if (IsCurrentChanged()
        && MsgBox(QStringLiteral("Save changes to CURRENT office holders"), vbYesNo | vbQuestion,
               QStringLiteral("Save Changes"))
            == vbYes
        && !SaveCurrent())
        return;
    hide();
}

void OD_Currentwatch::Grid_Click()
{
    // Remembered for FillGrid, which returns to this cell after a rebuild.
    clickedRow_ = Grid->Row();
    clickedCol_ = Grid->Col();
    if (clickedCol_ != 6 || clickedRow_ < 1)
        return;
    // The leading 0 turns the blank id of a vacant office into a readable zero and changes no
    // other value: "0123" is still 123. cmbName_ID counts from 1, so its result less one is the
    // item in the combo box.
    const long id = static_cast<long>(Val(u'0' + Grid->TextMatrix(clickedRow_, 2)));
    if (id > 0)
        cmbName->setCurrentIndex(cmbName_ID(cmbName_IDs, id) - 1);
}

void OD_Currentwatch::Grid_DblClick()
{
    // Column 4 is the holder's name, where a double click does the same as Add.
    if (Grid->Col() == 4)
        cmdAdd_Click();
}

void OD_Currentwatch::Grid_SelChange()
{
    // Ignores the selection changes that FillGrid causes while it rebuilds the grid.
    if (gridReady_)
        CollapseRowSel(Grid);
}

void OD_Currentwatch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void OD_Currentwatch::keyPressEvent(QKeyEvent* event)
{
    // F1 ends here; other keys keep the handling that QDialog gives them.
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool OD_Currentwatch::eventFilter(QObject* watched, QEvent* event)
{
    // The release is used because the typed character is in the text by then. The event still goes
    // on to the base class and is not swallowed.
    if (watched == LastCOW && event->type() == QEvent::KeyRelease)
        LastCOW_KeyUp();
    return QDialog::eventFilter(watched, event);
}

} // namespace kb
