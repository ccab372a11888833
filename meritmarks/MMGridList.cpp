// The worksheet's list commands: adding and removing members, tagging by
// the list, saving the list as a merit-mark file, review and submit, the
// status pop-up's items and the squadron-name error report.
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/Transactions.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/MMSubmit.h"
#include "meritmarks/MeritMarkFile.h"
#include "meritmarks/SubmitOfficer.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace kb {

namespace {

// Line ending for the squadron error report, which OpenErrFile begins and GoldenEye adds to.
const QString kCRLF = QStringLiteral("\r\n");

bool tagOf(const jet::RecordsetPtr& rs)
{
    return rs->Fields(QStringLiteral("Tag")).Value().toBool();
}

void setTag(const jet::RecordsetPtr& rs, bool tagged)
{
    rs->Edit();
    rs->Fields(QStringLiteral("Tag")) = tagged;
    rs->Update();
}

// Moves rs to the member's row and tells whether there is one. The callers' next read, edit or
// delete acts on the row found here, so nothing may move rs in between.
bool findMemberRow(const jet::RecordsetPtr& rs, qlonglong id)
{
    rs->FindFirst(QStringLiteral("Mem_ID = ?"), {id});
    return !rs->NoMatch();
}

} // namespace

// Looks the number up in squadNames_ first and goes to gSquadRS only on a miss. The key is the
// numeric value, so two spellings of one number share an entry.
QString MMGrid::squadronName(const QString& squadron)
{
    const long number = static_cast<long>(Val(TrimBlanks(squadron)));
    const auto known = squadNames_.constFind(number);
    if (known != squadNames_.cend())
        return *known;
    gSquadRS->FindFirst(QStringLiteral("Squad_No = ?"), {qlonglong(number)});
    const QString name
        = gSquadRS->NoMatch() ? QStringLiteral("Unattached") : FieldText(gSquadRS, QStringLiteral("Squad_Name"));
    // "Unattached" is kept as well, so an unknown number costs one search however many members
    // carry it.
    squadNames_.insert(number, name);
    return name;
}

// Expects the member recordset to stand on the person to add. The new row starts with status "E",
// the letter that mnuStatusRemNE_Click removes and that changeAllStatus passes over when its
// `from` is empty. No check for duplicates is made here: both callers search gMMRS first, or know
// that it was empty.
void MMGrid::addRow(const jet::RecordsetPtr& member)
{
    gMMRS->AddNew();
    gMMRS->Fields(QStringLiteral("Mem_ID")) = member->Fields(QStringLiteral("Mem_ID")).Value();
    gMMRS->Fields(QStringLiteral("MM_Prec")) = QStringLiteral("E");
    gMMRS->Fields(QStringLiteral("MM_Squadron")) = squadronName(FieldText(member, QStringLiteral("Squadron")));
    gMMRS->Update();
}

void MMGrid::cmdAdd_Click()
{
    // Combo entry 0 belongs to NameMemID[1], so currentIndex 4 reads element 5. With nothing
    // selected the index is -1 and element 0 is read; an entry past the end gives id 0.
    const size_t entry = static_cast<size_t>(cmbName->currentIndex() + 1);
    const qlonglong id = entry < NameMemID.size() ? NameMemID[entry] : 0;
    try {
        ensureEligible();
        if (!findMemberRow(gRS, id)) {
            setHourglass(false);
            return;
        }
        // The emptiness test comes first so that no search is made in an empty recordset. A member
        // already listed is not added twice: the grid goes to the existing row and the change
        // flags stay as they were.
        if (!IsEmptyRS(gMMRS) && findMemberRow(gMMRS, id)) {
            gMemID = static_cast<long>(id);
            const auto at = std::find(RowMemID.begin(), RowMemID.end(), gMemID);
            // RowMemID is indexed by grid row, header rows included, so the distance from its
            // start is the row number itself. The tests below keep a header row or a row the grid
            // no longer has from being selected.
            const int row = static_cast<int>(at - RowMemID.begin());
            if (at != RowMemID.end() && row >= kHeaderRows && row < Grid->Rows()) {
                Grid->setRow(row);
                // The selection runs from the tag column to the last column, marking the row
                // across, and setTopRow brings it into view.
                Grid->setCol(colTag);
                Grid->setColSel(Grid->Cols() - 1);
                Grid->setTopRow(row);
            }
            return;
        }
        addRow(gRS);
        // In DAO a record added with AddNew does not become current on Update, so the recordset is
        // moved to the end to reach it.
        gMMRS->MoveLast();
        gMemID = static_cast<long>(id);
        gDBchanged = true;
        gMMChanged = true;
        FillGrid();
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("MM grid, Add"));
    }
}

