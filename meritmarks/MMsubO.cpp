// The committee dialog "Submitting Officer and Organization".
#include "meritmarks/MMsubO.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMDialog.h"
#include "core/MeritMarkGlobals.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "core/ColorTable.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Position '0' marks a committee's head, whom Combo3_Click looks up with a selection of its own. A
// row whose Position is Null is left out as well, since in SQL a comparison with Null is not true.
const QString CommitteeSelection = QStringLiteral("SELECT * FROM MemberCom WHERE Position <> '0'");

// The MemberCom rows of one committee code among a selection of rows; the
// code is a bound value.
std::vector<long> membersOf(jet::Database& db, const QString& selection, const QString& code)
{
    // A Mem_ID is added for each matching row without a check for repeats, so a member with two
    // rows under one code appears twice. An empty selection or an unknown code gives an empty
    // list.
    std::vector<long> ids;
    const jet::RecordsetPtr rs = db.OpenRecordset(selection);
    const QString criteria = QStringLiteral("Committee = ?");
    if (!IsEmptyRS(rs)) {
        for (rs->FindFirst(criteria, {code}); !rs->NoMatch(); rs->FindNext(criteria, {code}))
            ids.push_back(static_cast<long>(Val(FieldText(rs, QStringLiteral("Mem_ID")))));
    }
    rs->Close();
    return ids;
}

// The frame belongs to `parent` and the control to the frame, so Qt deletes both with the dialog
// and nothing here needs a delete.
QGroupBox* frameWith(const QString& title, QWidget* control, QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    control->setParent(frame);
    layout->addWidget(control);
    return frame;
}

} // namespace

// Searches gDB rather than the dialog's own connection, so it can be called when no MMsubO exists.
std::vector<long> CommitteeMembers(const QString& code)
{
    return membersOf(Opened(gDB), CommitteeSelection, code);
}

