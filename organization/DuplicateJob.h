#pragma once

// The choice between two holders of an office that admits one: the holder
// in the database and the one headquarters lists. The roster import fills
// the gDup* variables, leaves gRS2 (the current-watch assignments) on the
// database holder's row, shows this dialog modally and unloads it. The
// choice is written into that row and, for the unit's updater, queued as an
// officer change for headquarters.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kb {

// The office: "National: ", "District: " or the squadron's name and ": ",
// then the office's position and name and a line feed.
inline QString gDupOffice;
// First and last name of the database's holder and of headquarters'.
inline QString gDupOldName;
inline QString gDupNewName;
inline long gDupOldID = 0;
inline long gDupNewID = 0;
inline QString gDupOldCert;
inline QString gDupNewCert;
// Headquarters' job code of the office.
inline QString gDupNatCode;
// The squadron of the import's line.
inline QString gDupSquadName;

class DuplicateJob : public QDialog {
    Q_OBJECT
public:
    explicit DuplicateJob(QWidget* parent = nullptr);
    ~DuplicateJob() override;

    QLabel* Label1 = nullptr;
    QPushButton* cmdH1 = nullptr;
    QPushButton* cmdH2 = nullptr;
    QLabel* Image1 = nullptr;

    void Form_Load();
    void Form_Unload();
    void cmdH1_Click();
    void cmdH2_Click();
    void DisplayData();
    void UpdateMembercom();
    void UpdateODupload();
    void Paintcontrols();

private:
    void choose(bool previous);

    bool keepPrevious_ = false;
    QString chosenCert_;
    // UpdateODupload queued the choice for headquarters.
    bool queued_ = false;
    jet::RecordsetPtr uploadRS_;
};

} // namespace kb
