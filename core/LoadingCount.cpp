#include "core/LoadingCount.h"

#include <QWidget>

namespace kb {

namespace {

// The least time between two counts shown while a grid fills.
constexpr qint64 kCaptionMilliseconds = 250;

} // namespace

LoadingCount::LoadingCount(QWidget& window, const QString& prefix, QString (*number)(long))
    : window_(window)
    , prefix_(prefix)
    , number_(number)
{
    sinceShown_.start();
}

void LoadingCount::row(long count)
{
    count_ = count;
    pending_ = true;
    if (sinceShown_.hasExpired(kCaptionMilliseconds)) {
        show();
        sinceShown_.restart();
    }
}

void LoadingCount::end()
{
    if (pending_)
        show();
}

void LoadingCount::show()
{
    window_.setWindowTitle(prefix_ + number_(count_));
    pending_ = false;
}

} // namespace kb
