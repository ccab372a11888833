// The submission dialog: its controls, the year lists, the content of the
// chosen type and the hand-over to the organization's web pages.
#include "meritmarks/MMSubmit.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/MeritMarkGlobals.h"
#include "core/OpenInBrowser.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/WebLinks.h"
#include "hqexchange/ExchangeState.h"
#include "meritmarks/MMDialog.h"
#include "meritmarks/MeritMarkFile.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/inet/WebForms.h"
#include "platform/settings/Keyring.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Colors.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PasswordBox.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kb {

namespace {

// Builds the dialog that sends one type of merit-mark recommendations to the web page, officially
// or as a draft. Form_Load reads the database and counts the records of each type, and the first
// show selects type 0 and fills the lists. After that a choice of type, officer or year leads to
// FillContent, which sets the YearText, TypeLetter and RecordCount that cmdSubmitWeb_Click puts in
// the address. The index 0 to 3 into kTypes is shared by optType and TypeCount. gRS and gMMRS are
// globals reopened here on different queries, so a method depends on which query ran last.
struct SubmissionType {
    const char* caption;
    const char* title;
    // Compared with a record's MM_Prec to count and select the records of the type, and sent to
    // the web page as SubType.
    const char* letter;
};

// The order is fixed: retroactive(), optType_Click and Form_Load use index 3 for the retroactive
// type, and Form_Activate starts with index 0.
constexpr SubmissionType kTypes[] = {
    {"Original", " Original Submittal", "S"},
    {"Resubmission", " Resubmittal", "R"},
    {"Supplementary", " Supplementary Submittal", "P"},
    {"Retroactive", " Retroactive Submittal", "V"},
};

// Entry 0 of cmbRetro. optType_Click compares the current text with it to tell that no officer has
// been chosen.
const QString kRetroHeading = QStringLiteral("Retroactive Officer");

QString todayText()
{
    return Clock::today().toString(QStringLiteral("MM/dd/yy"));
}

// The last year a retroactive submission may name: two years back until
// September, one from then on.
int lastRetroYear()
{
    // In March 2024 this gives 2022, in October 2024 it gives 2023: the same last year that
    // FillcmbRdate offers for a retroactive submission.
    const QDate today = Clock::today();
    return today.year() - (today.month() < 9 ? 2 : 1);
}

// Why a typed retroactive year is refused ("" when it is accepted).
QString refusal(const QString& year)
{
    // The tests run from the coarse to the fine, and the first that fails supplies the text. "99"
    // fails on length, "1850" on its century, "20x4" on its digits, and "2023" typed in March 2024
    // on the year limit. cmdAdd_Click puts the typed year in front of the text, which is why most
    // texts begin with a space.
    if (year.size() != 4)
        return QStringLiteral("? You must enter the required year as 4 digits only.");
    if (!year.startsWith(QStringLiteral("19")) && !year.startsWith(QStringLiteral("20")))
        return QStringLiteral(" is not a valid date.");
    for (const QChar c : year) {
        if (!c.isDigit())
            return QStringLiteral(" You must add the required year as 4 digits only.");
    }
    if (year.toInt() > lastRetroYear())
        return QStringLiteral(" is not a valid year for a Retroactive submission.");
    return {};
}

} // namespace

MMSubmit::MMSubmit(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMSubmit"));
    setWindowTitle(QStringLiteral("Submit MM Recomendations"));
    buildControls();
    // The controls must exist by now, since Form_Load fills and hides them.
    Form_Load();
}

MMSubmit::~MMSubmit()
{
    Form_Unload();
}

