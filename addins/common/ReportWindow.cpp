// The report windows' shared body (see ReportWindow.h): menus and their
// commands, load and first activation, the shared boxes, the submitting
// officer, the colours and the closing.
#include "addins/common/ReportWindow.h"

#include "addins/common/About.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormPaint.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MouseWheel.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kbaddin {

// Everything that differs between the report windows comes from `kind`: captions, menu texts,
// archive prefix. buildMenus reads kind_, so it runs after the initialisers. The central widget
// starts empty: Grid, txtFind and the other controls are not made here, and connectShared and
// Form_Load use them through their pointers, so both may run only once the controls exist.
ReportWindow::ReportWindow(const ReportWindowKind& kind, QWidget* parent)
    : QMainWindow(parent)
    , kind_(kind)
{
    setObjectName(QLatin1String(kind.ObjectName));
    // Qt deletes the window once a close is accepted, so nothing may use it after closeEvent has
    // accepted the event.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QLatin1String(kind.DesignCaption));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(11);
    setFont(small);
    buildMenus();
    setCentralWidget(new QWidget(this));
}

void ReportWindow::buildMenus()
{
    // Adds one command and ties it to a member function. The checked flag that triggered carries
    // is dropped, and the action is returned so that MenuControl and others can enable or disable
    // it later.
    const auto item = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile = file->menuAction();
    mnuFileSave = item(file, "Save Current Changes", &ReportWindow::mnuFileSave_Click);
    mnuFileRevert = item(file, "Abandon Current Changes", &ReportWindow::mnuFileRevert_Click);
    file->addSeparator();
    mnuFileAchive = item(file, kind_.ArchiveCaption, &ReportWindow::mnuFileAchive_Click);
    mnuFileOpen = item(file, "Open Archive", &ReportWindow::mnuFileOpen_Click);
    mnuFileCloseArchive = item(file, "Close Archive", &ReportWindow::mnuFileCloseArchive_Click);
    mnuFileSaveAs = item(file, kind_.SaveAsCaption, &ReportWindow::mnuFileSaveAs_Click);
    mnuFileDelete = item(file, "Delete Unwanted Archives", &ReportWindow::mnuFileDelete_Click);
    file->addSeparator();
    mnuFileNew = item(file, kind_.NewCaption, &ReportWindow::mnuFileNew_Click);
    mnuFileFill = item(file, "Fill From Keelbook", &ReportWindow::mnuFileFill_Click);
    file->addSeparator();
    mnuFileRefresh = item(file, kind_.RefreshCaption, &ReportWindow::mnuFileRefresh_Click);
    file->addSeparator();
    mnuFileClose = item(file, kind_.ExitCaption, &ReportWindow::mnuFileClose_Click);
    QMenu* report = menuBar()->addMenu(QStringLiteral("&Report"));
    mnuPrintPreview = item(report, "Preview and Print", &ReportWindow::mnuPrintPreview_Click);
    report->addSeparator();
    mnuSubmit = item(report, "Submit Report Via Website", &ReportWindow::mnuSubmit_Click);
    // Either branch sets mnuSpell, as Form_Activate uses it without asking where it sits. On the
    // menu bar it stands between Report and Help, because it is added before the Help menu.
    if (kind_.SpellOnMenuBar) {
        mnuSpell = menuBar()->addAction(QStringLiteral("Spell Check"));
        connect(mnuSpell, &QAction::triggered, this, [this] { mnuSpell_Click(); });
    } else {
        mnuSpell = item(report, "Spell Check", &ReportWindow::mnuSpell_Click);
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = item(help, "About", &ReportWindow::mnuHelpAbout_Click);
    mnuHelpHow = item(help, kind_.HelpCaption, &ReportWindow::mnuHelpHow_Click);
}

// Runs once for each window: a second call would connect every handler twice, so that one click
// acted twice.
void ReportWindow::connectShared()
{
    // The designed titles are kept here, before anything changes them, because clearChoices puts
    // them back.
    frame2Caption_ = Frame2->title();
    frame11Caption_ = Frame11->title();
    mDates = new DateBoxes(txtFind, this);
    mDates->add(txtFrom, &From_Date, [] { SetReportYear(); });
    mDates->add(
        txtTo, &To_Date, [this] { ToBoxChanged(); }, [this] { ToBoxChanged(); });
    mDates->add(txtDate, &Sub_Date);
    // eventFilter sees the focus changes and keys of these widgets only through this registration;
    // a text box left out here would no longer store its text when it loses the focus.
    for (QWidget* w :
        std::initializer_list<QWidget*> {txtPub, txtTitle, txtEmail, txtFind, txtActivities, Edittext, Grid})
        w->installEventFilter(this);
    connect(chkInc, &QCheckBox::toggled, this, [](bool on) { Incorp = on; });
    // A change of choice sends toggled twice, once for the button going off and once for the one
    // going on. Only the second counts: going from topic 1 to topic 3 calls OptActivities_Click(3)
    // alone.
    for (int i = 0; i < int(OptActivities.size()); ++i) {
        connect(OptActivities[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptActivities_Click(i);
        });
        // A click on the topic already chosen toggles nothing: its box takes
        // the focus back, so that what is typed next goes into its text.
        connect(OptActivities[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            if (i == mActivity.Topic && txtActivities->isVisible())
                txtActivities->setFocus();
        });
    }
    for (int i = 0; i < int(OptGrid.size()); ++i)
        connect(OptGrid[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptGrid_Click(i);
        });
    connect(cmdSubO, &QPushButton::clicked, this, [this] { cmdSubO_Click(); });
    connect(cmdSubOSearch, &QPushButton::clicked, this, [this] { cmdSubOSearch_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    // textEdited reports typing only, so the clear() that eventFilter does when this box gets the
    // focus does not run txtFind_Change.
    connect(txtFind, &QLineEdit::textEdited, this, [this] { txtFind_Change(); });
    connect(Grid, &kb::FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &kb::FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &kb::FlexGrid::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2)
            mRightClick = true;
    });
    // Qt sends the focus loss of the old box before the grid's focus gain, so a text box left for
    // the grid has stored its text by now. Dropping the marks keeps storePendingBoxes from storing
    // those boxes again later.
    connect(Grid, &kb::FlexGrid::GotFocus, this, [this] {
        mActivity.Editing = false;
        mActivity.PendingName.clear();
        mPubTouched = mEmailTouched = mTitleTouched = false;
    });
    connect(Grid, &kb::FlexGrid::SelChange, this, [this] { kb::CollapseRowSel(Grid); });
}

// --- load and activation

void ReportWindow::Form_Load()
{
    // The sizes are in twips: at 15 twips to the pixel this is 800 by 600 pixels.
    setFixedSize(kb::toPixelsX(12000), kb::toPixelsY(9000));
    // Arms the first activation: the report's data is loaded when the window is first shown, not
    // here.
    mFirstActivation = true;
    guarded("Form_Load", [&] { FillNameCombo(gMemIDList, cmbName); });
    if (gColorScheme != QLatin1String("mono"))
        PaintControls();
    Edittext->hide();
    Grid->hide();
    txtActivities->hide();
    MenuControl();
    // Form_Unload undoes this hook with the same two arguments.
    kb::HookWheel(this, gMouseWheel);
}

// Runs at every show, also when the window comes back after being hidden; Form_Activate lets only
// the first one load the report.
void ReportWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void ReportWindow::Form_Activate()
{
    if (!mFirstActivation)
        return;
    // Cleared before the load, so that another show event during it cannot start a second load.
    mFirstActivation = false;
    BeforeFirstLoad();
    guarded("LoadFormData", [&] { LoadFormData(false); });
    MenuControl();
    // Focus changes during the load may have marked boxes as entered. Nothing has been typed yet,
    // so the marks go, and storePendingBoxes starts with none of these boxes to store.
    mActivity.Editing = false;
    mPubTouched = mEmailTouched = mTitleTouched = false;
    if (!IsWord())
        mnuSpell->setEnabled(false);
}

// Setting the topic to kNoTopic is what makes hiding txtActivities harmless: its focus loss
// reaches txtActivities_LostFocus, which then returns at once. The buttons going off send
// toggled(false), which the handlers in connectShared ignore.
void ReportWindow::clearChoices()
{
    // No entry and no topic first: hiding the box takes its focus, a
    // message of the load takes it too, and neither focus loss may write
    // what the boxes held into the report just reloaded.
    mDates->EndEntry();
    mActivity.Editing = false;
    mActivity.Topic = ActivityEntry::kNoTopic;
    mActivity.PendingName.clear();
    for (QRadioButton* o : OptGrid)
        ClearOption(o);
    for (QRadioButton* o : OptActivities)
        ClearOption(o);
    Grid->hide();
    txtActivities->hide();
    txtActivities->clear();
    Frame2->setTitle(frame2Caption_);
    Frame11->setTitle(frame11Caption_);
    ClearHighlights();
}

// Shows the loaded globals in the controls. It also writes one: an empty Sub_Date becomes today's
// date, and does so before ShowValues, so that the box shows it.
void ReportWindow::FillSharedValues()
{
    lblDist->setText(QString::number(Home_Dist));
    // Signals are held back so that showing the loaded value does not pass for a click by the
    // user.
    chkInc->blockSignals(true);
    chkInc->setChecked(Incorp);
    chkInc->blockSignals(false);
    if (Sub_Date.isEmpty())
        Sub_Date = ShowDate(QDate::currentDate());
    mDates->ShowValues();
    // A grade or rank without any name leaves the label empty.
    lblSubO->setText(SubO_Last.isEmpty() && SubO_First.isEmpty()
            ? QString()
            : MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank));
    // The boxes take no more than their columns hold.
    txtPub->setMaxLength(30);
    txtTitle->setMaxLength(25);
    txtEmail->setMaxLength(40);
    // The limits are set before the texts, so setText cuts what is longer: a title of 30
    // characters shows its first 25.
    txtPub->setText(PubName);
    txtTitle->setText(SubO_Title);
    txtEmail->setText(SubO_Email);
    // A long text shows its start, as it is read.
    for (QLineEdit* box : {txtPub, txtTitle, txtEmail})
        box->setCursorPosition(0);
    setWindowTitle(QStringLiteral("Form ") + gReportDBPath);
}

