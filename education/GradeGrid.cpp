// The grade grid's window: its controls, display modes, fill, tag toggle,
// sorts and course-code page. The emblem is drawn in GradeGridEmblem.cpp.
#include "education/GradeGrid.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/LoadingCount.h"
#include "core/MainServices.h"
#include "core/MemberRecord.h"
#include "core/ProgramPaths.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/print/DrawingBox.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kb {

namespace {

const QString kStartup = QStringLiteral("Startup");
const QString kGradeKey = QStringLiteral("Grade");
// The setting's default: no mode stored yet.
const QString kNoMode = QStringLiteral("9");

} // namespace

GradeGrid::GradeGrid(QWidget* parent)
    : EducationGrid(QStringLiteral("GradeGrid"), QStringLiteral("KORV SQUADRON DATABASE, GRADES"),
          QStringLiteral("Grade, form load"), 1, parent)
{
    Frame3 = addFrame(QStringLiteral("Data  Displayed"), 1);
    cmbDisplay = new QComboBox(Frame3);
    cmbDisplay->setObjectName(QStringLiteral("cmbDisplay"));
    // Wide enough for the longest mode's name.
    cmbDisplay->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Frame3->layout()->addWidget(cmbDisplay);
    addTagFrame("Add selected column entries to tag list");
    cmdInsig = addButton(
        Picture1, QStringLiteral("Insignia"), QStringLiteral("Show grade insignia, right click on row does same"));
    strip()->addWidget(cmdInsig);
    cmdCcodes = addButton(
        Picture1, QStringLiteral("Column Headers Explained"), QStringLiteral("Go Online to National Website"));
    strip()->addWidget(cmdCcodes);
    Label1->setText(QStringLiteral("Grade dates ccyymm"));
    strip()->addWidget(Label1);
    strip()->addStretch();

    Gpix = new DrawingBox(this);
    Gpix->setObjectName(QStringLiteral("Gpix"));
    Gpix->surface().setScaleMode(vbPixels);
    Gpix->setBackColor(RGB(0, 0, 0));
    Gpix->setVisible(false);
    Gpix->onPaint = [this] { Gpix_Paint(); };
    Gpix->onClick = [this] { Gpix_Click(); };

    connect(cmbDisplay, &QComboBox::currentIndexChanged, this, [this] { cmbDisplay_Click(); });
    connect(cmdCcodes, &QPushButton::clicked, this, [this] { cmdCcodes_Click(); });
    connect(cmdInsig, &QPushButton::clicked, this, [this] { cmdInsig_Click(); });
    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::MouseDown, this,
        [this](int button, int shift, float, float) { Grid_MouseDown(button, shift); });
    setKeyFilter(EditText, [this](int& key) { EditText_KeyPress(key); });
}

void GradeGrid::LoadSources()
{
    Gpix->setVisible(false);
    QString squadrons;
    BuildMemberSQL(3, squadrons, {}, 0);
    gSquadRS = Opened(gRefDB).OpenRecordset(squadrons);
    const QSignalBlocker quiet(cmbDisplay);
    cmbDisplay->clear();
    cmbDisplay->addItems({QStringLiteral("Grade & Elective Completions"), QStringLiteral("Grade Exam Modules"),
        QStringLiteral("Seminars, Skills, Training"), QStringLiteral("All Data")});
    cmbDisplay->setCurrentIndex(-1);
    QString stored = GetSetting(gAppName, kStartup, kGradeKey, kNoMode);
    if (stored == kNoMode) {
        stored = QStringLiteral("0");
        SaveSetting(gAppName, kStartup, kGradeKey, stored);
    }
    bool number = false;
    StoredMode = stored.toInt(&number);
    if (!number)
        StoredMode = -1;
    FirstFill = true;
}

void GradeGrid::BeforeUnload()
{
    skipErrors([this] {
        SaveSetting(gAppName, kStartup, kGradeKey, QString::number(cmbDisplay->currentIndex()));
    });
    Gpix->setVisible(false);
    for (jet::RecordsetPtr* rs : {&gSquadRS, &gFieldRS}) {
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    }
}

QString GradeGrid::FieldSelection(int mode)
{
    QString sql = QStringLiteral("SELECT * ") + QStringLiteral("FROM FieldNames ")
        + QStringLiteral("WHERE GridLocation = 'Grade' ") + QStringLiteral("AND NOT MyFieldName = 'GH_merit' ");
    switch (mode) {
    case dmCompletions:
        sql += QStringLiteral("AND BDUName <> '' ");
        break;
    case dmExamModules:
        sql += QStringLiteral("AND MyFieldName LIKE '??_*' ");
        break;
    case dmSeminars:
        sql += QStringLiteral("AND MyFieldName NOT LIKE '??_*' ");
        break;
    default:
        break;
    }
    return sql + QStringLiteral("ORDER BY UserFieldName");
}

void GradeGrid::LoadFields()
{
    const int columns = static_cast<int>(Captions.size());
    Grid->setCols(columns);
    Grid->setFixedCols(3);
    FieldNames = QStringList(columns);
    Types = QStringList(columns);
    State.Titles = QStringList(columns);
    const struct {
        const char* caption;
        const char* name;
        int sample;
    } standard[] = {{"ID", "Mem_ID", 0}, {"Squadron", "Squadron", 13}, {"Name", "Name", 18},
        {"Cert. No.", "Cert. No.", 7}, {"Tag", "", 3}, {"MM", "", 3}, {"Grade", "Grade", 5}};
    for (int c = 0; c < colFirstField; ++c) {
        Captions[c] = QString::fromLatin1(standard[c].caption);
        FieldNames[c] = QString::fromLatin1(standard[c].name);
        State.Titles[c] = QString(standard[c].sample, u'O');
    }
    QString format = QStringLiteral("<ID|<O|<O|<O|^O|<O|<O");
    for (int c = colFirstField; c < columns; ++c)
        format += QStringLiteral("|<");
    Grid->setFormatString(format);
    skipErrors([] { gFieldRS->MoveFirst(); });
    for (int c = colFirstField; c < columns; ++c) {
        skipErrors([&] {
            Captions[c] = FieldText(gFieldRS, QStringLiteral("UserFieldName"));
            FieldNames[c] = FieldText(gFieldRS, QStringLiteral("MyFieldName"));
            Types[c] = FieldText(gFieldRS, QStringLiteral("BDUtype"));
            State.Titles[c] = QStringLiteral("OOOOOOO");
            gFieldRS->MoveNext();
        });
    }
}

