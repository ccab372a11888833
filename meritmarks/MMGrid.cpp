// The merit-mark worksheet window: its controls and menus, loading, first
// activation and unloading, and the fill of the grid with its layout.
#include "meritmarks/MMGrid.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/MouseWheel.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "meritmarks/MeritMarkFile.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/SubmitOfficer.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Twips.h"
#include "core/ColorTable.h"
#include "core/ProgramPaths.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

namespace {

// Height of the top panel, twips.
constexpr int kPanelHeight = 1400;

// fillRow does not pass memo texts to CheckText, so a long memo does not decide the column's
// width. The blanks around this caption make it the wide text that the column offers instead.
const QString kMemoHeader = QStringLiteral("                 Valuable Service Performed                 ");

// A child widget does not fill its background by itself, so the Window colour shows only together
// with setAutoFillBackground.
void paintWindow(QWidget* widget, long color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colorFromNumber(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void paintButton(QPushButton* button, long color)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, colorFromNumber(color));
    button->setPalette(pal);
}

// A button as wide as its caption needs, so that the panel's four frames
// fit beside each other.
QPushButton* button(const QString& caption, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    // In a QDialog, Enter would otherwise press an auto-default button while the user is typing in
    // one of the panel's fields.
    b->setAutoDefault(false);
    // The caption's own width plus 300 twips of margin, which is 20 pixels at 96 dpi. A button
    // without a caption, such as cmdClose, is left free to take its size elsewhere.
    if (!caption.isEmpty())
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + toPixelsX(300));
    return b;
}

QAction* item(QMenu* menu, const QString& caption)
{
    return menu->addAction(caption);
}

// Accepts both ways of writing a flag. "True" and "true" match by text, "1" and "-1" by being a
// number other than 0. "0", an empty value or any other word counts as false, because toInt gives
// 0 for text that is no number.
bool settingIsTrue(const QString& value)
{
    return value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || value.toInt() != 0;
}

} // namespace

MMGrid::MMGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMGrid"));
    setWindowTitle(QStringLiteral("KORV SQUADRON DATABASE, Merit Mark Recommendations"));
    resize(toPixelsX(15000), toPixelsY(9000));
    // The order matters: connectControls uses the pointers that the two build steps set, and
    // Form_Load fills controls that must exist by then. Since the signals are already connected,
    // changes that Form_Load makes to a combo box can reach its handler.
    buildControls();
    buildMenus();
    connectControls();
    Form_Load();
}

MMGrid::~MMGrid()
{
    // For a window deleted without having been closed. After a close, loaded_ is already false and
    // this call does nothing.
    Form_Unload();
}

