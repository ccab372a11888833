// The organization list options of the roster printer.
#include "core/OrgSetup.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/OrgPaint.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Lets the user narrow and sort the organization list through five lists, and turns their state
// into one SELECT text in gOrgSQL. The level and department decide which committees are offered,
// and the committee decides which positions are. A change handler refills the lists that depend on
// its own and then has getSQL rebuild the text from all five. Refilling fires the same handlers,
// so OrgListLoading is raised meanwhile, and getSQL yields an empty text as long as it is up. The
// choices are kept between runs as list positions, loaded by the constructor and saved by the
// destructor.
const QString kSection = QStringLiteral("OrgList");
// SetCombos and Form_Unload rely on this sequence: level, order, department, committee, position.
const QString kKeys[] = {QStringLiteral("Level"), QStringLiteral("Order"), QStringLiteral("Dept"),
    QStringLiteral("Comm"), QStringLiteral("Posn")};

struct Order {
    const char* text;
    const char* sql;
};

// The position in this table is both the index of cmbOrderby and the value saved under "Order", so
// moving an entry changes what a saved setting means. getSQL accepts 0 to 8, a bound that has to
// follow the size of the table.
const Order kOrders[] = {
    {"Member Last, First", "ORDER BY Members.Last, Members.First; "},
    {"Pos'n, Comm A-Z, Last, First",
        "ORDER BY MemberCom.Position, CommDesc.Com_Title, Members.Last, Members.First;"},
    {"Comm by Dept, Pos'n, Last, First",
        "ORDER BY MemberCom.Committee, CommDesc.Com_Title, MemberCom.Position, Members.Last, Members.First;"},
    {"DNS, Member Last, First", "ORDER BY MemberCom.SDN, Members.Last, Members.First; "},
    {"DNS, Pos'n, Comm A-Z, Last, First",
        "ORDER BY MemberCom.SDN, MemberCom.Position, CommDesc.Com_Title, Members.Last, Members.First;"},
    {"DNS, Comm by Dept, Pos'n, Last, First",
        "ORDER BY MemberCom.SDN, MemberCom.Committee, CommDesc.Com_Title, MemberCom.Position, Members.Last, "
        "Members.First;"},
    {"DNS, Squad No, Member Last, First", "ORDER BY MemberCom.SDN, MemberCom.Sqd_No, Members.Last, Members.First; "},
    {"DNS, Squad No, Pos'n, Comm A-Z, Last, First",
        "ORDER BY MemberCom.SDN, MemberCom.Sqd_No, MemberCom.Position, CommDesc.Com_Title, Members.Last, "
        "Members.First;"},
    {"DNS, Squad No, Comm By Dept, Pos'n, Last, First",
        "ORDER BY MemberCom.SDN, MemberCom.Sqd_No, MemberCom.Committee, CommDesc.Com_Title, MemberCom.Position,  "
        "Members.Last, Members.First;"},
};

// The level filter of each entry of the level list, for the SELECT and for
// the committee list.
const char* const kLevelFilters[] = {"", "AND MemberCom.SDN = 'S' ", "AND MemberCom.SDN = 'D' ",
    "AND MemberCom.SDN = 'N' ", "AND (MemberCom.SDN = 'S' OR MemberCom.SDN = 'D') ",
    "AND (MemberCom.SDN = 'S' OR MemberCom.SDN = 'N') ", "AND (MemberCom.SDN = 'D' OR MemberCom.SDN = 'N') "};
// Indexed like kLevelFilters, by the position in cmbSDN. A pair of levels asks for committees
// flagged for both, while the assignment filter takes either. Each entry that is not empty ends in
// a space because ORDER BY is appended straight after it.
const char* const kCommitteeLevels[] = {"", " AND Level_S = true ", " AND Level_D = true ", " AND Level_N = true ",
    " AND Level_S = true  AND Level_D = true ", " AND Level_S = true  AND Level_N = true ",
    " AND Level_D = true  AND Level_N = true "};

// A title as a text literal of the SELECT: its apostrophes doubled.
QString literal(const QString& title)
{
    // Commander's Aide becomes 'Commander''s Aide'; a single apostrophe would end the literal
    // early and break the statement.
    return u'\'' + QString(title).replace(u'\'', QStringLiteral("''")) + u'\'';
}

