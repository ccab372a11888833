// The district report window: its controls, the report shown in them, the
// activity topics, and what the district does its own way in the shared
// commands.
#include "addins/district_history/K536grid.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormPaint.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictPreview.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/DistrictUploadFile.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace kbaddin {

namespace {

// Builds the district report window and supplies what it does differently from the shared
// ReportWindow, which receives this description. Loading goes from the database into the global
// report values and from there into the controls; saving, preview and upload are handed to the
// district functions. The eight activity texts live in DistrictActivityText, and the option
// buttons pick one by index. The ranges 22 to 30 and 32 to 39 are the Nominating Mbr. and Planning
// Mbr lines of the default office list and have to move with them.
const ReportWindowKind kDistrictWindow {"K536grid", "KORV K-539 District Historian's Form", "Archive K-539 Form",
    "Save Archive As Current", "Start a New K-539", "Refresh Keelbook Tables", "Exit K-539", "Operational notes", true,
    "k539_", &kK539Chooser, "D", {{22, 30}, {32, 39}}, 2, true};

} // namespace

K536grid::K536grid(QWidget* parent)
    : ReportWindow(kDistrictWindow, parent)
{
    // The controls must exist before connectShared and the event filter use them. Form_Load comes
    // last, so it finds the window complete.
    buildControls(centralWidget());
    connectShared();
    txtFrom->installEventFilter(this);
    Form_Load();
}

K536grid::~K536grid()
{
    // In a destructor this call runs K536grid's own Released, even if the function is virtual.
    Released();
}

void K536grid::Released()
{
    // Clears the global only while it points to this window, so another window registered there is
    // kept and a second call does nothing.
    if (gDistrictWindow == this)
        gDistrictWindow = nullptr;
}

// Positions and sizes are in twips and relative to the parent widget. Qt parents own their
// children, so nothing made here is deleted by hand.
void K536grid::buildControls(QWidget* client)
{
    Frame8 = Placed(new QGroupBox(QStringLiteral("Keelbook Member List"), client), 60, 0, 4665, 615);
    // The design's top of 210 twips lies on the frame's caption here; the
    // box is as tall as the squadron window's, so its text is not clipped.
    cmbName = Placed(new QComboBox(Frame8), 90, 240, 2445, 315);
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
    cmdSubOSearch = CheckButton(Frame1, "Alternate search in Keelbook for Secretary / Historian", 4320, 1836);
    Label10 = TwipsLabel(Frame1, "Title:", 840, 2136, 828, 192);
    txtTitle = TwipsBox(Frame1, 1716, 2076, 2544, 285);
    Label1 = TwipsLabel(Frame1, "Email:", 1152, 2436, 492, 210);
    txtEmail = TwipsBox(Frame1, 1704, 2424, 2556, 288);
    Label9 = TwipsLabel(Frame1, "District Publication:", 132, 2784, 1500, 192);
    txtPub = TwipsBox(Frame1, 1704, 2760, 2544, 288);
    for (QLabel* caption : {Label10, Label1, Label9})
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Frame11 = Placed(new QGroupBox(QStringLiteral("Activities and Awards"), client), 4824, 0, 7095, 3948);
    // The index order is that of kDistrictActivityColumns: 4 is District Awards and Award_D, 6 is
    // Community Awards and Award_C. Moving a caption alone would put it over another topic's text.
    const char* const captions[8] = {"Meetings", "Boating Events", "National Affairs", "Community Affairs",
        "District Awards", "National Awards", "Community Awards", "Other Information"};
    const int lefts[8] = {90, 1824, 3576, 5316, 96, 1824, 3564, 5304};
    OptActivities.resize(8);
    // An option widened to its readable caption pushes the next one of its
    // row to the right.
    int next = 0;
    for (int i = 0; i < 8; ++i) {
        // The first option of a row keeps its design position; the others start there or 30 twips
        // after their left neighbour, whichever is further right. If option 0 at 90 grows to 1800
        // twips, next is 1920, and option 1 goes there instead of to 1824.
        const int at = i % 4 == 0 ? lefts[i] : std::max(lefts[i], next);
        QRadioButton* option = Placed(
            new QRadioButton(QString::fromLatin1(captions[i]), Frame11), at, i < 4 ? 240 : 636, 1650, 300);
        // Has to come before next is worked out, which reads the final width.
        FitCaption(option);
        next = at + kb::toTwipsX(option->width()) + 30;
        OptActivities[size_t(i)] = option;
    }
    OptActivities[0]->setToolTip(QStringLiteral("Meetings, lunches and dinners"));
    txtActivities = Placed(new QPlainTextEdit(Frame11), 60, 1020, 6945, 2808);
    txtActivities->setFont(QFont(QStringLiteral("Liberation Sans"), 10));

    Frame2 = Placed(new QGroupBox(QStringLiteral("Members Recognized By Name"), client), 96, 3984, 11820, 4320);
    OptGrid.resize(2);
    OptGrid[0] = Placed(new QRadioButton(QStringLiteral("Officers"), Frame2), 120, 324, 950, 350);
    OptGrid[0]->setToolTip(QStringLiteral("Elected and appointed officers"));
    OptGrid[1] = Placed(new QRadioButton(QStringLiteral("Council"), Frame2), 120, 744, 950, 350);
    OptGrid[1]->setToolTip(QStringLiteral("Members holding district office"));
    Grid = new kb::FlexGrid(Frame2);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->Move(1176, 240, 10500, 3984);
    // A child of the client area and not of the grid's frame, so its position is in client
    // coordinates. Qt stacks later siblings on top, so being made after Frame2 lets it show over
    // the grid.
    Edittext = TwipsBox(client, 3120, 576, 900, 240);
    QPalette pink = Edittext->palette();
    pink.setColor(QPalette::Base, kPink);
    Edittext->setPalette(pink);
}

