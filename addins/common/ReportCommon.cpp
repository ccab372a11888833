// The report procedures both add-ins share (see ReportCommon.h).
#include "addins/common/ReportCommon.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportLeftovers.h"
#include "addins/common/ReportPair.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <optional>

#include <unistd.h>

namespace kbaddin {

void throwOutOfRange()
{
    throw kb::Error(9, QStringLiteral("Subscript out of range"));
}

std::array<SubOField, 12> SubOFields()
{
    return {{{"SubO_Cert", &SubO_Cert}, {"SubO_Last", &SubO_Last}, {"SubO_First", &SubO_First},
        {"SubO_Grade", &SubO_Grade}, {"SubO_Rank", &SubO_Rank}, {"SubO_Address", &SubO_Address},
        {"SubO_City", &SubO_City}, {"SubO_State", &SubO_State}, {"SubO_Zip", &SubO_Zip},
        {"SubO_Title", &SubO_Title}, {"SubO_Phone", &SubO_Phone}, {"SubO_Email", &SubO_Email}}};
}

std::vector<DefaultOffice> ExpandOffices(std::initializer_list<OfficeLine> lines)
{
    std::vector<DefaultOffice> all;
    for (const OfficeLine& line : lines)
        for (int i = 0; i < line.Times; ++i)
            all.push_back({line.DBcode, line.Office});
    return all;
}

void FillDefaultOffices(const std::vector<DefaultOffice>& list, const QString& marker)
{
    gOfficerList.resize(int(list.size()));
    for (int j = 1; j <= gOfficerList.Count(); ++j) {
        OfficerRow& row = gOfficerList(j);
        row.Office = QLatin1String(list[size_t(j - 1)].Office);
        row.DBcode = QLatin1String(list[size_t(j - 1)].DBcode);
        row.Forder = j;
    }
    if (!marker.isEmpty())
        return;
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers"));
    for (int j = 1; j <= gOfficerList.Count(); ++j) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Forder")) = j;
        rs->Fields(QStringLiteral("DBcode")) = gOfficerList(j).DBcode;
        rs->Fields(QStringLiteral("Office")) = gOfficerList(j).Office;
        rs->Update();
    }
    rs->Close();
    CloseReportDB();
}

bool IsHeadingCode(const QString& code)
{
    return !code.isEmpty() && code.at(0).unicode() >= 65;
}

namespace {

// Set while a batch holds the report database open in one transaction.
bool gBatchHeld = false;

} // namespace

jet::DatabasePtr OpenReportDB()
{
    if (gBatchHeld && gReportDB)
        return gReportDB;
    gReportDB = jet::OpenDatabase(gReportDBPath, true, false);
    if (gBatchHeld)
        jet::DBEngine::Workspaces(0).BeginTrans();
    return gReportDB;
}

void CloseReportDB()
{
    if (gBatchHeld)
        return;
    if (gReportDB)
        kb::skipErrors([] { gReportDB->Close(); });
    gReportDB.reset();
}

jet::DatabasePtr CreateReportFile()
{
    gReportDB = jet::CreateDatabase(gReportDBPath, jet::dbLangGeneral);
    if (gBatchHeld)
        jet::DBEngine::Workspaces(0).BeginTrans();
    return gReportDB;
}

ReportDBBatch::ReportDBBatch()
{
    gBatchHeld = true;
}

void ReportDBBatch::commit()
{
    if (gReportDB)
        jet::DBEngine::Workspaces(0).CommitTrans();
    gBatchHeld = false;
    CloseReportDB();
}

ReportDBBatch::~ReportDBBatch()
{
    if (!gBatchHeld)
        return;
    if (gReportDB)
        kb::skipErrors([] { jet::DBEngine::Workspaces(0).Rollback(); });
    gBatchHeld = false;
    CloseReportDB();
}

