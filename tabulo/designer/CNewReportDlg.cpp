// The New Report dialog (see CNewReportDlg.h).
#include "tabulo/designer/CNewReportDlg.h"

#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/designer/DesignerWorkspace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tabulo {

namespace {

// Fills a list of report kinds and a list of data sources, and writes the choices straight into
// the shared workspace instead of handing back a result object. Run calls Init first, which reads
// the open database and can end the dialog before it is shown; from then on the signal handlers
// keep the workspace and the Next button in step with the controls. OnNext checks the chosen
// source against the tables Init came across and closes with the code that Run returns. Cancel
// does not undo what the handlers have already written.
constexpr int kTableData = 0x8000;

// The row order is the number kept in NewReportKind. OnKindChanged and OnNext test for 1, 2 and 3
// by value, so adding or moving a row means changing those tests too.
const char* const kKinds[][2] = {
    {"Design a Report", "Create a new report in design mode."},
    {"AutoReport: Columnar", "Automatically create a columnar report."},
    {"AutoReport: Tabular", "Automatically create a tabular report."},
    {"Label Wizard", "Create a report formatted for printing on labels"},
};

// The list's two small icons: a grid for a table, a lens-like mark for a
// query.
QIcon sourceIcon(bool table)
{
    QPixmap picture(16, 16);
    // A new pixmap's pixels are undefined until filled, and the strokes below cover only part of
    // it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    if (table) {
        p.setPen(QColor(0, 64, 128));
        p.setBrush(QColor(224, 236, 255));
        // The far edges lie at start plus size, so the frame spans 1 to 14 across and 2 to 13
        // down, and the grid lines end on it.
        p.drawRect(1, 2, 13, 11);
        p.drawLine(1, 6, 14, 6);
        p.drawLine(1, 9, 14, 9);
        p.drawLine(6, 2, 6, 13);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 96, 48), 2));
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(9, 9, 14, 14);
    }
    return QIcon(picture);
}

} // namespace

