// The member CSV export window: its controls, load and first activation, the
// field grid of the seven dictionary groups, the chosen-field list and its
// buttons, colours, help and unload.

#include "query/ExportCSV.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/QuerySelection.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "query/DataHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kb {

namespace {

constexpr int PanelHeight = 1140; // twips
constexpr int ListLeft = 50;
constexpr int ListWidth = 1800;

void paint(QWidget* widget, long back)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colorFromNumber(back));
    pal.setColor(QPalette::Button, colorFromNumber(back));
    pal.setColor(QPalette::Base, colorFromNumber(back));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

QGridLayout* compactGrid(QWidget* frame)
{
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(3);
    return grid;
}

QHBoxLayout* row(QWidget* parent)
{
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    return layout;
}

} // namespace

ExportCSV::ExportCSV(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportCSV"));
    setWindowTitle(QStringLiteral("Make comma delimited file for other applications."));
    buildControls();
    Form_Load();
}

ExportCSV::~ExportCSV()
{
    Form_Unload();
}

void ExportCSV::buildControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* panel = row(Picture1);

    Frame5 = frame(Picture1, QStringLiteral("Frame5"), QStringLiteral("Field List Options"));
    Combo1 = new QComboBox(Frame5);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setToolTip(QStringLiteral("Saved reports."));
    Combo1->setMinimumContentsLength(10);
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmdDelete = button(Frame5, QStringLiteral("cmdDelete"), QStringLiteral("Delete"), QStringLiteral("Delete the selected report."));
    cmdSave = button(Frame5, QStringLiteral("cmdSave"), QStringLiteral("Save"), QStringLiteral("Save the current field selection."));
    cmdGet = button(Frame5, QStringLiteral("cmdGet"), QStringLiteral("Get"), QStringLiteral("Load the selected report"));
    auto* options = compactGrid(Frame5);
    options->addWidget(Combo1, 0, 0, 1, 3);
    options->addWidget(cmdDelete, 1, 0);
    options->addWidget(cmdSave, 1, 1);
    options->addWidget(cmdGet, 1, 2);

    Frame4 = frame(Picture1, QStringLiteral("Frame4"), QStringLiteral("Field Order"));
    cmdUp = button(Frame4, QStringLiteral("cmdUp"), QStringLiteral("\u25B2"), QStringLiteral("Move highlighted field up in list."));
    cmdDn = button(Frame4, QStringLiteral("cmdDn"), QStringLiteral("\u25BC"), QStringLiteral("Move highlighted field down in list."));
    auto* order = compactGrid(Frame4);
    order->addWidget(cmdUp, 0, 0);
    order->addWidget(cmdDn, 1, 0);

    Frame3 = frame(Picture1, QStringLiteral("Frame3"), QStringLiteral("Data Source"));
    Label1 = new QLabel(Frame3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(Frame3);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* source = compactGrid(Frame3);
    source->addWidget(Label1, 0, 0);
    source->addWidget(Label2, 1, 0);

    Frame2 = frame(Picture1, QStringLiteral("Frame2"), QStringLiteral("Selection Options"));
    cmdRight = button(Frame2, QStringLiteral("cmdRight"), QStringLiteral("\u25B6"), QStringLiteral("Remove field selected in list"));
    cmdLeft = button(Frame2, QStringLiteral("cmdLeft"), QStringLiteral("\u25C0"), QStringLiteral("Add selected field to list"));
    cmdClear = button(Frame2, QStringLiteral("cmdClear"), QStringLiteral("Clear All"), QStringLiteral("Clear entire selection"));
    auto* selection = compactGrid(Frame2);
    selection->addWidget(cmdLeft, 0, 0);
    selection->addWidget(cmdRight, 0, 1);
    selection->addWidget(cmdClear, 1, 0, 1, 2);

    Frame1 = frame(Picture1, QStringLiteral("Frame1"), QStringLiteral("Make CSV File"));
    cmdCSV = button(Frame1, QStringLiteral("cmdCSV"), QStringLiteral("Save"), QStringLiteral("Save CSV or TXT file"));
    ChkHeaders = new QCheckBox(QStringLiteral("Include field names"), Frame1);
    ChkHeaders->setObjectName(QStringLiteral("ChkHeaders"));
    ChkHeaders->setToolTip(QStringLiteral("Include a field name list."));
    cmdExit = button(Frame1, QStringLiteral("cmdExit"), QStringLiteral("Exit"), QStringLiteral("Return to calling screen."));
    auto* make = compactGrid(Frame1);
    make->addWidget(cmdCSV, 0, 0);
    make->addWidget(cmdExit, 0, 1);
    make->addWidget(ChkHeaders, 1, 0, 1, 2);

    // Buttons as wide as their captions; the data source takes the room
    // they leave.
    for (QPushButton* b : Picture1->findChildren<QPushButton*>())
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    for (QGroupBox* f : {Frame5, Frame4, Frame3, Frame2, Frame1}) {
        if (f != Frame3)
            f->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        panel->addWidget(f);
    }
    panel->setStretch(2, 1);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Grid = new FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));

    connect(cmdLeft, &QPushButton::clicked, this, [this] { cmdLeft_Click(); });
    connect(cmdRight, &QPushButton::clicked, this, [this] { cmdRight_Click(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDn, &QPushButton::clicked, this, [this] { cmdDn_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdGet, &QPushButton::clicked, this, [this] { cmdGet_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCSV, &QPushButton::clicked, this, [this] { cmdCSV_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(Grid, &FlexGrid::RowColChange, this, [this] { Grid_RowColChange(); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });
}

void ExportCSV::Form_Load()
{
    cmdCSV->setEnabled(false);
    setHourglass(true);
    resize(toPixelsX(12000), toPixelsY(8400));
    SizeToMain(this);
    Picture1->setGeometry(0, 0, width(), toPixelsY(PanelHeight));
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    List1->setGeometry(toPixelsX(ListLeft), toPixelsY(PanelHeight), toPixelsX(ListWidth), toPixelsY(5000));
    LoadHeaders();
    firstActivation_ = true;
    Picture1->hide();
    if (!gQueryName.isEmpty())
        Label1->setText(QStringLiteral("Records from query ") + gQueryName);
    else if (gFormResult == QLatin1String("tags"))
        Label1->setText(QStringLiteral("Tagged Records"));
    else
        Label1->setText(QStringLiteral("Records"));
    setHourglass(false);
}

void ExportCSV::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void ExportCSV::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Picture1->setGeometry(0, 0, width(), toPixelsY(PanelHeight));
}

void ExportCSV::Form_Activate()
{
    if (!firstActivation_)
        return;
    FillGrid();
    LoadCombo1();
    Picture1->show();
    if (!fillFailed_) {
        Grid->setCol(0);
        Grid->setRow(1);
        Grid->SetFocus();
    }
    firstActivation_ = false;
    if (gExportFromMain) {
        SetMainButton(cmdExit);
        gExportFromMain = false;
    }
}

void ExportCSV::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    closeRecordsets({&fieldRS_, &csvRS_, &statusRS_, &squadRS_});
    CloseDBObjects();
}

void ExportCSV::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == vbKeyF1)
        ShowHelpTopic(this, 3503);
}

void ExportCSV::keyPressEvent(QKeyEvent* event)
{
    const int keyCode = KeyCodeOf(event->key());
    if (keyCode == vbKeyF1) {
        Form_KeyDown(keyCode, ShiftOf(event->modifiers()));
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportCSV::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {List1, Label1, Label2, cmdUp, cmdDn, cmdLeft, cmdRight,
             cmdClear, cmdCSV, cmdSave, cmdGet})
        paint(w, gColorControlBack);
    for (QWidget* w : std::initializer_list<QWidget*> {this, Picture1, Frame1, Frame2, Frame3, Frame4, Frame5,
             ChkHeaders, cmdExit})
        paint(w, gColorPanelBack);
    Grid->setBackColorFixed(gColorPanelBack);
    Grid->setBackColor(gColorControlBack);
}

void ExportCSV::LoadHeaders()
{
    Grid->setCols(7);
    Grid->setFixedCols(0);
    FieldGroupCaptions = {QStringLiteral("Roster Grid"), QStringLiteral("History Grid"), QStringLiteral("Comm Grid"),
        QStringLiteral("Boats Grid"), QStringLiteral("User Grid"), QStringLiteral("Other Fields"),
        QStringLiteral("Grade Grid")};
    FieldGroupLocations = {QStringLiteral("Roster"), QStringLiteral("History"), QStringLiteral("Comm"),
        QStringLiteral("Boats"), QStringLiteral("User"), QStringLiteral("Misc"), QStringLiteral("Grade")};
    ColumnSamples = QStringList(7, QString());
}

// The grid's fixed-row colour marks captions and empty cells, its cell
// colour the fields.
void ExportCSV::FillGrid()
{
    Grid->Clear();
    Grid->hide();
    List1->clear();
    cmdCSV->setEnabled(false);
    GridBusy = true;
    Grid->setFixedRows(0);
    Grid->setRows(1);
    Grid->setRow(0);
    const long captionColor = Grid->BackColorFixed();
    const long fieldColor = Grid->BackColor();
    try {
        for (int c = 0; c < 7; ++c) {
            Grid->setTextMatrix(0, c, FieldGroupCaptions[c]);
            Grid->setCol(c);
            Grid->setCellFontBold(true);
            Grid->setCellAlignment(flexAlignCenterCenter);
            Grid->setCellBackColor(captionColor);
            ColumnSamples[c] = FieldGroupCaptions[c] + QStringLiteral("OOO");
        }
        CloseDBObjects();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        try {
            gRS = gDB->OpenRecordset(gQuerySQL);
        } catch (const Error& error) {
            fillFailed_ = true;
            GridBusy = false;
            setHourglass(false);
            MsgBox(QStringLiteral("The records to export cannot be read, so no file can be made.\n")
                    + error.Description(),
                vbExclamation);
            return;
        }
        csvRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CSVfields"));
        long records = 0;
        if (!IsEmptyRS(gRS)) {
            gRS->MoveLast();
            records = gRS->RecordCount();
            gRS->MoveFirst();
        }
        Label2->setText(QString::number(records));
        for (int g = 0; g < 7; ++g) {
            const jet::RecordsetPtr rs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames WHERE Gridlocation = '")
                + FieldGroupLocations[g] + QStringLiteral("' ORDER BY GridOrder"));
            QStringList captions;
            for (; !rs->EOF_(); rs->MoveNext())
                captions << FieldText(rs, QStringLiteral("UserFieldName"));
            rs->Close();
            const int n = static_cast<int>(captions.size());
            if (n + 1 > Grid->Rows())
                Grid->setRows(n + 1);
            GroupFieldCount[g] = n + 1;
            for (int r = 1; r <= n; ++r) {
                Grid->setTextMatrix(r, g, captions.at(r - 1));
                ColWidthTest(r, g);
            }
        }
        for (int c = 0; c < 7; ++c) {
            Grid->setCol(c);
            for (int r = 1; r < Grid->Rows(); ++r) {
                Grid->setRow(r);
                Grid->setCellBackColor(r < GroupFieldCount[c] ? fieldColor : captionColor);
            }
        }
        ExportFields.clear();
        GridState samples;
        samples.Titles = ColumnSamples;
        FitColumnWidths(this, Grid, 100, 7, samples, ListLeft + ListWidth + 50);
        List1->resize(List1->width(), toPixelsY(Grid->Height()));
        GridBusy = false;
        Grid->setRow(1);
        Grid->setCol(1);
        // A grid without fixed rows or columns shows its first ones.
        Grid->setTopRow(0);
        Grid->setLeftCol(0);
        Grid->show();
    } catch (const Error&) {
        fillFailed_ = true;
        GridBusy = false;
        setHourglass(false);
        GeneralError(QStringLiteral("ExportCSV, fill grid"));
    }
}

