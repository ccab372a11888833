#pragma once

#include <QDate>
#include <QDateTime>

namespace kb {

// The system's "today" and "now". Every date-dependent rule reads the time
// through here, so tests can fix it.
namespace Clock {

QDateTime now();
QDate today();

// Fixes the clock at a moment (tests); an invalid moment lets it run again.
void setFixed(const QDateTime& moment);

} // namespace Clock

} // namespace kb