void ReadSharedMisc(const jet::RecordsetPtr& rs)
{
    const auto text = [&](const QString& column) { return TextOf(rs->Fields(column).Value()); };
    Sub_Date = text(QStringLiteral("Sub_Date"));
    To_Date = text(QStringLiteral("To_Date"));
    From_Date = text(QStringLiteral("From_Date"));
    Year = text(QStringLiteral("Year"));
    SetReportYear();
    Incorp = rs->Fields(QStringLiteral("Incorp")).Value().toBool();
    PubName = text(QStringLiteral("PubName"));
    for (const SubOField& f : SubOFields())
        *f.value = text(QLatin1String(f.column));
    SubmitURL = text(QStringLiteral("SubmitURL"));
}

void WriteSharedMisc(const jet::RecordsetPtr& rs)
{
    QString unit = Home_Name;
    PutTextField(rs, unit, QStringLiteral("Squadron"));
    rs->Fields(QStringLiteral("Squad_No")) = qlonglong(Home_No);
    rs->Fields(QStringLiteral("District")) = qlonglong(Home_Dist);
    PutTextField(rs, Sub_Date, QStringLiteral("Sub_Date"));
    PutTextField(rs, To_Date, QStringLiteral("To_Date"));
    PutTextField(rs, From_Date, QStringLiteral("From_Date"));
    PutTextField(rs, Year, QStringLiteral("Year"));
    rs->Fields(QStringLiteral("Incorp")) = Incorp;
    for (const SubOField& f : SubOFields())
        PutTextField(rs, *f.value, QLatin1String(f.column));
    PutTextField(rs, PubName, QStringLiteral("PubName"));
    PutTextField(rs, SubmitURL, QStringLiteral("SubmitURL"));
}

