// The copy of tagged records into another database of the data folder.
#include "dbfiles/Copy2DB.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/HelpSupport.h"
#include "core/MainGlobals.h"
#include "core/MemberRecord.h"
#include "core/PrimaryClaim.h"
#include "core/ProgramPaths.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "core/Transactions.h"
#include "dbfiles/DbFileSupport.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

namespace {

constexpr int kHelpTopic = 3009;
const QString kTitle = QStringLiteral("Copy to another DB");
constexpr int kCertWidth = 7;

QString dateCopied()
{
    return QStringLiteral("Date: ") + Clock::today().toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace

Copy2DB::Copy2DB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Copy2DB"));
    setWindowTitle(QStringLiteral("Copy Tagged Records to another Database"));
    Picture1 = new QWidget(this);
    File1 = new QListWidget(this);
    File1->hide();
    Label5 = new QLabel(QStringLiteral("Target Database"), Picture1);
    List1 = new QListWidget(Picture1);
    Label4 = new QLabel(Picture1);
    Label4->setWordWrap(true);
    Label4->setMinimumHeight(48);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3 = new QLabel(QStringLiteral("Tagged Records"), Picture1);
    Label2 = new QLabel(Picture1);
    Frame1 = new QGroupBox(QStringLiteral("Copy Options"), Picture1);
    const char* const options[] = {"As affiliates only", "New records only", "Overwrite existing"};
    auto* f1 = new QVBoxLayout(Frame1);
    for (int i = 0; i < 3; ++i) {
        optCopy[i] = new QRadioButton(QString::fromLatin1(options[i]), Frame1);
        f1->addWidget(optCopy[i]);
        connect(optCopy[i], &QRadioButton::clicked, this, [this, i] { optCopy_Click(i); });
    }
    optCopy[0]->setChecked(true);
    chkKeepAffil = new QCheckBox(QStringLiteral("Keep Source Affiliation"), Frame1);
    chkKeepAffil->setToolTip(QStringLiteral("Keep affiliation for any affiliate records copied."));
    chkKeepAffil->setChecked(true);
    f1->addWidget(chkKeepAffil);
    Frame2 = new QGroupBox(Picture1);
    Label1 = new QLabel(QStringLiteral("Affiliation"), Frame2);
    cmbAffil = new QComboBox(Frame2);
    Label7 = new QLabel(
        QStringLiteral("Enter affiliation desired for those records that will be copied as affiliates."), Frame2);
    Label7->setWordWrap(true);
    auto* f2 = new QVBoxLayout(Frame2);
    f2->addWidget(Label1);
    f2->addWidget(cmbAffil);
    f2->addWidget(Label7);
    Label6 = new QLabel(Picture1);
    Label6->setWordWrap(true);
    Label6->setAutoFillBackground(true);
    Label6->setMargin(4);
    cmdCopy = new QPushButton(QStringLiteral("Copy"), Picture1);
    cmdCancel = new QPushButton(QStringLiteral("Close"), Picture1);

    auto* left = new QVBoxLayout;
    left->addWidget(Label5);
    left->addWidget(List1, 1);
    left->addWidget(Label4);
    auto* count = new QHBoxLayout;
    count->addWidget(Label3);
    count->addWidget(Label2);
    count->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(count);
    right->addWidget(Frame1);
    right->addWidget(Frame2);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdCancel);
    auto* panel = new QVBoxLayout(Picture1);
    panel->addLayout(top, 1);
    panel->addWidget(Label6);
    panel->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Picture1);
    resize(640, 520);

    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

Copy2DB::~Copy2DB()
{
    Form_Unload();
}

void Copy2DB::Form_Load()
{
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    fillTargets();
    FillcmbAffil();
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        const jet::RecordsetPtr home = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        unitNo_ = IsEmptyRS(home) ? 0 : leadingNumber(FieldText(home, QStringLiteral("Home_No")));
        home->Close();
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ") + QStringLiteral("WHERE Tag = TRUE ORDER BY Mem_ID"));
        if (!IsEmptyRS(gRS)) {
            gRS->MoveLast();
            taggedCount_ = int(gRS->RecordCount());
            Label2->setText(QString::number(taggedCount_));
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Copy Tagged Records to Another DB"));
    }
    LabelMsg();
    if (taggedCount_ == 0)
        MsgBox(QStringLiteral("No records are tagged."), vbOKOnly, kTitle);
}

