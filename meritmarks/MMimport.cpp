// The import window: the file choice and its checks, then one record after
// another matched, added and written in the import's transaction; a record
// that writes more than one row (a candidate added, a member tagged) does so
// in a savepoint of its own, so that it is applied whole or not at all.
#include "meritmarks/MMimport.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMAppend.h"
#include "meritmarks/MMapendBC.h"
#include "meritmarks/MeritMarkFile.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kb {

namespace {

QRadioButton* option(const QString& caption, const QString& tip, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setToolTip(tip);
    return button;
}

long countSum(const MeritMarkRecord& r)
{
    return r.MM_C1taught + r.MM_C2taught + r.MM_C1proct + r.MM_C2proct;
}

// Course names do not count as data: a record with names but a blank memo and counts that add up
// to 0 is taken as empty.
bool hasData(const MeritMarkRecord& r)
{
    return !TrimBlanks(r.MM_Memo).isEmpty() || countSum(r) != 0;
}

// Compares slot by slot and exactly, so the same two courses in swapped slots count as different.
bool coursesDiffer(const MeritMarkRecord& a, const MeritMarkRecord& b)
{
    return a.MM_C1name != b.MM_C1name || a.MM_C1taught != b.MM_C1taught || a.MM_C1proct != b.MM_C1proct
        || a.MM_C2name != b.MM_C2name || a.MM_C2taught != b.MM_C2taught || a.MM_C2proct != b.MM_C2proct;
}

// The record of the file's bytes that begins at `at`, not copied: it lives
// no longer than the bytes.
QByteArray recordAt(const QByteArray& data, qsizetype at, int length)
{
    return QByteArray::fromRawData(data.constData() + at, length);
}

bool isBlank(const QByteArray& record)
{
    return std::all_of(record.begin(), record.end(), [](char c) { return c == ' '; });
}

// Takes the hourglass away before the message waits for the user. It returns void so that
// cmdOK_Click can leave with it in one statement.
void invalidFile()
{
    setHourglass(false);
    MsgBox(QStringLiteral("Data file is not valid."), vbExclamation);
}

} // namespace

// The controls must exist before Form_Load, which paints them and may change the checked option.
MMimport::MMimport(QWidget* parent)
    : MMDialog(QStringLiteral("MMimport"), QStringLiteral("Import Merit Mark File"), kHelpContext, parent)
{
    buildControls();
    Form_Load();
}

MMimport::~MMimport()
{
    Form_Unload();
}

void MMimport::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    Frame2 = new QGroupBox(QStringLiteral("Import Options"), this);
    auto* options = new QVBoxLayout(Frame2);
    chkTag = new QCheckBox(QStringLiteral("Tag changed records"), Frame2);
    chkTag->setToolTip(QStringLiteral("Check to clear existing tags and tag changed and new records"));
    chkAppend = new QCheckBox(QStringLiteral("Preview append text"), Frame2);
    chkAppend->setToolTip(QStringLiteral("Check to show each append record text as it is imported"));
    OptOverwrite = option(QStringLiteral("Overwrite existing records"),
        QStringLiteral("Replace data in matching records and add new records."), Frame2);
    OptNoOverwrite = option(QStringLiteral("Add new records only."),
        QStringLiteral("Import new (not in MM list)  records only. "), Frame2);
    OptAppend = option(QStringLiteral("Append to existing records"),
        QStringLiteral("Add data to matching record and add new records."), Frame2);
    OptAppend->setChecked(true);
    // Radio buttons exclude each other within one parent. The three add choices therefore belong
    // to Frame1, apart from the overwrite and append choices in Frame2, and each group keeps its
    // own selection.
    Frame1 = new QGroupBox(QStringLiteral("Add unmatched as affiliate"), Frame2);
    auto* addRow = new QHBoxLayout(Frame1);
    OptAddNo[0] = option(QStringLiteral("No"), QStringLiteral("Add no records that are not in roster database."), Frame1);
    OptAddNo[1] = option(QStringLiteral("Optionally"),
        QStringLiteral("Confirm adding each non-matching record as affiliated member."), Frame1);
    OptAddNo[2] = option(QStringLiteral("Automatically"),
        QStringLiteral("Automatically add non-matching records as affiliated members."), Frame1);
    OptAddNo[0]->setChecked(true);
    for (QRadioButton* b : OptAddNo)
        addRow->addWidget(b);
    for (QWidget* w : std::initializer_list<QWidget*> {OptOverwrite, OptNoOverwrite, OptAppend, chkTag, chkAppend, Frame1})
        options->addWidget(w);
    outer->addWidget(Frame2);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setToolTip(QStringLiteral("Import MM file content."));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setToolTip(QStringLiteral("Cancel import."));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void MMimport::Form_Load()
{
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    // Checking this button also unchecks "No", the choice buildControls made.
    if (gUnitName == QStringLiteral("MM Only"))
        OptAddNo[2]->setChecked(true);
}

