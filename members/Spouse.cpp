// The spousal relationship editor: loading the roster's members, showing a
// member and the spouse found for it with the verdict, the edits, choosing
// or removing the spouse, and Confirm, which writes the couple as one
// change.
#include "members/Spouse.h"

#include "core/ColorTable.h"
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "members/SpouseCheck.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

namespace {

constexpr long kHelpTopic = 27;
constexpr long kWarnColor = 0x8080FF;

// Reads from the row gRS stands on, so the caller must have positioned the recordset first.
QString textOf(const char* column)
{
    return FieldText(gRS, QString::fromLatin1(column));
}

// Fills a record from the current row of gRS. The row's bookmark is kept with it, so later code
// can go back to the member without searching again.
void readLink(SpouseRecord& record)
{
    ResetSpouseRecord(record);
    record.Mem_ID = static_cast<qint32>(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong());
    record.Bookmark = gRS->Bookmark();
    record.Partner = gRS->Fields(QStringLiteral("Partner")).Value().toBool();
    record.Memsex = textOf("Memsex");
    record.Spouse = textOf("Spouse");
    record.SpoCert = textOf("SpoCert");
    record.Sposex = textOf("Sposex");
    record.Wedding = textOf("Wedding");
}

QLabel* crossLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A label doesn't normally paint its own background, so without this the warning colour would
    // not show.
    label->setAutoFillBackground(true);
    label->setMinimumWidth(150);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

Spouse::Spouse(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Spouse"));
    setWindowTitle(QStringLiteral("Spousal Relationship"));
    auto* layout = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    layout->addLayout(frames);

    Frame1 = new QGroupBox(QStringLiteral("Member Record"), this);
    auto* f1 = new QGridLayout(Frame1);
    cmbMember = new QComboBox(Frame1);
    cmbMember->setMinimumWidth(220);
    txtMemsex = new QLineEdit(Frame1);
    txtMemsex->setMaximumWidth(30);
    txtMspouse = new QLineEdit(Frame1);
    txtWedding = new QLineEdit(Frame1);
    lblMpcert = crossLabel(Frame1);
    f1->addWidget(cmbMember, 0, 0);
    f1->addWidget(txtMemsex, 0, 1);
    f1->addWidget(new QLabel(QStringLiteral("Member name,  sex"), Frame1), 1, 0, 1, 2);
    f1->addWidget(new QLabel(QStringLiteral("Spouse name "), Frame1), 2, 0);
    f1->addWidget(txtMspouse, 3, 0, 1, 2);
    f1->addWidget(new QLabel(QStringLiteral("Wedding date mmddccyy"), Frame1), 4, 0);
    f1->addWidget(txtWedding, 5, 0, 1, 2);
    f1->addWidget(new QLabel(QStringLiteral("Primary Cert Holder"), Frame1), 6, 0);
    f1->addWidget(lblMpcert, 7, 0, 1, 2);
    frames->addWidget(Frame1);

    Frame2 = new QGroupBox(QStringLiteral("Spouse Record"), this);
    auto* f2 = new QGridLayout(Frame2);
    cmbSpouse = new QComboBox(Frame2);
    cmbSpouse->setMinimumWidth(220);
    txtSposex = new QLineEdit(Frame2);
    txtSposex->setMaximumWidth(30);
    txtSspouse = new QLineEdit(Frame2);
    cmdRemove = new QPushButton(QStringLiteral("Remove"), Frame2);
    cmdRemove->setToolTip(QStringLiteral("Remove spouse from member record."));
    f2->addWidget(cmbSpouse, 0, 0);
    f2->addWidget(txtSposex, 0, 1);
    f2->addWidget(new QLabel(QStringLiteral("Member's spouse name,  sex"), Frame2), 1, 0, 1, 2);
    f2->addWidget(new QLabel(QStringLiteral("Use list only to select a different spouse."), Frame2), 2, 0, 1, 2);
    f2->addWidget(new QLabel(QStringLiteral("Spouse name"), Frame2), 3, 0);
    f2->addWidget(txtSspouse, 4, 0, 1, 2);
    f2->addWidget(cmdRemove, 5, 0);
    frames->addWidget(Frame2);

    auto* cross = new QGridLayout;
    // These labels get no parent here; the dialog takes them over when the grid is added to its
    // layout below.
    cross->addWidget(new QLabel(QStringLiteral("Certificate #, sex")), 0, 0);
    cross->addWidget(new QLabel(QStringLiteral("Spouse Certificate #, sex, wedding")), 0, 1);
    lblMcert = crossLabel(this);
    lblMscert = crossLabel(this);
    lblScert = crossLabel(this);
    lblSscert = crossLabel(this);
    cross->addWidget(lblMcert, 1, 0);
    cross->addWidget(lblMscert, 1, 1);
    cross->addWidget(lblScert, 2, 0);
    cross->addWidget(lblSscert, 2, 1);
    layout->addLayout(cross);
    lblWhat = new QLabel(this);
    lblWhat->setObjectName(QStringLiteral("lblWhat"));
    lblWhat->setStyleSheet(QStringLiteral("color: #FF0000;"));
    layout->addWidget(lblWhat);

    Frame3 = new QGroupBox(this);
    auto* f3 = new QHBoxLayout(Frame3);
    cmdFirst = new QPushButton(QStringLiteral("First"), Frame3);
    cmdPrev = new QPushButton(QStringLiteral("Prior"), Frame3);
    cmdNext = new QPushButton(QStringLiteral("Next"), Frame3);
    cmdNext->setToolTip(QStringLiteral("Next record"));
    cmdLast = new QPushButton(QStringLiteral("Last"), Frame3);
    cmdOK = new QPushButton(QStringLiteral("Confirm"), Frame3);
    cmdCancel = new QPushButton(QStringLiteral("Exit"), Frame3);
    cmdCancel->setToolTip(QStringLiteral("Close without changing records."));
    lblWarn = new QLabel(QStringLiteral("Changes Pending"), Frame3);
    lblWarn->setAutoFillBackground(true);
    PaintBack(lblWarn, kWarnColor);
    // Its room is kept while it is hidden, and the blinking button keeps its
    // width, so the window does not change size when changes are pending.
    QSizePolicy warnPolicy = lblWarn->sizePolicy();
    warnPolicy.setRetainSizeWhenHidden(true);
    lblWarn->setSizePolicy(warnPolicy);
    lblWarn->setVisible(false);
    cmdOK->setMinimumWidth(cmdOK->sizeHint().width());
    for (QWidget* w : std::initializer_list<QWidget*> {cmdFirst, cmdPrev, cmdNext, cmdLast, cmdOK, cmdCancel, lblWarn})
        f3->addWidget(w);
    // In a dialog, Enter presses an auto-default button. Switching that off keeps Enter in a text
    // box from confirming, removing or moving to another member.
    for (QPushButton* b : {cmdFirst, cmdPrev, cmdNext, cmdLast, cmdOK, cmdCancel, cmdRemove})
        b->setAutoDefault(false);
    layout->addWidget(Frame3);

    Timer1 = new QTimer(this);
    // The timer only blinks the Confirm button, every quarter second. IsChanged starts and stops
    // it.
    Timer1->setInterval(250);

    setKeyFilter(txtMemsex, [](int& key) { KeyUpper(key); });
    setKeyFilter(txtSposex, [](int& key) { KeyUpper(key); });
    setKeyFilter(txtWedding, [](int& key) { KeyDigits(key, false); });
    // The boxes' key release and focus events reach their handlers through eventFilter, not
    // through signals.
    for (QLineEdit* box : {txtMemsex, txtSposex, txtMspouse, txtSspouse, txtWedding})
        box->installEventFilter(this);
    // The two combos use different signals on purpose. currentIndexChanged also fires when code
    // moves the index, which is how First, Prior, Next and Last load a member. activated fires
    // only on a user's choice, so IsSpouse can show the spouse it found without that counting as a
    // new selection.
    connect(cmbMember, &QComboBox::currentIndexChanged, this, [this] { cmbMember_Click(); });
    connect(cmbSpouse, &QComboBox::activated, this, [this] { cmbSpouse_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdFirst, &QPushButton::clicked, this, [this] { cmdFirst_Click(); });
    connect(cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { cmdLast_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    // gRS is shared with the rest of the program. Its present row is remembered so Form_Unload can
    // put it back.
    skipErrors([this] { LoadBookmark = gRS->Bookmark(); });
    // Stays set until Form_Activate has finished, so index changes made while the combos are being
    // filled load no member.
    Loading = true;
}

Spouse::~Spouse()
{
    // Exit only hides the dialog, so the timer is stopped and the recordset's row restored here,
    // when it is destroyed.
    Form_Unload();
}

void Spouse::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Frame1, Frame2, Frame3, cmdFirst, cmdPrev, cmdNext,
             cmdLast, cmdOK, cmdCancel, cmdRemove, lblMcert, lblMscert, lblScert, lblSscert, lblMpcert})
        PaintBack(w, gColorControlBack);
    for (QGroupBox* frame : {Frame1, Frame2}) {
        QPalette palette = frame->palette();
        // A group box draws its title in the WindowText colour, so the title is coloured through
        // the palette.
        palette.setColor(QPalette::WindowText, colorFromNumber(gColorFrameText));
        frame->setPalette(palette);
    }
}

void Spouse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The lists are loaded on the first showing only; Activated is never cleared, so showing the
    // dialog again keeps its state.
    if (!Activated)
        Form_Activate();
}

