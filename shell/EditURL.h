#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kb {

// The address handed to EditURL and back, and whether it is the
// squadron's (true) or the district's (false).
inline QString gEditURL;
inline bool gEditSquadURL = false;

// Edits one of the unit's own web addresses: OK hands the typed text back
// in gEditURL, Cancel leaves it as it was.
class EditURL : public QDialog {
    Q_OBJECT
public:
    explicit EditURL(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace kb
