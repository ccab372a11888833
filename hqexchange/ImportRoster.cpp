// ImportRoster: the window, its option boxes and their settings, the start
// and close buttons, the list of updated members with its tagging, and the
// sorting and wheel scrolling of both lists.
#include "hqexchange/ImportRoster.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/MainServices.h"
#include "core/MouseWheel.h"
#include "core/PaintBack.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kb {

namespace {

// The progress bar: a light red box from the left over the done fraction.
class ProgressPicture : public QWidget {
public:
    using QWidget::QWidget;
    // The done part, from 0 to 1; paintEvent clamps other values. Changing it draws nothing by
    // itself, so setProgress repaints after setting it.
    double fraction = 0.0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(
            QRect(0, 0, int(width() * std::clamp(fraction, 0.0, 1.0)), height()), QColor(255, 85, 85));
    }
};

struct Option {
    const char* caption;
    const char* tip;
};

// The position in this table is the option's number everywhere: the index in chkUpdate, the digit
// in the stored setting's name, and for the first six the group that takesGroup asks about.
// Reordering the rows would attach saved choices and imported fields to the wrong boxes.
const Option kOptions[7] = {
    {"Address", "Street, City, State, Zip"},
    {"Communications", "Phone, Fax, Email"},
    {"Squad Rank", "Squadron rank"},
    {"Boats", "Boat Name, Type, Port"},
    {"Other", "Spouse, Birth, Sex"},
    {"User", "Squadron defined"},
    {"Organization", "Key office assignments on file at HQ"},
};

// Option 2 is stored as "ImportOption2". Another name would lose the choices users have saved.
QString optionKey(int index)
{
    return QStringLiteral("ImportOption") + QString::number(index);
}

