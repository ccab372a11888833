// The query builder's box reactions and reset procedures. Every rule runs
// whenever its box changes, whether the user clicked it or code set it, so a
// rule that sets another box runs that box's rule too (QAbstractButton's
// toggled fires in both cases).

#include "query/QueryDB.h"

#include "core/DBcommon.h"
#include "platform/ui/DropDownCombo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kb {

namespace {

// A box that is already clear emits no toggled signal. This is what ends the chains in which one
// rule clears a box whose rule clears another.
void clear(QCheckBox* box)
{
    box->setChecked(false);
}

bool isDistrict()
{
    return gUnitName == QLatin1String("District");
}

} // namespace

void QueryDB::connectRules()
{
    const auto onToggle = [this](QAbstractButton* box, std::function<void()> rule) {
        connect(box, &QAbstractButton::toggled, this, [rule = std::move(rule)] { rule(); });
    };
    // Exclusive pairs: ticking one box clears the other.
    std::vector<std::pair<QString, QString>> pairs {{QStringLiteral("ChkDuesY"), QStringLiteral("ChkDuesN")},
        {QStringLiteral("ChkANDtag"), QStringLiteral("ChkORtag")}, {QStringLiteral("CKsexF"), QStringLiteral("CKsexM")},
        {QStringLiteral("CKboatY"), QStringLiteral("CKboatN")}, {QStringLiteral("ckVSC_Y"), QStringLiteral("ckVSC_N")},
        {QStringLiteral("CKDAh"), QStringLiteral("CKDAa")}};
    for (const auto* course : {&AdvancedPairs, &ElectivePairs})
        for (const CoursePair& pair : *course)
            pairs.emplace_back(pair.yes, pair.no);
    // Each handler acts only when its box goes on, so the clearing it causes in the partner stops
    // there. Both boxes of a pair may be off together.
    for (const auto& [first, second] : pairs) {
        QAbstractButton* a = Box(first);
        QAbstractButton* b = Box(second);
        connect(a, &QAbstractButton::toggled, this, [b](bool on) {
            if (on)
                b->setChecked(false);
        });
        connect(b, &QAbstractButton::toggled, this, [a](bool on) {
            if (on)
                a->setChecked(false);
        });
    }
    // The limits here and in the next two loops must match the sizes of the box arrays: 7 grades,
    // 25 ranks and 5 member types. The index is passed along, but the handlers ignore it and look
    // at the whole array.
    for (int i = 0; i <= 6; ++i)
        onToggle(CKG[i], [this, i] { CKG_Click(i); });
    for (int i = 0; i <= 24; ++i)
        onToggle(CKRnk[i], [this, i] { CKRnk_Click(i); });
    for (int i = 0; i <= 4; ++i)
        onToggle(ChkMem[i], [this, i] { ChkMem_Click(i); });
    onToggle(CKGall, [this] { CKGall_Click(); });
    onToggle(CKGep, [this] { CKGep_Click(); });
    onToggle(CKRall, [this] { CKRall_Click(); });
    onToggle(CKmemAll, [this] { CKmemAll_Click(); });
    onToggle(chkMemAdY, [this] { chkMemAdY_Click(); });
    onToggle(chkMemAdN, [this] { chkMemAdN_Click(); });
    onToggle(CKaffilY, [this] { CKaffilY_Click(); });
    onToggle(CKaffilN, [this] { CKaffilN_Click(); });
    onToggle(ckAffilSel, [this] { ckAffilSel_Click(); });
    onToggle(CKDAy, [this] { CKDA_Click(CKDAy); });
    onToggle(CKDAn, [this] { CKDA_Click(CKDAn); });
    onToggle(CKMMY, [this] { CKMMY_Click(); });
    onToggle(CKMMN, [this] { CKMMN_Click(); });
    onToggle(CKMMS, [this] { CKMMS_Click(); });
    onToggle(CKMML, [this] { CKMML_Click(); });
}

// One ticked grade is enough to clear CKGall. Unticking the last grade doesn't tick CKGall again;
// ResetGrade does that.
void QueryDB::CKG_Click(int)
{
    for (QCheckBox* box : CKG) {
        if (box->isChecked()) {
            clear(CKGall);
            return;
        }
    }
}