DropDownCombo* listIn(QGroupBox* frame)
{
    // The frame owns the list and the layout. The width set here is a minimum that buildControls
    // raises or lowers for some of the lists.
    auto* combo = new DropDownCombo(frame);
    (new QHBoxLayout(frame))->addWidget(combo);
    combo->setMinimumWidth(toPixelsX(2400));
    return combo;
}

} // namespace

// The controls have to exist before Form_Load, which fills and reads the lists.
OrgSetup::OrgSetup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OrgSetup"));
    setWindowTitle(QStringLiteral("Organization List - Query"));
    buildControls();
    Form_Load();
}

OrgSetup::~OrgSetup()
{
    Form_Unload();
}

void OrgSetup::buildControls()
{
    Frame2 = new QGroupBox(QStringLiteral("Level"), this);
    Frame3 = new QGroupBox(QStringLiteral("Department"), this);
    Frame4 = new QGroupBox(QStringLiteral("Committee"), this);
    Frame6 = new QGroupBox(QStringLiteral("Position"), this);
    Frame5 = new QGroupBox(QStringLiteral("Order By"), this);
    cmbSDN = listIn(Frame2);
    cmbSDN->setMinimumWidth(toPixelsX(900));
    cmbDept = listIn(Frame3);
    cmbComm = listIn(Frame4);
    cmbComm->setMinimumWidth(toPixelsX(3600));
    cmbPosn = listIn(Frame6);
    cmbOrderby = listIn(Frame5);
    cmbOrderby->setMinimumWidth(toPixelsX(5600));
    cmdClose = new QPushButton(QStringLiteral("OK"), this);
    cmdDefault = new QPushButton(QStringLiteral("Set Default Settings"), this);
    // Push buttons in a QDialog are auto-default, so Enter pressed in a list could otherwise
    // trigger one of them.
    for (QPushButton* b : {cmdClose, cmdDefault})
        b->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Frame2, 0, 0);
    grid->addWidget(Frame3, 0, 1);
    grid->addWidget(Frame4, 0, 2);
    grid->addWidget(Frame6, 1, 0, 1, 2);
    grid->addWidget(Frame5, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDefault);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 0, 1, 3);
    connect(cmbSDN, &QComboBox::currentIndexChanged, this, [this] { cmbSDN_Click(); });
    connect(cmbDept, &QComboBox::currentIndexChanged, this, [this] { cmbDept_Click(); });
    connect(cmbComm, &QComboBox::currentIndexChanged, this, [this] { cmbComm_Click(); });
    connect(cmbPosn, &QComboBox::currentIndexChanged, this, [this] { cmbPosn_Click(); });
    connect(cmbOrderby, &QComboBox::currentIndexChanged, this, [this] { cmbOrderby_Click(); });
    const std::pair<QGroupBox*, DropDownCombo*> lists[] = {
        {Frame2, cmbSDN}, {Frame3, cmbDept}, {Frame4, cmbComm}, {Frame6, cmbPosn}, {Frame5, cmbOrderby}};
    // The lambda keeps its own copies of both pointers, since the array is local and gone by the
    // time a list drops down.
    for (const auto& [frame, combo] : lists)
        connect(combo, &DropDownCombo::DropDown, this,
            [this, frame = frame, combo = combo] { SizeComboList(frame, this, combo); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
}

// Over the printer's options panel, below its menu bar, when the printer
// that opens the dialog has them.
void OrgSetup::placeOverPrinter()
{
    QWidget* printer = parentWidget();
    QWidget* panel = printer ? printer->findChild<QWidget*>(QStringLiteral("Picture1")) : nullptr;
    if (!panel)
        return;
    const auto* menu = printer->findChild<QMenuBar*>();
    const int menuHeight = menu ? menu->height() : 0;
    // Adds the panel's offset and the menu bar's height to the printer's corner: a printer at
    // (100, 80), a panel at (10, 5) and a menu 25 high give (110, 110).
    const QPoint corner = printer->geometry().topLeft() + panel->pos() + QPoint(0, menuHeight);
    setGeometry(corner.x(), corner.y(), width(), panel->height() + toPixelsY(50));
}

void OrgSetup::Form_Load()
{
    // Stays up until all the lists are filled and the saved choices restored, so that the change
    // signals of the filling neither refill other lists nor build a half-finished SELECT.
    OrgListLoading = true;
    try {
        OrgDB = jet::OpenDatabase(gCurDBPath, false, false, SystemConnect());
    } catch (const Error&) {
        GeneralError(QStringLiteral("Organization list, form load"));
    }
    placeOverPrinter();
    MakePosArray();
    FillcmbSDN();
    FillcmbOrderby();
    FillcmbDept();
    // A setting not saved yet reads as "0", the first entry of its list.
    for (int k = 0; k < 5; ++k)
        OrgListSettings[k] = static_cast<long>(Val(GetSetting(gAppName, kSection, kKeys[k], QStringLiteral("0"))));
    SetCombos(1);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    // The flag has to drop before the refresh. The one at the end of SetCombos still ran with it
    // up and left gOrgSQL empty.
    OrgListLoading = false;
    refreshSQL();
}

void OrgSetup::Form_Unload()
{
    skipErrors([this] {
        // Same sequence as kKeys. The committee and position are saved as places in lists that
        // depend on the choices before them, so they mean something only together with the saved
        // level and department.
        const DropDownCombo* lists[] = {cmbSDN, cmbOrderby, cmbDept, cmbComm, cmbPosn};
        for (int k = 0; k < 5; ++k)
            SaveSetting(gAppName, kSection, kKeys[k], QString::number(lists[k]->currentIndex()));
    });
    // The lists can still be read here because Qt deletes child widgets only after the
    // destructor's body has run.
    refreshSQL();
    // OrgDB is empty when Form_Load could not open the database.
    if (OrgDB)
        skipErrors([this] { OrgDB->Close(); });
}

void OrgSetup::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, 3507);
}

