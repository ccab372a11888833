// The job input form: individual assignments of the current watch.
#include "organization/JobInput.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/OrgPaint.h"
#include "organization/OrgRules.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "core/ColorTable.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kb {

namespace {

// Lets the user assign members to committee positions, find a member's assignments and remove
// them, by editing MemberCom rows with NewOD = FALSE. Form_Load opens the recordsets and picks the
// level; Form_Activate completes the name list at the first show. The choices cascade: level and
// department fill the committees, a committee fills the positions and the grid. Loading holds back
// handlers while code changes the controls. The recordsets gRS, gRS2 and gSquadRS are globals, and
// gRS2 is closed and reopened by both FillGrid and cmdAdd_Click, so nothing may rely on it across
// those calls.
const QString kLevels[] = {QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("N")};

// Builds a captioned box with a row layout that callers extend through layout(). Adding the
// content to the layout also gives it the box as parent, which is why the combos can be created
// without one. A null content leaves the row empty.
QGroupBox* frame(const QString& caption, QWidget* parent, QWidget* content)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 4);
    if (content)
        layout->addWidget(content);
    return box;
}

} // namespace

JobInput::JobInput(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("JobInput"));
    setWindowTitle(QStringLiteral("Organization Assignments"));
    // The order matters: the controls must exist before they are connected, and Form_Load fills
    // and sets them.
    buildControls();
    connectControls();
    Form_Load();
}

JobInput::~JobInput()
{
    Form_Unload();
}

void JobInput::buildControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    FrameLevel = frame(QStringLiteral("1. Level"), Picture1, nullptr);
    const QString tips[] = {QStringLiteral("Squadron level assignments"), QStringLiteral("District level assignments"),
        QStringLiteral("Natiional level assignments")};
    for (int i = 0; i < 3; ++i) {
        // The three buttons share FrameLevel as parent, which makes Qt treat them as one exclusive
        // group.
        optLevel[i] = new QRadioButton(kLevels[i], FrameLevel);
        optLevel[i]->setToolTip(tips[i]);
        FrameLevel->layout()->addWidget(optLevel[i]);
    }
    cmbDept = new DropDownCombo;
    cmbDept->setMinimumWidth(toPixelsX(3800));
    FrameDept = frame(QStringLiteral("2. Department"), Picture1, cmbDept);
    cmbCmtee = new DropDownCombo;
    cmbCmtee->setMinimumWidth(toPixelsX(3600));
    FrameCmtee = frame(QStringLiteral("3. Committee or Individual Position"), Picture1, cmbCmtee);
    cmbPosn = new DropDownCombo;
    cmbPosn->setMinimumWidth(toPixelsX(2600));
    FramePosn = frame(QStringLiteral("4. Position"), Picture1, cmbPosn);
    cmbName = new DropDownCombo;
    cmbName->setMinimumWidth(toPixelsX(3200));
    FrameName = frame(QStringLiteral("5. Add/Find/Remove Member"), Picture1, cmbName);
    cmdAdd = new QPushButton(QStringLiteral("Add"), FrameName);
    cmdAdd->setToolTip(QStringLiteral("Click to assign selected name."));
    cmdFind = new QPushButton(QStringLiteral("Find"), FrameName);
    cmdFind->setToolTip(QStringLiteral("Find committees served on by selected member"));
    cmdRemove = new QPushButton(QStringLiteral("Remove"), FrameName);
    cmdRemove->setToolTip(QStringLiteral("Highlight member on grid, click to remove name."));
    for (QPushButton* b : {cmdAdd, cmdFind, cmdRemove}) {
        // In a QDialog a push button is an auto-default button unless told otherwise, and Enter in
        // another control could then press it.
        b->setAutoDefault(false);
        FrameName->layout()->addWidget(b);
    }
    cmdExit = new QPushButton(QStringLiteral("Close"), Picture1);
    cmdExit->setToolTip(QStringLiteral("Return to organization grid"));
    cmdExit->setAutoDefault(false);
    // Two rows, the choices in their numbered order, so that every frame
    // keeps its width in a window as wide as the main window.
    auto* strip = new QVBoxLayout(Picture1);
    strip->setContentsMargins(6, 4, 6, 4);
    strip->setSpacing(2);
    auto* choices = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> {FrameLevel, FrameDept, FrameCmtee})
        choices->addWidget(w, 0, Qt::AlignTop);
    choices->addStretch();
    auto* member = new QHBoxLayout;
    member->addWidget(FramePosn, 0, Qt::AlignTop);
    member->addWidget(FrameName, 0, Qt::AlignTop);
    member->addWidget(cmdExit, 0, Qt::AlignVCenter);
    member->addStretch();
    strip->addLayout(choices);
    strip->addLayout(member);
    // Measured only after the rows are filled, because the size hint comes from the layout. 1450
    // twips is the least height; larger fonts make the strip taller.
    Picture1->setFixedHeight(std::max(toPixelsY(1450), Picture1->sizeHint().height()));
    Grid = new FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    setMinimumSize(Picture1->minimumSizeHint().width(), Picture1->height() + toPixelsY(1500));
    resize(std::max(Picture1->sizeHint().width(), toPixelsX(13000)), toPixelsY(7200));
}