void QueryDB::CKGall_Click()
{
    // CKG_Click clears CKGall when a grade is ticked, and that brings control here. Without the
    // test, ResetGrade would wipe the grade the user has just chosen.
    if (CKGall->isChecked())
        ResetGrade();
}

void QueryDB::CKGep_Click()
{
    if (CKGep->isChecked())
        clear(CKGall);
}

void QueryDB::CKRnk_Click(int)
{
    for (QCheckBox* box : CKRnk) {
        if (box->isChecked()) {
            clear(CKRall);
            return;
        }
    }
}

void QueryDB::CKRall_Click()
{
    // As with the grades, this return protects a rank just ticked: CKRnk_Click clears CKRall, and
    // the loop below would then clear that rank.
    if (!CKRall->isChecked())
        return;
    for (QCheckBox* box : CKRnk)
        clear(box);
}

// Starts from both chkMemAd boxes enabled, then restricts them by what is ticked, so the result
// depends on the current boxes and not on the order of clicks. ChkMem[0] takes precedence: with 0
// and 2 ticked, chkMemAdY is cleared, disabled and hidden while chkMemAdN stays enabled. ChkMem[4]
// alone restricts neither.
void QueryDB::ChkMem_Click(int)
{
    chkMemAdY->setEnabled(true);
    chkMemAdN->setEnabled(true);
    for (QCheckBox* box : ChkMem) {
        if (box->isChecked()) {
            clear(CKmemAll);
            clear(CKaffilN);
        } else {
            chkMemAdY->setVisible(true);
        }
    }
    if (ChkMem[0]->isChecked()) {
        clear(chkMemAdY);
        chkMemAdY->setEnabled(false);
        chkMemAdY->setVisible(false);
    } else if (ChkMem[1]->isChecked() || ChkMem[2]->isChecked() || ChkMem[3]->isChecked()) {
        clear(chkMemAdN);
        chkMemAdN->setEnabled(false);
    }
}

void QueryDB::CKmemAll_Click()
{
    if (CKmemAll->isChecked())
        ResetType();
}

void QueryDB::chkMemAdY_Click()
{
    if (!chkMemAdY->isChecked())
        return;
    clear(chkMemAdN);
    clear(CKmemAll);
}

void QueryDB::chkMemAdN_Click()
{
    if (chkMemAdN->isChecked())
        clear(chkMemAdY);
}

void QueryDB::CKaffilY_Click()
{
    if (CKaffilY->isChecked()) {
        clear(CKaffilN);
        clear(CKmemAll);
        clear(ckAffilSel);
    } else if (!ckAffilSel->isChecked()) {
        clear(CKaffilN);
    }
}

void QueryDB::CKaffilN_Click()
{
    if (!CKaffilN->isChecked())
        return;
    clear(CKaffilY);
    clear(ckAffilSel);
}

void QueryDB::ckAffilSel_Click()
{
    if (ckAffilSel->isChecked()) {
        clear(CKaffilY);
        clear(CKaffilN);
        clear(CKmemAll);
        // The box is cleared as well as disabled, so it can't stay ticked where the user is unable
        // to untick it.
        CKaffilN->setEnabled(false);
    } else if (!CKaffilY->isChecked()) {
        clear(CKaffilN);
        CKaffilN->setEnabled(true);
    }
}

// Serves both CKDAy and CKDAn. Ticking CKDAn while CKDAy is on clears CKDAy, whose own run of this
// rule finds CKDAn ticked and does nothing, so CKDAh and CKDAa keep their state. They are hidden
// and cleared only once both boxes are off.
void QueryDB::CKDA_Click(QCheckBox* box)
{
    QCheckBox* other = box == CKDAy ? CKDAn : CKDAy;
    if (box->isChecked()) {
        clear(other);
        CKDAh->show();
        CKDAa->show();
        AddBack->show();
    } else if (!other->isChecked()) {
        CKDAh->hide();
        CKDAa->hide();
        clear(CKDAh);
        clear(CKDAa);
        AddBack->hide();
    }
}

