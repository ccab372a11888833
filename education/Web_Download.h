#pragma once

// The on-line class registrations dialog: asks the organization's web site
// which students of the unit registered on-line for a class, tells how many
// the reply lists, and hands the reply to its opener in gFormResult on
// "Enter" (empty on "Cancel"). A site that cannot be reached, or that
// answers with an error, is told and leaves "Enter" disabled.

#include <QDialog>

class QLabel;
class QPushButton;

namespace kb {

class Web_Download : public QDialog {
    Q_OBJECT
public:
    explicit Web_Download(QWidget* parent = nullptr);

    QWidget* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdEnter = nullptr;
    QPushButton* cmdAbort = nullptr;

    bool FirstActivation = false;
    // The site's reply to the request.
    QString Reply;

    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void cmdEnter_Click();
    void cmdAbort_Click();

    // The registrations page of the current unit on the organization's site.
    static QString RequestURL();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace kb
