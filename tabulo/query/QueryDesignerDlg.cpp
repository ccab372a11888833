// The query designer's window, field lists and design grid (see
// QueryDesignerDlg.h); the text, the runs and the buttons are in
// QueryDesignerRun.cpp.
#include "tabulo/query/QueryDesignerDlg.h"

#include "platform/ui/Colors.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/query/QueryBuilderDlg.h"
#include "tabulo/workspace/Workspace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

namespace {

// Counts the label column too, so up to seven design columns show before the grid has to scroll.
constexpr int kMaxVisibleColumns = 8;
// The window's width at its default size, in pixels (555 dialog units).
constexpr int kMinimumWidth = 833;
// Entry r is written to grid row r + 1 by SetUpGrid, whose loop counts to 6. The order must match
// the row constants.
const char* const kRowLabels[] = {"Field:", "Table:", "Sort:", "Total:", "Show:", "Criteria:"};

// A handler whose database error is told, never let out into the event
// loop.
template<class F> auto guarded(F handler)
{
    // The handler is copied into the returned callable, so it can outlive the call that made it.
    // Exceptions that do not derive from std::exception still pass through.
    return [handler] {
        try {
            handler();
        } catch (const std::exception& e) {
            kb::MsgBox(CWorkspace::EngineText(e), kb::vbCritical);
        }
    };
}

// Used by OnTotalChanged to decide whether a column can be given Sum. A type that is not listed,
// including the 0 of an unknown field, counts as not numeric.
bool isNumericType(int type)
{
    for (int t : {3, 4, 5, 6, 7, 9, 11, 16, 19, 20, 21})
        if (type == t)
            return true;
    return false;
}

} // namespace

