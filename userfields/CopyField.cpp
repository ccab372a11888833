// The field copy dialog: choosing source and target, the compatibility
// check, the copy in replace mode and the append mode's pending values.
#include "userfields/CopyField.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/FieldNameList.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "userfields/UserFieldNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kb {

namespace {

constexpr long kHelpTopic = 504;

// Offered as sources only while the merit mark box is ticked; FillCmbFrom filters them out
// otherwise.
const QStringList kMeritMarkNames = {QStringLiteral("MM_C1name"), QStringLiteral("MM_C2name"),
    QStringLiteral("MM_C1taught"), QStringLiteral("MM_C2taught"), QStringLiteral("MM_C1proct"),
    QStringLiteral("MM_C2proct"), QStringLiteral("MM_Prec"), QStringLiteral("MM_Memo")};

// Columns no user copies from.
const QStringList kInternalColumns = {QStringLiteral("PCert"), QStringLiteral("PhoneTag"), QStringLiteral("Partner"),
    QStringLiteral("SB_BusOK"), QStringLiteral("PinAns"), QStringLiteral("PinNumber"), QStringLiteral("PinQuest"),
    QStringLiteral("Members.Mem_ID"), QStringLiteral("LastHQ"), QStringLiteral("LastBDU"),
    QStringLiteral("BDUchange"), QStringLiteral("Tag"), QStringLiteral("Xcheck"), QStringLiteral("SB_Where"),
    QStringLiteral("OS"), QStringLiteral("OD"), QStringLiteral("PS"), QStringLiteral("PD")};

// The position of a letter in this string is an index used in four places: the names below, the
// rows and columns of the table in fitOf, and the items of cmbType. Adding or moving a letter
// means changing all of them together.
const QString kLetters = QStringLiteral("TLBDMNC");

// In the order of kLetters. Note that N is the phone number and L the plain number.
const QStringList kTypeNames = {QStringLiteral("Text Field"), QStringLiteral("Number Field"),
    QStringLiteral("Yes/No Field"), QStringLiteral("Date Field"), QStringLiteral("Memo Field"),
    QStringLiteral("Phone Number"), QStringLiteral("Currency Field")};

// In the order of the items Form_Load puts into cmbDelimiter, which is how a chosen position finds
// its separator. Apart from the plain space, each is a mark followed by a space.
const QStringList kSeparators = {QStringLiteral(" "), QStringLiteral(", "), QStringLiteral("; "), QStringLiteral(". "),
    QStringLiteral("/ "), QStringLiteral("\\ "), QStringLiteral("| ")};

// How a copy from one type letter into another fares: P passes, Q1-Q5 ask,
// R1 and R2 refuse.
enum class Fit { P, Q1, Q2, Q3, Q4, Q5, R1, R2 };

// Looks up source by row and target by column. Text into a number, T to L, is row 0, column 1 and
// gives R1, a refusal; the reverse, L to T, is row 1, column 0 and gives Q3, a question.
Fit fitOf(QChar source, QChar target)
{
    using enum Fit;
    const int s = static_cast<int>(kLetters.indexOf(source));
    if (s < 0)
        return P;
    static const Fit table[7][8] = {
        // T   L   B   D   M   N   C   other
        {Q1, R1, Q2, R1, R1, R1, R1, R1}, // T
        {Q3, P, Q4, R1, R1, R1, R1, R1}, // L
        {Q5, R1, P, R1, R1, R1, R1, R1}, // B
        {R2, R2, R2, P, R2, R2, R2, R2}, // D
        {R1, R1, R1, R1, P, R1, R1, R1}, // M
        {R2, R2, R2, R2, R2, P, R2, R2}, // N
        {Q3, R1, R1, R1, R1, R1, P, R1}, // C
    };
    const int t = static_cast<int>(kLetters.indexOf(target));
    // A target letter outside kLetters uses the eighth column, where no row passes.
    return table[s][t < 0 ? 7 : t];
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& tip = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in a text field could
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}

// Tests the first character only. The check for an empty string matters because callers go on to
// look the letter up with indexOf, which gives 0 for an empty string and would make it read as
// text.
bool isLetterOf(const QString& letter, const char* letters)
{
    return !letter.isEmpty() && QString::fromLatin1(letters).contains(letter.at(0));
}

} // namespace

CopyField::CopyField(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CopyField"));
    setWindowTitle(QStringLiteral("Copy Field Data to a User Defined Field"));
    // The controls must exist before Form_Load, which fills them and calls their handlers.
    buildControls();
    Form_Load();
}