QPushButton* button(const QString& caption, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    // In a dialog a push button is by default pressed by Enter. Enter is needed in the grids,
    // where it toggles a tag.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the controls, connects them and calls Form_Load last, because that fills the grids and
// sets texts on controls that must exist by then.
ImportRoster::ImportRoster(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportRoster"));
    cmdImport = button(QStringLiteral("Start"), QStringLiteral("Begin import process"), this);
    cmdClose = button(QStringLiteral("Cancel"), QStringLiteral("Close dialog"), this);

    Frame2 = new QGroupBox(QStringLiteral("Discretionary Import"), this);
    auto* options = new QGridLayout(Frame2);
    for (int i = 0; i < 7; ++i) {
        chkUpdate[i] = new QCheckBox(QLatin1String(kOptions[i].caption), Frame2);
        chkUpdate[i]->setToolTip(QLatin1String(kOptions[i].tip));
        // Four boxes go down the first column and three down the second: option 5 lands in row 1,
        // column 1. The third column is left to the buttons.
        options->addWidget(chkUpdate[i], i % 4, i / 4);
    }
    CmdChkAll = button(
        QStringLiteral("Clear All"), QStringLiteral("Check / Clear all discretionary options"), Frame2);
    cmdSettings
        = button(QStringLiteral("Last Setting"), QStringLiteral("Restore the settings used before."), Frame2);
    cmdDiscHelp = button(QStringLiteral("Show Help"), QStringLiteral("Discretionary Update options"), Frame2);
    options->addWidget(CmdChkAll, 0, 2);
    options->addWidget(cmdSettings, 1, 2);
    options->addWidget(cmdDiscHelp, 2, 2);

    Frame1 = new QGroupBox(QStringLiteral("Always Imported are:"), this);
    auto* always = new QVBoxLayout(Frame1);
    Label1 = new QLabel(QStringLiteral("1. All fields maintained by HQ."), Frame1);
    Label2 = new QLabel(
        QStringLiteral("2. All records of new members             including discretionary records. "),
        Frame1);
    Label2->setWordWrap(true);
    always->addWidget(Label1);
    always->addWidget(Label2);
    always->addStretch();

    Frame3 = new QGroupBox(QStringLiteral("Roster Source"), this);
    auto* source = new QVBoxLayout(Frame3);
    lblMQ = new QLabel(Frame3);
    lblMQ->setWordWrap(true);
    Label3 = new QLabel(Frame3);
    lblRecCount = new QLabel(Frame3);
    auto* picture = new ProgressPicture(Frame3);
    picture->setFixedHeight(toPixelsY(240));
    Picture1 = picture;
    source->addWidget(lblMQ);
    source->addWidget(Label3);
    source->addWidget(lblRecCount);
    source->addWidget(Picture1);
    source->addStretch();

    Frame4 = new QGroupBox(QStringLiteral(" Updated records"), this);
    auto* updated = new QGridLayout(Frame4);
    Grid1 = new FlexGrid(Frame4);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    cmdTag = button(QStringLiteral("Tag Updated"),
        QStringLiteral("Clear existing tags and tag records in list."), Frame4);
    Label4 = new QLabel(Frame4);
    Label6 = new QLabel(Frame4);
    Label8 = new QLabel(QStringLiteral("Red entries are course module changes."), Frame4);
    Label8->setWordWrap(true);
    // The grid spans five rows beside the buttons and labels. The fifth row takes the spare
    // height, which keeps the buttons together at the top.
    updated->addWidget(Grid1, 0, 0, 5, 1);
    updated->addWidget(cmdTag, 0, 1);
    updated->addWidget(Label4, 1, 1);
    updated->addWidget(Label6, 2, 1);
    updated->addWidget(Label8, 3, 1);
    updated->setRowStretch(4, 1);
    updated->setColumnStretch(0, 1);

    Frame6 = new QGroupBox(QStringLiteral(" Members in database but not listed in new roster file "), this);
    auto* past = new QGridLayout(Frame6);
    Grid2 = new FlexGrid(Frame6);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Label5 = new QLabel(Frame6);
    cmdDelTag = button(QStringLiteral("Delete Yes"),
        QStringLiteral("Delete all records marked 'Yes' in list from database"), Frame6);
    cmdDelete = button(
        QStringLiteral("Delete All"), QStringLiteral("Delete all records listed from database"), Frame6);
    cmdInactive = button(QStringLiteral("Save Inactive"),
        QStringLiteral("Transfer grid content to affiliate status 'Inactive'"), Frame6);
    past->addWidget(Grid2, 0, 0, 5, 1);
    past->addWidget(cmdDelTag, 0, 1);
    past->addWidget(cmdDelete, 1, 1);
    past->addWidget(cmdInactive, 2, 1);
    past->addWidget(Label5, 3, 1);
    past->setRowStretch(4, 1);
    past->setColumnStretch(0, 1);

    // The status and count labels keep room for their longest texts.
    Label3->setWordWrap(true);
    Frame3->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("Updating User Fields")) + toPixelsX(600));
    for (QLabel* label : {Label4, Label5, Label6})
        label->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Non-Listed Members = 00000")));
    auto* top = new QHBoxLayout;
    top->addWidget(Frame2);
    top->addWidget(Frame1, 1);
    top->addWidget(Frame3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    top->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(Frame4, 1);
    outer->addWidget(Frame6, 1);
    resize(toPixelsX(10800), toPixelsY(8400));

    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(CmdChkAll, &QPushButton::clicked, this, [this] { CmdChkAll_Click(); });
    connect(cmdSettings, &QPushButton::clicked, this, [this] { cmdSettings_Click(); });
    connect(cmdDiscHelp, &QPushButton::clicked, this, [this] { cmdDiscHelp_Click(); });
    connect(cmdTag, &QPushButton::clicked, this, [this] { cmdTag_Click(); });
    connect(cmdDelTag, &QPushButton::clicked, this, [this] { cmdDelTag_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdInactive, &QPushButton::clicked, this, [this] { cmdInactive_Click(); });
    connect(Grid1, &FlexGrid::KeyPress, this, [this](int& key) { Grid1_KeyPress(key); });
    connect(Grid1, &FlexGrid::DblClick, this, [this] { Grid1_DblClick(); });
    connect(Grid2, &FlexGrid::KeyPress, this, [this](int& key) { Grid2_KeyPress(key); });
    connect(Grid2, &FlexGrid::DblClick, this, [this] { Grid2_DblClick(); });
    connect(Grid1, &FlexGrid::MouseUp, this, [this](int b, int, float, float) { Grid_MouseUp(Grid1, b); });
    connect(Grid2, &FlexGrid::MouseUp, this, [this](int b, int, float, float) { Grid_MouseUp(Grid2, b); });
    // wheelGrid_ remembers which list has the focus, 0 for neither; MouseWheel scrolls by it.
    connect(Grid1, &FlexGrid::GotFocus, this, [this] { wheelGrid_ = 1; });
    connect(Grid2, &FlexGrid::GotFocus, this, [this] { wheelGrid_ = 2; });
    connect(Grid1, &FlexGrid::LostFocus, this, [this] { wheelGrid_ = 0; });
    connect(Grid2, &FlexGrid::LostFocus, this, [this] { wheelGrid_ = 0; });
    Form_Load();
}

ImportRoster::~ImportRoster()
{
    // Closing the window only hides it, so the cleanup and the saving of the options happen here
    // at the latest.
    Form_Unload();
}

void ImportRoster::Form_Load()
{
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    // The lists count from 1 to match the grid rows, whose row 0 is the header. Entry 0 is a
    // filler, so a list of size 1 is empty and FillGrid1 subtracts one for its count.
    ChangedList.assign(1, 0);
    PastList.assign(1, 0);
    DeleteMarks.assign(1, false);
    // Filling from the empty lists gives Grid1 its headers and column widths before the window is
    // shown.
    FillGrid1();
    FillGrid2();
    EnableControls(this, Frame4, false);
    EnableControls(this, Frame6, false);
    // This has to follow the filling, as FillGrid1 writes a count into Label4 even for an empty
    // list.
    for (QLabel* label : {Label3, Label4, Label5, Label6, lblRecCount})
        label->clear();
    cmdImport->setText(QStringLiteral("Update"));
    setWindowTitle(QStringLiteral("Update Database Using Direct Download."));
    lblMQ->setText(QStringLiteral(
        "Downloaded roster file is available.\nMake discretionary import options, then 'Update'"));
    Label3->hide();
    // All boxes start checked, which agrees with the "Clear All" caption that CmdChkAll has at
    // first.
    for (QCheckBox* box : chkUpdate)
        box->setChecked(true);
    firstActivation_ = true;
}

// Runs from each showEvent, but does its work once after Form_Load, so the wheel is not hooked
// again when a hidden window is shown once more.
void ImportRoster::Form_Activate()
{
    if (!firstActivation_)
        return;
    // With pictures the button has no caption, so its tip alone tells Cancel from Finish;
    // cmdClose_Click therefore reads the tip.
    if (gTextButtons || !MainWindow()) {
        cmdClose->setIcon(QIcon());
        cmdClose->setText(QStringLiteral("Cancel"));
    } else {
        cmdClose->setIcon(QIcon(MainButtonPicture(*MainWindow())));
        cmdClose->setText(QString());
        cmdClose->setToolTip(QStringLiteral("Cancel, return to main screen"));
    }
    firstActivation_ = false;
    HookWheel(this);
    // Hooked, the grids pass their wheel turns on to the window.
    if (gMouseWheel)
        for (FlexGrid* grid : {Grid1, Grid2})
            grid->setWheelScrolling(false);
}

void ImportRoster::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Releases what the import holds and stores the options. It runs once, guarded by unloaded_. Steps
// that may fail are wrapped in skipErrors, so one failure does not keep the later ones from
// running.
void ImportRoster::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    setHourglass(false);
    gMemID = 0;
    CleanFolder();
    if (homeRS_)
        skipErrors([this] { homeRS_->Close(); });
    CloseDBObjects();
    // Each save rewrites and syncs the settings file: an option already
    // stored as it is now is left alone, so that closing the window does
    // not wait on seven rewrites of an unchanged file.
    for (int i = 0; i < 7; ++i)
        skipErrors([&] {
            const QString value
                = chkUpdate[i]->checkState() != Qt::Unchecked ? QStringLiteral("1") : QStringLiteral("0");
            // The default given here equals neither "1" nor "0", so an option that was never
            // stored is written even when it is unchecked.
            if (GetSetting(gAppName, gDBSection, optionKey(i), QString()) != value)
                SaveSetting(gAppName, gDBSection, optionKey(i), value);
        });
    UnhookWheel(this);
}