CQueryDesignerDlg::CQueryDesignerDlg(CWorkspace& workspace, QWidget* parent)
    : QDialog(parent)
    , Grid(new kb::SpreadGrid(this))
    , DefaultShowCheck(new QCheckBox(QStringLiteral("Set Default Status 'Show'"), this))
    , ShowSqlCheck(new QCheckBox(QStringLiteral("Show SQL"), this))
    , MakeTableCheck(new QCheckBox(QStringLiteral("Make-Table Query"), this))
    , TableBuilt(new QLabel(QStringLiteral("Table Built:"), this))
    , SqlBox(new QPlainTextEdit(this))
    , ShowRelationsButton(new QPushButton(QStringLiteral("Show Relations"), this))
    , DataViewButton(new QPushButton(QStringLiteral("Data View"), this))
    , CreateFileButton(new QPushButton(QStringLiteral("Create a File"), this))
    , SaveQueryButton(new QPushButton(QStringLiteral("Save Query"), this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
    , workspace_(workspace)
{
    setObjectName(QStringLiteral("CQueryDesignerDlg"));
    setWindowTitle(QStringLiteral("Tabulo Query Designer"));
    for (int k = 0; k < kMaxDesignerSources; ++k) {
        TableLabels[size_t(k)] = new QLabel(QStringLiteral("table name"), this);
        FieldLists[size_t(k)] = new QListWidget(this);
        FieldLists[size_t(k)]->setObjectName(QStringLiteral("FieldList%1").arg(k + 1));
        // Field list k belongs to data source k of the workspace. Capturing k by value keeps that
        // link for the life of the connection.
        connect(FieldLists[size_t(k)], &QListWidget::itemDoubleClicked, this,
            guarded([this, k] { AddFieldColumns(k); }));
    }
    SqlBox->setReadOnly(true);
    SqlBox->setObjectName(QStringLiteral("SqlBox"));
    CancelButton->setDefault(true);
    BuildLayout();
    connect(DataViewButton, &QPushButton::clicked, this, guarded([this] { OnDataView(); }));
    connect(CreateFileButton, &QPushButton::clicked, this, guarded([this] { OnCreateFile(); }));
    connect(SaveQueryButton, &QPushButton::clicked, this, guarded([this] { OnSaveQuery(); }));
    connect(ShowRelationsButton, &QPushButton::clicked, this, guarded([this] { OnShowRelations(); }));
    connect(CancelButton, &QPushButton::clicked, this, guarded([this] { reject(); }));
    connect(DefaultShowCheck, &QCheckBox::clicked, this, [this] { OnDefaultShow(); });
    connect(ShowSqlCheck, &QCheckBox::clicked, this, guarded([this] { OnShowSql(); }));
    // Connected to toggled, which fires on setChecked as well. OnInitDialog therefore raises
    // MakeTableGuard around its own call.
    connect(MakeTableCheck, &QCheckBox::toggled, this, guarded([this] { OnMakeTable(); }));
    connect(Grid, &kb::SpreadGrid::DragDropBlock, this,
        [this](int c, int r, int c2, int r2, int nc, int nr, bool& cancel) {
            // Set before the handler runs, so the grid's own move stays cancelled even when the
            // handler ends in an exception. The guarded callable runs at once, which is why it may
            // capture by reference.
            cancel = true;
            guarded([&] { OnDragDropBlock(c, r, c2, r2, nc, nr, cancel); })();
        });
    connect(Grid, &kb::SpreadGrid::ButtonClicked, this,
        [this](int c, int r, int) { guarded([=, this] { OnShowClicked(c, r); })(); });
    connect(Grid, &kb::SpreadGrid::RightClick, this,
        [this](int c, int r, const QPoint& at) { guarded([=, this] { OnRightClick(c, r, at); })(); });
    connect(Grid, &kb::SpreadGrid::ComboSelChange, this,
        [this](int c, int r, int) { guarded([=, this] { OnComboChanged(c, r); })(); });
    connect(Grid, &kb::SpreadGrid::CellClick, this, &CQueryDesignerDlg::ActivateFieldCell);
    connect(Grid, &kb::SpreadGrid::CellDblClick, this, &CQueryDesignerDlg::ActivateFieldCell);
    connect(Grid, &kb::SpreadGrid::TextTipFetch, this,
        [this](int c, int r, QString& tip) { tip = OnTextTipFetch(c, r).left(50); });
    // Lets eventFilter see the grid's keys before the grid does.
    Grid->installEventFilter(this);
}

CQueryDesignerDlg::~CQueryDesignerDlg() = default;

void CQueryDesignerDlg::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    for (int k = 0; k < kMaxDesignerSources; ++k) {
        auto* column = new QVBoxLayout;
        column->addWidget(TableLabels[size_t(k)]);
        column->addWidget(FieldLists[size_t(k)]);
        FieldLists[size_t(k)]->setFixedHeight(130);
        FieldLists[size_t(k)]->setMinimumWidth(120);
        lists->addLayout(column);
        // Just the first list shows at the start. OnInitDialog reveals one for each data source,
        // up to kMaxDesignerSources.
        TableLabels[size_t(k)]->setVisible(k == 0);
        FieldLists[size_t(k)]->setVisible(k == 0);
    }
    lists->addStretch();
    layout->addLayout(lists);
    layout->addWidget(Grid, 0, Qt::AlignLeft);
    auto* checks = new QHBoxLayout;
    for (QWidget* w :
        std::initializer_list<QWidget*> {DefaultShowCheck, ShowSqlCheck, MakeTableCheck, TableBuilt})
        checks->addWidget(w);
    checks->addStretch();
    layout->addLayout(checks);
    SqlBox->setFixedHeight(96);
    SqlBox->hide();
    layout->addWidget(SqlBox);
    // Height the window gains goes below what it shows, never between the
    // field lists and the grid.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b :
        {ShowRelationsButton, DataViewButton, CreateFileButton, SaveQueryButton, CancelButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Each button is enabled once it has something to work on: the relations button in
    // OnInitDialog, Data View and Create a File when a field is added, Save Query with the first
    // change.
    for (QPushButton* b : {ShowRelationsButton, DataViewButton, CreateFileButton, SaveQueryButton})
        b->setEnabled(false);
    setMinimumWidth(kMinimumWidth);
}

// Column 1 holds the row labels and column 2 is the first design column, so loops over the design
// start at 2. The last row is kSortExpressionRow, which keeps the text built by the sort builder.
void CQueryDesignerDlg::SetUpGrid()
{
    Grid->setMaxRows(kSortExpressionRow);
    Grid->setMaxCols(2);
    Grid->setScrollBars(kb::spreadScrollBoth);
    Grid->setColWidth(1, 9);
    Grid->setColWidth(2, 16);
    Grid->setDragCursors(QCursor(Qt::DragMoveCursor), QCursor(Qt::ForbiddenCursor));
    // In block mode the settings that follow apply to the whole block from Col, Row to Col2, Row2,
    // here the label column. It must be switched off again before single cells are addressed.
    Grid->setBlockMode(true);
    Grid->setCol(1);
    Grid->setCol2(1);
    Grid->setRow(1);
    Grid->setRow2(kSortExpressionRow);
    Grid->setCellType(kb::spreadCellStatic);
    Grid->setBackColor(kb::RGB(192, 192, 192));
    Grid->setLock(true);
    Grid->setBlockMode(false);
    for (int r = 0; r < 6; ++r)
        Grid->setTextAt(1, r + 1, QString::fromLatin1(kRowLabels[r]));
    Grid->setVisibleRows(12);
    Grid->setVisibleCols(2);
}

// Returns false when a stored design cannot be loaded, and Run() then reports Rejected without
// showing the window.
bool CQueryDesignerDlg::OnInitDialog()
{
    ShowRelationsButton->setEnabled(workspace_.HasRelations() && workspace_.GetDataSourceCount() > 1);
    for (int k = 0; k < std::min(kMaxDesignerSources, workspace_.GetDataSourceCount()); ++k) {
        DataSourceEntry* source = workspace_.GetDataSource(k);
        QListWidget* list = FieldLists[size_t(k)];
        FillFieldList(list, *source);
        TableLabels[size_t(k)]->setText(source->Name);
        TableLabels[size_t(k)]->show();
        list->show();
    }
    SetUpGrid();
    DesignChanged = 0;
    StarUsed = false;
    // The counters must be reset and column 2 prepared before LoadDesign, because columns are
    // added at NextFreeColumn.
    NextFreeColumn = 2;
    DesignColumnCount = 0;
    PrepareColumn(2);
    if (!workspace_.QueryColumnList.empty() && !LoadDesign())
        return false;
    // Set by hand, because the check box is connected to clicked, which setChecked does not fire.
    DefaultShow = 1;
    DefaultShowCheck->setChecked(true);
    MakeTableGuard = true;
    MakeTableCheck->setChecked(workspace_.MakeTableQuery);
    MakeTableGuard = false;
    MakeTable = workspace_.MakeTableQuery;
    TableBuilt->setText(QStringLiteral("Table built: ") + TargetTable);
    TableBuilt->setVisible(MakeTable);
    return true;
}

int CQueryDesignerDlg::Run()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    setResult(QDialog::Rejected);
    kb::showModal(this);
    return result();
}

// In the member view the member table lists neither "*" nor the PIN fields.
void CQueryDesignerDlg::FillFieldList(QListWidget* list, DataSourceEntry& source)
{
    list->clear();
    const bool memberView = workspace_.App().DatabasePathGiven && !workspace_.App().CureMode
        && source.Name == QLatin1String("EnhancedMembers");
    if (!memberView) {
        auto* star = new QListWidgetItem(QStringLiteral("*"), list);
        star->setData(Qt::UserRole, -1);
    }
    const jet::TableDefPtr table = source.GetTableDef();
    if (!table)
        return;
    jet::FieldCollection& fields = table->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const QString name = fields(i)->Name();
        if (workspace_.App().HidesField(source.Name, false, name))
            continue;
        auto* item = new QListWidgetItem(name, list);
        // The field's index in the table is kept with the item, because the row in the list
        // differs from it: "*" shifts the fields by one and hidden fields are skipped. "*" itself
        // carries -1.
        item->setData(Qt::UserRole, i);
    }
    list->setCurrentRow(0);
}

