// Naming something to be saved (see SaveAsDlg.h).
#include "tabulo/query/SaveAsDlg.h"

#include "platform/ui/MsgBox.h"
#include "tabulo/workspace/Workspace.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

namespace {

// Asks for a name and lets it through only when it passes the checks for its kind. OK leads to
// OnOK, which runs the checks in turn; the first to fail goes to Refuse, and the dialog stays open
// for another try. A name that passes them all is kept and the dialog accepted. For a query, the
// caller sets MakesTable before the dialog runs, and reads Name and Overlaid once it is accepted;
// nothing is stored or deleted here.
const char* const kCaptions[] = {"", "Report Title ...", "Save query as ...", "Grid Title ...", "Name of target table ..."};
// Both arrays are indexed by SaveAsKind, whose values start at 1, so slot 0 is only a filler. A
// new kind needs an entry in each, at its own value.
const char* const kWords[] = {"", "report", "query", "grid title", "table"};

} // namespace

CSaveAsDlg::CSaveAsDlg(SaveAsKind kind, CWorkspace& workspace, const QString& proposed, QWidget* parent)
    : QDialog(parent)
    , Edit(new QLineEdit(proposed, this))
    , kind_(kind)
    , workspace_(workspace)
{
    setObjectName(QStringLiteral("CSaveAsDlg"));
    setWindowTitle(QString::fromLatin1(kCaptions[kind]));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Ok goes to OnOK and not straight to accept(), which would close the dialog with an unchecked
    // name.
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaveAsDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Edit->selectAll();
    Edit->setFocus();
    resize(279, 138);
}

void CSaveAsDlg::Refuse(const QString& message, int icon)
{
    if (!message.isEmpty())
        kb::MsgBox(message, icon);
    Edit->selectAll();
    Edit->setFocus();
}

void CSaveAsDlg::OnOK()
{
    const QString name = Edit->text();
    // Each try starts without an overlay, so one confirmed for an earlier name is not reported
    // with this one.
    overlaid_.clear();
    if (name.isEmpty()) {
        Refuse(QStringLiteral("Please supply a name for the ") + QString::fromLatin1(kWords[kind_]), kb::vbInformation);
        return;
    }
    // 52 characters pass, 53 are refused.
    if (name.size() > 52) {
        Refuse(QStringLiteral("Name is too long"), kb::vbInformation);
        return;
    }
    for (const QChar c : QStringLiteral("`!.[]")) {
        if (name.contains(c)) {
            Refuse(QStringLiteral("'%1' is an invalid name").arg(name), kb::vbCritical);
            return;
        }
    }
    if (kind_ == SaveTable && workspace_.Database->TableDefs().Contains(name)) {
        Refuse(QStringLiteral("Table '%1' already exists!").arg(name), kb::vbCritical);
        return;
    }
    // The stored member join that EnhancedMembers is copied from is Tabulo's
    // own, as the template's tables are Keelbook's: never overlaid.
    if (kind_ == SaveQuery && name.compare(QLatin1String("Join_Members_UserFields"), Qt::CaseInsensitive) == 0) {
        Refuse(QStringLiteral("'%1' is a query of Tabulo and is never replaced.").arg(name), kb::vbCritical);
        return;
    }
    // The database keeps tables and queries under one set of names, so such
    // a query could never be stored: said before an overlay deletes anything.
    if (kind_ == SaveQuery && !MakesTable.isEmpty() && name.compare(MakesTable, Qt::CaseInsensitive) == 0) {
        Refuse(QStringLiteral("'%1' is the table this query builds, and a query cannot have the name of a table.")
                   .arg(name),
            kb::vbCritical);
        return;
    }
    if (kind_ == SaveQuery && workspace_.HasUserTable(name)) {
        Refuse(QStringLiteral("'%1' is the name of a table, and a query cannot have the name of a table.").arg(name),
            kb::vbCritical);
        return;
    }
    if (kind_ == SaveQuery) {
        for (const jet::QueryDefPtr& query : workspace_.Database->QueryDefs()) {
            const int type = query->Type();
            if ((type != jet::dbQSelect && type != jet::dbQMakeTable) || query->Name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (kb::MsgBox(QStringLiteral("Query: ") + name + QStringLiteral(" already exists.  Overlay ?"), kb::vbYesNo)
                != kb::vbYes) {
                // The user has just answered No, so the empty message brings up no second box.
                Refuse(QString(), 0);
                return;
            }
            // Keeps the stored spelling: typing "roster" over "Roster" gives Overlaid "Roster" and
            // Name "roster".
            overlaid_ = query->Name();
        }
    }
    name_ = name;
    accept();
}

} // namespace tabulo
