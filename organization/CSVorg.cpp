// The organization CSV export: the form, its lists and the writing of the
// file.
#include "organization/CSVorg.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/OrgPaint.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "organization/OrgJobFile.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kb {

namespace {

const QStringList kOrgEntries {QStringLiteral("Org: Level(SDN)"), QStringLiteral("Org: Department"),
    QStringLiteral("Org: Committee"), QStringLiteral("Org: Position")};

const QStringList kLocations {QStringLiteral("Roster"), QStringLiteral("Grade"), QStringLiteral("History"),
    QStringLiteral("Comm"), QStringLiteral("Boats"), QStringLiteral("User"), QStringLiteral("Misc")};

// Captions that say nothing outside the program's own grids.
const QStringList kNeverListed {QStringLiteral("DA"), QStringLiteral("H/A"), QStringLiteral("NN Prf"),
    QStringLiteral("< Test"), QStringLiteral("OK"), QStringLiteral("Org.Sqd"), QStringLiteral("Org.Dst"),
    QStringLiteral("Pre.Sqd"), QStringLiteral("Pre.Dst"), QStringLiteral("Last BDU"), QStringLiteral("Last HQ"),
    QStringLiteral("Type / Status Desc."), QStringLiteral("Type / Status Code"), QStringLiteral("Prim.Cert")};

QPushButton* listButton(const QString& caption, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    return button;
}

// A zip code without an empty "-0000" and without the placeholders the
// headquarters roster uses for none.
QString cleanZip(const QString& value)
{
    QString zip = value.endsWith(QLatin1String("0000")) ? value.left(5) : value;
    if (zip.startsWith(QLatin1String("00000")) || zip.startsWith(QLatin1String("99999")))
        return {};
    return zip;
}

} // namespace

CSVorg::CSVorg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CSVorg"));
    setWindowTitle(QStringLiteral("Make CSV File"));
    buildControls();
    connectControls();
    Form_Load();
}

CSVorg::~CSVorg()
{
    Form_Unload();
}

void CSVorg::buildControls()
{
    FrameLevel = new QGroupBox(QStringLiteral("Job Level"), this);
    chkSort = new QCheckBox(QStringLiteral("Sort SDN first"), FrameLevel);
    chkSort->setChecked(true);
    auto* level = new QVBoxLayout(FrameLevel);
    level->addWidget(chkSort);
    const QString levels[] = {
        QStringLiteral("Squadron"), QStringLiteral("District"), QStringLiteral("National"), QStringLiteral("All")};
    for (int i = 0; i < 4; ++i) {
        optLevel[i] = new QRadioButton(levels[i], FrameLevel);
        level->addWidget(optLevel[i]);
    }
    FrameType = new QGroupBox(QStringLiteral("File Type"), this);
    chkAffil = new QCheckBox(QStringLiteral("No Affiliates"), FrameType);
    chkAffil->setToolTip(QStringLiteral("Omit affiliated members"));
    chkAll = new QCheckBox(QStringLiteral("Include All"), FrameType);
    chkAll->setToolTip(QStringLiteral("Include all members in file"));
    chkHeaders = new QCheckBox(QStringLiteral("Incl. Headers"), FrameType);
    chkHeaders->setToolTip(QStringLiteral("Include field names as column headers"));
    chkHeaders->setChecked(true);
    optSort[0] = new QRadioButton(QStringLiteral("Organization"), FrameType);
    optSort[0]->setToolTip(QStringLiteral("Members with job assignments, order by Dept/Comm/Pos ."));
    optSort[1] = new QRadioButton(QStringLiteral("Member Name"), FrameType);
    optSort[1]->setToolTip(QStringLiteral("Order by name"));
    optSort[0]->setChecked(true);
    auto* type = new QVBoxLayout(FrameType);
    for (QWidget* w : std::initializer_list<QWidget*> {chkAffil, chkAll, chkHeaders, optSort[0], optSort[1]})
        type->addWidget(w);

    FrameAvailable = new QGroupBox(QStringLiteral("Available Data"), this);
    List1 = new QListWidget(FrameAvailable);
    (new QVBoxLayout(FrameAvailable))->addWidget(List1);
    FrameSelected = new QGroupBox(QStringLiteral("Selected Data"), this);
    List2 = new QListWidget(FrameSelected);
    (new QVBoxLayout(FrameSelected))->addWidget(List2);
    for (QListWidget* list : {List1, List2})
        list->setMinimumSize(toPixelsX(2800), toPixelsY(3600));
    cmdRight = listButton(QStringLiteral("\u2192"), QStringLiteral("Add selected field"), this);
    cmdLeft = listButton(QStringLiteral("\u2190"), QStringLiteral("Remove selected field"), this);
    cmdSelAll = listButton(QStringLiteral("ADD ALL"), QStringLiteral("Select all"), this);
    cmdDelAll = listButton(QStringLiteral("REM ALL"), QStringLiteral("Remove all"), this);
    cmdUp = listButton(QStringLiteral("\u2191"), QStringLiteral("Move selected field up"), this);
    cmdDown = listButton(QStringLiteral("\u2193"), QStringLiteral("Move selected field down"), this);
    cmdMake = listButton(QStringLiteral("Save"), QString(), this);
    cmdClose = listButton(QStringLiteral("Close"), QString(), this);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {cmdRight, cmdLeft, cmdSelAll, cmdDelAll})
        moves->addWidget(b);
    moves->addStretch();
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(cmdUp);
    order->addWidget(cmdDown);
    order->addStretch();
    auto* options = new QVBoxLayout;
    options->addWidget(FrameLevel);
    options->addWidget(FrameType);
    options->addStretch();
    options->addWidget(cmdMake);
    options->addWidget(cmdClose);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(options);
    outer->addWidget(FrameAvailable, 1);
    outer->addLayout(moves);
    outer->addWidget(FrameSelected, 1);
    outer->addLayout(order);
}