// Gives an empty text for an unknown source or an index out of range, such as the -1 of an empty
// column. The source is put in front, as in "Orders.Date", only when it is asked for and the query
// has more than one source.
QString CQueryDesignerDlg::GetFieldText(int fieldIndex, const QString& source, bool qualified) const
{
    const DataSourceEntry* entry = workspace_.FindDataSource(source);
    const jet::TableDefPtr table = entry ? entry->GetTableDef() : nullptr;
    if (!table || fieldIndex < 0 || fieldIndex >= table->Fields().Count())
        return {};
    const QString name = table->Fields(fieldIndex).Name();
    return qualified && workspace_.GetDataSourceCount() > 1 ? source + u'.' + name : name;
}

// Returns 0 where GetFieldText returns an empty text, so a caller can pass a column without
// checking it first.
int CQueryDesignerDlg::GetFieldType(int fieldIndex, const QString& source) const
{
    const DataSourceEntry* entry = workspace_.FindDataSource(source);
    const jet::TableDefPtr table = entry ? entry->GetTableDef() : nullptr;
    if (!table || fieldIndex < 0 || fieldIndex >= table->Fields().Count())
        return 0;
    return table->Fields(fieldIndex).Type();
}

// True when the field is part of at least one index, in whatever position. The name must come
// without its source, as it is compared with the plain names in the index. A read error gives
// false.
bool CQueryDesignerDlg::IsIndexedField(const QString& field, const QString& source) const
{
    const DataSourceEntry* entry = workspace_.FindDataSource(source);
    const jet::TableDefPtr table = entry ? entry->GetTableDef() : nullptr;
    if (!table)
        return false;
    try {
        for (const jet::IndexPtr& index : table->Indexes())
            for (const jet::FieldPtr& part : index->Fields())
                if (part->Name() == field)
                    return true;
    } catch (const std::exception&) {
        // An index that cannot be read ends the search.
    }
    return false;
}

