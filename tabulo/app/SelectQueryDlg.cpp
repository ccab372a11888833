// Choosing a saved query (see SelectQueryDlg.h).
#include "tabulo/app/SelectQueryDlg.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

namespace {

// The small icons of the two query kinds.
QIcon queryIcon(bool makeTable)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setBrush(makeTable ? QColor(0, 128, 64) : QColor(0, 64, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(1, 1, 14, 14), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, makeTable ? QStringLiteral("T") : QStringLiteral("Q"));
    return QIcon(picture);
}

} // namespace

CSelectQueryDlg::CSelectQueryDlg(CWorkspaceWnd& workspace, QWidget* parent)
    : QDialog(parent)
    , List(new QListWidget(this))
    , workspace_(workspace)
{
    setObjectName(QStringLiteral("CSelectQueryDlg"));
    setWindowTitle(QStringLiteral("Select Query"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Available Queries"), this));
    List->setIconSize(QSize(16, 16));
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(List);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setEnabled(false);
    layout->addWidget(buttons);
    connect(OKButton, &QPushButton::clicked, this, &CSelectQueryDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(List, &QListWidget::itemClicked, OKButton, [this] { OKButton->setEnabled(true); });
    connect(List, &QListWidget::itemDoubleClicked, OKButton, [this] { OKButton->setEnabled(true); });
    resize(456, 283);
}

// Select queries go to the top of the list, make-table queries second,
// each remembering its place in the database's collection.
bool CSelectQueryDlg::Fill()
{
    List->clear();
    int index = 0;
    for (const jet::QueryDefPtr& query : workspace_.Database->QueryDefs()) {
        const int type = query->Type();
        if ((type == jet::dbQSelect || type == jet::dbQMakeTable) && query->Name() != QLatin1String("Join_Members_UserFields")) {
            auto* item = new QListWidgetItem(queryIcon(type == jet::dbQMakeTable), query->Name());
            item->setData(Qt::UserRole, index);
            List->insertItem(type == jet::dbQSelect ? 0 : 1, item);
        }
        ++index;
    }
    return List->count() > 0;
}

int CSelectQueryDlg::Run()
{
    if (!Fill()) {
        kb::MsgBox(QStringLiteral("No queries exist in %1.").arg(workspace_.App().DatabasePath), kb::vbExclamation);
        if (!workspace_.App().DatabasePathGiven)
            workspace_.CloseDatabase();
        return IDNOQUERIES;
    }
    setResult(QDialog::Rejected);
    kb::showModal(this);
    return result();
}

void CSelectQueryDlg::OnOK()
{
    const QListWidgetItem* item = List->currentItem();
    if (!item || !item->isSelected())
        return;
    const jet::QueryDefPtr query = workspace_.Database->QueryDefs(item->data(Qt::UserRole).toInt());
    workspace_.SourceQueryName = query->Name();
    workspace_.SourceQueryCreated = query->DateCreated().toString(QStringLiteral("MM/dd/yy"));
    workspace_.SourceQueryUpdated = query->LastUpdated().toString(QStringLiteral("MM/dd/yy"));
    accept();
}

} // namespace tabulo
