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
}

// The bar repaints itself when a step moves it visibly; no other window
// event is handled while the rows are written.
void CProgressDlg::StepIt()
{
    if (bar_->value() < bar_->maximum())
        bar_->setValue(bar_->value() + 1);
}

int CProgressDlg::Position() const
{
    return bar_->value();
}

} // namespace tabulo
