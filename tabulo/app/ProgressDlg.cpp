// The build's progress window (see ProgressDlg.h).
#include "tabulo/app/ProgressDlg.h"

#include <QProgressBar>
#include <algorithm>

namespace tabulo {

CProgressDlg::CProgressDlg(QWidget* parent)
    : QDialog(parent)
    , bar_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("CProgressDlg"));
    setWindowTitle(QStringLiteral("Building enhanced Members table"));
    setModal(false);
    // 186 x 95 dialog units, the bar 104 x 14 at 40,40.
    setFixedSize(279, 154);
    bar_->setGeometry(60, 65, 156, 23);
    bar_->setTextVisible(false);
}

// The bar holds 16-bit positions, as the control it stands for.
void CProgressDlg::SetRange(int low, int high)
{
    bar_->setRange(low, std::min(high, 65535));
    bar_->setValue(low);
    position_ = low;
}

// The bar repaints itself when a step moves it visibly; no other window
// event is handled while the rows are written. A step is given to the bar
// only when it moves the bar by a pixel or ends it: the bar works out for
// every value it is given whether to repaint, which for ten thousand rows
// cost more than the repaints.
void CProgressDlg::StepIt()
{
    if (position_ >= bar_->maximum())
        return;
    ++position_;
    const qint64 range = qint64(bar_->maximum()) - bar_->minimum();
    const qint64 moved = qint64(position_) - bar_->value();
    if (position_ == bar_->maximum() || moved * std::max(1, bar_->width()) >= range)
        bar_->setValue(position_);
}

int CProgressDlg::Position() const
{
    return position_;
}

} // namespace tabulo