void CSVorg::connectControls()
{
    for (int i = 0; i < 4; ++i)
        connect(optLevel[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optLevel_Click(i);
        });
    for (int i = 0; i < 2; ++i)
        connect(optSort[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSort_Click(i);
        });
    const auto click = [this](QPushButton* button, void (CSVorg::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(cmdRight, &CSVorg::cmdRight_Click);
    click(cmdLeft, &CSVorg::cmdLeft_Click);
    click(cmdSelAll, &CSVorg::cmdSelAll_Click);
    click(cmdDelAll, &CSVorg::cmdDelAll_Click);
    click(cmdUp, &CSVorg::cmdUp_Click);
    click(cmdDown, &CSVorg::cmdDown_Click);
    click(cmdMake, &CSVorg::cmdMake_Click);
    click(cmdClose, &CSVorg::cmdClose_Click);
}

void CSVorg::Form_Load()
{
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
    } catch (const Error&) {
        GeneralError(QStringLiteral("CSV org., form load"));
    }
    optLevel[gUnitName == QLatin1String("District") ? 1 : 0]->setChecked(true);
    LoadFields();
    cmdMake->setEnabled(false);
    optSort_Click(0);
}

void CSVorg::Form_Unload()
{
    for (jet::RecordsetPtr* rs : {&fieldRS_, &squadRS_})
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    if (gDB)
        skipErrors([] { gDB->Close(); });
}

void CSVorg::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, 22);
}

void CSVorg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSVorg::cmdClose_Click()
{
    hide();
}

void CSVorg::Paintcontrols()
{
    const bool fromGrid = gFormResult == QLatin1String("O");
    const long back = fromGrid ? gColorControlBack : gColorDialogBack;
    const long caption = fromGrid ? gColorText : 0;
    PaintBackground(this, back);
    for (QGroupBox* frame : {FrameLevel, FrameType, FrameAvailable, FrameSelected})
        PaintFrame(frame, back, caption);
    for (QWidget* w : std::initializer_list<QWidget*> {chkSort, chkAffil, chkAll, chkHeaders, optLevel[0], optLevel[1],
             optLevel[2], optLevel[3], optSort[0], optSort[1]})
        PaintBackground(w, back);
    for (QPushButton* b : {cmdRight, cmdLeft, cmdSelAll, cmdDelAll, cmdUp, cmdDown, cmdMake, cmdClose})
        PaintButton(b, back);
}

// ------------------------------------------------------------------ lists

void CSVorg::LoadFields()
{
    FillList1();
}

