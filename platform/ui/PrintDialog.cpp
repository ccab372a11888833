#include "platform/ui/PrintDialog.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <optional>

namespace kb {

namespace {

// Notes whether the printer's own properties (where its paper is chosen)
// were shown while a print dialog was open.
class PropertiesWatch : public QObject {
public:
    PropertiesWatch() { qApp->installEventFilter(this); }
    ~PropertiesWatch() override { qApp->removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("QPrintPropertiesDialog"))
            shown = true;
        return false;
    }
};

// What the user chose on the printer: copies, collation and pages.
void readBack(DialogAnswer& answer, const QPrinter& printer)
{
    answer.copies = printer.copyCount();
    answer.collate = printer.collateCopies();
    if (printer.printRange() == QPrinter::PageRange) {
        answer.fromPage = printer.fromPage();
        answer.toPage = printer.toPage();
    }
}

DialogAnswer showReal(const DialogRequest& request, QPrinter& printer, int min, int max)
{
    DialogAnswer answer;
    if (request.flags & cdlPDPrintSetup) {
        // Print set-up chooses the printer as well as its paper and
        // orientation (the printer's properties); pages and copies belong to
        // printing itself.
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(request.title);
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
        answer.accepted = dialog.exec() == QDialog::Accepted;
        readBack(answer, printer);
        answer.text = printer.printerName();
        return answer;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // Printing to a PDF file is always offered, whatever the flags ask: on a
    // machine without a printer it is the only way to print at all.
    QAbstractPrintDialog::PrintDialogOptions options
        = QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile;
    if (!(request.flags & cdlPDNoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(request.flags & cdlPDNoPageNums))
        options |= QAbstractPrintDialog::PrintPageRange;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    if (max > 0)
        dialog.setMinMax(min, max);
    // The dialog sets up the printer's properties afresh, and with them the
    // paper the printer's driver starts with; unless the user opened the
    // properties, the paper chosen before stays. The properties show that
    // paper when first opened, so that they offer what the job prints on.
    const QPageSize paper = printer.pageLayout().pageSize();
    PropertiesWatch properties;
    if (auto* open = dialog.findChild<QPushButton*>(QStringLiteral("properties")))
        QObject::connect(open, &QPushButton::pressed, &dialog, [&] {
            if (!properties.shown && printer.pageLayout().pageSize() != paper)
                printer.setPageSize(paper);
        });
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (answer.accepted && !properties.shown && printer.pageLayout().pageSize() != paper)
        printer.setPageSize(paper);
    readBack(answer, printer);
    answer.text = printer.printerName();
    return answer;
}

// The paper named by libpaper's setting ("letter", "a4", ...), if any.
std::optional<QPageSize> namedPaper(const QString& name)
{
    const QString wanted = name.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = QPageSize::PageSizeId(id);
        if (QPageSize::key(size).toLower() == wanted || QPageSize::name(size).toLower() == wanted)
            return QPageSize(size);
    }
    return std::nullopt;
}

// The paper of the locale's paper category, unless that is the plain C or
// POSIX locale, which says nothing of the user's paper.
std::optional<QPageSize> localePaper()
{
    const char* category = setlocale(LC_PAPER, nullptr);
    const QString locale = QString::fromLatin1(category ? category : "C");
    if (locale == QLatin1String("C") || locale == QLatin1String("POSIX") || locale.startsWith(QLatin1String("C.")))
        return std::nullopt;
    const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const QPageSize paper(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return paper.isValid() ? std::optional<QPageSize>(paper) : std::nullopt;
}

} // namespace

QPageSize systemPaper()
{
    if (auto paper = namedPaper(qEnvironmentVariable("PAPERSIZE")))
        return *paper;
    QFile setting(QStringLiteral("/etc/papersize"));
    if (setting.open(QIODevice::ReadOnly)) {
        // The first line that is not a comment names the paper.
        for (const QByteArray& line : setting.readAll().split('\n')) {
            if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
                continue;
            if (auto paper = namedPaper(QString::fromLatin1(line)))
                return *paper;
            break;
        }
    }
    if (auto paper = localePaper())
        return *paper;
    return QPageSize(QPageSize::Letter);
}

QPrinter& programPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    // Pages start on the system's paper. Without a printer of the system
    // they are laid out (and printed to a PDF file) with a quarter inch kept
    // free on every side; a printer keeps its own margins.
    static const bool laidOut = [] {
        const QPageSize paper = systemPaper();
        if (QPrinterInfo::defaultPrinter().isNull())
            printer.setPageLayout(
                QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        else
            printer.setPageSize(paper);
        return true;
    }();
    (void)laidOut;
    return printer;
}

// Without PrinterDefault the choice stays with this dialog, on a printer of
// its own that starts as the program's printer is: the same printer, paper
// and margins.
QPrinter& PrintDialog::printer()
{
    if (!PrinterDefault && !own_) {
        own_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
        own_->setPrinterName(programPrinter().printerName());
        own_->setPageLayout(programPrinter().pageLayout());
    }
    return own_ ? *own_ : programPrinter();
}

bool PrintDialog::ShowPrinter()
{
    QPrinter& target = printer();
    target.setCopyCount(Copies);
    target.setCollateCopies(Flags & cdlPDCollate);
    if (FromPage > 0)
        target.setFromTo(FromPage, std::max(FromPage, ToPage));
    target.setPrintRange((Flags & cdlPDPageNums) && FromPage > 0 ? QPrinter::PageRange : QPrinter::AllPages);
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
    if (answer.paper.isValid())
        target.setPageSize(answer.paper);
    if (answer.orientation != 0)
        target.setPageOrientation(answer.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    Copies = answer.copies;
    target.setCopyCount(Copies);
    target.setCollateCopies(answer.collate);
    Flags = answer.collate ? Flags | cdlPDCollate : Flags & ~cdlPDCollate;
    if (answer.fromPage > 0) {
        FromPage = answer.fromPage;
        ToPage = std::max(answer.fromPage, answer.toPage);
        target.setFromTo(FromPage, ToPage);
        target.setPrintRange(QPrinter::PageRange);
        Flags |= cdlPDPageNums;
    } else {
        target.setPrintRange(QPrinter::AllPages);
        Flags &= ~cdlPDPageNums;
    }
    return true;
}

} // namespace kb
