#pragma once

// The member upload-field editor "Update Members": one member of the unit
// at a time over the 28 fields headquarters receives, in name order, with
// Mark (include in the next upload), and "Edit all fields" walked in place
// until OK or Cancel. Opened by the roster's Members button.

#include "members/RecordEditor.h"

namespace kb {

class BDUfields : public RecordEditor {
    Q_OBJECT
public:
    // The first and last value rows.
    enum { kFirstRow = 2, kLastRow = 29, kRankRow = 22 };

    explicit BDUfields(QWidget* parent = nullptr);

    QComboBox* Combo4 = nullptr;

    void Form_Load();
    void Button1_Click(int Index);
    void FieldName();
    void FillCombo4();
    void FillGrid() override;
    void NewBDUrecord();
    void Paintcontrols() override;

protected:
    std::vector<QComboBox*> lists() const override;
    QComboBox* listOf(int row) const override;
    bool openList(int row, QComboBox* list) override;
    void filterKey(int row, int& KeyAscii) override;
    void checkKey(int row) override;
    void completeText(int row, QString& text) override;
    void gotFocus(int row) override;
    void listPicked(QComboBox*) override { }
    void showCurrent() override { FillGrid(); }

private:
    void setViewMode();
};

} // namespace kb
