// The communications grid: controls, load, column layout, fill, row
// changes, header sort, modes and colours. Editing is in CommGridEdit.cpp,
// the tools in CommGridTools.cpp.
#include "members/CommGrid.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/LoadingCount.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "members/GridDisplay.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kb {

namespace {

// Builds the tool strip, describes the columns, fills one row per selected member and keeps the
// buttons in step with the current cell. Form_Load prepares the columns, and FillGrid later reads
// the members from gRS. ShowMemberColumns turns record values into cell text through a reader
// function, so the same rules serve a fill from gRS and a repaint of one row from gMemOrig.
// EditMode and GridMode work as a pair: the first shuts the tools off while a cell is open, the
// second brings them back to suit the current cell.
constexpr long kHelpTopic = 8;

// One entry per column from colPhone on, found by column minus colPhone: colEmail is 8, so it
// takes entry 2, with seed 19 and "T40". A new column needs its entry at the matching place.
struct ColumnSpec {
    // How many letters "O" make up the column's title text in State.Titles.
    int seed;
    const char* typeCode;
};
// Width seeds and type codes of columns 6 to 15.
constexpr ColumnSpec kColumns[] = {{9, "T10"}, {9, "T10"}, {19, "T40"}, {5, ""}, {9, "T10"}, {4, "T5"},
    {3, ""}, {9, "T10"}, {9, "T9"}, {7, "T7"}};

} // namespace

// Decides which columns are edited as digits, sorted as phones and open to an area-code change. A
// further phone column also needs a case in phoneField and in StoreCell.
bool CommGrid::IsPhoneColumn(int column)
{
    return column == colPhone || column == colFax || column == colBusPhone || column == colCellPhone;
}

CommGrid::CommGrid(QWidget* parent)
    : MemberGrid(QStringLiteral("CommGrid"), QStringLiteral("Comm grid"),
        QStringLiteral("KORV SQUADRON DATABASE, Communications Central"), kHelpTopic, parent)
{
    // Form_Load hides, clears and disables controls, so they have to exist first.
    buildControls();
    Form_Load();
}

CommGrid::~CommGrid() = default;

