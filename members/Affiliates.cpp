// The affiliate editor: its rows, loading and showing an affiliate, the
// commands, the four lists, the affiliation names, the certificate check
// and the save.
#include "members/Affiliates.h"

#include "core/ColorTable.h"
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/PaintBack.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "education/RankPick.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace kb {

namespace {

constexpr long kHelpTopic = 14;
constexpr int kGridTop = 900;

struct FieldRow {
    const char* caption;
    const char* column;
};

// Rows 1 to 18.
constexpr FieldRow kRows[] = {{"Affiliation", "OtherMember"}, {"Last Name", "Last"}, {"First Name", "First"},
    {"Certificate Number", "Cert"}, {"District", "District"}, {"Squadron", "Squadron"},
    {"Squadron Rank", "SquadRank"}, {"Grade", "Grade"}, {"Member Sex", "Memsex"}, {"Address", "Address"},
    {"Address 2", "Address2"}, {"City", "City"}, {"State", "State"}, {"Zip Code", "Zip"},
    {"Home Phone", "Phone"}, {"Email Address", "Email"}, {"Squadron 1", "Squad1"}, {"Squadron 2", "Squad2"}};

FixedText& editField(int row)
{
    return gMemEdit.*MemberFieldNamed(QString::fromLatin1(kRows[row - 1].column)).text;
}

const QString kAllAffiliates = QStringLiteral("SELECT * FROM Members  WHERE OtherMember IS NOT Null ");
const QString kNameOrder = QStringLiteral("ORDER BY Last, First ");

} // namespace

Affiliates::Affiliates(QWidget* parent)
    : RecordEditor(QStringLiteral("Affiliates"), QStringLiteral("Update Affiliates"), QStringLiteral("Affiliates"),
        kHelpTopic, kFirstRow, kLastRow, parent)
{
    setButton(0, QStringLiteral("<Roster"), {});
    setButton(1, QStringLiteral("First"), {});
    setButton(2, QStringLiteral("Next"), {});
    setButton(3, QStringLiteral("Prior"), {});
    setButton(4, QStringLiteral("Last"), {});
    setButton(8, QStringLiteral("Find A"), {});
    setButton(9, QStringLiteral("New"), {});
    setButton(5, QStringLiteral("Edit"), {});
    setButton(6, QStringLiteral("OK"), {});
    setButton(7, QStringLiteral("Cancel"), {});
    setFixedHeight(toPixelsY(5805));
    buildFrames({{&Frame3, "Finish", 750, {0}}, {&Frame2, "Navigation", 2700, {1, 2, 3, 4, -1, 8}},
                    {&Frame1, "Edit", 2100, {9, 5, 6, 7}}},
        0);
    // The note stands above the grid, not in a frame.
    Frame1->layout()->removeWidget(Label1);
    Label1->setParent(this);
    Label1->setWordWrap(true);
    QFont note = Label1->font();
    note.setPixelSize(9);
    Label1->setFont(note);
    Label1->setGeometry(toPixelsX(50), 0, toPixelsX(6800), toPixelsY(kGridTop));
    Label1->setVisible(true);
    for (QComboBox** combo : {&Combo1, &Combo2, &Combo3, &Combo4}) {
        *combo = new QComboBox(this);
        watchList(*combo);
    }
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    for (int i = 0; i < static_cast<int>(Button1.size()); ++i)
        connect(Button1[i], &QPushButton::clicked, this, [this, i] { Button1_Click(i); });
    Form_Load();
}

void Affiliates::reopenAffiliates(const QString& sql)
{
    if (NavRS)
        skipErrors([this] { NavRS->Close(); });
    NavRS = gDB->OpenRecordset(sql);
    NoRecords = IsEmptyRS(NavRS);
    Frame2->setEnabled(!NoRecords);
    Button1[5]->setEnabled(!NoRecords);
}

void Affiliates::Form_Load()
{
    setHourglass(true);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    try {
        QString sql = kAllAffiliates;
        if (gSquadFilterNo > 0)
            sql += QStringLiteral("AND Squadron = '") + QString::number(gSquadFilterNo) + QStringLiteral("' ");
        reopenAffiliates(sql + kNameOrder);
        FillGrid();
        AffilScan();
        FillCombo1();
        FillCombo3();
        FillCombo4();
        Label1->setText(QStringLiteral(
            "Names may be added to the datbase as affiliates. They can have any relationship required.\n"
            "If the preselected affiliations are unsuitable, type in another such as 'Family' or 'Advertiser'.\n"
            "Such personal records can be very useful for making mailing labels.\n"
            "These records will NOT be included in any data upload to HQ nor updated by HQ download."));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Affiliates, form load"));
        setHourglass(false);
        return;
    }
    EditText->setVisible(false);
    Grid->setRow(kFirstRow);
    Button1[6]->setEnabled(false);
    Button1[7]->setEnabled(false);
    HScroll1_Change();
    for (QComboBox* list : {Combo1, Combo2, Combo4})
        list->setVisible(false);
    gBDUflagged = false;
    EditMode = false;
    setHourglass(false);
}