void Spouse::Form_Activate()
{
    if (!Loading || Activated)
        return;
    Activated = true;
    setHourglass(true);
    try {
        FillNameCombo(NameIds, cmbMember);
        FillNameCombo(NameIds, cmbSpouse);
        // NameIds is used from element 1 while the combos count from 0, so NameIds[3] belongs to
        // combo index 2. Every lookup in this class shifts by one in this way.
        int index = 0;
        if (gMemID != 0) {
            // A member not in the list starts the editor on the first one.
            for (size_t k = 1; k < NameIds.size(); ++k) {
                if (NameIds[k] == gMemID) {
                    index = static_cast<int>(k) - 1;
                    break;
                }
            }
        }
        cmbMember->setCurrentIndex(index);
        // Index 0 means either that gMemID is the first member or that it wasn't found; in both
        // cases the first id is the right one.
        if (index == 0 && NameIds.size() > 1)
            gMemID = NameIds[1];
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(gMemID)});
        // cmbMember_Click returned early because Loading is set, so the first member has to be
        // loaded explicitly.
        NewMember();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Spousal Relationship, form load"));
    }
    Loading = false;
    setHourglass(false);
}

void Spouse::Form_Unload()
{
    Timer1->stop();
    if (gRS && LoadBookmark.isValid())
        skipErrors([this] { gRS->setBookmark(LoadBookmark); });
}