void MMimport::Form_Unload()
{
    // The recordset exists only if a member was added or tagged. Errors on closing are dropped
    // because this runs from the destructor, which must not let an exception out.
    if (memberRS_)
        skipErrors([this] { memberRS_->Close(); });
    memberRS_.reset();
}

void MMimport::Paintcontrols()
{
    PaintLight({this, Frame1, Frame2, cmdOK, cmdCancel, OptAddNo[0], OptAddNo[1], OptAddNo[2], OptOverwrite,
        OptNoOverwrite, OptAppend, chkTag, chkAppend});
}

void MMimport::cmdCancel_Click()
{
    hide();
}

// Checks the whole file before any record is written, then runs the import in one transaction. The
// dialog stays open when the choice is cancelled or a check fails, so the user can try again.
void MMimport::cmdOK_Click()
{
    const QString code = TrimBlanks(gUnitKind);
    FileDialog ComDi;
    // The unit kind is part of the file name: a code of X gives the patterns MMX*.bak and
    // MMX*.dat.
    ComDi.Filter = QStringLiteral("KORV MM files |MM") + code + QStringLiteral("*.bak; MM") + code + QStringLiteral("*.dat");
    ComDi.FilterIndex = 1;
    ComDi.InitDir = gDataFolder;
    try {
        if (!ComDi.ShowOpen())
            return;
    } catch (const Error&) {
        GeneralError(QStringLiteral("MM Import, OKbutton"));
        return;
    }
    FilePath = ComDi.FileName;
    setHourglass(true);
    QByteArray data;
    {
        QFile file(FilePath);
        if (!file.open(QIODevice::ReadOnly))
            return invalidFile();
        data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return invalidFile();
    }
    // An empty file would pass the length check below, 0 being a multiple of any length, and the
    // next step reads the second byte.
    if (data.size() < 5)
        return invalidFile();
    // The second byte tells the two layouts apart. RecordLength then drives the slicing of the
    // file, the reading of each record and the squadron lookup, so it must be set before any of
    // them.
    RecordLength = data.at(1) == 'N' ? kMMRecordLength : kMMOldRecordLength;
    // A file cut short or of another kind would shift every later field.
    if (data.size() % RecordLength != 0 || !StatusesReadable(data))
        return invalidFile();
    // Sets FileIsOld, which ImportRecord passes on for each record, so it has to come before
    // ReadMMFile.
    ShowFileAccessInfo(FilePath);
    try {
        ClearTags();
    } catch (const Error&) {
        return invalidFile();
    }
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    try {
        workspace.BeginTrans();
        // A failed record does not throw out of here: ReadMMFile reports it and returns false, and
        // the commit below keeps the records before it. The catch is for errors outside a single
        // record, such as in indexRows or the commit itself.
        ReadMMFile(data);
        workspace.CommitTrans();
    } catch (const Error&) {
        // A rollback that fails too must not keep the user from seeing the messages below.
        skipErrors([&] { workspace.Rollback(); });
        setHourglass(false);
        GeneralError(QStringLiteral("MM Import, OKbutton"));
        MsgBox(QStringLiteral("Could not update merit mark fields."), vbExclamation);
        return;
    }
    setHourglass(false);
    hide();
}

void MMimport::ShowFileAccessInfo(const QString& path)
{
    FileIsOld = false;
    const QDateTime modified = QFileInfo(path).lastModified();
    // A file whose time cannot be read counts as not old.
    if (!modified.isValid())
        return;
    const long today = Clock::today().toString(QStringLiteral("yyyyMMdd")).toLong();
    const long stamp = modified.date().toString(QStringLiteral("yyyyMMdd")).toLong();
    FileIsOld = today - stamp > 270;
}

