// The field selection step (see CFieldSelectionDlg.h).
#include "tabulo/designer/CFieldSelectionDlg.h"

#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/designer/WizardLayout.h"
#include "tabulo/querytext/QuerySql.h"
#include "tabulo/print/CAutoColumnarDlg.h"
#include "tabulo/print/CAutoTabularDlg.h"
#include "tabulo/report/CReport.h"
#include "tabulo/workspace/Workspace.h"

#include <QApplication>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tabulo {

using kb::MsgBox;

namespace {

// Lets the user choose and order the fields of one table or query and turns them into field
// objects in the report's detail area. Run() calls Init(), which opens the source and stores one
// description per visible field in the workspace's SourceFields. Each list entry carries its index
// into that vector, which serves both to restore the source order and to find the description
// again in OnFinish(). Finish returns 1 for a manual report, while an automatic one is previewed
// and the selection stays open. Back and Cancel drop the layout and record set and close the
// source.
bool isDecimalType(int type)
{
    return type == 5 || type == 6 || type == 7 || type == 19 || type == 20;
}

// The decimals a field's validation text declares: the number between the
// full stops of ".2.", 0 when there are no digits; -1 for any other text.
int validationDecimals(const QString& text)
{
    if (!text.startsWith(QLatin1Char('.')))
        return -1;
    // Strips the full stops at both ends and then reads the leading digits: ".2." gives 2,
    // ".12.5." gives 12, and ".x2." gives 0 because the digits do not come first.
    QString digits = text;
    while (digits.startsWith(QLatin1Char('.')))
        digits.remove(0, 1);
    while (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    static const QRegularExpression leading(QStringLiteral("^\\d+"));
    const QRegularExpressionMatch m = leading.match(digits);
    return m.hasMatch() ? m.captured(0).toInt() : 0;
}

} // namespace

CFieldSelectionDlg::CFieldSelectionDlg(
    CWorkspace& workspace, const QString& sourceName, bool isQuery, int reportKind, QWidget* parent)
    : QDialog(parent)
    , ReportKind(reportKind)
    , Automatic(reportKind == 1 || reportKind == 2)
    , SourceIsQuery(isQuery)
    , SourceName(sourceName)
    , workspace_(workspace)
{
    setObjectName(QStringLiteral("CFieldSelectionDlg"));
    setWindowTitle(QStringLiteral("Tabulo Field Selection"));
    setWindowIcon(QApplication::windowIcon());
    Available = new QListWidget(this);
    Selected = new QListWidget(this);
    const auto button = [this](const char* text) { return StepButton(this, text); };
    AddAllButton = button(">>");
    AddButton = button(">");
    RemoveAllButton = button("<<");
    RemoveButton = button("<");
    DownButton = button("Down");
    UpButton = button("Up");
    CancelButton = button("Cancel");
    FinishButton = button("Finish");
    BackButton = button("< Back");
    // The selected list starts empty, so what acts on it is off; UpdateButtons() turns these on
    // again.
    for (QPushButton* b : {RemoveAllButton, RemoveButton, DownButton, UpButton, FinishButton})
        b->setEnabled(false);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {AddAllButton, AddButton, RemoveButton, RemoveAllButton})
        middle->addWidget(b);
    middle->addStretch();
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(UpButton);
    order->addWidget(DownButton);
    order->addStretch();
    QGridLayout* grid = FieldListsGrid(this, Available, QStringLiteral("Selected Fields"), Selected);
    grid->addLayout(middle, 1, 1);
    grid->addLayout(order, 1, 3);
    LayOutStep(this, grid, nullptr, {BackButton, FinishButton, CancelButton});
    resize(520, 340);

    connect(AddButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnAdd);
    connect(Available, &QListWidget::itemDoubleClicked, this, &CFieldSelectionDlg::OnAdd);
    connect(AddAllButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnAddAll);
    connect(RemoveButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnRemove);
    connect(Selected, &QListWidget::itemDoubleClicked, this, &CFieldSelectionDlg::OnRemove);
    connect(RemoveAllButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnRemoveAll);
    connect(UpButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnUp);
    connect(DownButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnDown);
    // OnUp() and OnDown() do not call UpdateButtons() themselves and depend on this signal when
    // the current row moves.
    connect(Selected, &QListWidget::currentRowChanged, this, &CFieldSelectionDlg::UpdateButtons);
    connect(FinishButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnFinish);
    connect(BackButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnBack);
    connect(CancelButton, &QPushButton::clicked, this, &CFieldSelectionDlg::OnCancel);
}

CFieldSelectionDlg::~CFieldSelectionDlg() = default;