// Makes a column empty: no field, both combo boxes on their first entry, not shown, no criteria.
// It moves the grid's current cell, so callers must set Col and Row again before they use cell
// properties.
void CQueryDesignerDlg::PrepareColumn(int col)
{
    if (col > 2)
        Grid->setColWidth(col, Grid->ColWidth(2));
    // Row 0 of a column holds the index of its field in the source table, and -1 stands for no
    // field.
    Grid->SetInteger(col, 0, -1);
    Grid->setCol(col);
    Grid->setRow(kRowField);
    Grid->setCellType(kb::spreadCellStatic);
    Grid->setText(QString());
    Grid->setCellTag(QString());
    Grid->setRow(kRowTable);
    Grid->setCellType(kb::spreadCellStatic);
    Grid->setText(QString());
    for (const auto& [row, list] : {std::pair(kRowSort, kSortList), std::pair(kRowTotal, kTotalList)}) {
        Grid->setRow(row);
        Grid->setCellType(kb::spreadCellComboBox);
        Grid->setTypeComboBoxList(list);
        Grid->setTypeComboBoxCurSel(0);
    }
    Grid->setRow(kRowShow);
    Grid->setCellType(kb::spreadCellCheckBox);
    Grid->setText(QStringLiteral("0"));
    // The criteria rows and the sort expression row are set up as one block. Their cells are
    // locked; the text in them is written by code, from the query builders for instance.
    Grid->setBlockMode(true);
    Grid->setRow(kFirstCriteriaRow);
    Grid->setRow2(kSortExpressionRow);
    Grid->setCol2(col);
    Grid->setCellType(kb::spreadCellEdit);
    Grid->setTypeMaxEditLen(512);
    Grid->setLock(true);
    Grid->ClearBlock();
    Grid->setCellType(kb::spreadCellEdit);
    Grid->setLock(true);
    Grid->setBlockMode(false);
}

// Although const, it moves the grid's current cell to the one it reads.
int CQueryDesignerDlg::ComboSelection(int col, int row) const
{
    Grid->setCol(col);
    Grid->setRow(row);
    return Grid->TypeComboBoxCurSel();
}

void CQueryDesignerDlg::SetComboSelection(int col, int row, int index)
{
    Grid->setCol(col);
    Grid->setRow(row);
    Grid->setTypeComboBoxCurSel(index);
}

// Collects a whole column into one value, which WriteColumn can put back elsewhere. Whatever a new
// row or tag stores must be added to both, or SwapColumns will leave it behind.
DesignColumn CQueryDesignerDlg::ReadColumn(int col) const
{
    DesignColumn d;
    long index = -1;
    Grid->GetInteger(col, 0, index);
    d.fieldIndex = int(index);
    d.label = Grid->TextAt(col, kRowField);
    // The tag belongs to the current cell, so Col and Row are set right before it is read. It
    // holds the column's expression, while the cell's text is just the label.
    Grid->setCol(col);
    Grid->setRow(kRowField);
    d.calcText = Grid->CellTag();
    d.table = Grid->TextAt(col, kRowTable);
    d.sortSelection = ComboSelection(col, kRowSort);
    d.totalsIndex = ComboSelection(col, kRowTotal);
    d.show = Grid->TextAt(col, kRowShow) == QLatin1String("1");
    for (int r = kFirstCriteriaRow; r <= kLastCriteriaRow; ++r)
        d.criteria << Grid->TextAt(col, r);
    // Empty rows are dropped at the end only, so gaps keep their place: "A", "", "B", "" becomes
    // "A", "", "B".
    while (!d.criteria.isEmpty() && d.criteria.back().isEmpty())
        d.criteria.removeLast();
    d.sortExpression = Grid->TextAt(col, kSortExpressionRow);
    return d;
}

