// The dialog that adds a committee to the catalogue.
#include "organization/AddCom.h"

#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/OrgPaint.h"
#include "organization/OrgRules.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "core/ColorTable.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// The name box holds at most this many characters.
constexpr int kNameLength = 60;

// The number of a department's next committee of the unit's own: 60, or one
// above the highest in use when that is 60 or more.
long nextCommitteeNumber(long highest)
{
    return highest < 60 ? 60 : highest + 1;
}

} // namespace

AddCom::AddCom(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AddCom"));
    setWindowTitle(QStringLiteral("Add Committee or Position"));
    buildControls();
    Form_Load();
}

AddCom::~AddCom()
{
    Form_Unload();
}

void AddCom::buildControls()
{
    cmbDept = new DropDownCombo;
    FrameDept = new QGroupBox(QStringLiteral("Reporting Department"), this);
    (new QHBoxLayout(FrameDept))->addWidget(cmbDept);
    Text1 = new QLineEdit;
    Text1->installEventFilter(this);
    FrameName = new QGroupBox(QStringLiteral("Committee Name"), this);
    (new QHBoxLayout(FrameName))->addWidget(Text1);
    FramePos = new QGroupBox(QStringLiteral("Committee Positions"), this);
    auto* positions = new QGridLayout(FramePos);
    const QString captions[] = {QStringLiteral("Chairperson"), QStringLiteral("Co-Chairperson"),
        QStringLiteral("Asst. Chairperson"), QStringLiteral("Official Member"), QStringLiteral("Member 2 Years"),
        QStringLiteral("Member 3 Years"), QStringLiteral("Ad Hoc Member"), QStringLiteral("Individual Position"),
        QStringLiteral("Asst. to Individual Position")};
    for (int i = 0; i < 9; ++i) {
        chkPos[i] = new QCheckBox(captions[i], FramePos);
        positions->addWidget(chkPos[i], i < 7 ? i : i - 7, i < 7 ? 0 : 1);
        connect(chkPos[i], &QCheckBox::toggled, this, [this, i] { chkPos_Click(i); });
    }
    FrameLevels = new QGroupBox(QStringLiteral("Applicable Levels"), this);
    auto* levels = new QHBoxLayout(FrameLevels);
    chkN = new QCheckBox(QStringLiteral("National"), FrameLevels);
    chkD = new QCheckBox(QStringLiteral("District"), FrameLevels);
    chkS = new QCheckBox(QStringLiteral("Squadron"), FrameLevels);
    for (QCheckBox* box : {chkN, chkD, chkS})
        levels->addWidget(box);
    cmdAdd = new QPushButton(QStringLiteral("Add"), this);
    cmdAdd->setToolTip(QStringLiteral("Create a new committee using current settings"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setToolTip(QStringLiteral("Exit, add nothing"));
    for (QPushButton* b : {cmdAdd, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*> {FrameDept, FrameName, FramePos, FrameLevels})
        outer->addWidget(w);
    outer->addLayout(buttons);
}

void AddCom::Form_Load()
{
    setHourglass(true);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        const jet::RecordsetPtr departments = gDB->OpenRecordset(QStringLiteral("CommDept"));
        cmbDept->addItems(CommitteeDepartments(departments));
        departments->Close();
        cmbDept->setCurrentIndex(0);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Add Committee, form load"));
    }
    chkPos[0]->setChecked(true);
    if (gUnitName == QLatin1String("District"))
        chkD->setChecked(true);
    else
        chkS->setChecked(true);
    setHourglass(false);
}

void AddCom::Form_Activate()
{
    Text1->setFocus();
}

void AddCom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void AddCom::Form_Unload()
{
    if (gDB)
        skipErrors([] { gDB->Close(); });
}

void AddCom::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, 16);
}

void AddCom::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AddCom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        Text1_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void AddCom::Text1_LostFocus()
{
    if (Text1->text().size() > kNameLength)
        Text1->setText(Text1->text().left(kNameLength));
}

