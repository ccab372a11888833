// The sample-page picker of the roster printer (see PageSample.h).
#include "printing/PageSample.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/OrgPaint.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/Twips.h"

#include <QGroupBox>
#include <QPushButton>

namespace kb {

// Lets the user pick one of two sample layouts and passes the choice back through the shared text
// gFormResult. The constructor builds the controls, connects the buttons and ends with Form_Load,
// which fills the list and colours the window. OK and Cancel each write gFormResult and then hide
// the window, so the result is in place before the caller goes on.
PageSample::PageSample(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSample"));
    setWindowTitle(QStringLiteral("Sample Page Layout"));
    setFixedSize(toPixelsX(3900), toPixelsY(1800));
    Frame1 = new QGroupBox(QStringLiteral("Select Layout"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(toPixelsX(120), toPixelsY(90), toPixelsX(3660), toPixelsY(900));
    Combo1 = new DropDownCombo(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(toPixelsX(120), toPixelsY(360), toPixelsX(3420), toPixelsY(330));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(toPixelsX(600), toPixelsY(1140), toPixelsX(1100), toPixelsY(400));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(toPixelsX(2200), toPixelsY(1140), toPixelsX(1100), toPixelsY(400));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

void PageSample::Form_Load()
{
    // These texts are also the values that reach gFormResult, so rewording an entry changes what
    // the caller receives.
    Combo1->addItems({QString(), QStringLiteral("Sample Directory Page"), QStringLiteral("Sample Organization Table")});
    Combo1->setCurrentIndex(0);
    // Paintcontrols needs the frame and both buttons, which is why the constructor calls Form_Load
    // last.
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
}

void PageSample::Paintcontrols()
{
    PaintBackground(this, gColorControlBack);
    PaintBackground(Frame1, gColorControlBack);
    PaintButton(cmdOK, gColorPanelBack);
    PaintButton(cmdCancel, gColorPanelBack);
}

void PageSample::cmdOK_Click()
{
    gFormResult = Combo1->currentText().trimmed();
    hide();
}

void PageSample::cmdCancel_Click()
{
    // Drops what gFormResult held before, so that an old value cannot pass for a choice.
    gFormResult.clear();
    hide();
}

} // namespace kb