void MMimport::ClearTags()
{
    // Without the option the existing tags stay, and WriteDB sets no new ones.
    if (!chkTag->isChecked())
        return;
    Opened(gDB).Execute(QStringLiteral("UPDATE Members SET Tag = False WHERE Tag = True"), jet::dbFailOnError);
}

// Builds the lookups once per import, so that matching a record needs no query. They are cleared
// first because OK can be pressed again after a failed attempt.
void MMimport::indexRows()
{
    memberByCert_.clear();
    mmByID_.clear();
    squadByName_.clear();
    squadDistricts_.clear();
    // Two columns only, which the certificate index holds: the members'
    // rows are not read. Where members share a certificate the first one
    // added (the lowest Mem_ID) matches.
    const jet::RecordsetPtr certs = Opened(gDB).OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Cert FROM Members WHERE Cert IS NOT NULL"), jet::dbOpenSnapshot);
    if (!IsEmptyRS(certs)) {
        jet::Field& idField = certs->Fields(QStringLiteral("Mem_ID"));
        jet::Field& certField = certs->Fields(QStringLiteral("Cert"));
        memberByCert_.reserve(certs->RecordCount());
        for (certs->MoveFirst(); !certs->EOF_(); certs->MoveNext()) {
            // The key is trimmed and in upper case; ImportRecord's lookup and WriteRoster's insert
            // must form it the same way, or a member would be missed and added twice.
            const QString cert = TrimBlanks(certField.Value().toString()).toUpper();
            if (cert.isEmpty())
                continue;
            const long id = static_cast<long>(idField.Value().toLongLong());
            const auto known = memberByCert_.find(cert);
            if (known == memberByCert_.end())
                memberByCert_.insert(cert, id);
            else if (id < *known)
                *known = id;
        }
    }
    certs->Close();
    jet::Recordset& mm = Opened(gMMRS);
    if (!IsEmptyRS(gMMRS)) {
        jet::Field& idField = mm.Fields(QStringLiteral("Mem_ID"));
        for (mm.MoveFirst(); !mm.EOF_(); mm.MoveNext()) {
            const long id = static_cast<long>(idField.Value().toLongLong());
            // Keeps the bookmark of a member's first row; further rows of the same member are left
            // alone by the import. The bookmarks belong to gMMRS and hold only while that
            // recordset stays open.
            if (!mmByID_.contains(id))
                mmByID_.insert(id, mm.Bookmark());
        }
    }
    if (gSquadRS && !IsEmptyRS(gSquadRS)) {
        for (gSquadRS->MoveFirst(); !gSquadRS->EOF_(); gSquadRS->MoveNext()) {
            const QString name = FieldText(gSquadRS, QStringLiteral("Squad_Name"));
            const long district = static_cast<long>(Val(FieldText(gSquadRS, QStringLiteral("Squad_District"))));
            // The same squadron name can occur in more than one district. The first entry supplies
            // number and district for a new member, while squadDistricts_ keeps every district for
            // the test in skipUnmatched.
            if (!squadByName_.contains(name))
                squadByName_.insert(name, {static_cast<long>(Val(FieldText(gSquadRS, QStringLiteral("Squad_No")))), district});
            squadDistricts_.insert(name, district);
        }
    }
}

// Looks at the first byte of each record before anything is written. It stops at the first blank
// record, as ReadMMFile does, so what follows the data is not judged.
bool MMimport::StatusesReadable(const QByteArray& data) const
{
    for (qsizetype at = 0; at + RecordLength <= data.size(); at += RecordLength) {
        const QByteArray record = recordAt(data, at, RecordLength);
        if (isBlank(record))
            break;
        if (!IsFileStatusByte(static_cast<unsigned char>(record.at(0))))
            return false;
    }
    return true;
}