void MMSubmit::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("Type of Submission"), this);
    auto* types = new QVBoxLayout(Frame1);
    for (int i = 0; i < 4; ++i) {
        optType[i] = new QRadioButton(QString::fromLatin1(kTypes[i].caption), Frame1);
        types->addWidget(optType[i]);
        connect(optType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Choosing a radio button toggles two of them, the old one off and the new one on;
            // only the one turned on refills the dialog.
            if (on)
                optType_Click(i);
        });
    }
    cmbRetro = new QComboBox(Frame1);
    types->addWidget(cmbRetro);
    // QComboBox emits activated only when the user picks an entry, so the setCurrentIndex calls
    // made while filling the lists do not run these handlers.
    connect(cmbRetro, &QComboBox::activated, this, [this] { cmbRetro_Click(); });
    Frame2 = new QGroupBox(QStringLiteral("Adjust MM Year as needed"), Frame1);
    auto* years = new QHBoxLayout(Frame2);
    cmbRdate = new QComboBox(Frame2);
    cmbRdate->setMinimumWidth(toPixelsX(1000));
    cmdAdd = new QPushButton(QStringLiteral("Add a Date"), Frame2);
    years->addWidget(cmbRdate);
    years->addWidget(cmdAdd);
    types->addWidget(Frame2);
    connect(cmbRdate, &QComboBox::activated, this, [this] { cmbRdate_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    top->addWidget(Frame1);

    Frame4 = new QGroupBox(QStringLiteral("Content"), this);
    auto* content = new QGridLayout(Frame4);
    Frame5 = new QGroupBox(QStringLiteral("Submittal Date, mm/dd/yy"), Frame4);
    auto* date = new QHBoxLayout(Frame5);
    DateTxt = new QLineEdit(QStringLiteral("00/00/00"), Frame5);
    // Focus changes and keys of the date box reach the DateTxt_ methods through eventFilter.
    DateTxt->installEventFilter(this);
    cmdToday = new QPushButton(QStringLiteral("Today"), Frame5);
    date->addWidget(DateTxt);
    date->addWidget(cmdToday);
    connect(cmdToday, &QPushButton::clicked, this, [this] { cmdToday_Click(); });
    lstSubOff = new QListWidget(Frame4);
    lstNames = new QListWidget(Frame4);
    content->addWidget(Frame5, 0, 0);
    content->addWidget(lstSubOff, 1, 0);
    content->addWidget(lstNames, 0, 1, 2, 1);
    top->addWidget(Frame4, 1);
    outer->addLayout(top, 1);

    Frame3 = new QGroupBox(this);
    // As high as its buttons need, no higher.
    Frame3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* commands = new QHBoxLayout(Frame3);
    cmbName = new QComboBox(Frame3);
    cmbName->setMinimumWidth(toPixelsX(2600));
    cmdSubmitWeb = new QPushButton(QStringLiteral("Submit to Area Monitor"), Frame3);
    cmdSubmitWeb->setToolTip(QStringLiteral("Official submission  to Area Monitor"));
    cmdDraft = new QPushButton(QStringLiteral("Send Draft To     >"), Frame3);
    cmdClose = new QPushButton(QStringLiteral("Return to MM Grid"), Frame3);
    for (QWidget* w : std::initializer_list<QWidget*> {cmdSubmitWeb, cmdDraft, cmbName, cmdClose})
        commands->addWidget(w);
    // In a QDialog, Enter presses an autoDefault button. Turned off, Enter in a field cannot start
    // a submission.
    for (QPushButton* b : {cmdAdd, cmdToday, cmdSubmitWeb, cmdDraft, cmdClose})
        b->setAutoDefault(false);
    connect(cmdSubmitWeb, &QPushButton::clicked, this, [this] { cmdSubmitWeb_Click(); });
    connect(cmdDraft, &QPushButton::clicked, this, [this] { cmdDraft_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    outer->addWidget(Frame3);
}

void MMSubmit::Form_Load()
{
    // Stays true until Form_Activate has run; until then the combo handlers return at once and
    // optType_Click leaves out its officer handling.
    Loading = true;
    // The command strip's buttons keep their whole captions.
    resize(sizeHint().expandedTo(QSize(toPixelsX(8500), toPixelsY(5000))));
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    try {
        cmdDraft->setToolTip(QStringLiteral("Send draft for review by selected member"));
        // The worksheet's connection need not have outlived a switch of
        // database or a file written meanwhile: read the current one anew.
        CloseDBObjects();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        // This narrower selection, members with a certificate, an AC type and an email, serves
        // only to fill cmbName. SubOfficerData then replaces gRS with all members, so
        // FillNameCombo has to come first.
        gRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Members ") + QStringLiteral(" WHERE Othermember IS NULL ")
            + QStringLiteral(" AND Cert IS NOT NULL ") + QStringLiteral(" AND MemTypeStat LIKE 'AC*' ")
            + QStringLiteral(" AND email IS NOT NULL ") + QStringLiteral("ORDER BY Last, First "));
        FillNameCombo(NameIDs, cmbName);
        SubOfficerData(gMMOfficerID);
        // NameIDs counts from 1 and the combo from 0, so the member in NameIDs[3] is the combo's
        // entry 2. The submitting officer becomes the preselected draft recipient when listed.
        for (size_t k = 1; k < NameIDs.size(); ++k) {
            if (NameIDs[k] == gMMOfficerID)
                cmbName->setCurrentIndex(static_cast<int>(k) - 1);
        }
        DateTxt->setText(gMMSubmitDate);
        // The counts are taken once here; FillContent only picks from them when the type changes.
        CheckMTset();
        fillRetroOfficers();
        // With the radio button and the officer list both hidden, the user cannot reach the
        // retroactive type for this unit.
        if (gUnitName == QStringLiteral("MM Only")) {
            cmbRetro->hide();
            optType[3]->hide();
            Frame2->hide();
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("MMSubmit cannot load."));
    }
}

void MMSubmit::fillRetroOfficers()
{
    cmbRetro->clear();
    cmbRetro->addItem(kRetroHeading);
    // RetroIDs runs parallel to the combo's entries: position 0 belongs to the heading and holds
    // 0, and each addItem below is paired with one push_back. cmbRetro_Click depends on this to
    // turn an entry into a member.
    RetroIDs.assign(1, 0);
    const QString title = gUnitName == QStringLiteral("District") ? QStringLiteral("P/D/C") : QStringLiteral("P/C");
    const jet::RecordsetPtr rs
        = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First"), jet::dbOpenSnapshot);
    // With no submitter remembered the heading is selected. With one remembered, -1 stands until
    // its row is met, and if it never is, the combo shows no selection.
    int chosen = gMMSubmitterID == 0 ? 0 : -1;
    if (!IsEmptyRS(rs)) {
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            // Two kinds of member are listed: those holding the unit's title with no Othermember
            // entry, and the current submitting officer whatever the rank. The blank test on
            // gMMOfficerCert keeps an unset certificate from matching members who have none.
            const bool past = FieldText(rs, QStringLiteral("Othermember")).isEmpty()
                && FieldText(rs, QStringLiteral("SquadRank")) == title;
            const bool officer = !gMMOfficerCert.trimmed().isEmpty()
                && FieldText(rs, QStringLiteral("Cert")) == gMMOfficerCert.trimmed();
            if (!past && !officer)
                continue;
            const long id = static_cast<long>(rs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong());
            // Read before addItem, the count is the index the new entry is about to get.
            if (id == gMMSubmitterID && gMMSubmitterID != 0)
                chosen = cmbRetro->count();
            cmbRetro->addItem(title + u' ' + FieldText(rs, QStringLiteral("Last")) + QStringLiteral(", ")
                + FieldText(rs, QStringLiteral("First")));
            RetroIDs.push_back(id);
        }
    }
    rs->Close();
    cmbRetro->setCurrentIndex(chosen);
}

void MMSubmit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void MMSubmit::Form_Activate()
{
    // A show event comes each time the dialog is shown, but the set-up is done only for the first
    // one after Form_Load. cmdClose_Click merely hides the dialog, so showing the same object
    // again keeps its choices.
    if (!Loading)
        return;
    // With its signals blocked, checking the button does not run optType_Click, and the lists are
    // filled once, by the calls below. The years come before FillContent, which reads the selected
    // year.
    optType[0]->blockSignals(true);
    optType[0]->setChecked(true);
    optType[0]->blockSignals(false);
    cmdAdd->hide();
    SubOfficerData(gMMOfficerID);
    FillcmbRdate();
    FillContent();
    Loading = false;
}

void MMSubmit::Form_Unload()
{
    // Either recordset may be unset or already closed, so each is tested and errors on closing are
    // passed over. The worksheet's code uses the same two globals and finds them closed after
    // this.
    for (jet::RecordsetPtr* rs : {&gRS, &gMMRS}) {
        if (*rs)
            skipErrors([&] { (*rs)->Close(); });
    }
}

void MMSubmit::Paintcontrols()
{
    PaintLight({this, cmdAdd, cmdToday, cmdSubmitWeb, cmdDraft, cmdClose, Frame1, Frame2, Frame4, Frame5, optType[0],
        optType[1], optType[2], optType[3]});
    QPalette pal = Frame3->palette();
    pal.setColor(QPalette::Window, colorFromNumber(gColorPanelBack));
    Frame3->setPalette(pal);
    // Without auto-fill a plain widget does not paint its palette's Window colour.
    Frame3->setAutoFillBackground(true);
}

void MMSubmit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MMSubmit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DateTxt) {
        if (event->type() == QEvent::FocusIn) {
            DateTxt_GotFocus();
        } else if (event->type() == QEvent::FocusOut) {
            DateTxt_LostFocus();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys are turned into character codes for DateTxt_KeyPress: 13 for both Enter keys, 8
            // for Backspace, and -1 for keys without text, such as the arrows, which go on to the
            // box untouched.
            int ascii = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
                : key->key() == Qt::Key_Backspace                                 ? 8
                : key->text().isEmpty()                                            ? -1
                                                                                   : key->text().at(0).unicode();
            if (ascii < 0)
                return false;
            DateTxt_KeyPress(ascii);
            // The handler takes the code by reference, and a code set to 0 means the key is
            // refused. Returning true keeps a refused key from the box, and keeps Enter, already
            // dealt with, from the dialog.
            return ascii == 0 || ascii == 13;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool MMSubmit::retroactive() const
{
    return optType[3]->isChecked();
}

void MMSubmit::FillcmbRdate()
{
    // In March 2024 the list is 2020, 2021, 2022 for a retroactive submission and 2023, 2024 for
    // the others; in October 2024 it is 2021, 2022, 2023 and 2024 alone. A year accepted by
    // cmdAdd_Click goes at the end, after these.
    const QDate today = Clock::today();
    const int y = today.year();
    const bool early = today.month() < 9;
    QList<int> years;
    if (retroactive())
        years = early ? QList<int> {y - 4, y - 3, y - 2} : QList<int> {y - 3, y - 2, y - 1};
    else
        years = early ? QList<int> {y - 1, y} : QList<int> {y};
    cmbRdate->clear();
    for (const int year : years)
        cmbRdate->addItem(QString::number(year));
    if (retroactive() && !gMMRetroYear.isEmpty())
        cmbRdate->addItem(gMMRetroYear);
    // A remembered position beyond a list rebuilt in September takes the
    // last year.
    const int index = retroactive() ? gMMRetroYearIndex : gMMYearIndex;
    // A remembered position 1 in a list that now holds one year becomes 0. FillContent applies the
    // same limit.
    cmbRdate->setCurrentIndex(std::min(index, cmbRdate->count() - 1));
}

void MMSubmit::SubOfficerData(long memberID)
{
    if (gRS)
        skipErrors([] { gRS->Close(); });
    // Left open on purpose: cmdDraft_Click looks up the draft's recipient in this recordset, so it
    // must hold all members and not just the officer.
    gRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Members ") + QStringLiteral("ORDER BY Last, First "));
    SubOfficer.id = memberID;
    if (IsEmptyRS(gRS))
        return;
    gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(memberID)});
    if (gRS->NoMatch())
        return;
    SubOfficer.cert = FixedWidth(FieldText(gRS, QStringLiteral("Cert")), kMMCertWidth);
    SubOfficer.rank = FieldText(gRS, QStringLiteral("SquadRank"));
    SubOfficer.name = FieldText(gRS, QStringLiteral("First")) + u' ' + FieldText(gRS, QStringLiteral("Last"));
    SubOfficer.email = FieldText(gRS, QStringLiteral("Email"));
}

