#pragma once

#include <QString>
#include <stdexcept>

namespace mkdb {

// Why a database could not be built, in words for the person who ran the
// tool: the file and line of the offending text where there is one.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// "file:line: text", the form every failure about a source file takes.
inline QString at(const QString& file, int line, const QString& text)
{
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text);
}

} // namespace mkdb
