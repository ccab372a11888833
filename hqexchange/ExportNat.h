#pragma once

// ExportNat ("Export BDU File"): the review of the members marked changed
// before their changes go to headquarters. Lists every member whose
// BDUchange is set with the fields headquarters takes, lets the user add and
// remove members and correct fields in the grid, and on "Send" writes the
// member-changes upload file. Its parts: the window and its list here, the
// editing in the grid (ExportNatEdit.cpp), the upload file
// (ExportNatUpload.cpp).

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kb {

class FlexGrid;

// True from the opening of the review until its upload file is written.
inline bool gNoUploadFile = true;

class ExportNat : public QDialog {
    Q_OBJECT
public:
    explicit ExportNat(QWidget* parent = nullptr);
    ~ExportNat() override;

    static constexpr int kCols = 32;

    QWidget* Picture1 = nullptr;
    QLabel* Label2 = nullptr;
    FlexGrid* Grid = nullptr;
    QLineEdit* EditText = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* cmbName = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdAddall = nullptr;
    QPushButton* cmdTag = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdMakeBDU = nullptr;
    QPushButton* cmdClose = nullptr;

    // The window refused to open (secondary database, no authorization,
    // nothing to list, the user's No); the first activation unloads it.
    bool CloseFlag = false;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void LoadFields();
    void FillGrid();
    void ColWidthTest(int col, const QString& text);
    void Paintcontrols();
    void Grid_RowColChange();
    void cmdAdd_Click();
    void cmdAddall_Click();
    void cmdTag_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdMakeBDU_Click();
    void cmdClose_Click();

    // Editing in the grid.
    void Grid_KeyPress(int& KeyAscii);
    void Grid_DblClick();
    void Grid_MouseDown(int Button);
    void EditText_GotFocus();
    void EditText_KeyPress(int& KeyAscii);
    void EditText_KeyUp();
    void ProcessEditText();

    // The upload file.
    void MakeUpload();
    void CleanFolders(const QString& fileName, const QString& companionName);
    void ErrorMsg();

    // The member-list SQL and the column tables (caption, Members field,
    // width sample, type code).
    QString ListSQL;
    std::array<QString, kCols + 1> ColCaption, ColField, ColSample, ColType;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The text a column is sized for before any row: the wider of its
    // sample letters and its heading.
    QString columnSample(int letters, const QString& caption) const;
    QString cellText(const jet::Field& field, int col);
    void setAllFlags(bool value, bool taggedOnly, bool& any);
    void writeCurrentMember();

    bool gridReady_ = false;
    long memberCount_ = 0;
    // The Mem_ID of each grid row.
    std::vector<long> rowIds_;
    std::vector<long> nameIds_;
    jet::RecordsetPtr homeRS_;
    jet::RecordsetPtr rankRS_;
    // The edit state.
    QString oldText_;
    int editCol_ = 0;
    int editRow_ = 0;
    int lastKey_ = 0;
    bool rightButton_ = false;
    bool unloaded_ = false;
};

// The records of the member-changes file made from the rows of a member
// recordset and the reference ranks. The member columns are found once and
// each squadron rank's code is looked up once: the file holds every changed
// member of the unit, thousands after a roster-wide change.
class UploadRecords {
public:
    UploadRecords(jet::RecordsetPtr members, jet::RecordsetPtr ranks);
    // The record of the member at the current row (its line, CR LF
    // included), on the day `day` ("yyyyMMdd") the file is made.
    QString of(const QString& day);

private:
    enum Column {
        Cert,
        Last,
        First,
        Memsex,
        Address,
        Address2,
        City,
        State,
        Zip,
        Birthday,
        Phone,
        BusPhone,
        BusExt,
        Phonetag,
        Fax,
        Email,
        BoatType,
        BoatName,
        BoatPort,
        Spouse,
        Sposex,
        SquadRank,
        Squad1,
        Squad2,
        SpoCert,
        Nickname,
        NickOK,
        mmsinum,
        CallSign,
        CellPhone,
        Seascout,
        ColumnCount
    };
    QVariant value(Column column) const;
    QString text(Column column) const;
    QString rankCode(const QString& rank);

    jet::RecordsetPtr members_;
    jet::RecordsetPtr ranks_;
    std::array<int, ColumnCount> ordinals_ {};
    QHash<QString, QString> rankCodes_;
};

} // namespace kb