// Imports the records in file order and stops at the first one that fails, returning false instead
// of throwing.
bool MMimport::ReadMMFile(const QByteArray& data)
{
    indexRows();
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    int number = 0;
    for (qsizetype at = 0; at + RecordLength <= data.size(); at += RecordLength) {
        const QByteArray record = recordAt(data, at, RecordLength);
        if (isBlank(record))
            break;
        // Counts skipped records too, so the number in the error message is the record's position
        // in the file, starting at 1.
        ++number;
        // Must be cleared for each record: it tells the commit or rollback below whether this
        // record opened a nested transaction. If it stayed set from the record before, the commit
        // would close the import's own transaction.
        recordSavepoint_ = false;
        try {
            ImportRecord(record);
            if (recordSavepoint_)
                workspace.CommitTrans();
        } catch (const Error&) {
            // An Edit or AddNew may still be pending on either recordset and is dropped before the
            // rollback. Where none is pending, or the cancel fails, the error is ignored so that
            // the other recordset is still handled.
            for (const jet::RecordsetPtr& rs : {gMMRS, memberRS_})
                if (rs)
                    skipErrors([&] { rs->CancelUpdate(); });
            // A single write fails whole by itself; of several, those made
            // go back to the record's savepoint.
            if (recordSavepoint_)
                skipErrors([&] { workspace.Rollback(); });
            setHourglass(false);
            GeneralError(QStringLiteral("MM Import, ImportMM: record %1 was not imported; the records before it were.")
                             .arg(number));
            return false;
        }
    }
    return true;
}

void MMimport::beginRecordSavepoint()
{
    // One record may ask twice, when it adds a candidate and then tags it. The second call does
    // nothing, so the single commit or rollback in ReadMMFile matches a single BeginTrans.
    if (recordSavepoint_)
        return;
    jet::DBEngine::Workspaces(0).BeginTrans();
    recordSavepoint_ = true;
}

void MMimport::ClearNewMM()
{
    gNewMM = MeritMarkRecord();
}

void MMimport::ClearCurMM()
{
    gCurMM = MeritMarkRecord();
}

// Takes one record through matching, adding the member if allowed, merging with the existing row
// and writing. A plain return means skipped, and the import goes on; only an exception stops it.
void MMimport::ImportRecord(const QByteArray& record)
{
    ClearNewMM();
    // Clearing gCurMM matters for a member without a row: the comparisons below then see an empty
    // record and not the values of the record before.
    ClearCurMM();
    const std::optional<MeritMarkRecord> read = ReadFileRecord(record, RecordLength, !FileIsOld);
    if (!read)
        return;
    gNewMM = *read;
    // Nothing can match or be added without a certificate number.
    if (gNewMM.Cert.isEmpty())
        return;

    bool noWrite = false;
    const auto match = memberByCert_.constFind(gNewMM.Cert.toUpper());
    if (match != memberByCert_.constEnd()) {
        RecordMemID = match.value();
        // The record of the merit mark officer is never imported. ExcludeFromImport also trims
        // gNewMM.Cert as a side effect.
        if (RecordMemID == gMMOfficerID || ExcludeFromImport())
            return;
    } else {
        if (skipUnmatched())
            return;
        // For units other than these two, a candidate without a squadron is still added to the
        // roster, but gets no merit mark row.
        noWrite = gUnitName != QStringLiteral("MM Only") && gUnitName != QStringLiteral("District")
            && TrimBlanks(gNewMM.MM_Squadron).isEmpty();
        if (OptAddNo[1]->isChecked()) {
            setHourglass(false);
            const int answer = MsgBox(QStringLiteral("Member ") + FixedWidth(gNewMM.FullName, kMMFullNameWidth)
                    + QStringLiteral(", ") + FixedWidth(gNewMM.Cert, kMMCertWidth) + QStringLiteral(" is not in the roster.")
                    + u'\n' + QStringLiteral("Do you wish to add as an affiliated member?"),
                vbYesNo | vbQuestion, QStringLiteral("Member not found in roster"));
            setHourglass(true);
            // Declining leaves before the savepoint is opened, so there is nothing to undo.
            if (answer == vbNo)
                return;
        }
        // The savepoint comes before the first write, so that a merit mark row that fails below
        // takes the new member back with it. WriteRoster sets RecordMemID, which the lookup below
        // needs.
        beginRecordSavepoint();
        WriteRoster();
    }

    const auto row = mmByID_.constFind(RecordMemID);
    const bool found = row != mmByID_.constEnd();
    if (found) {
        // Makes the member's row current; GetCurMM reads it and the Edit below changes it, so
        // gMMRS must not move in between.
        gMMRS->setBookmark(row.value());
        // Only the options that keep or merge what is there compare with it.
        if (!OptOverwrite->isChecked())
            GetCurMM();
    }
    bool write = true;
    if (OptNoOverwrite->isChecked()) {
        // "New" is judged by content: a row with a blank memo and counts adding up to 0 is filled,
        // one with data is left as it is. A member without a row passes too, since gCurMM is
        // empty.
        write = !hasData(gCurMM);
    } else if (OptAppend->isChecked()) {
        // AppendRecord changes gNewMM, so both comparisons are made before it is called.
        const bool courses = coursesDiffer(gNewMM, gCurMM);
        const bool memo = gNewMM.MM_Memo != gCurMM.MM_Memo;
        if (courses || memo)
            AppendRecord(courses, memo);
        else
            write = !hasData(gCurMM);
    }
    if (!write || noWrite)
        return;
    if (found) {
        gMMRS->Edit();
    } else {
        gMMRS->AddNew();
        gMMRS->Fields(QStringLiteral("Mem_ID")) = qlonglong(RecordMemID);
    }
    WriteDB(false);
    // A later record for the same member in this file then finds the new row and edits it instead
    // of adding a second one.
    if (!found)
        mmByID_.insert(RecordMemID, gMMRS->LastModified());
}

