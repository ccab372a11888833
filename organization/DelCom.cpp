// The dialog that deletes a committee, or some of its levels, with its
// assignments, in one transaction.
#include "organization/DelCom.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/SharedHelpers.h"
#include "core/OrgPaint.h"
#include "organization/OrgRules.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "core/ColorTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

// Builds the controls before Form_Load, which fills the combos and relies on the signal
// connections made in buildControls. Control then runs from department to committee to level
// boxes: a change in Combo1 reloads Combo2, and the chosen committee sets ComCode and the level
// flags that the delete works from.
DelCom::DelCom(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DelCom"));
    setWindowTitle(QStringLiteral("Remove Committee:"));
    buildControls();
    Form_Load();
}

// Hiding the dialog leaves its recordsets open; they are closed here, when the object is
// destroyed.
DelCom::~DelCom()
{
    Form_Unload();
}

void DelCom::buildControls()
{
    // The combos are created without a parent; adding them to a frame's layout hands them to that
    // frame, which then owns them.
    Combo1 = new DropDownCombo;
    FrameDept = new QGroupBox(QStringLiteral("Department"), this);
    (new QHBoxLayout(FrameDept))->addWidget(Combo1);
    Combo2 = new DropDownCombo;
    Combo2->setMinimumWidth(260);
    FrameComm = new QGroupBox(QStringLiteral("Committee"), this);
    (new QHBoxLayout(FrameComm))->addWidget(Combo2);
    FrameLevel = new QGroupBox(QStringLiteral("Level"), this);
    auto* levels = new QHBoxLayout(FrameLevel);
    Check1 = new QCheckBox(QStringLiteral("N"), FrameLevel);
    Check2 = new QCheckBox(QStringLiteral("D"), FrameLevel);
    Check3 = new QCheckBox(QStringLiteral("S"), FrameLevel);
    for (QCheckBox* box : {Check1, Check2, Check3})
        levels->addWidget(box);
    levels->addStretch();
    cmdDelete = new QPushButton(QStringLiteral("Delete Checked Levels"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // QDialog makes its push buttons auto-default, so without this the Enter key could press
    // Delete.
    for (QPushButton* b : {cmdDelete, cmdCancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*> {FrameDept, FrameComm, FrameLevel})
        outer->addWidget(w);
    outer->addLayout(buttons);
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(); });
    connect(Combo2, &DropDownCombo::DropDown, this, [this] { SizeComboList(FrameComm, this, Combo2); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void DelCom::Form_Load()
{
    setHourglass(true);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        deptRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDept"));
        // Blocks the signal that adding the first item would send, so the committee list isn't
        // loaded while the departments are still being added. The blocker ends with the try block,
        // before the index is set below.
        const QSignalBlocker quiet(Combo1);
        Combo1->addItems(CommitteeDepartments(deptRS_));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Delete Committee, form load"));
    }
    // A filled combo already stands at index 0, and setting 0 again would send no signal. Going
    // through -1 makes the second call a real change, which runs Combo1_Click and loads the first
    // department's committees.
    Combo1->setCurrentIndex(-1);
    Combo1->setCurrentIndex(0);
    setHourglass(false);
}

void DelCom::Form_Unload()
{
    // The recordsets are closed before the database they were opened from. Each close has its own
    // skipErrors, so a failure in one doesn't keep the others from being closed.
    for (jet::RecordsetPtr* rs : {&deptRS_, &commRS_})
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    if (gDB)
        skipErrors([] { gDB->Close(); });
}

void DelCom::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, 28);
}

void DelCom::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    // Other keys keep the standard dialog handling, such as Escape to close.
    QDialog::keyPressEvent(event);
}

void DelCom::cmdCancel_Click()
{
    // Ends a modal run of the dialog without touching gFormResult, so only a finished delete
    // reports "Del".
    hide();
}

void DelCom::Combo1_Click()
{
    LoadCombo2();
}

