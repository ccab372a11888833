#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace kb {

// Select Query: the chooser of the saved queries of the open database gDB
// (Tabulo's queries are left out). The caller empties gQueryName, shows the
// form modally and unloads it; gQueryName then holds the chosen name, or is
// empty when the user cancelled or there was nothing to choose.
class QueryOp : public QDialog {
    Q_OBJECT
public:
    explicit QueryOp(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void FillCombo1();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Once it has told the user there is nothing to choose, the form stays
    // hidden when its caller shows it.
    void setVisible(bool visible) override;

private:
    void nothingToChoose(const QString& message);
    bool nothingToChoose_ = false;
};

} // namespace kb