bool ReportWindow::ArchiveOpen() const
{
    return ArchiveInUse();
}

// Open and Delete need at least one matching archive in gDataFolder and none open; Save As and
// Close Archive need one open. With three archives and none open, the first two are enabled; once
// one is opened, only the other two are. Call this after anything that opens, closes or deletes an
// archive.
void ReportWindow::MenuControl()
{
    const bool any = !kb::FindFiles(gDataFolder, ArchivePattern()).isEmpty();
    mnuFileOpen->setEnabled(any);
    mnuFileDelete->setEnabled(any);
    const bool archive = ArchiveOpen();
    mnuFileSaveAs->setEnabled(archive);
    mnuFileCloseArchive->setEnabled(archive);
    if (archive) {
        mnuFileOpen->setEnabled(false);
        mnuFileDelete->setEnabled(false);
    }
}

void ReportWindow::PaintControls()
{
    PaintShared();
}

void ReportWindow::PaintShared()
{
    Back(this, kTeal);
    std::vector<QWidget*> teal {Frame1, Frame2, Frame8, Frame11, chkInc, cmdSubOSearch, lblSubO, lblSno, lblDist};
    teal.insert(teal.end(), OptGrid.begin(), OptGrid.end());
    teal.insert(teal.end(), OptActivities.begin(), OptActivities.end());
    for (QWidget* w : teal)
        Back(w, kTeal);
    // The frames, chkInc and the topic buttons are in both lists and get both colours; the OptGrid
    // buttons get the teal background but keep their text colour.
    std::vector<QWidget*> green {chkInc, Frame1, Frame2, Frame8, Frame11, lblFrom, lblTo, lblSubDate, Label4, Label9,
        Label10, Label13, lblSquadNo, lblDistrict};
    green.insert(green.end(), OptActivities.begin(), OptActivities.end());
    for (QWidget* w : green)
        Fore(w, kDarkGreen);
    for (QWidget* w :
        std::initializer_list<QWidget*> {cmbName, txtFind, txtTitle, txtFrom, txtTo, txtDate, txtPub, txtEmail})
        Back(w, kLightCyan);
    Back(cmdRemove, kLightRed);
    Back(cmdAdd, kLightGreen);
    Back(cmdSubO, kLightGreen);
    Grid->setBackColorBkg(kb::RGB(133, 213, 222));
    Grid->setBackColorFixed(kb::RGB(133, 213, 222));
    Grid->setBackColorSel(kb::RGB(192, 255, 255));
}

