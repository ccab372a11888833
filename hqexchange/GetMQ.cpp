// GetMQ: the message-queue client's installation help.
#include "hqexchange/GetMQ.h"

#include "core/OpenInBrowser.h"
#include "core/PaintBack.h"
#include "core/WebLinks.h"
#include "platform/Installation.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Hourglass.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

QString MQTutorialURL()
{
    return installSetting(QStringLiteral("HQSite")) + QStringLiteral("/Keelbook/Keelbook_userhelp2/Usefuldocs.htm");
}

GetMQ::GetMQ(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GetMQ"));
    setWindowTitle(QStringLiteral("Get MQ Series"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    layout->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    cmdMQ = new QPushButton(QStringLiteral("DL MQ"), this);
    cmdTut = new QPushButton(QStringLiteral("DL Tutorial"), this);
    cmdNo = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {cmdMQ, cmdTut, cmdNo})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(cmdMQ, &QPushButton::clicked, this, [this] { cmdMQ_Click(); });
    connect(cmdTut, &QPushButton::clicked, this, [this] { cmdTut_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    Form_Load();
}

void GetMQ::Form_Load()
{
    setHourglass(false);
    Paintcontrols();
    Label1->setText(QStringLiteral("Updates cannot be uploaded to HQ without first installing\n"
                                   "MQ Series Client. It is also used to download roster updates.\n\n"
                                   "Download MQ Series version mqc75_7.5.0.3_win.zip\n"
                                   "Be sure to read and follow the instructions on the web page.\n\n"
                                   "If needed download a detailed tutorial. Open:\n"
                                   "'How to Install MQ Series Client' "));
}

void GetMQ::Paintcontrols()
{
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(cmdMQ), static_cast<QWidget*>(cmdTut),
             static_cast<QWidget*>(cmdNo)})
        PaintBack(w, RGB(77, 208, 227));
}

void GetMQ::cmdMQ_Click()
{
    OpenInBrowser(gUpdateURL);
}

void GetMQ::cmdTut_Click()
{
    OpenInBrowser(MQTutorialURL());
}

void GetMQ::cmdNo_Click()
{
    hide();
}

} // namespace kb