// The order matters: the signals need the controls, and Form_Load needs the signals, because
// choosing an entry while loading is what sets off the handlers behind it.
MMsubO::MMsubO(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMsubO"));
    setWindowTitle(QStringLiteral("Submitting Officer and Organization"));
    buildControls();
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(); });
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { Combo3_Click(); });
    connect(Combo2, &DropDownCombo::DropDown, this, [this] { SizeComboList(Frame1, this, Combo2); });
    connect(Combo3, &DropDownCombo::DropDown, this, [this] { SizeComboList(Frame2, this, Combo3); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

MMsubO::~MMsubO()
{
    Form_Unload();
}

void MMsubO::buildControls()
{
    Combo2 = new DropDownCombo;
    Combo3 = new DropDownCombo;
    Combo1 = new DropDownCombo;
    Combo1->setToolTip(QStringLiteral("Select Submitting Officer from list"));
    for (QComboBox* combo : {Combo2, Combo3, Combo1})
        combo->setMinimumContentsLength(40);
    Frame1 = frameWith(QStringLiteral("Department"), Combo2, this);
    Frame2 = frameWith(QStringLiteral("Committee"), Combo3, this);
    Frame3 = frameWith(QStringLiteral("Submitting Officer"), Combo1, this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
    // lists would then press one of them.
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(Frame3);
    layout->addLayout(buttons);
}

void MMsubO::Form_Load()
{
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    // A connection of its own: the worksheet's need not have outlived a
    // switch of database or the main window's activation.
    db_ = jet::OpenDatabase(gCurDBPath, false, true, SystemConnect());
    // Stays open until Form_Unload: fillOfficerList walks it and cmdOK_Click searches it again for
    // the chosen member.
    memberRS_ = db_->OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Last, First, Cert, SquadRank, Grade FROM Members ")
        + QStringLiteral("ORDER BY Last, First "));
    // A constructor returns no result, so Loaded is how the creator learns that the lists were
    // never filled.
    if (IsEmptyRS(memberRS_)) {
        MsgBox(QStringLiteral("There are no members in roster"), vbOKOnly | vbInformation);
        Loaded = false;
        return;
    }
    // Must come before FillCombo2, whose chain of handlers ends in Combo3_Click, which looks up
    // the committee's head in OfficerIDs.
    fillOfficerList();
    Label1->setText(QStringLiteral("Select Department and Committee, Keelbook will find the") + u'\n'
        + QStringLiteral("Submitting Officer and members on record.") + u'\n'
        + QStringLiteral("The S.O. can be be replaced by another from the S.O. list.") + u'\n'
        + QStringLiteral("Members can be added or deleted as needed from the MM grid."));
    FillCombo2();
}

// Keeps OfficerIDs in step with the entries of Combo1, blank entry included: members 12 and 57
// give {0, 12, 57}, so entry 2 is member 57.
void MMsubO::fillOfficerList()
{
    // Clearing the list and adding its first entry both change the current index and emit the
    // signal; the flag keeps Combo1_Click from acting on a half-built list.
    filling_ = true;
    Combo1->hide();
    Combo1->clear();
    Combo1->addItem(QString());
    OfficerIDs.assign(1, 0);
    int chosen = 0;
    for (memberRS_->MoveFirst(); !memberRS_->EOF_(); memberRS_->MoveNext()) {
        if (FieldText(memberRS_, QStringLiteral("Cert")).startsWith(u'F'))
            continue;
        QString entry = FieldText(memberRS_, QStringLiteral("Last")) + QStringLiteral(", ")
            + FieldText(memberRS_, QStringLiteral("First"));
        const QString grade = FieldText(memberRS_, QStringLiteral("Grade"));
        if (!grade.isEmpty())
            entry += u' ' + grade;
        const QString rank = FieldText(memberRS_, QStringLiteral("SquadRank"));
        if (!rank.isEmpty())
            entry += QStringLiteral(", ") + rank;
        const long id = static_cast<long>(Val(FieldText(memberRS_, QStringLiteral("Mem_ID"))));
        // Taken before addItem, the count is the index this entry is about to get.
        if (id == gMMOfficerID)
            chosen = Combo1->count();
        Combo1->addItem(entry);
        OfficerIDs.push_back(id);
    }
    filling_ = false;
    // setCurrentIndex emits nothing when the index stays the same, as with entry 0 here, so the
    // handler is also called directly. When the index does change it runs twice with the same
    // result.
    Combo1->setCurrentIndex(chosen);
    Combo1_Click();
    Combo1->show();
}

// The recordset is closed before its connection. Errors are skipped because the destructor calls
// this, and an exception leaving a destructor ends the program. The resets make a second call
// harmless.
void MMsubO::Form_Unload()
{
    if (memberRS_)
        skipErrors([this] { memberRS_->Close(); });
    memberRS_.reset();
    if (db_)
        skipErrors([this] { db_->Close(); });
    db_.reset();
}

// Lists the departments, the rows whose OrgNum ends in 000. Their order by OrgNum is essential, as
// FillCombo3 works out the department's code from the position in this list.
void MMsubO::FillCombo2()
{
    const jet::RecordsetPtr rs = gRefDB->OpenRecordset(
        QStringLiteral("SELECT * FROM Rosetta WHERE right(OrgNum,3)='000' AND SDN = 'N' ORDER BY OrgNum"));
    if (IsEmptyRS(rs))
        return;
    filling_ = true;
    Combo2->clear();
    int remembered = 0;
    // The first two characters of an OrgNum give the department, the last three the committee: a
    // remembered 12030 selects the department starting with 12.
    const QString department = TrimBlanks(gMMOrgNum).left(2);
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (!department.isEmpty() && FieldText(rs, QStringLiteral("OrgNum")).startsWith(department))
            remembered = Combo2->count();
        Combo2->addItem(FieldText(rs, QStringLiteral("OrgName")));
    }
    rs->Close();
    filling_ = false;
    Combo2->setCurrentIndex(remembered);
    Combo2_Click();
}

void MMsubO::FillCombo3()
{
    filling_ = true;
    Combo3->clear();
    CommitteeOrgNum.clear();
    CommitteeDBCode.clear();
    // The department's code is a number made here, never outside text.
    const QString code = QString::number(Combo2->currentIndex() + 10);
    // Entry 0 stands for code 10, so entry 2 asks for the OrgNums starting with 12. This holds
    // only while the department list runs from 10 upward without a gap.
    const jet::RecordsetPtr rs = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta WHERE left(OrgNum,2) = '")
        + code + QStringLiteral("' AND AreaMonitor IS NOT NULL ORDER BY OrgNum"));
    int remembered = 0;
    if (!IsEmptyRS(rs)) {
        const QString committee = TrimBlanks(gMMOrgNum).right(3);
        // The first row is the department itself.
        for (rs->MoveNext(); !rs->EOF_(); rs->MoveNext()) {
            const QString orgNum = FieldText(rs, QStringLiteral("OrgNum"));
            // Only the last three digits are compared, so with 12030 remembered, switching to
            // department 13 preselects 13030 if it is listed. The size before the append is the
            // index of this entry.
            if (!committee.isEmpty() && orgNum.right(3) == committee)
                remembered = CommitteeOrgNum.size();
            CommitteeOrgNum << orgNum;
            CommitteeDBCode << FieldText(rs, QStringLiteral("DBCode"));
            Combo3->addItem(FieldText(rs, QStringLiteral("OrgName")));
        }
    }
    rs->Close();
    filling_ = false;
    // With no entry Combo3 stays at index -1, which cmdOK_Click refuses.
    if (Combo3->count() == 0) {
        Label2->setText(QStringLiteral("0 Members found"));
        return;
    }
    Combo3->setCurrentIndex(remembered);
    Combo3_Click();
}