// Needs gRS on the member's row. The certificate, first name and PCert are held outside MemRec
// because they are only displayed or copied to the spouse's side, not edited.
void Spouse::GetMemberData()
{
    readLink(MemRec);
    MemberCert = textOf("Cert");
    MemberFirst = textOf("First");
    MemberPCert = textOf("PCert");
}

void Spouse::GetSpouseData()
{
    readLink(SpoRec);
    SpouseCert = textOf("Cert");
    SpouseFirst = textOf("First");
}

// Looks up the shown member's spouse and fills SpoRec, or resets it when there is none. On success
// gRS is left on the spouse's row, so the caller must move it back, as NewMember does.
void Spouse::IsSpouse()
{
    QString kind;
    const QVariant found = FindSpouse(kind);
    // An empty kind means no spouse was found; otherwise the returned value is the bookmark of the
    // spouse's row.
    if (!kind.isEmpty()) {
        HasSpouse = true;
        gRS->setBookmark(found);
        GetSpouseData();
        cmdRemove->setEnabled(true);
        // The old value is restored, not simply false, because this also runs from Form_Activate
        // while loading is still under way.
        const bool loading = Loading;
        Loading = true;
        // Stays -1, which leaves the combo blank, when the spouse isn't among the listed names.
        int at = -1;
        for (size_t k = 1; k < NameIds.size(); ++k) {
            if (NameIds[k] == SpoRec.Mem_ID)
                at = static_cast<int>(k) - 1;
        }
        cmbSpouse->setCurrentIndex(at);
        Loading = loading;
    } else {
        ResetSpouseRecord(SpoRec);
        cmbSpouse->setCurrentIndex(-1);
        SpouseCert.clear();
        SpouseFirst.clear();
        cmdRemove->setEnabled(false);
        HasSpouse = false;
    }
}

