// The enhanced members table: Members and UserFields joined into one table
// with real dates, built in the squadron database when the two tables
// changed, and the stored join query that exists only while it is built.
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/ProgressDlg.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/report/FormatValue.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QScopeGuard>

namespace tabulo {

using kb::MsgBox;

namespace {

const QString kJoinQuery = QStringLiteral("Join_Members_UserFields");
const QString kEnhanced = QStringLiteral("EnhancedMembers");

const char* const kFixedDateColumns[]
    = {"CertDate", "Birthday", "Wedding", "LastBDU", "LastHQ", "ID_001", "IDEXPR", "VSC_01ED_ACH", "ED_PRO"};

bool isPinColumn(const QString& name)
{
    return name == QLatin1String("PinNumber") || name == QLatin1String("PinQuest") || name == QLatin1String("PinAns");
}

// A text column of 8 characters named like AB_123C holds a date.
bool looksLikeDateColumn(const jet::Field& field)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2}_[0-9]{3}[A-Za-z]$"));
    return field.Type() == jet::dbText && field.Size() == 8 && pattern.match(field.Name()).hasMatch();
}

// A date kept as yyyymmdd; anything else, or no such day, is no date.
QDate dayOf(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 8)
        return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    qsizetype at = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++at) {
            const char16_t c = text[at].unicode();
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The later of a table definition's creation and last-update dates.
QDateTime changedAt(const jet::TableDef& table)
{
    return std::max(table.DateCreated(), table.LastUpdated());
}

} // namespace

bool CWorkspaceWnd::CreateJoinQuery()
{
    if (!EnsureDatabaseOpen())
        return false;
    for (const jet::QueryDefPtr& query : Database->QueryDefs())
        if (query->Name() == kJoinQuery && query->Type() == jet::dbQSelect)
            return true;
    return SaveQueryDef(QStringLiteral("SELECT DISTINCTROW\nMembers.*,UserFields.*\nFROM Members\nINNER JOIN "
                                       "UserFields\nON Members.Mem_ID = UserFields.Mem_ID"),
        kJoinQuery);
}

bool CWorkspaceWnd::OpenJoinRecordset()
{
    if (!CreateJoinQuery()) {
        MsgBox(QStringLiteral("Unable to create %1/%2 join.").arg(QStringLiteral("Members"), QStringLiteral("UserFields")),
            kb::vbCritical);
        return false;
    }
    if (JoinRecordset)
        return true;
    try {
        // Only read, to be copied: a snapshot, which the build's own writes
        // to the new table do not send back to the file for every row.
        JoinRecordset = Database->QueryDefs(kJoinQuery)->OpenRecordset(jet::dbOpenSnapshot);
        return true;
    } catch (const kb::Error& e) {
        JoinRecordset.reset();
        MsgBox(QStringLiteral("Unable to join Members with UserFields - SQL error Follows:\n") + e.Description(),
            kb::vbCritical);
        return false;
    }
}

void CWorkspaceWnd::DeleteJoinQuery()
{
    kb::skipErrors([&] { Database->QueryDefs().Delete(kJoinQuery); });
}

void CWorkspaceWnd::DeleteEnhancedTable()
{
    kb::skipErrors([&] { Database->TableDefs().Delete(kEnhanced); });
}

void CWorkspaceWnd::DeleteEnhancedRelations()
{
    for (int i = Database->Relations().Count() - 1; i >= 0; --i) {
        kb::skipErrors([&] {
            const jet::RelationPtr relation = Database->Relations(i);
            if (sameName(relation->Table(), kEnhanced) || sameName(relation->ForeignTable(), kEnhanced))
                Database->Relations().Delete(relation->Name());
        });
    }
}