CNewReportDlg::CNewReportDlg(CDesignerWorkspace& workspace, bool allSources, QWidget* parent)
    : QDialog(parent)
    , workspace_(workspace)
    , allSources_(allSources)
{
    setObjectName(QStringLiteral("CNewReportDlg"));
    setWindowTitle(QStringLiteral("New Report"));
    KindList = new QListWidget(this);
    Description = new QLabel(this);
    Description->setWordWrap(true);
    SourceList = new QListWidget(this);
    SourceList->setIconSize(QSize(16, 16));
    SourceList->setSelectionMode(QAbstractItemView::SingleSelection);
    OffsetCheck = new QCheckBox(QStringLiteral("Offset report for binding"), this);
    TotalCheck = new QCheckBox(QStringLiteral("Total numeric columns"), this);
    LayoutCaption = new QLabel(QStringLiteral("Column Layout"), this);
    HorizontalCheck = new QCheckBox(QStringLiteral("Horizontal"), this);
    VerticalCheck = new QCheckBox(QStringLiteral("Vertical"), this);
    HorizontalSample = new QLabel(QStringLiteral("1  2  3  4  5  6 7  8  9"), this);
    VerticalSample = new QLabel(QStringLiteral("1  4  7  2  5  8  3  6  9 "), this);
    CountCaption = new QLabel(QStringLiteral("Number of columns"), this);
    ColumnSpin = new QSpinBox(this);
    ColumnSpin->setRange(1, 4);
    NextButton = new QPushButton(QStringLiteral("Next"), this);
    NextButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* left = new QVBoxLayout;
    left->addWidget(KindList);
    left->addWidget(Description);
    left->addWidget(OffsetCheck);
    left->addWidget(TotalCheck);
    auto* columns = new QGridLayout;
    columns->addWidget(LayoutCaption, 0, 0, 1, 2);
    columns->addWidget(HorizontalCheck, 1, 0);
    columns->addWidget(HorizontalSample, 1, 1);
    columns->addWidget(VerticalCheck, 2, 0);
    columns->addWidget(VerticalSample, 2, 1);
    columns->addWidget(CountCaption, 3, 0);
    columns->addWidget(ColumnSpin, 3, 1, Qt::AlignLeft);
    left->addLayout(columns);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("DataSource:"), this));
    right->addWidget(SourceList);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(NextButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Row 0 is the starting kind and has no column layout, so these start hidden until
    // OnKindChanged sees kind 1.
    for (QWidget* w : std::initializer_list<QWidget*>{
             LayoutCaption, HorizontalCheck, VerticalCheck, HorizontalSample, VerticalSample, CountCaption, ColumnSpin})
        w->hide();
    resize(560, 330);

    connect(KindList, &QListWidget::currentRowChanged, this, &CNewReportDlg::OnKindChanged);
    connect(SourceList, &QListWidget::itemClicked, this, &CNewReportDlg::OnSourceClicked);
    connect(SourceList, &QListWidget::itemDoubleClicked, this, &CNewReportDlg::OnSourceClicked);
    // toggled also fires for setChecked, so when OnKindChanged unticks a box the workspace flag
    // follows.
    connect(OffsetCheck, &QCheckBox::toggled, this, [this](bool on) { workspace_.OffsetForBinding = on ? 1 : 0; });
    connect(TotalCheck, &QCheckBox::toggled, this, [this](bool on) { workspace_.TotalNumericColumns = on ? 1 : 0; });
    // clicked is not sent by setChecked, so OnHorizontal and OnVertical can set both boxes without
    // calling each other.
    connect(HorizontalCheck, &QCheckBox::clicked, this, &CNewReportDlg::OnHorizontal);
    connect(VerticalCheck, &QCheckBox::clicked, this, &CNewReportDlg::OnVertical);
    connect(NextButton, &QPushButton::clicked, this, &CNewReportDlg::OnNext);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The workspace must already hold an open database, as its pointer is dereferenced here. Next
// stays disabled unless exactly one source is found, because only then is the choice already made.
bool CNewReportDlg::Init()
{
    ColumnSpin->setValue(1);
    workspace_.OffsetForBinding = workspace_.TotalNumericColumns = 0;
    OffsetCheck->setEnabled(false);
    TotalCheck->setEnabled(false);
    NextButton->setEnabled(false);
    jet::Database& db = *workspace_.Database;
    int index = 0;
    for (const jet::TableDefPtr& table : db.TableDefs()) {
        // The position is counted before any table is skipped, so the number stored with an item
        // is its place in TableDefs, not its row in the list.
        const int at = index++;
        if (table->Attributes() & 0x80000002)
            continue;
        const QString name = table->Name();
        // This table is never offered as a source; its presence is only noted for the test in
        // OnNext.
        if (name == QLatin1String("UserFields")) {
            userFieldsFound_ = true;
            continue;
        }
        if (name == QLatin1String("Members"))
            membersFound_ = true;
        // Without allSources_ the only table offered is Members, but the queries below are listed
        // either way.
        if (!allSources_ && name != QLatin1String("Members"))
            continue;
        auto* item = new QListWidgetItem(sourceIcon(true), name);
        item->setData(Qt::UserRole, kTableData + at);
        // Inserting at the top reverses the tables: A then B are listed as B, A.
        SourceList->insertItem(0, item);
    }
    bool anyQuery = false;
    index = 0;
    for (const jet::QueryDefPtr& query : db.QueryDefs()) {
        const int at = index++;
        const int type = query->Type();
        if ((type != jet::dbQSelect && type != jet::dbQMakeTable) || query->Name() == QLatin1String("Join_Members_UserFields"))
            continue;
        auto* item = new QListWidgetItem(sourceIcon(false), query->Name());
        item->setData(Qt::UserRole, at);
        // Queries go in at row 1, under the top item, or at row 0 of an empty list. With tables B,
        // A listed, adding Q1 then Q2 gives B, Q2, Q1, A.
        SourceList->insertItem(std::min(1, SourceList->count()), item);
        anyQuery = true;
    }
    if (SourceList->count() == 0) {
        kb::MsgBox(QStringLiteral("No queries or tables in the selected database"), kb::vbInformation);
        if (!workspace_.App().DatabasePathGiven)
            workspace_.CloseDatabase();
        return false;
    }
    // Selecting by code sends no itemClicked, so OnSourceClicked does not run and the names are
    // set here. With a single item, anyQuery tells whether that item is a query.
    if (SourceList->count() == 1) {
        SourceList->setCurrentRow(0);
        const QString text = SourceList->item(0)->text();
        workspace_.SourceQueryName = anyQuery ? text : QString();
        workspace_.SourceTableName = anyQuery ? QString() : text;
        NextButton->setEnabled(true);
    }
    for (const auto& kind : kKinds)
        KindList->addItem(QString::fromLatin1(kind[0]));
    // Blocked so that OnKindChanged does not run for the first selection; it would enable Next
    // when allSources_ is false. The description and kind number are therefore set by hand.
    const QSignalBlocker quiet(KindList);
    KindList->setCurrentRow(0);
    Description->setText(QString::fromLatin1(kKinds[0][1]));
    workspace_.NewReportKind = 0;
    return true;
}

// Cancel and Escape end in reject, which leaves Rejected (0); that is turned into 2, the same
// value returned when Init fails.
int CNewReportDlg::Run()
{
    if (!Init())
        return 2;
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

// The list reports -1 when no row is current, and that is ignored. Each change of kind drops the
// offset and total choices made for the previous one.
void CNewReportDlg::OnKindChanged(int index)
{
    if (index < 0 || index > 3)
        return;
    workspace_.NewReportKind = index;
    workspace_.OffsetForBinding = workspace_.TotalNumericColumns = 0;
    OffsetCheck->setChecked(false);
    TotalCheck->setChecked(false);
    Description->setText(QString::fromLatin1(kKinds[index][1]));
    const bool columnar = index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{
             LayoutCaption, HorizontalCheck, VerticalCheck, HorizontalSample, VerticalSample, CountCaption, ColumnSpin})
        w->setVisible(columnar);
    if (columnar) {
        OffsetCheck->setEnabled(true);
        TotalCheck->setEnabled(false);
        HorizontalCheck->setChecked(false);
        VerticalCheck->setChecked(true);
        workspace_.VerticalColumnLayout = 1;
    } else {
        // Only the tabular kind, 2, allows both options; kinds 0 and 3 allow neither, and columnar
        // allows the offset alone.
        OffsetCheck->setEnabled(index == 2);
        TotalCheck->setEnabled(index == 2);
    }
    // With allSources_ set, Next waits for a source to be picked; otherwise choosing a kind is
    // enough.
    if (!allSources_)
        NextButton->setEnabled(true);
}

void CNewReportDlg::OnSourceClicked()
{
    const QListWidgetItem* item = SourceList->currentItem();
    if (!item)
        return;
    // Table numbers start at 0x8000, so table 3 is stored as 0x8003 and passes, while query 3 is
    // stored as 3 and does not. Both names are set each time, so at most one is filled.
    const bool table = item->data(Qt::UserRole).toInt() > 0x7FFF;
    workspace_.SourceTableName = table ? item->text() : QString();
    workspace_.SourceQueryName = table ? QString() : item->text();
    NextButton->setEnabled(true);
}

// A click on the ticked box would untick it, so it is ticked again here; the pair acts like radio
// buttons with one always on.
void CNewReportDlg::OnHorizontal()
{
    HorizontalCheck->setChecked(true);
    VerticalCheck->setChecked(false);
    workspace_.VerticalColumnLayout = 0;
}

void CNewReportDlg::OnVertical()
{
    VerticalCheck->setChecked(true);
    HorizontalCheck->setChecked(false);
    workspace_.VerticalColumnLayout = 1;
}

// With allSources_ set, any source but the Members table is accepted at once; a query passes
// because it leaves the table name empty. Every other case needs both Members and UserFields to
// have been found, or the dialog ends with IDNOQUERIES.
void CNewReportDlg::OnNext()
{
    const bool accepted = (allSources_ && workspace_.SourceTableName != QLatin1String("Members"))
        || (membersFound_ && userFieldsFound_);
    if (!accepted) {
        done(IDNOQUERIES);
        return;
    }
    // The column count reaches the workspace only here and only for the columnar kind, unlike the
    // choices written as they are made.
    if (workspace_.NewReportKind == 1)
        workspace_.ColumnCount = ColumnSpin->value();
    done(1);
}

} // namespace tabulo