// Loads the member on the current row of gRS and starts over with nothing pending. MemSaved and
// SpoSaved keep the values as read, while MemRec and SpoRec take the edits; the difference between
// the two pairs is what Confirm writes.
void Spouse::NewMember()
{
    ResetSpouseRecord(MemSaved);
    GetMemberData();
    MemSaved = MemRec;
    ResetSpouseRecord(SpoSaved);
    // IsSpouse may move gRS to the spouse's row, so the member's place is kept and restored right
    // after.
    const QVariant memberRow = MemRec.Bookmark;
    IsSpouse();
    gRS->setBookmark(memberRow);
    if (HasSpouse) {
        SpoSaved = SpoRec;
        // Kept so that choosing the same spouse again after Remove brings back both names and the
        // date instead of blanks.
        OrigMemberSpouse = MemRec.Spouse;
        OrigSpouseSpouse = SpoRec.Spouse;
        OrigSpouseID = SpoRec.Mem_ID;
        OrigWedding = !MemRec.Wedding.isEmpty() ? MemRec.Wedding : SpoRec.Wedding;
        // A missing spouse name is filled from the other record's first name. As the saved copy
        // was taken earlier, this counts as a change, and FillData then shows it as pending.
        if (MemRec.Spouse.isEmpty())
            MemRec.Spouse = SpouseFirst;
        if (SpoRec.Spouse.isEmpty())
            SpoRec.Spouse = MemberFirst;
    } else {
        OrigSpouseID = 0;
        OrigMemberSpouse.clear();
        OrigSpouseSpouse.clear();
        OrigWedding.clear();
    }
    RemovePending = false;
    // Must come before FillData, which can raise the pending state but doesn't lower it.
    IsChanged(false);
    Xbackcolor();
    FillData();
}

// Compares the working records with their saved copies, leaving out only the bookmark. Mem_ID is
// included, so removing a spouse, which sets it to 0, counts as a change even if the other fields
// were already empty.
bool Spouse::IsDataChanged() const
{
    const auto differs = [](const SpouseRecord& a, const SpouseRecord& b) {
        return a.Mem_ID != b.Mem_ID || a.Memsex != b.Memsex || a.SpoCert != b.SpoCert || a.Spouse != b.Spouse
            || a.Sposex != b.Sposex || a.Wedding != b.Wedding || a.Partner != b.Partner;
    };
    return differs(MemRec, MemSaved) || differs(SpoRec, SpoSaved);
}