// True means the unmatched record is passed over. The choice "No" skips all of them; otherwise the
// unit decides which squadrons' members may be added.
bool MMimport::skipUnmatched()
{
    if (OptAddNo[0]->isChecked() || FixedWidth(gNewMM.Cert, kMMCertWidth) == gMMOfficerCert || ExcludeFromImport())
        return true;
    const QString squadron = TrimBlanks(gNewMM.MM_Squadron);
    // A district skips a record if any squadron of that name lies in the district itself; a name
    // that is not listed gives no districts and is let through.
    if (gUnitName == QStringLiteral("District"))
        return squadDistricts_.values(squadron).contains(gDistrict);
    if (gUnitName == QStringLiteral("MM Only"))
        return false;
    // A squadron skips records naming itself: for a unit named Alpha, a record with Alpha is
    // skipped and one with Bravo goes on. The comparison is case-sensitive.
    return squadron == TrimBlanks(gUnitName);
}

bool MMimport::ExcludeFromImport()
{
    gNewMM.Cert = TrimBlanks(gNewMM.Cert);
    if (gNewMM.Cert.isEmpty())
        return true;
    const QChar first = gNewMM.Cert.at(0);
    // 58 is the code after the digit 9, so a certificate that starts with a digit is excluded, as
    // is one with a capital W: 123 and W12 are out, E123 stays.
    return first == u'W' || first.unicode() < 58;
}

// Reads the current row of gMMRS into gCurMM. If a field fails, the rest are not read and keep the
// cleared values.
void MMimport::GetCurMM()
{
    skipErrors([] {
        // The counts are whole-number fields: read as numbers, Null as 0.
        const auto count = [](const QString& field) {
            return static_cast<long>(gMMRS->Fields(field).Value().toLongLong());
        };
        // Padded to the full width because coursesDiffer compares names exactly, blanks included.
        gCurMM.MM_C1name = FixedWidth(FieldText(gMMRS, QStringLiteral("MM_C1name")), kMMCourseWidth);
        gCurMM.MM_C2name = FixedWidth(FieldText(gMMRS, QStringLiteral("MM_C2name")), kMMCourseWidth);
        gCurMM.MM_C1taught = count(QStringLiteral("MM_C1taught"));
        gCurMM.MM_C2taught = count(QStringLiteral("MM_C2taught"));
        gCurMM.MM_C1proct = count(QStringLiteral("MM_C1proct"));
        gCurMM.MM_C2proct = count(QStringLiteral("MM_C2proct"));
        gCurMM.MM_Memo = FieldText(gMMRS, QStringLiteral("MM_Memo"));
    });
}

