// MQrunning: the exchange's progress window.
#include "hqexchange/MQrunning.h"

#include "core/ColorTable.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/MQSubs.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"
#include "core/MainServices.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

namespace {

QPointer<MQrunning>& instance()
{
    static QPointer<MQrunning> window;
    return window;
}

const char* const kStateNames[] = {
    "Initialize", "Connecting", "User Rights", "DL Roster", "DL Modules", "DL Job Codes", "Uploading"};

} // namespace

MQrunning::MQrunning(KV_Main& main)
    : QDialog(&MainWidget(main), Qt::Tool | Qt::WindowStaysOnTopHint)
    , main_(main)
{
    setObjectName(QStringLiteral("MQrunning"));
    setWindowTitle(QStringLiteral("HQ data link"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Picture1 = new QWidget(this);
    Picture1->setAutoFillBackground(true);
    outer->addWidget(Picture1);
    auto* row = new QHBoxLayout(Picture1);
    Image1 = new QLabel(Picture1);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    row->addWidget(Image1, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    Label1 = new QLabel(Picture1);
    Label2 = new QLabel(Picture1);
    texts->addWidget(Label1);
    texts->addWidget(Label2);
    row->addLayout(texts);
    Label1->setMinimumWidth(Label1->fontMetrics().horizontalAdvance(QStringLiteral("DL Job Codes  ")));
    Timer1 = new QTimer(this);
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Form_Load();
}

MQrunning::~MQrunning() = default;

void MQrunning::Form_Load()
{
    if (gColorDialogBack != 0) {
        QPalette palette = Picture1->palette();
        palette.setColor(QPalette::Window, colorFromNumber(gColorDialogBack));
        Picture1->setPalette(palette);
    }
    adjustSize();
    const QRect frame = MainWidget(main_).frameGeometry();
    move(frame.left() + toPixelsX(150), frame.top() + frame.height() - frameGeometry().height() - toPixelsY(300));
    started_.start();
    Label2->setText(QStringLiteral("00.00"));
    Timer1->start();
}

void MQrunning::Timer1_Timer()
{
    const qint64 seconds = started_.elapsed() / 1000;
    Label2->setText(QStringLiteral("%1:%2")
                        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    if (gMQState >= mqInitialize && gMQState < mqFinished) {
        Label1->setText(QLatin1String(kStateNames[gMQState]));
    } else if (gMQState == mqFinished) {
        Label1->setText(QStringLiteral("Finished"));
        Timer1->stop();
    }
}

void MQrunning::Form_QueryUnload()
{
    EndMQSession(main_);
}

void MQrunning::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (instance() == this)
        Form_QueryUnload();
}

MQrunning* MQrunningInstance()
{
    return instance();
}

void ShowMQrunning(KV_Main& main)
{
    UnloadMQrunning();
    instance() = new MQrunning(main);
    instance()->show();
}

void UnloadMQrunning()
{
    if (MQrunning* window = instance()) {
        instance() = nullptr;
        window->Timer1->stop();
        window->hide();
        window->deleteLater();
    }
}

} // namespace kb