// Reloads the committees of the current department. ComCode is emptied first and set again only by
// Combo2_Click, so if the load fails or finds nothing, cmdDelete_Click returns at once.
void DelCom::LoadCombo2()
{
    if (commRS_)
        skipErrors([this] { commRS_->Close(); });
    commRS_.reset();
    ComCode.clear();
    // Holds to the end of the method, so neither the filling nor setCurrentIndex sends a signal;
    // that is why Combo2_Click is called directly at the end.
    const QSignalBlocker quiet(Combo2);
    Combo2->clear();
    try {
        const QString digit = DepartmentDigit(Combo1->currentIndex());
        if (!digit.isEmpty()) {
            // Selects by the first character of the code: digit 3 gives Left(Com_code, 1) = '3'.
            // Protected committees are left out, and a null Protected counts as not protected.
            commSQL_ = QStringLiteral("SELECT * FROM CommDesc ") + QStringLiteral("WHERE Left(Com_code, 1) = '")
                + digit + QStringLiteral("' ") + QStringLiteral("AND (Protected = FALSE OR Protected IS NULL) ")
                + QStringLiteral("ORDER BY Com_Code");
            commRS_ = gDB->OpenRecordset(commSQL_);
        }
        if (!commRS_ || IsEmptyRS(commRS_)) {
            cmdDelete->setEnabled(false);
            Combo2->addItem(QStringLiteral("No committes to delete in this department"));
        } else {
            // Needed because a department without committees may have disabled the button before.
            cmdDelete->setEnabled(true);
            for (; !commRS_->EOF_(); commRS_->MoveNext())
                Combo2->addItem(FieldText(commRS_, QStringLiteral("Com_Title")));
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Delete Committee LoadCombo2 "));
    }
    Combo2->setCurrentIndex(0);
    Combo2_Click();
}

// Shows the levels of the chosen committee, each checked: the user unchecks
// the levels that are to stay.
void DelCom::Combo2_Click()
{
    if (!commRS_ || IsEmptyRS(commRS_) || Combo2->currentIndex() < 0) {
        for (QCheckBox* box : {Check1, Check2, Check3})
            box->hide();
        return;
    }
    try {
        // The row is found by its title, not by its position in the list, which also moves the
        // recordset off the end where the filling loop left it.
        commRS_->FindFirst(QStringLiteral("Com_Title = ?"), {Combo2->currentText()});
        for (QCheckBox* box : {Check1, Check2, Check3}) {
            // Hidden boxes must be unchecked too, because cmdDelete_Click counts all three.
            box->setChecked(false);
            box->hide();
        }
        if (commRS_->NoMatch())
            return;
        LevelN = commRS_->Fields(QStringLiteral("Level_N")).Value().toBool();
        LevelD = commRS_->Fields(QStringLiteral("Level_D")).Value().toBool();
        LevelS = commRS_->Fields(QStringLiteral("Level_S")).Value().toBool();
        ComCode = FieldText(commRS_, QStringLiteral("Com_Code"));
        const std::pair<QCheckBox*, bool> levels[] = {{Check1, LevelN}, {Check2, LevelD}, {Check3, LevelS}};
        for (const auto& [box, has] : levels) {
            box->setVisible(has);
            box->setChecked(has);
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Delete Committee LoadCombo2 "));
    }
}

void DelCom::cmdDelete_Click()
{
    if (ComCode.isEmpty())
        return;
    // Compares the levels the committee has with those checked. With N and S present, two checks
    // remove the whole committee, while one check removes just that level. No checks also means
    // the whole committee, but only after the user confirms.
    const int levels = int(LevelN) + int(LevelD) + int(LevelS);
    const int checked = int(Check1->isChecked()) + int(Check2->isChecked()) + int(Check3->isChecked());
    if (checked == 0
        && MsgBox(QStringLiteral("No checked levels, delete committee?"), vbYesNo | vbQuestion,
               QStringLiteral("Delete committee"))
            != vbYes)
        return;
    deleteChecked(checked == 0 || checked == levels);
}

void DelCom::deleteChecked(bool whole)
{
    auto& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        // Positions the recordset by code again, so that the delete or edit applies to the chosen
        // committee. A missing row is thrown as an error and ends in the catch below, before any
        // transaction has begun.
        commRS_->FindFirst(QStringLiteral("Com_Code = ?"), {ComCode});
        if (commRS_->NoMatch())
            throw Error(3021, QStringLiteral("No current record."));
        const jet::RecordsetPtr jobs = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom"));
        workspace.BeginTrans();
        inTransaction = true;
        if (whole) {
            // The relation from the committee deletes its assignments of
            // every level and both watches.
            commRS_->Delete();
        } else {
            commRS_->Edit();
            const std::pair<QCheckBox*, QString> levels[] = {
                {Check1, QStringLiteral("N")}, {Check2, QStringLiteral("D")}, {Check3, QStringLiteral("S")}};
            for (const auto& [box, level] : levels) {
                if (!box->isChecked())
                    continue;
                // Only checked levels are cleared; the committee row and its other level flags
                // stay.
                commRS_->Fields(QStringLiteral("Level_") + level) = false;
            }
            commRS_->Update();
            for (const auto& [box, level] : levels) {
                if (!box->isChecked())
                    continue;
                const QString criteria = QStringLiteral("Committee = ? AND SDN = ?");
                // Searches from the start after each delete, since the current record is gone.
                // Every pass removes one match, so the loop ends when none is left for this
                // committee and level.
                for (jobs->FindFirst(criteria, {ComCode, level}); !jobs->NoMatch();
                     jobs->FindFirst(criteria, {ComCode, level}))
                    jobs->Delete();
            }
        }
        workspace.CommitTrans();
        // Cleared right after the commit, so that the catch rolls back only a transaction that is
        // still open.
        inTransaction = false;
        jobs->Close();
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        GeneralError(QStringLiteral("DelCom, Cannot delete selected committee."));
        return;
    }
    // Reached only after the commit; on an error the dialog stays open and gFormResult is left as
    // it was.
    gFormResult = QStringLiteral("Del");
    hide();
}

void DelCom::Paintcontrols()
{
    PaintBackground(this, gColorControlBack);
    for (QGroupBox* box : {FrameDept, FrameComm, FrameLevel})
        PaintFrame(box, gColorControlBack, gColorText);
    for (QCheckBox* box : {Check1, Check2, Check3})
        PaintBackground(box, gColorControlBack);
    PaintButton(cmdCancel, gColorPanelBack);
}

} // namespace kb