void JobInput::connectControls()
{
    // Changing the level toggles two buttons, one off and one on. Only the one going on is passed
    // to optLevel_Click, so the lists are refilled once.
    for (int i = 0; i < 3; ++i)
        connect(optLevel[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optLevel_Click(i);
        });
    // currentIndexChanged also fires when code changes the selection. cmdFind_Click relies on this
    // to run the cascade, and the fill methods set Loading to hold it back.
    connect(cmbDept, &QComboBox::currentIndexChanged, this, [this] { cmbDept_Click(); });
    connect(cmbCmtee, &QComboBox::currentIndexChanged, this, [this] { cmbCmtee_Click(); });
    connect(cmbName, &QComboBox::currentIndexChanged, this, [this] { cmbName_Click(); });
    connect(cmbDept, &DropDownCombo::DropDown, this, [this] { SizeComboList(FrameDept, this, cmbDept); });
    connect(cmbCmtee, &DropDownCombo::DropDown, this, [this] { SizeComboList(FrameCmtee, this, cmbCmtee); });
    connect(cmbPosn, &DropDownCombo::DropDown, this, [this] { SizeComboList(FramePosn, this, cmbPosn); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(Grid, &FlexGrid::Click, this, [this] { Grid_Click(); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });
}

void JobInput::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Picture1 and the grid are in no layout of the dialog, so both have to be placed by hand on
    // each resize.
    Picture1->setGeometry(0, 0, width(), Picture1->height());
    placeGrid();
}

void JobInput::placeGrid()
{
    // Under the strip, from the position frame's left as far as the window
    // leaves room, and no lower than the window's bottom (it scrolls).
    if (gridSize_.isEmpty())
        return;
    const int margin = toPixelsX(60);
    const int width = std::min(gridSize_.width(), this->width() - 2 * margin);
    // The inner max keeps the upper bound of clamp from falling below the lower one, which clamp
    // forbids. With a margin of 4, a 1000 pixel window and a 600 pixel grid, left may run from 4
    // to 396; a 1200 pixel grid is cut to 992 and left can only be 4.
    const int left = std::clamp(FramePosn->x(), margin, std::max(margin, this->width() - width - margin));
    const int top = Picture1->height();
    const int height = std::min(gridSize_.height(), this->height() - top - margin);
    Grid->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

void JobInput::information(const QString& text)
{
    MsgBox(text, vbOKOnly | vbInformation);
}

// ------------------------------------------------------------------ opening

void JobInput::Form_Load()
{
    setHourglass(true);
    // The strip stays hidden until Form_Activate has filled the name list.
    Picture1->hide();
    SizeToMain(this);
    Picture1->setGeometry(0, 0, width(), Picture1->height());
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    // Stays true past the end of this method; Form_Activate clears it and also uses it to tell the
    // first show from later ones.
    Loading = true;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        QString sql;
        BuildMemberSQL(7, sql, QString(), 0);
        gRS = gDB->OpenRecordset(sql);
        BuildMemberSQL(3, sql, QString(), 0);
        gSquadRS = gRefDB->OpenRecordset(sql);
        // A caller may ask for a level by leaving S, D or N in gFormResult. Other values fall
        // through to the unit: "MM Only" starts at N, and "District" at S when a squadron filter
        // such as 12 is set but at D when the filter is 0.
        const QString asked = gFormResult;
        if (asked == QLatin1String("S") || asked == QLatin1String("D") || asked == QLatin1String("N"))
            Level = asked;
        else if (gUnitName == QLatin1String("MM Only"))
            Level = QStringLiteral("N");
        else if (gUnitName == QLatin1String("District"))
            Level = gSquadFilterNo != 0 ? QStringLiteral("S") : QStringLiteral("D");
        else
            Level = QStringLiteral("S");
        // Checking a button fires optLevel_Click, which returns at once because Loading is set;
        // Level already holds the right value.
        for (int i = 0; i < 3; ++i)
            optLevel[i]->setChecked(kLevels[i] == Level);
        optLevel[0]->setEnabled(Level != QLatin1String("D"));
        // The order by Pos_Code is part of the data format: FillcmbPosn matches the n-th row with
        // the n-th character of a committee's mask.
        posRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommPos ORDER BY Pos_Code"));
        if (!IsEmptyRS(posRS_))
            posRS_->MoveLast();
        FillcmbDept();
        setCaption();
        GridLayout();
    } catch (const Error&) {
        // A failure can't close the form from within its constructor, so it is noted here and
        // Form_Activate hides the form when it is shown.
        loadFailed_ = true;
        GeneralError(QStringLiteral("Job input, form load"));
    }
    setHourglass(false);
}

// Needs gSquadRS open. Where no branch sets a title, as for "MM Only" or a squadron number that
// isn't found, the constructor's title stays.
void JobInput::setCaption()
{
    const QString head = QStringLiteral("Organization Assignments, ");
    if (gUnitName == QLatin1String("District")) {
        if (gSquadFilterNo == 0) {
            setWindowTitle(head + gUnitKind.trimmed() + QStringLiteral(" records"));
            return;
        }
        gSquadRS->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(gSquadFilterNo)});
        if (!gSquadRS->NoMatch())
            setWindowTitle(head + FieldText(gSquadRS, QStringLiteral("Squad_Name")) + QStringLiteral(" records from ")
                + gUnitKind.trimmed());
    } else if (gUnitName != QLatin1String("MM Only")) {
        setWindowTitle(head + gUnitName + QStringLiteral(" records"));
    }
}

