// The squadron report window: its controls and menus, load and first
// activation, the report shown in the controls, the archive menu items, the
// colours and the unload.
#include "addins/squadron_history/K518grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/AddinStart.h"
#include "addins/common/FormPaint.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportData.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MouseWheel.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QApplication>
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
#include <QScrollBar>

namespace kbaddin {

namespace {

const QColor kBlue(0, 0, 255);

} // namespace

K518grid::K518grid(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("K518grid"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("KORV K-518 Form"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(11);
    setFont(small);
    buildMenus();
    auto* client = new QWidget(this);
    setCentralWidget(client);
    buildMemberList(client);
    buildSquadronData(client);
    buildEducation(client);
    buildSections(client);
    buildActivities(client);
    connectBoxes();
    Form_Load();
}

K518grid::~K518grid()
{
    if (gReportWindow == this)
        gReportWindow = nullptr;
}

void K518grid::buildMenus()
{
    const auto item = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile = file->menuAction();
    mnuFileSave = item(file, "Save Current Changes", &K518grid::mnuFileSave_Click);
    mnuFileRevert = item(file, "Abandon Current Changes", &K518grid::mnuFileRevert_Click);
    file->addSeparator();
    mnuFileAchive = item(file, "Archive K-518 Form", &K518grid::mnuFileAchive_Click);
    mnuFileOpen = item(file, "Open Archive", &K518grid::mnuFileOpen_Click);
    mnuFileCloseArchive = item(file, "Close Archive", &K518grid::mnuFileCloseArchive_Click);
    mnuFileSaveAs = item(file, "Replace Current With Archive", &K518grid::mnuFileSaveAs_Click);
    mnuFileDelete = item(file, "Delete Unwanted Archives", &K518grid::mnuFileDelete_Click);
    file->addSeparator();
    mnuFileNew = item(file, "Start a New K-518", &K518grid::mnuFileNew_Click);
    mnuFileFill = item(file, "Fill From Keelbook", &K518grid::mnuFileFill_Click);
    file->addSeparator();
    mnuFileRefresh = item(file, "Refresh Keelbook Data", &K518grid::mnuFileRefresh_Click);
    file->addSeparator();
    mnuFileClose = item(file, "Exit K-518", &K518grid::mnuFileClose_Click);
    QMenu* report = menuBar()->addMenu(QStringLiteral("&Report"));
    mnuPrintPreview = item(report, "Preview and Print", &K518grid::mnuPrintPreview_Click);
    report->addSeparator();
    mnuSubmit = item(report, "Submit Report Via Website", &K518grid::mnuSubmit_Click);
    mnuSpell = item(report, "Spell Check", &K518grid::mnuSpell_Click);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = item(help, "About", &K518grid::mnuHelpAbout_Click);
    mnuHelpHow = item(help, "Help", &K518grid::mnuHelpHow_Click);
}

void K518grid::buildMemberList(QWidget* client)
{
    Frame8 = Placed(new QGroupBox(QStringLiteral("Keelbook Member List"), client), 60, 0, 4665, 615);
    txtFind = TwipsBox(Frame8, 90, 255, 1050, 285);
    txtFind->setToolTip(QStringLiteral("Type first letters of last name and Enter to position list box."));
    cmbName = Placed(new QComboBox(Frame8), 1170, 240, 2280, 315);
    cmdAdd = Placed(new QPushButton(QStringLiteral("Add"), Frame8), 3510, 240, 540, 315);
    cmdAdd->setToolTip(QStringLiteral("Add name to an activity or to a row on the grid"));
    cmdRemove = Placed(new QPushButton(QStringLiteral("Rem"), Frame8), 4080, 240, 540, 315);
    cmdRemove->setToolTip(QStringLiteral("Highlight job and click to remove name."));
    for (QPushButton* b : {cmdAdd, cmdRemove})
        b->setAutoDefault(false);
}

void K518grid::buildSquadronData(QWidget* client)
{
    Frame1 = Placed(new QGroupBox(QStringLiteral("Squadron Data"), client), 60, 630, 4665, 3492);
    lblSquadron = TwipsLabel(Frame1, "Squad:", 90, 255, 540);
    lblSquad = TwipsLabel(Frame1, "", 630, 255, 2220);
    lblSquadNo = TwipsLabel(Frame1, "No:", 2880, 255, 300);
    lblSno = TwipsLabel(Frame1, "", 3180, 255, 480);
    lblDistrict = TwipsLabel(Frame1, "District:", 3690, 255, 600);
    lblDist = TwipsLabel(Frame1, "", 4290, 255, 330);
    Label13 = TwipsLabel(Frame1, "Watch Year mmddyy", 90, 540, 1800);
    lblFrom = TwipsLabel(Frame1, "From:", 90, 840, 480);
    txtFrom = TwipsBox(Frame1, 570, 810, 1020);
    lblTo = TwipsLabel(Frame1, "To:", 1650, 840, 300);
    txtTo = TwipsBox(Frame1, 1920, 810, 1020);
    lblSubDate = TwipsLabel(Frame1, "Submission Date:", 90, 1170, 1320);
    txtDate = TwipsBox(Frame1, 1410, 1140, 1140);
    for (QLineEdit* b : {txtFrom, txtTo, txtDate})
        b->setToolTip(QStringLiteral("Enter date as mmddyy"));
    chkInc = Placed(new QCheckBox(QStringLiteral("Incorporated"), Frame1), 2700, 1155, 1260, 255);
    Label12 = TwipsLabel(Frame1, "", 2940, 450, 1695, 660);
    Label12->setWordWrap(false);
    QFont note = Label12->font();
    note.setPixelSize(8);
    Label12->setFont(note);
    Label6 = TwipsLabel(Frame1, "Active Mar 1:", 90, 1500, 1020);
    txtActMem = TwipsBox(Frame1, 1110, 1470, 540);
    cmdActive = CheckButton(Frame1, "Current Active Members from Keelbook", 1680, 1485);
    Label7 = TwipsLabel(Frame1, "MM's:", 2010, 1500, 480);
    txtMM = TwipsBox(Frame1, 2490, 1470, 540);
    cmdUpdateMM = CheckButton(Frame1, "Update MM from Keelbook", 3060, 1485);
    Label11 = TwipsLabel(Frame1, "New Senior:", 3330, 1500, 900);
    txtNewSenior = TwipsBox(Frame1, 3330, 1770, 540);
    cmdNewSen = CheckButton(Frame1, "Update from Keelbook", 3900, 1785);
    Label9 = TwipsLabel(Frame1, "Squadron Publication:", 90, 2130, 1680);
    txtPub = TwipsBox(Frame1, 1770, 2100, 2760);
    Label4 = TwipsLabel(Frame1, "Submitting Officer:", 90, 2490, 1500);
    lblSubO = TwipsLabel(Frame1, "", 1590, 2490, 2340);
    lblSubO->setToolTip(QStringLiteral("Double-Click for new search"));
    cmdSubO = CheckButton(Frame1, "Enter current name on Member List above.", 3960, 2460);
    cmdSubOSearch = CheckButton(Frame1, "Alternate search in Keelbook for Secretary / Historian ", 4260, 2460);
    Label10 = TwipsLabel(Frame1, "Title:", 90, 2850, 480);
    txtTitle = TwipsBox(Frame1, 570, 2820, 1500);
    Label15 = TwipsLabel(Frame1, "Email:", 2130, 2850, 540);
    txtEmail = TwipsBox(Frame1, 2670, 2820, 1860);
}

void K518grid::buildEducation(QWidget* client)
{
    Frame7 = Placed(new QGroupBox(QStringLiteral("RESULTS OF EDUCATION CLASSES"), client), 48, 4152, 4668, 4128);
    struct Course {
        const char* caption;
        const char* tip;
        int optLeft, optWidth, labelLeft;
    };
    const auto build = [this](CourseSection& s, const char* caption, int left, int top,
                           std::initializer_list<Course> courses, int maximum, const char* updateTip) {
        s.Frame = Placed(new QGroupBox(QString::fromLatin1(caption), Frame7), left, top, 4485, 855);
        for (const Course& c : courses) {
            QRadioButton* option
                = Placed(new QRadioButton(QString::fromLatin1(c.caption), s.Frame), c.optLeft, 255, c.optWidth, 225);
            FitCaption(option);
            if (*c.tip)
                option->setToolTip(QString::fromLatin1(c.tip));
            s.Options.push_back(option);
            QLabel* count = TwipsLabel(s.Frame, "", c.labelLeft, 510, 400, 255);
            count->setAlignment(Qt::AlignCenter);
            s.Counts.push_back(count);
        }
        s.Scroll = Placed(new QScrollBar(Qt::Horizontal, s.Frame), 3420, 210, 705, 195);
        s.Scroll->setRange(0, maximum);
        s.Scroll->setSingleStep(1);
        s.Scroll->setPageStep(10);
        TwipsLabel(s.Frame, "Tot.", 3480, 540, 390);
        s.Total = TwipsLabel(s.Frame, "", 3870, 510, 540, 255);
        s.Total->setAlignment(Qt::AlignCenter);
        if (updateTip)
            s.Update = CheckButton(s.Frame, updateTip, 4170, 180);
    };
    build(AGsection, "Number Completing Advanced Grades", 90, 240,
        {{"S", "Seamanship", 60, 435, 90}, {"P", "Piloting", 780, 384, 810}, {"AP", "Advanced Piloting", 1470, 555, 1500},
            {"JN", "Junior Navigation", 2190, 495, 2220}, {"N", "Navigation", 2910, 435, 2940}},
        250, "Update selected course from Keelbook");
    build(EGsection, "Number Completing Elective Courses", 108, 1110,
        {{"EM", "Engine Maintenance", 60, 555, 90}, {"ME", "Marine Electronics", 630, 555, 660},
            {"SA", "Sail", 1200, 525, 1230}, {"W", "Weather", 1800, 465, 1800},
            {"ID", "Instructor Development", 2340, 465, 2370}, {"CP", "Cruise Planning", 2910, 525, 2940}},
        250, "Update selected course from Keelbook");
    build(BCsection, "Basic Boating Course, Students Passed", 90, 1980,
        {{"SVC", "Sorvic Course", 60, 645, 90}, {"HWC", "Helmwise Course", 888, 648, 912},
            {"SBC", "Squadron Boating Course", 1656, 645, 1680}},
        2500, nullptr);
    build(OCsection, "Number Completing Other Courses", 90, 2850,
        {{"TGC", "Tillerguard Course", 60, 555, 90}, {"OT", "Operations Training", 864, 525, 864},
            {"LD", "Leadership Training", 1632, 555, 1656}, {"Seminar", "", 2424, 972, 2448}},
        250, "Update OT course from Keelbook");
    AGsection.Values = {&AG[0], &AG[1], &AG[2], &AG[3], &AG[4]};
    AGsection.Columns = {"GH_S", "GH_P", "GH_AP", "GH_JN", "GH_N"};
    EGsection.Values = {&EG[0], &EG[1], &EG[2], &EG[3], &EG[4], &EG[5]};
    EGsection.Columns = {"GH_EM", "GH_ME", "GH_SAIL", "GH_W", "ID_001", "GH_CP"};
    BCsection.Values = {&PB[0], &PB[1], &PB[2]};
    BCsection.Columns = {"", "", ""};
    OCsection.Values = {&OC[0], &OC[1], &OC[2], &OC[3]};
    OCsection.Columns = {"", "GH_OT", "LDP", ""};
    TwipsLabel(Frame7, "Total Completions All Classes:", 1260, 3792, 2628, 210)->setAlignment(Qt::AlignRight);
    lblEdTot = TwipsLabel(Frame7, "", 3960, 3768, 552, 252);
    lblEdTot->setAlignment(Qt::AlignCenter);
}

void K518grid::buildSections(QWidget* client)
{
    Frame2 = Placed(new QGroupBox(QStringLiteral("Members Recognized By Name"), client), 4770, 0, 7095, 4995);
    Frame3 = Placed(new QGroupBox(Frame2), 48, 240, 7005, 516);
    struct Option {
        const char* caption;
        const char* tip;
    };
    const Option options[8] = {{"Squadron", "Elected and appointed officers"},
        {"District", "Members holding district office"}, {"National", "Members holding national office"},
        {"New 25", "New 25 year members"}, {"New Life", "New life members"}, {"New SN", "New senior navigators"},
        {"Deceased", "Members deceased in report year"}, {"New Senior", ""}};
    for (int i = 0; i < 8; ++i) {
        OptGrid[size_t(i)] = new QRadioButton(QString::fromLatin1(options[i].caption), Frame3);
        if (*options[i].tip)
            OptGrid[size_t(i)]->setToolTip(QString::fromLatin1(options[i].tip));
    }
    // The eight options share one row of the frame: the largest font at
    // which all their captions fit in it.
    const int room = kb::toTwipsX(Frame3->width()) - 90;
    std::vector<int> widths;
    for (int pixels = 10; pixels >= 7; --pixels) {
        QFont small = font();
        small.setPixelSize(pixels);
        Frame3->setFont(small);
        widths.clear();
        int total = 0;
        for (QRadioButton* option : OptGrid) {
            option->setFont(small);
            widths.push_back(kb::toTwipsX(option->sizeHint().width()));
            total += widths.back();
        }
        if (total <= room)
            break;
    }
    int left = 45;
    for (int i = 0; i < 8; ++i) {
        Place(OptGrid[size_t(i)], left, 150, widths[size_t(i)], 255);
        left += widths[size_t(i)];
    }
    Grid = new kb::FlexGrid(Frame2);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->Move(60, 744, 6972, 4056);
    Edittext = new QLineEdit(client);
    QPalette pink = Edittext->palette();
    pink.setColor(QPalette::Base, QColor(255, 192, 192));
    Edittext->setPalette(pink);
    Edittext->hide();
}

void K518grid::buildActivities(QWidget* client)
{
    Frame11 = Placed(new QGroupBox(QStringLiteral("Activities and Awards"), client), 4776, 5010, 7095, 3260);
    struct Option {
        int index, left, top, width;
        const char* caption;
    };
    const Option options[13] = {{0, 90, 240, 1248, "Meetings"}, {1, 1656, 240, 1524, "Boating Events"},
        {2, 3312, 240, 1656, "Co-op Charting"}, {3, 5328, 240, 1455, "District Affairs"},
        {4, 96, 495, 1545, "National Affairs"}, {5, 1656, 495, 1815, "Community Affairs"},
        {11, 3312, 495, 1932, "Vessel Safety Checks"}, {6, 5328, 480, 1632, "Other Information"},
        {12, 96, 960, 1140, "Squadron"}, {7, 1464, 960, 864, "District"}, {8, 2856, 960, 1044, "National"},
        {9, 4128, 960, 1152, "Community"}, {10, 5592, 960, 768, "Other"}};
    for (const Option& o : options)
        OptActivities[size_t(o.index)]
            = Placed(new QRadioButton(QString::fromLatin1(o.caption), Frame11), o.left, o.top, o.width + 120, 225);
    Label14 = TwipsLabel(Frame11, "Awards", 2952, 720, 1116, 252);
    Label14->setAlignment(Qt::AlignCenter);
    txtActivities = Placed(new QPlainTextEdit(Frame11), 80, 1212, 6945, 1944);
    txtActivities->setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    txtActivities->hide();
}

// --- load and activation

void K518grid::Form_Load()
{
    setFixedSize(kb::toPixelsX(12000), kb::toPixelsY(9000));
    mFirstActivation = true;
    FillNameCombo(gMemIDList, cmbName);
    if (gColorScheme != QLatin1String("mono"))
        PaintControls();
    Edittext->hide();
    Grid->hide();
    Label12->setText(QStringLiteral("Values obtained from Keelbook\nreflect it's current status\nand may not be correct "
                                    "for\nthis K-518 submission."));
    kb::HookWheel(this, gMouseWheel);
}

void K518grid::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void K518grid::Form_Activate()
{
    if (!mFirstActivation)
        return;
    mFirstActivation = false;
    guarded("LoadFormData", [&] { LoadFormData(false); });
    MenuControl();
    mActivity.Editing = false;
    mPubTouched = mEmailTouched = mTitleTouched = false;
    if (!IsWord())
        mnuSpell->setEnabled(false);
}

void K518grid::LoadFormData(bool Archive)
{
    for (QRadioButton* o : OptGrid)
        ClearOption(o);
    for (QRadioButton* o : OptActivities)
        ClearOption(o);
    Grid->hide();
    txtActivities->hide();
    txtActivities->clear();
    LoadOfficers();
    LoadRecognized();
    LoadReportValues();
    if (No_Active == 0)
        guarded("FindActMem", [&] { FindActMem(); });
    Fillvalues();
    if (No_MM == 0)
        guarded("FindMM", [&] { FindMM(); });
    txtMM->setText(QString::number(No_MM));
    if (!Archive && lblSubO->text().trimmed().isEmpty())
        guarded("FindHistorian", [&] { FindHistorian(); });
}

void K518grid::Fillvalues()
{
    lblSquad->setText(Home_Name);
    lblSno->setText(gSquadNoText);
    lblDist->setText(QString::number(Home_Dist));
    txtMM->setText(QString::number(No_MM));
    txtFrom->setText(From_Date);
    txtTo->setText(To_Date);
    txtActMem->setText(QString::number(No_Active));
    txtNewSenior->setText(QString::number(No_Senior));
    txtEmail->setText(SubO_Email);
    chkInc->blockSignals(true);
    chkInc->setChecked(Incorp);
    chkInc->blockSignals(false);
    if (Sub_Date.isEmpty())
        Sub_Date = ShowDate(QDate::currentDate());
    txtDate->setText(Sub_Date);
    // Loading shows the counts; no course option takes a section's sum.
    for (CourseSection* s : {&AGsection, &EGsection, &OCsection, &BCsection})
        ShowCourseCounts(*s);
    lblSubO->setText(SubO_Last.isEmpty() && SubO_First.isEmpty()
            ? QString()
            : MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank));
    txtPub->setText(PubName);
    txtTitle->setText(SubO_Title);
    setWindowTitle(QStringLiteral("Form ") + gReportDBPath);
}

bool K518grid::ArchiveOpen() const
{
    return ArchiveInUse();
}

void K518grid::MenuControl()
{
    const bool any = !kb::FindFiles(gDataFolder, QStringLiteral("K518_") + Home_Code.trimmed() + QStringLiteral("*.mdb"))
                          .isEmpty();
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

void K518grid::PaintControls()
{
    Back(this, kTeal);
    std::vector<QWidget*> teal {Frame1, Frame2, Frame3, Frame7, Frame8, Frame11, chkInc, cmdSubOSearch, cmdActive,
        cmdNewSen, cmdUpdateMM, lblEdTot, lblSubO, lblSquad, lblSno, lblDist, Label14};
    for (CourseSection* s : {&AGsection, &EGsection, &BCsection, &OCsection}) {
        teal.push_back(s->Frame);
        teal.push_back(s->Total);
        if (s->Update)
            teal.push_back(s->Update);
        teal.insert(teal.end(), s->Options.begin(), s->Options.end());
        teal.insert(teal.end(), s->Counts.begin(), s->Counts.end());
    }
    teal.insert(teal.end(), OptGrid.begin(), OptGrid.end());
    teal.insert(teal.end(), OptActivities.begin(), OptActivities.end());
    for (QWidget* w : teal)
        Back(w, kTeal);
    std::vector<QWidget*> green {chkInc, Frame1, Frame2, Frame3, Frame7, Frame8, Frame11, lblFrom, lblTo, lblSubDate,
        Label4, Label6, Label7, Label9, Label10, Label11, Label13, lblSquadron, lblSquadNo, lblDistrict};
    for (CourseSection* s : {&AGsection, &EGsection, &BCsection, &OCsection}) {
        green.push_back(s->Frame);
        green.insert(green.end(), s->Options.begin(), s->Options.end());
    }
    green.insert(green.end(), OptActivities.begin(), OptActivities.end());
    for (QWidget* w : green)
        Fore(w, kDarkGreen);
    Fore(Label14, kBlue);
    Fore(Label12, kBlue);
    for (QWidget* w : std::initializer_list<QWidget*> {
             cmbName, txtFind, txtTitle, txtFrom, txtTo, txtDate, txtActMem, txtNewSenior, txtMM, txtPub, txtEmail})
        Back(w, kLightCyan);
    Back(cmdRemove, QColor(255, 128, 128));
    Back(cmdAdd, QColor(192, 255, 192));
    Back(cmdSubO, QColor(192, 255, 192));
    Grid->setBackColorBkg(kb::RGB(133, 213, 222));
    Grid->setBackColorFixed(kb::RGB(133, 213, 222));
    Grid->setBackColorSel(kb::RGB(192, 255, 255));
}

void K518grid::MouseWheel(long Rotation)
{
    Grid->setTopRow(int(kb::ScrollGrid(Rotation)));
}

// --- closing

void K518grid::storePendingBoxes()
{
    if (mActivity.Editing)
        txtActivities_LostFocus();
    if (mPubTouched)
        textLostFocus(txtPub);
    if (mEmailTouched)
        textLostFocus(txtEmail);
    if (mTitleTouched)
        textLostFocus(txtTitle);
}

void K518grid::mnuFileClose_Click()
{
    close();
}

void K518grid::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    storePendingBoxes();
    // A session that ends is never refused; the user's own close may stay
    // open when the report could not be saved.
    const bool sessionEnds = qApp->isSavingSession() || QCoreApplication::closingDown();
    if (!SaveBeforeClosing([] { return SaveReport(); }, !sessionEnds)) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void K518grid::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    CloseUnitDatabases();
    CompactReportDB();
    kb::UnhookWheel(this, gMouseWheel);
    if (gReportWindow == this)
        gReportWindow = nullptr;
    QCoreApplication::quit();
}

} // namespace kbaddin
