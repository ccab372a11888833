#pragma once

// The user-field maintenance dialog "User Field Options", opened from the
// user grid's Options menu: defines, renames, deletes and reorders the user
// fields. Each action changes the database at once and hands "new" back in
// gFormResult, so the grid refills its columns.

#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kb {

class UserField : public QDialog {
    Q_OBJECT
public:
    // The dialog's modes: at rest, defining, renaming, reordering, deleting.
    enum Mode { modeRest = 0, modeDefine = 1, modeRename = 3, modeOrder = 4, modeDelete = 5 };

    explicit UserField(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr; // "Field Type"
    QGroupBox* Frame2 = nullptr; // "Field Name"
    QGroupBox* Frame3 = nullptr; // "Options"
    QGroupBox* Frame4 = nullptr; // "Field Order on Grid"
    QListWidget* List1 = nullptr;
    std::array<QPushButton*, 9> Button1 {};
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* txtDummy = nullptr;

    int CurrentMode = modeRest;
    // An action found its name missing: the dialog stays in its mode.
    bool Failed = false;
    // The user fields in grid order, as List1 shows them.
    QStringList Names;

    void Form_Load();
    void RefreshHeaders();
    void SetButtons();
    void Button1_Click(int Index);
    void Combo1_Click();
    void Text2_LostFocus();
    void List1_DblClick();
    void CheckDuplicate(QLineEdit* box, bool& duplicate);
    void RenameField();
    void DeleteField();
    void MoveFieldUp();
    void MoveFieldDown();
    void UpdateGridOrder();
    void Paintcontrols();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void showNames(int selected);
};

} // namespace kb
