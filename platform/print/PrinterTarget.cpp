// The printer target: documents on a QPrinter, PDF files written whole or
// not at all through the one writer of whole files.
#include "platform/print/PrinterTarget.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/print/PrinterSettings.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace kb {

namespace {

int dots(double value)
{
    return static_cast<int>(std::lround(value));
}

Error noPrinter()
{
    return Error(482, QStringLiteral("No printer is installed, and no file was chosen to print to."),
        QStringLiteral("Printer"));
}

Error printerFailed()
{
    return Error(482, QStringLiteral("The printer reported an error; the document was not printed."),
        QStringLiteral("Printer"));
}

// Returned by reference so that setPrinterStandIn can swap its content; it is empty until one is
// set.
PrinterStandIn& standInInPlace()
{
    static PrinterStandIn standIn;
    return standIn;
}

Error cannotWrite(const QString& path)
{
    return Error(75, QStringLiteral("Cannot write the file %1.").arg(QDir::toNativeSeparators(path)),
        QStringLiteral("Printer"));
}

} // namespace

// The target keeps a reference to the printer, so the printer must outlive it.
std::unique_ptr<SurfaceTarget> printerTarget(QPrinter& printer)
{
    if (const PrinterStandIn& standIn = standInInPlace())
        return standIn(printer);
    return std::make_unique<PrinterTarget>(printer);
}

PrinterStandIn setPrinterStandIn(PrinterStandIn standIn)
{
    std::swap(standInInPlace(), standIn);
    return standIn;
}

// With the defaults the sheet is 5100 x 6600 dots and the margin 150, leaving a printable area of
// 4800 x 6300 at (150, 150).
PageGeometry letterPage(int dpi, double margin)
{
    PageGeometry g;
    g.DpiX = dpi;
    g.DpiY = dpi;
    g.Page = QSize(dots(8.5 * dpi), dots(11 * dpi));
    const int m = dots(margin * dpi);
    g.Printable = QRect(m, m, g.Page.width() - 2 * m, g.Page.height() - 2 * m);
    return g;
}

PageGeometry printerGeometry(const QPrinter& printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // A printer that reports no sheet gets the Letter page at 600 dots per inch, so callers can
    // still divide by the resolution and lay out pages.
    if (paper.isEmpty() || page.isEmpty())
        return letterPage();
    PageGeometry g;
    g.DpiX = printer.logicalDpiX();
    g.DpiY = printer.logicalDpiY();
    g.Page = QSize(dots(paper.width()), dots(paper.height()));
    g.Printable = QRect(dots(page.x()), dots(page.y()), dots(page.width()), dots(page.height()));
    return g;
}

// For a PDF only the name is checked here; whether the file can be written shows in startFile. A
// printer name the system no longer knows counts as no printer.
bool printerAvailable(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

PrinterTarget::PrinterTarget(QPrinter& printer)
    : printer_(printer)
{
}

PrinterTarget::~PrinterTarget()
{
    // The painter must end here: members are destroyed in reverse order, so the PDF writer would
    // be gone before the painter still drawing on it.
    if (painter_.isActive())
        killDoc();
}

PageGeometry PrinterTarget::geometry() const
{
    return painter_.isActive() ? geometry_ : printerGeometry(printer_);
}

void PrinterTarget::startDoc(const QString& title)
{
    if (painter_.isActive())
        return;
    if (!printerAvailable(printer_))
        throw noPrinter();
    // Set before startFile, which copies the name into the PDF's title.
    printer_.setDocName(title.isEmpty() ? QStringLiteral("Keelbook") : title);
    QPaintDevice* device = &printer_;
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        startFile();
        device = pdf_.get();
    }
    if (!painter_.begin(device)) {
        // Read before discardFile, which clears pdf_ and with it the sign that the output was a
        // file.
        const bool toFile = pdf_ != nullptr;
        const QString path = printer_.outputFileName();
        discardFile();
        throw toFile ? cannotWrite(path) : printerFailed();
    }
    geometry_ = printerGeometry(printer_);
    painterBegun();
}

// A PDF file is drawn by a PDF writer of the printer's page and resolution
// into a file written whole.
void PrinterTarget::startFile()
{
    file_ = std::make_unique<WholeFile>(printer_.outputFileName(), OwnerOnly, QStringLiteral("Printer"));
    try {
        file_->create();
    } catch (const Error&) {
        file_.reset();
        throw cannotWrite(printer_.outputFileName());
    }
    // The writer takes the printer's resolution and layout, so the geometry read from the printer
    // holds for the file's pages too.
    pdf_ = std::make_unique<QPdfWriter>(file_.get());
    pdf_->setResolution(printer_.resolution());
    pdf_->setPageLayout(printer_.pageLayout());
    pdf_->setTitle(printer_.docName());
    pdf_->setCreator(printer_.creator());
}

void PrinterTarget::newPage()
{
    // A failure leaves the document open; the caller has to call killDoc, as PrintSpreadBlock
    // does.
    if (!(pdf_ ? pdf_->newPage() : printer_.newPage()))
        throw printerFailed();
    // Read again, since the orientation may have been changed since the last page.
    geometry_ = printerGeometry(printer_);
}

void PrinterTarget::endDoc()
{
    if (!painter_.isActive())
        return;
    if (!painter_.end()) {
        discardFile();
        throw printerFailed();
    }
    if (!file_)
        return;
    // The writer goes before the commit because it draws into the file and must be finished with
    // it by then.
    pdf_.reset();
    try {
        file_->commit();
    } catch (const Error&) {
        file_.reset();
        throw;
    }
    file_.reset();
}

void PrinterTarget::killDoc()
{
    if (!painter_.isActive())
        return;
    // Aborting comes before the painter ends, as ending it normally would complete the job and
    // print it. A PDF needs no abort, because its file is never committed.
    if (!pdf_)
        printer_.abort();
    painter_.end();
    discardFile();
}

void PrinterTarget::discardFile()
{
    pdf_.reset();
    file_.reset();
}

void PrinterTarget::setOrientation(int orientation)
{
    const auto turned = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer_.setPageOrientation(turned);
    // The writer has its own layout and must turn with the printer, or the drawn page would no
    // longer match the geometry.
    if (pdf_)
        pdf_->setPageOrientation(turned);
}

int PrinterTarget::orientation() const
{
    return printer_.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void PrinterTarget::setDuplex(int mode)
{
    duplex_ = mode;
    setPrinterDuplex(printer_, mode);
}

int PrinterTarget::duplex() const
{
    return printer_.outputFormat() == QPrinter::PdfFormat ? duplex_ : printerDuplex(printer_);
}

} // namespace kb