void MMGrid::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    menuBar = new QMenuBar(this);
    outer->setMenuBar(menuBar);
    Client = new QWidget(this);
    outer->addWidget(Client);

    Picture1 = new QWidget(Client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    cmdClose = button(QString(), QStringLiteral("Return to main screen"), Picture1);

    Frame2 = new QGroupBox(QStringLiteral("Add / Remove Members"), Picture1);
    cmbName = new QComboBox(Frame2);
    cmbName->setToolTip(QStringLiteral("Add a new record"));
    cmdAdd = button(QStringLiteral("< Add"), QStringLiteral("Add name from list box."), Frame2);
    cmdAddall = button(QStringLiteral("Add All"), QStringLiteral("Add all eligible records in roster."), Frame2);
    cmdAddTagged = button(QStringLiteral("Add Tag"), QStringLiteral("Add tagged records to MM list"), Frame2);
    cmdRemove = button(QStringLiteral("Remove"), QStringLiteral("Remove selected record from MM list"), Frame2);
    cmdRemoveAll = button(QStringLiteral("Remove All"), QStringLiteral("Remove all records from MM grid."), Frame2);
    auto* add = new QGridLayout(Frame2);
    add->addWidget(cmdAdd, 0, 0);
    add->addWidget(cmbName, 0, 1, 1, 3);
    add->addWidget(cmdAddall, 1, 0);
    add->addWidget(cmdAddTagged, 1, 1);
    add->addWidget(cmdRemove, 1, 2);
    add->addWidget(cmdRemoveAll, 1, 3);

    Frame3 = new QGroupBox(QStringLiteral("Tag Records By MM Status"), Picture1);
    cmdClearMM = button(QStringLiteral("CMM"), QStringLiteral("Clear tags on merit mark list only."), Frame3);
    cmdClearAll = button(QStringLiteral("CA"), QStringLiteral("Clear all tags in database."), Frame3);
    cmdTagStatus = button(QStringLiteral("T"), QStringLiteral("Tag records selected by status."), Frame3);
    cmbCount = new DropDownCombo(Frame3);
    lblCount = new QLabel(Frame3);
    lblCount->setMinimumWidth(toPixelsX(600));
    auto* tags = new QGridLayout(Frame3);
    tags->addWidget(cmbCount, 0, 0, 1, 2);
    tags->addWidget(lblCount, 0, 2);
    tags->addWidget(cmdTagStatus, 1, 0);
    tags->addWidget(cmdClearMM, 1, 1);
    tags->addWidget(cmdClearAll, 1, 2);

    Frame1 = new QGroupBox(QStringLiteral("Review/Submit"), Picture1);
    ChkBackup = new QCheckBox(Frame1);
    ChkBackup->setToolTip(QStringLiteral("Make a backup file of the recommendations"));
    Label1 = new QLabel(QStringLiteral(" Backup First"), Frame1);
    Label1->setToolTip(ChkBackup->toolTip());
    cmdPrint = button(QStringLiteral("R / S"), QStringLiteral("Review and submit recommendations."), Frame1);
    auto* review = new QGridLayout(Frame1);
    review->addWidget(ChkBackup, 0, 0);
    review->addWidget(Label1, 0, 1);
    review->addWidget(cmdPrint, 1, 0, 1, 2);

    Frame4 = new QGroupBox(QStringLiteral("Search"), Picture1);
    txtFind = new QLineEdit(Frame4);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Search last name"));
    auto* search = new QVBoxLayout(Frame4);
    search->addWidget(txtFind);
    Label2 = new QLabel(Picture1);
    Label2->setWordWrap(true);

    // Names of a large roster must not widen the panel.
    cmbName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbName->setMinimumContentsLength(18);
    cmbCount->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbCount->setMinimumContentsLength(14);
    // Fixed frames keep the size their contents ask for, so spare panel width goes to the search
    // column, the one entry added with a stretch factor.
    for (QGroupBox* frame : {Frame1, Frame2, Frame3, Frame4})
        frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Frame4->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignoring the label's wanted height keeps a long wrapped text from making the panel's
    // contents higher.
    Label2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(Frame4);
    right->addWidget(Label2, 1);
    auto* panel = new QHBoxLayout(Picture1);
    panel->setContentsMargins(toPixelsX(60), 2, toPixelsX(60), 2);
    panel->addWidget(cmdClose, 0, Qt::AlignVCenter);
    panel->addWidget(Frame2);
    panel->addWidget(Frame3);
    panel->addWidget(Frame1);
    panel->addLayout(right, 1);

    Grid = new FlexGrid(Client);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setWordWrap(true);
    Grid->setCols(colCount);
    for (int c = 0; c < colCount; ++c)
        Grid->setColAlignment(c, c == colTag ? flexAlignCenterTop : flexAlignLeftTop);
    // The editors and the scroll bar below are children of Client without a layout. Their place
    // and size have to be set in code, which lets them lie over a grid cell.
    EditText = new QLineEdit(Client);
    EditText->setObjectName(QStringLiteral("EditText"));
    MemoText = new QPlainTextEdit(Client);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    MemoText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab leaves the memo instead of putting a tab character into the stored text.
    MemoText->setTabChangesFocus(true);
    MemoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cmbCourses = new QComboBox(Client);
    cmbCourses->setToolTip(QStringLiteral("Select course "));
    VScroll1 = new QScrollBar(Qt::Vertical, Client);
    VScroll1->setRange(-99, 0);
}

void MMGrid::buildMenus()
{
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    mnuFile = file->menuAction();
    mnuFileSBS = item(file, QStringLiteral("Sort by status"));
    file->addSeparator();
    mnuImport = item(file, QStringLiteral("Import MM File"));
    file->addSeparator();
    mnuSubStatUpdate = item(file, QStringLiteral("Submission Status Update"));
    file->addSeparator();
    mnuSave = item(file, QStringLiteral("Save MM File"));
    mnuSaveTag = item(file, QStringLiteral("Save MM File Tagged Records"));
    file->addSeparator();
    mnuExit = item(file, QStringLiteral("Exit to Main"));
    mnuEditSpell = menuBar->addAction(QStringLiteral("Spell Check"));
    QMenu* status = menuBar->addMenu(QStringLiteral("Change Status"));
    mnuStatus = status->menuAction();
    mnuStatusOrg = item(status, QStringLiteral("Change All 'No recommendation' to 'Original'"));
    mnuStatusResub = item(status, QStringLiteral("Change All 'Rejected' to 'Re-submit'"));
    mnuClearStatus = item(status, QStringLiteral("Change All to 'No Recommendation'"));
    mnuSubmit2Accept = item(status, QStringLiteral("Change All 'Original' to 'Accepted'"));
    status->addSeparator();
    mnuStatusRemNE = item(status, QStringLiteral("Remove All 'No Data'"));
    mnuStatusRemRej = item(status, QStringLiteral("Remove All 'Rejected'"));
    mnuStatusRemNR = item(status, QStringLiteral("Remove All 'No Recomendation'"));
    mnuStatRemTag = item(status, QStringLiteral("Remove All Tagged records"));
    mnuOptions = menuBar->addAction(QStringLiteral("Select Committee"));

    // This menu is not hung into the menu bar. It belongs to the dialog and has to be popped up by
    // code.
    mnuMMstatus = new QMenu(QStringLiteral("MM Status"), this);
    const char* captions[] = {"", "No Recomendation", "Original", "Re-Submit", "Rejected", "Accepted", "-",
        "Supplementary", "Retroactive", "-", "Clear Record"};
    // The position in `captions` is the number that mnuMMstat_Click receives, so the separators at
    // 6 and 9 keep their places: "Supplementary" is 7 and "Clear Record" is 10. Inserting a
    // caption in the middle would renumber the commands after it. Entry 0 is a filler that the
    // loop skips.
    for (int i = 1; i <= 10; ++i) {
        const QString caption = QString::fromLatin1(captions[i]);
        mnuMMstat[i] = caption == QStringLiteral("-") ? mnuMMstatus->addSeparator() : item(mnuMMstatus, caption);
    }
}

