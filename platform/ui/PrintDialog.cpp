#include "platform/ui/PrintDialog.h"

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <optional>

namespace kb {

namespace {

// The job's paper while a print dialog is open. The dialog makes the
// printer's properties (where the paper is chosen) for the paper the
// printer's driver names as its default, not the job's, and at OK puts the
// paper of those properties on the printer, even when they were cancelled
// or never opened. So the properties are shown with the job's paper, and
// the job keeps it unless a paper was accepted there.
class JobPaper : public QObject {
public:
    explicit JobPaper(QPrinter& printer)
        : printer_(printer)
        , paper_(printer.pageLayout().pageSize())
    {
        qApp->installEventFilter(this);
    }
    ~JobPaper() override { qApp->removeEventFilter(this); }

    // After OK in the print dialog. Properties made afresh for another
    // printer chosen meanwhile were not accepted.
    void settle()
    {
        if (!acceptedIn_ && !printer_.pageLayout().pageSize().isEquivalentTo(paper_))
            printer_.setPageSize(paper_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("QPrintPropertiesDialog"))
            shown(*static_cast<QDialog*>(watched));
        return false;
    }

private:
    void shown(QDialog& properties)
    {
        if (&properties != watched_) {
            watched_ = &properties;
            QObject::connect(&properties, &QDialog::accepted, this, [this, &properties] { acceptedIn_ = &properties; });
        }
        if (&properties != acceptedIn_)
            offerJobPaper(properties);
    }

    // Chooses the job's paper among the properties' papers, under its own
    // name where the printer lists it twice ("US Letter" and "ANSI A"); the
    // properties take the printer's margins for it as for a paper the user
    // chooses.
    void offerJobPaper(QDialog& properties) const
    {
        auto* papers = properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        if (papers == nullptr)
            return;
        const QString ownName = QPageSize::key(paper_.id());
        int chosen = papers->currentData().value<QPageSize>().isEquivalentTo(paper_) ? papers->currentIndex() : -1;
        for (int i = 0; i < papers->count(); ++i) {
            const QPageSize offered = papers->itemData(i).value<QPageSize>();
            if (offered.isEquivalentTo(paper_) && (chosen < 0 || offered.key() == ownName))
                chosen = i;
            if (chosen == i && offered.key() == ownName)
                break;
        }
        if (chosen >= 0)
            papers->setCurrentIndex(chosen);
    }

    QPrinter& printer_;
    const QPageSize paper_;
    QPointer<QDialog> watched_;
    QPointer<QDialog> acceptedIn_;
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
    JobPaper paper(printer);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // Printing to a PDF file is always offered, whatever the flags ask: on a
    // machine without a printer it is the only way to print at all.
    QAbstractPrintDialog::PrintDialogOptions options
        = QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile;
    // Print set-up chooses the printer as well as its paper and orientation
    // (the printer's properties); pages and copies belong to printing itself.
    const bool printing = !(request.flags & cdlPDPrintSetup);
    if (printing && !(request.flags & cdlPDNoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    if (printing && !(request.flags & cdlPDNoPageNums))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (printing)
        options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    if (printing && max > 0)
        dialog.setMinMax(min, max);
    DialogAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (answer.accepted)
        paper.settle();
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