void ReportWindow::MouseWheel(long Rotation)
{
    Grid->setTopRow(int(kb::ScrollGrid(Rotation)));
}

// --- boxes

bool ReportWindow::NoDate()
{
    // True means that the caller must stop. When both dates are missing the focus goes to txtFrom,
    // the first to be filled in.
    if (!From_Date.isEmpty() && !To_Date.isEmpty())
        return false;
    kb::MsgBox(QStringLiteral("Cannot search database without watch year dates."), kb::vbOKOnly, gProgramName);
    (From_Date.isEmpty() ? txtFrom : txtTo)->setFocus();
    return true;
}

// Stores a box's trimmed text in its global. Any box other than txtPub and txtEmail is taken for
// the title, so a further box needs a branch of its own here.
void ReportWindow::textLostFocus(QLineEdit* box)
{
    QString& value = box == txtPub ? PubName : box == txtEmail ? SubO_Email : SubO_Title;
    value = box->text().trimmed();
}

// Called both on the real focus loss and from storePendingBoxes, when a command runs while the box
// is still being edited.
void ReportWindow::txtActivities_LostFocus()
{
    if (mActivity.Topic == ActivityEntry::kNoTopic)
        return;
    mActivity.LostFocus(txtActivities, ActivityTextOf(mActivity.Topic));
}

