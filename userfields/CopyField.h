#pragma once

// The copy dialog "Copy Field Data to a User Defined Field", opened from the
// user grid's Options menu: copies a member column, a user field or a
// merit-mark column into a new or an existing user field (or Squad1 or
// Squad2), converting or cutting the values for the target's type after a
// compatibility check; into a text field the values may instead be appended
// behind a separator, shown first and written only on OK.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kb {

class CopyField : public QDialog {
    Q_OBJECT
public:
    explicit CopyField(QWidget* parent = nullptr);
    ~CopyField() override;

    QGroupBox* Frame1 = nullptr; // new field
    QGroupBox* Frame2 = nullptr; // source
    QGroupBox* Frame3 = nullptr; // existing field
    QGroupBox* Frame4 = nullptr; // append
    QComboBox* cmbFrom = nullptr;
    QCheckBox* chkMM = nullptr;
    QLabel* Label8 = nullptr; // source size
    QLabel* Label9 = nullptr; // source type name
    std::array<QRadioButton*, 2> optTarget {};
    QLineEdit* Text1 = nullptr; // new field's name
    QLineEdit* Text2 = nullptr; // new field's size
    QComboBox* cmbType = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cmbTo = nullptr;
    QLabel* Label5 = nullptr; // target size
    QLabel* Label6 = nullptr; // target type name
    QCheckBox* chkSquad12 = nullptr;
    QCheckBox* chkAppend = nullptr;
    QComboBox* cmbDelimiter = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label7 = nullptr; // the value last computed
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdUndo = nullptr;
    QCheckBox* chkTag = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdCancel = nullptr;

    QString SourceName, SourceType, SourceLetter;
    long SourceSize = 0;
    QString TargetName, TargetType, TargetLetter;
    long TargetSize = 0;
    bool AppendMode = false;
    QString Separator;
    QStringList FieldList;
    QStringList Pending;
    QString CopyQuery;

    void Form_Load();
    void FillCmbFrom();
    QString FindType(const QString& name);
    static QString FieldTypeName(const QString& typeNumber, QString& letter);
    QString FieldMessage() const;
    bool CheckCopyStatus();
    bool IsFileSuitable();
    void FillField();
    void Paintcontrols();
    void cmbFrom_Click();
    void cmbTo_Click();
    void cmbType_Click();
    void optTarget_Click(int Index);
    void chkAppend_Click();
    void cmbDelimiter_Click();
    void Text1_LostFocus();
    void Text2_LostFocus();
    void cmdCopy_Click();
    void cmdOK_Click();
    void cmdUndo_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    // The column of that exact name in Members, UserFields or (while chkMM
    // is ticked) MeritMarks; null when none has it.
    jet::FieldPtr findColumn(const QString& name, bool meritMarks);
    // The source value of the copy query's current row as text.
    QString sourceText(const jet::RecordsetPtr& rs) const;
    jet::RecordsetPtr dictionary_;
};

} // namespace kb