// The sample is the column's longest text and "OOO"; a text as long as
// the longest before it takes its place.
void ExportCSV::ColWidthTest(int row, int col)
{
    const QString text = Grid->TextMatrix(row, col);
    if (text.size() + 3 >= ColumnSamples[col].size())
        ColumnSamples[col] = text + QStringLiteral("OOO");
}

void ExportCSV::Grid_RowColChange()
{
    if (GridBusy || firstActivation_)
        return;
    const int col = Grid->Col();
    if (Grid->Row() >= GroupFieldCount[col] || Grid->Row() == 0)
        Grid->setRow(1);
}

void ExportCSV::Grid_SelChange()
{
    if (GridBusy)
        return;
    if (Grid->ColSel() != Grid->Col())
        Grid->setColSel(Grid->Col());
    // Within the group's fields; row 1 for a group without fields.
    int end = std::min(Grid->RowSel(), static_cast<int>(GroupFieldCount[Grid->Col()]) - 1);
    if (end == 0)
        end = 1;
    if (Grid->RowSel() != end)
        Grid->setRowSel(end);
}

void ExportCSV::refillList()
{
    List1->clear();
    List1->addItems(ExportFields);
}

void ExportCSV::setCSVEnabled()
{
    cmdCSV->setEnabled(ExportFieldCount() > 0);
}