void MMSubmit::CheckMTset()
{
    TypeCount.fill(0);
    gMMRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Meritmarks"));
    if (!IsEmptyRS(gMMRS)) {
        for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
            const QString letter = FieldText(gMMRS, QStringLiteral("MM_Prec"));
            // The letters differ, so a record adds to one count at most; one with another letter
            // or none is not counted.
            for (int t = 0; t < 4; ++t) {
                if (letter == QLatin1String(kTypes[t].letter))
                    ++TypeCount[t];
            }
        }
    }
    // Closed because FillContent opens gMMRS again on the records of the chosen type.
    gMMRS->Close();
}

void MMSubmit::FillContent()
{
    // The first use sets today's date; afterwards the global keeps the date from one opening of
    // the dialog to the next.
    if (gMMSubmitDate.isEmpty())
        gMMSubmitDate = todayText();
    DateTxt->setText(gMMSubmitDate);
    if (retroactive()) {
        cmbRdate->setCurrentIndex(std::min(gMMRetroYearIndex, cmbRdate->count() - 1));
        YearText = cmbRdate->currentText();
        // With no year selected the lists and buttons stay as they were, since everything below is
        // left out.
        if (YearText.isEmpty()) {
            MsgBox(QStringLiteral("Select year for retroactive submission"));
            cmbRdate->setFocus();
            return;
        }
    } else {
        cmbRdate->setCurrentIndex(std::min(gMMYearIndex, cmbRdate->count() - 1));
        YearText = cmbRdate->currentText();
    }
    lstSubOff->clear();
    lstSubOff->addItems({QStringLiteral(" Submitting Officer"), u' ' + SubOfficer.rank + u' ' + SubOfficer.name,
        u' ' + SubOfficer.cert, u' ' + SubOfficer.email, QString()});
    // The checked button fixes all four values together. They must be set before the query, which
    // uses TypeLetter, and before the buttons, which are enabled only when the type has records.
    for (int t = 0; t < 4; ++t) {
        if (optType[t]->isChecked()) {
            SubType = t;
            ContentTitle = QString::fromLatin1(kTypes[t].title);
            TypeLetter = QString::fromLatin1(kTypes[t].letter);
            RecordCount = TypeCount[t];
        }
    }
    cmdSubmitWeb->setEnabled(RecordCount != 0);
    cmdDraft->setEnabled(RecordCount != 0);
    try {
        if (gMMRS)
            skipErrors([] { gMMRS->Close(); });
        gMMRS = Opened(gDB).OpenRecordset(MMFileSql(QStringLiteral(" AND MeritMarks.MM_Prec = '") + TypeLetter + QStringLiteral("' ")));
        // FillNameList tests this before calling MoveFirst, so it never moves in an empty
        // recordset.
        SelectionEmpty = IsEmptyRS(gMMRS);
        lstSubOff->addItem(ContentTitle);
        lstSubOff->addItem(QStringLiteral(" Number of records: ") + QString::number(RecordCount));
        FillNameList();
    } catch (const Error&) {
        GeneralError(QStringLiteral("MMprint FillContent, error loading data."));
    }
}