void MMGrid::connectControls()
{
    // Ties an action to a member function without arguments. The inner lambda drops the `checked`
    // flag that triggered carries, and holds the handler by value because it outlives this
    // function.
    const auto on = [this](QAction* action, void (MMGrid::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(mnuFileSBS, &MMGrid::mnuFileSBS_Click);
    on(mnuImport, &MMGrid::mnuImport_Click);
    on(mnuSubStatUpdate, &MMGrid::mnuSubStatUpdate_Click);
    on(mnuSave, &MMGrid::mnuSave_Click);
    on(mnuSaveTag, &MMGrid::mnuSaveTag_Click);
    on(mnuExit, &MMGrid::mnuExit_Click);
    on(mnuEditSpell, &MMGrid::mnuEditSpell_Click);
    on(mnuStatusOrg, &MMGrid::mnuStatusOrg_Click);
    on(mnuStatusResub, &MMGrid::mnuStatusResub_Click);
    on(mnuClearStatus, &MMGrid::mnuClearStatus_Click);
    on(mnuSubmit2Accept, &MMGrid::mnuSubmit2Accept_Click);
    on(mnuStatusRemNE, &MMGrid::mnuStatusRemNE_Click);
    on(mnuStatusRemRej, &MMGrid::mnuStatusRemRej_Click);
    on(mnuStatusRemNR, &MMGrid::mnuStatusRemNR_Click);
    on(mnuStatRemTag, &MMGrid::mnuStatRemTag_Click);
    on(mnuOptions, &MMGrid::mnuOptions_Click);
    for (int i = 1; i <= 10; ++i)
        connect(mnuMMstat[i], &QAction::triggered, this, [this, i] { mnuMMstat_Click(i); });

    const auto click = [this](QPushButton* b, void (MMGrid::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(cmdAdd, &MMGrid::cmdAdd_Click);
    click(cmdAddall, &MMGrid::cmdAddall_Click);
    click(cmdAddTagged, &MMGrid::cmdAddTagged_Click);
    click(cmdRemove, &MMGrid::cmdRemove_Click);
    click(cmdRemoveAll, &MMGrid::cmdRemoveAll_Click);
    click(cmdClearMM, &MMGrid::cmdClearMM_Click);
    click(cmdClearAll, &MMGrid::cmdClearAll_Click);
    click(cmdTagStatus, &MMGrid::cmdTagStatus_Click);
    click(cmdPrint, &MMGrid::cmdPrint_Click);
    click(cmdClose, &MMGrid::cmdClose_Click);
    // toggled also fires when code changes the check mark, as Form_Activate does, and not just on
    // a click. Form_Activate therefore sets BackupOnSave before it touches the box.
    connect(ChkBackup, &QCheckBox::toggled, this, [this] { ChkBackup_Click(); });
    // currentIndexChanged fires for changes made by code too, so filling the combo can run
    // cmbCount_Click without the user having chosen anything.
    connect(cmbCount, &QComboBox::currentIndexChanged, this, [this] { cmbCount_Click(); });
    connect(cmbCount, &DropDownCombo::DropDown, this, [this] { cmbCount_DropDown(); });
    connect(txtFind, &QLineEdit::textChanged, this, [this] { txtFind_Change(); });
    txtFind->installEventFilter(this);

    // The key is passed by reference, so Grid_KeyPress can change it for the grid.
    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::MouseDown, this, [this](int b, int, float, float) { Grid_MouseDown(b); });
    connect(Grid, &FlexGrid::GotFocus, this, [this] { Grid_GotFocus(); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });
    connect(Grid, &FlexGrid::RowColChange, this, [this] { Grid_RowColChange(); });
    // The editors' events go through this dialog's event filter before the widgets see them, so
    // the dialog can take a key away from an editor.
    EditText->installEventFilter(this);
    MemoText->installEventFilter(this);
    cmbCourses->installEventFilter(this);
    // activated, unlike currentIndexChanged, fires only when the user picks an entry. Filling the
    // list in Form_Load or presetting a course does not count as a choice.
    connect(cmbCourses, &QComboBox::activated, this, [this] { cmbCourses_Click(); });
    VScroll1->installEventFilter(this);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
}

void MMGrid::layOutPanel()
{
    // Picture1 is in no layout, so its width has to follow Client by hand after each resize. The
    // height stays at 1400 twips, about 93 pixels at 96 dpi.
    Picture1->setGeometry(0, 0, Client->width(), toPixelsY(kPanelHeight));
}

void MMGrid::Form_Load()
{
    // Most steps of the load stand in their own skipErrors, so that one failing, such as a table
    // that does not open, does not keep the later ones from running. A new step that depends on an
    // earlier one has to allow for that one having failed.
    setHourglass(true);
    skipErrors([this] { SizeToMain(this); });
    layOutPanel();
    if (gColorScheme != QStringLiteral("mono"))
        skipErrors([this] { Paintcontrols(); });
    bool unprotected = false;
    skipErrors([&] { OpenCurrentDB(unprotected); });
    FixFieldLength(QStringLiteral("HomeSquad"), QStringLiteral("MM_Org"), 70);
    FixFieldLength(QStringLiteral("MeritMarks"), QStringLiteral("MM_Squadron"), kMMSquadronWidth);
    skipErrors([this] {
        courseRS_ = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM EdCourses ORDER BY Course_Name"));
    });
    skipErrors([] {
        QString sql;
        BuildMemberSQL(3, sql, QString(), 0);
        gSquadRS = gRefDB->OpenRecordset(sql);
    });
    skipErrors([this] {
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First "));
        NoMMrecords = IsEmptyRS(gRS);
    });
    hideEditors();
    GridMode();
    // The committee choice is offered just to the "MM Only" unit. Form_Activate makes the same
    // distinction when it decides whether to ask for a submitting officer.
    if (gUnitName != QStringLiteral("MM Only"))
        mnuOptions->setVisible(false);
    LoadHeaders();
    LoadFields();
    SortByStatus = false;
    skipErrors([this] {
        cmbCourses->clear();
        // The empty first entry lets the user choose no course.
        cmbCourses->addItem(QString());
        QString widest;
        const QFontMetrics metrics(font());
        for (courseRS_->MoveFirst(); !courseRS_->EOF_(); courseRS_->MoveNext()) {
            const QString name = FieldText(courseRS_, QStringLiteral("Course_Name"));
            cmbCourses->addItem(name);
            if (metrics.horizontalAdvance(name) > metrics.horizontalAdvance(widest))
                widest = name;
        }
        // Room for the longest course name, a drop-down arrow taken to be as wide as the combo is
        // high, and the frame. The combo lies in no layout, so nothing else would size it.
        cmbCourses->resize(metrics.horizontalAdvance(widest) + cmbCourses->sizeHint().height()
                + style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth) * 4,
            cmbCourses->sizeHint().height());
    });
    FillcmbCount();
    // Either the grid scrolls on the wheel itself or, with gMouseWheel set, it leaves the wheel
    // alone. Both at once would move it twice for one turn.
    Grid->setWheelScrolling(!gMouseWheel);
    // Grid and panel stay hidden until Form_Activate shows the panel and FillGrid shows the filled
    // grid, so the user does not see them empty.
    Grid->hide();
    Picture1->hide();
    FirstActivation = true;
    HookPending = true;
    setHourglass(false);
}

void MMGrid::Form_Activate()
{
    // showEvent calls this each time the window is shown, but the work below belongs to the first
    // time. Later calls end here.
    if (!FirstActivation)
        return;
    BackupOnSave = settingIsTrue(GetSetting(gAppName, gDBSection, QStringLiteral("MMbak")));
    ChkBackup->setChecked(BackupOnSave);
    SetMainButton(cmdClose);
    if (gUnitName != QStringLiteral("MM Only")) {
        Label2->hide();
        gMMOfficerID = 0;
        // Without an officer the window has to go again. The close is queued with a zero timer
        // because this code still runs inside showEvent, and FirstActivation is cleared so that
        // another show event does not ask again.
        if (!FindSubmitOfficer()) {
            FirstActivation = false;
            Unloaded = true;
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
    } else {
        Label2->setText(gMMOrg + QStringLiteral(": ") + gMMOfficerName);
        Label2->show();
    }
    // MMEligibleWhere has to return a whole WHERE clause ending in a blank: ORDER BY is appended
    // to it here, and AND in openListed.
    EligibleSQL = QStringLiteral("SELECT * FROM Members ") + MMEligibleWhere() + QStringLiteral("ORDER BY Last, First ");
    try {
        setHourglass(true);
        CloseDBObjects();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        openEligible();
        FillNameCombo(NameMemID, cmbName);
        OpenErrFile();
        Picture1->show();
        if (CommitteePending) {
            CommitteePending = false;
            LoadCommittee();
        }
        // Needs no setHourglass(false) after it. FillGrid switches the hourglass off at its end,
        // and fillPass does so where it finds no eligible member. An error in between is covered
        // by the catch.
        FillGrid();
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("MM grid, form activate"));
    }
    if (HookPending) {
        HookWheel(this);
        HookPending = false;
    }
    mnuEditSpell->setEnabled(false);
    if (IsWord())
        mnuEditSpell->setEnabled(true);
    // Also reached after an error above, so a failed first activation is not tried again on the
    // next show.
    FirstActivation = false;
}

void MMGrid::Form_Unload()
{
    // Both closeEvent and the destructor come here. The flag is cleared before the work starts, so
    // the second call finds nothing left to do.
    if (!loaded_)
        return;
    loaded_ = false;
    UnhookWheel(this);
    // The recordsets are closed before the database objects they came from. Each close is guarded
    // on its own, so one that fails does not stop the rest from being closed and released.
    for (jet::RecordsetPtr* rs : {&gMMRS, &gSquadRS, &courseRS_}) {
        if (*rs)
            skipErrors([&] { (*rs)->Close(); });
        rs->reset();
    }
    CloseDBObjects();
    if (errFile_.isOpen())
        errFile_.close();
    // The error file is kept if a squadron error was shown, since the user may still want to read
    // it. It is closed first, because Windows does not normally delete a file that is open.
    if (!SquadErrorShown && !ErrFilePath.isEmpty() && QFile::exists(ErrFilePath))
        QFile::remove(ErrFilePath);
}

void MMGrid::LoadHeaders()
{
    // Raises the row count where needed so that the fixed rows below exist. It does not cut off
    // rows that are already there.
    if (Grid->Rows() < kHeaderRows)
        Grid->setRows(kHeaderRows);
    Grid->setCols(colCount);
    // The first four columns, up to the certificate number, stay in place when the grid is
    // scrolled sideways.
    Grid->setFixedCols(4);
    Grid->setFixedRows(kHeaderRows);
    HeaderText[0] = {QStringLiteral("ID"), QString(), QStringLiteral("Name"), QStringLiteral("Cert. No."),
        QString(), QStringLiteral("Course 1"), QStringLiteral("Sessions"), QStringLiteral("Sessions"),
        QStringLiteral("Course 2"), QStringLiteral("Sessions"), QStringLiteral("Sessions"), kMemoHeader,
        QStringLiteral("Submission"), QStringLiteral("Squadron")};
    HeaderText[1] = {QString(), QString(), QString(), QString(), QStringLiteral("Tag"), QStringLiteral("Name"),
        QStringLiteral("Taught"), QStringLiteral("Proct."), QStringLiteral("Name"), QStringLiteral("Taught"),
        QStringLiteral("Proct."), QStringLiteral("(Limited to 438 characters)"), QStringLiteral("Status"),
        QString()};
    ColWidthText = {QStringLiteral("ID"), QString(), QStringLiteral("Name"), QStringLiteral("Cert. No."),
        QStringLiteral("Tag"), QStringLiteral("Name"), QStringLiteral("Course 1"), QStringLiteral("Proct"),
        QStringLiteral("Name"), QStringLiteral("Course 2"), QStringLiteral("Proct"), QStringLiteral("Proct"),
        QStringLiteral("No Recommendation"), QStringLiteral("Squadron")};
    // Drops what earlier fills found out about widths, so that the columns are measured afresh
    // from the texts above and those that CheckText is given next.
    colWidthPx_.clear();
    widthCandidates_.clear();
}

void MMGrid::LoadFields()
{
    // Goes by grid column, so the places must match the col constants. Name, certificate and tag
    // have no field here. MM_Prec stands twice, for the hidden precedence column and for the
    // status column.
    ColFieldName = {QStringLiteral("Mem_ID"), QStringLiteral("MM_Prec"), QString(), QString(), QString(),
        QStringLiteral("MM_C1name"), QStringLiteral("MM_C1taught"), QStringLiteral("MM_C1proct"),
        QStringLiteral("MM_C2name"), QStringLiteral("MM_C2taught"), QStringLiteral("MM_C2proct"),
        QStringLiteral("MM_Memo"), QStringLiteral("MM_Prec"), QStringLiteral("Squadron")};
}

void MMGrid::FillGrid()
{
    // A pass can find that the list has to be read again and sets RefillNeeded, which is cleared
    // before each pass so that it tells of the latest one alone. Without an eligible member there
    // is nothing to place or sort, and the fill ends at once.
    do {
        RefillNeeded = false;
        fillPass();
        if (!fillTouched_)
            return;
    } while (RefillNeeded);
    placeGrid();
    CollapseRowSel(Grid);
    SetButtons();
    // Comes after placeGrid, which gives every column a width. The two columns stay in the grid
    // because sorting by status and readRowMemIDs need their contents.
    Grid->setColWidth(colID, 0);
    Grid->setColWidth(colPrec, 0);
    if (Grid->Rows() > kHeaderRows) {
        sortRows();
        // Has to follow the sort, which moves the rows: FindMemberRow looks the member up in
        // RowMemID and would otherwise land on another member's row.
        readRowMemIDs();
        gGridRow = 0;
        FindMemberRow(RowMemID, CurrentRow, RowFound, GridLoaded, Grid, 0);
    }
    CountStatus();
    GridLoaded = true;
    Grid->setRedraw(true);
    Grid->show();
    setWindowTitle(QStringLiteral("Merit Mark Recommendations"));
    setHourglass(false);
}

// The columns a fill reads of each row, looked up once: by name for every
// cell of some 9,600 rows was a tenth of a refill.
struct MMGrid::FillFields {
    jet::Field& memberID;
    jet::Field& last;
    jet::Field& first;
    jet::Field& cert;
    jet::Field& memTypeStat;
    jet::Field& tag;
    jet::Field& id;
    jet::Field& prec;
    jet::Field& c1name;
    jet::Field& c1taught;
    jet::Field& c1proct;
    jet::Field& c2name;
    jet::Field& c2taught;
    jet::Field& c2proct;
    jet::Field& memo;
    jet::Field& squadron;
};

// The references point into `listed` and gMMRS, so the result must not be used after either is
// closed or reopened. While they are open, a reference gives the value of whatever row its
// recordset stands on. The list below is matched to FillFields by position, and two fields swapped
// by mistake would still compile.
MMGrid::FillFields MMGrid::fillFields(const jet::RecordsetPtr& listed)
{
    const auto member = [&](const char* column) -> jet::Field& { return listed->Fields(QLatin1String(column)); };
    const auto mm = [](const char* column) -> jet::Field& { return gMMRS->Fields(QLatin1String(column)); };
    return {member("Mem_ID"), member("Last"), member("First"), member("Cert"), member("MemTypeStat"),
        member("Tag"), mm("Mem_ID"), mm("MM_Prec"), mm("MM_C1name"), mm("MM_C1taught"), mm("MM_C1proct"),
        mm("MM_C2name"), mm("MM_C2taught"), mm("MM_C2proct"), mm("MM_Memo"), mm("MM_Squadron")};
}

// Steps 1 to 6 of a fill: the rows of the list whose members are eligible.
// Leaves fillTouched_ false when there is no eligible member at all.
void MMGrid::fillPass()
{
    // Set early, so that each way out before the eligibility check reports a fill that did not
    // take place.
    fillTouched_ = false;
    setHourglass(true);
    Grid->setRedraw(false);
    Grid->Clear();
    Grid->hide();
    GridLoaded = false;
    resetTallRow();
    if (gMMRS)
        skipErrors([] { gMMRS->Close(); });
    skipErrors([] { CloseDBObjects(); });
    bool unprotected = false;
    // Dropping gRS makes ensureEligible open the members again when they are wanted, instead of
    // going on with a recordset from before the database was reopened.
    gRS.reset();
    skipErrors([&] { OpenCurrentDB(unprotected); });
    // The order by member number is needed by the walk further down, which moves through this
    // recordset and `listed` side by side.
    skipErrors([] { gMMRS = gDB->OpenRecordset(QStringLiteral("SELECT * ") + QStringLiteral("FROM MeritMarks ")
                        + QStringLiteral("ORDER BY Mem_ID")); });
    const jet::RecordsetPtr listed = openListed();
    // A listed member is eligible: only without one is gRS read to know.
    const bool anyListed = !IsEmptyRS(listed);
    if (!anyListed)
        skipErrors([this] { ensureEligible(); });
    // Adding, tagging and submitting make no sense without an eligible member. The close button
    // and the search frame stay enabled, so the window can still be left.
    if (!anyListed && IsEmptyRS(gRS)) {
        for (QGroupBox* frame : {Frame1, Frame2, Frame3})
            frame->setEnabled(false);
        setHourglass(false);
        Grid->setRows(kHeaderRows);
        return;
    }
    fillTouched_ = true;
    if (!IsEmptyRS(gMMRS)) {
        // The submitting officer cannot be on the list, so a row for that member is deleted from
        // the table itself and not just left out of the grid. `listed` may still hold the officer,
        // but the walk below passes over members without a row.
        gMMRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(gMMOfficerID)});
        if (!gMMRS->NoMatch())
            gMMRS->Delete();
    }
    for (int r = 0; r < kHeaderRows; ++r) {
        for (int c = 0; c < colCount; ++c) {
            Grid->setTextMatrix(r, c, HeaderText[r].value(c));
            CheckText(c, HeaderText[r].value(c));
        }
    }
    Grid->setRow(0);
    Grid->setCol(0);
    // In repeat style one assignment formats the whole block from Row and Col to RowSel and
    // ColSel. The block's end is set again after each setCol, because moving the current cell
    // collapses the selection.
    Grid->setFillStyle(flexFillRepeat);
    Grid->setRowSel(kHeaderRows - 1);
    Grid->setColSel(colCount - 1);
    Grid->setCellAlignment(flexAlignCenterCenter);
    Grid->setCol(colC1name);
    Grid->setRowSel(kHeaderRows - 1);
    Grid->setColSel(colC1proct);
    Grid->setCellBackColor(RGB(192, 192, 255));
    Grid->setCol(colC2name);
    Grid->setRowSel(kHeaderRows - 1);
    Grid->setColSel(colC2proct);
    Grid->setCellBackColor(RGB(255, 192, 255));
    // Back to single style, or the cell settings made while the rows are filled would spread over
    // the selection.
    Grid->setFillStyle(flexFillSingle);
    Grid->setCol(0);

    NoMMrecords = false;
    // Asked anew, because deleting the officer's row may have emptied the list.
    const bool hasRows = !IsEmptyRS(gMMRS);
    for (QAction* menu : {mnuMMstatus->menuAction(), mnuStatus, mnuSave, mnuSaveTag, mnuFileSBS})
        menu->setEnabled(hasRows);
    // An empty list is still a finished fill: fillTouched_ stays true, and FillGrid goes on to
    // show the grid with its headers alone.
    if (!hasRows) {
        LoadHeaders();
        Grid->setRows(kHeaderRows);
        NoMMrecords = true;
        return;
    }
    // A DAO recordset counts the rows it has visited, so RecordCount is complete only after a move
    // to the end.
    gMMRS->MoveLast();
    const int count = gMMRS->RecordCount();
    RowMemID.assign(count + 3, 0);
    // Makes room for every row of the list at once. Rows that the walk passes over leave a surplus
    // at the bottom, which is cut off after the loop.
    Grid->setRows(kHeaderRows + count);
    int row = kHeaderRows - 1;
    const FillFields fields = fillFields(listed);
    // Both are in member-number order: one walk pairs each row of the list
    // with its eligible member, and passes over the others.
    for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
        const qlonglong id = fields.id.Value().toLongLong();
        // Example: the list holds 3, 5 and 9, and `listed` holds 3 and 9. Row 3 matches. For 5 the
        // inner loop moves on to 9, which is not 5, so that row is skipped. For 9 it does not
        // move, and the row matches. Neither recordset is ever moved back, which is why both must
        // be sorted.
        while (!listed->EOF_() && fields.memberID.Value().toLongLong() < id)
            listed->MoveNext();
        if (listed->EOF_() || fields.memberID.Value().toLongLong() != id)
            continue;
        // A row without a squadron is deleted, not shown. Its member is looked up in gRS before
        // GoldenEye runs, and since a fill does not open gRS by itself, ensureEligible has to come
        // first. `id` was read before the delete, and the loop's MoveNext then leaves the deleted
        // row.
        if (FieldText(fields.squadron).isEmpty()) {
            gMMRS->Delete();
            ensureEligible();
            gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {id});
            GoldenEye();
            continue;
        }
        // The row number grows only for rows that are shown, so skipped ones leave no gaps in the
        // grid.
        fillRow(++row, fields);
        setWindowTitle(QStringLiteral("Filling grid  ") + QString::number(row));
    }
    // `row` is the index of the last filled row, hence the 1. With two header rows and four
    // members it ends at 5, and the grid keeps 6 rows.
    Grid->setRows(row + 1);
    // Every row was passed over or deleted, so there is no squadron column to colour.
    if (row < kHeaderRows)
        return;
    Grid->setRow(kHeaderRows);
    Grid->setCol(colSquadron);
    Grid->setFillStyle(flexFillRepeat);
    Grid->setRowSel(row);
    // Gives the squadron cells the look of the fixed columns.
    Grid->setCellBackColor(Grid->BackColorFixed());
    Grid->setFillStyle(flexFillSingle);
}

