// The horizontal label offset dialog (CLabelOffsetDlg.h).
#include "tabulo/labels/CLabelOffsetDlg.h"

#include "platform/ui/ShowModal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

// Lets the user type one number of inches and hands it back through Offset. The caller sets Offset
// and calls Run, which writes it into the text box. That change of text already runs
// OnTextChanged, the one place where OK is switched on, so a valid starting value can be accepted
// at once. OnOK stores the number and ends with 1; Cancel leaves Offset as it was.
CLabelOffsetDlg::CLabelOffsetDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CLabelOffsetDlg"));
    setWindowTitle(QStringLiteral("Horizontal Label Offset"));
    txtOffset = new QLineEdit(this);
    txtOffset->setAlignment(Qt::AlignCenter);
    txtOffset->setFixedWidth(70);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setEnabled(false);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Horizontally offset the labels by "), this));
    line->addWidget(txtOffset);
    line->addWidget(new QLabel(QStringLiteral("inches"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addLayout(buttons);
    connect(txtOffset, &QLineEdit::textChanged, this, &CLabelOffsetDlg::OnTextChanged);
    connect(OKButton, &QPushButton::clicked, this, &CLabelOffsetDlg::OnOK);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int CLabelOffsetDlg::Run()
{
    txtOffset->setText(QString::asprintf("%03.3f", Offset));
    txtOffset->selectAll();
    txtOffset->setFocus();
    setResult(2);
    kb::showModal(this);
    // Escape and Cancel end in reject, whose result is 0, so all but 1 is returned as 2.
    return result() == 1 ? 1 : 2;
}

void CLabelOffsetDlg::OnTextChanged()
{
    const QString text = txtOffset->text();
    bool point = false;
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            digit = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            // The cursor goes before the first wrong character. A minus sign is one too, so no
            // negative offset passes.
            txtOffset->setCursorPosition(int(i));
            QApplication::beep();
            OKButton->setEnabled(false);
            return;
        }
    }
    // A text without a digit is no number, though it reads as 0.
    const double value = text.toDouble();
    // 1.5 passes; 1.6 is selected whole, so the next key typed replaces it.
    if (value > MaxLabelOffset) {
        txtOffset->selectAll();
        QApplication::beep();
    }
    OKButton->setEnabled(digit && value <= MaxLabelOffset);
}

void CLabelOffsetDlg::OnOK()
{
    if (!OKButton->isEnabled())
        return;
    Offset = txtOffset->text().toDouble();
    done(1);
}

} // namespace tabulo