// Called at each show, but does its work only once, since Loading is false from the end of the
// first call.
void JobInput::Form_Activate()
{
    if (!Loading)
        return;
    if (loadFailed_ || IsEmptyRS(gRS)) {
        Loading = false;
        hide();
        return;
    }
    setHourglass(true);
    try {
        FillNameCombo(MemberIDs, cmbName);
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(gMemID)});
        if (gRS->NoMatch())
            gRS->MoveFirst();
        // MemberIDs is counted from 1 and the combo from 0: a member at MemberIDs[3] is combo
        // entry 2. Zero means that the member isn't listed, and the selection is then left alone.
        const int entry = cmbName_ID(gMemID);
        if (entry > 0)
            cmbName->setCurrentIndex(entry - 1);
        if (gMemID == 0 && MemberIDs.size() > 1)
            gMemID = MemberIDs[1];
    } catch (const Error&) {
        GeneralError(QStringLiteral("Job input, form load"));
    }
    Picture1->show();
    setHourglass(false);
    Loading = false;
}

void JobInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void JobInput::Form_Unload()
{
    // Some of these may be closed already, as cmdAdd_Click leaves gRS2, so errors from a second
    // Close are skipped. The loop goes through pointers to reach both the form's own recordsets
    // and the global ones.
    for (jet::RecordsetPtr* rs : {&posRS_, &cmteRS_, &findRS_, &gRS2, &gSquadRS})
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    CloseDBObjects();
}

void JobInput::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, 19);
}