bool CFieldSelectionDlg::Init()
{
    workspace_.SourceFields.clear();
    TableDef.reset();
    QueryDef.reset();
    jet::RecordsetPtr listing;
    try {
        if (SourceIsQuery) {
            QueryDef = workspace_.Database->QueryDefs(SourceName);
            // A make-table query is run first. RunMakeTable() then replaces SourceName by the
            // built table and clears SourceIsQuery, which is why the flag is tested a second time
            // below.
            if (QueryDef->Type() == jet::dbQMakeTable && !RunMakeTable())
                return false;
        }
        if (SourceIsQuery)
            listing = QueryDef->OpenRecordset(jet::dbOpenDynaset);
        else
            TableDef = workspace_.Database->TableDefs(SourceName);
    } catch (const kb::Error& e) {
        const QString missing = workspace_.EnhancedMembersMissing(SourceName, e);
        MsgBox(missing.isEmpty() ? e.Description() : missing, kb::vbCritical);
        return false;
    }
    jet::FieldCollection& fields = listing ? listing->Fields() : TableDef->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const jet::FieldPtr field = fields(i);
        const QString name = field->Name();
        if (workspace_.App().HidesField(SourceName, SourceIsQuery, name))
            continue;
        auto description = std::make_unique<CReportObject>(KindField, name);
        description->FieldName = name;
        // FieldIndex counts the source's fields with the hidden ones, the entry's UserRole without
        // them: of A, hidden B and C, C gets FieldIndex 2 but position 1 in SourceFields.
        description->FieldIndex = i;
        description->FieldType = field->Type();
        const int declared = validationDecimals(field->ValidationText());
        const bool decimal = isDecimalType(field->Type());
        // DecimalPlaces keeps -1 where a decimal type declares nothing, while SourceDecimalPlaces
        // falls back to 2. Type 7 with ".3." gives 3 and 3, type 7 without a declaration -1 and 2,
        // and type 3 gives 0 and -1.
        description->DecimalPlaces = (field->Type() == 3 || field->Type() == 4) ? 0 : (decimal ? declared : -1);
        description->SourceDecimalPlaces = decimal ? (declared >= 0 ? declared : 2) : -1;
        // Starting values, which stand if MeasureFields() cannot open the source.
        description->TextLength = 2;
        description->MeasuredWidth = 0;
        auto* item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, int(workspace_.SourceFields.size()));
        Available->addItem(item);
        workspace_.SourceFields.push_back(std::move(description));
    }
    if (listing)
        listing->Close();
    MeasureFields();
    if (Available->count() > 0)
        Available->setCurrentRow(0);
    return true;
}

