#pragma once

#include "shell/PictureBox.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

namespace kb {

// The About box: a panel cut out of the main window's background picture,
// with the program's version, the message-queue client's state and a
// short animation one second after it opens. A click closes it.
class NewAbout : public QDialog {
    Q_OBJECT
public:
    explicit NewAbout(QWidget* parent = nullptr);

    QPixmap Image1;
    PictureBox* PicAnimView = nullptr;
    QPixmap PicAnimSheet;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;
    // Seconds since the box opened; stops counting once the animation ran.
    int Ticks = 0;

    void Form_Load();
    void Timer1_Timer();
    // Plays the animation once: forward, a pause, then backward to the
    // first frame.
    void Fade();
    // Waits while window events keep running.
    void Waitabit(double Milliseconds);
    // The window's own surface: the main window's picture under it and the
    // panel over that.
    QPixmap surface() const;
    void Form_Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFrame(int x, int y);
    void placeOverMainWindow();
};

} // namespace kb
