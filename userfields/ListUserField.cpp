// The user-field picker of the roster printer's "User Field Format".
#include "userfields/ListUserField.h"

#include "core/DBcommon.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

ListUserField::ListUserField(QWidget* parent)
    : QDialog(parent)
    , cmbFieldlist(new QComboBox(this))
    , cmdOK(new QPushButton(QStringLiteral("OK"), this))
    , cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("ListUserField"));
    setWindowTitle(QStringLiteral("User Fields"));
    cmbFieldlist->setObjectName(QStringLiteral("cmbFieldlist"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmbFieldlist);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

void ListUserField::Form_Load()
{
    const jet::RecordsetPtr rs = Opened(gDB).OpenRecordset(
        QStringLiteral("SELECT Userfieldname FROM FieldNames WHERE GridLocation = 'User' ")
        + QStringLiteral("AND (StufferIndex > 1 AND StufferIndex < 12) OR StufferIndex = 21 OR stufferindex = 22"));
    for (; !rs->EOF_(); rs->MoveNext())
        cmbFieldlist->addItem(FieldText(rs, QStringLiteral("Userfieldname")));
    rs->Close();
    if (cmbFieldlist->count() == 0) {
        MsgBox(QStringLiteral("No suitable user field available"), vbInformation);
        NoFields = true;
    } else {
        cmbFieldlist->setCurrentIndex(0);
    }
}

void ListUserField::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (NoFields)
        QTimer::singleShot(0, this, [this] { hide(); });
}

void ListUserField::cmdOK_Click()
{
    gFormResult = cmbFieldlist->currentText();
    hide();
}

void ListUserField::cmdCancel_Click()
{
    hide();
}

} // namespace kb