// A committee offers committee posts or individual posts, never both: a
// box that becomes checked clears the boxes of the other kind.
void AddCom::chkPos_Click(int Index)
{
    if (!chkPos[Index]->isChecked())
        return;
    const bool individual = Index >= 7;
    for (int i = 0; i < 9; ++i)
        if ((i >= 7) != individual)
            chkPos[i]->setChecked(false);
}

void AddCom::cmdAdd_Click()
{
    MakeCommittee();
}

void AddCom::cmdCancel_Click()
{
    hide();
}

void AddCom::MakeCommittee()
{
    const int dept = cmbDept->currentIndex();
    if (dept < 0)
        return;
    QString mask;
    for (QCheckBox* box : chkPos)
        mask += box->isChecked() ? u'1' : u'0';
    const QString name = Text1->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Committee must have a name"), vbOKOnly | vbInformation);
        Text1->setFocus();
        return;
    }
    auto& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        const jet::RecordsetPtr all = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc"));
        all->FindFirst(QStringLiteral("Com_Title = ?"), {name});
        const bool taken = !all->NoMatch();
        all->Close();
        if (taken) {
            MsgBox(QStringLiteral("Committee with same name already exists."), vbOKOnly | vbInformation);
            return;
        }
        if (mask == QLatin1String("000000000")) {
            MsgBox(QStringLiteral("Committee positions required"), vbOKOnly | vbInformation);
            chkPos[0]->setFocus();
            return;
        }
        if (!chkN->isChecked() && !chkD->isChecked() && !chkS->isChecked()) {
            MsgBox(QStringLiteral("Applicable levels required"), vbOKOnly | vbExclamation);
            chkS->setFocus();
            return;
        }
        const QString digit = DepartmentDigit(dept);
        if (digit.isEmpty())
            throw Error(5, QStringLiteral("The department ") + cmbDept->currentText()
                    + QStringLiteral(" has no code for its committees."));
        const jet::RecordsetPtr committees = gDB->OpenRecordset(QStringLiteral("SELECT * FROM CommDesc ")
            + QStringLiteral("WHERE Left(Com_code, 1) = '") + digit + QStringLiteral("' ")
            + QStringLiteral("ORDER BY Com_Code"));
        committees->MoveLast();
        const long highest = static_cast<long>(Val(FieldText(committees, QStringLiteral("Com_Code")).mid(1)));
        const QString code = digit + QString::number(nextCommitteeNumber(highest));
        workspace.BeginTrans();
        inTransaction = true;
        committees->AddNew();
        committees->Fields(QStringLiteral("Com_Code")) = code;
        const int size = committees->Fields(QStringLiteral("Com_Title")).Size();
        committees->Fields(QStringLiteral("Com_Title")) = Text1->text().left(size).leftJustified(size, u' ');
        committees->Fields(QStringLiteral("Com_Mask")) = mask;
        // Only the program's own committees are protected; a Null here
        // would keep the new one out of "Delete a committee".
        committees->Fields(QStringLiteral("Protected")) = false;
        if (chkS->isChecked())
            committees->Fields(QStringLiteral("Level_S")) = true;
        if (chkD->isChecked())
            committees->Fields(QStringLiteral("Level_D")) = true;
        if (chkN->isChecked())
            committees->Fields(QStringLiteral("Level_N")) = true;
        committees->Update();
        workspace.CommitTrans();
        inTransaction = false;
        committees->Close();
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        GeneralError(QStringLiteral("AddCom, cannot make committee."));
        return;
    }
    gFormResult = QStringLiteral("Add");
    hide();
}

void AddCom::Paintcontrols()
{
    PaintBackground(this, gColorControlBack);
    for (QGroupBox* box : {FrameDept, FrameName, FramePos, FrameLevels})
        PaintFrame(box, gColorControlBack, gColorText);
    for (QCheckBox* box : chkPos)
        PaintBackground(box, gColorControlBack);
    for (QCheckBox* box : {chkN, chkD, chkS})
        PaintBackground(box, gColorControlBack);
    PaintButton(cmdAdd, gColorPanelBack);
    PaintButton(cmdCancel, gColorMainBack);
}

} // namespace kb