void Affiliates::FieldName()
{
    for (int row = kFirstRow; row <= kLastRow; ++row)
        captionRow(row, QString::fromLatin1(kRows[row - 1].caption));
}

bool Affiliates::openSquadrons(int view, long district, const QString& missingText)
{
    if (gSquadRS)
        skipErrors([] { gSquadRS->Close(); });
    gSquadRS.reset();
    QString sql;
    BuildMemberSQL(view, sql, {}, district);
    bool empty = true;
    // A reference table that is missing is as good as an empty one here.
    skipErrors([&] {
        gSquadRS = gRefDB->OpenRecordset(sql);
        empty = IsEmptyRS(gSquadRS);
    });
    if (!empty)
        return true;
    if (!missingText.isEmpty())
        MsgBox(missingText + gRefDBPath, vbOKOnly | vbInformation);
    if (gSquadRS)
        skipErrors([] { gSquadRS->Close(); });
    gSquadRS.reset();
    return false;
}

void Affiliates::FillGrid()
{
    Grid->Clear();
    Grid->setVisible(false);
    Ready = false;
    if (!NoRecords) {
        skipErrors([this] {
            if (gMemID != 0)
                NavRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(gMemID)});
            if (gMemID == 0 || NavRS->NoMatch()) {
                NavRS->MoveFirst();
                gMemID = NavRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
            }
        });
        // The affiliate is read from its own row, whatever the roster shows.
        skipErrors([] { LoadMemberById(gMemID); });
    }
    const bool squadrons = openSquadrons(3, 0, {});
    Grid->setRows(kLastRow + 1);
    Grid->setFixedRows(1);
    for (int col : {0, 1}) {
        Grid->setRow(0);
        Grid->setCol(col);
        Grid->setText(col == 0 ? QStringLiteral("DESCRIPTION") : QStringLiteral("RECORD CONTENT"));
        Grid->setCellAlignment(col == 0 ? flexAlignRightCenter : flexAlignLeftBottom);
        Grid->setCellFontBold(true);
        Grid->setCellForeColor(0x0000FF);
    }
    FieldName();
    if (!NoRecords) {
        for (int row = kFirstRow; row <= kLastRow; ++row) {
            QString value = (gMemOrig.*MemberFieldNamed(QString::fromLatin1(kRows[row - 1].column)).text).trimmed();
            if (row == rowAffiliation)
                AffilShown = value;
            if (row == rowDistrict)
                DistrictNo = static_cast<long>(Val(value));
            if (row == rowSquadron) {
                const long number = static_cast<long>(Val(value));
                value.clear();
                if (squadrons) {
                    skipErrors([&] {
                        gSquadRS->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(number)});
                        if (!gSquadRS->NoMatch())
                            value = FieldText(gSquadRS, QStringLiteral("Squad_Name"));
                    });
                }
                SquadShown = value;
            }
            if (row == rowPhone && value == QLatin1String("000 000-0000"))
                value.clear();
            valueRow(row, value);
        }
    }
    placeGrid(kGridTop);
    Ready = true;
    Grid->setVisible(true);
}

void Affiliates::setEditButtons()
{
    for (int i : {0, 1, 2, 3, 4, 5, 8, 9})
        Button1[i]->setEnabled(false);
    Button1[6]->setEnabled(true);
    Button1[7]->setEnabled(true);
    setTabOrderAll(false);
    Grid->setCol(1);
}

void Affiliates::setViewMode()
{
    EditMode = false;
    EditText->setVisible(false);
    for (int i : {0, 1, 2, 3, 4, 5, 8, 9})
        Button1[i]->setEnabled(true);
    Button1[5]->setEnabled(!NoRecords);
    Frame2->setEnabled(!NoRecords);
    Button1[6]->setEnabled(false);
    Button1[7]->setEnabled(false);
    setTabOrderAll(true);
}