// Redraws the whole dialog from MemRec and SpoRec and judges whether the two agree. Each edit
// handler stores its value in the records first and then calls this, because the boxes are cleared
// and refilled here.
void Spouse::FillData()
{
    for (QLabel* label : {lblMcert, lblMscert, lblScert, lblSscert})
        label->clear();
    for (QLineEdit* box : {txtMemsex, txtMspouse, txtWedding, txtSposex, txtSspouse})
        box->clear();
    // Pending is only ever raised here. Typing a value back to what it was doesn't withdraw it;
    // that takes a new load, a Confirm or a No in ChangeTest.
    if (IsDataChanged())
        Pending = true;
    IsChanged(Pending);
    // The list is open only while there is no spouse, so the present one must be removed before
    // another can be chosen.
    cmbSpouse->setEnabled(!HasSpouse);
    const auto join = [](QString text, const QString& more) {
        return more.isEmpty() ? text : text + QStringLiteral(", ") + more;
    };
    lblMcert->setText(join(MemberCert, MemRec.Memsex));
    lblScert->setText(join(SpouseCert, SpoRec.Memsex));
    lblMscert->setText(join(join(MemRec.SpoCert, MemRec.Sposex), FormatDBDate(MemRec.Wedding)));
    lblSscert->setText(join(join(SpoRec.SpoCert, SpoRec.Sposex), FormatDBDate(SpoRec.Wedding)));
    txtWedding->setText(FormatDBDate(MemRec.Wedding));
    txtMspouse->setText(MemRec.Spouse);
    txtMemsex->setText(MemRec.Memsex);
    lblMpcert->setText(MemberPCert);
    if (HasSpouse) {
        txtSspouse->setText(SpoRec.Spouse);
        txtSposex->setText(SpoRec.Memsex);
    }

    Xbackcolor();
    // Painted labels add up, but the message is replaced each time. When several checks fail, all
    // their labels are marked and lblWhat shows the last reason.
    const auto fail = [this](std::initializer_list<QLabel*> labels, const QString& what) {
        for (QLabel* label : labels)
            PaintBack(label, kWarnColor);
        lblWhat->setText(what);
    };
    bool failed = false;
    bool genderMissing = false;
    // A missing gender is reported but doesn't set failed, because Confirm can't fill it in. It
    // also skips the checks below, which would compare against an empty sex.
    if (MemRec.Memsex.isEmpty()) {
        fail({lblMcert}, QStringLiteral("Member gender not defined."));
        genderMissing = true;
    }
    if (HasSpouse && SpoRec.Memsex.isEmpty()) {
        fail({lblScert}, QStringLiteral("Spouse gender not defined."));
        genderMissing = true;
    }
    if (!genderMissing && HasSpouse) {
        // Each record holds a copy of the other's certificate and sex, and both copies must match.
        // With member 100, M and spouse 200, F, the member's row must say 200, F and the spouse's
        // row 100, M.
        if (SpouseCert != MemRec.SpoCert || SpoRec.Memsex != MemRec.Sposex) {
            fail({lblMscert}, QStringLiteral("Error in member record spouse data: Repair."));
            failed = true;
        }
        if (MemRec.Memsex != SpoRec.Sposex || MemberCert != SpoRec.SpoCert) {
            fail({lblSscert}, QStringLiteral("Error in spouse record spouse data: Repair."));
            failed = true;
        }
        // Two empty dates match, so a couple with no wedding date passes.
        if (MemRec.Wedding != SpoRec.Wedding) {
            fail({lblSscert, lblMscert}, QStringLiteral("Wedding dates don't match: Repair."));
            failed = true;
        }
    }
    // The member still carries a spouse certificate but no such spouse was found. Confirm repairs
    // this, as SyncSpouseData clears the number when there is no spouse.
    if (!genderMissing && !HasSpouse && !MemRec.SpoCert.isEmpty()) {
        fail({lblMscert}, QStringLiteral("Spouse not found: Remove cert#."));
        failed = true;
    }
    // A failed check counts as pending even if the user changed nothing, so that Confirm can be
    // used to repair the records.
    if (failed)
        IsChanged(true);
}

void Spouse::IsChanged(bool pending)
{
    Pending = pending;
    if (pending) {
        Timer1->start();
        lblWarn->setVisible(true);
        cmdOK->setToolTip(QStringLiteral("Changes and/or repairs pending."));
    } else {
        Timer1->stop();
        // The blink may have stopped while the caption was blank, so it is put back.
        cmdOK->setText(QStringLiteral("Confirm"));
        lblWarn->setVisible(false);
        cmdOK->setToolTip(QStringLiteral("No confirmation needed."));
    }
}