// The eligible members, reading with the rows the columns the worksheet
// and its commands read of every member: all 109 columns of some 10,000
// members were a quarter of an "Add All".
void MMGrid::openEligible()
{
    static const QStringList read
        = {QStringLiteral("Mem_ID"), QStringLiteral("Last"), QStringLiteral("First"), QStringLiteral("Cert"),
            QStringLiteral("MemTypeStat"), QStringLiteral("Tag"), QStringLiteral("Squadron")};
    gRS = gDB->OpenRecordset(EligibleSQL, read);
    // gRS is shared, and Form_Load for one puts a different set of members into it. The second
    // pointer lets ensureEligible tell whether gRS still holds this one.
    eligibleRS_ = gRS;
}

// Opens the eligible members into gRS unless they are there. A fill does
// not read them: walking all of them in name order was half a refill, for
// the few thousand a list holds. The commands that look members up open
// them when first wanted.
void MMGrid::ensureEligible()
{
    if (!gRS || gRS != eligibleRS_)
        openEligible();
}

// The eligible members that are on the list, what a fill shows of them,
// in member-number order as the list is walked.
jet::RecordsetPtr MMGrid::openListed()
{
    // A snapshot is enough, as nothing is written through it, and rows deleted from MeritMarks
    // during the walk do not change it.
    return gDB->OpenRecordset(QStringLiteral("SELECT Members.Mem_ID, Members.Last, Members.First, Members.Cert, ")
            + QStringLiteral("Members.MemTypeStat, Members.Tag FROM Members ") + MMEligibleWhere()
            + QStringLiteral("AND Members.Mem_ID IN (SELECT Mem_ID FROM MeritMarks) ORDER BY Members.Mem_ID"),
        jet::dbOpenSnapshot);
}

