#pragma once

// The comparison window: one tagged member at a time, where the member's
// record in the current database differs from the same member in a dated
// backup; single uploadable values can be copied back from the backup.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kb {

class FlexGrid;

class Compare2Back : public QDialog {
    Q_OBJECT
public:
    explicit Compare2Back(QWidget* parent = nullptr);
    ~Compare2Back() override;

    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* cmbName = nullptr;
    QPushButton* cmdNext = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* cmbDatabase = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdCopy1 = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    FlexGrid* Grid1 = nullptr;
    FlexGrid* Grid2 = nullptr;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdLast_Click();
    void cmbDatabase_Click();
    void cmbName_Click();
    void cmdNext_Click();
    void cmdCopy1_Click();
    void cmdExit_Click();
    void Paintcontrols();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One uploadable or grade field of the comparison: its column and
    // caption, and its values in the current and the backup record.
    struct Compared {
        QString column;
        QString caption;
        QString current;
        QString backup;
        QVariant backupValue;
        bool missing = false;
    };

    void OpenCurrent();
    void Fill_cmbDatabase();
    void Grid1_Headers();
    void Grid2_Headers();
    void GetBDU(const jet::RecordsetPtr& rs, bool backup);
    void CompareRecords();
    void FillGrid_1();
    void FillGrid_2();
    void ColWidthTest(const QString& text, int column);
    void layoutGrid(FlexGrid* grid, const QString& headers, const std::vector<int>& positions,
        const std::vector<Compared>& fields);
    void closeBackup();

    std::vector<long> memberIDs_;
    QStringList backupFiles_;
    std::vector<Compared> upload_;
    std::vector<Compared> grades_;
    jet::DatabasePtr backupDB_;
    jet::RecordsetPtr backupRS_;
    bool nothingToCompare_ = false;
    bool firstActivation_ = true;
    bool skipClick_ = false;
    bool memberFound_ = false;
    QStringList longest_;
};

} // namespace kb
