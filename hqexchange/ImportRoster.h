#pragma once

// ImportRoster ("Update Database Using Direct Download."): where a roster
// download ends. Shown modally by the finished download exchange with the
// three replies (gRosterBytes, gModuleBytes, gJobCodeBytes); the user picks
// which groups of headquarters data may overwrite known members, starts the
// import, then works through the updated members (Grid1) and the members no
// longer in the roster (Grid2). Its parts: the window, its options and
// Grid1 here; the download files (ImportFiles.cpp); the roster lines
// (RosterLine.h, ImportParse.cpp); the run and the member merge
// (ImportRun.cpp); the job codes (ImportJobs.cpp); the course modules
// (ImportModules.cpp); the past members (PastMembers.cpp).

#include "core/MemberRecord.h"
#include "hqexchange/RosterLine.h"
#include "platform/jet/Dao.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kb {

class FlexGrid;

class ImportRoster : public QDialog {
    Q_OBJECT
public:
    explicit ImportRoster(QWidget* parent = nullptr);
    ~ImportRoster() override;

    QPushButton* cmdImport = nullptr;
    QPushButton* cmdClose = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QCheckBox*, 7> chkUpdate {};
    QPushButton* CmdChkAll = nullptr;
    QPushButton* cmdSettings = nullptr;
    QPushButton* cmdDiscHelp = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* lblMQ = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblRecCount = nullptr;
    QWidget* Picture1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    FlexGrid* Grid1 = nullptr;
    QPushButton* cmdTag = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    QGroupBox* Frame6 = nullptr;
    FlexGrid* Grid2 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* cmdDelTag = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdInactive = nullptr;

    // The window's events and buttons.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdImport_Click();
    void cmdClose_Click();
    void CmdChkAll_Click();
    void cmdSettings_Click();
    void cmdDiscHelp_Click();
    void cmdTag_Click();
    void ControlStatus(bool enabled);
    void Paintcontrols();
    Q_INVOKABLE void MouseWheel(long rotation);
    long ScrUD_G1(long rotation);
    long ScrUD_G2(long rotation);

    // The updated members.
    void FillGrid1();
    void Grid1Headers();
    void TagList(FlexGrid* grid);
    void Grid1_KeyPress(int& KeyAscii);
    void Grid1_DblClick();
    void Grid_MouseUp(FlexGrid* grid, int Button);

    // The download files. CleanFolder removes the open unit's, by their
    // exact names: the start calls it too, for what a stopped run left.
    static void CleanFolder();
    void MakeRosterFile();
    void MakeCourseFile();
    void MakeJobFile();

    // The run.
    // Returns whether the run was committed.
    bool NewImport();
    void ParseRecord();
    // The values of CurrentLine as the merge takes them (dates, phones,
    // ranks and names brought to their stored form).
    RosterValues RosterLineValues();
    void UpdateCommon(RosterValues& values, bool& isNew);
    void Newdat2NewArray(const RosterValues& values, bool isNew);
    // Whether the line would change any field of the member gRS stands on:
    // the comparison the member record makes, read straight from the row.
    // True as well when a stored value would not load cleanly, which leaves
    // the decision to the member record.
    bool RosterFieldsDiffer(const RosterValues& values);
    // The fields of the member record that the merge compares and writes:
    // those a roster line sets, the member's key and SB_Status.
    static const std::vector<const MemberField*>& MergedFields();
    void GetRankAbr(QString& code);

    // The job codes.
    void ExtractJobData();
    void Erase_Existing_HQ();
    void RSupdate(const jet::RecordsetPtr& rs, long memId, const QString& level, const QString& committee,
        const QString& department, const QString& position, long unit);
    void PurgeMemberCom();
    void CleanMemberCom(const jet::RecordsetPtr& rs, const QString& level);

    // The course modules.
    void ExtractModData();
    void ParseModule();
    void MakeNewField(const QStringList& values, bool& made);

    // The past members.
    void ListPastMembers();
    void FillGrid2();
    void Grid2Headers();
    bool DeletePast(long memId);
    void SortPastArray();
    void cmdDelTag_Click();
    void cmdDelete_Click();
    void cmdInactive_Click();
    void Grid2_KeyPress(int& KeyAscii);
    void Grid2_DblClick();

