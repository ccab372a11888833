#pragma once

#include <QComboBox>

namespace kb {

// A combo box that raises DropDown just before its list opens, so that a form
// can size the list first.
class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void DropDown();
};

} // namespace kb
