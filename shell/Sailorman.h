#pragma once

#include <QDialog>

class QLabel;

namespace kb {

// The dedication box: a picture with a dedication text. A click closes it.
class Sailorman : public QDialog {
    Q_OBJECT
public:
    explicit Sailorman(QWidget* parent = nullptr);

    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    void Form_Load();
    void Picture1_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The dedication picture, 450 x 174 pixels, drawn in code.
QPixmap DedicationPicture();

} // namespace kb