void ImportRoster::closeEvent(QCloseEvent* event)
{
    // The title bar's close runs the close button, which hides the window.
    event->ignore();
    cmdClose_Click();
}

void ImportRoster::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, 2003);
        return;
    }
    // QDialog would answer Escape by rejecting the dialog; caught here, the key takes the same way
    // out as the close button.
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ImportRoster::Paintcontrols()
{
    for (QWidget* w :
        {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2),
            static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Frame4), static_cast<QWidget*>(Frame6)})
        PaintBack(w, gColorPanelBack);
    for (QPushButton* b :
        {cmdImport, cmdClose, CmdChkAll, cmdSettings, cmdDiscHelp, cmdTag, cmdDelTag, cmdDelete, cmdInactive})
        PaintBack(b, gColorControlBack);
    for (FlexGrid* grid : {Grid1, Grid2}) {
        grid->setBackColorBkg(gColorPanelBack);
        grid->setBackColorFixed(gColorGridFixed);
        grid->setBackColorSel(gColorGridSel);
    }
}

// Switches the start button and the option frame together and empties the progress bar. The close
// button is not touched.
void ImportRoster::ControlStatus(bool enabled)
{
    cmdImport->setEnabled(enabled);
    EnableControls(this, Frame2, enabled);
    setProgress(0.0);
}