void MMGrid::cmdAddall_Click()
{
    AddAll(false);
}

void MMGrid::cmdAddTagged_Click()
{
    AddAll(true);
}

// Walks the whole roster in gRS and adds those not yet listed, either every member or just the
// tagged ones. Both Add buttons come here, and the grid is filled once at the end instead of after
// each row.
void MMGrid::AddAll(bool TaggedOnly)
{
    setHourglass(true);
    try {
        ensureEligible();
        // Taken once, before the first addition. If the list was empty the search per member is
        // skipped, which relies on gRS holding each Mem_ID once; a repeated one would be added
        // twice.
        const bool wasEmpty = IsEmptyRS(gMMRS);
        InOneTransaction([&] {
            int counter = 1;
            for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
                if (!TaggedOnly || tagOf(gRS)) {
                    const qlonglong id = gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
                    if (wasEmpty || !findMemberRow(gMMRS, id))
                        addRow(gRS);
                }
                // Skipped members are counted too, so the title shows progress through the roster
                // and not the number added.
                ++counter;
                setWindowTitle(QStringLiteral("Checking database ") + u' ' + QString::number(counter));
            }
        });
        FillGrid();
        gDBchanged = true;
        gMMChanged = true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("MMgrid AddAll, error adding members."));
    }
    // Stands after the catch so that the pointer is reset on success and on error alike.
    setHourglass(false);
}

void MMGrid::cmdRemove_Click()
{
    if (MsgBox(QStringLiteral("Remove selected record?"), vbYesNo | vbQuestion, QStringLiteral("Remove")) != vbYes)
        return;
    try {
        Grid->hide();
        // GridLoaded stays down from here until the grid has been refilled, while the current cell
        // and the rows are changing.
        GridLoaded = false;
        Grid->setCol(colName);
        const int row = Grid->Row();
        // The grid row leads to the member through RowMemID, which must therefore match the row
        // order on screen; mnuFileSBS_Click rereads it after sorting for this reason. A row beyond
        // its end gives id 0.
        gMemID = row < static_cast<int>(RowMemID.size()) ? RowMemID[row] : 0;
        if (findMemberRow(gMMRS, gMemID))
            gMMRS->Delete();
        gMMChanged = true;
        gDBchanged = true;
        FillGrid();
        GridLoaded = true;
        Grid->show();
    } catch (const Error&) {
        // The grid was hidden above, so it is shown again before the error is reported.
        Grid->show();
        GeneralError(QStringLiteral("MM grid, Remove"));
    }
}

void MMGrid::cmdRemoveAll_Click()
{
    try {
        // An empty list returns before the question, so the user is not asked to confirm removing
        // nothing.
        if (IsEmptyRS(gMMRS))
            return;
        if (MsgBox(QStringLiteral("This will remove all records from the grid, proceed?"), vbYesNo | vbQuestion,
                QStringLiteral("Remove all records"))
            != vbYes)
            return;
        // With dbFailOnError a failed delete raises an error and is rolled back. Without it DAO
        // could leave some rows in place silently, and the flags below would still be set.
        gDB->Execute(QStringLiteral("DELETE * FROM MeritMarks"), jet::dbFailOnError);
        gDBchanged = true;
        gMMChanged = true;
        FillGrid();
        // In an "MM Only" unit, emptying the list also resets the chosen officer and committee.
        // For any other unit name they are kept. SaveSubOfficer comes last, once the globals hold
        // their cleared values.
        if (gUnitName == QStringLiteral("MM Only")) {
            Label2->clear();
            gMMOfficerID = 0;
            gMMOrg = QStringLiteral("No Committee Selected");
            gMMOrgNum = QStringLiteral("0");
            gMMOfficerName.clear();
            SaveSubOfficer();
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Remove All"));
    }
}

// Two passes over gMMRS: the first only counts, so that the question can name the number, and the
// second deletes after the user agrees. Status is the letter stored in MM_Prec, not the words
// shown in the grid.
void MMGrid::RemoveEm(const QString& Status)
{
    try {
        const auto matches = [&] { return FieldText(gMMRS, QStringLiteral("MM_Prec")) == Status; };
        int count = 0;
        if (!IsEmptyRS(gMMRS)) {
            for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext())
                count += matches() ? 1 : 0;
        }
        // With no matching row there is no question, and the grid and flags are left alone.
        if (count == 0)
            return;
        QString kind;
        // Supplies the middle of the sentence: "X" with 3 rows reads "You are about to remove 3
        // rejected records from the grid." Any letter not listed here leaves the kind out.
        if (Status == QStringLiteral("X"))
            kind = QStringLiteral(" rejected");
        else if (Status == QStringLiteral("N"))
            kind = QStringLiteral(" no recommendation");
        else if (Status == QStringLiteral("E"))
            kind = QStringLiteral(" no data");
        const QString question = QStringLiteral("You are about to remove") + u' ' + QString::number(count) + kind
            + QStringLiteral(" records from the grid.") + u'\n';
        if (MsgBox(question, vbOKCancel | vbQuestion, QStringLiteral("Remove Records ")) != vbOK)
            return;
        InOneTransaction([&] {
            // A deleted DAO record stays current until the next move, so MoveNext goes on to the
            // following row and none is skipped.
            for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
                if (matches())
                    gMMRS->Delete();
            }
        });
        FillGrid();
        gDBchanged = true;
        gMMChanged = true;
        // CountStatus is called outright because entry 0 may already be selected, while the rows
        // being counted have changed in either case. It reads the grid, so it has to follow
        // FillGrid.
        cmbCount->setCurrentIndex(0);
        CountStatus();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Remove Records"));
    }
}

