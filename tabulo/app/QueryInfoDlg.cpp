// A saved query's text and dates (see QueryInfoDlg.h).
#include "tabulo/app/QueryInfoDlg.h"

#include "tabulo/app/WorkspaceWnd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tabulo {

CQueryInfoDlg::CQueryInfoDlg(CWorkspaceWnd& workspace, const QString& queryText, QWidget* parent)
    : QDialog(parent)
    , Text(new QPlainTextEdit(queryText, this))
    , Created(new QLineEdit(workspace.SourceQueryCreated, this))
    , Updated(new QLineEdit(workspace.SourceQueryUpdated, this))
{
    setObjectName(QStringLiteral("CQueryInfoDlg"));
    setWindowTitle(workspace.SourceQueryName);
    Text->setReadOnly(true);
    Created->setReadOnly(true);
    Updated->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Created:"), Created);
    dates->addRow(QStringLiteral("Updated:"), Updated);
    layout->addLayout(dates);
    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("Delete Query"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(remove, &QPushButton::clicked, this, [this] { done(IDDELETEQUERY); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(357, 245);
}

} // namespace tabulo