void Copy2DB::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SizeComboList(Frame2, this, cmbAffil);
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void Copy2DB::Form_Activate()
{
    if (activated_)
        return;
    activated_ = true;
    if (taggedCount_ == 0)
        hide();
}

void Copy2DB::fillTargets()
{
    File1->clear();
    File1->addItems(FindFiles(gDataFolder, QStringLiteral("*") + QStringLiteral(".mdb")));
    const QString current = gCurDBPath.mid(gDataFolder.size()).toUpper();
    List1->clear();
    for (int i = 0; i < File1->count(); ++i) {
        const QString name = File1->item(i)->text();
        const QString caps = name.toUpper();
        if (caps == QStringLiteral("HQREF.MDB") || caps == current || caps.startsWith(QStringLiteral("K518"))
            || caps.startsWith(QStringLiteral("K539")) || caps.startsWith(QStringLiteral("K536")))
            continue;
        List1->addItem(name);
    }
}

void Copy2DB::FillcmbAffil()
{
    skipErrors([this] {
        const jet::RecordsetPtr rs = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Affiliates ORDER BY AF_Ref"));
        if (!IsEmptyRS(rs)) {
            cmbAffil->clear();
            cmbAffil->addItem(QString());
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
                cmbAffil->addItem(FieldText(rs, QStringLiteral("AF_Desc")));
            cmbAffil->addItem(dateCopied());
        }
        rs->Close();
    });
}

int Copy2DB::copyOption() const
{
    for (int i = 0; i < 3; ++i)
        if (optCopy[i]->isChecked())
            return i;
    return 0;
}

void Copy2DB::LabelMsg()
{
    QStringList lines {QStringLiteral(" This utility copies tagged records from the current database to the target database.")};
    if (copyOption() == 0) {
        lines << QStringLiteral("  The records will be copied as affiliated members.")
              << QStringLiteral("  If a matching record is found in the target database that record will not be changed.")
              << QStringLiteral("  It is suggested that affiliates be copied in groups of like description. eg: "
                                "District Officer.");
    } else {
        lines << QStringLiteral(
            "  If the target database is for the same squadron, new records will be treated as new members.")
              << QStringLiteral("  If the target database is for a different squadron, new records will be treated as "
                                "affiliates unless")
              << QStringLiteral("  record squadron numbers match.  ")
                + (copyOption() == 1 ? QStringLiteral("Existing records will not be copied.")
                                     : QStringLiteral("Existing records will be overwritten."));
    }
    lines << QStringLiteral("  If affiliation is not defined, date copied will be used.");
    Label6->setText(lines.join(u'\n'));
}

void Copy2DB::optCopy_Click(int)
{
    LabelMsg();
}

void Copy2DB::List1_Click()
{
    if (busy_ || !List1->currentItem())
        return;
    busy_ = true;
    const QString name = List1->currentItem()->text();
    targetName_ = name.toUpper();
    for (int i = 0; i < File1->count(); ++i)
        if (File1->item(i)->text() == name)
            File1->setCurrentRow(i);
    SquadIdent(name);
    targetPath_ = gDataFolder + name;
    busy_ = false;
}

