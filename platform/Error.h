#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace kb {

// The one error type of the system: what failed (number, as the database
// engine and runtime number their errors), what it means, and where.
class Error : public std::exception {
public:
    Error(long number, QString description, QString source = {});

    long Number() const { return number_; }
    const QString& Description() const { return description_; }
    const QString& Source() const { return source_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    long number_;
    QString description_;
    QString source_;
    QByteArray what_;
};

// Runs one statement and goes on when it fails: the "skip and go on" style of
// error handling. Only kb::Error is skipped; anything else is a fault and
// passes through. Returns whether the statement ran without error.
bool skipErrors(const std::function<void()>& statement);

} // namespace kb
