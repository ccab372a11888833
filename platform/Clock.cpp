/*
 * Gives the current local date and time, or the moment in fixedMoment for as long as that is
 * valid.
 */
#include "platform/Clock.h"

namespace kb::Clock {

namespace {
QDateTime fixedMoment;
}

QDateTime now()
{
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixed(const QDateTime& moment)
{
    fixedMoment = moment;
}

} // namespace kb::Clock