// The dictionary recordset stays open as long as the dialog does. Errors on closing are swallowed
// because a destructor must not throw.
CopyField::~CopyField()
{
    if (dictionary_)
        skipErrors([this] { dictionary_->Close(); });
}

// Creates, arranges and connects the controls; their contents come from Form_Load. Both target
// groups share one grid cell, and optTarget_Click decides which of them is visible.
void CopyField::buildControls()
{
    Frame2 = new QGroupBox(QStringLiteral("Select data to copy"), this);
    auto* from = new DropDownCombo(Frame2);
    connect(from, &DropDownCombo::DropDown, this, [this] { SizeComboList(Frame2, this, cmbFrom); });
    cmbFrom = from;
    cmbFrom->setObjectName(QStringLiteral("cmbFrom"));
    chkMM = new QCheckBox(QStringLiteral("Include merit mark fields."), Frame2);
    Label8 = new QLabel(Frame2);
    Label9 = new QLabel(Frame2);
    auto* source = new QGridLayout(Frame2);
    source->addWidget(cmbFrom, 0, 0, 1, 2);
    source->addWidget(chkMM, 1, 0, 1, 2);
    source->addWidget(Label9, 2, 0);
    source->addWidget(Label8, 2, 1);

    // Index 0 means a new field and 1 an existing one. The same numbers reach optTarget_Click.
    optTarget[0] = new QRadioButton(QStringLiteral("Define a new user field"), this);
    optTarget[1] = new QRadioButton(QStringLiteral("Use an existing user field"), this);

    Frame1 = new QGroupBox(this);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFixedWidth(60);
    cmbType = new QComboBox(Frame1);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    Label4 = new QLabel(Frame1);
    Label4->setWordWrap(true);
    auto* fresh = new QGridLayout(Frame1);
    fresh->addWidget(new QLabel(QStringLiteral("Name"), Frame1), 0, 0);
    fresh->addWidget(Text1, 0, 1, 1, 3);
    fresh->addWidget(new QLabel(QStringLiteral("Type"), Frame1), 1, 0);
    fresh->addWidget(cmbType, 1, 1);
    fresh->addWidget(new QLabel(QStringLiteral("Size"), Frame1), 1, 2);
    fresh->addWidget(Text2, 1, 3);
    fresh->addWidget(Label4, 2, 0, 1, 4);

    Frame3 = new QGroupBox(this);
    auto* to = new DropDownCombo(Frame3);
    connect(to, &DropDownCombo::DropDown, this, [this] { SizeComboList(Frame3, this, cmbTo); });
    cmbTo = to;
    cmbTo->setObjectName(QStringLiteral("cmbTo"));
    Label5 = new QLabel(Frame3);
    Label6 = new QLabel(Frame3);
    chkSquad12 = new QCheckBox(
        QStringLiteral("This field is supported at HQ via the BDU. Check to enforce the source field format."), Frame3);
    Frame4 = new QGroupBox(Frame3);
    chkAppend = new QCheckBox(QStringLiteral("Append Data"), Frame4);
    cmbDelimiter = new QComboBox(Frame4);
    Label10 = new QLabel(QStringLiteral("Separator"), Frame4);
    Label7 = new QLabel(Frame4);
    cmdOK = button(Frame4, QStringLiteral("OK"));
    cmdUndo = button(Frame4, QStringLiteral("Undo"));
    auto* append = new QGridLayout(Frame4);
    append->addWidget(chkAppend, 0, 0);
    append->addWidget(Label10, 0, 1);
    append->addWidget(cmbDelimiter, 0, 2);
    append->addWidget(Label7, 1, 0, 1, 3);
    append->addWidget(cmdOK, 2, 1);
    append->addWidget(cmdUndo, 2, 2);
    auto* existing = new QGridLayout(Frame3);
    existing->addWidget(cmbTo, 0, 0, 1, 2);
    existing->addWidget(Label6, 1, 0);
    existing->addWidget(Label5, 1, 1);
    existing->addWidget(chkSquad12, 2, 0, 1, 2);
    existing->addWidget(Frame4, 3, 0, 1, 2);
    // Offered only when cmbTo_Click finds a Squad1 or Squad2 target whose type differs from the
    // source.
    chkSquad12->setVisible(false);

    chkTag = new QCheckBox(QStringLiteral("Tags only"), this);
    chkTag->setToolTip(QStringLiteral("Copy tagged records only"));
    cmdCopy = button(this, QStringLiteral("Copy"), QStringLiteral("Copy selected data to user field."));
    cmdCancel = button(this, QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Frame2, 0, 0, 1, 2);
    layout->addWidget(optTarget[0], 1, 0);
    layout->addWidget(optTarget[1], 1, 1);
    // The existing-field group lies over the new-field group.
    layout->addWidget(Frame1, 2, 0, 1, 2);
    layout->addWidget(Frame3, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkTag);
    buttons->addStretch(1);
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    setMinimumWidth(480);

    // The activated signal comes from the user's choice and not from setCurrentIndex. Code that
    // selects an item itself must therefore call the matching handler afterwards, as several
    // methods here do.
    connect(cmbFrom, qOverload<int>(&QComboBox::activated), this, [this] { cmbFrom_Click(); });
    connect(cmbTo, qOverload<int>(&QComboBox::activated), this, [this] { cmbTo_Click(); });
    connect(cmbType, qOverload<int>(&QComboBox::activated), this, [this] { cmbType_Click(); });
    connect(cmbDelimiter, qOverload<int>(&QComboBox::activated), this, [this] { cmbDelimiter_Click(); });
    connect(chkMM, &QCheckBox::toggled, this, [this] { FillCmbFrom(); });
    // Unlike activated, toggled also fires when code changes the box, so clearing it in
    // optTarget_Click resets the append state as well.
    connect(chkAppend, &QCheckBox::toggled, this, [this] { chkAppend_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optTarget[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { optTarget_Click(i); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    setKeyFilter(Text1, [](int& key) { KeyNoPunct(key); });
    setKeyFilter(Text2, [](int& key) { KeyDigits(key, false); });
    // Focus leaving these two fields reaches the LostFocus methods through eventFilter.
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
}

// Fills the lists and brings the dialog to its starting state, a new field with nothing selected.
// It appends to cmbType and cmbDelimiter without clearing them, so it is meant to run once per
// dialog.
void CopyField::Form_Load()
{
    Frame1->setVisible(true);
    Frame3->setVisible(false);
    if (gUserRS)
        skipErrors([] { gUserRS->Close(); });
    ListFieldNames(FieldList, false, true);
    FieldList.removeFirst();
    cmbTo->clear();
    FillCmbFrom();
    cmdOK->setEnabled(false);
    cmdUndo->setEnabled(false);
    // The list starts with an empty entry that is removed again after the sort. The removal takes
    // whatever comes first, so the two lines belong together.
    QStringList targets {QString()};
    for (const jet::FieldPtr& field : gDB->TableDefs(QStringLiteral("UserFields"))->Fields()) {
        // Mem_ID is the key that links the row to its member, not a field to copy into.
        if (field->Name() != QLatin1String("Mem_ID"))
            targets << field->Name();
    }
    // These two are columns of Members, so the loop over UserFields does not find them.
    targets << QStringLiteral("Squad1") << QStringLiteral("Squad2");
    SortNameList(targets);
    targets.removeFirst();
    cmbTo->addItems(targets);
    cmbTo->setCurrentIndex(-1);
    // The order must follow kLetters, because cmbFrom_Click selects an item by a letter's
    // position. The first character of each item matters too, since cmbType_Click derives the type
    // letter from it.
    cmbType->addItems({QStringLiteral("Text Field"), QStringLiteral("Number Field"), QStringLiteral("Yes/No Field"),
        QStringLiteral("Date Field"), QStringLiteral("Memo Field"), QStringLiteral("Phone Number"),
        QStringLiteral("Currency")});
    cmbType->setCurrentIndex(-1);
    cmbDelimiter->addItems({QStringLiteral("  Space"), QStringLiteral(", Comma"), QStringLiteral("; Semicolon"),
        QStringLiteral(". Period"), QStringLiteral("/ Slash"), QStringLiteral("\\ Slash"), QStringLiteral("| Pipe")});
    cmbDelimiter->setCurrentIndex(-1);
    optTarget[0]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly.
    optTarget_Click(0);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    Label4->setText(QStringLiteral("Note: In Keelbook, database fields containing dates and phone numbers are 'Text' fields.\n"
                                   "To enforce formatting select type reqired."));
    for (QLabel* label : {Label5, Label6, Label7, Label8, Label9})
        label->clear();
    cmdCancel->setToolTip(QStringLiteral("Cancel current activity"));
    // FindType searches this recordset. Until it is open, FindType returns an empty string.
    dictionary_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames"));
}

// Runs again whenever the merit mark box changes. The selection is lost with the old list, and
// CheckCopyStatus then asks for a source again.
void CopyField::FillCmbFrom()
{
    cmbFrom->clear();
    for (const QString& name : std::as_const(FieldList)) {
        if (kInternalColumns.contains(name) || (kMeritMarkNames.contains(name) && !chkMM->isChecked()))
            continue;
        cmbFrom->addItem(name);
    }
    cmbFrom->setCurrentIndex(-1);
}

// Returns the BDUType that the dictionary gives for a field, or an empty string when it has no
// such row. The callers then fall back on the type of the column itself.
QString CopyField::FindType(const QString& name)
{
    if (!dictionary_ || IsEmptyRS(dictionary_))
        return {};
    dictionary_->FindFirst(QStringLiteral("MyFieldName = ?"), {name});
    return dictionary_->NoMatch() ? QString() : FieldText(dictionary_, QStringLiteral("BDUType"));
}

// Translates a column's type number, given as text, into a name and a type letter: 10 gives Text
// Field and T. For a number not listed it returns an empty name and leaves letter as it was.
QString CopyField::FieldTypeName(const QString& typeNumber, QString& letter)
{
    static const QHash<QString, QPair<QString, QString>> names = {
        {QStringLiteral("10"), {QStringLiteral("Text Field"), QStringLiteral("T")}},
        {QStringLiteral("4"), {QStringLiteral("Number Field"), QStringLiteral("L")}},
        {QStringLiteral("1"), {QStringLiteral("Yes/No Field"), QStringLiteral("B")}},
        {QStringLiteral("12"), {QStringLiteral("Memo Field"), QStringLiteral("M")}},
        {QStringLiteral("7"), {QStringLiteral("Currency Field"), QStringLiteral("C")}},
    };
    const auto it = names.constFind(typeNumber);
    if (it == names.constEnd())
        return {};
    letter = it->second;
    return it->first;
}

QString CopyField::FieldMessage() const
{
    return QStringLiteral("Target field, ") + TargetName + QStringLiteral(", is incompatible with source.");
}

// Searches Members, then UserFields, then on request MeritMarks, and returns the first column with
// exactly this name. The result is null when there is none, which callers must test before reading
// type or size.
jet::FieldPtr CopyField::findColumn(const QString& name, bool meritMarks)
{
    QStringList tables {QStringLiteral("Members"), QStringLiteral("UserFields")};
    if (meritMarks)
        tables << QStringLiteral("MeritMarks");
    for (const QString& table : tables) {
        for (const jet::FieldPtr& field : gDB->TableDefs(table)->Fields()) {
            if (field->Name() == name)
                return field;
        }
    }
    return {};
}

// Takes over the chosen source: its type from the dictionary if that gives a known letter,
// otherwise from the column. When a new field is to be made, the source's size and type are also
// proposed for it.
void CopyField::cmbFrom_Click()
{
    if (cmbFrom->currentIndex() < 0)
        return;
    SourceName = cmbFrom->currentText();
    const jet::FieldPtr field = findColumn(SourceName, chkMM->isChecked());
    if (!field) {
        MsgBox(QStringLiteral("Cannot find field ") + SourceName, vbOKOnly);
        return;
    }
    SourceType = FindType(SourceName);
    SourceLetter = SourceType.left(1);
    // Zero stands for a memo, which has no fixed width.
    SourceSize = field->Type() == jet::dbMemo ? 0 : field->Size();
    Label8->setText(QString::number(SourceSize));
    if (isLetterOf(SourceLetter, "TLBDMNC")) {
        Label9->setText(kTypeNames[kLetters.indexOf(SourceLetter)]);
    } else {
        // Here SourceType becomes the number as text, while the letter from FieldTypeName goes
        // into SourceLetter.
        SourceType = QString::number(field->Type());
        Label9->setText(FieldTypeName(SourceType, SourceLetter));
    }
    if (optTarget[0]->isChecked()) {
        Text2->setText(QString::number(SourceSize));
        TargetSize = SourceSize;
        if (isLetterOf(SourceLetter, "TLBDMNC")) {
            cmbType->setCurrentIndex(static_cast<int>(kLetters.indexOf(SourceLetter)));
            // Called by hand because setCurrentIndex does not raise activated; TargetLetter would
            // otherwise keep its old value.
            cmbType_Click();
        }
    }
    // What the target group offers depends on the source's letter, so the target is examined
    // again. With a new field selected this returns at once.
    cmbTo_Click();
}

// The item's first character serves as the type letter, with three exceptions: Number becomes L,
// Phone becomes N and Yes/No becomes B. Date Field, for example, simply gives D.
void CopyField::cmbType_Click()
{
    const QString item = cmbType->currentText();
    if (item.isEmpty())
        return;
    const QChar first = item.at(0);
    TargetLetter = first == u'N' ? QStringLiteral("L") : first == u'P' ? QStringLiteral("N")
        : first == u'Y'                                              ? QStringLiteral("B")
                                                                     : QString(first);
    TargetType = TargetLetter;
}

// The counterpart of cmbFrom_Click for an existing target. It also decides whether the user is
// offered the append group or the box that enforces the source format.
void CopyField::cmbTo_Click()
{
    if (cmbTo->currentIndex() < 0 || !optTarget[1]->isChecked())
        return;
    TargetName = cmbTo->currentText();
    const jet::FieldPtr field = findColumn(TargetName, false);
    if (!field) {
        MsgBox(QStringLiteral("Cannot find field ") + TargetName, vbOKOnly);
        return;
    }
    // Reset for each target, so that a tick given for one field does not carry over to the next.
    chkSquad12->setVisible(false);
    chkSquad12->setChecked(false);
    TargetType = FindType(TargetName);
    TargetLetter = TargetType.left(1);
    TargetSize = field->Type() == jet::dbMemo ? 0 : field->Size();
    Label5->setText(QString::number(TargetSize));
    if (isLetterOf(TargetLetter, "TLBDMNC")) {
        Label6->setText(kTypeNames[kLetters.indexOf(TargetLetter)]);
    } else {
        TargetType = QString::number(field->Type());
        Label6->setText(FieldTypeName(TargetType, TargetLetter));
    }
    const bool squadron = TargetName == QLatin1String("Squad1") || TargetName == QLatin1String("Squad2");
    // Source and target already have the same letter, so there is no format to enforce and the box
    // stays hidden.
    if (squadron && TargetLetter == SourceLetter)
        return;
    // A text, phone or date source going into a Squad field of another type: the choice is about
    // the format, so appending is taken away.
    if (squadron && isLetterOf(SourceLetter, "TND")) {
        Frame4->setVisible(false);
        chkSquad12->setVisible(true);
        return;
    }
    Frame4->setVisible(TargetType.startsWith(u'T'));
}

// Switches between the two groups and clears the entries of the one being left, so that no stale
// name, size or separator survives in it. Then it runs the click handler that refreshes the
// target's data.
void CopyField::optTarget_Click(int Index)
{
    const bool existing = Index == 1;
    Frame1->setVisible(!existing);
    Frame3->setVisible(existing);
    if (existing) {
        Text1->clear();
        Text2->clear();
        cmbType->setCurrentIndex(-1);
        cmbTo->setCurrentIndex(cmbTo->count() > 0 ? 0 : -1);
        cmbTo_Click();
        Frame4->setVisible(TargetType.startsWith(u'T'));
        EnableControls(this, Frame3, true);
        EnableControls(this, Frame1, false);
    } else {
        cmbTo->setCurrentIndex(-1);
        cmbDelimiter->setCurrentIndex(-1);
        chkAppend->setChecked(false);
        Label5->clear();
        Label6->clear();
        EnableControls(this, Frame1, true);
        EnableControls(this, Frame3, false);
        // Proposes the size and type of the current source again for the new field; without a
        // source it does nothing.
        cmbFrom_Click();
    }
}

// Selecting item 0 does not raise activated, so the separator is set here alongside it. Leaving
// append mode empties both.
void CopyField::chkAppend_Click()
{
    AppendMode = chkAppend->isChecked();
    cmbDelimiter->setCurrentIndex(AppendMode ? 0 : -1);
    Separator = AppendMode ? kSeparators[0] : QString();
}

void CopyField::cmbDelimiter_Click()
{
    const int position = cmbDelimiter->currentIndex();
    if (position >= 0)
        Separator = kSeparators[position];
}

void CopyField::Text1_LostFocus()
{
    TargetName = Text1->text().trimmed();
}

void CopyField::Text2_LostFocus()
{
    TargetSize = static_cast<long>(Val(Text2->text()));
}

// Returns true when something is wrong, so the caller stops on true. Later tests overwrite the
// message of earlier ones: with neither type nor name given, the user is told about the name. The
// focus then goes to the control concerned.
bool CopyField::CheckCopyStatus()
{
    QString message;
    QWidget* focus = nullptr;
    const auto hit = [&](const char* text, QWidget* control) {
        message = QString::fromLatin1(text);
        focus = control;
    };
    const bool fresh = optTarget[0]->isChecked();
    if (cmbFrom->currentIndex() < 0) {
        hit("No source data selected.", cmbFrom);
    } else {
        if (fresh) {
            // The name and size are read again here, so the check does not depend on the fields
            // having lost the focus first.
            Text1_LostFocus();
            Text2_LostFocus();
            if (cmbType->currentIndex() < 0)
                hit("Target field type not specified.", cmbType);
            if (Text2->text().trimmed().isEmpty())
                hit("Target field size not specified.", Text2);
            if (TargetName.isEmpty())
                hit("Target field name not specified.", Text1);
            else if (IsFieldNameTaken(TargetName) && TargetName.compare(SourceName, Qt::CaseInsensitive) != 0)
                hit("A field with this name already exists.\nTry again.", Text1);
        } else if (cmbTo->currentIndex() < 0) {
            hit("Target field not selected.", cmbTo);
        }
        if (!TargetName.isEmpty() && SourceName.compare(TargetName, Qt::CaseInsensitive) == 0)
            hit(fresh ? "Target name cannot be the same as source name." : "Cannot copy a field to itself",
                fresh ? static_cast<QWidget*>(Text1) : cmbTo);
    }
    if (!focus)
        return false;
    MsgBox(message, vbOKOnly | vbInformation);
    focus->setFocus();
    return true;
}

// Turns the verdict of fitOf into an answer: pass, ask the user, or refuse with a message. A
// question answered with anything but Yes counts as a refusal.
bool CopyField::IsFileSuitable()
{
    const QString differ = QStringLiteral("Source and Target field types are dissimilar.\n");
    const QChar source = SourceType.isEmpty() ? QChar() : SourceType.at(0);
    const QChar target = TargetType.isEmpty() ? QChar() : TargetType.at(0);
    const auto ask = [](const QString& question) {
        return MsgBox(question, vbYesNo | vbQuestion, QStringLiteral("Disposition")) == vbYes;
    };
    switch (fitOf(source, target)) {
    case Fit::P:
        return true;
    case Fit::Q1:
        // The question is skipped when the target is wide enough. Copying a 30-character field
        // into one of 25 asks; into one of 30 it does not.
        return TargetSize >= SourceSize
            || ask(QStringLiteral("Target field is smaller than source field.\nTruncation may occur. Proceed anyway?"));
    case Fit::Q2:
        return ask(differ + QStringLiteral("Can copy entries in source field as 'Yes' or 'No' only.\nProceed?"));
    case Fit::Q3:
        return ask(differ + QStringLiteral("Source is a number, target is text.\nCopy anyway?"));
    case Fit::Q4:
        return ask(differ + QStringLiteral("Can copy as 'Yes' or 'No' if entry exists or not. \nCopy as such?"));
    case Fit::Q5:
        return ask(differ + QStringLiteral("Can copy as text 'Yes' or 'No'.\nProceed?"));
    case Fit::R1:
        MsgBox(FieldMessage(), vbOKOnly);
        return false;
    case Fit::R2:
        MsgBox(FieldMessage() + QStringLiteral("\nCannot comply, formatting cannot be enforced."), vbOKOnly);
        return false;
    }
    return false;
}

// Reads column 0, the source in CopyQuery. Null and No both become empty text, which the copy
// treats as no entry.
QString CopyField::sourceText(const jet::RecordsetPtr& rs) const
{
    const QVariant value = rs->Fields(0).Value();
    if (value.isNull())
        return {};
    // A yes/no value as the grids name it; No counts as no entry.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Yes") : QString();
    return TrimBlanks(value.toString());
}

// Runs the copy over the joined tables, with the source as column 0 and the target as column 1.
// Replace mode writes the target at once; append mode writes nothing and only collects the new
// values in Pending. The query is kept in CopyQuery because cmdOK_Click and cmdUndo_Click open it
// again.
void CopyField::FillField()
{
    CopyQuery = QStringLiteral("SELECT %1, %2 FROM (Members INNER JOIN Userfields ON Members.Mem_ID = Userfields.Mem_ID) ")
                    .arg(FieldColumn(SourceName), FieldColumn(TargetName));
    // An inner join: while the box is ticked, members without a MeritMarks row take no part in the
    // copy.
    if (chkMM->isChecked())
        CopyQuery += QStringLiteral("INNER JOIN MeritMarks ON Members.Mem_ID = MeritMarks.Mem_ID ");
    CopyQuery += QStringLiteral("Where Members.Mem_ID <> 0 ");
    if (chkTag->isChecked())
        CopyQuery += QStringLiteral("AND Members.Tag = TRUE ");
    // Pending is matched to rows by position alone, so the order set here has to hold when
    // cmdOK_Click reopens the query.
    CopyQuery += QStringLiteral("ORDER BY Last, First ");
    const jet::RecordsetPtr rs = gDB->OpenRecordset(CopyQuery);
    if (IsEmptyRS(rs)) {
        rs->Close();
        return;
    }
    // DAO counts only the rows visited so far, so RecordCount is complete only after moving to the
    // end.
    rs->MoveLast();
    // One empty string per row. An entry that stays empty means that the row is left as it is.
    Pending = QStringList(static_cast<int>(rs->RecordCount()));
    const QChar letter = TargetLetter.isEmpty() ? QChar() : TargetLetter.at(0);
    // Text, date and phone targets are text columns with a limited width, so their values are cut
    // to TargetSize before storing.
    const bool cut = letter == u'T' || letter == u'D' || letter == u'N';
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    // Replace mode changes every row or none. Append mode writes nothing here and needs no
    // transaction.
    if (!AppendMode)
        ws.BeginTrans();
    try {
        int i = 0;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext(), ++i) {
            const QString text = sourceText(rs);
            if (AppendMode) {
                // Nothing to append. The continue still runs the loop's ++i, so Pending keeps in
                // step with the rows.
                if (text.isEmpty())
                    continue;
                const QString present = TrimBlanks(rs->Fields(1).Value().toString());
                if (present.isEmpty())
                    Pending[i] = cut ? text.left(TargetSize) : text;
                else if (letter == u'B')
                    Pending[i] = QStringLiteral("Yes");
                else
                    Pending[i] = (cut ? present.left(TargetSize) : present) + Separator + text;
                Label7->setText(Pending[i]);
                continue;
            }
            // An empty source clears the target: No for a yes/no field, Null for the others. For a
            // yes/no target any entry at all counts as Yes.
            QVariant value;
            if (letter == u'B')
                value = !text.isEmpty();
            else if (text.isEmpty())
                value = QVariant();
            else if (cut)
                value = text.left(TargetSize);
            else if (letter == u'L')
                value = static_cast<qlonglong>(Val(text));
            else if (letter == u'C')
                value = Val(text);
            else
                value = text;
            rs->Edit();
            rs->Fields(1) = value;
            rs->Update();
        }
        if (!AppendMode)
            ws.CommitTrans();
    } catch (const Error&) {
        // An edit still open is cancelled before the rollback. Both steps swallow their own errors
        // so that the first one reaches cmdCopy_Click, which reports it.
        if (rs->EditMode() != jet::dbEditNone)
            skipErrors([&] { rs->CancelUpdate(); });
        if (!AppendMode)
            skipErrors([&] { ws.Rollback(); });
        rs->Close();
        throw;
    }
    rs->Close();
    // The collected values wait for a decision, so Copy and Cancel are locked until OK or Undo has
    // settled them.
    if (AppendMode) {
        cmdCopy->setEnabled(false);
        cmdCancel->setEnabled(false);
        cmdOK->setEnabled(true);
        cmdUndo->setEnabled(true);
    }
    gFormResult = QStringLiteral("new");
    gDBchanged = true;
}

// The order is check the entries, settle the types, make the new field if one is wanted, then
// copy. Each step can end the method, and nothing is copied unless those before it succeeded.
void CopyField::cmdCopy_Click()
{
    if (CheckCopyStatus())
        return;
    try {
        // Enforcing the source format gives the target the source's type in the dictionary. The
        // two then agree, so the compatibility check is skipped.
        if (chkSquad12->isVisible() && chkSquad12->isChecked()) {
            Opened(gFieldRS).FindFirst(QStringLiteral("MyFieldName = ?"), {TargetName});
            if (!gFieldRS->NoMatch()) {
                gFieldRS->Edit();
                gFieldRS->Fields(QStringLiteral("BDUType")) = SourceType;
                gFieldRS->Update();
            }
        } else if (!IsFileSuitable()) {
            return;
        }
        if (optTarget[0]->isChecked()) {
            bool nameMissing = false;
            // Emptied so that a result left by an earlier copy is not taken for a sign that this
            // field was made.
            gFormResult.clear();
            MakeUserField(Text1, Text2, nameMissing, cmbType);
            // A field that could not be made takes no copy.
            if (nameMissing || gFormResult.isEmpty())
                return;
            // FillField cuts text to TargetSize, so the size is taken from the column as it was
            // really created and not from what was typed.
            const jet::FieldPtr made = findColumn(TargetName, false);
            TargetSize = made && made->Type() != jet::dbMemo ? made->Size() : 0;
        }
        FillField();
    } catch (const Error&) {
        GeneralError(QStringLiteral("CopyField, cmdCopy"));
        return;
    }
    // An append is not finished yet, so the dialog stays open, and the target is locked because
    // Pending belongs to it. A replace copy is complete and closes the dialog.
    if (AppendMode) {
        cmdCancel->setText(QStringLiteral("Close"));
        cmdCancel->setToolTip(QStringLiteral("Finish field copy now."));
        cmbTo->setEnabled(false);
    } else {
        hide();
    }
}

// Writes the values that append mode collected. It reopens CopyQuery and gives row i the entry
// Pending[i], all in one transaction.
void CopyField::cmdOK_Click()
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    try {
        const jet::RecordsetPtr rs = gDB->OpenRecordset(CopyQuery);
        if (IsEmptyRS(rs)) {
            rs->Close();
            return;
        }
        ws.BeginTrans();
        // The inner try covers only the time after BeginTrans, so a rollback happens only when
        // there is a transaction. The outer one reports the error and leaves the buttons as they
        // are, so OK or Undo can be pressed again.
        try {
            int i = 0;
            // Stops at the shorter of the two, in case the query now returns more rows than were
            // collected.
            for (rs->MoveFirst(); !rs->EOF_() && i < Pending.size(); rs->MoveNext(), ++i) {
                if (Pending[i].isEmpty())
                    continue;
                rs->Edit();
                // Pending holds the word Yes for a yes/no field, but the column needs a Boolean.
                rs->Fields(1) = TargetLetter == QLatin1String("B") ? QVariant(true) : QVariant(Pending[i]);
                rs->Update();
            }
            ws.CommitTrans();
        } catch (const Error&) {
            if (rs->EditMode() != jet::dbEditNone)
                skipErrors([&] { rs->CancelUpdate(); });
            skipErrors([&] { ws.Rollback(); });
            throw;
        }
        rs->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("CopyField, cmdOK"));
        return;
    }
    cmdOK->setEnabled(false);
    cmdUndo->setEnabled(false);
    cmdCopy->setEnabled(true);
    cmdCancel->setEnabled(true);
}

// Nothing was written in append mode, so undoing means only emptying the pending values. The label
// then shows what the last row still holds in the database.
void CopyField::cmdUndo_Click()
{
    const jet::RecordsetPtr rs = gDB->OpenRecordset(CopyQuery);
    if (IsEmptyRS(rs)) {
        rs->Close();
        return;
    }
    Pending = QStringList(Pending.size());
    rs->MoveLast();
    Label7->setText(TrimBlanks(rs->Fields(1).Value().toString()));
    rs->Close();
    cmdCopy->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdOK->setEnabled(false);
    cmdUndo->setEnabled(false);
}

void CopyField::cmdCancel_Click()
{
    hide();
}

void CopyField::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Frame1, Frame2, Frame3, Frame4, optTarget[0], optTarget[1],
             chkMM, chkSquad12, chkAppend, chkTag, cmdCopy, cmdOK, cmdUndo})
        PaintBack(w, gColorControlBack);
    // Cancel takes the panel colour, unlike the other controls, and so is left out of the loop.
    PaintBack(cmdCancel, gColorPanelBack);
}

bool CopyField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Text1)
            Text1_LostFocus();
        else if (watched == Text2)
            Text2_LostFocus();
    }
    // The event is only observed; passing it on lets the text fields handle the loss of focus as
    // usual.
    return QDialog::eventFilter(watched, event);
}

void CopyField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpTopic);
        return;
    }
    // Enter is swallowed because QDialog would otherwise use it to press a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace kb
