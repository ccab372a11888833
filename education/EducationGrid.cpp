// The shared frame of the grade and history grids: tool strip, load and
// unload, member selection, standard columns, tag toggle, header sort,
// find box and wheel.
#include "education/EducationGrid.h"

#include "core/ColorTable.h"
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/MouseWheel.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kb {

EducationGrid::EducationGrid(const QString& name, const QString& designCaption, const QString& loadContext,
    long helpContext, QWidget* parent)
    : GridWindow(name, designCaption, helpContext, parent)
    , loadContext_(loadContext)
{
    txtFind->setToolTip(QStringLiteral("Search last name"));
    Label1 = new QLabel(Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));

    connect(Grid, &FlexGrid::RowColChange, this, [this] { Grid_RowColChange(); });
    connect(Grid, &FlexGrid::MouseUp, this,
        [this](int button, int shift, float, float) { Grid_MouseUp(button, shift); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    txtFind->installEventFilter(this);
    EditText->installEventFilter(this);
}

EducationGrid::~EducationGrid()
{
    Form_Unload();
}



void EducationGrid::addTagFrame(const char* tagThreeTip)
{
    Frame2 = GridWindow::addTagFrame(QStringLiteral("Tagged Records"),
        {{1, "TA", "Tag all records"}, {2, "CA", "Clear all tags"}, {3, "C2T", tagThreeTip}, {4, "IT", "Invert tags"},
            {6, "T", "Tag / Untag current record."}});
}



bool EducationGrid::Form_Load()
{
    Loaded = true;
    LoadFailed = false;
    setHourglass(true);
    try {
        LayOut();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gGridRow = 0;
        LoadSources();
        OrderText = QStringLiteral("Last, First");
        State.Resorted = false;
        EditText->setVisible(false);
        Grid->setVisible(false);
        Picture1->setVisible(false);
        FirstActivation = true;
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(loadContext_);
        LoadFailed = true;
        return false;
    }
    setHourglass(false);
    return true;
}

void EducationGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!Loaded)
        Form_Load();
    // The grid fills once the window is on screen, as its first activation.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Activate();
    });
}

void EducationGrid::Form_Activate()
{
    if (!Loaded || !FirstActivation)
        return;
    if (LoadFailed) {
        Form_Unload();
        return;
    }
    FirstActivation = false;
    SetMainButton(cmdClose);
    if (!FillGrid())
        return;
    Picture1->setVisible(true);
    if (GridNeedsScroll(Grid))
        HookWheel(this);
}

void EducationGrid::Form_Unload()
{
    if (!Loaded)
        return;
    Loaded = false;
    FirstActivation = false;
    skipErrors([this] { BeforeUnload(); });
    UnhookWheel(this);
    CloseDBObjects();
    setHourglass(false);
    hide();
}



bool EducationGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFind && event->type() == QEvent::MouseButtonPress)
        txtFind_Click();
    return QDialog::eventFilter(watched, event);
}

void EducationGrid::StartFill(int count)
{
    State.MemIDs.assign(static_cast<size_t>(count) + 1, 0);
    Grid->setRows(count + 1);
    Grid->setFixedRows(1);
    for (int c = 0; c < Grid->Cols() && c < Captions.size(); ++c)
        Grid->setTextMatrix(0, c, Captions[c]);
    ColorHeader();
}

std::vector<jet::Field*> EducationGrid::MemberColumns(const QStringList& names, int first)
{
    std::vector<jet::Field*> fields(names.size(), nullptr);
    for (int c = first; c < names.size(); ++c)
        skipErrors([&] { fields[c] = &gRS->Fields(names[c]); });
    return fields;
}

void EducationGrid::ColorHeader()
{
    Grid->setRow(0);
    for (int c = colCert; c < Grid->Cols(); ++c) {
        Grid->setCol(c);
        Grid->setCellBackColor(gColorCellPink);
    }
    Grid->setCol(colTag);
    Grid->setCellBackColor(gColorCellYellow);
    Grid->setCellForeColor(gColorCellText);
}

void EducationGrid::FinishFill()
{
    SetDBCaption(this);
    FitColumnWidths(this, Grid, colId, Grid->Cols(), State, 0);
    SelectCurrentMember();
    CountTags(this, Grid, colTag);
    Grid->setVisible(true);
    Grid->setTabStop(true);
    setHourglass(false);
}

void EducationGrid::cmdClose_Click()
{
    // After a date sort the rows are in another order: no old top row.
    gGridTopRow = State.Resorted ? 0 : Grid->TopRow();
    Form_Unload();
}





void EducationGrid::Grid_MouseUp(int Button, int)
{
    if (Button != vbRightButton || Grid->MouseRow() != 0 || !State.Ready)
        return;
    const int column = Grid->MouseCol();
    Grid->setRow(0);
    Grid->setCol(column);
    SortOnHeader(column);
}


void EducationGrid::ToggleTag()
{
    PlaceEditBox(EditCellText, EditCol, EditRow, EditText, Grid);
    EditText->setFocus();
    EditText->setText(StarIfEmpty(Grid));
    EditText->setVisible(false);
    ProcessEditText();
    ShowTagChange();
}

void EducationGrid::ProcessEditText()
{
    Grid->setVisible(false);
    CopyMemberToEdit();
    Grid->setTextMatrix(EditRow, EditCol, TrimBlanks(EditText->text()));
    SetTagFromGrid(Grid);
    EditText->setVisible(false);
    Grid->setVisible(true);
    Grid->setTabStop(true);
    // A write that failed was told and rolled back: the row keeps its mark.
    if (!UpdateDB(false, kSectionNone))
        Grid->setTextMatrix(EditRow, EditCol, EditCellText);
    Grid->setCol(EditCol);
    Grid->setRow(EditRow);
    Grid->SetFocus();
}

} // namespace kb