void CQueryDesignerDlg::WriteColumn(int col, const DesignColumn& d)
{
    Grid->SetInteger(col, 0, d.fieldIndex);
    Grid->setTextAt(col, kRowField, d.label);
    Grid->setCol(col);
    Grid->setRow(kRowField);
    Grid->setCellTag(d.calcText);
    Grid->setTextAt(col, kRowTable, d.table);
    SetComboSelection(col, kRowSort, d.sortSelection);
    SetComboSelection(col, kRowTotal, d.totalsIndex);
    Grid->setTextAt(col, kRowShow, d.show ? QStringLiteral("1") : QStringLiteral("0"));
    for (int r = kFirstCriteriaRow; r <= kLastCriteriaRow; ++r)
        Grid->setTextAt(col, r, d.criteria.value(r - kFirstCriteriaRow));
    Grid->setTextAt(col, kSortExpressionRow, d.sortExpression);
}

std::vector<DesignColumn> CQueryDesignerDlg::ReadDesign() const
{
    std::vector<DesignColumn> design;
    // The free column at NextFreeColumn is not part of the design and is left out.
    for (int c = 2; c < NextFreeColumn; ++c)
        design.push_back(ReadColumn(c));
    return design;
}

void CQueryDesignerDlg::AddDesignColumn(const DesignColumn& column)
{
    // The grid keeps one empty column after the design. With MaxCols and NextFreeColumn both at 2,
    // column 3 is added and prepared, the data goes into column 2, and 3 becomes the free one.
    Grid->setMaxCols(Grid->MaxCols() + 1);
    PrepareColumn(Grid->MaxCols());
    WriteColumn(NextFreeColumn, column);
    ++NextFreeColumn;
    ++DesignColumnCount;
    UpdateVisibleColumns();
}

void CQueryDesignerDlg::UpdateVisibleColumns()
{
    Grid->setVisibleCols(std::min(Grid->MaxCols(), kMaxVisibleColumns));
    FitToGrid();
}

// The window is at least as wide as its grid shows its columns, so that no
// column is cut.
void CQueryDesignerDlg::FitToGrid()
{
    // The layout has to be brought up to date first, or the minimum size read next would still be
    // that of the previous column count.
    layout()->activate();
    setMinimumWidth(std::max(kMinimumWidth, layout()->totalMinimumSize().width()));
}

void CQueryDesignerDlg::SetChanged()
{
    DesignChanged = 1;
    SaveQueryButton->setEnabled(true);
}

void CQueryDesignerDlg::AddFieldColumns(int k)
{
    QListWidget* list = FieldLists[size_t(k)];
    DataSourceEntry* source = workspace_.GetDataSource(k);
    QListWidgetItem* line = list->currentItem();
    if (!source || !line)
        return;
    const bool star = line->text() == QLatin1String("*");
    int first = list->row(line), count = 1, nextSelection = first + 1;
    if (star) {
        if (StarUsed)
            return;
        StarUsed = true;
        // "*" stands for the fields listed below it. With "*" and five fields, first is 1 and
        // count is 6 - 1 = 5. StarUsed lets this happen once.
        first += 1;
        count = list->count() - first;
        nextSelection = first;
    }
    for (int n = 0; n < count; ++n) {
        const QListWidgetItem* item = list->item(first + n);
        Grid->setMaxCols(Grid->MaxCols() + 1);
        PrepareColumn(Grid->MaxCols());
        const int col = NextFreeColumn;
        // Takes the stored field index, not the list row, since GetFieldText and GetFieldType look
        // the field up by it.
        Grid->SetInteger(col, 0, item->data(Qt::UserRole).toInt());
        Grid->setTextAt(col, kRowField, item->text());
        Grid->setTextAt(col, kRowTable, source->Name);
        Grid->setTextAt(col, kRowShow, DefaultShow ? QStringLiteral("1") : QStringLiteral("0"));
        SetComboSelection(col, kRowSort, SortNo);
        // If the first design column has a total, the query is grouped, and a new column without a
        // total would not fit in. It therefore starts with Group By.
        if (col > 2 && ComboSelection(2, kRowTotal) > 0)
            SetComboSelection(col, kRowTotal, TotalGroupBy);
        ++NextFreeColumn;
        ++DesignColumnCount;
    }
    DataViewButton->setEnabled(true);
    CreateFileButton->setEnabled(true);
    SetChanged();
    UpdateVisibleColumns();
    PrepareColumn(NextFreeColumn);
    Grid->SetActiveCell(LastDesignColumn(), kRowField);
    // The selection moves on to the next field, or stays on the last one, so that fields can be
    // added one after another. After "*" it goes to the first field.
    list->setCurrentRow(std::min(nextSelection, list->count() - 1));
    OnShowSql();
}