void MMGrid::fillRow(int row, const FillFields& f)
{
    // Writes the cell and offers its text to CheckText for the column's width. Tag and memo are
    // written directly further down and so have no say in their widths.
    const auto cell = [&](int col, const QString& text) {
        Grid->setTextMatrix(row, col, text);
        CheckText(col, text);
    };
    // An empty session count is shown as "0"; the stored field is not changed.
    const auto count = [](const jet::Field& field) {
        const QString text = FieldText(field);
        return text.isEmpty() ? QStringLiteral("0") : text;
    };
    cell(colID, QString::number(f.id.Value().toLongLong()));
    cell(colPrec, FieldText(f.prec));
    cell(colName, FieldText(f.last) + QStringLiteral(", ") + FieldText(f.first));
    cell(colCert, CertText(FieldText(f.cert), FieldText(f.memTypeStat)));
    Grid->setTextMatrix(row, colTag, TagMark(f.tag.Value()));
    cell(colC1name, FieldText(f.c1name));
    cell(colC1taught, count(f.c1taught));
    cell(colC1proct, count(f.c1proct));
    cell(colC2name, FieldText(f.c2name));
    cell(colC2taught, count(f.c2taught));
    cell(colC2proct, count(f.c2proct));
    Grid->setTextMatrix(row, colMemo, FieldText(f.memo));
    // StatusText has no row or column argument: it works on the grid's current cell, so the cell
    // has to be chosen first. The text is then read back from there for the width.
    Grid->setRow(row);
    Grid->setCol(colStatus);
    StatusText(QStringLiteral("FG"));
    CheckText(colStatus, Grid->Text());
    cell(colSquadron, FieldText(f.squadron));
}