// Counts rows other than the head's. gMMCommittee follows each committee shown, not just the one
// confirmed with OK.
void MMsubO::FillCommitteeList(const QString& Code)
{
    const size_t members = membersOf(*db_, CommitteeSelection, Code).size();
    Label2->setText(QString::number(members) + QStringLiteral(" Members found"));
    gMMCommittee = Code;
}

void MMsubO::Paintcontrols()
{
    PaintLight({this, Frame1, Frame2, Frame3, cmdOK, cmdCancel});
}

void MMsubO::Combo1_Click()
{
    if (filling_)
        return;
    // An index outside the list, such as -1 for no entry, becomes 0, the value cmdOK_Click takes
    // as no officer.
    const int entry = Combo1->currentIndex();
    ChosenOfficer = entry >= 0 && entry < static_cast<int>(OfficerIDs.size()) ? OfficerIDs[entry] : 0;
}

void MMsubO::Combo2_Click()
{
    if (!filling_)
        FillCombo3();
}

void MMsubO::Combo3_Click()
{
    const int entry = Combo3->currentIndex();
    if (filling_ || entry < 0 || entry >= CommitteeDBCode.size())
        return;
    ProposedOfficer = 0;
    const QString dbCode = CommitteeDBCode.at(entry);
    // The stored code carries an extra second character that MemberCom's Committee lacks: "1234"
    // is searched as "134".
    const QString code = dbCode.left(1) + dbCode.mid(2);
    const std::vector<long> heads
        = membersOf(*db_, QStringLiteral("SELECT * FROM MemberCom WHERE SDN = 'N' AND Position = '0'"), code);
    if (heads.empty()) {
        // The blank entry sets ChosenOfficer to 0 through Combo1_Click, so OK is refused until the
        // user picks someone.
        Combo1->setCurrentIndex(0);
    } else {
        ProposedOfficer = heads.front();
        // The head may be missing from the list, since fillOfficerList passes over certificates
        // starting with F; the selection is then left alone.
        const auto at = std::find(OfficerIDs.begin(), OfficerIDs.end(), ProposedOfficer);
        if (at != OfficerIDs.end())
            Combo1->setCurrentIndex(static_cast<int>(at - OfficerIDs.begin()));
    }
    FillCommitteeList(code);
}

void MMsubO::cmdOK_Click()
{
    if (ChosenOfficer == 0) {
        MsgBox(QStringLiteral("No submitting officer selected."), vbOKOnly | vbInformation);
        return;
    }
    if (Combo3->currentIndex() < 0) {
        MsgBox(QStringLiteral("No committee selected."), vbOKOnly | vbInformation);
        return;
    }
    memberRS_->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(ChosenOfficer)});
    if (memberRS_->NoMatch()) {
        MsgBox(QStringLiteral("Unexpected error"), vbOKOnly | vbExclamation);
        return;
    }
    gMMOfficerID = ChosenOfficer;
    gMMOfficerName
        = FieldText(memberRS_, QStringLiteral("First")) + u' ' + FieldText(memberRS_, QStringLiteral("Last"));
    gMMOfficerCert = FieldText(memberRS_, QStringLiteral("Cert"));
    gMMOrg = Combo3->currentText();
    const int department = Combo2->currentIndex();
    // Entries 1 to 6 are the departments with codes 11 to 16; only the first committee of each
    // asks for confirmation. Any answer but Yes keeps the dialog open for another choice.
    if (department >= 1 && department <= 6 && Combo3->currentIndex() == 0) {
        const QString question = QStringLiteral("This committee category is reserved for Vice Commanders ") + u'\n'
            + QStringLiteral("to make MM recommendations for their direct reports. ") + u'\n'
            + QStringLiteral("Rear Commanders should select their specific committee.") + u'\n'
            + QStringLiteral("Please confirm your selection.");
        if (MsgBox(question, vbYesNo | vbQuestion, QStringLiteral("Submitting Committee")) != vbYes) {
            gMMOrg.clear();
            return;
        }
    }
    // FillCombo2 and FillCombo3 read this number to preselect the same department and committee
    // the next time the dialog loads.
    gMMOrgNum = CommitteeOrgNum.at(Combo3->currentIndex());
    gMMOrgChosen = true;
    hide();
}

void MMsubO::cmdCancel_Click()
{
    gFormResult = QStringLiteral("Cancel");
    hide();
}

// The test of gMMOrgChosen keeps a close that follows OK from turning the choice into a Cancel.
void MMsubO::closeEvent(QCloseEvent* event)
{
    // Closing the window without a button is Cancel.
    if (!gMMOrgChosen)
        gFormResult = QStringLiteral("Cancel");
    event->accept();
}

} // namespace kb
