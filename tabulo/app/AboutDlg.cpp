// The About box (see AboutDlg.h).
#include "tabulo/app/AboutDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSoundEffect>
#include <QUrl>

namespace tabulo {

CAboutDlg::CAboutDlg(QWidget* parent, const QString& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , sound_(new QSoundEffect(this))
{
    setObjectName(QStringLiteral("CAboutDlg"));
    // 297 x 208 dialog units of the system font.
    setFixedSize(446, 338);
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    QFile file(folder + QStringLiteral("/TabuloLogo.jpg"));
    if (file.open(QIODevice::ReadOnly))
        logo_.loadFromData(file.readAll());
    sound_->setSource(QUrl::fromLocalFile(folder + QStringLiteral("/AboutTabulo.Wav")));
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!logo_.isNull())
        painter.drawImage(rect(), logo_);
    else
        painter.fillRect(rect(), QColor(0, 40, 90));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QFontMetrics metrics(font);
    painter.drawText(QPoint(12, height() - 100 + metrics.ascent()), QStringLiteral("Version 10.0.1.5"));
    // Every repaint starts the sound again; without a sound device or file
    // nothing is heard.
    sound_->stop();
    sound_->play();
    ++soundStarts_;
}

void CAboutDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    sound_->stop();
    accept();
}

} // namespace tabulo