void CSVorg::FillList1()
{
    List1->clear();
    List1->addItems(kOrgEntries);
    try {
        for (const QString& location : kLocations) {
            const jet::RecordsetPtr rows = gDB->OpenRecordset(
                QStringLiteral("SELECT UserFieldName FROM FieldNames WHERE GridLocation = '") + location
                    + QStringLiteral("' ORDER BY GridOrder"),
                jet::dbOpenSnapshot);
            for (; !rows->EOF_(); rows->MoveNext()) {
                const QString caption = FieldText(rows, QStringLiteral("UserFieldName"));
                if (!caption.isEmpty() && !kNeverListed.contains(caption))
                    List1->addItem(caption);
            }
            rows->Close();
        }
        fieldRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames"), jet::dbOpenSnapshot);
    } catch (const Error&) {
        GeneralError(QStringLiteral("CSV org., FillList1"));
    }
    List1->setCurrentRow(0);
}

void CSVorg::optSort_Click(int Index)
{
    const bool byName = Index == 1;
    if (!byName) {
        chkAll->setChecked(false);
        chkAffil->setChecked(false);
    }
    chkAll->setEnabled(byName);
    chkAffil->setEnabled(byName);
}

void CSVorg::optLevel_Click(int)
{
    LoadJobTable();
}

QString CSVorg::levelCondition() const
{
    static const QString conditions[] = {QStringLiteral("AND SDN = 'S' "), QStringLiteral("AND SDN = 'D' "),
        QStringLiteral("AND SDN = 'N' "), QString()};
    for (int i = 0; i < 4; ++i)
        if (optLevel[i]->isChecked())
            return conditions[i];
    return {};
}

QString CSVorg::orderClause() const
{
    const bool sdn = chkSort->isChecked();
    if (optSort[1]->isChecked())
        return sdn ? QStringLiteral("ORDER BY SDN, Mem_ID") : QStringLiteral("ORDER BY Mem_ID");
    return sdn ? QStringLiteral("ORDER BY SDN, Department, Committee, Position")
               : QStringLiteral("ORDER BY Department, Committee, Position");
}

void CSVorg::LoadJobTable()
{
    jobs_.clear();
    jobsOfMember_.clear();
    try {
        const jet::RecordsetPtr jobs = gDB->OpenRecordset(
            QStringLiteral("SELECT * FROM MemberCom ") + QStringLiteral("WHERE NewOD = FALSE ") + levelCondition()
                + orderClause(),
            jet::dbOpenSnapshot);
        const auto titles = [](const QString& table, const QString& code, const QString& title) {
            QHash<QString, QString> map;
            const jet::RecordsetPtr rows = gDB->OpenRecordset(QStringLiteral("SELECT * FROM ") + table, jet::dbOpenSnapshot);
            for (; !rows->EOF_(); rows->MoveNext())
                map.insert(FieldText(rows, code), FieldText(rows, title));
            rows->Close();
            return map;
        };
        const auto departments = titles(QStringLiteral("CommDept"), QStringLiteral("Dep_Code"), QStringLiteral("Dep_Title"));
        const auto committees = titles(QStringLiteral("CommDesc"), QStringLiteral("Com_Code"), QStringLiteral("Com_Title"));
        const auto positions = titles(QStringLiteral("CommPos"), QStringLiteral("Pos_Code"), QStringLiteral("Pos_Title"));
        for (; !jobs->EOF_(); jobs->MoveNext()) {
            Job job;
            job.memId = jobs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
            job.values = {FieldText(jobs, QStringLiteral("SDN")),
                departments.value(FieldText(jobs, QStringLiteral("Department"))),
                committees.value(FieldText(jobs, QStringLiteral("Committee"))),
                positions.value(FieldText(jobs, QStringLiteral("Position")))};
            jobsOfMember_[job.memId].append(static_cast<int>(jobs_.size()));
            jobs_.push_back(job);
        }
        jobs->Close();
    } catch (const Error&) {
        GeneralError(QStringLiteral("CSV org., LoadJobTable"));
    }
    if (jobs_.empty()) {
        MsgBox(QStringLiteral("No records with current job level option"), vbOKOnly | vbInformation);
        cmdMake->setEnabled(false);
    } else {
        SaveStatus();
    }
}