void ExportCSV::cmdLeft_Click()
{
    const int top = std::min(Grid->Row(), Grid->RowSel());
    const int bottom = std::max(Grid->Row(), Grid->RowSel());
    for (int r = top; r <= bottom; ++r) {
        const QString text = Grid->TextMatrix(r, Grid->Col());
        if (ExportFields.contains(text))
            continue;
        ExportFields << text;
        List1->addItem(text);
    }
    List1->setCurrentRow(0);
    setCSVEnabled();
    Grid->SetFocus();
}

// Without a selected entry the first empty entry goes, which is the last
// chosen field when none is empty.
void ExportCSV::cmdRight_Click()
{
    if (ExportFields.isEmpty())
        return;
    const QString text = List1->currentRow() >= 0 ? List1->currentItem()->text() : QString();
    qsizetype i = ExportFields.indexOf(text);
    if (i < 0)
        i = ExportFields.size() - 1;
    ExportFields.removeAt(i);
    refillList();
    List1->setCurrentRow(-1);
    setCSVEnabled();
    Grid->SetFocus();
}

void ExportCSV::cmdUp_Click()
{
    const int k = List1->currentRow();
    if (k <= 0)
        return;
    ExportFields.swapItemsAt(k - 1, k);
    refillList();
    List1->setCurrentRow(k - 1);
    Grid->SetFocus();
}

void ExportCSV::cmdDn_Click()
{
    const int k = List1->currentRow();
    if (k < 0 || k >= ExportFieldCount() - 1)
        return;
    ExportFields.swapItemsAt(k, k + 1);
    refillList();
    List1->setCurrentRow(k + 1);
    Grid->SetFocus();
}

void ExportCSV::cmdClear_Click()
{
    List1->clear();
    ExportFields.clear();
    cmdCSV->setEnabled(false);
    Grid->SetFocus();
}

void ExportCSV::cmdCSV_Click()
{
    MakeFile();
    Grid->SetFocus();
}

void ExportCSV::cmdExit_Click()
{
    hide();
}

} // namespace kb