// Gives the squadron's number and district, or nothing if the name is unknown or fits more than
// one.
std::optional<std::pair<long, long>> MMimport::listedSquadron(const QString& name) const
{
    // An empty name would pass the prefix test below for every listed squadron.
    if (name.isEmpty())
        return std::nullopt;
    if (const auto exact = squadByName_.constFind(name); exact != squadByName_.constEnd())
        return *exact;
    // Else the one listed name that reads the same in any case, or, from an
    // older file that cuts the name at 23 characters, that begins with it.
    const bool cut = RecordLength != kMMRecordLength;
    std::optional<std::pair<long, long>> found;
    for (auto it = squadByName_.cbegin(); it != squadByName_.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
        if (!cut || !it.key().startsWith(name, Qt::CaseInsensitive))
            continue;
        // Two listed names with the same beginning cannot be told apart: for the cut name North,
        // both North Bay and North Shore fit, so neither is taken and WriteRoster stores squadron
        // 0.
        if (found)
            return std::nullopt;
        found = it.value();
    }
    return found;
}

// Adds the candidate to Members and leaves the new key in RecordMemID and gMemID. The caller opens
// the savepoint first.
void MMimport::WriteRoster()
{
    // The worksheet lists only members with a squadron: one whose squadron
    // is not in the list gets squadron 0, so that the row the submission
    // sends is also shown.
    QString squadron = QStringLiteral("0");
    QString district;
    if (const auto squad = listedSquadron(TrimBlanks(gNewMM.MM_Squadron))) {
        squadron = QString::number(squad->first);
        district = QString::number(squad->second);
    }
    const std::pair<const char*, QString> fields[] = {{"Cert", gNewMM.Cert}, {"Last", TrimBlanks(gNewMM.Last)},
        {"First", TrimBlanks(gNewMM.First)}, {"District", district}, {"Squadron", squadron},
        {"OtherMember", QStringLiteral("MM Candidate")}};
    jet::Recordset& members = memberRows();
    members.AddNew();
    for (const auto& [column, value] : fields) {
        // Empty values are not assigned, so the column keeps what AddNew gave it; District is one
        // such case when the squadron is not listed.
        if (!value.isEmpty()) {
            const QString name = QString::fromLatin1(column);
            const long size = members.Fields(name).Size();
            // Text is cut to the column's size so that a long name does not make the write fail:
            // with a size of 20, a value of 25 characters keeps its first 20. A size of 0 sets no
            // limit.
            members.Fields(name) = size > 0 ? value.left(size) : value;
            gFieldChanged = true;
        }
    }
    members.Update();
    // After Update the added row is not the current one; moving to LastModified is what makes the
    // Mem_ID read below that of the new member.
    members.setBookmark(members.LastModified());
    RecordMemID = static_cast<long>(members.Fields(QStringLiteral("Mem_ID")).Value().toLongLong());
    gMemID = RecordMemID;
    // A second record with this certificate later in the file then matches the new member instead
    // of adding another.
    memberByCert_.insert(gNewMM.Cert.toUpper(), RecordMemID);
    gDBchanged = true;
}

// Opened at the first member write and kept until Form_Unload, so an import that adds and tags
// nobody never opens it. The query names just the columns WriteRoster and tagMember use; a further
// one must be added here before it can be set.
jet::Recordset& MMimport::memberRows()
{
    if (!memberRS_)
        memberRS_ = Opened(gDB).OpenRecordset(QStringLiteral(
            "SELECT Mem_ID, Cert, Last, First, District, Squadron, OtherMember, Tag FROM Members"));
    return *memberRS_;
}

void MMimport::mmChangeField(const QVariant& value, const QString& field)
{
    gMMRS->Fields(field) = value;
}

