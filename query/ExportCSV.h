#pragma once

// The member CSV export "Make comma delimited file for other applications.":
// the user picks fields from a grid of the field dictionary (seven groups,
// one a column), orders them in a list, may keep the list by name in
// CSVfields, and writes the records of gQuerySQL to a Windows-1252 file.
//
// Before it is shown: gQuerySQL holds the member selection, gQueryName the
// query's name or nothing, gFormResult "tags" for the tagged records, and
// gExportFromMain is true when the main window opens it. It closes the
// shared database objects when it unloads.
//
// Files: ExportCSV.cpp (controls, load, grid, list), ExportCSVLists.cpp (the
// saved selections), ExportCSVFile.cpp (field values and the file).

#include "platform/jet/Dao.h"
#include "platform/ui/FileDialog.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kb {

class FlexGrid;

class ExportCSV : public QDialog {
    Q_OBJECT
public:
    explicit ExportCSV(QWidget* parent = nullptr);
    ~ExportCSV() override;

    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdGet = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDn = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdRight = nullptr;
    QPushButton* cmdLeft = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdCSV = nullptr;
    QCheckBox* ChkHeaders = nullptr;
    QPushButton* cmdExit = nullptr;
    QListWidget* List1 = nullptr;
    FlexGrid* Grid = nullptr;
    FileDialog COMdilog;

    // Caption and GridLocation of the seven field groups, one a grid column.
    std::array<QString, 7> FieldGroupCaptions;
    std::array<QString, 7> FieldGroupLocations;
    // Per grid column: its fields plus one (rows 1 to count - 1 hold fields),
    // and the longest text met in it followed by "OOO".
    std::array<long, 7> GroupFieldCount {};
    QStringList ColumnSamples;
    // The chosen captions in export order; List1 shows them.
    QStringList ExportFields;
    bool GridBusy = false;
    QString ExportLine;

    long ExportFieldCount() const { return static_cast<long>(ExportFields.size()); }

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void Paintcontrols();
    void LoadHeaders();
    void FillGrid();
    void ColWidthTest(int row, int col);
    void LoadCombo1();
    void Grid_RowColChange();
    void Grid_SelChange();
    void cmdLeft_Click();
    void cmdRight_Click();
    void cmdUp_Click();
    void cmdDn_Click();
    void cmdClear_Click();
    void cmdSave_Click();
    void cmdGet_Click();
    void cmdDelete_Click();
    void cmdCSV_Click();
    void cmdExit_Click();

    // The value of a chosen caption for gRS's current row; isNumber becomes
    // whether its column is Long or Integer, and stays as it was when the
    // caption is not in the dictionary.
    void GetField(QString& caption, bool& isNumber);
    // Appends one value and its comma to ExportLine.
    void AddStringField(const QString& value, bool isNumber);
    void MakeFile();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public:
    // One chosen caption as the file reads it: where its value comes from
    // and which value rules apply.
    struct ExportColumn {
        bool inDictionary = false;
        int field = -1; // column of gRS, -1 when the set lacks it
        bool isNumber = false;
        bool phone = false; // dictionary type "N"
        bool zip = false; // Zip or SB_Zip
        enum class Lookup { None, StatusDescription, SquadName, SquadCode } lookup = Lookup::None;
    };
    ExportColumn ResolveField(const QString& caption);
    QString FieldValue(const ExportColumn& column);

private:
    void buildControls();
    void refillList();
    void setCSVEnabled();
    bool exportRowsReady();
    QString lookUp(ExportColumn::Lookup lookup, const QString& value);

    bool firstActivation_ = true;
    bool fillFailed_ = false;
    jet::RecordsetPtr fieldRS_;
    jet::RecordsetPtr csvRS_;
    // Reference rows of the look-ups, opened at their first use in a file.
    jet::RecordsetPtr statusRS_;
    jet::RecordsetPtr squadRS_;
    QHash<QString, QString> lookups_;
    bool unloaded_ = false;
};

} // namespace kb