// Saves the downloaded data as files, then runs NewImport over them. The files are made before
// anything is imported, so a failure to write one ends the attempt with the database as it was and
// the controls ready for another try.
void ImportRoster::cmdImport_Click()
{
    lblMQ->hide();
    Label3->show();
    lblRecCount->show();
    // Files of an earlier run are cleared before new ones are written.
    CleanFolder();
    try {
        MakeRosterFile();
        MakeCourseFile();
        MakeJobFile();
    } catch (const Error& e) {
        MsgBox(QStringLiteral("The downloaded files cannot be saved in the data folder:\n") + e.Description()
                + QStringLiteral("\nNothing was imported."),
            vbOKOnly | vbExclamation, QStringLiteral("Import roster"));
        CleanFolder();
        ControlStatus(true);
        return;
    }
    // A roster file under ten bytes counts as empty. QFile gives size 0 for a file that does not
    // exist, so a missing one ends here too.
    if (QFile(RosterDownloadFile).size() >= 10) {
        setHourglass(true);
        Label3->setText(QStringLiteral("Importing Data."));
        Label3->repaint();
        // The options are locked while the import reads them: takesGroup looks at the boxes
        // themselves for each line, so a change midway would treat members differently.
        ControlStatus(false);
        // The run stamps the download date even when no member changed.
        if (NewImport())
            gDBchanged = true;
        if (gTextButtons || !MainWindow())
            cmdClose->setText(QStringLiteral("Finish"));
        // Set whether or not a caption is shown, since this tip is what marks the run as finished
        // for cmdClose_Click.
        cmdClose->setToolTip(QStringLiteral("Finish, return to main screen"));
    } else {
        MsgBox(QStringLiteral("Data file is empty. Update cancelled."), vbOKOnly | vbInformation);
        ControlStatus(true);
    }
    // Both branches pass here. The early return above happens before the hourglass is switched on.
    setHourglass(false);
}