void CSVorg::SaveStatus()
{
    cmdMake->setEnabled(List2->count() > 0);
}

void CSVorg::MakeL2array()
{
    L2.clear();
    for (int i = 0; i < List2->count(); ++i)
        L2 << List2->item(i)->text();
}

void CSVorg::MakeL1Array()
{
    L1.clear();
    for (const QString& caption : L2) {
        if (kOrgEntries.contains(caption)) {
            L1 << caption;
            continue;
        }
        fieldRS_->FindFirst(QStringLiteral("UserFieldName = ?"), {caption});
        L1 << (fieldRS_->NoMatch() ? QString() : FieldText(fieldRS_, QStringLiteral("MyFieldName")));
    }
}

void CSVorg::refillList2(int selected)
{
    List2->clear();
    List2->addItems(L2);
    List2->setCurrentRow(selected);
}

void CSVorg::cmdRight_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    List2->addItem(item->text());
    if (List1->currentRow() < List1->count() - 1)
        List1->setCurrentRow(List1->currentRow() + 1);
    MakeL2array();
    SaveStatus();
    List1->setFocus();
}

void CSVorg::cmdSelAll_Click()
{
    for (int i = 0; i < List1->count(); ++i)
        List2->addItem(List1->item(i)->text());
    MakeL2array();
    SaveStatus();
    List2->setFocus();
}

void CSVorg::cmdLeft_Click()
{
    if (List2->currentRow() >= 0)
        delete List2->takeItem(List2->currentRow());
    MakeL2array();
    SaveStatus();
    List2->setFocus();
}

void CSVorg::cmdDelAll_Click()
{
    List2->clear();
    MakeL2array();
    SaveStatus();
}

void CSVorg::cmdUp_Click()
{
    const int row = List2->currentRow();
    if (row <= 0)
        return;
    MakeL2array();
    L2.swapItemsAt(row, row - 1);
    refillList2(row - 1);
}

void CSVorg::cmdDown_Click()
{
    const int row = List2->currentRow();
    if (row < 0 || row >= List2->count() - 1)
        return;
    MakeL2array();
    L2.swapItemsAt(row, row + 1);
    refillList2(row + 1);
}

// ------------------------------------------------------------------ the file

void CSVorg::cmdMake_Click()
{
    FileDialog ComDi;
    ComDi.Filter = QStringLiteral("Excel Files (*.csv)|*.csv|Text files (*.txt)|*.txt|All Files (*.*)|*.*");
    ComDi.FilterIndex = 1;
    ComDi.InitDir = gDataFolder;
    if (!ComDi.ShowSave())
        return;
    const QString path = ComDi.FileName;
    if (QFileInfo::exists(path)
        && MsgBox(QStringLiteral("File already exists, overwrite it?"), vbYesNo | vbQuestion) != vbYes)
        return;
    if (WriteFile(path))
        MsgBox(QStringLiteral("File completed"), vbOKOnly | vbInformation);
}

bool CSVorg::WriteFile(const QString& path)
{
    setHourglass(true);
    try {
        MakeL2array();
        MakeL1Array();
        const jet::RecordsetPtr members = openMembers();
        const std::vector<Column> cols = columns(members);
        QByteArray out;
        const bool written = optSort[1]->isChecked() ? (ByName(out, members, cols), true) : ByOrg(out, members, cols);
        members->Close();
        if (written)
            WriteWholeFile(path, out);
        setHourglass(false);
        return written;
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("CSV org., cmdMake"));
        return false;
    }
}

jet::RecordsetPtr CSVorg::openMembers() const
{
    QString sql = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID ");
    if (gUnitName == QLatin1String("District") && gSquadFilterNo != 0)
        sql += QStringLiteral(" AND Squadron = '") + QString::number(gSquadFilterNo) + QStringLiteral("' ");
    if (chkAffil->isChecked() && optSort[1]->isChecked())
        sql += QStringLiteral(" AND Othermember IS NULL ");
    sql += QStringLiteral("ORDER BY Last, First ");
    return gDB->OpenRecordset(sql, jet::dbOpenSnapshot);
}