void Spouse::Timer1_Timer()
{
    BlinkOn = !BlinkOn;
    cmdOK->setText(BlinkOn ? QString() : QStringLiteral("Confirm"));
}

// Removes the marks and message of the last check. FillData calls it before checking again, or old
// marks would remain.
void Spouse::Xbackcolor()
{
    for (QLabel* label : {lblMcert, lblMscert, lblScert, lblSscert}) {
        if (gColorScheme == QLatin1String("mono"))
            label->setPalette(QPalette());
        else
            PaintBack(label, gColorControlBack);
    }
    lblWhat->clear();
}

void Spouse::selectMember(int index)
{
    // Moving the index fires cmbMember_Click, which does the loading. Setting the index it already
    // has fires nothing.
    cmbMember->setCurrentIndex(index);
}

void Spouse::cmbMember_Click()
{
    // The combo already shows the new member, but MemRec and SpoRec still hold the old one, so a
    // Confirm from here writes the right couple. It has to run before NewMember overwrites them.
    ChangeTest();
    if (Loading)
        return;
    const int index = cmbMember->currentIndex();
    if (index < 0 || static_cast<size_t>(index) + 1 >= NameIds.size())
        return;
    try {
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(NameIds[index + 1])});
        // gMemID changes only once the row is found, so a failed search leaves the old member
        // current.
        if (gRS->NoMatch())
            return;
        gMemID = NameIds[index + 1];
        NewMember();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Spousal Relationship, cmbMember"));
    }
}

// Makes the chosen person the spouse in memory only: both records are pointed at each other here,
// and Confirm does the writing.
void Spouse::cmbSpouse_Click()
{
    if (Loading)
        return;
    const int index = cmbSpouse->currentIndex();
    if (index < 0 || static_cast<size_t>(index) + 1 >= NameIds.size())
        return;
    const long id = NameIds[index + 1];
    // A member can't be their own spouse, so that choice is blanked and nothing else changes.
    if (id == MemRec.Mem_ID) {
        cmbSpouse->setCurrentIndex(-1);
        return;
    }
    try {
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(id)});
        if (gRS->NoMatch())
            return;
        HasSpouse = true;
        GetSpouseData();
        // Saved before the links below are filled in, so SpoSaved holds the spouse's row as stored
        // and the new links show up as changes.
        SpoSaved = SpoRec;
        gRS->setBookmark(MemRec.Bookmark);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Spousal Relationship, cmbSpouse"));
        return;
    }
    MemRec.Spouse = SpouseFirst;
    MemRec.Sposex = SpoRec.Memsex;
    MemRec.SpoCert = SpouseCert;
    // An earlier wedding date belonged to another couple, so it isn't carried over to a new
    // spouse.
    MemRec.Wedding.clear();
    MemRec.Partner = true;
    SpoRec.Spouse = MemberFirst;
    SpoRec.Sposex = MemRec.Memsex;
    SpoRec.SpoCert = MemberCert;
    SpoRec.Wedding.clear();
    SpoRec.Partner = true;
    // The original spouse was picked again, so the names and date read by NewMember are restored
    // over the fresh values.
    if (id == OrigSpouseID) {
        MemRec.Spouse = OrigMemberSpouse;
        SpoRec.Spouse = OrigSpouseSpouse;
        MemRec.Wedding = OrigWedding;
        SpoRec.Wedding = OrigWedding;
    }
    cmdRemove->setEnabled(true);
    FillData();
}

