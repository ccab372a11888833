// The district report window: its controls and menus, load and first
// activation, the report shown in the controls, the archive menu items, the
// colours, the activity texts and the unload.
#include "addins/district_history/K536grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormPaint.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictReportDB.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MouseWheel.h"
#include "platform/ui/MsgBox.h"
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

K536grid::K536grid(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("K536grid"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("KORV K-539 District Historian's Form"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(11);
    setFont(small);
    buildMenus();
    auto* client = new QWidget(this);
    setCentralWidget(client);
    buildControls(client);
    connectControls();
    Form_Load();
}

K536grid::~K536grid()
{
    if (gDistrictWindow == this)
        gDistrictWindow = nullptr;
}

void K536grid::buildMenus()
{
    const auto item = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile = file->menuAction();
    mnuFileSave = item(file, "Save Current Changes", &K536grid::mnuFileSave_Click);
    mnuFileRevert = item(file, "Abandon Current Changes", &K536grid::mnuFileRevert_Click);
    file->addSeparator();
    mnuFileAchive = item(file, "Archive K-539 Form", &K536grid::mnuFileAchive_Click);
    mnuFileOpen = item(file, "Open Archive", &K536grid::mnuFileOpen_Click);
    mnuFileCloseArchive = item(file, "Close Archive", &K536grid::mnuFileCloseArchive_Click);
    mnuFileSaveAs = item(file, "Save Archive As Current", &K536grid::mnuFileSaveAs_Click);
    mnuFileDelete = item(file, "Delete Unwanted Archives", &K536grid::mnuFileDelete_Click);
    file->addSeparator();
    mnuFileNew = item(file, "Start a New K-539", &K536grid::mnuFileNew_Click);
    mnuFileFill = item(file, "Fill From Keelbook", &K536grid::mnuFileFill_Click);
    file->addSeparator();
    mnuFileRefresh = item(file, "Refresh Keelbook Tables", &K536grid::mnuFileRefresh_Click);
    file->addSeparator();
    mnuFileClose = item(file, "Exit K-539", &K536grid::mnuFileClose_Click);
    QMenu* report = menuBar()->addMenu(QStringLiteral("&Report"));
    mnuPrintPreview = item(report, "Preview and Print", &K536grid::mnuPrintPreview_Click);
    report->addSeparator();
    mnuSubmit = item(report, "Submit Report Via Website", &K536grid::mnuSubmit_Click);
    mnuSpell = menuBar()->addAction(QStringLiteral("Spell Check"));
    connect(mnuSpell, &QAction::triggered, this, [this] { mnuSpell_Click(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = item(help, "About", &K536grid::mnuHelpAbout_Click);
    mnuHelpHow = item(help, "Operational notes", &K536grid::mnuHelpHow_Click);
}

void K536grid::buildControls(QWidget* client)
{
    Frame8 = Placed(new QGroupBox(QStringLiteral("Keelbook Member List"), client), 60, 0, 4665, 615);
    // The design's top of 210 twips lies on the frame's caption here.
    cmbName = Placed(new QComboBox(Frame8), 90, 255, 2445, 288);
    txtFind = TwipsBox(Frame8, 2595, 255, 645, 288);
    txtFind->setToolTip(QStringLiteral("Type first letters of last name and Enter to position list box."));
    cmdAdd = Placed(new QPushButton(QStringLiteral("Add"), Frame8), 3300, 255, 600, 288);
    cmdAdd->setToolTip(QStringLiteral("Highlight job on grid and click to assign name."));
    cmdRemove = Placed(new QPushButton(QStringLiteral("Rem"), Frame8), 3960, 255, 600, 288);
    cmdRemove->setToolTip(QStringLiteral("Highlight job and click to remove name."));
    for (QPushButton* b : {cmdAdd, cmdRemove})
        b->setAutoDefault(false);

    Frame1 = Placed(new QGroupBox(QStringLiteral("District Data"), client), 96, 624, 4665, 3324);
    lblDistrict = TwipsLabel(Frame1, "District:", 120, 288, 552, 228);
    lblDist = TwipsLabel(Frame1, "", 708, 264, 492, 288);
    lblSquadNo = TwipsLabel(Frame1, "No:", 1260, 300, 420, 228);
    lblSno = TwipsLabel(Frame1, "", 1716, 264, 612, 288);
    for (QLabel* value : {lblDist, lblSno}) {
        value->setFrameShape(QFrame::Box);
        value->setAlignment(Qt::AlignCenter);
    }
    chkInc = Placed(new QCheckBox(QStringLiteral("Incorporated"), Frame1), 3192, 264, 1455, 285);
    Label13 = TwipsLabel(Frame1, "Watch Year mmddyy", 1470, 630, 1575, 225);
    lblFrom = TwipsLabel(Frame1, "From:", 228, 876, 432, 192);
    txtFrom = TwipsBox(Frame1, 708, 852, 1155, 285);
    lblTo = TwipsLabel(Frame1, "To:", 2088, 900, 372, 192);
    txtTo = TwipsBox(Frame1, 2508, 864, 1155, 285);
    // The design's caption starts left of the frame; it is right-aligned to
    // end where the design ends it.
    lblSubDate = TwipsLabel(Frame1, "Submission Date:", 60, 1368, 1620, 228);
    lblSubDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDate = TwipsBox(Frame1, 1716, 1344, 1155, 285);
    cmdSubO = CheckButton(Frame1, "Enter current name on Member List above.", 4320, 1512);
    Label4 = TwipsLabel(Frame1, "Submitting Officer:", 144, 1728, 1512, 252);
    lblSubO = TwipsLabel(Frame1, "", 1716, 1704, 2544, 288);
    lblSubO->setFrameShape(QFrame::Box);
    lblSubO->setAlignment(Qt::AlignCenter);
    lblSubO->setToolTip(QStringLiteral("Double-Click for new search"));
    CmdSubOsearch = CheckButton(Frame1, "Alternate search in Keelbook for Secretary / Historian", 4320, 1836);
    Label10 = TwipsLabel(Frame1, "Title:", 840, 2136, 828, 192);
    txtTitle = TwipsBox(Frame1, 1716, 2076, 2544, 285);
    Label1 = TwipsLabel(Frame1, "Email:", 1152, 2436, 492, 210);
    txtEmail = TwipsBox(Frame1, 1704, 2424, 2556, 288);
    Label9 = TwipsLabel(Frame1, "District Publication:", 132, 2784, 1500, 192);
    txtPub = TwipsBox(Frame1, 1704, 2760, 2544, 288);
    for (QLabel* caption : {Label10, Label1, Label9})
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Frame11 = Placed(new QGroupBox(QStringLiteral("Activities and Awards"), client), 4824, 0, 7095, 3948);
    const char* const captions[8] = {"Meetings", "Boating Events", "National Affairs", "Community Affairs",
        "District Awards", "National Awards", "Community Awards", "Other Information"};
    const int lefts[8] = {90, 1824, 3576, 5316, 96, 1824, 3564, 5304};
    for (int i = 0; i < 8; ++i)
        optActivities[size_t(i)] = Placed(new QRadioButton(QString::fromLatin1(captions[i]), Frame11), lefts[i],
            i < 4 ? 240 : 636, 1650, 300);
    for (QRadioButton* option : optActivities)
        FitCaption(option);
    optActivities[0]->setToolTip(QStringLiteral("Meetings, lunches and dinners"));
    txtActivities = Placed(new QPlainTextEdit(Frame11), 60, 1020, 6945, 2808);
    txtActivities->setFont(QFont(QStringLiteral("Liberation Sans"), 10));

    Frame2 = Placed(new QGroupBox(QStringLiteral("Members Recognized By Name"), client), 96, 3984, 11820, 4320);
    OptGrid[0] = Placed(new QRadioButton(QStringLiteral("Officers"), Frame2), 120, 324, 950, 350);
    OptGrid[0]->setToolTip(QStringLiteral("Elected and appointed officers"));
    OptGrid[1] = Placed(new QRadioButton(QStringLiteral("Council"), Frame2), 120, 744, 950, 350);
    OptGrid[1]->setToolTip(QStringLiteral("Members holding district office"));
    Grid = new kb::FlexGrid(Frame2);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->Move(1176, 240, 10500, 3984);
    Edittext = TwipsBox(client, 3120, 576, 900, 240);
    QPalette pink = Edittext->palette();
    pink.setColor(QPalette::Base, kPink);
    Edittext->setPalette(pink);
}

// --- load and activation

void K536grid::Form_Load()
{
    setFixedSize(kb::toPixelsX(12000), kb::toPixelsY(9000));
    mFirstActivation = true;
    guarded("Form_Load", [&] { FillNameCombo(gMemIDList, cmbName); });
    if (gColorScheme != QLatin1String("mono"))
        PaintControls();
    Edittext->hide();
    Grid->hide();
    txtActivities->hide();
    MenuControl();
    kb::HookWheel(this, gMouseWheel);
}

void K536grid::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void K536grid::Form_Activate()
{
    if (!mFirstActivation)
        return;
    mFirstActivation = false;
    UpgradeDistrictReportDB();
    guarded("LoadFormData", [&] { LoadFormData(false); });
    MenuControl();
    mActivity.Editing = false;
    PubPending = EmailPending = TitlePending = false;
    if (!IsWord())
        mnuSpell->setEnabled(false);
}

void K536grid::LoadFormData(bool Archive)
{
    for (QRadioButton* o : OptGrid)
        ClearOption(o);
    for (QRadioButton* o : optActivities)
        ClearOption(o);
    Grid->hide();
    txtActivities->hide();
    txtActivities->clear();
    LoadOfficers();
    LoadDistrictReportValues();
    Fillvalues();
    LoadSqdCdr();
    if (!Archive && lblSubO->text().trimmed().isEmpty())
        guarded("FindHistorian", [&] { FindHistorian(); });
}

void K536grid::Fillvalues()
{
    lblSno->setText(QString::number(Home_No));
    lblDist->setText(QString::number(Home_Dist));
    txtFrom->setText(From_Date);
    txtTo->setText(To_Date);
    chkInc->blockSignals(true);
    chkInc->setChecked(Incorp);
    chkInc->blockSignals(false);
    if (Sub_Date.isEmpty())
        Sub_Date = ShowDate(QDate::currentDate());
    txtDate->setText(Sub_Date);
    lblSubO->setText(SubO_Last.isEmpty() && SubO_First.isEmpty()
            ? QString()
            : MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank));
    txtPub->setText(PubName);
    txtTitle->setText(SubO_Title);
    txtEmail->setText(SubO_Email);
    setWindowTitle(QStringLiteral("Form ") + gReportDBPath);
}

void K536grid::MenuControl()
{
    const bool any
        = !kb::FindFiles(gDataFolder, QStringLiteral("k539_D") + QString::number(Home_Dist) + QStringLiteral("*.mdb"))
               .isEmpty();
    mnuFileOpen->setEnabled(any);
    mnuFileDelete->setEnabled(any);
    const bool archive = ArchiveInUse();
    mnuFileSaveAs->setEnabled(archive);
    mnuFileCloseArchive->setEnabled(archive);
    if (archive) {
        mnuFileOpen->setEnabled(false);
        mnuFileDelete->setEnabled(false);
    }
}

void K536grid::PaintControls()
{
    Back(this, kTeal);
    std::vector<QWidget*> teal {chkInc, Frame1, Frame2, Frame8, Frame11, CmdSubOsearch, lblSubO, lblSno, lblDist};
    teal.insert(teal.end(), optActivities.begin(), optActivities.end());
    teal.insert(teal.end(), OptGrid.begin(), OptGrid.end());
    for (QWidget* w : teal)
        Back(w, kTeal);
    std::vector<QWidget*> green {chkInc, Frame1, Frame2, Frame8, Frame11, lblFrom, lblTo, lblSubDate, Label4, Label9,
        Label10, Label13, lblSquadNo, lblDistrict};
    green.insert(green.end(), optActivities.begin(), optActivities.end());
    for (QWidget* w : green)
        Fore(w, kDarkGreen);
    for (QWidget* w : std::initializer_list<QWidget*> {cmbName, txtFind, txtTitle, txtFrom, txtTo, txtDate, txtPub,
             txtEmail})
        Back(w, kLightCyan);
    Back(cmdRemove, kLightRed);
    Back(cmdAdd, kLightGreen);
    Back(cmdSubO, kLightGreen);
    Grid->setBackColorBkg(kb::RGB(133, 213, 222));
    Grid->setBackColorFixed(kb::RGB(133, 213, 222));
    Grid->setBackColorSel(kb::RGB(192, 255, 255));
}

void K536grid::MouseWheel(long Rotation)
{
    Grid->setTopRow(int(kb::ScrollGrid(Rotation)));
}

bool K536grid::NoDate()
{
    if (!From_Date.isEmpty() && !To_Date.isEmpty())
        return false;
    kb::MsgBox(QStringLiteral("Cannot search database without watch year dates."), kb::vbOKOnly, gProgramName);
    (From_Date.isEmpty() ? txtFrom : txtTo)->setFocus();
    return true;
}

// --- boxes

void K536grid::connectControls()
{
    mDates = new DateBoxes(txtFind, this);
    mDates->add(txtFrom, &From_Date, [] { SetReportYear(); });
    mDates->add(txtTo, &To_Date);
    mDates->add(txtDate, &Sub_Date);
    for (QLineEdit* text : {txtPub, txtTitle, txtEmail, txtFind, txtFrom})
        text->installEventFilter(this);
    txtActivities->installEventFilter(this);
    Edittext->installEventFilter(this);
    connect(chkInc, &QCheckBox::toggled, this, [](bool on) { Incorp = on; });
    for (int i = 0; i < 8; ++i)
        connect(optActivities[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optActivities_Click(i);
        });
    for (int i = 0; i < 2; ++i)
        connect(OptGrid[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptGrid_Click(i);
        });
    connect(cmdSubO, &QPushButton::clicked, this, [this] { cmdSubO_Click(); });
    connect(CmdSubOsearch, &QPushButton::clicked, this, [this] { CmdSubOsearch_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(txtFind, &QLineEdit::textEdited, this, [this] { txtFind_Change(); });
    connect(Grid, &kb::FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &kb::FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &kb::FlexGrid::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2)
            mRightClick = true;
    });
    connect(Grid, &kb::FlexGrid::GotFocus, this, [this] {
        mActivity.Editing = false;
        PubPending = EmailPending = TitlePending = false;
        mActivity.PendingName.clear();
    });
    connect(Grid, &kb::FlexGrid::SelChange, this, [this] { kb::CollapseRowSel(Grid); });
}

bool K536grid::eventFilter(QObject* watched, QEvent* event)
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
    if (watched == txtFrom) {
        // A click in the From box leaves no member selected.
        if (type == QEvent::MouseButtonPress)
            cmbName->setCurrentIndex(-1);
        return false;
    }
    if (watched == txtFind) {
        if (type == QEvent::FocusIn)
            txtFind->clear();
        else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmbName->setFocus();
                return true;
            }
        }
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && type == QEvent::FocusIn) {
        PubPending = PubPending || box == txtPub;
        EmailPending = EmailPending || box == txtEmail;
        TitlePending = TitlePending || box == txtTitle;
    }
    if (box && type == QEvent::FocusOut)
        textLostFocus(box);
    return QMainWindow::eventFilter(watched, event);
}

void K536grid::textLostFocus(QLineEdit* box)
{
    QString& value = box == txtPub ? PubName : box == txtEmail ? SubO_Email : SubO_Title;
    value = box->text().trimmed();
}

void K536grid::optActivities_Click(int Index)
{
    Place(txtActivities, 80, 1050, 6945, 1865);
    mActivity.Topic = Index;
    txtActivities->setPlainText(
        QString(DistrictActivityText[size_t(Index)]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    txtActivities->show();
    txtActivities->setFocus();
}

void K536grid::txtActivities_LostFocus()
{
    mActivity.LostFocus(txtActivities, DistrictActivityText[size_t(mActivity.Topic)]);
}

// --- closing

void K536grid::storePendingBoxes()
{
    if (mActivity.Editing)
        txtActivities_LostFocus();
    if (PubPending)
        textLostFocus(txtPub);
    if (EmailPending)
        textLostFocus(txtEmail);
    if (TitlePending)
        textLostFocus(txtTitle);
}

void K536grid::mnuFileClose_Click()
{
    close();
}

void K536grid::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    storePendingBoxes();
    // A session that ends is never refused; the user's own close may stay
    // open when the report could not be saved.
    const bool sessionEnds = qApp->isSavingSession() || QCoreApplication::closingDown();
    if (!SaveBeforeClosing(SaveDistrictReport, !sessionEnds)) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void K536grid::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    CloseUnitDatabases();
    CompactReportDB();
    kb::UnhookWheel(this, gMouseWheel);
    if (gDistrictWindow == this)
        gDistrictWindow = nullptr;
    QCoreApplication::quit();
}

} // namespace kbaddin