void MMSubmit::FillNameList()
{
    lstNames->clear();
    if (SelectionEmpty || RecordCount == 0)
        return;
    for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
        if (FieldText(gMMRS, QStringLiteral("MM_Prec")) == TypeLetter)
            lstNames->addItem(FieldText(gMMRS, QStringLiteral("Last")) + QStringLiteral(", ")
                + FieldText(gMMRS, QStringLiteral("First")));
    }
}

void MMSubmit::optType_Click(int Index)
{
    if (!Loading) {
        if (Index == 3) {
            // cmbRetro_Click stores the chosen member in gMMSubmitterID before this runs, so the
            // officer's data can be loaded from it.
            if (cmbRetro->currentText() != kRetroHeading) {
                SubOfficerData(gMMSubmitterID);
                cmdAdd->show();
            } else {
                cmdAdd->hide();
                MsgBox(QStringLiteral("Select officer for retroactive submission"));
                // Checking button 0 toggles it, which runs optType_Click(0) inside this call and
                // refills everything for the original type. The return keeps the lists from being
                // filled a second time.
                optType[0]->setChecked(true);
                return;
            }
        } else {
            SubOfficerData(gMMOfficerID);
            cmdAdd->hide();
        }
    }
    FillcmbRdate();
    FillContent();
}

