// The choice of the kind of copy that "Save Current DB As" makes.
#include "dbfiles/SaveAs.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "dbfiles/DbFileSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

namespace {

const char* const kCaptions[] = {"Dated Backup", "User Named", "Cancel Save"};
const char* const kModes[] = {"D", "U", ""};

} // namespace

SaveAs::SaveAs(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SaveAs"));
    setWindowTitle(QStringLiteral("Save As"));
    Picture1 = new QWidget(this);
    Label1 = new QLabel(QStringLiteral("Save Database File As"), Picture1);
    Label1->setAlignment(Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        cmdSave[i] = new QPushButton(QString::fromLatin1(kCaptions[i]), Picture1);
        buttons->addWidget(cmdSave[i]);
        connect(cmdSave[i], &QPushButton::clicked, this, [this, i] { cmdSave_Click(i); });
    }
    auto* inner = new QVBoxLayout(Picture1);
    inner->addWidget(Label1);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Picture1);
    Form_Load();
}

void SaveAs::Form_Load()
{
    gFormResult.clear();
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
}

void SaveAs::cmdSave_Click(int Index)
{
    gFormResult = QString::fromLatin1(kModes[Index]);
    hide();
}

void SaveAs::Paintcontrols()
{
    PaintBack(this, gColorDialogBack);
    PaintBack(Picture1, gColorDialogBack);
    for (QPushButton* button : cmdSave)
        PaintBack(button, gColorDialogBack);
}

} // namespace kb
