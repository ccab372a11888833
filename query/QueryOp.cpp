/*
 * Lets the user pick one of the open database's saved queries and leaves its name in gQueryName.
 * The constructor builds the window and fills the list straight away, so gDB must be open before
 * the form is created. If nothing can be listed, a message appears during construction and a flag
 * makes setVisible ignore the caller's later show. The buttons only set the name and hide the
 * form.
 */
#include "query/QueryOp.h"

#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Tabulo stores its queries in the same collection; they select from its
// own joined member table.
bool isTabuloQuery(const jet::QueryDefPtr& query)
{
    // If the SQL can't be read this stays false, and the query is listed.
    bool tabulo = false;
    skipErrors([&] { tabulo = query->SQL().contains(QStringLiteral("EnhancedMembers")); });
    return tabulo;
}

} // namespace

QueryOp::QueryOp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QueryOp"));
    setWindowTitle(QStringLiteral("Select Query"));
    Label1 = new QLabel(QStringLiteral("Select Query"), this);
    Combo1 = new QComboBox(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Combo1);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    FillCombo1();
}

void QueryOp::FillCombo1()
{
    Combo1->clear();
    std::vector<jet::QueryDefPtr> queries;
    skipErrors([&] {
        for (const jet::QueryDefPtr& query : gDB->QueryDefs())
            queries.push_back(query);
    });
    const int n = static_cast<int>(queries.size());
    if (n == 0) {
        nothingToChoose(QStringLiteral("There are no queries in this database"));
        return;
    }
    for (const jet::QueryDefPtr& query : queries) {
        if (!isTabuloQuery(query))
            Combo1->addItem(query->Name());
    }
    if (Combo1->count() > 0) {
        Combo1->setCurrentIndex(0);
        return;
    }
    // Reaching this point means every query read was a Tabulo query, so n is their number.
    nothingToChoose(QStringLiteral("There are no Keelbook queries in this database.\n")
        + (n == 1 ? QStringLiteral("There is one Tabulo query.")
                  : QStringLiteral("There are %1 Tabulo queries.").arg(n)));
}

void QueryOp::nothingToChoose(const QString& message)
{
    MsgBox(message, vbInformation);
    nothingToChoose_ = true;
    hide();
}

void QueryOp::cmdOK_Click()
{
    gQueryName = Combo1->currentText().trimmed();
    hide();
}

void QueryOp::cmdCancel_Click()
{
    gQueryName.clear();
    hide();
}

void QueryOp::setVisible(bool visible)
{
    // Only showing is suppressed; hide() also arrives here, with false, and passes through.
    QDialog::setVisible(visible && !nothingToChoose_);
}

} // namespace kb
