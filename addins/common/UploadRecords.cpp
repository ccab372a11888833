// The upload files' record form and their writing.
#include "addins/common/UploadRecords.h"

#include "platform/Codepage.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = kb::encodeWindows1252(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace kbaddin