void ImportRoster::cmdClose_Click()
{
    // The start of the tip tells a finished run from a cancelled one. Rewording "Finish" in
    // cmdImport_Click would make this branch unreachable.
    if (cmdClose->toolTip().startsWith(QLatin1String("Finish"))) {
        lblRecCount->clear();
        setProgress(0.0);
        if (gDBchanged) {
            Label3->setText(QStringLiteral("Updating User Fields"));
            Label3->repaint();
        }
        // The downloaded bytes are given up after a run. On Cancel they are kept, so the window
        // can be used again with the same download.
        gRosterBytes.clear();
        gModuleBytes.clear();
    }
    hide();
}

void ImportRoster::CmdChkAll_Click()
{
    // The caption names what the next click will do and is the only record of it, so it is
    // switched along with the boxes.
    const bool check = CmdChkAll->text() == QLatin1String("Check All");
    for (QCheckBox* box : chkUpdate)
        box->setChecked(check);
    CmdChkAll->setText(check ? QStringLiteral("Clear All") : QStringLiteral("Check All"));
}

void ImportRoster::cmdSettings_Click()
{
    bool all = true;
    for (int i = 0; i < 7; ++i) {
        // An option that was never stored reads as "0" and leaves its box unchecked.
        const bool on
            = GetSetting(gAppName, gDBSection, optionKey(i), QStringLiteral("0")) == QLatin1String("1");
        chkUpdate[i]->setChecked(on);
        all = all && on;
    }
    // The caption is matched to the restored boxes: only when all seven are checked does the next
    // click clear them, otherwise it checks them all.
    CmdChkAll->setText(all ? QStringLiteral("Clear All") : QStringLiteral("Check All"));
}

void ImportRoster::cmdDiscHelp_Click()
{
    ShowHelpTopic(this, 34);
}

void ImportRoster::setProgress(double fraction)
{
    // The cast is unchecked, so Picture1 must remain the ProgressPicture that the constructor puts
    // there.
    auto* picture = static_cast<ProgressPicture*>(Picture1);
    picture->fraction = fraction;
    // repaint draws at once. update would wait for the event loop, which a running import loop
    // does not return to.
    picture->repaint();
}

void ImportRoster::drawProgress(qint64 done, qint64 total)
{
    // Redrawing for every row would cost more than the work itself.
    if (total > 0 && (done % 50 == 0 || done == total)) {
        setProgress(double(done) / double(total));
        lblRecCount->setText(QString::number(done));
        lblRecCount->repaint();
    }
}

// Gives the names of the district's squadrons by number. A read error is swallowed and what was
// read so far is returned, so callers must cope with an empty or partial table: ExtractJobData
// stops on an empty one, and fillGridRow shows the number instead of a name.
QHash<long, QString> ImportRoster::districtSquadrons() const
{
    QHash<long, QString> squadrons;
    skipErrors([&] {
        const jet::RecordsetPtr rs = gRefDB->OpenRecordset(
            QStringLiteral("SELECT Squad_No, Squad_Name FROM AllSquadrons WHERE Squad_District = ")
            + QString::number(gDistrict));
        for (; !rs->EOF_(); rs->MoveNext())
            squadrons.insert(long(Val(FieldText(rs, QStringLiteral("Squad_No")))),
                FieldText(rs, QStringLiteral("Squad_Name")));
        rs->Close();
    });
    return squadrons;
}