void Affiliates::Button1_Click(int Index)
{
    int enter = 13;
    switch (Index) {
    case 0:
        hide();
        break;
    case 5:
        EditMode = true;
        NewRecord = false;
        setEditButtons();
        if (Grid->Row() < kFirstRow)
            Grid->setRow(kFirstRow);
        Grid_KeyPress(enter);
        break;
    case 9:
        NewRecord = true;
        EditMode = true;
        gFillsStale = true;
        ClearMemberRecord(gMemEdit);
        ClearMemberRecord(gMemOrig);
        for (int row = kFirstRow; row <= kLastRow; ++row)
            Grid->setTextMatrix(row, 1, QString());
        DistrictNo = 0;
        AffilShown.clear();
        SquadShown.clear();
        Grid->setRow(rowAffiliation);
        setEditButtons();
        Grid_KeyPress(enter);
        break;
    case 6: {
        // The open editor's value goes into the row it was opened on.
        const int row = EditRow;
        if (EditMode)
            commitOpenEditor();
        EditText->setVisible(false);
        QString cert = TrimBlanks(Grid->TextMatrix(rowCert, 1));
        if (!cert.isEmpty()) {
            CheckNewCert(cert);
            if (cert.isEmpty())
                Grid->setTextMatrix(rowCert, 1, QString());
        }
        NewAffilRecord();
        setViewMode();
        hideLists();
        Grid->setRow(std::max(row, static_cast<int>(kFirstRow)));
        Grid->setTabStop(true);
        AffilScan();
        FillCombo3();
        break;
    }
    case 7: {
        const int row = Grid->Row();
        setViewMode();
        FillGrid();
        hideLists();
        Grid->setRow(std::max(row, static_cast<int>(kFirstRow)));
        Grid->setTabStop(true);
        break;
    }
    default:
        Navigate(Index);
        break;
    }
}

void Affiliates::CheckNewCert(QString& cert)
{
    // Every member counts, not only those the roster shows; the affiliate's
    // own row does not.
    skipErrors([&] {
        const jet::RecordsetPtr rs
            = gDB->OpenRecordset(QStringLiteral("SELECT Mem_ID, Cert, Last, First FROM Members"));
        const long self = NewRecord ? 0 : gMemID;
        rs->FindFirst(QStringLiteral("Cert = ? AND Mem_ID <> ?"), {cert, QVariant::fromValue(self)});
        if (!rs->NoMatch()) {
            if (NewRecord)
                MsgBox(QStringLiteral("Duplicate Certificate Number"), vbOKOnly | vbQuestion);
            else
                MsgBox(QStringLiteral("Duplicate Certificate Number: ") + FieldText(rs, QStringLiteral("Last"))
                        + QStringLiteral(", ") + FieldText(rs, QStringLiteral("First")),
                    vbOKOnly | vbQuestion);
            cert.clear();
        }
        rs->Close();
    });
}