// Column widths from the widest texts, and the grid's place and size below
// the panel, with room for one memo row opened to its full height.
void MMGrid::placeGrid()
{
    // Has to come before the measuring, since it brings ColWidthText up to date with the texts
    // collected during the fill.
    settleWidthTexts();
    const QFontMetrics metrics(Grid->font());
    long total = 0;
    for (int c = 0; c < colCount; ++c) {
        // The added letter gives each column some space beside its widest text.
        const int width = toTwipsX(metrics.horizontalAdvance(ColWidthText.value(c) + u'O'));
        Grid->setColWidth(c, width);
        total += width;
    }
    total += 250;
    const long inner = toTwipsX(Client->width());
    // Example: in a client 15000 twips wide, columns adding up to 16000 give a grid of 14900,
    // which then scrolls sideways. A total of 14000 is kept as it is.
    if (inner < total)
        total = inner - 100;
    const int rowHeight = Grid->RowHeight(0);
    const int scrollBar = TwipsPerPixelY() * style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Each row counts with its grid line. At 240 twips a row and a line of 15, 12 rows need 12 x
    // 255 = 3060. To this come the horizontal scroll bar and the extra height of one opened memo
    // row. A longer list is held to the room below the panel and scrolls.
    long height = long(Grid->Rows()) * (rowHeight + Grid->GridLineWidth() * TwipsPerPixelY()) + scrollBar
        + kMemoRowHeight - rowHeight;
    const long room = toTwipsY(Client->height()) - toTwipsY(Picture1->height());
    if (height > room)
        height = room;
    Grid->Move(0, toTwipsY(Picture1->height()), int(total), int(height));
}

