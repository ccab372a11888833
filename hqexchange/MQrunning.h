#pragma once

// MQrunning: the small always-on-top window at the main window's bottom
// left that shows the running exchange's state and its elapsed time.
// Closing it abandons the exchange.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QTimer;

namespace kb {

class KV_Main;

class MQrunning : public QDialog {
    Q_OBJECT
public:
    explicit MQrunning(KV_Main& main);
    ~MQrunning() override;

    QWidget* Picture1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;

    void Form_Load();
    void Timer1_Timer();
    void Form_QueryUnload();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    KV_Main& main_;
    QElapsedTimer started_;
};

// The window while an exchange runs; nullptr otherwise.
MQrunning* MQrunningInstance();
// Shows the window (not modal) for a starting exchange.
void ShowMQrunning(KV_Main& main);
// Closes and releases the window, when there is one.
void UnloadMQrunning();

} // namespace kb