// Reads the members once and keeps them in listed_; later calls return the same table, so changes
// made to members afterwards do not show in it. FillGrid1 returns before asking for it when its
// list is empty, so opening the window does not make Grid1 load it ahead of the import.
const QHash<long, ImportRoster::ListedMember>& ImportRoster::listedMembers()
{
    if (listed_)
        return *listed_;
    // Read apart from the member list: after the import's commit every row
    // of that list would be read again, one by one, at its first look.
    QHash<long, ListedMember> members;
    const jet::RecordsetPtr rs = gDB->OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Squadron, Last, First, Cert, MemTypeStat FROM Members"), jet::dbOpenSnapshot);
    // Each column found by its name once, not on every row.
    const jet::Field& memId = rs->Fields(QStringLiteral("Mem_ID"));
    const jet::Field& squadron = rs->Fields(QStringLiteral("Squadron"));
    const jet::Field& last = rs->Fields(QStringLiteral("Last"));
    const jet::Field& first = rs->Fields(QStringLiteral("First"));
    const jet::Field& certField = rs->Fields(QStringLiteral("Cert"));
    const jet::Field& type = rs->Fields(QStringLiteral("MemTypeStat"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString cert = FieldText(certField);
        members.insert(memId.Value().toInt(),
            {FieldText(squadron), FieldText(last) + QStringLiteral(", ") + FieldText(first), cert,
                // As the member grids show it: a cadet's in small letters.
                FieldText(type) == QLatin1String("ST10") ? cert.toLower() : cert});
    }
    rs->Close();
    return listed_.emplace(std::move(members));
}

void ImportRoster::fillGridRow(FlexGrid* grid, int row, long id, const QHash<long, QString>& squadrons,
    const QHash<long, ListedMember>& members)
{
    const auto member = members.constFind(id);
    // A member not in the table leaves the row blank; the row keeps its place and the other rows
    // their numbers.
    if (member == members.constEnd())
        return;
    grid->setTextMatrix(row, 0, QString::number(id));
    // The stored squadron is text and the table goes by number: "0045" is looked up as 45. If the
    // district has no such squadron, the text "0045" itself is shown.
    grid->setTextMatrix(row, 1, squadrons.value(long(Val(member->squadron)), member->squadron));
    grid->setTextMatrix(row, 2, member->name);
    grid->setTextMatrix(row, 3, grid == Grid1 ? member->shownCert : member->cert);
}

void ImportRoster::Grid1Headers()
{
    // The signs set each column's alignment, and the runs of letters serve only to give the
    // columns their widths; the real titles replace them below.
    Grid1->setFormatString(QStringLiteral("<|<OOOOOOOOOOOOO|<OOOOOOOOOOOOOOOO|<OOOOOOO|^OOO"));
    Grid1->setFixedCols(3);
    // Column 0 holds the Mem_ID and is hidden by its zero width.
    Grid1->setColWidth(0, 0);
    const QStringList titles {QStringLiteral("ID"), QStringLiteral("Squadron"), QStringLiteral("Name"),
        QStringLiteral("Cert. No."), QStringLiteral("Tag")};
    for (int c = 0; c < titles.size(); ++c)
        Grid1->setTextMatrix(0, c, titles[c]);
}

// Rebuilds the list from ChangedList, where roster updates come first and module updates start at
// FirstModuleRow. Drawing is off meanwhile, and each way out has to switch it on again.
void ImportRoster::FillGrid1()
{
    Grid1->Clear();
    Grid1->setRedraw(false);
    Grid1Headers();
    const int count = int(ChangedList.size()) - 1;
    Grid1->setRows(count + 1);
    // Holds the Mem_ID of each grid row under the row's number, with entry 0 for the header.
    // Tagging goes by this list, not by the hidden column.
    grid1Ids_.assign(size_t(count) + 1, 0);
    if (count <= 0) {
        Label4->setText(QStringLiteral("Updated records = 0"));
        Label6->clear();
        Grid1->setRedraw(true);
        return;
    }
    skipErrors([&] {
        const QHash<long, QString> squadrons = districtSquadrons();
        const QHash<long, ListedMember>& members = listedMembers();
        for (int k = 1; k <= count; ++k) {
            grid1Ids_[size_t(k)] = ChangedList[size_t(k)];
            // Each row has its own guard inside the outer one, so a row that fails stays blank and
            // the filling goes on with the next.
            skipErrors([&] { fillGridRow(Grid1, k, ChangedList[size_t(k)], squadrons, members); });
            drawProgress(k, count);
        }
    });
    // Module rows run to the end of the list. With 12 entries and FirstModuleRow 10, rows 10 to 12
    // turn red, and the labels below give 3 module and 9 roster updates. With FirstModuleRow 13 no
    // row is coloured and the module count is 0.
    if (FirstModuleRow <= count) {
        Grid1->setRow(FirstModuleRow);
        Grid1->setCol(1);
        Grid1->setRowSel(count);
        Grid1->setColSel(3);
        // In repeat style the colour goes to the whole selection, here columns 1 to 3. The style
        // is put back to single afterwards, so that later settings touch one cell.
        Grid1->setFillStyle(flexFillRepeat);
        Grid1->setCellForeColor(RGB(255, 0, 0));
        Grid1->setFillStyle(flexFillSingle);
    }
    Label6->setText(QStringLiteral("Module Updates = ") + QString::number(count - FirstModuleRow + 1)
        + (SkippedModules > 0 ? QStringLiteral("\nModule lines skipped = ") + QString::number(SkippedModules)
                              : QString()));
    Label4->setText(QStringLiteral("Roster Updates = ") + QString::number(FirstModuleRow - 1));
    Grid1->setRedraw(true);
    // Leaves the cursor in the Tag column of the first row, the column toggleGrid1Tag insists on,
    // so Enter works straight away.
    Grid1->setCol(4);
    Grid1->setRow(1);
    Grid1->setTopRow(1);
}

// Flips the tag of the current row in the database and then in the grid. It acts only in the Tag
// column of a data row, and does nothing when the member no longer has a record.
void ImportRoster::toggleGrid1Tag()
{
    const int row = Grid1->Row();
    if (row < 1 || Grid1->Col() != 4)
        return;
    const bool tag = Grid1->TextMatrix(row, 4).isEmpty();
    try {
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(grid1Ids_[size_t(row)])});
        if (gRS->NoMatch())
            return;
        gRS->Edit();
        gRS->Fields(QStringLiteral("Tag")) = tag;
        gRS->Update();
        // The star changes only after Update has succeeded, so a failed write leaves the grid
        // showing the former state.
        Grid1->setTextMatrix(row, 4, tag ? QStringLiteral("*") : QString());
        gDBchanged = true;
    } catch (const Error&) {
        // An edit that failed halfway is still open and is cancelled here before the error is
        // reported; otherwise it would stay pending on the shared recordset.
        if (gRS && gRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gRS->CancelUpdate(); });
        GeneralError(QStringLiteral("Import roster, tag"));
    }
}