// Tags belong to the roster in gRS, not to the merit mark table. An id without a roster row is
// passed over, and a member already in the wanted state is not written, so gDBchanged is raised
// here only for a real change.
void MMGrid::setTags(const std::vector<long>& ids, bool tagged)
{
    ensureEligible();
    for (const long id : ids) {
        if (findMemberRow(gRS, id) && tagOf(gRS) != tagged) {
            setTag(gRS, tagged);
            gDBchanged = true;
        }
    }
}

void MMGrid::refillAtTop()
{
    FillGrid();
    // Without data rows the grid has no row kHeaderRows to scroll to.
    if (Grid->Rows() > kHeaderRows)
        Grid->setTopRow(kHeaderRows);
}

// Clears the tags of members shown in the grid; a tagged member who is not on the list keeps the
// tag. cmdClearAll_Click covers the whole roster.
void MMGrid::cmdClearMM_Click()
{
    try {
        // The ids are collected before anything is written, and the grid is refilled only when all
        // tags are done, so the row numbers hold throughout the loop.
        std::vector<long> listed;
        for (int r = kHeaderRows; r < Grid->Rows(); ++r) {
            if (TrimBlanks(Grid->TextMatrix(r, colTag)) == QStringLiteral("*"))
                listed.push_back(static_cast<long>(Val(Grid->TextMatrix(r, colID))));
        }
        setTags(listed, false);
        gDBchanged = true;
        refillAtTop();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Clear tags"));
    }
}

void MMGrid::cmdClearAll_Click()
{
    try {
        // Only tagged rows are written: the result is the same, the
        // untagged majority of a large roster is left alone.
        ensureEligible();
        for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
            if (tagOf(gRS))
                setTag(gRS, false);
        }
        refillAtTop();
        gDBchanged = true;
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Clear all tags"));
    }
}

void MMGrid::cmdTagStatus_Click()
{
    try {
        const QString words = GetStatus();
        std::vector<long> chosen;
        for (int r = kHeaderRows; r < Grid->Rows(); ++r) {
            // Empty words from GetStatus take every listed row. Rows that do not match are left
            // out and not untagged, so tagging by one status and then another adds up.
            if (words.isEmpty() || Grid->TextMatrix(r, colStatus) == words)
                chosen.push_back(static_cast<long>(Val(Grid->TextMatrix(r, colID))));
        }
        setTags(chosen, true);
        refillAtTop();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Tag by status"));
    }
}

void MMGrid::cmbCount_Click()
{
    CountStatus();
}

void MMGrid::cmbCount_DropDown()
{
    SizeComboList(Frame3, this, cmbCount);
}

// The choice is stored as "1" or "0" and is read from the box by cmdPrint_Click, which then offers
// to save a file before submitting. The label's background follows the box.
void MMGrid::ChkBackup_Click()
{
    const bool checked = ChkBackup->isChecked();
    Label1->setAutoFillBackground(checked);
    SaveSetting(gAppName, gDBSection, QStringLiteral("MMbak"), checked ? QStringLiteral("1") : QStringLiteral("0"));
}

