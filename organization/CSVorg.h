#pragma once

// The organization CSV export: members with their current-watch office and
// committee assignments, in organization order or in name order (then
// optionally with every member), with columns the user picks from the field
// dictionary and four organization columns. Opened modally by the main
// window's Reports menu (gFormResult "M") or the organization grid ("O").

#include "platform/jet/Dao.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kb {

class CSVorg : public QDialog {
    Q_OBJECT
public:
    explicit CSVorg(QWidget* parent = nullptr);
    ~CSVorg() override;

    QGroupBox* FrameLevel = nullptr;
    QGroupBox* FrameType = nullptr;
    QGroupBox* FrameAvailable = nullptr;
    QGroupBox* FrameSelected = nullptr;
    QCheckBox* chkSort = nullptr;
    std::array<QRadioButton*, 4> optLevel {};
    QCheckBox* chkAffil = nullptr;
    QCheckBox* chkAll = nullptr;
    QCheckBox* chkHeaders = nullptr;
    std::array<QRadioButton*, 2> optSort {};
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QPushButton* cmdRight = nullptr;
    QPushButton* cmdLeft = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdDelAll = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdMake = nullptr;
    QPushButton* cmdClose = nullptr;

    // The selected captions and the value source of each (a column of the
    // member table, or an organization value).
    QStringList L2;
    QStringList L1;

    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void optLevel_Click(int Index);
    void optSort_Click(int Index);
    void cmdRight_Click();
    void cmdLeft_Click();
    void cmdSelAll_Click();
    void cmdDelAll_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdMake_Click();
    void cmdClose_Click();

    void LoadFields();
    void FillList1();
    void LoadJobTable();
    void SaveStatus();
    void MakeL2array();
    void MakeL1Array();
    void Paintcontrols();

    // Writes the export into `path` with the current choices, whole or not
    // at all; false after a message when nothing was written.
    bool WriteFile(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One assignment of the job table, with its organization values.
    struct Job {
        long memId = 0;
        QStringList values; // level, department, committee, position titles
    };
    // One selected column: where its value comes from and how it is cleaned
    // and written.
    struct Column {
        int org = -1; // 0-3: an organization value
        jet::Field* field = nullptr;
        bool bare = false; // a whole number, written without quotes
        bool phone = false; // dictionary type "N"
        bool zip = false; // Zip or SB_Zip
        int squadron = 0; // 1: "Squad. Name", 2: "Squad. Code"
    };

    void buildControls();
    void connectControls();
    void refillList2(int selected);
    QString levelCondition() const;
    QString orderClause() const;
    jet::RecordsetPtr openMembers() const;
    std::vector<Column> columns(const jet::RecordsetPtr& members);
    QString squadronValue(const QString& value, int which);
    void Headers(QByteArray& out) const;
    void MakeRecord(QByteArray& out, const std::vector<Column>& cols, const Job* job);
    void ByName(QByteArray& out, const jet::RecordsetPtr& members, const std::vector<Column>& cols);
    bool ByOrg(QByteArray& out, const jet::RecordsetPtr& members, const std::vector<Column>& cols);

    jet::RecordsetPtr fieldRS_;
    // The job table, read whole when a level is chosen.
    std::vector<Job> jobs_;
    QHash<long, QList<int>> jobsOfMember_;
    jet::RecordsetPtr squadRS_;
};

} // namespace kb
