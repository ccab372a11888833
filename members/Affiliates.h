#pragma once

// The affiliate editor "Update Affiliates": the affiliates of the unit (rows
// of Members with an affiliation in OtherMember), one at a time over
// eighteen rows, in name order; New and Edit walk the rows in place, with
// lists for the affiliation, district, squadron and squadron rank, and OK
// saves through the shared member record. Opened by the roster's
// Affiliates button.

#include "members/RecordEditor.h"

#include <QStringList>

namespace kb {

// An affiliate was saved while the editor was open: the roster refills.
inline bool gAffilChanged = false;

class Affiliates : public RecordEditor {
    Q_OBJECT
public:
    enum {
        kFirstRow = 1,
        kLastRow = 18,
        rowAffiliation = 1,
        rowCert = 4,
        rowDistrict = 5,
        rowSquadron = 6,
        rowRank = 7,
        rowGrade = 8,
        rowSex = 9,
        rowZip = 14,
        rowPhone = 15,
        rowEmail = 16,
    };

    explicit Affiliates(QWidget* parent = nullptr);

    QComboBox* Combo1 = nullptr; // districts
    QComboBox* Combo2 = nullptr; // squadrons of the district
    QComboBox* Combo3 = nullptr; // affiliations, typing allowed
    QComboBox* Combo4 = nullptr; // squadron ranks

    bool NoRecords = false;
    QString AffilShown;
    QString SquadShown;
    long DistrictNo = 0;
    bool NewRecord = false;
    bool Incomplete = false;
    QStringList AffilNames;

    void Form_Load();
    void Button1_Click(int Index);
    void FieldName();
    void FillGrid() override;
    void Paintcontrols() override;
    void AffilScan();
    void FillCombo1();
    void FillCombo2();
    void FillCombo3();
    void FillCombo4();
    void CheckNewCert(QString& cert);
    void NewAffilRecord();

protected:
    std::vector<QComboBox*> lists() const override;
    QComboBox* listOf(int row) const override;
    bool openList(int row, QComboBox* list) override;
    void filterKey(int row, int& KeyAscii) override;
    void checkKey(int row) override;
    void completeText(int row, QString& text) override;
    void gotFocus(int row) override;
    void listPicked(QComboBox* list) override;
    void showCurrent() override { FillGrid(); }

private:
    void setViewMode();
    void setEditButtons();
    void reopenAffiliates(const QString& sql);
    // The reference table's rows into gSquadRS; false (told) when there
    // are none or the table cannot be read.
    bool openSquadrons(int view, long district, const QString& missingText);
};

} // namespace kb