    // The download files' full paths, set by their writers.
    QString RosterDownloadFile;
    QString CourseModuleFile;
    QString JobCodeFile;

    // The run's lists: roster certificates in file order, members written
    // (from entry 1; course-module changes from FirstModuleRow on), past
    // members with their delete marks (from entry 1).
    QStringList CertList;
    std::vector<long> ChangedList {0};
    int FirstModuleRow = 1;
    std::vector<long> PastList {0};
    std::vector<bool> DeleteMarks {false};
    bool HadMembers = false;
    bool InactiveDone = false;
    // Lines of the course-module file that were not applied (unknown
    // certificate, empty or unacceptable module code).
    int SkippedModules = 0;
    // The line being handled, with its CR.
    QString CurrentLine;
    int LineNumber = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The ids of each grid's rows, in row order.
    std::vector<long> grid1Ids_ {0};
    std::vector<long> grid2Ids_ {0};
    // Sort state per grid: the last sorted column and the direction
    // (true: ascending).
    int lastSort_[2] = {-1, -1};
    bool ascending_[2] = {false, false};
    // 0 none, 1 Grid1, 2 Grid2.
    int wheelGrid_ = 0;
    bool firstActivation_ = true;
    bool unloaded_ = false;

    // The year (two digits) that two-digit years of the roster are read
    // against: the day of the run.
    int rosterYear_ = 0;
    // The values of the line before, kept for the room of their texts.
    RosterValues lineValues_;
    // The reference tables of the run.
    QHash<QString, QString> rankAbr_;
    jet::RecordsetPtr homeRS_;
    // The course-module import's grade field list, its row count, the
    // module columns it lists and the columns of Members (lower case).
    jet::RecordsetPtr gradeRS_;
    int gradeCount_ = 0;
    QSet<QString> gradeNames_;
    QSet<QString> memberColumns_;

    void setProgress(double fraction);
    void drawProgress(qint64 done, qint64 total);
    QHash<long, QString> districtSquadrons() const;
    // What a row of the two lists shows of a member, by Mem_ID.
    struct ListedMember {
        QString squadron;
        QString name;
        QString cert;
        QString shownCert;
    };
    // Read once after each import for both lists, whose fills (again after
    // a sort or a deletion) then read no member of the file.
    std::optional<QHash<long, ListedMember>> listed_;
    const QHash<long, ListedMember>& listedMembers();
    void fillGridRow(FlexGrid* grid, int row, long id, const QHash<long, QString>& squadrons,
        const QHash<long, ListedMember>& members);
    void toggleGrid1Tag();
    void toggleGrid2Mark();
    int pastIndex(long id) const;
    void runImport(const QStringList& lines, double fileSize);
    void mergeLine(RosterValues& values);
    // A roster line whose certificate no member has merges into the first
    // affiliate (OtherMember set) of its name. The affiliates are listed once
    // by their position in gRS, with their trimmed names, and kept current as
    // the run writes members, instead of searching every member per line.
    std::map<long, std::pair<QString, QString>> affiliates_;
    void listAffiliates();
    void noteAffiliate(long position);
    // Whether the member gRS stands on has OtherMember set.
    bool isAffiliateRow() const;
    // noteAffiliate for the member just written, when it is or was an
    // affiliate.
    void noteWrittenAffiliate(bool wasAffiliate);
    bool findAffiliate(const QString& last, const QString& first);
    void reopenMembers();
    // Whether a roster group is taken into a member: a new member takes
    // every group, a known one the checked groups, and one with an away
    // address keeps the address and contact groups.
    bool takesGroup(int group, bool isNew, bool away) const;
    // The field of gRS (as mapped) for each field of the member record, by
    // the field's place in the record; null for none. A recordset's fields
    // last as long as it does.
    std::vector<const jet::Field*> rosterColumns_;
    // The merged fields with their fields of gRS, as the member record
    // loads them.
    std::vector<LoadedField> mergedColumns_;
    std::weak_ptr<jet::Recordset> mappedRS_;
    void mapRosterColumns();
};

} // namespace kb