void JobInput::keyPressEvent(QKeyEvent* event)
{
    // Only F1 is taken here. Other keys must reach QDialog, which handles Escape and Enter.
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void JobInput::cmdExit_Click()
{
    // Hiding a QDialog ends its modal loop. The recordsets stay open until the destructor runs
    // Form_Unload.
    hide();
}

void JobInput::Paintcontrols()
{
    PaintBackground(this, gColorPanelBack);
    PaintBackground(Picture1, gColorControlBack);
    for (QGroupBox* box : {FrameLevel, FrameDept, FrameCmtee, FramePosn, FrameName})
        PaintFrame(box, gColorFrameBack, gColorFrameText);
    for (QPushButton* b : {cmdAdd, cmdFind, cmdExit})
        PaintButton(b, gColorControlBack);
    for (QRadioButton* option : optLevel)
        PaintBackground(option, gColorFrameBack);
    PaintGrid(Grid, gColorPanelBack, gColorGridFixed);
}

// ------------------------------------------------------------------ lists

void JobInput::optLevel_Click(int Index)
{
    if (Loading)
        return;
    Level = kLevels[Index];
    // The committee list depends on the level too, so it is rebuilt, unless no department has been
    // chosen yet.
    if (cmbDept->currentIndex() >= 0)
        FillcmbCmtee();
    // A started search belongs to the old level, so the next click must begin a new one.
    cmdFind->setText(QStringLiteral("Find"));
}

void JobInput::cmbDept_Click()
{
    FillcmbCmtee();
}

void JobInput::cmbCmtee_Click()
{
    // FillcmbCmtee empties and refills this combo with Loading set and then lays out the grid
    // itself, so its index changes are ignored here.
    if (Loading)
        return;
    FillcmbPosn();
    GridLayout();
}

void JobInput::cmbName_Click()
{
    cmdFind->setText(QStringLiteral("Find"));
}

void JobInput::FillcmbDept()
{
    const jet::RecordsetPtr departments
        = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDept ORDER BY Dep_Code"));
    const bool wasLoading = Loading;
    Loading = true;
    cmbDept->clear();
    DeptCodes.clear();
    // DeptCodes runs parallel to the combo, so an index into one is valid for the other. At most
    // eight departments are taken.
    for (; !departments->EOF_() && DeptCodes.size() < 8; departments->MoveNext()) {
        cmbDept->addItem(FieldText(departments, QStringLiteral("Dep_Title")));
        DeptCodes << FieldText(departments, QStringLiteral("Dep_Code"));
    }
    departments->Close();
    // Qt selects the first item added to an empty combo, so the selection has to be taken back for
    // the form to open with no department chosen.
    cmbDept->setCurrentIndex(-1);
    // The former value is restored rather than false, because Form_Load calls this while it is
    // still loading itself.
    Loading = wasLoading;
}

void JobInput::FillcmbCmtee()
{
    // Each step goes on after an error; the first error is shown at the end.
    std::exception_ptr firstError;
    const auto step = [&](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const Error&) {
            if (!firstError)
                firstError = std::current_exception();
        }
    };
    if (cmteRS_)
        skipErrors([this] { cmteRS_->Close(); });
    // Dropped after closing, so that a failing query below leaves a null pointer and not a closed
    // recordset.
    cmteRS_.reset();
    const bool wasLoading = Loading;
    Loading = true;
    cmbCmtee->clear();
    CmteCodes.clear();
    CmteMasks.clear();
    // Positions belong to a committee, so they are emptied with the committee list and come back
    // when one is chosen.
    cmbPosn->clear();
    PosCodes.clear();
    PosTitles.clear();
    // The digit is taken from the place in the list, not from DeptCodes: the third department,
    // index 2, gives '3'. This relies on the departments being numbered from 1 without gaps in
    // Dep_Code order.
    const QString digit = QString::number(cmbDept->currentIndex() + 1);
    step([&] {
        // The level picks the column to test. For the third department at level D the conditions
        // are Left(Com_Code,1) = '3' AND Level_D = TRUE.
        cmteRS_ = gDB->OpenRecordset(QStringLiteral("SELECT Com_Code, Com_Mask, Com_Title FROM ")
            + QStringLiteral("CommDesc WHERE Left(Com_Code,1) = '") + digit + QStringLiteral("'")
            + QStringLiteral(" AND Level_") + Level + QStringLiteral(" = TRUE") + QStringLiteral(" ORDER BY Com_Title"));
        for (; !cmteRS_->EOF_(); cmteRS_->MoveNext()) {
            cmbCmtee->addItem(FieldText(cmteRS_, QStringLiteral("Com_Title")));
            CmteCodes << FieldText(cmteRS_, QStringLiteral("Com_Code"));
            CmteMasks << FieldText(cmteRS_, QStringLiteral("Com_Mask"));
        }
    });
    cmbCmtee->setCurrentIndex(-1);
    Loading = wasLoading;
    // No committee is selected at this point, so this empties the grid down to its headings. It
    // runs even if the query failed, so that no rows of the former committee stay on view.
    step([this] { GridLayout(); });
    if (firstError) {
        // The kept exception is thrown again so that GeneralError is called from within a handler,
        // as in the other methods.
        try {
            std::rethrow_exception(firstError);
        } catch (const Error&) {
            GeneralError(QStringLiteral("Job input FillcmbCmtee "));
        }
    }
}