void ImportRoster::Grid1_KeyPress(int& KeyAscii)
{
    // 13 is the Enter key.
    if (KeyAscii == 13)
        toggleGrid1Tag();
}

void ImportRoster::Grid1_DblClick()
{
    toggleGrid1Tag();
}

void ImportRoster::cmdTag_Click()
{
    try {
        // TagAllRows goes first, because TagList only sets tags and removes none.
        TagAllRows(gRS, Grid1, 4, 2);
        TagList(Grid1);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Import roster, cmdTag"));
    }
}

// Marks each listed member that still has a record, in the grid and in the database. The ids come
// from the list belonging to the grid, which Grid_MouseUp keeps in step with the rows, so this
// works after sorting too.
void ImportRoster::TagList(FlexGrid* grid)
{
    grid->setRedraw(false);
    const std::vector<long>& ids = grid == Grid1 ? grid1Ids_ : grid2Ids_;
    for (int row = 1; row < grid->Rows(); ++row) {
        const long id = ids[size_t(row)];
        if (id <= 0)
            continue;
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(id)});
        if (gRS->NoMatch())
            continue;
        grid->setTextMatrix(row, 4, QStringLiteral("*"));
        gRS->Edit();
        gRS->Fields(QStringLiteral("Tag")) = true;
        gRS->Update();
    }
    grid->setRedraw(true);
    gDBchanged = true;
}