int CFieldSelectionDlg::Run()
{
    if (!Init()) {
        closeSource();
        return 2;
    }
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

// Runs a make-table query whose table becomes the source. The old table
// goes only with a run that succeeds, and Keelbook's own tables are never
// the target.
bool CFieldSelectionDlg::RunMakeTable()
{
    const QString table = MakeTableTarget(QueryDef->SQL());
    if (table.isEmpty()) {
        MsgBox(NoMakeTableTarget(QueryDef->Name()), kb::vbCritical);
        QueryDef.reset();
        return false;
    }
    // Kept because SourceName becomes the table's name here, and the workspace and the error text
    // still need the query's.
    const QString queryName = QueryDef->Name();
    SourceName = table;
    jet::Database& db = *workspace_.Database;
    bool exists = false;
    for (const jet::TableDefPtr& t : db.TableDefs())
        if (!(t->Attributes() & 0x80000002) && t->Name().compare(table, Qt::CaseInsensitive) == 0)
            exists = true;
    const auto failed = [&](const QString& message) {
        MsgBox(message, kb::vbCritical);
        QueryDef.reset();
        return false;
    };
    const auto notRecreated = [&](const QString& reported) {
        return QStringLiteral("Error deleting and recreating table '%1'\nError reported: %2")
            .arg(table, reported.left(255));
    };
    if (workspace_.IsTemplateTable(table))
        return failed(notRecreated(
            QStringLiteral("'%1' is a table of Keelbook and is never replaced by a query.").arg(table)));
    // Asked only if the table exists; any answer but Yes ends the run before the database is
    // touched.
    if (exists
        && MsgBox(QStringLiteral("The query you have selected will recreate the table '%1'\nwhich first has to be "
                                 "deleted.\n\nDo you want to delete '%1'?")
                      .arg(table),
               kb::vbYesNo | kb::vbQuestion)
            != kb::vbYes) {
        QueryDef.reset();
        return false;
    }
    try {
        jet::Workspace& engine = jet::DBEngine::Workspaces(0);
        // Deleting and rebuilding share one transaction, so a failing query brings the old table
        // back. BeginTrans stands outside the inner try, as there is nothing to roll back when it
        // fails itself.
        engine.BeginTrans();
        try {
            if (exists)
                db.TableDefs().Delete(table);
            // dbFailOnError turns a partly failed run into an error; without it the commit below
            // could keep an incomplete table in place of the old one.
            QueryDef->Execute(jet::dbFailOnError);
            engine.CommitTrans();
        } catch (...) {
            engine.Rollback();
            // The collection may still reflect the undone deletion, so it is read again before the
            // error goes on to the outer handler for its message.
            db.TableDefs().Refresh();
            throw;
        }
        workspace_.MakeTableName = queryName;
        workspace_.MakeTableQuery = true;
        QueryDef->Close();
        QueryDef.reset();
    } catch (const kb::Error& e) {
        // A query over the enhanced members table that was never built fails
        // before any table is touched: say so, and how to build it.
        const QString missing = workspace_.EnhancedMembersMissing(queryName, e);
        return failed(missing.isEmpty() ? notRecreated(e.Description()) : missing);
    }
    if (!workspace_.ReopenDatabase(QStringLiteral("The table '%1' has been built.").arg(table)))
        return false;
    SourceIsQuery = false;
    return true;
}

// The widest formatted value of every field, in characters and in pixels
// of Arial 10 points on this screen.
void CFieldSelectionDlg::MeasureFields()
{
    jet::RecordsetPtr rs;
    try {
        if (QueryDef) {
            rs = QueryDef->OpenRecordset(jet::dbOpenDynaset);
            // A dynaset knows its full record count only after its last record has been visited.
            if (!rs->EOF_())
                rs->MoveLast();
        } else {
            rs = TableDef->OpenRecordset(jet::dbOpenTable);
        }
        // An empty record set has both BOF and EOF set, and MoveFirst would raise an error on it.
        if (!rs->BOF() || !rs->EOF_())
            rs->MoveFirst();
    } catch (const kb::Error&) {
        return;
    }
    MeasureFieldValues(*rs, workspace_.SourceFields, logicalDpiX(), logicalDpiY());
    rs->Close();
}

// ---------------------------------------------------------------- lists

void CFieldSelectionDlg::OnAdd()
{
    const int row = Available->currentRow();
    if (row < 0)
        return;
    QListWidgetItem* item = Available->takeItem(row);
    Selected->addItem(item);
    Selected->setCurrentItem(item);
    if (Available->count() > 0) {
        // The next field has moved up into this row, so repeated clicks walk down the list; taking
        // row 4 of five leaves four and selects row 3.
        Available->setCurrentRow(std::min(row, Available->count() - 1));
    } else {
        AddButton->setEnabled(false);
        AddAllButton->setEnabled(false);
    }
    UpdateButtons();
}

// Puts an entry back at its place in the source order, before the first one with a higher
// position: 3 returns to 0, 2, 5 just before the 5. This works because Available starts in that
// order and entries come back only through here. The caller must have taken the item out of
// Selected, as the list it joins takes ownership.
void CFieldSelectionDlg::returnEntry(QListWidgetItem* item)
{
    const int position = item->data(Qt::UserRole).toInt();
    for (int i = 0; i < Available->count(); ++i)
        if (Available->item(i)->data(Qt::UserRole).toInt() > position) {
            Available->insertItem(i, item);
            Available->setCurrentItem(item);
            return;
        }
    Available->addItem(item);
}

void CFieldSelectionDlg::OnRemove()
{
    const int row = Selected->currentRow();
    if (row < 0)
        return;
    returnEntry(Selected->takeItem(row));
    if (Selected->count() > 0)
        Selected->setCurrentRow(std::max(row - 1, 0));
    AddButton->setEnabled(true);
    AddAllButton->setEnabled(true);
    UpdateButtons();
}

void CFieldSelectionDlg::OnRemoveAll()
{
    // Counts down so that taking an entry does not shift those still to come.
    for (int i = Selected->count() - 1; i >= 0; --i)
        returnEntry(Selected->takeItem(i));
    Selected->clear();
    AddButton->setEnabled(true);
    AddAllButton->setEnabled(true);
    UpdateButtons();
}

void CFieldSelectionDlg::OnAddAll()
{
    // Returning everything first puts Available in source order again, so adding all discards any
    // order the user had made.
    OnRemoveAll();
    while (Available->count() > 0)
        Selected->addItem(Available->takeItem(0));
    Selected->setCurrentRow(Selected->count() - 1);
    AddButton->setEnabled(false);
    AddAllButton->setEnabled(false);
    UpdateButtons();
}

void CFieldSelectionDlg::OnUp()
{
    const int row = Selected->currentRow();
    if (row <= 0)
        return;
    QListWidgetItem* item = Selected->takeItem(row);
    Selected->insertItem(row - 1, item);
    Selected->setCurrentItem(item);
}

void CFieldSelectionDlg::OnDown()
{
    const int row = Selected->currentRow();
    if (row < 0 || row >= Selected->count() - 1)
        return;
    QListWidgetItem* item = Selected->takeItem(row);
    // Taking the item moved the rest up, so row + 1 lies behind its former successor: A, B, C with
    // A taken is B, C, and inserting at 1 gives B, A, C.
    Selected->insertItem(row + 1, item);
    Selected->setCurrentItem(item);
}

void CFieldSelectionDlg::UpdateButtons()
{
    const int n = Selected->count();
    const int s = Selected->currentRow();
    RemoveButton->setEnabled(n > 0);
    RemoveAllButton->setEnabled(n > 0);
    FinishButton->setEnabled(n > 0);
    // With three entries and the last current, Up is on and Down off; with no current row, which
    // is -1, both are off. The Add buttons are not handled here but by the handlers that fill or
    // empty Available.
    UpButton->setEnabled(n > 1 && s > 0);
    DownButton->setEnabled(n >= 2 && s >= 0 && s < n - 1);
}

// ---------------------------------------------------------------- ending

void CFieldSelectionDlg::OnFinish()
{
    CReport& report = *workspace_.CurrentReport;
    SelectedCount = Selected->count();
    for (int i = 0; i < Selected->count(); ++i) {
        const QListWidgetItem* item = Selected->item(i);
        const CReportObject& description = *workspace_.SourceFields[size_t(item->data(Qt::UserRole).toInt())];
        // A new object is built for each field and the description is only read, so an automatic
        // report can be finished again with another selection. DecimalPlaces is not copied from
        // it, only SourceDecimalPlaces.
        auto object = std::make_unique<CReportObject>(KindField, item->text());
        object->FieldType = description.FieldType;
        object->FieldIndex = description.FieldIndex;
        object->TextLength = description.TextLength;
        object->MeasuredWidth = description.MeasuredWidth;
        object->SourceDecimalPlaces = description.SourceDecimalPlaces;
        object->InheritFromArea(report, AreaDetail);
        object->SetFieldName(item->text());
        report.AddObject(AreaDetail, std::move(object));
    }
    report.SetTitle(SourceName);
    report.SetDataSource(SourceName, SourceIsQuery ? 1 : 0);
    try {
        workspace_.ReportRecordset = QueryDef ? QueryDef->OpenRecordset(jet::dbOpenDynaset)
                                              : TableDef->OpenRecordset(jet::dbOpenTable);
    } catch (const kb::Error& e) {
        MsgBox(QStringLiteral("Unable to create record set - SQL error Follows:\n") + e.Description(), kb::vbCritical);
        report.ClearLayout();
        workspace_.ReportRecordset.reset();
        endWith(2);
        return;
    }
    workspace_.SelectedFieldCount = SelectedCount;
    if (!Automatic) {
        endWith(1);
        return;
    }
    // The automatic report's preview; the selection stays open as it is when
    // the preview closes.
    if (ReportKind == 2) {
        CAutoTabularDlg preview(&workspace_, &report, workspace_.ReportRecordset.get(), this);
        kb::showModal(&preview);
    } else {
        CAutoColumnarDlg preview(&workspace_, &report, workspace_.ReportRecordset.get(), this);
        kb::showModal(&preview);
    }
    // Finish can be pressed again, and the fields added above would otherwise be in the detail
    // area twice. QueryDef or TableDef stays open here, since the next Finish opens its record set
    // from it.
    report.ClearLayout();
    workspace_.ReportRecordset.reset();
}

void CFieldSelectionDlg::OnBack()
{
    workspace_.CurrentReport->ClearLayout();
    workspace_.ReportRecordset.reset();
    endWith(IDBACK);
}

void CFieldSelectionDlg::OnCancel()
{
    workspace_.CurrentReport->ClearLayout();
    workspace_.ReportRecordset.reset();
    endWith(2);
}

void CFieldSelectionDlg::closeSource()
{
    TableDef.reset();
    // QueryDef is null when the source is a table and can be null after a failed Init(); an error
    // in closing it must not keep the dialog from ending.
    if (QueryDef)
        kb::skipErrors([&] { QueryDef->Close(); });
    QueryDef.reset();
}

void CFieldSelectionDlg::endWith(int code)
{
    closeSource();
    done(code);
}

} // namespace tabulo
