#pragma once

// The one-field file of the user grid: a header line naming the field (name
// in double quotes, database type, size, type code in double quotes, fill
// option), then one line a member: the certificate in double quotes, a comma
// and the value. A line that is not one of ours is refused with error 3751,
// "Line <n> of the file: " and why.

#include <QString>
#include <QList>
#include <QStringView>
#include <QVariant>
#include <vector>

namespace kb {

// A header of the file, checked.
struct FieldHeader {
    QString name;
    int type = 0;
    long size = 0;
    QString code;
    QString fillOption;
};

// One member line: certificate and the value as its column takes it.
struct MemberLine {
    QString cert;
    QVariant value;
};

// The lines of a file's text, each without its line end (CR LF or LF).
QList<QStringView> FileLines(const QString& text);

// The header (the file's first line), checked.
FieldHeader ParseFieldHeader(QStringView line);

// The member lines (from the second; a last empty line is the file's end),
// each value as a column of the type, size and type code stores it: every
// line is read and checked before any is used.
std::vector<MemberLine> ParseMemberLines(const QList<QStringView>& lines, int type, long size, const QString& code);

} // namespace kb