void QueryDB::CKMMY_Click()
{
    // The rules for CKMMY and CKMMN clear each other's box. Without this return, being cleared by
    // CKMMN would make this rule clear CKMMN in turn.
    if (!CKMMY->isChecked())
        return;
    clear(CKMMN);
    clear(CKMMS);
    clear(CKMML);
}

void QueryDB::CKMMN_Click()
{
    if (!CKMMN->isChecked())
        return;
    clear(CKMMY);
    clear(CKMMS);
    clear(CKMML);
}

// CKMMS and CKMML may be ticked together: each clears CKMMY and CKMMN but leaves the other alone.
void QueryDB::CKMMS_Click()
{
    if (!CKMMS->isChecked())
        return;
    clear(CKMMY);
    clear(CKMMN);
}

void QueryDB::CKMML_Click()
{
    if (!CKMML->isChecked())
        return;
    clear(CKMMY);
    clear(CKMMN);
}

void QueryDB::ResetGrade()
{
    for (QCheckBox* box : CKG)
        clear(box);
    clear(CKGep);
    // Has to come last. With grades 2 and 4 ticked, clearing 2 runs CKG_Click, which still sees 4
    // and clears CKGall. Ticking it here may run this method once more through CKGall_Click, but
    // that pass finds CKGall ticked and ends.
    CKGall->setChecked(true);
}

void QueryDB::ResetRank()
{
    for (QCheckBox* box : CKRnk)
        clear(box);
    // Unlike ResetGrade, this leaves the "all" box clear too.
    clear(CKRall);
}

void QueryDB::ResetCourses()
{
    for (const auto* course : {&AdvancedPairs, &ElectivePairs}) {
        for (const CoursePair& pair : *course) {
            Box(pair.yes)->setChecked(false);
            Box(pair.no)->setChecked(false);
        }
    }
}

void QueryDB::ResetMM()
{
    for (QCheckBox* box : {CKMMN, CKMMY, CKMMS, CKMML})
        clear(box);
}

void QueryDB::ResetMisc()
{
    for (QCheckBox* box : {CKboatN, CKboatY, CKBday, CKWday, ckVSC_Y, ckVSC_N})
        clear(box);
}

void QueryDB::ResetType()
{
    for (QCheckBox* box : ChkMem)
        clear(box);
    clear(chkMemAdN);
    clear(chkMemAdY);
    chkMemAdY->setEnabled(true);
    clear(CKaffilY);
    clear(CKaffilN);
    clear(ckAffilSel);
    // Comes after ckAffilSel is cleared, because unticking that box runs a rule that clears
    // CKaffilN.
    if (isDistrict())
        CKaffilN->setChecked(true);
    // Ticked last, since clearing the ChkMem boxes one by one can clear it. If it was off,
    // CKmemAll_Click runs this method a second time with the same outcome.
    CKmemAll->setChecked(true);
}

void QueryDB::ResetDA()
{
    for (QCheckBox* box : {CKDAn, CKDAy, CKDAh, CKDAa})
        clear(box);
    // Hidden here as well as by CKDA_Click, because that rule doesn't run when CKDAy and CKDAn
    // were already clear.
    CKDAa->hide();
    CKDAh->hide();
}

void QueryDB::ResetAll()
{
    for (QCheckBox* box : {ChkDuesY, ChkDuesN, chkSquad, ChkDesc})
        clear(box);
    chkLF->setChecked(true);
    ResetGrade();
    ResetRank();
    ResetCourses();
    ResetMM();
    ResetMisc();
    ResetType();
    ResetDA();
    for (QCheckBox* box : {CKaffilY, CKaffilN, ChkANDtag, ChkORtag})
        clear(box);
    // ResetType has already set this default, but the loop above cleared it again.
    if (isDistrict())
        CKaffilN->setChecked(true);
    clear(CKsexF);
    clear(CKsexM);
    ResultText->clear();
    // cmdResetcmb_Click below doesn't touch this label, so it is emptied here.
    FieldType->clear();
    List1->clear();
    Button1[2]->setEnabled(true);
    cmdResetSQL_Click();
    cmdResetcmb_Click();
    setResultButtons(false);
    cmbOrder->setCurrentIndex(0);
    OptAdv[0]->setChecked(true);
    OptElect[0]->setChecked(true);
}

} // namespace kb
