#pragma once

// The add-ins' About box: a drawn picture of a report page on a chart, the
// program's version in red over a grey shadow, and a small lighthouse whose
// beam turns now and then. A click anywhere closes it.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

namespace kbaddin {

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);

    QLabel* PicShow = nullptr;
    // The animation strip: 21 frames of 35 x 70 pixels side by side.
    QPixmap PicSource;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;

    int mAnimFrame = -40;
    bool mAnimBackward = false;

    void Form_Load();
    void Form_Click();
    void Timer1_Timer();

    // "Version major.minor.revision" of the project.
    static QString VersionText();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap background_;
};

// The background picture (300 x 200) and the strip of 21 lighthouse frames.
QPixmap AboutPicture();
QPixmap AboutAnimationStrip();

} // namespace kbaddin