void CommGrid::buildControls()
{
    Frame5 = addFrame(QStringLiteral("Bad Email Codes"), 1);
    cmdBadEM = addFrameButton(
        Frame5, QStringLiteral("Test Details"), QStringLiteral("What the email status codes mean"));
    txtFind->setToolTip(QStringLiteral("Search last name"));
    Frame4 = addFrame(QStringLiteral("Area Code"));
    Frame4->setToolTip(
        QStringLiteral("Type new area code in box, tag affectd records, select column and click OK"));
    AreaCode = new QLineEdit(Frame4);
    AreaCode->setObjectName(QStringLiteral("AreaCode"));
    AreaCode->setMaxLength(3);
    AreaCode->setFixedWidth(40);
    Frame4->layout()->addWidget(AreaCode);
    cmdAreaCode = addFrameButton(Frame4, QStringLiteral("GO"),
        QStringLiteral(
            "Type new Area Code into text box, tag records to be changed, select column and click GO"));
    // The number in each entry is the button's index in cmdTag: Grid_RowColChange addresses
    // cmdTag[3] and cmdTag[6], and Paintcontrols runs from 1 to 6.
    Frame3 = addTagFrame(QStringLiteral("Tagged Records"),
        {{1, "TA", "Tag all records"}, {2, "CA", "Clear all tags"},
            {3, "C2T", "Add selected column entries to tag list"}, {4, "IT", "Invert tags"},
            {5, "E-mail", "E-mail all tagged records having e-mail address"},
            {6, "T", "Tag / Untag current record."}});
    cmdRefresh = addButton(Picture1, QStringLiteral("Refresh"), QStringLiteral("Resize columns "));
    strip()->addWidget(cmdRefresh);
    Frame2 = addFrame(QStringLiteral("Dial Phone or Open Email Message Pad "));
    Frame2->setToolTip(QStringLiteral("Click on Email address to open client"));
    cmdDial = addFrameButton(Frame2, QStringLiteral("Dial"), QStringLiteral("Dial selected phone"));
    Label1 = new QLabel(Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setToolTip(QStringLiteral("Click here to open E-mail"));
    Label1->setMinimumWidth(180);
    // A QLabel does not paint its own background unless told to, so the white set below would not
    // show without this.
    Label1->setAutoFillBackground(true);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(pal);
    Label1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; the click is picked up in eventFilter.
    Label1->installEventFilter(this);
    Frame2->layout()->addWidget(Label1);
    strip()->addStretch(1);
    QPalette editPal = EditText->palette();
    editPal.setColor(QPalette::Base, colorFromNumber(RGB(255, 192, 192)));
    EditText->setPalette(editPal);

    setKeyFilter(AreaCode, [](int& key) { KeyDigits(key, false); });
    connect(cmdAreaCode, &QPushButton::clicked, this, [this] { ChangeAreaCode(); });
    connect(cmdDial, &QPushButton::clicked, this, [this] { cmdDial_Click(); });
    connect(cmdBadEM, &QPushButton::clicked, this, [this] { cmdBadEM_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(Grid, &FlexGrid::Scroll, this, [this] { Grid_Scroll(); });
}

void CommGrid::Form_Load()
{
    try {
        StartLoad();
        OpenGridSources(QStringLiteral("SELECT * FROM FieldNames WHERE (FieldNames.GridLocation = 'Comm' "
                                       "OR FieldNames.GridLocation = 'Comm2') ORDER BY GridOrder "));
        LoadFields();
        OrderText = QStringLiteral("Last, First");
    } catch (const Error&) {
        GeneralError(QStringLiteral("Comm grid, form load"));
        LoadFailed = true;
    }
    // From here on the steps run after a failed load too, so the form ends in the same state
    // either way and LoadFailed alone tells the difference.
    EditText->setVisible(false);
    GridMode();
    Label1->clear();
    cmdDial->setEnabled(false);
    FirstActivation = true;
    Grid->setVisible(false);
    Picture1->setVisible(false);
    setHourglass(false);
}

void CommGrid::LoadFields()
{
    StartColumns(colCount, colCount + 1);
    FormatString += QStringLiteral("|<O");
    Captions[colSwap] = QStringLiteral("Swap");
    State.Titles[colSwap] = QString(5, u'O');
    // Must come before the two assignments below, which replace what the dictionary gave for those
    // columns.
    ReadDictionaryColumns(colPhone, colCallSign, QStringLiteral("communications"));
    // These two show their own columns whatever the dictionary names.
    FieldNames[colMmsi] = QStringLiteral("mmsinum");
    FieldNames[colCallSign] = QStringLiteral("CallSign");
    for (int c = colPhone; c <= colCallSign; ++c) {
        State.Titles[c] = QString(kColumns[c - colPhone].seed, u'O');
        TypeCodes[c] = QString::fromLatin1(kColumns[c - colPhone].typeCode);
    }
}

bool CommGrid::FillGrid()
{
    BeginFill(true);
    if (!OpenMemberSelection())
        return false;
    const long count = gRS->RecordCount();
    StartFill(count);
    // Pink heads the two columns whose values Enter cannot change, yellow the tag and swap
    // columns, where Enter acts without any typing, and green the others.
    for (int c = colCert; c < colCount; ++c) {
        if (c == colCert || c == colEmailOK)
            ColorHeader(c, gColorCellPink);
        else if (c == colTag || c == colSwap)
            ColorHeader(c, gColorCellYellow, gColorCellText);
        else
            ColorHeader(c, gColorCellGreen);
    }
    const auto read = [](const QString& name) { return FieldText(gRS, name); };
    LoadingCount loading(*this, QStringLiteral("Loading grid "), Signed);
    gRS->MoveFirst();
    // Stops at the count or at the end of the records, whichever comes first, so a count that is
    // too high does not read past the last member.
    for (int r = 1; r <= count && !gRS->EOF_(); ++r, gRS->MoveNext()) {
        FillFixedColumns(r);
        ShowMemberColumns(r, read);
        loading.row(r);
    }
    loading.end();
    // A member whose swap cell shows "A" is marked from colSwap to colCellPhone, columns 5 to 13;
    // the MMSI number and call sign keep their plain colour.
    for (int r = 1; r <= count; ++r) {
        if (Grid->TextMatrix(r, colSwap) == QLatin1String("A"))
            PaintRowCells(r, colSwap, colCellPhone, gColorCellMark);
    }
    FinishFill();
    return true;
}

void CommGrid::ShowMemberColumns(int r, const std::function<QString(const QString& field)>& field)
{
    const auto put = [&](int c, const QString& text) {
        Grid->setTextMatrix(r, c, text);
        ColWidthTest(text, c);
    };
    const bool dual = FlagDisplay(field(QStringLiteral("SB_Status"))) == QLatin1String("Y");
    // Only a member with SB_Status set shows a letter here; for the others the cell stays blank
    // whatever SB_Where holds.
    Grid->setTextMatrix(r, colSwap, dual ? field(QStringLiteral("SB_Where")).toUpper() : QString());
    // The column order matters: the status code reads the e-mail cell, and the extension and flag
    // read the business phone cell, all already filled for this row. Taken in another order they
    // would be judged by the cell's former content.
    for (int c = colPhone; c <= colCallSign; ++c) {
        const QString value = field(FieldNames[c]);
        const bool noBusPhone = Grid->TextMatrix(r, colBusPhone).isEmpty();
        switch (c) {
        case colEmailOK:
            put(c, EmailStatusDisplay(value, Grid->TextMatrix(r, colEmail)));
            break;
        case colBusExt:
            put(c, noBusPhone || Val(value) == 0 ? QString() : value);
            break;
        case colPhonetag:
            // Compared as text because the flag is a letter: Val of "Y" is 0, so a number test
            // like the one for the extension would blank it.
            put(c, noBusPhone || value == QLatin1String("0") ? QString() : value);
            break;
        case colMmsi:
            // The whole-number cast keeps all digits: 123456789 as a double would print as
            // "1.23457e+08".
            put(c, Val(value) == 0 ? QString() : QString::number(static_cast<qint64>(Val(value))));
            break;
        case colEmail:
        case colCallSign:
            put(c, value);
            break;
        default:
            put(c, PhoneDisplay(value));
            break;
        }
    }
}

void CommGrid::ShowStoredRow(int r)
{
    // ShowMemberColumns starts at colSwap, so the tag is put back separately.
    Grid->setTextMatrix(r, colTag, gMemOrig.Tag ? QStringLiteral("*") : QString());
    ShowMemberColumns(r, [](const QString& name) { return RecordText(gMemOrig, name); });
}

void CommGrid::Grid_RowColChange()
{
    if (!State.Ready)
        return;
    EditText->setVisible(false);
    SelectMemberRow(State.MemIDs, State.Criteria, State.Found, Grid, EditText);
    GridMode();
    EnableIfCol(Grid, cmdTag[3], colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
    // GridMode has just enabled dialling for any filled phone cell. It is switched off again here
    // so that the stricter test below, a number other than 0, decides.
    cmdDial->setEnabled(false);
    Label1->clear();
    const int col = Grid->Col();
    const QString cell = TrimBlanks(Grid->Text());
    if ((col == colPhone || col == colBusPhone || col == colCellPhone) && Val(cell) != 0)
        cmdDial->setEnabled(true);
    else if (col == colEmail && IsEmailValid(cell))
        Label1->setText(cell);
}

void CommGrid::Grid_Scroll()
{
    // The box lies over the grid and does not move with the cells, so after scrolling it would
    // cover the wrong one.
    EditText->setVisible(false);
}

void CommGrid::SortByHeader(int column)
{
    if (column == colSquadron)
        SortText(colSquadron, colName);
    else if (IsPhoneColumn(column))
        SortPhoneColumn(Grid, column, State, SortAscending, colId, 1);
    else if (column == colMmsi)
        SortNumberColumn(Grid, column, 0, State, SortAscending, colId, 1);
    else
        SortText(column);
}

void CommGrid::EditMode()
{
    // With the tools off, no button can change the record or move the row while a cell is open.
    cmdRefresh->setEnabled(false);
    for (QGroupBox* frame : {Frame2, Frame3, Frame4})
        EnableControls(this, frame, false);
}

void CommGrid::GridMode()
{
    cmdRefresh->setEnabled(true);
    for (QGroupBox* frame : {Frame2, Frame3, Frame4})
        EnableControls(this, frame, true);
    // Frame2 holds both the dial button and the address label, so enabling the frame turned them
    // on; each is now allowed only on a filled cell of its own kind. The fax column never enables
    // dialling.
    cmdDial->setEnabled(false);
    Label1->setEnabled(false);
    const int col = Grid->Col();
    const bool filled = !TrimBlanks(Grid->Text()).isEmpty();
    if ((col == colPhone || col == colBusPhone || col == colCellPhone) && filled)
        cmdDial->setEnabled(true);
    if (col == colEmail && filled)
        Label1->setEnabled(true);
}

void CommGrid::Paintcontrols()
{
    for (QWidget* w :
        std::initializer_list<QWidget*> {this, Picture1, Frame1, Frame2, Frame3, Frame4, Frame5, cmdClose})
        PaintBack(w, gColorPanelBack);
    Grid->setBackColorBkg(gColorPanelBack);
    Grid->setBackColorFixed(gColorGridFixed);
    for (int i = 1; i <= 6; ++i)
        PaintBack(cmdTag[i], gColorControlBack);
    for (QWidget* w : std::initializer_list<QWidget*> {cmdDial, cmdAreaCode, cmdRefresh, cmdBadEM})
        PaintBack(w, gColorControlBack);
}

bool CommGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        // The filter sees the event before the label does, so the label's disabled state has to be
        // checked by hand.
        if (Label1->isEnabled())
            Label1_Click();
        return true;
    }
    return MemberGrid::eventFilter(watched, event);
}

} // namespace kb
