// The merit-mark file and the submission file: reading a row into gFileMM,
// its 529-character record, and writing the files whole or not at all.
#include "meritmarks/MeritMarkFile.h"

#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace kb {

namespace {

// Error number of a file that cannot be created, written or replaced.
constexpr long kFileAccessError = 75;

// Reads one field of gMMRS's current row into the record; a field that
// cannot be read leaves the record's value as it was.
void readText(QString& field, const QString& column, int width)
{
    skipErrors([&] { field = FixedWidth(FieldText(gMMRS, column), width); });
}

void readCount(long& field, const QString& column)
{
    skipErrors([&] { field = static_cast<long>(Val(FieldText(gMMRS, column))); });
}

// Writes the bytes of every row of gMMRS that passes `take` into the file.
template<typename Take> void writeRows(WholeFile& file, Take take)
{
    for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
        FillFileMM();
        if (!take())
            continue;
        QString record;
        FileMMToText(record);
        file.put(AnsiBytes(record));
    }
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(kFileAccessError, file.errorString(), path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(kFileAccessError, file.errorString(), path);
    return bytes;
}

// Puts the written file in the unit file's place and the previous file in
// the backup's, the backup only once the new file is in place. When the
// backup cannot be replaced the previous file goes back, so a failure leaves
// both files as they were.
void replaceCopyingBackup(WholeFile& file, const QString& backupPath)
{
    const QByteArray previous = readWhole(file.path());
    WholeFile backup(backupPath, OwnerOnly, QStringLiteral("MakeMMfile"));
    backup.create();
    backup.put(previous);
    backup.finish();
    file.commit();
    try {
        backup.commit();
    } catch (const Error&) {
        skipErrors([&] { WriteWholeFile(file.path(), previous); });
        throw;
    }
}

// A second name for the previous file, hidden beside the backup, so that it
// becomes the backup without a copy; empty when the folder takes no links or
// the file is open to others (the backup is then an owner-only copy).
QString linkPrevious(const QString& current, const QString& backupPath)
{
    constexpr QFileDevice::Permissions others {QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther};
    if (QFile::permissions(current) & others)
        return {};
    const QString link = PreviousLinkPath(backupPath);
    ::unlink(QFile::encodeName(link).constData());
    if (::link(QFile::encodeName(current).constData(), QFile::encodeName(link).constData()) != 0)
        return {};
    return link;
}

bool renameFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// As replaceCopyingBackup, with the previous file linked rather than copied
// where it can be.
void replaceKeepingBackup(WholeFile& file, const QString& backupPath)
{
    const QString linked = linkPrevious(file.path(), backupPath);
    if (linked.isEmpty()) {
        replaceCopyingBackup(file, backupPath);
        return;
    }
    try {
        file.commit();
    } catch (const Error&) {
        ::unlink(QFile::encodeName(linked).constData());
        throw;
    }
    if (!renameFile(linked, backupPath)) {
        const QString why = QStringLiteral("Cannot rename ") + linked + QStringLiteral(" to ") + backupPath;
        if (!renameFile(linked, file.path()))
            ::unlink(QFile::encodeName(linked).constData());
        throw Error(kFileAccessError, why, backupPath);
    }
    SyncFolder(QFileInfo(backupPath).absolutePath());
}

// With nothing to write the unit's file still moves to the backup, in one
// rename, so the old backup goes only when the file has taken its place.
void moveToBackup(const QString& current, const QString& backup)
{
    if (!QFile::exists(current))
        return;
    if (!renameFile(current, backup))
        throw Error(kFileAccessError, QStringLiteral("Cannot rename ") + current + QStringLiteral(" to ") + backup,
            backup);
}

// The name, certificate and squadron of the members picked by `where`
// (" WHERE ... AND ", or " WHERE ") with their merit-mark rows, ordered by
// name.
QString memberRowsSql(const QString& where, const QString& restriction)
{
    return QStringLiteral("SELECT Members.Last, Members.First, Members.Cert, Members.Squadron, MeritMarks.*")
        + QStringLiteral(" FROM Members, MeritMarks ") + where
        + QStringLiteral("Members.Mem_ID = MeritMarks.Mem_ID ") + restriction
        + QStringLiteral("ORDER BY Last, First ");
}

void closeFileObjects()
{
    if (gMMRS)
        skipErrors([] { gMMRS->Close(); });
    CloseDBObjects();
}

} // namespace