// A right click on the header row sorts by the column clicked. The rows are copied out, sorted and
// written back together with their ids and colours.
void ImportRoster::Grid_MouseUp(FlexGrid* grid, int Button)
{
    if (Button != vbRightButton || grid->MouseRow() != 0 || grid->Rows() < 2)
        return;
    const int g = grid == Grid1 ? 0 : 1;
    const int column = grid->MouseCol();
    // A second click on the same column turns the order round; another column starts in the
    // direction last used for this grid.
    if (column == lastSort_[g])
        ascending_[g] = !ascending_[g];
    lastSort_[g] = column;
    std::vector<long>& ids = g == 0 ? grid1Ids_ : grid2Ids_;
    struct Row {
        long id;
        QStringList cells;
        long colour;
    };
    std::vector<Row> rows;
    for (int r = 1; r < grid->Rows(); ++r) {
        Row row {ids[size_t(r)], {}, 0};
        for (int c = 0; c < grid->Cols(); ++c)
            row.cells << grid->TextMatrix(r, c);
        // The cell colour can only be asked of the current cell, so the cursor is moved to each
        // row. Column 1 stands for the whole row, as the colouring covers columns 1 to 3 alike.
        grid->setRow(r);
        grid->setCol(1);
        row.colour = grid->CellForeColor();
        rows.push_back(row);
    }
    // Squadron sorts by squadron, then name; Name and every other column by
    // that column alone.
    const auto key = [column](const Row& row) {
        // The separator sorts below a blank, so squadron names that begin alike stay apart: all of
        // "Bay" comes before "Bay City", whatever the members' names.
        return column == 1 ? row.cells.value(1) + QChar(1) + row.cells.value(2) : row.cells.value(column);
    };
    const bool ascending = ascending_[g];
    // Being stable, the sort keeps the former order among equal rows: sorted by name and then by
    // tag, the tagged rows are still in name order. Descending order reverses the test, not the
    // result, so this holds there too.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int cmp = key(a).compare(key(b), Qt::CaseInsensitive);
        return ascending ? cmp < 0 : cmp > 0;
    });
    grid->setRedraw(false);
    for (int r = 1; r < grid->Rows(); ++r) {
        const Row& row = rows[size_t(r - 1)];
        // The ids must move with their rows, or a tag would go to another member's record.
        ids[size_t(r)] = row.id;
        for (int c = 0; c < grid->Cols(); ++c)
            grid->setTextMatrix(r, c, row.cells.value(c));
        grid->setRow(r);
        grid->setCol(1);
        grid->setRowSel(r);
        grid->setColSel(3);
        grid->setFillStyle(flexFillRepeat);
        // After sorting, the module rows need no longer stand together at the end, so each row
        // gets its own colour back.
        grid->setCellForeColor(row.colour);
        grid->setFillStyle(flexFillSingle);
    }
    grid->setRedraw(true);
    grid->setRow(1);
    grid->setCol(4);
    grid->setTopRow(1);
}

// Gives the new top row, three rows on: down for a rotation below 1, up otherwise. It stays
// between row 1 and the last row: from row 2 upwards it gives 1, and with 40 rows in all, from row
// 38 downwards it gives 39.
long ImportRoster::ScrUD_G1(long rotation)
{
    if (rotation < 1)
        return std::min<long>(Grid1->TopRow() + 3, Grid1->Rows() - 1);
    return std::max<long>(Grid1->TopRow() - 3, 1);
}

// The same step and limits as ScrUD_G1, for the second list.
long ImportRoster::ScrUD_G2(long rotation)
{
    if (rotation < 1)
        return std::min<long>(Grid2->TopRow() + 3, Grid2->Rows() - 1);
    return std::max<long>(Grid2->TopRow() - 3, 1);
}

// Scrolls the list that has the focus, not the one under the pointer. A grid with the header alone
// is left out, since the last row would then be 0 and no data row could be on top.
void ImportRoster::MouseWheel(long rotation)
{
    if (wheelGrid_ == 1 && Grid1->Rows() > 1)
        Grid1->setTopRow(int(ScrUD_G1(rotation)));
    else if (wheelGrid_ == 2 && Grid2->Rows() > 1)
        Grid2->setTopRow(int(ScrUD_G2(rotation)));
}

} // namespace kb