bool GradeGrid::FillGrid()
{
    if (FirstFill) {
        FirstFill = false;
        const QSignalBlocker quiet(cmbDisplay);
        cmbDisplay->setCurrentIndex(StoredMode >= 0 && StoredMode < cmbDisplay->count() ? StoredMode : -1);
    }
    Grid->Clear();
    Grid->setVisible(false);
    setHourglass(true);
    setWindowTitle(QStringLiteral("Loading Grid "));
    State.Ready = false;
    if (!OpenMemberSelection())
        return false;

    if (gFieldRS)
        skipErrors([] { gFieldRS->Close(); });
    gFieldRS.reset();
    long fieldCount = 0;
    skipErrors([this] { gFieldRS = Opened(gDB).OpenRecordset(FieldSelection(cmbDisplay->currentIndex())); });
    skipErrors([&fieldCount] {
        gFieldRS->MoveLast();
        fieldCount = gFieldRS->RecordCount();
    });
    Captions = QStringList(colFirstField + fieldCount);
    LoadFields();
    const std::vector<jet::Field*> fields = MemberColumns(FieldNames, colFirstField);

    ReadSquadronNames(gSquadRS);
    const int count = static_cast<int>(gRS->RecordCount());
    StartFill(count);
    LoadingCount loading(*this, QStringLiteral("Loading grid "));
    gRS->MoveFirst();
    for (int r = 1; r <= count && !gRS->EOF_(); ++r) {
        FillFixedColumns(r);
        Grid->setTextMatrix(r, colMM, FieldText(gRS, QStringLiteral("GH_Merit")));
        const QString grade = FieldText(gRS, QStringLiteral("Grade"));
        Grid->setTextMatrix(r, colGrade, grade == QLatin1String("FC") ? QStringLiteral("SN") : grade);
        for (int c = colFirstField; c < Grid->Cols(); ++c)
            Grid->setTextMatrix(r, c, FieldCell(c, fields[c]));
        loading.row(r);
        gRS->MoveNext();
    }
    loading.end();
    FinishFill();
    return true;
}

QString GradeGrid::FieldCell(int column, jet::Field* field) const
{
    if (!field)
        return {};
    const QVariant value = field->Value();
    if (Types[column].startsWith(u'B'))
        return !value.isNull() && value.toBool() ? QStringLiteral("Yes") : QString();
    const QString text = TrimBlanks(value.toString());
    // Dates and course codes are numbers: nothing numeric shows nothing.
    return !text.isEmpty() && Val(text) == 0 ? QString() : text;
}

void GradeGrid::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Picture1, Frame1, Frame2, Frame3, cmdClose})
        PaintBack(w, gColorPanelBack);
    PaintBack(cmdCcodes, gColorControlBack);
    PaintBack(cmdInsig, gColorControlBack);
    for (int i : {1, 2, 3, 4, 6})
        PaintBack(cmdTag[i], gColorControlBack);
    Grid->setBackColorBkg(gColorPanelBack);
    Grid->setBackColorFixed(gColorGridFixed);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(pal);
}

void GradeGrid::Grid_RowColChange()
{
    if (!State.Ready || Grid->Row() < Grid->FixedRows())
        return;
    SelectMemberRow(State.MemIDs, State.Criteria, State.Found, Grid, EditText);
    Gpix->setVisible(false);
    EnableIfCol(Grid, cmdTag[3], colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
}

void GradeGrid::Grid_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13 && Grid->Row() > 0 && Grid->Col() == colTag)
        ToggleTag();
}

void GradeGrid::Grid_DblClick()
{
    if (Grid->Row() > 0 && Grid->Col() == colTag)
        ToggleTag();
}

void GradeGrid::Grid_MouseDown(int Button, int)
{
    if (Button == vbRightButton && Grid->MouseRow() > 0)
        cmdInsig_Click();
}

void GradeGrid::EditText_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13)
        ProcessEditText();
}

void GradeGrid::cmbDisplay_Click()
{
    if (FirstFill || !Loaded)
        return;
    if (FillGrid())
        txtFind->setFocus();
}

void GradeGrid::cmdCcodes_Click()
{
    if (MsgBox(QStringLiteral("Go online to KORV Course Code page.\nYou may need to log in using your\n"
                              "KORV Certificate # and PIN"),
            vbYesNo | vbQuestion)
        != vbYes)
        return;
    if (KV_Main* main = MainWindow()) {
        QString key = QStringLiteral("C_codes");
        GoOnline(*main, key);
    }
}

void GradeGrid::SortByHeader(int column)
{
    switch (column) {
    case colSquadron:
        SortTextColumn(Grid, colName, colSquadron, State, SortAscending, colId, 1);
        break;
    case colName:
    case colCert:
    case colTag:
    case colGrade:
        SortTextColumn(Grid, column, 0, State, SortAscending, colId, 1);
        break;
    default:
        SortNumberColumn(Grid, column, 0, State, SortAscending, colId, 1);
        break;
    }
}

} // namespace kb