QString MMEligibleWhere()
{
    return QStringLiteral("WHERE Members.Mem_ID <> ") + QString::number(gMMOfficerID) + QStringLiteral(" ")
        + QStringLiteral("AND (Members.MemTypeStat NOT LIKE 'W*' OR Members.OtherMember IS NOT NULL) ")
        + QStringLiteral("AND Members.Cert IS NOT NULL ")
        + QStringLiteral("AND (Members.MemTypeStat NOT LIKE 'ST*' OR Members.MemTypeStat IS NULL) ")
        + QStringLiteral("AND Members.Squadron IS NOT NULL ");
}

QString MMFileSql(const QString& restriction)
{
    return memberRowsSql(MMEligibleWhere() + QStringLiteral("AND "), restriction);
}

void FillFileMM()
{
    if (IsEmptyRS(gMMRS))
        return;
    skipErrors([] { gFileMM.Mem_ID = gMMRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(); });
    readText(gFileMM.Last, QStringLiteral("Last"), kMMLastWidth);
    readText(gFileMM.First, QStringLiteral("First"), kMMFirstWidth);
    skipErrors([] {
        gFileMM.FullName = FixedWidth(FieldText(gMMRS, QStringLiteral("Last")) + QStringLiteral(", ")
                + FieldText(gMMRS, QStringLiteral("First")),
            kMMFullNameWidth);
    });
    readText(gFileMM.Cert, QStringLiteral("Cert"), kMMCertWidth);
    readText(gFileMM.MM_Squadron, QStringLiteral("MM_Squadron"), kMMSquadronWidth);
    readText(gFileMM.MM_C1name, QStringLiteral("MM_C1name"), kMMCourseWidth);
    readText(gFileMM.MM_C2name, QStringLiteral("MM_C2name"), kMMCourseWidth);
    readCount(gFileMM.MM_C1taught, QStringLiteral("MM_C1taught"));
    readCount(gFileMM.MM_C2taught, QStringLiteral("MM_C2taught"));
    readCount(gFileMM.MM_C1proct, QStringLiteral("MM_C1proct"));
    readCount(gFileMM.MM_C2proct, QStringLiteral("MM_C2proct"));
    readText(gFileMM.MM_Prec, QStringLiteral("MM_Prec"), kMMStatusWidth);
    skipErrors([] { gFileMM.MM_Memo = FieldText(gMMRS, QStringLiteral("MM_Memo")); });
}

void FileMMToText(QString& out)
{
    out += FileRecordText(gFileMM);
}

MMFileOutcome MakeMMfile(bool usePath, const QString& filePath, bool taggedOnly)
{
    const QString target = usePath ? filePath : gMMFilePath;
    MMFileOutcome outcome = MMFileOutcome::Failed;
    try {
        closeFileObjects();
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        // Every member that has merit-mark rows, as the worksheet's filter
        // does not: the file is the unit's whole record of them.
        gMMRS = gDB->OpenRecordset(memberRowsSql(
            QStringLiteral("WHERE "), taggedOnly ? QStringLiteral(" AND Members.Tag = TRUE ") : QString()));
        if (IsEmptyRS(gMMRS)) {
            if (!usePath)
                moveToBackup(target, gMMBackupPath);
            outcome = MMFileOutcome::NoRows;
        } else {
            WholeFile file(target, OwnerOnly, QStringLiteral("MakeMMfile"));
            file.create();
            writeRows(file, [] { return true; });
            file.finish();
            if (!usePath && QFile::exists(target))
                replaceKeepingBackup(file, gMMBackupPath);
            else
                file.commit();
            outcome = MMFileOutcome::Written;
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Make MM file"));
    }
    closeFileObjects();
    return outcome;
}

bool MakeMMSubmitFile()
{
    try {
        WholeFile file(gMMSubmitPath, OwnerOnly, QStringLiteral("MakeMMSubmitFile"));
        file.create();
        if (!IsEmptyRS(gMMRS)) {
            // Compared as stored: a lower-case letter is not submitted.
            static const QStringList submitted {
                QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("V"), QStringLiteral("P")};
            writeRows(file, [] { return submitted.contains(gFileMM.MM_Prec); });
        }
        file.commit();
        return true;
    } catch (const Error&) {
        QFile::remove(gMMSubmitPath);
        return false;
    }
}

} // namespace kb
