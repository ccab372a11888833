#pragma once

// A program's report of handler errors under test: one of our errors and
// one other std::exception raised in two handlers, each expected told.

#include <QString>
#include <functional>

namespace kbtest {

// Runs the two raising handlers with `report` as the application's report
// and expects a box with `ours` (for Error 3021 "No current record.") and
// one with `other` (for std::out_of_range "map::at") in its text.
void expectHandlerErrorsTold(std::function<void()> report, const QString& ours, const QString& other);

} // namespace kbtest