// --- load

void K536grid::BeforeFirstLoad()
{
    UpgradeDistrictReportDB();
}

// The report values are read before Fillvalues, which puts them into the controls.
void K536grid::LoadFormData(bool Archive)
{
    clearChoices();
    LoadOfficers();
    LoadDistrictReportValues();
    Fillvalues();
    LoadSqdCdr();
    // The label is tested after Fillvalues has set it, so a stored submitting officer is kept and
    // the search runs only when there is none. An archive is shown as it was saved, without a
    // search.
    if (!Archive && lblSubO->text().trimmed().isEmpty())
        guarded("FindHistorian", [&] { FindHistorian(); });
}

void K536grid::Fillvalues()
{
    FillSharedValues();
    lblSno->setText(QString::number(Home_No));
}

bool K536grid::eventFilter(QObject* watched, QEvent* event)
{
    // A click in the From box leaves no member selected.
    if (watched == txtFrom && event->type() == QEvent::MouseButtonPress)
        cmbName->setCurrentIndex(-1);
    // Returning true would swallow the click; the base class decides whether it goes on to the
    // box.
    return ReportWindow::eventFilter(watched, event);
}

void K536grid::OptActivities_Click(int Index)
{
    Place(txtActivities, 80, 1050, 6945, 1865);
    // The topic changes before the text does, so whatever reacts to the new text already finds the
    // topic it belongs to.
    mActivity.Topic = Index;
    // The stored text has CR LF line ends and the box is given plain LF. The replacement works on
    // a copy because replace changes its string in place, and the stored text must keep its form.
    txtActivities->setPlainText(
        QString(DistrictActivityText[size_t(Index)]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    txtActivities->show();
    txtActivities->setFocus();
}

// --- what the district does its own way

bool K536grid::SaveOpenReport()
{
    return SaveDistrictReport();
}

bool K536grid::StartNewReport()
{
    return NewDistrictReport();
}

void K536grid::ShowPreview()
{
    // The preview can live on the stack because it is shown modally. It draws from the values in
    // memory, not from the database.
    DistrictPreview form(this);
    kb::showModal(&form);
}

QString K536grid::OrgNum() const
{
    return QString::number(Home_No);
}

bool K536grid::WriteUpload()
{
    return WriteDistrictUploadFile();
}

QString K536grid::ArchivePattern() const
{
    // Uses the district number, unlike OrgNum, which gives Home_No: district 27 yields
    // "k539_D27*.mdb".
    return QStringLiteral("k539_D") + QString::number(Home_Dist) + QStringLiteral("*.mdb");
}

QString& K536grid::ActivityTextOf(int topic)
{
    // Returns a reference, so a caller can write the edited text straight into the report values.
    // The topic must be 0 to 7, as the index is not checked.
    return DistrictActivityText[size_t(topic)];
}

} // namespace kbaddin
