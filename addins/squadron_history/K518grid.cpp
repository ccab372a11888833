// The squadron report window: its controls, the report shown in them, the
// colours, and what the squadron does its own way in the shared commands.
#include "addins/squadron_history/K518grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormPaint.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportDB.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/ReportFile.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <map>

namespace kbaddin {

namespace {

const QColor kBlue(0, 0, 255);

// What a course option needs for its indicator and its whole caption. The
// style's size hint adds a margin on top, which the six options of the
// elective row cannot spare without squeezing their scroll bar.
int CourseOptionWidth(const QRadioButton* option)
{
    QStyleOptionButton style;
    style.initFrom(option);
    style.text = option->text();
    const QRect caption = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
    // The contents rectangle starts after the indicator and its gap, so its left edge is the room
    // they need. With the caption starting at 18 pixels and 22 pixels wide the result is 41. It is
    // in pixels, not in the twips of the layout.
    return caption.left() + option->fontMetrics().size(Qt::TextShowMnemonic, option->text()).width() + 1;
}

// The pairs 19 to 30 and 34 to 38 are the places of the repeated "Executive" and "Nominating Mbr."
// lines in DefaultOfficeList. A change to that list that moves those lines must be carried over
// here.
const ReportWindowKind kSquadronWindow {"K518grid", "KORV K-518 Form", "Archive K-518 Form",
    "Replace Current With Archive", "Start a New K-518", "Refresh Keelbook Data", "Exit K-518", "Help", false, "k518_",
    &kK518Chooser, "S", {{19, 30}, {34, 38}}, 3, false};

} // namespace

K518grid::K518grid(QWidget* parent)
    : ReportWindow(kSquadronWindow, parent)
{
    // The builders run first because connecting and loading use the controls they create.
    // K518Main.cpp sets gReportWindow only when this constructor has returned, so nothing called
    // from here finds the new window through that global.
    QWidget* client = centralWidget();
    buildMemberList(client);
    buildSquadronData(client);
    buildEducation(client);
    buildSections(client);
    buildActivities(client);
    connectShared();
    connectBoxes();
    Form_Load();
}

K518grid::~K518grid()
{
    Released();
}

void K518grid::Released()
{
    // The global is cleared only while it still points to this window. If a newer window has taken
    // its place, the end of the old one leaves it alone.
    if (gReportWindow == this)
        gReportWindow = nullptr;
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
    Frame1 = Placed(new QGroupBox(QStringLiteral("Squadron Data"), client), 60, 630, 4665, 3732);
    lblSquadron = TwipsLabel(Frame1, "Squad:", 90, 255, 540);
    lblSquad = TwipsLabel(Frame1, "", 630, 255, 2220);
    lblSquadNo = TwipsLabel(Frame1, "No:", 2880, 255, 300);
    lblSno = TwipsLabel(Frame1, "", 3180, 255, 480);
    lblDistrict = TwipsLabel(Frame1, "District:", 3690, 255, 600);
    lblDist = TwipsLabel(Frame1, "", 4290, 255, 330);
    Label13 = TwipsLabel(Frame1, "Watch Year mmddyy", 90, 540, 1800);
    lblFrom = TwipsLabel(Frame1, "From:", 90, 840, 480);
    txtFrom = TwipsBox(Frame1, 570, 810, 1020);
    // The design's caption reaches into its box; it ends where the box begins.
    lblTo = TwipsLabel(Frame1, "To:", 1650, 840, 270);
    txtTo = TwipsBox(Frame1, 1920, 810, 1020);
    lblSubDate = TwipsLabel(Frame1, "Submission Date:", 90, 1170, 1320);
    txtDate = TwipsBox(Frame1, 1410, 1140, 1140);
    for (QLineEdit* b : {txtFrom, txtTo, txtDate})
        b->setToolTip(QStringLiteral("Enter date as mmddyy"));
    chkInc = Placed(new QCheckBox(QStringLiteral("Incorporated"), Frame1), 2700, 1155, 1260, 255);
    // Each count's caption sits beside its box: the new seniors take the
    // design's second row of counts, under the active members.
    Label6 = TwipsLabel(Frame1, "Active Mar 1:", 90, 1500, 1005);
    txtActMem = TwipsBox(Frame1, 1095, 1470, 540);
    cmdActive = CheckButton(Frame1, "Current Active Members from Keelbook", 1650, 1485);
    Label7 = TwipsLabel(Frame1, "MM's:", 1965, 1500, 480);
    txtMM = TwipsBox(Frame1, 2445, 1470, 540);
    cmdUpdateMM = CheckButton(Frame1, "Update MM from Keelbook", 3000, 1485);
    Label11 = TwipsLabel(Frame1, "New Senior:", 90, 1815, 1005);
    txtNewSenior = TwipsBox(Frame1, 1095, 1785, 540);
    cmdNewSen = CheckButton(Frame1, "Update from Keelbook", 1650, 1800);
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
    // The note is read at the size of the other captions: its four lines of
    // the design do not fit beside the dates at that size, so it takes two
    // lines across the frame under the values it warns of.
    Label12 = TwipsLabel(Frame1,
        "Values obtained from Keelbook reflect it's current status\nand may not be correct for this K-518 "
        "submission.",
        90, 3165, 4485, 420);
    // The text has its own line break; wrapping on top of it could make a third line, for which
    // the label has no height.
    Label12->setWordWrap(false);
    QFont note = Label12->font();
    note.setPointSize(8);
    Label12->setFont(note);
}

void K518grid::buildEducation(QWidget* client)
{
    Frame7 = Placed(new QGroupBox(QStringLiteral("RESULTS OF EDUCATION CLASSES"), client), 48, 4392, 4668, 4128);
    struct Course {
        const char* caption;
        const char* tip;
        int optLeft, optWidth, labelLeft;
    };
    // Builds one course section and is meant to run once for each, since it appends to the
    // section's lists. Options and Counts grow together, so one index means the same course in
    // both, and the Values and Columns set further down must keep that order.
    const auto build = [this](CourseSection& s, const char* caption, int left, int top,
                           std::initializer_list<Course> courses, int maximum, const char* updateTip) {
        s.Frame = Placed(new QGroupBox(QString::fromLatin1(caption), Frame7), left, top, 4485, 855);
        // An option widened to its readable caption pushes the ones after
        // it (and their counts) to the right, and the scroll bar with them.
        int next = 0;
        for (const Course& c : courses) {
            QRadioButton* option
                = Placed(new QRadioButton(QString::fromLatin1(c.caption), s.Frame), c.optLeft, 255, c.optWidth, 225);
            FitCaption(option);
            // Replaces the width FitCaption left with the measured one, so the place of the next
            // option follows from what this caption really needs.
            option->resize(CourseOptionWidth(option), option->height());
            // An option stays at its design place unless the one before reaches into it. If "P" at
            // 780 comes out 720 twips wide, next is 780 + 720 + 15 = 1515, so "AP" moves from 1470
            // to 1515 and its count from 1500 to 1545.
            const int at = std::max(c.optLeft, next);
            option->move(kb::toPixelsX(at), option->y());
            next = at + kb::toTwipsX(option->width()) + 15;
            // An empty tip means no tooltip, as for "Seminar". The first character is read, so a
            // tip may be empty but not a null pointer.
            if (*c.tip)
                option->setToolTip(QString::fromLatin1(c.tip));
            s.Options.push_back(option);
            QLabel* count = TwipsLabel(s.Frame, "", c.labelLeft + at - c.optLeft, 510, 400, 255);
            count->setAlignment(Qt::AlignCenter);
            s.Counts.push_back(count);
        }
        // The scroll bar gives up width on its left and keeps its right end at 4125, clear of the
        // update button at 4170. With next at 3600 it is 525 twips wide instead of 705.
        const int bar = std::max(3420, next);
        s.Scroll = Placed(new QScrollBar(Qt::Horizontal, s.Frame), bar, 210, 4125 - bar, 195);
        // The height given in twips is replaced by the style's own, so that the bar is drawn
        // whole.
        s.Scroll->resize(s.Scroll->width(), s.Scroll->sizeHint().height());
        // A scroll bar holds its value within its range, so maximum is the highest count that can
        // be set with it: 2500 for the basic course, 250 for the other sections.
        s.Scroll->setRange(0, maximum);
        s.Scroll->setSingleStep(1);
        s.Scroll->setPageStep(10);
        TwipsLabel(s.Frame, "Tot.", bar + 60, 540, 390);
        // The width is worked out from the bar's place so that the total ends at 4410 wherever the
        // bar begins. With the bar at 3420 it starts at 3870 and is 540 wide.
        s.Total = TwipsLabel(s.Frame, "", bar + 450, 510, 4410 - bar - 450, 255);
        s.Total->setAlignment(Qt::AlignCenter);
        if (updateTip)
            s.Update = CheckButton(s.Frame, updateTip, 4170, 180);
    };
    build(AGsection, "Number Completing Advanced Grades", 90, 240,
        {{"S", "Seamanship", 60, 435, 90}, {"P", "Piloting", 780, 384, 810},
            {"AP", "Advanced Piloting", 1470, 555, 1500}, {"JN", "Junior Navigation", 2190, 495, 2220},
            {"N", "Navigation", 2910, 435, 2940}},
        250, "Update selected course from Keelbook");
    // "CP" ends before the scroll bar, which the design's width reaches.
    build(EGsection, "Number Completing Elective Courses", 108, 1110,
        {{"EM", "Engine Maintenance", 60, 555, 90}, {"ME", "Marine Electronics", 630, 555, 660},
            {"SA", "Sail", 1200, 525, 1230}, {"W", "Weather", 1800, 465, 1800},
            {"ID", "Instructor Development", 2340, 465, 2370}, {"CP", "Cruise Planning", 2910, 480, 2940}},
        250, "Update selected course from Keelbook");
    build(BCsection, "Basic Boating Course, Students Passed", 90, 1980,
        {{"SVC", "Sorvic Course", 60, 645, 90}, {"HWC", "Helmwise Course", 888, 648, 912},
            {"SBC", "Squadron Boating Course", 1656, 645, 1680}},
        2500, nullptr);
    build(OCsection, "Number Completing Other Courses", 90, 2850,
        {{"TGC", "Tillerguard Course", 60, 555, 90}, {"OT", "Operations Training", 864, 525, 864},
            {"LD", "Leadership Training", 1632, 555, 1656}, {"Seminar", "", 2424, 972, 2448}},
        250, "Update OT course from Keelbook");
    // Values holds pointers to the counts themselves, not copies. Each list here needs one entry
    // for each option of its section, in the order of the build calls above.
    AGsection.Values = {&AG[0], &AG[1], &AG[2], &AG[3], &AG[4]};
    // The columns are tied to the options by position alone, and their names need not resemble the
    // captions: "SA" goes with GH_SAIL and "ID" with ID_001. An empty name marks a course without
    // a column, such as those of the basic section, which has no update button either.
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
    OptGrid.resize(8);
    const Option options[8] = {{"Squadron", "Elected and appointed officers"},
        {"District", "Members holding district office"}, {"National", "Members holding national office"},
        {"New 25", "New 25 year members"}, {"New Life", "New life members"}, {"New SN", "New senior navigators"},
        {"Deceased", "Members deceased in report year"}, {"New Senior", ""}};
    for (int i = 0; i < 8; ++i) {
        // The options are made without a place at first, because their size hints decide below
        // whether they take one row or two.
        OptGrid[size_t(i)] = new QRadioButton(QString::fromLatin1(options[i].caption), Frame3);
        if (*options[i].tip)
            OptGrid[size_t(i)]->setToolTip(QString::fromLatin1(options[i].tip));
    }
    // The eight options share one row of the frame when their captions fit
    // in it at a readable size; otherwise they take two rows of four, the
    // frame grows and the grid starts lower.
    int total = 0;
    for (QRadioButton* option : OptGrid)
        total += kb::toTwipsX(option->sizeHint().width());
    // The row may fill the frame less 45 twips at each side: 7005 - 90 = 6915. If the captions
    // need more, each row holds four options of 1740, which with the left margin of 45 come to
    // exactly 7005.
    const int perRow = total <= kb::toTwipsX(Frame3->width()) - 90 ? 8 : 4;
    const int rowHeight = 255;
    // A second row adds 255 twips: the frame grows from 516 to 771, the grid's top moves from 744
    // to 999 and its height falls from 4056 to 3801. The bottom edge of the grid stays at 4800
    // either way.
    const int extra = perRow == 8 ? 0 : rowHeight;
    Place(Frame3, 48, 240, 7005, 516 + extra);
    for (int row = 0; row * perRow < 8; ++row) {
        int left = 45;
        for (int i = row * perRow; i < (row + 1) * perRow; ++i) {
            const int width = perRow == 8 ? kb::toTwipsX(OptGrid[size_t(i)]->sizeHint().width()) : 1740;
            Place(OptGrid[size_t(i)], left, 150 + row * rowHeight, width, rowHeight);
            left += width;
        }
    }
    Grid = new kb::FlexGrid(Frame2);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->Move(60, 744 + extra, 6972, 4056 - extra);
    // The box is a child of the client area, not of the grid or its frame, so a place taken from a
    // grid cell must be converted to client coordinates first.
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
    // The first number is the option's index in OptActivities, not its place on the screen: 11 is
    // shown between 5 and 6, and 12 before 7. Within a row the entries must stand from left to
    // right, because each one is placed after the row's previous end.
    const Option options[13] = {{0, 90, 240, 1248, "Meetings"}, {1, 1656, 240, 1524, "Boating Events"},
        {2, 3312, 240, 1656, "Co-op Charting"}, {3, 5328, 240, 1455, "District Affairs"},
        {4, 96, 495, 1545, "National Affairs"}, {5, 1656, 495, 1815, "Community Affairs"},
        {11, 3312, 495, 1932, "Vessel Safety Checks"}, {6, 5328, 480, 1632, "Other Information"},
        {12, 96, 960, 1140, "Squadron"}, {7, 1464, 960, 864, "District"}, {8, 2856, 960, 1044, "National"},
        {9, 4128, 960, 1152, "Community"}, {10, 5592, 960, 768, "Other"}};
    // The full size is needed before the loop, which fills the entries out of order. The table has
    // each index from 0 to 12 once, so no entry stays null.
    OptActivities.resize(13);
    // Each option reaches at most to the next one in its row (or the
    // frame's edge), less a gap; a caption that does not fit shrinks.
    // An option widened to its readable caption pushes the next ones of its
    // row to the right.
    std::map<int, int> rowEnd;
    for (const Option& o : options) {
        // The limit starts at the frame's edge and shrinks to 30 twips before the nearest option
        // on the right. Tops less than 100 apart count as one row, which joins "Other Information"
        // at 480 to its neighbours at 495.
        int end = 7095 - 60;
        for (const Option& other : options)
            if (std::abs(other.top - o.top) < 100 && other.left > o.left)
                end = std::min(end, other.left - 30);
        // Whole-number division gives the row's key: 240 becomes 2, 480 and 495 both become 4, and
        // 960 becomes 9. A new top must give the same key as the rest of its row.
        const int row = o.top / 100;
        // A row not yet in the map reads as 0, so its first option keeps the design's place.
        const int at = std::max(o.left, rowEnd[row]);
        // "National Affairs" asks for 1545 + 120 = 1665 twips, but its neighbour at 1656 sets the
        // end at 1626, so from 96 it gets 1530. The outer max keeps the width from going negative
        // when an option is pushed past its limit.
        QRadioButton* option = Placed(new QRadioButton(QString::fromLatin1(o.caption), Frame11), at, o.top,
            std::max(0, std::min(o.width + 120, end - at)), 225);
        FitCaption(option);
        // Taken after FitCaption, since the final width decides where the next option may begin.
        rowEnd[row] = at + kb::toTwipsX(option->width()) + 30;
        OptActivities[size_t(o.index)] = option;
    }
    // The design's label reaches into the row of award options below it.
    Label14 = TwipsLabel(Frame11, "Awards", 2952, 720, 1116, 240);
    Label14->setAlignment(Qt::AlignCenter);
    txtActivities = Placed(new QPlainTextEdit(Frame11), 80, 1212, 6945, 1944);
    txtActivities->setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    txtActivities->hide();
}

// --- load

void K518grid::LoadFormData(bool Archive)
{
    // Choices made in the report shown before are dropped before the new one is read. The stored
    // values come next, and only the gaps they leave are then looked up.
    clearChoices();
    LoadOfficers();
    LoadRecognized();
    LoadReportValues();
    // Zero is taken as not filled in, so a report that stores 0 is looked up again at each load,
    // an archive included. This runs before Fillvalues, which puts the number found into its box.
    if (No_Active == 0)
        guarded("FindActMem", [&] { FindActMem(); });
    Fillvalues();
    if (No_MM == 0)
        guarded("FindMM", [&] { FindMM(); });
    // Fillvalues has already written this box, perhaps with the zero that FindMM has just
    // replaced, so it is written again.
    txtMM->setText(QString::number(No_MM));
    // An archive keeps its submitting officer as stored, even when that is blank; today's
    // historian must not be put into an old report. The test reads the label, so it has to come
    // after Fillvalues.
    if (!Archive && lblSubO->text().trimmed().isEmpty())
        guarded("FindHistorian", [&] { FindHistorian(); });
}

void K518grid::Fillvalues()
{
    // The values common to both add-ins go in first, then the squadron's own. The text comes from
    // the globals and members, so those must be loaded before this is called.
    FillSharedValues();
    lblSquad->setText(Home_Name);
    lblSno->setText(gSquadNoText);
    txtMM->setText(QString::number(No_MM));
    txtActMem->setText(QString::number(No_Active));
    txtNewSenior->setText(QString::number(No_Senior));
    // Loading shows the counts; no course option takes a section's sum.
    for (CourseSection* s : {&AGsection, &EGsection, &OCsection, &BCsection})
        ShowCourseCounts(*s);
}

void K518grid::PaintControls()
{
    // The shared colours go on first, so that the squadron's own settings below win wherever both
    // touch a control.
    PaintShared();
    std::vector<QWidget*> teal {Frame3, Frame7, cmdActive, cmdNewSen, cmdUpdateMM, lblEdTot, lblSquad, Label14};
    std::vector<QWidget*> green {Frame3, Frame7, Label6, Label7, Label11, lblSquadron};
    for (CourseSection* s : {&AGsection, &EGsection, &BCsection, &OCsection}) {
        teal.push_back(s->Frame);
        teal.push_back(s->Total);
        // The basic course section was built without an update button, so there is nothing to
        // colour for it.
        if (s->Update)
            teal.push_back(s->Update);
        teal.insert(teal.end(), s->Options.begin(), s->Options.end());
        teal.insert(teal.end(), s->Counts.begin(), s->Counts.end());
        green.push_back(s->Frame);
        green.insert(green.end(), s->Options.begin(), s->Options.end());
    }
    // The lists overlap on purpose: one sets backgrounds and the other text colours, so frames and
    // options stand in both. Label14 is only in the first, as it gets blue text below.
    for (QWidget* w : teal)
        Back(w, kTeal);
    for (QWidget* w : green)
        Fore(w, kDarkGreen);
    Fore(Label14, kBlue);
    Fore(Label12, kBlue);
    for (QWidget* w : std::initializer_list<QWidget*> {txtActMem, txtNewSenior, txtMM})
        Back(w, kLightCyan);
}

// --- what the squadron does its own way

bool K518grid::SaveOpenReport()
{
    return SaveReport();
}

bool K518grid::StartNewReport()
{
    return NewReport();
}

bool K518grid::ReopenReportDB()
{
    // The same call as in K518Main.cpp's start-up, so a report opened again goes through the same
    // steps as at the first start.
    return CreateReportDB({});
}

void K518grid::ShowPreview()
{
    // The preview lives on the stack and is destroyed when this method returns, so nothing may
    // keep a pointer to it.
    SquadronPreview form(this);
    kb::showModal(&form);
}

QString K518grid::OrgNum() const
{
    return gSquadNoText;
}

bool K518grid::WriteUpload()
{
    return WriteUploadFile();
}

QString K518grid::ArchivePattern() const
{
    // The code is trimmed because a blank inside the pattern would have to match a blank in the
    // file name. "ABC " gives K518_ABC*.mdb, and as the star also matches nothing, K518_ABC.mdb
    // fits as well.
    return QStringLiteral("K518_") + Home_Code.trimmed() + QStringLiteral("*.mdb");
}

QString& K518grid::ActivityTextOf(int topic)
{
    // Returns the stored text itself, so an assignment by the caller changes the report's text.
    // The topic is used as an index unchecked and must be one of the option numbers set in
    // buildActivities.
    return ActivityText[size_t(topic)];
}

void K518grid::ToBoxChanged()
{
    // The archive menu items follow every key typed in the To box.
    MenuControl();
}

} // namespace kbaddin
