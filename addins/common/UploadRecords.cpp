// The upload files' record form and their writing.
#include "addins/common/UploadRecords.h"

#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

namespace kbaddin {

void AddField(QString& value, bool isNumber)
{
    if (isNumber) {
        if (value.isEmpty())
            value = QStringLiteral("0");
        gUploadRecord += value + u',';
    } else {
        gUploadRecord += u'"' + value + QStringLiteral("\",");
    }
}

QString FixQuotes(QString& text)
{
    text.replace(u'"', u'\'');
    return text;
}

QString RecordCodes(const QString& section, const QString& part)
{
    return u'"' + section + QStringLiteral("\",\"") + part + QStringLiteral("\",");
}

bool WriteUploadText(const QString& path, const QString& text)
{
    // The upload file carries members' names: owner-only, whole or not at all.
    return kb::skipErrors([&] { kb::WriteWholeFile(path, kb::encodeWindows1252(text), kb::OwnerOnly, QStringLiteral("Upload file")); });
}

} // namespace kbaddin
