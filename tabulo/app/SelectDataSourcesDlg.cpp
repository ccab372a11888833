// Choosing the tables of a new query (see SelectDataSourcesDlg.h).
#include "tabulo/app/SelectDataSourcesDlg.h"

#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/query/RelationshipsDlg.h"
#include "tabulo/querytext/QuerySql.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

CSelectDataSourcesDlg::CSelectDataSourcesDlg(CWorkspaceWnd& workspace, bool mainProgramMode, QWidget* parent)
    : QDialog(parent)
    , TablesLabel(new QLabel(QStringLiteral("Tables"), this))
    , Available(new QListWidget(this))
    , Selected(new QListWidget(this))
    , ChooseButton(new QPushButton(QStringLiteral(">"), this))
    , BackButton(new QPushButton(QStringLiteral("<"), this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
    , RelationsButton(new QPushButton(QStringLiteral("Show Relations"), this))
    , workspace_(workspace)
    , mainMode_(mainProgramMode)
{
    setObjectName(QStringLiteral("CSelectDataSourcesDlg"));
    setWindowTitle(QStringLiteral("Select Data Sources"));
    Available->setSortingEnabled(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    OKButton->setDefault(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(TablesLabel, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected Tables"), this), 0, 2);
    grid->addWidget(Available, 1, 0);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(ChooseButton);
    arrows->addWidget(BackButton);
    arrows->addStretch();
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(Selected, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(RelationsButton);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 3);
    connect(ChooseButton, &QPushButton::clicked, this, &CSelectDataSourcesDlg::OnChoose);
    connect(BackButton, &QPushButton::clicked, this, &CSelectDataSourcesDlg::OnTakeBack);
    connect(OKButton, &QPushButton::clicked, this, &CSelectDataSourcesDlg::OnOK);
    connect(RelationsButton, &QPushButton::clicked, this, &CSelectDataSourcesDlg::OnShowRelations);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Available, &QListWidget::itemSelectionChanged, this,
        [this] { ChooseButton->setEnabled(!Available->selectedItems().isEmpty()); });
    connect(Available, &QListWidget::itemDoubleClicked, this, &CSelectDataSourcesDlg::OnChoose);
    resize(590, 271);
}

// Whether a saved make-table query writes this table, its target read as
// the engine reads it; the engine's names ignore case.
bool CSelectDataSourcesDlg::IsMakeTableTarget(const QString& table) const
{
    for (const jet::QueryDefPtr& query : workspace_.Database->QueryDefs())
        if (query->Type() == jet::dbQMakeTable
            && MakeTableTarget(query->SQL()).compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CSelectDataSourcesDlg::IsAllowedCommitteeTable(const QString& table)
{
    static const QStringList committee
        = {QStringLiteral("CommDept"), QStringLiteral("CommDesc"), QStringLiteral("CommPos"), QStringLiteral("MeritMarks"),
            QStringLiteral("MemberCom")};
    if (!committee.contains(table, Qt::CaseInsensitive))
        return false;
    if (!memberComHasRows_) {
        memberComHasRows_ = false;
        kb::skipErrors([&] {
            memberComHasRows_ = workspace_.Database->TableDefs(QStringLiteral("MemberCom"))->RecordCount() > 0;
        });
    }
    if (*memberComHasRows_)
        return true;
    if (table.compare(QLatin1String("MemberCom"), Qt::CaseInsensitive) == 0)
        return false;
    return !workspace_.IsRelatedEitherWay(table, QStringLiteral("MemberCom"));
}

int CSelectDataSourcesDlg::Run()
{
    offered_.clear();
    workspace_.MemberTablesPresent = false;
    bool members = false, userFields = false;
    for (const jet::TableDefPtr& table : workspace_.Database->TableDefs()) {
        if ((table->Attributes() & jet::dbSystemObject) != 0)
            continue;
        const QString name = table->Name();
        if (!mainMode_) {
            offered_ << name;
        } else if (name == QLatin1String("Members")) {
            members = true;
            offered_ << name;
        } else if (name == QLatin1String("UserFields")) {
            userFields = true;
        } else if (IsMakeTableTarget(name) || IsAllowedCommitteeTable(name)) {
            offered_ << name;
        }
    }
    workspace_.MemberTablesPresent = mainMode_ && members && userFields;
    if (offered_.isEmpty()) {
        kb::MsgBox(QStringLiteral("There are no tables in the selected database"), kb::vbCritical);
        return QDialog::Rejected;
    }
    StartState();
    setResult(QDialog::Rejected);
    kb::showModal(this);
    return result();
}

void CSelectDataSourcesDlg::StartState()
{
    Available->clear();
    Available->addItems(offered_);
    Selected->clear();
    BackButton->setEnabled(false);
    OKButton->setEnabled(false);
    ChooseButton->setEnabled(false);
    TablesLabel->setText(QStringLiteral("Tables"));
}

void CSelectDataSourcesDlg::OnChoose()
{
    const QList<QListWidgetItem*> picked = Available->selectedItems();
    if (!picked.isEmpty())
        Choose(picked.first()->text());
}

// A table goes before the first chosen table that it refers to.
void CSelectDataSourcesDlg::Choose(const QString& table)
{
    int at = Selected->count();
    for (int i = 0; i < Selected->count(); ++i) {
        if (workspace_.HasRelation(table, Selected->item(i)->text())) {
            at = i;
            break;
        }
    }
    Selected->insertItem(at, table);
    BackButton->setEnabled(true);
    OKButton->setEnabled(true);
    ChooseButton->setEnabled(false);
    Available->clear();
    const std::optional<QStringList> related = workspace_.GetRelatedTables(table);
    if (!related) {
        TablesLabel->setText(QString());
        return;
    }
    for (const QString& name : *related) {
        if (!Selected->findItems(name, Qt::MatchExactly).isEmpty())
            continue;
        if (!mainMode_ || IsAllowedCommitteeTable(name))
            Available->addItem(name);
    }
    TablesLabel->setText(QStringLiteral("Related Tables"));
}

// Taking a table back chooses the others again from the start, each only
// when it is still offered then.
void CSelectDataSourcesDlg::OnTakeBack()
{
    const QList<QListWidgetItem*> picked = Selected->selectedItems();
    if (Selected->count() == 1 || picked.isEmpty()) {
        StartState();
        return;
    }
    QStringList others;
    for (int i = 0; i < Selected->count(); ++i)
        if (Selected->item(i) != picked.first())
            others << Selected->item(i)->text();
    StartState();
    for (const QString& table : std::as_const(others))
        if (!Available->findItems(table, Qt::MatchExactly).isEmpty())
            Choose(table);
}

void CSelectDataSourcesDlg::OnOK()
{
    chosen_.clear();
    for (int i = 0; i < Selected->count(); ++i)
        chosen_ << Selected->item(i)->text();
    if (mainMode_ && chosen_.removeOne(QStringLiteral("Members")))
        chosen_.prepend(QStringLiteral("Members"));
    accept();
}

void CSelectDataSourcesDlg::OnShowRelations()
{
    auto* relations = new CRelationshipsDlg(workspace_);
    if (relations->Fill())
        relations->show();
    else
        relations->deleteLater();
}

} // namespace tabulo
