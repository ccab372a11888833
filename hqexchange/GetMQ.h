#pragma once

// GetMQ ("Get MQ Series"): tells the user how to obtain and install the
// message-queue client, and opens its download and tutorial pages.

#include <QDialog>

class QLabel;
class QPushButton;

namespace kb {

class GetMQ : public QDialog {
    Q_OBJECT
public:
    explicit GetMQ(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* cmdMQ = nullptr;
    QPushButton* cmdTut = nullptr;
    QPushButton* cmdNo = nullptr;

    void Form_Load();
    void Paintcontrols();
    void cmdMQ_Click();
    void cmdTut_Click();
    void cmdNo_Click();
};

// The tutorial page on the organization's web site.
QString MQTutorialURL();

} // namespace kb