void JobInput::FillcmbPosn()
{
    const int chosen = cmbCmtee->currentIndex();
    // The index is -1 while no committee is chosen; the positions are then left as they are.
    if (chosen < 0 || chosen >= CmteMasks.size())
        return;
    const QString mask = CmteMasks.at(chosen);
    cmbPosn->clear();
    PosCodes.clear();
    PosTitles.clear();
    skipErrors([&] {
        posRS_->MoveFirst();
        for (int k = 0; !posRS_->EOF_(); ++k, posRS_->MoveNext()) {
            // Character k of the mask says whether the k-th CommPos row is open to this committee:
            // "1010" offers the first and third positions. Past the end of a short mask mid()
            // gives an empty string, so the remaining positions are left out.
            if (mask.mid(k, 1) != QLatin1String("1"))
                continue;
            const QString title = FieldText(posRS_, QStringLiteral("Pos_Title"));
            cmbPosn->addItem(title);
            PosTitles << title;
            PosCodes << FieldText(posRS_, QStringLiteral("Pos_Code"));
        }
        cmbPosn->setCurrentIndex(cmbPosn->count() > 0 ? 0 : -1);
    });
}

// Extends a statement that already has a WHERE condition and ends in a space; it leaves a trailing
// space for an ORDER BY.
void JobInput::SQLcommon(QString& sql) const
{
    sql += QStringLiteral("AND SDN = '") + Level + QStringLiteral("' ");
    if (gSquadFilterNo > 0) {
        const QString n = QString::number(gSquadFilterNo);
        // Rows that cmdAdd_Click adds at levels D and N have Sqd_No 0 and name no squadron. With
        // filter 12 such a row is kept only if the member also has some MemberCom row with Sqd_No
        // 12; rows of other squadrons are dropped.
        sql += QStringLiteral("AND Mem_ID IN ") + QStringLiteral("(SELECT DISTINCTROW Mem_ID FROM MemberCom ")
            + QStringLiteral("WHERE Sqd_No= ") + n + QStringLiteral(") ") + QStringLiteral("AND (Sqd_No = ") + n
            + QStringLiteral(" OR Sqd_No = 0) ");
    }
    sql += QStringLiteral("AND NewOD = FALSE ");
}

// Returns the place in MemberIDs, counted from 1, or 0 if the member isn't there. If an ID occurs
// twice the last place is returned.
int JobInput::cmbName_ID(long memId) const
{
    int found = 0;
    for (size_t i = 1; i < MemberIDs.size(); ++i)
        if (MemberIDs[i] == memId)
            found = static_cast<int>(i);
    return found;
}

long JobInput::chosenMember() const
{
    // The same shift by one as in cmbName_ID: combo entry 2 is MemberIDs[3]. With nothing selected
    // the index is -1 + 1 = 0, and an index past the end gives 0 instead of reading outside the
    // vector.
    const size_t index = static_cast<size_t>(cmbName->currentIndex() + 1);
    return index < MemberIDs.size() ? MemberIDs[index] : 0;
}

// ------------------------------------------------------------------ the grid

