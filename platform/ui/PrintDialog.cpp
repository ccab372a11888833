#include "platform/ui/PrintDialog.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kb {

namespace {

DialogAnswer showReal(const DialogRequest& request, QPrinter& printer, int min, int max)
{
    DialogAnswer answer;
    if (request.flags & cdlPDPrintSetup) {
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        answer.accepted = dialog.exec() == QDialog::Accepted;
        answer.copies = printer.copyCount();
        return answer;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (!(request.flags & (cdlPDHidePrintToFile | cdlPDDisablePrintToFile)))
        options |= QAbstractPrintDialog::PrintToFile;
    if (!(request.flags & cdlPDNoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(request.flags & cdlPDNoPageNums))
        options |= QAbstractPrintDialog::PrintPageRange;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    if (max > 0)
        dialog.setMinMax(min, max);
    answer.accepted = dialog.exec() == QDialog::Accepted;
    answer.copies = printer.copyCount();
    answer.text = printer.printerName();
    return answer;
}

} // namespace

QPrinter& programPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    // Without a printer of the system, pages are laid out (and printed to a
    // PDF file) on Letter paper with a quarter inch kept free on every side,
    // the page the program's reports are made for.
    static const bool laidOut = [] {
        if (QPrinterInfo::defaultPrinter().isNull())
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        return true;
    }();
    (void)laidOut;
    return printer;
}

QPrinter& PrintDialog::printer()
{
    return own_ ? *own_ : programPrinter();
}

bool PrintDialog::ShowPrinter()
{
    // Without PrinterDefault the choice stays with this dialog.
    if (!PrinterDefault && !own_)
        own_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter& target = printer();
    target.setCopyCount(Copies);
    if (FromPage > 0 || ToPage > 0)
        target.setFromTo(FromPage, ToPage);
    DialogRequest request;
    request.kind = (Flags & cdlPDPrintSetup) ? DialogKind::PrintSetup : DialogKind::Printer;
    request.title = DialogTitle.isEmpty() ? QStringLiteral("Print") : DialogTitle;
    request.flags = Flags;
    const DialogAnswer answer = askDialog(request, [&] { return showReal(request, target, Min, Max); });
    if (!answer.accepted) {
        if (CancelError)
            raiseCancelError();
        return false;
    }
    if (!answer.text.isEmpty() && answer.text != target.printerName())
        target.setPrinterName(answer.text);
    Copies = answer.copies;
    target.setCopyCount(Copies);
    FromPage = target.fromPage();
    ToPage = target.toPage();
    return true;
}

} // namespace kb