void OrgSetup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // Qt numbers its keys differently, so F1 is handed on as 112, the code that Form_KeyDown
        // tests for.
        Form_KeyDown(112, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void OrgSetup::refreshSQL()
{
    getSQL(gOrgSQL);
}

// ------------------------------------------------------------------ lists

void OrgSetup::MakePosArray()
{
    // Label i belongs to character i of a committee's Com_Mask, and getSQL compares the label's
    // text with Pos_Title. Both the order and the wording therefore matter.
    PosLabel = {QStringLiteral("All Positions"), QStringLiteral("Committee Chair"), QStringLiteral("Committee Co-Chair"),
        QStringLiteral("Assistant Chair"), QStringLiteral("Official Member"), QStringLiteral("2 Year Member"),
        QStringLiteral("3 Year Member"), QStringLiteral("Ad Hoc Member"), QStringLiteral("Individual Position"),
        QStringLiteral("Assistant to Individual")};
}

void OrgSetup::FillcmbSDN()
{
    cmbSDN->clear();
    cmbSDN->addItems({QStringLiteral("DNS"), QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("N"),
        QStringLiteral("DS"), QStringLiteral("NS"), QStringLiteral("DN")});
    cmbSDN->setCurrentIndex(0);
}

void OrgSetup::FillcmbDept()
{
    cmbDept->clear();
    // The index serves as the department code: "Commander's" is entry 3 and selects Dep_Code '3'
    // as well as the committees whose Com_Code starts with 3.
    cmbDept->addItems({QStringLiteral("All departments"), QStringLiteral("Bridge Officers"),
        QStringLiteral("Exec & General"), QStringLiteral("Commander's"), QStringLiteral("Executive"),
        QStringLiteral("Educational"), QStringLiteral("Administrative"), QStringLiteral("Secretary's"),
        QStringLiteral("Treasurer's")});
    cmbDept->setCurrentIndex(0);
}

void OrgSetup::FillcmbOrderby()
{
    cmbOrderby->clear();
    for (const Order& order : kOrders)
        cmbOrderby->addItem(QString::fromLatin1(order.text));
    cmbOrderby->setCurrentIndex(0);
}

void OrgSetup::fillAllPositions()
{
    cmbPosn->clear();
    for (const QString& label : PosLabel)
        cmbPosn->addItem(label);
    cmbPosn->setCurrentIndex(0);
}

void OrgSetup::FillcmbComm()
{
    cmbComm->clear();
    cmbComm->addItem(QStringLiteral("All Committees"));
    // CommMask runs parallel to cmbComm; the empty first mask stands for "All Committees" and
    // keeps the indexes equal.
    CommMask = QStringList {QString()};
    const int d = cmbDept->currentIndex();
    if (d >= 1) {
        try {
            // With no level selected the index is -1, which is treated as 0, all levels.
            const int level = std::clamp(cmbSDN->currentIndex(), 0, 6);
            const jet::RecordsetPtr committees = OrgDB->OpenRecordset(
                QStringLiteral("SELECT * FROM Commdesc WHERE Left (Com_Code,1) = '%1' ").arg(d)
                + QString::fromLatin1(kCommitteeLevels[level]) + QStringLiteral("ORDER BY Com_Title"));
            for (; !committees->EOF_(); committees->MoveNext()) {
                cmbComm->addItem(FieldText(committees, QStringLiteral("Com_Title")));
                CommMask << FieldText(committees, QStringLiteral("Com_Mask"));
            }
            committees->Close();
        } catch (const Error& e) {
            // After a failed read the list keeps "All Committees" and whatever was added before
            // the error.
            MsgBox(e.Description(), vbOKOnly | vbInformation);
        }
    }
    cmbComm->setCurrentIndex(0);
}

void OrgSetup::FillcmbPosn()
{
    cmbPosn->clear();
    cmbPosn->addItem(PosLabel[0]);
    const int k = cmbComm->currentIndex();
    // Without a chosen committee all nine positions are offered. Otherwise a mask of "110000000"
    // leaves only "Committee Chair" and "Committee Co-Chair" after "All Positions". An index
    // beyond CommMask yields an empty mask and so no further positions.
    for (int i = 1; i <= 9; ++i)
        if (k < 1 || CommMask.value(k).mid(i - 1, 1) == QLatin1String("1"))
            cmbPosn->addItem(PosLabel[i]);
    cmbPosn->setCurrentIndex(0);
}

void OrgSetup::SetComPos()
{
    // The earlier value is put back rather than false, because SetCombos calls this with the flag
    // already up. The SELECT is not rebuilt here; callers do that afterwards.
    const bool wasLoading = OrgListLoading;
    OrgListLoading = true;
    cmbComm->clear();
    cmbComm->addItem(QStringLiteral("All Committees"));
    CommMask = QStringList {QString()};
    cmbComm->setCurrentIndex(0);
    cmbComm->setEnabled(false);
    fillAllPositions();
    OrgListLoading = wasLoading;
}

// Mode 1 restores the saved choices, 2 follows a change of level and 3 a change of department.
// Mode 3 without a department falls through to SetComPos, which disables the committee list.
void OrgSetup::SetCombos(int mode)
{
    const bool wasLoading = OrgListLoading;
    OrgListLoading = true;
    if (mode == 1) {
        cmbSDN->setCurrentIndex(static_cast<int>(OrgListSettings[0]));
        cmbOrderby->setCurrentIndex(static_cast<int>(OrgListSettings[1]));
        cmbDept->setCurrentIndex(static_cast<int>(OrgListSettings[2]));
        if (cmbDept->currentIndex() > 0) {
            cmbComm->setEnabled(true);
            // Each list is filled before its saved index is set, and the committee is set before
            // the positions are filled, as its mask decides which of them exist.
            FillcmbComm();
            cmbComm->setCurrentIndex(static_cast<int>(OrgListSettings[3]));
            FillcmbPosn();
            cmbPosn->setCurrentIndex(static_cast<int>(OrgListSettings[4]));
        } else {
            SetComPos();
        }
    } else if (mode == 2 || (mode == 3 && cmbDept->currentIndex() > 0)) {
        if (mode == 3)
            cmbComm->setEnabled(true);
        FillcmbComm();
        // FillcmbComm ends on "All Committees", so a committee chosen earlier is dropped and the
        // positions go back to the full list.
        if (cmbComm->currentIndex() == 0)
            fillAllPositions();
    } else {
        SetComPos();
    }
    OrgListLoading = wasLoading;
    refreshSQL();
}

void OrgSetup::cmbSDN_Click()
{
    if (!OrgListLoading)
        SetCombos(2);
}

void OrgSetup::cmbDept_Click()
{
    if (!OrgListLoading)
        SetCombos(3);
}

void OrgSetup::cmbComm_Click()
{
    if (OrgListLoading || cmbDept->currentIndex() < 1)
        return;
    // Refilling the positions would fire cmbPosn_Click; with the flag up the SELECT is built just
    // once, afterwards.
    OrgListLoading = true;
    FillcmbPosn();
    OrgListLoading = false;
    refreshSQL();
}

void OrgSetup::cmbPosn_Click()
{
    if (!OrgListLoading)
        refreshSQL();
}

void OrgSetup::cmbOrderby_Click()
{
    // Needs no test of OrgListLoading, since getSQL makes it itself.
    refreshSQL();
}

void OrgSetup::cmdClose_Click()
{
    // Hiding is enough: gOrgSQL already follows each change, and the settings are saved when the
    // dialog is destroyed.
    hide();
}

void OrgSetup::cmdDefault_Click()
{
    cmbSDN->setCurrentIndex(0);
    cmbOrderby->setCurrentIndex(0);
    cmbDept->setCurrentIndex(0);
    // Called directly because cmbDept sends no signal when it already stood at 0.
    SetComPos();
    const bool wholeDistrict = gUnitName == QLatin1String("District") && gSquadFilterNo == 0;
    // Entry 2 is "D", for a district database with no squadron filter; in other cases entry 1,
    // "S", is the default.
    cmbSDN->setCurrentIndex(wholeDistrict ? 2 : 1);
    cmbComm->setCurrentIndex(0);
    cmbPosn->setCurrentIndex(0);
    refreshSQL();
}

// ------------------------------------------------------------------ the SELECT

void OrgSetup::getSQL(QString& sql)
{
    if (OrgListLoading) {
        sql.clear();
        return;
    }
    // Each assignment with its member, committee, department, position and
    // user-field rows, joined from the left: the database engine takes the
    // tables of a join only in this nesting.
    SelectPart = QStringLiteral(
        "SELECT DISTINCTROW * FROM ((((Members INNER JOIN MemberCom ON Members.Mem_ID = MemberCom.Mem_ID) INNER JOIN "
        "CommDesc ON CommDesc.Com_Code = MemberCom.Committee) INNER JOIN CommDept ON CommDept.Dep_Code = "
        "MemberCom.Department) INNER JOIN CommPos ON CommPos.Pos_Code = MemberCom.Position) INNER JOIN UserFields ON "
        "Members.Mem_ID = UserFields.Mem_ID ");
    // This condition is present in each SELECT, so every filter below can simply begin with AND.
    WherePart = QStringLiteral("WHERE (((MemberCom.NewOD)=False)) ");
    FilterPart.clear();
    if (gUnitName == QLatin1String("District") && gSquadFilterNo != 0)
        FilterPart += QStringLiteral("AND (MemberCom.Sqd_No) = %1 ").arg(gSquadFilterNo);
    const int d = cmbDept->currentIndex();
    if (d > 0)
        FilterPart += QStringLiteral("AND CommDept.Dep_Code = '%1' ").arg(d);
    const int level = cmbSDN->currentIndex();
    if (level >= 0 && level <= 6)
        FilterPart += QString::fromLatin1(kLevelFilters[level]);
    // Compared by title, since an index in this list depends on the level and department it was
    // filled for.
    if (cmbComm->currentIndex() > 0)
        FilterPart += QStringLiteral("AND CommDesc.Com_Title = ") + literal(cmbComm->currentText()) + u' ';
    if (cmbPosn->currentIndex() > 0)
        FilterPart += QStringLiteral("AND Commpos.Pos_Title = ") + literal(cmbPosn->currentText()) + u' ';
    if (gFormResult == QLatin1String("tags"))
        FilterPart += QStringLiteral("AND Members.Tag = TRUE ");
    const int order = cmbOrderby->currentIndex();
    OrderPart = order >= 0 && order <= 8 ? QString::fromLatin1(kOrders[order].sql) : QString();
    // The pieces join without separators, so each filter ends in a space. Department 3, level "S"
    // and the first order give "... AND CommDept.Dep_Code = '3' AND MemberCom.SDN = 'S' ORDER BY
    // Members.Last, Members.First; ".
    sql = SelectPart + WherePart + FilterPart + OrderPart;
}

// Form_Load skips this for the "mono" scheme, which leaves the controls with the palette they were
// created with.
void OrgSetup::Paintcontrols()
{
    PaintBackground(this, gColorControlBack);
    for (QGroupBox* frame : {Frame2, Frame3, Frame4, Frame5, Frame6})
        PaintFrame(frame, gColorControlBack, gColorText);
    PaintButton(cmdClose, gColorControlBack);
    PaintButton(cmdDefault, gColorControlBack);
}

} // namespace kb