// Breaks the link in memory; nothing is written until Confirm. SpoSaved is left alone, because
// cmdOK_Click needs its Mem_ID to find the former spouse's row.
void Spouse::cmdRemove_Click()
{
    cmbSpouse->setCurrentIndex(-1);
    // Zero is what tells cmdOK_Click that there is no spouse to write as a partner.
    SpoRec.Mem_ID = 0;
    SpoRec.SpoCert.clear();
    SpoRec.Spouse.clear();
    SpoRec.Sposex.clear();
    SpoRec.Wedding.clear();
    SpoRec.Partner = false;
    SpouseCert.clear();
    MemRec.SpoCert.clear();
    MemRec.Spouse.clear();
    MemRec.Sposex.clear();
    MemRec.Wedding.clear();
    MemRec.Partner = false;
    RemovePending = true;
    cmdRemove->setEnabled(false);
    HasSpouse = false;
    FillData();
}

// Brings the two records into agreement just before writing. This is the repair that the messages
// in FillData refer to.
void Spouse::SyncSpouseData()
{
    if (HasSpouse) {
        // The member's date wins when both are present: 2001 here and 2002 on the spouse's side
        // leaves 2001 in both. Only when the member has none is the spouse's date copied over.
        if (!MemRec.Wedding.isEmpty())
            SpoRec.Wedding = MemRec.Wedding;
        else if (!SpoRec.Wedding.isEmpty())
            MemRec.Wedding = SpoRec.Wedding;
        SpoRec.SpoCert = MemberCert;
        MemRec.SpoCert = SpouseCert;
        SpoRec.Sposex = MemRec.Memsex;
        MemRec.Sposex = SpoRec.Memsex;
    } else {
        MemRec.SpoCert.clear();
    }
    FillData();
}

// Writes the pending changes of both records in one transaction, then loads the member again from
// the database so the saved copies match what is stored.
void Spouse::cmdOK_Click()
{
    if (!Pending)
        return;
    SyncSpouseData();
    // Copies of the saved records, so they can be put back if the transaction fails after one of
    // the two writes has gone through.
    const SpouseRecord memBefore = MemSaved;
    const SpouseRecord spoBefore = SpoSaved;
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    bool wrote = false;
    try {
        // Both rows of the couple change together or not at all.
        ws.BeginTrans();
        try {
            if (SpoRec.Mem_ID != 0) {
                wrote = UpdateSpouseLink(MemSaved, MemRec);
                // The update stands before the || so that it runs even when the first one has
                // already returned true.
                wrote = UpdateSpouseLink(SpoSaved, SpoRec) || wrote;
            } else {
                if (RemovePending && SpoSaved.Mem_ID != 0) {
                    // The former spouse's row gets the emptied link fields. SpoRec.Mem_ID was set
                    // to 0 by the removal, so the real id is taken from SpoSaved.
                    SpouseRecord cleared = SpoRec;
                    cleared.Mem_ID = SpoSaved.Mem_ID;
                    wrote = UpdateSpouseLink(SpoSaved, cleared);
                }
                wrote = UpdateSpouseLink(MemSaved, MemRec) || wrote;
            }
            ws.CommitTrans();
        } catch (const Error&) {
            // A failing rollback is ignored so that the error which caused it is the one thrown on
            // and reported.
            skipErrors([&] { ws.Rollback(); });
            throw;
        }
    } catch (const Error&) {
        MemSaved = memBefore;
        SpoSaved = spoBefore;
        GeneralError(QStringLiteral("Spousal Relationship, cmdOK"));
        // Nothing was kept, so the member is read again and the dialog shows the stored rows
        // rather than the failed edits.
        skipErrors([this] {
            gRS->setBookmark(MemRec.Bookmark);
            NewMember();
        });
        return;
    }
    // Only a committed write is a change to save or discard.
    if (wrote) {
        gDBchanged = true;
        gFormResult = QStringLiteral("Changed");
    }
    RemovePending = false;
    gRS->setBookmark(MemRec.Bookmark);
    NewMember();
    IsChanged(false);
    Xbackcolor();
}

// Asks about pending changes before they would be lost. On No only the flag is dropped; the edits
// themselves go when the next member is loaded.
void Spouse::ChangeTest()
{
    if (!Pending)
        return;
    if (MsgBox(QStringLiteral("There are pending changes in current record.\nConfirm now?"), vbYesNo | vbQuestion,
            QStringLiteral("Spousal X Check"))
        == vbYes)
        cmdOK_Click();
    else
        Pending = false;
}

