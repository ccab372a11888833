// The address-status dialog of the roster's dual-address column.
#include "members/DAdialog.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "members/MemberGrid.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

DAdialog::DAdialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DAdialog"));
    setWindowTitle(QStringLiteral("Change Address Status"));
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Button1[1] = new QPushButton(QStringLiteral("Home Address"), this);
    Button1[2] = new QPushButton(QStringLiteral("Away Address"), this);
    Button1[0] = new QPushButton(QStringLiteral("Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    for (int i : {1, 2, 0}) {
        Button1[i]->setAutoDefault(false);
        layout->addWidget(Button1[i]);
        connect(Button1[i], &QPushButton::clicked, this, [this, i] { Button1_Click(i); });
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    const bool removing = gFormResult == QLatin1String("Rem");
    Label1->setText(removing
            ? QStringLiteral("Removing dual address status.\nSelect which address to retain.\n")
            : QStringLiteral("Assigning dual address status.\nAssign current address as Home or Away.\n"));
}

void DAdialog::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Label1, Button1[0], Button1[1], Button1[2]})
        PaintBack(w, gColorControlBack);
}

void DAdialog::Button1_Click(int Index)
{
    static const char* const answers[] = {"Cancel", "Home", "Away"};
    gFormResult = QString::fromLatin1(answers[Index]);
    answered_ = true;
    hide();
}

void DAdialog::closeEvent(QCloseEvent* event)
{
    if (!answered_)
        gFormResult = QStringLiteral("Cancel");
    event->accept();
}

} // namespace kb
