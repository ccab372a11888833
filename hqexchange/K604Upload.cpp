// The K-604 upload file.
#include "hqexchange/K604Upload.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/TextHelpers.h"
#include "hqexchange/UploadFiles.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"

namespace kb {

// Turns the K604 reports that have an action into a text file of comma-separated records.
// MakeK604upload opens the database, builds each record by calling AppendUploadField once per
// field in a fixed order, and writes all lines in one go. Each field brings its own trailing
// comma, so the record's last comma is cut off afterwards.
void AppendUploadField(QString& record, QString value, bool isNumber)
{
    if (value.isEmpty())
        record += QStringLiteral("\"\",");
    else if (isNumber)
        record += value + u',';
    else
        record += u'"' + FixQuotes(value) + QStringLiteral("\",");
}

void MakeK604upload(QString& message)
{
    message.clear();
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    const jet::RecordsetPtr rs
        = gDB->OpenRecordset(QStringLiteral("SELECT * FROM K604 WHERE Type IS NOT NULL ORDER BY Cert"));
    // With no report to send, no file is written and the message tells the caller so.
    if (rs->EOF_()) {
        message = QStringLiteral("There are no records to upload in the K-604 table.");
        rs->Close();
        return;
    }
    QString text;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString action = FieldText(rs, QStringLiteral("Type"));
        const bool nameChange = action == QStringLiteral("N");
        QString record;
        AppendUploadField(record, QString::number(gSquadNo), true);
        AppendUploadField(record, gUserID, false);
        AppendUploadField(record, TrimBlanks(gUserPW), false);
        AppendUploadField(record, FieldText(rs, QStringLiteral("Cert")), false);
        AppendUploadField(record, QString(), false);
        AppendUploadField(record, action, false);
        // Names go out only for a name change; other actions send them as empty fields, which
        // keeps the field count the same.
        AppendUploadField(record, nameChange ? FieldText(rs, QStringLiteral("Last")) : QString(), false);
        AppendUploadField(record, nameChange ? FieldText(rs, QStringLiteral("First")) : QString(), false);
        AppendUploadField(record, QString(), false);
        record.chop(1);
        text += record + QStringLiteral("\r\n");
    }
    rs->Close();
    // A byte 26 closes the file after the last line end.
    WriteUploadFile(gK604UploadPath, encodeWindows1252(text) + char(26), QStringLiteral("MakeK604upload"));
    skipErrors([] { gDB->Close(); });
}

} // namespace kb