// Writes gNewMM to the row that gMMRS has open: the caller must have called Edit or AddNew, and
// nothing is stored until the Update at the end.
void MMimport::WriteDB(bool NoWrite)
{
    if (NoWrite)
        return;
    // Squadron and course codes go in at their full width: blanks, not Null.
    mmChangeField(FixedWidth(gNewMM.MM_Squadron, kMMSquadronWidth), QStringLiteral("MM_Squadron"));
    mmChangeField(FixedWidth(gNewMM.MM_C1name, kMMCourseWidth), QStringLiteral("MM_C1name"));
    mmChangeField(FixedWidth(gNewMM.MM_C2name, kMMCourseWidth), QStringLiteral("MM_C2name"));
    gMMRS->Fields(QStringLiteral("MM_C1taught")) = qint16(gNewMM.MM_C1taught);
    gMMRS->Fields(QStringLiteral("MM_C2taught")) = qint16(gNewMM.MM_C2taught);
    gMMRS->Fields(QStringLiteral("MM_C1proct")) = qint16(gNewMM.MM_C1proct);
    gMMRS->Fields(QStringLiteral("MM_C2proct")) = qint16(gNewMM.MM_C2proct);
    mmChangeField(StoredText(gNewMM.MM_Memo, kMMMemoWidth), QStringLiteral("MM_Memo"));
    // A record with no counts and a blank memo is given status E, whatever the file said. This has
    // to come before MM_Prec is written. One course taught is enough to keep the file's status; a
    // course name alone is not.
    if (countSum(gNewMM) <= 0 && TrimBlanks(gNewMM.MM_Memo).isEmpty())
        gNewMM.MM_Prec = QStringLiteral("E");
    mmChangeField(StoredText(gNewMM.MM_Prec, kMMStatusWidth), QStringLiteral("MM_Prec"));
    if (chkTag->isChecked()) {
        // Tagging makes this a write to two tables, so it needs the savepoint even for a member
        // already in the roster. The tag goes first: if it fails, the merit mark row is still
        // pending and ReadMMFile cancels it.
        beginRecordSavepoint();
        tagMember();
    }
    gMMRS->Update();
    gDBchanged = true;
    gMMChanged = true;
}

void MMimport::tagMember()
{
    jet::Recordset& members = memberRows();
    members.FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(RecordMemID)});
    // Without a match there is no row to edit, so the error makes the whole record fail and stops
    // the import.
    if (members.NoMatch())
        throw Error(3021, QStringLiteral("No current record."));
    members.Edit();
    members.Fields(QStringLiteral("Tag")) = true;
    members.Update();
}

// Merges what gCurMM holds into gNewMM, which WriteDB then writes over the row; the database
// itself is not touched here.
void MMimport::AppendRecord(bool CoursesDiffer, bool MemoDiffer)
{
    if (CoursesDiffer) {
        const CourseSlot n1 = courseSlot(gNewMM, 1), n2 = courseSlot(gNewMM, 2);
        const CourseSlot c1 = courseSlot(gCurMM, 1), c2 = courseSlot(gCurMM, 2);
        // Counts occupied slots and does not compare names, so a course held by both records
        // counts twice.
        const int present = int(n1.present()) + int(n2.present()) + int(c1.present()) + int(c2.present());
        // Three or four courses do not fit the two slots, so the user picks.
        if (present >= 3) {
            setHourglass(false);
            MMapendBC chooser(this);
            showModal(&chooser);
            // Closing the dialog does not apply the choice by itself. This call moves it to gNewMM
            // and must come while the chooser still exists.
            chooser.Form_QueryUnload();
            setHourglass(true);
        } else if (present > 0) {
            // The import brings no courses, so the existing ones are kept in their slots.
            if (!n1.present() && !n2.present()) {
                setCourseSlot(gNewMM, 1, c1);
                setCourseSlot(gNewMM, 2, c2);
            } else if (n1.present()) {
                // At most two slots are occupied here, so beside the first imported course there
                // is at most one other. If that is the imported second course, both tests fail and
                // nothing moves.
                if (c1.present())
                    setCourseSlot(gNewMM, 2, c1);
                else if (c2.present())
                    setCourseSlot(gNewMM, 2, c2);
            } else if (c2.present()) {
                // Only the imported second course is present here, so slot 1 is free for the
                // existing one. The order of these two tests does not matter, as no more than one
                // of them can hold.
                setCourseSlot(gNewMM, 1, c2);
            } else if (c1.present()) {
                setCourseSlot(gNewMM, 1, c1);
            }
        }
    }
    if (MemoDiffer) {
        // The existing text comes first: "Led drill" and "Ran course" become "Led drill Ran
        // course".
        const QString joined = TrimBlanks(gCurMM.MM_Memo) + u' ' + TrimBlanks(gNewMM.MM_Memo);
        // A joined text of exactly kMMMemoWidth characters still fits and is taken without asking.
        // A longer one, or any when the preview is on, goes to the editor.
        if (!chkAppend->isChecked() && joined.size() <= kMMMemoWidth) {
            gNewMM.MM_Memo = joined;
        } else {
            setHourglass(false);
            MMAppend editor(this);
            showModal(&editor);
            // As with the chooser, the editor's unload step is called by hand once the modal loop
            // has ended.
            editor.Form_QueryUnload();
            setHourglass(true);
        }
    }
}

} // namespace kb