void JobInput::GridLayout()
{
    Grid->hide();
    Grid->Clear();
    placeGrid();
    Grid->setCols(5);
    Grid->setRows(2);
    Grid->setFixedRows(1);
    Grid->setFixedCols(3);
    const QFontMetrics metrics(Grid->font());
    const auto textWidth = [&](int letters) { return toTwipsX(metrics.horizontalAdvance(QString(letters, u'O'))); };
    // Columns 0 and 1 have no width but are still filled: Grid_Click reads the member's ID from
    // the first, and cmdRemove_Click reads both.
    const int widths[] = {0, 0, textWidth(20), textWidth(25), textWidth(20)};
    const QString headers[] = {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Committee Position"),
        QStringLiteral("Assigned Member"), QStringLiteral("Squadron")};
    for (int c = 0; c < 5; ++c) {
        Grid->setColWidth(c, widths[c]);
        Grid->setTextMatrix(0, c, headers[c]);
    }
    Grid->setColAlignment(2, flexAlignRightCenter);
    int height = 0;
    for (int r = 0; r < Grid->Rows(); ++r)
        height += Grid->RowHeight(r) + 1;
    // Adds up the three visible columns and leaves room for the scroll bar and the frame, so that
    // a scroll bar doesn't cover the last column.
    gridSize_ = QSize(toPixelsX(widths[2] + widths[3] + widths[4] + 20)
            + Grid->verticalScrollBar()->sizeHint().width() + 2 * Grid->frameWidth() + 2,
        toPixelsY(height) + 2);
    // The call near the top could only use the former size; this one applies the size just worked
    // out.
    placeGrid();
    Grid->setRow(1);
    Grid->setCol(3);
    Grid->setColSel(4);
    if (cmbCmtee->currentIndex() >= 0)
        FillGrid();
    Grid->show();
}

void JobInput::FillGrid()
{
    // Each way out of this method has to show the grid again, including the early return and the
    // error handler.
    Grid->hide();
    if (gRS2)
        skipErrors([] { gRS2->Close(); });
    try {
        const int dept = cmbDept->currentIndex();
        const int cmtee = cmbCmtee->currentIndex();
        QString sql = QStringLiteral("SELECT * FROM MemberCom ") + QStringLiteral("WHERE Department = '")
            + DeptCodes.value(dept) + QStringLiteral("' ") + QStringLiteral("AND Committee = '")
            + CmteCodes.value(cmtee) + QStringLiteral("' ");
        SQLcommon(sql);
        sql += QStringLiteral("ORDER BY Position");
        gRS2 = gDB->OpenRecordset(sql);
        if (IsEmptyRS(gRS2)) {
            Grid->show();
            return;
        }
        // A DAO recordset counts only the records visited so far, so RecordCount is complete only
        // after MoveLast. One row is added for the headings.
        gRS2->MoveLast();
        Grid->setRows(gRS2->RecordCount() + 1);
        const long chosen = chosenMember();
        int noted = 0;
        int row = 1;
        for (gRS2->MoveFirst(); !gRS2->EOF_(); gRS2->MoveNext()) {
            const long id = gRS2->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
            gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(id)});
            if (gRS->NoMatch()) {
                // An assignment whose member isn't in gRS gets no row, and the spare one is taken
                // off: three records with one unknown member go from 4 rows to 3. The lower limit
                // of 2 keeps one row below the headings.
                Grid->setRows(std::max(2, Grid->Rows() - 1));
                continue;
            }
            if (id == chosen)
                noted = row;
            const QString position = FieldText(gRS2, QStringLiteral("Position"));
            Grid->setTextMatrix(row, 0, QString::number(id));
            // cmdRemove_Click takes this code apart again to find the record, so both must agree
            // on its form.
            Grid->setTextMatrix(row, 1,
                OfficeCode(FieldText(gRS2, QStringLiteral("Department")), position,
                    FieldText(gRS2, QStringLiteral("Committee"))));
            posRS_->FindFirst(QStringLiteral("Pos_Code = ?"), {position});
            Grid->setTextMatrix(row, 2, posRS_->NoMatch() ? QString() : FieldText(posRS_, QStringLiteral("Pos_Title")));
            Grid->setTextMatrix(row, 3,
                FieldText(gRS, QStringLiteral("Last")) + QStringLiteral(", ") + FieldText(gRS, QStringLiteral("First")));
            // The squadron shown is the one in the member's own record, not the Sqd_No of the
            // assignment.
            gSquadRS->FindFirst(QStringLiteral("Squad_No = ?"),
                {QVariant::fromValue(static_cast<long>(Val(FieldText(gRS, QStringLiteral("Squadron")))))});
            Grid->setTextMatrix(row, 4, gSquadRS->NoMatch() ? QString() : FieldText(gSquadRS, QStringLiteral("Squad_Name")));
            ++row;
        }
        int height = 0;
        for (int r = 0; r < Grid->Rows(); ++r)
            height += Grid->RowHeight(r) + 1;
        Grid->setHeight(height + 50 + toTwipsY(2));
        // The chosen member's row is selected if there is one, which is how a search result shows
        // up in the grid; otherwise the first row is.
        Grid->setRow(noted > 0 ? noted : 1);
        Grid->setCol(3);
        Grid->setColSel(4);
        Grid->show();
    } catch (const Error&) {
        Grid->show();
        GeneralError(QStringLiteral("Job input FillGrid"));
    }
}