void MMSubmit::cmbRetro_Click()
{
    if (Loading)
        return;
    const int at = cmbRetro->currentIndex();
    // The heading yields 0, and so does a position outside RetroIDs.
    gMMSubmitterID = at >= 0 && at < static_cast<int>(RetroIDs.size()) ? RetroIDs[at] : 0;
    // Checking a button that is already checked emits no toggled signal, so a change of officer
    // within the retroactive type has to call the handler directly.
    if (retroactive()) {
        optType_Click(3);
    } else {
        optType[3]->setChecked(true);
    }
}

void MMSubmit::cmbRdate_Click()
{
    if (Loading)
        return;
    (retroactive() ? gMMRetroYearIndex : gMMYearIndex) = cmbRdate->currentIndex();
    FillContent();
}

void MMSubmit::cmdAdd_Click()
{
    QString prompt = QStringLiteral("The list contains those dates that are within the limits") + u'\n'
        + QStringLiteral("defined in the Operations Manual.") + u'\n'
        + QStringLiteral("In the past, occasional exceptions have been made.") + u'\n'
        + QStringLiteral("To add a date to the list enter 4 digit year below.") + u'\n'
        + QStringLiteral("Then select it from the list for the submission.");
    // Asks until a year is accepted or the answer is empty. A refused year returns as the next
    // prompt, such as "1850 is not a valid date."
    for (;;) {
        gMMRetroYear = InputBox(prompt, QStringLiteral("Retroactive Submission Date"));
        if (gMMRetroYear.isEmpty())
            return;
        const QString why = refusal(gMMRetroYear);
        if (why.isEmpty())
            break;
        prompt = gMMRetroYear + why;
    }
    // Puts the accepted year at the end of the list but selects the remembered position, so the
    // user still has to pick the new year.
    FillcmbRdate();
}

