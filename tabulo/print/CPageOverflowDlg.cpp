// The Horizontal Page Overflow dialog (see CPageOverflowDlg.h).
#include "tabulo/print/CPageOverflowDlg.h"

#include "platform/ui/ShowModal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tabulo {

// Asks how a report wider than its page is to be printed and hands the answer back as an end code.
// A click on a radio button stores its code in Code and enables OK, OK ends the dialog with that
// code, and Run turns the outcome into the caller's result. Code starts at 2, the Cancel value, so
// it holds a real choice only after a click.
CPageOverflowDlg::CPageOverflowDlg(bool fitsLandscape, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CPageOverflowDlg"));
    setWindowTitle(QStringLiteral("Horizontal Page Overflow"));
    auto* text = new QLabel(QStringLiteral("The fields you have selected exceed the page width. Indicate how you want to "
                                           "handle the overflow or click cancel to abort the report."),
        this);
    text->setWordWrap(true);
    WrapPortrait = new QRadioButton(QStringLiteral("Wrap lines in portrait mode"), this);
    WrapLandscape = new QRadioButton(QStringLiteral("Wrap lines in landscape mode"), this);
    Landscape = new QRadioButton(QStringLiteral("Print landscape with no wrap"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(WrapPortrait);
    layout->addWidget(WrapLandscape);
    layout->addWidget(Landscape);
    layout->addWidget(buttons);
    // Only the landscape choice that can work is offered.
    WrapLandscape->setVisible(!fitsLandscape);
    Landscape->setVisible(fitsLandscape);
    // Wired to clicked, which setChecked does not emit: preselecting a button in code would leave
    // OK disabled and Code at 2.
    const auto choose = [this](int code) {
        Code = code;
        OKButton->setEnabled(true);
    };
    connect(WrapPortrait, &QRadioButton::clicked, this, [=] { choose(OverflowWrapPortrait); });
    connect(WrapLandscape, &QRadioButton::clicked, this, [=] { choose(OverflowWrapLandscape); });
    connect(Landscape, &QRadioButton::clicked, this, [=] { choose(OverflowLandscape); });
    // Ends with the stored code, such as 10 for portrait wrap; plain accept() would return 1.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(Code); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(380, 200);
}

int CPageOverflowDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    // Cancel, Escape and the title bar's close button end in reject(), whose result is 0, so it is
    // mapped to 2 here. Codes 10 to 12 pass through unchanged.
    return result() == QDialog::Rejected ? 2 : result();
}

} // namespace tabulo