// WindowKey looks at every watched event first, and an event it takes goes no further. Returning
// false lets the widget handle the event as usual; returning true swallows it.
bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (WindowKey(watched, event, this))
        return true;
    if (watched == Edittext)
        return editBoxEvent(event);
    if (watched == txtActivities) {
        if (type == QEvent::FocusIn)
            mActivity.GotFocus(txtActivities);
        else if (type == QEvent::FocusOut)
            txtActivities_LostFocus();
        return false;
    }
    if (watched == txtFind) {
        if (type == QEvent::FocusIn)
            txtFind->clear();
        else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter goes on to the list of names and is swallowed, so the find box does not handle
            // it too.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmbName->setFocus();
                return true;
            }
        }
        return false;
    }
    if (watched == txtPub || watched == txtEmail || watched == txtTitle) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (type == QEvent::FocusIn) {
            // The marks add up: after txtPub and then txtEmail had the focus both are set, and
            // storePendingBoxes stores both. They stay set after a focus loss, until the grid gets
            // the focus or the first activation ends.
            mPubTouched = mPubTouched || box == txtPub;
            mEmailTouched = mEmailTouched || box == txtEmail;
            mTitleTouched = mTitleTouched || box == txtTitle;
        } else if (type == QEvent::FocusOut) {
            textLostFocus(box);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- submitting officer

void ReportWindow::showSubO()
{
    lblSubO->setText(MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank));
    txtEmail->setText(SubO_Email);
    txtTitle->setText(SubO_Title);
    txtEmail->setCursorPosition(0);
    txtTitle->setCursorPosition(0);
}