void Affiliates::NewAffilRecord()
{
    Grid->setVisible(false);
    Ready = false;
    CopyMemberToEdit();
    Incomplete = false;
    bool associate = false;
    // Neither district nor squadron changed: the stored number stays, one
    // the squadron table lacks included, and so does the merit-mark row's.
    bool squadronKept = false;
    QString squadName;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        skipErrors([&] {
            QString cell = Grid->TextMatrix(row, 1);
            switch (row) {
            case rowAffiliation:
                if (TrimBlanks(cell).isEmpty())
                    cell = QStringLiteral("Other");
                gMemEdit.OtherMember = cell;
                associate = gMemEdit.OtherMember.trimmed() == QLatin1String("Associate Member");
                break;
            case rowDistrict:
            case rowGrade:
                editField(row) = TrimBlanks(cell);
                break;
            case rowSquadron: {
                squadronKept = !NewRecord && showsLoaded(row) && showsLoaded(rowDistrict);
                QString number = squadronKept ? gMemOrig.Squadron.trimmed() : QString();
                if (!squadronKept && openSquadrons(2, static_cast<long>(Val(Grid->TextMatrix(rowDistrict, 1))), {})) {
                    for (gSquadRS->MoveFirst(); !gSquadRS->EOF_(); gSquadRS->MoveNext()) {
                        if (FieldText(gSquadRS, QStringLiteral("Squad_Name")) == TrimBlanks(cell)) {
                            number = FieldText(gSquadRS, QStringLiteral("Squad_No"));
                            break;
                        }
                    }
                }
                if (!squadronKept)
                    gMemEdit.Squadron = number;
                if (associate && number.isEmpty()) {
                    Grid->setTextMatrix(row, 1, QString());
                    Incomplete = true;
                }
                squadName = TrimBlanks(Grid->TextMatrix(row, 1));
                break;
            }
            case rowZip:
                // A cell that shows what was loaded keeps the stored value.
                if (!NewRecord && showsLoaded(row))
                    break;
                DigitsOnly(cell);
                FormatZip(cell);
                Grid->setTextMatrix(row, 1, cell);
                gMemEdit.Zip = cell;
                break;
            case rowPhone:
                if (!NewRecord && showsLoaded(row))
                    break;
                DigitsOnly(cell);
                FormatPhone(cell);
                Grid->setTextMatrix(row, 1, cell);
                gMemEdit.Phone = cell;
                break;
            case rowEmail:
                if (TrimBlanks(cell).isEmpty())
                    gMemEdit.Email = QString();
                else if (IsEmailValid(cell))
                    gMemEdit.Email = cell;
                else
                    BadEmailMsg();
                break;
            default:
                editField(row) = cell;
                if (associate && (row == 2 || row == rowCert) && TrimBlanks(cell).isEmpty())
                    Incomplete = true;
                break;
            }
        });
    }
    gMemEdit.BDUchange = false;
    if (Incomplete) {
        MsgBox(QStringLiteral("Incomplete record:\nThe record can be entered as it is, but for a merit mark\n"
                              " recommendation it must have Last Name, Cert No. and Squadron."),
            vbOKOnly | vbQuestion);
        Incomplete = false;
    }
    const bool stored = WriteMemberById(NewRecord ? 0 : gMemID, kSectionFull);
    if (stored && !NewRecord && !squadronKept) {
        // The merit-mark row carries the squadron chosen in this edit.
        skipErrors([&] {
            gMMRS = gDB->OpenRecordset(
                QStringLiteral("SELECT MM_Squadron FROM MeritMarks WHERE Mem_ID = ") + QString::number(gMemOrig.Mem_ID));
            if (!IsEmptyRS(gMMRS)) {
                gMMRS->Edit();
                gMMRS->Fields(QStringLiteral("MM_Squadron")) = squadName.isEmpty() ? QVariant() : QVariant(squadName);
                gMMRS->Update();
            }
        });
        if (gMMRS)
            skipErrors([] { gMMRS->Close(); });
    }
    if (stored)
        gAffilChanged = true;
    skipErrors([this] { reopenAffiliates(kAllAffiliates + kNameOrder); });
    FillGrid();
    Grid->setTabStop(true);
    Grid->setVisible(true);
    Grid->SetFocus();
    EditText->setVisible(false);
    Ready = true;
}

void Affiliates::AffilScan()
{
    AffilNames.clear();
    try {
        const jet::RecordsetPtr reference
            = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Affiliates ORDER BY AF_Ref"));
        for (; !reference->EOF_(); reference->MoveNext())
            AffilNames << FieldText(reference, QStringLiteral("AF_Desc"));
        reference->Close();
        const jet::RecordsetPtr used = gDB->OpenRecordset(
            QStringLiteral("SELECT OtherMember FROM Members WHERE OtherMember IS NOT NULL"));
        for (; !used->EOF_(); used->MoveNext()) {
            const QString name = FieldText(used, QStringLiteral("OtherMember"));
            if (!name.isEmpty() && !AffilNames.contains(name))
                AffilNames << name;
        }
        used->Close();
    } catch (const Error& e) {
        MsgBox(QString::number(e.Number()) + e.Description());
    }
    Ready = false;
}

void Affiliates::FillCombo1()
{
    try {
        if (!openSquadrons(3, 0, QStringLiteral("Cannot find District data. Replace file ")))
            return;
        Combo1->clear();
        Combo1->addItem(QString());
        long last = -1;
        for (gSquadRS->MoveFirst(); !gSquadRS->EOF_(); gSquadRS->MoveNext()) {
            const long district = static_cast<long>(Val(FieldText(gSquadRS, QStringLiteral("Squad_District"))));
            if (district != last)
                Combo1->addItem(u' ' + QString::number(district));
            last = district;
        }
        gSquadRS->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Affiliates, FillCombo1"));
        skipErrors([] { gSquadRS->Close(); });
    }
}