// Each relation of Members with a table other than UserFields is copied
// for EnhancedMembers, not enforced, with its first field pair only.
void CWorkspaceWnd::CopyMembersRelations()
{
    for (int i = Database->Relations().Count() - 1; i >= 0; --i) {
        try {
            const jet::RelationPtr source = Database->Relations(i);
            const bool primary = sameName(source->Table(), QStringLiteral("Members"));
            const bool foreign = sameName(source->ForeignTable(), QStringLiteral("Members"));
            const QString other = primary ? source->ForeignTable() : source->Table();
            if ((!primary && !foreign) || sameName(other, QStringLiteral("UserFields")))
                continue;
            const QString table = primary ? kEnhanced : source->Table();
            const QString foreignTable = primary ? source->ForeignTable() : kEnhanced;
            const jet::RelationPtr copy = Database->CreateRelation(table + QStringLiteral("_to_") + foreignTable, table,
                foreignTable, source->Attributes() | jet::dbRelationDontEnforce);
            const jet::FieldPtr pair = copy->CreateField(source->Fields(0).Name());
            pair->setForeignName(source->Fields(0).ForeignName());
            copy->Fields().Append(pair);
            Database->Relations().Append(copy);
        } catch (const std::exception&) {
            // A relation that cannot be copied is left out.
        }
    }
}

QStringList CWorkspaceWnd::EnhancedDateColumns()
{
    QStringList names;
    for (const char* name : kFixedDateColumns)
        names << QString::fromLatin1(name);
    // Without FieldNames only the fixed names are dates.
    kb::skipErrors([&] {
        const jet::RecordsetPtr fields = Database->OpenRecordset(QStringLiteral("FieldNames"), jet::dbOpenTable);
        for (; !fields->EOF_(); fields->MoveNext()) {
            if (sameName(fields->Fields(QStringLiteral("FieldTable")).Value().toString(), QStringLiteral("UserFields"))
                && fields->Fields(QStringLiteral("BDUTYPE")).Value().toString() == QLatin1String("D"))
                names << fields->Fields(QStringLiteral("UserFieldName")).Value().toString();
        }
    });
    return names;
}

// The currency test: the table is current when it was made after the last
// change of both source tables' definitions.
bool CWorkspaceWnd::RebuildEnhancedMembers(bool forced)
{
    const auto done = qScopeGuard([this] { DeleteJoinQuery(); });
    Database->TableDefs().Refresh();
    const QDateTime members = changedAt(*Database->TableDefs(QStringLiteral("Members")));
    const QDateTime userFields = changedAt(*Database->TableDefs(QStringLiteral("UserFields")));
    if (!forced && Database->TableDefs().Contains(kEnhanced)) {
        const QDateTime built = Database->TableDefs(kEnhanced)->DateCreated();
        if (built > members && built > userFields) {
            JoinRecordset.reset();
            SourceTableName = kEnhanced;
            return true;
        }
    }
    const QStringList dateColumns = EnhancedDateColumns();
    // The old table goes and the new one is built in one transaction: a
    // build that fails leaves the old table and its relations as they were,
    // never a partly filled table that the currency test would take as
    // current; and the old table's pages are freed where the new rows
    // take them, not written out first.
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    workspace.BeginTrans();
    bool built = false;
    try {
        DeleteEnhancedRelations();
        DeleteEnhancedTable();
        built = BuildEnhancedMembers(dateColumns);
    } catch (const kb::Error& e) {
        MsgBox(e.Description(), kb::vbCritical);
    }
    progress_.reset();
    if (!built) {
        workspace.Rollback();
        JoinRecordset.reset();
        Database->TableDefs().Refresh();
        return false;
    }
    workspace.CommitTrans();
    JoinRecordset.reset();
    SourceTableName = kEnhanced;
    CopyMembersRelations();
    return true;
}