void JobInput::Grid_Click()
{
    if (Grid->Col() != 3)
        return;
    // The leading zero turns an empty cell into 0. cmbName_ID then finds no entry and the name
    // selection stays.
    const long id = static_cast<long>(Val(QStringLiteral("0") + Grid->TextMatrix(Grid->Row(), 0)));
    const int entry = cmbName_ID(id);
    if (entry > 0)
        cmbName->setCurrentIndex(entry - 1);
}

void JobInput::Grid_SelChange()
{
    CollapseRowSel(Grid);
}

// ------------------------------------------------------------------ commands

void JobInput::cmdAdd_Click()
{
    if (gRS2)
        skipErrors([] { gRS2->Close(); });
    try {
        const int dept = cmbDept->currentIndex();
        const int cmtee = cmbCmtee->currentIndex();
        if (dept < 0 || cmtee < 0) {
            information(QStringLiteral("No committee selected"));
            return;
        }
        if (cmbPosn->currentIndex() < 0) {
            information(QStringLiteral("Please select a committee position from list box"));
            return;
        }
        const long memId = chosenMember();
        // The code lists run parallel to the combos, so the checks for an index of -1 above must
        // come before these lookups.
        const QString committee = CmteCodes.at(cmtee);
        const QString department = DeptCodes.at(dept);
        const QString position = PosCodes.at(cmbPosn->currentIndex());
        QString reason;
        if (!CheckElected(static_cast<int>(Val(department)), committee, memId, reason)) {
            information(reason + QStringLiteral(" Members cannot hold elective office"));
            return;
        }
        // The position is left out of the test, so a member can hold only one position on a
        // committee at a level. At level S with a squadron filter the squadron is tested too, and
        // the same committee in another squadron is no obstacle.
        QString sql = QStringLiteral("SELECT * FROM MemberCom ") + QStringLiteral("WHERE Mem_ID = ")
            + QString::number(memId) + QStringLiteral(" ") + QStringLiteral("AND Committee = '") + committee
            + QStringLiteral("' ") + QStringLiteral("AND Department = '") + department + QStringLiteral("' ")
            + QStringLiteral("AND SDN = '") + Level + QStringLiteral("' ") + QStringLiteral("AND NewOD = FALSE ");
        if (Level == QLatin1String("S") && gSquadFilterNo > 0)
            sql += QStringLiteral("AND Sqd_No = ") + QString::number(gSquadFilterNo);
        gRS2 = gDB->OpenRecordset(sql);
        if (!IsEmptyRS(gRS2)) {
            information(QStringLiteral("Member already serves on this committee"));
            return;
        }
        long squadron = 0;
        // With filter 12 a level S row gets 12, and without a filter it gets gSquadNo. Rows of the
        // other levels get 0, the value SQLcommon lets through for a filtered squadron.
        if (Level == QLatin1String("S"))
            squadron = gSquadFilterNo > 0 ? gSquadFilterNo : gSquadNo;
        // The empty result of the duplicate check doubles as the recordset the new row is added
        // through, so it must still be open here.
        gRS2->AddNew();
        gRS2->Fields(QStringLiteral("Mem_ID")) = QVariant::fromValue(memId);
        gRS2->Fields(QStringLiteral("SDN")) = Level;
        gRS2->Fields(QStringLiteral("Committee")) = committee;
        gRS2->Fields(QStringLiteral("Department")) = department;
        gRS2->Fields(QStringLiteral("Position")) = position;
        gRS2->Fields(QStringLiteral("NewOD")) = false;
        gRS2->Fields(QStringLiteral("HQ_OD")) = false;
        gRS2->Fields(QStringLiteral("Sqd_No")) = QVariant::fromValue(squadron);
        gRS2->Update();
        gDBchanged = true;
        // FillGrid closes this recordset and opens its own in gRS2, so the Close below acts on
        // that one.
        FillGrid();
        skipErrors([] { gRS2->Close(); });
    } catch (const Error&) {
    }
}