void Affiliates::FillCombo2()
{
    try {
        const long district = static_cast<long>(Val(Grid->TextMatrix(rowDistrict, 1)));
        if (!openSquadrons(2, district, QStringLiteral("Cannot find squadron data. Replace file ")))
            return;
        Combo2->clear();
        Combo2->addItem(QString());
        for (gSquadRS->MoveFirst(); !gSquadRS->EOF_(); gSquadRS->MoveNext())
            Combo2->addItem(FieldText(gSquadRS, QStringLiteral("Squad_Name")));
        gSquadRS->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("Affiliates, FillCombo2"));
        skipErrors([] { gSquadRS->Close(); });
    }
}

void Affiliates::FillCombo3()
{
    QStringList names = AffilNames;
    names.sort(Qt::CaseInsensitive);
    Combo3->clear();
    Combo3->addItem(QString());
    Combo3->addItems(names);
    Combo3->setCurrentIndex(0);
}

void Affiliates::FillCombo4()
{
    FillRankList(Combo4);
}

std::vector<QComboBox*> Affiliates::lists() const
{
    return {Combo1, Combo2, Combo3, Combo4};
}

QComboBox* Affiliates::listOf(int row) const
{
    switch (row) {
    case rowAffiliation:
        return Combo3;
    case rowDistrict:
        return Combo1;
    case rowSquadron:
        return Combo2;
    case rowRank:
        return Combo4;
    default:
        return nullptr;
    }
}

bool Affiliates::openList(int row, QComboBox* list)
{
    int at = -1;
    switch (row) {
    case rowAffiliation:
        for (int i = 0; i < list->count() && at < 0; ++i) {
            if (TrimBlanks(list->itemText(i)) == TrimBlanks(AffilShown))
                at = i;
        }
        if (at < 0) {
            list->setCurrentIndex(list->count() - 1);
            list->setEditText(TrimBlanks(AffilShown));
            return true;
        }
        break;
    case rowDistrict:
        at = list->findText(u' ' + QString::number(DistrictNo), Qt::MatchExactly);
        break;
    case rowSquadron:
        if (DistrictNo == 0)
            return false;
        FillCombo2();
        for (int i = 0; i < list->count() && at < 0; ++i) {
            if (TrimBlanks(list->itemText(i)) == TrimBlanks(SquadShown))
                at = i;
        }
        break;
    case rowRank:
        gRankAbr = Grid->TextMatrix(row, 1);
        at = list->findText(gRankAbr, Qt::MatchExactly | Qt::MatchCaseSensitive);
        break;
    default:
        break;
    }
    list->setCurrentIndex(at >= 0 ? at : 0);
    return true;
}

void Affiliates::filterKey(int row, int& KeyAscii)
{
    switch (row) {
    case rowCert:
        KeyCertChar(KeyAscii, EditText->text());
        break;
    case rowGrade:
    case rowSex:
    case 13:
        KeyUpper(KeyAscii);
        break;
    case rowZip:
    case rowPhone:
        KeyDigits(KeyAscii, false);
        break;
    default:
        break;
    }
}

void Affiliates::checkKey(int row)
{
    QString text = TrimBlanks(EditText->text());
    switch (row) {
    case rowCert:
        if (EditText->text().size() > 7)
            EditText->setText(EditText->text().left(7));
        break;
    case rowGrade:
        if (text == QLatin1String("P") || text == QLatin1String("N"))
            text += u' ';
        else if (text == QLatin1String("A"))
            text = QStringLiteral("AP");
        else if (text == QLatin1String("J"))
            text = QStringLiteral("JN");
        else if (text != QLatin1String("S") && text != QLatin1String("SN"))
            text.clear();
        EditText->setText(text);
        break;
    case rowSex:
        if (text != QLatin1String("F") && text != QLatin1String("M"))
            EditText->clear();
        break;
    default:
        return;
    }
    EditText->setCursorPosition(static_cast<int>(EditText->text().size()));
}

void Affiliates::completeText(int row, QString& text)
{
    if (row == rowZip)
        FormatZip(text);
    else if (row == rowPhone)
        FormatPhone(text);
}

void Affiliates::gotFocus(int row)
{
    if (row == rowZip || row == rowPhone) {
        QString text = EditText->text();
        DigitsOnly(text);
        EditText->setText(text);
    }
}

void Affiliates::listPicked(QComboBox* list)
{
    if (list == Combo1)
        DistrictNo = static_cast<long>(Val(list->currentText()));
    else if (list == Combo2)
        SquadShown = list->currentText().left(23);
    else if (list == Combo3)
        AffilShown = list->currentText().left(20);
}

void Affiliates::Paintcontrols()
{
    PaintEditor({Label1});
}

} // namespace kb
