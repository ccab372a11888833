#pragma once

// The database chooser: lists the database files of the data folder that
// the mode in gFormResult allows ("P" primary, "B" backup, "E" exchange with
// the primary, "D" delete), describes the file under the selection, refuses
// a file without the system's password and carries out the mode's file
// operation. The opener shows it modally and sets the main window up again
// for whatever gCurDBPath names afterwards; "Close" empties the mode.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kb {

class ChangeDB : public QDialog {
    Q_OBJECT
public:
    explicit ChangeDB(QWidget* parent = nullptr);
    ~ChangeDB() override;

    QWidget* Picture2 = nullptr;
    // The data folder's "*.mdb" files, hidden; its current row is the file
    // the action works on.
    QListWidget* File1 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdExit = nullptr;
    std::array<QRadioButton*, 2> optDelete {};
    QCheckBox* chkConfirm = nullptr;

    bool Busy = false;
    QString Message;
    QString Note;
    int LatestIndex = -1;

    void Form_Load();
    void Form_KeyDown(int KeyCode, int Shift);
    void FillList();
    void FindLast();
    void List1_Click();
    void SquadIdent(const QString& fileName);
    void ShowFileInfo(const QString& path);
    bool checkDBPW(const QString& path);
    void cmdOpen_Click();
    void cmdExit_Click();
    void Paintcontrols();

    // Sorts dated backup names by date, then by the day's letter: oldest
    // first.
    static void ShellSort(QStringList& names);
    // True when the name has no "_": it may be a primary database.
    static bool RealPrimary(const QString& fileName);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshFiles();
    bool isDatedBackup(const QString& name) const;
    void runDelete(const QString& full, const QString& companion);
    void runExchange(const QString& full);
    void finishAction();
};

} // namespace kb