void ReportWindow::FindHistorian(const QString& wanted)
{
    // FindOfficeHolder works on this copy, and what it leaves there, not `wanted`, becomes the
    // stored title.
    QString title = wanted;
    int position = 0;
    if (!FindOfficeHolder(title, QLatin1String(kind_.Level), position))
        return;
    TakeSubOFrom(gMembersRS);
    SubO_Title = title;
    showSubO();
    // Positions count from 1, and 0 means no row in the officer list. With 10 officers, 1 to 10
    // update the list, while 0 and 11 change only the submitting officer.
    if (position >= 1 && position <= gOfficerList.Count())
        SetHolder(gOfficerList(position), {SubO_Cert, SubO_Last, SubO_First, SubO_Rank, SubO_Grade});
}

void ReportWindow::cmdSubO_Click()
{
    const int index = cmbName->currentIndex();
    // The list of ids runs one ahead of the combo box: row 0 belongs to entry 1, row 4 to entry 5.
    // No selection (-1) or a row past the list's end gives id 0.
    const long id = index >= 0 && size_t(index + 1) < gMemIDList.size() ? gMemIDList[size_t(index + 1)] : 0;
    guarded("cmdSubO_Click", [&] {
        if (TakeMemberAsSubO(id))
            showSubO();
    });
}

void ReportWindow::cmdSubOSearch_Click()
{
    guarded("FindHistorian", [&] {
        // Repeated clicks alternate: with exactly "Historian" in the box the Secretary is looked
        // for, with anything else the Historian.
        FindHistorian(
            txtTitle->text() == QLatin1String("Historian") ? QStringLiteral("Secretary") : QStringLiteral("Historian"));
    });
}

bool ReportWindow::FillConfirmed()
{
    // The dates come first, so that nobody is asked to confirm a fill that cannot run.
    if (NoDate())
        return false;
    return kb::MsgBox(QStringLiteral("This action will overwrite data in affected fields. Continue?"),
               kb::vbYesNo | kb::vbQuestion, QStringLiteral("Fill from Keelbook"))
        == kb::vbYes;
}

void ReportWindow::ShowOfficers()
{
    // The buttons are cleared first because checking one that is already on sends no toggled, and
    // OptGrid_Click(0) would not run.
    for (QRadioButton* o : OptGrid)
        ClearOption(o);
    OptGrid[0]->setChecked(true);
}

// --- File menu

void ReportWindow::mnuFileSave_Click()
{
    // Moving the focus makes the box being edited store its text through its own focus loss;
    // storePendingBoxes then takes what is still marked.
    txtFind->setFocus();
    storePendingBoxes();
    SaveCurrentChanges([this] { return SaveOpenReport(); });
}

void ReportWindow::mnuFileRevert_Click()
{
    // Pending boxes are not stored here: what was typed is to be abandoned, and the reload
    // replaces it.
    if (RevertToBackup())
        guarded("LoadFormData", [&] { LoadFormData(false); });
}

void ReportWindow::mnuFileAchive_Click()
{
    // The boxes are stored before the archive is made, so it holds the latest entries. An empty
    // result means no archive was made, and the menu stays as it was.
    storePendingBoxes();
    if (!ArchiveReport(
            QLatin1String(kind_.ArchivePrefix), [this] { return SaveOpenReport(); }, txtFrom, txtTo)
             .isEmpty())
        mnuFileOpen->setEnabled(true);
}

void ReportWindow::mnuFileOpen_Click()
{
    storePendingBoxes();
    // A report that could not be saved stays open, as going on would replace its values with the
    // archive's.
    if (!SaveOpenReport())
        return;
    gChooserMode = QStringLiteral("O");
    {
        // The inner block destroys the chooser before the report database is reopened.
        ChangeDB chooser(*kind_.Chooser, this);
        kb::showModal(&chooser);
    }
    // The database is reopened whatever happened in the chooser; only while the mode still reads
    // "O" is the form loaded again.
    if (ReopenReportDB() && gChooserMode == QLatin1String("O")) {
        RenewBackup();
        guarded("LoadFormData", [&] { LoadFormData(true); });
    }
    MenuControl();
}

