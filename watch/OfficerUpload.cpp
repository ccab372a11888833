#include "watch/OfficerUpload.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

namespace kb {

namespace {

// The header that stands before the first record, on the same line.
QString header(const QString& password)
{
    return QStringLiteral("5025KORVMQ") + QString::number(gSquadNo).rightJustified(4, u'0') + password
        + QStringLiteral("000") + TrimBlanks(gUserID) + QString(18, u' ');
}

// One record of 25 characters: each field without its outer blanks, padded
// with blanks to its width, so a short field (an empty watch year) never
// moves the fields after it; a vacant office's holder is 7 blanks.
QString record(const jet::RecordsetPtr& rs)
{
    static const std::pair<const char*, int> fields[]
        = {{"NatCode", 5}, {"Year", 4}, {"Date", 8}, {"Cert", 7}, {"Action", 1}};
    QString line;
    for (const auto& [name, width] : fields)
        line += FieldText(rs, QString::fromLatin1(name)).leftJustified(width, u' ', true);
    return line;
}

// Writes the whole file at once, so that a failed write never leaves a
// part of it that a caller would send; readable by the user only from the
// start, since the upload file carries the unit password.
void writeFile(const QString& path, const QString& content)
{
    WriteWholeFile(path, content.toLatin1(), OwnerOnly, QStringLiteral("MakeODupload"));
}

} // namespace

void MakeODupload(bool IsCurrent)
{
    QFile::remove(gODUploadPath);
    QFile::remove(gODUploadLog);
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        const jet::RecordsetPtr rs = gDB->OpenRecordset(
            QStringLiteral("SELECT * FROM ODupload WHERE IsCurrent = ") + (IsCurrent ? "True" : "False"));
        if (IsEmptyRS(rs)) {
            rs->Close();
            return;
        }
        QString records;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            if (!FieldText(rs, QStringLiteral("NatCode")).isEmpty())
                records += record(rs) + QStringLiteral("\r\n");
        }
        records += QChar(26);
        writeFile(gODUploadPath, header(gUserPW.leftJustified(8, u' ', true)) + records);
        // The copy is only read for its records: it keeps no password.
        writeFile(gODUploadLog, header(QString(8, u' ')) + records);
        rs->Close();
        gDB->Close();
    } catch (const Error& e) {
        MsgBox(e.Description(), vbOKOnly | vbExclamation);
    }
}

} // namespace kb