void Spouse::cmdFirst_Click()
{
    if (cmbMember->currentIndex() != 0) {
        // The question is settled before the index moves. After a No, Pending is false, so the
        // second ChangeTest in cmbMember_Click doesn't ask again.
        ChangeTest();
        selectMember(0);
    }
}

void Spouse::cmdPrev_Click()
{
    ChangeTest();
    if (cmbMember->currentIndex() > 0)
        selectMember(cmbMember->currentIndex() - 1);
}

void Spouse::cmdNext_Click()
{
    if (cmbMember->currentIndex() < cmbMember->count() - 1) {
        ChangeTest();
        selectMember(cmbMember->currentIndex() + 1);
    }
}

void Spouse::cmdLast_Click()
{
    if (cmbMember->currentIndex() < cmbMember->count() - 1) {
        ChangeTest();
        selectMember(cmbMember->count() - 1);
    }
}

void Spouse::cmdCancel_Click()
{
    // Exit still offers to save pending changes; after a No, nothing is written.
    ChangeTest();
    hide();
}

void Spouse::txtMemsex_KeyUp()
{
    // The box accepts only a single F or M. Lower case was already raised by the key filter, and
    // anything else, such as "MF", empties the box and the field.
    if (txtMemsex->text() != QLatin1String("F") && txtMemsex->text() != QLatin1String("M"))
        txtMemsex->clear();
    MemRec.Memsex = txtMemsex->text();
    FillData();
}

void Spouse::txtSposex_KeyUp()
{
    if (txtSposex->text() != QLatin1String("F") && txtSposex->text() != QLatin1String("M"))
        txtSposex->clear();
    // This is the sex in the spouse's own record. The member's copy of it, MemRec.Sposex, is
    // brought in line by SyncSpouseData, and until then FillData reports a mismatch.
    SpoRec.Memsex = txtSposex->text();
    FillData();
}

// Taken on leaving the box instead of at each key, because FillData rewrites the text and would
// throw the cursor to the end while typing.
void Spouse::txtMspouse_LostFocus()
{
    MemRec.Spouse = txtMspouse->text();
    FillData();
}

void Spouse::txtSspouse_LostFocus()
{
    SpoRec.Spouse = txtSspouse->text();
    FillData();
}

void Spouse::txtWedding_GotFocus()
{
    QString text = txtWedding->text();
    // The key filter lets only digits through, so the formatted date is reduced to digits for
    // editing and formatted again on leaving.
    DigitsOnly(text);
    txtWedding->setText(text);
}

void Spouse::txtWedding_LostFocus()
{
    QString text = txtWedding->text();
    FixDateEntry(text);
    txtWedding->setText(text);
    const QString stored = DateToDB(text);
    // Both records take the same date, so the wedding check in FillData can't fail because of this
    // edit.
    MemRec.Wedding = stored;
    SpoRec.Wedding = stored;
    FillData();
}

bool Spouse::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Key release is used since the box's text already includes the typed character by then.
    if (type == QEvent::KeyRelease && watched == txtMemsex)
        txtMemsex_KeyUp();
    else if (type == QEvent::KeyRelease && watched == txtSposex)
        txtSposex_KeyUp();
    else if (type == QEvent::FocusOut && watched == txtMspouse)
        txtMspouse_LostFocus();
    else if (type == QEvent::FocusOut && watched == txtSspouse)
        txtSspouse_LostFocus();
    else if (type == QEvent::FocusIn && watched == txtWedding)
        txtWedding_GotFocus();
    else if (type == QEvent::FocusOut && watched == txtWedding)
        txtWedding_LostFocus();
    // The handlers only look on; the event still goes to the box. Focus also leaves a box when
    // another window is activated, so the LostFocus handlers must stand being run again on
    // unchanged text.
    return QDialog::eventFilter(watched, event);
}

void Spouse::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kb