void JobInput::cmdFind_Click()
{
    try {
        // The button's caption holds the state of the search: "Find" starts a new one, "Next" goes
        // on in findRS_. The search has a recordset of its own because showing a hit runs
        // FillGrid, which reopens gRS2.
        if (cmdFind->text() == QLatin1String("Find")) {
            if (findRS_)
                skipErrors([this] { findRS_->Close(); });
            QString sql = QStringLiteral("SELECT * FROM MemberCom ") + QStringLiteral("WHERE Mem_ID = ")
                + QString::number(chosenMember()) + QStringLiteral(" ");
            SQLcommon(sql);
            sql += QStringLiteral("ORDER BY Department, Committee, Position");
            findRS_ = gDB->OpenRecordset(sql);
            if (IsEmptyRS(findRS_)) {
                findRS_->Close();
                findRS_.reset();
                information(QStringLiteral("No ") + Level + QStringLiteral(" level assignments found."));
                return;
            }
            findRS_->MoveLast();
            if (findRS_->RecordCount() > 1)
                cmdFind->setText(QStringLiteral("Next"));
            findRS_->MoveFirst();
        }
        if (!findRS_ || findRS_->EOF_()) {
            cmdFind->setText(QStringLiteral("Find"));
            return;
        }
        // The order is essential. Choosing the department refills CmteCodes, and choosing the
        // committee refills PosCodes, so each index can be looked up only after the selection
        // before it has been made.
        const int dept = DeptCodes.indexOf(FieldText(findRS_, QStringLiteral("Department")));
        if (dept >= 0)
            cmbDept->setCurrentIndex(dept);
        const int cmtee = CmteCodes.indexOf(FieldText(findRS_, QStringLiteral("Committee")));
        if (cmtee >= 0)
            cmbCmtee->setCurrentIndex(cmtee);
        const int position = PosCodes.indexOf(FieldText(findRS_, QStringLiteral("Position")));
        if (position >= 0)
            cmbPosn->setCurrentIndex(position);
        findRS_->MoveNext();
        // With two assignments the first click shows one and leaves "Next"; the second shows the
        // other, reaches the end and sets "Find", so a third click searches afresh.
        if (findRS_->EOF_())
            cmdFind->setText(QStringLiteral("Find"));
    } catch (const Error&) {
    }
}

void JobInput::cmdRemove_Click()
{
    try {
        const int row = Grid->Row();
        const long memId = static_cast<long>(Val(Grid->TextMatrix(row, 0)));
        const QString office = Grid->TextMatrix(row, 1);
        // An empty row has no ID and no code. The length test also makes sure that the department
        // and position characters taken below exist.
        if (memId == 0 || office.size() < 4)
            return;
        const jet::RecordsetPtr jobs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE Mem_ID = ")
            + QString::number(memId) + QStringLiteral(" AND NewOD = FALSE"));
        QString criteria = QStringLiteral("Department = ? AND Position = ? AND Committee = ? AND SDN = ?");
        // The first character of the code is the department and the second the position;
        // CommitteeOfOffice gets the committee from the whole code.
        QVariantList values {office.left(1), office.mid(1, 1), CommitteeOfOffice(office), Level};
        if (Level == QLatin1String("S") && gSquadFilterNo > 0) {
            criteria += QStringLiteral(" AND Sqd_No = ?");
            values << QVariant::fromValue(gSquadFilterNo);
        }
        bool removed = false;
        // After Delete the current record is gone, so the search starts again from the beginning
        // until nothing matches. Duplicate rows of the same assignment are thus removed together.
        for (jobs->FindFirst(criteria, values); !jobs->NoMatch(); jobs->FindFirst(criteria, values)) {
            jobs->Delete();
            removed = true;
        }
        jobs->Close();
        if (removed) {
            gDBchanged = true;
            // FillGrid alone wouldn't do: it returns early when no assignments are left, and the
            // removed row would stay on view. GridLayout clears the grid first and then fills it.
            GridLayout();
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Job input, Remove"));
    }
}

} // namespace kb