void CQueryDesignerDlg::SwapColumns(int a, int b)
{
    // Column a is read into a copy before it is overwritten. Field index, tag, combo boxes and
    // criteria move together, while the column widths stay where they are.
    const DesignColumn first = ReadColumn(a);
    WriteColumn(a, ReadColumn(b));
    WriteColumn(b, first);
}

// The grid's own move is always cancelled: a Field block dropped on a
// column moves its design column there by swaps.
void CQueryDesignerDlg::OnDragDropBlock(int col, int row, int col2, int row2, int newCol, int, bool& cancel)
{
    cancel = true;
    if (row != kRowField || row2 != kRowField || col != col2 || col < 2 || col >= NextFreeColumn)
        return;
    // newCol is the place in front of which the column is dropped. The place right after the
    // column itself changes nothing, and NextFreeColumn means behind the last design column.
    if (newCol == col + 1 || newCol > NextFreeColumn || newCol < 2)
        return;
    // Swapping neighbours keeps the order of the other columns. Moving 2 to 5 swaps 2 with 3 and 3
    // with 4 and ends at 4, as the removed column closes a gap; moving 5 to 3 ends at 3.
    int at = col;
    if (col < newCol) {
        for (; at < newCol - 1; ++at)
            SwapColumns(at, at + 1);
    } else {
        for (; at > newCol; --at)
            SwapColumns(at, at - 1);
    }
    if (at == col)
        return;
    SetChanged();
    Grid->SetActiveCell(at, kRowField);
    OnShowSql();
}

void CQueryDesignerDlg::MoveActiveColumn(int step)
{
    const int a = Grid->ActiveCol();
    const int b = a + step;
    // Column 2 cannot go further left, where the labels are, and the last design column cannot
    // trade places with the free one.
    if ((step < 0 && a < 3) || (step > 0 && a >= LastDesignColumn()) || a >= NextFreeColumn)
        return;
    SwapColumns(a, b);
    Grid->SetActiveCell(b, kRowField);
}