// Refuses a directory database, then a list without a submittable status, before anything is saved
// or closed. After that the order is: optional backup, closing the recordsets, the submit dialog,
// the refill.
void MMGrid::cmdPrint_Click()
{
    if (gDistrictDirectory) {
        MsgBox(QStringLiteral("You cannot submit recommendations to the Area Monitor from a directory database. ")
                + QStringLiteral("You can make a recommendation file to email to the district merit mark chairman.")
                + u'\n' + QStringLiteral("Use 'File\\Save MM File' and name the file to indicate source."),
            vbOKOnly | vbExclamation);
        return;
    }
    if (!RSbutton()) {
        MsgBox(QStringLiteral("No qualifying records"), vbOKOnly | vbExclamation);
        return;
    }
    // Must come before the recordsets are closed below, since OpenFileDialog can end with a refill
    // that opens them. Cancelling the backup does not stop the submission.
    if (ChkBackup->isChecked())
        OpenFileDialog(false);
    for (jet::RecordsetPtr* rs : {&gRS, &gMMRS}) {
        // A recordset not yet created is passed over, and an error from closing one is ignored so
        // that the other still gets its turn.
        if (*rs)
            skipErrors([&] { (*rs)->Close(); });
    }
    {
        // The inner block destroys the dialog before FillGrid runs.
        MMSubmit submission(this);
        showModal(&submission);
    }
    try {
        FillGrid();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Review and submit"));
    }
}

void MMGrid::cmdClose_Click()
{
    close();
}

// Proposes a name, lets the user change it, has MakeMMfile write it and then refills the grid.
// With TaggedOnly set, the name and the message for an empty result differ.
void MMGrid::OpenFileDialog(bool TaggedOnly)
{
    FileDialog ComDi;
    // With unit kind "ABC" on 5 March 2024 the proposal is "MMABC_030524.dat", or
    // "MMABC_T_030524.dat" for tagged members.
    ComDi.FileName = QStringLiteral("MM") + TrimBlanks(gUnitKind)
        + (TaggedOnly ? QStringLiteral("_T_") : QStringLiteral("_"))
        + Clock::today().toString(QStringLiteral("MMddyy")) + QStringLiteral(".dat");
    // Makes Cancel arrive as an Error from ShowSave. The catch below then returns with no file
    // written and the grid untouched.
    ComDi.CancelError = true;
    ComDi.Flags = cdlOFNHideReadOnly;
    ComDi.Filter = QStringLiteral("Name must begin 'MMxxx_'    xxx = sqd code |*.\u00B0\u00B0\u00B0");
    ComDi.InitDir = gDataFolder;
    ComDi.FilterIndex = 1;
    try {
        ComDi.ShowSave();
    } catch (const Error&) {
        return;
    }
    // The filter's pattern matches no file; a name given without an
    // extension comes back with it and gets ".dat" instead.
    QString path = ComDi.FileName;
    const QString noPattern = QStringLiteral("\u00B0\u00B0\u00B0");
    if (path.endsWith(noPattern)) {
        path.chop(noPattern.size());
        if (path.endsWith(u'.'))
            path.chop(1);
        path += QStringLiteral(".dat");
    }
    // Written and NoRows get a message here; any other outcome passes without one and goes on to
    // the refill.
    const MMFileOutcome outcome = MakeMMfile(true, path, TaggedOnly);
    if (outcome == MMFileOutcome::Written)
        MsgBox(QStringLiteral("File saved as ") + path, vbOKOnly | vbInformation);
    else if (outcome == MMFileOutcome::NoRows)
        MsgBox((TaggedOnly ? QStringLiteral("No tagged member is on the merit mark list.")
                           : QStringLiteral("The merit mark list is empty."))
                + QStringLiteral("\nNo file was saved."),
            vbOKOnly | vbInformation);
    // The writer closed the worksheet's recordsets: the refill opens them.
    try {
        FillGrid();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM grid, Save MM File"));
    }
}

// Follows NoMMrecords, so that flag must be up to date before the call.
void MMGrid::SetButtons()
{
    for (QWidget* control : std::initializer_list<QWidget*> {Grid, cmdRemove, cmdPrint, cmdRemoveAll})
        control->setEnabled(!NoMMrecords);
}

// Judges by the status words in the grid, not by the table, and stops at the first match.
// Rejected, accepted and unrecommended rows alone do not open the way to a submission.
bool MMGrid::RSbutton() const
{
    static const QStringList submittable = {QStringLiteral("Original"), QStringLiteral("Resubmit"),
        QStringLiteral("Supplementary"), QStringLiteral("Retroactive")};
    for (int r = kHeaderRows; r < Grid->Rows(); ++r) {
        if (submittable.contains(Grid->TextMatrix(r, colStatus)))
            return true;
    }
    return false;
}