bool CWorkspaceWnd::BuildEnhancedMembers(const QStringList& dateColumns)
{
    const auto failed = [](const QString& text, const kb::Error& e) {
        MsgBox(text + e.Description(), kb::vbCritical);
        return false;
    };
    jet::TableDefPtr table;
    try {
        table = Database->CreateTableDef(kEnhanced);
    } catch (const kb::Error& e) {
        return failed(QStringLiteral("Error building: ") + kEnhanced + QStringLiteral("\nReason: "), e);
    }
    // The columns, in the join's order; of the qualified (shared) columns
    // only the first, Mem_ID, as a plain Long.
    std::vector<int> kept;
    jet::FieldCollection& joinFields = JoinRecordset->Fields();
    for (int i = 0; i < joinFields.Count(); ++i) {
        const jet::Field& source = *joinFields(i);
        QString name = source.Name();
        jet::FieldPtr column;
        if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
            if (i != 0)
                continue;
            column = table->CreateField(name.mid(dot + 1), jet::dbLong);
            column->setAttributes(jet::dbVariableField | jet::dbUpdatableField);
        } else {
            jet::FieldPtr defined;
            kb::skipErrors([&] {
                defined = Database->TableDefs(source.SourceTable())->Fields().Item(source.SourceField());
            });
            const jet::Field& like = defined ? *defined : source;
            const bool isDate = dateColumns.contains(name, Qt::CaseInsensitive) || looksLikeDateColumn(like);
            column = table->CreateField(name, isDate ? jet::dbDate : like.Type(), isDate ? 0 : like.Size());
            column->setRequired(like.Required());
            if (!isDate) {
                column->setAllowZeroLength(like.AllowZeroLength());
                column->setDefaultValue(like.DefaultValue());
                column->setValidationRule(like.ValidationRule());
                column->setValidationText(like.ValidationText());
            }
        }
        table->Fields().Append(column);
        kept.push_back(i);
    }
    try {
        const jet::TableDefPtr members = Database->TableDefs(QStringLiteral("Members"));
        for (const jet::IndexPtr& index : members->Indexes()) {
            try {
                const jet::IndexPtr copy = table->CreateIndex(index->Name());
                copy->setPrimary(index->Primary());
                copy->setUnique(index->Unique());
                copy->setIgnoreNulls(index->IgnoreNulls());
                copy->setRequired(index->Required());
                for (const jet::FieldPtr& field : index->Fields())
                    copy->Fields().Append(copy->CreateField(
                        ((field->Attributes() & jet::dbDescending) != 0 ? QStringLiteral("-") : QString()) + field->Name()));
                table->Indexes().Append(copy);
            } catch (const kb::Error& e) {
                return failed(QStringLiteral("Error creating indexes for: ") + kEnhanced + QStringLiteral("\nReason: "), e);
            }
        }
    } catch (const kb::Error& e) {
        return failed(QStringLiteral("Error opening: ") + kEnhanced
                + QStringLiteral(" to retrieve index information.\nReason: "),
            e);
    }
    Database->TableDefs().Append(table);

    try {
        const jet::RecordsetPtr rows = table->OpenRecordset(jet::dbOpenTable);
        long count = 0;
        if (!JoinRecordset->EOF_()) {
            JoinRecordset->MoveLast();
            count = JoinRecordset->RecordCount();
            JoinRecordset->MoveFirst();
        }
        progress_ = std::make_unique<CProgressDlg>(window());
        progress_->SetRange(0, int(count));
        progress_->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Each column's fields, type and whether it is a PIN column, looked
        // up once for the whole build rather than for every cell.
        struct Column {
            jet::Field* source;
            jet::Field* target;
            bool date;
            bool pin;
        };
        std::vector<Column> columns;
        for (int k = 0; k < int(kept.size()); ++k) {
            jet::Field& target = rows->Fields(k);
            columns.push_back({&JoinRecordset->Fields(kept[size_t(k)]), &target, target.Type() == jet::dbDate,
                isPinColumn(target.Name())});
        }
        while (!JoinRecordset->EOF_()) {
            rows->AddNew();
            for (const Column& column : columns) {
                const QString text = column.pin ? QString() : FormatField(*column.source);
                if (text.isEmpty()) {
                    column.target->setValue(QVariant());
                } else if (column.date) {
                    const QDate date = dayOf(text);
                    column.target->setValue(date.isValid() ? QVariant(date) : QVariant());
                } else {
                    column.target->setValue(text);
                }
            }
            JoinRecordset->MoveNext();
            progress_->StepIt();
            rows->Update();
        }
        rows->Close();
    } catch (const kb::Error& e) {
        return failed(QStringLiteral("Error populating: ") + kEnhanced + QStringLiteral("\nReason: "), e);
    }
    return true;
}

void CWorkspaceWnd::OnRebuildEnhancedMembers()
{
    if (!EnsureDatabaseOpen()) {
        CloseDatabase();
        return;
    }
    ReportRecordset.reset();
    kb::setHourglass(true);
    const bool rebuilt = OpenJoinRecordset() && RebuildEnhancedMembers(true);
    kb::setHourglass(false);
    if (rebuilt)
        MsgBox(QStringLiteral("Enhanced members has been rebuilt"));
}

} // namespace tabulo