void MMGrid::sortRows()
{
    // The sort goes by the grid's current column, so choosing the column is what chooses the
    // order.
    if (SortByStatus)
        Grid->setCol(colPrec);
    else
        Grid->setCol(colName);
    Grid->setSort(flexSortGenericAscending);
}

void MMGrid::readRowMemIDs()
{
    Grid->setCol(colID);
    // Indexed by grid row, with 0 for the header rows. The numbers hold until the rows are next
    // moved, added or removed, and then have to be read again.
    RowMemID.assign(Grid->Rows(), 0);
    for (int r = kHeaderRows; r < Grid->Rows(); ++r)
        RowMemID[r] = static_cast<long>(Val(Grid->TextMatrix(r, colID)));
}

// Locks what could change or leave the list while a cell is being edited. GridMode is its
// counterpart and must name the same controls, or one of them would stay locked after the edit.
void MMGrid::EditMode()
{
    // The element type is written out because a plain brace list mixing a button with frames gives
    // the loop no common type.
    for (QWidget* w : std::initializer_list<QWidget*> {cmdClose, Frame1, Frame2, Frame3, Frame4})
        w->setEnabled(false);
    for (QAction* menu : {mnuStatus, mnuOptions, mnuFile})
        menu->setEnabled(false);
}

void MMGrid::GridMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> {cmdClose, Frame1, Frame2, Frame3, Frame4})
        w->setEnabled(true);
    for (QAction* menu : {mnuStatus, mnuOptions, mnuFile})
        menu->setEnabled(true);
}