bool CQueryDesignerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        if (arrow && (key->modifiers() & Qt::ControlModifier)) {
            // The move happens on release, but the press is swallowed as well. Otherwise the grid
            // could act on Ctrl with an arrow first and change the active column that
            // MoveActiveColumn starts from.
            if (event->type() == QEvent::KeyRelease)
                MoveActiveColumn(key->key() == Qt::Key_Left ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CQueryDesignerDlg::ActivateFieldCell(int col, int)
{
    // The active cell is put on the Field row of a column that can be worked on: a click on the
    // labels goes to column 2, one past the design to its last column. With no design the result
    // is still 2.
    int target = col;
    if (col <= 1)
        target = 2;
    else if (col >= NextFreeColumn)
        target = std::max(2, LastDesignColumn());
    Grid->SetActiveCell(target, kRowField);
}

void CQueryDesignerDlg::OnShowClicked(int col, int row)
{
    const bool design = col >= 2 && col < NextFreeColumn;
    if (design)
        SetChanged();
    else
        Grid->setTextAt(col, row, QStringLiteral("0"));
    ActivateFieldCell(col, row);
    if (design)
        OnShowSql();
}

void CQueryDesignerDlg::OnComboChanged(int col, int row)
{
    if (col >= 2 && col < NextFreeColumn) {
        DesignChanged = 1;
        if (row == kRowSort)
            OnSortChanged(col);
        else if (row == kRowTotal)
            OnTotalChanged(col);
    } else {
        // A choice made in the free column is undone for the same reason: no field stands behind
        // it.
        SetComboSelection(col, row, 0);
    }
    ActivateFieldCell(col, row);
    OnShowSql();
    SaveQueryButton->setEnabled(true);
}

void CQueryDesignerDlg::ClearTotals()
{
    for (int c = 2; c < NextFreeColumn; ++c)
        SetComboSelection(c, kRowTotal, 0);
}

// Clears the sort expressions along with the selections, so that no hidden text is left in a
// column that is no longer sorted.
void CQueryDesignerDlg::ClearSorts()
{
    for (int c = 2; c < NextFreeColumn; ++c) {
        SetComboSelection(c, kRowSort, SortNo);
        Grid->setTextAt(c, kSortExpressionRow, QString());
    }
}

void CQueryDesignerDlg::OnSortChanged(int col)
{
    switch (ComboSelection(col, kRowSort)) {
    // Both entries open the builder, and the cell is left showing SortBuild. They return early
    // because OpenSortBuilder ends with OnShowSql itself.
    case SortRebuild:
        SetComboSelection(col, kRowSort, SortBuild);
        OpenSortBuilder(col);
        return;
    case SortBuild:
        OpenSortBuilder(col);
        return;
    case SortAscending:
    case SortDescending:
        // A sorted query has no totals, so choosing a direction clears them in all design columns.
        // The column's built expression goes too, as the plain field is sorted now.
        ClearTotals();
        Grid->setTextAt(col, kSortExpressionRow, QString());
        break;
    default:
        Grid->setTextAt(col, kSortExpressionRow, QString());
        break;
    }
    OnShowSql();
}

// The builder works on the column's field: its type and its reference,
// qualified when the query has several sources.
void CQueryDesignerDlg::PrepareBuilder(CQueryBuilderDlg& builder, const DesignColumn& column) const
{
    builder.FieldType = short(GetFieldType(column.fieldIndex, column.table));
    builder.FieldText
        = QStringLiteral(" [") + GetFieldText(column.fieldIndex, column.table, true) + QStringLiteral("] ");
}

void CQueryDesignerDlg::OpenSortBuilder(int col)
{
    const DesignColumn d = ReadColumn(col);
    CQueryBuilderDlg builder(this);
    PrepareBuilder(builder, d);
    builder.SortMode = 1;
    builder.Expression = d.sortExpression;
    // A cancelled builder keeps an earlier sort expression. If there was none, the column goes
    // back to no sorting, so it does not stay on SortBuild with nothing built. Totals are cleared
    // only when an expression is accepted.
    if (builder.Run() == QDialog::Accepted && !builder.Expression.isEmpty()) {
        Grid->setTextAt(col, kSortExpressionRow, builder.Expression);
        ClearTotals();
    } else if (d.sortExpression.isEmpty()) {
        SetComboSelection(col, kRowSort, SortNo);
    }
    OnShowSql();
}

// Sorting and totals are never set together; a total given to one column
// gives the others the totals a grouped query needs.
void CQueryDesignerDlg::OnTotalChanged(int col)
{
    const int t = ComboSelection(col, kRowTotal);
    for (int i = 2; i < NextFreeColumn; ++i) {
        if (i == col)
            continue;
        const int s = ComboSelection(i, kRowTotal);
        // Taking the total away from one column takes it from the others too, as a query is either
        // grouped or not.
        if (t == TotalNone) {
            SetComboSelection(i, kRowTotal, TotalNone);
        } else if (s == TotalNone && t == TotalGroupBy) {
            // Group By chosen in column 3 gives an empty column 2 Group By as well. Columns to its
            // right get Group By when indexed, Sum when numeric, and entry 9 otherwise. Totals
            // that were already set stay.
            int index = TotalGroupBy;
            if (i > col) {
                const DesignColumn d = ReadColumn(i);
                const QString field = GetFieldText(d.fieldIndex, d.table, false);
                if (IsIndexedField(field, d.table))
                    index = TotalGroupBy;
                else if (isNumericType(GetFieldType(d.fieldIndex, d.table)))
                    index = TotalSum;
                else
                    index = 9; // First
            }
            SetComboSelection(i, kRowTotal, index);
        } else if (s == TotalNone) {
            // For a total other than Group By, columns without one are grouped, so that each
            // column has a total.
            SetComboSelection(i, kRowTotal, TotalGroupBy);
        }
    }
    ClearSorts();
    OnShowSql();
}

void CQueryDesignerDlg::OnRightClick(int col, int row, const QPoint& screen)
{
    if (col <= 1 || col >= NextFreeColumn
        || !(row == kRowField || (row >= kFirstCriteriaRow && row <= kLastCriteriaRow)))
        return;
    // The menu's slots take no arguments and read the cell from these members, so they must be set
    // before the menu runs.
    MenuCol = col;
    MenuRow = row;
    QMenu menu(this);
    if (row == kRowField) {
        QString field = Grid->TextAt(col, kRowField);
        if (field.size() > 20)
            field = field.left(20) + QStringLiteral("...");
        menu.addAction(
                QStringLiteral("&Delete column '") + field + u'\'', this, &CQueryDesignerDlg::OnDeleteColumn)
            ->setStatusTip(QStringLiteral("Delete this column"));
        menu.addAction(QStringLiteral("&Expression..."), this, &CQueryDesignerDlg::OnExpression)
            ->setStatusTip(QStringLiteral("Expression to select piece of the field"));
    } else {
        QAction* clear
            = menu.addAction(QStringLiteral("Clear Criteria"), this, &CQueryDesignerDlg::OnClearCriteria);
        clear->setStatusTip(QStringLiteral("Clear this cells criteria"));
        clear->setEnabled(!Grid->TextAt(col, row).isEmpty());
        menu.addAction(QStringLiteral("Build..."), this, &CQueryDesignerDlg::OnBuildCriteria)
            ->setStatusTip(QStringLiteral("Build query criteria"));
    }
    menu.exec(screen);
}

void CQueryDesignerDlg::OnDeleteColumn()
{
    // Comes first because it enables Save Query, which is disabled again below if this was the
    // last column.
    SetChanged();
    Grid->DeleteCols(MenuCol, 1);
    // The column count, NextFreeColumn and DesignColumnCount go down together, so that one free
    // column still follows the design.
    Grid->setMaxCols(Grid->MaxCols() - 1);
    --NextFreeColumn;
    --DesignColumnCount;
    if (DesignColumnCount == 0) {
        DataViewButton->setEnabled(false);
        CreateFileButton->setEnabled(false);
        SaveQueryButton->setEnabled(false);
        SqlBox->clear();
        SqlText.clear();
    } else {
        OnShowSql();
    }
    if (Grid->MaxCols() <= kMaxVisibleColumns)
        Grid->setVisibleCols(Grid->MaxCols());
    FitToGrid();
    // The column to the left becomes active. After deleting column 2 it is the last design column,
    // or the free column when the design is empty.
    int active = MenuCol - 1;
    if (MenuCol == 2)
        active = DesignColumnCount > 0 ? LastDesignColumn() : NextFreeColumn;
    Grid->SetActiveCell(std::max(2, active), kRowField);
}

void CQueryDesignerDlg::OnClearCriteria()
{
    Grid->setTextAt(MenuCol, MenuRow, QString());
    OnShowSql();
    SetChanged();
}

void CQueryDesignerDlg::OnBuildCriteria()
{
    const DesignColumn d = ReadColumn(MenuCol);
    const QString qualified = GetFieldText(d.fieldIndex, d.table, true);
    CQueryBuilderDlg builder(this);
    PrepareBuilder(builder, d);
    // The cell and the builder hold the criteria in different forms: CriteriaSql converts on the
    // way in, CriteriaCell on the way back, given the field's qualified name. An empty result
    // clears the cell.
    builder.Expression = CriteriaSql(Grid->TextAt(MenuCol, MenuRow));
    if (builder.Run() != QDialog::Accepted)
        return;
    const QString result = builder.Expression;
    Grid->setTextAt(MenuCol, MenuRow, result.isEmpty() ? QString() : CriteriaCell(result, qualified));
    OnShowSql();
    SetChanged();
}

void CQueryDesignerDlg::OnExpression()
{
    const DesignColumn d = ReadColumn(MenuCol);
    CQueryBuilderDlg builder(this);
    PrepareBuilder(builder, d);
    builder.ExpressionMode = 1;
    builder.Expression = d.calcText;
    if (builder.Run() == QDialog::Accepted) {
        Grid->setCol(MenuCol);
        Grid->setRow(kRowField);
        // The tag keeps the complete expression, alias included, so that the builder can open it
        // again. The cell shows the alias, or the field's reference when there is none.
        Grid->setCellTag(builder.Expression);
        QString body;
        QString label = SplitAlias(builder.Expression, body);
        if (label.isEmpty())
            label = GetFieldText(d.fieldIndex, d.table, true);
        Grid->setTextAt(MenuCol, kRowField, label);
        SetChanged();
    }
    OnShowSql();
}

QString CQueryDesignerDlg::OnTextTipFetch(int col, int row) const
{
    // Tested before the column check, so this row gives no tip in the free column either.
    if (row == kSortExpressionRow)
        return {};
    if (col <= 1 || col >= NextFreeColumn)
        return QStringLiteral("Select a field from the 'available fields' list");
    switch (row) {
    case kRowField:
        return QStringLiteral("Right click to set expression or delete column");
    case kRowSort:
        return QStringLiteral("Select sorting options");
    case kRowTotal:
        return QStringLiteral("Select aggregation options");
    case kRowShow:
        return QStringLiteral("Show/Hide the field in the resulting recordset");
    default:
        return QStringLiteral("Right click to set/clear criteria");
    }
}

void CQueryDesignerDlg::OnDefaultShow()
{
    // Affects the fields that are added from now on; the Show boxes of existing columns stay as
    // they are.
    DefaultShow = DefaultShowCheck->isChecked() ? 1 : 0;
}

} // namespace tabulo
