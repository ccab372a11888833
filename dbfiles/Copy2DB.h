#pragma once

// The copy window: copies the tagged records of the current database into
// another database file of the data folder, as members or as affiliates,
// leaving or overwriting the records the target holds (matched by
// certificate number). The current database is only read; the target is
// written in one transaction.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kb {

class Copy2DB : public QDialog {
    Q_OBJECT
public:
    explicit Copy2DB(QWidget* parent = nullptr);
    ~Copy2DB() override;

    QWidget* Picture1 = nullptr;
    QLabel* Label5 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> optCopy {};
    QCheckBox* chkKeepAffil = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbAffil = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The data folder's "*.mdb" files, hidden.
    QListWidget* File1 = nullptr;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void List1_Click();
    void optCopy_Click(int Index);
    void cmdCopy_Click();
    void cmdCancel_Click();
    void FillcmbAffil();
    void LabelMsg();
    void SquadIdent(const QString& fileName);
    void Paintcontrols();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A column of the current database's Members table, with where the
    // copy finds it: its field in gRS, the target's field (-1 when the
    // target lacks it) and that field's size.
    struct SourceColumn {
        QString name;
        int type = 0;
        int source = -1;
        int target = -1;
        long size = 0;
    };

    void fillTargets();
    int copyOption() const;
    // Finds where each copied column is read and written, for the copy
    // into this target.
    void prepareColumns(const jet::DatabasePtr& target, const jet::RecordsetPtr& members);
    long copyTagged(const jet::RecordsetPtr& target, long targetNo, bool districtFlag);
    // The certificate of gRS's current row, by which the target's record
    // is matched.
    QString sourceCert() const;
    void FieldScan(const jet::RecordsetPtr& target, bool sameUnit);
    void ChangeDBField(const jet::RecordsetPtr& target, const QVariant& value, const SourceColumn& column);

    int taggedCount_ = 0;
    long unitNo_ = 0;
    QString targetName_;
    QString targetPath_;
    // For the copy being made: the fields copied with each record, with
    // and without its affiliation (OtherMember), which records copied as
    // affiliates are given instead.
    std::vector<jet::FieldCopy> copied_;
    std::vector<jet::FieldCopy> copiedButAffiliation_;
    SourceColumn affiliationColumn_;
    int certColumn_ = -1;
    QString affiliation_;
    bool busy_ = false;
    bool activated_ = false;
};

} // namespace kb