void Copy2DB::SquadIdent(const QString& fileName)
{
    jet::RecordsetPtr squads;
    try {
        squads = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons "));
        if (IsEmptyRS(squads)) {
            squads->Close();
            return;
        }
    } catch (const Error&) {
        return;
    }
    const QString base = fileName.section(u'.', 0, 0);
    const QString caps = base.toUpper();
    const QString unitCode = gUnitKind.trimmed().toUpper();
    const int codeAt = unitCode.isEmpty() ? -1 : int(caps.indexOf(unitCode, 2));
    QString unit;
    QString text;
    bool userNamed = false;
    if (base.size() <= 5) {
        text = QStringLiteral("Primary database:\n");
        unit = base.mid(2);
    } else if ((codeAt >= 2 && codeAt <= 4) || caps.startsWith(QStringLiteral("DB"))) {
        userNamed = true;
        const int underscore = int(caps.indexOf(u'_', 2));
        unit = underscore >= 0 ? caps.mid(2, underscore - 2) : caps.mid(2);
    } else {
        unit = base.mid(7);
        text = QStringLiteral("Backup file dated ") + base.mid(1, 2) + u'/' + base.mid(3, 2) + u'/' + base.mid(5, 2)
            + QStringLiteral(":\n");
    }
    const QChar c1 = unit.isEmpty() ? QChar() : unit.at(0);
    const QChar c2 = unit.size() < 2 ? QChar() : unit.at(1);
    if (unit.toUpper() == QStringLiteral("D60")) {
        text += QStringLiteral("National");
    } else if (c1.isDigit()) {
        if (unit.right(1).toUpper() == QStringLiteral("D")) {
            text += QStringLiteral("District ") + c1;
            if (c2.toUpper() != u'D')
                text += c2;
            text += QStringLiteral(" Directory.");
        } else {
            text += QStringLiteral("Unknown database, use at your own risk.");
        }
    } else if (c1.toUpper() == u'D' && c2.isDigit()) {
        text += QStringLiteral("District ") + unit.mid(1);
        if (userNamed)
            text += QStringLiteral("\nUser named copy.");
    } else {
        bool found = false;
        skipErrors([&] {
            squads->FindFirst(QStringLiteral("Squad_Code = ?"), {unit});
            found = !squads->NoMatch();
            if (found)
                text += QStringLiteral("Squadron: ") + FieldText(squads, QStringLiteral("Squad_Name"))
                    + QStringLiteral(", District ") + FieldText(squads, QStringLiteral("Squad_District"));
        });
        if (!found)
            text += QStringLiteral("Unknown database, open at your own risk.");
        else if (userNamed)
            text += QStringLiteral("\nUser named copy.");
    }
    skipErrors([&] { squads->Close(); });
    Label4->setText(text);
}

void Copy2DB::cmdCopy_Click()
{
    // Another Keelbook's primary takes no rows from here: its backup, renewed
    // with them, would no longer be its own roll-back point.
    if (targetPath_.isEmpty() || InAnotherKeelbook(ResolveFileName(targetPath_)))
        return;
    setHourglass(true);
    jet::DatabasePtr target;
    long count = 0;
    try {
        target = OpenOtherDatabase(ResolveFileName(targetPath_));
        const jet::RecordsetPtr home = target->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        if (IsEmptyRS(home)) {
            // Without its unit the copy cannot tell members from affiliates.
            home->Close();
            target->Close();
            setHourglass(false);
            MsgBox(targetName_ + QStringLiteral(" does not say which unit it belongs to, so nothing was copied.\n")
                    + QStringLiteral("Open it once as the current database to set its unit, then copy again."),
                vbOKOnly | vbExclamation, kTitle);
            return;
        }
        const long targetNo = leadingNumber(FieldText(home, QStringLiteral("Home_No")));
        const long targetDistrict = leadingNumber(FieldText(home, QStringLiteral("Home_Dist")));
        home->Close();
        const bool squadron = gUnitName != QStringLiteral("District") && gUnitName != QStringLiteral("MM Only");
        const bool districtFlag
            = squadron && targetName_.startsWith(QStringLiteral("DBD")) && targetDistrict == gDistrict;
        const jet::RecordsetPtr members = target->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
        prepareColumns(target, members);
        InOneTransaction([&] {
            count = copyTagged(members, targetNo, districtFlag);
            members->Close();
            target->Execute(QStringLiteral("INSERT INTO Userfields SELECT Mem_ID FROM Members WHERE Mem_ID NOT IN "
                                           "(SELECT Mem_ID FROM Userfields)"));
        });
        target->Close();
        const QString companion = ResolveFileName(WithExtension(ResolveFileName(targetPath_), QStringLiteral("bak")));
        if (QFile::exists(companion) && !ReplaceByCopy(ResolveFileName(targetPath_), companion))
            throw Error(75, QStringLiteral("Path/File access error"), companion);
    } catch (const Error&) {
        if (target)
            skipErrors([&] { target->Close(); });
        setHourglass(false);
        GeneralError(QStringLiteral("Copy Tagged Records to Another DB, ") + targetName_);
        return;
    }
    setHourglass(false);
    MsgBox(QStringLiteral("Complete, ") + QString::number(count) + QStringLiteral(" records copied."), vbInformation);
}