void ReportWindow::mnuFileCloseArchive_Click()
{
    storePendingBoxes();
    if (!CloseArchive([this] { return SaveOpenReport(); }))
        return;
    MenuControl();
    guarded("LoadFormData", [&] { LoadFormData(false); });
}

void ReportWindow::mnuFileSaveAs_Click()
{
    // The boxes are not reloaded; only the title changes, to follow gReportDBPath.
    if (ReplaceCurrentWithArchive())
        setWindowTitle(QStringLiteral("Form ") + gReportDBPath);
    MenuControl();
}

void ReportWindow::mnuFileDelete_Click()
{
    gChooserMode = QStringLiteral("D");
    {
        ChangeDB chooser(*kind_.Chooser, this);
        kb::showModal(&chooser);
    }
    // Deleting the last archive leaves nothing to open or delete, and this disables both commands.
    MenuControl();
}

void ReportWindow::mnuFileNew_Click()
{
    storePendingBoxes();
    if (StartNewReport())
        guarded("LoadFormData", [&] { LoadFormData(false); });
}

void ReportWindow::mnuFileRefresh_Click()
{
    LoadSquadronData(true);
}

// --- Report and Help menus

void ReportWindow::mnuPrintPreview_Click()
{
    // Stored and saved first, so that the preview includes text in a box the user has not left
    // yet.
    storePendingBoxes();
    SaveOpenReport();
    ShowPreview();
}

QString ReportWindow::SubmissionAddress() const
{
    return ReportSubmissionAddress(OrgNum());
}

void ReportWindow::mnuSubmit_Click()
{
    storePendingBoxes();
    // Saving and writing the upload are handed over as callbacks, so SubmitReport decides when
    // each one runs.
    SubmitReport(
        OrgNum(), [this] { return SaveOpenReport(); }, [this] { return WriteUpload(); });
}

void ReportWindow::mnuSpell_Click()
{
    SpellCheckActivity(txtActivities, this);
}

void ReportWindow::mnuHelpAbout_Click()
{
    About box(this);
    kb::showModal(&box);
}

void ReportWindow::mnuHelpHow_Click()
{
    ShowHelpTopic(this, 1);
}

// --- closing

void ReportWindow::storePendingBoxes()
{
    // A menu command need not take the focus from a box, so the latest typing may exist only on
    // the screen. This copies it into the globals, and must come before SaveOpenReport wherever
    // the user's entries are to be kept.
    mDates->StorePending();
    if (mActivity.Editing)
        txtActivities_LostFocus();
    if (mPubTouched)
        textLostFocus(txtPub);
    if (mEmailTouched)
        textLostFocus(txtEmail);
    if (mTitleTouched)
        textLostFocus(txtTitle);
}

void ReportWindow::mnuFileClose_Click()
{
    close();
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // Form_Unload has already run: a further close event, such as one quit() may send, passes
    // without saving again.
    if (unloaded_) {
        event->accept();
        return;
    }
    storePendingBoxes();
    // A session that ends is never refused; the user's own close may stay
    // open when the report could not be saved.
    const bool sessionEnds = qApp->isSavingSession() || QCoreApplication::closingDown();
    // The last argument tells whether the user may keep the window open. False from here ignores
    // the event, and nothing has been released yet, so work can go on.
    if (!SaveBeforeClosing([this] { return SaveOpenReport(); }, !sessionEnds)) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void ReportWindow::Form_Unload()
{
    if (unloaded_)
        return;
    // Set before the steps below, so that a close event arriving during them does not start them
    // again.
    unloaded_ = true;
    // The databases are closed before the compaction, which puts a new file in the report's place;
    // quitting comes last, after everything is released.
    CloseUnitDatabases();
    CompactReportDB();
    kb::UnhookWheel(this, gMouseWheel);
    Released();
    QCoreApplication::quit();
}

} // namespace kbaddin
