// The user-field picker of the roster printer's "User Field Format": reads
// the qualifying fields through a connection of its own to the current
// database, opened shared beside the program's.
#include "userfields/ListUserField.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

// Lets the user pick one field caption from a list read out of the database. The constructor
// builds the controls and runs Form_Load, so the list is filled, or found empty, before the dialog
// is ever shown. An empty result sets NoFields, which showEvent later turns into an immediate
// hide. OK passes the choice on through the global gFormResult, and both buttons merely hide the
// dialog, so the object stays with its owner.
ListUserField::ListUserField(QWidget* parent)
    : QDialog(parent)
    , Frame1(new QGroupBox(QStringLiteral("Select User Name Field"), this))
    , cmbFieldlist(new DropDownCombo(Frame1))
    , cmdOK(new QPushButton(QStringLiteral("OK"), this))
    , cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("ListUserField"));
    setWindowTitle(QStringLiteral("Select User Field"));
    cmbFieldlist->setObjectName(QStringLiteral("cmbFieldlist"));
    cmbFieldlist->setMinimumWidth(220);
    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(cmbFieldlist);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // The member is declared as a plain QComboBox, which has no DropDown signal; the cast holds
    // because the constructor created a DropDownCombo.
    connect(static_cast<DropDownCombo*>(cmbFieldlist), &DropDownCombo::DropDown, this,
        [this] { SizeComboList(Frame1, this, cmbFieldlist); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Must come last: it fills the combo and may colour the frame and buttons.
    Form_Load();
}

void ListUserField::Form_Load()
{
    // The user grid's name-format (2 to 11, 22) and mailing-list (21) fields,
    // in the order the database gives them.
    const jet::DatabasePtr db = jet::OpenDatabase(gCurDBPath, false, false, SystemConnect());
    const jet::RecordsetPtr rs = db->OpenRecordset(
        QStringLiteral("SELECT Userfieldname FROM FieldNames WHERE GridLocation = 'User' ")
        + QStringLiteral("AND (StufferIndex > 1 AND StufferIndex < 12) OR StufferIndex = 21 OR stufferindex = 22"));
    // The message box appears while the constructor is still running, and the combo then stays
    // empty.
    if (IsEmptyRS(rs)) {
        MsgBox(QStringLiteral("No suitable user field available"), vbInformation);
        NoFields = true;
    } else {
        cmbFieldlist->clear();
        for (; !rs->EOF_(); rs->MoveNext())
            cmbFieldlist->addItem(FieldText(rs, QStringLiteral("Userfieldname")));
        cmbFieldlist->setCurrentIndex(0);
    }
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    rs->Close();
    db->Close();
}

void ListUserField::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Frame1, cmdOK, cmdCancel})
        PaintBack(w, gColorPanelBack);
}

void ListUserField::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The hide waits for the event loop: a modal loop starts only after the show, so hiding right
    // here would come too early to end it.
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