void MMGrid::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Client, Picture1, Frame1, Frame2, Frame3, Frame4})
        paintWindow(w, gColorPanelBack);
    // Sets the frame titles to black whatever the scheme's own frame text colour is.
    for (QGroupBox* frame : {Frame1, Frame2, Frame3, Frame4}) {
        QPalette pal = frame->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(pal);
    }
    paintButton(cmdClose, gColorPanelBack);
    Grid->setBackColorBkg(gColorPanelBack);
    for (QPushButton* b : {cmdPrint, cmdAddall, cmdAdd, cmdAddTagged, cmdTagStatus, cmdClearAll, cmdClearMM})
        paintButton(b, gColorControlBack);
    Grid->setBackColorFixed(gColorGridFixed);
}

void MMGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The panel takes its width from Client, so it is laid out before Form_Activate, which shows
    // it and places the grid below it.
    layOutPanel();
    Form_Activate();
}

void MMGrid::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOutPanel();
}

void MMGrid::closeEvent(QCloseEvent* event)
{
    // Unloads without waiting for the destructor, so the database is released as soon as the
    // window closes, even if the object lives on.
    Form_Unload();
    event->accept();
}

void MMGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpContext);
        return;
    }
    // Escape belongs to the open editor, never to the dialog.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace kb