namespace {

bool missingOrDamaged(long number)
{
    return number == 3024 || number == 3049;
}

void cannotUseMsg(long number, const QString& error)
{
    const QString why = number == 3045 || number == 3356
        ? QStringLiteral(" is in use by another program and was left as it is.")
        : QStringLiteral(" cannot be opened and was left as it is.");
    kb::MsgBox(QStringLiteral("The report database ") + gReportDBPath + why + u'\n' + error,
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

// Opens and closes the file in use; the error number of a failure, 0 when
// it opened. Held, with a commit cut off in it rolled back by the open, it
// loses the journal a stop at a commit's first writes left beside it. A
// file that holds no report was being made when the program stopped (its
// creation is one commit, so it has all its tables or none; an empty file
// was not yet written): it holds nothing of the user's, goes, and is told
// as missing (3024), so that its backup or a new report takes its place.
long tryOpen(QString& error)
{
    bool holdsReport = true;
    try {
        OpenReportDB();
        jet::DropColdJournal(gReportDBPath);
        holdsReport = gReportDB->TableDefs().Contains(QStringLiteral("Misc"));
        CloseReportDB();
    } catch (const kb::Error& e) {
        CloseReportDB();
        if (e.Number() != 3049 || QFileInfo(gReportDBPath).size() != 0) {
            error = CaughtErrorText();
            return e.Number();
        }
        holdsReport = false;
    }
    if (holdsReport)
        return 0;
    QFile::remove(jet::JournalPath(gReportDBPath));
    QFile::remove(gReportDBPath);
    return 3024;
}

bool removeIfPresent(const QString& path)
{
    return !QFile::exists(path) || QFile::remove(path);
}

bool createNew(const std::function<void()>& make)
{
    if (!removeIfPresent(gReportBakPath) || !removeIfPresent(gReportDBPath)) {
        kb::MsgBox(QStringLiteral("Error making database ") + gReportDBPath
                + QStringLiteral(": the old report database or its backup cannot be removed."),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return false;
    }
    try {
        {
            ReportDBBatch batch;
            make();
            batch.commit();
        }
        if (!CopyOver(gReportDBPath, gReportBakPath))
            throw kb::Error(75, QStringLiteral("The backup ") + gReportBakPath + QStringLiteral(" cannot be written."));
    } catch (const kb::Error&) {
        const QString error = CaughtErrorText();
        CloseReportDB();
        // No half-made report stays behind.
        QFile::remove(gReportDBPath);
        QFile::remove(gReportBakPath);
        kb::MsgBox(QStringLiteral("Error making database ") + error, kb::vbOKOnly, gProgramName);
        return false;
    }
    return true;
}

} // namespace

namespace {

// Where a damaged file is kept: its name with ".bad" after it.
QString keptAside(const QString& path)
{
    return path + QStringLiteral(".bad");
}

// Moves a damaged file aside, over an older one kept there.
bool putAside(const QString& path)
{
    return removeIfPresent(keptAside(path)) && QFile::rename(path, keptAside(path));
}

// The report database in use is missing or damaged and its backup exists:
// the damaged file is kept aside and the backup copied into its place. A
// copy that fails puts the damaged file back and tells it; the backup stays.
// A copy made beside a journal that could not be removed is told as made and
// not opened: the journal would be played back into it.
bool restoreFromBackup()
{
    const bool damaged = QFile::exists(gReportDBPath);
    if (damaged && !putAside(gReportDBPath)) {
        cannotUseMsg(3049, QStringLiteral("It could not be kept aside as ") + keptAside(gReportDBPath));
        return false;
    }
    QString error;
    if (CopyOver(gReportBakPath, gReportDBPath, &error)) {
        if (error.isEmpty())
            return true;
        kb::MsgBox(QStringLiteral("The report database ") + gReportDBPath
                + QStringLiteral(" was copied back from its backup ") + gReportBakPath
                + QStringLiteral(", but it is not opened.\n") + error,
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return false;
    }
    if (damaged)
        QFile::rename(keptAside(gReportDBPath), gReportDBPath);
    kb::MsgBox(QStringLiteral("The report database ") + gReportDBPath
            + QStringLiteral(" cannot be opened, and its backup ") + gReportBakPath
            + QStringLiteral(" could not be copied back. Both files were left as they are.\n") + error,
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
    return false;
}

// The damaged report, or with `withBackup` the damaged backup whose copy
// would not open (the report was kept aside before the copy), is kept aside
// and told before an empty report is started in their place.
bool keepDamagedAside(bool withBackup)
{
    const QString damaged = withBackup ? gReportBakPath : gReportDBPath;
    if ((withBackup && !removeIfPresent(gReportDBPath)) || !putAside(damaged)) {
        cannotUseMsg(3049, QStringLiteral("It could not be kept aside as ") + keptAside(damaged));
        return false;
    }
    QStringList kept {keptAside(damaged)};
    if (withBackup && QFile::exists(keptAside(gReportDBPath)))
        kept.prepend(keptAside(gReportDBPath));
    kb::MsgBox((withBackup ? QStringLiteral("The report database and its backup are both damaged.")
                           : QStringLiteral("The report database is damaged and has no backup."))
            + QStringLiteral(" The damaged files were kept as\n") + kept.join(u'\n')
            + QStringLiteral("\nAn empty report is started in their place."),
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
    return true;
}

// What a replace of this year's pair cut short left is settled before the
// pair is used; a pair that could not be settled is not opened, so that
// nothing is written into a report whose backup is another's.
bool settleCurrentPair()
{
    if (gCurrentReportPath.isEmpty())
        return true;
    QString error;
    SettleReportPair(gCurrentReportPath, gCurrentBakPath, error);
    const bool pending = ReportPairPending(gCurrentReportPath);
    const QString outcome = pending
        ? QStringLiteral("; the report ") + gCurrentReportPath
            + QStringLiteral(" is not opened, and the files beside it were left as they are.\n")
        : QStringLiteral("; the current report and its backup were kept as they were.\n");
    if (pending || !error.isEmpty())
        kb::MsgBox(QStringLiteral("\"Replace Current With Archive\" was cut short and could not be finished")
                + outcome + error,
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
    return !pending;
}

} // namespace

bool OpenOrCreateReportDB(const QString& mode, const std::function<void()>& make, const std::function<bool()>& opened)
{
    if (!settleCurrentPair())
        return false;
    if (!mode.isEmpty())
        return createNew(make);
    QString error;
    long failure = tryOpen(error);
    if (failure && !missingOrDamaged(failure)) {
        cannotUseMsg(failure, error);
        return false;
    }
    if (failure) {
        if (!QFile::exists(gReportBakPath))
            return (!QFile::exists(gReportDBPath) || keepDamagedAside(false)) && createNew(make);
        if (!restoreFromBackup())
            return false;
        failure = tryOpen(error);
        if (failure && !missingOrDamaged(failure)) {
            cannotUseMsg(failure, error);
            return false;
        }
        if (failure)
            return keepDamagedAside(true) && createNew(make);
    }
    return !opened || opened();
}

namespace {

// The texts a save cut to their columns' sizes, told once it is stored.
QStringList gCutTexts;

// Whether a file can be made in `folder`, as a write of the report makes its
// journal there; tried rather than read from the folder's mode, which tells
// nothing of the rights the program runs with.
bool folderTakesFiles(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
    return probe.open();
}

void saveFailedMsg(const QString& error)
{
    // Every write of the report needs its journal beside it: in a folder
    // that takes no file the engine's "read-only" would name the report
    // file, which is not the one at fault.
    const QString folder = QFileInfo(gReportDBPath).absolutePath();
    if (!folderTakesFiles(folder)) {
        kb::MsgBox(QStringLiteral("The report could not be saved: the folder ") + QDir::toNativeSeparators(folder)
                + QStringLiteral(" cannot be written; the report is kept as it was last saved."),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return;
    }
    kb::MsgBox(QStringLiteral("The report could not be saved in ") + gReportDBPath + u'\n' + error,
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

} // namespace

bool WriteReportTables(std::initializer_list<ReportTable> tables)
{
    try {
        OpenReportDB();
    } catch (const kb::Error&) {
        saveFailedMsg(CaughtErrorText());
        return false;
    }
    QString failure;
    gCutTexts.clear();
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    for (const ReportTable& table : tables) {
        try {
            jet::RecordsetPtr rs = gReportDB->OpenRecordset(QLatin1String(table.Sql));
            if (!jet::IsEmptyRS(rs))
                table.Write(rs);
            rs->Close();
        } catch (const kb::Error&) {
            failure = CaughtErrorText();
            break;
        }
    }
    if (failure.isEmpty() && !kb::skipErrors([&] { ws.CommitTrans(); }))
        failure = QStringLiteral("The changes could not be committed.");
    if (!failure.isEmpty())
        kb::skipErrors([&] { ws.Rollback(); });
    CloseReportDB();
    if (!failure.isEmpty()) {
        saveFailedMsg(failure);
        return false;
    }
    if (!gCutTexts.isEmpty())
        kb::MsgBox(QStringLiteral("These values are longer than the report can hold and were stored shortened:\n")
                + gCutTexts.join(u'\n'),
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
    gCutTexts.clear();
    return true;
}

void WriteOfficerHolders(const jet::RecordsetPtr& rs)
{
    rs->MoveFirst();
    for (int i = 1; i <= gOfficerList.Count() && !rs->EOF_(); ++i, rs->MoveNext()) {
        OfficerRow& row = gOfficerList(i);
        rs->Edit();
        PutTextField(rs, row.Cert, QStringLiteral("Cert"));
        PutTextField(rs, row.Last, QStringLiteral("Last"));
        PutTextField(rs, row.First, QStringLiteral("First"));
        PutTextField(rs, row.Rank, QStringLiteral("Rank"));
        PutTextField(rs, row.Grade, QStringLiteral("Grade"));
        rs->Update();
    }
}

void PutTextField(const jet::RecordsetPtr& rs, QString& value, const QString& column)
{
    jet::Field& field = rs->Fields(column);
    if (value.isEmpty()) {
        field = QVariant();
        return;
    }
    const long size = field.Size();
    if (size > 0 && value.size() > size) {
        gCutTexts << column + QStringLiteral(": ") + value;
        value = value.left(size);
    }
    field = value;
}

void PutMemoField(const jet::RecordsetPtr& rs, const QString& value, const QString& column)
{
    rs->Fields(column) = value.isEmpty() ? QVariant() : QVariant(value);
}

int FullYear(int twoDigits)
{
    const int today = kb::Clock::today().year();
    const int year = today - today % 100 + twoDigits;
    return year > today + 49 ? year - 100 : year < today - 50 ? year + 100 : year;
}

QDate ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split(u'/');
    if (parts.size() == 3 && parts[2].size() == 2) {
        bool m = false, d = false, y = false;
        const QDate date(FullYear(parts[2].toInt(&y)), parts[0].toInt(&m), parts[1].toInt(&d));
        return m && d && y ? date : QDate();
    }
    for (const char* format : {"M/d/yyyy", "yyyy-MM-dd", "MMM d, yyyy", "MMMM d, yyyy"}) {
        const QDate date = QDate::fromString(t, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

QString TrimSpaces(const QString& text)
{
    int start = 0;
    int end = int(text.size());
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

void SetReportYear()
{
    if (From_Date.isEmpty())
        return;
    const QDate from = ReadDate(From_Date);
    if (!from.isValid())
        return;
    Year = QString::number(from.month() > 8 ? from.year() + 1 : from.year());
}

void LoadOfficers()
{
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers ORDER BY Forder"));
    if (!jet::IsEmptyRS(rs)) {
        rs->MoveLast();
        const int count = int(rs->RecordCount());
        gOfficerList.resize(count);
        rs->MoveFirst();
        for (int i = 1; i <= count && !rs->EOF_(); ++i) {
            OfficerRow& row = gOfficerList(i);
            const auto text = [&](const char* column) { return TextOf(rs->Fields(QLatin1String(column)).Value()); };
            row.Forder = long(NumberOf(rs->Fields(QStringLiteral("Forder")).Value()));
            row.Office = text("Office");
            row.DBcode = text("DBcode");
            row.Heading = IsHeadingCode(row.DBcode);
            row.Cert = text("Cert");
            row.Last = text("Last");
            row.First = text("First");
            row.Rank = text("Rank");
            row.Grade = text("Grade");
            rs->MoveNext();
        }
    }
    rs->Close();
    CloseReportDB();
}

QString ArchiveFileName(int& letter, const QString& prefix)
{
    const QString from = From_Date.isEmpty() ? QStringLiteral("ff") : From_Date.right(2);
    const QString to = To_Date.isEmpty() ? QStringLiteral("tt") : To_Date.right(2);
    const QString stem = prefix + Home_Code.trimmed() + u'_' + from + to;
    for (letter = 65; letter <= 90; ++letter) {
        const QString name = stem + QChar(letter);
        if (!QFile::exists(gDataFolder + name + QStringLiteral(".mdb")))
            return name;
    }
    kb::MsgBox(QStringLiteral("Too many Archive files for this year.\nSuggest deleting some earlier ones."),
        kb::vbOKOnly | kb::vbExclamation, QStringLiteral("Name archive file"));
    return {};
}

bool CopyOver(const QString& source, const QString& target, QString* error)
{
    if (error)
        error->clear();
    try {
        kb::CopyWholeFile(source, target);
    } catch (const kb::Error&) {
        if (error)
            *error = CaughtErrorText();
        return false;
    }
    // A journal beside the target was the replaced file's: played back into
    // the copy at its next open it would damage it. Until the copy has the
    // name it is that file's way back, so it goes only now.
    const QString journal = jet::JournalPath(target);
    if (QFileInfo::exists(journal) && !QFile::remove(journal) && error)
        *error = QStringLiteral("The journal ") + journal
            + QStringLiteral(" of the file it replaced could not be removed; it would be played back into ") + target
            + QStringLiteral(" at its next open.");
    return true;
}

void RenewBackup()
{
    QString error;
    const bool renewed = CopyOver(gReportDBPath, gReportBakPath, &error);
    if (error.isEmpty())
        return;
    kb::MsgBox(renewed ? error
                       : QStringLiteral("The backup ") + gReportBakPath
            + QStringLiteral(" could not be renewed from the report opened: \"Abandon Current Changes\" "
                             "would bring back an older report.\n")
            + error,
        kb::vbOKOnly | kb::vbExclamation, gProgramName);
}

namespace {

// Removes the compacted copy and its journal; false when one stays.
bool dropCopy(const QString& copy)
{
    for (const QString& file : {copy, jet::JournalPath(copy)})
        if (QFileInfo::exists(file) && !QFile::remove(file))
            return false;
    return true;
}

// Makes a file's content last through a power failure before it is renamed.
bool syncFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

} // namespace

void CompactReportDB()
{
    const QString folder = QFileInfo(gReportDBPath).absolutePath();
    const QString copy = CompactionCopy(folder);
    // The report and the copy's name are held alone from before an older
    // copy is removed until the compacted copy has the report's name: no
    // other program opens the report between the copy and the move, and the
    // other add-in's start or close, which takes a copy nobody holds for a
    // leftover, leaves this one alone. While another program holds either,
    // nothing is done.
    std::optional<jet::FileClaim> report;
    std::optional<jet::FileClaim> copyName;
    if (!kb::skipErrors([&] {
            report.emplace(gReportDBPath, true);
            copyName.emplace(copy, true);
        })
        || !dropCopy(copy))
        return;
    const bool compacted = kb::skipErrors([&] {
        jet::CompactDatabase(*report, copy);
        jet::OpenDatabase(*copyName)->Close();
    });
    // The backup takes the uncompacted file whole before the compacted copy
    // takes the report's name, each in one step: a stop anywhere leaves the
    // report with a backup of the same report (and at most the copy, which
    // the next start removes).
    if (!compacted || !syncFile(copy) || !CopyOver(gReportDBPath, gReportBakPath)
        || !jet::MoveDatabaseFile(copy, gReportDBPath)) {
        dropCopy(copy);
        return;
    }
    kb::SyncFolder(folder);
}

QString PrintedDate(const QString& text)
{
    const QDate date = ReadDate(text);
    return date.isValid() ? date.toString(QStringLiteral("MM dd, yyyy")) : text;
}

QString CrLf(QString text)
{
    // Most texts have CR LF breaks already (or none): those are kept as they
    // are, without copying them three times over.
    bool crLfOnly = true;
    for (qsizetype i = text.indexOf(u'\r'); crLfOnly && i >= 0; i = text.indexOf(u'\r', i + 1))
        crLfOnly = i + 1 < text.size() && text.at(i + 1) == u'\n';
    if (crLfOnly && text.count(u'\n') == text.count(u'\r'))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

void AppendColumns(const jet::DatabasePtr& db, const jet::TableDefPtr& table,
    const std::vector<std::pair<const char*, int>>& columns)
{
    for (const auto& [name, size] : columns) {
        const QString column = QLatin1String(name);
        table->Fields().Append(size > 0 ? table->CreateField(column, jet::dbText, size)
                : size == kLong         ? table->CreateField(column, jet::dbLong)
                : size == kYesNo        ? table->CreateField(column, jet::dbBoolean)
                                        : table->CreateField(column, jet::dbMemo));
    }
    db->TableDefs().Append(table);
}

QVariant HistorianUrlValue()
{
    if (gHistorianURL.isEmpty())
        return {};
    if (gHistorianURL.size() > kUrlSize) {
        // Told once for each address, not at every start and every open.
        const QString section = QStringLiteral("Submission");
        const QString key = QStringLiteral("LongAddressTold");
        if (kb::GetSetting(gProgramName, section, key) == gHistorianURL)
            return {};
        kb::SaveSetting(gProgramName, section, key, gHistorianURL);
        kb::MsgBox(QStringLiteral("The historian submission address is longer than %1 characters and was not "
                                  "stored in the report:\n")
                           .arg(kUrlSize)
                + gHistorianURL,
            kb::vbOKOnly | kb::vbExclamation, gProgramName);
        return {};
    }
    return gHistorianURL;
}

void MakeOfficersTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    AppendColumns(db, table,
        {{"Cert", 7}, {"Last", 25}, {"First", 16}, {"Rank", 8}, {"Grade", 2}, {"DBcode", 4}, {"Forder", kLong},
            {"Office", 75}});
}

void MakeActivitiesTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    std::vector<std::pair<const char*, int>> columns;
    for (const char* name : {"Meetings", "Cruise", "CoopChart", "District", "National", "Community", "OtherPart",
             "Award_S", "Award_D", "Award_N", "Award_C", "Award_O", "VSC"})
        columns.push_back({name, kMemo});
    AppendColumns(db, table, columns);
}

void AddActivitiesRow()
{
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Activities"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Meetings")) = QVariant();
    rs->Update();
    rs->Close();
    CloseReportDB();
}

} // namespace kbaddin