void Copy2DB::prepareColumns(const jet::DatabasePtr& target, const jet::RecordsetPtr& members)
{
    QHash<QString, long> targetSizes;
    for (const jet::FieldPtr& field : target->TableDefs(QStringLiteral("Members"))->Fields())
        targetSizes.insert(field->Name().toLower(), field->Size());
    copied_.clear();
    copiedButAffiliation_.clear();
    affiliationColumn_ = {};
    certColumn_ = gRS->Fields(QStringLiteral("Cert")).OrdinalPosition();
    for (const jet::FieldPtr& field : gDB->TableDefs(QStringLiteral("Members"))->Fields()) {
        if (field->Name().compare(QStringLiteral("Mem_ID"), Qt::CaseInsensitive) == 0)
            continue;
        SourceColumn column {field->Name(), field->Type()};
        column.source = gRS->Fields(column.name).OrdinalPosition();
        const auto size = targetSizes.constFind(column.name.toLower());
        if (size != targetSizes.constEnd()) {
            column.size = *size;
            skipErrors([&] { column.target = members->Fields(column.name).OrdinalPosition(); });
        }
        const bool affiliation = column.name.compare(QStringLiteral("OtherMember"), Qt::CaseInsensitive) == 0;
        if (affiliation)
            affiliationColumn_ = column;
        if (column.target < 0)
            continue;
        // Texts are written as the member record keeps them.
        const jet::FieldCopy pair {column.source, column.target, column.type == jet::dbText};
        copied_.push_back(pair);
        if (!affiliation)
            copiedButAffiliation_.push_back(pair);
    }
    affiliation_ = cmbAffil->currentText().trimmed();
    if (affiliation_.isEmpty())
        affiliation_ = dateCopied();
}

long Copy2DB::copyTagged(const jet::RecordsetPtr& target, long targetNo, bool districtFlag)
{
    const int option = copyOption();
    long count = 0;
    for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
        target->FindFirst(QStringLiteral("Cert = ?"), {sourceCert()});
        const bool match = !target->NoMatch();
        bool sameUnit = targetNo == unitNo_ || targetNo == 6466 || districtFlag;
        if (match && option != 2)
            continue;
        if (match) {
            target->Edit();
        } else {
            target->AddNew();
            if (option == 0)
                sameUnit = false;
        }
        FieldScan(target, sameUnit);
        target->Update();
        ++count;
    }
    return count;
}

QString Copy2DB::sourceCert() const
{
    // As the member record holds it: trimmed, in its seven characters. The
    // rest of the record plays no part in the copy, and loading all of it
    // for every row would cost more than writing the row.
    const QVariant value = gRS->Fields(certColumn_).Value();
    return TrimBlanks(TrimBlanks(value.isNull() ? QString() : value.toString()).left(kCertWidth));
}

void Copy2DB::FieldScan(const jet::RecordsetPtr& target, bool sameUnit)
{
    // A value a column refuses is left out.
    target->CopyFields(*gRS, sameUnit ? copied_ : copiedButAffiliation_);
    if (sameUnit || affiliationColumn_.source < 0)
        return;
    const QVariant value = gRS->Fields(affiliationColumn_.source).Value();
    const QString existing = value.isNull() ? QString() : value.toString().trimmed();
    ChangeDBField(target, chkKeepAffil->isChecked() && !existing.isEmpty() ? existing : affiliation_,
        affiliationColumn_);
}

void Copy2DB::ChangeDBField(const jet::RecordsetPtr& target, const QVariant& value, const SourceColumn& column)
{
    if (column.target < 0)
        return;
    // A value the column refuses is left out.
    try {
        jet::Field& field = target->Fields(column.target);
        if (column.type != jet::dbText) {
            field = value;
            return;
        }
        QString text = value.isNull() ? QString() : value.toString();
        if (text.isEmpty()) {
            field = QVariant();
            return;
        }
        PadToWidth(text, int(column.size));
        field = text;
    } catch (const Error&) {
    }
}

void Copy2DB::cmdCancel_Click()
{
    hide();
}

void Copy2DB::Form_Unload()
{
    CloseDBObjects();
}

void Copy2DB::Paintcontrols()
{
    for (QWidget* w : {static_cast<QWidget*>(this), Picture1, static_cast<QWidget*>(Frame1),
             static_cast<QWidget*>(Frame2), static_cast<QWidget*>(cmdCopy), static_cast<QWidget*>(cmdCancel),
             static_cast<QWidget*>(optCopy[0]), static_cast<QWidget*>(optCopy[1]), static_cast<QWidget*>(optCopy[2]),
             static_cast<QWidget*>(chkKeepAffil)})
        PaintBack(w, gColorFieldBack);
    PaintBack(Label6, 0xC0FFFF);
    PaintBack(List1, gColorFieldBack);
    PaintBack(cmbAffil, gColorFieldBack);
}

void Copy2DB::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kb