// How each selected column is read, cleaned and written. A caption without
// a column of the member table is an error of the save.
std::vector<CSVorg::Column> CSVorg::columns(const jet::RecordsetPtr& members)
{
    std::vector<Column> cols;
    for (qsizetype i = 0; i < L2.size(); ++i) {
        Column col;
        col.org = static_cast<int>(kOrgEntries.indexOf(L2.at(i)));
        if (col.org < 0) {
            QString source = L1.at(i);
            if (source.compare(QLatin1String("Mem_ID"), Qt::CaseInsensitive) == 0)
                source = QStringLiteral("Members.Mem_ID");
            if (source.isEmpty())
                throw Error(3265, QStringLiteral("Item not found in this collection: ") + L2.at(i));
            col.field = &members->Fields(source);
            col.bare = col.field->Type() == jet::dbInteger || col.field->Type() == jet::dbLong;
            fieldRS_->FindFirst(QStringLiteral("UserFieldName = ?"), {L2.at(i)});
            col.phone = FieldText(fieldRS_, QStringLiteral("BDUType")).startsWith(u'N');
            col.zip = source.compare(QLatin1String("Zip"), Qt::CaseInsensitive) == 0
                || source.compare(QLatin1String("SB_Zip"), Qt::CaseInsensitive) == 0;
            col.squadron = L2.at(i) == QLatin1String("Squad. Name") ? 1 : L2.at(i) == QLatin1String("Squad. Code") ? 2 : 0;
        }
        cols.push_back(col);
    }
    return cols;
}

// The squadron's name (1) or code (2) for a squadron number, or the value
// itself when the reference database does not know it.
QString CSVorg::squadronValue(const QString& value, int which)
{
    if (!squadRS_)
        squadRS_ = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons"), jet::dbOpenSnapshot);
    squadRS_->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(static_cast<long>(Val(value)))});
    if (squadRS_->NoMatch())
        return value;
    return FieldText(squadRS_, which == 1 ? QStringLiteral("Squad_Name") : QStringLiteral("Squad_Code"));
}

void CSVorg::Headers(QByteArray& out) const
{
    if (!chkHeaders->isChecked())
        return;
    QStringList quoted;
    for (const QString& caption : L2)
        quoted << u'"' + caption + u'"';
    out += encodeWindows1252(quoted.join(u',') + QStringLiteral("\r\n"));
}

void CSVorg::MakeRecord(QByteArray& out, const std::vector<Column>& cols, const Job* job)
{
    QString line;
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column& col = cols[i];
        if (i > 0)
            line += u',';
        QString value;
        if (col.org >= 0) {
            value = job ? job->values.at(col.org) : QString();
        } else {
            value = CsvValueText(col.field->Value()).trimmed();
            if (col.phone)
                CsvPhoneRules(value);
            if (col.zip)
                value = cleanZip(value);
            if (col.squadron)
                value = squadronValue(value, col.squadron);
        }
        if (value.isEmpty())
            continue;
        if (col.bare)
            line += value;
        else
            line += u'"' + FixQuotes(value) + u'"';
    }
    out += encodeWindows1252(line + QStringLiteral("\r\n"));
}

void CSVorg::ByName(QByteArray& out, const jet::RecordsetPtr& members, const std::vector<Column>& cols)
{
    Headers(out);
    jet::Field& id = members->Fields(QStringLiteral("Members.Mem_ID"));
    for (; !members->EOF_(); members->MoveNext()) {
        const auto found = jobsOfMember_.constFind(id.Value().toLongLong());
        if (found != jobsOfMember_.constEnd()) {
            for (int index : *found)
                MakeRecord(out, cols, &jobs_[index]);
        } else if (chkAll->isChecked()) {
            MakeRecord(out, cols, nullptr);
        }
    }
}

bool CSVorg::ByOrg(QByteArray& out, const jet::RecordsetPtr& members, const std::vector<Column>& cols)
{
    if (jobs_.empty()) {
        MsgBox(QStringLiteral("No records with current job level option"), vbOKOnly | vbInformation);
        return false;
    }
    Headers(out);
    for (const Job& job : jobs_) {
        members->FindFirst(QStringLiteral("Members.Mem_ID = ?"), {QVariant::fromValue(job.memId)});
        if (!members->NoMatch())
            MakeRecord(out, cols, &job);
    }
    return true;
}

} // namespace kb
