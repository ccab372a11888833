// Reading, checking and writing job files.
#include "organization/OrgJobFile.h"

#include "platform/Codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kb {

namespace {

bool matches(const QString& text, const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// The first line of the file's text, without its line end.
QString firstLine(const QByteArray& bytes)
{
    QString text = decodeWindows1252(bytes);
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

// The message for a file that is not a job file; `detail` says why.
QString notAJobFile(const QString& path, const QString& detail = {})
{
    return QStringLiteral("The file ") + QFileInfo(path).fileName()
        + QStringLiteral(" is not a job assignment file.\n") + detail + QStringLiteral("Nothing was imported.");
}

} // namespace

QString JobKey(const QString& level, const QString& department, const QString& position,
    const QString& committee)
{
    return level.trimmed() + department.trimmed() + position.trimmed() + committee.trimmed().mid(1);
}

QString JobRecordText(const QString& cert, const QString& key, long unit)
{
    return cert.trimmed() + u',' + key + u',' + QString::number(unit) + u',';
}

bool IsExchangedCommittee(const QString& committee)
{
    const QChar number = committee.trimmed().mid(1, 1).isEmpty() ? QChar(u'0') : committee.trimmed().at(1);
    return !number.isDigit() || number.digitValue() <= 5;
}

bool ReadJobFile(const QString& path, std::vector<JobRecord>& records, QString& problem)
{
    records.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("Cannot read the file ") + path + QStringLiteral(":\n") + file.errorString();
        return false;
    }
    const QString line = firstLine(file.readAll());
    if (line.trimmed().isEmpty()) {
        problem = QStringLiteral("No new data in file.");
        return false;
    }
    if (!line.contains(u',')) {
        problem = notAJobFile(path);
        return false;
    }
    // Every record ends with a comma, so the text after the last comma is
    // nothing but blanks, and the fields come in threes.
    QStringList fields = line.split(u',');
    const QString tail = fields.takeLast();
    if (!tail.trimmed().isEmpty())
        fields << tail;
    std::vector<JobRecord> read;
    for (qsizetype i = 0; i < fields.size(); i += 3) {
        const qsizetype number = i / 3 + 1;
        const QString cert = fields.at(i).trimmed();
        const QString key = i + 1 < fields.size() ? fields.at(i + 1).trimmed() : QString();
        const QString unit = i + 2 < fields.size() ? fields.at(i + 2).trimmed() : QStringLiteral("?");
        if (!matches(cert, QStringLiteral("[A-Za-z0-9]{1,7}"))
            || !matches(key, QStringLiteral("[SDN][1-8][0-8][0-9]{2}"))
            || !matches(unit, QStringLiteral("[0-9]{0,9}"))) {
            const QString text = fields.mid(i, 3).join(u',');
            problem = notAJobFile(path,
                QStringLiteral("Record %1 (\"%2\") is not an office assignment.\n").arg(number).arg(text));
            return false;
        }
        read.push_back({cert, key, unit.toLong()});
    }
    records = std::move(read);
    return true;
}

} // namespace kb