// Sets the pop-up for the current cell's status. The item numbers are the Index values that
// mnuMMstat_Click receives, so this table and its letters must be changed together.
void MMGrid::SetPopup()
{
    // The items keep their state between uses, so what the previous row left is wiped first. Item
    // 10 is a command and gets no check mark.
    for (int i = 1; i <= 9; ++i) {
        mnuMMstat[i]->setCheckable(true);
        mnuMMstat[i]->setChecked(false);
        mnuMMstat[i]->setEnabled(false);
    }
    mnuMMstat[1]->setEnabled(true);
    mnuMMstat[10]->setEnabled(true);
    struct Choice {
        const char* words;
        int checked;
        std::initializer_list<int> enabled;
    };
    // Each entry gives the status words, the item to check and the items to enable. For "Rejected"
    // item 4 is checked and 3 (letter "R") and 5 (letter "A") become available, besides 1 and 10.
    static const Choice choices[] = {
        {"No Recommendation", 1, {2, 7, 8}},
        {"Original", 2, {4, 5}},
        {"Resubmit", 3, {4, 5}},
        {"Rejected", 4, {3, 5}},
        {"Accepted", 5, {4}},
        {"Supplementary", 7, {4, 5}},
        {"Retroactive", 8, {4, 5}},
    };
    // Text() is the current cell, so the status column must be current. Text that matches no entry
    // leaves just items 1 and 10 enabled.
    const QString words = Grid->Text();
    for (const Choice& choice : choices) {
        if (words != QLatin1String(choice.words))
            continue;
        mnuMMstat[choice.checked]->setChecked(true);
        for (const int i : choice.enabled)
            mnuMMstat[i]->setEnabled(true);
        // Item 1 was enabled for every row above; it is turned off when it is already the row's
        // status.
        if (choice.checked == 1)
            mnuMMstat[1]->setEnabled(false);
    }
}

// Starts a fresh report and resets the message parts. GoldenEye then adds members to both.
void MMGrid::OpenErrFile()
{
    ErrFilePath = gDataFolder + QStringLiteral("SquadErr") + TrimBlanks(gUnitKind) + QStringLiteral(".txt");
    // A QFile must be closed before it is given another name.
    if (errFile_.isOpen())
        errFile_.close();
    // The permissions passed to open() apply when the file is created, so an old file is removed
    // first; otherwise it would keep its own.
    QFile::remove(ErrFilePath);
    errFile_.setFileName(ErrFilePath);
    // The list names members: the user's alone from its creation.
    if (errFile_.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnly)) {
        errFile_.write(AnsiBytes(QStringLiteral("Error Report from ") + gUnitName + QStringLiteral(" District ")
            + QString::number(gDistrict) + kCRLF));
        errFile_.write(AnsiBytes(QStringLiteral("Cannot find squadron name for the following members:") + kCRLF));
        errFile_.flush();
    }
    // The message is prepared even if the file could not be opened, so the user still sees the
    // members.
    NSHead = QStringLiteral("Cannot find a matching squadron name for:") + u'\n';
    NSMembers.clear();
    NSTail = QStringLiteral("Email the file") + QStringLiteral("\n\n") + ErrFilePath + QStringLiteral("\n\n")
        + QStringLiteral("To the Keelbook help desk for corrective action") + u'\n'
        + QStringLiteral("It may be sent using 'Help\\Error Logs\\Squadron Name Error'") + u'\n'
        + QStringLiteral("Upon returning to the main screen.");
}

// Reports the member on whom gRS stands. NSMembers keeps growing until OpenErrFile clears it, so
// each message lists all members reported so far, not just the latest.
void MMGrid::GoldenEye()
{
    SquadErrorShown = true;
    RefillNeeded = true;
    const QString member = FieldText(gRS, QStringLiteral("Cert")) + QStringLiteral(". ")
        + FieldText(gRS, QStringLiteral("First")) + u' ' + FieldText(gRS, QStringLiteral("Last"));
    const QString squadron = QStringLiteral("This member's squadron number is listed in the roster as ")
        + FieldText(gRS, QStringLiteral("Squadron"));
    for (const QString& line : {member, squadron}) {
        if (errFile_.isOpen())
            errFile_.write(AnsiBytes(line + kCRLF));
        NSMembers += line + u'\n';
    }
    // Flushed before the message opens, so the file is already complete while the user reads where
    // to find it.
    if (errFile_.isOpen())
        errFile_.flush();
    NS_Message();
}

void MMGrid::NS_Message()
{
    MsgBox(NSHead + u'\n' + NSMembers + u'\n' + NSTail, vbOKOnly | vbExclamation);
}

} // namespace kb
