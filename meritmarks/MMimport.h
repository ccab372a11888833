#pragma once

// Import of a merit-mark file (the current 529-byte layout or the older
// 512-byte one) into the current database: each record is matched to a
// member by certificate number and replaces, fills or is merged with that
// member's merit-mark row; people who are not in the roster can be added as
// "MM Candidate" affiliates. Shown modally from the worksheet's File menu,
// which refills itself when it returns; works on the worksheet's gMMRS and
// squadron list (gSquadRS).

#include "meritmarks/MMDialog.h"
#include "meritmarks/MeritMarkRecord.h"
#include "platform/jet/Dao.h"

#include <QByteArray>
#include <QHash>
#include <optional>
#include <QString>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kb {

// The record being imported as read from the file, and the member's
// existing merit-mark row; the merge dialogs read and change both.
inline MeritMarkRecord gNewMM;
inline MeritMarkRecord gCurMM;

// Length of a record of the older layout (no "N" mark at position 2).
inline constexpr int kMMOldRecordLength = 512;

class MMimport : public MMDialog {
    Q_OBJECT
public:
    static constexpr long kHelpContext = 1002;

    explicit MMimport(QWidget* parent = nullptr);
    ~MMimport() override;

    QGroupBox* Frame1 = nullptr; // "Add unmatched as affiliate"
    QGroupBox* Frame2 = nullptr; // "Import Options"
    QCheckBox* chkTag = nullptr;
    QCheckBox* chkAppend = nullptr;
    std::array<QRadioButton*, 3> OptAddNo {};
    QRadioButton* OptOverwrite = nullptr;
    QRadioButton* OptNoOverwrite = nullptr;
    QRadioButton* OptAppend = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void Form_Unload();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Paintcontrols();

    // The file-is-old rule: modified more than 270 (as yyyymmdd numbers)
    // before today.
    void ShowFileAccessInfo(const QString& path);
    void ClearTags();
    // Applies the file's records, each whole or not at all; false when a
    // record failed (told to the user), the records before it are kept.
    bool ReadMMFile(const QByteArray& data);
    // Whether every record up to the first blank one has a status the file
    // can hold: a file with any other is refused whole, before any change.
    bool StatusesReadable(const QByteArray& data) const;
    void ImportRecord(const QByteArray& record);
    bool ExcludeFromImport();
    void GetCurMM();
    void WriteRoster();
    void WriteDB(bool NoWrite);
    void AppendRecord(bool CoursesDiffer, bool MemoDiffer);
    void ClearNewMM();
    void ClearCurMM();

    QString FilePath;
    int RecordLength = 0;
    bool FileIsOld = false;
    // Mem_ID of the merit-mark row being written (the matched or added
    // member).
    long RecordMemID = 0;

private:
    void buildControls();
    // Opens the current record's savepoint before the first of several
    // writes; once per record.
    void beginRecordSavepoint();
    void indexRows();
    jet::Recordset& memberRows();
    void mmChangeField(const QVariant& value, const QString& field);
    bool skipUnmatched();
    void tagMember();

    // The members, for adding candidates and tagging; opened at the first
    // of these, as most imports do neither.
    jet::RecordsetPtr memberRS_;
    // Mem_ID of the members by certificate number (trimmed, upper case, as
    // the engine compares text), and bookmarks of the merit-mark rows by
    // Mem_ID, so that matching does not scan.
    QHash<QString, long> memberByCert_;
    QHash<long, QVariant> mmByID_;
    // The squadron list by trimmed name: the first row's number and district,
    // and every district a name occurs in.
    QHash<QString, std::pair<long, long>> squadByName_;
    // The number and district of a squadron of the list by its name from a
    // file; none when it names no one squadron.
    std::optional<std::pair<long, long>> listedSquadron(const QString& name) const;
    QMultiHash<QString, long> squadDistricts_;
    // Whether the current record has opened a savepoint.
    bool recordSavepoint_ = false;
};

} // namespace kb
