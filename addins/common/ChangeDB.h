#pragma once

// The add-ins' report-database chooser: lists the unit's report archives in
// the data folder, shows the selected file's dates, and in mode "O" makes
// it the report database in use (with a fresh backup beside it), in mode
// "D" deletes it and its backup. The opener sets gChooserMode, shows the
// chooser modally and reads the mode back: "Cancel"/"Close" empties it.

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kbaddin {

// What differs between the two add-ins' choosers.
struct ChooserKind {
    // The form number in the report file names ("518", "539").
    const char* Form;
    long HelpTopic;
    // Whether a file that does not open is told with the error's own text.
    bool TellsDescription;
};
inline constexpr ChooserKind kK518Chooser {"518", 13, true};
inline constexpr ChooserKind kK539Chooser {"539", 14, false};

class ChangeDB : public QDialog {
    Q_OBJECT
public:
    explicit ChangeDB(const ChooserKind& kind, QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    // The data folder's "*.mdb" files, hidden; its current row is the file
    // the action works on.
    QListWidget* File1 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdExit = nullptr;
    std::array<QRadioButton*, 2> optDelete {};
    QCheckBox* chkConfirm = nullptr;

    bool Busy = false;
    QString Message;

    void Form_Load();
    void FillList();
    void List1_Click();
    void ShowFileInfo(const QString& path);
    void cmdOpen_Click();
    void cmdExit_Click();
    void PaintControls();

    // Whether a file name is one of the unit's report archives (not the
    // current report itself).
    bool IsListed(const QString& fileName) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshFiles();
    void deleteFile(const QString& full, const QString& companion);
    const ChooserKind& kind_;
};

} // namespace kbaddin