void MMSubmit::cmdToday_Click()
{
    gMMSubmitDate = todayText();
    DateTxt->setText(gMMSubmitDate);
}

void MMSubmit::DateTxt_GotFocus()
{
    QString text = DateTxt->text();
    // While the box has the focus it holds bare digits; the separators return on Enter or when the
    // focus leaves.
    DigitsOnly(text);
    DateTxt->setText(text);
}

void MMSubmit::DateTxt_KeyPress(int& KeyAscii)
{
    // Enter formats the digits and makes the result the submission date; other keys pass through
    // the digit filter.
    if (KeyAscii == 13) {
        QString text = DateTxt->text();
        DigitsToDate(text);
        DateTxt->setText(text);
        gMMSubmitDate = text;
        return;
    }
    KeyDigits(KeyAscii, false);
}

void MMSubmit::DateTxt_LostFocus()
{
    QString text = DateTxt->text();
    // Six characters are taken as a complete date without separators, such as 031524. Text of
    // another length is replaced by the last stored date.
    if (text.size() == 6) {
        DigitsToDate(text);
        DateTxt->setText(text);
    } else {
        DateTxt->setText(gMMSubmitDate);
    }
}

void MMSubmit::cmdSubmitWeb_Click()
{
    const QString email = Draft ? DraftEmail : SubOfficer.email;
    const bool draft = Draft;
    // The draft mark holds for one call. It is cleared before the first return, so a draft that is
    // broken off cannot turn the next official submission into a draft.
    Draft = false;
    // The page receives the MM password: only over https, checked before
    // the password is asked for.
    const QString page = draft ? gMMReviewURL : gMMSubmitURL;
    if (!SecureAddress(page)) {
        MsgBox(InsecureAddressText(page), vbExclamation, QStringLiteral("Upload MM Submission"));
        return;
    }
    if (!draft && email.isEmpty()) {
        MsgBox(QStringLiteral("Cannot submit without submitting officer's email address"));
        return;
    }
    // Asked for only while gUserMM is blank, so later submissions reuse the password. If it cannot
    // be saved the user is told, and this submission goes on with the copy in memory.
    if (gUserMM.trimmed().isEmpty()) {
        QString typed = PasswordBox(QStringLiteral("Enter password for electronic submission of merit mark recommendations."),
            QStringLiteral("MM Password"));
        if (typed.isEmpty()) {
            MsgBox(QStringLiteral("Cannot submit without MM password"));
            return;
        }
        FixPassword(typed);
        // Padded to the fixed width here, which is why each use below trims it.
        gUserMM = FixedWidth(typed, 8);
        if (!SaveSecret(gAppName, gDBSection, QStringLiteral("UserMM"), gUserMM.trimmed()))
            MsgBox(keyringNotice(), vbInformation);
    }
    // Comes before the clipboard and the browser, so the user is not sent to the web page when the
    // file could not be written.
    if (!MakeMMSubmitFile()) {
        MsgBox(QStringLiteral("The submission file could not be written, so nothing was submitted.") + u'\n'
                + gMMSubmitPath,
            vbExclamation);
        return;
    }
    QString org;
    if (gUnitName == QStringLiteral("MM Only")) {
        org = gMMOrgNum.trimmed();
        if (org.isEmpty()) {
            MsgBox(QStringLiteral("Must have a reporting committee. Return to MM grid and click menu 'Change SO'"));
            return;
        }
    } else {
        // Squadron 123 is sent as "0123"; a number of four digits or more is left as it is.
        org = QString::number(gSquadNo).rightJustified(4, u'0');
    }
    Clipboard::Clear();
    Clipboard::SetText(gMMSubmitPath);
    // Values that can hold spaces or an ampersand are encoded, so that they cannot break up the
    // query; the record count is plain digits.
    const QString query = QStringLiteral("OrgNum=") + URLEncode(org) + QStringLiteral("&Email=")
        + URLEncode(email) + QStringLiteral("&FileName=") + URLEncode(gMMSubmitPath)
        + QStringLiteral("&SubCert=") + URLEncode(SubOfficer.cert) + QStringLiteral("&SubName=")
        + URLEncode(SubOfficer.rank + u' ' + SubOfficer.name) + QStringLiteral("&MMYear=")
        + URLEncode(YearText.trimmed()) + QStringLiteral("&PassWord=") + URLEncode(gUserMM.trimmed())
        + QStringLiteral("&SubType=") + URLEncode(TypeLetter) + QStringLiteral("&RecCount=")
        + QString::number(RecordCount);
    MsgBox(QStringLiteral("The path to the MM file is on the clipboard.") + u'\n' + u'\n' + gMMSubmitPath + u'\n' + u'\n'
            + QStringLiteral("On the web page click 'Browse' or 'Choose File'.") + u'\n'
            + QStringLiteral("Select the Windows 'File name' box.") + u'\n'
            + QStringLiteral("Right click in it and select 'paste'") + u'\n'
            + QStringLiteral("Click 'Open' to transfer file path, then click 'Submit'"),
        vbInformation);
    const QString address = WebAddress(page + query);
    if (address.isEmpty()) {
        MsgBox(QStringLiteral("Cannot open browser: only http and https web addresses are opened."), vbExclamation,
            QStringLiteral("Upload MM Submission"));
        return;
    }
    // The address carries the MM password: never on a command line.
    OpenInBrowser(address, true, QStringLiteral("Upload MM Submission"));
}

void MMSubmit::cmdDraft_Click()
{
    // NameIDs counts from 1, so the combo's index goes up by one. With nothing selected the index
    // is -1, the entry 0 and the id 0.
    const int entry = cmbName->currentIndex() + 1;
    const long id = entry > 0 && entry < static_cast<int>(NameIDs.size()) ? NameIDs[entry] : 0;
    // The officer's own address stands unless another member is chosen, found in gRS and has an
    // email.
    DraftEmail = SubOfficer.email;
    if (id != SubOfficer.id && !IsEmptyRS(gRS)) {
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(id)});
        if (!gRS->NoMatch() && !FieldText(gRS, QStringLiteral("Email")).isEmpty())
            DraftEmail = FieldText(gRS, QStringLiteral("Email"));
    }
    // Set just before the call, which reads it together with DraftEmail and clears it. The draft
    // then follows the path of an official submission, with the review page and this address in
    // place of the official ones.
    Draft = true;
    cmdSubmitWeb_Click();
}

void MMSubmit::cmdClose_Click()
{
    hide();
}

} // namespace kb
