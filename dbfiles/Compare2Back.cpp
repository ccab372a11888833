// The comparison of tagged members with a dated backup of the unit's
// database, and the transfer of single values back from it.
#include "dbfiles/Compare2Back.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/Transactions.h"
#include "dbfiles/DbFileSupport.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

namespace {

constexpr int kHelpTopic = 2004;
constexpr int kUploadPositions = 69;
const QString kFieldMissing = QStringLiteral("Field Missing");
const QString kTransferTitle = QStringLiteral("Transfer Data");

// Positions of the uploadable list whose transfer marks the member for the
// next upload to headquarters.
bool marksUpload(int position)
{
    return (position >= 9 && position <= 14) || position == 16 || (position >= 19 && position <= 24)
        || (position >= 26 && position <= 28) || (position >= 35 && position <= 40);
}

// A value as the comparison shows it: trimmed text, flags as True/False.
QString valueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString().trimmed();
}

// The year, month and day of a dated backup name as one number yymmdd.
long backupDate(const QString& name)
{
    return (name.mid(5, 2) + name.mid(1, 2) + name.mid(3, 2)).toLong();
}

} // namespace

Compare2Back::Compare2Back(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Compare2Back"));
    setWindowTitle(QStringLiteral("Compare current database with backup"));
    Picture1 = new QWidget(this);
    Frame1 = new QGroupBox(QStringLiteral("Select Member"), Picture1);
    cmbName = new QComboBox(Frame1);
    cmbName->setMinimumWidth(220);
    cmdNext = new QPushButton(QStringLiteral("\u25B6"), Frame1);
    cmdNext->setToolTip(QStringLiteral("Next name in list."));
    cmdNext->setFixedWidth(32);
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addWidget(cmbName, 1);
    f1->addWidget(cmdNext);
    Frame2 = new QGroupBox(QStringLiteral("Select Comparison Database"), Picture1);
    cmbDatabase = new QComboBox(Frame2);
    cmbDatabase->setMinimumWidth(170);
    cmbDatabase->setToolTip(QStringLiteral("Available backup databases. Most recent selected by default."));
    cmdLast = new QPushButton(QStringLiteral("Last Backup"), Frame2);
    cmdLast->setToolTip(QStringLiteral("Find most recent backup"));
    auto* f2 = new QHBoxLayout(Frame2);
    f2->addWidget(cmbDatabase, 1);
    f2->addWidget(cmdLast);
    cmdCopy1 = new QPushButton(QStringLiteral("Transfer Field"), Picture1);
    cmdCopy1->setToolTip(QStringLiteral("Copy highlighted item from backup to current database."));
    cmdExit = new QPushButton(QStringLiteral("Close"), Picture1);
    Label1 = new QLabel(QStringLiteral("Module data is for reference only."), Picture1);
    Label2 = new QLabel(QStringLiteral("Selected member is not in backup DB."), Picture1);
    Label3 = new QLabel(QStringLiteral("Backup database is empty."), Picture1);
    for (QLabel* label : {Label1, Label2, Label3})
        label->hide();

    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame1, 1);
    frames->addWidget(Frame2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label2);
    bottom->addWidget(Label3);
    bottom->addStretch();
    bottom->addWidget(Label1);
    bottom->addWidget(cmdCopy1);
    bottom->addWidget(cmdExit);
    auto* panel = new QVBoxLayout(Picture1);
    panel->addLayout(frames);
    panel->addLayout(bottom);
    Picture1->setGeometry(0, 0, 760, Picture1->sizeHint().height());

    Grid1 = new FlexGrid(this);
    Grid2 = new FlexGrid(this);
    Grid1->hide();
    Grid2->hide();
    setFixedWidth(760);

    cmbName->installEventFilter(this);
    cmbDatabase->installEventFilter(this);
    connect(cmbName, &QComboBox::currentIndexChanged, this, [this] { cmbName_Click(); });
    connect(cmbDatabase, &QComboBox::currentIndexChanged, this, [this] { cmbDatabase_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { cmdLast_Click(); });
    connect(cmdCopy1, &QPushButton::clicked, this, [this] { cmdCopy1_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    Form_Load();
}

Compare2Back::~Compare2Back()
{
    Form_Unload();
}

void Compare2Back::Form_Load()
{
    firstActivation_ = true;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Compare Database, form load"));
        nothingToCompare_ = true;
        return;
    }
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    OpenCurrent();
    skipErrors([] {
        QString sql;
        BuildMemberSQL(3, sql, QString(), 0);
        gSquadRS = gRefDB->OpenRecordset(sql);
    });
    Grid1->setRows(1);
    const int rowTwips = Grid1->RowHeight(0) + toTwipsY(Grid1->GridLineWidth());
    setFixedHeight(Picture1->height() + toPixelsY(20 * rowTwips + 150));
    Fill_cmbDatabase();
    if (backupFiles_.isEmpty())
        MsgBox(QStringLiteral("No backup files found"), vbInformation);
}

void Compare2Back::OpenCurrent()
{
    QString sql = QStringLiteral("SELECT * FROM Members ") + QStringLiteral(" ");
    if (gUnitName != QStringLiteral("District") || gSquadFilterNo < 1)
        sql += QStringLiteral("WHERE Tag = TRUE ");
    else
        sql += QStringLiteral("WHERE Squadron = '") + QString::number(gSquadFilterNo) + QStringLiteral("' ")
            + QStringLiteral("AND Tag = TRUE ");
    sql += QStringLiteral(" AND Othermember IS NULL ") + QStringLiteral("ORDER BY Last, First ");
    try {
        gRS = gDB->OpenRecordset(sql);
        if (!IsEmptyRS(gRS))
            return;
        MsgBox(QStringLiteral("No qualifying tagged records"), vbInformation, QStringLiteral("Compare Database"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Compare Database, OpenCurrent"));
    }
    nothingToCompare_ = true;
}

void Compare2Back::Fill_cmbDatabase()
{
    backupFiles_.clear();
    const QString unitPart = gDBSection.mid(2);
    for (const QString& name :
        FindFiles(gDataFolder, QStringLiteral("*") + gUnitKind.trimmed() + QStringLiteral(".mdb"))) {
        const QChar first = name.at(0).toUpper();
        if (first >= u'A' && first <= u'Z' && name.size() > 1 && name.at(1) >= u'0' && name.at(1) <= u'9'
            && name.section(u'.', 0, 0).mid(7).compare(unitPart, Qt::CaseInsensitive) == 0)
            backupFiles_ << name;
    }
    cmbDatabase->blockSignals(true);
    cmbDatabase->clear();
    cmbDatabase->addItems(backupFiles_);
    cmbDatabase->setCurrentIndex(-1);
    cmbDatabase->blockSignals(false);
    if (backupFiles_.isEmpty())
        nothingToCompare_ = true;
}

void Compare2Back::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SizeComboList(Frame2, this, cmbDatabase);
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void Compare2Back::Form_Activate()
{
    if (!firstActivation_)
        return;
    if (nothingToCompare_) {
        firstActivation_ = false;
        hide();
        return;
    }
    setHourglass(true);
    skipErrors([this] { FillNameCombo(memberIDs_, cmbName); });
    Grid1->hide();
    Grid2->hide();
    Label1->hide();
    firstActivation_ = false;
    skipErrors([this] { Grid1_Headers(); });
    skipErrors([this] { Grid2_Headers(); });
    cmdLast_Click();
    setHourglass(false);
}

void Compare2Back::Grid1_Headers()
{
    upload_.clear();
    const jet::RecordsetPtr rs = gDB->OpenRecordset(
        QStringLiteral("SELECT * FROM Fieldnames WHERE BDUorder < 70 ") + QStringLiteral("AND BDUorder > 0 ORDER BY BDUorder"));
    int k = 0;
    for (; !rs->EOF_() && int(upload_.size()) < kUploadPositions; rs->MoveNext()) {
        ++k;
        const QString column = FieldText(rs, QStringLiteral("MyFieldName"));
        if (column == QStringLiteral("PinNumber") || column == QStringLiteral("PinAns")
            || column == QStringLiteral("PinQuest") || k == 9 || k == 16)
            continue;
        Compared field;
        field.column = column;
        field.caption = FieldText(rs, QStringLiteral("UserFieldName"));
        upload_.push_back(field);
    }
    rs->Close();
}

void Compare2Back::Grid2_Headers()
{
    grades_.clear();
    const jet::RecordsetPtr rs = gDB->OpenRecordset(
        QStringLiteral("SELECT * FROM Fieldnames WHERE Gridlocation = 'Grade' ") + QStringLiteral("AND BDUname IS NULL"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        Compared field;
        field.caption = FieldText(rs, QStringLiteral("UserFieldName"));
        field.column = FieldText(rs, QStringLiteral("myFieldName"));
        grades_.push_back(field);
    }
    rs->Close();
}

void Compare2Back::cmdLast_Click()
{
    int winner = -1;
    long newest = -1;
    for (int i = 0; i < backupFiles_.size(); ++i) {
        const QString& name = backupFiles_.at(i);
        const long date = backupDate(name);
        if (date > newest
            || (date == newest && name.at(0).toUpper() > backupFiles_.at(winner).at(0).toUpper())) {
            newest = date;
            winner = i;
        }
    }
    if (winner >= 0)
        cmbDatabase->setCurrentIndex(winner);
}

void Compare2Back::closeBackup()
{
    if (backupRS_)
        skipErrors([this] { backupRS_->Close(); });
    if (backupDB_)
        skipErrors([this] { backupDB_->Close(); });
    backupRS_.reset();
    backupDB_.reset();
}

void Compare2Back::cmbDatabase_Click()
{
    if (firstActivation_)
        return;
    if (skipClick_) {
        skipClick_ = false;
        return;
    }
    Label3->hide();
    Grid1->hide();
    Grid2->hide();
    Label1->hide();
    closeBackup();
    const QString name = cmbDatabase->currentText();
    if (name.isEmpty())
        return;
    try {
        backupDB_ = OpenOtherDatabase(ResolveFileName(gDataFolder + name));
        backupRS_ = backupDB_->OpenRecordset(QStringLiteral("SELECT * FROM Members ") + QStringLiteral("ORDER BY Last, First "));
    } catch (const Error& e) {
        closeBackup();
        MsgBox(QStringLiteral("Cannot open the backup database ") + name + QStringLiteral(":\n") + e.Description(),
            vbExclamation, QStringLiteral("Compare Database"));
        return;
    }
    if (IsEmptyRS(backupRS_)) {
        Label1->hide();
        Label3->show();
    }
    skipErrors([this] { CompareRecords(); });
}

void Compare2Back::cmbName_Click()
{
    if (firstActivation_)
        return;
    if (skipClick_) {
        skipClick_ = false;
        return;
    }
    Grid1->hide();
    Grid2->hide();
    Label1->hide();
    skipErrors([this] { CompareRecords(); });
}

void Compare2Back::cmdNext_Click()
{
    if (cmbName->currentIndex() + 1 < cmbName->count())
        cmbName->setCurrentIndex(cmbName->currentIndex() + 1);
}

void Compare2Back::GetBDU(const jet::RecordsetPtr& rs, bool backup)
{
    for (Compared& field : upload_) {
        QVariant value;
        const bool read = skipErrors([&] { value = rs->Fields(field.column).Value(); });
        if (backup) {
            field.missing = !read;
            field.backupValue = value;
            field.backup = valueText(value);
        } else {
            field.current = valueText(value);
        }
    }
}

void Compare2Back::CompareRecords()
{
    memberFound_ = false;
    if (cmbDatabase->currentIndex() < 0 || !backupRS_ || upload_.empty())
        return;
    Label2->hide();
    const int entry = cmbName->currentIndex() + 1;
    if (entry < 1 || entry >= int(memberIDs_.size()))
        return;
    gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(memberIDs_[entry])});
    if (gRS->NoMatch())
        return;
    GetBDU(gRS, false);
    if (!IsEmptyRS(backupRS_))
        backupRS_->FindFirst(QStringLiteral("Cert = ?"), {upload_.front().current});
    if (IsEmptyRS(backupRS_) || backupRS_->NoMatch()) {
        cmdCopy1->setEnabled(false);
        Label2->show();
    } else {
        GetBDU(backupRS_, true);
        memberFound_ = true;
        cmdCopy1->setEnabled(true);
        Label2->hide();
        FillGrid_1();
        FillGrid_2();
    }
    Picture1->setFocus();
}

void Compare2Back::ColWidthTest(const QString& text, int column)
{
    if (text.size() > longest_.at(column).size())
        longest_[column] = text;
}

void Compare2Back::layoutGrid(FlexGrid* grid, const QString& headers, const std::vector<int>& positions,
    const std::vector<Compared>& fields)
{
    grid->hide();
    grid->setRedraw(false);
    grid->Clear();
    grid->setCols(4);
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(2);
    longest_ = QStringList {QString()} + headers.split(u'|');
    for (int c = 1; c <= 3; ++c)
        grid->setTextMatrix(0, c, longest_.at(c));
    for (int position : positions) {
        const Compared& field = fields[position - 1];
        const QString backup = field.missing ? kFieldMissing : field.backup;
        grid->AddItem(QString::number(position) + u'\t' + field.caption + u'\t' + field.current + u'\t' + backup);
        ColWidthTest(field.caption, 1);
        ColWidthTest(field.current, 2);
        ColWidthTest(backup, 3);
        if (field.missing) {
            grid->setRow(grid->Rows() - 1);
            grid->setCol(3);
            grid->setCellBackColor(RGB(255, 0, 0));
        }
    }
    grid->setColWidth(0, 0);
    int width = 100;
    for (int c = 1; c <= 3; ++c) {
        grid->setColWidth(c, toTwipsX(fontMetrics().horizontalAdvance(longest_.at(c) + u'O')) + 50);
        width += grid->ColWidth(c);
    }
    int height = 100;
    for (int r = 0; r < grid->Rows(); ++r)
        height += grid->RowHeight(r) + toTwipsY(grid->GridLineWidth());
    const int top = toTwipsY(Picture1->height()) + 50;
    const int room = toTwipsY(this->height()) - top - 50;
    if (height > room) {
        height = room;
        width += toTwipsX(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    const int left = grid == Grid1 ? 0 : toTwipsX(this->width()) - width;
    grid->Move(left, top, width, height);
    grid->setRedraw(true);
    if (grid->Rows() > 1) {
        grid->setRow(1);
        grid->setCol(2);
        grid->show();
    }
}

void Compare2Back::FillGrid_1()
{
    std::vector<int> positions;
    for (int p = 1; p <= int(upload_.size()); ++p) {
        const Compared& field = upload_[p - 1];
        if (field.backup != field.current)
            positions.push_back(p);
    }
    layoutGrid(Grid1, QStringLiteral("Field Name|Current Data|Backup Data"), positions, upload_);
}

void Compare2Back::FillGrid_2()
{
    Label1->hide();
    std::vector<int> positions;
    for (int p = 1; p <= int(grades_.size()); ++p) {
        Compared& field = grades_[p - 1];
        field.current.clear();
        skipErrors([&] { field.current = valueText(gRS->Fields(field.column).Value()); });
        QVariant value;
        field.missing = !skipErrors([&] { value = backupRS_->Fields(field.column).Value(); });
        field.backup = valueText(value);
        if (field.backup != field.current)
            positions.push_back(p);
    }
    layoutGrid(Grid2, QStringLiteral("Module Name|Current Data|Backup Data"), positions, grades_);
    if (Grid2->isVisible())
        Label1->show();
}

void Compare2Back::cmdCopy1_Click()
{
    if (!memberFound_ || !Grid1->isVisible())
        return;
    const int position = Grid1->TextMatrix(Grid1->Row(), 0).toInt();
    if (position < 1 || position > int(upload_.size()))
        return;
    Compared& field = upload_[position - 1];
    if (field.missing) {
        MsgBox(QStringLiteral("The backup database has no field ") + field.caption
                + QStringLiteral(".\nThere is nothing to transfer."),
            vbInformation, kTransferTitle);
        return;
    }
    if (MsgBox(QStringLiteral("Confirm that ") + field.caption + QStringLiteral(":\n'") + field.current
                + QStringLiteral("' replaced by '") + field.backup + u'\'',
            vbYesNo | vbQuestion, kTransferTitle)
        != vbYes)
        return;
    QVariant value = field.backupValue;
    if (value.typeId() == QMetaType::QString)
        value = field.backup.isEmpty() ? QVariant() : QVariant(field.backup);
    try {
        InOneTransaction([&] {
            gRS->Edit();
            gRS->Fields(field.column) = value;
            gRS->Update();
            if (marksUpload(position)) {
                gRS->Edit();
                gRS->Fields(QStringLiteral("BDUChange")) = true;
                gRS->Update();
            }
        });
    } catch (const Error& e) {
        if (gRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gRS->CancelUpdate(); });
        MsgBox(QStringLiteral("'") + field.backup + QStringLiteral("' cannot be stored in ") + field.caption
                + QStringLiteral(":\n") + e.Description(),
            vbExclamation, kTransferTitle);
        return;
    }
    gDBchanged = true;
    field.current = field.backup;
    FillGrid_1();
}

void Compare2Back::cmdExit_Click()
{
    hide();
}

void Compare2Back::Form_Unload()
{
    if (gSquadRS)
        skipErrors([] { gSquadRS->Close(); });
    CloseDBObjects();
    closeBackup();
}

void Compare2Back::Paintcontrols()
{
    for (QWidget* w : {Picture1, static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2),
             static_cast<QWidget*>(cmdNext), static_cast<QWidget*>(cmdLast), static_cast<QWidget*>(cmdCopy1),
             static_cast<QWidget*>(cmdExit)})
        PaintBack(w, gColorFieldBack);
    for (FlexGrid* grid : {Grid1, Grid2}) {
        grid->setBackColor(gColorFieldBack);
        grid->setBackColorFixed(gColorFieldBack);
    }
}

void Compare2Back::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Compare2Back::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cmbName || watched == cmbDatabase) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool confirm = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
        skipClick_ = !confirm;
        if (confirm) {
            if (watched == cmbName)
                cmbName_Click();
            else
                cmbDatabase_Click();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kb
